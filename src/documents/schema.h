#pragma once
// Tables of the sales documents: delivery notes, invoices and credit notes
// with their lines, the customers' due dates and the last price applied to
// each customer and title.

class Schema;

namespace Documents {

void declareDocumentTables(Schema& schema);

} // namespace Documents
