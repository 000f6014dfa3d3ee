#pragma once
// Tables of the general ledger: posting causes, chart of accounts, journal
// rows and the calendar of the due-date agendas.

class Database;
class Schema;

namespace Accounting {

void declareLedgerTables(Schema& schema);

// The posting causes that documents, registers and the cash closing name,
// into an empty `pcausa` only.
void seedLedgerTables(Database& db);

} // namespace Accounting
