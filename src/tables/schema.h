#pragma once
// Tables of the master-table area: VAT codes, document types, payment terms
// and methods, banks, price lists, nations, newsletter shops, the production
// tables and the read-only code tables.

class Database;
class Schema;

namespace Tables {

void declareMasterTables(Schema& schema);

// The standard rows of the read-only code tables (VAT codes, transport
// reasons, carriage, years, months, units, serial ports...), into empty
// tables only.
void seedMasterTables(Database& db);

} // namespace Tables
