/*
 * Fills a database with demonstration documents: notes, invoices, orders, loads, returns, journal
 * rows and due dates. Where the program has its own saving functions they are called, so that a
 * document goes through them; other rows are written directly. The functions work in the caller's
 * transaction and commit nothing themselves. Their order matters: demoNoteInvoicing() looks for a
 * note from demoDeliveryNotes(), and demoAgents() and demoPosting() update invoices that must
 * already exist. Amounts written as whole numbers are ten-thousandths, so 84000 is 8.40.
 */
#include "app/demodocuments.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "core/clock.h"
#include "core/currency.h"
#include "db/database.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/fattura.h"
#include "documents/resi.h"
#include "purchasing/inventory.h"
#include "purchasing/orders.h"
#include "purchasing/supplierddt.h"

#include <QDate>

namespace App::Demo {

namespace {

// A title's defaults in a note's row, as the editor puts them in its boxes.
void demoLine(Documents::Ddt::Riga& r, const Documents::Ddt::PredefinitiRiga& p)
{
    // The quantity is not among a title's defaults; the caller sets it after this call.
    r.descrizione = p.descrizione;
    r.prezzo = p.prezzo;
    r.iva = p.iva;
    r.sconto = p.sconto;
    r.unitam = p.unitam;
    r.stato = p.stato;
}

} // namespace

// The delivery-note types the selection offers, and a few notes of the year:
// one to invoice with two titles and a text row, one blocked.
void demoDeliveryNotes(Database& db, qint16 year, QDate today)
{
    // The caller must have opened a transaction, so that a failure part way can be rolled back
    // together with the rows already written. Q_ASSERT checks this only where asserts are compiled
    // in.
    Q_ASSERT(db.transactionDepth() > 0);
    // Written before leggiTipo() reads a type back. These are plain inserts with no test for rows
    // already present, unlike the addIfMissing() calls further down.
    run(db, QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, testos, "
                           "posi, causale, porto) VALUES "
                           "('DDTVEN', 'DDT vendita', 'SI', 'B1', '', 'NO', 'C', 'DOCUMENTO DI TRASPORTO', 'B', 1, 0), "
                           "('DDTCONDEP', 'DDT conto deposito', 'NO', 'B4', '', 'SI', 'C', 'DDT CONTO DEPOSITO', 'B', "
                           "1, 0)"));
    // The saves below take their date from this clock, so the documents follow the day handed in
    // and not the machine's.
    const FixedClock clock(today);
    const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db, QStringLiteral("DDTVEN"));
    // A row is a code and a quantity; a null code stands for a text row. The first note therefore
    // gets two titles and one text.
    const struct {
        qint32 cliente;
        const char* nome;
        QList<std::pair<const char*, const char*>> righe;
        bool bloccata;
    } notes[] = {
        {3, "LICEO CLASSICO GALVANI", {{"9788804668237", "2"}, {"9788817106405", "1"}, {nullptr, nullptr}}, false},
        {2, "ROSSI MARIO", {{"9788806219352", "1"}}, true},
    };
    for (const auto& n : notes) {
        Documents::Ddt::Testata t;
        // The number is still 0 here, as the note does not exist before creot().
        t.rif = Documents::Ddt::RifBolla{1, year, 0, tipo.numeratore};
        t.cod_tipo_doc = QStringLiteral("DDTVEN");
        t.dataor = today;
        t.cliente = n.cliente;
        t.dsccliente = QString::fromLatin1(n.nome);
        t.codtra = 7;
        // A value returned by creot() means that the header was refused. Only this note is
        // skipped, and the loop goes on with the next.
        if (Documents::Ddt::creot(db, t)) continue;
        // The customer's discount reaches each line as it does a line typed in the editor.
        const double sconto = Documents::Ddt::anagr(db, t.cliente, 0, QString(), 0, 0).sconto;
        for (const auto& [code, q] : n.righe) {
            // A text row as the editor's "Note" makes it; a title with its defaults.
            Documents::Ddt::Riga r = Documents::Ddt::rigaTesto(QStringLiteral("Consegna presso la segreteria"));
            // A title replaces the text row prepared above with a fresh one, so none of the text's
            // fields remain in it.
            if (code) {
                r = Documents::Ddt::Riga();
                r.codice = QString::fromLatin1(code);
                // Set before the defaults are asked for, so the row still has a unit when dear()
                // finds no title and returns nothing.
                r.unitam = QStringLiteral("PZ");
                if (const auto p = Documents::Ddt::dear(db, r.codice, QString(), sconto)) demoLine(r, *p);
                r.quantita = QString::fromLatin1(q);
            }
            Documents::Ddt::salvaRiga(db, clock, t, tipo, r);
        }
        // The note is blocked last, after its rows have been saved.
        if (n.bloccata) Documents::Ddt::bloccaSblocca(db, t.rif);
    }
    // A consignment note, for the consignment check.
    const Documents::Ddt::TipoBolla deposito = Documents::Ddt::leggiTipo(db, QStringLiteral("DDTCONDEP"));
    // The second type has its own series, B4, so this note is numbered apart from the sales notes
    // in B1.
    Documents::Ddt::Testata c;
    c.rif = Documents::Ddt::RifBolla{1, year, 0, deposito.numeratore};
    c.cod_tipo_doc = QStringLiteral("DDTCONDEP");
    c.dataor = today;
    c.cliente = 3;
    c.dsccliente = QStringLiteral("LICEO CLASSICO GALVANI");
    // Without a header there is nothing to attach rows to, and as this is the last note the
    // function ends here.
    if (Documents::Ddt::creot(db, c)) return;
    const double sconto = Documents::Ddt::anagr(db, c.cliente, 0, QString(), 0, 0).sconto;
    // Two titles with five copies each. Unlike in the loop above, the row type is set by hand
    // because the row is built from an empty one.
    for (const char* code : {"9788804668237", "9788806219352"}) {
        Documents::Ddt::Riga r;
        r.codice = QString::fromLatin1(code);
        r.tipo_riga = QStringLiteral("AR");
        r.unitam = QStringLiteral("PZ");
        if (const auto p = Documents::Ddt::dear(db, r.codice, QString(), sconto)) demoLine(r, *p);
        r.quantita = QStringLiteral("5");
        Documents::Ddt::salvaRiga(db, clock, c, deposito, r);
    }
}

