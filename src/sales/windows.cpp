#include "sales/windows.h"

#include "devices/fiscaltransport.h"
#include "sales/fiscalreceipt.h"
#include "sales/ven01.h"
#include "sales/ven01a.h"
#include "sales/ven01b.h"
#include "sales/ven02.h"
#include "sales/ven02a.h"
#include "sales/ven03.h"
#include "sales/ven05.h"
#include "sales/ven07.h"
#include "sales/ven07e.h"
#include "sales/ven07p.h"
#include "sales/ven09.h"
#include "sales/ven08.h"
#include "ui/registry.h"
using namespace Sales;

void registerSalesWindows(WindowRegistry& registry)
{
    // The program's one network fiscal printer, shared by every window that
    // prints on it. Each job takes the address from the company settings
    // (atCompanyAddress); a receipt left in doubt is kept with its sale.
    auto fiscalPrinter = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>());
    registry.add(QStringLiteral("ven07"), [fiscalPrinter](Session& s, WindowRegistry& r) {
        return new Ven07(s, r, std::make_shared<FiscalSaleReceipt>(s, fiscalPrinter));
    });
    registry.add(QStringLiteral("ven07p"), [](Session& s, WindowRegistry& r) { return new Ven07p(s, r); });
    registry.add(QStringLiteral("ven07e"), [](Session& s, WindowRegistry& r) { return new Ven07e(s, r); });
    registry.add(QStringLiteral("ven01"), [](Session& s, WindowRegistry& r) { return new Ven01(s, r); });
    registry.add(QStringLiteral("ven01a"), [](Session& s, WindowRegistry& r) { return new Ven01a(s, r); });
    registry.add(QStringLiteral("ven01b"), [](Session& s, WindowRegistry& r) { return new Ven01b(s, r); });
    registry.add(QStringLiteral("ven02a"),
                 [fiscalPrinter](Session& s, WindowRegistry& r) { return new Ven02a(s, r, fiscalPrinter); });
    registry.add(QStringLiteral("ven03"), [](Session& s, WindowRegistry& r) { return new Ven03(s, r); });
    // The customer orders: selection, list, order window.
    registry.add(QStringLiteral("ven05"), [](Session& s, WindowRegistry& r) { return new Ven05(s, r); });
    registry.add(QStringLiteral("ven06"), [](Session& s, WindowRegistry& r) { return new Ven06(s, r); });
    registry.add(QStringLiteral("ven02"), [](Session& s, WindowRegistry& r) { return new Ven02(s, r); });
    registry.add(QStringLiteral("ven09"), [](Session& s, WindowRegistry& r) { return new Ven09(s, r); });
    registry.add(QStringLiteral("ven10a"), [](Session& s, WindowRegistry& r) { return new Ven10a(s, r); });

    // The daily closing prints on the same fiscal printer; its sales report
    // goes by FTP.
    registry.add(QStringLiteral("ven08"), [fiscalPrinter](Session& s, WindowRegistry& r) {
        return new Ven08(s, r, fiscalPrinter, networkFtp());
    });
}
