#pragma once
// What a new company database holds from the start, and the demo installation.

#include "core/paths.h"

#include <QDate>
#include <QString>

class Database;

namespace App {

// Fills a new company database: the read-only code tables, the company's
// settings row, the chart rows the settings point at, the voucher title.
// Existing rows are left alone (but for the registry of the returns type,
// below), so it can run again.
void seedCompanyDatabase(Database& db, int codUtente, const QString& name);

// The returns type "DDTRESFOR" names a distributor (`archi` "F"): a row an
// older set-up left without a registry gains it; a registry set by the user
// stays. Run by the set-up and by every upgrade of a company database.
void fillReturnTypeRegistry(Database& db);

// The demo installation: operator "MASTER" with every right, one company, the
// given year and the one before, a handful of titles and customers. The
// company's database is `address` when given (a `postgresql://` address of
// an existing, empty database, for several workstations to share), else the
// installation's own SQLite file.
void createDemo(const Paths& paths, const QString& password, int year, const QString& address = QString());

// The demo company's data, written into a company database (its code 1)
// whose schema is the company schema, dated as if made on `today`; the
// secrets it stores are encrypted with `paths`' key.
void fillDemoCompany(Database& db, const Paths& paths, const QString& password, int year, QDate today);

// What of the demo company names its installation's folder: the company's
// electronic invoices go to a folder of it. Part of fillDemoCompany; run
// again on a copy of the company placed in another installation.
void placeDemoCompany(Database& db, const Paths& paths);

} // namespace App
