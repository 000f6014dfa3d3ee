// A new installation: the demo, and the rows a new company database starts with.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "core/clock.h"
#include "scriptedmessages.h"
#include "shell/com02.h"
#include "session/session.h"
#include "shell/main.h"
#include "ui/registry.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "exchange/catalogueimport.h"
#include "shell/installation.h"
#include "shell/passwords.h"
#include "session/secrets.h"
#include "testinstallation.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>

// Qt Test runs these private slots in the order declared, and the class has no fields, so nothing
// passes from one test to the next: each builds its own installation in a temporary folder or its
// own TestInstallation. The demo tests go through App::createDemo and look at the databases it
// leaves, while the seeding tests call App::seedCompanyDatabase directly on an engine that may be
// missing, in which case they are skipped.
class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void demoIsUsable();
    void seedingTwiceAddsNothing();
    // Qt Test pairs this slot with the test of the same name by its "_data" ending and runs the
    // test once for each row it adds. Renaming one without the other breaks the pair.
    void returnTypeNamesADistributor_data();
    void returnTypeNamesADistributor();
    void firstMasterGetsEveryRight();
    void demoLogsInToTheMainWindow();
    void companyAddressPasswordEncrypted();
    void demoLoadsTheSampleCatalogue();
};

// The control database is opened first, because the address of the company's own database is read
// from its società row. The remaining checks query that second database, mostly as counts over
// joins, so a missing link between two tables shows as a wrong number. The first failing check
// leaves the function and the later ones are not run.
void TestSetup::demoIsUsable()
{
    // Declared before the connections, so it is destroyed after them: the folder is deleted once
    // the databases inside it are closed.
    QTemporaryDir dir;
    const Paths paths(dir.path());
    App::createDemo(paths, QStringLiteral("demo"), 2026);
    auto client = Database::open(paths.controlDatabase());
    // The first check below asks that the column holds a hash at all, the second that this hash
    // answers to the password given to createDemo.
    const QString stored = scalar(*client, QStringLiteral("SELECT password FROM operatori WHERE desope = 'MASTER'")).toString();
    QVERIFY(Shell::isPasswordHash(stored));
    QCOMPARE(Shell::verifyPassword(u"demo", stored), Shell::PasswordMatch::Yes);
    QCOMPARE(scalar(*client, QStringLiteral("SELECT tutto FROM operatori WHERE desope = 'MASTER'")).toString(), QStringLiteral("S"));
    // The demo is made for 2026 and is expected to have a row for the year before as well.
    QCOMPARE(scalar(*client, QStringLiteral("SELECT COUNT(*) FROM anni WHERE anno IN (2025, 2026)")).toInt(), 2);
    // The address can be opened just as it is stored, because the demo's company lives in a SQLite
    // file, whose address has no encrypted password. A PostgreSQL company's address has to go
    // through clearAddress first, as companyAddressPasswordEncrypted does.
    const QString address = scalar(*client, QStringLiteral("SELECT database FROM società WHERE codute = 1")).toString();
    auto dati = Database::open(address);
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT dscutente FROM utenti WHERE codutente = 1")).toString(),
             QStringLiteral("LIBRERIA QUILLMAR"));
    QVERIFY(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM articoli")).toInt() > 3);
    // Selecting the constant 1 makes this a test of existence: the value is valid when a row
    // matches, whatever its columns hold.
    QVERIFY(scalar(*dati, QStringLiteral("SELECT 1 FROM articoli WHERE codart = 'ABBUONO'")).isValid());
    // An open inventory of the year, numbered on the inventories' counter, its totals in the head.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM invmo m JOIN invte t ON t.codutente = m.codute "
                                          "AND t.anno = m.bannoc AND t.numero = m.bnumer "
                                          "WHERE t.tipodoc = 'INVENTARIO' AND t.anno = 2026 AND t.totale > 0"))
                 .toInt(),
             3);
    // ultnum is the last number given out, so 1 here means that the single inventory of 2026 took
    // number 1 and the next one would take 2.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026"))
                 .toInt(),
             1);
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT dsccliente FROM clienti WHERE codcliente = 1")).toString(),
             QStringLiteral("CLIENTE GENERICO"));
    // Payment code 12 is cash, the terms a customer saved without any gets.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT tdsc FROM tabsca WHERE tcod = 12")).toString(), QStringLiteral("Contanti"));
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT tprima FROM tabsca WHERE tcod = 12")).toInt(), 0);
    // Distributors with their sub-accounts, and the titles' publishers.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM distributori d JOIN pconti p ON p.codutente = 1 "
                                          "AND p.gruppo = 40 AND p.conto = 10 AND p.sottoco = d.coddistrib "
                                          "AND p.stato = 'S' AND p.clifo = 'F' AND p.descrizione = d.dscdistrib"))
                 .toInt(),
             2);
    // The day's cash registrations for the journal's prints, each balanced.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM pnota WHERE codutente = 1 AND nriga = 1")).toInt(), 3);
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT SUM(importod) - SUM(importoa) FROM pnota")).toLongLong(), 0);
    // Counts the titles whose publisher's name has no row in editori, so 0 is the good result. The
    // link is by name, not by code, and a publisher spelt differently in the two tables would be
    // counted. ABBUONO is left out, being an article row that needs no publisher.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM articoli a WHERE a.codart <> 'ABBUONO' AND NOT EXISTS "
                                          "(SELECT 1 FROM editori e WHERE e.dsceditore = a.editore)"))
                 .toInt(),
             0);
    // An open invoice of the year with its line, numbered by its counter.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM fatte f JOIN fatmo m ON m.codute = f.codutente "
                                          "AND m.bannoc = f.anno AND m.bnumer = f.numero AND m.codtipdoc = f.codtipdoc "
                                          "JOIN numeri n ON n.codutente = f.codutente AND n.anno = f.anno "
                                          "AND n.tipo = f.codtipdoc AND n.ultnum = f.numero WHERE f.fl1ts = 'F'"))
                 .toInt(),
             1);
    // The settings point at chart rows that exist.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM pconti p JOIN utenti u ON p.codutente = u.codutente "
                                          "AND ((p.gruppo = u.grcli AND p.conto = u.cocli) OR (p.gruppo = u.grfor AND "
                                          "p.conto = u.cofor)) AND p.sottoco = 0"))
                 .toInt(),
             2);
    // The cash closing's rows 12/30/1 to 10 are in the chart.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM pconti WHERE codutente = 1 AND gruppo = 12 AND conto = 30 "
                                          "AND sottoco BETWEEN 1 AND 10 AND stato = 'S'"))
                 .toInt(),
             10);
    // The cash, bank, revenue, transport and stamp-duty sub-accounts the settings name are in the chart.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM pconti p JOIN utenti u ON p.codutente = u.codutente "
                                          "AND p.stato = 'S' AND p.clifo = 'E' AND ("
                                          "(p.gruppo = u.grcas AND p.conto = u.cocas AND p.sottoco = u.socas) OR "
                                          "(p.gruppo = u.grban AND p.conto = u.coban AND p.sottoco = u.soban) OR "
                                          "(p.gruppo = u.grric AND p.conto = u.coric AND p.sottoco = u.soric) OR "
                                          "(p.gruppo = u.grtra AND p.conto = u.cotra AND p.sottoco = u.sotra) OR "
                                          "(p.gruppo = u.grbol AND p.conto = u.cobol AND p.sottoco = u.sobol))"))
                 .toInt(),
             5);
    // Every account carries its group's description, as the sub-account editor's lists show it.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM pconti WHERE stato = 'C' AND (desgru IS NULL OR descon IS NULL)"))
                 .toInt(),
             0);
    // The type of the used copies bought at the counter, its series counted from 0.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT numeratore FROM tipodoc WHERE coddoc = 'USATO'")).toString().trimmed(),
             QStringLiteral("US"));
    // The value is kept as a QVariant because a missing counter row and a counter at 0 both give 0
    // from toInt(). Checking isValid() first tells the two apart.
    const QVariant usato = scalar(*dati, QStringLiteral("SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 "
                                                        "AND tipo = 'US'"));
    QVERIFY(usato.isValid());
    QCOMPARE(usato.toInt(), 0);
    // The supplier-order type with its counter, one open order with lines,
    // and an order turned into a delivery note waiting for its load.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT posi FROM tipodoc WHERE coddoc = 'ORDFOR'")).toString(), QStringLiteral("A"));
    // Two supplier orders have been numbered: number 1 is the open one and number 2 the one turned
    // into a delivery note, as the next checks read them.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = 'OF'"))
                 .toInt(),
             2);
    // The delivery note's number is part of the condition, so an order 2 without DEMO1 finds no
    // row, gives an empty text and fails against "B".
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT fl2ts FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 2 "
                                          "AND numbol = 'DEMO1'"))
                 .toString(),
             QStringLiteral("B"));
    // An open order is marked with one space, not with an empty text. The comparison is exact, so
    // a missing row, which reads as empty, fails too.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT fl1ts FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 1"))
                 .toString(),
             QStringLiteral(" "));
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM ordini WHERE bnumer = 1 AND bannoc = 2026")).toInt(), 2);
    // A return to the first distributor's returns depot, numbered by its
    // counter, under the set-up's distributor type; every return of a
    // distributor's type names a distributor and, when it has one, its site.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT archi FROM tipodoc WHERE coddoc = 'DDTRESFOR'")).toString(),
             QStringLiteral("F"));
    // The count is of joined rows, not of returns: the result 1 also says that the return has a
    // single line in resmo, since a second line would make it 2. The type is trimmed before
    // comparing, so a value padded with spaces in reste still matches.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM reste r JOIN resmo m ON m.codute = r.codutente "
                                          "AND m.bannoc = r.anno AND m.bnumer = r.numero AND m.codtipdoc = r.codtipdoc "
                                          "JOIN numeri n ON n.codutente = r.codutente AND n.anno = r.anno "
                                          "AND n.tipo = r.codtipdoc AND n.ultnum = r.numero "
                                          "JOIN sedid s ON s.coddis = r.cliente AND s.codsed = r.codsede "
                                          "WHERE TRIM(r.tipodoc) = 'DDTRESFOR' AND r.anno = 2026 AND r.codsede = 2 "
                                          "AND r.dscsede = 'DEPOSITO RESI' AND r.totale > 0"))
                 .toInt(),
             1);
    // The inner join drops a return whose type is unknown or has another registry, which would
    // make the left count smaller than the plain count of reste. This has to hold for the next
    // check to cover all the returns, as that one looks at types with archi 'F' alone.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM reste r JOIN tipodoc t ON t.coddoc = TRIM(r.tipodoc) "
                                          "WHERE t.archi = 'F'"))
                 .toInt(),
             scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM reste")).toInt());
    // Counts the bad rows, so 0 is wanted. A codsede of 0 stands for a return without a site and
    // is let through; any other value must exist in sedid for the same distributor.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM reste r JOIN tipodoc t ON t.coddoc = TRIM(r.tipodoc) "
                                          "WHERE t.archi = 'F' AND (NOT EXISTS (SELECT 1 FROM distributori d "
                                          "WHERE d.coddistrib = r.cliente) OR (r.codsede <> 0 AND NOT EXISTS "
                                          "(SELECT 1 FROM sedid s WHERE s.coddis = r.cliente AND s.codsed = r.codsede)))"))
                 .toInt(),
             0);
}

