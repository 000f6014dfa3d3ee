// The first-load windows: their two sets of texts, a run on its own thread
// reported in the register, the message of a missing file, runs stacked in
// the register, and the question that goes on after a stopped run.

#include "app/schema.h"
#include "catalogue.h"
#include "exchange/aggcat.h"
#include "exchange/windows.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Drives the two first-load windows through their own widgets against a test database: a path goes
// into Text1, Command1 starts the run, and the outcome is read from Text2, ProgressBar1, the
// recorded messages and the articoli table. Tests share one database, one message recorder and one
// temporary folder, so init() closes the windows and empties tables and messages before each.
// runOn() waits for the end of a run; closingStopsTheRun() clicks by itself because it has to act
// while the run is still going.
class TestAggcat : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestAggcat() : WindowFixture(QDate(2025, 3, 20)) {}

private slots:
    void initTestCase();
    void cleanupTestCase() { stop(); }
    void init();
    void texts_data();
    void texts();
    void loadsAFile();
    void missingFile();
    void goesOnAfterAStop();
    void closingStopsTheRun();

private:
    Aggcat* open(const QString& name) { return static_cast<Aggcat*>(registry_->open(name)); }
    // Runs the window on `path` and waits for the run to end.
    void runOn(Aggcat* w, const QString& path)
    {
        // The spy's wait() counts signals arriving after it starts, so runEnded has to come from
        // the event loop and not from inside click(), even when the path is empty.
        QSignalSpy ended(w, &Aggcat::runEnded);
        w->Text1->setText(path);
        w->Command1->click();
        QVERIFY(ended.wait(120000));
    }
    QString file(const QList<QByteArray>& lines)
    {
        // The counter gives each call its own file (primo1.txt, primo2.txt), so two files of one
        // test cannot overwrite each other.
        const QString path = dir_.filePath(u"primo%1.txt"_s.arg(++files_));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("file di prova non scritto");
        for (const QByteArray& l : lines) f.write(l + "\r\n");
        return path;
    }
    qint64 titles() { return value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(); }

    QTemporaryDir dir_;
    int files_ = 0;
};

void TestAggcat::initTestCase()
{
    if (!start(App::companySchema(), registerExchangeWindows)) QSKIP(qPrintable(skipReason()));
}

void TestAggcat::init()
{
    registry_->closeAll();
    // Carries out pending deferred deletions now, so no window of the previous test is left while
    // its tables are emptied.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* table : {"articoli", "editori", "editori_arianna"})
        run(inst_->db(), u"DELETE FROM %1"_s.arg(QString::fromLatin1(table)));
    msgs_.shown.clear();
    // An answer left in the queue would reply to a question of the next test.
    msgs_.answers.clear();
}

void TestAggcat::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::newRow("Aggcat_02")
        << u"Aggcat_02"_s << u"Primo Impianto catalogo Arianna"_s << QString()
        << u"Inserire le coordinate del file contenente il primo impianto di Arianna e premere OK"_s;
    QTest::newRow("Aggcat_03") << u"Aggcat_03"_s << u"Invioa Articoli al Sito"_s << u"INVIA"_s << QString();
}

void TestAggcat::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, label);
    Aggcat* w = open(name);
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->Command1->text(), button);
    QCOMPARE(w->Command1->toolTip(), u"Aggiornare il catalogo con il file di primo impianto Arianna"_s);
    QCOMPARE(w->Label1->text(), label);
    QVERIFY(w->Text1->text().isEmpty());
    QVERIFY(w->Text2->isReadOnly());
    QVERIFY(!w->ProgressBar1->isVisible());
    QVERIFY(w->width() <= 1366 && w->height() <= 768);
}

void TestAggcat::loadsAFile()
{
    Aggcat* w = open(u"Aggcat_03"_s);
    const QString path = file(firstLoadLines(3));
    runOn(w, path);
    QCOMPARE(titles(), 3);
    QVERIFY(w->ProgressBar1->isVisible());
    QCOMPARE(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    QVERIFY(w->Command1->isEnabled());
    const QStringList first = w->Text2->toPlainText().split(u'\n');
    QCOMPARE(first.value(0), u"Elaborazione archivio "_s + path);
    QCOMPARE(first.value(1), u"Titoli in elaborazione: 3"_s);
    QVERIFY(msgs_.shown.isEmpty());

    // A second run goes under the first.
    runOn(w, path);
    const QStringList both = w->Text2->toPlainText().split(u'\n');
    QCOMPARE(both.mid(0, first.size()), first);
    QCOMPARE(both.value(first.size()), u"Elaborazione archivio "_s + path);
    // The same three codes are loaded twice: the second run has to find the existing titles, or
    // the count would be 6.
    QCOMPARE(titles(), 3);
}

void TestAggcat::missingFile()
{
    Aggcat* w = open(u"Aggcat_02"_s);
    w->show();
    w->activateWindow();
    // An empty path gives the message alone: no line in the register, no bar, and the focus back
    // on the path.
    runOn(w, QString());
    QCOMPARE(msgs_.lastPrompt(), u"ARCHIVIO INESISTENTE"_s);
    QVERIFY(w->Text2->toPlainText().isEmpty());
    QVERIFY(!w->ProgressBar1->isVisible());
    QCOMPARE(w->focusWidget(), w->Text1);

    // A path that is given but does not exist also gets its opening line in the register before
    // the message.
    runOn(w, dir_.filePath(u"nessuno.txt"_s));
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(w->Text2->toPlainText(), u"Elaborazione archivio "_s + dir_.filePath(u"nessuno.txt"_s));
}

void TestAggcat::goesOnAfterAStop()
{
    const QString path = file(firstLoadLines(10005));
    failOn(inst_->db(), u"9780000100030"_s);
    Aggcat* w = open(u"Aggcat_02"_s);
    runOn(w, path);
    QCOMPARE(titles(), 10000);
    QVERIFY(w->Text2->toPlainText().endsWith(u"Elaborazione interrotta: registrati i titoli fino alla riga 10001"_s));
    healed(inst_->db());

    msgs_.answers = {Msg::AnswerYes};
    runOn(w, path);
    // Messages are not cleared between the two runs, so a size of 1 also proves that the stop
    // itself opened no box.
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"L'elaborazione precedente di questo archivio si è interrotta: i titoli fino alla "
                                 "riga 10001 sono registrati. Vuoi riprendere dalla riga 10002 ?"_s);
    QCOMPARE(msgs_.shown.last().style, Msg::YesNo | Msg::Question);
    QCOMPARE(titles(), 10005);
    QVERIFY(w->Text2->toPlainText().contains(u"Elaborazione ripresa dalla riga 10002"_s));
    QCOMPARE(value(u"SELECT tipo FROM articoli WHERE codart = '9780000000010'"_s).toString(), u"AE"_s);

    // Done: the next run starts from the beginning, without asking.
    runOn(w, path);
    QCOMPARE(msgs_.shown.size(), 1);
}

void TestAggcat::closingStopsTheRun()
{
    // 12000 titles make a batch of 10000 and one of 2000. Where the close lands depends on timing,
    // hence the three accepted counts below.
    const QString path = file(firstLoadLines(12000));
    Aggcat* w = open(u"Aggcat_02"_s);
    w->Text1->setText(path);
    w->Command1->click();
    QVERIFY(w->running());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isOpen(u"Aggcat_02"_s));
    // Whole batches only.
    const qint64 n = titles();
    QVERIFY2(n == 0 || n == 10000 || n == 12000, qPrintable(QString::number(n)));
}

QTEST_MAIN(TestAggcat)
#include "tst_aggcat.moc"
