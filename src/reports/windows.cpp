/*
 * Fills the registry with one factory per window name. No window is built here: each lambda
 * creates its window when it is called, with the session and registry it is given then.
 */
#include "reports/windows.h"

#include "reports/bol06.h"
#include "reports/fil02.h"
#include "reports/fil03.h"
#include "reports/fil05.h"
#include "reports/sta01.h"
#include "reports/sta01w.h"
#include "reports/sta03.h"
#include "reports/sta03v.h"
#include "reports/sta10.h"
#include "reports/sta11.h"
#include "reports/sta12.h"
#include "reports/sta03w.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

void registerDrillDownWindows(WindowRegistry& registry)
{
    using namespace Reports::Movimenti;
    // One class serves all the movement lists, and the name tells it which one to show. The lambda
    // keeps its own copy of the name, because the loop's reference ends before any window is
    // opened.
    for (const QString& name : membri())
        registry.add(name, [name](Session& s, WindowRegistry& r) { return new MovementListWindow(s, r, membro(name)); });
    registry.add(u"fil03"_s, [](Session& s, WindowRegistry& r) { return new Fil03(s, r); });
}

void registerReportsWindows(WindowRegistry& registry)
{
    registry.add(u"sta01"_s, [](Session& s, WindowRegistry& r) { return new Sta01(s, r); });
    registry.add(u"sta01w"_s, [](Session& s, WindowRegistry& r) { return new Sta01w(s, r); });
    registry.add(u"sta03"_s, [](Session& s, WindowRegistry& r) { return new Sta03(s, r); });
    registry.add(u"sta03v"_s, [](Session& s, WindowRegistry& r) { return new Sta03v(s, r); });
    registry.add(u"sta10"_s, [](Session& s, WindowRegistry& r) { return new Sta10(s, r); });
    registry.add(u"sta11"_s, [](Session& s, WindowRegistry& r) { return new Sta11(s, r); });
    registry.add(u"sta12"_s, [](Session& s, WindowRegistry& r) { return new Sta12(s, r); });
    registry.add(u"sta03w"_s, [](Session& s, WindowRegistry& r) { return new Sta03w(s, r); });
    // The remaining names are added by functions of their own, so a new drill-down list belongs
    // there.
    registerDrillDownWindows(registry);
    registerSearchWindows(registry);
    registerFil05(registry);
}
