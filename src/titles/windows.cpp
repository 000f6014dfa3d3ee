/*
 * Ties the names of the catalogue's windows to functions that build them, so that code elsewhere
 * can open a window by its name without including its class. registerTitlesWindows stores one
 * small lambda per name in the registry; a window is constructed only when its lambda runs, with
 * the session and registry passed at that moment.
 */
#include "titles/windows.h"

#include "titles/art03a.h"
#include "titles/art03b.h"
#include "titles/art03c.h"
#include "titles/art06.h"
#include "titles/art06a.h"
#include "titles/art14.h"
#include "titles/art17.h"
#include "titles/lis01.h"
#include "titles/lis02.h"
#include "titles/lis03.h"
#include "titles/lis03a.h"
#include "titles/lis09.h"
#include "ui/registry.h"

void registerTitlesWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("art03a"), [](Session& s, WindowRegistry& r) { return new Art03a(s, r); });
    registry.add(QStringLiteral("art03b"), [](Session& s, WindowRegistry& r) { return new Art03b(s, r); });
    registry.add(QStringLiteral("art03c"), [](Session& s, WindowRegistry& r) { return new Art03c(s, r); });
    registry.add(QStringLiteral("lis01"), [](Session& s, WindowRegistry& r) { return new Lis01(s, r); });
    registry.add(QStringLiteral("art06"), [](Session& s, WindowRegistry& r) { return new Art06(s, r); });
    registry.add(QStringLiteral("Art14"), [](Session& s, WindowRegistry& r) { return new Art14(s, r); });
    registry.add(QStringLiteral("lis02"), [](Session& s, WindowRegistry& r) { return new Lis02(s, r); });
    registry.add(QStringLiteral("lis03a"), [](Session& s, WindowRegistry& r) { return new Lis03a(s, r); });
    registry.add(QStringLiteral("lis03"), [](Session& s, WindowRegistry& r) { return new Lis03(s, r); });
    registry.add(QStringLiteral("lis09"), [](Session& s, WindowRegistry& r) { return new Lis09(s, r); });
    registry.add(QStringLiteral("art17"), [](Session& s, WindowRegistry& r) { return new Art17(s, r); });
    // One class serves two names: art06a and art06b both build a ListaRiordino, and only the
    // configuration handed to the constructor tells them apart, so a change to that class reaches
    // both lists.
    registry.add(QStringLiteral("art06a"), [](Session& s, WindowRegistry& r) { return new ListaRiordino(s, r, art06aConfig()); });
    registry.add(QStringLiteral("art06b"), [](Session& s, WindowRegistry& r) { return new ListaRiordino(s, r, art06bConfig()); });
}
