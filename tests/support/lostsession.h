#pragma once
// A PostgreSQL session ended by the server, as a restart or an administrator
// ends it (`pg_terminate_backend()`), from a second connection.
//
//   endSession(db, inst.address());            // the session of `db`, idle
//   {
//       SessionEndsWhen cut(db, inst.address(), u"fatmo"_s, u"INSERT"_s, u"TRUE"_s);
//       ... the action writes a row of fatmo: its session ends there, inside its transaction ...
//   }

#include "db/database.h"
#include "db/query.h"

#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>

#include <chrono>
#include <memory>
#include <thread>

namespace lostsession {

inline void waitUntilGone(Database& admin, qint64 pid)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until
           && scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"),
                     {{QStringLiteral("p"), pid}})
                      .toLongLong()
                  > 0)
        QThread::msleep(10);
}

} // namespace lostsession

// Ends the session `db` holds now (idle: its next statement finds it gone).
inline void endSession(Database& db, const QString& address)
{
    const qint64 pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    std::unique_ptr<Database> admin = Database::open(address);
    scalar(*admin, QStringLiteral("SELECT pg_terminate_backend(CAST(:p AS INTEGER))"), {{QStringLiteral("p"), pid}});
    lostsession::waitUntilGone(*admin, pid);
}

// While alive: the session that writes a row of `table` (`event` INSERT,
// UPDATE or DELETE) matching `condition` (NEW./OLD. as the event gives) is
// ended there, inside the transaction that writes it, or, `atCommit`, as
// that transaction commits (a trigger deferred to the commit). The row's
// trigger waits on a lock a second connection holds; that connection ends
// the waiting session and lets the lock go. Made and dropped through `db`,
// outside any transaction.
class SessionEndsWhen {
public:
    enum class At { Writing, Commit };
    // StaysDown: the server takes no new session until this is gone (as one
    // still restarting), so the program cannot open its session again.
    enum class Then { ComesBack, StaysDown };
    SessionEndsWhen(Database& db, const QString& address, const QString& table, const QString& event,
                    const QString& condition, At at = At::Writing, Then then = Then::ComesBack)
        : db_(db), table_(table), staysDown_(then == Then::StaysDown)
    {
        const QString row = event == QStringLiteral("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        db.execute(QStringLiteral("CREATE FUNCTION taglio_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "IF %3 THEN PERFORM pg_advisory_xact_lock(%4); END IF; RETURN %2; END $$")
                       .arg(table, row, condition)
                       .arg(kLock));
        if (at == At::Commit)
            db.execute(QStringLiteral("CREATE CONSTRAINT TRIGGER taglio_%1 AFTER %2 ON %1 DEFERRABLE INITIALLY DEFERRED "
                                      "FOR EACH ROW EXECUTE FUNCTION taglio_%1()")
                           .arg(table, event));
        else
            db.execute(QStringLiteral("CREATE TRIGGER taglio_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION taglio_%1()")
                           .arg(table, event));
        holder_ = Database::open(address);
        if (staysDown_) {
            // Connections are refused from a session on another database.
            const QString name = scalar(*holder_, QStringLiteral("SELECT current_database()")).toString();
            QUrl other(address);
            other.setPath(QStringLiteral("/postgres"));
            otherDatabase_ = other.toString();
            disallow_ = QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(name);
            allow_ = QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(name);
        }
        run(*holder_, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLock));
        watcher_ = std::thread([this, address] {
            std::unique_ptr<Database> admin = Database::open(address);
            std::unique_ptr<Database> keeper = staysDown_ ? Database::open(otherDatabase_) : nullptr;
            while (!done_) {
                const QVariant waiting = scalar(
                    *admin, QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND objid = %1 "
                                           "AND NOT granted LIMIT 1")
                                .arg(kLock));
                if (waiting.isValid() && !waiting.isNull()) {
                    const qint64 pid = waiting.toLongLong();
                    if (keeper) keeper->execute(disallow_);
                    // Counted first: the session may be gone, and its owner told, at once.
                    ++ended_;
                    scalar(*admin, QStringLiteral("SELECT pg_terminate_backend(CAST(:p AS INTEGER))"),
                           {{QStringLiteral("p"), pid}});
                    lostsession::waitUntilGone(*admin, pid);
                }
                QThread::msleep(10);
            }
        });
    }
    ~SessionEndsWhen()
    {
        done_ = true;
        watcher_.join();
        if (staysDown_) Database::open(otherDatabase_)->execute(allow_);
        holder_.reset();
        db_.execute(QStringLiteral("DROP TRIGGER IF EXISTS taglio_%1 ON %1").arg(table_));
        db_.execute(QStringLiteral("DROP FUNCTION IF EXISTS taglio_%1()").arg(table_));
    }
    SessionEndsWhen(const SessionEndsWhen&) = delete;
    SessionEndsWhen& operator=(const SessionEndsWhen&) = delete;

    // How many sessions it ended so far.
    int ended() const { return ended_; }

private:
    static constexpr int kLock = 914145;
    Database& db_;
    QString table_;
    bool staysDown_ = false;
    QString otherDatabase_, disallow_, allow_;
    std::unique_ptr<Database> holder_;
    std::thread watcher_;
    std::atomic<bool> done_ = false;
    std::atomic<int> ended_ = 0;
};
