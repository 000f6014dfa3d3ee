#include "printing/windows.h"

#include "printing/prt10.h"
#include "ui/registry.h"

void registerPrintingWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("prt10"), [](Session& s, WindowRegistry& r) { return new Prt10(s, r); });
}
