#include "titles/windows.h"

#include "ui/registry.h"

void registerTitlesWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