// The invoice types the selection offers (invoices and credit notes share
// series FA) and one open invoice of the year.
void demoInvoices(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    run(db, QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, testos, "
                           "posi, bolli, causale, porto) VALUES "
                           "('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', 'NO', 'C', 'FATTURA', 'V', 'S', 1, 0), "
                           "('FATTDIFF', 'Fattura differita', 'NO', 'FA', '', 'NO', 'C', 'FATTURA DIFFERITA', 'V', "
                           "'S', 1, 0), "
                           "('NCREDCLI', 'Nota di credito clienti', 'SI', 'FA', 'M', 'NO', 'C', 'NOTA DI CREDITO', "
                           "'V', '', 1, 0)"));
    const FixedClock clock(today);
    const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db, QStringLiteral("FATTIMM"));
    Documents::Fatture::Testata t;
    // The last number used in series FA for user 1 and this year. With no number yet the invoice
    // becomes 1; after 41 it would become 42.
    const std::optional<qint32> last = NumberCounters::documents(db).last(CounterKey{1, QStringLiteral("FA"), year});
    // The invoice gets its number here and has no separate call for its header: salvaRiga()
    // receives header and first line together.
    t.rif = Documents::Fatture::RifFattura{1, year, last.value_or(0) + 1, QStringLiteral("FA")};
    t.cod_tipo_doc = QStringLiteral("FATTIMM");
    t.dataor = today;
    t.cliente = 3;
    t.dsccliente = QStringLiteral("LICEO CLASSICO GALVANI");
    Documents::Fatture::Riga r;
    r.cod_articolo = r.cod_ean = QStringLiteral("9788804668237");
    // The customer's discount, as the editor's customer box hands it to the line.
    const double sconto = Documents::Fatture::anagr(db, t.cliente, 0, 0, 0).sconto;
    // The discount read from the customer goes in, and the one that dear() gives back is what the
    // line uses.
    const Documents::Fatture::Predefiniti p = Documents::Fatture::dear(db, 1, t.cliente, r.cod_articolo, QString(), QString(), sconto);
    r.descrizione = p.descrizione;
    r.prezzo = p.prezzo;
    r.sconto = p.sconto;
    r.iva = p.iva;
    r.unitam = p.unitam;
    // Quantity and state are not copied from the defaults, so they are set by hand.
    r.quantita = QStringLiteral("2");
    r.stato = QStringLiteral("V");
    Documents::Fatture::salvaRiga(db, clock, t, tipo, r, QString());
}

// Gives agent 1 something to earn on: a price list, invoices sold under it, a rate for the list
// and a rate for one title. The invoices must exist before this runs, because the UPDATE creates
// none.
void demoAgents(Database& db, qint16 year)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // Added only if the code is missing, so a price list 02 that is already there keeps its
    // description.
    addIfMissing(db, QStringLiteral("listini"), QStringLiteral("codlis"),
                 {{QStringLiteral("codlis"), QStringLiteral("02")}, {QStringLiteral("dsclistino"), QStringLiteral("SCUOLE E BIBLIOTECHE")}});
    // This takes in all invoices of user 1 in the year, not only the one that demoInvoices() made.
    run(db, QStringLiteral("UPDATE fatte SET agente = 1, codlis = '02' WHERE codutente = 1 AND anno = :a"),
        {{QStringLiteral("a"), year}});
    // On the scale of ten-thousandths used for the amounts, 50000 is a commission of 5 percent.
    run(db, QStringLiteral("INSERT INTO provvigioni (codage, codlis, dsclistino, provvi) VALUES "
                           "(1, '02', 'SCUOLE E BIBLIOTECHE', 50000)"));
    // The same list has a rate of its own for this title: 100000 is 10 percent in the first pair,
    // and the other two pairs are zero.
    run(db, QStringLiteral("INSERT INTO provviart (codage, codlis, codart, desart, premi, pro1, pre1, pro2, pre2, pro3, "
                           "pre3, dsclistino) VALUES (1, '02', '9788804668237', 'I PROMESSI SPOSI', 0, 100000, 0, 0, 0, "
                           "0, 0, 'SCUOLE E BIBLIOTECHE')"));
}

// The school's delivery note can be invoiced from its editor: the school
// has the address and VAT number an invoice asks for, and one title of the
// note is invoiced in part (one copy of two), so the invoice leaves the rest
// open on the note.
void demoNoteInvoicing(Database& db, qint16 year)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // Completes the customer first, since the invoice asks for these fields.
    run(db, QStringLiteral("UPDATE clienti SET indirizzo = 'Piazza Galvani 1', cap = '40124', provincia = 'BO', "
                           "piva = '80074550379' WHERE codcliente = 3"));
    // Takes the lowest number among the customer's notes of the year. MIN over no rows still
    // returns one row holding null, hence the isNull() test below.
    const QVariant numero = scalar(db, QStringLiteral("SELECT MIN(numero) FROM bolte WHERE codutente = 1 AND anno = :a "
                                                      "AND cliente = 3"),
                                   {{QStringLiteral("a"), year}});
    if (numero.isNull()) return;
    // The series is the one that demoDeliveryNotes() gave to the type DDTVEN.
    const Documents::Ddt::RifBolla rif{1, year, numero.toInt(), QStringLiteral("B1")};
    // One map of named values serves both statements. It starts with the document's key and gains
    // the title's code, and then the new total once the SELECT has run.
    QVariantMap key = Documents::chiaveDocumento(rif);
    key.insert(QStringLiteral("c"), QStringLiteral("9788804668237"));
    // One copy of the title billed: its total as the note's own line total makes it.
    Query line = run(db, QStringLiteral("SELECT prezzo, quantita, sconto FROM bolmo WHERE ") + Documents::kChiaveRighe
                             + QStringLiteral(" AND articoli = :c"),
                     key);
    // If the title is not on the note, nothing is changed.
    if (!line.next()) return;
    // The stored price, quantity and discount go in together with 1 as the copies billed, so the
    // total covers one copy and not the two ordered.
    key.insert(QStringLiteral("t"), QVariant::fromValue(Documents::Ddt::totaleRiga(
                                        line.currency(QStringLiteral("prezzo")), line.integer(QStringLiteral("quantita")), 1,
                                        line.number(QStringLiteral("sconto")))));
    // Ends the SELECT before the same table is updated. The row's values have been read by now.
    line.raw().finish();
    // quantita stays at 2 while colli becomes 1; the difference is the copy that remains open.
    run(db, QStringLiteral("UPDATE bolmo SET colli = 1, totrig = :t WHERE ") + Documents::kChiaveRighe
                + QStringLiteral(" AND articoli = :c"),
        key);
    // The line was changed directly in the table, so the note's total is worked out again from its
    // rows and stored. Otherwise header and lines would disagree.
    Documents::Ddt::salvaTotale(db, rif, Documents::Ddt::caltot(Documents::Ddt::leggiRighe(db, rif)).netto);
}

