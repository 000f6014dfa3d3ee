#include "db/upgrade.h"

#include "db/catalog.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <optional>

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
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(tableName),
                           cols.join(QStringLiteral(", ")));
    if (!i.where.isEmpty()) sql += QStringLiteral(" WHERE ") + i.where;
    return sql;
}

// The key values that keep a unique index from being built, a few groups,
// so the report names the rows to mend ("codutente=1 annopa=2024 ...").
QStringList duplicateKeys(Database& db, const QString& tableName, const Index& i)
{
    QStringList cols;
    for (const QString& c : i.columns) cols.append(quoted(c));
    QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM %2").arg(cols.join(QStringLiteral(", ")), quoted(tableName));
    QStringList conditions;
    for (const QString& c : cols) conditions.append(c + QStringLiteral(" IS NOT NULL"));
    if (!i.where.isEmpty()) conditions.append(u'(' + i.where + u')');
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1").arg(cols.join(QStringLiteral(", ")));
    QStringList out;
    try {
        Query q(db, sql);
        q.exec();
        while (q.next() && out.size() < 20) {
            QStringList values;
            for (int n = 0; n < i.columns.size(); ++n)
                values.append(i.columns[n] + u'=' + q.value(n).toString().trimmed());
            out.append(values.join(u' ') + QStringLiteral(" (%1 righe)").arg(q.value(i.columns.size()).toLongLong()));
        }
    } catch (const DbError&) {
        // The listing only helps; the warning stands without it.
    }
    return out;
}

// The declared sizes of a table's text columns where the engine holds text
// to them (PostgreSQL); none on SQLite, which never cuts a text.
QHash<QString, int> textWidths(Database& db, const QString& table)
{
    QHash<QString, int> out;
    if (db.engine() != Engine::Postgres) return out;
    Query q = run(db, QStringLiteral("SELECT column_name, character_maximum_length FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND table_name = :t "
                                     "AND character_maximum_length IS NOT NULL"),
                  {{QStringLiteral("t"), table}});
    while (q.next()) out.insert(q.value(0).toString(), q.value(1).toInt());
    return out;
}

int declaredWidth(const Column& c)
{
    return c.size > 0 ? c.size : 255;
}

// What a table's own definition may hold beyond its columns, types, NOT
// NULL, defaults, key and unique constraints: a rebuild would lose it, so the
// table is not rebuilt.
const QRegularExpression& unkeptClauses()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(CHECK|REFERENCES|COLLATE|GENERATED|AUTOINCREMENT|WITHOUT\\s+ROWID)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// SQLite changes no table's key in place: the table is built again from
// its own definition (columns, types, NOT NULL, defaults, unique
// constraints), each row keeping its own number, with the key `remake`
// gives, and its indexes and triggers made again as they were. A definition
// holding more than a rebuild keeps is refused, naming the clause: `why` says
// what the rebuild was for.
struct OldKey {
    QStringList columns;   // quoted, in key order
};
void rebuildSqlite(Database& db, const QString& table, const QString& why,
                   const std::function<QStringList(const OldKey&)>& remake, const QString& keptRowId = QString())
{
    const QVariantMap named{{QStringLiteral("t"), table}};
    const QString own = scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t"), named)
                            .toString();
    const QRegularExpressionMatch unkept = unkeptClauses().match(own);
    if (unkept.hasMatch() || scalar(db, QStringLiteral("SELECT 1 FROM pragma_foreign_key_list(:t)"), named).isValid())
        throw DbError(QStringLiteral("La tabella %1 non può ricevere %2: la sua definizione contiene %3, "
                                     "che la ricostruzione non conserverebbe.")
                          .arg(table, why, unkept.hasMatch() ? unkept.captured(1).toUpper() : QStringLiteral("REFERENCES")),
                      own);
    struct OldColumn {
        QString name, type;
        bool notNull;
        QVariant dflt;
        int keyPosition;
    };
    QList<OldColumn> old;
    QMap<int, QString> key;   // position in the key -> column
    Query info = run(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(:t) ORDER BY cid"),
                     named);
    while (info.next()) {
        old.append({info.value(0).toString(), info.value(1).toString(), info.value(2).toInt() != 0, info.value(3),
                    info.value(4).toInt()});
        if (old.last().keyPosition > 0) key.insert(old.last().keyPosition, quoted(old.last().name));
    }
    QStringList columns, definitions;
    for (const OldColumn& c : old) {
        QString definition = quoted(c.name) + u' ' + c.type;
        // A key of one INTEGER column was the row's own number: never empty.
        const bool ownNumber = c.keyPosition > 0 && key.size() == 1
                               && c.type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
        if (c.notNull || ownNumber) definition += QStringLiteral(" NOT NULL");
        if (!c.dflt.isNull()) definition += QStringLiteral(" DEFAULT ") + c.dflt.toString();
        columns.append(quoted(c.name));
        definitions.append(definition);
    }
    QStringList constraints = remake(OldKey{key.values()});
    for (const QString& index :
         firstColumn(db, QStringLiteral("SELECT name FROM pragma_index_list(:t) WHERE origin = 'u' ORDER BY seq"), named)) {
        QStringList cols;
        for (const QString& c : firstColumn(db, QStringLiteral("SELECT name FROM pragma_index_info(:i) ORDER BY seqno"),
                                            {{QStringLiteral("i"), index}}))
            cols.append(quoted(c));
        const QString unique = QStringLiteral("UNIQUE (%1)").arg(cols.join(QStringLiteral(", ")));
        if (!constraints.contains(unique)) constraints.append(unique);
    }
    const QStringList remade = firstColumn(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = :t AND type IN ('index', 'trigger') "
                           "AND sql IS NOT NULL"),
        named);
    const QString building = table + QStringLiteral("__riga");
    if (!keptRowId.isEmpty()) definitions.append(quoted(keptRowId) + QStringLiteral(" INTEGER PRIMARY KEY"));
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(building), (definitions + constraints).join(QStringLiteral(", "))));
    const QString list = columns.join(QStringLiteral(", "));
    if (keptRowId.isEmpty())
        db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                       .arg(quoted(building), list, quoted(table)));
    else
        db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, rowid FROM %4 ORDER BY rowid")
                       .arg(quoted(building), list, quoted(keptRowId), quoted(table)));
    db.execute(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(building), quoted(table)));
    for (const QString& sql : remade) db.execute(sql);
}

