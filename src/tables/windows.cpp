#include "tables/windows.h"

#include "ui/registry.h"

void registerTablesWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