// A new order of the first distributor, numbered by its save.
static Purchasing::Ordini::Testata ordineDemo(qint16 year)
{
    // The number starts at 0. Both callers pass the header to creot() and then use t.rif.numero as
    // the key of the order's rows.
    Purchasing::Ordini::Testata t;
    t.rif = Purchasing::Ordini::RifOrdine{1, year, 0};
    t.serie = QStringLiteral("OF");
    t.codfor = 1;
    t.dscfornitore = QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE");
    return t;
}

// The supplier-order type the selection offers, its series with the year's
// counters, and one open order of the first distributor with two titles.
void demoSupplierOrders(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    run(db, QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, testos, "
                           "posi, causale, porto) VALUES "
                           "('ORDFOR', 'Ordine a distributore', 'NO', 'OF', '', 'NO', 'F', 'ORDINE', 'A', 0, 0)"));
    // scalar() gives an invalid value when no row matches, so the series is inserted only if it is
    // missing.
    if (!scalar(db, QStringLiteral("SELECT 1 FROM numtipo WHERE tipo = 'OF'")).isValid())
        run(db, QStringLiteral("INSERT INTO numtipo (tipo, descrizione) VALUES ('OF', 'Ordini a distributori')"));
    // Last year is covered as well as this one. The cast is needed because year - 1 is an int, and
    // the list must hold values of one type.
    for (qint16 y : {qint16(year - 1), year}) NumberCounters::documents(db).createYear(1, y);
    const FixedClock clock(today);
    Purchasing::Ordini::Testata t = ordineDemo(year);
    // If the header is refused, the function stops, since the lines would have no order number to
    // hang on.
    if (Purchasing::Ordini::creot(db, clock, t)) return;
    // The costs are net: 84000 is 12.00 less 30 percent, or 8.40, and 98000 is 14.00 less 30
    // percent, or 9.80.
    const struct {
        const char* code;
        const char* title;
        const char* publisher;
        int copies;
        qint64 cost;
    } lines[] = {{"9788804668237", "I PROMESSI SPOSI", "MONDADORI", 3, 84000},
                 {"9788817106405", "IL NOME DELLA ROSA", "BOMPIANI", 2, 98000}};
    // Row numbers start at 1, because the counter is raised before it is used.
    int bns = 0;
    for (const auto& l : lines) {
        const Currency cost = Currency::fromUnits(l.cost);
        // The lines are written directly, without a save function, so the line total is computed
        // here. The discount passed is 0 because the cost is already net: 3 copies at 8.40 make
        // 25.20.
        insertRow(db, QStringLiteral("ordini"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("bannoc"), year},
                   {QStringLiteral("bnumer"), t.rif.numero}, {QStringLiteral("bns"), ++bns},
                   {QStringLiteral("tipmov"), QStringLiteral("AR")}, {QStringLiteral("articoli"), QString::fromLatin1(l.code)},
                   {QStringLiteral("eanrig"), QString::fromLatin1(l.code)},
                   {QStringLiteral("descrizione"), QString::fromLatin1(l.title)},
                   {QStringLiteral("editoreo"), QString::fromLatin1(l.publisher)}, {QStringLiteral("unitam"), QStringLiteral("PZ")},
                   {QStringLiteral("quantita"), l.copies}, {QStringLiteral("colli"), l.copies},
                   {QStringLiteral("quanci"), l.copies}, {QStringLiteral("collic"), l.copies},
                   {QStringLiteral("qtredi"), 0}, {QStringLiteral("qtredic"), 0},
                   {QStringLiteral("costob"), QVariant::fromValue(cost)}, {QStringLiteral("costof"), QVariant::fromValue(cost)},
                   {QStringLiteral("totrig"), QVariant::fromValue(importoRiga(cost, l.copies, 0))}, {QStringLiteral("iva"), QStringLiteral("51")},
                   {QStringLiteral("bflag1"), QStringLiteral(" ")}, {QStringLiteral("desgru"), QStringLiteral(".")},
                   {QStringLiteral("bdator"), today}});
    }
}

// Gives the first distributor a price list with two titles. The list's code ties three things
// together: the distributor's codlif, the rows' codlis and whatever looks prices up by them.
void demoSupplierPriceList(Database& db)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // This type has an empty series code, unlike the other types added in these functions.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("DDTACQ")},
                  {QStringLiteral("dscdoc"), QStringLiteral("DDT di acquisto")},
                  {QStringLiteral("maga"), QStringLiteral("SI")},
                  {QStringLiteral("numeratore"), QString()},
                  {QStringLiteral("conto_dep"), QStringLiteral("NO")},
                  {QStringLiteral("archi"), QStringLiteral("F")},
                  {QStringLiteral("causale"), 4},
                  {QStringLiteral("porto"), 0}});
    // Must be the same code as codlis in the rows inserted below, or the distributor would not
    // lead to them.
    run(db, QStringLiteral("UPDATE distributori SET codlif = '01' WHERE coddistrib = 1"));
    // The net costs follow from price and discounts. The first title is 12.00 less 30 and then 5
    // percent, which is 7.98, and with eleven copies for the price of ten comes to about 7.25. The
    // second is 14.00 less 30 percent, which is 9.80.
    run(db, QStringLiteral("INSERT INTO listi02 (codart, codlis, desart, umart, cobart, sc1art, sc2art, sc3art, scomag, "
                           "conan, cofart, ivart, datval, desfor) VALUES "
                           "('9788804668237', '01', 'I PROMESSI SPOSI', 'PZ', 120000, 30, 5, 0, '10+1', 0, 72546, '51', "
                           "'2026-01-01', 'MESSAGGERIE LIBRARIE EMILIANE'), "
                           "('9788817106405', '01', 'IL NOME DELLA ROSA', 'PZ', 140000, 30, 0, 0, '', 0, 98000, '51', "
                           "'2026-01-01', 'MESSAGGERIE LIBRARIE EMILIANE')"));
}

