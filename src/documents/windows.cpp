#include "documents/windows.h"

#include "documents/bol01.h"
#include "documents/bol02a.h"
#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/bol02e.h"
#include "documents/fat01.h"
#include "documents/fat02.h"
#include "documents/fat03.h"
#include "ui/registry.h"

void registerDocumentsWindows(WindowRegistry& registry)
{
    registry.add(QStringLiteral("bol05"), [](Session& s, WindowRegistry& r) { return new Bol05(s, r); });
    registry.add(QStringLiteral("bol10"), [](Session& s, WindowRegistry& r) { return new Bol10(s, r); });
    registry.add(QStringLiteral("bol04"), [](Session& s, WindowRegistry& r) { return new Bol04(s, r); });
    registry.add(QStringLiteral("bol01"), [](Session& s, WindowRegistry& r) { return new Bol01(s, r); });
    registry.add(QStringLiteral("fat03"), [](Session& s, WindowRegistry& r) { return new Fat03(s, r); });
    registry.add(QStringLiteral("fat01"), [](Session& s, WindowRegistry& r) { return new Fat01(s, r); });
    registry.add(QStringLiteral("fat02"), [](Session& s, WindowRegistry& r) { return new Fat02(s, r); });
    registry.add(QStringLiteral("bol02e"), [](Session& s, WindowRegistry& r) { return new Bol02e(s, r); });
    registry.add(QStringLiteral("bol01a"), [](Session& s, WindowRegistry& r) { return new Bol01a(s, r); });
    registry.add(QStringLiteral("bol02a"), [](Session& s, WindowRegistry& r) { return new Bol02a(s, r); });
}
