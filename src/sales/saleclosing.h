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
// A closing first takes the sale for its till (`dubbiopos`, a conditional
// update of the header): a second till closing the same sale at the same
// moment is refused (kInChiusuraAltraCassa) before anything is printed, so
// only one receipt goes out. From that moment the sale is frozen; its lines
// are read for the receipt only then. The till is one running program
// (`Session::programma`), whatever computer it runs on: two programs on one
// computer are two tills.
//
// A running program renews a heartbeat (`programmi_attivi`) every
// kIntervalloBattito seconds; a hold lapses when neither the time it was
// taken nor its program's heartbeat is within kScadenzaTenuta seconds, by the
// database's clock. A lapsed hold belongs to a till that stopped (killed,
// switched off): another till may take the sale over once the clerk agreed
// to a question that names that till and the time of its hold (No the
// default). A hold with no receipt in doubt is then simply taken; one whose
// receipt is in doubt is taken only when the printer that receipt went to
// answers (refused otherwise, nothing changed), and is settled as its own
// till settles it: from the printer's last document, never by printing a
// second receipt. A hold that the computer's name alone writes (before a
// program had a name of its own) is still that computer's programs' own.
//
// A receipt sent whose printing the printer could not confirm (a reply lost)
// stays in doubt with its sale, in the database: a restart or a change to
// the sale's boxes (the "App" box included) does not forget it, and it is
// settled before anything else is printed for the sale, by the till that
// sent it (or one that took the sale over once it stopped). Meanwhile the
// sale is frozen as it was sent. When the printer
// cannot settle it the clerk does, after looking at the printer's journal.

#include "devices/fiscalprotocol.h"
#include "sales/sale.h"

#include <optional>

namespace Sales {

// The clerk's answer about a receipt in doubt, read in the printer's journal.
enum class ReceiptVerdict {
    Ask,          // no answer: the printer is asked, and the clerk when it cannot tell
    Printed,      // the receipt is in the journal: the sale is registered, nothing printed again
    NotPrinted,   // it is not: the receipt is printed now
};

// A till's hold on a sale for its receipt (`dubbiopos`, `dubbioora`).
struct TenutaChiusura {
    QString programma;      // the holding program (`dubbiopos`)
    QString cassa;          // its workstation's name, as the clerk reads it
    qint64 dal = 0;         // when it took the sale, seconds by the database's clock
    bool scaduta = false;   // its program gave no heartbeat for kScadenzaTenuta seconds
    bool inDubbio = false;  // its receipt was sent and not confirmed (`dubbiodoc`)
    QString stampante;      // the printer that receipt went to ("host:port"); empty: the company's

