#include "documents/fattura.h"

#include "documents/columnsheet.h"
#include "documents/deferredinvoicing.h"
#include "documents/fatreso.h"
#include "documents/invoicerun.h"
#include "documents/saleinvoice.h"
#include "documents/righe.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/bollo.h"
#include "common/counters.h"
#include "common/lookups.h"
#include "tables/tipodoc.h"


using namespace Qt::StringLiterals;

namespace Documents::Fatture {

namespace {

const QString& kKey = Documents::kChiaveTestata;
const QString& kRowKey = Documents::kChiaveRighe;
using Documents::chiaveDocumento;
using Documents::chiaveTestata;
using Documents::valoriTestata;

QVariantMap rowKeyValues(const RifFattura& r)
{
    QVariantMap v = chiaveDocumento(r);
    v.insert(u"s"_s, fixedText(serieRighe(r), 2));
    return v;
}

Refusal refusal(const QString& column, const QString& message, int style = Msg::Critical)
{
    return Refusal{column, message, style, -1};
}

// A typed amount: empty reads as 0; the boxes are padded with blanks.
std::optional<Currency> amount(const QString& text)
{
    return typedAmountOrZero(text.trimmed());
}

QString slot(const QString& name, int n, int digits)
{
    return name + QString::number(n).rightJustified(digits, u'0');
}

bool closedNow(Database& db, const RifFattura& rif)
{
    return leggiMarche(db, rif).chiusa();
}

} // namespace

QString serieRighe(const RifFattura& rif)
{
    return rif.anno == 2005 && rif.serie.trimmed() == u"F1" ? u"FA"_s : rif.serie;
}

// --- Marks --------------------------------------------------------------------------

bool chiusa(const QString& fl1ts, const QString& gxml)
{
    return fl1ts == u"T" || gxml == u"S";
}

Marche leggiMarche(Database& db, const RifFattura& rif)
{
    Marche m;
    Query q = run(db, u"SELECT fl1ts, gxml, trxsta, trxbloc FROM fatte WHERE "_s + chiaveTestata(rif), valoriTestata(rif));
    if (!q.next()) return m;
    m.trovata = true;
    m.fl1ts = q.text(u"fl1ts"_s);
    m.gxml = q.text(u"gxml"_s);
    m.trxsta = q.text(u"trxsta"_s);
    m.trxbloc = q.text(u"trxbloc"_s);
    return m;
}

std::optional<QString> bloccaSblocca(Database& db, const RifFattura& rif)
{
    Transaction tx(db);
    // Held: the mark changes from what is stored when it is changed.
    lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif));
    const Marche m = leggiMarche(db, rif);
    if (!m.trovata) return std::nullopt;
    const QString fl1ts = m.fl1ts == u"T" ? u"F"_s : u"T"_s;
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"f"_s, fl1ts);
    run(db, u"UPDATE fatte SET fl1ts = :f, trxbloc = ' ' WHERE "_s + kKey, v);
    tx.commit();
    return fl1ts;
}

void segnaStampata(Database& db, const RifFattura& rif)
{
    Q_ASSERT(db.transactionDepth() > 0);
    run(db, u"UPDATE fatte SET fl1ts = 'F' WHERE "_s + kKey + u" AND COALESCE(fl1ts, '') <> 'T' AND COALESCE(gxml, '') <> 'S'"_s,
        chiaveDocumento(rif));
}

void segnaContabilizzata(Database& db, const RifFattura& rif)
{
    run(db, u"UPDATE fatte SET fl1ts = 'T' WHERE "_s + kKey, chiaveDocumento(rif));
}

void segnaXmlScritto(Database& db, const RifFattura& rif)
{
    run(db, u"UPDATE fatte SET gxml = 'S' WHERE "_s + kKey, chiaveDocumento(rif));
}

void segnaCentroStampa(Database& db, const RifFattura& rif, const QString& trxsta)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap v = valoriTestata(rif);
    v.insert(u"t"_s, trxsta.left(2));
    run(db, u"UPDATE fatte SET trxsta = :t WHERE "_s + chiaveTestata(rif), v);
}

// --- Type ---------------------------------------------------------------------------

TipoFattura leggiTipo(Database& db, const QString& cod_tipo_doc)
{
    TipoFattura t;
    const std::optional<Tables::TipoDoc> d = Tables::leggiTipoDoc(db, cod_tipo_doc);
    if (!d) return t;
    t.trovato = true;
    t.coddoc = d->coddoc;
    t.dscdoc = d->dscdoc;
    t.numeratore = d->numeratore;
    t.segno = d->segno;
    t.archi = d->archi;
    t.bolli = d->bolli;
    t.stafi = d->stafi;
    // Invoices move the stock as the type says and never the consignment.
    t.movimento = TipoMovimento::daTipoDoc(d->maga, QString());
    return t;
}

// --- Reading ------------------------------------------------------------------------

std::optional<QVariantMap> leggiTestata(Database& db, const RifFattura& rif)
{
    return Documents::leggiTestata(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif));
}

