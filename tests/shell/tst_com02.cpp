// The login window: checks, messages, the inizio row, the upgrade of the
// company database, the active flag and the hand-over to the main window.

#include "core/clock.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "scriptedmessages.h"
#include "shell/com02.h"
#include "shell/installation.h"
#include "shell/passwords.h"
#include "session/secrets.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

const QString kNoOperator = QStringLiteral("ATTENZIONE ! ! ! .Selezionare L'Operatore desiderato !!!");
const QString kWrong = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta !!!");
// Differs from kWrong only by the blank missing before the last marks. This one is for an operator
// with no password stored, the other for a password that does not match; the exact comparison
// tells which case the window took.
const QString kNone = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta!!!");
// An unusual text, so that finding it in a message, a log or the raw bytes of a file can only mean
// that the password got there.
const QString kDbPassword = QStringLiteral("Segreto-DB-42");

// The address with a password put in.
QString withPassword(const QString& address, const QString& password)
{
    QUrl url(address);
    // Replaces a password already in the address; user, server, port and database stay as they
    // were.
    url.setPassword(password);
    return url.toString();
}

// Two small tables are enough for the login's upgrade. They also fix the number of steps that
// upgradeShowsItsSteps counts.
Schema companySchemaForTest()
{
    Schema s;
    s.add(Table(QStringLiteral("aliquote")).text(QStringLiteral("codali"), 2).primaryKey({QStringLiteral("codali")}));
    // The company database starts without this table, so finding it later means that the upgrade
    // ran, and not finding it means that nothing was written there.
    s.add(Table(QStringLiteral("nuova")).int32(QStringLiteral("x")));
    return s;
}

} // namespace

// Each test works on its own copy of the control database, changes it as it needs, opens the login
// window through window() and then reads back, through a separate handle, what the login wrote.
class TestCom02 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noOperator();
    void passwords_data();
    void passwords();
    void clearPasswordIsRewrittenAsHash();
    void noCompanyWritesInizioAndStays();
    void successHandsOver();
    void activeOperatorIsAsked();
    void brokenCompanyDatabaseStays();
    void missingControlDatabase();
    void yearNotANumberRefused_data();
    void yearNotANumberRefused();
    void addressPasswordNeverShownAndStoredEncrypted();
    void encryptedAddressWithoutKey();
    void newerDatabaseRefusedWritingNothing();
    void unreachableServerToldPlainly();
    void upgradeShowsItsSteps();

private:
    Com02* window();
    void choose(QComboBox* combo, const QString& text);
    // MASTER with his password, for the company named.
    void fill(Com02* w, const QString& company);
    void addRemoteCompany(const QString& stored);
    qint64 count(const QString& sql, const QVariantMap& v = {});

    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<ScriptedMessages> msgs_;
    std::unique_ptr<FixedClock> clock_;
    // The session keeps referring to this object: a filler added after the session was built is
    // still run by the login.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
    // Turns null by itself when the window is destroyed, which the login does after a success.
    // window() then makes a new one.
    QPointer<Com02> window_;
    QTemporaryDir template_;   // a control database made once: hashing passwords is slow on purpose
};

void TestCom02::initTestCase()
{
    const Paths paths(template_.path());
    Shell::Installation::init(paths);
    Shell::Installation::addYear(paths, 2025);
    Shell::Installation::addYear(paths, 2026);
    Shell::Installation::addOperator(paths, 1, QStringLiteral("MASTER"), QStringLiteral("Segreto"), true);
    // Exactly ten letters, so that the rows of passwords_data can try nine and eleven around the
    // limit.
    Shell::Installation::addOperator(paths, 2, QStringLiteral("LUNGA"), QStringLiteral("abcdefghij"), false);
    Shell::Installation::addOperator(paths, 3, QStringLiteral("VUOTA"), QString(), false);
}

