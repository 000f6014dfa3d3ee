#pragma once
// One supplier delivery note as its window (ord02b) shows it, without
// widgets: the note found by the distributor's number and date within the
// company in use, its lines and quantity totals, the header's rewrite at
// each Enter, and "Cancella Bolla", which takes back the copies the note's
// making put into stock (Purchasing::Ordini::stornaBolla, by what the note keeps, not
// by its type's switch of today) and turns it back into an open order, in
// one transaction. A note already in a load stays, and a
// note already cancelled (an open order again) is refused: its copies leave
// the stock once, whoever presses first.

#include "core/currency.h"
#include "core/outcome.h"
#include "purchasing/orders.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Ordini {

inline const QString kBollaInesistente = QStringLiteral("ATTENZIONE !!!! Bolla Fornitore inesistente ...");
inline const QString kSocietaNonSelezionata = QStringLiteral("ATTENZIONE !!!. Società non selezionata");
inline const QString kDataNonCorretta = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kCancellaBolla =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Bolla ?");
inline const QString kCancellaBollaTitolo = QStringLiteral("Cancellazione Ordine");
// A note taken into a load: the load must go first.
QString bollaInCarico(qint16 annofa, qint32 numfa);

struct NotaFornitore {
    RifOrdine rif;
    QString tipodoc, dscfornitore, rifor, numbol, fl2ts;
    qint32 codfor = 0;
    QDate dataor, dataco, datbol, datafa;
    QVariant numfa;                 // null: in no load
    qint16 annofa = 0;
    bool magazzino = false;         // its making put its copies into stock
};

struct AperturaNota : Outcome {
    // refusal: no company, or no such note: nothing shown, nothing written
    NotaFornitore nota;
};
// The company's note with that distributor number and date.
AperturaNota apriNota(Database& db, qint16 codutente, const QString& numbol, QDate datbol);

struct RigaNota {
    qint32 bns = 0;
    QString codice, ean, descrizione, um, iva, stato, sm, codafo, desgru;
    double quantita = 0, quanci = 0, sco1 = 0, sco2 = 0, sco3 = 0;
    bool conQuanci = false;          // the delivered quantity holds a value
    Currency costob, costof, totale;
};
QList<RigaNota> righeNota(Database& db, const RifOrdine& rif);

struct TotaliNota {
    double ordinate = 0, consegnate = 0;
};
TotaliNota totaliNota(const QList<RigaNota>& righe);

// `creot`: the note's distributor, reference and delivery date rewritten;
// a delivery date that is no date is refused (empty clears it). Never
// creates a header: a note gone meanwhile, or another under its number
// (`rif.id`, the note the window opened), is refused.
std::optional<Refusal> salvaNota(Database& db, const RifOrdine& rif, qint32 codfor, const QString& dscfornitore,
                                 const QString& rifor, const QString& dataco, QDate today);

struct EsitoCancellaNota : Outcome {
    // refusal: in a load, gone, cancelled already, or cancelled by another
    // workstation meanwhile (`kPresoAltrove`), or another note under its
    // number (`kModificatoAltrove`): nothing changed
    int stornate = 0;                // lines taken back out of stock
};
// "Cancella Bolla".
EsitoCancellaNota cancellaNota(Database& db, const Clock& clock, const RifOrdine& rif);

} // namespace Purchasing::Ordini
