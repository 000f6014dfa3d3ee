#pragma once
// The customer instalments due (`scadenze`) as the journal settles them: a
// payment posted on a document's instalment, and taken back when the journal
// row that recorded it is deleted. `saldare` always follows `importo` −
// `impsal`, so what is still owed reads the same everywhere. Each routine
// writes inside the caller's transaction when there is one.

#include "core/currency.h"

#include <QString>
#include <optional>

class Database;

namespace Documenti {

// An instalment: its code in the table and its number within its document.
struct Instalment {
    qint32 codscadenza = 0;
    qint16 nrata = 0;
};

// Settles `amount` on an instalment of the company's document `annopa`,
// `numpa` (compared without trailing blanks) of customer `codclifor`: the
// instalment `named` when the company has it, otherwise the document's
// lowest instalment not yet settled (the last one when all are). Its
// `impsal` grows by the amount (a larger amount goes whole on it),
// `pagato` becomes "Si" when `impsal` reaches its own `importo` and "No"
// otherwise, the payment date none. Returns the instalment settled; nullopt
// (nothing written) when the document has none.
std::optional<Instalment> settleInstalment(Database& db, qint16 company, qint16 annopa, const QString& numpa,
                                           qint32 codclifor, Currency amount,
                                           std::optional<Instalment> named = std::nullopt);

// Takes `amount` back from the company's instalment: `pagato` "No", no
// payment date, the note emptied, `impsal` lowered but never below 0.
// False (nothing written) when there is no such instalment.
bool reverseSettlement(Database& db, qint16 company, const Instalment& instalment, Currency amount);

} // namespace Documenti
