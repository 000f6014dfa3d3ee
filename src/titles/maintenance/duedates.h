#pragma once
// The due-date repair: the first instalment of a customer open item that a
// credit line of the current company's journal pays with exactly its amount
// is marked paid with the line's date.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

void sistemaScadenzario(RunContext& ctx, RunReport& report);   // `scadenze` from `pnota`
// What sistemaScadenzario does, as its question names it.
inline const QString kSistemaScadenzarioCosa =
    QStringLiteral("Le prime rate pagate in prima nota con il loro importo saranno segnate saldate");

} // namespace Titles::Maintenance
