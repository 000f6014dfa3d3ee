#pragma once
// The customer record (`clienti`) and what the customer editors do with it:
// loading, the checks and the save, numbering, the customer's sub-account in
// the chart of the company in use, deletion and the customer's history. No
// widgets here: the editors (cli05, cli05b) show what these return.
//
// Customers are shared by every company of a data database; each company
// keeps its own sub-account of a customer under its customers' group and
// account. Code 1 is the generic counter customer; codes from 900000 are the
// teachers' mirror customers, written by the teacher editor only.

#include "core/currency.h"
#include "core/masteritem.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "db/schema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct CompanySettings;

namespace Parties {

// The standard editor, with the electronic-invoice addressing, and the
// publishing-house editor, which also refuses a VAT number another customer
// has. Both check the VAT number by the customer's nation (its check digit
// for Italy; 1 to 28 letters and digits for another country) and keep it
// without the nation's letters typed before it.
enum class CustomerEditor { Standard, Publishing };   // cli05, cli05b

// The editor the company works with: cli05b for a publishing house (its
// setting `nr_editore_fisso` is not empty), cli05 otherwise.
QString customerEditorName(const CompanySettings& settings);

constexpr qint32 genericCustomer = 1;          // the anonymous counter customer
constexpr qint32 firstMirrorCustomer = 900000; // teacher code + 900000
constexpr qint32 defaultPaymentTerms = 12;     // "Contanti"

struct Cliente {
    qint32 codcliente = 0;
    QString dsccliente, descli2, codfis, piva, indirizzo, cap, citta, provincia;
    QString nazione;   // the e-mail address
    QString telefono1, telefono2, fax;
    QString banca, abi, cab, cc, iban;
    qint32 codpagamento = 0, codpagamento2 = 0;
    QString note;
    Currency sconto;
    QDate dtatti;
    QString stato = QStringLiteral("A");
    QString codlis;
    qint32 agente = 0;
    qint32 codfat = 0;   // the customer who receives the invoices
    QString desfat;
    QString disk = QStringLiteral(" "), unica = QStringLiteral(" "), bolli = QStringLiteral(" ");
    Currency impbol;
    qint16 cogru = 0, cocon = 0;
    qint32 cosot = 0;
    Currency fido;
    QString sgiro;
    QString arro = QStringLiteral(" ");
    qint32 codconta = 0;
    QString coddocu;     // billing document type, a `tipodoc` key
    QString cuu, ipa, codiceae, pec;
    QString siglanazione;
    QString bofa = QStringLiteral("F");
    QString sel = QStringLiteral(" ");
};

// One customer, each field read on its own (an empty field never keeps the
// others from loading); the switches come back as the editors hold them
// ("S"/" ", "N"/" ", state "A"/"S", "B"/"F"). nullopt when no customer has
// the code.
std::optional<Cliente> loadCustomer(Database& db, qint32 code);

// Every field of the row by its column name: what a new row is written with
// and what the editors hand back to the window that opened them.
QVariantMap customerFields(const Cliente& c);

// Takes into `c` the columns of `values` an editor's boxes write (the texts,
// the note, the document kind and the activation date), by column name.
void takeCustomerFields(Cliente& c, const QVariantMap& values);

// A customer chosen by code in a document selection: dsccliente, indirizzo,
// cap, citta; nullopt when there is no such customer.
std::optional<QVariantMap> clienteSelezione(Database& db, qint32 codcliente);

// The lists the customer editors offer: the document types a customer may be
// billed with, and the nations by their code.
QList<MasterItem> billingDocumentTypes(Database& db);
QList<MasterItem> nationList(Database& db);

// What the editor holds when the save is asked: the row with the boxes'
// texts and the editor's choices, and the numbers as typed.
struct CustomerEntry {
    Cliente row;
    QString sconto, impbol, fido, codconta;
    bool paymentShown = false;       // the payment box shows terms
    bool paymentDefaulted = false;   // set by the checks: terms 12 given, the box is to show "Contanti"
};

struct CustomerSaveContext {
    CustomerEditor editor = CustomerEditor::Standard;
    qint16 cod_utente = 0;
    qint16 gruppo_clienti = 0, conto_clienti = 0;
    QDate today;
};

// The checks that need no database, in the editor's order; the first that
// fails is returned, naming the column to correct. On success the typed
// numbers are in the row, and the VAT number as it is kept.
std::optional<Refusal> checkCustomer(CustomerEntry& entry, const CustomerSaveContext& context);

struct CustomerSaveResult : Outcome {
    qint32 code = 0;   // the customer written
};

// Writes the customer and its sub-account in one transaction, after the
// checks that need the database (a VAT number another customer has, for the
// publishing editor; the customers' group and account in the chart). A new
// customer (code 0) takes the highest code below 900000 plus one, taken in
// the same transaction under the table's key. Customer 1 keeps its name.
// Throws DbError.
CustomerSaveResult saveCustomer(Database& db, const CustomerSaveContext& context, Cliente& row);

// The customers' group and account of a company's chart.
struct CustomersLedger {
    qint16 company = 0, group = 0, account = 0;
    bool hasGroup = false, hasAccount = false;
    QString desgru, descon;
};
CustomersLedger customersLedger(Database& db, qint16 company, qint16 group, qint16 account);
// Creates the customer's sub-account under the ledger's group and account, or
// renames it. Runs within the caller's transaction.
void writeCustomerSubAccount(Database& db, const CustomersLedger& ledger, qint32 code, const QString& name);

enum class CustomerDeletion {
    Deleted,
    Generic,    // customer 1: never deleted
    NotFound,
    InUse,      // other rows refer to it, or its sub-account has postings
};
// The first declared user of customers (a table and column that hold a
// customer's code, each with its own condition: a due date holds a customer's
// code only when it is of the customer kind) that still names `code`, among
// the tables `which` lets through.
std::optional<Reference> customerInUse(Database& db, const Schema& schema, qint32 code,
                                       const std::function<bool(const QString& table)>& which);

// Deletes the customer with its delivery sites and its sub-accounts, in one
// transaction, unless a row registered as a user of customers refers to it,
// another customer sends it its invoices, or one of its sub-accounts has
// journal postings. Throws DbError.
CustomerDeletion deleteCustomer(Database& db, const Schema& schema, qint32 code);

// A history grid: the column headings and the rows as text.
struct HistoryGrid {
    QStringList headings;
    QList<QStringList> rows;
};
// The customer's invoice lines (fromInvoices) or archived counter-sale lines,
// newest first, of every company of the database; a line belongs to the
// header of its own company.
HistoryGrid customerSales(Database& db, qint32 code, bool fromInvoices);
// The customer's delivery-note lines not yet invoiced, newest first.
HistoryGrid customerOpenDeliveries(Database& db, qint32 code);

} // namespace Parties