// What the order editor's frame "Selezioni" works on: two reorder
// proposals and a pending reservation for the first distributor's
// publishers, and a few archived counter sales of the last days.
void demoOrderFills(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The first of the two reorder proposals; the second is set together with its reservation
    // count, where COALESCE turns a null count into 0 so that adding 1 gives 1.
    run(db, QStringLiteral("UPDATE articoli SET qtario = 4, qtatre = 1 WHERE codart = '9788804668237'"));
    // The reservation below waits for a copy: the title counts it reserved,
    // as saving it in the reservation window does.
    run(db, QStringLiteral("UPDATE articoli SET qtario = 2, qpreno = COALESCE(qpreno, 0) + 1 "
                           "WHERE codart = '9788817106405'"));
    // This row and the raised qpreno above belong together: one reserved copy in the table, one
    // more counted on the title.
    insertRow(db, QStringLiteral("prenotazioni"),
              {{QStringLiteral("codute"), 1}, {QStringLiteral("bannoc"), year}, {QStringLiteral("bnumer"), 2},
               {QStringLiteral("bns"), 1}, {QStringLiteral("bdator"), today},
               {QStringLiteral("articoli"), QStringLiteral("9788817106405")},
               {QStringLiteral("descrizione"), QStringLiteral("IL NOME DELLA ROSA")},
               {QStringLiteral("editorev"), QStringLiteral("BOMPIANI")}, {QStringLiteral("quantita"), 1},
               {QStringLiteral("colli"), 1}, {QStringLiteral("unitam"), QStringLiteral("PZ")},
               {QStringLiteral("tipmov"), QStringLiteral("AR")}, {QStringLiteral("cliente"), 2},
               {QStringLiteral("dsccliente"), QStringLiteral("ROSSI MARIO")}, {QStringLiteral("bflag1"), QStringLiteral("P")}});
    // Each sale closed and archived as the counter and the daily closing
    // leave it: registered, paid in cash, its line priced at the title's
    // cover price (the last with the school's 10 % discount) and costed at
    // the title's cost, so the sales statistics have figures to show.
    const struct {
        // daysAgo is counted back from the day handed in, and discount is a percentage. Prices and
        // costs are not listed here, as the loop reads them from the title.
        const char *code, *title, *author, *publisher;
        int copies, daysAgo;
        double discount;
        qint32 customer;
        const char* name;
    } sales[] = {{"9788804668237", "I PROMESSI SPOSI", "MANZONI ALESSANDRO", "MONDADORI", 2, 10, 0, 1,
                  "CLIENTE GENERICO"},
                 {"9788804668237", "I PROMESSI SPOSI", "MANZONI ALESSANDRO", "MONDADORI", 1, 3, 0, 1,
                  "CLIENTE GENERICO"},
                 {"9788817106405", "IL NOME DELLA ROSA", "ECO UMBERTO", "BOMPIANI", 1, 5, 10, 3,
                  "LICEO CLASSICO GALVANI"}};
    int n = 0;
    for (const auto& v : sales) {
        // The sales are numbered 901, 902 and 903. The counter moves on before the title is looked
        // up, so a skipped sale leaves a gap.
        const qint32 numero = 900 + ++n;
        const QDate day = today.addDays(-v.daysAgo);
        Query t = run(db, QStringLiteral("SELECT prezzo, costo, cosmp, ivart, distrib FROM articoli WHERE codart = :c"),
                      {{QStringLiteral("c"), QString::fromLatin1(v.code)}});
        // A title that is not in the database has no price to sell at, so its sale is left out and
        // the others still go in.
        if (!t.next()) continue;
        const Currency prezzo = t.currency(QStringLiteral("prezzo"));
        const Currency costo = t.currency(QStringLiteral("costo"));
        const Currency cosmp = t.currency(QStringLiteral("cosmp"));
        const QString iva = t.text(QStringLiteral("ivart"));
        const QString distrib = t.text(QStringLiteral("distrib"));
        // The columns have been copied into variables above, so the query can be ended before the
        // inserts run.
        t.raw().finish();
        // For a price of 14.00 at 10 percent, the discount is 1.40 and the result 12.60, rounded
        // to two decimals. The percentage is converted to a whole number, so a fraction in it
        // would be dropped.
        const Currency przsco = (prezzo - prezzo.mulDiv(qint64(v.discount), 100)).rounded(2);
        // The price is already discounted, so 0 is passed here; giving the percentage again would
        // take it off twice.
        const Currency totrig = importoRiga(przsco, v.copies, 0);
        // The header keeps both the total and what the discount took off: one copy of 14.00 sold
        // at 12.60 gives 1.40 in totsconto.
        insertRow(db, QStringLiteral("vente"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("anno"), year}, {QStringLiteral("numero"), numero},
                   {QStringLiteral("dataor"), day}, {QStringLiteral("cliente"), v.customer},
                   {QStringLiteral("dsccliente"), QString::fromLatin1(v.name)}, {QStringLiteral("codlis"), QStringLiteral("01")},
                   {QStringLiteral("commesso"), 0}, {QStringLiteral("regis"), QStringLiteral("R")},
                   {QStringLiteral("flagfa"), QStringLiteral("L")}, {QStringLiteral("numfa"), 0},
                   {QStringLiteral("tipopag"), QStringLiteral("CONTANTI")},
                   {QStringLiteral("totale"), QVariant::fromValue(totrig)},
                   {QStringLiteral("totsconto"), QVariant::fromValue(importoRiga(prezzo, v.copies, 0) - totrig)},
                   {QStringLiteral("datachiusura"), day}});
        // The line finds its header through the same user, year and number, although the columns
        // are named differently: codute, bannoc and bnumer here, codutente, anno and numero there.
        // It keeps the full price next to the discounted one.
        insertRow(db, QStringLiteral("venmo"),
                  {{QStringLiteral("codute"), 1}, {QStringLiteral("bannoc"), year}, {QStringLiteral("bnumer"), numero},
                   {QStringLiteral("bns"), 1}, {QStringLiteral("articoli"), QString::fromLatin1(v.code)},
                   {QStringLiteral("eanrig"), QString::fromLatin1(v.code)},
                   {QStringLiteral("descrizione"), QString::fromLatin1(v.title)},
                   {QStringLiteral("autorev"), QString::fromLatin1(v.author)},
                   {QStringLiteral("editorev"), QString::fromLatin1(v.publisher)},
                   {QStringLiteral("distribv"), distrib}, {QStringLiteral("quantita"), v.copies},
                   {QStringLiteral("colli"), v.copies}, {QStringLiteral("unitam"), QStringLiteral("PZ")},
                   {QStringLiteral("prezzo"), QVariant::fromValue(prezzo)}, {QStringLiteral("sconto"), v.discount},
                   {QStringLiteral("przsco"), QVariant::fromValue(przsco)},
                   {QStringLiteral("totrig"), QVariant::fromValue(totrig)}, {QStringLiteral("iva"), iva},
                   {QStringLiteral("costof"), QVariant::fromValue(costo)},
                   {QStringLiteral("cosmp"), QVariant::fromValue(cosmp)},
                   {QStringLiteral("commesso"), 0}, {QStringLiteral("asterv"), QStringLiteral("S")},
                   {QStringLiteral("bflag1"), QStringLiteral("V")}, {QStringLiteral("usato"), QStringLiteral("N")},
                   {QStringLiteral("bdator"), day}, {QStringLiteral("bora"), QDateTime(day, QTime(10, 0))}});
    }
}

