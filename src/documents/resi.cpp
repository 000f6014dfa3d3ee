/*
 * Keeps the returns made to distributors: a header row in reste, its lines in resmo, and the stock
 * that those lines move. A line save is the longest path: salvaRiga checks the typed boxes, holds
 * the header and the old line, lets creot store the header, writes the line, moves stock and has
 * caltot write the totals, all under one outer transaction. Deletions start from the stored
 * quantities, take the movement back, and remove the rows. The mark fl1ts = 'T' blocks changes, so
 * it is read again once the header is held. The key of the lines can differ from the header's, and
 * both must come from the same RifReso.
 */
#include "documents/resi.h"

#include "documents/righe.h"

#include "common/castelletto.h"
#include "common/lookups.h"
#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/clock.h"

#include "common/counters.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Documents::Resi {

namespace {

// One condition is for the header table and the other for the line table; the second goes with
// rowKeyValues, because a return's lines may be stored under another series.
const QString& kKey = Documents::kChiaveTestata;
const QString& kRowKey = Documents::kChiaveRighe;
using Documents::chiaveDocumento;
using Documents::chiaveTestata;
using Documents::valoriTestata;

// The column names the box that the message concerns; it is empty when the refusal is about the
// whole return.
Refusal refusal(const QString& column, const QString& message)
{
    return Refusal{column, message, Msg::Critical, -1};
}

// Asks by the document key with no regard to the id the editor holds, so it finds whichever return
// has the number now.
bool headerExists(Database& db, const RifReso& rif)
{
    return scalar(db, u"SELECT 1 FROM reste WHERE "_s + kKey, chiaveDocumento(rif)).isValid();
}

// The codes are trimmed so that comparisons such as segno == "M" in salvaRiga hold on padded
// columns; the description is kept as stored. The mark trovato tells a type that was read from the
// default one.
TipoReso tipoDa(Query& q)
{
    TipoReso t;
    t.trovato = true;
    t.coddoc = q.text(u"coddoc"_s).trimmed();
    t.dscdoc = q.text(u"dscdoc"_s);
    t.numeratore = q.text(u"numeratore"_s).trimmed();
    t.maga = q.text(u"maga"_s).trimmed();
    t.segno = q.text(u"segno"_s).trimmed();
    t.stafi = q.text(u"stafi"_s).trimmed();
    t.archi = q.text(u"archi"_s).trimmed();
    t.bolli = q.text(u"bolli"_s).trimmed();
    return t;
}

// Replaces the header's series with the one the lines are stored under. Every query on resmo here
// binds these values; plain chiaveDocumento would miss the lines of a 2005 return of series F1.
QVariantMap rowKeyValues(const RifReso& rif)
{
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"s"_s, fixedText(serieRighe(rif), 2));
    return v;
}

// A return that is not stored gives an invalid value, which reads as empty text and so as not
// blocked. This read holds no row, so a save that relies on it must check again under the lock, as
// creot does.
bool bloccato(Database& db, const RifReso& rif)
{
    return scalar(db, u"SELECT fl1ts FROM reste WHERE "_s + chiaveTestata(rif), valoriTestata(rif)).toString() == u"T";
}

TipoMovimento movimento(const TipoReso& tipo)
{
    return TipoMovimento::daTipoDoc(tipo.maga, QString());
}

// A box's whole number: an empty box is no number.
std::optional<qint64> whole(const QString& text)
{
    return readWhole(text);
}

// Both type queries share this column list because tipoDa reads its fields by name; a field added
// there needs its column here.
const QString kTipoSelect = u"SELECT coddoc, dscdoc, numeratore, maga, segno, stafi, archi, bolli FROM tipodoc"_s;

} // namespace

// Lines of the year 2005 in series F1 are stored under FA: 2005 with "F1 " gives "FA", while 2006
// with "F1" stays "F1". Reading and writing must both pass through here, or a new line would not
// be found again.
QString serieRighe(const RifReso& rif)
{
    return rif.anno == 2005 && rif.serie.trimmed() == u"F1" ? u"FA"_s : rif.serie;
}

// --- Document types -----------------------------------------------------------------

QList<TipoReso> tipiDocumento(Database& db)
{
    QList<TipoReso> out;
    // The code after the description keeps types with equal descriptions in a steady order.
    Query q = run(db, kTipoSelect + u" ORDER BY dscdoc, coddoc"_s);
    while (q.next()) out.append(tipoDa(q));
    return out;
}

