#pragma once
// Runs that write one fixed value into one field of every row of a master
// table, and the cover paths moved from the local drive to the network share.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// The cover path `copertina` on the share `prefisso`: a path beginning "C:"
// (capital C) becomes the prefix followed by the whole rest; any other path
// is returned as it is.
QString percorsoRete(const QString& copertina, const QString& prefisso);

void percorsiCopertine(RunContext& ctx, RunReport& report);   // `articoli.copertina`
void scontoClientiEditori(RunContext& ctx, RunReport& report);   // `editori.cogru` = 1
void togliDistributore(RunContext& ctx, RunReport& report);   // `articoli.distrib` = ""
void azzeraUsato(RunContext& ctx, RunReport& report);         // `articoli.usato` = 0

// The questions of the runs above that rewrite every row, with the count.
QString domandaScontoClientiEditori(const RunContext& ctx);
QString domandaTogliDistributore(const RunContext& ctx);
// "Attenzione!!! Sei sicuro di voler mettere a zero il campo usato di 3
// testi ?": the titles that hold used copies (or none recorded).
QString domandaAzzeraUsato(const RunContext& ctx);

} // namespace Titles::Maintenance
