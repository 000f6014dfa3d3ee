#include "db/claim.h"

#include "db/query.h"
#include "db/transaction.h"

#include <algorithm>

#ifdef QUILLMAR_SWITCHABLE_HOLDS
#include "db/holdswitches.h"

#include <QRegularExpression>

#include <dlfcn.h>
#endif

namespace {

#ifdef QUILLMAR_SWITCHABLE_HOLDS
thread_local HoldSwitches::Context* switches = nullptr;

QString holdName(const QString& kind, const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return kind + QStringLiteral(": ") + QString(text).replace(digits, QStringLiteral("#"));
}

// Whether the hold is taken: it is, unless the thread's context switched it off.
bool holds(const QString& name)
{
    if (!switches) return true;
    switches->met.append(name);
    if (!switches->off.contains(name)) return true;
    switches->skipped.append(name);
    return false;
}
// The code that asked for a clause, by the library it lies in and its
// place there (what addr2line reads back as the function): the same clause
// whichever write asks for it.
QString caller(void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info)) return QStringLiteral("?");
    QString module = QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "?");
    module = module.mid(module.lastIndexOf(u'/') + 1);
    return module + QStringLiteral("+0x") + QString::number(quintptr(address) - quintptr(info.dli_fbase), 16);
}
#define QUILLMAR_HOLDS(kind, text) holds(holdName(QStringLiteral(kind), text))
#define QUILLMAR_HOLDS_CLAUSE(kind) \
    (!switches || holds(QStringLiteral(kind " in ") + caller(__builtin_return_address(0))))
#else
#define QUILLMAR_HOLDS(kind, text) true
#define QUILLMAR_HOLDS_CLAUSE(kind) true
#endif

// Clashes tolerated when another workstation takes the same number at the
// same instant; each one only means trying the next number.
const int kNumberAttempts = 20;

} // namespace

#ifdef QUILLMAR_SWITCHABLE_HOLDS
void HoldSwitches::use(Context* context)
{
    switches = context;
}
#endif

bool claim(Database& db, const QString& update, const QVariantMap& values, qint64 expected)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const bool changed = run(db, update, values).rowsAffected() == expected;
    return QUILLMAR_HOLDS("claim", update) ? changed : true;
}

Query readHeld(Database& db, const QString& select, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const bool held = db.engine() == Engine::Postgres && QUILLMAR_HOLDS("readHeld", select);
    return run(db, held ? select + QStringLiteral(" FOR UPDATE") : select, values);
}

qint64 lockRows(Database& db, const QString& table, const QString& where, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const bool held = db.engine() == Engine::Postgres && QUILLMAR_HOLDS("lockRows", table + QStringLiteral(" WHERE ") + where);
    const QString forUpdate = held ? QStringLiteral(" FOR UPDATE") : QString();
    Query q = run(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + where + forUpdate, values);
    qint64 n = 0;
    while (q.next()) ++n;
    return n;
}

QString heldForChange(const Database& db)
{
    if (db.engine() != Engine::Postgres || !QUILLMAR_HOLDS_CLAUSE("heldForChange")) return QString();
    return QStringLiteral(" FOR NO KEY UPDATE");
}

QString heldForUpdate(const Database& db, const QString& of)
{
    if (db.engine() != Engine::Postgres || !QUILLMAR_HOLDS_CLAUSE("heldForUpdate")) return QString();
    return of.isEmpty() ? QStringLiteral(" FOR UPDATE") : QStringLiteral(" FOR UPDATE OF ") + of;
}

void lockNumbering(Database& db, QStringView series, qint32 scope)
{
    if (db.engine() != Engine::Postgres || !QUILLMAR_HOLDS("lockNumbering", series.toString())) return;
    // The same name in every process: FNV-1a of the series.
    quint32 name = 2166136261u;
    for (const QChar c : series) {
        name ^= c.unicode();
        name *= 16777619u;
    }
    run(db, QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:name AS INTEGER), CAST(:scope AS INTEGER))"),
        {{QStringLiteral("name"), qint32(name)}, {QStringLiteral("scope"), scope}});
}

qint32 insertNumbered(Database& db, const QString& lastSql, const QVariantMap& where,
                      const std::function<void(qint32)>& insert)
{
    // Off, a number taken meanwhile is not tried past: the key's refusal goes to the caller.
    const bool retries = QUILLMAR_HOLDS("insertNumbered", lastSql);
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
            if (!e.isDuplicateKey() || !retries || attempt >= kNumberAttempts) throw;
        }
    }
}

std::optional<QString> conflictRefusal(const DbError& e)
{
    if (e.isConflict()) return kModificatoAltrove;
    return std::nullopt;
}
