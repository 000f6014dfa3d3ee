#pragma once
// The work table of the document search (`stati02`): one row per document
// found, for the workstation that searched (its name in `postazione`), with
// the document's series (`codtipdoc`) and where it came from (`origine`:
// "B" a delivery note of `bolte`, "F" an invoice or credit note of `fatte`),
// so that the invoice list opens each row in its own editor.

class Schema;

namespace Reports {

void declareSearchTables(Schema& s);

} // namespace Reports
