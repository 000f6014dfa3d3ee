#include "db/claim.h"

#include "db/query.h"

bool claim(Database& db, const QString& update, const QVariantMap& values, qint64 expected)
{
    Q_ASSERT(db.transactionDepth() > 0);
    return run(db, update, values).rowsAffected() == expected;
}

Query readHeld(Database& db, const QString& select, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    return run(db, db.engine() == Engine::Postgres ? select + QStringLiteral(" FOR UPDATE") : select, values);
}

qint64 lockRows(Database& db, const QString& table, const QString& where, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QString forUpdate = db.engine() == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
    Query q = run(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where + forUpdate, values);
    qint64 n = 0;
    while (q.next()) ++n;
    return n;
}

QString heldForChange(const Database& db)
{
    return db.engine() == Engine::Postgres ? QStringLiteral(" FOR NO KEY UPDATE") : QString();
}

std::optional<QString> conflictRefusal(const DbError& e)
{
    if (e.isConflict()) return kModificatoAltrove;
    return std::nullopt;
}
