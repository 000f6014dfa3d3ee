#pragma once
// The month's sales documents for the outside accounting package (AHR by
// Zucchetti): the journal file "fattureelettroniche/priman.txt" of immediate
// invoices, customer credit notes and, on request, sale delivery notes, and
// the customers file "fattureelettroniche/clienti.txt" of the customers those
// records name. Both files are Windows-1252 text, one record a line, CR LF,
// made anew at every run.

#include "core/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

namespace Accounting::JournalExport {

// --- Record layout of the journal file -----------------------------------------

enum class Kind { Invoice, CreditNote, DeliveryNote };
enum class LineKind { Customer, Vat, Revenue, DeliveryRevenue, DeliveryCounter };

inline constexpr int kCustomerLineLength = 294;
inline constexpr int kVatLineLength = 244;
inline constexpr int kRevenueLineLength = 243;
inline constexpr int kDeliveryLineLength = 244;
inline constexpr int kCustomersRecordLength = 200;

inline const QString kVatAccount = QStringLiteral("0207013");
inline const QString kRevenueAccount = QStringLiteral("050120 ");

// What every line of a document repeats.
struct Document {
    Kind kind = Kind::Invoice;
    qint64 recordNumber = 0;   // the journal-line count at the document's first line
    QString code;              // the customer's outside code as written; empty: fifteen blanks
    QDate date;                // invalid: the date fields are blanks
    QString description;
    qint64 number = 0;         // numfa, or the delivery note's numero
    qint64 payment = 0;        // the payment code as it is written (before 32 becomes "31")
    Currency total;
};

struct Line {
    LineKind kind = LineKind::Customer;
    int lineNumber = 10;
    Currency amount;           // VAT or revenue amount; the document total on the customer line
    Currency taxable;          // VAT line: the taxable amount
    QString vatCode;           // VAT line: the package's VAT code (five characters)
    QString account;           // delivery-note counter line: its account
};

// Ten characters: "00123,4500", "-0123,4500"; nullopt when the value does not fit.
std::optional<QString> amountText(Currency value);
// Two digits, 32 written "31".
QString paymentText(qint64 code);
// The package's VAT code (five characters) and the percentage of a document's VAT code.
QString packageVatCode(const QString& code);
int vatPercentage(const QString& code);
// The counter account of a delivery note from its stored payment code (none: nullopt).
QString counterAccount(std::optional<qint64> code);

// Why the document cannot be written in the layout; empty when it can.
QString unfit(const Document& document, const QList<Line>& lines);
// One journal line (without CR LF). The document and line must fit (unfit() empty).
QString record(const Document& document, const Line& line);

// --- Customers file --------------------------------------------------------------

struct Customer {
    qint64 code = 0;           // the outside code: codconta when not 0, else codcliente
    QString dsccliente, indirizzo, codfis, piva, telefono1, citta;
    std::optional<qint64> codpagamento;
    QString cap;
};
QString customerRecord(const Customer& customer);
// "00000" for an empty postcode or one that is no number; else five digits.
QString postcode(const QString& cap);

// --- The run -----------------------------------------------------------------------

struct Request {
    qint16 codutente = 0;      // the company whose documents are exported
    qint16 anno = 0;
    QDate dal, al;             // the period, both days included
    bool ddt = false;          // sale delivery notes too
    QString folder;            // where the two files go (made when missing)
    // The running count, shown as it goes: journal lines after each document,
    // then the customer records after each one written.
    std::function<void(qint64)> avanzamento;
};

struct Outcome {
    // The documents written; those left out are among the anomalies.
    qint64 fatture = 0, noteCredito = 0, ddt = 0, righe = 0, clienti = 0;
    QString anomalie;          // the anomaly lines, each ended by CR LF
    QString errore;            // a file that could not be written; nothing is kept then
};

inline const QString kJournalFile = QStringLiteral("priman.txt");
inline const QString kCustomersFile = QStringLiteral("clienti.txt");

// The whole run in one transaction: every customer's mark cleared, the
// customers of the exported documents marked, the two files written aside
// and put in place together; when either cannot be written or put in place,
// both files stay as they were and the marks are rolled back.
Outcome esporta(Database& db, const Request& request);

// The customers file's text from the customers marked "X", and their count.
struct CustomersFile {
    QByteArray bytes;
    qint64 count = 0;
};
CustomersFile esporta_clienti(Database& db);
// The same, each record handed to `write`; returns the count.
qint64 esporta_clienti(Database& db, const std::function<void(const QString&)>& write);

} // namespace Accounting::JournalExport