TipoReso leggiTipo(Database& db, const QString& coddoc)
{
    // The code is brought to 13 characters, the width creot uses for tipodoc, then trimmed so that
    // no padding enters the comparison.
    Query q = run(db, kTipoSelect + u" WHERE coddoc = :c"_s, {{u"c"_s, fixedText(coddoc.trimmed(), 13).trimmed()}});
    if (!q.next()) return TipoReso{};
    return tipoDa(q);
}

// Reads the counter without taking a number. Another workstation may use the proposed number
// before the save, which is why creot takes a fresh one when proposto is set.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).last(CounterKey{codutente, serie, anno});
}

// --- The selection's bounds -----------------------------------------------------------

QVariantMap SelezioneResi::values() const
{
    // The keys must stay equal to those that from reads back; a key renamed on one side alone
    // would silently come back as 0, empty text or an invalid date.
    return {{u"codutente"_s, codutente},         {u"anno_documento"_s, anno},
            {u"cod_tipo_reso"_s, cod_tipo_reso}, {u"serie_num_reso"_s, serie_num_reso},
            {u"data_dal"_s, data_dal},           {u"data_al"_s, data_al},
            {u"numero_dal"_s, numero_dal},       {u"numero_al"_s, numero_al},
            {u"cod_distributore"_s, cod_distributore}};
}

// A missing key raises no error: numbers become 0, texts empty and dates invalid. Company and year
// are narrowed to 16 bits.
SelezioneResi SelezioneResi::from(const QVariantMap& v)
{
    SelezioneResi s;
    s.codutente = qint16(v.value(u"codutente"_s).toInt());
    s.anno = qint16(v.value(u"anno_documento"_s).toInt());
    s.cod_tipo_reso = v.value(u"cod_tipo_reso"_s).toString();
    s.serie_num_reso = v.value(u"serie_num_reso"_s).toString();
    s.data_dal = v.value(u"data_dal"_s).toDate();
    s.data_al = v.value(u"data_al"_s).toDate();
    s.numero_dal = v.value(u"numero_dal"_s).toInt();
    s.numero_al = v.value(u"numero_al"_s).toInt();
    s.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    return s;
}

// --- Reading a return ---------------------------------------------------------------

std::optional<QVariantMap> leggiTestata(Database& db, const RifReso& rif)
{
    return Documents::leggiTestata(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif));
}

// Loads part of the header and leaves the number, year and series of t.rif as they are. The id
// matters most: with it creot holds this very return, and without it creot goes by the number.
void caricaTestata(Testata& t, const QVariantMap& s)
{
    t.rif.id = s.value(u"id"_s).toLongLong();
    t.cliente = qint32(s.value(u"cliente"_s).toLongLong());
    t.codsede = qint16(s.value(u"codsede"_s).toInt());
    t.codlis = s.value(u"codlis"_s).toString();
    t.dataor = s.value(u"dataor"_s).toDate();
    t.bolli = currencyFromVariant(s.value(u"bolli"_s));
}

const QStringList& colonneRighe()
{
    static const QStringList c{u"Ns"_s,       u"Codice"_s,   u"CodiceEan"_s, u"Descrizione"_s, u"Quantita"_s,
                               u"Prezzo"_s,   u"PrezzoP"_s,  u"Sconto"_s,    u"iva"_s,         u"UM"_s,
                               u"Totale"_s,   u"Stato"_s,    u"anno"_s,      u"numero"_s,      u"codute"_s,
                               u"colli"_s,    u"costof"_s,   u"cosmp"_s,     u"scopro"_s,      u"commesso"_s,
                               u"colore"_s,   u"Taglia"_s,   u"tipmov"_s,    u"numbo"_s,       u"annobo"_s,
                               u"codtipdoc"_s, u"codtipdocbo"_s, u"desfor"_s, u"bdator"_s};
    return c;
}

