#pragma once
// The ledger sub-account of a partner in the chart of accounts (`pconti`)
// of one company: a row under the partner kind's group and account whose
// sub-account number is the partner's code.

#include <QString>
#include <optional>

class Database;

namespace Parties {

// A group and account of one company's chart.
struct LedgerPlace {
    qint16 company = 0;
    qint16 group = 0;
    qint16 account = 0;
};

// Adds the partner's sub-account under `place`, with the descriptions of the
// group and account rows above it (empty when the chart lacks them), or, when
// it is there, renames it and leaves its group and account descriptions as
// they are. `clifo` is "C" for a customer, "F" for a supplier.
void writeSubAccount(Database& db, const LedgerPlace& place, qint32 code, const QString& name, const QString& clifo);

// The description of one sub-account of the company's chart; nullopt when
// the chart has no such sub-account.
std::optional<QString> subAccountName(Database& db, const LedgerPlace& place, qint32 subAccount);

} // namespace Parties