// The returns type "DDTRESFOR" names a distributor: a new company's, and an
// older company's row left without a registry once the set-up runs again or
// the login upgrades the database; a registry the user set stays.
void TestSetup::returnTypeNamesADistributor_data()
{
    QTest::addColumn<QString>("before");   // the row as an older set-up or the user left it
    QTest::addColumn<QString>("archi");
    // The empty "before" means that no UPDATE is run, and the test sees the row just as the
    // seeding wrote it.
    QTest::newRow("new company") << QString() << QStringLiteral("F");
    QTest::newRow("older row, empty") << QStringLiteral("UPDATE tipodoc SET archi = '' WHERE coddoc = 'DDTRESFOR'")
                                      << QStringLiteral("F");
    QTest::newRow("older row, null") << QStringLiteral("UPDATE tipodoc SET archi = NULL WHERE coddoc = 'DDTRESFOR'")
                                     << QStringLiteral("F");
    // This row guards the other side of the repair: a registry is filled in when it is empty or
    // null, and a value already there, such as 'C', has to survive both the upgrade and a second
    // seeding.
    QTest::newRow("registry set by the user")
        << QStringLiteral("UPDATE tipodoc SET archi = 'C' WHERE coddoc = 'DDTRESFOR'") << QStringLiteral("C");
}

