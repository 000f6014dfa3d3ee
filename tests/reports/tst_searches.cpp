// The two document searches: what each selection writes in this
// workstation's rows of its work table (one table of cases each), the
// refusals that leave the rows of the previous search, other workstations'
// rows left alone, a failing run rolled back, and the lists they open
// bringing them forward again on closing.

#include "app/schema.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "recordingwindow.h"
#include "reports/bol06.h"
#include "reports/fil02.h"
#include "reports/fil03.h"
#include "reports/ricerche.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The year matches the accounting year set in init(), so what the tests expect of the current year
// holds whichever of the two a window reads.
const QDate kOggi(2026, 6, 15);

// Amounts are stored as whole ten-thousandths, so 14 becomes 140000. Expected values in the tests
// go through the same conversion and can be compared exactly.
qint64 units(double v)
{
    // The cast drops the fraction, so half a unit is added away from zero first. A product that
    // lands just under a whole number, such as 999999.9999, still gives 1000000, and negative
    // values round the same way.
    return qint64(v * 10000.0 + (v < 0 ? -0.5 : 0.5));
}

} // namespace

// A search test fills the tables with vendite() or acquisti(), writes text into the boxes of the
// window, clicks Command1 and reads the work table back through stati02() or stati01(). A slot
// whose name ends in _data supplies the rows for the slot of the same name.
class TestSearches : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestSearches() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    // The code is padded to 13 characters because choose() looks the combo entry up with the same
    // padding.
    void tipo(const QString& code, const QString& dsc, const QString& posi)
    {
        insertRow(db(), u"tipodoc"_s, {{u"coddoc"_s, fixedText(code, 13)}, {u"dscdoc"_s, dsc}, {u"posi"_s, posi}});
    }
    // Writes one sales document to bolte or fatte. The caller decides whether tipodoc is padded,
    // and totale is in plain currency, converted here.
    void documento(const QString& table, qint16 ute, qint16 anno, qint32 numero, const QString& tipodoc, qint32 cliente,
                   const QString& nome, QDate data, double totale = 0)
    {
        QVariantMap r{{u"codutente"_s, ute},   {u"anno"_s, anno},          {u"numero"_s, numero},
                      {u"codtipdoc"_s, u"01"_s}, {u"tipodoc"_s, tipodoc},   {u"cliente"_s, cliente},
                      {u"dsccliente"_s, nome}, {u"dscsede"_s, u"SEDE"_s}, {u"dataor"_s, data},
                      {u"totale"_s, units(totale)}};
        // Only fatte rows get net, tax and price list. The tax is the difference of two rounded
        // amounts, so net plus tax gives the total exactly: 122 splits into 100 and 22.
        if (table == u"fatte"_s) {
            r.insert(u"totimp"_s, units(totale / 1.22));
            r.insert(u"totiva"_s, units(totale) - units(totale / 1.22));
            r.insert(u"codlis"_s, u"01"_s);
        }
        insertRow(db(), table, r);
    }
    // Two notes and two invoices of user 1, spread over 2024 to 2026, with number 5 in both tables
    // so that number and year filters can be told apart, plus one invoice of user 2.
    void vendite()
    {
        tipo(u"DDTVEN"_s, u"Bolla di vendita"_s, u"B"_s);
        tipo(u"FATTIMM"_s, u"Fattura immediata"_s, u"V"_s);
        documento(u"bolte"_s, 1, 2025, 5, fixedText(u"DDTVEN"_s, 13), 10, u"ROSSI"_s, QDate(2025, 3, 1));
        documento(u"bolte"_s, 1, 2026, 7, fixedText(u"DDTVEN"_s, 13), 20, u"BIANCHI"_s, QDate(2026, 2, 1));
        documento(u"fatte"_s, 1, 2026, 5, fixedText(u"FATTIMM"_s, 13), 10, u"ROSSI"_s, QDate(2026, 4, 1), 122);
        // The type is written without padding here and with padding on the invoice before it. The
        // case "a type" expects both, so the filter has to match either form.
        documento(u"fatte"_s, 1, 2024, 3, u"FATTIMM"_s, 20, u"BIANCHI"_s, QDate(2024, 9, 1), 61);
        // Same year and number as the first invoice but another user. If it slipped into a search,
        // stati02() would show F2026/5 twice and the comparison would fail.
        documento(u"fatte"_s, 2, 2026, 5, u"FATTIMM"_s, 10, u"ROSSI"_s, QDate(2026, 4, 1), 10);
    }
    // Gives this workstation's rows as origin, year and number, for example B2025/5. Sorting makes
    // the result independent of the order in which rows were written, and duplicates stay visible.
    QStringList stati02()
    {
        QStringList out;
        Query q = run(db(), u"SELECT origine, anno, numero FROM stati02 WHERE postazione = :p"_s,
                      {{u"p"_s, session_->postazione}});
        while (q.next())
            out << u"%1%2/%3"_s.arg(q.text(u"origine"_s)).arg(q.integer(u"anno"_s)).arg(q.integer(u"numero"_s));
        out.sort();
        return out;
    }
    // Opened through the registry, so that find() and isOpen() see the same window later on.
    Fil02* fil02() { return static_cast<Fil02*>(registry_->open(u"FIL02"_s)); }
    // Picks a type as a user would. A code that is not in the combo fails the test, but QVERIFY
    // returns from this helper only, so the calling test carries on to its next line.
    static void choose(QComboBox* combo, const QString& code)
    {
        const int i = combo->findData(fixedText(code, 13));
        QVERIFY(i >= 0);
        combo->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the signal is sent by hand for the window to notice the choice.
        emit combo->activated(i);
    }

    // Purchases: two supplier delivery notes and orders (pass 1), three loads (pass 2).
    void acquisti()
    {
        tipo(u"DDTACQ"_s, u"Bolla acquisto"_s, u"A"_s);
        tipo(u"ORDFOR"_s, u"Ordine fornitore"_s, u"A"_s);
        tipo(u"FATTACQIMM"_s, u"Fattura acquisto"_s, u"A"_s);
        // Adds a document head for pass 1. The note number and date are QVariant so that an order
        // can pass nulls; dataor is fixed at 2 February, which keeps it distinct from the note
        // date.
        auto testao = [&](qint32 n, const QString& t, qint32 f, QVariant numbol, QVariant datbol, qint32 numfa) {
            insertRow(db(), u"testao"_s,
                      {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, n}, {u"tipodoc"_s, fixedText(t, 13)},
                       {u"codfor"_s, f}, {u"dscdistrib"_s, f == 7 ? u"MESSAGGERIE"_s : u"ALTRO"_s},
                       {u"numbol"_s, numbol}, {u"datbol"_s, datbol}, {u"numfa"_s, numfa},
                       {u"dataor"_s, QDate(2026, 2, 2)}});
        };
        // Adds a load head for pass 2. One date serves as both datafa and dataor, and the year is
        // also stored as annofa.
        auto testaof = [&](qint16 anno, qint32 n, qint32 f, qint32 numfa, QDate datafa) {
            insertRow(db(), u"testaof"_s,
                      {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, n},
                       {u"tipodoc"_s, fixedText(u"FATTACQIMM"_s, 13)}, {u"codfor"_s, f},
                       {u"dscfornitore"_s, u"MESSAGGERIE"_s}, {u"numfa"_s, numfa}, {u"datafa"_s, datafa},
                       {u"annofa"_s, anno}, {u"dataor"_s, datafa}});
        };
        // Each line has 2 copies, so the unit cost is half the line total: a total of 100 gives a
        // cost of 50, which purchaseRowColumns() checks.
        auto riga = [&](const QString& table, qint16 anno, qint32 n, qint32 bns, const QString& art, double tot) {
            insertRow(db(), table,
                      {{u"codutente"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, n}, {u"bns"_s, bns},
                       {u"articoli"_s, fixedText(art, 15)}, {u"descrizione"_s, u"LIBRO "_s + art},
                       {u"quantita"_s, 2.0}, {u"quanci"_s, 2.0}, {u"costof"_s, units(tot / 2)}, {u"totrig"_s, units(tot)},
                       {u"iva"_s, u"04"_s}, {u"unitam"_s, u"PZ"_s}});
        };
        testao(1, u"DDTACQ"_s, 7, u"10"_s, QDate(2026, 2, 1), 10);
        riga(u"ordini"_s, 2026, 1, 1, u"A1"_s, 100);
        riga(u"ordini"_s, 2026, 1, 2, u"B2"_s, 50);
        // A line with a zero total. None of the expected lists contains 1/3, not even where the
        // title range starting at B2 would take in C3.
        riga(u"ordini"_s, 2026, 1, 3, u"C3"_s, 0);
        // The nulls carry their type, text and date, so they can be bound to the matching columns.
        // With no note date, this order is expected only when both date boxes are empty.
        testao(2, u"ORDFOR"_s, 8, QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDate)), 0);
        riga(u"ordini"_s, 2026, 2, 1, u"A1"_s, 30);
        testaof(2026, 3, 7, 12, QDate(2026, 3, 10));
        riga(u"ordinif"_s, 2026, 3, 1, u"B2"_s, 70);
        // The one load of 2025. It is expected only when the to-date alone selects that year.
        testaof(2025, 4, 7, 10, QDate(2025, 12, 20));
        riga(u"ordinif"_s, 2025, 4, 1, u"A1"_s, 20);
        // Dated the last day of the year, with supplier 8 and number 3, so a shorter period, the
        // supplier filter and the lower bound of 10 each drop it.
        testaof(2026, 5, 8, 3, QDate(2026, 12, 31));
        riga(u"ordinif"_s, 2026, 5, 1, u"A1"_s, 40);
        // purchaseKeys() needs this supplier and the title below to fill the description boxes
        // from a code.
        insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 7}, {u"dscdistrib"_s, u"MESSAGGERIE"_s},
                                            {u"citta"_s, u"MILANO"_s}});
        insertRow(db(), u"articoli"_s, {{u"codart"_s, u"A1"_s}, {u"desart"_s, u"LIBRO A1"_s}});
    }
    // Rows read as number and line, for example 1/2. The year and the table are not shown, so
    // acquisti() must give a different number to every head, whichever of its two tables it goes
    // to.
    QStringList stati01()
    {
        QStringList out;
        Query q = run(db(), u"SELECT numero, bns FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, session_->postazione}});
        while (q.next()) out << u"%1/%2"_s.arg(q.integer(u"numero"_s)).arg(q.integer(u"bns"_s));
        out.sort();
        return out;
    }
    Fil04* fil04() { return static_cast<Fil04*>(registry_->open(u"FIL04"_s)); }

private slots:
    // Qt Test runs this before every test function and again before every data row, so each case
    // starts with its own windows and data.
    void init()
    {
        // The windows named in the last call are registered as recording windows. Tests use them
        // to see that a document was opened or to send back a choice from a pick-list. When
        // start() fails the test is skipped with its reason, not failed.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDrillDownWindows(r);
                registerSearchWindows(r);
                registerRecording(r, {u"cli04"_s, u"for04"_s, u"lis01"_s, u"fat02"_s, u"bol04"_s});
            }))
            QSKIP(qPrintable(skipReason()));
        // The sample rows meant to be found carry user 1. With another user here the searches
        // would be expected to find nothing of theirs.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    // The data rows insert the same documents again and then count exactly one row of the other
    // workstation, which holds only if nothing survives from the case before.
    void cleanup() { stop(); }

    // The columns follow the order in which sales() fills the boxes. Zero is the opening text of
    // the number boxes and sets no limit; an empty tipo leaves the combo alone.
    void sales_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numda");
        QTest::addColumn<QString>("numa");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QStringList>("rows");
        const QString n0 = u"0"_s;
        QTest::newRow("opening: every year") << QString() << QString() << QString() << n0 << n0 << QString() << QString()
                                             << QStringList{u"B2025/5"_s, u"B2026/7"_s, u"F2024/3"_s, u"F2026/5"_s};
        // Code 10 is ROSSI while the name box says BIANCHI. The rows expected are those of ROSSI,
        // so the name is ignored once a code is given.
        QTest::newRow("code wins over name") << u"10"_s << u"BIANCHI"_s << QString() << n0 << n0 << QString()
                                             << QString() << QStringList{u"B2025/5"_s, u"F2026/5"_s};
        QTest::newRow("name whole") << QString() << u"BIANCHI"_s << QString() << n0 << n0 << QString() << QString()
                                    << QStringList{u"B2026/7"_s, u"F2024/3"_s};
        // The name must match in full, so BIAN finds nothing. This case also covers the list
        // opening with no rows.
        QTest::newRow("name prefix: nothing") << QString() << u"BIAN"_s << QString() << n0 << n0 << QString()
                                              << QString() << QStringList{};
        // A name that starts with a blank is not trimmed and searched: the filter is dropped
        // altogether and all four documents come back.
        QTest::newRow("leading blank ignored") << QString() << u" BIANCHI"_s << QString() << n0 << n0 << QString()
                                               << QString()
                                               << QStringList{u"B2025/5"_s, u"B2026/7"_s, u"F2024/3"_s, u"F2026/5"_s};
        // Number 5 exists as a note of 2025 and an invoice of 2026. Both are expected, as the
        // number range does not bring in a year.
        QTest::newRow("5 to 5: every year") << QString() << QString() << QString() << u"5"_s << u"5"_s << QString()
                                            << QString() << QStringList{u"B2025/5"_s, u"F2026/5"_s};
        // An empty upper box acts like zero, that is, no upper limit. Of the numbers 3, 5 and 7
        // only 7 passes a lower limit of 6.
        QTest::newRow("lower number only") << QString() << QString() << QString() << u"6"_s << u""_s << QString()
                                           << QString() << QStringList{u"B2026/7"_s};
        QTest::newRow("from date only") << QString() << QString() << QString() << n0 << n0 << u"01/01/2026"_s
                                        << QString() << QStringList{u"B2026/7"_s, u"F2026/5"_s};
        QTest::newRow("period") << QString() << QString() << QString() << n0 << n0 << u"01/01/2025"_s
                                << u"31/12/2025"_s << QStringList{u"B2025/5"_s};
        QTest::newRow("a type") << QString() << QString() << u"FATTIMM"_s << n0 << n0 << QString() << QString()
                                << QStringList{u"F2024/3"_s, u"F2026/5"_s};
    }
    void sales()
    {
        QFETCH(QString, codice);
        QFETCH(QString, nome);
        QFETCH(QString, tipo);
        QFETCH(QString, numda);
        QFETCH(QString, numa);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QStringList, rows);
        vendite();
        // Two rows are planted before the search. The one of the other workstation must survive,
        // while the one of this workstation must go, or stati02() would return an extra entry.
        insertRow(db(), u"stati02"_s, {{u"postazione"_s, u"ALTRA"_s}, {u"numero"_s, 99}});
        insertRow(db(), u"stati02"_s, {{u"postazione"_s, session_->postazione}, {u"numero"_s, 98}});
        Fil02* w = fil02();
        QCOMPARE(w->windowTitle(), u"Ricerche "_s);
        QCOMPARE(w->numdaw->text(), u"0"_s);
        QCOMPARE(w->Command1->toolTip(), u"Visualizza Listino"_s);
        QCOMPARE(w->Command2->toolTip(), u"Uscita programma"_s);
        QCOMPARE(w->DBCombo1->count(), 2);
        QCOMPARE(w->DBCombo1->itemText(0), u"Bolla di vendita"_s);   // by description
        w->codcliw->setText(codice);
        w->descliw->setText(nome);
        w->numdaw->setText(numda);
        w->numaaw->setText(numa);
        w->data1w->setText(dal);
        w->data2w->setText(al);
        if (!tipo.isEmpty()) choose(w->DBCombo1, tipo);
        w->Command1->click();
        // Any message means the search was refused or failed. Its prompt is printed on failure,
        // and value(0) yields an empty entry when there was none.
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.shown.value(0).prompt));
        QCOMPARE(stati02(), rows);
        QCOMPARE(value(u"SELECT COUNT(*) FROM stati02 WHERE postazione = 'ALTRA'"_s).toInt(), 1);
        QVERIFY(registry_->find(u"fil03"_s));   // opens also when empty
        QVERIFY(registry_->find(u"FIL02"_s));   // and the search stays behind
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
    }

    // Checks which amounts reach the work table. The year filter leaves note 7 and invoice 5, and
    // ordering by origin puts the note first.
    void salesTotals()
    {
        vendite();
        Fil02* w = fil02();
        w->Command1->click();
        Query q = run(db(), u"SELECT origine, totale, totimp, totiva, codlis FROM stati02 WHERE anno = 2026 ORDER BY origine"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"origine"_s), u"B"_s);
        // Notes carry no net or tax and were stored with a total of zero, so the three columns are
        // checked together by their sum.
        QCOMPARE(q.integer(u"totale"_s) + q.integer(u"totimp"_s) + q.integer(u"totiva"_s), 0);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"origine"_s), u"F"_s);
        QCOMPARE(q.integer(u"totale"_s), units(122));
        QCOMPARE(q.integer(u"totimp"_s), units(100));
        QCOMPARE(q.integer(u"totiva"_s), units(22));
        QCOMPARE(q.text(u"codlis"_s), u"01"_s);
    }

    // Each row names the box to spoil by its object name, which findChild() uses. The message must
    // fit the fault, and for numbers it includes the label of the box.
    void salesRefusals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Eight digits set as text, without separators, are refused, although they would make a
        // valid date once split.
        QTest::newRow("bare digits") << u"data1w"_s << u"15032023"_s << Reports::Ricerche::kDataErrata;
        // Well formed but not a day of the calendar, so checking the pattern alone would let it
        // through.
        QTest::newRow("no date") << u"data2w"_s << u"31/02/2026"_s << Reports::Ricerche::kDataErrata;
        QTest::newRow("number") << u"numdaw"_s << u"5a"_s << Reports::Ricerche::numeroErrato(u"Dal Numero"_s);
        QTest::newRow("code") << u"codcliw"_s << u"x"_s << Reports::Ricerche::numeroErrato(u"Codice"_s);
    }
    void salesRefusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        vendite();
        Fil02* w = fil02();
        w->Command1->click();
        const QStringList before = stati02();
        QCOMPARE(before.size(), 4);
        // The list is closed first, so that finding it open at the end could only mean the refused
        // search had gone on.
        registry_->find(u"fil03"_s)->close();
        // From number 7 a search would keep only B2026/7, so a run that should have been refused
        // would show up as changed rows. It comes before the bad text because one case spoils this
        // same box.
        w->numdaw->setText(u"7"_s);
        w->findChild<QLineEdit*>(box)->setText(text);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        QCOMPARE(stati02(), before);
        QVERIFY(!isOpen(u"fil03"_s));
    }

    void salesFailureKeepsRows()
    {
        vendite();
        Fil02* w = fil02();
        w->Command1->click();
        const QStringList before = stati02();
        // Invoices can no longer be read while the notes still can, so the search may fail half
        // way. The four earlier rows must still be there afterwards, not the single note a lower
        // limit of 7 would leave.
        db().execute(u"ALTER TABLE fatte RENAME TO fatte_via"_s);
        w->numdaw->setText(u"7"_s);
        w->Command1->click();
        QVERIFY(!msgs_.shown.isEmpty());
        QCOMPARE(stati02(), before);
    }

    void salesTypeKeptAndListBringsSearchForward()
    {
        vendite();
        Fil02* w = fil02();
        choose(w->DBCombo1, u"DDTVEN"_s);
        w->Command1->click();
        QCOMPARE(stati02(), (QStringList{u"B2025/5"_s, u"B2026/7"_s}));
        auto* list = static_cast<Fil03*>(registry_->find(u"fil03"_s));
        // Either note may be in the first row, as both open the same document window, bol04.
        list->flex1->setCurrentIndex(list->flex1->model()->index(0, 1));
        list->apri();
        QVERIFY(registry_->find(u"bol04"_s));
        registry_->find(u"bol04"_s)->close();
        list->close();
        QVERIFY(!isOpen(u"fil03"_s));
        QVERIFY(w->isVisible());
        // The type chosen before the first search is still held by the window after the list has
        // closed, so the next search uses it again.
        QCOMPARE(w->cod_tipo_doc(), fixedText(u"DDTVEN"_s, 13));
        w->numdaw->setText(u"6"_s);
        w->Command1->click();
        QCOMPARE(stati02(), (QStringList{u"B2026/7"_s}));
        // Closed meanwhile: the list opens it afresh, with no type.
        w->close();
        // From here w is no longer used. The window that the list opens is looked up again in the
        // registry.
        QVERIFY(!isOpen(u"FIL02"_s));
        QVERIFY(isOpen(u"fil03"_s));
        registry_->find(u"fil03"_s)->close();
        QVERIFY(isOpen(u"FIL02"_s));
        QCOMPARE(static_cast<Fil02*>(registry_->find(u"FIL02"_s))->cod_tipo_doc(), QString());
    }

    // Covers the two ways of filling the customer boxes: Return on a code, and F3 on the name
    // followed by a choice from the pick-list.
    void salesCustomer()
    {
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 10}, {u"dsccliente"_s, u"ROSSI"_s}, {u"citta"_s, u"ROMA"_s},
                                       {u"provincia"_s, u"RM"_s}});
        Fil02* w = fil02();
        w->codcliw->setText(u"10"_s);
        w->codcliw->setFocus();
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"ROSSI"_s);
        QCOMPARE(w->prw->text(), u"RM"_s);
        w->codcliw->setText(u"11"_s);   // unknown: nothing changes
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"ROSSI"_s);
        QTest::keyClick(w->descliw, Qt::Key_F3);
        auto* pick = static_cast<RecordingWindow*>(registry_->find(u"cli04"_s));
        QVERIFY(pick);
        // Customer 20 is not in the clienti table, so the values that appear can only come from
        // the choice handed back by the pick-list.
        pick->last.handBack.deliver(Choice({{u"codcliente"_s, 20}, {u"dsccliente"_s, u"BIANCHI"_s},
                                            {u"citta"_s, u"PISA"_s}, {u"provincia"_s, u"PI"_s}}));
        QCOMPARE(w->codcliw->text(), u"20"_s);
        QCOMPARE(w->cittaw->text(), u"PISA"_s);
        QCOMPARE(w->prw->text(), u"PI"_s);
    }

    // Here y is the from-date the window opens with and e is an empty box. Row numbers refer to
    // the documents of acquisti(): 1 and 2 are heads of pass 1, 3 to 5 are loads.
    void purchases_data()
    {
        QTest::addColumn<QString>("forn");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numda");
        QTest::addColumn<QString>("numa");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("art1");
        QTest::addColumn<QString>("art2");
        QTest::addColumn<QStringList>("rows");
        const QString n0 = u"0"_s, y = u"01/01/2026"_s, e;
        // Order 2 is missing because it has no date to compare with the from-date, and load 4
        // because it belongs to 2025.
        QTest::newRow("opening") << e << e << e << n0 << n0 << y << e << e << e
                                 << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s, u"5/1"_s};
        QTest::newRow("no dates: current year, undated orders too")
            << e << e << e << n0 << n0 << e << e << e << e
            << QStringList{u"1/1"_s, u"1/2"_s, u"2/1"_s, u"3/1"_s, u"5/1"_s};
        // With only a to-date, its year sets the period: load 4 of 20 December 2025 is found and
        // nothing of 2026.
        QTest::newRow("year of the to-date") << e << e << e << n0 << n0 << e << u"31/12/2025"_s << e << e
                                             << QStringList{u"4/1"_s};
        // Zero above means no upper limit. The limit applies to the supplier's number, not to the
        // internal one: 10 and 12 pass although those documents are numbered 1 and 3 here, and
        // load 5, with number 3, drops out.
        QTest::newRow("10 and 0: lower bound") << e << e << e << u"10"_s << n0 << y << e << e << e
                                               << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s};
        QTest::newRow("delivery-note type: numbol too") << e << e << u"DDTACQ"_s << u"10"_s << u"10"_s << y << e
                                                        << e << e << QStringList{u"1/1"_s, u"1/2"_s};
        QTest::newRow("delivery-note type: numbol out") << e << e << u"DDTACQ"_s << u"11"_s << n0 << y << e << e
                                                        << e << QStringList{};
        QTest::newRow("title range") << e << e << e << n0 << n0 << y << e << u"A1"_s << u"B2"_s
                                     << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s, u"5/1"_s};
        QTest::newRow("one title") << e << e << e << n0 << n0 << y << e << u"B2"_s << u"B2"_s
                                   << QStringList{u"1/2"_s, u"3/1"_s};
        // An empty second title leaves the range open upwards. Only the two B2 lines come back,
        // since the C3 line has a zero total.
        QTest::newRow("from a title up") << e << e << e << n0 << n0 << y << e << u"B2"_s << e
                                         << QStringList{u"1/2"_s, u"3/1"_s};
        QTest::newRow("supplier") << u"7"_s << e << e << n0 << n0 << y << e << e << e
                                  << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s};
        // Unlike in the sales search, a name without a code filters nothing, so the load of
        // supplier 8 stays in.
        QTest::newRow("name alone: no filter") << e << u"MESSAGGERIE"_s << e << n0 << n0 << y << e << e << e
                                               << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s, u"5/1"_s};
        QTest::newRow("load outside the period") << e << e << e << n0 << n0 << y << u"30/11/2026"_s << e << e
                                                 << QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s};
    }
    void purchases()
    {
        QFETCH(QString, forn);
        QFETCH(QString, nome);
        QFETCH(QString, tipo);
        QFETCH(QString, numda);
        QFETCH(QString, numa);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, art1);
        QFETCH(QString, art2);
        QFETCH(QStringList, rows);
        acquisti();
        // As in sales(), one planted row must survive and the other must be cleared, this time
        // also when the search finds nothing.
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, u"ALTRA"_s}, {u"numero"_s, 99}});
        insertRow(db(), u"stati01"_s, {{u"postazione"_s, session_->postazione}, {u"numero"_s, 98}});
        Fil04* w = fil04();
        QCOMPARE(w->windowTitle(), u"Ricerche acquisti"_s);
        // The window opens with the first day of the year already filled in, which is why the
        // cases without a from-date must empty the box.
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QVERIFY(w->ProgressBar1->isHidden());
        QCOMPARE(w->DBCombo1->count(), 3);
        w->codforw->setText(forn);
        w->desforw->setText(nome);
        w->numdaw->setText(numda);
        w->numaaw->setText(numa);
        w->data1w->setText(dal);
        w->data2w->setText(al);
        w->codar1w->setText(art1);
        w->codar2w->setText(art2);
        if (!tipo.isEmpty()) choose(w->DBCombo1, tipo);
        w->Command1->click();
        QCOMPARE(stati01(), rows);
        QCOMPARE(value(u"SELECT COUNT(*) FROM stati01 WHERE postazione = 'ALTRA'"_s).toInt(), 1);
        // An empty result gives a message and no list, whereas the sales search opens its list
        // even with no rows.
        if (rows.isEmpty()) {
            QCOMPARE(msgs_.lastPrompt(), Reports::Ricerche::kNessunMovimento);
            QVERIFY(!isOpen(u"bol06a"_s));
        } else {
            QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.shown.value(0).prompt));
            auto* list = static_cast<MovementListWindow*>(registry_->find(u"bol06a"_s));
            QVERIFY(list);
            QCOMPARE(list->rowCount(), rows.size());
            // The list receives the supplier code the search was run with, and shows zero when
            // none was given.
            QCOMPARE(list->codforw->text(), forn.isEmpty() ? u"0"_s : forn);
        }
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
    }

    void purchaseRowColumns()
    {
        acquisti();
        Fil04* w = fil04();
        w->Command1->click();
        QVariantMap r = run(db(), u"SELECT * FROM stati01 WHERE numero = 1 AND bns = 1"_s).row();
        Query q = run(db(), u"SELECT numfa, datafa, dsccliente, valven, przven, codart, codcom FROM stati01 "
                            "WHERE numero = :n AND bns = 1"_s, {{u"n"_s, 1}});
        QVERIFY(q.next());
        QCOMPARE(q.text(u"numfa"_s), u"10"_s);                // the delivery-note number
        // This is the date of the note, not the order date of 2 February stored on the same head.
        QCOMPARE(q.date(u"datafa"_s), QDate(2026, 2, 1));
        QCOMPARE(q.text(u"dsccliente"_s), u"MESSAGGERIE"_s);
        // Two copies for a total of 100 give a line value of 100 and a unit price of 50.
        QCOMPARE(q.integer(u"valven"_s), units(100));
        QCOMPARE(q.integer(u"przven"_s), units(50));
        QCOMPARE(q.text(u"codart"_s).trimmed(), u"A1"_s);
        QCOMPARE(q.integer(u"codcom"_s), 0);
        q = run(db(), u"SELECT numfa, datafa FROM stati01 WHERE numero = 3"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"numfa"_s), u"12"_s);
        QCOMPARE(q.date(u"datafa"_s), QDate(2026, 3, 10));
    }

    void purchaseRefusals_data()
    {
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("message");
        // Both dates are valid and in order; the search is refused only because they fall in
        // different years.
        QTest::newRow("two years") << u"01/12/2025"_s << u"31/01/2026"_s << Reports::Ricerche::kAnniDiversi;
        QTest::newRow("no date") << u"32/01/2026"_s << QString() << Reports::Ricerche::kDataErrata;
    }
    void purchaseRefusals()
    {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, message);
        acquisti();
        Fil04* w = fil04();
        w->Command1->click();
        const QStringList before = stati01();
        // The first search runs with the opening values and finds 1/1, 1/2, 3/1 and 5/1. The
        // refused one must leave exactly these.
        QCOMPARE(before.size(), 4);
        w->data1w->setText(dal);
        w->data2w->setText(al);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), message);
        QCOMPARE(stati01(), before);
    }

    void purchaseKeys()
    {
        acquisti();
        Fil04* w = fil04();
        // The box opens with a date in it, so it is emptied before typing; otherwise the digits
        // would be added to that text.
        w->data1w->clear();
        w->data1w->setFocus();
        QTest::keyClicks(w->data1w, u"1503"_s);
        // Day and month are enough: after the fourth digit the year is filled in and the cursor
        // moves to the next date box without Return.
        QCOMPARE(w->data1w->text(), u"15/03/2026"_s);
        QCOMPARE(w->focusWidget(), w->data2w);
        // A filled supplier code: the supplier, then the title lookup.
        w->codforw->setText(u"7"_s);
        w->codforw->setFocus();
        QTest::keyClick(w->codforw, Qt::Key_Return);
        QCOMPARE(w->desforw->text(), u"MESSAGGERIE"_s);
        QCOMPARE(w->cittaw->text(), u"MILANO"_s);
        // Return on the supplier goes straight on to the title lookup. With no title entered that
        // lookup complains, and the cursor stops in the title box.
        QCOMPARE(msgs_.lastPrompt(), Reports::Ricerche::kArticoloAssente);
        QCOMPARE(w->focusWidget(), w->codar1w);
        // Dall'Articolo confirmed with All'Articolo empty: that title alone.
        w->codar1w->setText(u"A1"_s);
        QTest::keyClick(w->codar1w, Qt::Key_Return);
        QCOMPARE(w->codar2w->text(), u"A1"_s);
        QCOMPARE(w->desar2w->text(), u"LIBRO A1"_s);
        QCOMPARE(w->focusWidget(), w->codar2w);
        // F3 on the name box: the supplier pick-list answers this window.
        QTest::keyClick(w->desforw, Qt::Key_F3);
        auto* pick = static_cast<RecordingWindow*>(registry_->find(u"for04"_s));
        QVERIFY(pick);
        // Supplier 8 has no row in distributori, so code and name can only come from this choice.
        pick->last.handBack.deliver(Choice({{u"coddistrib"_s, 8}, {u"dscdistrib"_s, u"ALTRO"_s}}));
        QCOMPARE(w->codforw->text(), u"8"_s);
        QCOMPARE(w->desforw->text(), u"ALTRO"_s);
    }

    // An order of 10 copies at 14,00 turned into a note that delivered 6 and
    // moved them into stock, the other 4 loaded later; an order of 5 still
    // open. The note is listed by what came, 6 / 84,00, the order by what
    // it ordered; the copies moved by the stock-moving documents are 10.
    void shortNoteListedByWhatCame()
    {
        // The types are inserted here and not through tipo() because this test also needs maga,
        // which marks the documents that move stock: note and load do, the order does not.
        for (const auto& [code, maga] : {std::pair{u"DDTACQ"_s, u"SI"_s}, {u"ORDFOR"_s, u"NO"_s}, {u"FATTACQIMM"_s, u"SI"_s}})
            insertRow(db(), u"tipodoc"_s, {{u"coddoc"_s, fixedText(code, 13)}, {u"dscdoc"_s, code}, {u"posi"_s, u"A"_s},
                                           {u"maga"_s, maga}});
        const auto testao = [&](qint32 n, const QString& tipo, const QString& fl2ts) {
            insertRow(db(), u"testao"_s,
                      {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, n}, {u"tipodoc"_s, fixedText(tipo, 13)},
                       {u"codfor"_s, 7}, {u"dscdistrib"_s, u"MESSAGGERIE"_s}, {u"numbol"_s, u"10"_s},
                       {u"datbol"_s, QDate(2026, 2, 1)}, {u"fl2ts"_s, fl2ts}, {u"dataor"_s, QDate(2026, 2, 1)}});
        };
        // A line in ordini is valued on quantita and one in ordinif on quanci. The note is
        // therefore stored with 10 times 14, or 140, and the expected 84 cannot be a plain copy of
        // that total.
        const auto riga = [&](const QString& table, qint32 n, double quantita, double quanci) {
            insertRow(db(), table,
                      {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                       {u"articoli"_s, u"A1"_s}, {u"quantita"_s, quantita}, {u"quanci"_s, quanci},
                       {u"costof"_s, units(14)}, {u"totrig"_s, units(14 * (table == u"ordini"_s ? quantita : quanci))},
                       {u"iva"_s, u"04"_s}, {u"unitam"_s, u"PZ"_s}});
        };
        testao(1, u"DDTACQ"_s, u"B"_s);
        // Ten ordered and six delivered. The missing four arrive with load 3 below.
        riga(u"ordini"_s, 1, 10, 6);
        testao(2, u"ORDFOR"_s, u"O"_s);
        riga(u"ordini"_s, 2, 5, 5);
        insertRow(db(), u"testaof"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 3}, {u"tipodoc"_s, fixedText(u"FATTACQIMM"_s, 13)},
                   {u"codfor"_s, 7}, {u"dscfornitore"_s, u"MESSAGGERIE"_s}, {u"datafa"_s, QDate(2026, 3, 1)},
                   {u"annofa"_s, 2026}, {u"dataor"_s, QDate(2026, 3, 1)}});
        riga(u"ordinif"_s, 3, 4, 4);
        Fil04* w = fil04();
        w->Command1->click();
        QStringList righe;
        Query q = run(db(), u"SELECT numero, qua, valven FROM stati01 WHERE postazione = :p ORDER BY numero"_s,
                      {{u"p"_s, session_->postazione}});
        while (q.next())
            righe << u"%1|%2|%3"_s.arg(q.integer(u"numero"_s)).arg(q.currency(u"qua"_s).format(u"0"))
                         .arg(q.currency(u"valven"_s).format(u"0.00"));
        // Six copies at 14 make 84, the open order of five makes 70 and the load of four makes 56.
        QCOMPARE(righe, (QStringList{u"1|6|84,00"_s, u"2|5|70,00"_s, u"3|4|56,00"_s}));
        auto* list = static_cast<MovementListWindow*>(registry_->find(u"bol06a"_s));
        QVERIFY(list);
        // Six from the note and four from the load. The five copies of the order are listed but
        // not counted, as its type has maga set to NO.
        QCOMPARE(list->findChild<QLineEdit*>(u"quanw"_s)->text(), u"10,00"_s);
    }

    void purchaseListBringsSearchForward()
    {
        acquisti();
        Fil04* w = fil04();
        w->Command1->click();
        // The search window is sent behind the others, so that closing the list has something to
        // bring back.
        w->lower();
        registry_->find(u"bol06a"_s)->close();
        QVERIFY(!isOpen(u"bol06a"_s));
        QVERIFY(w->isVisible());
        // A second search finds only its own rows.
        w->codforw->setText(u"7"_s);
        w->Command1->click();
        // Load 5 belongs to supplier 8 and was among the rows of the first search. Its absence
        // shows that the second search replaced those rows and did not add to them.
        QCOMPARE(stati01(), (QStringList{u"1/1"_s, u"1/2"_s, u"3/1"_s}));
    }
};

// Supplies main() and runs the private slots. The moc include after it is needed because a class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestSearches)
#include "tst_searches.moc"