namespace {

// Goes in step with colonneRighe, position by position: the seventh column, przpro, is shown as
// PrezzoP and the twenty-first, dsccolore, as colore. A new column goes at the same place in both
// lists and before the closing id, which nomiRighe appends on its side.
const QStringList& campiRighe()
{
    static const QStringList fields{u"bns"_s,       u"articoli"_s, u"eanrig"_s,  u"descrizione"_s, u"quantita"_s,
                                    u"prezzo"_s,    u"przpro"_s,   u"sconto"_s,  u"iva"_s,         u"unitam"_s,
                                    u"totrig"_s,    u"bflag1"_s,   u"bannoc"_s,  u"bnumer"_s,      u"codute"_s,
                                    u"colli"_s,     u"costof"_s,   u"cosmp"_s,   u"scopro"_s,      u"commesso"_s,
                                    u"dsccolore"_s, u"taglia"_s,   u"tipmov"_s,  u"numbo"_s,       u"annobo"_s,
                                    u"codtipdoc"_s, u"codtipdocbo"_s, u"desfor"_s, u"bdator"_s, u"id"_s};
    return fields;
}

// The view's names, and each line's identity, which the view does not show.
const QStringList& nomiRighe()
{
    static const QStringList names = colonneRighe() + QStringList{u"id"_s};
    return names;
}

// The condition and the order are joined into the SQL as they stand, so callers pass fixed text
// and put their values in v.
QList<QVariantMap> vista(Database& db, const RifReso& rif, const QString& condizione, const QString& ordine,
                         QVariantMap v = {})
{
    const QString sql = u"SELECT "_s + campiRighe().join(u", "_s) + u" FROM resmo WHERE "_s + kRowKey + condizione
                        + u" ORDER BY "_s + ordine;
    // The key is inserted last and replaces equal names, so a caller's own bindings must not use a
    // name of the key.
    v.insert(rowKeyValues(rif));
    return Documents::leggiVista(db, sql, v, campiRighe(), nomiRighe());
}

} // namespace

QList<QVariantMap> leggiRighe(Database& db, const RifReso& rif)
{
    return vista(db, rif, QString(), u"bannoc, bnumer, bns"_s);
}

