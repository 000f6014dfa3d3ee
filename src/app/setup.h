#pragma once
// What a new company database holds from the start, and the demo installation.

#include "core/paths.h"

#include <QString>

class Database;

// Fills a new company database: the read-only code tables, the company's
// settings row, the chart rows the settings point at, the voucher title.
// Existing rows are left alone, so it can run again.
void seedCompanyDatabase(Database& db, int codUtente, const QString& name);

// The demo installation: operator "MASTER" with every right, one company, the
// given year and the one before, a handful of titles and customers.
void createDemo(const Paths& paths, const QString& password, int year);
