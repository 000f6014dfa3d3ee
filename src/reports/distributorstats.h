#pragma once
// The distributor statistics (sta01): the archived counter sales (`venmo`,
// calc_ven) or the load lines (`ordinif`, calc_acq) of one company, year and
// period, summed per distributor or per title and distributor into this
// workstation's rows of `stati01`. The lines are read once; the rows of the
// workstation are emptied and written in one transaction, so a run that
// fails leaves the result of the run before it.

#include "core/masteritem.h"
#include "core/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

namespace Reports::Statistiche {

inline const QString kTutti = QStringLiteral("T U T T I");
inline const QString kNessunMovimento =
    QStringLiteral("ATTENZIONE !!!! Per questa selezione non ci sono movimenti ...");
inline const QString kDataNonCorretta = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kSocietaNonSelezionata = QStringLiteral("ATTENZIONE !!!. Società non selezionata");
inline const QString kCodiceNonNumerico = QStringLiteral("Il codice Distributore non contiene dati validi !!!");
inline const QString kDistributoreInesistente =
    QStringLiteral("ATTENZIONE !!!! Codice Distributore non esistente in Archivio ...");

enum class Dati { Vendite, Acquisti };
enum class Livello {
    Distributore,         // one row per distributor ("1")
    TitoloDistributore,   // one row per title and distributor ("2")
};

// What the selection window hands to a run: its boxes as typed.
struct SceltaDistributori {
    Dati dati = Dati::Vendite;
    Livello livello = Livello::Distributore;
    qint16 codutente = 0;
    qint16 anno_sel = 0;
    QString data1;        // "Dalla Data"; empty: no lower bound
    QString data2;        // "Alla Data"; empty: no upper bound
    QString codice;       // the distributor code box; empty: every distributor
    QString desforw;      // the distributor name box
    QString postazione;   // whose rows of the work table the run replaces
    QDate oggi;           // a date typed as day and month takes this year
};

// A refusal: the run did not start (the message, its style and the box to correct).
struct EsitoDistributori : Outcome {
    qint64 letti = 0;           // lines read; none: kNessunMovimento (the rows emptied)
    int righe = 0;              // rows written to the work table
    QDate data_dal, data_al;    // the period (invalid: no bound on that side)
    qint32 cod_distributore = 0;
    QString des_distrib_sel;    // the distributor named by the code, or the name box's text
};

// Told the progress counter after every line read.
using Avanzamento = std::function<void(int)>;

// The bar's next value: past 45000 it starts again, and every line adds 100,
// so it stays within the bar's range of 0 to 50004 however many lines come.
int passoAvanzamento(int contatore);

EsitoDistributori calc_ven(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento = {});
EsitoDistributori calc_acq(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento = {});
// calc_ven or calc_acq, as the kind of data says.
EsitoDistributori elabora(Database& db, const SceltaDistributori& scelta, const Avanzamento& avanzamento = {});

// The period a month of a year covers: its first and its last day, as the
// calendar has it (29 February in a leap year).
std::pair<QDate, QDate> periodoMese(int anno, int mese);

// The months of `mesi` in their order: each keyed by its number, shown by name.
QList<MasterItem> elencoMesi(Database& db);

// The checks both runs (per distributor, per publisher) make of their boxes.
// The period typed in "data1w" and "data2w" read into `dal` and `al`, an
// empty box being no bound; the first box holding no date (with
// `conSeparatori`, also digits alone) is refused, both bounds cleared.
std::optional<Refusal> leggiPeriodo(const QString& data1, const QString& data2, QDate oggi, bool conSeparatori,
                                    QDate& dal, QDate& al);
// The party typed in "codforw", looked up by `sql` (its code bound as :c,
// its name the first column): nullopt and nothing found for an empty box;
// refused with `nonNumerico` or `inesistente`.
struct ParteScelta {
    qint32 codice = 0;
    QString nome;   // right-trimmed
};
std::optional<Refusal> leggiParte(Database& db, const QString& typed, const QString& sql, const QString& nonNumerico,
                                  const QString& inesistente, std::optional<ParteScelta>& parte);

} // namespace Reports::Statistiche
