#pragma once
// Runs that rewrite a field over a whole table by a fixed rule: the counted
// quantities of the 2012 inventories raised by 40 per cent, every title's
// sale discount set to 5, and the costs of the July to September 2011 sales
// worked out again from their titles.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// The counted quantity raised by 40 per cent, whole copies taken downwards
// (10 gives 14, 3 gives 4, 1 gives 1, 7 gives 9).
qint64 quantitaPiu40(double quantita);

// The cost of a sold copy: a used copy (`usato` "U") costs a quarter of the
// cover price, a new one the cover price less the supplier discount `sco1`.
Currency costoUsato(Currency prezzo);
Currency costoNuovo(Currency prezzo, double sco1);

// The sales period whose costs `ricalcoloCosti` works out (serial days 40725
// and 40816).
QDate costiDal();
QDate costiAl();

void inventarioPiu40(RunContext& ctx, RunReport& report);   // `invmo` of 2012
void sconto5(RunContext& ctx, RunReport& report);           // `articoli.sconto`

// The questions of inventarioPiu40 and sconto5, with the rows they rewrite.
QString domandaInventarioPiu40(const RunContext& ctx);
QString domandaSconto5(const RunContext& ctx);
void ricalcoloCosti(RunContext& ctx, RunReport& report);    // `venmo.costof`, `cosmp`

} // namespace Titles::Maintenance
