// The main window: start-up sequence, caption, log, blinking year, menus and
// toolbar, company settings and the operator's active flag.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "golden.h"
#include "scriptedmessages.h"
#include "shell/installation.h"
#include "shell/main.h"
#include "session/secrets.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Takes the place of the real windows in the registry. It keeps the OpenRequest handed to
// prepare(), so a test can read which route and values a menu item passed on.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

// An editor with a box the user types into.
class Typed : public FormWindow {
public:
    Typed(Session& s, WindowRegistry& r) : FormWindow(s, r, QStringLiteral("typed")), box(new QLineEdit(this))
    {
        // Watching the box is what makes typed text count as an unsaved change;
        // exitClosesEveryWindow() relies on it to get the question on closing.
        watchChanges({box});
    }
    QLineEdit* box;
};

} // namespace

// Drives the main window over a small installation with two companies, ALFA (1) and BETA (2).
// initTestCase() prepares a control database once; init() copies it, seeds the company data and
// builds session and registry; login() fills the session and open() creates the window on it.
// Tests then trigger actions by name, call reload() or move the fixed clock, and read the result
// from the session, the scripted messages, the registry or the databases. What the window reads at
// start-up has to be set before open(), or be followed by reload().
class TestMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void caption();
    void logLines();
    void blinkOnlyWhenYearsDiffer();
    void blinkKeepsThePanelStill();
    void addressShownWithoutPassword();
    void missingKeyToldAndNoneMade();
    void menusAndToolbar_data();
    void menusAndToolbar();
    void wholeMenuAndToolbar();
    void itemsOpenRegisteredWindows();
    void companyRequired();
    void operatorsNeedTheRight();
    void settingsOfAnotherCompanyDoNotStay();
    void olderRowsStillRead();
    void passwordsEncrypted();
    void printerList();
    void exitClearsActiveFlagReloadDoesNot();
    void exitClosesEveryWindow();

private:
    Main* open();
    void login(int company);
    void setCompany(const QVariantMap& values, int company);

    // Lives for the whole run and holds the control database that init() copies, so a test changes
    // its own copy and not the template.
    QTemporaryDir templateDir_;
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    // msgs_ and clock_ stand before session_ and registry_, which are built on them. Members are
    // destroyed in reverse order, so the users go before what they use.
    std::unique_ptr<ScriptedMessages> msgs_;
    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
    // A QPointer turns null when the window deletes itself after closing, which lets cleanup()
    // tell whether there is still something to delete.
    QPointer<Main> main_;
};

void TestMain::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
    const Paths t(templateDir_.path());
    Shell::Installation::init(t);
    // MASTER is the operator login() puts in the session, and the one whose flag the exit tests
    // read.
    Shell::Installation::addOperator(t, 1, QStringLiteral("MASTER"), QStringLiteral("x"), true);
    Shell::Installation::addOperator(t, 2, QStringLiteral("CASSA"), QStringLiteral("x"), false);
}

