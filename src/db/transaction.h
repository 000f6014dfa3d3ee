#pragma once
// A unit of work that is written whole or not at all. Rolls back unless
// committed, so an exception or an early return leaves nothing half-written.
// Nested guards on the same connection become savepoints: a routine that
// writes inside its caller's transaction simply opens its own guard.

#include "db/database.h"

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
