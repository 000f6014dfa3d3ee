#include "testinstallation.h"

#include "db/upgrade.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUuid>

namespace {

QString withDatabaseName(const QString& address, const QString& name)
{
    QUrl url(address);
    url.setPath(u'/' + name);
    return url.toString();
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
    if (engine_ == Engine::Postgres) {
        address_ = createPostgresDatabase(QStringLiteral("dati"));
        db_ = Database::open(address_);
    } else {
        address_ = dir_.filePath(QStringLiteral("dati.db"));
        db_ = Database::open(address_, Database::Open::CreateIfMissing);
    }
    upgradeSchema(*db_, schema);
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

QString TestInstallation::createPostgresDatabase(const QString& name)
{
    const QString full = QStringLiteral("qmt_%1_%2")
                             .arg(name, QUuid::createUuid().toString(QUuid::Id128).left(12));
    auto admin = Database::open(pgServer_);
    admin->execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(full)));
    pgDatabases_.append(full);
    return withDatabaseName(pgServer_, full);
}

std::unique_ptr<Database> TestInstallation::makeEmptyDatabase(const QString& name)
{
    if (engine_ == Engine::Postgres) return Database::open(createPostgresDatabase(name));
    return Database::open(dir_.filePath(name + QStringLiteral(".db")), Database::Open::CreateIfMissing);
}
