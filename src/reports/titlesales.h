#pragma once
// The title sales detail (sta03v): one publisher's archived counter-sale
// lines (`venmo`) of a company, year and period, the lines its statistics
// run read ("Selezione  testi"), with their totals; the margin of each line
// rewritten at load and the lines' costs taken again from the titles on
// request, each in one transaction.

#include "core/currency.h"
#include "reports/testi.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>

class Database;

namespace Reports::Statistiche {

inline const QString kSelezionareTesto = QStringLiteral("ATTENZIONE !!!. Selezionare prima un Testo ...");

// What the opener hands over: company, year, period and publisher.
struct SceltaDettaglio {
    qint16 codutente = 0;
    qint16 anno_sel = 0;
    QDate data_dal;               // invalid: no lower bound
    QDate data_al;                // invalid: no upper bound
    QString des_editore_filtro;   // empty: every publisher
    Testi testi = Testi::Tutti;   // the run's choice: which lines it read (vouchers only under "Abbuoni")
};

// The grid's query: its columns in the grid's order, one place for every row.
struct QueryDettaglio {
    QString sql;
    QVariantMap values;
};
QueryDettaglio queryDettaglio(const SceltaDettaglio& scelta);

struct TotaliDettaglio {
    bool righe = false;   // the selection holds lines (the boxes are filled)
    // 1 cover-price value, 2 always 0, 3 sales (the lines' sold values, as
    // the statistics count them), 4 average discount %, 5 costs, 6 average
    // margin %.
    std::array<Currency, 6> totali{};
    int margini = 0;      // lines whose stored margin changed
};

// The totals of the lines, and each sold line's margin,
// 100 x (PrzSco - Costo) / PrzSco, written where it changed (a free copy
// keeps its own). One transaction.
TotaliDettaglio caricaDettaglio(Database& db, const SceltaDettaglio& scelta);

// Every listed line takes its title's current cost (`articoli.costo`); a line
// whose title is missing keeps its own. Only the lines whose cost changes are
// written, in one transaction; returns how many.
int aggiornaCosti(Database& db, const SceltaDettaglio& scelta);

} // namespace Reports::Statistiche
