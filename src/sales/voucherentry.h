#pragma once
// A voucher issued by hand (the voucher entry window ven02a): its number, the
// checks of "Conferma" in their order, and the voucher written and printed.
//
// The voucher is written in the transaction that stays open while it prints
// on the fiscal printer, and committed only once the printer confirmed the
// print: a print that fails leaves no voucher, and a voucher stored was
// printed. A number typed that is already in use is refused before anything
// is printed; a number worked out is taken under the table's key at save.

#include "core/currency.h"
#include "devices/fiscalcommands.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;
class FiscalPrinter;

namespace Sales {

// The highest number of the company's vouchers of the year plus one (1 when none).
qint32 nextVoucherNumber(Database& db, qint16 codute, qint16 anno);

// The customer of the code box (`anagr`): its name and state; nullopt when
// there is no such customer.
struct ClienteAbbuono {
    qint32 codcliente = 0;
    QString dsccliente;
    QString stato;   // "S": momentarily suspended
};
std::optional<ClienteAbbuono> clienteAbbuono(Database& db, qint32 code);

// What the window's boxes hold at "Conferma".
struct AbbuonoDigitato {
    QString numerw, dataprew, oraw, codcliw, descliw, accontow;
    bool app = true;             // the box "App"
    QString stato_cliente;       // the state of the customer the window holds
};

// A voucher that passed the checks.
struct NuovoAbbuono {
    qint16 codute = 0;
    qint16 anno = 0;
    qint32 numero = 0;           // 0: the next number, taken at save
    QDate data;
    QDateTime ora;
    Currency importo;            // as typed, sign included
    QString cliente;             // the name box
    bool app = true;
};

struct ControlloAbbuono {
    enum class Esito {
        Ok,
        Sospeso,           // "ATTENZIONE !!!! Cliente momentaneamente sospeso ......."
        ImportoNonValido,  // the amount box holds no amount
        ImportoZero,       // "ATTENZIONE !!!! L'acconto non può essere zero ..."
        ClienteZero,       // "ATTENZIONE !!!! Il Cliente non è stato inserito ..."
        AnnoZero,          // "... Il numero prenotazione non è stato assegnato ..."
        DataVuota,         // "Inserire la data !!!"
        DataErrata,        // "La data inserita non è corretta !!!"
        OraErrata,         // the time box holds no time
    };
    Esito esito = Esito::Ok;
    NuovoAbbuono abbuono;
};

// The checks of "Conferma", in their order; `today` completes a short date.
ControlloAbbuono controllaAbbuono(const AbbuonoDigitato& boxes, qint16 codute, qint16 anno, QDate today);

struct StampaAbbuono {
    std::optional<CompanyHeader> company;
    QDate scadenza;              // `scadenza_buoni`
};

struct EsitoAbbuono {
    enum class Esito { Emesso, NumeroEsistente, StampaFallita };
    Esito esito = Esito::Emesso;
    qint32 numero = 0;
    QString message;             // why the print failed
};

// The voucher's print: titled for the App, or as a purchase receipt.
FiscalJob stampaAbbuono(const NuovoAbbuono& a, const StampaAbbuono& s);

// Writes the voucher, prints it, and keeps it only when the printer confirmed the print.
EsitoAbbuono emettiAbbuono(Database& db, FiscalPrinter& printer, const NuovoAbbuono& a, const StampaAbbuono& s);

} // namespace Sales
