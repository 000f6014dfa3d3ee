// The web-shop and contacts windows as the clerk uses them: their boxes and
// captions, a date that is not a date stopping the run before any file, the
// empty selection keeping "Crea File", a finished run hiding it and showing
// the count, and the cover buttons' messages.

#include "app/schema.h"
#include "db/query.h"
#include "exchange/ord06.h"
#include "exchange/webshop.h"
#include "exchange/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {
// The fixture gets this fixed day, so the date boxes open on it. The expected text 07/03/2026 in
// layout is this date written out by hand, so both must change together; rows dated kOggi count as
// today's.
const QDate kOggi(2026, 3, 7);
}

// QObject has to stay the first base, because moc requires it there when a class inherits from
// several.
class TestOrd06 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrd06() : WindowFixture(kOggi) {}

private slots:
    void initTestCase()
    {
        // A skip raised in initTestCase makes QtTest skip the whole class, so a fixture that
        // cannot start shows as skipped with its reason and not as a row of failures.
        if (!start(App::companySchema(), registerExchangeWindows)) QSKIP(qPrintable(skipReason()));
    }
    void cleanupTestCase() { stop(); }
    void init()
    {
        registry_->closeAll();
        // Windows waiting in deleteLater are destroyed here, before the tables are emptied and the
        // next test opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run(inst_->db(), u"DELETE FROM articoli"_s);
        run(inst_->db(), u"DELETE FROM clienti"_s);
        // The tests check whether files exist in kv, so one left by an earlier run would break
        // badDate or let emptyKeepsButton pass for nothing.
        QDir(inst_->paths().file(u"kv"_s)).removeRecursively();
        msgs_.shown.clear();
        msgs_.answers.clear();
    }
    void layout_data();
    void layout();
    void badDate_data();
    void badDate();
    void emptyKeepsButton();
    void productRun();
    void contactsOnlyModifiedReadsDates();
    void noIncomingFolder();
    void alignWithoutTransferFile();

private:
    // The cast is unchecked: name must be one the registry builds as an Ord06. A null from the
    // registry stays null, which layout tests before using the pointer.
    Ord06* open(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<Ord06*>(registry_->open(name));
    }
    QString anag() { return inst_->paths().file(u"kv/anag.csv"_s); }
};

void TestOrd06::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("pictures");
    QTest::newRow("products") << u"Ord06a"_s << u"Nr.articoli"_s << true;
    QTest::newRow("contacts") << u"Ord06b"_s << u"Nr.Clienti"_s << false;
}

void TestOrd06::layout()
{
    QFETCH(QString, name);
    Ord06* w = open(name);
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), QString());
    QCOMPARE(w->findChild<QLineEdit*>(u"data1w"_s)->text(), u"07/03/2026"_s);
    QCOMPARE(w->findChild<QLineEdit*>(u"data2w"_s)->text(), u"07/03/2026"_s);
    // "alt" is the selection a fresh window starts with; the other tests have to check "gio"
    // themselves to get the modified rows.
    QVERIFY(w->findChild<QRadioButton*>(u"alt"_s)->isChecked());
    QCOMPARE(w->findChild<QRadioButton*>(u"gio"_s)->text(), u"Solo Modificati"_s);
    QCOMPARE(w->findChild<QPushButton*>(u"Command1"_s)->text(), u"Crea File"_s);
    QCOMPARE(w->findChild<QPushButton*>(u"Command4"_s)->text(), u"Allinea immaggini"_s);
    QCOMPARE(w->findChild<QPushButton*>(u"Command2"_s)->text(), u"Esci"_s);
    QTEST(w->findChild<QLabel*>(u"Label1"_s)->text(), "label");
    // isVisible() is true only if the window itself is shown, so the products row also proves that
    // open() displays it. Without that, the hidden progress bar below would prove nothing.
    QTEST(w->Command3->isVisible(), "pictures");
    QVERIFY(!w->ProgressBar1->isVisible());
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
}

void TestOrd06::badDate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onlyModified");
    // Products with "Solo Modificati" is left out on purpose of this table: that combination reads
    // no date, as productRun shows.
    QTest::newRow("products, all") << u"Ord06a"_s << false;
    QTest::newRow("contacts, all") << u"Ord06b"_s << false;
    QTest::newRow("contacts, only modified") << u"Ord06b"_s << true;
}

