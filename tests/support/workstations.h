#pragma once
// Two workstations doing the same thing at the same moment: each opens a
// connection of its own to the company database, waits for the other, then
// runs `work(db, which)`. What a workstation's database refused comes back
// as its error text (empty when it went through).
//
//   const auto errors = atOnce(inst.address(), [&](Database& db, int which) { got[which] = run(db); });

#include "db/database.h"

#include <QString>
#include <array>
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
