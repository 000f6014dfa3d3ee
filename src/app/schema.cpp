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

Schema companySchema()
{
    Schema s;
    Shell::declareShellTables(s);
    declareMasterTables(s);
    declareTitleTables(s);
    declarePartyTables(s);
    declareSalesTables(s);
    declareReservationTables(s);
    declareDocumentTables(s);
    declarePurchasingTables(s);
    declareReportTables(s);
    declareLedgerTables(s);
    declareExchangeTables(s);
    Agenti::declareAgentTables(s);
    declareSearchTables(s);
    s.filler(fillReturnTypeRegistry);
    return s;
}

void seedCodeTables(Database& db)
{
    seedMasterTables(db);
    Shell::seedShellTables(db);
    seedLedgerTables(db);
    seedPartyTables(db);
}
