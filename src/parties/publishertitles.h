#pragma once
// The publisher's conditions carried into all of its titles (`articoli`
// whose `editore` is the publisher's name): the purchase discount and the
// cost that follows from it, the sale discount and the public price that
// follows from it, and the publisher's distributor. No widgets here.
//
// A title whose discount is blocked (`codafo` "XXXXXXXXXX") keeps its sale
// discount and its public price; an empty or Null mark is no block.

#include "core/currency.h"

#include <QString>
#include <functional>

class Database;

namespace Parties {

struct CondizioniEditore {
    QString editore;        // the name the titles carry; an empty or blank name names no title
    double sco1 = 0;        // purchase discount, percent
    Currency scoven;        // sale discount, percent
    qint32 coddistrib = 0;  // the publisher's distributor
    QString dscdistrib;
    bool arrotonda = false; // the company rounds its sale prices
};

// The public price of a title with cover price `prezzo`: less the sale
// discount, to four decimals; with `arrotonda`, moved up to the house's
// endings on its exact fraction, the table chosen by the whole part of the
// cover price (11 or more: .50 and the next whole). A cover price of 0 gives 0.
Currency prezzoPubblicoEditore(Currency prezzo, Currency scoven, bool arrotonda);

// The cost: cover price less the purchase discount, to the cent.
Currency costoEditore(Currency prezzo, double sco1);

// Rewrites the publisher's titles in one transaction and returns how many;
// `progress` hears of each title done (done, total). A title without a cover
// price counts as priced 0. Throws DbError.
int aggiornaTitoliEditore(Database& db, const CondizioniEditore& c,
                          const std::function<void(int, int)>& progress = {});

} // namespace Parties
