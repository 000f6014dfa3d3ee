// The stock-count list selection art17 and the list it prints: the choices
// kept as they are made, which titles each selection lists and in what
// order, and the printed page.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "catalogue.h"
#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "titles/art17.h"
#include "titles/stockcount.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles;
using Catalogue::title;

// Drives the art17 window and the function stampaListaConta against one company database opened by
// initTestCase, which skips the run when it cannot start. Before each test init empties the two
// catalogue tables, stores the same four titles and builds a fresh window registry; cleanup closes
// the windows again. The window tests check the SceltaConta that the controls fill in. The listing
// tests build a SceltaConta themselves, print to a RecordingDevice and read the result back from
// its recorded lines.
class TestArt17 : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestArt17() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void confirmAtOnce();
    void choicesKeptAsMade();
    void listing_data();
    void listing();
    void printedPage();
    void manyPages();

private:
    Art17* open() { return dynamic_cast<Art17*>(registry_->open(u"art17"_s)); }
    // The codes printed, in order.
    QStringList printed(const SceltaConta& s)
    {
        RecordingDevice rec;
        Page page(rec);
        stampaListaConta(page, inst_->db(), s, clock_.today(), u"LIBRERIA ALFA"_s);
        page.endDoc();
        QStringList out;
        // Matches text drawn at the left edge and captures its vertical position and content: text
        // 0 61 "B2" gives 61 and B2. Only positions of 53 or more are kept, so headings higher up
        // the left edge are not taken for codes.
        static const QRegularExpression line(u"^text 0 ([0-9.]+) \"(.*)\"$"_s);
        for (const QString& l : rec.lines()) {
            const QRegularExpressionMatch m = line.match(l);
            if (m.hasMatch() && m.captured(1).toDouble() >= 53) out.append(m.captured(2));
        }
        return out;
    }
};

void TestArt17::initTestCase()
{
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_->cod_utente = 1;
    session_->des_utente = u"LIBRERIA ALFA"_s;
}

void TestArt17::init()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM articoli"_s);
    run(db, u"DELETE FROM distributori"_s);
    run(db, u"INSERT INTO distributori (coddistrib, dscdistrib) VALUES (4, 'MESSAGGERIE'), (7, 'FASTBOOK')"_s);
    // Insertion order, code order and title order all differ, so a list that ignores the chosen
    // order cannot pass by luck.
    title(db, u"B3"_s, u"CANDIDO"_s, {{u"distrib"_s, u"MESSAGGERIE"_s}, {u"qgia"_s, 2}});
    title(db, u"B1"_s, u"ZANNA BIANCA"_s, {{u"distrib"_s, u"FASTBOOK"_s}, {u"qgia"_s, 0}});
    // The blanks after the distributor's name and the negative quantity are deliberate: listing
    // expects this title under MESSAGGERIE and among those without stock.
    title(db, u"B2"_s, u"ANNA KARENINA"_s, {{u"distrib"_s, u"MESSAGGERIE  "_s}, {u"qgia"_s, -1}});
    title(db, u"B4"_s, u"BEL AMI"_s, {{u"distrib"_s, u"FASTBOOK"_s}, {u"qgia"_s, 5}});
    msgs_.shown.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestArt17::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Deferred deletions need an explicit push here, so that closed windows are really gone before
    // the registry is dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestArt17::confirmAtOnce()
{
    Art17* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Articoli"_s);
    QVERIFY(w->Option3->isChecked() && w->Option4->isChecked());
    // With nothing touched the selection is "4", every title, and the order is a blank although
    // Option3 shows as checked; listing_data has the sequence a blank order gives.
    QCOMPARE(w->scelta().modo_elenco, u"4"_s);
    QCOMPARE(w->scelta().filtro_stato, u" "_s);
    QCOMPARE(w->scelta().cod_distributore, 0);
    QCOMPARE(w->DBCombo2->count(), 2);
    // FASTBOOK comes first though its code is the higher one, 7 against 4, and it was inserted
    // second, so a position in the box says nothing about the code.
    QCOMPARE(w->DBCombo2->itemText(0), u"FASTBOOK"_s);
    QSignalSpy closed(w, &QObject::destroyed);
    w->conferma();
    QCOMPARE(w->modo_ricerca_art(), u'G');
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isOpen(u"art17"_s));
    // No printer on a test machine: the list becomes a PDF file.
    QCOMPARE(msgs_.shown.size(), 1);
    const QString file = msgs_.lastPrompt().section(u"Lista salvata in "_s, 1);
    QVERIFY2(QFile::exists(file), qPrintable(msgs_.lastPrompt()));
}

