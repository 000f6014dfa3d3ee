#pragma once
// A supplier order turned in place into the distributor's delivery note
// (ord04): the note's number, date, parcels, weight, charges, reason and
// notes go into the order's header, which becomes fulfilled ("E"), waiting
// for its load ("B"), of type "DDTACQ"; when that type moves stock, each
// line's delivered copies are loaded into the title's stock. No widgets.
//
// This is the one place where a supplier delivery note moves stock, and the
// note's header keeps whether it did (`maga`): the import into a load must
// put such notes only into a load whose type moves none, and "Cancella
// Bolla" takes back what `stornaBolla` says, whatever the type says since.

#include "core/currency.h"
#include "core/masteritem.h"
#include "core/outcome.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/orders.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Ordini {

inline const QString kTipoBolla = QStringLiteral("DDTACQ");
inline const int kCausaleBolla = 4;   // the reason a new note starts with

inline const QString kDataBollaErrata = QStringLiteral("La data Bolla inserita non è corretta !!!");
inline const QString kNumeroBollaMancante =
    QStringLiteral("ATTENZIONE !!! Il numero documento non è stato inserito ...");
inline const QString kDataBollaMancante = QStringLiteral("ATTENZIONE !!! La data documento non è stata inserita ...");
inline const QString kBollaGiaEvasa = QStringLiteral("ATTENZIONE !!! L'ordine è già  evaso ...");
inline const QString kOrdineNonTrovato =
    QStringLiteral("ATTENZIONE !!!! Il numero Ordine inserito è già stato creato. Riprovare ...");
inline const QString kColliNonValidi = QStringLiteral("Il numero dei colli non contiene dati validi !!!");
inline const QString kPesoNonValido = QStringLiteral("Il peso non contiene dati validi !!!");
inline const QString kSpeseNonValide = QStringLiteral("Le spese di trasporto non contengono dati validi !!!");

// A transport reason of `causave`.
struct CausaleTrasporto {
    qint16 codcau = 0;
    QString dsccausale, gestio;
};
QList<CausaleTrasporto> causaliTrasporto(Database& db);
std::optional<CausaleTrasporto> causaleTrasporto(Database& db, int codcau);

// What the window shows of the order when it loads: the stored note's data,
// or (no note date yet) today's date and zeros.
struct BollaOrdine {
    bool trovato = false;
    QString fl1ts;                        // the order's state as read: "E" refuses the note
    QDate dataor;
    QString numbol;
    QDate datbol;
    QString peso, colli, spese;           // as the boxes show them
    QString note;
};
BollaOrdine leggiBolla(Database& db, const Clock& clock, const RifOrdine& rif);

// The boxes of the note as typed. Parcels, weight and charges read the
// Italian way; an empty box reads 0.
struct DatiBolla {
    QString numbol, datbol, peso, colli, spese, note;
    QString causa;                        // the reason's description, blank for none
};

// "Crea Bolla"'s checks in order: a date that is not one, no number, no
// date, an order already fulfilled when loaded (`stato_ordine` "E"); then
// parcels, weight and charges that are not numbers. Column = the box.
std::optional<Refusal> controllaBolla(const DatiBolla& d, const QString& stato_ordine, QDate today);

struct EsitoBolla : Outcome {
    // refusal: checks, order gone, or fulfilled meanwhile: nothing written
    bool magazzino = false;               // the type moved stock
    int caricate = 0;                     // lines loaded into stock
    QList<FuoriOrdine> fuoriOrdine;       // delivered copies no order line waited for
};

// The copies a note's line delivered: its `quanci`, or its `quantita`
// where nothing (0 or empty) was entered as delivered. What the note's
// making loads, what a load takes from the note and what its cancellation
// takes back.
inline double copieConsegnate(double quanci, double quantita)
{
    return quanci != 0 ? quanci : quantita;
}

// `elabora`, in one transaction: the checks, then the header taken only
// while it is not fulfilled (a second run, here or at another workstation,
// is refused and loads nothing twice), with the type's stock switch kept
// on it; each line's delivered quantity (copieConsegnate) is written into
// `quanci`. When "DDTACQ" moves stock the note receives its delivered
// copies on the distributor's open order lines (orderreceipts.h: each line
// its own first, then the oldest), then each line with copies is loaded at
// its final cost `costof` (a line already "E" too), and the title's price
// follows the line's base cost `costob` (none: prices left) with no change
// of stock value.
EsitoBolla creaBolla(Database& db, const Clock& clock, const RifOrdine& rif, const DatiBolla& d);

// Whether supplier notes move stock now: the note type's switch ("DDTACQ"
// missing: none).
bool bolleMuovonoMagazzino(Database& db);

// Whether a note's making put its copies into stock: what its header keeps
// (`maga` "SI" or "NO"); a note made before the header kept it follows the
// note type as it is now.
bool bollaHaMossoMagazzino(Database& db, const QVariant& maga);
bool bollaHaMossoMagazzino(Database& db, const RifOrdine& rif);

// The delivered copies of a note taken back out of stock at each line's
// final cost (what "Cancella Bolla" moves), when the note's making moved
// stock; the caller owns the transaction. Returns the lines moved.
int stornaBolla(Database& db, const Clock& clock, const RifOrdine& rif);

} // namespace Purchasing::Ordini
