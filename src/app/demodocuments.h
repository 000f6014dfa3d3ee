#pragma once
// The demo installation's documents, one function a kind: delivery notes,
// invoices, supplier and customer orders, loads, reorder proposals and
// column-sheet documents, each added to a company database in the caller's
// transaction.

#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;

namespace Demo {

// Adds a row unless its key is there already (a code table the installation may fill first).
void addIfMissing(Database& db, const QString& table, const QString& key, const QVariantMap& row);

void demoDeliveryNotes(Database& db, qint16 year, QDate today);
void demoInvoices(Database& db, qint16 year, QDate today);
void demoNoteInvoicing(Database& db, qint16 year);
void demoSupplierOrders(Database& db, qint16 year, QDate today);
void demoOrderFills(Database& db, qint16 year, QDate today);
void demoCustomerOrders(Database& db, qint16 year, QDate today);
void demoLoads(Database& db, qint16 year);
void demoReorder(Database& db, QDate today);
// An open inventory of the year with two counted titles and a note.
void demoInventories(Database& db, qint16 year, QDate today);
void demoColumnSheets(Database& db, qint16 year, QDate today);

} // namespace Demo