void TestArt17::choicesKeptAsMade()
{
    Art17* w = open();
    w->Option5->click();
    QCOMPARE(w->scelta().modo_elenco, u"5"_s);
    w->Option4->click();
    QCOMPARE(w->scelta().modo_elenco, u"4"_s);
    w->Option2->click();
    QCOMPARE(w->scelta().filtro_stato, u"2"_s);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it by hand.
    w->DBCombo2->setCurrentIndex(1);
    emit w->DBCombo2->activated(1);
    QCOMPARE(w->scelta().cod_distributore, 4);
    QCOMPARE(w->scelta().des_distributore, u"MESSAGGERIE"_s);
    // Closing prints nothing.
    w->Command2->click();
    QVERIFY(!isOpen(u"art17"_s));
    QVERIFY(msgs_.shown.isEmpty());
}

void TestArt17::listing_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("distributor");
    QTest::addColumn<QStringList>("codes");
    // B3 comes before B2, against the alphabet of their titles, because B2's distributor name is
    // stored with trailing blanks and sorts after the bare name.
    QTest::newRow("all, by distributor (no order chosen)") << u"4"_s << u" "_s << 0
                                                           << QStringList{u"B4"_s, u"B1"_s, u"B3"_s, u"B2"_s};
    QTest::newRow("all, by code") << u"4"_s << u"1"_s << 0 << QStringList{u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s};
    QTest::newRow("all, alphabetical") << u"4"_s << u"2"_s << 0 << QStringList{u"B2"_s, u"B4"_s, u"B3"_s, u"B1"_s};
    QTest::newRow("with stock") << u"5"_s << u"1"_s << 0 << QStringList{u"B3"_s, u"B4"_s};
    // A quantity of 0 (B1) and one of -1 (B2) both count as without stock.
    QTest::newRow("without stock") << u"6"_s << u"1"_s << 0 << QStringList{u"B1"_s, u"B2"_s};
    QTest::newRow("one distributor, its name stored with blanks") << u"4"_s << u"1"_s << 4
                                                                  << QStringList{u"B2"_s, u"B3"_s};
    QTest::newRow("one distributor, with stock") << u"5"_s << u"3"_s << 7 << QStringList{u"B4"_s};
}

void TestArt17::listing()
{
    QFETCH(QString, selection);
    QFETCH(QString, order);
    QFETCH(int, distributor);
    QFETCH(QStringList, codes);
    SceltaConta s;
    s.modo_elenco = selection;
    s.filtro_stato = order;
    s.cod_distributore = distributor;
    s.des_distributore = distributor == 4 ? u"MESSAGGERIE"_s : distributor == 7 ? u"FASTBOOK"_s : QString();
    QCOMPARE(printed(s), codes);
}

void TestArt17::printedPage()
{
    SceltaConta s;
    s.filtro_stato = u"2"_s;
    s.cod_distributore = 4;
    s.des_distributore = u"MESSAGGERIE"_s;
    RecordingDevice rec;
    Page page(rec);
    // Returns the number of titles listed, here B2 and B3. The fixture's fixed date keeps the page
    // identical from run to run.
    QCOMPARE(stampaListaConta(page, inst_->db(), s, clock_.today(), u"LIBRERIA ALFA"_s), 2);
    page.endDoc();
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"print/stock_count_list.txt"_s);
}

void TestArt17::manyPages()
{
    Database& db = inst_->db();
    // Numbers are padded to three digits, so 7 gives C007. These 120 titles and the four from init
    // make the 124 expected below.
    for (int i = 0; i < 120; ++i) title(db, u"C%1"_s.arg(i, 3, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i));
    RecordingDevice rec;
    Page page(rec);
    QCOMPARE(stampaListaConta(page, db, SceltaConta{}, clock_.today(), u"LIBRERIA ALFA"_s), 124);
    const PrintReport report = page.endDoc();
    QVERIFY(report.pages > 1);
    // Each page has its heading, and no line goes below the bottom.
    QCOMPARE(rec.lines().filter(u"\"Lista Articoli per rilevazione Inventario\""_s).size(), report.pages);
    // The third blank-separated field of a text line is its vertical position.
    for (const QString& l : rec.lines().filter(QRegularExpression(u"^text "_s)))
        QVERIFY2(l.section(u' ', 2, 2).toDouble() < 630, qPrintable(l));
}

QTEST_MAIN(TestArt17)
#include "tst_art17.moc"
