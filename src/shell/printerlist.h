#pragma once
// The printer list that the printer choices offer: the workstation's
// `stampanti` (kv/stampanti.db), which the main window rebuilds from the
// system's printers at every load.

#include "core/paths.h"
#include "print/printers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Shell {

struct ListedPrinter {
    qint16 codice = 0;        // position in the system's list, from 0
    QString descrizione;      // device name
};

// The list by name. When the workstation's list is missing or empty it is
// made from the printers listed (Printers::listedNames()) first.
QList<ListedPrinter> listedWorkstationPrinters(const Paths& paths, const QStringList& listedNames);

// The same from the system's printers. Inline, so that the shell's logic
// needs no QPrinter back end: the windows that call it link the printers.
inline QList<ListedPrinter> workstationPrinters(const Paths& paths, const Printers& printers)
{
    return listedWorkstationPrinters(paths, printers.listedNames());
}

} // namespace Shell