void TestCom02::init()
{
    // Made anew for each test because one of them adds a filler, which must not be run by the
    // logins of the others.
    schema_ = std::make_unique<Schema>(companySchemaForTest());
    inst_ = std::make_unique<TestInstallation>();   // the company database starts empty
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    const Paths paths = inst_->paths();
    // QFile::copy neither creates folders nor overwrites a file, so the folder has to be there
    // first and the control database must not.
    QDir().mkpath(paths.file(u"kv"));
    QVERIFY(QFile::copy(Paths(template_.path()).controlDatabase(), paths.controlDatabase()));
    {
        // The block closes this handle before the session and the login window come to use the
        // same file.
        auto client = Database::open(paths.controlDatabase());
        run(*client, QStringLiteral("UPDATE operatori SET password = '' WHERE codope = 3"));
        // An operator whose password is still in the clear, as the login must accept it once and
        // then replace it with a hash.
        run(*client, QStringLiteral("INSERT INTO operatori (codope, desope, password) VALUES (4, 'VECCHIO', 'chiaro')"));
        // ALFA points to the test's own company database, ROTTA to a file that was not made, for
        // the test of a database that cannot be opened.
        run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (1, 'ALFA', :a), "
                                    "(2, 'ROTTA', :b)"),
            {{QStringLiteral("a"), inst_->address()}, {QStringLiteral("b"), paths.file(u"dati/manca.db")}});
    }
    msgs_ = std::make_unique<ScriptedMessages>();
    clock_ = std::make_unique<FixedClock>(QDate(2026, 12, 16));
    // No company database is given to the session here: handing it over is the login's work,
    // checked in successHandsOver.
    session_ = std::make_unique<Session>(paths, *msgs_, *clock_, *schema_);
    registry_ = std::make_unique<WindowRegistry>(*session_, *msgs_);
}

void TestCom02::cleanup()
{
    // The window refers to the session and the registry, so it goes first. After a successful
    // login the pointer may already be null, and deleting null does nothing.
    delete window_.data();
    registry_.reset();
    session_.reset();
    inst_.reset();
}

// The window is made at the first call and reused after that. It reads the control database while
// it is being made, so a test that changes companies, operators or the file itself does so before
// calling this.
Com02* TestCom02::window()
{
    if (!window_) {
        window_ = new Com02(*session_, *registry_);
        window_->show();
    }
    return window_;
}

void TestCom02::choose(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // Needed because setCurrentIndex does not emit activated. The window relies on that signal,
    // for instance to show the company's address and to enable "Accedi" again.
    emit combo->activated(i);
}

// Only fills in the boxes. The year stays as the window proposes it, and the click is left to the
// test.
void TestCom02::fill(Com02* w, const QString& company)
{
    choose(w->DBCombo1, QStringLiteral("MASTER"));
    choose(w->DBCombo2, company);
    w->passw->setText(QStringLiteral("Segreto"));
}

// Company 3 "REMOTA" with its address as stored.
void TestCom02::addRemoteCompany(const QString& stored)
{
    // The address is written just as given, clear or encrypted, past whatever the program does
    // when it stores one. Callers do this before window(), so that the company is in the list.
    auto client = Database::open(inst_->paths().controlDatabase());
    run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (3, 'REMOTA', :a)"),
        {{QStringLiteral("a"), stored}});
}

// Opens the file afresh at each call, so it counts what the login really wrote and not what a
// handle of the session may still hold back.
qint64 TestCom02::count(const QString& sql, const QVariantMap& v)
{
    auto client = Database::open(inst_->paths().controlDatabase());
    return scalar(*client, sql, v).toLongLong();
}

void TestCom02::noOperator()
{
    Com02* w = window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Operatori"));
    // 2026 is both the later of the two years added and the year of the fixed clock.
    QCOMPARE(w->DBCombo3->currentText(), QStringLiteral("2026"));
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), kNoOperator);
    QCOMPARE(msgs_->shown.last().style, 16);
    QVERIFY(w->isVisible());
}

