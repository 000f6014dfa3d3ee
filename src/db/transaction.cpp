#include "db/transaction.h"

#include "db/query.h"

#include <QDebug>

Transaction::Transaction(Database& db, Durability durability) : db_(db), level_(db.depth_)
{
    if (level_ == 0) {
        relaxed_ = durability == Durability::UntilNextFull && db_.engine() == Engine::Sqlite;
        if (relaxed_) db_.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // On SQLite take the write lock at once: two workstations that both
        // read first and write later would otherwise deadlock on the upgrade.
        try {
            db_.execute(db_.engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        } catch (const DbError&) {
            endRelaxed();
            throw;
        }
    } else {
        db_.execute(QStringLiteral("SAVEPOINT qm_sp%1").arg(level_));
    }
    ++db_.depth_;
}

Transaction::~Transaction()
{
    if (!open_) return;
    try {
        rollback();
    } catch (const DbError& e) {
        qWarning() << "Annullamento della transazione non riuscito:" << e.fullText();
    }
}

void Transaction::commit()
{
    if (!open_) return;
    open_ = false;
    --db_.depth_;
    if (level_ == 0) {
        db_.execute(QStringLiteral("COMMIT"));
        endRelaxed();
    } else {
        db_.execute(QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
    }
}

void Transaction::endRelaxed()
{
    if (!relaxed_) return;
    relaxed_ = false;
    db_.execute(QStringLiteral("PRAGMA synchronous=FULL"));
}

void Transaction::rollback()
{
    if (!open_) return;
    open_ = false;
    --db_.depth_;
    if (level_ == 0) {
        db_.execute(QStringLiteral("ROLLBACK"));
        endRelaxed();
    } else {
        db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT qm_sp%1").arg(level_));
        db_.execute(QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
    }
}

void lockNumbering(Database& db, QStringView series, qint32 scope)
{
    if (db.engine() != Engine::Postgres) return;
    // The same name in every process: FNV-1a of the series.
    quint32 name = 2166136261u;
    for (const QChar c : series) {
        name ^= c.unicode();
        name *= 16777619u;
    }
    run(db, QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:name AS INTEGER), CAST(:scope AS INTEGER))"),
        {{QStringLiteral("name"), qint32(name)}, {QStringLiteral("scope"), scope}});
}

void writeBackJournal(Database& db)
{
    if (db.engine() != Engine::Sqlite || db.transactionDepth() > 0) return;
    try {
        db.execute(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    } catch (const DbError& e) {
        qWarning() << "Checkpoint del giornale non eseguito:" << e.fullText();
    }
}
