#include "accounting/windows.h"

#include "ui/registry.h"

void registerAccountingWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