// Ten characters count: "abcdefghijK" is accepted for "abcdefghij", and "abcdefghi" is not. An
// operator with no stored password is refused whatever is typed, with a message of its own.
void TestCom02::passwords_data()
{
    QTest::addColumn<QString>("operatore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::newRow("right") << "MASTER" << "Segreto" << "";
    QTest::newRow("wrong") << "MASTER" << "segreta" << kWrong;
    QTest::newRow("case differs") << "MASTER" << "segreto" << kWrong;
    QTest::newRow("empty typed") << "MASTER" << "" << kWrong;
    QTest::newRow("eleven chars, first ten match") << "LUNGA" << "abcdefghijK" << "";
    QTest::newRow("nine of ten") << "LUNGA" << "abcdefghi" << kWrong;
    QTest::newRow("no stored password, empty typed") << "VUOTA" << "" << kNone;
    QTest::newRow("no stored password, anything typed") << "VUOTA" << "Segreto" << kNone;
    // The operator chosen first leaves nothing behind: "MASTER|VUOTA" chooses MASTER, then VUOTA.
    QTest::newRow("chosen after an operator with a password") << "MASTER|VUOTA" << "Segreto" << kNone;
    QTest::newRow("chosen after one without") << "VUOTA|LUNGA" << "abcdefghij" << "";
}

void TestCom02::passwords()
{
    QFETCH(QString, operatore);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    // With "MASTER|VUOTA" both are chosen in turn and only the last counts: were MASTER's password
    // kept, "Segreto" would be accepted here.
    for (const QString& o : operatore.split(u'|')) choose(w->DBCombo1, o);
    choose(w->DBCombo2, QStringLiteral("ALFA"));
    w->passw->setText(typed);
    QTest::keyClick(w->passw, Qt::Key_Return);   // Enter in the password box logs in, as "Accedi"
    if (message.isEmpty()) {
        QCOMPARE(spy.count(), 1);
        QVERIFY(msgs_->shown.isEmpty());
    } else {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(msgs_->lastPrompt(), message);
        // The password is checked before the inizio row is written, so a refusal leaves no trace
        // in the table.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio")), qint64(0));   // nothing written
    }
}

void TestCom02::clearPasswordIsRewrittenAsHash()
{
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    choose(w->DBCombo1, QStringLiteral("VECCHIO"));
    choose(w->DBCombo2, QStringLiteral("ALFA"));
    w->passw->setText(QStringLiteral("chiaro"));
    w->Command4->click();
    QCOMPARE(spy.count(), 1);
    // Read back through a new handle after the login. The text must be a hash now and still match
    // "chiaro", or the operator could not log in the next time.
    auto client = Database::open(inst_->paths().controlDatabase());
    const QString stored = scalar(*client, QStringLiteral("SELECT password FROM operatori WHERE codope = 4")).toString();
    QVERIFY(Shell::isPasswordHash(stored));
    QCOMPARE(Shell::verifyPassword(u"chiaro", stored), Shell::PasswordMatch::Yes);
}

// A right password without a company is not an error: no message appears, the inizio row is
// written with company 0 and the proposed year in both year columns, and the window waits. The
// operator is not marked active, since nobody has logged in yet.
void TestCom02::noCompanyWritesInizioAndStays()
{
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    choose(w->DBCombo1, QStringLiteral("MASTER"));
    w->passw->setText(QStringLiteral("Segreto"));
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
    QVERIFY(msgs_->shown.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio WHERE codope = 1 AND codute = 0 AND annox = 2026 "
                                  "AND annoy = 2026")),
             qint64(1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE stato = 'A'")), qint64(0));
}

void TestCom02::successHandsOver()
{
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    choose(w->DBCombo1, QStringLiteral("MASTER"));
    choose(w->DBCombo2, QStringLiteral("ALFA"));
    QCOMPARE(w->percorso->text(), inst_->address());   // shown at once
    w->DBCombo3->setEditText(QStringLiteral("2025"));
    w->passw->setText(QStringLiteral("Segreto"));
    w->Command4->click();
    QCOMPARE(spy.count(), 1);
    // The company's name is stored in inizio as text of fixed width 30, so the value to compare is
    // brought to that width first.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio WHERE codope = 1 AND codute = 1 AND annox = 2025 "
                                  "AND annoy = 2025 AND desute = :d"),
                   {{QStringLiteral("d"), fixedText(u"ALFA", 30)}}),
             qint64(1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE codope = 1 AND stato = 'A'")), qint64(1));
    QCOMPARE(session_->cod_utente, qint16(1));
    QCOMPARE(session_->cod_operatore, qint16(1));
    QVERIFY(session_->abilitato(QStringLiteral("utenti")));
    QVERIFY(session_->dati());
    // The company database was brought up to the declared layout.
    QVERIFY(existingTables(*session_->dati()).contains(QStringLiteral("nuova")));
    // The window is destroyed only once events are processed. QTRY_VERIFY keeps processing them
    // until window_ turns null or its time runs out.
    QTRY_VERIFY(!window_);   // the login window is gone
}

