#pragma once
// Standard rows of the read-only code tables, written when a table is still
// empty: a table the installation has already filled is left as it is, so
// seeding may run at every start.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

struct SeedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;   // one value per column, in the same order
};

// Inserts `seed.rows` when the table holds no row; returns how many went in.
int seedWhenEmpty(Database& db, const SeedRows& seed);

// All of them in one transaction; returns the rows inserted.
int seedWhenEmpty(Database& db, const QList<SeedRows>& seeds);
