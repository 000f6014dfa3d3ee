#include "sales/windows.h"

#include "sales/saleclosing.h"
#include "sales/ven01.h"
#include "sales/ven01a.h"
#include "sales/ven03.h"
#include "sales/ven07.h"
#include "ui/registry.h"

void registerSalesWindows(WindowRegistry& registry)
{
    // The receipt of a closed sale: none until a fiscal printer is connected
    // to the program, so closing a sale registers nothing.
    auto receipt = std::make_shared<NoFiscalReceipt>();
    registry.add(QStringLiteral("ven01"), [](Session& s, WindowRegistry& r) { return new Ven01(s, r); });
    registry.add(QStringLiteral("ven01a"), [](Session& s, WindowRegistry& r) { return new Ven01a(s, r); });
    registry.add(QStringLiteral("ven03"), [](Session& s, WindowRegistry& r) { return new Ven03(s, r); });
    registry.add(QStringLiteral("ven07"), [receipt](Session& s, WindowRegistry& r) { return new Ven07(s, r, receipt); });
}
