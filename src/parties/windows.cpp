#include "parties/windows.h"

#include "ui/registry.h"

void registerPartiesWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