// The two ways of repairing the row are tested one after the other on the same database: seed, put
// the row in its old state, upgrade and check, then put it back in its old state, seed again and
// check.
void TestSetup::returnTypeNamesADistributor()
{
    QFETCH(QString, before);
    QFETCH(QString, archi);
    TestInstallation inst(App::companySchema());
    // A reason that is not empty means the installation cannot be used here, and the test is
    // reported as skipped instead of failed. It must come before the first use of inst.db().
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("ALFA"));
    // A lambda and not a stored value, because the registry has to be read afresh after each of
    // the two repairs.
    const auto registry = [&] {
        return scalar(inst.db(), QStringLiteral("SELECT archi FROM tipodoc WHERE coddoc = 'DDTRESFOR'")).toString();
    };
    // The UPDATE needs the row that the seeding above has just inserted; run earlier it would
    // match nothing.
    if (!before.isEmpty()) run(inst.db(), before);
    upgradeSchema(inst.db(), App::companySchema());   // the login's upgrade
    QCOMPARE(registry(), archi);
    // The upgrade has already repaired the row, so it is spoilt once more. Without this the second
    // check would pass even if the seeding repaired nothing.
    if (!before.isEmpty()) run(inst.db(), before);
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("ALFA"));   // the set-up run again
    QCOMPARE(registry(), archi);
    // The repair must change the existing row: a second DDTRESFOR row beside it would give 2.
    QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM tipodoc WHERE coddoc = 'DDTRESFOR'")).toInt(), 1);
}

