#pragma once
// The whole schema of a company database, gathered from every area, and the
// standard rows of its read-only code tables.

#include "db/schema.h"

class Database;

namespace App {

// The release of the company schema this program makes, recorded in every
// company database it upgrades. Bump it with every change to the declared
// tables or to the set-up rows: a program whose release is lower than the
// database's refuses the login.
inline constexpr int kSchemaRelease = 8;

Schema companySchema();

// The rows every company gets (document types and their counters, the
// voucher title, the code tables), each added only when missing: a row the
// shop edited keeps its values. Run by the set-up of a new company and by the
// login's upgrade of an existing one.
void fillCompanySetUpRows(Database& db);

// Fills the empty code tables of every area with their standard rows; tables
// that already hold rows are left alone, so it may run at every login.
void seedCodeTables(Database& db);

} // namespace App
