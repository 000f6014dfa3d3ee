#pragma once
// Searching the title catalogue: the criteria of the title search and how
// each becomes a condition on `articoli`, with every typed text a bound value
// matched literally (quotes, % and _ included) and whatever its case, the
// accented letters included.
//
// A word searched anywhere in the description or the author goes through an
// index on both engines: the full-text table of trigrams on SQLite, one query
// for every word typed, the trigram indexes on PostgreSQL (see
// titles/schema.cpp). A word shorter than three characters has no trigram: it
// is compared row by row, which the lists read a page at a time in
// description order, so a common short word still fills its first page
// quickly. For the same reason a common word (on a million titles, one in
// seventy has it or more) is searched on SQLite by walking the titles in
// description order: the first page is there after a few thousand titles at
// most, where the full-text query would list every match before the first
// page could be sorted out of them.

#include "db/listquery.h"

#include <QString>
#include <QVariantMap>

class Database;

namespace Titles {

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

// How the words typed are searched.
enum class RicercaTesto {
    TestoPieno, // SQLite: one full-text query finds the candidates of every word
    Trigrammi,  // PostgreSQL: the trigram indexes serve the comparisons as they stand
    Scansione,  // row by row, in the list's order: common words on SQLite, or a
                // SQLite database whose full-text table could not be made
};
// What this database offers.
RicercaTesto ricercaTesto(Database& db);
// What suits these criteria: on SQLite, Scansione when a sample of titles
// spread over the catalogue says the matches are common enough that walking
// the description order fills a page sooner than the full-text query lists
// every match.
RicercaTesto ricercaTesto(Database& db, const CriteriTitoli& criteri);

// Every criterion that is set, joined with AND (empty: every title). The
// condition is on `articoli` as the query names it; its order is `desart`.
SearchCondition condizioneTitoli(RicercaTesto how, const CriteriTitoli& criteri);

// A quantity criterion: the comparison and its number; nullopt when the text
// does not begin with ">", "<" or "=". The number is read as a 16-bit whole
// number (none: 0).
struct ConfrontoQuantita {
    QChar op;
    qint16 numero = 0;
};
std::optional<ConfrontoQuantita> confrontoQuantita(const QString& text);

} // namespace Titles
