#pragma once
// The buttons of the older maintenance panel `lis03`, in the order of their
// names (`Command1`, `Command3` to `Command14`; `Command2` closes the
// panel), each with its run; the panel's price lists; and the check that a
// price list is chosen before "Barcode".

#include "core/masteritem.h"
#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// The bar's range on the panel `lis03`.
constexpr int kLis03BarMaximum = 20005;

inline const QString kLis03InCorso = QStringLiteral("Attendere. Elaborazione in corso ...");

const QList<MaintenanceRun>& lis03Runs();
const MaintenanceRun* lis03Run(const QString& button);

// The price lists of `listini` by code, each shown by its `dsclistino`.
QList<MasterItem> listiniPerCodice(Database& db);

// "Barcode"'s question, the backup advised, with the codes a trial of the
// run rewrites and of those the ones that change; empty when there is none.
QString domandaBarcode(const RunContext& ctx);

// "Barcode" refuses to start while the chosen price list reads as the
// number 0 (none chosen, "00", blanks).
std::optional<Refusal> listinoScelto(const RunContext& ctx);

} // namespace Titles::Maintenance
