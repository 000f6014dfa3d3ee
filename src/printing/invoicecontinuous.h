#pragma once
// The invoice or credit note on the pre-printed continuous form: no boxes or
// captions, only the values at their places; 23 lines a page from Y 265,
// the VAT summary of the form's four slots, the totals and, for a type that
// prints them, the transport data. One invoice a document.

#include "printing/invoicea4.h"

class Page;

namespace Printing {

void stampaFatturaModulo(Page& page, const SocietaA4& societa, const FatturaA4& fattura);

// One page's header on the form: site and recipient, heading, number, terms,
// date, the bank row and the page number; `dpr` adds the decree line beside
// the number. The delivery note's form shares it.
void testataModulo(Page& page, const SocietaA4& societa, const FatturaA4& documento, int pagina, bool dpr = true);

// A row's discount or mark (`segno`) at x, unless the amount printed after
// it at 410 (`importo` as printed, its leading blanks included; empty: none)
// begins first: then it ends 3 units before the amount's figures, never
// starting before `sinistra` (where the price ends), smaller when there is
// no room. The forms carry no columns, so nothing else keeps them apart.
void segnoModulo(Page& page, double x, double y, double sinistra, const QString& segno, const QString& importo);

} // namespace Printing
