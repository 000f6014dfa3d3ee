#pragma once
// The turnover statistics (sta10) and the purchase statistics (sta11) total,
// title by title, the invoice lines or the load lines of a period into the
// workstation's rows of a work table (stati01, stati03); the ABC list of
// purchases (sta12) lists, totals, prints and copies the average costs of
// those rows. No widgets: the windows hand the typed values in and show the
// outcome.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Database;
class Page;

namespace Reports::Statistiche {

inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kNessunMovimento = QStringLiteral("Attenzione !!! Per questa selezione non ci sono movimenti");
inline const QString kSelezioneFatture = QStringLiteral("Attendere. Selezione dati Fatture...");
inline const QString kSelezioneAcquisti = QStringLiteral("Attendere. Selezione dati ...");
inline const QString kCalcoloTotali = QStringLiteral("Attendere. Calcolo Totali Fatture per Articolo ...");

// A statistics date box: empty (no bound), or a date written with its
// separators ("15/03/2024"). Digits alone ("150324") and words are refused.
struct DataBox {
    bool valida = true;
    QDate data;   // invalid for an empty box
};
DataBox leggiData(const QString& text);

// The progress of a run: the bar runs 0 to 50004; each step adds 50000 / n
// (four decimals), and the value starts again from 0 once it is above 40000.
class Avanzamento {
public:
    static constexpr int kMassimo = 50004;
    explicit Avanzamento(qint64 documenti, std::function<void(int)> mostra = {});
    void passo();
    int valore() const { return int(valore_.wholeFloor()); }

private:
    Currency passo_;
    Currency valore_;
    std::function<void(int)> mostra_;
};

// What a run reports to its window as it goes: the status label and the bar.
struct Osservatore {
    std::function<void(const QString&)> stato;
    std::function<void(int)> barra;   // the bar's value
    std::function<void(bool)> barraVisibile;
};

// a / b rounded to `decimals`, ties to even, worked out exactly.
Currency quoziente(Currency a, Currency b, int decimals);
// a x b rounded to `decimals`, ties to even, worked out exactly.
Currency prodotto(Currency a, Currency b, int decimals);

// --- Turnover ---------------------------------------------------------------

struct SceltaFatturato {
    qint16 codutente = 0;
    QString postazione;
    QString data1w, data2w;   // the boxes' texts
    QString filtro_stato = QStringLiteral(" ");   // " " all, "1" in the price list, "2" outside it
};

struct EsitoStatistica : Outcome {
    // refusal: a date refused, or nothing to total: the message to show
    int titoli = 0;                   // rows written
    QDate data_dal, data_al;          // the period taken (invalid: no bound)
};

// Totals the company's invoice lines of the period into this workstation's
// rows of stati01, replaced in one transaction. A refused date leaves the
// rows untouched. Throws DbError; nothing is then written.
EsitoStatistica fatturato(Database& db, const SceltaFatturato& scelta, const Osservatore& osservatore = {});

// --- Purchases --------------------------------------------------------------

struct SceltaAcquisti {
    qint16 codutente = 0;
    QString postazione;
    QString data1w, data2w;
    QString codar1w, codar2w;   // the title range; a box counts when filled and not beginning with a blank
};

// Empties this workstation's rows of stati03.
void svuota(Database& db, const QString& postazione);

// Totals the company's load lines of the period and title range into this
// workstation's rows of stati03, replaced in one transaction. A refused date
// leaves the rows as they are. Throws DbError; nothing is then written.
EsitoStatistica acquisti(Database& db, const SceltaAcquisti& scelta, const Osservatore& osservatore = {});

// --- ABC list of purchases --------------------------------------------------

// The list's query: its head, this workstation's rows, and the order of the
// sort choice ("V" value, "A" description, "Q" copies) or of a search
// (ricerca "desart" or "codart" not below `testo`).
struct QueryAbc {
    QString sql;
    QVariantMap valori;
};
QueryAbc queryAbc(const QString& postazione, const QString& tipo_ordinamento);
QueryAbc queryRicerca(const QString& postazione, const QString& campo, const QString& testo);

struct RigaAbc {
    QString Codice, Descrizione, UM, Gruppo;
    std::optional<Currency> Costo_F, Costo_MP, Quantita, Valore_Costo;
};
QList<RigaAbc> righeAbc(Database& db, const QueryAbc& q);

// The two totals boxes: empty when the list is empty.
struct TotaliAbc {
    QString totcow, totscw;
};
TotaliAbc caltot(const QList<RigaAbc>& righe);
// The same over this workstation's whole list, summed by the database.
TotaliAbc caltot(Database& db, const QString& postazione);

// Copies each listed row's Costo_MP into its title's cosmp, in one
// transaction: titles that do not exist and rows without an average cost are
// passed over. Returns the titles written.
int aggiorna(Database& db, const QList<RigaAbc>& righe);

// The label of the period: "Acquisti dal " + from + " Al " + to (today when
// there is no upper bound; nothing for no lower bound).
QString periodo(QDate dal, QDate al, QDate oggi);

struct TestaAbc {
    QDate oggi;
    QString tipo_doc_stat;    // "F", "B", " ", or anything else: the title box empty
    QString des_utente;
    QString des_gruppo_sel;
    QString periodo;          // Label1
};
// Prints the list on a 450 x 650 page, 50 rows a page, the totals below the last row.
void stampa(Page& page, const TestaAbc& testa, const QList<RigaAbc>& righe, const TotaliAbc& totali);

} // namespace Reports::Statistiche
