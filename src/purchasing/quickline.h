#pragma once
// The reorder proposal confirmed in the title editor while the order editor
// waits for it. No widgets here.
//
// A fulfilled order (`testao.fl1ts` "E") takes no line and no change:
// kOrdineEvaso, nothing written; one another workstation deleted,
// kModificatoAltrove. The order's header is held first.

#include "core/outcome.h"
#include "purchasing/orders.h"
#include "titles/orderproposal.h"

class Clock;
class Database;

namespace Purchasing::Ordini {

// The reorder proposal of a title into the waiting order: the order's first
// line of the title gets `quanci`, `quantita` and `collic` = `qtario`; with
// no line of the title the proposal text goes through the quick line entry
// (inserisciArticolo on the title editor's road).
using EsitoProposta = Titles::PropostaOrdine::Esito;
EsitoProposta propostaInOrdine(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                               qint32 qtario, const QString& testo);

} // namespace Purchasing::Ordini