// SQLite adds no key column to a table: the table is built again with the
// row identity after its own columns, each row keeping its own number. The
// key the old definition declares stays as a unique constraint (the row
// identity is now the table's key), and so do its unique constraints.
void rebuildWithRowId(Database& db, const QString& table, const Column& id)
{
    rebuildSqlite(
        db, table, QStringLiteral("l'identità di riga"),
        [](const OldKey& old) {
            QStringList out;
            if (!old.columns.isEmpty()) out.append(QStringLiteral("UNIQUE (%1)").arg(old.columns.join(QStringLiteral(", "))));
            return out;
        },
        id.name);
}

// The key an existing table has, its columns in key order (none: no key).
QStringList existingKey(Database& db, const QString& table)
{
    const QVariantMap named{{QStringLiteral("t"), table}};
    if (db.engine() == Engine::Postgres)
        return firstColumn(db,
                           QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c "
                                          "JOIN information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                                          "AND k.table_schema = c.table_schema AND k.table_name = c.table_name "
                                          "WHERE c.table_schema = current_schema() AND c.table_name = :t "
                                          "AND c.constraint_type = 'PRIMARY KEY' ORDER BY k.ordinal_position"),
                           named);
    return firstColumn(db, QStringLiteral("SELECT name FROM pragma_table_info(:t) WHERE pk > 0 ORDER BY pk"), named);
}

// The columns a table gained in its key: the rows already there take the
// value given for them, and the key is made again as declared (PostgreSQL
// in place, SQLite by building the table again). True when the key changed.
bool remakeGainedKey(Database& db, const Table& t, const QString& actual)
{
    if (t.keyGained().isEmpty()) return false;
    for (const auto& [column, older] : t.keyGained())
        run(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE %2 IS NULL").arg(quoted(actual), quoted(column)),
            {{QStringLiteral("v"), older}});
    QStringList had;
    for (const QString& c : existingKey(db, actual)) had.append(c.toLower());
    if (had == t.key()) return false;
    QStringList key;
    for (const QString& c : t.key()) key.append(quoted(c));
    const QString declared = QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    if (db.engine() == Engine::Postgres) {
        const QString name = scalar(db,
                                    QStringLiteral("SELECT constraint_name FROM information_schema.table_constraints "
                                                   "WHERE table_schema = current_schema() AND table_name = :t "
                                                   "AND constraint_type = 'PRIMARY KEY'"),
                                    {{QStringLiteral("t"), actual}})
                                 .toString();
        if (!name.isEmpty()) db.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(quoted(actual), quoted(name)));
        db.execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(quoted(actual), declared));
        return true;
    }
    rebuildSqlite(db, actual, QStringLiteral("la nuova chiave"), [&declared](const OldKey&) { return QStringList{declared}; });
    return true;
}

// A missing column added to an existing table; a row identity numbers the
// rows already there.
void addColumn(Database& db, const QString& table, const Column& c)
{
    if (c.type == ColumnType::RowId && db.engine() == Engine::Sqlite) {
        rebuildWithRowId(db, table, c);
        return;
    }
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoted(table), quoted(c.name), columnSqlType(db, c));
    // A key the table already has stays its key; the row identity is unique beside it.
    if (c.type == ColumnType::RowId)
        sql += scalar(db, QStringLiteral("SELECT 1 FROM information_schema.table_constraints WHERE table_schema = current_schema() "
                                         "AND table_name = :t AND constraint_type = 'PRIMARY KEY'"),
                      {{QStringLiteral("t"), table}})
                       .isValid()
                   ? QStringLiteral(" UNIQUE")
                   : QStringLiteral(" PRIMARY KEY");
    db.execute(sql);
}

