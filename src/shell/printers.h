#pragma once
// The workstation's printers: the list the system reports, kept in
// kv/stampanti.db (rebuilt at every load of the main window), and the printer
// names and positions a company uses on this workstation.

#include <QString>
#include <QStringList>

class Database;

namespace Shell {

// Rewrites the workstation's `stampanti` table: codice 0, 1, 2, ... in order.
void rebuildPrinterList(Database& workstation, const QStringList& names);

struct ResolvedPrinters {
    QString nome_stampante1;
    QString nome_stampante2;
    qint16 num_stampante1 = 0;
    qint16 num_stampante_def = 0;
};
// The company's printers on this workstation: its `società` row replaces the
// names from the settings; printer 1 is found by name, else the default.
ResolvedPrinters resolvePrinters(Database& workstation, qint16 cod_utente, const QString& settingsName1,
                                 qint16 settingsNum1, const QString& defaultName);

} // namespace Shell
