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
// The header the window shows: its key, and its identity when the window
// holds one (`r.id`), so that another order under the number is not found.
QString headWhere(const RifOrdine& r);
QVariantMap headValues(const RifOrdine& r);
// One line the window shows: its key (lineKeyValues) and its identity when
// the window holds one.
QString lineWhere(qint64 idRiga);
QVariantMap lineValues(const RifOrdine& r, qint32 bns, qint64 idRiga);
Refusal refusal(const QString& message, int style = Msg::Critical);

// The header's state as stored, held until the end of the transaction;
// nullopt without a header, or when the header under the number is not the
// one the window shows (`rif.id`).
std::optional<QString> statoTenuto(Database& db, const RifOrdine& rif);
// The header held until the end of the transaction, before any line of the
// order is added, changed or numbered: refused when another workstation has
// deleted the order, or another order took its number (kModificatoAltrove),
// or it is fulfilled (kOrdineEvaso).
// Every road that adds a line holds it first, so the highest line number
// read after it is one no other workstation takes meanwhile.
std::optional<Refusal> tieniPerRighe(Database& db, const RifOrdine& rif);

// A box in the Italian form ("1.234,5"); nullopt when it is not a number.
std::optional<double> numeroBox(const QString& text);

// A box of copies: a whole number the columns hold; nullopt for any other
// text ("1,5" copies included). The columns keep it as a plain number.
std::optional<double> copieBox(const QString& text);

// A line's amount: the documents' line rule on its cost and copies
// (importoRiga, no discount: the cost is net), in ten-thousandths.
qint64 importoCosto(Currency costo, double copie);

} // namespace Purchasing::Ordini::detail
