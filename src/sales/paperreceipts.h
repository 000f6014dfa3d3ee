#pragma once
// Two receipts on a system printer, one page each, on one frame: the shop's
// logo, address and contacts, a heading with the number and date, the
// customer, then the body.
//
// - The used-copy receipt of the counter sale (`ven07.stampa2`): the used
//   copies of the sale whose receipt was sent last, each with the amount the
//   shop paid (the line total with its sign turned), and their total; numbered
//   in the series of the document type "USATO", the number taken and the
//   lines marked printed (`bflag2` "C") in one transaction that stands only
//   when the print went out.
// - The voucher receipt of the voucher window (`ven02a.stampa2`): one voucher
//   row with the pick-up notice, the title block and the amounts (the
//   printer is chosen in sales/receiptprinters.h).
// Lines below the page's bottom go on to a new page, without a second header.

#include "core/currency.h"
#include "print/pagedevice.h"
#include "sales/sale.h"

#include <QString>
#include <optional>

class Database;
class Page;

namespace Sales {

// The frame of both receipts: the company's `utenti` row and the logo.
struct IntestazioneRicevuta {
    QString logo;   // picture file drawn at the top; empty or missing: none
    QString indirizzo, cap, localita, tel1, email;
};
std::optional<IntestazioneRicevuta> intestazioneRicevuta(Database& db, qint16 codutente, const QString& logo);


// ---- Used-copy receipt ----------------------------------------------------------

struct RicevutaUsato {
    qint32 numero = 0;
    QString data;             // `dataw` as shown
    QString cliente;          // `descliw` as shown
    QList<SaleLine> righe;    // used copies, largest line total first
};
void stampaRicevutaUsato(Page& page, const IntestazioneRicevuta& h, const RicevutaUsato& r);

struct EsitoRicevuta {
    enum class Esito {
        Stampata,
        NienteDaStampare,   // no used copy in the sale, no voucher found: nothing printed, nothing written
        NumeroMancante,     // no type "USATO" or no counter of its series: `message`, nothing taken
        StampaFallita,      // the printer refused: `message`, nothing taken
    };
    Esito esito = Esito::NienteDaStampare;
    QString message;
    qint32 numero = 0;
    PrintReport report;
};

// `ven07.stampa2` on the device: the used copies of the sale `key` (today's
// tables), under the date and customer as the window shows them.
EsitoRicevuta stampaRicevutaUsato(Database& db, PageDevice& device, const SaleKey& key, const QString& logo,
                                  const QString& data, const QString& cliente);

// ---- Voucher receipt --------------------------------------------------------------

struct RicevutaBuono {
    qint32 numero = 0;
    QString data;             // `dataprew` as shown
    QString cliente;          // `descliw` as shown
    QString articoli, descrizione, autorev, editorev, settorev;
    qint32 quantita = 0;
    Currency prezzo, przsco;
    Currency acconto;         // the deposit; none recorded prints 0,00
};
void stampaRicevutaBuono(Page& page, const IntestazioneRicevuta& h, const RicevutaBuono& r);

// The voucher of company, year and number; nullopt when there is none.
std::optional<RicevutaBuono> leggiRicevutaBuono(Database& db, qint16 codute, qint16 anno, qint32 numero);

// `ven02a.stampa2` on the device: the voucher of company, year and number,
// under the date and customer as the window shows them; a voucher not found
// prints nothing.
EsitoRicevuta stampaRicevutaBuono(Database& db, PageDevice& device, qint16 codute, qint16 anno, qint32 numero,
                                  const QString& logo, const QString& data, const QString& cliente);

} // namespace Sales
