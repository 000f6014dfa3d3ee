#pragma once
// The distributor statistics (sta01): the archived counter sales (`venmo`,
// calc_ven) or the load lines (`ordinif`, calc_acq) of one company, year and
// period, summed per distributor or per title and distributor into this
// workstation's rows of `stati01`. The lines are read once; the rows of the
// workstation are emptied and written in one transaction, so a run that
// fails leaves the result of the run before it.

#include "core/currency.h"
#include "core/masteritem.h"
#include "core/outcome.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Database;
class Query;

namespace Reports::Statistiche {

inline const QString kTutti = QStringLiteral("T U T T I");
inline const QString kNessunMovimento =
    QStringLiteral("ATTENZIONE !!!! Per questa selezione non ci sono movimenti ...");
inline const QString kDataNonCorretta = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kSocietaNonSelezionata = QStringLiteral("ATTENZIONE !!!. Società non selezionata");
inline const QString kCodiceNonNumerico = QStringLiteral("Il codice Distributore non contiene dati validi !!!");
inline const QString kDistributoreInesistente =
    QStringLiteral("ATTENZIONE !!!! Codice Distributore non esistente in Archivio ...");
inline const QString kPeriodoDueAnni =
    QStringLiteral("ATTENZIONE !!!! Il periodo selezionato deve essere compreso in un solo anno ...");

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
    qint16 anno_sel = 0;  // the "Anno" combo: the year when "Dalla Data" is empty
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
    qint16 anno_sel = 0;        // the year the lines were read in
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
// The year a run reads its lines in (they are kept by year): the from-date's,
// or `anno` when there is none, into `anno_sel`. A to-date in another year is
// refused: the lines of the other year would be left out unsaid.
std::optional<Refusal> leggiAnno(QDate dal, QDate al, qint16 anno, qint16& anno_sel);
// The party typed in "codforw", looked up by `sql` (its code bound as :c,
// its name the first column) into `codice` and `nome` (right-trimmed); an
// empty box finds nothing and leaves both as they are; refused with
// `nonNumerico` or `inesistente`.
std::optional<Refusal> leggiParte(Database& db, const QString& typed, const QString& sql, const QString& nonNumerico,
                                  const QString& inesistente, qint32& codice, QString& nome);

// The reading both runs make of their lines: one statement over the
// company's lines of a year and period, read once and summed into groups
// found by their own key (never by the line before), each group in the order
// its first line was read. The run says, through its hooks, what a line is
// worth and how its group is named.

// Where the lines are.
struct OrigineRighe {
    QString tabella;    // venmo, ordinif
    QString societa;    // the company column of the lines
    QString parte;      // the third column read: the distributor, the author
    QString copie;      // the column of the copies: sold, or arrived with the load
    bool usato;         // the used mark is read (counter sales)
    // The column of a sale line's kind: its value is its sold value
    // (valoreVenduto). Empty: a load line, worth its amount.
    QString tipo;
};

// The columns as the reading selects them, read by position: a year's lines
// are many (a run's hooks say `using namespace ColonnaRiga`).
namespace ColonnaRiga {
enum : int { kArticoli, kDescrizione, kParte, kEditorev, kQuantita, kPrezzo, kTotrig, kCostof, kUsato, kTipo };
}

// One group of lines, named by the columns of the row of `stati01` it becomes.
struct GruppoRighe {
    QString desgru, desart, codart, desfor;
    QString editore;    // the publisher whose discount the row takes; empty: none
    Currency valven, valcos, valcop, qua;
};

// What a run makes of a line that counts: its group's key, the name the
// group is given from it, and whether its figures add (a line that adds
// nothing still opens its group).
struct ClasseRiga {
    QString chiave;
    QString nome;
    bool somma = true;
};

struct LetturaRighe {
    OrigineRighe origine;
    qint16 codutente = 0;
    qint16 anno = 0;
    QDate dal, al;              // invalid: no bound on that side
    QString condizioni;         // the run's own conditions, each " AND ..."
    QVariantMap valori;         // and their values
    QString ordine;             // " ORDER BY ..."
    // The progress counter steps at every line read (true) or only at the lines that count.
    bool passoOgniRiga = true;
    // nullopt: the line does not count (neither read nor summed).
    std::function<std::optional<ClasseRiga>(const Query&)> classe;
    // A new group from its first line and that line's name.
    std::function<GruppoRighe(const Query&, const QString& nome)> nuovo;
    // Optional: every line that counts, its group and its name, before its figures add.
    std::function<void(GruppoRighe&, const QString& nome)> unisci;
};

struct RigheLette {
    QList<GruppoRighe> gruppi;
    qint64 letti = 0;           // the lines that counted
};

// Each line's figures add to its group: its value (a sale line's sold
// value, a load line's amount), its cost and cover price times its copies
// (each rounded to 2 decimals), its copies.
RigheLette leggiRighe(Database& db, const LetturaRighe& lettura, const Avanzamento& avanzamento);

// Each publisher's discount by `chiave` of its name, read once: the first
// publisher (by code) of a key.
QHash<QString, Currency> scontiEditori(Database& db, const std::function<QString(const QString&)>& chiave);

// This workstation's rows of `stati01` replaced by `righe` (values in the
// order of `campi`) in one transaction, as many rows to a statement as fit a
// batch: a per-title run of a year writes thousands of them.
void sostituisciRighe(Database& db, const QString& postazione, const QStringList& campi,
                      const QList<QVariantList>& righe);

} // namespace Reports::Statistiche
