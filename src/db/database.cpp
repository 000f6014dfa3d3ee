#include "db/database.h"

#include "db/claim.h"
#include "db/statementcache.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QtGlobal>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

DbError::DbError(const QString& message, const QString& sql, const QString& driverText, const QString& nativeCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), driverText_(driverText),
      nativeCode_(nativeCode)
{
}

DbError::Kind DbError::kind() const
{
    if (lost_ || atCommit_) return Kind::ConnectionLost;
    if (given_) return *given_;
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

DbError DbError::sessionLost() const
{
    DbError e = *this;
    e.lost_ = true;
    return e;
}

DbError DbError::of(const QSqlError& error)
{
    return DbError(QStringLiteral("Errore del database."), QString(), error.text(), error.nativeErrorCode());
}

DbError DbError::ofKind(Kind kind) const
{
    DbError e = *this;
    e.given_ = kind;
    return e;
}

DbError DbError::lostAtCommit() const
{
    DbError e = *this;
    e.lost_ = true;
    e.atCommit_ = true;
    return e;
}

QString DbError::fullText() const
{
    QString t = message_;
    if (!driverText_.isEmpty()) t += u'\n' + driverText_;
    if (!sql_.isEmpty()) t += QStringLiteral("\nSQL: ") + sql_;
    return t;
}

QString DbError::userText() const
{
    if (atCommit_) return kEsitoIgnoto;
    switch (kind()) {
    case Kind::ConnectionLost: return kConnessioneInterrotta;
    // Given up by the server for another workstation's write: nothing of it
    // was written, as when a document changed meanwhile.
    case Kind::Conflict: return kModificatoAltrove;
    case Kind::Unreachable: return kServerNonRaggiungibile;
    case Kind::LoginRefused: return kAccessoRifiutato;
    case Kind::Missing: return kArchivioMancante;
    case Kind::DuplicateKey:
    case Kind::Other: break;
    }
    return kErroreArchivio;
}

namespace {

// Why a PostgreSQL connection did not open. The client library gives no
// code for it, only its message, in English or in the translation of the
// workstation's language (the server's own refusals in the server's): the
// sentences of both, as the library and the server word them.
DbError::Kind openingKind(const QString& text)
{
    using namespace Qt::StringLiterals;
    const auto any = [&text](const QStringList& marks) {
        for (const QString& m : marks)
            if (text.contains(m, Qt::CaseInsensitive)) return true;
        return false;
    };
    static const QRegularExpression noRole(uR"((role|il ruolo) ".*" (does not exist|non esiste))"_s);
    static const QRegularExpression noDatabase(uR"(database ".*" (does not exist|non esiste))"_s);
    if (any({u"authentication failed"_s, u"pg_hba.conf"_s, u"no password supplied"_s, u"autenticazione"_s,
             u"password non fornita"_s})
        || noRole.match(text).hasMatch())
        return DbError::Kind::LoginRefused;
    if (noDatabase.match(text).hasMatch()) return DbError::Kind::Missing;
    if (any({u"Connection refused"_s, u"could not connect"_s, u"could not translate host name"_s, u"timeout expired"_s,
             u"No such file or directory"_s, u"Network is unreachable"_s, u"No route to host"_s,
             u"Connessione rifiutata"_s, u"impossibile connettersi"_s, u"impossibile tradurre il nome host"_s,
             u"timeout scaduto"_s, u"File o directory non esistente"_s, u"Rete non raggiungibile"_s,
             u"Nessun instradamento"_s}))
        return DbError::Kind::Unreachable;
    return DbError::Kind::Other;
}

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
                throw DbError(QStringLiteral("Il database %1 non esiste.").arg(address)).ofKind(DbError::Kind::Missing);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(address);
            // Several workstations may write the same file: wait for a lock instead of failing.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            const DbError failed(QStringLiteral("Impossibile aprire il database %1.").arg(shownAddress(address)),
                                 QString(), e.text(), e.nativeErrorCode());
            throw engine == Engine::Postgres ? failed.ofKind(openingKind(e.text())) : failed;
        }
        auto self = std::unique_ptr<Database>(new Database(engine, address, db));
        db = QSqlDatabase();
        self->setUpSession();
        return self;
    }
}

void Database::setUpSession()
{
    if (engine_ == Engine::Sqlite) {
        execute(QStringLiteral("PRAGMA journal_mode=WAL"), false);
        // A registered sale stays registered after a power cut: the
        // fiscal printer may have printed it already.
        execute(QStringLiteral("PRAGMA synchronous=FULL"), false);
    } else {
        // A statement is prepared once and run many times (db/query.h):
        // each run is still planned for the values it is given, as a
        // statement prepared for one run is. A plan made once for any
        // value would walk the title order for a rare word.
        execute(QStringLiteral("SET plan_cache_mode = force_custom_plan"), false);
    }
}

namespace {

// A statement of a lost session let go: the driver tries to free it on
// the connection it was prepared on, which is closed, and says so.
thread_local int quietLetGo = 0;
QtMessageHandler nextHandler = nullptr;

void dropLetGoWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (quietLetGo > 0 && type == QtWarningMsg && message.startsWith(u"Unable to free statement")) return;
    if (nextHandler) nextHandler(type, context, message);
}

} // namespace

