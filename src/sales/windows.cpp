#include "sales/windows.h"

#include "ui/registry.h"

void registerSalesWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