void TestMain::init()
{
    inst_ = std::make_unique<TestInstallation>(*schema_);
    // When the test is skipped here, registry_ and session_ are not built yet; cleanup() checks
    // registry_ for null before using it.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    const Paths paths = inst_->paths();
    // Comes before the copy because QFile::copy makes no folders. The day's log is read from this
    // folder too, see logLines().
    QDir().mkpath(paths.file(u"kv"));
    QVERIFY(QFile::copy(Paths(templateDir_.path()).controlDatabase(), paths.controlDatabase()));
    App::seedCompanyDatabase(inst_->db(), 1, QStringLiteral("ALFA"));
    App::seedCompanyDatabase(inst_->db(), 2, QStringLiteral("BETA"));
    {
        // The inner block ends this connection to the control database before the session is
        // built.
        auto client = Database::open(paths.controlDatabase());
        // Both companies share one address; their rows are told apart by the company number, so
        // switching company does not mean another database here.
        run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (1, 'ALFA', :a), (2, 'BETA', :a)"),
            {{QStringLiteral("a"), inst_->address()}});
        // The years differ on purpose: ALFA has 2026, the year of the fixed clock, and BETA 2025,
        // so a change of company shows in the session's years.
        run(*client, QStringLiteral("INSERT INTO inizio (codope, codute, operatore, desute, annox, annoy) VALUES "
                                    "(1, 1, 'MASTER', 'ALFA', 2026, 2026), (1, 2, 'MASTER', 'BETA', 2025, 2025)"));
        // login() fills in the session and writes nothing to the control database, so the active
        // flag that the exit tests follow is set here.
        run(*client, QStringLiteral("UPDATE operatori SET stato = 'A' WHERE codope = 1"));
    }
    msgs_ = std::make_unique<ScriptedMessages>();
    // The time of day matters as well: 09:05:31 is the stamp logLines() expects on the first line.
    clock_ = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 31)));
    session_ = std::make_unique<Session>(paths, *msgs_, *clock_, *schema_);
    registry_ = std::make_unique<WindowRegistry>(*session_, *msgs_);
    // The list also decides which menu items are enabled. itemsOpenRegisteredWindows() expects
    // mnubaca and stafor to be disabled for want of a window, so adding names here can change its
    // result.
    for (const char* name : {"ute08", "ven07", "com01", "lis01", "cli02", "com03", "ali03", "bol03", "prt11", "prt11b",
                             "calend", "Trxinvme2", "Trxinvpdt", "ricres"})
        registry_->add(QString::fromLatin1(name), [name](Session& s, WindowRegistry& r) {
            return new Dummy(s, r, QString::fromLatin1(name));
        });
    login(1);
}

// Takes things down from the outside in: the main window, the windows still open, the registry,
// the session with its data connection, and last the installation that connection belongs to.
void TestMain::cleanup()
{
    if (main_) {
        // The window is deleted directly on the next line, so closing must not schedule a second
        // deletion.
        main_->setAttribute(Qt::WA_DeleteOnClose, false);
        delete main_.data();
    }
    if (registry_) registry_->closeAll();
    registry_.reset();
    session_.reset();
    inst_.reset();
}

// Sets the session fields by hand, without a login window. An open main window does not notice:
// after changing company, call reload().
void TestMain::login(int company)
{
    Session& s = *session_;
    s.cod_operatore = 1;
    s.nome_operatore = QStringLiteral("MASTER");
    // This right lets the operator open com01; operatorsNeedTheRight() replaces it.
    s.diritti = {{QStringLiteral("utenti"), QStringLiteral("S")}};
    s.cod_utente = qint16(company);
    s.des_utente = company == 1 ? QStringLiteral("ALFA") : QStringLiteral("BETA");
    s.percorso_dati = inst_->address();
    // The session gets a connection of its own, apart from inst_->db(), through which the tests
    // write and check rows.
    s.setDati(inst_->openAnother());
}

// The window has no parent and is not owned by a smart pointer; it goes either by closing itself
// or in cleanup().
Main* TestMain::open()
{
    main_ = new Main(*session_, *registry_);
    main_->show();
    return main_;
}

// Changes columns of one company's row. The keys go into the SQL text as column names and the
// values are bound, so {passm, server} for company 1 gives "SET passm = :passm,server = :server
// WHERE codutente = :company". The map must not be empty, nor have a key called company. The
// window sees the new values at open() or reload().
void TestMain::setCompany(const QVariantMap& values, int company)
{
    QStringList sets;
    QVariantMap bound = values;
    for (auto it = values.cbegin(); it != values.cend(); ++it) sets.append(it.key() + QStringLiteral(" = :") + it.key());
    bound.insert(QStringLiteral("company"), company);
    run(inst_->db(), QStringLiteral("UPDATE utenti SET %1 WHERE codutente = :company").arg(sets.join(u',')), bound);
}

