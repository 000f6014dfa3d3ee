#pragma once
// The demo installation's documents, one function a kind: delivery notes,
// invoices, supplier and customer orders, loads, reorder proposals and
// column-sheet documents, each added to a company database in the caller's
// transaction.

#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;

namespace App::Demo {

// Adds a row unless its key is there already (a code table the installation may fill first).
void addIfMissing(Database& db, const QString& table, const QString& key, const QVariantMap& row);

void demoDeliveryNotes(Database& db, qint16 year, QDate today);
void demoInvoices(Database& db, qint16 year, QDate today);
// The demo invoices as agent 1's, with the agent's rates for their price list and one title.
void demoAgents(Database& db, qint16 year);
void demoNoteInvoicing(Database& db, qint16 year);
void demoSupplierOrders(Database& db, qint16 year, QDate today);
void demoOrderFills(Database& db, qint16 year, QDate today);
// The first distributor's price list with two titles, and the supplier
// delivery-note type, which moves stock.
void demoSupplierPriceList(Database& db);
void demoCustomerOrders(Database& db, qint16 year, QDate today);
void demoLoads(Database& db, qint16 year);
// The carriers' terminals: carriers 7 and 12 with customer 3's account, their
// note type "DDTTERM" (moving no stock: the notes reach stock when invoiced),
// invoice type "FATTERM" and the return type "DDTVEN4" (moving stock).
void demoCarrierTerminals(Database& db, qint16 year);
// A supplier delivery note waiting for its load.
void demoSupplierNotes(Database& db, qint16 year, QDate today);
void demoReorder(Database& db, QDate today);
// A return of the year to the first distributor's returns depot (its site in
// `sedid`), under the set-up's return type, entered as the return editor
// enters it: the title that has not sold for a year, one copy.
void demoReturns(Database& db, qint16 year, QDate today);
// An open inventory of the year with two counted titles and a note.
void demoInventories(Database& db, qint16 year, QDate today);
void demoColumnSheets(Database& db, qint16 year, QDate today);
void demoSupplierDueDates(Database& db, QDate today);
// Three cash registrations of the day, for the journal and its prints.
void demoJournal(Database& db, QDate today);
// The sales VAT register of the year and the invoice printed: opening the
// customer due dates posts it, with the delivery notes, into instalments.
void demoPosting(Database& db, qint16 year);

} // namespace App::Demo