// Operator 1 has the right name and comes first, operator 2 has the name in lower case but comes
// second, and operator 3 has another name. Together they show that neither the name alone nor
// simply being added gives the full rights in tutto.
void TestSetup::firstMasterGetsEveryRight()
{
    QTemporaryDir dir;
    const Paths paths(dir.path());
    Shell::Installation::init(paths);
    Shell::Installation::addOperator(paths, 1, QStringLiteral("MASTER"), QStringLiteral("x"), false);
    Shell::Installation::addOperator(paths, 2, QStringLiteral("master"), QStringLiteral("x"), false);
    Shell::Installation::addOperator(paths, 3, QStringLiteral("CASSA"), QStringLiteral("x"), false);
    auto client = Database::open(paths.controlDatabase());
    const auto right = [&](int code) {
        return scalar(*client, QStringLiteral("SELECT tutto FROM operatori WHERE codope = :c"), {{QStringLiteral("c"), code}})
            .toString();
    };
    QCOMPARE(right(1), QStringLiteral("S"));
    QCOMPARE(right(2), QStringLiteral("N"));   // a second MASTER is not the installation's first
    QCOMPARE(right(3), QStringLiteral("N"));
}

// The demo made and logged in to as the program does it: every file and
// folder made under the base folder is readable by its owner only.
void TestSetup::demoLogsInToTheMainWindow()
{
    // This comes before the folder and the demo are made, because the walk at the end checks the
    // permissions of everything found under that folder, the oldest files included.
    Paths::keepNewFilesPrivate();
    QTemporaryDir dir;
    const Paths paths(dir.path());
    App::createDemo(paths, QStringLiteral("demo"), 2026);
    // Collects the messages the program would show, so that a refused login can be seen in
    // messages.shown and no dialog waits for an answer.
    ScriptedMessages messages;
    // The fixed day lies in the demo's year and also decides the name of the log looked for at the
    // end: 16 December 2026 gives log_16122026.txt.
    FixedClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    const Schema schema = App::companySchema();
    Session session(paths, messages, clock, schema);
    WindowRegistry registry(session, messages);
    registerAllWindows(registry);
    // The QPointer turns null by itself when the login window is deleted, which lets the test wait
    // for that further down without touching a dead object.
    QPointer<Com02> login = startProgram(session, registry);
    QVERIFY(login && login->isVisible());
    // Qt emits activated when a user picks an entry, not when setCurrentIndex is called, so the
    // signal is sent by hand to reach what the form does on a choice. The text is matched by its
    // beginning, as an entry may go on after the name.
    const auto choose = [](QComboBox* combo, const QString& text) {
        const int i = combo->findText(text, Qt::MatchStartsWith);
        QVERIFY2(i >= 0, qPrintable(text));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    };
    choose(login->DBCombo1, QStringLiteral("MASTER"));
    choose(login->DBCombo2, QStringLiteral("LIBRERIA QUILLMAR"));
    login->passw->setText(QStringLiteral("demo"));
    login->Command4->click();
    // Checked before the main window is looked for, so that a failed login reports the prompt it
    // showed and not just a missing window.
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastPrompt()));
    FormWindow* main = registry.find(QStringLiteral("main"));
    QVERIFY(main);
    QVERIFY(main->isVisible());
    // The login window may be deleted after the click has returned, so the test keeps the event
    // loop running until the pointer is null or the time runs out.
    QTRY_VERIFY(!login);
    // The first load of the catalogue, from the menu Titoli.
    QAction* inventories = static_cast<Main*>(main)->azione(QStringLiteral("gesinv"));
    QVERIFY(inventories && inventories->isEnabled());
    QAction* firstLoad = static_cast<Main*>(main)->azione(QStringLiteral("Invio_sito"));
    QVERIFY(firstLoad && firstLoad->isEnabled());
    firstLoad->trigger();
    QTRY_VERIFY(registry.find(QStringLiteral("Aggcat_03")));
    registry.find(QStringLiteral("Aggcat_03"))->close();
    main->close();
    QStringList seen;
    // Hidden and System are asked for because the iterator would otherwise pass over dot files and
    // special entries, and their permissions would go unchecked. Subdirectories takes the walk
    // down through all the folders.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        seen.append(f.fileName());
        // One bit for the group or for others is enough to fail. A file with mode 0600 leaves
        // nothing under this mask and passes, while 0640 leaves ReadGroup and fails; a folder
        // passes with 0700.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY2((f.permissions() & others) == QFileDevice::Permissions(), qPrintable(f.filePath()));
    }
    // The loop above would also pass on an empty folder, so these names prove that the walk met
    // the control database, the key, the company's database and the log.
    for (const QString& made : {QStringLiteral("client.db"), QStringLiteral("stampanti.db"), QStringLiteral("chiave.key"),
                                QStringLiteral("societa1.db"), QStringLiteral("log_16122026.txt")})
        QVERIFY2(seen.contains(made), qPrintable(made));
}

