#include "purchasing/windows.h"

#include "ui/registry.h"

void registerPurchasingWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
