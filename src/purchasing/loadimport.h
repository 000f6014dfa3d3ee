#pragma once
// The supplier delivery notes a load is made from (ord05a) and the deletion
// of a whole load (ord11's "Elimina Doc."), without widgets.
//
// A note whose making moved stock (kept on the note, supplierddt.h) has its
// copies in stock already: it may go only into a load whose type moves
// none, or its copies would be counted twice. The import itself moves no
// stock: the copied lines arrive unposted, carrying the copies that came,
// and the load's confirmation posts them. Import and deletion are each one
// transaction.

#include "core/outcome.h"
#include "purchasing/loadline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Carichi {

inline const QString kBolleGiaCaricate = QStringLiteral(
    "ATTENZIONE !!!! Le Bolle hanno già caricato il magazzino: importarle solo in una Controfattura che non "
    "muove il magazzino ...");
inline const QString kBollaGiaImportata =
    QStringLiteral("ATTENZIONE !!!! Una Bolla selezionata è già stata importata da un'altra postazione ...");
inline const QString kEliminaDomanda =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Controfattura ?");
inline const QString kEliminaTitolo = QStringLiteral("Cancellazione Controfattura");

// A note waiting to be loaded, as the import's grid shows it.
struct BollaDaCaricare {
    QString selezione, numbol, dscfornitore, tipodoc;
    QDate datbol, dataor;
    qint32 numero = 0;
    qint16 anno = 0, codutente = 0;
    bool marcata() const { return selezione.trimmed() == u"X"; }
};

// The company's notes of type "DDTACQ" waiting for a load ("B"), of the
// distributor when it is not 0, by the distributor's date and number.
QList<BollaDaCaricare> bolleDaCaricare(Database& db, qint16 codutente, qint32 cod_distributore);

// A click on a note: its mark flips and is stored at once. The new mark, or
// nullopt when the company has no such note waiting.
std::optional<QString> segnaBolla(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// The text line that stands before a note's lines in the load.
QString rigaRiferimento(const QString& numbol, QDate datbol, qint32 numero, QDate dataor);

struct EsitoImporto : Outcome {
    // refusal: nothing written
    int bolle = 0, righe = 0;         // notes taken, lines appended (reference lines included)
};

// "Conferma": the marked notes the grid offers (the company's and the load
// distributor's "DDTACQ" waiting for a load) go into the load (its header
// held first: one another workstation deleted, or another load under its
// number, `carico.id`, is refused with `kModificatoAltrove`), in the grid's
// order: a reference line carrying the note's key, then a copy of each of
// its lines, unposted, with the copies the note delivered (Purchasing::Ordini::
// copieConsegnate, written back on the note's line; a short delivery's
// amount is its delivered copies at the final cost); the note is taken
// ("F"), unmarked and given the load's year, number and date. A load
// without number is refused. `dopoBolla` is called after each note (tests
// stop a run halfway with it).
EsitoImporto importaBolle(Database& db, const Carico& carico, const std::function<void(int)>& dopoBolla = {});

// A load gone meanwhile (another workstation deleted it: no header, no
// line; or the header under its number is not the one shown, `carico.id`)
// is refused with `kModificatoAltrove`, nothing written.
struct EsitoEliminazione : Outcome {
    bool testata = false;     // a header was deleted
    int stornate = 0;         // posted lines taken back out of stock
    int bolle = 0;            // notes given back
    int prenotazioni = 0;     // reservations back to ordered
};

// "Elimina Doc.": posted title lines of a load whose type moves stock leave
// stock at their finished cost; the notes its reference lines name wait
// again ("B"); the company's reservations the load filled go back to ordered
// with their copies as reserved; lines and header go, and the counter gives
// the number back when it was its last. A load without number touches
// nothing. A load that gave copies to reservations since sold at the
// counter is refused (`kCopieVendute`), nothing written. One transaction,
// the load's rows held from the start: a second workstation deleting it at
// the same moment finds nothing left to give back.
EsitoEliminazione eliminaCarico(Database& db, const Clock& clock, const Carico& carico);

} // namespace Purchasing::Carichi