void TestCom02::activeOperatorIsAsked()
{
    {
        auto client = Database::open(inst_->paths().controlDatabase());
        run(*client, QStringLiteral("UPDATE operatori SET stato = 'A' WHERE codope = 1"));
    }
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    choose(w->DBCombo1, QStringLiteral("MASTER"));
    choose(w->DBCombo2, QStringLiteral("ALFA"));
    w->passw->setText(QStringLiteral("Segreto"));
    // Answering No ends the attempt and disables "Accedi", so that the same operator cannot just
    // be tried again; choosing an operator, even the same one, enables it.
    msgs_->answers = {Msg::AnswerNo};
    w->Command4->click();
    QVERIFY(msgs_->lastPrompt().startsWith(QStringLiteral("ATTENZIONE ! ! ! . L'utente selezionato è già attivo")));
    QCOMPARE(msgs_->shown.last().style, 4);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!w->Command4->isEnabled());
    choose(w->DBCombo1, QStringLiteral("MASTER"));   // choosing again enables it
    QVERIFY(w->Command4->isEnabled());
    // Yes lets the login go on although the operator is marked active, which is the way back in
    // after a session that never cleared the flag.
    msgs_->answers = {Msg::AnswerYes};
    w->Command4->click();
    QCOMPARE(spy.count(), 1);
}

void TestCom02::brokenCompanyDatabaseStays()
{
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    choose(w->DBCombo1, QStringLiteral("MASTER"));
    choose(w->DBCombo2, QStringLiteral("ROTTA"));
    w->passw->setText(QStringLiteral("Segreto"));
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
    // SQLite by default creates a file that is missing when it is opened. The login must name the
    // missing file instead of starting an empty company.
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("manca.db")));
    // The flag is set only after the company database has been opened; set earlier, the next try
    // would find the operator active.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE stato = 'A'")), qint64(0));
}

void TestCom02::missingControlDatabase()
{
    // Removed before the window is made, so the failure is met while its lists are being filled.
    // The window opens all the same with empty lists, and "Accedi" then finds no operator chosen.
    QFile::remove(inst_->paths().controlDatabase());
    Com02* w = window();
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("client.db")));
    QCOMPARE(w->DBCombo1->count(), 0);
    w->Command4->click();
    QCOMPARE(msgs_->lastPrompt(), kNoOperator);
}

// Being a number is not enough: "0", "26" and "20260" are numbers but do not have four digits. The
// empty text and "202a" are not numbers at all.
void TestCom02::yearNotANumberRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "anno";
    QTest::newRow("empty") << "";
    QTest::newRow("digits and a letter") << "202a";
    QTest::newRow("zero") << "0";
    QTest::newRow("five digits") << "20260";
    QTest::newRow("two digits") << "26";
}

void TestCom02::yearNotANumberRefused()
{
    QFETCH(QString, typed);
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    fill(w, QStringLiteral("ALFA"));
    w->DBCombo3->setEditText(typed);
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
    QCOMPARE(msgs_->lastPrompt(),
             QStringLiteral("ATTENZIONE ! ! ! .L'anno contabile deve essere un numero di quattro cifre, per esempio 2026 !!!"));
    QCOMPARE(msgs_->shown.last().style, 16);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio")), qint64(0));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE stato = 'A'")), qint64(0));
    // Typed right, the same window logs in.
    w->DBCombo3->setEditText(QStringLiteral(" 2025 "));
    w->Command4->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio WHERE annox = 2025 AND annoy = 2025")), qint64(1));
}

