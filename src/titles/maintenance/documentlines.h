#pragma once
// Runs that rewrite fields of document lines and headers from another table
// or with a fixed value: invoice lines' costs from their titles and dates
// from their headers, load lines' supplier from their headers, the
// customer-order lines' kind and total, and the invoices' mark. Each is one
// statement over the whole table.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

void costiFatmo(RunContext& ctx, RunReport& report);      // `fatmo.costof`, `cosmp` from `articoli`
void dateFatmo(RunContext& ctx, RunReport& report);       // `fatmo.bdator` from `fatte.dataor`
void fornitoriOrdinif(RunContext& ctx, RunReport& report);   // `ordinif.codfor`, `distribv` from `testaof`
void righeMovimenti(RunContext& ctx, RunReport& report);  // `movimenti.tipmov` "AR", `totrig`
void marcaFatte(RunContext& ctx, RunReport& report);      // `fatte.fl1ts` "F", "T" kept

// What fornitoriOrdinif does, as its question names it.
inline const QString kFornitoriOrdinifCosa = QStringLiteral("Le righe dei carichi prenderanno il fornitore del loro carico");
// The questions of the two runs above, with what they would change.
QString domandaRigheMovimenti(const RunContext& ctx);
QString domandaMarcaFatte(const RunContext& ctx);

} // namespace Titles::Maintenance
