#pragma once
// Brings a database to the declared schema: missing tables are created with
// all their declared columns, keys and indexes; existing tables gain their
// missing columns and indexes, and a text column that an older declaration
// made narrower is widened to the declared size (PostgreSQL holds text to its
// declared size; SQLite never cuts it); a key that gained a column
// (Table::keyGained) is made again, the rows already there given its value;
// on PostgreSQL a table takes its declared fill factor (Table::fillFactor).
// Nothing existing is dropped or narrowed, but for the indexes a table
// declares retired. Runs in one
// transaction: a failure leaves the database as it was. A database whose
// recorded release is later than the schema's is left untouched
// (NewerDatabase thrown before anything is written).

#include "db/catalog.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

class Database;
class Schema;

// The database records a release later than the schema's: a later program
// upgraded it, and this one must not (it would undo what it does not know).
struct NewerDatabase : std::runtime_error {
    NewerDatabase(int database, int program);
    int database;   // the release recorded in the database
    int program;    // the schema's own
};

// The release a schema with a release (Schema::setRelease) records in the
// database at every upgrade, raising it, never lowering it; 0 when none was recorded.
int recordedRelease(Database& db);

struct UpgradeReport {
    QStringList createdTables;
    QStringList addedColumns;    // "table.column"
    QStringList widenedColumns;  // "table.column"
    QStringList createdIndexes;
    QStringList droppedIndexes;  // retired ones
    QStringList remadeKeys;      // tables whose key gained columns (Table::keyGained)
    QStringList fillFactorsSet;  // tables given their declared fill factor (Table::fillFactor)
    QStringList warnings;        // e.g. a unique index that old rows violate
    QStringList mended;          // what the mends of a release this upgrade raised the database to did (Schema::mend)
    bool changed() const
    {
        return !createdTables.isEmpty() || !addedColumns.isEmpty() || !widenedColumns.isEmpty()
               || !createdIndexes.isEmpty() || !droppedIndexes.isEmpty() || !remadeKeys.isEmpty()
               || !fillFactorsSet.isEmpty() || !mended.isEmpty();
    }
};

// What a long upgrade tells while it works (the login shows it): the step
// under way, by name ("Archivio articoli", "Dati di base", ...), and how many
// steps of how many are done; called before each step, and once more with
// every step done. It only watches: the upgrade stays one transaction.
using UpgradeProgress = std::function<void(const QString& step, int done, int steps)>;

UpgradeReport upgradeSchema(Database& db, const Schema& schema, const UpgradeProgress& progress = {});

// The engine's own indexes of `table` (full-text tables with the triggers
// that keep them, trigram indexes): dropped before a load that would
// otherwise spend most of its time keeping them, and built again from the
// declaration by buildEngineIndexes (a missing one is also built again by
// the next upgrade). A PostgreSQL function among them, with the trigger that
// runs it, stays. Returns the names dropped. Throws DbError.
QStringList dropEngineIndexes(Database& db, const Schema& schema, const QString& table);
UpgradeReport buildEngineIndexes(Database& db, const Schema& schema, const QString& table);
// The declared indexes of `table` that are not unique (its key and unique
// indexes stay: they keep the rows apart), dropped before a load into an
// empty table, which then builds each from one sort of its rows instead of
// keeping it row by row; buildIndexes builds them again with the engine's
// own (a missing one is also built by the next upgrade). Returns the names
// dropped. Throws DbError.
QStringList dropPlainIndexes(Database& db, const Schema& schema, const QString& table);
// The declared indexes of `table` the database lacks, then its engine's own.
UpgradeReport buildIndexes(Database& db, const Schema& schema, const QString& table);

