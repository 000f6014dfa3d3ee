#pragma once
// Every hold a race table relies on, shown needed by a failure: each hold the
// table's writes take (a held read, a lock of rows, a claim, a numbering
// lock, a held clause: db/holdswitches.h) is switched off in turn and the
// pairs of the writes that take it are run with it off, the third connection
// holding the rows both sides write late, until a pair goes wrong. A hold
// whose removal no pair notices is a hole in the table: its scene lacks the
// row or the check that would show it.
//
// Race tests only: they link claim.cpp built with its switches
// (quillmar_db_switchable); the program's claim.cpp has none.
//
//   Race::HoldTable holds(runner);            // records from now on
//   holds.rehearse(table);                    // every write seen once
//   for (const Race::TakenHold& h : holds.holds(table)) {
//       const Race::HoldTable::Trial t = holds.tryOff(table, h);
//       ... t.failed names the pair that went wrong with the hold off ...
//   }

#include "racekit.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

namespace Race {

// A hold, by its name (holdswitches.h), and the writes of the table that
// take it. A clause named by its place in a library has the function and
// the file that place lies in read back for people (`shown`).
struct TakenHold {
    QString name;
    QList<int> writes;
    QString shown;
};

class HoldTable {
public:
    // Records, from now on, the holds each write meets at the runner's workstations.
    explicit HoldTable(Runner& runner);
    ~HoldTable();
    HoldTable(const HoldTable&) = delete;
    HoldTable& operator=(const HoldTable&) = delete;

    // Each write not yet seen run once alone, on a scene of its own; what
    // went wrong with one (its set-up failed, or it did).
    QStringList rehearse(const Table& table);
    // Every hold met, in the table's order of writes.
    QList<TakenHold> holds(const Table& table) const;
    // The holds a write met, in the order it first met them.
    QStringList met(int write) const { return met_.value(write); }
    // The pairs that run for a hold: each of its writes with itself, then
    // with each other, then with the rest of what they meet.
    QList<Pair> pairsOf(const Table& table, const TakenHold& hold) const;

    // Whether the hold's name (or the name shown) holds `part`, its digits
    // taken as the hold's names take them.
    static bool names(const TakenHold& hold, const QString& part);
    // What keeps `hold`, declared covered by `c`, from being covered: a write
    // that takes it before every covering hold, a part of `c.by` that names
    // no hold, a covering hold declared covered or open itself.
    QStringList uncovered(const Table& table, const TakenHold& hold, const CoveredHold& c,
                          const QList<TakenHold>& all) const;

    // What keeps `hold`, declared shown by another area's race table (`e`),
    // from being shown there: that area's race test runs its trial of the
    // hold (the slow one, open holds tried), and one of its pairs has to go
    // wrong with the hold off. `there`: the pair that went wrong, and how.
    static QStringList notShownIn(const TakenHold& hold, const ShownElsewhere& e, QString* there);

    struct Trial {
        QStringList failed;   // each pair that went wrong, and how
        QStringList unstaged; // each pair whose set-up went wrong: it showed nothing
        int tried = 0;        // pairs run
        bool met = false;     // the hold was met while off (so it was switched)
    };
    // The hold's pairs run with it off (and `alsoOff` with it) until one goes
    // wrong, over them `passes` times at most; every pair, once, when `every`.
    Trial tryOff(const Table& table, const TakenHold& hold, int passes = 2, bool every = false,
                 const QList<TakenHold>& alsoOff = {});

private:
    Runner& runner_;
    std::mutex m_;
    QHash<int, QStringList> met_;   // write -> the holds it met, as first met
    QSet<int> seen_;
    QStringList off_;   // the holds switched off now
    bool metOff_ = false;
};

} // namespace Race
