#pragma once
// The reorder quantity confirmed in a title editor opened from a supplier
// order, written into that order. The orders' windows offer the writing
// when they register (WindowRegistry::offer); the title editors ask for it
// by this type. No widgets here.

#include "core/outcome.h"

#include <QString>
#include <functional>

class Clock;
class Database;

namespace Titles {

struct PropostaOrdine {
    // The order waiting for the proposal: company, year and number, and the
    // identity of the header its editor shows (0: found by number).
    struct Ordine {
        qint16 codutente = 0;
        qint16 anno = 0;
        qint32 numero = 0;
        qint64 id = 0;
    };
    struct Esito : Outcome {
        bool aggiunta = false;   // a new line was added
    };
    // Writes `qtario` (typed as `testo`) for the title `code` into the order,
    // in one transaction; a refusal writes nothing.
    std::function<Esito(Database& db, const Clock& clock, const Ordine& ordine, const QString& code, qint32 qtario,
                        const QString& testo)>
        scrivi;
};

} // namespace Titles
