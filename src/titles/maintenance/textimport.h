#pragma once
// The title catalogue rebuilt from five text files in "c:\kv\": the titles
// and their descriptions from "titoli.txt", then the publisher
// ("editore.txt"), the author ("testiF.txt"), the price ("prezzo.txt") and
// the cost ("costo.txt") of the titles it created. Every line is read as
// 100 characters in the Windows code page.
//
// Before anything is written the run checks that the five files can be
// read, that "titoli.txt" is not empty and that no title of the catalogue is
// still named by a row of a table that registers a reference to the titles
// (document and sale lines, orders, reservations, price lists, adoptions,
// EAN variants, ...): the catalogue is emptied, and such a row would be left
// naming a title that is gone or one made afresh without its history.

#include "titles/maintenance/maintenancerun.h"

#include <optional>

namespace Titles::Maintenance {

// What a line of one of the five files gives.
struct RigaTesti {
    bool advances = true;   // the bar moves for this line
    QString code;           // the title's code as the line gives it
    QString text;           // description, publisher or author
    std::optional<Currency> amount;   // price or cost
    QString passedOver;     // why the line changes nothing; empty when it is used
};

enum class FileTesti { Titoli, Editore, Autori, Prezzo, Costo };

// One line read by its file's rules (the line as read, without its end).
RigaTesti rigaTesti(FileTesti file, const QString& line);

void importaTestiKv(RunContext& ctx, RunReport& report);
// What the panel asks before the run, with No the default, counted by a
// trial of the run: "Attenzione !!! Verrà cancellato tutto l'archivio dei
// Testi (12 testi), di tutte le società, e ricreato dai file titoli.txt,
// editore.txt, testiF.txt, prezzo.txt e costo.txt della cartella c:\kv
// (10 testi). Vuoi proseguire ?"; empty when the run refuses (it says why).
QString domandaTestiKv(const RunContext& ctx);

} // namespace Titles::Maintenance
