#pragma once
// Tables of the general ledger.

class Schema;

void declareLedgerTables(Schema& schema);