const QStringList& colonneRighe()
{
    static const QStringList c{u"Ns"_s,       u"Codice"_s,  u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s,  u"Sconto"_s,
                               u"Iva"_s,      u"UM"_s,      u"Totale"_s,      u"Stato"_s,    u"anno"_s,    u"numero"_s,
                               u"codute"_s,   u"colli"_s,   u"costof"_s,      u"cosmp"_s,    u"scopro"_s,  u"commesso"_s,
                               u"colore"_s,   u"Taglia"_s,  u"tipmov"_s,      u"numbo"_s,    u"annobo"_s,  u"codtipdoc"_s,
                               u"codtipdocbo"_s, u"CodiceEan"_s, u"bdator"_s,  u"bnsbo"_s,    u"codafo"_s};
    return c;
}

namespace {

const QStringList& campiRighe()
{
    static const QStringList fields{u"bns"_s,    u"articoli"_s, u"descrizione"_s, u"quantita"_s, u"prezzo"_s, u"sconto"_s,
                                    u"iva"_s,    u"unitam"_s,   u"totrig"_s,      u"bflag1"_s,   u"bannoc"_s, u"bnumer"_s,
                                    u"codute"_s, u"colli"_s,    u"costof"_s,      u"cosmp"_s,    u"scopro"_s, u"commesso"_s,
                                    u"dsccolore"_s, u"taglia"_s, u"tipmov"_s,     u"numbo"_s,    u"annobo"_s, u"codtipdoc"_s,
                                    u"codtipdocbo"_s, u"eanrig"_s, u"bdator"_s,   u"bnsbo"_s,    u"codafo"_s, u"id"_s};
    return fields;
}

// The grid's names, and each line's identity, which the grid does not show.
const QStringList& nomiRighe()
{
    static const QStringList names = colonneRighe() + QStringList{u"id"_s};
    return names;
}

// Line `bns` as leggiRighe gives it; nullopt when it is not stored.
std::optional<QVariantMap> leggiRiga(Database& db, const RifFattura& rif, qint32 bns)
{
    static const QString sql = u"SELECT "_s + campiRighe().join(u", "_s) + u" FROM fatmo WHERE "_s + kRowKey
                               + u" AND bns = :b"_s;
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    const QList<QVariantMap> r = Documents::leggiVista(db, sql, v, campiRighe(), nomiRighe());
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// The deferred run moves no stock and closes the note lines it copies.
bool eDifferita(const QVariantMap& testata)
{
    return testata.value(u"tipodoc"_s).toString().trimmed() == Documents::Differita::kTipoDifferita;
}

// Whether this invoice moved the copies of its stored line `r` (as
// leggiRighe reads it), by where the line came from: one taken from a
// counter sale never (the sale did), one of a deferred invoice never, one
// made from a note line only when the note's own type had not (`notaMuove`),
// one of a column sheet only when it has an EAN (as its run moves stock);
// any other line (an order's, one typed here) as the invoice's type moves
// stock. A change or a deletion of the line moves stock only so.
bool mossaDallaFattura(const QVariantMap& r, bool daVendita, bool differita, const std::function<bool()>& notaMuove)
{
    if (daVendita) return false;
    if (r.value(u"numbo"_s).toLongLong() == 0) return true;
    if (differita) return false;
    if (r.value(u"bnsbo"_s).toLongLong() != 0) return !notaMuove();
    return !r.value(u"CodiceEan"_s).toString().trimmed().isEmpty();
}

// The same of line `bns`, read as stored (the caller holds it).
bool rigaMossa(Database& db, const RifFattura& rif, qint32 bns, const QVariantMap& testata)
{
    const std::optional<QVariantMap> r = leggiRiga(db, rif, bns);
    if (!r) return true;
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    const QHash<qint64, SaleInvoice::RigaPresa> presa = SaleInvoice::righePrese(db, kRowKey + u" AND bns = :b"_s, v);
    return mossaDallaFattura(*r, presa.contains(bns) && presa.value(bns).daVendita(), eDifferita(testata), [&] {
        const std::optional<Tables::TipoDoc> t = tipoNota(db, rif.codutente, *r);
        return t && t->movimento().flag_magazzino;
    });
}

} // namespace

QList<QVariantMap> leggiRighe(Database& db, const RifFattura& rif)
{
    static const QString sql = u"SELECT "_s + campiRighe().join(u", "_s) + u" FROM fatmo WHERE "_s + kRowKey
                               + u" ORDER BY bannoc, bnumer, bns"_s;
    return Documents::leggiVista(db, sql, rowKeyValues(rif), campiRighe(), nomiRighe());
}

// --- Party --------------------------------------------------------------------------

Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, qint32 codpagamento, qint32 codtra)
{
    Anagrafica a;
    a.codpagamento = codpagamento;
    Query c = run(db,
                  u"SELECT stato, dsccliente, sconto, agente, codpagamento, codfat, bolli, impbol, codlis FROM clienti "
                  "WHERE codcliente = :c"_s,
                  {{u"c"_s, cliente}});
    if (c.next()) {
        if (c.text(u"stato"_s) == u"S") {
            a.sospeso = true;
        } else {
            a.cliente = true;
            a.dsccliente = c.text(u"dsccliente"_s);
            a.sconto = c.currency(u"sconto"_s).toDouble();   // stored in ten-thousandths
            a.agente = qint32(c.integer(u"agente"_s));
            a.codfat = qint32(c.integer(u"codfat"_s));
            a.codlis = c.text(u"codlis"_s);
            if (a.codpagamento == 0) a.codpagamento = qint32(c.integer(u"codpagamento"_s));
            a.bolli = c.text(u"bolli"_s) == u"S";
            a.impbol = c.currency(u"impbol"_s);
        }
    }
    Query s = run(db, u"SELECT desede, indirizzo, citta FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                  {{u"c"_s, cliente}, {u"s"_s, sede}});
    if (s.next()) {
        a.sede = true;
        a.desede = s.text(u"desede"_s);
        a.indirizzo = s.text(u"indirizzo"_s);
        a.citta = s.text(u"citta"_s);
    }
    a.tdsc = scalar(db, u"SELECT tdsc FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, a.codpagamento}}).toString();
    if (codtra != 0) {
        const QVariant t = scalar(db, u"SELECT dsctraspo FROM trasportatori WHERE codtra = :t"_s, {{u"t"_s, codtra}});
        a.trasportatore = t.isValid();
        a.dsctraspo = t.toString();
    }
    return a;
}

Distributore anagrf(Database& db, qint32 coddistrib)
{
    Distributore d;
    Query q = run(db, u"SELECT stato, dscdistrib, codlif, agefor FROM distributori WHERE coddistrib = :c"_s,
                  {{u"c"_s, coddistrib}});
    if (!q.next()) return d;
    d.trovato = true;
    d.sospeso = q.text(u"stato"_s) == u"S";
    if (d.sospeso) return d;
    d.dscdistrib = q.text(u"dscdistrib"_s);
    d.codlif = q.text(u"codlif"_s);
    d.agefor = qint32(q.integer(u"agefor"_s));
    return d;
}

// --- Header -------------------------------------------------------------------------

void caricaTestata(Testata& t, const QVariantMap& s)
{
    t.rif.id = s.value(u"id"_s).toLongLong();
    t.cliente = qint32(s.value(u"cliente"_s).toLongLong());
    t.dsccliente = s.value(u"dsccliente"_s).toString();
    t.codsede = qint16(s.value(u"codsede"_s).toInt());
    t.dscsede = s.value(u"dscsede"_s).toString();
    t.codlis = s.value(u"codlis"_s).toString();
    t.agente = qint32(s.value(u"agente"_s).toLongLong());
    t.dataor = s.value(u"dataor"_s).toDate();
    if (!s.value(u"codtra"_s).isNull()) t.codtra = qint32(s.value(u"codtra"_s).toLongLong());
    if (!s.value(u"codpagamento"_s).isNull()) t.codpagamento = qint32(s.value(u"codpagamento"_s).toLongLong());
    t.bolli = currencyFromVariant(s.value(u"bolli"_s)).format(u"###0.00");
}

qint32 numeroNuovo(Database& db, const RifFattura& rif)
{
    const std::optional<qint32> last =
        NumberCounters::documents(db).last(CounterKey{rif.codutente, rif.serie, rif.anno});
    return last ? *last + 1 : rif.numero;
}

std::optional<Refusal> creot(Database& db, Testata& t)
{
    if (t.rif.numero == 0) return refusal(u"numero"_s, kNumeroZero);
    if (t.rif.anno == 0) return refusal(QString(), kAnnoZero);
    if (t.cliente == 0) return std::nullopt;
    if (!t.dataor.isValid()) return refusal(u"dataor"_s, kDataErrata, Msg::Information);
    // An invoice is dated within its own year.
    if (t.dataor.year() != t.rif.anno) return refusal(u"dataor"_s, kDataErrata, Msg::Information);
    const std::optional<Currency> bolli = amount(t.bolli);
    if (!bolli) return refusal(u"bolli"_s, kBolli, Msg::Information);

    Transaction tx(db);
    // A new invoice is no header yet: any stored under its number is another's.
    // Its number is taken as the invoice runs take theirs, the series held:
    // a run numbering meanwhile waits, or is waited for and read.
    if (t.nuovo) {
        t.rif.id = 0;
        Documents::InvoiceRun::holdSeries(db, CounterKey{t.rif.codutente, t.rif.serie, t.rif.anno});
    }
    // A stored invoice is held first: its marks are read as stored now, and a
    // workstation changing it meanwhile waits.
    lockRows(db, u"fatte"_s, chiaveTestata(t.rif), valoriTestata(t.rif));
    const Marche m = leggiMarche(db, t.rif);
    if (m.chiusa()) return refusal(QString(), kNonModificabile);
    // A stored invoice deleted at another workstation meanwhile is not made
    // again, nor is another stored since under its number taken for it.
    if (!m.trovata && !t.nuovo) return refusal(QString(), kModificatoAltrove);
    // A new invoice whose number another invoice holds meanwhile.
    if (m.trovata && t.nuovo) return refusal(u"numero"_s, kNumeroUsato);

    QVariantMap v = valoriTestata(t.rif);
    v.insert(u"dataor"_s, t.dataor);
    v.insert(u"dsccliente"_s, fixedText(t.dsccliente, 45));
    v.insert(u"cliente"_s, t.cliente);
    v.insert(u"codsede"_s, t.codsede);
    v.insert(u"dscsede"_s, t.dscsede.left(45));
    v.insert(u"regis"_s, QString());
    v.insert(u"commesso"_s, 0);
    v.insert(u"codlis"_s, t.codlis.left(2));
    v.insert(u"tipodoc"_s, fixedText(t.cod_tipo_doc, 13));
    v.insert(u"agente"_s, t.agente);
    v.insert(u"causa"_s, u"Vendita"_s);
    v.insert(u"codtra"_s, t.codtra);
    v.insert(u"codpagamento"_s, t.codpagamento);
    v.insert(u"bolli"_s, QVariant::fromValue(*bolli));
    v.insert(u"fl1ts"_s, u"F"_s);
    v.insert(u"scontrino"_s, u"."_s);
    if (m.trovata) {
        Documents::scriviRiga(db, u"fatte"_s, chiaveTestata(t.rif), v, true);
    } else {
        v.insert(u"codutente"_s, t.rif.codutente);
        v.insert(u"anno"_s, t.rif.anno);
        v.insert(u"numero"_s, t.rif.numero);
        v.insert(u"codtipdoc"_s, fixedText(t.rif.serie, 2));
        v.insert(u"trxsta"_s, u"S"_s);
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(db, u"fatte"_s, Documents::colonne(v));
        if (!id) {
            // Another workstation stored the same number meanwhile.
            tx.rollback();
            return refusal(u"numero"_s, kNumeroUsato);
        }
        t.rif.id = *id;
        NumberCounters::documents(db).raiseTo(CounterKey{t.rif.codutente, t.rif.serie, t.rif.anno}, t.rif.numero);
    }
    tx.commit();
    t.nuovo = false;
    return std::nullopt;
}

// --- Title defaults -----------------------------------------------------------------

QString virgolaDecimale(const QString& text)
{
    // The point read as the save reads it, so Enter and the save agree.
    return decimalComma(text.left(15)).leftJustified(15, u' ');
}

QDate dataProposta(qint16 anno, QDate oggi)
{
    if (anno == oggi.year() || anno <= 0) return oggi;
    return anno < oggi.year() ? QDate(anno, 12, 31) : QDate(anno, 1, 1);
}

Predefiniti dear(Database& db, qint16 codutente, qint32 cliente, const QString& cod_articolo, const QString& prezzo,
                 const QString& sconto, double sconto_cliente)
{
    Predefiniti p;
    const auto zero = [](const QString& t) { return readsZero(t.trimmed()); };
    const auto codice = TitleCode::of(cod_articolo.left(15));
    p.prezzo = prezzo.trimmed().isEmpty() ? u"0"_s : prezzo;
    p.sconto = sconto.trimmed().isEmpty() ? u"0"_s : sconto;
    if (!codice.blank) {
        if (const auto last = Documents::ultimoPrezzo(db, codutente, cliente, codice.trimmed)) {
            if (!last->first.isZero() && zero(p.prezzo)) p.prezzo = boxText(last->first, NumberKind::Price);
            if (last->second != 0 && zero(p.sconto)) p.sconto = boxText(last->second, NumberKind::Discount);
        }
    }
    p.cod_ean = cod_articolo.left(13);
    if (codice.blank) return p;
    p.cercato = true;
    Query q = run(db, u"SELECT desart, prezzo, sconto, ivart, umart FROM articoli WHERE codart = :c OR codart = :p"_s,
                  {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
    if (!q.next()) return p;
    p.trovato = true;
    p.descrizione = q.text(u"desart"_s);
    if (zero(p.prezzo)) p.prezzo = boxText(q.currency(u"prezzo"_s), NumberKind::Price);
    if (zero(p.sconto) && q.number(u"sconto"_s) != 0) p.sconto = boxText(q.number(u"sconto"_s), NumberKind::Discount);
    if (zero(p.sconto) && sconto_cliente != 0) p.sconto = boxText(sconto_cliente, NumberKind::Discount);
    p.iva = q.text(u"ivart"_s);
    p.unitam = q.value(u"umart"_s).isNull() ? u"PZ"_s : q.text(u"umart"_s);
    return p;
}

// --- Lines --------------------------------------------------------------------------

Currency totaleRiga(Currency prezzo, qint64 colli, double sconto)
{
    return importoRiga(prezzo, colli, sconto);
}

EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoFattura& tipo, const Riga& r,
                    const QString& iva_bolli)
{
    EsitoRiga out;
    const auto refuse = [&](const QString& column, const QString& message, int style = Msg::Critical) {
        out.refusal = refusal(column, message, style);
        return out;
    };
    if (closedNow(db, t.rif)) return refuse(QString(), kNonModificabile);
    const bool titolo = r.tipo_riga != u"NO";
    // A whole number the line's column holds, a price of the price's
    // decimals; blanks before or after a number are no part of it. A box
    // Enter filled with blanks (its decimal comma) reads 0, a price or a title
    // line's quantity; an empty box holds no number.
    const auto spazi = [](const QString& text) { return !text.isEmpty() && text.trimmed().isEmpty(); };
    const std::optional<qint64> quantita =
        readWhole(r.quantita, {.kind = NumberKind::Quantity, .emptyIsZero = titolo && spazi(r.quantita)});
    if (!quantita) return refuse(u"quantita"_s, kQuantita, Msg::Information);
    const std::optional<Currency> prezzo = readNumber(r.prezzo, {.kind = NumberKind::Price, .emptyIsZero = spazi(r.prezzo)});
    if (!prezzo) return refuse(u"prezzo"_s, kPrezzo, Msg::Information);
    // A percentage from 0 to 100; an empty box is none (the invoice's rule).
    const std::optional<Currency> scontoC = typedDiscount(r.sconto.trimmed(), false);
    if (!scontoC) return refuse(u"sconto"_s, kSconto, Msg::Information);
    const double sconto = scontoC->toDouble();
    if (!prezzo->isZero() && r.iva.trimmed().isEmpty()) return refuse(u"iva"_s, kInserireIva, Msg::Information);
    const QString stato = r.stato.trimmed().toUpper();
    if (stato != u"S" && stato != u"O" && stato != u"V") return refuse(u"stato"_s, kStato);
    if (titolo) {
        if (*quantita == 0) return refuse(u"quantita"_s, kQuantitaZero);
        if (*quantita > 0 && tipo.segno == u"M") return refuse(u"quantita"_s, kNegativo);
    }
    if (t.cliente == 0) return refuse(u"cliente"_s, kCliente);
    if (!t.dataor.isValid()) return refuse(u"dataor"_s, kDataErrata, Msg::Information);
    if (titolo && !prezzo->isZero() && !ctr_iva(db, r.iva)) return refuse(u"iva"_s, kIva);
    const auto codice = TitleCode::of(r.cod_articolo.left(15));
    if (!codice.blank
        && !scalar(db, u"SELECT 1 FROM articoli WHERE codart = :c OR codart = :p"_s,
                   {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}})
                .isValid())
        return refuse(u"codice"_s, kArticoloInesistente);

    // Header first, then the line, its last price and its stock, then the
    // totals: a refusal anywhere writes nothing.
    Transaction tx(db);
    if (std::optional<Refusal> h = creot(db, t)) {
        out.refusal = h;
        return out;
    }
    if (t.nuovo) return refuse(u"cliente"_s, kCliente);
    const RifFattura& rif = t.rif;
    // The line as stored now, held (the header is, by creot): the stock moves
    // by the change from it.
    const std::optional<Documents::RigaPrecedente> before =
        r.riga_sel != 0 ? Documents::rigaMemorizzata(db, u"fatmo"_s, rowKeyValues(rif), r.riga_sel, r.id) : std::nullopt;
    if (r.riga_sel != 0 && !before) return refuse(QString(), kModificatoAltrove);
    // A stored line moves stock as this invoice moved its copies (a counter
    // sale's line none, the sale did); a new line as the type moves stock.
    bool mossa = true;
    if (before)
        if (const std::optional<QVariantMap> h = leggiTestata(db, rif)) mossa = rigaMossa(db, rif, r.riga_sel, *h);
    qint32 bns = r.riga_sel;
    if (!before)
        bns = qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) + 1 FROM fatmo WHERE "_s + kRowKey, rowKeyValues(rif))
                         .toLongLong());
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    v.insert(u"articoli"_s, codice.trimmed);
    v.insert(u"prezzo"_s, QVariant::fromValue(*prezzo));
    v.insert(u"quantita"_s, *quantita);
    v.insert(u"unitam"_s, r.unitam.left(2));
    v.insert(u"colli"_s, *quantita);
    v.insert(u"tipmov"_s, titolo ? u"AR"_s : u"NO"_s);
    v.insert(u"totrig"_s, QVariant::fromValue(totaleRiga(*prezzo, *quantita, sconto)));
    v.insert(u"sconto"_s, sconto);
    v.insert(u"descrizione"_s, r.descrizione.left(100));
    v.insert(u"bflag1"_s, stato);
    if (titolo) {
        const bool stessoTitolo = before && TitleCode::of(before->codice).trimmed == codice.trimmed;
        v.insert(u"iva"_s, r.iva.trimmed().left(2));
        v.insert(u"bdator"_s, t.dataor);
        // A changed line of the same title keeps the EAN it was stored with.
        if (!stessoTitolo) v.insert(u"eanrig"_s, r.cod_ean.left(13));
        v.insert(u"commesso"_s, 0);
        v.insert(u"taglia"_s, QString());
        // The title's cost when it is invoiced, as a delivery-note line
        // records it (a line with no code at its own price): the agents'
        // margins and the turnover statistics value the copies with it. A
        // changed line of the same title keeps the cost it was stored with.
        QVariantMap riga = rowKeyValues(rif);
        riga.insert(u"b"_s, bns);
        const bool costoMemorizzato =
            stessoTitolo
            && !currencyFromVariant(scalar(db, u"SELECT costof FROM fatmo WHERE "_s + kRowKey + u" AND bns = :b"_s, riga))
                    .isZero();
        if (!costoMemorizzato) {
            Currency costof = *prezzo, cosmp = *prezzo;
            if (!codice.blank) {
                costof = cosmp = Currency();
                Query c = run(db, u"SELECT costo, cosmp FROM articoli WHERE codart = :c OR codart = :p"_s,
                              {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
                if (c.next()) {
                    costof = c.currency(u"costo"_s);
                    cosmp = c.currency(u"cosmp"_s);
                }
            }
            v.insert(u"costof"_s, QVariant::fromValue(costof));
            v.insert(u"cosmp"_s, QVariant::fromValue(cosmp));
        }
    } else {
        Documents::campiNota(v, r.iva, *prezzo);
    }
    if (!before) Documents::chiaveNuovaRiga(v, rif.codutente, rif.anno, rif.numero, serieRighe(rif), bns);
    const qint64 scritta = Documents::scriviRiga(db, u"fatmo"_s, kRowKey + u" AND bns = :b"_s, v, before.has_value());

    if (titolo && !codice.blank) {
        Documents::aggiornaUltimoPrezzo(db, {rif.codutente, t.cliente, codice.trimmed, t.dataor, *quantita,
                                             r.descrizione.left(100), r.iva, r.cod_ean, r.unitam, sconto, *prezzo});
        if (mossa) {
            AggiornaMagazzino stock(db, clock);
            Documents::muoviRiga(stock, tipo.movimento, before, codice.trimmed, *quantita, t.dataor);
        }
    } else if (mossa && before && before->tipmov != u"NO" && !TitleCode::of(before->codice).blank) {
        // A title line turned into a line without a title gives its copies back.
        AggiornaMagazzino(db, clock).agg_vendita(tipo.movimento, before->codice, qint32(-before->quantita), t.dataor);
    }
    const EsitoTotali totals = caltot(db, rif, t.bolli, iva_bolli, true);
    if (totals.refusal) {
        out.refusal = totals.refusal;
        return out;
    }
    tx.commit();
    out.bns = bns;
    out.id = before ? before->id : scritta;
    return out;
}

std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifFattura& rif, const TipoFattura& tipo,
                                    qint32 bns, const QString& bolli, const QString& iva_bolli, qint64 id)
{
    Transaction tx(db);
    // The header, then the line, held: of two workstations deleting the line,
    // the second finds it gone and gives nothing back.
    if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0) return refusal(QString(), kModificatoAltrove);
    if (closedNow(db, rif)) return refusal(QString(), kNonModificabile);
    QVariantMap v = rowKeyValues(rif);
    Documents::valoriRiga(v, bns, id);
    Query q = readHeld(db, u"SELECT articoli, tipmov, quantita, numbo FROM fatmo WHERE "_s + kRowKey + Documents::chiaveRiga(id),
                       v);
    if (!q.next()) return refusal(QString(), kModificatoAltrove);
    const QString codice = q.text(u"articoli"_s);
    const bool titolo = q.text(u"tipmov"_s) != u"NO";
    if (titolo && q.integer(u"numbo"_s) != 0) return refusal(QString(), kDaDdt);
    const qint64 quantita = q.integer(u"quantita"_s);
    q.raw().finish();
    // A line taken from a counter sale moved no copies (the sale did) and
    // gives its sale line back; one from an order as any other line (a
    // note's line is refused above).
    const QHash<qint64, SaleInvoice::RigaPresa> presa = SaleInvoice::righePrese(db, kRowKey + u" AND bns = :b"_s, v);
    const bool daVendita = presa.contains(bns) && presa.value(bns).daVendita();
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (titolo && !TitleCode::of(codice).blank && h && !daVendita)
        AggiornaMagazzino(db, clock).agg_vendita(tipo.movimento, codice, qint32(-quantita), h->value(u"dataor"_s).toDate());
    run(db, u"DELETE FROM fatmo WHERE "_s + kRowKey + u" AND bns = :b"_s, v);
    SaleInvoice::restituisci(db, rif.codutente, rif.anno, presa.values());
    if (const EsitoTotali t = caltot(db, rif, bolli, iva_bolli, true); t.refusal) return t.refusal;
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifFattura& rif, const TipoFattura& tipo,
                               const std::function<void(int, int)>& avanzamento)
{
    Transaction tx(db);
    // The header, then the lines, held: a second workstation deleting the
    // same invoice waits, then finds it gone and gives nothing back. The
    // invoice an editor shows, gone meanwhile, leaves alone another invoice
    // given its number since.
    if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0)
        return Documents::altraTestata(db, u"fatte"_s, rif) ? std::optional(refusal(QString(), kModificatoAltrove))
                                                             : std::nullopt;
    lockRows(db, u"fatmo"_s, kRowKey, rowKeyValues(rif));
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (!h) return std::nullopt;
    if (chiusa(h->value(u"fl1ts"_s).toString(), h->value(u"gxml"_s).toString())) return refusal(QString(), kNonModificabile);
    const QDate data = h->value(u"dataor"_s).toDate();
    const bool differita = eDifferita(*h);
    run(db, u"DELETE FROM fatte WHERE "_s + kKey, chiaveDocumento(rif));
    NumberCounters::documents(db).release(CounterKey{rif.codutente, rif.serie, rif.anno}, rif.numero);
    // The column-sheet lines it took are to invoice again.
    DdC::riapri(db, rif);
    const QList<QVariantMap> righe = leggiRighe(db, rif);
    // The counter-sale and order lines the invoice took.
    const QHash<qint64, SaleInvoice::RigaPresa> prese = SaleInvoice::righePrese(db, kRowKey, rowKeyValues(rif));
    QList<SaleInvoice::RigaPresa> daRestituire;
    // The state each copied note line had (the deferred run copies it).
    QHash<qint64, QVariant> statiBolla;
    if (differita) {
        Query q = run(db, u"SELECT bns, bflag2 FROM fatmo WHERE "_s + kRowKey + u" AND numbo <> 0"_s, rowKeyValues(rif));
        while (q.next()) statiBolla.insert(q.integer(u"bns"_s), q.value(u"bflag2"_s));
    }
    AggiornaMagazzino stock(db, clock);
    Restituzione reso(db, stock, rif.codutente);
    for (int i = 0; i < righe.size(); ++i) {
        const QVariantMap& r = righe[i];
        const QString codice = r.value(u"Codice"_s).toString();
        const bool daBolla = r.value(u"numbo"_s).toLongLong() != 0;
        const bool rigaBolla = daBolla && r.value(u"bnsbo"_s).toLongLong() != 0;
        const auto presa = prese.constFind(r.value(u"Ns"_s).toLongLong());
        const bool daVendita = presa != prese.cend() && presa->daVendita();
        if (presa != prese.cend()) daRestituire.append(*presa);
        // What this invoice did, undone.
        const bool mossa = mossaDallaFattura(r, daVendita, differita, [&] { return reso.notaMuove(r); });
        if (mossa && r.value(u"tipmov"_s).toString() != u"NO" && !TitleCode::of(codice).blank)
            stock.agg_vendita(tipo.movimento, codice, qint32(-r.value(u"Quantita"_s).toLongLong()), data);
        if (rigaBolla && differita)
            reso.riapri(r, statiBolla.value(r.value(u"Ns"_s).toLongLong()));
        else if (rigaBolla)
            reso.restituisci(r);
        if (avanzamento) avanzamento(i + 1, int(righe.size()));
    }
    SaleInvoice::restituisci(db, rif.codutente, rif.anno, daRestituire);
    run(db, u"DELETE FROM fatmo WHERE "_s + kRowKey, rowKeyValues(rif));
    tx.commit();
    return std::nullopt;
}

