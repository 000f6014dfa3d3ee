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
// workstations wait on a lock (some 300 ms at most once both have begun:
// a run that never comes to the row held is not waited for), so each has
// read what it decides on before either commits. A run that claims its
// document first has the second workstation wait on the claim; a run that
// does not posts twice. Every write of the logic is raced this way, pair by
// pair, by the race tables (racekit.h).
//
//   atOnceHeld(inst.address(), u"SELECT 1 FROM articoli WHERE codart = 'A' FOR UPDATE"_s, work);

#include "db/database.h"
#include "db/query.h"

#include <QString>
#include <QThread>

#include <chrono>
#include <array>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

// `started`, when given, hears when both workstations are connected and
// begin their work.
template <class Work>
std::array<QString, 2> atOnce(const QString& address, Work&& work, const std::function<void()>& started = {})
{
    std::array<QString, 2> errors;
    std::latch start(2);
    std::atomic<int> arrived = 0;
    auto workstation = [&](int which) {
        std::unique_ptr<Database> own;
        try {
            own = Database::open(address);
        } catch (const DbError& e) {
            errors[which] = e.fullText();
        }
        // Both arrive, connected or not, so neither waits for ever.
        if (++arrived == 2 && started) started();
        start.arrive_and_wait();
        if (!own) return;
        try {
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
// or some 300 ms have passed since both workstations began (then one of
// them does not come to the rows held at all); then the hold is let go.
// PostgreSQL only.
template <class Work>
std::array<QString, 2> atOnceHeld(const QString& address, const QString& holdSql, Work&& work)
{
    std::unique_ptr<Database> holder = Database::open(address);
    std::unique_ptr<Database> watcher = Database::open(address);
    holder->execute(QStringLiteral("BEGIN"));
    run(*holder, holdSql);
    std::array<QString, 2> errors;
    std::atomic<bool> begun = false;
    std::thread runs([&] { errors = atOnce(address, work, [&] { begun = true; }); });
    // Connecting is not waiting: the bound runs from when both have begun.
    const auto connecting = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!begun && std::chrono::steady_clock::now() < connecting) QThread::msleep(2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until
           && scalar(*watcher, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                              "AND wait_event_type = 'Lock'"))
                      .toLongLong()
                  < 2)
        QThread::msleep(5);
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
