#pragma once
// The schema is declared once, in C++: each area declares the tables it owns.
// A new database is created from the declaration and an existing one gains
// what it lacks (upgradeSchema). Names are lower case; they are matched
// against an existing database whatever their case.

#include "db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class Database;

enum class ColumnType {
    Text,      // text of at most `size` characters
    Memo,      // long text
    Int16,     // 16-bit integer
    Int32,     // 32-bit integer
    Int64,     // 64-bit integer
    Currency,  // money: 64-bit integer of ten-thousandths
    Double,    // floating point
    Date,      // calendar date
    DateTime,  // date and time
    Blob,      // bytes
    RowId,     // the row's identity: a 64-bit key the database numbers itself
};

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
    bool caseless = false;   // the first column is indexed as caseless(column)
    QString where;           // a partial index: only the rows that meet this fixed condition
};

// An index that only one engine offers (a full-text table kept by triggers on
// SQLite, a trigram index on PostgreSQL): tables and columns stay the same on
// both engines, only the lookups get faster. The statements build it from
// nothing, taking in the rows already there; they run when the database holds
// no object named `name`. An engine that refuses them (an extension missing)
// leaves the database usable without the index, with a warning.
struct EngineIndex {
    Engine engine = Engine::Sqlite;
    QString name;
    QStringList statements;
};

class Table {
public:
    explicit Table(QString name);

    Table& text(const QString& name, int size);
    Table& memo(const QString& name);
    Table& int16(const QString& name);
    Table& int32(const QString& name);
    Table& int64(const QString& name);
    Table& currency(const QString& name);
    Table& real(const QString& name);
    Table& date(const QString& name);
    Table& dateTime(const QString& name);
    Table& blob(const QString& name);
    // A key the database gives every row, for a table whose rows may
    // otherwise be alike. It is the table's key; the upgrade adds it to an
    // older table, numbering the rows already there.
    Table& rowId(const QString& name);
    // A row identity beside the declared key: a 64-bit number the database
    // gives each row and never hands out again, even once the row holding the
    // highest is deleted (SQLite: INTEGER PRIMARY KEY AUTOINCREMENT, the
    // declared key then a unique constraint; PostgreSQL: an identity column,
    // unique beside the key). A window keeps the identity of the row it shows
    // and finds it by both, so another row under the same number is not it.
    // The upgrade adds it to an older table, numbering the rows there.
    // Rows copied within the table leave it out (identityColumn).
    Table& identity(const QString& name);
    Table& primaryKey(const QStringList& columns);
    // A column that joined the key after rows were stored (declared, and
    // named in primaryKey): an older table gains it with `older` on the rows
    // it holds, and its key is made again with it.
    Table& keyGained(const QString& name, const QVariant& older);
    Table& index(const QString& name, const QStringList& columns);
    // A unique key; with `where`, over the rows that meet that fixed condition
    // only (the others may repeat the columns' values).
    Table& unique(const QString& name, const QStringList& columns, const QString& where = QString());
    // An index on caseless(first column), then the others as they are: it
    // serves the searches and the lists that compare and sort a text
    // whatever its case.
    Table& caselessIndex(const QString& name, const QStringList& columns);
    Table& engineIndex(Engine engine, const QString& name, const QStringList& statements);
    // An index this table no longer has, by its name in the database (one
    // built on an expression the searches no longer use): the upgrade drops
    // it, so that writes stop paying for it.
    Table& retiredIndex(const QString& name);
    // On PostgreSQL, how full (in percent) a page of the table is written:
    // the room left lets a later change of a row write its new version on
    // the same page, with no new entry in the table's indexes while no
    // indexed column changes. A new table is made so, the upgrade sets it on
    // an older one (the pages written from then on). SQLite has no such room.
    Table& fillFactor(int percent);

    const QString& name() const { return name_; }
    const QList<Column>& columns() const { return columns_; }
    const QStringList& key() const { return key_; }
    // The row identity beside the key; empty when the table has none.
    const QString& identity() const { return identity_; }
    const QList<Index>& indexes() const { return indexes_; }
    const QList<EngineIndex>& engineIndexes() const { return engineIndexes_; }
    const QStringList& retiredIndexes() const { return retiredIndexes_; }
    int fillFactor() const { return fillFactor_; }   // 0: the engine's own (full pages)
    const QList<std::pair<QString, QVariant>>& keyGained() const { return keyGained_; }
    const Column* column(const QString& name) const;   // whatever its case

private:
    Table& add(const QString& name, ColumnType type, int size = 0);
    QString name_;
    QList<Column> columns_;
    QStringList key_;
    QString identity_;
    QList<Index> indexes_;
    QList<EngineIndex> engineIndexes_;
    QStringList retiredIndexes_;
    QList<std::pair<QString, QVariant>> keyGained_;
    int fillFactor_ = 0;
};

