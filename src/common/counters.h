#pragma once
// The numbering counters: the last number given per company, series and year
// for the documents of the trade (`numeri`, series `tipo`), and per company,
// register and ledger year for the protocols of the registers (`pregistri`,
// register `codice`). A year's counters are made from a template (`numtipo`,
// `pnumtipo`).
//
// How a document window uses them, inside the transaction that saves or
// deletes the document:
//   - proposal(): the number to show on a new document (last + 1); nothing is
//     written, so two workstations may see the same proposal;
//   - take(): the number a new header is saved with. One statement raises the
//     counter and returns it, so two workstations saving at the same moment
//     never get the same number; a rolled-back save gives it back;
//   - raiseTo(n): a header saved with a number the operator typed; a number
//     above the counter raises it, any other leaves it;
//   - release(n): the document numbered n is deleted; the counter goes back
//     by one when n is its last number, otherwise the gap stays.
// No counter row for the key means no number: proposal() and take() return
// nothing and raiseTo()/release() say NoCounter; missingMessage() is the
// sentence to show. Series and register codes are compared without their
// trailing blanks. Counters are never deleted here.

#include <QString>
#include <optional>

class Database;

struct CounterKey {
    qint16 codutente = 0;
    QString serie;   // numeri.tipo (the document type's `numeratore`) or pregistri.codice
    qint16 anno = 0;
};

class NumberCounters {
public:
    enum class Outcome { Changed, Unchanged, NoCounter };

    // Document counters (`numeri`).
    static NumberCounters documents(Database& db);
    // Register counters (`pregistri`).
    static NumberCounters registers(Database& db);

    std::optional<qint32> last(const CounterKey& key) const;
    std::optional<qint32> proposal(const CounterKey& key) const;
    std::optional<qint32> take(const CounterKey& key);
    Outcome raiseTo(const CounterKey& key, qint32 numero);
    Outcome release(const CounterKey& key, qint32 numero);
    QString missingMessage(const CounterKey& key) const;

    // Makes the counters of a company and year from the template, in template
    // order; counters that exist are left as they are. Returns how many were added.
    int createYear(qint16 codutente, qint16 anno);

private:
    struct Kind;
    NumberCounters(Database& db, const Kind& kind) : db_(db), kind_(kind) {}
    Outcome changeWhen(const CounterKey& key, const QString& change, const QString& condition, qint32 numero);

    Database& db_;
    const Kind& kind_;
};
