#pragma once
// The end of the day at the counter, without widgets (the window is ven08):
//   - the day's totals and the four department totals ("Calcola Totali");
//   - the department print and the fiscal printer's closing commands;
//   - the archiving of the day's closed sales into `vente`/`venmo`,
//     renumbered, while the sales report is formed ("Invio+Confermi");
//   - the report of an archived day ("Invio a Arianna");
//   - the report's upload into the service's "inbox" folder, and the record
//     of which days were sent.

#include "core/currency.h"
#include "devices/fiscalcommands.h"
#include "exchange/arianna.h"
#include "sales/slsrpt.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class Database;
class FiscalPrinter;
class FtpClient;
struct FiscalResult;

namespace Sales {

// A line for the window's status log.
using StatusLog = std::function<void(const QString&)>;

// ---- Totals of the day --------------------------------------------------------

struct TotaliGiornata {
    Currency importo;       // "Totale importo": cover prices of the titles and used copies sold
    Currency scontato;      // "Totale Importo Scontato": departments 1 to 3
    Currency sconto;        // "Totale Sconto": importo less scontato
    qint64 copie = 0;       // "Totale copie vendute": copies that are not used copies
    Currency usato;         // "Importo Usato": used copies sold and bought
    qint64 quantitaUsato = 0;
    Currency abbuoni;       // "Totale Abbuoni": vouchers spent (negative)
    Currency app18;         // "Totale App18"
    // Department 1 new titles (and vouchers spent), 2 nothing, 3 used copies
    // sold, 4 used copies bought (negative).
    std::array<Currency, 4> reparti;
    // The department boxes a line wrote: a line with a price writes
    // department 1, a used copy with a price departments 3 and 4; department
    // 2 is never written. A box no line wrote keeps the "0" it starts with.
    std::array<bool, 4> repartiScritti{};
    int righe = 0;          // lines read
};

// The texts of the four department boxes as the window shows them and the
// fiscal printer prints them: "###,##0.00" where a line wrote the box, "0"
// where none did.
std::array<QString, 4> testiReparti(const TotaliGiornata& t);

// The totals of the day's lines of the company and year (every company when
// cod_utente is 0).
TotaliGiornata totaliGiornata(Database& db, qint16 cod_utente, qint16 anno);

// ---- Fiscal printer ------------------------------------------------------------

struct EsitoChiusuraFiscale {
    bool repartiStampati = false;   // the printer confirmed the department print
    bool chiusuraInviata = false;   // ... and the closing commands
    QString messaggio;              // why not, for the operator
};

// Prints the department boxes' texts and then, only once the printer
// confirmed them, sends the closing commands of the day.
EsitoChiusuraFiscale chiusuraFiscale(FiscalPrinter& printer, const std::optional<CompanyHeader>& company,
                                     const std::array<QString, 4>& reparti, const QString& nome_operatore);

// ---- Archiving -----------------------------------------------------------------

struct EsitoArchiviazione {
    int vendite = 0;        // sales moved
    int righe = 0;          // lines moved
    int aperte = 0;         // sales left in the day tables: still open
    QList<qint32> numeri;   // the archive numbers given, in order
};

// Moves every closed sale of the day tables (receipt printed, invoiced, or a
// voucher booked as a sale) into the archive, numbered after the highest
// archive number of its year, its lines numbered from 1, marked with the
// report's day as the day of its closing; each sale in one transaction. The
// invoice lines made from a sale moved (`fatmo.origve` "V") follow it to its
// archive number and line numbers ("A"), so deleting the invoice later gives
// the archived sale its lines back. Sales still open stay where they are. Every line moved is added to
// `report`. Before the first sale moves, the report's day is recorded as not
// sent under the report's file name: a closing stopped halfway (an error, a
// killed program) leaves its day listed for "Invio a Arianna", and the end of
// the closing records the outcome under the same name. Throws DbError; the
// sales moved before the error stay moved.
EsitoArchiviazione archiviaGiornata(Database& db, SlsrptReport& report, const StatusLog& log);

// Adds to `report` the lines of the sales (every company) that the closings
// of `day` archived; for sales archived before the day of the closing was
// kept, those dated `day`.
void reportGiornoArchiviato(Database& db, QDate day, SlsrptReport& report, const StatusLog& log);

// ---- Upload ----------------------------------------------------------------------

struct EsitoInvio {
    // Interrotta: recorded as a closing starts; the closing's end replaces it.
    enum class Stato { Inviato, SenzaParametri, Collegamento, Cartella, Trasmissione, Interrotta };
    Stato stato = Stato::SenzaParametri;
    QString messaggio;   // the status line
    QString dettaglio;   // what the server or the connection said
    bool inviato() const { return stato == Stato::Inviato; }
};

// Uploads the report at `localPath` into the folder "inbox" of the service's
// account, under its own name. A report without the settings row is not sent.
EsitoInvio via_ftp(FtpClient& ftp, const std::optional<Exchange::ParametriArianna>& parametri, const QString& localPath,
                   const StatusLog& log);

// What a report covers: the sales one closing moved, or every sale the
// closings of its day archived ("Invio a Arianna").
enum class Copertura { Chiusura, Giornata };

// Remembers a report and whether it went (a report of the same file name is replaced).
void registraInvio(Database& db, QDate giorno, const QString& file, const QDateTime& momento,
                   const EsitoInvio& esito, Copertura copertura);
// The days with a report that did not go and was not followed by a report of
// the whole day that went, oldest first: a later closing of the same day
// sends only its own sales.
QList<QDate> giorniNonInviati(Database& db);

} // namespace Sales
