#include "titles/windows.h"

#include "titles/art03b.h"
#include "ui/registry.h"

void registerTitlesWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("art03b"), [](Session& s, WindowRegistry& r) { return new Art03b(s, r); });
}