// A PostgreSQL address as an older installation stored it, with its password
// in the clear: never shown, and stored encrypted once the login opened it.
// On SQLite runs the address names a server that does not answer.
void TestCom02::addressPasswordNeverShownAndStoredEncrypted()
{
    const bool postgres = inst_->engine() == Engine::Postgres;
    // On PostgreSQL this is the test database itself with the password replaced, so the server
    // must let the user in with this one for the login below to succeed.
    const QString clear = withPassword(
        postgres ? inst_->address() : QStringLiteral("postgresql://utente@127.0.0.1:1/nessuno"), kDbPassword);
    const Paths paths = inst_->paths();
    // Reads the stored address afresh at each call, since it is compared before and after the
    // second login.
    auto stored = [&] {
        auto client = Database::open(paths.controlDatabase());
        return scalar(*client, QStringLiteral("SELECT database FROM società WHERE codute = 3")).toString();
    };
    addRemoteCompany(clear);
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    fill(w, QStringLiteral("REMOTA"));
    QCOMPARE(w->percorso->text(), Database::shownAddress(clear));
    QVERIFY(w->percorso->text().startsWith(QStringLiteral("postgresql://")));
    QVERIFY(!w->percorso->text().contains(kDbPassword));
    w->Command4->click();
    // Goes through every message and not just the last, because the password could have slipped
    // into an earlier one.
    for (const ScriptedMessages::Shown& m : std::as_const(msgs_->shown)) QVERIFY2(!m.prompt.contains(kDbPassword), qPrintable(m.prompt));
    // Without a server the login can only fail, so what remains to check is that the message names
    // the address in its shown form. The encrypting is tested on PostgreSQL alone.
    if (!postgres) {
        QCOMPARE(spy.count(), 0);
        QVERIFY(msgs_->lastPrompt().contains(Database::shownAddress(clear)));
        return;
    }
    QCOMPARE(spy.count(), 1);
    QVERIFY(msgs_->shown.isEmpty());
    // Stored encrypted with the installation's key; in the clear in memory only.
    const QString now = stored();
    QVERIFY2(!now.contains(kDbPassword), qPrintable(now));
    QVERIFY(!hasClearPassword(now));
    // Decrypting with the installation's key must give back the address. It is compared in the
    // fully encoded form, since the same address can be written with or without its special
    // characters encoded.
    QCOMPARE(clearAddress(SecretBox::forInstallation(paths), now), QUrl(clear).toString(QUrl::FullyEncoded));
    QCOMPARE(session_->percorso_dati, clearAddress(SecretBox::forInstallation(paths), now));
    QByteArray bytes;
    // SQLite may still have recent changes in the -wal file, not yet moved into the database, so
    // both are searched. A -wal file that is not there is passed over.
    for (const QString& f : {paths.controlDatabase(), paths.controlDatabase() + QStringLiteral("-wal")}) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
    }
    // Looks at the raw bytes and not through a query, since the old text of a changed row can
    // remain in a page where no query would find it.
    QVERIFY(!bytes.contains(kDbPassword.toUtf8()));

    // The encrypted address logs in again.
    delete window_.data();
    // Emptied so that the second login has to work the address out again from the stored,
    // encrypted text.
    session_->percorso_dati.clear();
    w = window();
    QSignalSpy again(w, &Com02::loggedIn);
    fill(w, QStringLiteral("REMOTA"));
    QVERIFY(!w->percorso->text().contains(kDbPassword));
    QVERIFY(!w->percorso->text().contains(QStringLiteral("$sb1$")));
    msgs_->answers = {Msg::AnswerYes};   // still marked active from the first login
    w->Command4->click();
    QCOMPARE(again.count(), 1);
    // An address already encrypted is left as it stands and not written again at each login.
    QCOMPARE(stored(), now);
}

