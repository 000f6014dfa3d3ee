/*
 * Opens, edits, totals, deletes and settles credit notes, stored as a header in `fatte` and lines
 * in `fatmo`. Saving a line runs through creot for the header, writes the line, moves stock
 * through Movimento and ends in caltot, which reads the lines back and writes the totals, all
 * under one outer transaction. The editing paths hold the header before they read the lines, so
 * two workstations on the same note wait for each other at the same point. A nonzero `rif.id`
 * stands for the very note the editor shows: if that one is gone, another stored under its number
 * is refused, not changed. Refusals return before the commit, which leaves nothing written.
 */
#include "documents/notacredito.h"

#include "documents/fattura.h"
#include "documents/invoicerun.h"
#include "documents/righe.h"

#include "common/counters.h"
#include "common/stock.h"
#include "common/titlecode.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Documents::NoteCredito {

namespace {

const QString& kKey = Documents::kChiaveTestata;
const QString& kRowKey = Documents::kChiaveRighe;
using Documents::chiaveDocumento;
using Documents::chiaveTestata;
using Documents::valoriTestata;

// The lines may be stored under a series other than the header's, so "s" is replaced with what
// serieRighe gives. Use these values with kRowKey, and those of chiaveDocumento with kKey: mixing
// them can miss the rows.
QVariantMap rowKeyValues(const RifNota& r)
{
    QVariantMap v = chiaveDocumento(r);
    v.insert(u"s"_s, fixedText(Documents::Fatture::serieRighe(r), 2));
    return v;
}

Refusal refusal(const QString& column, const QString& message, int style = Msg::Critical)
{
    return Refusal{column, message, style, -1};
}

// A box read the Italian way; an empty box reads 0.
std::optional<Currency> amount(const QString& text)
{
    // Nullopt means the text is no amount, which salvaRiga answers with kDatiNumerici.
    return typedAmountOrZero(text.trimmed());
}

// A quantity: a whole number; nullopt when the box holds none.
std::optional<qint64> whole(const QString& text)
{
    return readWhole(text);
}

// A variant of `codean`: its title, colour and size.
struct Variante {
    QString codare, colare, tagliare;
};
std::optional<Variante> variante(Database& db, const QString& ean)
{
    Query q = run(db, u"SELECT codare, colare, tagliare FROM codean WHERE eanare = :e"_s, {{u"e"_s, fixedText(ean, 13)}});
    if (!q.next()) return std::nullopt;
    return Variante{q.text(u"codare"_s), q.text(u"colare"_s), q.text(u"tagliare"_s)};
}

// Both costs are copied onto the line when it is saved, so a later change in `articoli` does not
// reach a stored line until it is saved again.
struct Costi {
    Currency cofart, cosmp;
};
std::optional<Costi> titolo(Database& db, const TitleCode& c)
{
    // The code is looked for both trimmed and padded, so a title is found whichever way its row
    // stores it.
    Query q = run(db, u"SELECT cofart, cosmp FROM articoli WHERE codart = :c OR codart = :p"_s,
                  {{u"c"_s, c.trimmed}, {u"p"_s, c.padded()}});
    if (!q.next()) return std::nullopt;
    return Costi{q.currency(u"cofart"_s), q.currency(u"cosmp"_s)};
}

// What a title line moves: the title as a sale whatever the type says, the
// variant of its EAN by the same quantity. A credit note's quantities are
// negative, so the sold counters fall and the stock rises.
class Movimento {
public:
    Movimento(Database& db, const Clock& clock, QDate data) : db_(db), stock_(db, clock), data_(data)
    {
        sempre_.flag_magazzino = true;
    }
    // `q` counts units sold, with its sign. A credited line of -3 lowers `even` by 3 and raises
    // `egia` by 3; to give a line back, callers pass the opposite sign. Title and variant are
    // handled apart: a blank code skips the first, a blank EAN the second.
    void muovi(const QString& codice, const QString& ean, qint64 q)
    {
        Q_ASSERT(db_.transactionDepth() > 0);
        if (q == 0) return;
        if (!TitleCode::of(codice).blank) stock_.agg_vendita(sempre_, codice, qint32(q), data_);
        if (!ean.trimmed().isEmpty())
            run(db_, u"UPDATE codean SET even = COALESCE(even, 0) + :q, egia = COALESCE(egia, 0) - :q "
                     "WHERE eanare = :e"_s,
                {{u"q"_s, q}, {u"e"_s, fixedText(ean, 13)}});
    }

private:
    Database& db_;
    AggiornaMagazzino stock_;
    TipoMovimento sempre_;
    QDate data_;
};

// A stored line as it moved stock, held until the end of the transaction.
struct Memorizzata {
    QString tipmov, articoli, eanrig;
    qint64 quantita = 0;
    qint64 id = 0;
    // Only these lines moved stock when they were saved, so only these have something to give
    // back.
    bool titolo() const { return tipmov == u"AR"; }
};
// Nullopt when gone, or when `id` (0: none known) is not the identity of the
// line now stored under its number.
std::optional<Memorizzata> memorizzata(Database& db, const RifNota& rif, qint32 bns, qint64 id)
{
    QVariantMap v = rowKeyValues(rif);
    Documents::valoriRiga(v, bns, id);
    // Read with a hold, so the quantity returned cannot change before this transaction has moved
    // stock by it.
    Query q = readHeld(db, u"SELECT tipmov, articoli, eanrig, quantita, id FROM fatmo WHERE "_s + kRowKey + Documents::chiaveRiga(id),
                       v);
    if (!q.next()) return std::nullopt;
    return Memorizzata{q.text(u"tipmov"_s).trimmed(), q.text(u"articoli"_s), q.text(u"eanrig"_s), q.integer(u"quantita"_s),
                       q.integer(u"id"_s)};
}

bool chiusaOra(Database& db, const RifNota& rif)
{
    // Read from the database at each call. Before the header is held the answer is provisional;
    // after it, no other workstation can change the marks until this transaction ends.
    return Documents::Fatture::leggiMarche(db, rif).chiusa();
}

QDate dataNota(Database& db, const RifNota& rif)
{
    return dateFromVariant(scalar(db, u"SELECT dataor FROM fatte WHERE "_s + chiaveTestata(rif), valoriTestata(rif)));
}

// The number is padded to two digits: "imp" and 3 give "imp03".
QString slotName(const QString& name, int n)
{
    return name + QString::number(n).rightJustified(2, u'0');
}

} // namespace

