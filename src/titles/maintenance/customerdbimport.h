#pragma once
// Customers brought into the company's `clienti` from an outside customer
// database: a SQLite file, named by the company setting `db_clienti`
// relative to the installation's base folder, holding a table `clienti`
// whose columns carry blanks and an accented letter ("ragione sociale",
// "città", ...). The file is only read, on a connection of its own.

#include "titles/maintenance/maintenancerun.h"

#include <QStringList>

namespace Titles::Maintenance {

// The file read when the setting is empty, at the root of the base folder.
inline const QString kClientiEsterniDefault = QStringLiteral("clienti.db");

// The columns of the outside `clienti` the import reads, as they are named there.
const QStringList& colonneClientiEsterni();

// The outside database's file: the setting (a Windows name such as
// "C:\clienti.db" is taken as the same name under the base folder), or
// kClientiEsterniDefault. A name that leads outside the base folder, even
// through a link, refuses the run.
QString fileClientiEsterni(const RunContext& ctx);

// Adds every outside customer as a new `clienti` row with fixed values for
// what the outside database does not hold. A missing file, table or column
// refuses the run before anything is written; a row whose "identificativo"
// is empty, 0 or already a customer, or whose name or address does not fit
// its column, is passed over and reported.
void trasferisciClienti(RunContext& ctx, RunReport& report);

} // namespace Titles::Maintenance
