#pragma once
// The reservation receipt the customer keeps: the A4 layout (`stampa`, 450 x
// 650, heading `testap`) and the roll printer's "Sprint" layout (`stampa2`,
// heading `testap2`). The heading shows the date and customer as the entry
// window shows them; the title, prices, deposit and notes come from the
// stored row (without it only the heading and the totals print).

#include "core/currency.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Page;

namespace Reservations {

// The company's address block (`utenti`).
struct CompanyBlock {
    QString indirizzo, cap, localita, tel1, email, sito;
};
CompanyBlock companyBlock(Database& db, qint16 codutente);

struct ReceiptHeading {
    qint32 num_documento = 0;
    QString dataprew;          // the date box as it stands
    QString descliw;           // the customer name box as it stands
    QString des_utente;        // the company name (A4 only)
    QDateTime adesso;          // date and time printed in the A4 heading
    QString logo;              // picture file of the Sprint heading; empty or missing: no logo
    CompanyBlock company;
};

// The three amounts: copies x discounted price, the deposit, the balance.
struct ReceiptAmounts {
    Currency totale, acconto, saldo;
};
ReceiptAmounts receiptAmounts(const QVariantMap& row);

void stampa(Page& page, const ReceiptHeading& heading, const std::optional<QVariantMap>& row);
void stampa2(Page& page, const ReceiptHeading& heading, const std::optional<QVariantMap>& row);

// The Sprint layout's units on the roll: 90 across, and the receipt's page
// this many down (it ends well before).
inline constexpr double kSprintWidth = 90;
inline constexpr double kSprintHeight = 360;

} // namespace Reservations
