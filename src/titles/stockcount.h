#pragma once
// The stock-count list: the titles on which the stock count of an inventory
// is taken, printed as a listing (450 x 650) with each title's code,
// description, distributor and stock, and a column where the counted copies
// are written by hand. Titles with stock show it in bold; titles without
// stock show their figure (0 or below) in plain type.

#include <QDate>
#include <QString>

class Database;
class Page;

namespace Titles {

struct SceltaConta {
    QString modo_elenco = QStringLiteral("4");   // "4" all, "5" with stock, "6" without stock
    // "1" by code, "2" alphabetical, "3" by distributor; a blank (no order
    // chosen) is the order shown chosen, by distributor.
    QString filtro_stato = QStringLiteral(" ");
    qint32 cod_distributore = 0;                 // 0: every distributor
    QString des_distributore;
};

// Draws the list on `page` (the caller ends the document); returns the
// titles listed. Throws DbError.
int stampaListaConta(Page& page, Database& db, const SceltaConta& scelta, QDate oggi, const QString& ditta);

} // namespace Titles
