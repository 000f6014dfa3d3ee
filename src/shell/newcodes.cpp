#include "shell/newcodes.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace Shell {

namespace {

// Clashes tolerated before giving up: each one means another workstation
// took a code in the same instant.
const int kAttempts = 20;

} // namespace

qint64 nextCode(Database& db, const QString& table, const QString& column)
{
    const QVariant last = scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoted(column), quoted(table)));
    return last.isNull() ? 1 : last.toLongLong() + 1;
}

qint64 insertWithNextCode(Database& db, const QString& table, const QString& column, QVariantMap values)
{
    Transaction tx(db);
    for (int attempt = 1;; ++attempt) {
        const qint64 code = nextCode(db, table, column);
        values.insert(column, code);
        // A refused insert must not spoil the transaction (PostgreSQL refuses
        // every later statement after an error): each try is a savepoint.
        Transaction tryInsert(db);
        try {
            insertRow(db, table, values);
            tryInsert.commit();
            tx.commit();
            return code;
        } catch (const DbError& e) {
            if (!e.isDuplicateKey() || attempt >= kAttempts) throw;
        }
    }
}

} // namespace Shell