// A company on PostgreSQL: its address is stored with the password
// encrypted; a company in a SQLite file has no password and makes no key.
void TestSetup::companyAddressPasswordEncrypted()
{
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    QTemporaryDir dir;
    const Paths paths(dir.path());
    Shell::Installation::init(paths);
    const bool postgres = inst.engine() == Engine::Postgres;
    QUrl withPassword(inst.address());
    // A recognisable password is put into the address so that the stored text can be searched for
    // it. The SQLite address is passed on unchanged, since a password would have no meaning there.
    withPassword.setPassword(QStringLiteral("Segreto-DB-42"));
    const QString address = postgres ? withPassword.toString() : inst.address();
    Shell::Installation::addCompany(paths, 1, QStringLiteral("ALFA"), address, App::companySchema(), nullptr);
    auto client = Database::open(paths.controlDatabase());
    const QString stored = scalar(*client, QStringLiteral("SELECT database FROM società WHERE codute = 1")).toString();
    QVERIFY(!stored.contains(QStringLiteral("Segreto-DB-42")));
    // Both directions are checked at once: the key file must exist on PostgreSQL and must not
    // exist on SQLite.
    QCOMPARE(QFile::exists(SecretBox::keyFile(paths)), postgres);
    // Compared as QUrl and not as text, so that two spellings of the same address count as equal.
    QCOMPARE(QUrl(clearAddress(SecretBox::forInstallation(paths), stored)), QUrl(address));
    Database::open(clearAddress(SecretBox::forInstallation(paths), stored));   // it connects
}

