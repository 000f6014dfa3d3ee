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
// A closing first takes the sale for its workstation (`dubbiopos`, a
// conditional update of the header): a second till closing the same sale at
// the same moment is refused (kInChiusuraAltraCassa) before anything is
// printed, so only one receipt goes out. From that moment the sale is frozen;
// its lines are read for the receipt only then.
//
// A receipt sent whose printing the printer could not confirm (a reply lost)
// stays in doubt with its sale, in the database: a restart or a change to
// the sale's boxes (the "App" box included) does not forget it, and it is
// settled before anything else is printed for the sale, by the workstation
// that sent it. Meanwhile the sale is frozen as it was sent. When the printer
// cannot settle it the clerk does, after looking at the printer's journal.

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
    QString postazione;             // the workstation closing the sale (`Session::postazione`)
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
        ClosingElsewhere,    // another till is closing it, or holds its receipt in doubt
    };
    Status status = Status::NoSale;
    QString message;         // for Failed, InDoubt and ClosingElsewhere
    QString warning;         // Registered, but a print after the receipt failed
    bool voucherPending = false;
};

// What a till is told when another has the sale for its receipt.
inline const QString kInChiusuraAltraCassa = QStringLiteral("Vendita già in chiusura su un'altra cassa");
// What a till is told when its receipt printed and the session with the
// database was lost as the sale was registered: the receipt stays in doubt
// with the sale, and the next closing settles it on the printer.
inline const QString kRegistrazioneInterrotta = QStringLiteral(
    "Scontrino stampato, ma la registrazione della vendita non è riuscita: connessione al database interrotta. "
    "Chiudere di nuovo la vendita quando il database risponde: lo scontrino stampato sarà riconosciuto sulla "
    "stampante e non sarà ristampato.");

// Closes the sale of the request: checks it, takes it for the request's
// workstation, hands it to the receipt, and registers it once the receipt
// was printed.
ClosingResult closeSale(Database& db, SaleReceipt& receipt, const ReceiptRequest& request,
                        const QString& mezzo_pagamento);

// The sale taken for the receipt of `postazione`, in a transaction of its
// own committed at once: it changes only an open sale that no other
// workstation holds. Taken again by the workstation that holds it (a sale of
// its own left in doubt).
enum class PresaChiusura { Presa, AltraCassa, Chiusa };
PresaChiusura prendiPerChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione);
// The registered sale that owes its voucher, taken by `postazione` while it
// prints the voucher again: false when another workstation is printing it.
bool prendiPerBuono(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione);
// Let go by `postazione` once its receipt failed with nothing printed, or
// the voucher it printed again is done; a sale left in doubt stays held.
void lasciaChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& postazione);

// Marks the sale registered and paid by `mezzo_pagamento` (its first 25
// characters), its receipt no longer in doubt and no longer held, and stamps
// every line with the box "Contanti" (`app18`) when one is given, in one
// transaction. The printer number its receipt began from stays. False when
// the sale was meanwhile registered elsewhere.
bool registraVendita(Database& db, const SaleTables& tables, const SaleKey& key, const QString& mezzo_pagamento,
                     std::optional<bool> contanti);

// Which receipt went out (`dubbioapp`).
enum class TipoScontrino : qint16 {
    Intero = 0,         // the full receipt, "App" not ticked
    InteroConApp = 1,   // the full receipt, "App" ticked
    App = 2,            // the App receipt
};

// A receipt of the sale sent to the printer and not confirmed printed.
struct ScontrinoInDubbio {
    qint64 documento = 0;   // the printer's last document number before it was sent (`dubbiodoc`)
    Currency totale;        // the total it sent (`dubbiotot`)
    TipoScontrino tipo = TipoScontrino::Intero;
};
std::optional<ScontrinoInDubbio> leggiDubbio(Database& db, const SaleTables& tables, const SaleKey& key);
// The request as the receipt in doubt was sent: its "App" box and the kind
// of receipt it printed, whatever the window shows now.
ReceiptRequest comeInviato(ReceiptRequest request, TipoScontrino tipo);
// Another sale whose receipt began from the printer's document `documento`
// (its number): the document after it may be that sale's receipt.
std::optional<qint32> altraStampaDa(Database& db, const SaleKey& key, qint64 documento);
// While its receipt is in doubt, or another till is closing it, a sale stays
// the one the receipt was sent for: no line is added, changed or removed and
// the sale is not deleted (sales/saleline.h answers InDubbio). What the clerk
// is told then.
QString venditaInDubbio(qint32 numero);
// Written before the receipt goes out, so that not even a crash forgets it;
// the printer number it records stays with the sale once registered.
void segnaDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const ScontrinoInDubbio& dubbio);
// Nothing printed: the doubt, the printer number and the hold are gone.
void togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key);

} // namespace Sales