// An address whose password was encrypted on another workstation, and no key
// file here: the user is told which file is missing and how to import it, no
// key is made, and the login stays open.
void TestCom02::encryptedAddressWithoutKey()
{
    const Paths paths = inst_->paths();
    const QString address = withPassword(QStringLiteral("postgresql://utente@127.0.0.1:1/nessuno"), kDbPassword);
    // forStoring makes the key file when there is none, and the address is encrypted with it.
    // Taking the file away afterwards leaves just what a workstation without the key would find.
    addRemoteCompany(protectedAddress(SecretBox::forStoring(paths, {}), address));
    QVERIFY(QFile::remove(SecretBox::keyFile(paths)));
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    fill(w, QStringLiteral("REMOTA"));
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
    // The message shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    QVERIFY(msgs_->lastPrompt().contains(QDir::toNativeSeparators(SecretBox::keyFile(paths))));
    QVERIFY(msgs_->lastPrompt().contains(QStringLiteral("quillmar-setup import-key")));
    QVERIFY(!msgs_->lastPrompt().contains(kDbPassword));
    // A new key could not decrypt what another key encrypted, so making one here would only hide
    // which file is missing.
    QVERIFY(!QFile::exists(SecretBox::keyFile(paths)));
}

// A later release of the program upgraded the company database: this
// workstation's program, older, is told to update and writes nothing: no
// login row, no password rewritten as a hash, no active flag, nothing in the
// company database, and (on PostgreSQL) the stored address not encrypted.
void TestCom02::newerDatabaseRefusedWritingNothing()
{
    const bool postgres = inst_->engine() == Engine::Postgres;
    // Only an address with a password can show that nothing was encrypted, so PostgreSQL runs use
    // REMOTA. On SQLite the address is a plain file and ALFA will do.
    const QString company = postgres ? QStringLiteral("REMOTA") : QStringLiteral("ALFA");
    if (postgres) addRemoteCompany(withPassword(inst_->address(), kDbPassword));
    // The lambda is called on the spot, so its handle is closed again before the login begins.
    const QString storedBefore = [&] {
        auto client = Database::open(inst_->paths().controlDatabase());
        return scalar(*client, QStringLiteral("SELECT database FROM società WHERE desute = :d"),
                      {{QStringLiteral("d"), company}})
            .toString();
    }();
    inst_->db().execute(QStringLiteral("CREATE TABLE rilascio_schema (riga INTEGER PRIMARY KEY, rilascio INTEGER NOT NULL)"));
    // One release above the program's own is the smallest difference that must be refused.
    run(inst_->db(), QStringLiteral("INSERT INTO rilascio_schema (riga, rilascio) VALUES (1, :r)"),
        {{QStringLiteral("r"), schema_->release() + 1}});
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    // VECCHIO's password is in the clear, so a login that went too far before looking at the
    // release would show by turning it into a hash.
    choose(w->DBCombo1, QStringLiteral("VECCHIO"));
    choose(w->DBCombo2, company);
    w->passw->setText(QStringLiteral("chiaro"));
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QVERIFY(w->isVisible());
    QVERIFY2(msgs_->lastPrompt().contains(QStringLiteral("Aggiornare il programma su questa postazione")),
             qPrintable(msgs_->lastPrompt()));
    QCOMPARE(msgs_->shown.last().style, 16);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM inizio")), qint64(0));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE stato = 'A'")), qint64(0));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM operatori WHERE codope = 4 AND password = 'chiaro'")), qint64(1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM società WHERE desute = :d AND database = :a"),
                   {{QStringLiteral("d"), company}, {QStringLiteral("a"), storedBefore}}),
             qint64(1));
    QVERIFY(!existingTables(inst_->db()).contains(QStringLiteral("nuova")));
    // The number must stay as the later program left it: lowering it to this program's release
    // would make the database look older than it is.
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT rilascio FROM rilascio_schema")).toInt(), schema_->release() + 1);
}


