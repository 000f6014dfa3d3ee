#pragma once
// The tables, columns, indexes and other objects a database holds, by the
// names it holds them under: what the schema declaration, the upgrade and
// the maintenance runs compare with what they declare.

#include <QStringList>
#include <QVariantMap>

class Database;

QStringList existingTables(Database& db);
QStringList existingColumns(Database& db, const QString& table);
// The columns a copy of rows within the table writes: all but its row
// identity, which the database gives each copy anew.
QStringList copiedColumns(Database& db, const QString& table);
// The table's row identity as the database holds it (an identity column on
// PostgreSQL, the AUTOINCREMENT key on SQLite); empty when none.
QString identityColumn(Database& db, const QString& table);
QStringList existingIndexes(Database& db);
// How full the table's pages are written on PostgreSQL (its fillfactor,
// 100 when none was set); 0 on SQLite, which has no such setting.
int existingFillFactor(Database& db, const QString& table);
// Every table, index, view and trigger (and sequence and function on PostgreSQL).
QStringList existingObjects(Database& db);

// The first column of every row a query gives, as text.
QStringList firstColumn(Database& db, const QString& sql, const QVariantMap& values = {});
