#pragma once
// What the supplier orders' logic files share: the key of a header and of
// its lines, the state read at the save, the reading of a typed number.
// Not for the windows.

#include "core/currency.h"
#include "core/refusal.h"
#include "purchasing/orders.h"

#include <QVariantMap>
#include <optional>

class Database;

namespace Purchasing::Ordini::detail {

extern const QString kKey;       // testao: :u, :a, :n
extern const QString kLineKey;   // ordini: :u, :a, :n (and " AND bns = :b" for one line)

QVariantMap keyValues(const RifOrdine& r);
QVariantMap lineKeyValues(const RifOrdine& r, qint32 bns);
Refusal refusal(const QString& message, int style = Msg::Critical);

// The header's state as stored now: read inside the writing transaction, so
// a window's stale view never decides. nullopt without a header.
std::optional<QString> statoAttuale(Database& db, const RifOrdine& rif);
// The header's state as stored, held until the end of the transaction;
// nullopt without a header.
std::optional<QString> statoTenuto(Database& db, const RifOrdine& rif);
// The header held until the end of the transaction, before any line of the
// order is added, changed or numbered: refused when another workstation has
// deleted the order (kModificatoAltrove) or fulfilled it (kOrdineEvaso).
// Every road that adds a line holds it first, so the highest line number
// read after it is one no other workstation takes meanwhile.
std::optional<Refusal> tieniPerRighe(Database& db, const RifOrdine& rif);

// A box in the Italian form ("1.234,5"); nullopt when it is not a number.
std::optional<double> numeroBox(const QString& text);

// A line's amount: cost x quantity to 2 decimals, ties to even, in ten-thousandths.
qint64 importoRiga(Currency costo, double quantita);

} // namespace Purchasing::Ordini::detail
