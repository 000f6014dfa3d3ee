#pragma once
// Tables of the application shell in the company database: the company
// settings row, parameters, sales clerks and the document and register
// numbering counters with their templates.

class Database;
class Schema;

namespace Shell {

void declareShellTables(Schema& schema);

// Template rows of the numbering series and of the sales VAT register, when
// the templates are still empty.
void seedShellTables(Database& db);

} // namespace Shell
