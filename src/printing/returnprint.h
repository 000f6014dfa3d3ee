#pragma once
// The print of a return to a distributor (`stampa2` with its page frame
// `testap2`): the lines grouped by publisher with a total per publisher,
// 23 counted rows a page, and on the last page the transport data, the VAT
// rows, the totals and the note. Read once, drawn for every copy:
//
//   RichiestaStampaResi r{codutente, anno, serie, 7, 9};
//   r.copie = 2; r.stampante = "HP"; r.apri = ...;   // one device per job
//   EsitoStampaResi e = stampaResi(db, r);            // jobs 7, 7, 8, 8, 9, 9
//
// The renderer (stampaPagineResa) reads nothing: the return comes as values.

#include "common/castelletto.h"
#include "core/currency.h"
#include "print/pagedevice.h"
#include "printing/ddtprint.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;
class Page;

namespace Printing {

struct RigaResa {
    QString articoli, descrizione, unitam, bflag1, iva, desfor;
    double quantita = 0;
    Currency prezzo, totrig;
    double sconto = 0;
};

struct ResaStampa {
    qint32 numero = 0;
    qint32 cliente = 0;
    QDate dataor;
    QString causa;
    QString testos;                      // the type's heading, 25 characters; empty when the type is missing
    std::optional<IndirizzoDdt> sede;    // none: "I D E M"
    IndirizzoDdt destinatario;           // empty when the party is not found
    QString piva;                        // the party's
    QString pagamento;                   // empty when the terms are not found
    QString aspetto, porto, acura, note;
    std::optional<qint32> colli;
    std::optional<double> peso;
    QList<RigaResa> righe;               // by publisher, then description
    AliquoteIva aliquote;                // the company's VAT codes
    // What the header adds to the lines: stamp duty and transport charge
    // with their VAT, as the return's own totals take them.
    Currency bolli, spese, imspes;
    QString ivabol, ivaspe;
};

// The return's figures as its editor works them out (the free copies taken
// off the sold code they share), from the lines the print counts and the
// header's charges.
FigureDocumento figureResa(const ResaStampa& resa);

inline constexpr int kRigheResaPagina = 23;

// `testap2`: the frame of one page with its heading data; `pagina` is the
// number printed. Leaves "times new roman" 10, not bold, one line below 212.
void testap2Resa(Page& page, const SocietaDdt* societa, const ResaStampa& resa, int pagina);

// One copy (`stampa2`): frame, publisher groups, foot. Returns the pages.
int stampaPagineResa(Page& page, const SocietaDdt* societa, const ResaStampa& resa);

// The return of the company, year, series and number; none when missing.
std::optional<ResaStampa> leggiResa(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie);

// ---- the run over a range ----

struct RichiestaStampaResi {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString serie;
    qint32 num_da = 0, num_a = 0;
    int copie = 2;
    QString stampante;   // `nome_stampante1`
    // One device per job, by printer name.
    std::function<std::unique_ptr<PageDevice>(const QString& printer)> apri;
};

struct EsitoStampaResi {
    int lavori = 0;                // jobs sent
    QList<qint32> mancanti;        // numbers of the range without a return
    QString errore;                // the first job that failed, as the device said
    // The message for the user: the numbers skipped, the failure; empty when none.
    QString messaggio() const;
};

// Every number from `num_da` to `num_a` (none when `num_da` is greater),
// each copy its own job with pages from 1.
EsitoStampaResi stampaResi(Database& db, const RichiestaStampaResi& r);

} // namespace Printing
