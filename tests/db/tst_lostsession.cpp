// A PostgreSQL session lost under a running program: ended by the server
// (pg_terminate_backend from another connection), and a server of its own
// stopped and started again. The connection is opened again in place on the
// same Database, its statements prepared afresh and its settings run again,
// once the transaction that lost it has unwound; a statement outside any
// transaction runs once more; one inside is refused, nothing written; a
// commit lost says its outcome is unknown.

#include "db/listquery.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "lostsession.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

Schema sampleSchema()
{
    Schema s;
    s.add(Table(u"clienti"_s).int32(u"codcliente"_s).text(u"dsccliente"_s, 45).primaryKey({u"codcliente"_s}));
    return s;
}

void insertCliente(Database& db, int code, const QString& name)
{
    run(db, u"INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, :d)"_s, {{u"c"_s, code}, {u"d"_s, name}});
}

qint64 clienti(Database& db)
{
    return scalar(db, u"SELECT COUNT(*) FROM clienti"_s).toLongLong();
}

// A PostgreSQL server of the test's own: its own data folder and socket,
// stopped and started again under a running session.
class OwnServer {
public:
    OwnServer()
    {
        const QStringList found = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (found.isEmpty()) {
            why_ = u"PostgreSQL non installato"_s;
            return;
        }
        bin_ = u"/usr/lib/postgresql/%1/bin/"_s.arg(found.last());
        if (!dir_.isValid()) {
            why_ = u"cartella temporanea non creata"_s;
            return;
        }
        QDir(dir_.path()).mkpath(u"sock"_s);
        // PostgreSQL refuses to run as root: the server user runs it then.
        if (QFile::exists(u"/usr/sbin/runuser"_s) && geteuidIsRoot()) {
            QProcess::execute(u"chown"_s, {u"-R"_s, u"postgres:postgres"_s, dir_.path()});
            asUser_ = true;
        }
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ExeOther | QFileDevice::ExeGroup);
        port_ = 40000 + int(QCoreApplication::applicationPid() % 9000);
        if (!call(u"initdb"_s, {u"-D"_s, data(), u"-U"_s, u"postgres"_s, u"-A"_s, u"trust"_s, u"-E"_s, u"UTF8"_s,
                                u"--locale=C.UTF-8"_s, u"-N"_s})) {
            why_ = u"initdb non riuscito"_s;
            return;
        }
        if (!start()) why_ = u"server di prova non avviato"_s;
    }
    ~OwnServer()
    {
        if (running_) stop();
    }
    const QString& skipReason() const { return why_; }
    QString address() const
    {
        return u"postgresql://postgres@/postgres?host=%1&port=%2"_s.arg(dir_.path() + u"/sock"_s).arg(port_);
    }
    bool start()
    {
        running_ = call(u"pg_ctl"_s, {u"-D"_s, data(), u"-l"_s, dir_.path() + u"/log"_s, u"-w"_s, u"-t"_s, u"30"_s,
                                      u"start"_s, u"-o"_s,
                                      u"-p %1 -k %2 -c listen_addresses='' -c fsync=off"_s.arg(port_).arg(
                                          dir_.path() + u"/sock"_s)});
        return running_;
    }
    bool stop()
    {
        running_ = false;
        return call(u"pg_ctl"_s, {u"-D"_s, data(), u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s});
    }

private:
    static bool geteuidIsRoot() { return ::geteuid() == 0; }
    QString data() const { return dir_.path() + u"/data"_s; }
    bool call(const QString& program, const QStringList& args)
    {
        QProcess p;
        if (asUser_)
            p.start(u"/usr/sbin/runuser"_s, QStringList{u"-u"_s, u"postgres"_s, u"--"_s, bin_ + program} + args);
        else
            p.start(bin_ + program, args);
        if (!p.waitForFinished(60000)) return false;
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString bin_, why_;
    int port_ = 0;
    bool asUser_ = false;
    bool running_ = false;
};

} // namespace

