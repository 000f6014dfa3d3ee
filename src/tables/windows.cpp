#include "tables/windows.h"

#include "tables/aliquote.h"
#include "ui/registry.h"

void registerTablesWindows(WindowRegistry& registry)
{
    registerAliquoteWindows(registry);
}
