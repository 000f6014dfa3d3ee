#pragma once
// Searching the title catalogue: the criteria of the title search and how
// each becomes a condition on `articoli`, with every typed text a bound value
// matched literally (quotes, % and _ included).
//
// A word searched anywhere in the description or the author goes through an
// index on both engines: the full-text table of trigrams on SQLite, the
// trigram indexes on PostgreSQL (see titles/schema.cpp). A word shorter than
// three characters has no trigram: it is compared row by row, which the
// lists read a page at a time in description order, so a common short word
// still fills its first page quickly.

#include "ui/listing.h"

#include <QString>
#include <QVariantMap>

class Database;

struct CriteriTitoli {
    QString cod_articolo;          // the one title with this code (trailing blanks ignored)
    QString filtro_titolo;         // `desart` contains
    QString filtro_autore;         // `autore` contains
    QString des_editore_filtro;    // `editore` contains
    QString filtro_settore;        // `distrib` (distributor name) contains
    QString filtro_collana;        // `collana` contains
    QString filtro_settore_art;    // `settore` contains
    QString flag_non_inviati;      // "E": `tipart` other than "E"
    QString flag_non_depositati;   // "S": `depos` other than "S" (empty included)
    qint16 anno_sel = 0;           // creation year (0: any)
    qint16 mese_sel = 0;           // creation month; 0 with a year: the whole year
    // ">n", "<n" or "=n"; any other text sets no condition.
    QString filtro_giacenza;       // `qgia`
    QString filtro_giacenza2;      // `usato`
    QString filtro_venduto;        // `qven`
    QString filtro_acquistato;     // `qacq`
    QString filtro_resa;           // `qtares`

    // Any criterion other than the code is set: the list is partial.
    bool parziale() const;
};

// How this database searches words in titles and authors.
enum class RicercaTesto {
    TestoPieno, // SQLite: the full-text table finds the candidates
    Trigrammi,  // PostgreSQL: the trigram indexes serve the comparison as it stands
    Scansione,  // row by row (a SQLite database whose full-text table could not be made)
};
RicercaTesto ricercaTesto(Database& db);

// `column` (desart or autore) contains `typed`, whatever its case; empty
// text: no condition. `param` names the bound values.
SearchCondition titoloContiene(RicercaTesto how, const QString& column, const QString& typed, const QString& param);

// Every criterion that is set, joined with AND (empty: every title).
SearchCondition condizioneTitoli(RicercaTesto how, const CriteriTitoli& criteri);

// A quantity criterion: the comparison and its number; nullopt when the text
// does not begin with ">", "<" or "=". The number is read as a 16-bit whole
// number (none: 0).
struct ConfrontoQuantita {
    QChar op;
    qint16 numero = 0;
};
std::optional<ConfrontoQuantita> confrontoQuantita(const QString& text);
