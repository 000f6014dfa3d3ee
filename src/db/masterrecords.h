#pragma once
// The rows behind a list and entry window pair: a small master table named by
// a whole number, listed by its description. No widgets here: the windows
// call these and show what comes back.

#include "core/masteritem.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class Database;
class Schema;

struct MasterTable {
    QString table;       // "tabsca"
    QString keyField;    // "tcod": a whole number
    QString nameField;   // "tdsc": the text of the list, and its order
};

class MasterRecords {
public:
    MasterRecords(Database& db, const Schema& schema, MasterTable table);

    const MasterTable& table() const { return table_; }

    // Every row, by description.
    QList<MasterItem> list() const;
    // The row of `key`, by lower-case column names; nullopt when there is none.
    std::optional<QVariantMap> read(const QVariant& key) const;
    // Rewrites the given columns of the row of `key`; false when the row is gone.
    bool update(const QVariant& key, const QVariantMap& values);

    // The number a new row gets: the last in key order plus one, 1 on an
    // empty table.
    qint64 nextKey() const;
    // Adds a row under the next number, taken inside the saving transaction:
    // a number another workstation has taken meanwhile moves the row on to
    // the following one. Returns the number given.
    qint64 insert(const QVariantMap& values);
    // Writes the row of a window opened on `key`: rewrites it when the row
    // was there when the window opened (`known`) and still is; otherwise adds
    // it under `key`, or, when another workstation has taken that number
    // meanwhile, under the next free one (never over someone else's row).
    // A key of 0 or less names no row: the next free number is taken.
    // Returns the number the row has.
    qint64 store(qint64 key, bool known, const QVariantMap& values);
    // Adds the row under `wanted` when it is free, else under the number
    // `next` gives (asked again after each conflict with another
    // workstation), within one transaction. Returns the number given.
    qint64 insertFrom(std::optional<qint64> wanted, const QVariantMap& values, const std::function<qint64()>& next);

    enum class Deletion { Deleted, InUse, Missing };
    // Deletes the row unless a row of another table refers to it (the
    // references declared with the schema).
    Deletion remove(const QVariant& key);

private:
    Database& db_;
    const Schema& schema_;
    MasterTable table_;
};

// The rows of a master table as a list, by description (combos of other windows).
QList<MasterItem> masterList(Database& db, const QString& table, const QString& keyField, const QString& nameField);
