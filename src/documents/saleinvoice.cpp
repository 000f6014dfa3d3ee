/*
 * Turns the open lines of a sale or a customer order into an invoice, and gives those lines back
 * from what the invoice recorded of them. `crea` works in one transaction: it reads the open
 * lines, holds the header, marks the lines as taken, reserves a number, writes header, lines and
 * remainders, then closes the source if nothing is left and stores the totals. Each refusal
 * returns before the commit. The invoice lines carry their source, its number, the source line,
 * the remainder and the old flag; `righePrese` reads these back and `restituisci` undoes the marks
 * with them. Sales and orders share the SQL through table placeholders, differing in flags and in
 * how quantities are stored.
 */
#include "documents/saleinvoice.h"

#include "documents/invoicerun.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "common/venduto.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "sales/orderlines.h"
#include "tables/tipodoc.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace Documents::SaleInvoice {

namespace {

Refusal refusal(const QString& message)
{
    return Refusal{QString(), message, Msg::Critical, -1};
}

// Keeps the amount a Currency inside the map, so no conversion to a floating number takes place on
// the way to the statement.
QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}

// A sale line as the run reads it.
struct Line {
    qint32 bns = 0;
    QString articoli, unitam, descrizione, iva, eanrig, bflag1;
    QVariant bflag2;   // as stored, a Null one Null: the invoice line keeps it to give it back
    Currency prezzo, costof, cosmp, totrig;
    // `colli` is what the line still has to cover and `quantita` what is invoiced now; their
    // difference becomes the remainder. With 10 and 4, the invoice takes 4 and a new line keeps 6.
    qint32 quantita = 0, colli = 0;
    Currency quantitaOrdine;   // an order's quantity to deliver as stored
    double sconto = 0;
    qint16 commesso = 0;
    QDate bdator;

    // Filled for an order's lines alone; the query for a sale does not select it.
    QString tipmov;

    // A voucher line is marked together with the others but gets no invoice line, moves no stock
    // and does not enter the totals.
    bool buono() const { return rigaAbbuono(articoli); }
};

QList<Line> openLines(Database& db, const Request& r)
{
    QList<Line> out;
    // An order line is open when flagged O with a quantity to deliver; a sale line is open unless
    // flagged F, and COALESCE lets a Null flag count as open. The lines are not held by this read,
    // so `crea` must still claim them one by one. The order by number carries over to the invoice.
    Query q = run(db,
                  r.tables.sql(u"SELECT bns, articoli, unitam, descrizione, iva, eanrig, bflag1, bflag2, prezzo, costof, "
                               "cosmp, totrig, quantita, colli, sconto, commesso, bdator"_s
                               + (r.ordine ? u", tipmov"_s : QString())
                               + u" FROM {righe} WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero "_s
                               + (r.ordine ? u"AND bflag2 = 'O' AND quantita <> 0"_s
                                           : u"AND COALESCE(bflag2, '') <> 'F'"_s)
                               + u" ORDER BY bns"_s),
                  keyValues(r.sale));
    while (q.next()) {
        Line l;
        l.bns = qint32(q.integer(u"bns"_s));
        l.articoli = q.text(u"articoli"_s);
        l.unitam = q.text(u"unitam"_s);
        l.descrizione = q.text(u"descrizione"_s);
        l.iva = q.text(u"iva"_s);
        l.eanrig = q.text(u"eanrig"_s);
        l.bflag1 = q.text(u"bflag1"_s);
        l.bflag2 = q.value(u"bflag2"_s);
        l.prezzo = q.currency(u"prezzo"_s);
        l.costof = q.currency(u"costof"_s);
        l.cosmp = q.currency(u"cosmp"_s);
        // An amount stored with four decimals is taken as it counts: to the cent.
        l.totrig = CastellettoIva::alCentesimo(q.currency(u"totrig"_s));
        // An order holds the quantity to deliver as an amount (whole, checked before it is taken).
        if (r.ordine) l.quantitaOrdine = q.currency(u"quantita"_s);
        // For an order the division drops any fraction: 3 copies give 3, but 2.5 would give 2.
        // That is why the amount as stored is kept beside it, for `crea` to refuse a fractional
        // quantity before this number is used.
        l.quantita = r.ordine ? qint32(l.quantitaOrdine.units() / Currency::Scale) : qint32(q.integer(u"quantita"_s));
        l.colli = qint32(q.integer(u"colli"_s));
        l.sconto = q.number(u"sconto"_s);
        l.commesso = qint16(q.integer(u"commesso"_s));
        l.bdator = q.date(u"bdator"_s);
        if (r.ordine) l.tipmov = q.text(u"tipmov"_s);
        out.append(l);
    }
    return out;
}

