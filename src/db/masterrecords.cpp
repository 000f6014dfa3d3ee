/*
 * Reads and writes the rows of one table described by a MasterTable, whose names go into the SQL
 * text while the values are bound. Additions all end in insertFrom, which tries another number
 * when one is taken; store tries update first and falls back to it. The writing methods open their
 * own Transaction, which nests inside the one store holds.
 */
#include "db/masterrecords.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QSqlRecord>

namespace {

// Another workstation may take the same number again and again only in
// theory; a few attempts are plenty.
constexpr int kAttempts = 8;

} // namespace

MasterRecords::MasterRecords(Database& db, const Schema& schema, MasterTable table)
    : db_(db), schema_(schema), table_(std::move(table))
{
}

QList<MasterItem> masterList(Database& db, const QString& table, const QString& keyField, const QString& nameField)
{
    QList<MasterItem> out;
    // Rows with the same name are ordered by key, so the list comes out the same each time.
    Query q = run(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2, %1").arg(keyField, nameField, table));
    while (q.next()) out.append(MasterItem{q.value(0), q.value(1).toString()});
    return out;
}

QList<MasterItem> MasterRecords::list() const
{
    return masterList(db_, table_.table, table_.keyField, table_.nameField);
}

std::optional<QVariantMap> MasterRecords::read(const QVariant& key) const
{
    Query q = run(db_, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table_.table, table_.keyField),
                  {{QStringLiteral("k"), key}});
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

bool MasterRecords::update(const QVariant& key, const QVariantMap& values)
{
    QStringList sets;
    QVariantMap bound{{QStringLiteral("master_key"), key}};
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        const QString param = QStringLiteral("v%1").arg(i);
        sets.append(QStringLiteral("%1 = :%2").arg(it.key(), param));
        bound.insert(param, it.value());
    }
    // An UPDATE with an empty SET list is not valid SQL, so with no columns given only the row's
    // existence is checked.
    if (sets.isEmpty()) return read(key).has_value();
    Transaction tx(db_);
    Query q = run(db_, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :master_key")
                           .arg(table_.table, sets.join(QStringLiteral(", ")), table_.keyField),
                  bound);
    const bool found = q.rowsAffected() > 0;
    tx.commit();
    return found;
}

qint64 MasterRecords::nextKey() const
{
    // MAX over an empty table is NULL, which toLongLong turns into 0, giving 1.
    return scalar(db_, QStringLiteral("SELECT MAX(%1) FROM %2").arg(table_.keyField, table_.table)).toLongLong() + 1;
}

qint64 MasterRecords::insert(const QVariantMap& values)
{
    return insertFrom(std::nullopt, values, [this] { return nextKey(); });
}

qint64 MasterRecords::store(qint64 key, bool known, const QVariantMap& values)
{
    Transaction tx(db_);
    // If the row was deleted meanwhile, update returns false and the row is added again below,
    // under its old key first.
    if (known && key > 0 && update(key, values)) {
        tx.commit();
        return key;
    }
    const qint64 given =
        insertFrom(key > 0 ? std::optional<qint64>(key) : std::nullopt, values, [this] { return nextKey(); });
    tx.commit();
    return given;
}

qint64 MasterRecords::insertFrom(std::optional<qint64> wanted, const QVariantMap& values,
                                 const std::function<qint64()>& next)
{
    Transaction tx(db_);
    for (int attempt = 1;; ++attempt) {
        // With `wanted` 7 already taken and 9 the highest key, attempt 1 fails on 7 and attempt 2
        // asks nextKey, which gives 10.
        const qint64 key = attempt == 1 && wanted ? *wanted : next();
        QVariantMap row = values;
        row.insert(table_.keyField, key);
        Transaction step(db_);   // a refused row rolls back to here, also on PostgreSQL
        try {
            insertRow(db_, table_.table, row);
            step.commit();
            tx.commit();
            return key;
        } catch (const DbError& e) {
            // Only a duplicate key is tried again; any other error, or a duplicate on the eighth
            // attempt, goes to the caller with nothing committed here.
            if (!e.isDuplicateKey() || attempt >= kAttempts) throw;
        }
    }
}

MasterRecords::Deletion MasterRecords::remove(const QVariant& key)
{
    Transaction tx(db_);
    // Checked inside the deleting transaction; a row in use returns before anything is written.
    if (referenceInUse(db_, schema_, table_.table, key)) return Deletion::InUse;
    Query q = run(db_, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(table_.table, table_.keyField),
                  {{QStringLiteral("k"), key}});
    const bool deleted = q.rowsAffected() > 0;
    tx.commit();
    return deleted ? Deletion::Deleted : Deletion::Missing;
}
