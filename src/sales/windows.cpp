#include "sales/windows.h"

#include "sales/saleclosing.h"
#include "sales/ven07.h"
#include "sales/ven08.h"
#include "ui/registry.h"

void registerSalesWindows(WindowRegistry& registry)
{
    // The receipt of a closed sale: none until a fiscal printer is connected
    // to the program, so closing a sale registers nothing.
    auto receipt = std::make_shared<NoFiscalReceipt>();
    registry.add(QStringLiteral("ven07"), [receipt](Session& s, WindowRegistry& r) { return new Ven07(s, r, receipt); });

    // The daily closing's department print and closing commands go to the
    // network fiscal printer; the sales report goes by FTP.
    std::shared_ptr<FiscalPrinter> printer = networkFiscalPrinter();
    registry.add(QStringLiteral("ven08"), [printer](Session& s, WindowRegistry& r) {
        return new Ven08(s, r, printer, networkFtp());
    });
}
