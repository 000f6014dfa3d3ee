#include "db/transaction.h"

#include "db/query.h"

#include <algorithm>

#include <QDebug>

Transaction::Transaction(Database& db) : db_(db), level_(db.depth_)
{
    if (level_ == 0) {
        // On SQLite take the write lock at once: two workstations that both
        // read first and write later would otherwise deadlock on the upgrade.
        db_.execute(db_.engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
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
    if (level_ == 0)
        db_.execute(QStringLiteral("COMMIT"));
    else
        db_.execute(QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
}

void Transaction::rollback()
{
    if (!open_) return;
    open_ = false;
    --db_.depth_;
    if (level_ == 0) {
        db_.execute(QStringLiteral("ROLLBACK"));
    } else {
        db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT qm_sp%1").arg(level_));
        db_.execute(QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
    }
}

namespace {

// Clashes tolerated when another workstation takes the same number at the
// same instant; each one only means trying the next number.
const int kNumberAttempts = 20;

} // namespace

qint32 insertNumbered(Database& db, const QString& lastSql, const QVariantMap& where,
                      const std::function<void(qint32)>& insert)
{
    qint32 tried = 0;
    for (int attempt = 1;; ++attempt) {
        // Past the number refused, even when the row that holds it is not among those counted.
        const qint32 n = std::max(qint32(scalar(db, lastSql, where).toLongLong()) + 1, tried + 1);
        tried = n;
        Transaction tryInsert(db);
        try {
            insert(n);
            tryInsert.commit();
            return n;
        } catch (const DbError& e) {
            if (!e.isDuplicateKey() || attempt >= kNumberAttempts) throw;
        }
    }
}