void TestOrd06::badDate()
{
    QFETCH(QString, name);
    QFETCH(bool, onlyModified);
    Ord06* w = open(name);
    w->gio->setChecked(onlyModified);
    // Neither day 32 nor month 13 exists. data2w keeps its valid opening date, so the first box
    // alone must stop the run.
    w->data1w->setText(u"32/13/2026"_s);
    w->Command1->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione... Data non valida"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(!QFile::exists(anag()));
    QVERIFY(!QFile::exists(inst_->paths().file(u"kv/clienti.csv"_s)));
    QVERIFY(w->Command1->isVisible());
}

void TestOrd06::emptyKeepsButton()
{
    Ord06* w = open(u"Ord06a"_s);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione archivio vuoto"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    // Unlike a bad date, an empty selection is noticed after the file has been created, so the
    // file is expected here.
    QVERIFY(QFile::exists(anag()));
    QVERIFY(w->Command1->isVisible());
}

void TestOrd06::productRun()
{
    // Of these two rows the "Solo Modificati" run must take the first and leave out the second,
    // although the second is dated today.
    insertRow(inst_->db(), u"articoli"_s, {{u"codart"_s, u"978880000001"_s}, {u"aggiornacopertina"_s, u"A"_s}});
    insertRow(inst_->db(), u"articoli"_s,
              {{u"codart"_s, u"978880000002"_s}, {u"qgia"_s, 2}, {u"datreg"_s, kOggi}});
    Ord06* w = open(u"Ord06a"_s);
    w->gio->setChecked(true);
    w->data1w->setText(u"not read"_s);   // "Solo Modificati" reads no date
    w->Command1->click();
    // The message names a fixed c:\kv path, while the file itself is read back from the fixture's
    // folder through anag(). The double blank after the name is part of the expected text.
    QCOMPARE(msgs_.lastPrompt(), u"Elaborazione terminata,il file c:\\kv\\anag.csv  è stato preparato "_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QCOMPARE(w->Label1->text(), u"Nr.articoli   1"_s);
    QVERIFY(!w->Command1->isVisible());
    QVERIFY(!w->ProgressBar1->isVisible());
    QFile f(anag());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray body = f.readAll();
    QVERIFY(body.startsWith(Exchange::WebShop::intestazioneProdotti()));
    // One line end for the heading and one for the single product.
    QCOMPARE(body.count('\n'), 2);
    // The stored code has 12 digits and the file carries 13. Weighted 1,3,1,3 and so on,
    // 978880000001 sums to 73, and 7 more reach 80, so the check digit is 7.
    QVERIFY(body.contains(";9788800000017;"));
}

void TestOrd06::contactsOnlyModifiedReadsDates()
{
    // Both date boxes open on kOggi, so the range is that single day: the contact of today is
    // counted and the one dated a day earlier is not.
    insertRow(inst_->db(), u"clienti"_s,
              {{u"codcliente"_s, 1}, {u"dsccliente"_s, u"Oggi"_s}, {u"telefono1"_s, u"1"_s}, {u"dtatti"_s, kOggi}});
    insertRow(inst_->db(), u"clienti"_s,
              {{u"codcliente"_s, 2}, {u"dsccliente"_s, u"Ieri"_s}, {u"telefono1"_s, u"2"_s},
               {u"dtatti"_s, kOggi.addDays(-1)}});
    Ord06* w = open(u"Ord06b"_s);
    w->gio->setChecked(true);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"Elaborazione terminata,il file c:\\kv\\clienti.csv  è stato preparato "_s);
    QCOMPARE(w->Label1->text(), u"Nr.Clienti   1"_s);
}

void TestOrd06::noIncomingFolder()
{
    Ord06* w = open(u"Ord06a"_s);
    // Pressed on the products window, since the contacts window keeps Command3 hidden.
    w->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), u"File dati non esiste ..."_s);
}

void TestOrd06::alignWithoutTransferFile()
{
    Ord06* w = open(u"Ord06b"_s);
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    // Just the file name is compared, which leaves the rest of the message free to change.
    QVERIFY(msgs_.lastPrompt().contains(u"datitemp.db"_s));
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
}

QTEST_MAIN(TestOrd06)
#include "tst_ord06.moc"
