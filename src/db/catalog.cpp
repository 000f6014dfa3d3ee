#include "db/catalog.h"

#include "db/database.h"
#include "db/query.h"

// The list keeps the order the query gives; no rows make an empty list and a NULL an empty string.
QStringList firstColumn(Database& db, const QString& sql, const QVariantMap& values)
{
    QStringList out;
    Query q = run(db, sql, values);
    while (q.next()) out.append(q.value(0).toString());
    return out;
}

QStringList existingTables(Database& db)
{
    // Views are left out on both engines, but SQLite also lists its internal tables, such as
    // sqlite_sequence.
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                               : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
}

QStringList existingColumns(Database& db, const QString& table)
{
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM pragma_table_info(:t)")
                               : QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                "WHERE table_schema = current_schema() AND table_name = :t"),
                       {{QStringLiteral("t"), table}});
}

QString identityColumn(Database& db, const QString& table)
{
    const QVariantMap named{{QStringLiteral("t"), table}};
    if (db.engine() == Engine::Postgres)
        return scalar(db,
                      QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                                     "AND table_name = :t AND is_identity = 'YES'"),
                      named)
            .toString();
    const QString own =
        scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t"), named).toString();
    // A plain INTEGER PRIMARY KEY counts as no identity here, so copiedColumns keeps that column.
    if (!own.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) return QString();
    // pk is the column's place in the primary key, 0 for columns outside it.
    const QStringList key = firstColumn(
        db, QStringLiteral("SELECT name FROM pragma_table_info(:t) WHERE pk > 0 AND upper(type) = 'INTEGER'"), named);
    return key.size() == 1 ? key.first() : QString();
}

QStringList copiedColumns(Database& db, const QString& table)
{
    QStringList columns = existingColumns(db, table);
    const QString identity = identityColumn(db, table);
    if (!identity.isEmpty()) columns.removeAll(identity);
    return columns;
}

QStringList existingObjects(Database& db)
{
    // A name can occur twice: UNION ALL drops no repeats, and pg_proc has a row for each overload
    // of a function.
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM sqlite_master")
                               : QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                "WHERE n.nspname = current_schema() UNION ALL "
                                                "SELECT proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                                "WHERE n.nspname = current_schema()"));
}

int existingFillFactor(Database& db, const QString& table)
{
    if (db.engine() == Engine::Sqlite) return 0;
    // Each storage option is a text such as "fillfactor=80", from which the pattern takes "80". A
    // table without options yields no row and so gets 100, PostgreSQL's default for tables.
    const QStringList set = firstColumn(db, QStringLiteral("SELECT substring(o FROM '^fillfactor=([0-9]+)$') FROM pg_class c "
                                                           "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                           "CROSS JOIN unnest(c.reloptions) o WHERE n.nspname = current_schema() "
                                                           "AND c.relname = :t AND o LIKE 'fillfactor=%'"),
                                        {{QStringLiteral("t"), table}});
    return set.isEmpty() ? 100 : set.first().toInt();
}

QStringList existingIndexes(Database& db)
{
    // Indexes the engine made itself for primary keys and UNIQUE constraints are listed too.
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                               : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
}