// --- Totals -------------------------------------------------------------------------

Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe, Currency bolli, const QString& iva_bolli,
               Currency spese, Currency imspes, bool omaggiDedotti)
{
    Totali t;
    QList<RigaImporto> importi;
    for (const QVariantMap& r : righe) {
        const qint64 quantita = r.value(u"Quantita"_s).toLongLong();
        t.quantita += quantita;
        importi.append(RigaImporto::di(r.value(u"Iva"_s).toString(), r.value(u"Stato"_s).toString(),
                                       currencyFromVariant(r.value(u"Totale"_s)),
                                       currencyFromVariant(r.value(u"Prezzo"_s)), quantita));
        t.prossimaRiga = qint32(r.value(u"Ns"_s).toLongLong()) + 1;
    }
    // The charge and its VAT as the header stores them.
    t.figure = figureDocumento(aliquote, importi, OneriDocumento{bolli, iva_bolli, spese, QString(), imspes},
                               omaggiDedotti);
    const FigureDocumento& f = t.figure;
    t.errore = f.errore;
    t.vendite = f.vendite;
    t.omaggi = f.omaggi;
    t.lordo = f.lordo;
    t.sconti = f.sconti;
    t.omaggiTotale = f.omaggiTotale;
    t.imponibile = f.imponibile;
    t.imposta = f.imposta;
    t.totale = f.totale;
    t.bolli = f.bolli;
    t.imsbol = f.imsbol;
    t.spese = f.spese;
    t.imspes = f.imspes;
    t.senzaIva = ImpostaBollo::importiSoggetti(aliquote, t.vendite, t.omaggi);
    // Rows 1 to 3 for the first three sale codes; free copies fill the rows left.
    for (int i = 0; i < 3; ++i) {
        const SlotIva& s = t.vendite[i];
        if (!s.imponibile.isZero()) t.pannello[i] = {s.codice, s.descrizione, s.imponibile, s.imposta};
    }
    int next = 0;
    for (RigaPannello& row : t.pannello) {
        if (!row.codice.isEmpty() || next >= CastellettoIva::Slots) continue;
        const SlotIva& s = t.omaggi[next];
        if (s.imponibile.isZero()) continue;
        row = {s.codice, s.descrizione, s.imponibile, s.imposta};
        ++next;
    }
    return t;
}

