#pragma once
// The invoice or credit note on the pre-printed continuous form: no boxes or
// captions, only the values at their places; 23 lines a page from Y 265,
// the VAT summary of the form's four slots, the totals and, for a type that
// prints them, the transport data. One invoice a document.

#include "printing/invoicea4.h"

class Page;

namespace Printing {

void stampaFatturaModulo(Page& page, const SocietaA4& societa, const FatturaA4& fattura);

} // namespace Printing
