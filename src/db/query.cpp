#include "db/query.h"

#include "db/statementcache.h"

#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>

namespace {

// PostgreSQL reads a forward-only result a row at a time, and a statement
// run while such a result is open throws its remaining rows away: a loop
// that writes for each row it reads would stop early without a word. On
// PostgreSQL every result is therefore read whole when it runs.
bool readsForwardOnly(const Database& db, bool asked)
{
    return asked && db.engine() != Engine::Postgres;
}

} // namespace

QSqlQuery Query::prepared(Database& db, const QString& sql, bool forwardOnly)
{
    const QString failed = QStringLiteral("Errore del database nella preparazione dell'istruzione.");
    QSqlQuery q(db.connection());
    q.setForwardOnly(forwardOnly);
    if (q.prepare(sql)) return q;
    const DbError e = db.failure(failed, sql, q.lastError());
    if (!(e.isConnectionLost() && db.mayRetry())) throw e;
    {
        const QuietLetGo quiet;
        q = QSqlQuery();
    }
    db.reopen();
    QSqlQuery again(db.connection());
    again.setForwardOnly(forwardOnly);
    if (!again.prepare(sql)) throw db.failure(failed, sql, again.lastError());
    return again;
}

Query::Prepared Query::statement(Database& db, const QString& sql, bool forwardOnly)
{
    db.ready();
    StatementCache& cache = *db.statements_;
    if (StatementCache::changesSchema(sql)) {
        cache.clear();
    } else if (std::optional<Prepared> kept = cache.take(sql, forwardOnly)) {
        return std::move(*kept);
    }
    QSqlQuery q = prepared(db, sql, forwardOnly);
    return {std::move(q), StatementCache::placeholders(sql)};
}

Query::Query(Database& db, const QString& sql, bool forwardOnly)
    : Query(db, sql, readsForwardOnly(db, forwardOnly), statement(db, sql, readsForwardOnly(db, forwardOnly)))
{
}

Query::Query(Database& db, const QString& sql, bool forwardOnly, Prepared&& prepared)
    : q_(std::move(prepared.first)), sql_(sql), names_(std::move(prepared.second)),
      cache_(StatementCache::changesSchema(sql) ? std::weak_ptr<StatementCache>() : db.statements_),
      forwardOnly_(forwardOnly), db_(&db), generation_(db.generation_)
{
}

Query::Query(Query&& other) noexcept
    : q_(std::move(other.q_)), sql_(std::move(other.sql_)), record_(std::move(other.record_)),
      names_(std::move(other.names_)), cache_(std::move(other.cache_)),
      forwardOnly_(other.forwardOnly_), db_(other.db_), generation_(other.generation_)
{
    other.cache_.reset();
}

Query& Query::operator=(Query&& other) noexcept
{
    if (this != &other) {
        giveBack();
        q_ = std::move(other.q_);
        sql_ = std::move(other.sql_);
        record_ = std::move(other.record_);
        names_ = std::move(other.names_);
        cache_ = std::move(other.cache_);
        other.cache_.reset();
        forwardOnly_ = other.forwardOnly_;
        db_ = other.db_;
        generation_ = other.generation_;
    }
    return *this;
}

Query::~Query()
{
    giveBack();
}

void Query::giveBack()
{
    const std::shared_ptr<StatementCache> cache = cache_.lock();
    cache_.reset();
    if (!cache) return;
    // A statement of a lost session is let go, never kept for the new one.
    if (db_ && generation_ != db_->generation_) {
        const QuietLetGo quiet;
        q_ = QSqlQuery();
        return;
    }
    // Not a statement run with another text through raw().
    if (q_.lastQuery() == sql_) cache->give(sql_, forwardOnly_, {std::move(q_), names_});
}

void Query::renew()
{
    // The values by position: a name used twice holds a position each, as
    // does a statement whose values were bound through raw().
    const QVariantList values = q_.boundValues();
    QSqlQuery fresh = prepared(*db_, sql_, forwardOnly_);
    for (qsizetype i = 0; i < values.size(); ++i) fresh.bindValue(int(i), values.at(i));
    {
        const QuietLetGo quiet;
        q_ = std::move(fresh);
    }
    generation_ = db_->generation_;
    record_.reset();
}

QSqlQuery Query::release()
{
    cache_.reset();
    return std::move(q_);
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    const QString placeholder = name.startsWith(u':') ? name : u':' + name;
    if (value.metaType() == QMetaType::fromType<Currency>())
        q_.bindValue(placeholder, QVariant(qlonglong(value.value<Currency>().units())));
    else
        q_.bindValue(placeholder, value);
    return *this;
}

Query& Query::bind(const QString& name, Currency value)
{
    return bind(name, QVariant(qlonglong(value.units())));
}

Query& Query::bind(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) bind(it.key(), it.value());
    return *this;
}

Query& Query::exec()
{
    record_.reset();
    db_->ready();
    if (generation_ != db_->generation_) renew();
    if (q_.exec()) return *this;
    const DbError e = db_->failure(QStringLiteral("Errore del database."), sql_, q_.lastError());
    // Outside any transaction the statement runs once more on the session
    // opened anew: nothing of the action was pending on the one lost.
    if (!(e.isConnectionLost() && db_->mayRetry())) throw e;
    db_->reopen();
    renew();
    if (!q_.exec()) throw db_->failure(QStringLiteral("Errore del database."), sql_, q_.lastError());
    return *this;
}

QVariant Query::value(const QString& column) const
{
    if (!record_) record_ = q_.record();
    const int i = record_->indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("Colonna %1 assente nel risultato.").arg(column), sql_);
    return q_.value(i);
}

QVariant Query::value(int index) const
{
    return q_.value(index);
}

