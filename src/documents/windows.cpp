#include "documents/windows.h"

#include "ui/registry.h"

void registerDocumentsWindows(WindowRegistry& registry)
{
    Q_UNUSED(registry);
}