// Looks for the title in both its trimmed and its padded form, on the first 15 characters of the
// code. If several lines carry the title, the one with the lowest line number is returned.
std::optional<QVariantMap> rigaDelTitolo(Database& db, const RifReso& rif, const QString& cod_articolo)
{
    const auto c = TitleCode::of(cod_articolo.left(15));
    const QList<QVariantMap> r = vista(db, rif, u" AND (articoli = :c OR articoli = :p)"_s, u"bannoc, bnumer, bns"_s,
                                       {{u"c"_s, c.trimmed}, {u"p"_s, c.padded()}});
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// The comparison is case-sensitive: "DESC" sorts downwards, while "desc", an empty text or
// anything else sorts upwards.
QList<QVariantMap> righePerDescrizione(Database& db, const RifReso& rif, const QString& verso)
{
    // The direction comes from a fixed pair, never from typed text.
    return vista(db, rif, QString(), verso.trimmed() == u"DESC" ? u"descrizione DESC"_s : u"descrizione ASC"_s);
}

// bloccaSblocca blanks trxbloc on each change of the block, so after one this answers false until
// the column holds S again.
bool totaliMemorizzati(const QVariantMap& testata)
{
    return testata.value(u"trxbloc"_s).toString() == u"S";
}

// --- The distributor of a return ----------------------------------------------------

Anagrafica anagr(Database& db, qint32 coddistrib, qint16 codsede, qint32 codtra)
{
    Anagrafica a;
    Query d = run(db, u"SELECT stato, dscdistrib, codpagamento FROM distributori WHERE coddistrib = :c"_s,
                  {{u"c"_s, coddistrib}});
    if (d.next()) {
        a.trovato = true;
        a.sospeso = d.text(u"stato"_s).trimmed() == u"S";
        // A suspended distributor comes back with the two marks alone: no name, payment code, seat
        // or carrier is read.
        if (a.sospeso) return a;
        a.dscdistrib = d.text(u"dscdistrib"_s);
        a.codpagamento = qint32(d.integer(u"codpagamento"_s));
    }
    // The seat and the carrier are looked up even when the distributor is unknown. Code 0 asks for
    // none, so a false mark can mean either not asked or not found.
    if (codsede != 0) {
        Query s = run(db, u"SELECT desede, indirizzo FROM sedid WHERE coddis = :d AND codsed = :s"_s,
                      {{u"d"_s, coddistrib}, {u"s"_s, codsede}});
        if (s.next()) {
            a.sede = true;
            a.desede = s.text(u"desede"_s);
            a.indirizzo = s.text(u"indirizzo"_s);
        }
    }
    if (codtra != 0) {
        Query t = run(db, u"SELECT dsctraspo FROM trasportatori WHERE codtra = :c"_s, {{u"c"_s, codtra}});
        a.trasportatore = t.next();
        if (a.trasportatore) a.dsctraspo = t.text(u"dsctraspo"_s);
    }
    return a;
}

// --- Header save --------------------------------------------------------------------

std::optional<Refusal> creot(Database& db, Testata& t)
{
    if (t.rif.numero == 0) return refusal(u"numero"_s, kNumeroZero);
    if (t.rif.anno == 0) return refusal(QString(), kAnnoZero);
    // Without a distributor no header is stored, yet this is no refusal. The caller can tell by
    // t.nuovo, which stays set on a new return; salvaRiga tests it after the call.
    if (t.cliente == 0) return std::nullopt;

    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{t.rif.codutente, t.rif.serie, t.rif.anno};
    Transaction tx(db);
    // The work is done on a copy, and t takes it over after the commit, so a refused save leaves
    // the editor with its old key and marks.
    RifReso rif = t.rif;
    bool exists = false;
    // Three cases follow: a new return with a proposed number, a stored return known by its id,
    // and a number that was typed or has no id.
    if (t.nuovo && t.proposto) {
        // The counter gives the number now; one it gave before and that a
        // return holds (a counter set back by hand) is passed over.
        for (;;) {
            const std::optional<qint32> n = counters.take(key);
            if (!n) return refusal(u"numero"_s, counters.missingMessage(key));
            rif.numero = *n;
            if (!headerExists(db, rif)) break;
        }
    } else if (!t.nuovo && rif.id != 0) {
        // The return this editor shows, held: one deleted meanwhile is not
        // made again, nor is another stored since under its number taken for it.
        if (lockRows(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif)) == 0)
            return refusal(QString(), kModificatoAltrove);
        exists = true;
    } else {
        // A typed number already in use is refused for a new return. A free one also goes to the
        // counter through raiseTo, so a series without a counter is refused here too.
        exists = headerExists(db, rif);
        if (exists && t.nuovo) return refusal(u"numero"_s, kNumeroEsiste);
        if (!exists && counters.raiseTo(key, rif.numero) == NumberCounters::Outcome::NoCounter)
            return refusal(u"numero"_s, counters.missingMessage(key));
    }
    // An id left from a return shown before must not steer the statements below to that return;
    // until the insert gives a new one, the number is the key.
    if (t.nuovo) rif.id = 0;
    if (exists) {
        // Held: a return blocked at another workstation meanwhile stays blocked.
        lockRows(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif));
        const QVariant fl1ts = scalar(db, u"SELECT fl1ts FROM reste WHERE "_s + chiaveTestata(rif), valoriTestata(rif));
        if (fl1ts.toString() == u"T") return refusal(QString(), kNonModificabile);
    }

    QVariantMap v = valoriTestata(rif);
    // An invalid date is bound as a Null of date type, so the column is emptied.
    v.insert(u"dataor"_s, t.dataor.isValid() ? QVariant(t.dataor) : QVariant(QMetaType::fromType<QDate>()));
    v.insert(u"dsccliente"_s, fixedText(t.dsccliente, 45));
    v.insert(u"cliente"_s, t.cliente);
    v.insert(u"codsede"_s, t.codsede);
    v.insert(u"dscsede"_s, t.dscsede.left(45));
    v.insert(u"commesso"_s, t.commesso);
    v.insert(u"codlis"_s, t.codlis.left(2));
    v.insert(u"tipodoc"_s, fixedText(t.cod_tipo_reso, 13));
    v.insert(u"agente"_s, t.agente);
    v.insert(u"codtra"_s, t.codtra);
    v.insert(u"bolli"_s, QVariant::fromValue(t.bolli));
    // Setting fl1ts to 'F' on every save does not lift a block: a stored return marked 'T' has
    // been refused above, and a new one has no mark yet.
    static const QString fields =
        u"dataor = :dataor, dsccliente = :dsccliente, cliente = :cliente, codsede = :codsede, dscsede = :dscsede, "
        "regis = '', commesso = :commesso, codlis = :codlis, tipodoc = :tipodoc, agente = :agente, causa = 'Reso', "
        "codtra = :codtra, bolli = :bolli, fl1ts = 'F'"_s;
    if (!exists) {
        // Inserts the key columns alone; the UPDATE below fills in the rest for new and stored
        // returns alike.
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(
            db, u"reste"_s,
            {{u"codutente"_s, rif.codutente}, {u"anno"_s, rif.anno}, {u"numero"_s, rif.numero},
             {u"codtipdoc"_s, fixedText(rif.serie, 2)}});
        if (!id) {
            // Another workstation stored the same typed number meanwhile.
            tx.rollback();
            return refusal(u"numero"_s, kNumeroEsiste);
        }
        rif.id = *id;
        // The values in v were collected while the id was still 0. The UPDATE now finds the row by
        // its new id, which therefore has to be bound here.
        v.insert(u"i"_s, rif.id);
    }
    run(db, u"UPDATE reste SET "_s + fields + u" WHERE "_s + chiaveTestata(rif), v);
    tx.commit();
    t.rif = rif;
    t.nuovo = false;
    t.proposto = false;
    return std::nullopt;
}

