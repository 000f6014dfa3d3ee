/*
 * Gathers the tables each area declares into one company schema and attaches to it the functions
 * of the set-up that write rows, so the schema carries both. Seeding the code tables is split
 * among four areas in the same way.
 */
#include "app/schema.h"

#include "app/setup.h"

#include "accounting/schema.h"
#include "agents/commissions.h"
#include "documents/schema.h"
#include "exchange/schema.h"
#include "parties/schema.h"
#include "purchasing/schema.h"
#include "reports/worktables.h"
#include "reports/schema.h"
#include "reservations/schema.h"
#include "sales/schema.h"
#include "shell/companyschema.h"
#include "tables/schema.h"
#include "titles/schema.h"
using namespace Sales;

namespace App {

Schema companySchema()
{
    // Declared once a process: every company opened, and every test's
    // company, takes a copy, whose lists are shared until one changes.
    static const Schema declared = [] {
        Schema s;
        Shell::declareShellTables(s);
        Tables::declareMasterTables(s);
        Titles::declareTitleTables(s);
        Parties::declarePartyTables(s);
        declareSalesTables(s);
        Reservations::declareReservationTables(s);
        Documents::declareDocumentTables(s);
        Purchasing::declarePurchasingTables(s);
        Reports::declareReportTables(s);
        Accounting::declareLedgerTables(s);
        Exchange::declareExchangeTables(s);
        Agents::declareAgentTables(s);
        Reports::declareSearchTables(s);
        // These two are handed over as functions, not called: no database is open here, and this
        // block only builds the description.
        s.filler(fillReturnTypeRegistry);
        s.setUp(fillCompanySetUpRows);
        s.setRelease(kSchemaRelease);
        return s;
    }();
    return declared;
}

// Opens no transaction itself, and fillCompanySetUpRows calls it before opening its own.
void seedCodeTables(Database& db)
{
    Tables::seedMasterTables(db);
    Shell::seedShellTables(db);
    Accounting::seedLedgerTables(db);
    Parties::seedPartyTables(db);
}

} // namespace App
