// quillmar-setup as an operator runs it: a company's PostgreSQL password is
// never taken from the command line (every local user sees it in the process
// list) but asked on standard input, stored encrypted, an empty answer
// meaning none; a SQLite company is asked nothing.

#include "app/schema.h"
#include "db/query.h"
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
