#pragma once
// Codes of new records taken as "the highest code in the table plus one" (1 on
// an empty table). The code is taken inside the saving transaction and the row
// goes in under the table's unique key: when another workstation has taken the
// same code meanwhile, the insert is refused and the next code is taken, so two
// workstations saving at the same moment never share a code.
//
// Table and column names are fixed by the calling code, never typed text.

#include <QString>
#include <QVariantMap>

class Database;

namespace Shell {

// The code a new record would get now.
qint64 nextCode(Database& db, const QString& table, const QString& column);

// Inserts `values` with the next code in `column` and returns that code. Runs
// in its own transaction (a savepoint inside the caller's).
qint64 insertWithNextCode(Database& db, const QString& table, const QString& column, QVariantMap values);

} // namespace Shell
