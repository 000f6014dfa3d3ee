#pragma once
// A distributor's price list (`listi02`, ord12): its rows, the searches,
// the net cost of a row worked out from base cost, cascaded discounts,
// goods discount and packaging levy, a row stored, and a title taken out of
// the list. The table is common to every company. No widgets.
//
// A row is a map by field name: texts as QString, `cobart`, `conan` and
// `cofart` as qint64 ten-thousandths, the discounts as double, `datval` as
// QDate; an empty cell is an invalid QVariant.

#include "core/currency.h"
#include "core/refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

namespace Purchasing::Ordini {

inline const QString kListinoVuoto = QStringLiteral("ATTENZIONE !!!. Il Listino non contiene Articoli !!!");
inline const QString kSelezionaArticolo = QStringLiteral("ATTENZIONE !!!. Devi prima selezionare un Articolo !!!");
inline const QString kListinoNonSelezionato = QStringLiteral("ATTENZIONE !!!. Il listino non è stato selezionato !!!");
// %1 the column's heading.
inline const QString kCellaNonValida = QStringLiteral("Il campo %1 non contiene dati validi !!!");

// A column of the list: field, heading, width in twips (0: the grid's own),
// whether the cell can be typed into, shown, and its number pattern.
struct ColonnaListino {
    QString campo, titolo;
    int larghezza = 0;
    bool modificabile = true;
    bool visibile = true;
    QString formato;
};
const QList<ColonnaListino>& colonneListino();

// The list chosen: a code of two blanks is none.
bool listinoScelto(const QString& cod_listino);

// The rows of the list in code order; with no list chosen, every row of
// every list.
QList<QVariantMap> righeListino(Database& db, const QString& cod_listino);

// The searches: rows of the list (also when none is chosen: then those
// stored without a list) whose field is the text or after it, in the
// order of that field.
enum class Ricerca { Codice, Descrizione, Fornitore, ArticoloFornitore };
QList<QVariantMap> cercaListino(Database& db, const QString& cod_listino, Ricerca campo, const QString& testo);

// A number typed in a cell of `campo` as the row keeps it (an empty cell is
// an invalid QVariant); nullopt when it is not one. Text fields pass as typed.
std::optional<QVariant> valoreCella(const QString& campo, const QString& testo);
// The cell as the grid shows it.
QString testoCella(const QString& campo, const QVariant& valore);

// The net cost of one copy: base cost less three discounts in cascade,
// scaled by the goods discount "n+m" read from its first five characters
// (to 5 decimals), plus the levy; 4 decimals, half to even.
Currency costoNetto(double costob, double sc1, double sc2, double sc3, const QString& scomag, double conai);

// `calcola`: a row holding a code and no description is first completed
// from the title (description, unit, costs, discounts, goods discount,
// levy, VAT where the title has them; the list's code); then its net cost,
// and an empty validity date takes the list's. Empty cells count 0.
void calcola(Database& db, QVariantMap& riga, const QString& cod_listino, QDate datval);

// A row stored: `chiave` is its code and list as read (empty code for a
// new row). A row without a code is not stored. Refused, nothing written
// (kModificatoAltrove), when the new row's code and list were taken at
// another workstation meanwhile, or the row read is gone; a row changed
// there and still stored is stored as this save has it.
std::optional<Refusal> salvaRigaListino(Database& db, const QVariantMap& chiave, const QVariantMap& riga);

// "Elimina": refused without a title selected or without a list chosen;
// otherwise the title's row of the list is deleted (none: nothing).
std::optional<Refusal> eliminaTitolo(Database& db, const QString& cod_listino, const QString& cod_articolo);

} // namespace Purchasing::Ordini
