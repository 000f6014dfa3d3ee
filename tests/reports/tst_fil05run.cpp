// The two runs of the sales by title and customer search: which lines each
// takes (periods, years, title, customer code or name, "Solo editoria",
// today's or closed counter sales, invoices matched to their own series'
// header, delivery notes only for Excel), the columns each writes, each copy
// counted once (a sale made into an invoice, a note line an invoice closed),
// the refusals that write nothing, and only this workstation's rows replaced.

#include "app/schema.h"
#include "core/currency.h"
#include "db/query.h"
#include "reports/fil05print.h"
#include "reports/fil05run.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {

// Handed to esegui as the current day, so results don't depend on the machine's clock. It also
// dates the open counter sale, and its year, 2026, is the one the Excel run uses when both dates
// are empty.
const QDate kOggi(2026, 6, 15);
const QString kQui = u"POSTO1"_s;
// The fixture stores this code both bare and with two trailing blanks, so one title also checks
// that the runs match it and write it without them.
const QString kEd1 = u"9788800000011"_s;
const QString kEd2 = u"9788800000028"_s;

} // namespace

// init builds the same small set of documents, the test calls esegui, and the outcome is read back
// from stati01. The expected lists in lines_data depend on the whole fixture, so a document added
// to init can change several of them. textsAsStored and eachCopyOnce add their own documents
// instead, on days the fixture doesn't use.
class TestFil05Run : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    // The reference belongs to the installation held by inst_, so it is good only between init and
    // cleanup. Call this again rather than keeping the result.
    Database& db() { return inst_->db(); }

    // Inserts a document header into table t with codutente 1, the value most runs here are called
    // with. An empty serie leaves codtipdoc out of the insert altogether, which is how the counter
    // sales are stored; invoices and notes get A1 or B1.
    void testa(const QString& t, int anno, int numero, const QString& serie, QDate data, int cliente,
               const QString& nome, const QString& tipodoc)
    {
        QVariantMap r{{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"dataor"_s, data},
                      {u"cliente"_s, cliente}, {u"dsccliente"_s, nome}, {u"tipodoc"_s, tipodoc}};
        if (!serie.isEmpty()) r.insert(u"codtipdoc"_s, serie);
        insertRow(db(), t, r);
    }
    // Inserts a line tied to its header by year, number and, where given, series. Price and total
    // go in as Currency units while the quantity is a plain number: 4 copies at 10 give quantita 4
    // and a totrig worth 40. Columns the helper doesn't fill, such as bflag2, sconto or colli,
    // come in through extra.
    void riga(const QString& t, int anno, int numero, const QString& serie, int bns, const QString& codice, int qta,
              QVariantMap extra = {})
    {
        extra.insert({{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"bns"_s, bns},
                      {u"articoli"_s, codice}, {u"descrizione"_s, u"TITOLO "_s + codice.trimmed()},
                      {u"quantita"_s, qta}, {u"prezzo"_s, Currency::fromWhole(10).units()},
                      {u"totrig"_s, Currency::fromWhole(10 * qta).units()}, {u"unitam"_s, u"PZ"_s}, {u"iva"_s, u"04"_s}});
        if (!serie.isEmpty()) extra.insert(u"codtipdoc"_s, serie);
        insertRow(db(), t, extra);
    }
    // Turns a workstation's rows into short strings of year-number-line, code, customer and
    // document type, for instance "2026-1-2 9788800000011 c5 t" for a row without a type. The
    // query sets no order, so the strings are sorted here and expected lists must follow the same
    // plain string order. The code isn't trimmed, so blanks left at its end make a comparison
    // fail.
    QStringList righe(const QString& postazione = kQui)
    {
        QStringList out;
        Query q = run(db(), u"SELECT * FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, postazione}});
        while (q.next())
            out << u"%1-%2-%3 %4 c%5 t%6"_s.arg(q.integer(u"anno"_s))
                       .arg(q.integer(u"numero"_s))
                       .arg(q.integer(u"bns"_s))
                       .arg(q.text(u"codart"_s))
                       .arg(q.integer(u"cliente"_s))
                       .arg(q.text(u"tipodoc"_s).trimmed());
        out.sort();
        return out;
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so no run sees
    // rows left by another. A skip raised here skips the test instead of failing it.
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        // Today's counter sale: a non-publishing code padded, a 13-digit
        // code with two blanks, a four-character code unpadded.
        testa(u"ventet"_s, 2026, 1, {}, kOggi, 5, u"ROSSI"_s, u"SCONTRINO"_s);
        riga(u"venmot"_s, 2026, 1, {}, 1, u"1234"_s + QString(11, u' '), 1, {{u"distribv"_s, QString(40, u'D')}});
        riga(u"venmot"_s, 2026, 1, {}, 2, kEd1 + u"  "_s, 2);
        riga(u"venmot"_s, 2026, 1, {}, 3, u"1234"_s, 1);
        // A voucher of 5,00 spent in it, as the till writes one: no used mark.
        riga(u"venmot"_s, 2026, 1, {}, 4, u"ABBUONO"_s, 1,
             {{u"bflag1"_s, u"B"_s}, {u"totrig"_s, Currency::fromWhole(-5).units()}});
        // Closed counter sales, one with a gift voucher sold.
        testa(u"vente"_s, 2025, 7, {}, QDate(2025, 3, 10), 5, u"ROSSI"_s, u"SCONTRINO"_s);
        riga(u"venmo"_s, 2025, 7, {}, 1, kEd1, 1);
        riga(u"venmo"_s, 2025, 7, {}, 2, u"ABBUONO"_s, 1, {{u"usato"_s, u"A"_s}, {u"bflag1"_s, u"B"_s}});
        // A sale to customer 0 is still expected, as c0, so the lack of a customer code must not
        // drop a row.
        testa(u"vente"_s, 2026, 8, {}, QDate(2026, 2, 1), 0, u"BANCO"_s, u"SCONTRINO"_s);
        riga(u"venmo"_s, 2026, 8, {}, 1, kEd2, 3);
        // Two invoices numbered 1 in two series, and one of last year.
        testa(u"fatte"_s, 2026, 1, u"A1"_s, QDate(2026, 3, 1), 5, u"ROSSI"_s, u"FATTURA"_s);
        riga(u"fatmo"_s, 2026, 1, u"A1"_s, 1, kEd1, 4, {{u"sconto"_s, 10.5}, {u"desfor"_s, u"DISTRIB"_s}});
        testa(u"fatte"_s, 2026, 1, u"B1"_s, QDate(2026, 4, 1), 7, u"BIANCHI"_s, u"FATTURA B"_s);
        riga(u"fatmo"_s, 2026, 1, u"B1"_s, 1, kEd2, 5);
        // Customer 7 again, so that a search for this customer in 2026 has something from another
        // year to leave out.
        testa(u"fatte"_s, 2025, 3, u"A1"_s, QDate(2025, 12, 1), 7, u"BIANCHI"_s, u"FATTURA"_s);
        riga(u"fatmo"_s, 2025, 3, u"A1"_s, 1, kEd1, 1);
        // A delivery note.
        testa(u"bolte"_s, 2026, 2, u"A1"_s, QDate(2026, 5, 1), 7, u"BIANCHI"_s, u"BOLLA"_s);
        riga(u"bolmo"_s, 2026, 2, u"A1"_s, 1, kEd1, 6);
    }
    void cleanup() { inst_.reset(); }

    // The values of a row are run kind, from-date, to-date, customer code, customer name, title,
    // "Solo editoria" and expected rows. All the printed cases have "Solo editoria" set; what the
    // switch changes shows in the two Excel cases that differ only by it.
    void lines_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codcli");
        QTest::addColumn<QString>("descli");
        QTest::addColumn<QString>("codart");
        QTest::addColumn<bool>("editoria");
        QTest::addColumn<QStringList>("expected");
        // A closed sale's row carries its header's customer, as every other row does.
        const QString closed1 = u"2025-7-1 %1 c5 tSCONTRINO"_s.arg(kEd1);
        const QString closed2 = u"2026-8-1 %1 c0 tSCONTRINO"_s.arg(kEd2);
        const QString fatA = u"2026-1-1 %1 c5 tFATTURA"_s.arg(kEd1);
        const QString fatB = u"2026-1-1 %1 c7 tFATTURA B"_s.arg(kEd2);
        const QString fatOld = u"2025-3-1 %1 c7 tFATTURA"_s.arg(kEd1);
        const QString bolla = u"2026-2-1 %1 c7 tBOLLA"_s.arg(kEd1);
        // Nothing follows the t in Excel's counter-sale rows, though their header holds SCONTRINO.
        // The code is expected without the blanks it was stored with.
        const QString today1 = u"2026-1-1 1234 c5 t"_s;
        const QString today2 = u"2026-1-2 %1 c5 t"_s.arg(kEd1);
        const QString today3 = u"2026-1-3 1234 c5 t"_s;
        // Gives the expected rows the order righe returns, so the cases can list them by document.
        auto sorted = [](QStringList l) { l.sort(); return l; };
        // Today's sale is dated on the to-date itself and still isn't expected, which shows that
        // this run doesn't take open counter sales.
        QTest::newRow("stampa, no from-date: every year, closed sales, no notes")
            << false << u""_s << u"15/06/2026"_s << u""_s << u""_s << u""_s << true
            << sorted({closed1, closed2, fatA, fatB, fatOld});
        QTest::newRow("stampa, from 2026") << false << u"01/01/2026"_s << u""_s << u""_s << u""_s << u""_s << true
                                          << sorted({closed2, fatA, fatB});
        QTest::newRow("stampa, one title: that title alone")
            << false << u""_s << u""_s << u""_s << u""_s << kEd1 << true << sorted({closed1, fatA, fatOld});
        // Only the B1 invoice is dated in April, so its line must come with customer 7 and title
        // kEd2. A match on year and number alone would bring in the line of A1 too.
        QTest::newRow("stampa, April: the B1 invoice with its own header")
            << false << u"01/04/2026"_s << u"30/04/2026"_s << u""_s << u""_s << u""_s << true << QStringList{fatB};
        // Customer 7 is BIANCHI, so applying both conditions together would find nothing.
        QTest::newRow("stampa, code and name: the code counts")
            << false << u""_s << u""_s << u"7"_s << u"ROSSI"_s << u""_s << true << sorted({fatB, fatOld});
        QTest::newRow("stampa, name alone") << false << u""_s << u""_s << u""_s << u"ROSSI"_s << u""_s << true
                                            << sorted({closed1, fatA});
        // The result is the same as that of the search from 2026 with no name at all.
        QTest::newRow("stampa, name beginning with a blank: no condition")
            << false << u"01/01/2026"_s << u""_s << u""_s << u" ROSSI"_s << u""_s << true << sorted({closed2, fatA, fatB});
        // The title is asked for without blanks and must match the line stored with two of them.
        QTest::newRow("excel, one title: that title alone")
            << true << u"01/01/2026"_s << u"15/06/2026"_s << u""_s << u""_s << kEd1 << true
            << sorted({today2, fatA, bolla});
        QTest::newRow("excel, solo editoria") << true << u"01/01/2026"_s << u"15/06/2026"_s << u""_s << u""_s << u""_s
                                              << true << sorted({today2, today3, fatA, fatB, bolla});
        QTest::newRow("excel, totale") << true << u"01/01/2026"_s << u"15/06/2026"_s << u""_s << u""_s << u""_s << false
                                       << sorted({today1, today2, today3, fatA, fatB, bolla});
        // The closed sale of March 2025 falls in that year too, but Excel doesn't take closed
        // sales, so the invoice stands alone.
        QTest::newRow("excel, no from-date: the year of the to-date")
            << true << u""_s << u"31/12/2025"_s << u""_s << u""_s << u""_s << false << QStringList{fatOld};
        // Customer 7's invoice of December 2025 would turn up here if the period were left open.
        QTest::newRow("excel, both dates empty: the current year")
            << true << u""_s << u""_s << u"7"_s << u""_s << u""_s << false << sorted({fatB, bolla});
        // The period ends the day before the invoice of 1 December and covers the closed sale of
        // March, so both the end date and the choice of tables are put to the test.
        QTest::newRow("excel, nothing found") << true << u"01/01/2025"_s << u"30/11/2025"_s << u""_s << u""_s << u""_s
                                              << false << QStringList{};
    }
    // Checks the stored rows and the outcome against each other. The count in e.righe must equal
    // the rows found in the table, and a refusal must be there exactly when the list is empty,
    // because a search without results is reported as a refusal too.
    void lines()
    {
        QFETCH(bool, excel);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codcli);
        QFETCH(QString, descli);
        QFETCH(QString, codart);
        QFETCH(bool, editoria);
        QFETCH(QStringList, expected);
        Selezione s{data1, data2, codcli, descli, codart, editoria, {}};
        const Esito e = esegui(db(), excel ? Variante::Excel : Variante::Stampa, s, 1, kQui, kOggi);
        QCOMPARE(righe(), expected);
        QCOMPARE(e.righe, qint64(expected.size()));
        QCOMPARE(e.refusal.has_value(), expected.isEmpty());
        if (expected.isEmpty()) QCOMPARE(e.refusal->message, kNessunMovimento);
    }

    void columns()
    {
        // Excel's counter-sale row: the header's customer, no type, the
        // distributor cut to 35; an invoice row: its discount and groups.
        Selezione s{u"01/01/2026"_s, u"15/06/2026"_s, {}, {}, {}, false, {}};
        QVERIFY(!esegui(db(), Variante::Excel, s, 1, kQui, kOggi).refusal);
        Query q = run(db(), u"SELECT * FROM stati01 WHERE postazione = :p AND numero = 1 AND bns = 1 ORDER BY tipodoc"_s,
                      {{u"p"_s, kQui}});
        QVERIFY(q.next());
        QCOMPARE(q.text(u"desfor"_s), QString(35, u'D'));
        QCOMPARE(q.integer(u"cliente"_s), 5);
        QCOMPARE(q.text(u"dsccliente"_s), u"ROSSI"_s);
        QCOMPARE(q.date(u"data"_s), kOggi);
        QCOMPARE(q.currency(u"qua"_s), Currency::fromWhole(1));
        QCOMPARE(q.currency(u"ricarica"_s), Currency());
        QVERIFY(q.next());
        QCOMPARE(q.text(u"tipodoc"_s), u"FATTURA"_s);
        // ricarica carries the line's discount. Currency units are ten-thousandths here, so 10.5
        // is 105000 units; the counter line above was given no discount and has zero.
        QCOMPARE(q.currency(u"ricarica"_s), Currency::fromUnits(105000));
        QCOMPARE(q.currency(u"przven"_s), Currency::fromWhole(10));
        QCOMPARE(q.currency(u"valven"_s), Currency::fromWhole(40));
        QCOMPARE(q.text(u"desfor"_s), u"DISTRIB"_s);
        QCOMPARE(q.text(u"ivart"_s), u"04"_s);
        QCOMPARE(q.text(u"umart"_s), u"PZ"_s);
        QCOMPARE(q.text(u"desart"_s), u"TITOLO "_s + kEd1);
    }

    // No fixture document is dated 2 March 2026, so that one-day period selects just the two lines
    // added here.
    void textsAsStored()
    {
        // A line holding no texts: empty texts, never NULL; a code without
        // its trailing blanks, a code of no characters kept as it is.
        testa(u"fatte"_s, 2026, 9, u"A1"_s, QDate(2026, 3, 2), 0, QString(), QString());
        // Inserted without riga, which would fill in description, unit, price and iva. The code of
        // three blanks must come back as an empty string.
        insertRow(db(), u"fatmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 9}, {u"bns"_s, 1},
                                     {u"codtipdoc"_s, u"A1"_s}, {u"articoli"_s, u"   "_s}});
        insertRow(db(), u"fatmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 9}, {u"bns"_s, 2},
                                     {u"codtipdoc"_s, u"A1"_s}, {u"articoli"_s, kEd2 + u"  "_s}, {u"quantita"_s, -2},
                                     {u"sconto"_s, 33.33}});
        // Both runs write for the same workstation in turn, so the closing check that there is no
        // third row also shows that the Excel run replaced the two rows of the printed one.
        for (const bool excel : {false, true}) {
            Selezione s{u"02/03/2026"_s, u"02/03/2026"_s, {}, {}, {}, false, {}};
            QVERIFY(!esegui(db(), excel ? Variante::Excel : Variante::Stampa, s, 1, kQui, kOggi).refusal);
            Query q = run(db(), u"SELECT * FROM stati01 WHERE postazione = :p ORDER BY bns"_s, {{u"p"_s, kQui}});
            QVERIFY(q.next());
            QCOMPARE(q.value(u"codart"_s), QVariant(u""_s));
            for (const QString& c : {u"desart"_s, u"umart"_s, u"desfor"_s, u"desgru"_s, u"ivart"_s, u"dsccliente"_s,
                                     u"tipodoc"_s})
                QCOMPARE(q.value(c), QVariant(u""_s));
            for (const QString& c : {u"przven"_s, u"valven"_s, u"qua"_s, u"ricarica"_s, u"cliente"_s})
                QCOMPARE(q.value(c).toLongLong(), 0);
            QVERIFY(q.next());
            QCOMPARE(q.text(u"codart"_s), kEd2);
            // A return keeps its minus sign, and a discount of 33.33 becomes 333300 units.
            QCOMPARE(q.currency(u"qua"_s), Currency::fromWhole(-2));
            QCOMPARE(q.currency(u"ricarica"_s), Currency::fromUnits(333300));
            QVERIFY(!q.next());
        }
    }

    // Each copy once: a sale made into an invoice is counted by its invoice,
    // and so is a note line the invoice closed; what is left open of a line
    // invoiced in part counts its own copies.
    void eachCopyOnce_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<QStringList>("expected");
        // Excel expects two sale lines and two note lines, the printed search the sale lines
        // alone. Both lists are already in the string order righe returns.
        QTest::newRow("excel") << true
                               << QStringList{u"2026-21-1 %1 c5 t"_s.arg(kEd2), u"2026-21-3 %1 c5 t"_s.arg(kEd2),
                                              u"2026-31-2 %1 c7 tBOLLA"_s.arg(kEd1),
                                              u"2026-31-3 %1 c7 tBOLLA"_s.arg(kEd1)};
        QTest::newRow("stampa") << false
                                << QStringList{u"2026-21-1 %1 c5 tSCONTRINO"_s.arg(kEd2),
                                               u"2026-21-3 %1 c5 tSCONTRINO"_s.arg(kEd2)};
    }
    void eachCopyOnce()
    {
        QFETCH(bool, excel);
        QFETCH(QStringList, expected);
        // The same sales go into the open or the closed tables according to the run, so the rules
        // on invoiced sales are tried on both pairs.
        const QString t = excel ? u"ventet"_s : u"vente"_s;
        const QString m = excel ? u"venmot"_s : u"venmo"_s;
        const QDate d(2026, 6, 10);
        // Invoiced whole: marked on the header, or only by the invoice's number.
        testa(t, 2026, 20, {}, d, 5, u"ROSSI"_s, u"SCONTRINO"_s);
        // testa has no parameter for the invoicing columns, so they are set afterwards. The number
        // alone finds the header, since the fixture doesn't use 20, 21 or 22.
        run(db(), u"UPDATE %1 SET flagfa = 'F' WHERE numero = 20"_s.arg(t));
        riga(m, 2026, 20, {}, 1, kEd1, 1, {{u"bflag2"_s, u"F"_s}});
        testa(t, 2026, 22, {}, d, 5, u"ROSSI"_s, u"SCONTRINO"_s);
        // No mark is set for this sale, on the header or on its line: a number in numfa must be
        // enough to leave it out.
        run(db(), u"UPDATE %1 SET numfa = 4 WHERE numero = 22"_s.arg(t));
        riga(m, 2026, 22, {}, 1, kEd1, 1);
        // Invoiced in part: the line taken, the rest left open.
        testa(t, 2026, 21, {}, d, 5, u"ROSSI"_s, u"SCONTRINO"_s);
        run(db(), u"UPDATE %1 SET flagfa = 'L' WHERE numero = 21"_s.arg(t));
        riga(m, 2026, 21, {}, 1, kEd2, 1, {{u"bflag2"_s, u"O"_s}});
        riga(m, 2026, 21, {}, 2, kEd1, 2, {{u"bflag2"_s, u"F"_s}});
        // This line is expected although its quantity is 0, so a zero quantity is no reason to
        // drop a line that is still open.
        riga(m, 2026, 21, {}, 3, kEd2, 0, {{u"bflag2"_s, u"O"_s}, {u"colli"_s, 1}});
        // A note of 5 invoiced 3: the line closed, the remainder of 2 open, and a line to invoice.
        testa(u"bolte"_s, 2026, 31, u"A1"_s, d, 7, u"BIANCHI"_s, u"BOLLA"_s);
        riga(u"bolmo"_s, 2026, 31, u"A1"_s, 1, kEd1, 5, {{u"bflag2"_s, u"F"_s}, {u"colli"_s, 3}});
        riga(u"bolmo"_s, 2026, 31, u"A1"_s, 2, kEd1, 2, {{u"bflag2"_s, u"B"_s}});
        // A NULL mark has to count as not invoiced. In SQL a plain test such as bflag2 <> 'F'
        // isn't true for NULL and would lose this line.
        riga(u"bolmo"_s, 2026, 31, u"A1"_s, 3, kEd1, 1, {{u"bflag2"_s, QVariant()}});
        Selezione s{u"10/06/2026"_s, u"10/06/2026"_s, {}, {}, {}, false, {}};
        const Esito e = esegui(db(), excel ? Variante::Excel : Variante::Stampa, s, 1, kQui, kOggi);
        QCOMPARE(righe(), expected);
        QCOMPARE(e.righe, qint64(expected.size()));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<int>("utente");
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("codcli");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("style");
        // Shaped like a date, but February has no 31st, so checking the pattern alone would not be
        // enough.
        QTest::newRow("from-date not a date") << false << 1 << u"31/02/2026"_s << u""_s << u""_s << kDataErrata
                                              << u"data1w"_s << int(Msg::Information);
        QTest::newRow("to-date not a date") << true << 1 << u""_s << u"xx"_s << u""_s << kDataErrata << u"data2w"_s
                                            << int(Msg::Information);
        // Fifteen months, from 2024 into 2025, with the to-date's box named in the refusal. The
        // limit is Excel's: the printed search takes 2025 and 2026 together in lines_data.
        QTest::newRow("excel over two years") << true << 1 << u"01/01/2024"_s << u"31/03/2025"_s << u""_s << kDueAnni
                                              << u"data2w"_s << int(Msg::Information);
        QTest::newRow("customer code not a number") << false << 1 << u""_s << u""_s << u"12a"_s << kClienteErrato
                                                     << u"codcliw"_s << int(Msg::Information);
        // This refusal concerns no input box, so its column is empty, and its style is Critical
        // where the other cases here have Information.
        QTest::newRow("no company") << false << 0 << u""_s << u""_s << u""_s << kSocietaMancante << u""_s
                                    << int(Msg::Critical);
    }
    // The row inserted first stands for an earlier result. These refusals must come before the old
    // rows are deleted, unlike the one for nothing found, which twoRunsOwnWorkstation expects to
    // leave the workstation empty.
    void refusals()
    {
        QFETCH(bool, excel);
        QFETCH(int, utente);
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, codcli);
        QFETCH(QString, message);
        QFETCH(QString, box);
        QFETCH(int, style);
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, kQui}, {u"codart"_s, u"PRIMA"_s}});
        Selezione s{data1, data2, codcli, {}, {}, true, {}};
        const Esito e = esegui(db(), excel ? Variante::Excel : Variante::Stampa, s, qint16(utente), kQui, kOggi);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, box);
        QCOMPARE(e.refusal->style, style);
        QCOMPARE(e.righe, 0);
        QCOMPARE(righe().size(), 1);   // nothing deleted
    }

    void twoRunsOwnWorkstation()
    {
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, u"ALTRO"_s}, {u"codart"_s, u"ALTRUI"_s}});
        Selezione s{{}, {}, {}, {}, {}, true, {}};
        QVERIFY(!esegui(db(), Variante::Stampa, s, 1, kQui, kOggi).refusal);
        s.codcli = u"7"_s;
        // Keeps out customer 7's invoice of 2025, so one invoice and one note remain. Anything
        // else found afterwards would be left over from the printed run.
        s.data1 = u"01/01/2026"_s;
        QVERIFY(!esegui(db(), Variante::Excel, s, 1, kQui, kOggi).refusal);
        QCOMPARE(righe(), (QStringList{u"2026-1-1 %1 c7 tFATTURA B"_s.arg(kEd2), u"2026-2-1 %1 c7 tBOLLA"_s.arg(kEd1)}));
        QCOMPARE(righe(u"ALTRO"_s).size(), 1);
        // A run that finds nothing leaves this workstation's rows emptied.
        s.codcli = u"99"_s;
        const Esito none = esegui(db(), Variante::Excel, s, 1, kQui, kOggi);
        QVERIFY(none.refusal);
        QCOMPARE(none.refusal->message, kNessunMovimento);
        QCOMPARE(none.refusal->style, int(Msg::Critical));
        QVERIFY(righe().isEmpty());
        QCOMPARE(righe(u"ALTRO"_s).size(), 1);
    }

    void listingOrder()
    {
        // By description, code and customer; codes without trailing blanks;
        // only this workstation's rows.
        const auto put = [&](const QString& p, const QString& code, const QString& des, int cli) {
            insertRow(db(), u"stati01"_s, {{u"postazione"_s, p}, {u"codart"_s, code}, {u"desart"_s, des},
                                           {u"cliente"_s, cli}});
        };
        // The rows go in out of order so that each sort key is seen to count: BETA ends last
        // although A9 is the lowest code, B1 precedes B2 although its customer is 9, and customer
        // 3 precedes 7 within B2.
        put(kQui, u"B2"_s, u"ALFA"_s, 7);
        put(kQui, u"B1   "_s, u"ALFA"_s, 9);
        put(kQui, u"A9"_s, u"BETA"_s, 1);
        put(kQui, u"B2"_s, u"ALFA"_s, 3);
        put(u"ALTRO"_s, u"B1"_s, u"ALFA"_s, 1);
        QStringList got;
        for (const RigaListino& r : righeListino(db(), kQui)) got << u"%1/%2/%3"_s.arg(r.desart, r.codart).arg(r.cliente);
        QCOMPARE(got, (QStringList{u"ALFA/B1/9"_s, u"ALFA/B2/3"_s, u"ALFA/B2/7"_s, u"BETA/A9/1"_s}));
    }

    // The callback collects the numbers reported during the run, and the whole list is compared,
    // so a step missing, repeated or out of order fails.
    void progress()
    {
        QList<int> steps;
        Selezione s{{}, {}, {}, {}, {}, true, {}};
        esegui(db(), Variante::Stampa, s, 1, kQui, kOggi, [&](int n) { steps << n; });
        QCOMPARE(steps, (QList<int>{100, 200, 300, 400, 500}));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFil05Run)
#include "tst_fil05run.moc"
