#pragma once
// The catalogue's title a handheld terminal's code names, the one look-up
// every terminal import shares. The code is looked up as the terminal read
// it first (a shop that codes its titles by the whole EAN, as the demo
// does), then by its first 12 characters (the terminals' own rule: the
// title code is the EAN without its check digit). No widgets.

#include "db/query.h"

#include <QString>
#include <optional>

class Database;

namespace Stock::Terminale {

class CercaTitolo {
public:
    // `colonne`: the columns of `articoli` the caller reads from riga().
    CercaTitolo(Database& db, const QString& colonne);
    // The first form of `codice` (codeForms) that names a title: the code found, the
    // title's row current in riga(). Nothing when no form names one.
    std::optional<QString> cerca(const QString& codice);
    // `codice` alone, as given (a code another table gave, such as the EAN
    // table's title code).
    bool trova(const QString& codice);
    // The row of the title last found.
    const Query& riga() const { return q_; }

private:
    Query q_;
};

} // namespace Stock::Terminale
