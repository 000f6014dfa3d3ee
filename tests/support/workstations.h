#pragma once
// Two workstations doing the same thing at the same moment: each opens a
// connection of its own to the company database, waits for the other, then
// runs `work(db, which)`. What a workstation's database refused comes back
// as its error text (empty when it went through).
//
//   const auto errors = atOnce(inst.address(), [&](Database& db, int which) { got[which] = run(db); });
//
// `atOnceHeld` makes the meeting certain on PostgreSQL: a third connection
// holds a row that both runs write late (a title's stock, say) until both
// workstations wait on a lock, so each has read what it decides on before
// either commits. A run that claims its document first has the second
// workstation wait on the claim; a run that does not posts twice.
//
//   atOnceHeld(inst.address(), u"SELECT 1 FROM articoli WHERE codart = 'A' FOR UPDATE"_s, work);

#include "db/database.h"
#include "db/query.h"

#include <QString>
#include <QThread>

#include <chrono>
#include <array>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

template <class Work>
std::array<QString, 2> atOnce(const QString& address, Work&& work)
{
    std::array<QString, 2> errors;
    std::latch start(2);
    auto workstation = [&](int which) {
        try {
            std::unique_ptr<Database> own = Database::open(address);
            start.arrive_and_wait();
            work(*own, which);
        } catch (const DbError& e) {
            errors[which] = e.fullText();
        }
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    return errors;
}

// `atOnce`, with the rows `holdSql` selects (a SELECT ... FOR UPDATE) held by
// a third connection until two connections of the database wait on a lock,
// or ten seconds have passed; then the hold is let go. PostgreSQL only.
template <class Work>
std::array<QString, 2> atOnceHeld(const QString& address, const QString& holdSql, Work&& work)
{
    std::unique_ptr<Database> holder = Database::open(address);
    std::unique_ptr<Database> watcher = Database::open(address);
    holder->execute(QStringLiteral("BEGIN"));
    run(*holder, holdSql);
    std::array<QString, 2> errors;
    std::thread runs([&] { errors = atOnce(address, work); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until
           && scalar(*watcher, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND wait_event_type = 'Lock'"))
                      .toLongLong()
                  < 2)
        QThread::msleep(20);
    holder->execute(QStringLiteral("ROLLBACK"));
    runs.join();
    return errors;
}

// Waits until a connection of the database waits on a lock, or `done` says
// so, for `ms` milliseconds at most: the workstation that is to come second
// starts once the first waits inside its run, so it queues behind it.
// `watcher` is a connection outside any transaction (one transaction sees
// one picture of the waits). SQLite lists no waits: there only `done` or the
// time ends it.
inline void untilOneWaits(Database& watcher, const std::function<bool()>& done = {}, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until && !(done && done())) {
        if (watcher.engine() == Engine::Postgres
            && scalar(watcher, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND wait_event_type = 'Lock'"))
                       .toLongLong()
                   > 0)
            return;
        QThread::msleep(20);
    }
}
