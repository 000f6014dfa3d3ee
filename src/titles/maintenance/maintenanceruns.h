#pragma once
// The buttons of the maintenance panel `lis03a`, in the order of their names
// (`Command1` to `Command37`), each with its run; and the top-to-bottom order
// of the buttons in each frame.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

const QList<MaintenanceRun>& lis03aRuns();
const MaintenanceRun* lis03aRun(const QString& button);
// The buttons of a frame, top to bottom.
QStringList frameOrder(Frame frame);

} // namespace Titles::Maintenance
