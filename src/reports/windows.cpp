#include "reports/windows.h"

#include "reports/sta10.h"
#include "reports/sta11.h"
#include "reports/sta12.h"
#include "ui/registry.h"

void registerReportsWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("sta10"), [](Session& s, WindowRegistry& r) { return new Sta10(s, r); });
    registry.add(QStringLiteral("sta11"), [](Session& s, WindowRegistry& r) { return new Sta11(s, r); });
    registry.add(QStringLiteral("sta12"), [](Session& s, WindowRegistry& r) { return new Sta12(s, r); });
}
