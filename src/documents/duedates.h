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

namespace Documents {

// An instalment: its code in the table and its number within its document,
// and the identity of its row (`scadenze.id`; 0 when not known). A deleted
// instalment gives its code back to the next one written: given an identity,
// the routines below find the instalment by it too, and another instalment
// under the same code is not it.
struct Instalment {
    qint32 codscadenza = 0;
    qint16 nrata = 0;
    qint64 id = 0;
};

// The document a payment names, as posting keys its instalments: their
// movement kind (`tipmov`: "C" a customer's, "F" a supplier's), the
// document's type (`tipodoc`, compared without trailing blanks), its year
// `annopa` and number `numpa` (compared without trailing blanks). A payment
// that names the document by year and number only (the journal's
// "Nr.Partita") leaves the type empty: of the documents of that number, an
// invoice or any other document comes before a delivery note (a type the
// delivery-note lists offer, `tipodoc.posi` "B"), whose goods an invoice
// usually bills again.
struct Partita {
    QString tipmov = QStringLiteral("C");
    QString tipodoc;
    qint16 annopa = 0;
    QString numpa;
};

// Settles `amount` on an instalment of the company's document `partita` of
// customer (or supplier) `codclifor`: the instalment `named` when the company
// has it and it is of that kind (and type, when given), otherwise the
// document's lowest instalment not yet settled (the last one when all are).
// Its `impsal` grows by the amount (a larger amount goes whole on it),
// `pagato` becomes "Si" when `impsal` reaches its own `importo` and "No"
// otherwise, the payment date none. Returns the instalment settled, with its
// identity; nullopt (nothing written) when the document has none.
std::optional<Instalment> settleInstalment(Database& db, qint16 company, const Partita& partita, qint32 codclifor,
                                           Currency amount, std::optional<Instalment> named = std::nullopt);

// Takes `amount` back from the company's instalment: `impsal` lowered but
// never below 0, `pagato` "Si" while `impsal` still covers its `importo`
// and "No" otherwise, no payment date, the note emptied. False (nothing
// written) when there is no such instalment.
bool reverseSettlement(Database& db, qint16 company, const Instalment& instalment, Currency amount);

// Whether a settled amount covers an instalment's amount (a credit note's
// instalments are negative), and whether a payment is more than what is
// still owed.
bool covers(Currency impsal, Currency importo);
bool exceeds(Currency amount, Currency owed);

// What the company's instalment of that kind still owes (`importo` −
// `impsal`), read with the instalment held until the end of the caller's
// transaction; nullopt when there is none.
std::optional<Currency> owedOn(Database& db, qint16 company, const Instalment& instalment,
                               const QString& tipmov = QStringLiteral("C"));

} // namespace Documents
