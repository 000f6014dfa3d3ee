#include "shell/windows.h"

#include "shell/com01.h"
#include "shell/com03.h"
#include "shell/main.h"
#include "shell/ute07.h"
#include "shell/ute08.h"
#include "ui/registry.h"

void registerShellWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("main"), [](Session& s, WindowRegistry& r) { return new Main(s, r); });
    registry.add(QStringLiteral("ute07"), [](Session& s, WindowRegistry& r) { return new Ute07(s, r); });
    registry.add(QStringLiteral("ute08"), [](Session& s, WindowRegistry& r) { return new Ute08(s, r); });
    registry.add(QStringLiteral("com01"), [](Session& s, WindowRegistry& r) { return new Com01(s, r); });
    registry.add(QStringLiteral("com01a"), [](Session& s, WindowRegistry& r) { return new Com01a(s, r); });
    registry.add(QStringLiteral("com03"), [](Session& s, WindowRegistry& r) { return new Com03(s, r); });
}
