#pragma once
// The publisher statistics (sta03): the archived counter sales (`venmo`) of
// one company and period, summed per publisher or per title into this
// workstation's rows of `stati01`. The lines are read once and summed by the
// group's own key, whatever order they come in; the workstation's rows are
// emptied and written in one transaction, so a run that fails leaves the
// result of the run before it.

#include "core/outcome.h"
#include "core/currency.h"
#include "reports/distributorstats.h"
#include "reports/testi.h"

#include <QVariantMap>
#include <array>

namespace Reports::Statistiche {

inline const QString kCodiceEditoreNonNumerico = QStringLiteral("Il codice Editore non contiene dati validi !!!");
inline const QString kEditoreInesistente =
    QStringLiteral("ATTENZIONE !!!! Codice Editore non esistente in Archivio ...");


enum class LivelloEditori {
    Editore,         // one row per publisher ("1")
    TitoloEditore,   // one row per title ("2")
};

// What the selection window hands to a run: its boxes as typed.
struct SceltaEditori {
    Testi testi = Testi::Tutti;
    LivelloEditori livello = LivelloEditori::Editore;
    qint16 codutente = 0;
    qint16 anno = 0;      // the "Anno" combo: the year when "Dalla Data" is empty
    QString data1;        // "Dalla Data"; empty: no lower bound
    QString data2;        // "Alla Data"; empty: no upper bound
    QString codice;       // "Codice"; empty: every publisher
    QString desforw;      // the publisher name box
    QString postazione;   // whose rows of the work table the run replaces
    QDate oggi;
};

struct EsitoEditori : Outcome {
    // refusal: the run did not start; the work table untouched
    qint64 letti = 0;                 // lines found; none: kNessunMovimento
    int righe = 0;                    // rows written
    qint16 anno_sel = 0;              // the year of the period
    QDate data_dal, data_al;          // invalid: no bound on that side
    qint32 cod_editore = 0;
    QString des_editore_filtro;       // the publisher chosen by code, or the name box's text
};

// A publisher name as the statistics compare it: first 45 characters, no
// trailing blanks, a name beginning "laterza" counted as "LATERZA".
QString chiaveEditore(const QString& editorev);

EsitoEditori calc_editori(Database& db, const SceltaEditori& scelta, const Avanzamento& avanzamento = {});

// --- The result (sta03w) -------------------------------------------------------

// The grid's query over this workstation's rows, ordered by `ordine`
// ("valcop", "desgru", "desart" or "qua"; anything else: "valcop"), highest
// first when `discendente`.
struct QueryRisultato {
    QString sql;
    QVariantMap values;
};
QueryRisultato queryRisultato(const QString& postazione, const QString& ordine, bool discendente);

struct TotaliRisultato {
    bool righe = false;   // the workstation has rows (totals and dates are shown)
    // 1 cover-price value, 2 copies, 3 sales, 4 average discount %, 5 costs,
    // 6 average margin %.
    std::array<Currency, 6> totali{};
};

// Each row's discount, 100 x (valcop - valven) / valcop, into `cosmp` and its
// margin, 100 x (valven - valcos) / valven, into `przpro` (each only where its
// divisor is not 0), in one transaction; and the totals of the rows.
TotaliRisultato caricaRisultato(Database& db, const QString& postazione);

// The publisher the detail window lists: empty for every publisher.
QString editoreDettaglio(const QString& testo);

} // namespace Reports::Statistiche