void TestMain::caption()
{
    // The name takes 30 places: the 4 letters of ALFA and 26 blanks, followed by two blanks and
    // the year.
    const QString expected = QStringLiteral("Quillmar - Gestionale  1  ALFA") + QString(26, u' ') + QStringLiteral("  2026");
    QCOMPARE(Main::didascalia(1, QStringLiteral("ALFA"), 2026), expected);
    Main* w = open();
    QCOMPARE(w->windowTitle(), expected);
    QCOMPARE(w->l1->text(), fixedText(u"ALFA", 30));
    QCOMPARE(w->l5->text(), QStringLiteral("MASTER"));
    QCOMPARE(w->annow->text(), QStringLiteral("2026"));
    QCOMPARE(w->dataw->text(), QStringLiteral("16/12/2026"));
    QCOMPARE(w->l12->text(), QStringLiteral("R. 4.4.2  del  16/12/2026"));
    QCOMPARE(w->Label2->text(), QStringLiteral("   ") + inst_->address());
    // The years come from the operator's last choice for the company.
    QCOMPARE(session_->anno_contabile, qint16(2026));
    QCOMPARE(session_->anno_carico, qint16(2026));
}

void TestMain::logLines()
{
    Main* w = open();
    // The file is named after the clock's day, 16 December 2026 giving 16122026.
    const QString path = inst_->paths().file(u"kv/log_16122026.txt");
    QCOMPARE(session_->percorso_log, path);
    // A later hour of the same day: reload() has to add a second start line to the same file, with
    // the new time.
    clock_->set(QDateTime(QDate(2026, 12, 16), QTime(18, 0, 2)));
    w->reload();
    // The stamp goes directly in front of the text, so the dash and blank before "Creo" come from
    // the caller.
    session_->log.scrivi(QStringLiteral("- Creo fattura"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The whole file is compared, so one more line logged during start-up or reload would fail
    // here.
    QCOMPARE(lines, (QStringList{QStringLiteral("16/12/2026-09:05:31- Avvio programma"),
                                 QStringLiteral("16/12/2026-18:00:02- Avvio programma"),
                                 QStringLiteral("16/12/2026-18:00:02- Creo fattura")}));
}

void TestMain::blinkOnlyWhenYearsDiffer()
{
    Main* w = open();
    // An odd number of ticks: if the frame blinked although the years are equal, three changes
    // would leave it hidden, while two would bring it back and prove nothing.
    for (int i = 0; i < 3; ++i) w->lampeggio();
    QVERIFY(w->Frame1->isVisibleTo(w));
    // The clock is now in 2027 and the working year still 2026. The next three ticks hide, show
    // and hide the frame, so it is hidden when the years agree again.
    clock_->set(QDate(2027, 1, 2));
    w->lampeggio();
    QVERIFY(!w->Frame1->isVisibleTo(w));
    w->lampeggio();
    QVERIFY(w->Frame1->isVisibleTo(w));
    w->lampeggio();
    // Hidden when the years become equal again: it stays hidden.
    clock_->set(QDate(2026, 12, 31));
    w->lampeggio();
    QVERIFY(!w->Frame1->isVisibleTo(w));
}

void TestMain::blinkKeepsThePanelStill()
{
    Main* w = open();
    clock_->set(QDate(2027, 1, 2));
    auto* panel = w->findChild<QWidget*>(QStringLiteral("Picture2"));
    QVERIFY(panel);
    // A hidden or shown child asks its layouts again, from the panel up to the window.
    const auto settle = [] {
        // No event loop runs in the test, so layout requests are delivered by hand before a
        // geometry is read. Handling one can post another for the layout around it, hence several
        // passes.
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    // The starting rectangles are taken only once the layout has settled; otherwise the first tick
    // could seem to move something that was still finding its place.
    settle();
    const QRect panelAt = panel->geometry();
    const QRect companyAt = w->l1->geometry();
    const QRect frameAt = w->Frame1->geometry();
    for (int tick = 0; tick < 2; ++tick) {
        w->lampeggio();
        settle();
        // Tick 0 hides the frame and tick 1 shows it again; the rectangles must be the same in
        // both states, so the hidden frame has to keep its room.
        QCOMPARE(w->Frame1->isVisibleTo(w), tick == 1);
        QCOMPARE(panel->geometry(), panelAt);
        QCOMPARE(w->l1->geometry(), companyAt);
        QCOMPARE(w->Frame1->geometry(), frameAt);
    }
}

// The address of a company on PostgreSQL carries its password in memory: the
// bottom label, the messages and the day's log never show it.
void TestMain::addressShownWithoutPassword()
{
    const QString password = QStringLiteral("Segreto-DB-42");
    // Set before open(), because the label is filled at start-up. Only the address text changes;
    // the session keeps the data connection login() gave it.
    session_->percorso_dati = QStringLiteral("postgresql://utente:%1@db.libreria.it:5432/alfa").arg(password);
    Main* w = open();
    // The user name stays; the password goes together with the colon before it.
    QCOMPARE(w->Label2->text(), QStringLiteral("   postgresql://utente@db.libreria.it:5432/alfa"));
    for (QLabel* label : w->findChildren<QLabel*>()) QVERIFY(!label->text().contains(password));
    QVERIFY(!w->windowTitle().contains(password));
    for (const ScriptedMessages::Shown& m : std::as_const(msgs_->shown)) QVERIFY(!m.prompt.contains(password));
    QFile log(session_->percorso_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(!log.readAll().contains(password.toUtf8()));
}

// Encrypted passwords stored and the key file gone: the user is told which
// file and how to import it; no new key is made, so the passwords read again
// once the key is imported; the other settings load.
void TestMain::missingKeyToldAndNoneMade()
{
    const QString keyFile = SecretBox::keyFile(inst_->paths());
    // With no databases to look through, forStoring() makes the key file if there is none. That
    // gives the test a key to encrypt with and a file to remove.
    const SecretBox box = SecretBox::forStoring(inst_->paths(), {});
    // The key is taken out while the file is still there; the last part of the test brings it back
    // from this text.
    const QString key = box.exportKey();
    setCompany({{QStringLiteral("server"), QStringLiteral("smtp.alfa.it")},
                {QStringLiteral("passm"), box.encrypt(QStringLiteral("segreta"))}},
               1);
    QVERIFY(QFile::remove(keyFile));
    open();
    // One message for the whole start-up.
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY(msgs_->lastPrompt().contains(QDir::toNativeSeparators(keyFile)));
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("quillmar-setup import-key")));
    QVERIFY(!QFile::exists(keyFile));
    QCOMPARE(session_->settings.server_posta, QStringLiteral("smtp.alfa.it"));
    QVERIFY(session_->settings.password_posta.isEmpty());
    // Nor does storing a password make one while encrypted values are there.
    QVERIFY(!SecretBox::forStoring(inst_->paths(), {{&inst_->db(), schema_.get()}}).hasKey());
    QVERIFY(!QFile::exists(keyFile));

    SecretBox::importKey(inst_->paths(), key);
    // Emptied so that the next check sees only what reload() says.
    msgs_->shown.clear();
    main_->reload();
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(session_->settings.password_posta, QStringLiteral("segreta"));
}

// Each row gives an action's object name and its exact caption. Blanks count: mnuven ends with
// two, and elaB_sito has two before "Sito".
void TestMain::menusAndToolbar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("file") << "mnufile" << "&File";
    QTest::newRow("esci") << "mnuesci" << "&Esci";
    QTest::newRow("numeratori") << "creamodcon" << "&Crea Numeratori Contabili Anno Nuovo";
    QTest::newRow("separator line") << "lineax" << QString(40, u'_');
    QTest::newRow("operatori") << "mnucomm" << "&Operatori";
    QTest::newRow("gestione titoli") << "mnucoli" << "&Gestione Titoli";
    QTest::newRow("two blanks") << "elaB_sito" << "Elaboro e Invio file al  Sito";
    QTest::newRow("ordini") << "mnuven" << "&Gestione Ordini  ";
    QTest::newRow("stampa ddt a4") << "mnustabolb" << "Stampa D.D.T. (A4 / modulo continuo)";
    QTest::newRow("controllo") << "mnuctrbo" << "&Controllo D.D.T.  e Fatture";
    QTest::newRow("statistiche") << "stafor" << "&Statistica periodica per Editore";
    QTest::newRow("inventari") << "concon" << "Consultazione Inventari Contabili";
    QTest::newRow("utilita") << "premet" << "&Trasmissione  Archivi  ai terminalini";
    QTest::newRow("tool uscita") << "usci" << " Uscita ";
    QTest::newRow("tool vendita") << "cont" << "Vendita";
    QTest::newRow("tool carichi") << "cafor" << "Carichi Distr.";
    QTest::newRow("tool agenda") << "cal" << "Agenda";
}

void TestMain::menusAndToolbar()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Main* w = open();
    // Actions are looked up by object name; a null result means the name is in neither the menus
    // nor the toolbar.
    QAction* a = w->azione(name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), caption);
    // These counts and the button order do not depend on the row, but are checked again with each
    // one.
    QCOMPARE(w->menu->actions().size(), 14);
    QCOMPARE(w->Toolbar1->actions().size(), 13);
    QStringList keys;
    for (QAction* b : w->Toolbar1->actions()) keys.append(b->objectName());
    QCOMPARE(keys, (QStringList{"usci", "soc", "lis", "cli", "ven", "bol", "fat", "cont", "for", "orf", "cafor", "inv", "cal"}));
}

