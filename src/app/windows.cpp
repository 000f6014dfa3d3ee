/*
 * Fills the window registry from each module's own registration function, then starts the program
 * by showing a login window that opens "main" from that same registry.
 */
#include "app/windows.h"

#include "accounting/windows.h"
#include "agents/windows.h"
#include "documents/windows.h"
#include "exchange/windows.h"
#include "parties/windows.h"
#include "printing/windows.h"
#include "purchasing/windows.h"
#include "reports/windows.h"
#include "reservations/windows.h"
#include "sales/windows.h"
#include "shell/com02.h"
#include "shell/windows.h"
#include "stock/windows.h"
#include "tables/windows.h"
#include "titles/windows.h"
#include "ui/registry.h"

void registerAllWindows(WindowRegistry& registry)
{
    registerShellWindows(registry);
    registerTablesWindows(registry);
    registerTitlesWindows(registry);
    registerPartiesWindows(registry);
    registerSalesWindows(registry);
    registerReservationWindows(registry);
    registerDocumentsWindows(registry);
    registerPurchasingWindows(registry);
    registerAccountingWindows(registry);
    registerExchangeWindows(registry);
    registerPrintingWindows(registry);
    registerAgentWindows(registry);
    registerStockWindows(registry);
    registerReportsWindows(registry);
}

Com02* startProgram(Session& session, WindowRegistry& registry)
{
    auto* login = new Com02(session, registry);
    // The registry is captured by reference, so it must outlive the login window and hold "main"
    // by the time an operator logs in. Because login is also the context object, Qt drops the
    // connection when that window is destroyed.
    QObject::connect(login, &Com02::loggedIn, login, [&registry] { registry.open(QStringLiteral("main")); });
    login->show();
    login->raise();
    login->activateWindow();
    return login;
}