// What the invoice header takes from the sale itself; dates, transport, payment and references
// come from the request instead.
struct SaleHead {
    qint32 cliente = 0;
    QString dsccliente, regis, codlis;
    qint16 commesso = 0;
    qint32 agente = 0;
};

std::optional<SaleHead> saleHead(Database& db, const Request& r)
{
    Query q = run(db,
                  r.tables.sql(u"SELECT cliente, dsccliente, regis, codlis, commesso, agente FROM {testata} "
                               "WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s),
                  keyValues(r.sale));
    if (!q.next()) return std::nullopt;
    return SaleHead{qint32(q.integer(u"cliente"_s)), q.text(u"dsccliente"_s), q.text(u"regis"_s),
                    q.text(u"codlis"_s), qint16(q.integer(u"commesso"_s)), qint32(q.integer(u"agente"_s))};
}

// An invalid date is written as Null.
QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// `anno` stays the year of the sale, being part of the key shared with the counter, while `annofa`
// follows the invoice date: a 2023 sale invoiced on 10 January 2024 has 2023 in the first and 2024
// in the second. Texts are cut to fixed lengths, and a blank receipt number becomes "0".
QVariantMap headerFields(const Request& r, const SaleHead& s, qint32 n)
{
    const Documents::FatturaCreazione::DatiFattura& t = r.testata;
    return {{u"codutente"_s, r.sale.codutente},
            {u"anno"_s, r.sale.anno},
            {u"numero"_s, n},
            {u"codtipdoc"_s, fixedText(r.serie, 2)},
            {u"tipodoc"_s, fixedText(r.cod_tipo_doc, 13)},
            {u"dataor"_s, date(t.dataor)},
            {u"annofa"_s, t.dataor.isValid() ? QVariant(t.dataor.year()) : QVariant()},
            {u"datafa"_s, date(t.dataor)},
            {u"numfa"_s, n},
            {u"dataus"_s, date(t.dataus)},
            {u"oraus"_s, t.oraus.left(8)},
            {u"dsccliente"_s, s.dsccliente},
            {u"cliente"_s, s.cliente},
            {u"codsede"_s, t.codsede},
            {u"dscsede"_s, t.dscsede.left(25)},
            {u"regis"_s, s.regis},
            {u"commesso"_s, s.commesso},
            {u"codlis"_s, s.codlis},
            {u"agente"_s, s.agente},
            {u"codpagamento"_s, t.codpagamento},
            {u"aspetto"_s, fixedText(t.aspetto, 25)},
            {u"porto"_s, fixedText(t.porto, 25)},
            {u"acura"_s, fixedText(t.acura, 25)},
            {u"causa"_s, fixedText(t.causa, 25)},
            {u"peso"_s, t.peso},
            {u"colli"_s, t.colli},
            {u"note"_s, t.note},
            {u"scontrino"_s, t.scontrino.trimmed().isEmpty() ? u"0"_s : t.scontrino.left(20)},
            {u"datasco"_s, date(t.datasco)},
            {u"numord"_s, t.numord.left(20)},
            {u"cig"_s, t.cig.left(15)},
            {u"cup"_s, t.cup.left(15)}};
}

// Where the run takes its lines from, as its invoice lines record it.
QString origine(const Request& r)
{
    // The order is tested first, whatever its tables answer. `restituisci` picks the tables to
    // reopen from these same three values, so a new source needs a branch there too.
    return r.ordine ? kDaOrdine : r.tables.archivio() ? kDaArchivio : kDaVendita;
}

// `bns` is the line's number on the invoice and `bnsve` its number in the sale. The last four
// fields and `bflag2` are the way back for `restituisci`; `resto` is the number of the remainder
// line, 0 when there is none. Both `quantita` and `colli` get the copies invoiced, so the invoice
// line has no rest of its own.
QVariantMap invoiceLine(const Request& r, const Line& l, qint32 n, qint32 bns, qint32 resto)
{
    return {{u"codute"_s, r.sale.codutente},
            {u"bannoc"_s, r.sale.anno},
            {u"bnumer"_s, n},
            {u"codtipdoc"_s, fixedText(r.serie, 2)},
            {u"bdator"_s, date(r.testata.dataor)},
            {u"annobo"_s, 0},
            {u"numbo"_s, 0},
            {u"databo"_s, QVariant()},
            {u"bns"_s, bns},
            {u"articoli"_s, l.articoli},
            {u"unitam"_s, u"NR"_s},
            // The price and costs as stored, so the copies by the price less
            // the discount still make the line's amount.
            {u"prezzo"_s, money(l.prezzo)},
            {u"costof"_s, money(l.costof)},
            {u"cosmp"_s, money(l.cosmp)},
            {u"quantita"_s, l.quantita},
            {u"bflag1"_s, l.bflag1},
            {u"bflag2"_s, l.bflag2},
            {u"descrizione"_s, l.descrizione},
            {u"iva"_s, l.iva},
            {u"totrig"_s, money(l.totrig)},
            {u"eanrig"_s, l.eanrig},
            {u"colli"_s, l.quantita},
            {u"przpro"_s, money(Currency())},
            {u"sconto"_s, l.sconto},
            {u"commesso"_s, l.commesso},
            {u"origve"_s, origine(r)},
            {u"numve"_s, r.sale.numero},
            {u"bnsve"_s, l.bns},
            {u"bnsres"_s, resto}};
}

QVariantMap remainderLine(const Request& r, const Line& l, qint32 bns)
{
    // A line of 10 with 4 invoiced leaves one with `colli` 6, quantity 0 and amount 0, flagged O.
    // `restitusci` recognises an untouched remainder by exactly this state, so the two must change
    // together.
    QVariantMap v{{u"codute"_s, r.sale.codutente},
            {u"bnumer"_s, r.sale.numero},
            {u"bannoc"_s, r.sale.anno},
            {u"bdator"_s, date(l.bdator)},
            {u"bns"_s, bns},
            {u"articoli"_s, l.articoli},
            {u"unitam"_s, l.unitam},
            {u"prezzo"_s, money(l.prezzo)},
            {u"costof"_s, money(l.costof)},
            {u"cosmp"_s, money(l.cosmp)},
            {u"colli"_s, l.colli - l.quantita},
            {u"quantita"_s, 0},
            {u"bflag1"_s, l.bflag1},
            {u"bflag2"_s, u"O"_s},
            {u"descrizione"_s, l.descrizione},
            {u"iva"_s, l.iva},
            {u"totrig"_s, money(Currency())},
            {u"eanrig"_s, l.eanrig},
            {u"przpro"_s, money(Currency())},
            {u"sconto"_s, l.sconto},
            {u"commesso"_s, l.commesso}};
    if (r.ordine) {
        // The order keeps its amounts as such, and its kind of line.
        v.insert(u"quantita"_s, QVariant::fromValue(Currency()));
        v.insert(u"tipmov"_s, l.tipmov);
    }
    return v;
}

} // namespace

