// The printer choices: the workstation's list by name, printer 1 chosen by the
// user (position 0 included), printer 2 in its place when none is chosen, and
// the printer current for the program.

#include "core/clock.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "scriptedmessages.h"
#include "shell/controldb.h"
#include "shell/mainmenu.h"
#include "shell/printers.h"
#include "shell/printerwindows.h"
#include "session/session.h"
#include "shell/windows.h"
#include "ui/registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Opens the two printer windows through the registry and checks what they leave in the session.
// init() writes a list of three names in which a printer's code is its position: Zeta laser 0,
// Alfa etichette 1, Beta ufficio 2. The combo box sorts by name, so a row in it is not a code.
// Tests fill the session's printer fields before open(), since the window reads them on loading,
// then choose with scegli(), click a button and compare the session and the messages.
class TestPrinterWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selprintLoads();
    void selprintKeepsPositionZero();
    void selprintWithoutChoiceTakesPrinter2();
    void selprintCopies_data();
    void selprintCopies();
    void prtscrChoosesPrinter1();
    void prtscrMakesCurrent();
    void prtscrNotInstalled();
    void listMadeWhenMissing();
    void offeredFromTheFileMenu();

private:
    void listPrinters(const QStringList& names);
    // Gives null when the name is not registered for that class.
    template <typename W> W* open(const QString& name) { return qobject_cast<W*>(registry_->open(name)); }

    // Made anew by init(), so a test does not see another's printer list; cleanup() drops the
    // session that uses the folder first.
    std::unique_ptr<QTemporaryDir> dir_;
    Schema schema_;
    std::unique_ptr<ScriptedMessages> msgs_;
    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};

void TestPrinterWindows::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    msgs_ = std::make_unique<ScriptedMessages>();
    clock_ = std::make_unique<FixedClock>(QDate(2026, 12, 16));
    session_ = std::make_unique<Session>(Paths(dir_->path()), *msgs_, *clock_, schema_);
    session_->cod_utente = 1;
    session_->des_utente = QStringLiteral("ALFA");
    registry_ = std::make_unique<WindowRegistry>(*session_, *msgs_);
    registerShellWindows(*registry_);
    // Positions as the system numbers them; the list shows them by name.
    listPrinters({QStringLiteral("Zeta laser"), QStringLiteral("Alfa etichette"), QStringLiteral("Beta ufficio")});
}

void TestPrinterWindows::cleanup()
{
    if (registry_) registry_->closeAll();
    // Windows that were closed are deleted here, while the registry and the session they refer to
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
    session_.reset();
}

// Creates the database if needed and brings it to the printer schema before filling it. A second
// call replaces the list, which prtscrMakesCurrent() relies on.
void TestPrinterWindows::listPrinters(const QStringList& names)
{
    const QString address = session_->paths.printerDatabase();
    QDir().mkpath(QFileInfo(address).absolutePath());
    auto db = Database::open(address, Database::Open::CreateIfMissing);
    upgradeSchema(*db, Shell::printerSchema());
    Shell::rebuildPrinterList(*db, names);
}

