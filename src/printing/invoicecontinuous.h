#pragma once
// The invoice or credit note on the pre-printed continuous form: no boxes or
// captions, only the values at their places; 23 lines a page from Y 265,
// the VAT summary in the form's four rows, the totals and, for a type that
// prints them, the transport data. One invoice a document.

#include "printing/invoicea4.h"

#include <optional>

class Page;

namespace Printing {

// The rows the form's VAT summary holds.
inline constexpr int kRigheRiepilogoModulo = 4;
inline const QString kTroppeRigheModulo = QStringLiteral(
    "ATTENZIONE !!! La fattura nr. %1 ha %2 righe di riepilogo IVA e il modulo continuo ne contiene %3: "
    "stamparla con \"Stampa su Foglio A4\".");
// Why the invoice cannot print on the form (more summary rows than it
// holds), or nullopt.
std::optional<QString> rifiutoModulo(const FatturaA4& fattura);

// The invoice on the form; a document rifiutoModulo refuses prints its
// first rows only.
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