// Two customer orders of the year: one still open with two lines, one delivered.
void demoCustomerOrders(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The state is stored in the header's flagfa, while a line's own state goes into bflag2.
    struct DemoOrder {
        qint32 number;
        qint32 customer;
        const char* name;
        const char* state;
    };
    static const DemoOrder orders[] = {{1, 2, "ROSSI MARIO", "L"}, {2, 3, "LICEO CLASSICO GALVANI", "B"}};
    // order must equal the number of one of the orders above, because it becomes the line's
    // bnumer.
    struct DemoOrderLine {
        qint32 order;
        const char* code;
        const char* title;
        qint32 copies;
        qint64 priceCents;
        const char* state;
    };
    static const DemoOrderLine lines[] = {{1, "9788804668237", "I PROMESSI SPOSI", 3, 1200, "O"},
                                          {1, "9788817106405", "IL NOME DELLA ROSA", 2, 1400, "O"},
                                          {2, "9788806219352", "IL GATTOPARDO", 20, 1100, "F"}};
    // The name is padded with spaces to 45 characters; a longer one would be kept whole.
    for (const DemoOrder& o : orders)
        insertRow(db, QStringLiteral("testa"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("anno"), year}, {QStringLiteral("numero"), o.number},
                   {QStringLiteral("dataor"), today}, {QStringLiteral("cliente"), o.customer},
                   {QStringLiteral("dsccliente"), QString::fromLatin1(o.name).leftJustified(45, u' ')},
                   {QStringLiteral("dscsede"), QString()}, {QStringLiteral("regis"), QString()},
                   {QStringLiteral("commesso"), 0}, {QStringLiteral("codlis"), QString()}, {QStringLiteral("agente"), 0},
                   {QStringLiteral("flagfa"), QString::fromLatin1(o.state)}, {QStringLiteral("codpagamento"), 12},
                   {QStringLiteral("codtra"), 0}, {QStringLiteral("oracreaz"), QStringLiteral("09:00")}});
    qint32 bns = 0;
    for (const DemoOrderLine& l : lines) {
        // Cents become ten-thousandths: 1200 times 100 is 120000, which is 12.00.
        const Currency price = Currency::fromUnits(l.priceCents * 100);
        // The copies are stored in two forms. colli takes the plain count, while quantita takes a
        // Currency, so 3 copies are 30000 units there.
        insertRow(db, QStringLiteral("movimenti"),
                  {{QStringLiteral("codute"), 1}, {QStringLiteral("bannoc"), year}, {QStringLiteral("bnumer"), l.order},
                   {QStringLiteral("bns"), ++bns}, {QStringLiteral("articoli"), QString::fromLatin1(l.code)},
                   {QStringLiteral("eanrig"), QString::fromLatin1(l.code)},
                   {QStringLiteral("descrizione"), QString::fromLatin1(l.title)}, {QStringLiteral("unitam"), QStringLiteral("PZ")},
                   {QStringLiteral("colli"), l.copies}, {QStringLiteral("quantita"), QVariant::fromValue(Currency::fromWhole(l.copies))},
                   {QStringLiteral("prezzo"), QVariant::fromValue(price)},
                   {QStringLiteral("totrig"), QVariant::fromValue(importoRiga(price, l.copies, 0))}, {QStringLiteral("iva"), QStringLiteral("04")},
                   {QStringLiteral("bflag1"), QStringLiteral("V")}, {QStringLiteral("bflag2"), QString::fromLatin1(l.state)},
                   {QStringLiteral("tipmov"), QStringLiteral("AR")}});
    }
}

// A distributor's delivery note waiting for its load: an order of one title
// turned into the note, its copies in stock, for "Importo Bolle" of a
// deferred load and for the note window.
void demoSupplierNotes(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const FixedClock clock(today);
    Purchasing::Ordini::Testata t = ordineDemo(year);
    // Without an order there is nothing to turn into a note, so a refused header ends the
    // function.
    if (Purchasing::Ordini::creot(db, clock, t)) return;
    // The figures agree with one another: 120000 is 12.00, 300000 is 30 percent off, leaving 84000
    // or 8.40, and two copies make 168000 or 16.80.
    insertRow(db, QStringLiteral("ordini"),
              {{QStringLiteral("codutente"), 1}, {QStringLiteral("bannoc"), year},
               {QStringLiteral("bnumer"), t.rif.numero}, {QStringLiteral("bns"), 1},
               {QStringLiteral("tipmov"), QStringLiteral("AR")}, {QStringLiteral("articoli"), QStringLiteral("9788804668237")},
               {QStringLiteral("descrizione"), QStringLiteral("I PROMESSI SPOSI")}, {QStringLiteral("quantita"), 2},
               {QStringLiteral("colli"), 1}, {QStringLiteral("costob"), 120000}, {QStringLiteral("sc1ord"), 300000},
               {QStringLiteral("costof"), 84000}, {QStringLiteral("totrig"), 168000}, {QStringLiteral("bdator"), today}});
    // The distributor's own number and date for the note. The date is passed as text, day first.
    Purchasing::Ordini::DatiBolla d;
    d.numbol = QStringLiteral("DEMO1");
    d.datbol = today.toString(QStringLiteral("dd/MM/yyyy"));
    // Comes last, because it builds the note from the order and the line written above.
    Purchasing::Ordini::creaBolla(db, clock, t.rif, d);
}

