// quillmar-setup as an operator runs it: a company's PostgreSQL password is
// never taken from the command line (every local user sees it in the process
// list) but asked on standard input, stored encrypted, an empty answer
// meaning none; a SQLite company is asked nothing. The demo made on a
// PostgreSQL database, and a second workstation set up on it as the README
// says: both log in and find the demo's rows.

#include "app/schema.h"
#include "db/query.h"
#include "session/settings.h"
#include "shell/login.h"
#include "session/secrets.h"
#include "testinstallation.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

// The tool on installation `base`, `input` on its standard input.
Run setup(const QString& base, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(QUILLMAR_SETUP), QStringList{u"--base"_s, base} + args);
    if (!p.waitForStarted()) return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestSetupTool : public QObject {
    Q_OBJECT
private:
    QString stored(const QString& base)
    {
        auto client = Database::open(Paths(base).controlDatabase());
        return scalar(*client, u"SELECT database FROM società WHERE codute = 1"_s).toString();
    }
    int companies(const QString& base)
    {
        auto client = Database::open(Paths(base).controlDatabase());
        return scalar(*client, u"SELECT COUNT(*) FROM società"_s).toInt();
    }

private slots:
    // An address carrying a password is refused, saying how to give it, and
    // the password is shown nowhere.
    void passwordOnTheCommandLineRefused()
    {
        QTemporaryDir base;
        QCOMPARE(setup(base.path(), {u"init"_s}).code, 0);
        const Run r = setup(base.path(), {u"add-company"_s, u"1"_s, u"ALFA"_s,
                                          u"postgresql://negozio:Segreto-DB-42@127.0.0.1:1/alfa"_s});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(u"senza password"_s) && r.err.contains(u"standard input"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"postgresql://negozio@127.0.0.1:1/alfa"_s), qPrintable(r.err));
        QVERIFY(!(r.out + r.err).contains(u"Segreto-DB-42"_s));
        QCOMPARE(companies(base.path()), 0);
    }

    // A PostgreSQL company: the password read from standard input is stored
    // encrypted and connects; an empty answer stores the address as given.
    void passwordAsked_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("password");
        QTest::newRow("a password") << "Segreto-DB-42\n"_ba << u"Segreto-DB-42"_s;
        QTest::newRow("with URL characters") << "p@ss:w/rd?#\n"_ba << u"p@ss:w/rd?#"_s;
        QTest::newRow("none (peer or trust login)") << "\n"_ba << QString();
    }
    void passwordAsked()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, password);
        TestInstallation inst(App::companySchema());
        if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
        if (inst.engine() != Engine::Postgres) QSKIP("solo PostgreSQL");
        QTemporaryDir base;
        QCOMPARE(setup(base.path(), {u"init"_s}).code, 0);
        const Run r = setup(base.path(), {u"add-company"_s, u"1"_s, u"ALFA"_s, inst.address()}, answer);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString kept = stored(base.path());
        if (password.isEmpty()) {
            QCOMPARE(kept, inst.address());
            return;
        }
        QVERIFY(!kept.contains(password));
        QVERIFY(!(r.out + r.err).contains(password));
        const QString clear = clearAddress(SecretBox::forInstallation(Paths(base.path())), kept);
        QCOMPARE(QUrl(clear).password(QUrl::FullyDecoded), password);
        Database::open(clear);   // it connects
    }

    void demoOnPostgresSharedByTwo()
    {
        TestInstallation inst(App::companySchema());
        if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
        if (inst.engine() != Engine::Postgres) QSKIP("solo PostgreSQL");
        // An empty database of its own on the server, as the README makes one.
        const QString name = u"quillmar_demo_%1"_s.arg(QCoreApplication::applicationPid());
        auto server = Database::open(qEnvironmentVariable("QUILLMAR_TEST_PG"));
        server->execute(u"DROP DATABASE IF EXISTS %1"_s.arg(name));
        server->execute(u"CREATE DATABASE %1"_s.arg(name));
        QUrl url(qEnvironmentVariable("QUILLMAR_TEST_PG"));
        url.setPath(u"/"_s + name);
        const QString address = url.toString();
        const int year = QDate::currentDate().year();

        // The first workstation: the demo, the operator's password then the database's.
        QTemporaryDir first, second;
        Run r = setup(first.path(), {u"demo"_s, u"--company"_s, address}, "demo\nSegreto-DB-42\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(!(r.out + r.err).contains(u"Segreto-DB-42"_s));
        QVERIFY(!stored(first.path()).contains(u"Segreto-DB-42"_s));
        // Both answers reached it: the second one is the database's, stored encrypted.
        QCOMPARE(QUrl(clearAddress(SecretBox::forInstallation(Paths(first.path())), stored(first.path())))
                     .password(QUrl::FullyDecoded),
                 u"Segreto-DB-42"_s);
        // An address with its password is refused, as add-company refuses it.
        url.setPassword(u"x"_s);
        QCOMPARE(setup(first.path(), {u"demo"_s, u"--company"_s, url.toString()}, "demo\n").code, 1);
        const Run key = setup(first.path(), {u"export-key"_s});
        QCOMPARE(key.code, 0);

        // The second workstation, step by step.
        QCOMPARE(setup(second.path(), {u"init"_s}).code, 0);
        QCOMPARE(setup(second.path(), {u"add-year"_s, QString::number(year - 1)}).code, 0);
        QCOMPARE(setup(second.path(), {u"add-year"_s, QString::number(year)}).code, 0);
        QCOMPARE(setup(second.path(), {u"add-operator"_s, u"1"_s, u"MASTER"_s, u"--all"_s}, "cassa2\n").code, 0);
        QCOMPARE(setup(second.path(), {u"import-key"_s}, key.out.toUtf8()).code, 0);
        r = setup(second.path(), {u"add-company"_s, u"1"_s, u"LIBRERIA QUILLMAR"_s, address}, "Segreto-DB-42\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QUrl(clearAddress(SecretBox::forInstallation(Paths(second.path())), stored(second.path())))
                     .password(QUrl::FullyDecoded),
                 u"Segreto-DB-42"_s);

        // Each logs in with its own operator's password and reads the same demo.
        qint64 customers = -1;
        for (const auto& [base, password] : {std::pair{first.path(), u"demo"_s}, std::pair{second.path(), u"cassa2"_s}}) {
            const Paths paths(base);
            auto client = Database::open(paths.controlDatabase());
            Shell::LoginService login(*client);
            const std::optional<Shell::OperatorRow> op = login.operatore(1);
            QVERIFY(op);
            QCOMPARE(login.verifica(*op, password), Shell::LoginService::Password::Ok);
            QCOMPARE(login.anni().size(), 2);
            const std::optional<Shell::CompanyRow> company = login.societa(1);
            QVERIFY(company);
            QCOMPARE(company->desute, u"LIBRERIA QUILLMAR"_s);
            auto dati = Database::open(clearAddress(SecretBox::forInstallation(paths), company->database));
            QString keyMissing;
            const std::optional<CompanySettings> settings =
                loadCompanySettings(*dati, 1, SecretBox::forInstallation(paths), &keyMissing);
            QVERIFY(settings);
            QVERIFY2(keyMissing.isEmpty(), qPrintable(keyMissing));
            QCOMPARE(scalar(*dati, u"SELECT COUNT(*) FROM articoli WHERE codart LIKE '978%'"_s).toInt(), 6);
            QCOMPARE(scalar(*dati, u"SELECT dsccliente FROM clienti WHERE codcliente = 3"_s).toString().trimmed(),
                     u"LICEO CLASSICO GALVANI"_s);
            // The second workstation's set-up added nothing to the demo.
            const qint64 n = scalar(*dati, u"SELECT COUNT(*) FROM clienti"_s).toLongLong();
            if (customers >= 0) QCOMPARE(n, customers);
            customers = n;
        }
        server->execute(u"DROP DATABASE IF EXISTS %1"_s.arg(name));
    }

    // A SQLite company reads nothing from standard input.
    void sqliteAsksNothing()
    {
        QTemporaryDir base;
        QCOMPARE(setup(base.path(), {u"init"_s}).code, 0);
        const QString file = base.filePath(u"dati/alfa.db"_s);
        const Run r = setup(base.path(), {u"add-company"_s, u"1"_s, u"ALFA"_s, file}, "non una password\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(stored(base.path()), file);
        QVERIFY(!QFile::exists(SecretBox::keyFile(Paths(base.path()))));
    }
};

QTEST_GUILESS_MAIN(TestSetupTool)
#include "tst_setuptool.moc"
