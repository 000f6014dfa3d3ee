#pragma once
// The price-list quantity grid (art07i) without widgets: the rows of a
// price-list table of type "M", the searches, the row check, the
// double-click rule, and the confirmation that turns every row given
// packages into a line of a customer order (`movimenti`), in one
// transaction. The packages are typed at one workstation and stay there
// (the window keeps them) until the confirmation: the price list shared by
// every workstation is not written with them.
//
// The table is named "listi" and the two-letter price-list code; a code of
// anything but two letters or digits names no table.

#include "core/currency.h"
#include "core/outcome.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

namespace Purchasing::Listini {

inline const QString kNessunProdotto = QStringLiteral("Attenzione !!!   Non è stato selezionato alcun prodotto.");
inline const QString kListinoNonValido =
    QStringLiteral("Attenzione !!!   Il listino \"%1\" non ha una tabella di prezzi (codice di due lettere o cifre).");
inline const QString kSenzaDescrizione =
    QStringLiteral("Attenzione !!!   Inserire la Descrizione  nell' Articolo.");
inline const QString kSenzaUnita = QStringLiteral("Attenzione !!!   Inserire l' Unità di Misura  nell' Articolo");
inline const QString kSenzaImballo = QStringLiteral("Attenzione !!!     Inserire l' Imballo  nell' Articolo.");
inline const QString kSenzaPrezzo = QStringLiteral("Attenzione !!!    Inserire il Prezzo nell' Articolo.");
inline const QString kSenzaIva = QStringLiteral("Attenzione !!!    Inserire l' Iva nell' Articolo.");

// "listi" and the code, or nullopt when the code is not two letters or digits.
std::optional<QString> tabellaListino(const QString& codlis);
// The price list's description; empty when the code is not in `listini`.
QString descrizioneListino(Database& db, const QString& codlis);

// A grid row: its key (`codart`, `codlis`) and its eight cells in grid order
// ("Colli", "Codice", "Descrizione", "UnitaM", "Imballo", "Prezzo", "Iva",
// "distrib") as stored (the price in ten-thousandths), a null cell being no value.
struct RigaListino {
    QString codlis;
    QVariantList celle;
    QString codart() const { return celle.value(1).toString(); }
};
enum class Ricerca { Tutte, Alfabetica, Codice };
// The rows of type "M": all by description, from a description on, or from a code on.
QList<RigaListino> righeListino(Database& db, const QString& tabella, Ricerca ricerca = Ricerca::Tutte,
                                const QString& testo = QString());

// The check before an edited row is written: the first empty text among
// description, unit, packaging, price and VAT gives its message; with all
// five there, empty "Colli" cancels without one. A null cell passes.
struct Controllo {
    bool scrivi = true;
    QString messaggio;
};
Controllo controllaRiga(const QVariantList& celle);

// Double click: "Colli" read as its leading number and rounded is 0 -> "1";
// otherwise the text stays.
QString doppioClic(const QString& colli);

// The packages typed in a cell: its leading number, rounded; nullopt when
// the cell is empty.
std::optional<qint64> colliDigitati(const QString& typed);
// A grid row deleted, and with it the price-list row.
void cancellaRiga(Database& db, const QString& tabella, const RigaListino& riga);

// The customer order the lines go into, as its window shows it: its number
// and row identity (0: none known, the order found by its number alone).
struct OrdineCliente {
    qint16 codute = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    qint64 id = 0;
};
// A row of the list given packages at this workstation.
struct Scelta {
    QString codart, codlis;
    qint64 colli = 0;
};

struct EsitoGriglia : Outcome {
    int righe = 0;
};
// "Confermi ": every row chosen with packages becomes a line of the order,
// numbered after the order's highest line under the order's numbering lock,
// the order's header held: quantity the packages, `colli` packages x
// packaging, value `colli` x price. None chosen: refused, nothing written.
// The order gone (or its number another order's now), or a row chosen gone
// from the list: kModificatoAltrove, nothing written.
EsitoGriglia confermaGriglia(Database& db, const QString& tabella, const OrdineCliente& ordine, const QList<Scelta>& scelte);

} // namespace Purchasing::Listini
