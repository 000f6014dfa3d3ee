#include "testinstallation.h"

#include "db/upgrade.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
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
// own, PostgreSQL databases dropped when the process ends.
struct Templates {
    QTemporaryDir folder;
    QHash<QString, QString> sqlite;     // fingerprint -> file
    QHash<QString, QString> postgres;   // fingerprint -> database name
    QString server;
};

Templates& templates()
{
    static Templates t;
    return t;
}

// Run while the application still exists (the SQL drivers go with it).
void dropPostgresTemplates()
{
    Templates& t = templates();
    if (t.postgres.isEmpty()) return;
    try {
        auto admin = Database::open(t.server);
        for (const QString& name : std::as_const(t.postgres))
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
    } catch (const DbError&) {
    }
    t.postgres.clear();
}

} // namespace

TestInstallation::TestInstallation(const Schema& schema)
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
    Templates& tpl = templates();
    if (engine_ == Engine::Postgres) {
        tpl.server = pgServer_;
        if (!tpl.postgres.contains(key)) {
            const QString name = QStringLiteral("qmt_tpl_%1_%2").arg(QCoreApplication::applicationPid()).arg(key);
            {
                auto admin = Database::open(pgServer_);
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
                admin->execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(name)));
            }
            auto made = Database::open(withDatabaseName(pgServer_, name));
            upgradeSchema(*made, schema);
            if (tpl.postgres.isEmpty()) qAddPostRoutine(dropPostgresTemplates);
            tpl.postgres.insert(key, name);
        }
        address_ = createPostgresDatabase(QStringLiteral("dati"), tpl.postgres.value(key));
        db_ = Database::open(address_);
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
        address_ = dir_.filePath(QStringLiteral("dati.db"));
        QFile::copy(tpl.sqlite.value(key), address_);
        db_ = Database::open(address_);
    }
}

TestInstallation::~TestInstallation()
{
    db_.reset();
    if (pgDatabases_.isEmpty()) return;
    try {
        auto admin = Database::open(pgServer_);
        for (const QString& name : pgDatabases_)
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
    } catch (const DbError& e) {
        qWarning("Database di prova non eliminato: %s", qPrintable(e.fullText()));
    }
}

QString TestInstallation::createPostgresDatabase(const QString& name, const QString& templateName)
{
    const QString full = QStringLiteral("qmt_%1_%2")
                             .arg(name, QUuid::createUuid().toString(QUuid::Id128).left(12));
    auto admin = Database::open(pgServer_);
    admin->execute(templateName.isEmpty()
                       ? QStringLiteral("CREATE DATABASE %1").arg(quoted(full))
                       : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoted(full), quoted(templateName)));
    pgDatabases_.append(full);
    return withDatabaseName(pgServer_, full);
}

std::unique_ptr<Database> TestInstallation::makeEmptyDatabase(const QString& name)
{
    if (engine_ == Engine::Postgres) return Database::open(createPostgresDatabase(name));
    return Database::open(dir_.filePath(name + QStringLiteral(".db")), Database::Open::CreateIfMissing);
}
