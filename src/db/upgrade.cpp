#include "db/upgrade.h"

#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace {

QString findName(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

QString indexName(const Table& t, const Index& i)
{
    return t.name() + u'_' + i.name;
}

QString createTableSql(Database& db, const Table& t)
{
    QStringList parts;
    for (const Column& c : t.columns()) parts.append(quoted(c.name) + u' ' + columnSqlType(db, c));
    if (!t.key().isEmpty()) {
        QStringList k;
        for (const QString& c : t.key()) k.append(quoted(c));
        parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(k.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name()), parts.join(QStringLiteral(", ")));
}

QString createIndexSql(const QString& tableName, const QString& name, const Index& i)
{
    QStringList cols;
    for (const QString& c : i.columns) cols.append(quoted(c));
    if (i.caseless && !cols.isEmpty()) cols.first() = caseless(cols.first());
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(tableName),
             cols.join(QStringLiteral(", ")));
}

QStringList firstColumn(Database& db, const QString& sql, const QVariantMap& values = {})
{
    QStringList out;
    Query q = run(db, sql, values);
    while (q.next()) out.append(q.value(0).toString());
    return out;
}

} // namespace

namespace {

// The engine's own indexes of the table that the database lacks, each built
// in a step of its own: one the engine refuses (an extension missing) leaves
// the database usable without it, with a warning.
void buildMissing(Database& db, const Table& t, const QStringList& objects, UpgradeReport& report)
{
    for (const EngineIndex& i : t.engineIndexes()) {
        if (i.engine != db.engine() || !findName(objects, i.name).isEmpty()) continue;
        Transaction step(db);
        try {
            for (const QString& sql : i.statements) db.execute(sql);
            step.commit();
            report.createdIndexes.append(i.name);
        } catch (const DbError& e) {
            step.rollback();
            report.warnings.append(QStringLiteral("Indice %1 non creato: %2").arg(i.name, e.driverText()));
        }
    }
}

} // namespace

QStringList existingTables(Database& db)
{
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

QStringList existingObjects(Database& db)
{
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM sqlite_master")
                               : QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                "WHERE n.nspname = current_schema()"));
}

QStringList existingIndexes(Database& db)
{
    return firstColumn(db, db.engine() == Engine::Sqlite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                               : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
}

UpgradeReport upgradeSchema(Database& db, const Schema& schema)
{
    UpgradeReport report;
    Transaction tx(db);
    const QStringList tables = existingTables(db);
    const QStringList indexes = existingIndexes(db);
    const QStringList objects = existingObjects(db);
    for (const Table& t : schema.tables()) {
        QString actual = findName(tables, t.name());
        const bool created = actual.isEmpty();
        if (created) {
            db.execute(createTableSql(db, t));
            report.createdTables.append(t.name());
            actual = t.name();
        } else {
            const QStringList cols = existingColumns(db, actual);
            for (const Column& c : t.columns()) {
                if (!findName(cols, c.name).isEmpty()) continue;
                db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(quoted(actual), quoted(c.name), columnSqlType(db, c)));
                report.addedColumns.append(t.name() + u'.' + c.name);
            }
        }
        for (const Index& i : t.indexes()) {
            const QString name = indexName(t, i);
            if (!findName(indexes, name).isEmpty()) continue;
            // Old rows may break a unique index: keep the database usable, say so.
            Transaction step(db);
            try {
                db.execute(createIndexSql(actual, name, i));
                step.commit();
                report.createdIndexes.append(name);
            } catch (const DbError& e) {
                if (created) throw;
                step.rollback();
                report.warnings.append(QStringLiteral("Indice %1 non creato: %2").arg(name, e.driverText()));
            }
        }
        buildMissing(db, t, objects, report);
    }
    tx.commit();
    return report;
}

QStringList dropEngineIndexes(Database& db, const Schema& schema, const QString& table)
{
    const Table* t = schema.table(table);
    if (!t) return {};
    const QString byName =
        db.engine() == Engine::Sqlite
            ? QStringLiteral("SELECT type FROM sqlite_master WHERE name = :n")
            : QStringLiteral("SELECT CASE relkind WHEN 'i' THEN 'index' ELSE 'table' END FROM pg_class c "
                             "JOIN pg_namespace s ON s.oid = c.relnamespace WHERE s.nspname = current_schema() "
                             "AND relname = :n");
    QStringList dropped;
    Transaction tx(db);
    // Someone else's long transaction on the table must not hold the run up.
    if (db.engine() == Engine::Postgres) db.execute(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
    const QStringList objects = existingObjects(db);
    for (const EngineIndex& i : t->engineIndexes()) {
        const QString name = findName(objects, i.name);
        if (i.engine != db.engine() || name.isEmpty()) continue;
        const QVariantMap key{{QStringLiteral("n"), name}};
        // On SQLite the triggers that keep it in step go with it.
        const QString triggers =
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND instr(sql, :n) > 0");
        if (db.engine() == Engine::Sqlite)
            for (const QString& trigger : firstColumn(db, triggers, key))
                db.execute(QStringLiteral("DROP TRIGGER %1").arg(quoted(trigger)));
        const bool index = scalar(db, byName, key).toString() == u"index";
        db.execute(QStringLiteral("DROP %1 %2").arg(index ? QStringLiteral("INDEX") : QStringLiteral("TABLE"),
                                                    quoted(name)));
        dropped.append(i.name);
    }
    tx.commit();
    return dropped;
}

UpgradeReport buildEngineIndexes(Database& db, const Schema& schema, const QString& table)
{
    UpgradeReport report;
    if (const Table* t = schema.table(table)) buildMissing(db, *t, existingObjects(db), report);
    return report;
}