// A column that holds the key of a master record: the master cannot be
// deleted while a row refers to it. `only`, when given, is a fixed condition
// on the referring row's own columns that says which rows hold this master's
// key (a due date holds a customer's or a supplier's code by its kind).
// A master named by two columns (a customer's delivery site: the customer and
// the site number) is referred to by a pair: `column2` holds the second part
// of the key, `masterColumn2`.
struct Reference {
    QString table;
    QString column;
    QString master;
    QString masterColumn;
    QString only;
    QString column2;
    QString masterColumn2;
};

// A text column that may hold a value encrypted with the installation's key
// (a password, or an address with its password).
struct SecretColumn {
    QString table;
    QString column;
};

class Schema {
public:
    // Adds a table; declaring the same name twice is a programming error.
    Table& add(Table table);
    void reference(const QString& table, const QString& column, const QString& master, const QString& masterColumn,
                   const QString& only = QString());
    // A reference by a pair of columns to a master keyed by two columns.
    void reference(const QString& table, const std::pair<QString, QString>& columns, const QString& master,
                   const std::pair<QString, QString>& masterColumns);

    const Table* table(const QString& name) const;   // whatever its case
    const QList<Table>& tables() const { return tables_; }
    QList<Reference> referencesTo(const QString& master) const;
    const QList<Reference>& references() const { return references_; }
    void secret(const QString& table, const QString& column);
    const QList<SecretColumn>& secrets() const { return secrets_; }
    // Rows a table must always hold (adding only what is missing), written by
    // every upgrade after the tables: a new database and a login's upgrade alike.
    void filler(std::function<void(Database&)> fill) { fillers_.append(std::move(fill)); }
    const QList<std::function<void(Database&)>>& fillers() const { return fillers_; }
    // The rows a new company is given (document types, their counters, code
    // tables), adding only what is missing: written when a company is made
    // and by the login's upgrade, not by every upgrade.
    void setUp(std::function<void(Database&)> fill) { setUps_.append(std::move(fill)); }
    const QList<std::function<void(Database&)>>& setUps() const { return setUps_; }
    // The release of this declaration (0: none), recorded in the database by
    // the upgrade; a database recorded by a later release is not upgraded.
    void setRelease(int release) { release_ = release; }
    int release() const { return release_; }
    // A mend of what programs before `release` wrote, run once: by the
    // upgrade that raises a database from an earlier release (one that
    // records none included), after the tables and the fillers. What it
    // returns is told to whoever upgraded (UpgradeReport::mended).
    struct Mend {
        int release = 0;
        std::function<QString(Database&)> run;
    };
    void mend(int release, std::function<QString(Database&)> run) { mends_.append({release, std::move(run)}); }
    const QList<Mend>& mends() const { return mends_; }

private:
    QList<std::function<void(Database&)>> fillers_;
    QList<std::function<void(Database&)>> setUps_;
    QList<Mend> mends_;
    int release_ = 0;
    QList<Table> tables_;
    QList<Reference> references_;
    QList<SecretColumn> secrets_;
};

// The first declared reference that some row still uses for `key` of the
// master table (tables not yet in the database are passed over). A master
// keyed by two columns is named by both parts, `key` and `key2`.
std::optional<Reference> referenceInUse(Database& db, const Schema& schema, const QString& master,
                                        const QVariant& key, const QVariant& key2 = QVariant());

// SQL type of a column on the database's engine.
QString columnSqlType(const Database& db, const Column& column);
// An identifier quoted for SQL.
QString quoted(const QString& identifier);
// A text column (or a bound value, ":name") as compared and sorted whatever
// its case. The same SQL folds both sides: the accented letters of Italian
// turned to upper case one by one, then the engine's UPPER (SQLite's folds
// ASCII letters only), so "università" and "UNIVERSITÀ" are one text on both
// engines. Built-in functions only: an index on it leaves the company file
// readable by any SQLite tool, and the engine keeps it in step with every
// write. The expression matches the caseless indexes. (One expression cannot
// turn every Latin letter: SQLite nests at most some twenty calls in one; the
// searches of a word use the whole folding, below.)
QString caseless(const QString& expression);
// The searches' folding (core/textconv.h: searchFold) of the text for a
// search of `typed` inside it: the engine's UPPER and, of the letters beyond
// ASCII that the folding turns, those whose upper case the folded word
// holds, since a letter the word lacks cannot decide whether it is
// contained (the first twenty of them: a word of more letters beyond ASCII
// compares the others as typed). Both sides of the comparison take it with
// the same `typed`.
QString caselessFor(const QString& expression, const QString& typed);

// The searches' folding as the database keeps it in a column of its own
// (the titles' folded description and author): the text's UPPER, then each
// group of the letters beyond ASCII turned by one expression, where the text
// holds a letter of the group. The groups together are core/textconv.h's
// foldedLetters().
struct FoldGroup {
    QList<std::pair<QChar, QChar>> letters;
    // A character class of the group's lower-case letters ("[àáâ]"), for
    // GLOB (SQLite) and ~ (PostgreSQL).
    QString lowerCase() const;
    // `expression` with the group's letters in upper case.
    QString turned(const QString& expression) const;
};
const QList<FoldGroup>& foldGroups();
