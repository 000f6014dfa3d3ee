#include "db/database.h"

#include "db/statementcache.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

DbError::DbError(const QString& message, const QString& sql, const QString& driverText, const QString& nativeCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), driverText_(driverText),
      nativeCode_(nativeCode)
{
}

DbError::Kind DbError::kind() const
{
    // SQLite: constraint unique / primary key; PostgreSQL: unique_violation.
    if (nativeCode_ == u"2067" || nativeCode_ == u"1555" || nativeCode_ == u"23505") return Kind::DuplicateKey;
    // PostgreSQL: deadlock_detected, serialization_failure.
    if (nativeCode_ == u"40P01" || nativeCode_ == u"40001") return Kind::Conflict;
    // PostgreSQL: connection exceptions (class 08), admin_shutdown,
    // crash_shutdown, cannot_connect_now.
    if ((nativeCode_.size() == 5 && nativeCode_.startsWith(u"08")) || nativeCode_ == u"57P01"
        || nativeCode_ == u"57P02" || nativeCode_ == u"57P03")
        return Kind::ConnectionLost;
    return Kind::Other;
}

QString DbError::fullText() const
{
    QString t = message_;
    if (!driverText_.isEmpty()) t += u'\n' + driverText_;
    if (!sql_.isEmpty()) t += QStringLiteral("\nSQL: ") + sql_;
    return t;
}

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillmar_%1").arg(++counter);
}

} // namespace

bool Database::isPostgresAddress(const QString& address)
{
    return address.startsWith(u"postgresql://") || address.startsWith(u"postgres://");
}

QString Database::shownAddress(const QString& address)
{
    if (!isPostgresAddress(address)) return QDir::toNativeSeparators(address);
    return QUrl(address).toDisplayString(QUrl::RemovePassword);
}

std::unique_ptr<Database> Database::open(const QString& address, Open mode)
{
    const QString name = nextConnectionName();
    Engine engine;
    {
        QSqlDatabase db;
        if (isPostgresAddress(address)) {
            engine = Engine::Postgres;
            const QUrl url(address);
            if (!url.isValid())
                throw DbError(QStringLiteral("Indirizzo del database non valido: %1").arg(shownAddress(address)));
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const QUrlQuery q(url);
            QString host = url.host();
            if (q.hasQueryItem(QStringLiteral("host"))) host = q.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
            db.setHostName(host);
            if (url.port() > 0) db.setPort(url.port());
            if (q.hasQueryItem(QStringLiteral("port"))) db.setPort(q.queryItemValue(QStringLiteral("port")).toInt());
            db.setUserName(url.userName(QUrl::FullyDecoded));
            db.setPassword(url.password(QUrl::FullyDecoded));
            QString dbname = url.path(QUrl::FullyDecoded);
            if (dbname.startsWith(u'/')) dbname.remove(0, 1);
            db.setDatabaseName(dbname);
            QStringList options{QStringLiteral("connect_timeout=10")};
            if (q.hasQueryItem(QStringLiteral("sslmode")))
                options << QStringLiteral("sslmode=") + q.queryItemValue(QStringLiteral("sslmode"));
            db.setConnectOptions(options.join(u';'));
        } else {
            engine = Engine::Sqlite;
            if (mode == Open::Existing && !QFileInfo::exists(address))
                throw DbError(QStringLiteral("Il database %1 non esiste.").arg(address));
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(address);
            // Several workstations may write the same file: wait for a lock instead of failing.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("Impossibile aprire il database %1.").arg(shownAddress(address)), QString(),
                          e.text(), e.nativeErrorCode());
        }
        auto self = std::unique_ptr<Database>(new Database(engine, address, db));
        db = QSqlDatabase();
        if (engine == Engine::Sqlite) {
            self->execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            // A registered sale stays registered after a power cut: the
            // fiscal printer may have printed it already.
            self->execute(QStringLiteral("PRAGMA synchronous=FULL"));
        } else {
            // A statement is prepared once and run many times (db/query.h):
            // each run is still planned for the values it is given, as a
            // statement prepared for one run is. A plan made once for any
            // value would walk the title order for a rare word.
            self->execute(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
        }
        return self;
    }
}

Database::Database(Engine engine, QString address, QSqlDatabase db)
    : engine_(engine), address_(std::move(address)), db_(std::move(db)), statements_(std::make_shared<StatementCache>())
{
}

Database::~Database()
{
    // The statements kept for reuse go first; a Query still alive keeps its
    // own and no longer hands it back.
    statements_->clear();
    statements_.reset();
    const QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void Database::execute(const QString& sql)
{
    if (StatementCache::changesSchema(sql)) statements_->clear();
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        throw DbError(QStringLiteral("Errore del database."), sql, e.text(), e.nativeErrorCode());
    }
}
