#include "app/schema.h"

#include "accounting/schema.h"
#include "tables/schema.h"

Schema companySchema()
{
    Schema s;
    declareMasterTables(s);
    declareLedgerTables(s);
    return s;
}