QuietLetGo::QuietLetGo()
{
    static const bool installed = [] {
        nextHandler = qInstallMessageHandler(dropLetGoWarnings);
        return true;
    }();
    Q_UNUSED(installed);
    ++quietLetGo;
}

QuietLetGo::~QuietLetGo()
{
    --quietLetGo;
}

DbError Database::failure(const QString& message, const QString& sql, const QSqlError& error)
{
    DbError e(message, sql, error.text(), error.nativeErrorCode());
    if (engine_ != Engine::Postgres) return e;
    if (!e.isConnectionLost()) {
        // A failure the server gave has its code; one the driver gave
        // without a code may be the session gone.
        if (!e.nativeCode().isEmpty()) return e;
        // The driver's open state is the connection's status; a connection
        // that says it is fine is asked.
        if (db_.isOpen()) {
            QSqlQuery probe(db_);
            if (probe.exec(QStringLiteral("SELECT 1"))) return e;
            // An aborted transaction refuses the probe with a code of its own: alive.
            const DbError answer(message, QString(), probe.lastError().text(), probe.lastError().nativeErrorCode());
            if (!answer.nativeCode().isEmpty() && !answer.isConnectionLost()) return e;
        }
        e = e.sessionLost();
    }
    lost_ = true;
    return e;
}

namespace {

// Qt's driver hands its connection out under the name of the struct.
PGconn* pgConnection(const QSqlDatabase& db)
{
    if (!db.isOpen()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

} // namespace

void Database::sendUnanswered(const QString& sql)
{
    settle();
    PGconn* pg = engine_ == Engine::Postgres && !lost_ ? pgConnection(db_) : nullptr;
    if (pg && PQsendQuery(pg, sql.toUtf8().constData()) == 1) {
        unsettled_ = true;
        return;
    }
    execute(sql, false);
}

void Database::settle()
{
    if (!unsettled_) return;
    unsettled_ = false;
    PGconn* pg = pgConnection(db_);
    if (!pg) return;
    QString refused;
    while (PGresult* r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && refused.isEmpty())
            refused = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    if (PQstatus(pg) == CONNECTION_BAD) lost_ = true;
    else if (!refused.isEmpty()) qWarning() << "Chiusura della lettura non riuscita:" << refused;
}

void Database::ready()
{
    settle();
    if (!lost_) return;
    if (depth_ > 0) throw DbError(kConnessioneInterrotta).sessionLost();
    reopen();
}

void Database::reopen()
{
    {
        const QuietLetGo quiet;
        statements_->clear();
    }
    // A connection of its own: the old one stays, closed, for the
    // statements of the lost session still held somewhere.
    const QString name = nextConnectionName();
    QSqlDatabase fresh = QSqlDatabase::cloneDatabase(db_, name);
    db_.close();
    retired_.append(db_.connectionName());
    db_ = fresh;
    fresh = QSqlDatabase();
    ++generation_;
    depth_ = 0;
    unsettled_ = false;
    if (!db_.open()) {
        const QSqlError e = db_.lastError();
        throw DbError(kConnessioneInterrotta, QString(), e.text(), e.nativeErrorCode()).sessionLost();
    }
    lost_ = false;
    setUpSession();
}

Database::Database(Engine engine, QString address, QSqlDatabase db)
    : engine_(engine), address_(std::move(address)), db_(std::move(db)), statements_(std::make_shared<StatementCache>())
{
}

Database::~Database()
{
    // The statements kept for reuse go first; a Query still alive keeps its
    // own and no longer hands it back.
    {
        const QuietLetGo quiet;
        statements_->clear();
    }
    statements_.reset();
    const QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    for (const QString& old : std::as_const(retired_)) QSqlDatabase::removeDatabase(old);
}

void Database::execute(const QString& sql)
{
    execute(sql, true);
}

void Database::execute(const QString& sql, bool retry)
{
    execute(sql, retry, nullptr);
}

namespace {

// The first row of the last result that has rows (the statements of one text
// give a result each).
QVariantList lastRow(QSqlQuery& q)
{
    QVariantList row;
    do {
        if (!q.isSelect()) continue;
        row.clear();
        if (!q.next()) continue;
        for (int c = 0; c < q.record().count(); ++c) row.append(q.value(c));
    } while (q.nextResult());
    return row;
}

} // namespace

void Database::execute(const QString& sql, bool retry, QVariantList* read)
{
    ready();
    if (StatementCache::changesSchema(sql)) statements_->clear();
    QSqlQuery q(db_);
    if (q.exec(sql)) {
        if (read) *read = lastRow(q);
        return;
    }
    DbError e = failure(QStringLiteral("Errore del database."), sql, q.lastError());
    if (!(retry && e.isConnectionLost() && mayRetry())) throw e;
    q = QSqlQuery();
    reopen();
    QSqlQuery again(db_);
    if (!again.exec(sql)) throw failure(QStringLiteral("Errore del database."), sql, again.lastError());
    if (read) *read = lastRow(again);
}
