#pragma once
// The delivery-note print requests: the unvalued print and the PDF copy,
// each on one request naming the note, the printers and where messages and
// status lines go.

#include "print/pagedevice.h"
#include "printing/ddtprint.h"

#include <QDateTime>
#include <functional>
#include <memory>

class Database;
class PageDevice;
class Printers;

namespace Printing {

// ---- the print request ----

inline const QString kDdtNonEsiste = QStringLiteral("Attenzione !!!,DDT non esiste !!!");
inline const QString kSocietaNonPresente =
    QStringLiteral("Attenzione !!!,Società non presente in archivio, vedi in dati azienda !!!");
inline QString stampaDdtFallita(const QString& motivo)
{
    return QStringLiteral("Stampa del DDT non riuscita: %1").arg(motivo);
}

struct RichiestaStampaDdt {
    qint16 codutente = 0;
    qint32 numero = 0;
    qint16 anno = 0;
    QString serie;
    int copie = 1;                 // `num_copie`
    QString stampante;             // `nome_stampante1`
    QString stampante2;            // `nome_stampante2`, the label printer
    bool etichetta = false;        // "Stampa etichetta spedizione"
    QString nomefile;              // the PDF copy's path
    QString contoPostale, desUtente;
    std::function<void(const QString&)> messaggio;   // message boxes
    std::function<void(const QString&)> stato;       // status box lines (logstato applied by the sink)
    // Devices: by printer name; tests give recording devices.
    std::function<std::unique_ptr<PageDevice>(const QString& printer)> apri;
    std::function<QDateTime()> adesso;   // the clock of the status lines
};

struct EsitoStampaDdt {
    bool stampato = false;      // `passo_stampa` "1"
    int pagine = 0;
    bool etichetta = false;
    bool pdf = false;           // the PDF copy written
    PrintReport carta;          // the paper job's (no printer installed: its PDF file)
    PrintReport stampaEtichetta;   // the label's, when it printed
};

// `stampa2`: one job of `copie` copies on `stampante` (as trovastampante finds
// it), the label when asked, the default printer current again.
EsitoStampaDdt stampaDdtNonValorizzato(Database& db, Printers& printers, const RichiestaStampaDdt& r);

// `stampa4`, both passes: the valued note on paper (`copie` copies on
// `stampante`, which stays current), its PDF copy into `nomefile`, then the
// label with the amount to pay when asked. A missing note: the message,
// nothing printed. No printer installed: the paper job becomes a file in
// the PDF folder (`carta` names it), the PDF copy is still made.
EsitoStampaDdt stampaDdtValorizzato(Database& db, Printers& printers, const RichiestaStampaDdt& r);

// The PDF pass: "Start creating pdf ...", the valued note written to
// `nomefile` (an existing file replaced), then the "was created!" line, or
// the "Error[" line, also shown as a message.
bool stampaDdtPdf(Database& db, Printers& printers, const RichiestaStampaDdt& r);

// The older window's prints, one job per note; a missing note: the message,
// nothing printed. The A4 sheet (never valued) on the default printer with
// `copie` copies; the continuous form on the current printer, one copy,
// with prices, amounts and totals when `valorizzata`.
EsitoStampaDdt stampaDdtA4(Database& db, Printers& printers, const RichiestaStampaDdt& r);
EsitoStampaDdt stampaDdtModulo(Database& db, Printers& printers, const RichiestaStampaDdt& r, bool valorizzata);

} // namespace Printing
