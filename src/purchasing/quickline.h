#pragma once
// Lines that reach a supplier order from outside its line editor: the quick
// line entry ("Inserimento articolo", Ord01a's `carica`: a title and a
// quantity) and the reorder proposal confirmed in the title editor while the
// order editor waits for it. No widgets here.
//
// A fulfilled order (`testao.fl1ts` "E") takes no line and no change:
// kOrdineEvaso, nothing written.

#include "purchasing/orders.h"

class Clock;
class Database;

namespace Ordini {

// `carica` of the quick line entry: a new line at the end of the order with
// the title's unit, costs, discounts, VAT code, description, author and
// publisher, `quantita` = `quanci` = the quantity typed, `bflag1` "O",
// `tipmov` "AR", `totrig` = quantity x final cost to the cent. Refuses a
// quantity that is not a number (kDatiNonValidi) and a code no title has
// (kArticoloInesistente). One transaction, the line number taken inside it.
EsitoRiga caricaRapida(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                       const QString& quanciw);

// The reorder proposal of a title into the waiting order: the order's first
// line of the title gets `quanci`, `quantita` and `collic` = `qtario`; with
// no line of the title the proposal text goes through caricaRapida.
struct EsitoProposta {
    std::optional<Refusal> rifiuto;
    bool aggiunta = false;   // a new line was added
    qint32 bns = 0;          // the line written
};
EsitoProposta propostaInOrdine(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                               qint32 qtario, const QString& testo);

} // namespace Ordini