void TestPrinterWindows::selprintLoads()
{
    session_->nome_stampante1 = QStringLiteral("Beta ufficio");
    auto* w = open<Selprint>(QStringLiteral("selprint"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Selprint-Selezione Stampante "));
    QCOMPARE(w->Label4->text(), fixedText(u"ALFA", 30));
    QCOMPARE(w->copiew->text(), QStringLiteral("1"));
    // A working year of 0 becomes the current one.
    QCOMPARE(session_->anno_contabile, qint16(2026));
    QCOMPARE(w->DBCombo1->count(), 3);
    QCOMPARE(w->DBCombo1->itemText(0), QStringLiteral("Alfa etichette"));
    QCOMPARE(w->DBCombo1->currentText(), QStringLiteral("Beta ufficio"));
    // Beta ufficio is row 1 of the sorted combo but has code 2; the choice must carry the code.
    QCOMPARE(w->scelta()->codice, qint16(2));
}

void TestPrinterWindows::selprintKeepsPositionZero()
{
    session_->num_stampante1 = 1;
    session_->num_stampante2 = 2;
    // This name is not in the list, so it appears only as placeholder text and no row counts as
    // chosen.
    session_->nome_stampante1 = QStringLiteral("Vecchia");
    auto* w = open<Selprint>(QStringLiteral("selprint"));
    QCOMPARE(w->DBCombo1->placeholderText(), QStringLiteral("Vecchia"));
    QVERIFY(!w->scelta());
    w->scegli(w->DBCombo1->findText(QStringLiteral("Zeta laser")));
    // scegli() stores the choice at once; the click on Command2 must then leave the 0 alone and
    // not put printer 2 in its place.
    QCOMPARE(session_->num_stampante1, qint16(0));
    w->Command2->click();
    // The printer at position 0 is a choice, not "none".
    QCOMPARE(session_->num_stampante1, qint16(0));
    QCOMPARE(session_->nome_stampante1, QStringLiteral("Zeta laser"));
    QCOMPARE(session_->num_copie, qint16(1));
    QVERIFY(msgs_->shown.isEmpty());
}

void TestPrinterWindows::selprintWithoutChoiceTakesPrinter2()
{
    // The same 0 as after choosing Zeta laser, but here nothing was chosen, because the name is
    // not in the list. Command2 therefore takes printer 2, code 1, Alfa etichette.
    session_->num_stampante1 = 0;
    session_->num_stampante2 = 1;
    session_->nome_stampante1 = QStringLiteral("Non installata");
    auto* w = open<Selprint>(QStringLiteral("selprint"));
    w->Command2->click();
    QCOMPARE(session_->num_stampante1, qint16(1));
    QCOMPARE(session_->nome_stampante1, QStringLiteral("Alfa etichette"));
}

void TestPrinterWindows::selprintCopies_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("copies");   // 0: refused
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
}

void TestPrinterWindows::selprintCopies()
{
    QFETCH(QString, typed);
    QFETCH(int, copies);
    // No row uses 9, so a refused entry can be seen to have left the number alone.
    session_->num_copie = 9;
    auto* w = open<Selprint>(QStringLiteral("selprint"));
    w->copiew->setText(typed);
    w->Command2->click();
    if (copies == 0) {
        QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Attenzione !!! Indicare il numero di copie."));
        QVERIFY(w->isVisible());
        QCOMPARE(session_->num_copie, qint16(9));
    } else {
        QVERIFY(msgs_->shown.isEmpty());
        QCOMPARE(session_->num_copie, qint16(copies));
    }
}

void TestPrinterWindows::prtscrChoosesPrinter1()
{
    // No printer in the list has code 7, so a load that corrected the number would show.
    session_->num_stampante1 = 7;
    auto* w = open<Prtscr>(QStringLiteral("prtscr"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Ulv - Selezione stampanti"));
    // Loading changes nothing.
    QCOMPARE(session_->num_stampante1, qint16(7));
    w->scegli(w->DBCombo1->findText(QStringLiteral("Alfa etichette")));
    QCOMPARE(session_->num_stampante1, qint16(1));
    QCOMPARE(session_->nome_stampante1, QStringLiteral("Alfa etichette"));
    w->Command6->click();
    QVERIFY(!w->isVisible());
}

void TestPrinterWindows::prtscrMakesCurrent()
{
    // The list as the main window makes it from this machine's printers.
    listPrinters(session_->printers.listedNames());
    auto* w = open<Prtscr>(QStringLiteral("prtscr"));
    // Empty when the program has no current printer; the window then starts on the PDF printer.
    const QString current = session_->printers.current();
    // It starts on the printer current for the program.
    QCOMPARE(w->DBCombo1->currentText(), current.isEmpty() ? Printers::pdfPrinterName() : current);
    const QString last = session_->printers.listedNames().last();
    w->scegli(w->DBCombo1->findText(last));
    w->Command2->click();
    QVERIFY2(msgs_->shown.isEmpty(), qPrintable(msgs_->lastPrompt()));
    // The change can be checked only where the system has printers; otherwise the list holds just
    // the PDF entry.
    if (!session_->printers.names().isEmpty()) QCOMPARE(session_->printers.current(), last);
    QVERIFY(w->isVisible());
}

void TestPrinterWindows::prtscrNotInstalled()
{
    auto* w = open<Prtscr>(QStringLiteral("prtscr"));
    // The printer current for the program is not in this list: nothing is chosen.
    QVERIFY(!w->scelta());
    w->Command2->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Attenzione !!! Selezionare la stampante dall'elenco."));
    w->scegli(w->DBCombo1->findText(QStringLiteral("Zeta laser")));
    // Kept to show that the refused choice leaves the program's printer as it was.
    const QString before = session_->printers.current();
    w->Command2->click();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("Attenzione !!! La stampante Zeta laser non è più installata."));
    QCOMPARE(session_->printers.current(), before);
}

void TestPrinterWindows::listMadeWhenMissing()
{
    // With the file gone, the list has to be built again from the system's printers, so the three
    // names from init() are not expected.
    QVERIFY(QFile::remove(session_->paths.printerDatabase()));
    const QList<Shell::ListedPrinter> list = Shell::workstationPrinters(session_->paths, session_->printers);
    QStringList names;
    for (const Shell::ListedPrinter& p : list) names.append(p.descrizione);
    QStringList expected = session_->printers.listedNames();
    // The list comes back in name order, while listedNames() keeps the system's order.
    expected.sort();
    QCOMPARE(names, expected);
}

void TestPrinterWindows::offeredFromTheFileMenu()
{
    QStringList opened;
    // Reads the menu table itself, without a main window, and collects the windows its File items
    // open. Each must be registered, or the item would lead nowhere.
    for (const MainMenu& m : mainMenus())
        if (m.name == u"mnufile")
            for (const MenuItem& i : m.items)
                if (i.action.kind == MenuAction::Open) opened.append(i.action.window);
    QVERIFY(opened.contains(QStringLiteral("selprint")));
    QVERIFY(opened.contains(QStringLiteral("prtscr")));
    for (const QString& name : opened) QVERIFY2(registry_->has(name), qPrintable(name));
}

QTEST_MAIN(TestPrinterWindows)
#include "tst_printerwindows.moc"