    // The same hold: the same program took the sale at the same time.
    bool stessa(const TenutaChiusura& o) const { return programma == o.programma && dal == o.dal; }
};

// What the receipt of a closing is handed: the sale and the window's boxes.
struct ReceiptRequest {
    SaleTables tables;
    SaleKey key;
    bool fromPrintButton = false;   // "Stampa scontrino"; else Enter on the code box
    Currency net;                   // the net amount (`Txttot`): what the customer pays, the deposits off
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
    QString programma;              // the running program closing the sale (`Session::programma`)
    // The hold of a till that stopped, as leggiTenuta read it, which the
    // clerk agreed to take over; only that very hold is taken.
    std::optional<TenutaChiusura> subentro;
};

struct ReceiptOutcome {
    enum class Status {
        Printed,     // the printer confirmed the fiscal receipt
        Failed,      // nothing, or not all, was confirmed: `message` says why
        NoPrinter,   // no fiscal printer is connected to the program
        InDoubt,     // the receipt in doubt needs the clerk's verdict: `message` asks
        TakenElsewhere,   // another till took the sale over while this one stood still: nothing more printed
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
    // Whether the printer `stampante` ("host:port"; empty: the company's)
    // tells its last document: empty when it does, else why not, for the
    // clerk. A receipt another till left in doubt is taken over only then.
    virtual QString printerUnreachable(const QString& stampante);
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
        // Another till held it and stopped: `message` asks the clerk whether
        // to take it over (`tenuta`, handed back as ReceiptRequest::subentro).
        HeldByStoppedTill,
        // Another till took the sale over while this one stood still: this
        // one writes nothing of it any more and prints nothing more for it
        // (`message`); the other settles what this one sent.
        TakenElsewhere,
    };
    Status status = Status::NoSale;
    QString message;         // for Failed, InDoubt, ClosingElsewhere and HeldByStoppedTill
    QString warning;         // Registered, but a print after the receipt failed
    bool voucherPending = false;
    std::optional<TenutaChiusura> tenuta;   // HeldByStoppedTill: the hold the question names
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

// A hold lapses this long after its program's last heartbeat (seconds); a
// running program renews its heartbeat this often. While it prints for a
// held sale (which keeps the window's timer from running) the program renews
// the hold itself before each command, at most every kRinnovoTenuta seconds:
// however slow its printer, a program that prints is never taken for stopped.
inline constexpr int kScadenzaTenuta = 60;
inline constexpr int kIntervalloBattito = 20;
inline constexpr int kRinnovoTenuta = 5;

// What a till is told when another took its sale over while it stood still.
inline const QString kPresaDaAltraCassa =
    QStringLiteral("ATTENZIONE !!!! La vendita è stata presa da un'altra cassa mentre questa era ferma: da questa "
                   "cassa non si stampa né si registra altro. La chiude l'altra cassa, verificando sulla stampante "
                   "lo scontrino eventualmente inviato da questa.");

// The workstation's name in a program's name (Session::programma), as the
// clerk reads it; a hold written before programs had names is the name itself.
QString nomeCassa(const QString& programma);

// The running program's heartbeat, renewed; a program that ended takes its
// own away, and its holds lapse from their time.
void battito(Database& db, const QString& programma);
void fineProgramma(Database& db, const QString& programma);
// The rows of programs that stopped a day ago and more: their holds lapsed
// long since.
void programmiFermi(Database& db);

// The hold on the sale, when a till holds it.
std::optional<TenutaChiusura> leggiTenuta(Database& db, const SaleTables& tables, const SaleKey& key);
// The question that offers the sale held by a till that stopped to this
// till, naming that till and the time of its hold.
QString domandaSubentro(qint32 numero, const TenutaChiusura& t);
// The hold `t` of a till that stopped, taken by `programma` when it is still
// that hold and still lapsed, in a transaction of its own committed at once;
// false when it changed meanwhile (its till came back, another took it).
// What it held stays (a receipt in doubt above all): the new holder settles
// it as its own.
bool subentra(Database& db, const SaleTables& tables, const SaleKey& key, const TenutaChiusura& t,
              const QString& programma);
// The upgrade's filler: a hold written before holds kept their time gets the
// time of the upgrade.
void oraTenutePrecedenti(Database& db);

// Closes the sale of the request: checks it, takes it for the request's
// workstation, hands it to the receipt, and registers it once the receipt
// was printed.
ClosingResult closeSale(Database& db, SaleReceipt& receipt, const ReceiptRequest& request,
                        const QString& mezzo_pagamento);

// The sale taken for the receipt of `programma`, in a transaction of its
// own committed at once with the program's heartbeat: it changes only an
// open sale that no other till holds. Taken again by the program that holds
// it (a sale of its own left in doubt), and by a program of the computer
// whose name alone holds it.
enum class PresaChiusura { Presa, AltraCassa, Chiusa };
PresaChiusura prendiPerChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma);
// The registered sale that owes its voucher, taken by `programma` while it
// prints the voucher again: false when another till that still runs is
// printing it.
bool prendiPerBuono(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma);
// Let go by `programma` once its receipt failed with nothing printed, or
// the voucher it printed again is done; a sale left in doubt stays held.
void lasciaChiusura(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma);
// The hold of `programma` renewed while it prints for the sale (its time
// and the program's heartbeat, when kRinnovoTenuta seconds have passed since
// the hold's time, by the database's clock). False when the hold is no
// longer this program's: another till took the sale over, and the print
// stops.
bool rinnovaTenuta(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma);

// Marks the sale registered and paid by `mezzo_pagamento` (its first 25
// characters), its receipt no longer in doubt and no longer held, and stamps
// every line with the box "Contanti" (`app18`) when one is given, in one
// transaction, while the sale is held by `programma`. The printer number its
// receipt began from stays. NonRegistrata when the sale was meanwhile
// registered elsewhere, PresaAltrove when another till holds it (took it
// over): nothing written then.
enum class Registrazione { Registrata, NonRegistrata, PresaAltrove };
Registrazione registraVendita(Database& db, const SaleTables& tables, const SaleKey& key, const QString& mezzo_pagamento,
                              std::optional<bool> contanti, const QString& programma);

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
    QString stampante;      // the printer it went to, "host:port" (`dubbiostampante`); empty: the company's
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
// the printer number it records stays with the sale once registered. False,
// nothing written, when the sale is no longer held by `programma` (a till
// took it over while this one stood still): then nothing may be printed.
bool segnaDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const ScontrinoInDubbio& dubbio,
                 const QString& programma);

// The doubt rule: what became of the receipt in doubt `d`, from the
// printer's last document `now`, the other sale whose receipt began from the
// same document (if any) and the total the sale as it is now would print.
enum class EsitoDubbio {
    Stampato,      // the printer moved on by exactly that receipt: the sale is registered on it
    NonStampato,   // the printer did not move on: the receipt is printed now
    Incerto,       // the printer moved on otherwise, or another sale's receipt began there: the clerk's
    Diverso,       // printed, but the sale would now print another total: the clerk's
};
EsitoDubbio esitoDubbio(const ScontrinoInDubbio& d, const PrinterDocument& now, std::optional<qint32> altraVendita,
                        Currency totaleOra);
// Nothing printed: the doubt, the printer number and the hold are gone,
// while the hold is `programma`'s. False, nothing written, when another till
// holds the sale (took it over): its receipt and doubt are that till's.
bool togliDubbio(Database& db, const SaleTables& tables, const SaleKey& key, const QString& programma);

} // namespace Sales
