/*
 * Fills the window registry with the shell's windows, each under the text key by which it is later
 * opened. An entry is a function that captures nothing and builds its window from the session and
 * registry handed to it, so no window or session is needed when the registration runs.
 */
#include "shell/windows.h"

#include "shell/com01.h"
#include "shell/com03.h"
#include "shell/main.h"
#include "shell/ute07.h"
#include "shell/ute08.h"
#include "shell/arc01.h"
#include "shell/arc02.h"
#include "shell/arc03.h"
#include "shell/printerwindows.h"
#include "shell/uti01.h"
#include "shell/numeratori.h"
#include "ui/registry.h"

void registerShellWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("main"), [](Session& s, WindowRegistry& r) { return new Main(s, r); });
    registry.add(QStringLiteral("ute07"), [](Session& s, WindowRegistry& r) { return new Ute07(s, r); });
    registry.add(QStringLiteral("ute08"), [](Session& s, WindowRegistry& r) { return new Ute08(s, r); });
    registry.add(QStringLiteral("com01"), [](Session& s, WindowRegistry& r) { return new Com01(s, r); });
    registry.add(QStringLiteral("com01a"), [](Session& s, WindowRegistry& r) { return new Com01a(s, r); });
    registry.add(QStringLiteral("com03"), [](Session& s, WindowRegistry& r) { return new Com03(s, r); });
    registry.add(QStringLiteral("arc01"), [](Session& s, WindowRegistry& r) { return new Arc01(s, r); });
    registry.add(QStringLiteral("arc02"), [](Session& s, WindowRegistry& r) { return new Arc02(s, r); });
    registry.add(QStringLiteral("arc03"), [](Session& s, WindowRegistry& r) { return new Arc03(s, r); });
    // This key is spelled with a capital, unlike the others in the list; code that opens the
    // window should use the same spelling.
    registry.add(QStringLiteral("Uti01"), [](Session& s, WindowRegistry& r) { return new Uti01(s, r); });
    registry.add(QStringLiteral("selprint"), [](Session& s, WindowRegistry& r) { return new Selprint(s, r); });
    registry.add(QStringLiteral("prtscr"), [](Session& s, WindowRegistry& r) { return new Prtscr(s, r); });
    // The counter windows add their own entries through this call, so their keys are not listed
    // here.
    registerCounterWindows(registry);
}