EsitoTotali caltot(Database& db, const RifFattura& rif, const QString& bolli, const QString& iva_bolli, bool scrivi)
{
    const std::optional<Currency> b = amount(bolli);
    if (!b) {
        EsitoTotali out;
        out.refusal = refusal(u"bolli"_s, kBolli, Msg::Information);
        return out;
    }
    return caltot(db, rif, *b, iva_bolli, scrivi);
}

EsitoTotali caltot(Database& db, const RifFattura& rif, Currency bolli, const QString& iva_bolli, bool scrivi)
{
    EsitoTotali out;
    // Totals written are those of the lines as stored then: the header is
    // held before the lines are read, as a line save holds it.
    std::optional<Transaction> tx;
    if (scrivi) {
        tx.emplace(db);
        // The invoice shown, gone meanwhile, takes no totals: another
        // invoice may hold its number now.
        if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0 && rif.id != 0) {
            out.refusal = refusal(QString(), kModificatoAltrove);
            return out;
        }
    }
    const QList<QVariantMap> righe = leggiRighe(db, rif);
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    if (!h) {
        // No header: the quantities and the next line number alone.
        const Totali all = calcola(aliquote, righe, Currency(), QString(), Currency(), Currency());
        out.totali.quantita = all.quantita;
        out.totali.prossimaRiga = all.prossimaRiga;
        return out;
    }
    const Currency spese = currencyFromVariant(h->value(u"spese"_s)), imspes = currencyFromVariant(h->value(u"imspes"_s));
    out.totali = calcola(aliquote, righe, bolli, iva_bolli, spese, imspes);
    out.totali.senzaIva += ImpostaBollo::soggetto(aliquote, h->value(u"ivaspe"_s).toString(), spese);
    if (!bolli.isZero() && !ImpostaBollo::dovuta(out.totali.senzaIva)) {
        const Currency senzaIva = out.totali.senzaIva;
        out.totali = calcola(aliquote, righe, Currency(), iva_bolli, spese, imspes);
        out.totali.senzaIva = senzaIva;
        out.bolloNonDovuto = bolli;
    }
    if (!out.totali.errore.isEmpty()) {
        out.refusal = refusal(u"iva"_s, out.totali.errore);
        return out;
    }
    if (!scrivi || chiusa(h->value(u"fl1ts"_s).toString(), h->value(u"gxml"_s).toString())) return out;
    QVariantMap v = campiTotali(out.totali, iva_bolli);
    v.insert(valoriTestata(rif));
    Documents::scriviRiga(db, u"fatte"_s, chiaveTestata(rif), v, true);
    tx->commit();
    return out;
}