// --- Opening ------------------------------------------------------------------------

bool tenibile(Database& db, const RifNota& rif)
{
    // Tells whether this editor can keep the note. Its totals reckon every line as a sale and take
    // no stamp duty or transport charge, so a note holding either charge, or a line marked O or S,
    // would lose them when totalled again. A note not stored yet has nothing to lose and passes.
    const std::optional<QVariantMap> h = Documents::Fatture::leggiTestata(db, rif);
    if (!h) return true;
    if (!currencyFromVariant(h->value(u"bolli"_s)).isZero() || !currencyFromVariant(h->value(u"spese"_s)).isZero())
        return false;
    return !scalar(db, u"SELECT 1 FROM fatmo WHERE "_s + kRowKey + u" AND bflag1 IN ('O', 'S')"_s, rowKeyValues(rif))
                .isValid();
}

const QStringList& colonneRighe()
{
    // Paired by position with `fields` in leggiRighe: the ninth name, "Totale", is the ninth
    // column, `totrig`. A column added to one list has to take the same place in the other. The
    // totals read "Quantita", "Totale" and "iva" by these names, so renaming one changes what they
    // add up.
    static const QStringList c{u"Ns"_s,     u"Codice"_s, u"Quantita"_s, u"CodiceEan"_s, u"Descrizione"_s, u"Prezzo"_s,
                               u"PrezzoP"_s, u"Sconto"_s, u"Totale"_s,   u"anno"_s,      u"numero"_s,      u"codute"_s,
                               u"colli"_s,  u"iva"_s,    u"unitam"_s,   u"costof"_s,    u"cosmp"_s,       u"scopro"_s,
                               u"commesso"_s, u"colore"_s, u"Taglia"_s, u"tipmov"_s,    u"numbo"_s,       u"annobo"_s};
    return c;
}

QList<QVariantMap> leggiRighe(Database& db, const RifNota& rif)
{
    // `id` comes last here and is appended last to the names, so the grid's own columns keep their
    // positions.
    static const QStringList fields{u"bns"_s,    u"articoli"_s, u"quantita"_s, u"eanrig"_s,  u"descrizione"_s, u"prezzo"_s,
                                    u"przpro"_s, u"sconto"_s,   u"totrig"_s,   u"bannoc"_s,  u"bnumer"_s,      u"codute"_s,
                                    u"colli"_s,  u"iva"_s,      u"unitam"_s,   u"costof"_s,  u"cosmp"_s,       u"scopro"_s,
                                    u"commesso"_s, u"dsccolore"_s, u"taglia"_s, u"tipmov"_s, u"numbo"_s,       u"annobo"_s,
                                    u"id"_s};
    static const QString sql = u"SELECT "_s + fields.join(u", "_s) + u" FROM fatmo WHERE "_s + kRowKey
                               + u" ORDER BY bannoc, bnumer, bns"_s;
    // Each line with its identity, which the grid does not show.
    static const QStringList names = colonneRighe() + QStringList{u"id"_s};
    return Documents::leggiVista(db, sql, rowKeyValues(rif), fields, names);
}

// --- The header's party ---------------------------------------------------------------

