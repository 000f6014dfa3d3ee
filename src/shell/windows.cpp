#include "shell/windows.h"

#include "shell/main.h"
#include "shell/numeratori.h"
#include "ui/registry.h"

void registerShellWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("main"), [](Session& s, WindowRegistry& r) { return new Main(s, r); });
    registerCounterWindows(registry);
}
