#pragma once
// Journal repairs of the maintenance panels: the "RA" registrations copied
// into `pnotac` under new numbers, and the "AP" lines taken out of the
// journal. Both take the rows of every company of the data database.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// "Sistema protocolli": every "RA" row of `pnotab`, in order of document date
// (undated rows first) and old number, appended to `pnotac` with the
// registrations numbered again from one sequence; `datare` takes the
// document date. Neighbouring rows of one old number share the new one; a
// first row numbered 0 keeps 0. A row without a number is passed over.
void sistemaProtocolli(RunContext& ctx, RunReport& report);

// "Cancella Movimenti Iva": every "AP" line of `pnota` deleted. The panels
// ask first, naming what goes, with No the default.
void cancellaMovimentiIva(RunContext& ctx, RunReport& report);
// "Attenzione !!! Verranno cancellati dalla Prima Nota tutti i movimenti del
// registro AP (Movimenti Iva) di tutte le società: 3 righe di 2 società.
// Vuoi proseguire ?"; empty when there is none.
QString domandaCancellaMovimentiIva(const RunContext& ctx);
// What sistemaProtocolli does, as its question names it.
inline const QString kSistemaProtocolliCosa =
    QStringLiteral("Le registrazioni del registro RA saranno copiate in pnotac con una nuova numerazione");

} // namespace Titles::Maintenance
