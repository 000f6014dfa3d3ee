// The copy of the company database in use, on the engine of the run: a SQLite
// file copied while it is open and written, a PostgreSQL database copied into
// a new database of the same server only while nobody else is connected.

#include "app/schema.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "shell/arc02.h"
#include "shell/archives.h"
#include "shellwindows.h"

#include <QDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace {

// A window with no behaviour of its own. init() registers it as "main" and "cli02", so a test can
// have other windows open without building the real ones.
class StandIn : public FormWindow {
public:
    StandIn(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
};

// Both ends are included: 26 to 26 adds one row. Everything runs on the connection passed in, so a
// transaction already open there also covers these rows.
void addCustomers(Database& db, int from, int to)
{
    Query insert(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"));
    for (int i = from; i <= to; ++i)
        insert.bind(QStringLiteral("c"), i).bind(QStringLiteral("d"), QStringLiteral("Cliente %1").arg(i)).exec();
}

// Joins each row into one "code|name" string, ordered by code, so that the contents of two
// databases can be compared as plain lists.
QStringList customers(Database& db)
{
    QStringList out;
    Query q = run(db, QStringLiteral("SELECT codcliente, dsccliente FROM clienti ORDER BY codcliente"));
    while (q.next()) out.append(q.text(QStringLiteral("codcliente")) + u'|' + q.text(QStringLiteral("dsccliente")));
    return out;
}

// The address is a URL whose path is a slash followed by the database name, so "/alfa" gives
// "alfa".
QString databaseName(const QString& address)
{
    return QUrl(address).path().mid(1);
}

// Ten characters of prefix and twelve hex digits: 22 letters, digits and underscores, within the
// naming rule that newNames() checks.
QString uniqueName()
{
    return QStringLiteral("qmt_copia_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Asks the server through a connection of its own, so the answer does not depend on the state of
// the session under test.
bool serverHas(const QString& name)
{
    auto admin = Database::open(qEnvironmentVariable("QUILLMAR_TEST_PG"));
    return scalar(*admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :d"), {{QStringLiteral("d"), name}})
        .isValid();
}

// IF EXISTS accepts a name whose copy was refused and never created; FORCE ends connections still
// open on the database. An identifier cannot be a bound parameter, hence quoted().
void dropDatabase(const QString& name)
{
    auto admin = Database::open(qEnvironmentVariable("QUILLMAR_TEST_PG"));
    admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and around each data row, so every case
// starts from a new installation. The engine of the run decides which expectations apply.
class TestArchiveCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyOfOpenDatabase();
    void refusedWhileOthersUseIt();
    void refusedWhileOtherWindowsAreOpen();
    void newNames_data();
    void newNames();

private:
    Arc02* openCopy() { return f_.open<Arc02>(QStringLiteral("arc02")); }
    bool postgres() const { return f_.inst->engine() == Engine::Postgres; }

    // Built once for all tests and passed by reference to each start(). Being declared before f_,
    // it is destroyed after it.
    std::unique_ptr<Schema> schema_;
    ShellWindows f_;
    // Databases cleanup() has to drop. Names go in before the copy is attempted, so a test that
    // fails halfway still leaves nothing on the server.
    QStringList made_;
};

void TestArchiveCopy::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
}

void TestArchiveCopy::init()
{
    const QString skip = f_.start(*schema_);
    if (!skip.isEmpty()) QSKIP(qPrintable(skip));
    // The starting count the tests build on: 20 rows here, 25 after the SQLite test adds five.
    addCustomers(f_.inst->db(), 1, 20);
    for (const char* name : {"main", "cli02"})
        f_.registry->add(QString::fromLatin1(name), [name](Session& s, WindowRegistry& r) {
            // Capturing the bare pointer works because both names are string literals, which
            // outlive the factory.
            return new StandIn(s, r, QString::fromLatin1(name));
        });
    // "main" stays open during the copies; the successful PostgreSQL copy shows that it does not
    // count as one of the other windows.
    f_.registry->open(QStringLiteral("main"));
}

// The session is stopped first, which releases its connection, and the copies are dropped
// afterwards. The exchange leaves made_ empty for the next test.
void TestArchiveCopy::cleanup()
{
    const QStringList made = std::exchange(made_, {});
    f_.stop();
    for (const QString& name : made) dropDatabase(name);
}

void TestArchiveCopy::copyOfOpenDatabase()
{
    if (!postgres()) {
        // Rows committed a moment ago (still in the write-ahead log) are in
        // the copy; a transaction still open is not.
        addCustomers(f_.inst->db(), 21, 25);
        // A second connection holds customer 26 uncommitted while the copy runs. The rollback
        // comes after the click; done earlier, there would be no open transaction to leave out.
        auto writer = f_.inst->openAnother();
        Transaction open(*writer);
        addCustomers(*writer, 26, 26);
        // Read through the first connection, which sees 20 + 5 committed rows and not the pending
        // one.
        const QStringList expected = customers(f_.inst->db());
        QCOMPARE(expected.size(), 25);

        Arc02* w = openCopy();
        QCOMPARE(w->liste->cartella(), QFileInfo(f_.inst->address()).absolutePath());
        QVERIFY(w->liste->scegliFile(QStringLiteral("dati.db")));
        w->nuovow->setText(QStringLiteral("copia"));
        w->Command1->click();
        QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
        open.rollback();
        auto copy = Database::open(QFileInfo(f_.inst->address()).absoluteDir().filePath(QStringLiteral("copia.db")));
        QCOMPARE(customers(*copy), expected);
        QCOMPARE(customers(*f_.session->dati()).size(), 25);
        return;
    }

    // A company whose database only this program uses: its own connection is
    // closed for the copy and opened again afterwards.
    QString source;
    {
        // The block ends this connection before the copy starts; left open, it would count as
        // another session using the database.
        auto db = f_.inst->makeEmptyDatabase(QStringLiteral("sorgente"));
        upgradeSchema(*db, *schema_);
        addCustomers(*db, 1, 7);
        source = db->address();
    }
    // Address and connection are changed together, so that the window and the session refer to the
    // same database.
    f_.session->percorso_dati = source;
    f_.session->setDati(Database::open(source));
    const QString name = uniqueName();
    made_.append(name);

    Arc02* w = openCopy();
    // A successful copy closes the window, which may already be deleted by the time it is checked;
    // the guard then reads as null.
    QPointer<Arc02> guard(w);
    QCOMPARE(w->copiaw->text(), Database::shownAddress(source));
    w->nuovow->setText(name);
    w->Command1->click();
    QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY(f_.session->dati());
    QCOMPARE(customers(*f_.session->dati()).size(), 7);
    // Only the path of the URL changes, so the copy is opened with the same server and login as
    // the source.
    QUrl copyAddress(source);
    copyAddress.setPath(u'/' + name);
    auto copy = Database::open(copyAddress.toString());
    QCOMPARE(customers(*copy), customers(*f_.session->dati()));
}

// The other session is the installation's own connection, the one init() used to add the
// customers; the program's session runs on a separate one.
void TestArchiveCopy::refusedWhileOthersUseIt()
{
    // SQLite copies an open database; only the server refuses.
    if (!postgres()) return;
    const QString name = uniqueName();
    made_.append(name);
    Arc02* w = openCopy();
    w->nuovow->setText(name);
    w->Command1->click();
    QCOMPARE(f_.msgs->lastPrompt(),
             QStringLiteral("Attenzione !!! L'archivio %1 è in uso da altre sessioni: non può essere copiato finché "
                            "sono collegate.")
                 .arg(Database::shownAddress(f_.inst->address())));
    QVERIFY(w->isVisible());
    QVERIFY(!serverHas(name));
    // The program's own connection is back.
    QVERIFY(f_.session->dati());
    QCOMPARE(customers(*f_.session->dati()).size(), 20);
}

void TestArchiveCopy::refusedWhileOtherWindowsAreOpen()
{
    if (!postgres()) return;
    f_.registry->open(QStringLiteral("cli02"));
    // Kept to show that this refusal comes before the session's connection is closed: afterwards
    // the session must still hold the same object.
    Database* before = f_.session->dati();
    Arc02* w = openCopy();
    w->nuovow->setText(uniqueName());
    w->Command1->click();
    QCOMPARE(f_.msgs->lastPrompt(), QStringLiteral("Attenzione !!! Chiudere le altre finestre prima di copiare l'archivio in uso."));
    QCOMPARE(f_.session->dati(), before);
}

void TestArchiveCopy::newNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The "@" becomes the name of the database in use, known only when the test runs.
    QTest::newRow("onto itself") << "@" << "Attenzione !!! Il nuovo archivio coincide con quello da copiare.";
    // "postgres" is the maintenance database a server normally has, so the name is already taken.
    QTest::newRow("exists") << "postgres" << "Attenzione !!! L'archivio postgres esiste già: scegliere un altro nome.";
    // The quote and semicolons must be refused as characters of a name, before the text gets near
    // a statement.
    QTest::newRow("not a name") << "copia\"; DROP DATABASE x; --"
                                << "Attenzione !!! Il nome del nuovo archivio può contenere solo lettere, cifre e il "
                                   "segno _ (al massimo 63 caratteri).";
    QTest::newRow("a path") << "/tmp/copia" << "Attenzione !!! Il nome del nuovo archivio può contenere solo lettere, "
                                               "cifre e il segno _ (al massimo 63 caratteri).";
}

// The installation's connection is open here too, so expecting a message about the name also shows
// that names are checked before the search for other sessions.
void TestArchiveCopy::newNames()
{
    if (!postgres()) return;
    QFETCH(QString, typed);
    QFETCH(QString, message);
    typed.replace(u'@', databaseName(f_.inst->address()));
    Arc02* w = openCopy();
    w->nuovow->setText(typed);
    w->Command1->click();
    QCOMPARE(f_.msgs->shown.size(), 1);
    QCOMPARE(f_.msgs->lastPrompt(), message);
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestArchiveCopy)
#include "tst_archivecopy.moc"
