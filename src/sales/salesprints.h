#pragma once
// The printed sales lists: the sales header list (portrait, 450 x 650, 50
// sales a page) and the sold-lines list (landscape, 650 x 450, 35 lines a
// page). Each row is a run of boxed cells; every page begins with the same
// heading (date, title, company, period, column heads) and the last one ends
// with the totals as the window shows them.

#include "core/currency.h"
#include "print/boxedlist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Page;

namespace Sales {

// What both lists print besides their rows.
using SalesPrintHeading = ListHeading;

// One sale of the header list, as the list holds it.
struct SalesHeaderRow {
    qint32 numero = 0;
    QDate data;
    QString ragsoc;
    std::optional<Currency> imponibile, totsconto, totale;   // none: an empty cell
};

// The totals texts of the header list window.
struct SalesHeaderTotals {
    QString contaw, timpw, totaw;
};

void stampaElencoVendite(Page& page, const SalesPrintHeading& heading, const QList<SalesHeaderRow>& rows,
                         const SalesHeaderTotals& totals);

// One line of the sold-lines list, in the order the list shows.
struct SoldLineRow {
    qint32 numero = 0;
    QDate data;
    QString descrizione, codice, autore, editore;
    Currency prezzo, przsco;
    qint64 quantita = 0;
    Currency totale;
};

// The totals texts of the sold-lines window.
struct SoldLinesPrintTotals {
    QString contaw, timpw, totaw, quantiw;
};

void stampaElencoRighe(Page& page, const SalesPrintHeading& heading, const QList<SoldLineRow>& rows,
                       const SoldLinesPrintTotals& totals);

// One voucher of the open-voucher list, as the list holds it.
struct VoucherListRow {
    qint32 numero = 0;
    QDate data;
    QString cliente, sede;
    qint64 colli = 0;
    std::optional<Currency> totale;
};

// The totals texts of the open-voucher list as the window showed them at load.
struct VoucherListTotals {
    QString lordo, sconto, netto;
};

// "  ELENCO ORDINI ": the vouchers listed, 50 a page, and the totals.
void stampaElencoAbbuoni(Page& page, const SalesPrintHeading& heading, const QList<VoucherListRow>& rows,
                         const VoucherListTotals& totals);

// An amount as the header list prints it: decimal comma, no thousands
// separator, no trailing zeros ("13,5"); nothing for none.
QString plainAmount(const std::optional<Currency>& amount);

} // namespace Sales
