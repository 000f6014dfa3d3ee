#include "testinstallation.h"

#include "db/upgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

namespace {

QString withDatabaseName(const QString& address, const QString& name)
{
    QUrl url(address);
    url.setPath(u'/' + name);
    return url.toString();
}

// A fingerprint of a schema: installations of the same schema are cloned
// from one template instead of being built table by table.
QString fingerprint(const Schema& schema)
{
    QByteArray text;
    for (const Table& t : schema.tables()) {
        text += t.name().toUtf8() + '(';
        for (const Column& c : t.columns()) text += c.name.toUtf8() + ':' + QByteArray::number(int(c.type)) + ':' + QByteArray::number(c.size) + ',';
        text += ')' + t.key().join(u',').toUtf8();
        for (const Index& i : t.indexes()) text += '[' + i.name.toUtf8() + (i.unique ? "!" : "") + (i.caseless ? "^" : "") + i.columns.join(u',').toUtf8() + ']';
        for (const EngineIndex& i : t.engineIndexes()) text += '{' + i.name.toUtf8() + i.statements.join(u';').toUtf8() + '}';
        text += ';';
    }
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(12));
}

// The templates made by this process: SQLite files in a folder of their
// own, PostgreSQL databases dropped when the process ends. One connection
// to the server's maintenance database serves every CREATE and DROP of the
// process: a test function costs a database copy, not three connections.
struct Templates {
    QTemporaryDir folder;
    QHash<QString, QString> sqlite;     // fingerprint -> file
    QHash<QString, QString> postgres;   // fingerprint -> database name
    QHash<QString, QString> filled;     // fingerprint/filling -> the filled template's installation folder
    QString server;
    std::unique_ptr<Database> admin;
    bool fileCopy = false;              // the server copies a template file by file
    QStringList spent;                  // databases of finished tests, not yet dropped
};

Templates& templates()
{
    static Templates t;
    return t;
}

// Run while the application still exists (the SQL drivers go with it).
void closePostgres()
{
    Templates& t = templates();
    try {
        if (t.admin) {
            for (const QString& name : std::as_const(t.spent))
                t.admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
            for (const QString& name : std::as_const(t.postgres))
                t.admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
        }
    } catch (const DbError&) {
    }
    t.spent.clear();
    t.postgres.clear();
    t.admin.reset();
}

// A template is copied only once no connection uses it, and the server
// checks that by waiting a tenth of a second at a time: wait here, briefly,
// for the connection just closed to leave.
void waitUntilLeft(Database& server, const QString& name)
{
    QSqlQuery q(server.connection());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"));
    q.addBindValue(name);
    for (int i = 0; i < 1000; ++i) {
        if (!q.exec() || !q.next() || q.value(0).toInt() == 0) return;
        QThread::msleep(2);
    }
}

// The files and folders a filling left in its installation folder, but its
// database (copied apart) and that database's journals.
void copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        const QString relative = source.relativeFilePath(f.filePath());
        if (relative.startsWith(QStringLiteral("dati.db"))) continue;
        const QString target = QDir(to).filePath(relative);
        if (f.isDir())
            QDir().mkpath(target);
        else if (QDir().mkpath(QFileInfo(target).path()))
            QFile::copy(f.filePath(), target);
    }
}

Database& admin(const QString& server)
{
    Templates& t = templates();
    if (!t.admin) {
        t.server = server;
        t.admin = Database::open(server);
        qAddPostRoutine(closePostgres);
        // A copy written file by file skips the write-ahead log that the
        // default strategy of PostgreSQL 15 writes every page of the template
        // through: a fraction of the time on a test server without fsync.
        QSqlQuery q(t.admin->connection());
        t.fileCopy = q.exec(QStringLiteral("SHOW server_version_num")) && q.next() && q.value(0).toInt() >= 150000;
    }
    return *t.admin;
}

} // namespace

TestInstallation::TestInstallation(const Schema& schema)
{
    make(schema, nullptr);
}

TestInstallation::TestInstallation(const Schema& schema, const Filling& filling)
{
    make(schema, &filling);
}

