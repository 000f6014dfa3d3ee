#pragma once
// Per-title corrections read from text files in "c:\kv\": each line names a
// title by its code and carries the value to write. A title the file names
// and the catalogue lacks is passed over; none is created or deleted.

#include "titles/maintenance/maintenancerun.h"

#include <optional>

namespace Titles::Maintenance {

// One line's code and value for "Situazione", "Distributore" and "Autore":
// the code before a tab among the first 13 characters, then `width`
// characters (filled with blanks). nullopt when the line has no such tab.
struct CodeValue {
    QString code;
    QString value;
};
std::optional<CodeValue> codeAndValue(const QString& line, int width);

// The public price of a title of cover price `prezzo` at discount `sconto`
// (per cent): the cover price less the discount, brought to the house's
// endings (the bands of a cover price above 10 or not); the cover price
// when that comes to 0.
Currency przpubScontato(Currency prezzo, Currency sconto);

void situazione(RunContext& ctx, RunReport& report);     // c:\kv\situazione.txt -> `situazione`
void distributore(RunContext& ctx, RunReport& report);   // c:\kv\distributore.txt -> `distrib`
void autore(RunContext& ctx, RunReport& report);         // c:\kv\autore.txt -> `autore`
void sconto(RunContext& ctx, RunReport& report);         // c:\kv\sconto.txt -> `sconto`, `przpub`
void costo(RunContext& ctx, RunReport& report);          // c:\kv\sielte.txt -> `costo`

} // namespace Titles::Maintenance
