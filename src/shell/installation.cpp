/*
 * Sets up what a login needs: folders, the control and printer databases, years, operators and
 * companies. init comes first, because the other functions open the control database without
 * asking for its creation and expect its tables. Operators and companies are identified by their
 * code: adding one again deletes the old row and inserts a new one within a transaction.
 */
#include "shell/installation.h"

#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/passwords.h"
#include "session/secrets.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::unique_ptr<Database> openControl(const Paths& paths)
{
    return Database::open(paths.controlDatabase());
}

} // namespace

namespace Shell::Installation {

void init(const Paths& paths)
{
    QDir().mkpath(paths.file(u"kv"));
    QDir().mkpath(paths.file(u"dati"));
    {
        auto client = Database::open(paths.controlDatabase(), Database::Open::CreateIfMissing);
        upgradeSchema(*client, Shell::controlSchema());
    }
    auto printers = Database::open(paths.printerDatabase(), Database::Open::CreateIfMissing);
    upgradeSchema(*printers, Shell::printerSchema());
}

void addYear(const Paths& paths, int year)
{
    auto client = openControl(paths);
    // No row gives an invalid value; a year already present is left alone, so the call can be
    // repeated.
    if (!scalar(*client, QStringLiteral("SELECT 1 FROM anni WHERE anno = :a"), {{QStringLiteral("a"), year}}).isValid())
        run(*client, QStringLiteral("INSERT INTO anni (anno) VALUES (:a)"), {{QStringLiteral("a"), year}});
}

void addOperator(const Paths& paths, int code, const QString& name, const QString& password, bool allRights)
{
    auto client = openControl(paths);
    // The count below leaves out the operator's own code, so adding MASTER again while he is the
    // only operator still grants everything. With any other operator present, allRights stays as
    // passed.
    Transaction tx(*client);
    // The first operator of a new installation named MASTER may do everything,
    // as the shop expects of its master operator.
    if (name.trimmed().compare(QStringLiteral("MASTER"), Qt::CaseInsensitive) == 0
        && scalar(*client, QStringLiteral("SELECT COUNT(*) FROM operatori WHERE codope <> :c"),
                  {{QStringLiteral("c"), code}})
                   .toInt()
               == 0)
        allRights = true;
    // The row is replaced whole: earlier rights, password and `stato` are not carried over.
    run(*client, QStringLiteral("DELETE FROM operatori WHERE codope = :c"), {{QStringLiteral("c"), code}});
    QStringList cols = {QStringLiteral("codope"), QStringLiteral("desope"), QStringLiteral("password"),
                        QStringLiteral("stato")};
    QVariantMap values = {{QStringLiteral("codope"), code},
                          {QStringLiteral("desope"), name},
                          {QStringLiteral("password"), Shell::hashPassword(password)},
                          {QStringLiteral("stato"), QString()}};
    for (const QString& f : Shell::rightsFields()) {
        cols.append(f);
        values.insert(f, allRights ? QStringLiteral("S") : QStringLiteral("N"));
    }
    QStringList params;
    // Columns and placeholders come from the same list, so they match one to one: codope with
    // :codope, desope with :desope.
    for (const QString& c : cols) params.append(u':' + c);
    run(*client,
        QStringLiteral("INSERT INTO operatori (%1) VALUES (%2)").arg(cols.join(u','), params.join(u',')), values);
    tx.commit();
}

QString defaultCompanyDatabase(const Paths& paths, int code)
{
    return paths.file(QStringLiteral("dati/societa%1.db").arg(code));
}

void addCompany(const Paths& paths, int code, const QString& name, const QString& address, const Schema& schema,
                const std::function<void(Database&)>& seed)
{
    // A PostgreSQL address is not a file path, so only a SQLite file gets its folder made.
    if (!Database::isPostgresAddress(address)) QDir().mkpath(QFileInfo(address).absolutePath());
    // The company's database is created, upgraded and seeded before the control database is
    // touched. If any of this throws, no company row points to an unfinished database.
    auto dati = Database::open(address, Database::Open::CreateIfMissing);
    upgradeSchema(*dati, schema);
    if (seed) seed(*dati);
    auto client = openControl(paths);
    const Schema control = Shell::controlSchema();
    // Only an address with a clear password is encrypted; others are stored as given. The box is
    // built from both open databases with their schemas, so `dati` has to stay open until here.
    const QString stored = hasClearPassword(address)
                               ? protectedAddress(SecretBox::forStoring(paths, {{client.get(), &control}, {dati.get(), &schema}}), address)
                               : address;
    Transaction tx(*client);
    run(*client, QStringLiteral("DELETE FROM società WHERE codute = :c"), {{QStringLiteral("c"), code}});
    // The printer columns are not set here; a replaced row starts without them.
    run(*client, QStringLiteral("INSERT INTO società (codute, desute, database) VALUES (:c, :d, :a)"),
        {{QStringLiteral("c"), code}, {QStringLiteral("d"), name}, {QStringLiteral("a"), stored}});
    tx.commit();
}

} // namespace Shell::Installation
