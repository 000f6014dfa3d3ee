#include "db/transaction.h"

#include "db/query.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <QDebug>

namespace {

// SQLite's automatic checkpoint (pages of the journal) as it stands, and
// while a counter step commits: the steps of a sale never stop to write the
// journal back, which the sale's closing does (writeBackJournal). The
// automatic one stays as a backstop, far beyond what a day at the counter
// writes (some ten pages a line).
const QString kCheckpointEvery = QStringLiteral("PRAGMA wal_autocheckpoint=1000");
const QString kCheckpointBackstop = QStringLiteral("PRAGMA wal_autocheckpoint=200000");

} // namespace

// A statement of the transaction's own: on SQLite prepared once per
// connection (PostgreSQL prepares no transaction statement). Only the BEGIN
// runs again on a session opened anew.
void Transaction::step(Database& db, const QString& sql, bool retry, QVariantList* read)
{
    if (db.engine() == Engine::Sqlite)
        Query(db, sql).exec();
    else
        db.execute(sql, retry, read);
}

Transaction::Transaction(Database& db, Durability durability) : db_(db), level_(db.depth_)
{
    begin(durability, QString());
}

Transaction::Transaction(Database& db, const LocalSettings& settings, const QString& alsoRead)
    : db_(db), level_(db.depth_)
{
    QString made;
    const bool postgres = db_.engine() == Engine::Postgres;
    if (postgres) {
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.]+$"));
        if (level_ == 0) {
            made = QStringLiteral(" READ ONLY");
            readOnly_ = true;
        }
        for (const auto& [name, value] : settings) {
            Q_ASSERT(word.match(name).hasMatch() && word.match(value).hasMatch());
            if (!word.match(name).hasMatch() || !word.match(value).hasMatch()) continue;
            made += QStringLiteral("; SET LOCAL %1 = '%2'").arg(name, value);
        }
        if (!alsoRead.isEmpty()) made += QStringLiteral("; ") + alsoRead;
    }
    begin(Durability::Full, made, postgres && !alsoRead.isEmpty() ? &read_ : nullptr);
    if (postgres || alsoRead.isEmpty()) return;
    Query q = run(db_, alsoRead);
    if (q.next())
        for (int c = 0; c < q.raw().record().count(); ++c) read_.append(q.value(c));
}

void Transaction::begin(Durability durability, const QString& alsoAtBegin, QVariantList* read)
{
    if (level_ == 0) {
        relaxed_ = durability == Durability::UntilNextFull && db_.engine() == Engine::Sqlite;
        if (relaxed_) {
            step(db_, QStringLiteral("PRAGMA synchronous=NORMAL"));
            step(db_, kCheckpointBackstop);
        }
        // On SQLite take the write lock at once: two workstations that both
        // read first and write later would otherwise deadlock on the upgrade.
        // A lost session is opened again for the BEGIN, the action's first
        // statement, which then runs once more.
        try {
            step(db_, db_.engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN") + alsoAtBegin,
                 true, read);
        } catch (const DbError&) {
            // A setting refused after the BEGIN leaves its transaction open.
            if (!alsoAtBegin.isEmpty() && !db_.sessionLost()) {
                try {
                    step(db_, QStringLiteral("ROLLBACK"));
                } catch (const DbError&) {
                }
            }
            endRelaxed();
            throw;
        }
        ++db_.depth_;
        // PostgreSQL: the step's commit does not wait for its journal to
        // reach the disk; the next durable commit waits for it too. Inside
        // the transaction: a session lost here is not opened again under it.
        if (durability == Durability::UntilNextFull && db_.engine() == Engine::Postgres) {
            try {
                db_.execute(QStringLiteral("SET LOCAL synchronous_commit = off"));
            } catch (const DbError&) {
                open_ = false;
                --db_.depth_;
                if (!db_.sessionLost()) step(db_, QStringLiteral("ROLLBACK"));
                throw;
            }
        }
        return;
    }
    step(db_, QStringLiteral("SAVEPOINT qm_sp%1").arg(level_) + alsoAtBegin, false, read);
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
    if (level_ == 0) {
        // COMMIT runs inside the transaction it ends: never again on a
        // session opened anew. Lost there, whether it reached the server is
        // not known; lost before, it never did.
        const bool lostBefore = db_.sessionLost();
        try {
            step(db_, QStringLiteral("COMMIT"));
        } catch (const DbError& e) {
            --db_.depth_;
            endRelaxed();
            if (e.isConnectionLost() && !lostBefore) throw e.lostAtCommit();
            throw;
        }
        --db_.depth_;
        endRelaxed();
    } else {
        --db_.depth_;
        step(db_, QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
    }
}

void Transaction::endRelaxed()
{
    if (!relaxed_) return;
    relaxed_ = false;
    step(db_, QStringLiteral("PRAGMA synchronous=FULL"));
    step(db_, kCheckpointEvery);
}

void Transaction::rollback()
{
    if (!open_) return;
    open_ = false;
    --db_.depth_;
    // A lost session took its transaction with it: nothing to undo there,
    // and the session is opened again only once the transaction is gone.
    if (db_.sessionLost()) return;
    if (level_ == 0) {
        // A read's end is not waited for: nothing it undoes, nothing that can
        // refuse it (a session gone is found by the next statement).
        if (readOnly_) db_.sendUnanswered(QStringLiteral("ROLLBACK"));
        else step(db_, QStringLiteral("ROLLBACK"));
        endRelaxed();
    } else {
        step(db_, QStringLiteral("ROLLBACK TO SAVEPOINT qm_sp%1").arg(level_));
        step(db_, QStringLiteral("RELEASE SAVEPOINT qm_sp%1").arg(level_));
    }
}

bool insertUnlessTaken(Database& db, const QString& table, const QVariantMap& row)
{
    Transaction tryInsert(db);
    try {
        insertRow(db, table, row);
        tryInsert.commit();
        return true;
    } catch (const DbError& e) {
        if (!e.isDuplicateKey()) throw;
        return false;
    }
}

std::optional<qint64> insertIdentifiedUnlessTaken(Database& db, const QString& table, const QVariantMap& row,
                                                  const QString& identity)
{
    Transaction tryInsert(db);
    try {
        const qint64 id = insertIdentified(db, table, row, identity);
        tryInsert.commit();
        return id;
    } catch (const DbError& e) {
        if (!e.isDuplicateKey()) throw;
        return std::nullopt;
    }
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