// The distributor loads' type and its counters, so that a load's first line numbers it.
void demoLoads(Database& db, qint16 year)
{
    // Both purchase types use series CF, so immediate and deferred invoices are numbered in one
    // sequence. They differ in maga: SI here, NO for the deferred one.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("FATTACQIMM")},
                  {QStringLiteral("dscdoc"), QStringLiteral("Fattura acquisto immediata")},
                  {QStringLiteral("maga"), QStringLiteral("SI")},
                  {QStringLiteral("numeratore"), QStringLiteral("CF")},
                  {QStringLiteral("posi"), QStringLiteral("D")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // A deferred purchase invoice: its delivery notes moved the stock.
    addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                 {{QStringLiteral("coddoc"), QStringLiteral("FATTACQDIFF")},
                  {QStringLiteral("dscdoc"), QStringLiteral("Fattura acquisto differita")},
                  {QStringLiteral("maga"), QStringLiteral("NO")},
                  {QStringLiteral("numeratore"), QStringLiteral("CF")},
                  {QStringLiteral("posi"), QStringLiteral("D")},
                  {QStringLiteral("causale"), 0},
                  {QStringLiteral("porto"), 0}});
    // Names the series that the two types above refer to.
    addIfMissing(db, QStringLiteral("numtipo"), QStringLiteral("tipo"),
                 {{QStringLiteral("tipo"), QStringLiteral("CF")},
                  {QStringLiteral("descrizione"), QStringLiteral("Carichi da distributori")}});
    for (qint16 y : {qint16(year - 1), year}) NumberCounters::documents(db).createYear(1, y);
}

// Sets up what carriers 7 and 12 need for their terminals: three document types, a series for
// each, and the customer and types they work with. Running it twice adds no second copy of a type
// or series, since both are added only if missing.
void demoCarrierTerminals(Database& db, qint16 year)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // serie is used twice: as the type's numeratore and as the key of the series in numtipo. The
    // type's description also names its series.
    const struct {
        const char *coddoc, *dscdoc, *maga, *serie, *posi;
    } tipi[] = {{"DDTTERM", "DDT terminalini", "NO", "BT", "B"},
                {"FATTERM", "Fatture terminalini", "NO", "FT", "F"},
                {"DDTVEN4", "DDT resi terminalini", "SI", "B9", "B"}};
    for (const auto& t : tipi) {
        addIfMissing(db, QStringLiteral("tipodoc"), QStringLiteral("coddoc"),
                     {{QStringLiteral("coddoc"), QString::fromLatin1(t.coddoc)},
                      {QStringLiteral("dscdoc"), QString::fromLatin1(t.dscdoc)},
                      {QStringLiteral("maga"), QString::fromLatin1(t.maga)},
                      {QStringLiteral("numeratore"), QString::fromLatin1(t.serie)},
                      {QStringLiteral("posi"), QString::fromLatin1(t.posi)},
                      {QStringLiteral("causale"), 0},
                      {QStringLiteral("porto"), 0}});
        addIfMissing(db, QStringLiteral("numtipo"), QStringLiteral("tipo"),
                     {{QStringLiteral("tipo"), QString::fromLatin1(t.serie)},
                      {QStringLiteral("descrizione"), QString::fromLatin1(t.dscdoc)}});
    }
    // The two codes must be those of the types added above. Carriers that do not exist are simply
    // not touched by the UPDATE.
    run(db, QStringLiteral("UPDATE trasportatori SET codclitra = 3, tipdocbo = 'DDTTERM', tipdocfa = 'FATTERM' "
                           "WHERE codtra IN (7, 12)"));
    for (qint16 y : {qint16(year - 1), year}) NumberCounters::documents(db).createYear(1, y);
}

// Titles sold at the counter waiting to be reordered, one of them already
// with a reorder quantity, and titles that have not moved for a year, for
// the reorder lists and the return proposal.
void demoReorder(Database& db, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The rows are copied from articoli, so a title that is missing there is silently left out.
    // They start with a reorder quantity of 0 and two copies sold.
    run(db, QStringLiteral("INSERT INTO scelta (codart, desart, autore, editore, distrib, qtario, quantita, aster, "
                           "bdator, qgia) SELECT codart, desart, autore, editore, distrib, :q, 2, 'S', :d, qgia "
                           "FROM articoli WHERE codart IN ('9788806219352', '9788807900389', '9788845292613')"),
        {{QStringLiteral("q"), 0}, {QStringLiteral("d"), today}});
    // The title and its row in the list must show the same reorder quantity, so both are set to 4.
    // The second update has to follow the insert above, which creates the row.
    run(db, QStringLiteral("UPDATE articoli SET qtario = 4 WHERE codart = '9788807900389'"));
    run(db, QStringLiteral("UPDATE scelta SET qtario = 4 WHERE codart = '9788807900389'"));
    // Last sold one year and last loaded two years before the day handed in, which makes these
    // titles count as not moving.
    run(db, QStringLiteral("UPDATE articoli SET dultven = :v, dultcar = :c WHERE codart IN ('9788858126783', "
                           "'9788806219352')"),
        {{QStringLiteral("v"), today.addYears(-1)}, {QStringLiteral("c"), today.addYears(-2)}});
}