Anagrafica anagr(Database& db, qint16 codutente, qint32 cliente, qint16 sede, const QString& codlisBox,
                 const QString& cod_listino)
{
    // The price list is settled in three steps, a later one winning: the code passed in, the
    // customer's own if not blank, then the box if not blank. With "01" passed, "02" on the
    // customer and "03" in the box the result is "03"; with the box blank it is "02". An unknown
    // customer leaves `cliente` false and the code passed in still stands.
    Anagrafica a;
    a.cod_listino = cod_listino;
    Query c = run(db, u"SELECT dsccliente, sconto, codpagamento, codpagamento2, codlis FROM clienti WHERE codcliente = :c"_s,
                  {{u"c"_s, cliente}});
    if (c.next()) {
        a.cliente = true;
        a.dsccliente = c.text(u"dsccliente"_s);
        a.sconto = c.currency(u"sconto"_s).toDouble();   // stored in ten-thousandths
        a.codpagamento = qint32(c.integer(u"codpagamento"_s));
        const qint32 second = qint32(c.integer(u"codpagamento2"_s));
        // For company 2 the customer's second payment code replaces the first, unless it is 0.
        if (codutente == 2 && second != 0) a.codpagamento = second;
        a.codlis = c.text(u"codlis"_s).left(2);
        if (!a.codlis.trimmed().isEmpty()) a.cod_listino = a.codlis;
    }
    Query s = run(db, u"SELECT desede FROM sedi WHERE codcliente = :c AND codsed = :s"_s, {{u"c"_s, cliente}, {u"s"_s, sede}});
    if (s.next()) {
        a.sede = true;
        a.desede = s.text(u"desede"_s);
    }
    if (!codlisBox.trimmed().isEmpty()) a.cod_listino = codlisBox.left(2);
    // Looked up last, once the list is settled, so that the description belongs to the code
    // returned.
    a.deslis = scalar(db, u"SELECT dsclistino FROM listini WHERE codlis = :l"_s, {{u"l"_s, fixedText(a.cod_listino, 2)}})
                   .toString();
    return a;
}

// --- Header -------------------------------------------------------------------------

std::optional<Refusal> creot(Database& db, Testata& t)
{
    // These checks need no database, so they come before the transaction opens and before anything
    // is held.
    if (t.rif.numero == 0) return refusal(u"numero"_s, Documents::Fatture::kNumeroZero);
    if (t.rif.anno == 0) return refusal(QString(), Documents::Fatture::kAnnoZero);
    if (!t.dataor.isValid()) return refusal(u"dataor"_s, Documents::Fatture::kDataErrata, Msg::Information);
    if (t.cliente == 0) return refusal(u"cliente"_s, Documents::Fatture::kCliente);

    Transaction tx(db);
    // A new note is no header yet: any stored under its number is another's.
    // Its number is taken as the invoice runs take theirs, the series held.
    if (t.nuovo) {
        t.rif.id = 0;
        Documents::InvoiceRun::holdSeries(db, CounterKey{t.rif.codutente, t.rif.serie, t.rif.anno});
    }
    // A stored note is held first: its marks are read as stored now.
    lockRows(db, u"fatte"_s, chiaveTestata(t.rif), valoriTestata(t.rif));
    const Documents::Fatture::Marche m = Documents::Fatture::leggiMarche(db, t.rif);
    if (m.chiusa()) return refusal(QString(), Documents::Fatture::kNonModificabile);
    // A new note must find no header and a stored one must find its own. The two checks together
    // decide which branch below runs: `m.trovata` means update, otherwise insert.
    if (m.trovata && t.nuovo) return refusal(u"numero"_s, kNumeroEsiste);
    // A stored note deleted at another workstation meanwhile is not made
    // again, nor is another stored since under its number taken for it.
    if (!m.trovata && !t.nuovo) return refusal(QString(), kModificatoAltrove);

    QVariantMap v = valoriTestata(t.rif);
    v.insert(u"dataor"_s, t.dataor);
    v.insert(u"dsccliente"_s, fixedText(t.dsccliente, 45));
    v.insert(u"cliente"_s, t.cliente);
    v.insert(u"codsede"_s, t.codsede);
    v.insert(u"dscsede"_s, t.dscsede.left(45));
    v.insert(u"commesso"_s, 0);
    v.insert(u"codlis"_s, t.codlis.left(2));
    v.insert(u"tipodoc"_s, fixedText(t.cod_tipo_doc, 13));
    // A payment code of 0 is replaced by the customer's. The two empty list arguments do not
    // matter, since only `codpagamento` is taken from the result.
    v.insert(u"codpagamento"_s, t.codpagamento != 0
                                    ? t.codpagamento
                                    : anagr(db, t.rif.codutente, t.cliente, t.codsede, QString(), QString()).codpagamento);
    if (m.trovata) {
        // Only the editable columns are in the map here: the key columns and the marks `fl1ts`,
        // `trxsta` and `regis` are added in the other branch, so saving an existing note leaves
        // them as they are.
        Documents::scriviRiga(db, u"fatte"_s, chiaveTestata(t.rif), v, true);
    } else {
        const CounterKey key{t.rif.codutente, t.rif.serie, t.rif.anno};
        NumberCounters counters = NumberCounters::documents(db);
        // A typed number above the counter pulls it up: counter 40 and number 45 leave 45, so the
        // next note gets 46. A lower number leaves it alone. Raised in the same transaction as the
        // header, so a refused insert takes it back.
        if (counters.raiseTo(key, t.rif.numero) == NumberCounters::Outcome::NoCounter)
            return refusal(QString(), counters.missingMessage(key));
        v.insert(u"codutente"_s, t.rif.codutente);
        v.insert(u"anno"_s, t.rif.anno);
        v.insert(u"numero"_s, t.rif.numero);
        v.insert(u"codtipdoc"_s, fixedText(t.rif.serie, 2));
        v.insert(u"regis"_s, u""_s);
        v.insert(u"fl1ts"_s, u"F"_s);
        v.insert(u"trxsta"_s, u"S"_s);
        // No identity comes back when the number has been taken since the check above; this is the
        // last guard against two headers under one number.
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(db, u"fatte"_s, Documents::colonne(v));
        if (!id) {
            // Another workstation stored the same number meanwhile.
            tx.rollback();
            return refusal(u"numero"_s, kNumeroEsiste);
        }
        // From here on the note is known by its identity too, which the line and the totals of the
        // same save rely on to find this header and no other.
        t.rif.id = *id;
    }
    tx.commit();
    t.nuovo = false;
    return std::nullopt;
}