QVariantMap Query::row() const
{
    QVariantMap out;
    if (!record_) record_ = q_.record();
    const QSqlRecord& rec = *record_;
    for (int i = 0; i < rec.count(); ++i) out.insert(rec.fieldName(i).toLower(), q_.value(i));
    return out;
}

QString Query::text(const QString& column) const
{
    return value(column).toString();
}

qint64 Query::integer(const QString& column) const
{
    return value(column).toLongLong();
}

double Query::number(const QString& column) const
{
    return value(column).toDouble();
}

Currency Query::currency(const QString& column) const
{
    return currencyFromVariant(value(column));
}

QDate Query::date(const QString& column) const
{
    return dateFromVariant(value(column));
}

QDateTime Query::dateTime(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QString) return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return v.toDateTime();
}

Query run(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q(db, sql);
    q.bind(values);
    q.exec();
    return q;
}

namespace {

// INSERT INTO table (columns) VALUES (...) with `tail` after it, the values
// bound by number (":v0", ...): a column's name may hold letters a
// placeholder cannot ("attività").
Query inserted(Database& db, const QString& table, const QVariantMap& values, const QString& tail = QString())
{
    QString columns, params;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        if (i > 0) {
            columns += u',';
            params += u',';
        }
        columns += u'"' + it.key() + u'"';
        params += QStringLiteral(":v%1").arg(i);
    }
    Query q(db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)%4").arg(table, columns, params, tail));
    i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) q.bind(QStringLiteral(":v%1").arg(i), it.value());
    q.exec();
    return q;
}

} // namespace

void insertRow(Database& db, const QString& table, const QVariantMap& values)
{
    inserted(db, table, values);
}

qint64 insertIdentified(Database& db, const QString& table, const QVariantMap& values, const QString& identity)
{
    Query q = inserted(db, table, values, QStringLiteral(" RETURNING \"%1\"").arg(identity));
    if (!q.next()) throw DbError(QStringLiteral("La riga scritta in %1 non ha un'identità.").arg(table), q.sql());
    return q.value(0).toLongLong();
}

QVariant scalar(Database& db, const QString& sql, const QVariantMap& values)
{
    Query q = run(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

Currency currencyFromVariant(const QVariant& v)
{
    if (v.isNull()) return Currency();
    // A row made by the logic holds its amounts as they are.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    return Currency::fromUnits(v.toLongLong());
}

std::optional<Currency> optionalCurrencyFromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return currencyFromVariant(v);
}

QDate dateFromVariant(const QVariant& v)
{
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // SQLite keeps dates as ISO text, with or without a time.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// --- StatementCache ------------------------------------------------------------

std::optional<StatementCache::Prepared> StatementCache::take(const QString& sql, bool forwardOnly)
{
    auto& idle = idle_[forwardOnly ? 1 : 0];
    const auto it = idle.find(sql);
    if (it == idle.end()) return std::nullopt;
    Prepared p = std::move(it->second.back().prepared);
    it->second.pop_back();
    if (it->second.empty()) idle.erase(it);
    --count_;
    return p;
}

void StatementCache::give(const QString& sql, bool forwardOnly, Prepared&& p)
{
    // Its result let go (SQLite resets the statement and ends its read), its
    // values cleared: the next use binds its own, and a value it leaves out
    // is NULL as on a statement just prepared. (A statement of "?" marks
    // binds every position, by position.)
    QSqlQuery& q = p.first;
    q.finish();
    for (const QString& name : std::as_const(p.second)) q.bindValue(name, QVariant());
    std::vector<Idle>& same = idle_[forwardOnly ? 1 : 0][sql];
    if (same.size() >= size_t(kPerText)) return;
    same.push_back(Idle{std::move(p), ++tick_});
    if (++count_ > kKept) evictOldest();
}

QStringList StatementCache::placeholders(const QString& sql)
{
    // As Qt reads them: ":name" outside quotes, not the second colon of a
    // PostgreSQL cast ("::text").
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            continue;
        }
        if (c != u':' || (i > 0 && sql.at(i - 1) == u':') || i + 1 >= sql.size()) continue;
        qsizetype end = i + 1;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_')) ++end;
        if (end == i + 1) continue;
        const QString name = sql.mid(i, end - i);
        if (!names.contains(name)) names.append(name);
        i = end - 1;
    }
    return names;
}

void StatementCache::evictOldest()
{
    // The least recently used of all, a quarter of them at once, so a run of
    // texts used once each does not look for the oldest at every statement.
    std::vector<quint64> ticks;
    ticks.reserve(size_t(count_));
    for (const auto& idle : idle_)
        for (const auto& [sql, same] : idle)
            for (const Idle& i : same) ticks.push_back(i.used);
    const auto cut = ticks.begin() + qsizetype(ticks.size() / 4);
    std::nth_element(ticks.begin(), cut, ticks.end());
    const quint64 oldest = *cut;
    for (auto& idle : idle_)
        for (auto it = idle.begin(); it != idle.end();) {
            std::vector<Idle>& same = it->second;
            const auto gone = std::remove_if(same.begin(), same.end(), [&](const Idle& i) { return i.used <= oldest; });
            count_ -= int(same.end() - gone);
            same.erase(gone, same.end());
            it = same.empty() ? idle.erase(it) : std::next(it);
        }
}

void StatementCache::clear()
{
    for (auto& idle : idle_) idle.clear();
    count_ = 0;
}

bool StatementCache::changesSchema(const QString& sql)
{
    const QStringView s = QStringView(sql).trimmed();
    for (const QLatin1StringView word : {QLatin1StringView("CREATE"), QLatin1StringView("ALTER"), QLatin1StringView("DROP")})
        if (s.startsWith(word, Qt::CaseInsensitive)) return true;
    return false;
}
