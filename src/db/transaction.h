#pragma once
// A unit of work that is written whole or not at all. Rolls back unless
// committed, so an exception or an early return leaves nothing half-written.
// Nested guards on the same connection become savepoints: a routine that
// writes inside its caller's transaction simply opens its own guard.

#include "db/database.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Database& db_;
    int level_;
    bool open_ = true;
};

// "Last number plus one" under a table's unique key, inside the caller's
// transaction: the number is read with `lastSql` (the MAX of the number over
// the values `where` binds; none gives 1) and `insert` writes with it in a
// savepoint. When another workstation took the same number meanwhile the key
// refuses the writing and the next number is taken (past the one refused).
qint32 insertNumbered(Database& db, const QString& lastSql, const QVariantMap& where,
                      const std::function<void(qint32)>& insert);
