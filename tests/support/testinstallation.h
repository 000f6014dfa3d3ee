#pragma once
// A throwaway installation for tests: a temporary base folder and a company
// database built from a schema, on the engine the test run asks for
// (QUILLMAR_TEST_ENGINE = sqlite | postgresql). PostgreSQL databases are made
// on the server named by QUILLMAR_TEST_PG and dropped afterwards.

#include "core/paths.h"
#include "db/database.h"
#include "db/schema.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

class TestInstallation {
public:
    // What a company holds before a test: `fill` runs once per process, on a
    // template installation, and every installation asking for the same
    // schema and `key` copies the template's database and files instead of
    // filling again. `place` writes again, on the copy, what names the
    // installation's own folder (the template's is another).
    struct Filling {
        QString key;   // tells apart what `fill` makes: its arguments
        std::function<void(Database&, const Paths&)> fill;
        std::function<void(Database&, const Paths&)> place;

        // A filling of the database alone, which names no folder.
        static Filling ofData(const QString& key, const std::function<void(Database&)>& fill)
        {
            return {key, [fill](Database& db, const Paths&) { fill(db); }, {}};
        }
    };

    explicit TestInstallation(const Schema& schema = Schema());
    TestInstallation(const Schema& schema, const Filling& filling);
    ~TestInstallation();

    // Non-empty when this engine cannot run here: the test should skip with it.
    const QString& skipReason() const { return skipReason_; }
    bool ok() const { return skipReason_.isEmpty() && db_; }

    Engine engine() const { return engine_; }
    QString engineName() const { return engine_ == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"); }
    Database& db() { return *db_; }
    // Address of the company database, for more connections to it.
    const QString& address() const { return address_; }
    std::unique_ptr<Database> openAnother() const { return Database::open(address_); }
    Paths paths() const { return Paths(dir_.path()); }
    // A further empty database on the same engine (for upgrade tests).
    std::unique_ptr<Database> makeEmptyDatabase(const QString& name);

private:
    void make(const Schema& schema, const Filling* filling);
    QString createPostgresDatabase(const QString& name, const QString& templateName = QString());

    QTemporaryDir dir_;
    Engine engine_ = Engine::Sqlite;
    QString skipReason_;
    QString address_;
    QString pgServer_;
    QStringList pgDatabases_;
    std::unique_ptr<Database> db_;
};
