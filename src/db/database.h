#pragma once
// One connection to a company or control database. The address is either a
// SQLite file path or a PostgreSQL address:
//   /home/shop/quillmar/dati/alfa.db
//   postgresql://user:password@host:5432/name
//   postgresql://user@/name?host=/run/postgresql      (Unix-socket folder)
// The code and the schema are the same on both engines.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <stdexcept>

enum class Engine { Sqlite, Postgres };

class StatementCache;

// A database failure: what was being done, the SQL text and the driver's message.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = QString(),
            const QString& driverText = QString(), const QString& nativeCode = QString());
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    const QString& driverText() const { return driverText_; }
    const QString& nativeCode() const { return nativeCode_; }
    // What kind of failure it is, so a caller can answer it by its kind
    // rather than by the server's text.
    enum class Kind {
        Other,
        // A unique or primary key refused a duplicate row.
        DuplicateKey,
        // Two workstations' writes met and the server gave one of them up
        // (PostgreSQL broke a deadlock, or could not serialise the
        // transaction): nothing of it was written, the other went through.
        Conflict,
        // The session with the server is gone (the server stopped,
        // restarted, or ended the connection): the statement did not run.
        ConnectionLost,
    };
    Kind kind() const;
    bool isDuplicateKey() const { return kind() == Kind::DuplicateKey; }
    bool isConflict() const { return kind() == Kind::Conflict; }
    bool isConnectionLost() const { return kind() == Kind::ConnectionLost; }
    // Everything, for an error box or a log line.
    QString fullText() const;

private:
    QString message_, sql_, driverText_, nativeCode_;
};

class Database {
public:
    enum class Open { Existing, CreateIfMissing };

    // Opens the database at `address`; throws DbError when it cannot.
    static std::unique_ptr<Database> open(const QString& address, Open mode = Open::Existing);
    static bool isPostgresAddress(const QString& address);
    // The address as a label, a message or a log line shows it: a
    // PostgreSQL address without its password, a file path as it is.
    static QString shownAddress(const QString& address);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return engine_; }
    const QString& address() const { return address_; }
    QSqlDatabase& connection() { return db_; }

    // Runs a statement that takes no values (DDL, pragmas); throws DbError.
    // A change of the schema drops the statements kept for reuse.
    void execute(const QString& sql);

    // Transaction nesting, kept by Transaction.
    int transactionDepth() const { return depth_; }

private:
    Database(Engine engine, QString address, QSqlDatabase db);
    friend class Transaction;
    friend class Query;

    Engine engine_;
    QString address_;
    QSqlDatabase db_;
    int depth_ = 0;
    // The statements Query prepared on this connection, kept for reuse
    // (db/query.cpp); dropped before the connection closes.
    std::shared_ptr<StatementCache> statements_;
};
