#pragma once
// Runs that rebuild or correct the stock and sales counters of the titles
// from the document lines: the monthly sold quantities from the archived
// counter sales, the loads and sales of 18/11/2010 posted once more, and the
// stock on hand worked out from the other counters. A run that moves the
// stock sets its value from it at the average cost (valoreGiacenza): it
// counts copies, not costs.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// The day whose loads and sales `ricaricaCarichi` and `scaricaVendite` post
// again (serial day 40500).
QDate giornoRicarico();

// The bucket of a sale of month `month` of year `year` when the run is made
// in month `currentMonth` of the working year `workingYear`: 1..12 for
// `q1`..`q12`, 0 for `qp`.
int bucketOf(int year, int month, int workingYear, int currentMonth);

void ricalcolaVenduto(RunContext& ctx, RunReport& report);   // `q1`..`q12`, `qp` from `venmo`
void ricaricaCarichi(RunContext& ctx, RunReport& report);    // `qgia`, `qacq` from `ordinif` of that day
void scaricaVendite(RunContext& ctx, RunReport& report);     // `qven`, `qgia` from `venmo` of that day
void sistemaGiacenze(RunContext& ctx, RunReport& report);    // `qgia` = `qinv` + `qacq` - `qres` - `qven`

// The questions of ricalcolaVenduto and sistemaGiacenze, with the titles they rewrite.
QString domandaRicalcolaVenduto(const RunContext& ctx);
QString domandaSistemaGiacenze(const RunContext& ctx);

} // namespace Titles::Maintenance
