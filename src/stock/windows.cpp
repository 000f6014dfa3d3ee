#include "stock/windows.h"

#include "stock/ricdatform.h"
#include "ui/registry.h"

void registerStockWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("ricdat"), [](Session& s, WindowRegistry& r) { return new RicdatForm(s, r); });
}
