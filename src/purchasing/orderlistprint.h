#pragma once
// "Stampa Elenco" of the supplier-order list: one line per order under the
// heading "ELENCO ORDINI distributori", in the document lists' shape
// (print/boxedlist.h). A row's VAT cell is its total less its taxable amount,
// as the list's VAT box counts it.

#include "print/boxedlist.h"
#include "purchasing/loaddoc.h"
#include "purchasing/orders.h"

class Page;

namespace Purchasing::Ordini {

// The list's boxes as shown: taxable amount, VAT, total.
using BoxTotaliElenco = DocumentListTotals;

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaElenco>& rows, const BoxTotaliElenco& box);

} // namespace Purchasing::Ordini

namespace Purchasing::Carichi {
// "Stampa Elenco" of the load list: "ELENCO CARICHI DISTRIBUTORI", one row
// per load in the list's order with its own VAT, 50 to a page.
void stampaElencoCarichi(Page& page, ListHeading heading, const QList<RigaElencoCarichi>& rows,
                         const Purchasing::Ordini::BoxTotaliElenco& box);
} // namespace Purchasing::Carichi
