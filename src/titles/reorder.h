#pragma once
// The reorder and return proposals: the reorder choice over the titles sold
// at the counter (`scelta`) with the working selection it numbers
// (`selart`), the titles in reorder, the return proposal of the titles that
// have not moved for a while, and the stock-value snapshot (`invtot`). The
// proposal and the snapshot work on the titles the title list's criteria
// select (condizioneTitoli), so they cover exactly the titles the list shows.
// No widgets here.

#include "core/currency.h"
#include "titles/titlesearch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

namespace Titles {

// The reorder choice is the working selection `selart`, rebuilt from the
// proposals in state "S" whose title is still in `articoli` (a deleted title
// leaves its proposal behind): all rows deleted, then one per title, `cnt`
// 1, 2, 3 ... by distributor, description, code. One transaction; returns
// the rows written. Throws DbError.
qint64 ricostruisciSelezione(Database& db);

// The list of the reorder choice: the selection's rows in its order, so
// that row n is position n. Columns: distrib, codart, desart, umart (the
// title's), quantita (copies sold since the proposal), qtario (reorder
// quantity), qgia (the title's stock).
QString elencoScelta();

// The titles in reorder: `qtario` above 0, by distributor, description,
// code. Columns: codart, desart, umart, qtario, qgia, distrib.
QString elencoRiordino();

// The idle period typed for the return proposal, in days: a whole number
// from 1; nullopt for anything else.
std::optional<int> periodoInattivita(const QString& typed);

// The return proposal over the titles the criteria select: `qtares` = the
// stock when the stock is above 0 and neither the last sale nor the last load
// falls on or after `oggi` less `giorni` days (an empty date is no movement),
// else 0. One update in one transaction, which writes only the titles whose
// proposal changes; returns how many did. Throws DbError.
qint64 proposteResa(Database& db, const CriteriTitoli& criteri, QDate oggi, int giorni);

// A stock-value snapshot: the titles the criteria select with stock above 0.
struct Inventario {
    qint64 nrtitoli = 0;
    qint64 giacenza = 0;   // Σ qgia
    Currency valpc;        // Σ qgia × prezzo
    Currency valcos;       // Σ valgia
    QString tipo;          // "TOTALE", or "PARZIALE" when a criterion narrows the list
};
// Works the snapshot out and writes it as one row of `invtot` for the
// company, taken at `ora`. One transaction. Throws DbError.
Inventario registraInventario(Database& db, qint16 codutente, const CriteriTitoli& criteri, const QDateTime& ora);

} // namespace Titles
