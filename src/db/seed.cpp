/*
 * Fills tables that hold no rows with fixed starting rows, one prepared INSERT per table run again
 * for each row, and groups several tables under a single commit.
 */
#include "db/seed.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <stdexcept>

int seedWhenEmpty(Database& db, const SeedRows& seed)
{
    const QString table = quoted(seed.table);
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong() > 0) return 0;
    QStringList names, params;
    for (int i = 0; i < seed.columns.size(); ++i) {
        names.append(quoted(seed.columns.at(i)));
        // The same names, :v0, :v1 and so on, serve in the SQL text and in bind below.
        params.append(QStringLiteral(":v%1").arg(i));
    }
    Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (const QVariantList& row : seed.rows) {
        // Checked before binding, since a shorter row would leave the previous row's values in the
        // remaining parameters.
        if (row.size() != seed.columns.size())
            throw std::logic_error(("seed row of wrong width for " + seed.table).toStdString());
        for (int i = 0; i < row.size(); ++i) insert.bind(params.at(i), row.at(i));
        insert.exec();
    }
    return int(seed.rows.size());
}

int seedWhenEmpty(Database& db, const QList<SeedRows>& seeds)
{
    Transaction tx(db);
    int inserted = 0;
    for (const SeedRows& seed : seeds) inserted += seedWhenEmpty(db, seed);
    tx.commit();
    return inserted;
}
