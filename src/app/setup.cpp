#include "app/setup.h"

#include "app/schema.h"
#include "db/database.h"
#include "db/query.h"
#include "shell/installation.h"

void seedCompanyDatabase(Database& db, int codUtente, const QString& name)
{
    Q_UNUSED(codUtente);
    Q_UNUSED(name);
    Q_UNUSED(db);
}

void createDemo(const Paths& paths, const QString& password, int year)
{
    Installation::init(paths);
    Installation::addYear(paths, year - 1);
    Installation::addYear(paths, year);
    Installation::addOperator(paths, 1, QStringLiteral("MASTER"), password, true);
    const QString name = QStringLiteral("LIBRERIA QUILLMAR");
    const Schema schema = companySchema();
    Installation::addCompany(paths, 1, name, Installation::defaultCompanyDatabase(paths, 1), schema,
                             [&](Database& db) { seedCompanyDatabase(db, 1, name); });
}
