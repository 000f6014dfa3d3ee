/*
 * Fills the window registry with one factory per window of the sales documents, each under a text
 * name. registerDocumentsWindows only hands the factories over; a window is built when its factory
 * runs, with the session and registry passed in at that moment. Code that opens a window by name
 * through the registry, as scegli does, needs neither its class nor its header.
 */
#include "documents/windows.h"

#include "documents/bol01.h"
#include "documents/bol03.h"
#include "documents/bol02.h"
#include "documents/bol02a.h"
#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/bol02c.h"
#include "documents/bol07.h"
#include "documents/bol08.h"
#include "documents/bol02e.h"
#include "documents/fat01.h"
#include "documents/fat02.h"
#include "documents/fat03.h"
#include "documents/bol02d.h"
#include "documents/fat05.h"
#include "documents/fat06.h"
#include "documents/fat07.h"
#include "documents/fat04.h"
#include "ui/registry.h"

// The lambdas capture nothing, so registering needs no session and nothing here has to outlive the
// call. Each creates its class with new, which needs the full class definition, hence the includes
// above.
void registerDocumentsWindows(WindowRegistry& registry)
{
    // Each name is its class name in lower case, as bol05 for Bol05. Callers pass the name as
    // plain text, so the compiler does not notice when a renamed entry no longer matches them.
    registry.add(QStringLiteral("bol05"), [](Session& s, WindowRegistry& r) { return new Bol05(s, r); });
    // No header above is named after Bol10, Bol01a, Ddc01 or Bol02b: these classes come in through
    // the other headers.
    registry.add(QStringLiteral("bol10"), [](Session& s, WindowRegistry& r) { return new Bol10(s, r); });
    registry.add(QStringLiteral("bol04"), [](Session& s, WindowRegistry& r) { return new Bol04(s, r); });
    registry.add(QStringLiteral("bol01"), [](Session& s, WindowRegistry& r) { return new Bol01(s, r); });
    registry.add(QStringLiteral("fat03"), [](Session& s, WindowRegistry& r) { return new Fat03(s, r); });
    registry.add(QStringLiteral("fat01"), [](Session& s, WindowRegistry& r) { return new Fat01(s, r); });
    registry.add(QStringLiteral("fat02"), [](Session& s, WindowRegistry& r) { return new Fat02(s, r); });
    registry.add(QStringLiteral("bol02e"), [](Session& s, WindowRegistry& r) { return new Bol02e(s, r); });
    registry.add(QStringLiteral("bol01a"), [](Session& s, WindowRegistry& r) { return new Bol01a(s, r); });
    registry.add(QStringLiteral("bol02c"), [](Session& s, WindowRegistry& r) { return new Bol02c(s, r); });
    registry.add(QStringLiteral("ddc01"), [](Session& s, WindowRegistry& r) { return new Ddc01(s, r); });
    registry.add(QStringLiteral("bol07"), [](Session& s, WindowRegistry& r) { return new Bol07(s, r); });
    registry.add(QStringLiteral("bol08"), [](Session& s, WindowRegistry& r) { return new Bol08(s, r); });
    registry.add(QStringLiteral("bol03"), [](Session& s, WindowRegistry& r) { return new Bol03(s, r); });
    registry.add(QStringLiteral("bol02"), [](Session& s, WindowRegistry& r) { return new Bol02(s, r); });
    registry.add(QStringLiteral("bol02a"), [](Session& s, WindowRegistry& r) { return new Bol02a(s, r); });
    registry.add(QStringLiteral("fat05"), [](Session& s, WindowRegistry& r) { return new Fat05(s, r); });
    registry.add(QStringLiteral("bol02b"), [](Session& s, WindowRegistry& r) { return new Bol02b(s, r); });
    registry.add(QStringLiteral("bol02d"), [](Session& s, WindowRegistry& r) { return new Bol02d(s, r); });
    registry.add(QStringLiteral("fat06"), [](Session& s, WindowRegistry& r) { return new Fat06(s, r); });
    registry.add(QStringLiteral("fat07"), [](Session& s, WindowRegistry& r) { return new Fat07(s, r); });
    registry.add(QStringLiteral("fat04"), [](Session& s, WindowRegistry& r) { return new Fat04(s, r); });
}
