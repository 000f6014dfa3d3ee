#include "exchange/windows.h"

#include "ui/registry.h"

void registerExchangeWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