// Builds a proposed return of one copy to distributor 1, for one of the titles that demoReorder()
// dates back. As with the demo invoice, the header is not saved on its own: it goes to salvaRiga()
// together with its only line.
void demoReturns(Database& db, qint16 year, QDate today)
{
    const FixedClock clock(today);
    const Documents::Resi::TipoReso tipo = Documents::Resi::leggiTipo(db, Documents::Resi::kTipoIniziale);
    Documents::Resi::Testata t;
    // One more than the last number of this series and year, or 1 when there is none yet.
    t.rif = Documents::Resi::RifReso{1, year, Documents::Resi::ultimoNumero(db, 1, tipo.numeratore, year).value_or(0) + 1, tipo.numeratore};
    t.proposto = true;
    t.cod_tipo_reso = tipo.coddoc;
    t.dataor = today;
    // In a return this field holds the distributor's code, which is why the name is read from
    // distributori and not from the customers.
    t.cliente = 1;
    t.dsccliente = scalar(db, QStringLiteral("SELECT dscdistrib FROM distributori WHERE coddistrib = 1")).toString();
    t.codsede = 2;
    // The branch is found by distributor and branch number together. If there is none, the text is
    // empty.
    t.dscsede = scalar(db, QStringLiteral("SELECT desede FROM sedid WHERE coddis = 1 AND codsed = 2")).toString();
    const QString code = QStringLiteral("9788858126783");
    // Most of the line comes from these defaults, including the EAN code; only the title, the
    // quantity and the state are given here.
    const Documents::Resi::Predefiniti p =
        Documents::Resi::dear(db, 1, t.cliente, code, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    Documents::Resi::Riga r;
    r.cod_articolo = code;
    r.cod_ean = p.cod_ean;
    r.descrizione = p.descrizione;
    r.quantita = QStringLiteral("1");
    r.prezzo = p.prezzo;
    r.sconto = p.sconto;
    r.iva = p.iva;
    r.unitam = p.unitam;
    r.stato = QStringLiteral("V");
    // Read from the settings of user 1, because the save needs it as a separate argument.
    const QString ivaBolli = scalar(db, QStringLiteral("SELECT ivabol FROM utenti WHERE codutente = 1")).toString();
    Documents::Resi::salvaRiga(db, clock, t, tipo, r, QStringLiteral("0"), ivaBolli);
}

// Two column-sheet documents of the school, as their outside filler leaves
// them: three columns mapped to the first three titles, not yet invoiced.
void demoColumnSheets(Database& db, qint16 year, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const char* titles[] = {"9788804668237", "9788806219352", "9788807900389"};
    // The three titles are assigned to columns 10, 20 and 30.
    for (int k = 0; k < 3; ++k)
        insertRow(db, QStringLiteral("ddctab"),
                  {{QStringLiteral("colonna"), (k + 1) * 10}, {QStringLiteral("articolo"), QString::fromLatin1(titles[k])}});
    // Two documents, dated one and two days before the day handed in.
    for (int numero = 1; numero <= 2; ++numero) {
        insertRow(db, QStringLiteral("ddctes"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("anno"), year}, {QStringLiteral("numero"), numero},
                   {QStringLiteral("dataor"), today.addDays(-numero)}, {QStringLiteral("cliente"), 3},
                   {QStringLiteral("dsccliente"), QStringLiteral("LICEO CLASSICO GALVANI")}, {QStringLiteral("codsede"), 1},
                   {QStringLiteral("dscsede"), QStringLiteral("SUCCURSALE VIA CASTIGLIONE")},
                   {QStringLiteral("regis"), QStringLiteral("N")}, {QStringLiteral("commesso"), 1},
                   {QStringLiteral("codlis"), QStringLiteral("01")}, {QStringLiteral("agente"), 0},
                   {QStringLiteral("codtra"), 0}, {QStringLiteral("codpagamento"), 12},
                   {QStringLiteral("flagfa"), QStringLiteral(" ")}});
        for (int bns = 1; bns <= 3; ++bns) {
            QVariantMap line{{QStringLiteral("codute"), 1}, {QStringLiteral("bannoc"), year},
                             {QStringLiteral("bnumer"), numero}, {QStringLiteral("bns"), bns}};
            // Fills qta01 to qta08, the number padded to two digits. Only the first three get a
            // quantity, from 0 to 2: in document 1, row 1 they are 0, 1 and 2. The others are 0.
            for (int k = 1; k <= 8; ++k)
                line.insert(QStringLiteral("qta%1").arg(k, 2, 10, QLatin1Char('0')), k <= 3 ? (bns + k + numero) % 3 : 0);
            insertRow(db, QStringLiteral("ddcmov"), line);
        }
    }
}

// The day's float, a collection and a supplier paid in cash, as the
// journal's entry window writes them: the first row of each carries the
// class of its debit sub-account as its movement mark ("E" the cash's, "F" a
// supplier's), the credit row after it none.
void demoJournal(Database& db, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // An account is named by all three numbers together: group, account and sub-account.
    struct Side {
        int gruppo, conto, sottoco;
        const char* descrizione;
    };
    // One amount serves both sides, so an entry balances by construction. It is in cents: 3550 is
    // 35.50.
    struct Demo {
        int causale;
        qint64 cents;
        Side dare, avere;
    };
    // The float comes from the float's own account, the school's collection
    // goes to the school's sub-account: each side on an account of the chart.
    const Demo regs[] = {{11, 20000, {12, 30, 1, "FONDO CASSA"}, {12, 30, 8, "APERTURA"}},
                         {12, 3550, {12, 30, 1, "INCASSO BANCO"}, {12, 10, 3, "LICEO CLASSICO GALVANI"}},
                         {5, 12000, {40, 10, 1, "PAGAMENTO FORNITORE"}, {12, 30, 1, "PAGAMENTO FORNITORE"}}};
    int numero = 0;
    for (const Demo& d : regs) {
        ++numero;
        // Reads the class of the debit account from the chart of user 1. An account that is not
        // found gives an empty value, which is stored as a blank below.
        const QVariant mark = scalar(db, QStringLiteral("SELECT clifo FROM pconti WHERE codutente = 1 AND gruppo = :g "
                                                        "AND conto = :c AND sottoco = :s AND stato = 'S'"),
                                     {{QStringLiteral("g"), d.dare.gruppo}, {QStringLiteral("c"), d.dare.conto},
                                      {QStringLiteral("s"), d.dare.sottoco}});
        // Row 1 is the debit side and row 2 the credit side; the shared codpnota holds them
        // together.
        for (int nriga = 1; nriga <= 2; ++nriga) {
            const Side& s = nriga == 1 ? d.dare : d.avere;
            // Cents times 100 give the stored units, so 3550 becomes 355000. Each row fills one of
            // the two amounts and leaves 0 in the other. For the mark, an empty class becomes a
            // single space in row 1, while row 2 gets a typed null, which the database stores as
            // NULL.
            insertRow(db, QStringLiteral("pnota"),
                      {{QStringLiteral("codutente"), 1}, {QStringLiteral("tipoiva"), QStringLiteral(" ")},
                       {QStringLiteral("datare"), today}, {QStringLiteral("codpnota"), numero},
                       {QStringLiteral("registro"), QStringLiteral("  ")}, {QStringLiteral("nriga"), nriga},
                       {QStringLiteral("causale"), d.causale}, {QStringLiteral("gruppo"), s.gruppo},
                       {QStringLiteral("conto"), s.conto}, {QStringLiteral("sottoco"), s.sottoco},
                       {QStringLiteral("descrizione"), QString::fromLatin1(s.descrizione)},
                       {QStringLiteral("importod"), nriga == 1 ? d.cents * 100 : 0},
                       {QStringLiteral("importoa"), nriga == 2 ? d.cents * 100 : 0},
                       {QStringLiteral("da"), nriga == 1 ? QStringLiteral("D") : QStringLiteral("A")},
                       {QStringLiteral("tipmov"), nriga == 1 ? QVariant(mark.toString().isEmpty() ? QStringLiteral(" ") : mark.toString())
                                                             : QVariant(QMetaType::fromType<QString>())},
                       {QStringLiteral("codscadenza"), 0}, {QStringLiteral("nrata"), 0}, {QStringLiteral("annopa"), 0}});
        }
    }
}

