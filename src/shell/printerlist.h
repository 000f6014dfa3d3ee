#pragma once
// The printer list that the printer choices offer: the workstation's
// `stampanti` (kv/stampanti.db), which the main window rebuilds from the
// system's printers at every load.

#include "core/paths.h"

#include <QList>
#include <QString>

class Printers;

struct ListedPrinter {
    qint16 codice = 0;        // position in the system's list, from 0
    QString descrizione;      // device name
};

// The list by name. When the workstation's list is missing or empty it is
// made from the system's printers first.
QList<ListedPrinter> workstationPrinters(const Paths& paths, const Printers& printers);