void TestInstallation::make(const Schema& schema, const Filling* filling)
{
    const QString engine = qEnvironmentVariable("QUILLMAR_TEST_ENGINE", QStringLiteral("sqlite"));
    if (engine == u"postgresql") {
        engine_ = Engine::Postgres;
        pgServer_ = qEnvironmentVariable("QUILLMAR_TEST_PG");
        if (pgServer_.isEmpty()) {
            skipReason_ = QStringLiteral("PostgreSQL non disponibile: QUILLMAR_TEST_PG non impostata");
            return;
        }
    }
    if (!dir_.isValid()) {
        skipReason_ = QStringLiteral("cartella temporanea non creata");
        return;
    }
    const QString key = fingerprint(schema);
    const QString filledKey = filling ? key + u'/' + filling->key : QString();
    Templates& tpl = templates();
    // A filled template's own installation folder, where `fill` keeps its files.
    const auto newFilledFolder = [&] {
        const QString folder = tpl.folder.filePath(QStringLiteral("filled%1").arg(tpl.filled.size() + 1));
        QDir().mkpath(folder);
        return folder;
    };
    if (engine_ == Engine::Postgres) {
        Database& server = admin(pgServer_);
        if (!tpl.postgres.contains(key)) {
            const QString name = QStringLiteral("qmt_tpl_%1_%2").arg(QCoreApplication::applicationPid()).arg(key);
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
            server.execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(name)));
            {
                auto made = Database::open(withDatabaseName(pgServer_, name));
                upgradeSchema(*made, schema);
            }
            waitUntilLeft(server, name);
            tpl.postgres.insert(key, name);
        }
        QString source = tpl.postgres.value(key);
        if (filling && !tpl.postgres.contains(filledKey)) {
            const QString folder = newFilledFolder();
            const QString name = QStringLiteral("qmt_tpl_%1_%2_f%3")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(key)
                                     .arg(tpl.filled.size() + 1);
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
            server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                               .arg(quoted(name), quoted(source), tpl.fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
            try {
                auto made = Database::open(withDatabaseName(pgServer_, name));
                filling->fill(*made, Paths(folder));
            } catch (...) {
                server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
                throw;
            }
            waitUntilLeft(server, name);
            tpl.postgres.insert(filledKey, name);
            tpl.filled.insert(filledKey, folder);
        }
        if (filling) source = tpl.postgres.value(filledKey);
        address_ = createPostgresDatabase(QStringLiteral("dati"), source);
    } else {
        if (!tpl.sqlite.contains(key)) {
            const QString file = tpl.folder.filePath(key + QStringLiteral(".db"));
            {
                auto made = Database::open(file, Database::Open::CreateIfMissing);
                upgradeSchema(*made, schema);
                made->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            tpl.sqlite.insert(key, file);
        }
        QString source = tpl.sqlite.value(key);
        if (filling && !tpl.sqlite.contains(filledKey)) {
            const QString folder = newFilledFolder();
            const QString file = QDir(folder).filePath(QStringLiteral("dati.db"));
            QFile::copy(source, file);
            try {
                auto made = Database::open(file);
                filling->fill(*made, Paths(folder));
                made->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            } catch (...) {
                QDir(folder).removeRecursively();
                throw;
            }
            tpl.sqlite.insert(filledKey, file);
            tpl.filled.insert(filledKey, folder);
        }
        if (filling) source = tpl.sqlite.value(filledKey);
        address_ = dir_.filePath(QStringLiteral("dati.db"));
        QFile::copy(source, address_);
    }
    if (filling) copyFolder(tpl.filled.value(filledKey), dir_.path());
    db_ = Database::open(address_);
    if (filling && filling->place) filling->place(*db_, paths());
}

TestInstallation::~TestInstallation()
{
    db_.reset();
    if (pgDatabases_.isEmpty()) return;
    // A database is dropped two tests later: by then the server has let go of
    // the connections this test closed, where an immediate DROP finds them
    // still there and waits a tenth of a second for them to leave.
    Templates& t = templates();
    t.spent.append(pgDatabases_);
    try {
        Database& server = admin(pgServer_);
        while (t.spent.size() > 4)
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(t.spent.takeFirst())));
    } catch (const DbError& e) {
        qWarning("Database di prova non eliminato: %s", qPrintable(e.fullText()));
    }
}

QString TestInstallation::createPostgresDatabase(const QString& name, const QString& templateName)
{
    const QString full = QStringLiteral("qmt_%1_%2")
                             .arg(name, QUuid::createUuid().toString(QUuid::Id128).left(12));
    Database& server = admin(pgServer_);
    if (templateName.isEmpty())
        server.execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(full)));
    else
        server.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                           .arg(quoted(full), quoted(templateName),
                                templates().fileCopy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
    pgDatabases_.append(full);
    return withDatabaseName(pgServer_, full);
}

std::unique_ptr<Database> TestInstallation::makeEmptyDatabase(const QString& name)
{
    if (engine_ == Engine::Postgres) return Database::open(createPostgresDatabase(name));
    return Database::open(dir_.filePath(name + QStringLiteral(".db")), Database::Open::CreateIfMissing);
}