// Prepares the year's invoices of user 1 for posting: creates the register counters and gives the
// invoices a flag and a payment code. The invoices must be there already, since an UPDATE on none
// does nothing.
void demoPosting(Database& db, qint16 year)
{
    Q_ASSERT(db.transactionDepth() > 0);
    NumberCounters::registers(db).createYear(1, year);
    run(db, QStringLiteral("UPDATE fatte SET fl1ts = 'F', codpagamento = 2 WHERE codutente = 1 AND anno = :a"),
        {{QStringLiteral("a"), year}});
}

// Makes one inventory with two counted titles and a text row, using the program's own functions.
// Any refusal ends it early, and the rows accepted before that stay.
void demoInventories(Database& db, qint16 year, QDate today)
{
    // With one inventory already present, nothing is added, so a second run makes no duplicate.
    if (scalar(db, QStringLiteral("SELECT 1 FROM invte WHERE tipodoc = 'INVENTARIO'")).isValid()) return;
    const Purchasing::Inventari::EsitoNuovo n = Purchasing::Inventari::nuovoNumero(db, 1, QStringLiteral("IV"), year);
    if (n.refusal) return;
    const Purchasing::Inventari::Documento doc{1, year, n.numero, Purchasing::Inventari::kTipoInventario, QStringLiteral("IV")};
    // The header is passed as the texts of its boxes, so number and date are turned into strings,
    // the date day first.
    const Purchasing::Inventari::Intestazione h{QString::number(n.numero), today.toString(QStringLiteral("dd/MM/yyyy")), 0};
    // Titles without a cost are left out because the cost becomes the line's price. The ordering
    // makes the choice of the two titles repeatable.
    Query q = run(db, QStringLiteral("SELECT codart, desart, costo, ivart, umart FROM articoli "
                                     "WHERE codart <> 'ABBUONO' AND costo IS NOT NULL ORDER BY codart"));
    // The count is tested first, so no third row is fetched. Fewer than two titles simply give
    // fewer lines.
    for (int i = 0; i < 2 && q.next(); ++i) {
        Purchasing::Inventari::RigaBox r;
        r.codarw = q.text(QStringLiteral("codart"));
        r.descrw = q.text(QStringLiteral("desart"));
        r.prezzow = q.currency(QStringLiteral("costo")).format(u"0.00");
        r.ivaw = q.text(QStringLiteral("ivart"));
        r.umw = q.text(QStringLiteral("umart"));
        // Gives 3 copies for the first title and 5 for the second.
        r.quanw = QString::number(3 + 2 * i);
        if (Purchasing::Inventari::carica(db, doc, h, r, today).refusal) return;
    }
    // A text row carries only its type and description, with no title, price or quantity.
    Purchasing::Inventari::RigaBox nota;
    nota.tipo_riga = QStringLiteral("NO");
    nota.descrw = QStringLiteral("Conteggio scaffale A");
    Purchasing::Inventari::carica(db, doc, h, nota, today);
}

// Two unpaid supplier due dates this month and one next month, so the
// suppliers' agenda has painted days; nothing in the program writes them.
void demoSupplierDueDates(Database& db, QDate today)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The dates are counted from the first of the month, so they do not depend on which day the
    // function runs.
    const QDate first(today.year(), today.month(), 1);
    // The offsets give the 10th and the 20th of this month and the 5th of the next, days that
    // every month has.
    const struct {
        int code;
        QDate day;
        int distributor;
    } rows[] = {{900001, first.addDays(9), 1}, {900002, first.addDays(19), 2}, {900003, first.addMonths(1).addDays(4), 1}};
    // The last digit of the code makes the document number: 900001 becomes D1. The amount is
    // 250.00, and as nothing has been paid, what is left to pay equals it.
    for (const auto& r : rows)
        insertRow(db, QStringLiteral("scadenze"),
                  {{QStringLiteral("codscadenza"), r.code}, {QStringLiteral("codutente"), 1},
                   {QStringLiteral("tipmov"), QStringLiteral("F")}, {QStringLiteral("annopa"), today.year()},
                   {QStringLiteral("numpa"), QStringLiteral("D%1").arg(r.code % 10)},
                   {QStringLiteral("numdocumento"), QStringLiteral("D%1").arg(r.code % 10)}, {QStringLiteral("nrata"), 1},
                   {QStringLiteral("codclifor"), r.distributor}, {QStringLiteral("datadocumento"), first},
                   {QStringLiteral("datascadenza"), r.day}, {QStringLiteral("importo"), 2500000},
                   {QStringLiteral("impsal"), 0}, {QStringLiteral("saldare"), 2500000},
                   {QStringLiteral("pagato"), QStringLiteral("No")}, {QStringLiteral("sel"), QStringLiteral(" ")}});
}

} // namespace App::Demo
