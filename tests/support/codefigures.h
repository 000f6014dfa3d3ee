#pragma once
// Every figure a company's stored history makes of a few titles, as lines of
// text, so that two histories can be compared line by line: the same history
// run with and without a title's code changed at some step must give the
// same lines, the titles named by their place ("T1", "T2", ...) wherever
// their codes appear.
//
//   const QStringList a = CodeFigures::figures(dbA, codesA, CodeFigures::Depth::Whole, today);
//   const QStringList b = CodeFigures::figures(dbB, codesB, CodeFigures::Depth::Whole, today);
//   const QString wrong = CodeFigures::differences(a, b);   // empty when they agree
//
// Stored (every step):
//   - each title's record, every column but its code;
//   - every row of the tables that name a title (the lines of every
//     document, order and load, the reservations, the receipts, the price
//     and commission rows) and of the documents' headers, but their row
//     identities and the EAN a line was entered with (`eanrig`, as read);
//   - each load's free copies of each title as the program counts them
//     (`copieLibere`) and as the rule makes them (`FigureCheck`), the copies
//     of it sold from reservations (`copieVendute`) and its arrival notices;
//   - each distributor's copies on order of each title (`copieInOrdine`).
// Whole (now and then) adds:
//   - the refusals that depend on them, tried and rolled back: each load
//     line and each load deleted, each waiting reservation given a copy by
//     each load that brings its title;
//   - every statistic that groups or rates by title, its work-table rows:
//     the distributor sales and purchases analyses by distributor and by
//     title, the publisher analysis by publisher and by title, the
//     turnover, the purchase statistics with the ABC list, the sales by
//     title and customer of both variants;
//   - the workbook of the sales by title (kv/vendite.xlsx), read back;
//   - every agent's commissions, invoice by invoice;
//   - the day's sales report of the catalogue service (SLSRPT) made again
//     from the archived sales;
//   - every invoice's and credit note's e-invoice as it would be made again.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class Database;

namespace CodeFigures {

enum class Depth { Stored, Whole };

// The figures of the titles `codes` (their codes now, in a fixed order) of
// company 1, `today` the day the runs are made on; `workbooks` the folder
// the sales-by-title workbook is written into (none: not written).
QStringList figures(Database& db, const QStringList& codes, Depth depth, QDate today,
                    const QString& workbooks = QString());

// The lines of `a` not in `b` and of `b` not in `a`, one a line ("- " and
// "+ "); empty when they are the same lines.
QString differences(const QStringList& a, const QStringList& b);

// `text` with each of `codes` named by its place ("T1"...).
QString named(QString text, const QStringList& codes);

// One history run twice, step by step, in two companies made alike: the
// code of one title of `titles` changed in the first before the step the
// seed chooses, to a valid EAN of its own; after every step the figures of
// both compared, all of them right after the change, every twentieth step
// and at the last, the stored ones at the others, and the first's own
// checks made. A history is its generator's three hooks.
//
//   CodeFigures::History a{[&] { first.passo(); }, [&] { return first.descrizione; }, [&] { return first.titoli(); }};
//   const QString wrong = CodeFigures::TwoHistories(dbA, dbB, seed, 120, kTitoli, today)
//                             .run(a, [&](const QString& was, const QString& now) { ...rename... }, b, checks);
struct History {
    std::function<void()> step;            // one step (throws what failed)
    std::function<QString()> said;         // what the step did
    std::function<QStringList()> codes;    // the titles' codes now, in their order
};

class TwoHistories {
public:
    TwoHistories(Database& changed, Database& unchanged, quint32 seed, int steps, const QStringList& titles, QDate today);
    // `renamed(was, now)`: the first history's title has the code `now`;
    // `checks()`: what disagrees in the first after a step. What failed, with
    // the seed and the steps made, empty when nothing did.
    QString run(const History& changed, const std::function<void(const QString&, const QString&)>& renamed,
                const History& unchanged, const std::function<QStringList()>& checks);

private:
    // After step `n`: the figures that differ, one a line; empty when none.
    QString after(int n, const QStringList& changedCodes, const QStringList& unchangedCodes);
    Database& changed_;
    Database& unchanged_;
    quint32 seed_;
    int steps_ = 0;
    int when_ = 0;      // the step the code changes before
    int which_ = 0;     // the title, by its place
    QString code_;      // its new code
    QDate today_;
    QTemporaryDir workbooks_;
};

} // namespace CodeFigures