// --- Title defaults ---------------------------------------------------------------------

Predefiniti dear(Database& db, qint16 codutente, qint32 coddistrib, const QString& cod_articolo, const QString& prezzo,
                 const QString& sconto, const QString& quantita, const QString& giacenza)
{
    // Starts from what the boxes hold and fills in what is empty or zero, first from the last
    // terms, then from the title's record.
    Predefiniti p;
    const auto zero = [](const QString& t) { return readsZero(t.trimmed()); };
    const auto codice = TitleCode::of(cod_articolo.left(15));
    p.prezzo = prezzo.trimmed().isEmpty() ? u"0"_s : prezzo;
    p.sconto = sconto.trimmed().isEmpty() ? u"0"_s : sconto;
    p.quantita = quantita;
    p.giacenza = giacenza;
    // The last terms are kept by customer: the distributor's code finds those
    // of the customer that has the same code.
    if (!codice.blank)
        if (const auto last = Documents::ultimoPrezzo(db, codutente, coddistrib, codice.trimmed))
            if (last->second != 0 && zero(p.sconto)) p.sconto = formatNumber(last->second, u"##0.00");
    p.cod_ean = cod_articolo.left(13);
    // The marks tell two outcomes apart: a blank code leaves cercato unset, while a code not found
    // in articoli has cercato set without trovato.
    if (codice.blank) return p;
    p.cercato = true;
    Query q = run(db,
                  u"SELECT desart, prezzo, sco1, ivart, umart, qgia, qtares FROM articoli WHERE codart = :c OR codart = :p"_s,
                  {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
    if (!q.next()) return p;
    p.trovato = true;
    p.descrizione = q.text(u"desart"_s);
    // Price and discount are taken from the title as a pair, so this also replaces a typed
    // discount or one from the last terms. With a last discount of 10 and sco1 at 5, an empty
    // price box ends with 5, while a typed price of 12 keeps 10.
    if (zero(p.prezzo)) {
        p.prezzo = boxText(q.currency(u"prezzo"_s), NumberKind::Price);
        p.sconto = formatNumber(q.number(u"sco1"_s), u"##0.00");
    }
    p.iva = q.text(u"ivart"_s);
    p.unitam = q.text(u"umart"_s);
    if (zero(p.giacenza)) p.giacenza = QString::number(q.integer(u"qgia"_s));
    // qtares serves as a proposed quantity once: salvaRiga sets it to 0 when a line for the title
    // is saved. A quantity that still reads zero is shown as an empty box.
    if (zero(p.quantita) && !q.value(u"qtares"_s).isNull()) p.quantita = QString::number(q.integer(u"qtares"_s));
    if (zero(p.quantita)) p.quantita.clear();
    return p;
}

// --- Lines ----------------------------------------------------------------------------

namespace {

// Only title lines moved stock when they were written.
bool haMosso(const QString& tipmov, const QString& codice)
{
    // Must match the condition under which salvaRiga moves stock, a title line with a code.
    // Otherwise a deletion would give back copies that never moved, or keep some that did.
    return tipmov.trimmed() == u"AR" && !TitleCode::of(codice.left(15)).blank;
}

} // namespace

EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoReso& tipo, const Riga& r,
                    const QString& bolli, const QString& iva_bolli)
{
    EsitoRiga out;
    const auto refuse = [&](const QString& column, const QString& message, int style = Msg::Critical) {
        out.refusal = refusal(column, message);
        out.refusal->style = style;
        return out;
    };
    // An early answer that spares the user the other checks; creot reads the mark again with the
    // header held, and that reading decides.
    if (!t.nuovo && bloccato(db, t.rif)) return refuse(QString(), kNonModificabile);
    if (r.stato != u"V" && r.stato != u"O" && r.stato != u"S") return refuse(u"stato"_s, Documents::Fatture::kStato);
    // Any type other than NO counts as a title line. A NO line skips the checks on zero quantity,
    // sign and VAT code, but its price, quantity and discount must still be readable.
    const bool titolo = r.tipo_riga != u"NO";
    // An empty box reads 0; blanks before a number are no part of it.
    const auto blankToZero = [](const QString& text) { return text.trimmed().isEmpty() ? u"0"_s : text; };
    const std::optional<Currency> prezzo = typedAmountOrZero(blankToZero(r.prezzo).trimmed());
    if (!prezzo) return refuse(u"prezzo"_s, Documents::Fatture::kPrezzo);
    const std::optional<qint64> quantita = whole(blankToZero(r.quantita));
    if (!quantita) return refuse(u"quantita"_s, Documents::Fatture::kQuantita);
    if (titolo && *quantita == 0) return refuse(u"quantita"_s, Documents::Fatture::kQuantitaZero);
    // With sign M copies are entered as negative: 5 is refused and -5 passes. Zero has already
    // been refused on the line above.
    if (titolo && *quantita > 0 && tipo.segno == u"M") return refuse(u"quantita"_s, Documents::Fatture::kNegativo);
    const std::optional<Currency> scontoC = typedDiscount(r.sconto.trimmed(), true);   // 0-100
    if (!scontoC) return refuse(u"sconto"_s, Documents::Fatture::kSconto);
    const double sconto = scontoC->toDouble();
    if (t.cliente == 0) return refuse(u"cliente"_s, kDistributoreMancante);
    if (!t.dataor.isValid()) return refuse(u"dataor"_s, Documents::Fatture::kDataErrata, Msg::Information);
    // A line priced at zero may carry any VAT code, since the code is checked only with a price.
    if (titolo && !prezzo->isZero() && !ctr_iva(db, r.iva)) return refuse(u"iva"_s, Documents::Fatture::kIva);
    const auto codice = TitleCode::of(r.cod_articolo.left(15));
    QVariant editore;
    // A blank code is allowed, and editore then stays an invalid value. A code that is given must
    // exist in articoli, and its editore is stored with the line as desfor.
    if (!codice.blank) {
        Query q = run(db, u"SELECT editore FROM articoli WHERE codart = :c OR codart = :p"_s,
                      {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
        if (!q.next()) return refuse(u"codice"_s, Documents::Fatture::kArticoloInesistente);
        editore = q.text(u"editore"_s);
    }

    Transaction tx(db);
    std::optional<Documents::RigaPrecedente> before;
    if (!t.nuovo) {
        // The header, then the line, held until the end: a workstation changing
        // or deleting the same return meanwhile waits, and this one moves by
        // what is stored then.
        if (lockRows(db, u"reste"_s, chiaveTestata(t.rif), valoriTestata(t.rif)) == 0)
            return refuse(QString(), kModificatoAltrove);
        if (r.riga_sel != 0) {
            // Searched by line number and id together, so that another line now bearing the number
            // is not changed in its place. If it is gone, rileggere tells the caller to read the
            // lines again.
            before = Documents::rigaMemorizzata(db, u"resmo"_s, rowKeyValues(t.rif), r.riga_sel, r.id);
            if (!before) {
                out.rileggere = true;
                return refuse(QString(), kRigaScomparsa);
            }
        }
    }
    // Runs inside this transaction, so a header made here is undone with the line if a later step
    // refuses.
    if (std::optional<Refusal> h = creot(db, t)) {
        out.refusal = h;
        return out;
    }
    if (t.nuovo) return refuse(u"cliente"_s, kDistributoreMancante);
    const RifReso& rif = t.rif;
    qint32 bns = r.riga_sel;
    if (!before)
        bns = qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) + 1 FROM resmo WHERE "_s + kRowKey, rowKeyValues(rif))
                         .toLongLong());
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    v.insert(u"articoli"_s, codice.trimmed);
    v.insert(u"descrizione"_s, r.descrizione.left(100));
    v.insert(u"quantita"_s, *quantita);
    v.insert(u"colli"_s, *quantita);
    v.insert(u"prezzo"_s, QVariant::fromValue(*prezzo));
    v.insert(u"totrig"_s, QVariant::fromValue(Documents::Fatture::totaleRiga(*prezzo, *quantita, sconto)));
    v.insert(u"unitam"_s, r.unitam.left(2));
    v.insert(u"bflag1"_s, r.stato);
    // This mark is what haMosso reads later to decide whether the line's copies have to be given
    // back.
    v.insert(u"tipmov"_s, titolo ? u"AR"_s : u"NO"_s);
    if (titolo) {
        v.insert(u"iva"_s, r.iva.trimmed().left(2));
        v.insert(u"eanrig"_s, r.cod_ean.left(15));
        v.insert(u"przpro"_s, QVariant::fromValue(Currency()));
        v.insert(u"sconto"_s, sconto);
        v.insert(u"desfor"_s, editore);
        v.insert(u"bdator"_s, t.dataor);
        v.insert(u"commesso"_s, t.commesso);
        v.insert(u"dsccolore"_s, QString());
        v.insert(u"taglia"_s, QString());
    } else {
        Documents::campiNota(v, r.iva, *prezzo);
    }
    if (!before) Documents::chiaveNuovaRiga(v, rif.codutente, rif.anno, rif.numero, serieRighe(rif), bns);
    // For a new line the result is its id, returned to the caller below; a changed line keeps the
    // id it had.
    const qint64 scritta = Documents::scriviRiga(db, u"resmo"_s, kRowKey + u" AND bns = :b"_s, v, before.has_value());

    AggiornaMagazzino stock(db, clock);
    const TipoMovimento mov = movimento(tipo);
    const auto muovi = [&](const QString& c, qint64 q) { stock.agg_reso(mov, c, qint32(q)); };
    // The old line counts only if it had moved stock; one without a title is treated as if there
    // had been none.
    const std::optional<Documents::RigaPrecedente> prima =
        before && haMosso(before->tipmov, before->codice) ? before : std::nullopt;
    if (titolo && !codice.blank) {
        run(db, u"UPDATE articoli SET qtares = 0, qultres = :q, dultres = :d WHERE codart = :c OR codart = :p"_s,
            {{u"q"_s, *quantita}, {u"d"_s, t.dataor}, {u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
        // Old title and old copies go along with the new ones, so that a change of either can be
        // settled. Passing the new quantity alone would count the line twice.
        Documents::muoviRiga(muovi, prima, codice.trimmed, *quantita);
    } else if (prima) {
        // A title line turned into one without a title gives its copies back.
        muovi(prima->codice, -prima->quantita);
    }
    // Computed after the line is written so that the sums include it. A refusal, such as an
    // unreadable duty box, leaves without a commit and undoes header, line and stock together.
    Documents::Fatture::EsitoTotali totals = caltot(db, rif, bolli, iva_bolli, true);
    if (totals.refusal) {
        out.refusal = totals.refusal;
        return out;
    }
    tx.commit();
    out.bns = bns;
    out.id = before ? before->id : scritta;
    out.totali = totals.totali;
    return out;
}

std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo,
                                    qint32 bns, const QString& bolli, const QString& iva_bolli, qint64 id)
{
    Transaction tx(db);
    // The header, then the line, held: of two workstations deleting it, the
    // second finds it gone and gives nothing back.
    if (lockRows(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif)) == 0) return refusal(QString(), kModificatoAltrove);
    // Read after the header is held, so a block set while this workstation waited is seen.
    if (bloccato(db, rif)) return refusal(QString(), kNonModificabile);
    const auto m = Documents::rigaMemorizzata(db, u"resmo"_s, rowKeyValues(rif), bns, id);
    if (!m) return refusal(QString(), kModificatoAltrove);
    // The copies given back are those stored, whatever the window shows: a line stored with -3
    // moves +3. The type passed must be the return's own, since it decides the movement.
    if (haMosso(m->tipmov, m->codice))
        AggiornaMagazzino(db, clock).agg_reso(movimento(tipo), m->codice, qint32(-m->quantita));
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    run(db, u"DELETE FROM resmo WHERE "_s + kRowKey + u" AND bns = :b"_s, v);
    if (const Documents::Fatture::EsitoTotali t = caltot(db, rif, bolli, iva_bolli, true); t.refusal) return t.refusal;
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo)
{
    // No refusal comes back both when the return was deleted and when there was nothing left to
    // delete.
    Transaction tx(db);
    // The header, then the lines, held: a second workstation deleting the same
    // return waits, then finds it gone and gives nothing back. The return an
    // editor shows, gone meanwhile, leaves alone another given its number since.
    if (lockRows(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif)) == 0)
        return Documents::altraTestata(db, u"reste"_s, rif) ? std::optional(refusal(QString(), kModificatoAltrove))
                                                             : std::nullopt;
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (!h) return std::nullopt;
    if (h->value(u"fl1ts"_s).toString() == u"T") return refusal(QString(), kNonModificabile);
    AggiornaMagazzino stock(db, clock);
    const TipoMovimento mov = movimento(tipo);
    Query q = readHeld(db, u"SELECT articoli, tipmov, quantita FROM resmo WHERE "_s + kRowKey + u" ORDER BY bns"_s,
                       rowKeyValues(rif));
    // All the lines are read into a list before the stock statements run, so the query is finished
    // by then.
    QList<Documents::RigaPrecedente> righe;
    while (q.next()) righe.append({q.text(u"articoli"_s), q.text(u"tipmov"_s), q.integer(u"quantita"_s)});
    for (const Documents::RigaPrecedente& m : righe)
        if (haMosso(m.tipmov, m.codice)) stock.agg_reso(mov, m.codice, qint32(-m.quantita));
    run(db, u"DELETE FROM resmo WHERE "_s + kRowKey, rowKeyValues(rif));
    run(db, u"DELETE FROM reste WHERE "_s + kKey, chiaveDocumento(rif));
    // The number is released under the header's series, not that of the lines, and in the same
    // transaction, so it is not given up unless the return goes too.
    NumberCounters::documents(db).release(CounterKey{rif.codutente, rif.serie, rif.anno}, rif.numero);
    tx.commit();
    return std::nullopt;
}

std::optional<QString> bloccaSblocca(Database& db, const RifReso& rif)
{
    Transaction tx(db);
    // Held: the mark changes from what is stored when it is changed.
    Query q = readHeld(db, u"SELECT fl1ts FROM reste WHERE "_s + chiaveTestata(rif), valoriTestata(rif));
    // No value means that the return is gone; otherwise the text tells which state it has now.
    if (!q.next()) return std::nullopt;
    // Any mark other than T, an empty one included, counts as not blocked and so becomes T.
    const bool era = q.text(u"fl1ts"_s) == u"T";
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"f"_s, era ? u"F"_s : u"T"_s);
    run(db, u"UPDATE reste SET fl1ts = :f, trxbloc = ' ' WHERE "_s + kKey, v);
    tx.commit();
    return era ? kSbloccata : kBloccata;
}

