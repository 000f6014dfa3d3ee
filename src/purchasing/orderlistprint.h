#pragma once
// "Stampa Elenco" of the supplier-order list: one boxed line per order under
// the heading "ELENCO ORDINI distributori", 50 to a page, then the totals
// band with whatever the list's three total boxes hold. A row's VAT cell is
// its total less its taxable amount, as the list's VAT box counts it; a
// period bound not chosen prints as day 0 (30/12/1899).

#include "print/boxedlist.h"
#include "purchasing/orders.h"

class Page;

namespace Ordini {

// The list's boxes as shown: taxable amount, VAT, total.
struct BoxTotaliElenco {
    QString timpw, tivaw, totaw;
};

void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaElenco>& rows, const BoxTotaliElenco& box);

} // namespace Ordini