// --- Title defaults -----------------------------------------------------------------

Predefiniti dear(Database& db, const QString& cod_articolo, const QString& cod_ean, const QString& cod_listino,
                 const QString& eanBox)
{
    Predefiniti p;
    p.cod_ean = cod_ean;
    // An EAN that is filled in but unknown is refused first, even when the title code is blank.
    if (!cod_ean.trimmed().isEmpty() && !variante(db, cod_ean)) {
        p.refusal = refusal(QString(), Documents::Fatture::kArticoloInesistente);
        return p;
    }
    const TitleCode code = TitleCode::of(cod_articolo.left(15));
    // A blank title is no error: the answer has no refusal and `trovato` stays false, with just
    // the EAN given back.
    if (code.blank) return p;
    Query q = run(db, u"SELECT desart, przart, ivart, umart FROM listi01 WHERE (codart = :c OR codart = :p) AND codlis = :l"_s,
                  {{u"c"_s, code.trimmed}, {u"p"_s, code.padded()}, {u"l"_s, fixedText(cod_listino, 2)}});
    // A blank list is refused without looking at the query's result, so a row stored under a blank
    // list code cannot supply a price.
    if (cod_listino.trimmed().isEmpty() || !q.next()) {
        p.refusal = refusal(QString(), Documents::Fatture::kArticoloInesistente);
        return p;
    }
    p.trovato = true;
    p.descrizione = q.text(u"desart"_s);
    p.prezzo = q.currency(u"przart"_s).format(u"###0.00");
    p.iva = q.text(u"ivart"_s).trimmed();
    p.unitam = q.text(u"umart"_s);
    // Only a box of exactly 13 blanks keeps the EAN passed in. Any other content, an empty string
    // included, has it replaced by the lowest EAN of the title.
    if (eanBox != QString(13, u' ')) {
        const QVariant first = scalar(db, u"SELECT MIN(eanare) FROM codean WHERE codare = :c OR codare = :p"_s,
                                      {{u"c"_s, code.trimmed}, {u"p"_s, code.padded()}});
        // MIN over no rows still returns one row, holding Null. Without this test a title with no
        // variants would wipe the EAN passed in.
        if (!first.isNull() && first.isValid()) p.cod_ean = first.toString();
    }
    return p;
}

// --- Lines --------------------------------------------------------------------------

EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const Riga& r)
{
    // Works in two stages. First the boxes are read and checked with nothing written; then, in one
    // transaction, header, line, stock and totals follow in that order. Each step needs the one
    // before it: the line needs a held header, the stock movement needs the line as it was stored,
    // and the totals are read back from the stored lines.
    EsitoRiga out;
    const auto refuse = [&](const QString& column, const QString& message, int style = Msg::Critical) {
        out.refusal = refusal(column, message, style);
        return out;
    };
    // An early answer for the user, taken without a hold. creot reads the marks again once the
    // header is held, and that reading decides.
    if (chiusaOra(db, t.rif)) return refuse(QString(), Documents::Fatture::kNonModificabile);
    // Any type other than "NO" counts as a title line.
    const bool titoloRiga = r.tipo_riga != u"NO";
    if (r.quantita.trimmed().isEmpty()) return refuse(u"quantita"_s, Documents::Fatture::kQuantitaZero);
    const std::optional<qint64> quantita = whole(r.quantita);
    if (!quantita) return refuse(u"quantita"_s, kDatiNumerici, Msg::Information);
    const std::optional<Currency> prezzo = amount(r.prezzo);
    if (!prezzo) return refuse(u"prezzo"_s, kDatiNumerici, Msg::Information);
    // Goods come back with a minus sign: -2 passes, 2 is refused.
    if (*quantita > 0) return refuse(u"quantita"_s, Documents::Fatture::kNegativo);
    if (t.cliente == 0) return refuse(u"cliente"_s, Documents::Fatture::kCliente);
    if (!t.dataor.isValid()) return refuse(u"dataor"_s, Documents::Fatture::kDataErrata, Msg::Information);
    const QString iva = r.iva.trimmed().left(2);
    // A line without a price may carry any VAT code, or none; with a price its code must be in the
    // table, or the totals could not take it.
    if (!prezzo->isZero() && !AliquoteIva::carica(db).trova(iva)) return refuse(u"iva"_s, Documents::Fatture::kIva);

    const TitleCode codice = TitleCode::of(r.cod_articolo.left(15));
    std::optional<Variante> var;
    std::optional<Costi> costi;
    if (titoloRiga) {
        if (!r.cod_ean.trimmed().isEmpty()) {
            var = variante(db, r.cod_ean);
            // An EAN needs its title beside it: an unknown EAN and a known one with no title code
            // are both refused. Neither lookup is made for a text row.
            if (!var || codice.blank) return refuse(u"codice"_s, Documents::Fatture::kArticoloInesistente);
        }
        if (!codice.blank) {
            costi = titolo(db, codice);
            if (!costi) return refuse(u"codice"_s, Documents::Fatture::kArticoloInesistente);
        }
    }

    // Header first, then the line and what it moves, then the totals: a
    // refusal anywhere writes nothing.
    Movimento mov(db, clock, t.dataor);
    // creot and caltot open their own transactions inside this one, so what they write is kept
    // only by the commit at the end.
    Transaction tx(db);
    if (std::optional<Refusal> h = creot(db, t)) {
        out.refusal = h;
        return out;
    }
    const RifNota& rif = t.rif;
    // The line as stored now, held (the header is, by creot): the stock moves
    // by the change from it.
    const std::optional<Memorizzata> prima = r.riga_sel != 0 ? memorizzata(db, rif, r.riga_sel, r.id) : std::nullopt;
    // A selected line that is no longer there, or whose number now belongs to another line, is
    // refused rather than written anew.
    if (r.riga_sel != 0 && !prima) return refuse(QString(), kModificatoAltrove);
    qint32 bns = r.riga_sel;
    if (!prima)
        bns = qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) + 1 FROM fatmo WHERE "_s + kRowKey, rowKeyValues(rif))
                         .toLongLong());
    QVariantMap v = rowKeyValues(rif);
    // "b" is the parameter of `bns = :b` in the condition of the write below, not a column.
    v.insert(u"b"_s, bns);
    v.insert(u"articoli"_s, codice.trimmed);
    v.insert(u"prezzo"_s, QVariant::fromValue(*prezzo));
    v.insert(u"quantita"_s, *quantita);
    v.insert(u"colli"_s, *quantita);
    v.insert(u"unitam"_s, r.unitam.left(2));
    v.insert(u"descrizione"_s, r.descrizione.left(100));
    v.insert(u"iva"_s, iva);
    // Filled only when the variant was found above, so a text row, or a title without an EAN,
    // moves no variant.
    const QString ean = var ? fixedText(r.cod_ean, 13) : QString();
    if (titoloRiga) {
        v.insert(u"przpro"_s, QVariant::fromValue(r.przpro));
        v.insert(u"totrig"_s, QVariant::fromValue(Documents::Fatture::totaleRiga(*prezzo, *quantita, r.sconto)));
        v.insert(u"sconto"_s, r.sconto);
        v.insert(u"eanrig"_s, ean);
        v.insert(u"costof"_s, QVariant::fromValue(costi ? costi->cofart : Currency()));
        v.insert(u"cosmp"_s, QVariant::fromValue(costi ? costi->cosmp : Currency()));
        v.insert(u"commesso"_s, 0);
        v.insert(u"dsccolore"_s, var ? var->colare.left(15) : QString());
        v.insert(u"taglia"_s, var ? var->tagliare.left(3) : QString());
        v.insert(u"tipmov"_s, u"AR"_s);
    } else {
        // A text row's amount by the line rule too, to the cent.
        v.insert(u"totrig"_s, QVariant::fromValue(Documents::Fatture::totaleRiga(*prezzo, *quantita, 0)));
        // A text row has no title to take costs from, so its own price stands in both cost
        // columns.
        v.insert(u"costof"_s, QVariant::fromValue(*prezzo));
        v.insert(u"cosmp"_s, QVariant::fromValue(*prezzo));
        v.insert(u"tipmov"_s, u"NO"_s);
    }
    if (!prima) Documents::chiaveNuovaRiga(v, rif.codutente, rif.anno, rif.numero, Documents::Fatture::serieRighe(rif), bns);
    const qint64 scritta = Documents::scriviRiga(db, u"fatmo"_s, kRowKey + u" AND bns = :b"_s, v, prima.has_value());

    // True only when the stored line and the new one are both title lines with the same title and
    // variant. Codes are compared trimmed, so padding alone does not make them differ.
    const bool stesso = prima && prima->titolo() && titoloRiga
                        && TitleCode::of(prima->articoli).trimmed == codice.trimmed
                        && prima->eanrig.trimmed() == ean.trimmed();
    if (stesso) {
        // Just the change is moved: a line stored as -2 and saved as -5 moves -3, so three more
        // units go back to stock. An unchanged quantity moves nothing.
        mov.muovi(codice.trimmed, ean, *quantita - prima->quantita);
    } else {
        // The old line is undone in full before the new one is moved: title A at -2 replaced by
        // title B at -1 moves A by +2 and B by -1. If either side is a text row, its half is
        // skipped.
        if (prima && prima->titolo()) mov.muovi(prima->articoli, prima->eanrig, -prima->quantita);
        if (titoloRiga) mov.muovi(codice.trimmed, ean, *quantita);
    }
    // Called after the line is written, because caltot adds up the lines as stored and not the
    // values held here.
    EsitoTotali totals = caltot(db, rif, true);
    if (totals.refusal) {
        out.refusal = totals.refusal;
        return out;
    }
    tx.commit();
    out.bns = bns;
    // An existing line keeps its identity; a new one takes that of the row just inserted. The
    // caller needs it to save or delete this line later.
    out.id = prima ? prima->id : scritta;
    out.totali = totals.totali;
    return out;
}

