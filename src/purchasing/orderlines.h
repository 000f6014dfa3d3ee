#pragma once
// The small windows on one line of the open supplier order: the quick entry
// of a title (Ord01a, also the title editor's reorder road) and the two
// quantity changes (Ord01c copies ordered, Ord01e extra copies). Each write
// is one transaction that holds the order's header and reads its state
// first: a fulfilled order ("E") is changed by no road, a deleted one takes
// no line. No widgets: each call returns what the
// window shows and whether it is to close.

#include "core/outcome.h"
#include "purchasing/orders.h"

namespace Purchasing::Ordini {

inline const QString kNumeroOrdineZero =
    QStringLiteral("ATTENZIONE !!!! Numero ordine è zero, selezionare prima il distributore ...");
inline const QString kAnnoOrdineZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");

// How the save was asked for.
enum class Via {
    Invio,      // Enter in the quantity box: a zero quantity is refused first
    Pulsante,   // the save button
    Scheda,     // the title editor's reorder road (quick entry only)
};

struct EsitoLinea : Outcome {
    bool chiudi = true;   // the window closes after this attempt
    qint32 bns = 0;       // the line written
    qint64 id = 0;        // its identity
};

// `carica` of Ord01a: a new line for the title `codart` with `quantita`
// copies (the box as typed, Italian form), every other value from the
// title: cover price as base cost, its cost as finished cost, no discount,
// `bflag1` empty, the four quantities equal, `totrig` only for a quantity
// that is not 0. The line number is taken inside the transaction, with the
// order's header held. Refusals: zero on Enter, no order number or year,
// not a number, a fulfilled order (the window stays open on these but "not
// a number"), no such title, an order another workstation deleted or
// another order under its number (`rif.id`; `kModificatoAltrove`).
EsitoLinea inserisciArticolo(Database& db, const Clock& clock, const RifOrdine& rif, const QString& codart,
                             const QString& quantita, Via via);

// Which quantity of a line a change writes.
enum class QuantitaRiga {
    Ordinata,   // Ord01c: quantita, quanci, colli, collic; totrig from costof
    Tre,        // Ord01e: qtredi, qtredic
};

// `carica` of Ord01c / Ord01e on line `bns`. A line another workstation
// deleted meanwhile, or another line under its number (`idRiga`, the
// identity of the line shown; 0: found by number), changes nothing and is
// refused (`kModificatoAltrove`, the window closes). Refusals as the quick
// entry's.
EsitoLinea cambiaQuantita(Database& db, const RifOrdine& rif, qint32 bns, QuantitaRiga quale, const QString& testo,
                          Via via, qint64 idRiga = 0);

} // namespace Purchasing::Ordini