std::optional<QString> bolliPreimpostati(const Totali& t, Currency delCliente, const QString& casella,
                                         const QString& proposto)
{
    const std::optional<Currency> scritto = amount(casella);
    const bool vuota = !scritto || scritto->isZero();
    if (!ImpostaBollo::dovuta(t.senzaIva)) {
        if (vuota) return std::nullopt;
        return u"0"_s;
    }
    if (delCliente.isZero() || !(vuota || casella == proposto)) return std::nullopt;
    const QString voluto = delCliente.format(u"###0.00");
    if (voluto == casella) return std::nullopt;
    return voluto;
}

QVariantMap campiTotali(const Totali& t, const QString& iva_bolli)
{
    FigureDocumento f = t.figure;
    f.ivaBolli = fixedText(iva_bolli, 2);
    return campiFigure(f, false);
}

Totali memorizzati(const QVariantMap& h, const QList<QVariantMap>& righe)
{
    Totali t;
    for (const QVariantMap& r : righe) {
        t.quantita += r.value(u"Quantita"_s).toLongLong();
        t.prossimaRiga = qint32(r.value(u"Ns"_s).toLongLong()) + 1;
    }
    const auto money = [&](const QString& f) { return currencyFromVariant(h.value(f)); };
    for (int i = 0; i < 4; ++i) {
        const QString code = h.value(slot(u"iva"_s, i + 1, 2)).toString();
        if (i > 0 && (code.trimmed().isEmpty() || code.trimmed() == u"0")) continue;
        t.pannello[i] = {code, QString(), money(slot(u"imp"_s, i + 1, 2)), money(slot(u"ims"_s, i + 1, 2))};
    }
    t.spese = money(u"spese"_s);
    t.imspes = money(u"imspes"_s);
    t.bolli = money(u"bolli"_s);
    t.imsbol = money(u"imsbol"_s);
    t.imponibile = money(u"totimp"_s);
    t.totale = money(u"totale"_s);
    t.imposta = money(u"totiva"_s);
    t.sconti = money(u"sconto"_s);
    t.lordo = t.imponibile + t.sconti;
    return t;
}

