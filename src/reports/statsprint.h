#pragma once
// The prints of the statistics results: tables of boxed cells, each cell an
// outlined rectangle with its text 2 units in from its top left corner, the
// next cell starting at the previous one's right edge. The distributor
// result (sta01w) prints its rows 35 to a page, with the running total and
// share of the cover-price value.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

class Database;
class Page;

namespace Reports::Statistiche {

struct CellaStampa {
    double left, right;
    QString text;
    bool bold = false;
};

// One row of cells from `top` to `bottom` in the page's current pen.
void rigaCelle(Page& page, double top, double bottom, const QList<CellaStampa>& celle);

// A row of the distributor result as the print reads it.
struct RigaDistributori {
    QString nome;           // distributor (per distributor) or title (per title)
    Currency qua, valcop, valven, valcos;
    std::optional<Currency> cosmp, przpro;   // none: left empty
    QString distributore;   // per title
    QString codart;         // per title
};

// This workstation's rows, by cover-price value, highest first (the grid's order).
QList<RigaDistributori> righeDistributori(Database& db, const QString& postazione, bool perTitolo);

// The code a row's ISBN cell prints: 12 digits get their check digit; any
// other code prints as stored.
QString isbnStampa(const QString& codart);

struct TestataDistributori {
    QDate oggi;
    QString dal, al;        // the texts of the result's date boxes
    bool perTitolo = false;
};

// The list, landscape on 650 x 450 units. `mew` holds the texts of the six
// total boxes; the shares are worked out over the first (none when it reads 0).
void stampaDistributori(Page& page, const TestataDistributori& testa, const QList<RigaDistributori>& righe,
                        const std::array<QString, 6>& mew);

// A row of the publisher result, as its grid shows it; an empty value prints
// as a blank cell.
struct RigaEditori {
    QString descrizione, editore, autore;
    std::optional<Currency> qua, valcop, ricarica, valven, cosmp, valcos, przpro;
};
// The rows from the grid's rows, by lower-case field names.
QList<RigaEditori> righeEditori(const QList<QVariantMap>& righe);

struct TestataEditori {
    QDate oggi;
    QString dal, al;
    bool perTitolo = false;
};

// The publisher result's list ("FATTURATO  EDITORI"), per publisher or per
// title, landscape on 650 x 450 units: a row whose top reaches 428 ends its
// page; the totals row follows the last row without a page check.
void stampaEditori(Page& page, const TestataEditori& testa, const QList<RigaEditori>& righe,
                   const std::array<QString, 6>& mew);

} // namespace Reports::Statistiche
