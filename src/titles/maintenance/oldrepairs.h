#pragma once
// The repairs of the older maintenance panel `lis03`, each one statement
// over the whole table: invoice lines of series "C2" moved into their "FA"
// invoice, the price lists' costs from their titles, the invoices queued for
// the print centre, and every customer marked "S" in `disk`.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// `fatmo.codtipdoc` "C2" -> "FA", only for a line whose "FA" invoice (its
// company, year and number) exists and does not hold a line of the same
// number; every other "C2" line is left and reported.
void correggoFatmo(RunContext& ctx, RunReport& report);
// `listi01.cofart` from the title's `cofart`, codes compared without
// their trailing blanks; a row without its title keeps its cost.
void correggoArticoli(RunContext& ctx, RunReport& report);
// `fatte.trxsta` "S" on every invoice, "T" (already sent) kept.
void aggiornaFatte(RunContext& ctx, RunReport& report);
// `clienti.disk` "S" on every customer; without customers nothing is
// written and the button stays.
void clientiDisk(RunContext& ctx, RunReport& report);

// The questions of aggiornaFatte and clientiDisk, with the rows they rewrite.
QString domandaAggiornaFatte(const RunContext& ctx);
QString domandaClientiDisk(const RunContext& ctx);

} // namespace Titles::Maintenance