// A company on a server that does not answer (a loopback port where nothing
// listens): the login says so in its own words, the address without its
// password; what the driver said goes to the daily log only.
void TestCom02::unreachableServerToldPlainly()
{
    const QString address = withPassword(QStringLiteral("postgresql://utente@127.0.0.1:1/nessuno"), kDbPassword);
    addRemoteCompany(address);
    Com02* w = window();
    QSignalSpy spy(w, &Com02::loggedIn);
    fill(w, QStringLiteral("REMOTA"));
    // Messages shown while the window was being filled in are dropped, so that the count below is
    // of the click alone.
    msgs_->shown.clear();
    w->Command4->click();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(msgs_->shown.size(), 1);
    // The whole text is compared, so nothing from the driver can have been added to it.
    QCOMPARE(msgs_->lastPrompt(), QStringLiteral("ATTENZIONE !!! Impossibile aprire l'archivio della società %1.\n%2")
                                      .arg(Database::shownAddress(address), kServerNonRaggiungibile));
    QCOMPARE(msgs_->shown.last().style, 16);
    QFile log(session_->log.percorso());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // The server's address in the log shows that the details were kept for whoever has to look
    // into the failure, while the password must be missing there too.
    QVERIFY2(logged.contains(QStringLiteral("127.0.0.1")), qPrintable(logged));
    QVERIFY(!logged.contains(kDbPassword));
}

// The login's upgrade shows its steps on a bar, the window's controls held
// until it ends, whether it ends well or not.
void TestCom02::upgradeShowsItsSteps()
{
    Com02* w = window();
    // The starting values are the opposite of what is expected, so the test also fails if the
    // filler is never run and nothing is recorded.
    struct Seen {
        bool bar = false;
        int value = -1, maximum = -1;
        QString step;
        bool anyEnabled = true;
    } seen;
    bool fails = true;
    // The filler runs in the middle of the upgrade, the one moment when the bar and the held
    // controls can be looked at. It refers to locals of this test, so it must not be run once the
    // test has ended; the next init replaces the schema.
    schema_->filler([&](Database&) {
        seen.bar = w->ProgressBar1->isVisible();
        seen.value = w->ProgressBar1->value();
        seen.maximum = w->ProgressBar1->maximum();
        seen.step = w->Label1->text();
        seen.anyEnabled = false;
        for (QWidget* c : {static_cast<QWidget*>(w->DBCombo1), static_cast<QWidget*>(w->DBCombo2),
                           static_cast<QWidget*>(w->DBCombo3), static_cast<QWidget*>(w->passw),
                           static_cast<QWidget*>(w->Command4), static_cast<QWidget*>(w->Command1)})
            if (c->isEnabled()) seen.anyEnabled = true;
        // The driver's text is put in the error on purpose: the user must get the general
        // sentence, without "QPSQL" in it.
        if (fails) throw DbError(QStringLiteral("Errore del database."), QString(), QStringLiteral("QPSQL: rotto"));
    });
    QSignalSpy spy(w, &Com02::loggedIn);
    fill(w, QStringLiteral("ALFA"));
    QVERIFY(w->ProgressBar1->isHidden());
    w->Command4->click();
    // Two tables, then the filler: the third step of three.
    QVERIFY(seen.bar);
    QCOMPARE(seen.maximum, 3);
    // The bar counts the steps completed: while the filler runs as the third, the two tables are
    // done, so it stands at 2 of 3.
    QCOMPARE(seen.value, 2);
    QCOMPARE(seen.step, QStringLiteral("Aggiornamento dell'archivio della società: Dati di base"));
    QVERIFY(!seen.anyEnabled);
    QCOMPARE(spy.count(), 0);
    QVERIFY(msgs_->lastPrompt().endsWith(kErroreArchivio));
    QVERIFY(!msgs_->lastPrompt().contains(QStringLiteral("QPSQL")));
    QVERIFY(w->ProgressBar1->isHidden());
    // A failed upgrade must give the controls back, or the user could neither try again nor leave.
    QVERIFY(w->Command4->isEnabled());
    QVERIFY(w->Command1->isEnabled());
    QVERIFY(w->passw->isEnabled());
    fails = false;
    // Cleared so that the checks below speak of the second run and not of the first.
    seen = Seen();
    // The first try had already set the active flag when the filler failed: the flag comes after
    // the opening of the database but before the end of the upgrade. The second try is therefore
    // asked about it.
    msgs_->answers = {Msg::AnswerYes};   // marked active by the first try
    w->Command4->click();
    QCOMPARE(spy.count(), 1);
    QVERIFY(seen.bar);
    QVERIFY(!seen.anyEnabled);
}

QTEST_MAIN(TestCom02)
#include "tst_com02.moc"
