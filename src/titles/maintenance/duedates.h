#pragma once
// The due-date repair: the first instalment of a customer open item that a
// credit line of the current company's journal pays with exactly its amount
// is marked paid with the line's date.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

void sistemaScadenzario(RunContext& ctx, RunReport& report);   // `scadenze` from `pnota`

} // namespace Titles::Maintenance