// --- Totals ---------------------------------------------------------------------------

Documents::Fatture::Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe, Currency bolli,
                        const QString& iva_bolli, Currency spese, Currency imspes)
{
    // The invoice's totals read the VAT code under its own name; a line
    // counts at its stored amount.
    QList<QVariantMap> viste;
    viste.reserve(righe.size());
    // The loop copies each row, leaving the caller's untouched. Map keys are case-sensitive, so
    // Iva is added beside iva and does not replace it.
    for (QVariantMap r : righe) {
        r.insert(u"Iva"_s, r.value(u"iva"_s));
        viste.append(r);
    }
    return Documents::Fatture::calcola(aliquote, viste, bolli, iva_bolli, spese, imspes, true);
}

Documents::Fatture::EsitoTotali caltot(Database& db, const RifReso& rif, const QString& bolli, const QString& iva_bolli,
                            bool scrivi)
{
    Documents::Fatture::EsitoTotali out;
    const std::optional<Currency> b = typedAmountOrZero(bolli.trimmed());
    if (!b) {
        out.refusal = refusal(u"bolli"_s, Documents::Fatture::kBolli);
        out.refusal->style = Msg::Information;
        return out;
    }
    // Totals written are those of the lines as stored then: the header is
    // held before the lines are read, as a line save holds it.
    std::optional<Transaction> tx;
    // With scrivi false nothing is held or written, which suits showing figures while the duty is
    // being typed. Within a line save or deletion this transaction lies inside the caller's, whose
    // commit is still needed.
    if (scrivi) {
        tx.emplace(db);
        // The return shown, gone meanwhile, takes no totals: another return
        // may hold its number now.
        if (lockRows(db, u"reste"_s, chiaveTestata(rif), valoriTestata(rif)) == 0 && rif.id != 0) {
            out.refusal = refusal(QString(), kModificatoAltrove);
            return out;
        }
    }
    const QList<QVariantMap> righe = leggiRighe(db, rif);
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    // Reached when the key has no id and no header is stored under the number; with an id, a
    // writing call has already been refused above.
    if (!h) {
        // No header: the quantities and the next line number alone.
        const Documents::Fatture::Totali all = calcola(aliquote, righe, Currency(), QString(), Currency(), Currency());
        out.totali.quantita = all.quantita;
        out.totali.prossimaRiga = all.prossimaRiga;
        return out;
    }
    out.totali = calcola(aliquote, righe, *b, iva_bolli, currencyFromVariant(h->value(u"spese"_s)),
                         currencyFromVariant(h->value(u"imspes"_s)));
    // A blocked return still gets its figures computed and returned, but its stored totals stay as
    // they are. The transaction, if there is one, ends without a commit and with nothing changed.
    if (!scrivi || h->value(u"fl1ts"_s).toString() == u"T") return out;
    QVariantMap v = Documents::Fatture::campiTotali(out.totali, iva_bolli);
    // The key values go in after the totals and win over equal names, so the condition finds the
    // right header.
    v.insert(valoriTestata(rif));
    Documents::scriviRiga(db, u"reste"_s, chiaveTestata(rif), v, true);
    // The pointer is valid here because the path without scrivi has already returned.
    tx->commit();
    return out;
}

} // namespace Documents::Resi