std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifNota& rif, qint32 bns, qint64 id)
{
    // The stock statements outlive the transaction, so a failure rolls back before they go.
    Movimento mov(db, clock, dataNota(db, rif));
    Transaction tx(db);
    // The header, then the line, held: of two workstations deleting the line,
    // the second finds it gone and gives nothing back.
    if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0) return refusal(QString(), kModificatoAltrove);
    // Asked after the header is held, so the note cannot be closed between this check and the
    // delete.
    if (chiusaOra(db, rif)) return refusal(QString(), Documents::Fatture::kNonModificabile);
    const std::optional<Memorizzata> riga = memorizzata(db, rif, bns, id);
    if (!riga) return refusal(QString(), kModificatoAltrove);
    // The opposite of what the line moved: a line of -4 moves +4, so the sold counters rise again
    // and the stock falls. A text row moved nothing and is just deleted.
    if (riga->titolo()) mov.muovi(riga->articoli, riga->eanrig, -riga->quantita);
    QVariantMap v = rowKeyValues(rif);
    v.insert(u"b"_s, bns);
    // The number is enough here: memorizzata has already matched it to the identity and holds the
    // row.
    run(db, u"DELETE FROM fatmo WHERE "_s + kRowKey + u" AND bns = :b"_s, v);
    // The header's totals have to follow the lines that remain. A refusal here returns before the
    // commit, so the line and its stock come back too.
    if (const EsitoTotali t = caltot(db, rif, true); t.refusal) return t.refusal;
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifNota& rif)
{
    Movimento mov(db, clock, dataNota(db, rif));
    Transaction tx(db);
    // The header, then the lines, held: a second workstation deleting the
    // same note waits, then finds no lines to give back. The note an editor
    // shows, gone meanwhile, leaves alone another given its number since.
    if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0 && rif.id != 0)
        return Documents::altraTestata(db, u"fatte"_s, rif) ? std::optional(refusal(QString(), kModificatoAltrove))
                                                             : std::nullopt;
    if (chiusaOra(db, rif)) return refusal(QString(), Documents::Fatture::kNonModificabile);
    QList<QVariantMap> righe;
    {
        // The rows are copied out and the query ended before the loop runs other statements on the
        // same connection. They stay held until the commit.
        Query q = readHeld(db, u"SELECT articoli, eanrig, quantita, tipmov, numbo, annobo, codtipdocbo FROM fatmo WHERE "_s
                                   + kRowKey,
                           rowKeyValues(rif));
        while (q.next()) righe.append(q.row());
    }
    for (const QVariantMap& r : righe) {
        const auto text = [&r](const char* f) { return r.value(QLatin1String(f)).toString(); };
        const auto number = [&r](const char* f) { return r.value(QLatin1String(f)).toLongLong(); };
        // Text rows neither moved stock nor lead to a delivery note being marked, even when they
        // name one.
        if (text("tipmov").trimmed() != u"AR") continue;
        mov.muovi(text("articoli"), text("eanrig"), -number("quantita"));
        // A zero `numbo` means the line names no delivery note.
        if (number("numbo") == 0) continue;
        // The note is looked up under the credit note's company, with year, number and series from
        // the line. Several lines of one delivery note repeat the same update, which changes
        // nothing further.
        run(db, u"UPDATE bolte SET flagfa = 'B' WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
            {{u"u"_s, rif.codutente},
             {u"a"_s, number("annobo")},
             {u"n"_s, number("numbo")},
             {u"s"_s, fixedText(text("codtipdocbo"), 2)}});
    }
    // Lines and header are deleted by different values, since their series may differ.
    run(db, u"DELETE FROM fatmo WHERE "_s + kRowKey, rowKeyValues(rif));
    run(db, u"DELETE FROM fatte WHERE "_s + kKey, chiaveDocumento(rif));
    tx.commit();
    return std::nullopt;
}

// --- Totals -------------------------------------------------------------------------

Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe)
{
    // Expects rows under the names of colonneRighe, as leggiRighe gives them. The quantity adds up
    // every row, text rows included: -2 and -1 give -3. On an unknown VAT code the reason is in
    // `errore`, so callers have to look at it before using the figures.
    Totali t;
    QList<RigaImporto> importi;
    for (const QVariantMap& r : righe) {
        t.quantita += r.value(u"Quantita"_s).toLongLong();
        // Every line goes in as kind V, a sale, and no charges are passed. This is why tenibile
        // turns away notes that hold other kinds or charges.
        importi.append(RigaImporto{r.value(u"iva"_s).toString(), u'V', currencyFromVariant(r.value(u"Totale"_s))});
    }
    // The documents' one arithmetic: each line and each slot to the cent.
    const FigureDocumento f = figureDocumento(aliquote, importi);
    t.errore = f.errore;
    t.slot = f.vendite;
    t.imponibile = f.imponibile;
    t.imposta = f.imposta;
    t.totale = f.totale;
    return t;
}

