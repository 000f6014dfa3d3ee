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
// quickly. For the same reason a common word is searched by walking the
// titles in description order: the first page is there after a few
// thousand titles, where the index would list every match before the first
// page could be sorted out of them. Which way is cheaper is reckoned from
// counts of the program's own, without reading a title: on SQLite the
// trigram counts of the full-text index, kept in a table beside it
// (kTitleWordStats), and the titles of a word counted by the index when
// they cannot tell; on PostgreSQL the titles of each word counted through
// its trigram index the first time it is searched (kTitleWordCounts). There
// the list is then read with the planner held to the way chosen
// (SearchCondition::planner), whatever its statistics say.

#include "db/listquery.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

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
    Trigrammi,  // PostgreSQL: the trigram indexes find every title of the words, then sorted
    Scansione,  // row by row, in the list's order: common words, or a SQLite
                // database whose full-text table could not be made
    RaraTitolo, // PostgreSQL, two words: the titles of the title's word (the rarer)
                // on their own, the author's word compared on them
    RaraAutore, // the same, the author's word the rarer
};
// What this database offers.
RicercaTesto ricercaTesto(Database& db);
// What suits these criteria, the way that reads least for the first page:
// on SQLite, Scansione when the words are common enough that walking the
// description order fills a page sooner than the full-text query lists
// every match. A word is in at most the titles of its rarest trigram
// (kTitleWordStats): when the full-text query is cheaper even then, nothing
// else is read; else the titles of the word are counted by the full-text
// index, once (kept in `articoli_fts_parole` until the counts are made
// again). On PostgreSQL the titles of every word are counted through its
// trigram index, once (kTitleWordCounts), and the way is the trigram
// indexes, the walk or, for a title word with an author word, the rarer
// one's titles first. The counts are made again when the catalogue grew or
// shrank by a quarter since they were made (on PostgreSQL as its planner
// counts the rows; an import makes them with the index, an upgrade that
// folds the texts again with the folding); on PostgreSQL the program keeps
// the counts it read, and a search reads only whether they still hold. A
// word there of fewer than three letters (no trigram) walks the title order.
// `daRiga`: the way for the page that starts at that row of the list (the
// walk reads the rows of the pages before it again).
RicercaTesto ricercaTesto(Database& db, const CriteriTitoli& criteri, qsizetype daRiga = 0);

// PostgreSQL: the titles of each word searched, by column and folded word
// (`colonna`, `parola`, `titoli`, as SQLite's `articoli_fts_parole`), and
// under ("*", "") the titles when they were counted. Made with the trigram
// indexes (titles/schema.cpp), filled by ricercaTesto.
inline const QString kTitleWordCounts = QStringLiteral("articoli_parole");

// The counts of the full-text index, per column: for each trigram the titles
// that hold it and how many times it occurs, and under the column "*" the
// titles and the highest rowid when they were counted. Made with the
// index (titles/schema.cpp) and by ricercaTesto when out of date.
inline const QString kTitleWordStats = QStringLiteral("articoli_fts_stat");
// The statements that fill it from the full-text index (it exists, empty or not).
QStringList contaTrigrammi();

// What ricercaTesto weighs for these words (none: no words to weigh, or
// no counts): the titles counted, those estimated to hold every word (at
// most, or counted), the entries of the word index its query reads (on
// PostgreSQL the titles of each word), the titles the walk reads for the
// page from row `daRiga`; on PostgreSQL the titles of the title's word and
// of the author's, when searched by the index (counted as far as the choice
// needs: some two or three in a hundred of a large catalogue, a quarter of a
// small one, at least a thousand).
struct StimaParole {
    double titoli = 0;
    double trovati = 0;
    double voci = 0;
    double scorsi = 0;
    std::optional<double> delTitolo, dellAutore;
};
std::optional<StimaParole> stimaParole(Database& db, const CriteriTitoli& criteri, qsizetype daRiga = 0);

// Every criterion that is set, joined with AND (empty: every title). The
// condition is on `articoli` as the query names it; its order is `desart`.
SearchCondition condizioneTitoli(RicercaTesto how, const CriteriTitoli& criteri);

// The condition of the title list's page from row `daRiga`, in the way
// ricercaTesto chooses for it. On PostgreSQL, once the program holds the
// titles counted, it does not ask them first: the page's read checks them in
// the statement of its BEGIN (SearchCondition::check), and where they no
// longer hold the page is asked for again, its way chosen from the counts as
// they are now (ListModel::PageQuery). `via`: told the way.
SearchCondition paginaTitoli(Database& db, const CriteriTitoli& criteri, qsizetype daRiga = 0, RicercaTesto* via = nullptr);

// A quantity criterion: the comparison and its number; nullopt when the text
// does not begin with ">", "<" or "=". The number is read as a 16-bit whole
// number (none: 0).
struct ConfrontoQuantita {
    QChar op;
    qint16 numero = 0;
};
std::optional<ConfrontoQuantita> confrontoQuantita(const QString& text);

} // namespace Titles
