#pragma once
// What an inventory document does to the stock, without widgets: its
// confirmation into the titles' counters, the deletion of its lines and of
// the whole document (confirmed copies taken off first), the zeroing of the
// titles' counters, the recount of a year's moved quantities and the
// stock-value snapshots. Each run is one transaction.

#include "core/outcome.h"
#include "purchasing/inventory.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Inventari {

// ---- Confirmation into stock -----------------------------------------------------------

// A counted title not in `articoli`, with the missing copies so far.
struct Mancante {
    QString codice, descrizione;
    qint64 quantita = 0, totale = 0;
};
// A line whose cost differs from its title's.
struct DifferenzaCosto {
    QString codice;
    Currency prezzo, costo;
};
struct EsitoConferma : Outcome {
    int righe = 0;
    QList<Mancante> mancanti;
    QList<DifferenzaCosto> differenze;
};
// Called once per line with its position (from 1), the count and its description.
using Avanzamento = std::function<void(int, int, const QString&)>;
// The document's head marked "R", every line's copies added to its title at
// the line's cost (used copies too when `usati`), every line marked "E",
// missing titles included; all in one transaction. A missing head, or one
// already "R", is refused and nothing is written; so is a head another
// workstation marks first while this one runs (`kPresoAltrove`), and a head
// under the number that is not the one the window shows (`id`, its
// identity; 0: found by number).
EsitoConferma conferma(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero, bool usati,
                       const Avanzamento& avanzamento = {}, qint64 id = 0);

// ---- Deletions ---------------------------------------------------------------------------

// "Cancella riga": the line `bns` deleted, a confirmed title line first taken
// off its title (`evaso`); the totals follow. The head and then the line are
// held first; a line gone (another workstation deleted it, or another head
// or line took its number: `idTestata`, `idRiga`, the identities the window
// holds, 0 for none) is refused with `kModificatoAltrove` and nothing moves.
struct EsitoCancellaRiga : Outcome {
    bool cancellata = false;
    explicit operator bool() const { return cancellata; }
};
EsitoCancellaRiga cancellaRiga(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero,
                               qint32 bns, qint64 idTestata = 0, qint64 idRiga = 0);

struct EsitoCancellazione : Outcome {
    bool testata = false;     // the head was found and deleted
    bool contatore = false;   // the counter went back by one
};
// The whole document: every line (confirmed ones taken off stock first),
// then its head of type `doc.tipodoc`, the counter of `doc.serie` lowered
// when it held this number; one transaction, the head and its lines held
// first. A document already gone (no head, no line), or a head under its
// number that is not the one shown (`doc.id`), is refused with
// `kModificatoAltrove`.
EsitoCancellazione cancellaDocumento(Database& db, const Clock& clock, const Documento& doc);

// ---- Zeroing -----------------------------------------------------------------------------

struct SceltaAzzeramento {
    bool usati = false;        // "Usati": used copies out of the stock, counter cleared
    bool inventario = false;   // with new copies: `qinv`
    bool movimenti = false;    // with new copies: `qacq`, `qven`, `qres`, `qgia`
};
// Every title: the chosen counters cleared, then `cosmp` := `costo` and
// `valgia` := `qgia` x `cosmp` to the cent (0 while `qgia` is 0 or below);
// one transaction. Returns the titles seen.
qint64 azzeraQuantita(Database& db, const SceltaAzzeramento& scelta);

// ---- Recount of moved quantities --------------------------------------------------------

inline const QString kInserireData = QStringLiteral("Inserire la data !!!");

struct SceltaRiconteggio {
    qint16 codutente = 0;
    QString codice;            // a title code, or blank for every title
    QDate data_dal, data_al;   // the sales' period; the year is data_dal's
    bool vendite = false;      // "Vendite": the archived counter sales too
};
struct EsitoRiconteggio : Outcome {
    qint64 nrecw = 0;          // sales lines matched
    qint64 vendite = 0;        // of them, of a type moving stock: posted
    qint64 ordini = 0, carichi = 0;   // supplier heads taken
    qint64 righe = 0;          // supplier lines posted
};
// Called with each pass's caption as it starts.
using Fase = std::function<void(const QString&)>;
// The year's documents of the company added to the counters as they stand:
// the matched sales of a stock-moving type (`qven` up, stock down), the
// supplier orders and delivery notes taken ("E", not "FATTACQIMM") and the
// loads of a stock-moving type (`qacq` and stock up), each on the title and
// its EAN variant; then every title's `qgia` := `qinv` + `qacq` - `qven`,
// its value the copies at the average cost (valoreGiacenza), which stays.
// One transaction; an empty pass is skipped.
EsitoRiconteggio ricontaMovimenti(Database& db, const SceltaRiconteggio& scelta, const Fase& fase = {});

// ---- Stock-value snapshots ---------------------------------------------------------------

struct Fotografia {
    QDate data;
    QDateTime ora;
    qint64 nrtitoli = 0, giacenza = 0;
    Currency valpc, valcos;
    QString tipo;
};
// The company's snapshots taken from `dal` to `al` (both included; an
// invalid date is no bound), oldest first.
QList<Fotografia> fotografie(Database& db, qint16 codutente, QDate dal, QDate al);

} // namespace Purchasing::Inventari