// Every menu, item and toolbar button with its name and caption, in order.
// Items added later may sit between them.
void TestMain::wholeMenuAndToolbar()
{
    Main* w = open();
    QStringList tree;
    // A std::function because the lambda calls itself for submenus. Each level indents by two
    // blanks, so the first toolbar button, walked at depth 1, becomes two blanks, usci and its
    // caption in quotes.
    std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& actions, int depth) {
        for (QAction* a : actions) {
            tree.append(QString(depth * 2, u' ') + a->objectName() + QStringLiteral(" \"") + a->text() + u'"');
            if (a->menu()) walk(a->menu()->actions(), depth + 1);
        }
    };
    walk(w->menu->actions(), 0);
    tree.append(QStringLiteral("Toolbar1"));
    walk(w->Toolbar1->actions(), 1);

    QFile f(fixturePath(QStringLiteral("shell/main_menu.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // 84 items, 14 menus, the Toolbar1 heading and 13 buttons: 112 lines. The search below asks
    // only for what the file lists, so a shortened file would otherwise pass.
    QCOMPARE(expected.size(), 84 + 14 + 1 + 13);
    // Moves forward only, which is what checks the order. For a tree A, X, B and the expected
    // lines A, B: A is found at 0, X is passed over and B is found at 2. With B expected before A,
    // the search for A runs off the end and that line is reported.
    qsizetype at = 0;
    for (const QString& line : expected) {
        while (at < tree.size() && tree[at] != line) ++at;
        QVERIFY2(at < tree.size(), qPrintable(QStringLiteral("missing or out of order: ") + line));
        ++at;
    }
}

void TestMain::itemsOpenRegisteredWindows()
{
    Main* w = open();
    QVERIFY(w->azione(QStringLiteral("mnute"))->isEnabled());
    QVERIFY(!w->azione(QStringLiteral("mnubaca"))->isEnabled());   // not built: disabled
    // A password prompt is offered only when the window behind it is there.
    QVERIFY(w->azione(QStringLiteral("tabdoc"))->isEnabled());
    QVERIFY(!w->azione(QStringLiteral("stafor"))->isEnabled());
    w->azione(QStringLiteral("cont"))->trigger();
    // dynamic_cast, because Dummy has no Q_OBJECT macro and qobject_cast needs one.
    auto* sale = dynamic_cast<Dummy*>(registry_->find(QStringLiteral("ven07")));
    QVERIFY(sale);
    // The same window serves several uses, so the mode and archive number handed over matter as
    // much as the window's name.
    QCOMPARE(char(sale->last.route.modo_vendita), 'V');
    QCOMPARE(sale->last.values.value(QStringLiteral("archivio_vendite")).toInt(), 1);
    w->azione(QStringLiteral("mnucoli"))->trigger();
    auto* titles = dynamic_cast<Dummy*>(registry_->find(QStringLiteral("lis01")));
    QCOMPARE(char(titles->last.route.modo_ricerca_art), 'L');
    QVERIFY(msgs_->shown.isEmpty());
}

// The company number is changed in the session while the window is open and no reload() follows:
// the guard has to look at it when an item is triggered.
void TestMain::companyRequired()
{
    session_->cod_utente = 0;
    Main* w = open();
    w->azione(QStringLiteral("cli"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    QCOMPARE(msgs_->shown.last().style, 64);
    QVERIFY(!registry_->find(QStringLiteral("cli02")));
    w->azione(QStringLiteral("gesfdif"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    QVERIFY(!registry_->find(QStringLiteral("bol03")));
    msgs_->shown.clear();
    w->azione(QStringLiteral("mnustabol"))->trigger();
    // The refusal must be the only message, so no other question is asked before or after it.
    QCOMPARE(msgs_->shown.size(), 1);
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    QVERIFY(!registry_->find(QStringLiteral("prt11")));
    // The due-date agenda shows one company's due dates.
    msgs_->shown.clear();
    w->azione(QStringLiteral("cal"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    QVERIFY(!registry_->find(QStringLiteral("calend")));
    // The same button with a company selected opens the window, which shows that the missing
    // company was the one obstacle.
    session_->cod_utente = 1;
    w->azione(QStringLiteral("cal"))->trigger();
    QVERIFY(registry_->find(QStringLiteral("calend")));
    session_->cod_utente = 0;
    // The customer due dates post and list one company's documents.
    w->azione(QStringLiteral("anatrasp"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    QVERIFY(!registry_->find(QStringLiteral("sca06")));
    // The terminal inventories write one company's documents.
    for (const QString& item : {QStringLiteral("acqmet"), QStringLiteral("pdt3100"), QStringLiteral("acqresi")}) {
        msgs_->shown.clear();
        w->azione(item)->trigger();
        QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Società non selezionata"));
    }
    QVERIFY(!registry_->find(QStringLiteral("Trxinvme2")));
    QVERIFY(!registry_->find(QStringLiteral("Trxinvpdt")));
    QVERIFY(!registry_->find(QStringLiteral("ricres")));
    session_->cod_utente = 1;
    // Again the opposite case, for one of the three items just refused.
    w->azione(QStringLiteral("pdt3100"))->trigger();
    QVERIFY(registry_->find(QStringLiteral("Trxinvpdt")));
    session_->cod_utente = 0;
    msgs_->shown.clear();
    w->azione(QStringLiteral("mnustabolb"))->trigger();
    QCOMPARE(msgs_->shown.size(), 1);
    QVERIFY(!registry_->find(QStringLiteral("prt11b")));
    // Unguarded buttons still open their windows.
    w->azione(QStringLiteral("cont"))->trigger();
    QVERIFY(registry_->find(QStringLiteral("ven07")));
}

void TestMain::operatorsNeedTheRight()
{
    Main* w = open();
    // Changed after open(): the right is looked up when the item is triggered, not when the menu
    // is built.
    session_->diritti = {{QStringLiteral("utenti"), QStringLiteral("N")}};
    w->azione(QStringLiteral("mnucomm"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!!. Funzione non abilitata"));
    QVERIFY(!registry_->find(QStringLiteral("com01")));
    // "tutto" is enough by itself; the list no longer contains "utenti" at all.
    session_->diritti = {{QStringLiteral("tutto"), QStringLiteral("S")}};
    w->azione(QStringLiteral("mnucomm"))->trigger();
    QVERIFY(registry_->find(QStringLiteral("com01")));
}

void TestMain::settingsOfAnotherCompanyDoNotStay()
{
    const SecretBox box = SecretBox::forStoring(inst_->paths(), {});
    // Only company 1 gets these values. Company 2 keeps its row as seeded, so anything still
    // filled in after the switch was left over from ALFA.
    setCompany({{QStringLiteral("server"), QStringLiteral("smtp.alfa.it")},
                {QStringLiteral("passm"), box.encrypt(QStringLiteral("segreta"))},
                {QStringLiteral("cartellafe"), QStringLiteral("/srv/fatture")},
                {QStringLiteral("prefifa"), QStringLiteral("ALF")},
                {QStringLiteral("pecsdi"), QStringLiteral("sdi@pec.it")}},
               1);
    Main* w = open();
    QCOMPARE(session_->settings.server_posta, QStringLiteral("smtp.alfa.it"));
    QCOMPARE(session_->settings.password_posta, QStringLiteral("segreta"));
    QCOMPARE(session_->settings.cartella_fatture_xml, QStringLiteral("/srv/fatture"));
    // The field has a fixed width of four, so ALF comes back with one blank.
    QCOMPARE(session_->settings.prefisso_file.str(), QStringLiteral("ALF "));
    // login() changes the session alone; the old settings are there until reload() reads company
    // 2.
    login(2);
    w->reload();
    QCOMPARE(session_->anno_contabile, qint16(2025));
    QVERIFY(session_->settings.server_posta.isEmpty());
    QVERIFY(session_->settings.password_posta.isEmpty());
    QVERIFY(session_->settings.cartella_fatture_xml.isEmpty());
    QVERIFY(session_->settings.prefisso_file.isBlank());
    QVERIFY(session_->settings.pec_sdi.isEmpty());
}

// NULL in one column makes the loader turn to another: cartellafe to cc, arrotprz to soric,
// listino to codlis. A password stored in clear is read as it stands. The typed empty QVariants
// below are what binds NULL; an empty string or 0 would be a value.
void TestMain::olderRowsStillRead()
{
    setCompany({{QStringLiteral("cc"), QStringLiteral("c:\\fatture")},
                {QStringLiteral("cartellafe"), QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral("arrotprz"), QVariant(QMetaType::fromType<int>())},
                {QStringLiteral("soric"), 1},
                {QStringLiteral("listino"), QVariant(QMetaType::fromType<QString>())},
                {QStringLiteral("codlis"), QStringLiteral("1")},
                {QStringLiteral("passm"), QStringLiteral("inchiaro")}},
               1);
    open();
    const CompanySettings& s = session_->settings;
    QCOMPARE(s.cartella_fatture_xml, QStringLiteral("c:\\fatture"));
    QCOMPARE(s.flag_arrot_prezzi, qint16(1));
    // A list code of width two: "1" is filled up with a blank.
    QCOMPARE(s.cod_listino.str(), QStringLiteral("1 "));
    QCOMPARE(s.porta_stampante_fiscale, 1);
    QCOMPARE(s.password_posta, QStringLiteral("inchiaro"));
    // New rows keep the switch apart from the revenue sub-account.
    setCompany({{QStringLiteral("arrotprz"), 0}, {QStringLiteral("soric"), 1}}, 1);
    main_->reload();
    QCOMPARE(session_->settings.flag_arrot_prezzi, qint16(0));
    QCOMPARE(session_->settings.sottoconto_ricavi, 1.0);
}

void TestMain::passwordsEncrypted()
{
    const SecretBox box = SecretBox::forStoring(inst_->paths(), {});
    const QString plain = QStringLiteral("Pec-Password-42");
    const QString stored = box.encrypt(plain);
    QVERIFY(SecretBox::isEncrypted(stored));
    QVERIFY(!stored.contains(plain));
    QCOMPARE(box.decrypt(stored), plain);
    QVERIFY(box.encrypt(plain) != stored);   // a fresh nonce each time
    // Another installation's key cannot read it.
    QTemporaryDir other;
    // The empty folder gets a key of its own. Decrypting with the wrong key gives an empty string,
    // not damaged text.
    QVERIFY(SecretBox::forStoring(Paths(other.path()), {}).decrypt(stored).isEmpty());
    // The key file is readable by its owner only.
    QCOMPARE(QFile(SecretBox::keyFile(inst_->paths())).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Exported and imported on another workstation, it reads the same value.
    SecretBox::importKey(Paths(other.path()), box.exportKey());
    QCOMPARE(SecretBox::forInstallation(Paths(other.path())).decrypt(stored), plain);

    // The encrypted text goes into the row as it is. Opening the window decrypts it into the
    // settings and must leave the row encrypted.
    setCompany({{QStringLiteral("miapas"), stored}}, 1);
    open();
    QCOMPARE(session_->settings.pec_password, plain);
    const QString inDb = scalar(inst_->db(), QStringLiteral("SELECT miapas FROM utenti WHERE codutente = 1")).toString();
    QVERIFY(SecretBox::isEncrypted(inDb));
    // Only with SQLite are there files to look into. Recent writes may still be in the -wal file,
    // so both are read; one that cannot be opened is passed over.
    if (inst_->engine() == Engine::Sqlite) {
        QByteArray bytes;
        for (const QString& f : {inst_->address(), inst_->address() + QStringLiteral("-wal")}) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
        }
        // Finding the marker proves that the bytes read include the stored value; without it, the
        // next check would also pass on empty data.
        QVERIFY(bytes.contains("$sb1$"));
        QVERIFY(!bytes.contains(plain.toUtf8()));
    }
}

// The list is written while the main window starts, so open() has to come before the workstation
// database is read.
void TestMain::printerList()
{
    open();
    auto workstation = Database::open(inst_->paths().printerDatabase());
    Query q = run(*workstation, QStringLiteral("SELECT codice, descrizione FROM stampanti ORDER BY codice"));
    QStringList names;
    while (q.next()) {
        // Codes are positions, 0, 1, 2 and so on without gaps: the number of names read so far is
        // the code expected next.
        QCOMPARE(q.integer(QStringLiteral("codice")), qint64(names.size()));
        names.append(q.text(QStringLiteral("descrizione")));
    }
    QCOMPARE(names, session_->printers.listedNames());
    QVERIFY(!names.isEmpty());   // with no printer installed the PDF printer is listed
    QCOMPARE(session_->nome_stampante_def, session_->printers.listedDefaultName());
}

void TestMain::exitClearsActiveFlagReloadDoesNot()
{
    Main* w = open();
    // Opens a new connection at each call, so it sees what has been written to the control
    // database and not something the session holds.
    auto stato = [&] {
        auto client = Database::open(inst_->paths().controlDatabase());
        return scalar(*client, QStringLiteral("SELECT stato FROM operatori WHERE codope = 1")).toString();
    };
    w->reload();
    QCOMPARE(stato(), QStringLiteral("A"));
    w->azione(QStringLiteral("usci"))->trigger();
    // An empty text and NULL both pass here, since QString compares a null and an empty string as
    // equal.
    QCOMPARE(stato(), QString());
}

// "Uscita" with a selection window and an editor open: every window closes,
// the editor asking first; told No, everything stays, the operator active.
void TestMain::exitClosesEveryWindow()
{
    registry_->add(QStringLiteral("typed"), [](Session& s, WindowRegistry& r) { return new Typed(s, r); });
    Main* w = open();
    auto stato = [&] {
        auto client = Database::open(inst_->paths().controlDatabase());
        return scalar(*client, QStringLiteral("SELECT stato FROM operatori WHERE codope = 1")).toString();
    };
    FormWindow* selection = registry_->open(QStringLiteral("bol03"));
    auto* typed = static_cast<Typed*>(registry_->open(QStringLiteral("typed")));
    // Typed through key events, as a user would, so that the box reports an edit.
    QTest::keyClicks(typed->box, QStringLiteral("12"));
    // One scripted answer for the one question expected from the editor.
    msgs_->answers = {Msg::AnswerNo};
    w->azione(QStringLiteral("usci"))->trigger();
    QCOMPARE(msgs_->lastPrompt(), kModificheNonSalvate);
    QVERIFY(w->isVisible());
    QVERIFY(typed->isVisible());
    QCOMPARE(stato(), QStringLiteral("A"));
    msgs_->answers = {Msg::AnswerYes};
    w->azione(QStringLiteral("usci"))->trigger();
    QVERIFY(!w->isVisible());
    // Closed windows are deleted by a deferred event, which is not delivered without an event
    // loop. It is sent by hand before the registry is asked. w may be gone afterwards, so its
    // visibility is read first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!registry_->find(QStringLiteral("bol03")));
    QVERIFY(!registry_->find(QStringLiteral("typed")));
    Q_UNUSED(selection);
    // Looks at all top-level widgets of the application, which also catches a window the registry
    // does not know.
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
    QCOMPARE(stato(), QString());
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
