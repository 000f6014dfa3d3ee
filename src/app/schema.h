#pragma once
// The whole schema of a company database, gathered from every area, and the
// standard rows of its read-only code tables.

#include "db/schema.h"

class Database;

namespace App {

Schema companySchema();

// Fills the empty code tables of every area with their standard rows; tables
// that already hold rows are left alone, so it may run at every login.
void seedCodeTables(Database& db);

} // namespace App
