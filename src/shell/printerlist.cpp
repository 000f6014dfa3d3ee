/*
 * Reads the workstation's printer list from its own database, creating and filling that database
 * first when needed.
 */
#include "shell/printerlist.h"

#include "db/database.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/printers.h"

#include <QDir>
#include <QFileInfo>

namespace Shell {

QList<ListedPrinter> listedWorkstationPrinters(const Paths& paths, const QStringList& listedNames)
{
    const QString address = paths.printerDatabase();
    QDir().mkpath(QFileInfo(address).absolutePath());
    auto workstation = Database::open(address, Database::Open::CreateIfMissing);
    upgradeSchema(*workstation, printerSchema());
    // Only an empty table is filled from listedNames; otherwise the stored rows are returned even
    // if the two differ.
    if (scalar(*workstation, QStringLiteral("SELECT COUNT(*) FROM stampanti")).toInt() == 0)
        rebuildPrinterList(*workstation, listedNames);
    QList<ListedPrinter> list;
    // Sorting by codice after the name keeps printers with equal names in a steady order, so a
    // row's index is not its codice.
    Query q = run(*workstation, QStringLiteral("SELECT codice, descrizione FROM stampanti ORDER BY descrizione, codice"));
    while (q.next())
        list.append(ListedPrinter{qint16(q.integer(QStringLiteral("codice"))), q.text(QStringLiteral("descrizione"))});
    return list;
}

} // namespace Shell
