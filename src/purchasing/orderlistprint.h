#pragma once
// "Stampa Elenco" of the supplier-order list: one boxed line per order under
// the heading "ELENCO ORDINI distributori", 50 to a page, then the totals
// band with whatever the list's three total boxes hold. A row's VAT cell is
// its total less its taxable amount, as the list's VAT box counts it; a
// period bound not chosen prints as day 0 (30/12/1899).

#include "print/boxedlist.h"
#include "purchasing/loaddoc.h"
#include "purchasing/orders.h"

class Page;

namespace Purchasing::Ordini {

// The list's boxes as shown: taxable amount, VAT, total.
struct BoxTotaliElenco {
    QString timpw, tivaw, totaw;
};

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaElenco>& rows, const BoxTotaliElenco& box);

// The listing routine the distributor lists share: the title, the heads and
// the totals band as above, rows already turned to text.
// The third column is headed `head3` (the inventories' " Cliente  "); `edges`
// other than empty replace the column edges.
void stampaElencoDistributori(Page& page, const QString& title, ListHeading heading, const QList<QStringList>& lines,
                              const BoxTotaliElenco& box, const QString& head3 = QStringLiteral(" distrib  "),
                              const QList<double>& edges = {});
// A value as the record set gives it (a blank for a plus sign), an amount or nothing,
// a distributor's name cut or padded to 30.
QString semplice(const QString& plain);
QString importo(const std::optional<Currency>& c);
QString rigaDistributore(const QString& distrib);

} // namespace Purchasing::Ordini

namespace Purchasing::Carichi {
// "Stampa Elenco" of the load list: "ELENCO CARICHI DISTRIBUTORI", one row
// per load in the list's order with its own VAT, 50 to a page.
void stampaElencoCarichi(Page& page, ListHeading heading, const QList<RigaElencoCarichi>& rows,
                         const Purchasing::Ordini::BoxTotaliElenco& box);
} // namespace Purchasing::Carichi