class TestLostSession : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(sampleSchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        if (inst_->engine() != Engine::Postgres) QSKIP("una sessione con il server: solo PostgreSQL");
    }
    void cleanup() { inst_.reset(); }

    // The idle workstation: its next action finds the session gone and
    // simply works, on a session opened anew with its settings.
    void idleSessionOpensAgain()
    {
        std::unique_ptr<Database> db = inst_->openAnother();
        insertCliente(*db, 1, u"ROSSI"_s);
        // A statement kept for reuse, and one held across the loss.
        QCOMPARE(scalar(*db, u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, 1}}).toString(),
                 u"ROSSI"_s);
        Query held(*db, u"SELECT COUNT(*) FROM clienti WHERE codcliente >= :c"_s);
        held.bind(u"c"_s, 1).exec();
        const qint64 before = scalar(*db, u"SELECT pg_backend_pid()"_s).toLongLong();
        endSession(*db, inst_->address());
        QCOMPARE(scalar(*db, u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, 1}}).toString(),
                 u"ROSSI"_s);
        QCOMPARE(db->reopenings(), 1);
        QVERIFY(!db->sessionLost());
        QVERIFY(scalar(*db, u"SELECT pg_backend_pid()"_s).toLongLong() != before);
        QCOMPARE(scalar(*db, u"SELECT current_setting('plan_cache_mode')"_s).toString(), u"force_custom_plan"_s);
        // The held statement runs on the new session with its values.
        held.exec();
        QVERIFY(held.next());
        QCOMPARE(held.value(0).toLongLong(), 1);
        // A write's first statement is its BEGIN: it runs once more too.
        endSession(*db, inst_->address());
        {
            Transaction t(*db);
            insertCliente(*db, 2, u"BIANCHI"_s);
            t.commit();
        }
        QCOMPARE(db->reopenings(), 2);
        QCOMPARE(clienti(inst_->db()), 2);
    }

    // A read's end goes unanswered: a session ended under the read still
    // gives its rows, and the next statement finds it gone and opens it again.
    void readEndedOnASessionGone()
    {
        std::unique_ptr<Database> db = inst_->openAnother();
        insertCliente(*db, 1, u"ROSSI"_s);
        qint64 seen = 0;
        readPlanned(*db, {{u"enable_seqscan"_s, u"off"_s}}, [&] {
            seen = clienti(*db);
            endSession(*db, inst_->address());
        });
        QCOMPARE(seen, 1);
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(clienti(*db), 1);
        QCOMPARE(db->reopenings(), 1);
        QCOMPARE(scalar(*db, u"SELECT current_setting('enable_seqscan')"_s).toString(), u"on"_s);
    }

    // Lost inside a transaction: the statement is refused with the plain
    // sentence, every later one of the same transaction at once, nothing is
    // written; the next action, once the transaction has unwound, works.
    void lostInsideATransaction()
    {
        std::unique_ptr<Database> db = inst_->openAnother();
        try {
            Transaction t(*db);
            insertCliente(*db, 1, u"ROSSI"_s);
            endSession(*db, inst_->address());
            try {
                insertCliente(*db, 2, u"BIANCHI"_s);
                QFAIL("a statement ran on a lost session");
            } catch (const DbError& e) {
                QVERIFY(e.isConnectionLost());
                QVERIFY(!e.outcomeUnknown());
                QCOMPARE(e.userText(), kConnessioneInterrotta);
            }
            QVERIFY(db->sessionLost());
            QCOMPARE(db->reopenings(), 0);   // not under the transaction
            insertCliente(*db, 3, u"VERDI"_s);
            QFAIL("a second statement ran on a lost session");
        } catch (const DbError& e) {
            QVERIFY(e.isConnectionLost());
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(clienti(inst_->db()), 0);
        QCOMPARE(clienti(*db), 0);
        QCOMPARE(db->reopenings(), 1);
    }

    // Lost at the commit: whether the server committed is not known.
    void lostAtTheCommit()
    {
        std::unique_ptr<Database> db = inst_->openAnother();
        try {
            Transaction t(*db);
            insertCliente(*db, 1, u"ROSSI"_s);
            endSession(*db, inst_->address());
            t.commit();
            QFAIL("a commit on a lost session said it went through");
        } catch (const DbError& e) {
            QVERIFY(e.isConnectionLost());
            QVERIFY(e.outcomeUnknown());
            QCOMPARE(e.userText(), kEsitoIgnoto);
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(clienti(*db), 0);
    }

    // The session ended by the server while a statement of the transaction
    // runs (the row waits on a lock the other connection holds).
    void endedWhileWriting()
    {
        std::unique_ptr<Database> db = inst_->openAnother();
        {
            SessionEndsWhen cut(inst_->db(), inst_->address(), u"clienti"_s, u"INSERT"_s, u"NEW.codcliente = 2"_s);
            try {
                Transaction t(*db);
                insertCliente(*db, 1, u"ROSSI"_s);
                insertCliente(*db, 2, u"BIANCHI"_s);
                t.commit();
                QFAIL("the write went through");
            } catch (const DbError& e) {
                QVERIFY(e.isConnectionLost());
                QVERIFY(!e.outcomeUnknown());
            }
            QCOMPARE(cut.ended(), 1);
        }
        QCOMPARE(clienti(*db), 0);
        insertCliente(*db, 1, u"ROSSI"_s);
        QCOMPARE(clienti(inst_->db()), 1);
    }

    // A server of its own stopped and started again under a running session:
    // while it is down every action is refused with the plain sentence, the
    // connection tried again at each; once it is back the next one works.
    void serverRestarted()
    {
        OwnServer server;
        if (!server.skipReason().isEmpty()) QSKIP(qPrintable(server.skipReason()));
        std::unique_ptr<Database> db = Database::open(server.address());
        upgradeSchema(*db, sampleSchema());
        insertCliente(*db, 1, u"ROSSI"_s);
        std::unique_ptr<Database> idle = Database::open(server.address());
        QCOMPARE(clienti(*idle), 1);

        Transaction open(*db);
        insertCliente(*db, 2, u"BIANCHI"_s);
        QVERIFY(server.stop());
        // The action under way: refused inside its transaction.
        try {
            insertCliente(*db, 3, u"VERDI"_s);
            QFAIL("a statement ran on a stopped server");
        } catch (const DbError& e) {
            QCOMPARE(e.userText(), kConnessioneInterrotta);
        }
        open.rollback();
        // The server still down: every action refused, plainly.
        for (Database* d : {db.get(), idle.get()}) {
            try {
                clienti(*d);
                QFAIL("a statement ran on a stopped server");
            } catch (const DbError& e) {
                QVERIFY(e.isConnectionLost());
                QCOMPARE(e.userText(), kConnessioneInterrotta);
            }
        }
        QVERIFY(server.start());
        // Both workstations go on, nothing half-written.
        QCOMPARE(clienti(*db), 1);
        QCOMPARE(clienti(*idle), 1);
        insertCliente(*idle, 3, u"VERDI"_s);
        QCOMPARE(clienti(*db), 2);
        QCOMPARE(scalar(*db, u"SELECT current_setting('plan_cache_mode')"_s).toString(), u"force_custom_plan"_s);
    }

private:
    std::unique_ptr<TestInstallation> inst_;
};

QTEST_MAIN(TestLostSession)
#include "tst_lostsession.moc"