QVariantMap campiTotali(const Totali& t)
{
    QVariantMap v;
    // Slots count from 0 and columns from 1: slot[0] goes to imp01, ims01 and iva01. Free slots
    // are written as well, so a VAT code that no line uses any more does not stay behind in the
    // header.
    for (int i = 0; i < CastellettoIva::Slots; ++i) {
        v.insert(slotName(u"imp"_s, i + 1), QVariant::fromValue(t.slot[i].imponibile));
        v.insert(slotName(u"ims"_s, i + 1), QVariant::fromValue(t.slot[i].imposta));
        v.insert(slotName(u"iva"_s, i + 1), t.slot[i].codice);
    }
    v.insert(u"totale"_s, QVariant::fromValue(t.totale));
    v.insert(u"totimp"_s, QVariant::fromValue(t.imponibile));
    v.insert(u"totiva"_s, QVariant::fromValue(t.imposta));
    return v;
}

// With `scrivi` false the figures are worked out for display, with no transaction and no hold;
// with it true they are also stored in the header. On refusal nothing is stored, and the caller
// inside a wider transaction has to give that up as well.
EsitoTotali caltot(Database& db, const RifNota& rif, bool scrivi)
{
    EsitoTotali out;
    // Totals written are those of the lines as stored then: the header is
    // held before the lines are read, as a line save holds it.
    std::optional<Transaction> tx;
    if (scrivi) {
        tx.emplace(db);
        // The note shown, gone meanwhile, takes no totals: another note may
        // hold its number now.
        if (lockRows(db, u"fatte"_s, chiaveTestata(rif), valoriTestata(rif)) == 0 && rif.id != 0) {
            out.refusal = refusal(QString(), kModificatoAltrove);
            return out;
        }
    }
    const QList<QVariantMap> righe = leggiRighe(db, rif);
    const std::optional<QVariantMap> h = Documents::Fatture::leggiTestata(db, rif);
    // Tested before anything is calculated, so a closed note is neither written nor refused over a
    // VAT code that has since left the table. The quantity is the one figure still added up from
    // the lines.
    if (h && Documents::Fatture::chiusa(h->value(u"fl1ts"_s).toString(), h->value(u"gxml"_s).toString())) {
        // A closed note shows what it was closed with.
        Totali& t = out.totali;
        t.memorizzati = true;
        for (const QVariantMap& r : righe) t.quantita += r.value(u"Quantita"_s).toLongLong();
        for (int i = 0; i < CastellettoIva::Slots; ++i) {
            t.slot[i].codice = fixedText(h->value(slotName(u"iva"_s, i + 1)).toString(), 2);
            t.slot[i].imponibile = currencyFromVariant(h->value(slotName(u"imp"_s, i + 1)));
            t.slot[i].imposta = currencyFromVariant(h->value(slotName(u"ims"_s, i + 1)));
        }
        t.imponibile = currencyFromVariant(h->value(u"totimp"_s));
        t.imposta = currencyFromVariant(h->value(u"totiva"_s));
        t.totale = currencyFromVariant(h->value(u"totale"_s));
        return out;
    }
    out.totali = calcola(AliquoteIva::carica(db), righe);
    // The message goes to the `iva` box. In a save this happens after the line was written, and
    // the missing commit takes the line back.
    if (!out.totali.errore.isEmpty()) {
        out.refusal = refusal(u"iva"_s, out.totali.errore);
        return out;
    }
    if (!h) {
        // Nothing stored to total: the quantities alone.
        const qint64 q = out.totali.quantita;
        // The amounts are cleared along with the slots, so lines without a header do not show a
        // total that no header holds.
        out.totali = Totali{};
        out.totali.quantita = q;
        return out;
    }
    if (!scrivi) return out;
    QVariantMap v = campiTotali(out.totali);
    // The key's parameters join the new values in one map, because the write takes both from it.
    v.insert(valoriTestata(rif));
    Documents::scriviRiga(db, u"fatte"_s, chiaveTestata(rif), v, true);
    // `tx` is filled here: the path without writing returned just above.
    tx->commit();
    return out;
}

QVariantMap caselle(const Totali& t)
{
    QVariantMap c;
    // The window has boxes for two slots, iva1w and iva2w and their amounts. A note with three VAT
    // codes shows two of them, while the totals below still cover all three.
    for (int i = 0; i < 2; ++i) {
        const SlotIva& s = t.slot[i];
        const QString n = QString::number(i + 1);
        // A free slot leaves its three boxes blank, so it does not look like a VAT code with 0.00.
        const bool filled = !s.libero();
        c.insert(u"iva"_s + n + u"w"_s, filled ? s.codice : QString());
        c.insert(u"impo"_s + n + u"w"_s, filled ? s.imponibile.format(u"#,###,##0.00") : QString());
        c.insert(u"imps"_s + n + u"w"_s, filled ? s.imposta.format(u"#,###,##0.00") : QString());
    }
    c.insert(u"quantiw"_s, Currency::fromWhole(t.quantita).format(u"###,##0.00"));
    c.insert(u"totscw"_s, u"0"_s);
    c.insert(u"timpw"_s, t.imponibile.format(u"#,###,##0.00"));
    c.insert(u"tivaw"_s, t.imposta.format(u"#,###,##0.00"));
    c.insert(u"totalew"_s, t.totale.format(u"###,##0.00"));
    return c;
}