Sales::SaleTables tabelleOrdine()
{
    // Giving the order's tables the same shape as a sale's lets the statements written with
    // {testata} and {righe} run on either.
    return Sales::SaleTables{u"testa"_s, u"movimenti"_s};
}

Type invoiceType(Database& db, qint16 codutente, qint16 anno, const QString& cod_tipo_doc,
                 const QString& cod_docente_txt)
{
    Type t;
    // A code given in `cod_docente_txt` takes the place of the ordinary type unless it is blank.
    t.cod_tipo_doc = fixedText(cod_docente_txt.trimmed().isEmpty() ? cod_tipo_doc : cod_docente_txt, 13);
    if (const std::optional<Tables::TipoDoc> d = Tables::leggiTipoDoc(db, t.cod_tipo_doc)) {
        t.found = true;
        t.serie = d->numeratore;
        t.maga = d->maga;
        t.dscdoc = d->dscdoc;
        // A number to show, not one set aside: `crea` gets the invoice's number from
        // reserveNumbers inside its transaction. An unknown type leaves `found` false and reads no
        // counter.
        t.proposta = NumberCounters::documents(db).proposal(CounterKey{codutente, t.serie, anno});
    }
    return t;
}

Result crea(Database& db, const Request& r, const std::function<void(const QString&)>& step)
{
    const auto say = [&](const QString& text) {
        if (step) step(text);
    };
    Result out;
    // Used before the commit, so the caller gets the message and none of the run's writes are
    // committed.
    const auto refuse = [&](const QString& message) {
        out.refusal = refusal(message);
        return out;
    };
    Transaction tx(db);
    say(u"Leggo dati vendita"_s);
    // A sale whose receipt is in doubt stays as it was sent to the printer
    // until closing it again settles the doubt: no invoice takes its lines.
    if (!r.ordine && Sales::mayChange(db, r.tables, r.sale, false) == Sales::EsitoVariazione::Esito::InDubbio)
        return refuse(Sales::venditaInDubbio(r.sale.numero));
    const QVariantMap key = keyValues(r.sale);
    const QList<Line> lines = openLines(db, r);
    if (lines.isEmpty()) {
        // Distinguishes a sale whose lines have all been taken from one that has no lines; for an
        // order both cases give the same message.
        const bool any = scalar(db, r.tables.sql(u"SELECT COUNT(*) FROM {righe} WHERE codute = :codutente "
                                                 "AND bannoc = :anno AND bnumer = :numero"_s),
                                key)
                             .toLongLong()
                         > 0;
        if (r.ordine) return refuse(kOrdineFatturato);
        return refuse(any ? kGiaFatturata : kNessunaRiga);
    }
    const std::optional<SaleHead> head = saleHead(db, r);
    // Lines without a header are treated like a sale with nothing to invoice.
    if (!head) return refuse(kNessunaRiga);
    // Copies are whole: an order line stored with fractional copies waits for its correction.
    if (r.ordine)
        for (const Line& l : lines)
            if (std::optional<Refusal> f = Sales::OrdiniClienti::quantitaNonIntera(l.bns, l.quantitaOrdine)) {
                out.refusal = f;
                return out;
            }
    // The sale's (or the order's) header held before its lines are taken, as
    // every other write of it does: the day's closing moving the same sale
    // waits, or is waited for, and the two never hold each other's rows.
    if (r.ordine && r.idOrdine != 0) {
        // The identity joins the number in the condition: if the order shown was deleted and its
        // number given to another, no row is held and the run refuses instead of invoicing the
        // other order.
        QVariantMap shown = key;
        shown.insert(u"id_ordine"_s, r.idOrdine);
        if (lockRows(db, r.tables.testata, u"codutente = :codutente AND anno = :anno AND numero = :numero AND id = :id_ordine"_s,
                     shown)
            == 0)
            return refuse(kModificatoAltrove);
    } else {
        // With no identity known, the header is held by its number alone.
        lockRows(db, r.tables.testata, u"codutente = :codutente AND anno = :anno AND numero = :numero"_s, key);
    }
    // The lines are taken first: a second workstation invoicing the same
    // sale finds them taken and writes nothing.
    const QString saleLines = u"codute = :codutente AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s;
    // Vouchers are claimed here as well. The claim replaces `bflag2`, so the value kept for giving
    // the line back is the one `openLines` read earlier.
    for (const Line& l : lines) {
        QVariantMap v = key;
        v.insert(u"bns"_s, l.bns);
        if (std::optional<Refusal> taken = Documents::InvoiceRun::markOnce(db, r.tables.righe, u"bflag2"_s, saleLines, v, 1)) {
            out.refusal = taken;
            return out;
        }
    }

    say(u"Controllo fattura"_s);
    // The numbers run by company, series and year, and the year is that of the sale, not of the
    // invoice date.
    const CounterKey counter{r.sale.codutente, r.serie, r.sale.anno};
    const Documents::InvoiceRun::Numbers numbers = Documents::InvoiceRun::reserveNumbers(db, counter);
    if (!numbers.ok()) {
        out.refusal = numbers.refusal;
        return out;
    }
    const qint32 n = numbers.first;

    Documents::InvoiceRun::InvoiceWriter w(db);
    // The header goes in without totals; these are added by the update near the end, once the
    // lines have been gone through.
    w.header(headerFields(r, *head, n));
    say(u"Testata Creata"_s);
    say(u"Creo movimenti"_s);

    const AliquoteIva rates = AliquoteIva::carica(db);
    // Collects one amount per invoice line, from which the totals are computed after the loop.
    QList<RigaImporto> importi;
    // Remainders go above the sale's highest line, open or not.
    qint32 nextRemainder =
        qint32(scalar(db, r.tables.sql(u"SELECT MAX(bns) FROM {righe} WHERE codute = :codutente AND bannoc = :anno "
                                       "AND bnumer = :numero"_s),
                      key)
                   .toLongLong());
    // Prepared once, then run for the titles of the lines written.
    Query managed(db, u"UPDATE articoli SET tipges = 'M' WHERE codart = :c"_s);
    // An order moved no stock when its lines were entered: the invoice does,
    // when its type moves stock.
    std::optional<AggiornaMagazzino> stock;
    // Set together with `stock`, so it holds a value whenever `stock` does. A sale leaves both
    // empty and its invoice moves nothing; so does an order whose type has no SI, or a request
    // without a clock.
    std::optional<TipoMovimento> movimento;
    if (r.ordine && r.clock) {
        if (const auto d = Tables::leggiTipoDoc(db, fixedText(r.cod_tipo_doc, 13)); d && d->maga == u"SI") {
            stock.emplace(db, *r.clock);
            movimento = d->movimento();
        }
    }
    // A line whose code no title has would be invoiced without its copies
    // leaving the stock: refused, naming the code.
    if (stock) {
        // Vouchers are left out because they get no invoice line and move no copies.
        QStringList codici;
        for (const Line& l : lines)
            if (!l.buono()) codici << l.articoli;
        if (const std::optional<QString> c = codiceSenzaTitolo(db, codici)) return refuse(rigaSenzaTitolo(*c));
    }
    for (const Line& l : lines) {
        // Skipped before the line counter is raised, so the invoice lines are numbered 1, 2, 3
        // without gaps even when a voucher stands between them.
        if (l.buono()) continue;
        const bool resto = l.colli - l.quantita != 0;
        // The invoice line has to name its remainder before that line is written, hence the + 1
        // here and the increment below. If the sale's highest line is 7, the first remainder is
        // recorded as 8 and then written as 8, the next as 9.
        w.line(invoiceLine(r, l, n, ++out.righe, resto ? nextRemainder + 1 : 0));
        // An empty code, or one that begins with a blank, has no title row to update.
        if (!l.articoli.isEmpty() && !l.articoli.startsWith(u' ')) managed.bind(u"c"_s, l.articoli).exec();
        if (stock && !l.articoli.isEmpty())
            stock->agg_vendita(*movimento, l.articoli, l.quantita, r.testata.dataor);
        // As the invoice's editor takes the line written.
        importi.append(RigaImporto::di(l.iva, l.bflag1, l.totrig, l.prezzo, l.quantita));
        if (resto) {
            // Must use the number just recorded on the invoice line; raising the counter anywhere
            // else between the two would break the link.
            w.insert(r.tables.righe, remainderLine(r, l, ++nextRemainder));
            ++out.residui;
        }
    }
    say(u"fine creazione movimenti"_s);

    if (r.ordine) {
        // Open lines with nothing to deliver keep the order open.
        out.venditaChiusa = !scalar(db, u"SELECT 1 FROM movimenti WHERE codute = :codutente AND bannoc = :anno "
                                        "AND bnumer = :numero AND bflag2 = 'O'"_s,
                                    key)
                                 .isValid();
        if (out.venditaChiusa)
            run(db, u"UPDATE testa SET flagfa = 'F' WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s,
                key);
    } else if (out.residui == 0) {
        // A sale is closed only when no remainder was written, and its header then gets the
        // invoice number. With a remainder the header is left as it was, so the sale can be
        // invoiced again for the rest. A header already marked by another run refuses the whole
        // invoice.
        if (std::optional<Refusal> taken =
                Documents::InvoiceRun::markOnce(db, r.tables.testata, u"flagfa"_s,
                                     u"codutente = :codutente AND anno = :anno AND numero = :numero"_s, key, 1,
                                     {{u"numfa"_s, n}})) {
            out.refusal = taken;
            return out;
        }
        out.venditaChiusa = true;
    }

    const Documents::InvoiceRun::TotalsResult t =
        Documents::InvoiceRun::totals(importi,
                                      Documents::InvoiceRun::Charges{r.testata.bolli, r.testata.spese, r.testata.ivaspe,
                                                                     r.testata.ivabol},
                                      rates);
    // The totals can still refuse after the lines, stock and marks have been written; returning
    // before the commit is what keeps those writes from staying.
    if (!t.ok()) {
        out.refusal = t.refusal;
        return out;
    }
    // The key must match the one in headerFields, the sale's year included, for the totals to land
    // on the header written above.
    w.update(Documents::RifDocumento{r.sale.codutente, r.sale.anno, n, r.serie}, Documents::InvoiceRun::totalFields(t.totals));
    Documents::InvoiceRun::raiseCounter(db, counter, n);
    say(u"Ho calcolato i totali"_s);
    tx.commit();
    // Given out after the commit, so a refused run does not hand back a number.
    out.numero = n;
    return out;
}