const QString kReleaseTable = QStringLiteral("rilascio_schema");

Table releaseTable()
{
    return Table(kReleaseTable).int32(QStringLiteral("riga")).int32(QStringLiteral("rilascio")).primaryKey({QStringLiteral("riga")});
}

// Records the schema's release in its one row, never lowering it, before
// anything else is written: the row stays locked until the upgrade ends, so
// two workstations upgrading at once take turns. A release recorded by a
// later program, before or meanwhile, stops the upgrade. The release it
// raised the database from; nothing when it raised none (the database was
// there already, or another workstation raised it meanwhile).
std::optional<int> recordRelease(Database& db, const Schema& schema)
{
    const int recorded = recordedRelease(db);
    if (recorded > schema.release()) throw NewerDatabase(recorded, schema.release());
    if (schema.release() <= 0) return std::nullopt;
    if (recorded == 0 && findName(existingTables(db), kReleaseTable).isEmpty())
        db.execute(createTableSql(db, releaseTable()));
    const bool raised =
        run(db, QStringLiteral("INSERT INTO rilascio_schema (riga, rilascio) VALUES (1, :r) ON CONFLICT (riga) DO UPDATE "
                               "SET rilascio = excluded.rilascio WHERE rilascio_schema.rilascio < excluded.rilascio"),
            {{QStringLiteral("r"), schema.release()}})
            .rowsAffected()
        > 0;
    const int now = recordedRelease(db);
    if (now > schema.release()) throw NewerDatabase(now, schema.release());
    return raised ? std::optional<int>(recorded) : std::nullopt;
}

} // namespace

NewerDatabase::NewerDatabase(int database, int program)
    : std::runtime_error("database of a later release"), database(database), program(program)
{
}

int recordedRelease(Database& db)
{
    if (findName(existingTables(db), kReleaseTable).isEmpty()) return 0;
    return scalar(db, QStringLiteral("SELECT MAX(rilascio) FROM rilascio_schema")).toInt();
}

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

UpgradeReport upgradeSchema(Database& db, const Schema& schema)
{
    UpgradeReport report;
    Transaction tx(db);
    const std::optional<int> raisedFrom = recordRelease(db, schema);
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
            const QHash<QString, int> widths = textWidths(db, actual);
            for (const Column& c : t.columns()) {
                const QString existing = findName(cols, c.name);
                if (existing.isEmpty()) {
                    addColumn(db, actual, c);
                    report.addedColumns.append(t.name() + u'.' + c.name);
                    continue;
                }
                const int width = widths.value(existing);
                if (c.type != ColumnType::Text || width <= 0 || width >= declaredWidth(c)) continue;
                // A column an older view depends on cannot change: keep the database usable, say so.
                Transaction step(db);
                try {
                    db.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                                   .arg(quoted(actual), quoted(existing), columnSqlType(db, c)));
                    step.commit();
                    report.widenedColumns.append(t.name() + u'.' + c.name);
                } catch (const DbError& e) {
                    step.rollback();
                    report.warnings.append(
                        QStringLiteral("Colonna %1.%2 non allargata: %3").arg(t.name(), c.name, e.driverText()));
                }
            }
            if (remakeGainedKey(db, t, actual)) report.remadeKeys.append(t.name());
        }
        for (const QString& retired : t.retiredIndexes()) {
            const QString found = findName(indexes, retired);
            if (found.isEmpty()) continue;
            db.execute(QStringLiteral("DROP INDEX %1").arg(quoted(found)));
            report.droppedIndexes.append(found);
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
                QString warning = QStringLiteral("Indice %1 non creato: %2").arg(name, e.driverText());
                if (i.unique) {
                    const QStringList twins = duplicateKeys(db, actual, i);
                    if (!twins.isEmpty()) warning += QStringLiteral("\nDoppioni: ") + twins.join(QStringLiteral("; "));
                }
                report.warnings.append(warning);
            }
        }
        buildMissing(db, t, objects, report);
    }
    for (const auto& fill : schema.fillers()) fill(db);
    // Once: only the upgrade that raised the database past their release.
    if (raisedFrom)
        for (const Schema::Mend& m : schema.mends())
            if (*raisedFrom < m.release && m.release <= schema.release())
                if (const QString said = m.run(db); !said.isEmpty()) report.mended.append(said);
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
        // A PostgreSQL function (and the trigger that runs it) stays: it keeps
        // the rows in step while they come in, as before.
        const QVariant kind = scalar(db, byName, key);
        if (!kind.isValid()) continue;
        const bool index = kind.toString() == u"index";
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