// --- Settlement ---------------------------------------------------------------------

EsitoSaldo saldaAssegno(Database& db, const Clock& clock, const RifNota& rif, qint32 cod_cliente,
                        qint32 cod_pagamento)
{
    // Settles the note in one transaction: the header is marked as registered, a due date is
    // written as already paid, and a journal entry is written that points to it. If any of the
    // three fails, none is kept.
    EsitoSaldo out;
    Transaction tx(db);
    // Held: of two workstations settling the same note, the second reads it
    // registered. The note shown, gone meanwhile, is not another under its number.
    Query h = readHeld(db, u"SELECT regis, totale FROM fatte WHERE "_s + chiaveTestata(rif), valoriTestata(rif));
    if (!h.next()) {
        // With a known identity the note was stored once and is now gone; without one it has not
        // been saved yet. The two cases give different messages.
        out.refusal = refusal(QString(), rif.id != 0 ? kModificatoAltrove : kNonMemorizzata);
        return out;
    }
    // The editors write the mark empty (or leave it Null): anything else is registered.
    if (!h.text(u"regis"_s).trimmed().isEmpty()) {
        out.refusal = refusal(QString(), kGiaRegistrata);
        return out;
    }
    // Taken from the held header, sign included, and not from the window, so both rows below carry
    // the amount the note is stored with.
    const Currency totale = h.currency(u"totale"_s);
    // Marked before the two rows are written, in the same transaction: a second settlement waiting
    // on the header then finds "R" and is refused.
    run(db, u"UPDATE fatte SET regis = 'R' WHERE "_s + kKey, chiaveDocumento(rif));

    // Today's date, not the note's, serves as document, payment and due date in both rows.
    const QDate oggi = clock.today();
    const QString note = fixedText(u"ASSEGNO"_s, 30);
    // The due date's code is the key of the whole table, every company together.
    lockNumbering(db, u"scadenze", 0);
    // Read after the lock, so two settlements cannot take the same code: a highest code of 812
    // gives 813, an empty table gives 1. The code also serves as the row's document number.
    out.saldo.cod_scadenza =
        qint32(scalar(db, u"SELECT COALESCE(MAX(codscadenza), 0) + 1 FROM scadenze"_s).toLongLong());
    // :d and :imp appear several times and are bound once, which keeps the dates equal to each
    // other and `importo` equal to `timporto`.
    run(db,
        u"INSERT INTO scadenze (codclifor, codutente, commesso, codpagamento, datapagamento, codcategoria, codscadenza, "
        "datadocumento, numdocumento, importo, timporto, datascadenza, finescadenza, dtscpa, tipopagamento, pagato, "
        "tipo, tipmov, nrata, riferimento, note) VALUES (:cli, :u, 0, :pag, :d, 1, :cod, :d, :num, :imp, :imp, :d, :d, "
        ":d, 0, 'Si', 'F', 'C', 1, '', :note)"_s,
        {{u"cli"_s, cod_cliente},
         {u"u"_s, rif.codutente},
         {u"pag"_s, cod_pagamento},
         {u"d"_s, oggi},
         {u"cod"_s, out.saldo.cod_scadenza},
         {u"num"_s, QString::number(out.saldo.cod_scadenza)},
         {u"imp"_s, QVariant::fromValue(totale)},
         {u"note"_s, note}});
    // The journal's code: the company's last plus one.
    lockNumbering(db, u"pnota", rif.codutente);
    // Unlike the due date's code, this one runs per company, so both the lock and the MAX are
    // limited to `rif.codutente`.
    out.saldo.num_pnota = qint32(
        scalar(db, u"SELECT COALESCE(MAX(codpnota), 0) + 1 FROM pnota WHERE codutente = :u"_s, {{u"u"_s, rif.codutente}})
            .toLongLong());
    // `codscadenza` carries the code taken above and ties the journal entry to its due date, so
    // the due date has to come first.
    run(db,
        u"INSERT INTO pnota (codpnota, codutente, codpagamento, codcategoria, codscadenza, datadocumento, numdocumento, "
        "importod, datascadenza, tipmov, da, note) VALUES (:cod, :u, :pag, 1, :sca, :d, :num, :imp, :d, 'C', 'D', "
        ":note)"_s,
        {{u"cod"_s, out.saldo.num_pnota},
         {u"u"_s, rif.codutente},
         {u"pag"_s, cod_pagamento},
         {u"sca"_s, out.saldo.cod_scadenza},
         {u"d"_s, oggi},
         {u"num"_s, QString::number(out.saldo.num_pnota)},
         {u"imp"_s, QVariant::fromValue(totale)},
         {u"note"_s, note}});
    tx.commit();
    return out;
}

} // namespace Documents::NoteCredito
