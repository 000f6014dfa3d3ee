#pragma once
// The order download from the Meteor ECO 486 terminal: the vendor's transfer
// batch kv/prgmete.bat under the installation's base folder, started on its
// own and not waited for. No widgets.

#include "core/paths.h"

#include <QString>

namespace Stock::Terminalino {

QString batchScarico(const Paths& paths);
// Starts the batch detached, without arguments, in its own folder. Empty
// when it started; otherwise the message for the user (missing, not
// executable, not started).
QString avviaScarico(const Paths& paths);

} // namespace Stock::Terminalino