// --- What an invoice took, given back ------------------------------------------------

QHash<qint64, RigaPresa> righePrese(Database& db, const QString& where, const QVariantMap& values)
{
    QHash<qint64, RigaPresa> out;
    // `where` stands in brackets so that an OR inside it cannot bypass the two filters that
    // follow. Lines with no recorded source, or no source line, are left out. It reads the invoice
    // lines themselves, so it has to run before they are deleted; the result is keyed by their
    // numbers on the invoice.
    Query q = run(db,
                  u"SELECT bns, bflag2, origve, numve, bnsve, bnsres FROM fatmo WHERE ("_s + where
                      + u") AND TRIM(COALESCE(origve, '')) <> '' AND COALESCE(bnsve, 0) <> 0"_s,
                  values);
    while (q.next())
        out.insert(q.integer(u"bns"_s), RigaPresa{q.text(u"origve"_s).trimmed(), qint32(q.integer(u"numve"_s)),
                                                  qint32(q.integer(u"bnsve"_s)), qint32(q.integer(u"bnsres"_s)),
                                                  q.value(u"bflag2"_s)});
    return out;
}

// Opens no transaction of its own. The company and year apply to all the lines handed in, as an
// invoice is written under those of its sale.
void restituisci(Database& db, qint16 codutente, qint16 anno, const QList<RigaPresa>& righe)
{
    // Each sale or order once, in a fixed order.
    QMap<std::pair<QString, qint32>, QList<RigaPresa>> documenti;
    // A source other than the three known ones is passed over, and its lines stay as they are.
    for (const RigaPresa& r : righe)
        if (r.origine == kDaVendita || r.origine == kDaArchivio || r.origine == kDaOrdine)
            documenti[{r.origine, r.numero}].append(r);
    // Header and lines name their key columns differently but bind the same three values, so one
    // map serves both conditions.
    const QString kDoc = u"codutente = :codutente AND anno = :anno AND numero = :numero"_s;
    const QString kRighe = u"codute = :codutente AND bannoc = :anno AND bnumer = :numero"_s;
    for (auto it = documenti.cbegin(); it != documenti.cend(); ++it) {
        const bool ordine = it.key().first == kDaOrdine;
        const Sales::SaleTables t =
            ordine ? tabelleOrdine() : Sales::SaleTables::per(it.key().first == kDaArchivio ? 2 : 1);
        const QVariantMap key{{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, it.key().second}};
        // The header is held before its lines, in the same order as `crea`, so the two cannot each
        // wait for rows the other holds.
        lockRows(db, t.testata, kDoc, key);
        const auto copie = [&](Query& q) {
            // An order holds its quantities as amounts.
            return ordine ? qRound64(q.currency(u"quantita"_s).toDouble()) : q.integer(u"quantita"_s);
        };
        for (const RigaPresa& r : it.value()) {
            QVariantMap riga = key;
            riga.insert(u"bns"_s, r.bns);
            Query presa = readHeld(db, t.sql(u"SELECT colli, quantita, bflag2 FROM {righe} WHERE "_s + kRighe
                                             + u" AND bns = :bns"_s),
                                   riga);
            // A line that is gone, or no longer flagged F, has nothing to give back; skipping it
            // also makes a second call harmless.
            if (!presa.next() || presa.text(u"bflag2"_s).trimmed() != u"F") continue;
            const qint64 colli = presa.integer(u"colli"_s), prese = copie(presa);
            // Both values have been read out, so the result is released before other statements
            // touch the same rows.
            presa.raw().finish();
            bool restoIntatto = false;
            if (r.resto != 0) {
                QVariantMap resto = key;
                resto.insert(u"bns"_s, r.resto);
                Query q = readHeld(db, t.sql(u"SELECT colli, quantita, bflag2 FROM {righe} WHERE "_s + kRighe
                                             + u" AND bns = :bns"_s),
                                   resto);
                // The remainder is untouched if it is still O, has nothing to deliver and holds
                // exactly the rest: for a line of 10 with 4 invoiced, `colli` must be 6. It is
                // then deleted and the original line, whose `colli` is still 10, covers everything
                // again.
                restoIntatto = q.next() && q.text(u"bflag2"_s).trimmed() == u"O" && copie(q) == 0
                               && q.integer(u"colli"_s) == colli - prese;
                q.raw().finish();
                if (restoIntatto)
                    run(db, t.sql(u"DELETE FROM {righe} WHERE "_s + kRighe + u" AND bns = :bns"_s), resto);
            }
            // The flag goes back as it was before the claim; a Null one is bound as a Null of text
            // type, not as an empty text.
            riga.insert(u"f"_s, r.bflag2.isNull() ? QVariant(QMetaType::fromType<QString>()) : r.bflag2);
            if (r.resto != 0 && !restoIntatto) {
                // The rest is the remainder's now: the line holds what the invoice took.
                riga.insert(u"c"_s, prese);
                // In the same example, a remainder changed or gone since leaves the original line
                // with 4. Restoring its 10 would count the other 6 twice if the remainder still
                // holds them.
                run(db, t.sql(u"UPDATE {righe} SET bflag2 = :f, colli = :c WHERE "_s + kRighe + u" AND bns = :bns"_s), riga);
            } else {
                run(db, t.sql(u"UPDATE {righe} SET bflag2 = :f WHERE "_s + kRighe + u" AND bns = :bns"_s), riga);
            }
        }
        // True when a line of the document is open again. For an order the O flag is enough here,
        // with or without a quantity to deliver.
        const QString aperta = t.sql(u"EXISTS (SELECT 1 FROM {righe} WHERE "_s + kRighe
                                     + (ordine ? u" AND bflag2 = 'O')"_s : u" AND COALESCE(bflag2, '') <> 'F')"_s));
        if (ordine) {
            // Rewritten only if not already L, and only if a line is open. The voucher and invoice
            // number steps below are for sales, so an order ends here.
            run(db, u"UPDATE testa SET flagfa = 'L' WHERE "_s + kDoc + u" AND COALESCE(flagfa, '') <> 'L' AND "_s + aperta,
                key);
            continue;
        }
        // The vouchers the run marked with the sale's lines, once none is taken.
        run(db,
            t.sql(u"UPDATE {righe} SET bflag2 = NULL WHERE "_s + kRighe
                  + u" AND bflag2 = 'F' AND articoli LIKE 'ABBUONO%' AND NOT EXISTS (SELECT 1 FROM {righe} p WHERE "
                    "p.codute = :codutente AND p.bannoc = :anno AND p.bnumer = :numero AND p.bflag2 = 'F' "
                    "AND COALESCE(p.articoli, '') NOT LIKE 'ABBUONO%')"_s),
            key);
        // Runs after the lines and vouchers have their flags back, since it reopens the sale only
        // if one of them is open. It undoes both the flag and the invoice number that closing the
        // sale wrote; a header with neither is not touched.
        run(db,
            t.sql(u"UPDATE {testata} SET flagfa = 'L', numfa = 0 WHERE "_s + kDoc
                  + u" AND (COALESCE(flagfa, '') = 'F' OR COALESCE(numfa, 0) <> 0) AND "_s + aperta),
            key);
    }
}

} // namespace Documents::SaleInvoice