QVariantMap caselle(const Totali& t)
{
    QVariantMap c;
    for (int i = 0; i < 5; ++i) {
        const RigaPannello& r = t.pannello[i];
        const bool filled = !r.codice.isEmpty();
        const QString n = QString::number(i + 1);
        c.insert(u"iva"_s + n + u"w"_s, filled ? r.codice : QString());
        c.insert(u"divaw"_s + n, filled ? r.descrizione : QString());
        c.insert(u"impo"_s + n + u"w"_s, filled ? r.imponibile.format(u"#,###,##0.00") : QString());
        c.insert(u"imps"_s + n + u"w"_s, filled ? r.imposta.format(u"#,###,##0.00") : QString());
    }
    c.insert(u"timplw"_s, t.lordo.format(u"###,##0.00"));
    c.insert(u"tsconw"_s, t.sconti.format(u"###,##0.00"));
    c.insert(u"totscw"_s, t.omaggiTotale.format(u"#,###,##0.00"));
    c.insert(u"timpw"_s, t.imponibile.format(u"#,###,##0.00"));
    c.insert(u"tivaw"_s, t.imposta.format(u"#,###,##0.00"));
    c.insert(u"spesew"_s, t.spese.isZero() ? QString() : t.spese.format(u"#,##0.00"));
    c.insert(u"totalew"_s, t.totale.format(u"###,##0.00"));
    c.insert(u"quantiw"_s, Currency::fromWhole(t.quantita).format(u"###,##0.00"));
    c.insert(u"bnsw"_s, QString::number(t.prossimaRiga));
    return c;
}

} // namespace Documents::Fatture
