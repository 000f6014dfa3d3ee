#pragma once
// A unit of work that is written whole or not at all. Rolls back unless
// committed, so an exception or an early return leaves nothing half-written.
// Nested guards on the same connection become savepoints: a routine that
// writes inside its caller's transaction simply opens its own guard.

#include "db/database.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// How a commit reaches the disk. Every commit is durable (on SQLite the
// journal is synced at each commit, PostgreSQL waits for its journal), but
// for the steps of a document still being rung up at the counter: losing the
// last of those on a power cut loses nothing the fiscal printer or anyone
// else has seen, and the next durable commit of the connection (the sale's
// registration) syncs them too. Such a step also never stops for SQLite's
// automatic checkpoint (see writeBackJournal).
enum class Durability { Full, UntilNextFull };

// Settings of PostgreSQL made for one transaction only, as SET LOCAL makes
// them (name, value: "enable_seqscan", "off"); names and values are the
// program's own words, never typed text.
using LocalSettings = QList<std::pair<QString, QString>>;

class Transaction {
public:
    explicit Transaction(Database& db, Durability durability = Durability::Full);
    // A transaction that only reads, with `settings` made in it: on
    // PostgreSQL sent with its BEGIN as one statement (one round trip for
    // both); inside a caller's transaction a savepoint, the settings made
    // with it and gone when it is rolled back. SQLite has no such settings.
    // `alsoRead`, a SELECT of no values, goes with them in the same
    // statement (PostgreSQL; SQLite runs it after the BEGIN): its first row
    // is readWithBegin().
    Transaction(Database& db, const LocalSettings& settings, const QString& alsoRead = QString());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    const QVariantList& readWithBegin() const { return read_; }

private:
    Database& db_;
    int level_;
    bool open_ = true;
    bool relaxed_ = false;
    bool readOnly_ = false;   // PostgreSQL's BEGIN READ ONLY
    QVariantList read_;
    void endRelaxed();
    void begin(Durability durability, const QString& alsoAtBegin, QVariantList* read = nullptr);
    static void step(Database& db, const QString& sql, bool retry = false, QVariantList* read = nullptr);
};

// "Last number plus one" under a table's unique key, inside the caller's
// transaction: the number is read with `lastSql` (the MAX of the number over
// the values `where` binds; none gives 1) and `insert` writes with it in a
// savepoint. When another workstation took the same number meanwhile the key
// refuses the writing and the next number is taken (past the one refused).
qint32 insertNumbered(Database& db, const QString& lastSql, const QVariantMap& where,
                      const std::function<void(qint32)>& insert);

// Inserts `row` into `table` (insertRow) inside the caller's transaction,
// unless another workstation has just inserted a row of the same key: false
// then, and nothing written, so that the caller writes that row instead.
bool insertUnlessTaken(Database& db, const QString& table, const QVariantMap& row);
// The same for a table with a row identity: the new row's identity, or
// nothing when the key was just taken.
std::optional<qint64> insertIdentifiedUnlessTaken(Database& db, const QString& table, const QVariantMap& row,
                                                  const QString& identity = QStringLiteral("id"));

// Serialises the taking of numbers of one series (a table's numbers of one
// year) across workstations, until the end of the current transaction: the
// next one to read "the last number" waits until this one has committed its
// row, so the numbers never collide and leave no gap. SQLite's write lock,
// taken when the transaction began, already serialises every writer;
// PostgreSQL takes a transaction lock named by the series and the scope.
// Called inside a transaction.
void lockNumbering(Database& db, QStringView series, qint32 scope);

// Moves what SQLite's write-ahead journal holds into the database file now,
// without waiting for any reader or writer (a passive checkpoint), so that
// the commits that follow do not stop for it; nothing on PostgreSQL. Called
// outside any transaction, where nobody waits on the program (a closed sale,
// while its receipt is handed over). Never fails: what it cannot move now is
// moved later.
void writeBackJournal(Database& db);
