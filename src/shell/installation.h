#pragma once
// Making an installation: the control database, the workstation printer
// database, operators, companies and years. Used by the set-up tool and the
// demo; the windows never create these.

#include "core/paths.h"

#include <QString>
#include <functional>

class Database;
class Schema;

namespace Shell::Installation {

// Creates the folders and the control and printer databases (or brings
// existing ones up to date).
void init(const Paths& paths);

void addYear(const Paths& paths, int year);

// Adds or replaces an operator; the password is stored as a hash. With
// allRights every rights field is granted; so it is for an operator named
// MASTER when he is the installation's first.
void addOperator(const Paths& paths, int code, const QString& name, const QString& password, bool allRights);

// The default address of a company's SQLite database.
QString defaultCompanyDatabase(const Paths& paths, int code);

// Registers a company and creates (or upgrades) its database at `address`
// from the schema; `seed` then fills it (code tables, settings row, ...).
// A password in a PostgreSQL address is stored encrypted.
void addCompany(const Paths& paths, int code, const QString& name, const QString& address, const Schema& schema,
                const std::function<void(Database&)>& seed);

} // namespace Shell::Installation
