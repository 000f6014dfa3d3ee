#pragma once
// Titles brought into the company database from another data database of
// this system: the transfer empties a side database into it, the alignment
// refreshes the shop's titles from the publishing house's. The sources are
// company settings; empty, they are "kv/db3.db" and "editoria/dati.db"
// under the installation's base folder.

#include "titles/maintenance/maintenancerun.h"

#include <QStringList>
#include <memory>

namespace Titles::Maintenance {

// The fields a new title takes from the side database's row.
const QStringList& campiTrasferimento();
// The fields the alignment copies from the publishing house (`distrib` is
// cut to 35 characters).
const QStringList& campiAllineamento();
// The stock counters and sales history a title new to the shop starts at 0.
const QStringList& contatoriAzzerati();

QString sorgenteTrasferimento(const RunContext& ctx);
QString sorgenteEditoria(const RunContext& ctx);

// The source database with its `articoli` holding every field named; the
// run is refused otherwise.
std::unique_ptr<Database> apriSorgente(const QString& address, const QStringList& fields);

void trasferisciArticoli(RunContext& ctx, RunReport& report);   // side database -> company
// What the panel asks before the transfer, with No the default: every title
// read from the side database is deleted there, copied or not.
// "Attenzione !!! 2 testi saranno copiati in archivio; dopo la copia verranno
// cancellati dal database di trasferimento tutti i suoi 3 testi, anche quelli
// non copiati perché già presenti in archivio. Vuoi proseguire ?", counted by
// a trial of the copy; empty when the side database holds no title (or the
// run refuses: it says why itself).
QString domandaTrasferimento(const RunContext& ctx);
void allineaArchivi(RunContext& ctx, RunReport& report);        // publishing house -> company

} // namespace Titles::Maintenance