// The catalogue file scripts/run offers for the first load finds the demo's
// producers, participants and publishers.
void TestSetup::demoLoadsTheSampleCatalogue()
{
    QTemporaryDir dir;
    const Paths paths(dir.path());
    App::createDemo(paths, QStringLiteral("demo"), 2026);
    auto client = Database::open(paths.controlDatabase());
    auto dati = Database::open(scalar(*client, QStringLiteral("SELECT database FROM società WHERE codute = 1")).toString());
    const qint64 before = scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM articoli")).toLongLong();
    // The copies are read before the import to be compared afterwards. They must be more than 0,
    // or an import that reset the stock to 0 could not be told from one that kept it.
    const QVariant copies = scalar(*dati, QStringLiteral("SELECT qgia FROM articoli WHERE codart = '9788804668237'"));
    QVERIFY(copies.toInt() > 0);
    // Gathers the importer's lines in order, both for the checks on the report and as the failure
    // text if the import does not finish.
    struct Sink final : Exchange::ImportSink {
        QStringList shown;
        void lines(const QStringList& l) override { shown += l; }
    } sink;
    Exchange::ImportOptions o;
    o.mode = Exchange::ImportMode::FirstLoad;
    // QUILLMAR_FIXTURES must name the fixtures folder. When it is unset the value is empty and the
    // path begins at /exchange.
    o.path = qEnvironmentVariable("QUILLMAR_FIXTURES") + QStringLiteral("/exchange/primo_impianto.txt");
    o.today = QDate(2026, 12, 16);
    const Exchange::ImportResult r = Exchange::elabora_file(*dati, o, sink);
    QVERIFY2(r.outcome == Exchange::ImportResult::Outcome::Done, qPrintable(sink.shown.join(u'\n')));
    // value(1) gives an empty text when the report has fewer than two lines, so a short report
    // fails the comparison instead of stopping the program on a bad index.
    QCOMPARE(sink.shown.value(1), QStringLiteral("Titoli in elaborazione: 6"));
    QCOMPARE(sink.shown.mid(sink.shown.size() - 2),
             QStringList({QStringLiteral("TITOLI CON CODICE DISTRIBUTORE SENZA CORRISPONDENZA: 2"),
                          QStringLiteral("TITOLI CON CODICE EDITORE SENZA CORRISPONDENZA: 1")}));
    // Three new titles: I PROMESSI SPOSI is the demo's own, updated; the
    // "DELETED" one and the line short of a comma are not loaded.
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM articoli")).toLongLong(), before + 3);
    // A column name cannot be a bound parameter, so it is put into the text with arg(), which is
    // fit for the fixed names used below; the title's code is bound as :c.
    const auto title = [&](const char* code, const char* column) {
        return scalar(*dati, QStringLiteral("SELECT %1 FROM articoli WHERE codart = :c").arg(QLatin1String(column)),
                      {{QStringLiteral("c"), QString::fromLatin1(code)}});
    };
    QCOMPARE(title("9788804668237", "codedi").toInt(), 1);   // the demo's MONDADORI, by the producer's name
    QCOMPARE(title("9788804668237", "sco1").toDouble(), 30.0);
    QCOMPARE(currencyFromVariant(title("9788804668237", "prezzo")), Currency::fromWhole(13));
    QCOMPARE(title("9788804668237", "qgia"), copies);   // its stock kept
    QCOMPARE(title("9788812345678", "desart").toString(), QStringLiteral("Guida ai portici di Bologna, seconda edizione"));
    QCOMPARE(title("9788812345678", "distrib").toString(), QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE"));
    QCOMPARE(title("9791221234567", "editore").toString(), QStringLiteral("EDIZIONI DEL PORTICO"));
    QCOMPARE(title("9788899999990", "editore").toString(), QStringLiteral("-"));
    QCOMPARE(scalar(*dati, QStringLiteral("SELECT COUNT(*) FROM editori_arianna")).toInt(), 4);
}

// The row counts after the first seeding are kept in the order of the table list and compared
// after the second. The calendar runs from 1950 to 2049 with both ends counted, hence the + 1: 100
// years with 25 leap days make 36525 rows.
void TestSetup::seedingTwiceAddsNothing()
{
    TestInstallation inst(App::companySchema());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    const QStringList tables = {QStringLiteral("utenti"), QStringLiteral("pconti"), QStringLiteral("articoli"),
                                QStringLiteral("aliquote"), QStringLiteral("pcausa"), QStringLiteral("mesi"), QStringLiteral("agentif")};
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("ALFA"));
    QList<int> first;
    for (const QString& t : tables) first.append(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt());
    App::seedCompanyDatabase(inst.db(), 1, QStringLiteral("ALFA"));
    for (int i = 0; i < tables.size(); ++i) {
        // A table left empty by both seedings would pass the comparison as 0 against 0, so each
        // one must have rows after the first.
        QVERIFY2(first[i] > 0, qPrintable(tables[i]));
        QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM ") + tables[i]).toInt(), first[i]);
    }
    // The calendar has every day of its years, with the ISO weekday.
    QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM calendario")).toInt(),
             int(QDate(1950, 1, 1).daysTo(QDate(2049, 12, 31)) + 1));
    Query day = run(inst.db(), QStringLiteral("SELECT anno, mese, giorno, ggsett FROM calendario WHERE gdata = :d"),
                    {{QStringLiteral("d"), QDate(2026, 12, 16)}});
    QVERIFY(day.next());
    // The three columns are folded into one number to be checked together: 2026 * 10000 + 12 * 100
    // + 16 = 20261216.
    QCOMPARE(day.integer(QStringLiteral("anno")) * 10000 + day.integer(QStringLiteral("mese")) * 100
                 + day.integer(QStringLiteral("giorno")),
             qint64(20261216));
    QCOMPARE(day.integer(QStringLiteral("ggsett")), qint64(3));   // a Wednesday
    // A second company gets its own settings row and chart.
    App::seedCompanyDatabase(inst.db(), 2, QStringLiteral("BETA"));
    // utenti gets one row for each company, so the second seeding of ALFA has added none and BETA
    // has added one.
    QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM utenti")).toInt(), 2);
    // Counted for company 2 alone, because both companies keep their charts in the same table. The
    // seeding gives a new company four accounts; the fuller chart checked in demoIsUsable belongs
    // to the demo.
    QCOMPARE(scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM pconti WHERE codutente = 2")).toInt(), 4);
}

// Supplies main() with an application object, which the windows need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
