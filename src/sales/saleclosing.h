#pragma once
// Closing a counter sale: the sale is handed to its receipt, and only a
// receipt the printer confirmed marks the sale registered (`regis` "R", paid
// in cash). A receipt that fails leaves the sale open, with the reason for
// the clerk; with no fiscal printer connected to the program nothing is
// printed and nothing is marked.
//
// The receipt is a SaleReceipt the sale window is made with (see
// sales/windows.cpp): the fiscal printer's receipt, the balance print and
// the voucher of a negative sale plug in there.
//
// A receipt sent whose printing the printer could not confirm (a reply lost)
// stays in doubt with its sale, in the database: a restart, another
// workstation or a change to the sale's boxes does not forget it, and it is
// settled before anything else is printed for the sale. Meanwhile the sale
// is frozen as it was sent. When the printer cannot settle it the clerk does,
// after looking at the printer's journal.

#include "sales/sale.h"

#include <optional>

namespace Sales {

// The clerk's answer about a receipt in doubt, read in the printer's journal.
enum class ReceiptVerdict {
    Ask,          // no answer: the printer is asked, and the clerk when it cannot tell
    Printed,      // the receipt is in the journal: the sale is registered, nothing printed again
    NotPrinted,   // it is not: the receipt is printed now
};

// What the receipt of a closing is handed: the sale and the window's boxes.
struct ReceiptRequest {
    SaleTables tables;
    SaleKey key;
    bool fromPrintButton = false;   // "Stampa scontrino"; else Enter on the code box
    Currency net;                   // the net amount (`Txttot`)
    bool app = false;               // the box "App"
    bool contanti = false;          // the box "Contanti"
    QString codiceLotteria;         // the lottery-code box, as typed
    bool buono_app = false;         // the sale took a voucher
    bool stampa_ricevuta_usato = false;
    QString rif_buono;              // holder of the voucher spent
    QString des_cliente;            // the customer name box
    // What the header of a voucher issued by the sale is written with.
    qint32 cod_cliente = 1;
    QString codlis;                 // `cod_listino`
    QDate dataor;                   // the date box
    qint16 commesso = 0;            // `cod_commesso`
    ReceiptVerdict verdict = ReceiptVerdict::Ask;
};

struct ReceiptOutcome {
    enum class Status {
        Printed,     // the printer confirmed the fiscal receipt
        Failed,      // nothing, or not all, was confirmed: `message` says why
        NoPrinter,   // no fiscal printer is connected to the program
        InDoubt,     // the receipt in doubt needs the clerk's verdict: `message` asks
    };
    Status status = Status::NoPrinter;
    QString message;
    // Printed, but a print that follows the receipt failed: what the clerk
    // is told once the sale is registered.
    QString warning;
    // The voucher of a sale below zero is recorded but its print failed: it
    // is owed, and printVoucher() prints it.
    bool voucherPending = false;
    // The full receipt stamps the sale's lines with the box "Contanti"
    // (`app18`); the App receipt leaves them as they are.
    bool stampsLines = true;
};

class SaleReceipt {
public:
    virtual ~SaleReceipt() = default;
    // Prints the receipt of the sale and what follows it (the balance print,
    // the voucher of a sale below zero). Called outside any transaction:
    // the sale is registered afterwards, when this reports Printed.
    virtual ReceiptOutcome print(Database& db, const ReceiptRequest& request) = 0;
    // The voucher the sale owes (recorded, its print not confirmed), printed
    // again; Printed when the sale owes none.
    virtual ReceiptOutcome printVoucher(Database&, const ReceiptRequest&) { return {}; }
    // The button "Test stampante".
    virtual ReceiptOutcome testPrinter() = 0;
};

// The receipt while no fiscal printer is connected to the program.
class NoFiscalReceipt final : public SaleReceipt {
public:
    ReceiptOutcome print(Database&, const ReceiptRequest&) override { return {}; }
    ReceiptOutcome testPrinter() override { return {}; }
};

struct ClosingResult {
    enum class Status {
        Registered,          // printed and marked "R"
        NotRegistered,       // no fiscal printer: nothing printed, nothing marked
        Failed,              // the receipt failed: the sale stays open
        AlreadyRegistered,   // "ATTENZIONE !!!! La vendita è stata già registrata ..."
        Invoiced,            // an invoice was made from it: no receipt
        NoSale,              // a new sale with no header: nothing to close
        InDoubt,             // its receipt is in doubt: `message` asks the clerk for a verdict
    };
    Status status = Status::NoSale;
    QString message;         // for Failed and InDoubt
    QString warning;         // Registered, but a print after the receipt failed
    bool voucherPending = false;
};

// Closes the sale of the request: checks it, hands it to the receipt, and
// registers it once the receipt was printed.
ClosingResult closeSale(Database& db, SaleReceipt& receipt, const ReceiptRequest& request,
                        const QString& mezzo_pagamento);

// Marks the sale registered and paid by `mezzo_pagamento` (its first 25
// characters), its receipt no longer in doubt, and stamps every line with the
// box "Contanti" (`app18`) when one is given, in one transaction. False when
// the sale was meanwhile registered elsewhere.
bool registraVendita(Database& db, const SaleTables& tables, const SaleKey& key, const QString& mezzo_pagamento,
                     std::optional<bool> contanti);

// A receipt of the sale sent to the printer and not confirmed printed.
struct ScontrinoInDubbio {
    qint64 documento = 0;   // the printer's last document number before it was sent (`dubbiodoc`)
    Currency totale;        // the total it sent (`dubbiotot`)
};
std::optional<ScontrinoInDubbio> leggiDubbio(Database& db, const SaleTables& tables, const SaleKey& key);
// While its receipt is in doubt a sale stays the one the receipt was sent
// for: no line is added, changed or removed and the sale is not deleted
// (sales/saleline.h answers InDubbio). What the clerk is told then.
QString venditaInDubbio(qint32 numero);
// Written before the receipt goes out, so that not even a crash forgets it.
void segnaDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const ScontrinoInDubbio& dubbio);
void togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key);

} // namespace Sales
