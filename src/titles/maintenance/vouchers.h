#pragma once
// The vouchers rebuilt from the archived counter sales: every sale line that
// carries the voucher code becomes a voucher known by the sale's company,
// year, number and line.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// `abbuoni` from the `venmo` lines whose code begins "ABBUONO" (capitals);
// a line whose voucher is already there is passed over and reported.
void abbuoniDaVendite(RunContext& ctx, RunReport& report);

} // namespace Titles::Maintenance
