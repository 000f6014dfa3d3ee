#include "titles/titlesearch.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "titles/schema.h"
#include "titles/titlerecord.h"
#include "core/boxvalues.h"
#include "core/textconv.h"

#include <QDate>
#include <QMutex>

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Titles {

bool CriteriTitoli::parziale() const
{
    for (const QString* t : {&filtro_titolo, &filtro_autore, &des_editore_filtro, &filtro_settore, &filtro_collana,
                             &filtro_settore_art})
        if (!t->isEmpty()) return true;
    for (const QString* q : {&filtro_giacenza, &filtro_giacenza2, &filtro_venduto, &filtro_acquistato, &filtro_resa})
        if (confrontoQuantita(*q)) return true;
    return flag_non_inviati == u"E" || flag_non_depositati == u"S" || anno_sel != 0;
}

namespace {

// The rows a list reads at a time.
constexpr int kPagina = 200;
// What the two ways cost on SQLite, in the unit of a title the full-text
// query finds (read, compared again and sorted: some microseconds on a
// million titles): an entry of the full-text index read, and a title the
// walk reads in description order, comparing the folded texts its index
// holds. Measured by bench_lis01, which prints where the ways cross
// (between a word in 0.3 % and one in 0.6 % of the titles).
constexpr double kVoce = 0.01;
constexpr double kTrovato = 1.0;
constexpr double kScorso = 0.15;
// And on PostgreSQL, in the unit of a title its trigram index finds (read
// from the table, compared again, sorted: some 3.5 microseconds on
// 1,000,000 titles on disk), every way serial and without JIT: a title of a
// word's in its bitmap (two words' bitmaps are ANDed), a title the walk of
// the description order reads (its row fetched and compared), and a title of
// the rarer of two words read and the other word compared on it. Measured
// by bench_lis01 on 1,000,000 titles with words and pairs of every share
// from 0.01 % to 15 %: a found title 3.6-4 us, a title walked 2-2.6 us on a
// short walk and 3.3-4.4 us on a long one (its rows further apart), so that
// the bare ways cross between a word in 1 % and one in 2 % of the titles; a
// title of a word's bitmap ANDed with another's 0.15-0.3 us.
constexpr double kVocePg = 0.05;
constexpr double kTrovatoPg = 1.0;
constexpr double kScorsoPg = 0.8;
constexpr double kChiavePg = 2.3;
// A criterion that the counts do not know keeps, as far as the walk is
// concerned, one title in ten.
constexpr double kAltroCriterio = 0.1;

// The words searched in the description and the author: column, text, name
// of its bound value, the column that holds it folded.
struct Parola {
    QString column;
    const QString* typed;
    QString param;
    QString folded;
};
QList<Parola> parole(const CriteriTitoli& k)
{
    return {{u"desart"_s, &k.filtro_titolo, u"titolo"_s, kFoldedTitle},
            {u"autore"_s, &k.filtro_autore, u"autore"_s, kFoldedAuthor}};
}

// A word the full-text table can find: one trigram at least, and none of
// the letters whose upper case the search takes from elsewhere ("ı" is "I",
// "ſ" is "S", "µ" a Greek letter), which the table's own folding leaves as
// they are: such a word is compared row by row.
bool indicizzabile(const QString& typed)
{
    return typed.size() >= 3 && !typed.contains(u'ı') && !typed.contains(u'ſ') && !typed.contains(u'µ');
}

// A word the trigram indexes of PostgreSQL can find: three letters or
// digits in a row (pg_trgm takes the trigrams of a pattern from its runs of
// them; a word with none would read the whole index).
bool trigrammabile(const QString& typed)
{
    int run = 0;
    for (const QChar c : typed) {
        run = c.isLetterOrNumber() ? run + 1 : 0;
        if (run == 3) return true;
    }
    return false;
}

// Words typed (of the title, of the author), none of which a trigram index
// of PostgreSQL finds.
bool parolaSenzaTrigrammi(const CriteriTitoli& k)
{
    bool typed = false;
    for (const Parola& p : parole(k)) {
        if (p.typed->isEmpty()) continue;
        if (trigrammabile(*p.typed)) return false;
        typed = true;
    }
    return typed;
}

// A word the engine's own index finds.
bool cercabile(Engine engine, const QString& typed)
{
    return engine == Engine::Postgres ? trigrammabile(typed) : indicizzabile(typed);
}

// The criteria other than the indexed words, which only the walk pays for.
int altriCriteri(Engine engine, const CriteriTitoli& k)
{
    int n = 0;
    for (const Parola& p : parole(k))
        if (!p.typed->isEmpty() && !cercabile(engine, *p.typed)) ++n;
    for (const QString* t : {&k.des_editore_filtro, &k.filtro_settore, &k.filtro_collana, &k.filtro_settore_art})
        if (!t->isEmpty()) ++n;
    for (const QString* q : {&k.filtro_giacenza, &k.filtro_giacenza2, &k.filtro_venduto, &k.filtro_acquistato, &k.filtro_resa})
        if (confrontoQuantita(*q)) ++n;
    if (k.flag_non_inviati == u"E") ++n;
    if (k.flag_non_depositati == u"S") ++n;
    if (k.anno_sel != 0) ++n;
    return n;
}

// The counts were made when the titles (or, on SQLite, the highest rowid)
// were `counted`; `now` they are another: made again once the titles grew
// or shrank by a quarter.
bool superate(double counted, double now)
{
    return now > counted * 1.25 + 100 || now < counted * 0.8 - 100;
}

void contaDiNuovo(Database& db)
{
    Transaction tx(db);
    for (const QString& sql : contaTrigrammi()) db.execute(sql);
    tx.commit();
}

// A word's trigrams as the index holds them (its case folding).
QStringList trigrammi(const QString& typed)
{
    const QString folded = typed.toLower();
    QStringList out;
    for (qsizetype i = 0; i + 3 <= folded.size(); ++i) out.append(folded.mid(i, 3));
    return out;
}

// The planner's settings of each way on PostgreSQL: the trigram indexes'
// bitmaps (for the rarer of two words its own alone), or the walk of the
// description order.
// Either way runs as planned for it, whatever the estimate of its rows: on
// one process (the workers' start and their gathering cost more than a page
// read this way takes, and a walk the estimate thinks long became a Gather
// Merge of several walks) and without compiling its expressions (JIT, some
// hundred milliseconds the estimate of a long read brings on).
const PlannerSettings& perTrigrammi()
{
    static const PlannerSettings s{{u"enable_seqscan"_s, u"off"_s},
                                   {u"enable_indexscan"_s, u"off"_s},
                                   {u"jit"_s, u"off"_s},
                                   {u"max_parallel_workers_per_gather"_s, u"0"_s}};
    return s;
}
const PlannerSettings& perScansione()
{
    // Its sort only within a description (the index holds no code): never
    // the whole of the titles read and sorted.
    static const PlannerSettings s{{u"enable_seqscan"_s, u"off"_s},
                                   {u"enable_bitmapscan"_s, u"off"_s},
                                   {u"enable_sort"_s, u"off"_s},
                                   {u"jit"_s, u"off"_s},
                                   {u"max_parallel_workers_per_gather"_s, u"0"_s}};
    return s;
}

// The titles of two words together, as chance has it, and the titles the
// walk reads for the page that starts at row `daRiga` (those of the pages
// before it too), which what else is asked thins further.
void pesa(StimaParole& s, const QList<double>& matches, int others, qsizetype daRiga)
{
    s.trovati = s.titoli;
    for (double m : matches) s.trovati *= m / s.titoli;
    const double share = s.trovati / s.titoli * std::pow(kAltroCriterio, others);
    s.scorsi = share > 0 ? std::min(s.titoli, (double(daRiga) + kPagina) / share) : s.titoli;
}

// A word's count kept for the next search of it: two workstations counting
// the same word at once keep the larger; a count lost is counted again.
void tieni(Database& db, const QString& table, const QString& column, const QString& word, double n)
{
    try {
        Transaction tx(db, Durability::UntilNextFull);
        // A word counted further (PostgreSQL) keeps the larger count.
        run(db,
            u"INSERT INTO %1 (colonna, parola, titoli) VALUES (:c, :p, :n) ON CONFLICT (colonna, parola) DO UPDATE "
            "SET titoli = CASE WHEN excluded.titoli > %1.titoli THEN excluded.titoli ELSE %1.titoli END"_s.arg(table),
            {{u"c"_s, column}, {u"p"_s, word}, {u"n"_s, qint64(n)}});
        tx.commit();
    } catch (const DbError&) {
        // Counted again next time.
    }
}

} // namespace

RicercaTesto ricercaTesto(Database& db)
{
    if (db.engine() == Engine::Postgres) return RicercaTesto::Trigrammi;
    // Found by its name in the schema SQLite holds in memory, not by reading
    // the whole schema table.
    const QVariant found = scalar(db, u"SELECT 1 FROM pragma_table_info(:n) LIMIT 1"_s, {{u"n"_s, kTitleFullText}});
    return found.isValid() ? RicercaTesto::TestoPieno : RicercaTesto::Scansione;
}

QStringList contaTrigrammi()
{
    return {
        u"DELETE FROM articoli_fts_stat"_s,
        u"CREATE TABLE IF NOT EXISTS articoli_fts_parole (colonna TEXT NOT NULL, parola TEXT NOT NULL, "
        "titoli INTEGER, PRIMARY KEY (colonna, parola)) WITHOUT ROWID"_s,
        u"DELETE FROM articoli_fts_parole"_s,
        u"CREATE VIRTUAL TABLE IF NOT EXISTS temp.articoli_fts_voci USING fts5vocab(main, articoli_fts, col)"_s,
        u"INSERT INTO articoli_fts_stat (colonna, chiave, titoli, volte) "
        "SELECT col, term, doc, cnt FROM temp.articoli_fts_voci"_s,
        u"DROP TABLE temp.articoli_fts_voci"_s,
        u"INSERT INTO articoli_fts_stat (colonna, chiave, titoli, volte) "
        "SELECT '*', '', COUNT(*), COALESCE(MAX(rowid), 0) FROM articoli"_s,
    };
}

namespace {

// A word as the full-text query looks for it: a phrase in its column.
QString frase(const QString& column, const QString& typed)
{
    return u"%1 : \"%2\""_s.arg(column, QString(typed).replace(u'"', u"\"\""_s));
}

// The titles holding a word, counted by the full-text index up to `tetto`
// once, and kept until the counts are made again (a word searched once is
// searched again).
double contata(Database& db, const QString& column, const QString& typed, double tetto)
{
    const QString folded = typed.toLower();
    const QVariant kept = scalar(db, u"SELECT titoli FROM articoli_fts_parole WHERE colonna = :c AND parola = :p"_s,
                                 {{u"c"_s, column}, {u"p"_s, folded}});
    if (kept.isValid()) return kept.toDouble();
    const double n = scalar(db,
                            u"SELECT COUNT(*) FROM (SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :m "
                            "LIMIT :tetto)"_s,
                            {{u"m"_s, frase(column, typed)}, {u"tetto"_s, qint64(tetto)}})
                         .toDouble();
    tieni(db, u"articoli_fts_parole"_s, column, folded, n);
    return n;
}

std::optional<StimaParole> stimaTestoPieno(Database& db, const CriteriTitoli& k, qsizetype daRiga)
{
    struct Cercata {
        QString column;
        QString typed;
        QStringList tri;
        double most = 0;
    };
    QList<Cercata> words;
    for (const Parola& p : parole(k))
        if (indicizzabile(*p.typed)) words.append({p.column, *p.typed, trigrammi(*p.typed)});
    if (words.isEmpty()) return std::nullopt;
    // Every count needed in one reading, each found by its key: the trigrams
    // and the titles counted.
    QStringList keys{u"(colonna = '*' AND chiave = '')"_s};
    QVariantMap values;
    for (const Cercata& w : words)
        for (const QString& t : w.tri) {
            const QString n = QString::number(keys.size());
            keys.append(u"(colonna = :c%1 AND chiave = :k%1)"_s.arg(n));
            values.insert(u"c"_s + n, w.column);
            values.insert(u"k"_s + n, t);
        }
    const QString sql =
        u"SELECT colonna, chiave, titoli, volte FROM articoli_fts_stat WHERE %1"_s.arg(keys.join(u" OR "_s));
    QHash<QString, std::pair<double, double>> counts;
    const auto read = [&] {
        counts.clear();
        Query q = run(db, sql, values);
        while (q.next())
            counts.insert(q.value(0).toString() + u'\n' + q.value(1).toString(),
                          {q.value(2).toDouble(), q.value(3).toDouble()});
    };
    StimaParole s;
    try {
        read();
        const auto counted = counts.value(u"*\n"_s, {-1.0, -1.0});
        const double now = scalar(db, u"SELECT COALESCE(MAX(rowid), 0) FROM articoli"_s).toDouble();
        if (counted.first < 0 || superate(counted.second, now)) {
            contaDiNuovo(db);
            read();
        }
        s.titoli = counts.value(u"*\n"_s).first;
        if (s.titoli <= 0) return std::nullopt;
        // A word is in at most the titles of its rarest trigram; the full-text
        // query reads the entries of every trigram.
        for (Cercata& w : words) {
            w.most = s.titoli;
            for (const QString& t : w.tri) {
                const double titles = counts.value(w.column + u'\n' + t, {0.0, 0.0}).first;
                w.most = std::min(w.most, titles);
                s.voci += titles;
            }
        }
        const int others = altriCriteri(Engine::Sqlite, k);
        QList<double> most;
        for (const Cercata& w : words) most.append(w.most);
        pesa(s, most, others, daRiga);
        // The full-text query is cheaper even were the words in as many
        // titles as their rarest trigrams: it is, whatever they hold.
        if (kScorso * s.scorsi >= kVoce * s.voci + kTrovato * s.trovati) return s;
        // Else the trigrams cannot tell a common word from a rare one made of
        // common trigrams: the titles of each word are counted (once).
        QList<double> exact;
        for (const Cercata& w : words) exact.append(w.most > 0 ? contata(db, w.column, w.typed, w.most) : 0.0);
        pesa(s, exact, others, daRiga);
    } catch (const DbError&) {
        // No counts (the index could not be made): nothing to weigh.
        return std::nullopt;
    }
    return s;
}

// PostgreSQL: a word's titles, counted once through its trigram index up to
// `tetto`, and kept (kTitleWordCounts) until the counts are made again.
double contataTrigrammi(Database& db, const Parola& p, const QString& folded, double tetto)
{
    SearchCondition c = searchCondition(SearchRule{SearchRule::Match::Contains, p.column, {}, p.folded}, *p.typed, u"p"_s);
    c.values.insert(u"tetto"_s, qint64(tetto));
    double n = 0;
    readPlanned(db, perTrigrammi(), [&] {
        n = scalar(db, u"SELECT COUNT(*) FROM (SELECT 1 FROM articoli WHERE %1 LIMIT :tetto) AS n"_s.arg(c.condition),
                   c.values)
                .toDouble();
    });
    tieni(db, kTitleWordCounts, p.column, folded, n);
    return n;
}

// PostgreSQL: the counts of a database as this program read them, by its
// address: the titles when they were counted and the words read since, by
// column and folded word. A search reads only whether they still hold (the
// titles counted, the planner's own count of the table); a word it read
// once it takes from here.
struct ContiLetti {
    double titoli = -1;
    QHash<QString, double> parole;
};
ContiLetti& contiLetti(const QString& address)
{
    static QHash<QString, ContiLetti> letti;
    return letti[address];
}
ContiLetti& contiLetti(const Database& db)
{
    return contiLetti(db.address());
}
QMutex& contiInUso()
{
    static QMutex m;
    return m;
}

// Where the walk and the trigram indexes cost alike for one word in a
// catalogue of `titoli`: its titles n where the walk's page, read among
// titoli / n titles each, costs what the n titles found do.
double incrocio(double titoli)
{
    return std::sqrt(kScorsoPg * kPagina * titoli / (kVocePg + kTrovatoPg));
}

// The titles counted and the planner's own count of the table's rows (kept
// by ANALYZE and VACUUM; negative while none has run), in one row.
QString contiTenuti()
{
    return u"SELECT (SELECT titoli FROM %1 WHERE colonna = '*' AND parola = ''), "
           "CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = CAST('articoli' AS regclass)"_s.arg(kTitleWordCounts);
}

// The titles counted as that row tells them (-1: none counted), and whether
// they are to be counted again: none counted, or the titles grew or shrank by
// a quarter since.
std::pair<double, bool> contiDi(const QVariantList& row)
{
    const double counted = row.size() < 2 || row.at(0).isNull() ? -1.0 : row.at(0).toDouble();
    const double now = row.size() < 2 ? -1.0 : row.at(1).toDouble();
    return {counted, counted < 0 || (now >= 0 && superate(counted, now))};
}

// PostgreSQL: the titles counted and the counts of the words asked.
// `piuTardi`: when the program already holds the titles counted, they are
// not asked now, and it is told so; the caller checks them with its read
// (verificaConti).
std::optional<StimaParole> stimaTrigrammi(Database& db, const CriteriTitoli& k, qsizetype daRiga, bool* piuTardi = nullptr)
{
    struct Cercata {
        Parola p;
        QString folded;
        std::optional<double> titles;
    };
    QList<Cercata> words;
    for (const Parola& p : parole(k))
        if (trigrammabile(*p.typed)) words.append({p, searchFold(*p.typed), std::nullopt});
    if (words.isEmpty()) return std::nullopt;
    StimaParole s;
    try {
        const auto titlesCounted = [&] {
            Query q = run(db, contiTenuti());
            QVariantList row;
            if (q.next()) row = {q.value(0), q.value(1)};
            return contiDi(row);
        };
        const QMutexLocker lock(&contiInUso());
        ContiLetti& letti = contiLetti(db);
        const bool held = piuTardi && letti.titoli > 0;
        if (piuTardi) *piuTardi = held;
        double counted = letti.titoli;
        if (!held) {
            bool again = false;
            std::tie(counted, again) = titlesCounted();
            if (again) {
                Transaction tx(db, Durability::UntilNextFull);
                run(db, u"DELETE FROM %1"_s.arg(kTitleWordCounts));
                // Two workstations counting again at once: the first one's stays.
                run(db, u"INSERT INTO %1 (colonna, parola, titoli) SELECT '*', '', COUNT(*) FROM articoli "
                        "ON CONFLICT (colonna, parola) DO NOTHING"_s.arg(kTitleWordCounts));
                tx.commit();
                counted = titlesCounted().first;
                letti = ContiLetti{};
            }
            // Counted again elsewhere (a first load, an upgrade): read again.
            if (letti.titoli != counted) letti = ContiLetti{counted, {}};
        }
        s.titoli = counted;
        if (s.titoli <= 0) return std::nullopt;
        // The words not read yet, in one reading.
        QStringList keys;
        QVariantMap values;
        for (const Cercata& w : std::as_const(words)) {
            if (letti.parole.contains(w.p.column + u'\n' + w.folded)) continue;
            const QString n = QString::number(keys.size());
            keys.append(u"(colonna = :c%1 AND parola = :p%1)"_s.arg(n));
            values.insert(u"c"_s + n, w.p.column);
            values.insert(u"p"_s + n, w.folded);
        }
        if (!keys.isEmpty()) {
            Query q = run(db, u"SELECT colonna, parola, titoli FROM %1 WHERE %2"_s.arg(kTitleWordCounts, keys.join(u" OR "_s)),
                          values);
            while (q.next()) letti.parole.insert(q.value(0).toString() + u'\n' + q.value(1).toString(), q.value(2).toDouble());
        }
        // A word is counted as far as the choice needs. Alone (nothing else
        // asked), some way past where the walk and the trigram indexes cross
        // for it (a word with more titles goes with the walk whatever their
        // number); with anything else up to a quarter of the titles (two
        // common words may still find few titles together), a count kept
        // that stopped where a word alone stops counted further. At least a
        // thousand titles, whatever the catalogue.
        const double tettoSola = std::max(1000.0, std::ceil(std::min(s.titoli / 4, 2 * incrocio(s.titoli))));
        const int others = altriCriteri(Engine::Postgres, k);
        const double tetto = words.size() > 1 || others > 0 ? std::max(1000.0, std::ceil(s.titoli / 4)) : tettoSola;
        QList<double> exact;
        for (Cercata& w : words) {
            const QString key = w.p.column + u'\n' + w.folded;
            const auto kept = letti.parole.constFind(key);
            // Stopped short: counted alone up to its cap, which it reached
            // (a count made further, with another word, is whole).
            const bool fermata = kept != letti.parole.cend() && *kept == tettoSola && tetto > tettoSola;
            w.titles = kept != letti.parole.cend() && !fermata ? *kept : contataTrigrammi(db, w.p, w.folded, tetto);
            letti.parole.insert(key, *w.titles);
            exact.append(*w.titles);
            s.voci += *w.titles;
            (w.p.column == u"desart" ? s.delTitolo : s.dellAutore) = *w.titles;
        }
        pesa(s, exact, others, daRiga);
    } catch (const DbError&) {
        // No counts (the trigram indexes could not be made): nothing to weigh.
        return std::nullopt;
    }
    return s;
}

} // namespace

std::optional<StimaParole> stimaParole(Database& db, const CriteriTitoli& k, qsizetype daRiga)
{
    return db.engine() == Engine::Postgres ? stimaTrigrammi(db, k, daRiga) : stimaTestoPieno(db, k, daRiga);
}

namespace {

// The way of ricercaTesto; `piuTardi` as for stimaTrigrammi.
RicercaTesto scegli(Database& db, const CriteriTitoli& k, qsizetype daRiga, bool* piuTardi)
{
    const RicercaTesto how = ricercaTesto(db);
    if (how == RicercaTesto::Scansione) return how;
    // The one title of a code: its key finds it, whatever the words.
    if (!TitleCode::of(k.cod_articolo).blank) return how;
    // PostgreSQL: words of which no trigram index holds anything (fewer
    // than three letters or digits in a row) walk the title order, which
    // fills a page of a word in one title in a hundred after some twenty
    // thousand titles; read by the trigram indexes they would read every
    // entry of them, and a plain scan every title before the first row.
    if (how == RicercaTesto::Trigrammi && parolaSenzaTrigrammi(k)) return RicercaTesto::Scansione;
    const std::optional<StimaParole> s =
        db.engine() == Engine::Postgres ? stimaTrigrammi(db, k, daRiga, piuTardi) : stimaTestoPieno(db, k, daRiga);
    if (!s) return how;
    if (how == RicercaTesto::TestoPieno) {
        const double fullText = kVoce * s->voci + kTrovato * s->trovati;
        const double walk = kScorso * s->scorsi;
        return walk < fullText ? RicercaTesto::Scansione : how;
    }
    // PostgreSQL: the cheapest of the trigram indexes, the walk and, for two
    // words, the rarer word's titles by their code.
    RicercaTesto best = RicercaTesto::Trigrammi;
    double cost = kVocePg * s->voci + kTrovatoPg * s->trovati;
    if (kScorsoPg * s->scorsi < cost) {
        best = RicercaTesto::Scansione;
        cost = kScorsoPg * s->scorsi;
    }
    if (s->delTitolo && s->dellAutore) {
        const double rara = std::min(*s->delTitolo, *s->dellAutore);
        if ((kVocePg + kChiavePg) * rara < cost)
            best = *s->delTitolo <= *s->dellAutore ? RicercaTesto::RaraTitolo : RicercaTesto::RaraAutore;
    }
    return best;
}

// PostgreSQL: the check a read makes of the titles counted that the way was
// chosen from without asking them: they no longer hold when they were
// counted again (another workstation, a first load) or are to be counted
// again; the next choice then asks them.
ReadCheck verificaConti(const Database& db)
{
    const QString address = db.address();
    double chosenFrom = 0;
    {
        const QMutexLocker lock(&contiInUso());
        chosenFrom = contiLetti(db).titoli;
    }
    return ReadCheck{contiTenuti(), [address, chosenFrom](const QVariantList& row) {
                         const auto [counted, again] = contiDi(row);
                         if (counted == chosenFrom && !again) return true;
                         const QMutexLocker lock(&contiInUso());
                         ContiLetti& letti = contiLetti(address);
                         if (letti.titoli == chosenFrom) letti.titoli = -1;
                         return false;
                     }};
}

} // namespace

RicercaTesto ricercaTesto(Database& db, const CriteriTitoli& k, qsizetype daRiga)
{
    return scegli(db, k, daRiga, nullptr);
}

SearchCondition paginaTitoli(Database& db, const CriteriTitoli& k, qsizetype daRiga, RicercaTesto* via)
{
    bool piuTardi = false;
    const RicercaTesto how = scegli(db, k, daRiga, &piuTardi);
    if (via) *via = how;
    SearchCondition c = condizioneTitoli(how, k);
    if (piuTardi) c.check = verificaConti(db);
    return c;
}

std::optional<ConfrontoQuantita> confrontoQuantita(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    const QChar op = text.front();
    if (op != u'>' && op != u'<' && op != u'=') return std::nullopt;
    return ConfrontoQuantita{op, qint16(leadingWhole(text.mid(1), 16))};
}

SearchCondition condizioneTitoli(RicercaTesto how, const CriteriTitoli& k)
{
    QStringList parts;
    QVariantMap values;
    const auto add = [&](const SearchCondition& c) {
        if (c.condition.isEmpty()) return;
        parts.append(c.condition);
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) values.insert(it.key(), it.value());
    };
    const TitleCode code = TitleCode::of(k.cod_articolo);
    if (!code.blank) {
        parts.append(codeCondition(u"codart"_s));
        values.insert(codeValues(code));
    }
    // The words in the description and the author. Every one is compared as
    // typed; on SQLite the full-text table first finds the titles that hold
    // them all, in one query: a phrase of each word (its quotes doubled) in
    // its column, which for trigrams is the text anywhere. On PostgreSQL the
    // rarer of two words may go first: only its trigram index is read (never
    // ANDed with the other word's bitmap, far larger), the other word
    // compared on its titles as they are read: its column is compared
    // through an expression no index holds (the same text, `|| ''`), which
    // leaves the planner no index of it to take.
    QStringList phrases;
    bool trigrams = false;
    const bool rarerFirst = how == RicercaTesto::RaraTitolo || how == RicercaTesto::RaraAutore;
    for (const Parola& p : parole(k)) {
        // The folding the database keeps beside the title (and, on
        // PostgreSQL, under the trigram indexes).
        const bool other = rarerFirst && (how == RicercaTesto::RaraTitolo) != (p.column == u"desart");
        const QString folded = other ? u"(%1 || '')"_s.arg(p.folded) : p.folded;
        add(searchCondition(SearchRule{SearchRule::Match::Contains, p.column, {}, folded}, *p.typed, p.param));
        if (how == RicercaTesto::TestoPieno && indicizzabile(*p.typed))
            phrases.append(frase(p.column, *p.typed));
        trigrams = trigrams || trigrammabile(*p.typed);
    }
    if (!phrases.isEmpty()) {
        parts.prepend(u"articoli.rowid IN (SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :parole)"_s);
        values.insert(u"parole"_s, phrases.join(u" AND "_s));
    }
    const QList<std::pair<QString, const QString*>> contains{
        {u"editore"_s, &k.des_editore_filtro},
        {u"distrib"_s, &k.filtro_settore},
        {u"collana"_s, &k.filtro_collana},
        {u"settore"_s, &k.filtro_settore_art},
    };
    for (const auto& [column, text] : contains)
        add(searchCondition(SearchRule{SearchRule::Match::Contains, column, {}}, *text, column));
    if (k.flag_non_inviati == u"E") parts.append(u"(tipart IS NULL OR tipart <> 'E')"_s);
    if (k.flag_non_depositati == u"S") parts.append(u"(depos IS NULL OR depos <> 'S')"_s);
    if (k.anno_sel != 0) {
        // A year without a month is the whole year.
        const QDate from(k.anno_sel, k.mese_sel >= 1 && k.mese_sel <= 12 ? k.mese_sel : 1, 1);
        const QDate to = k.mese_sel >= 1 && k.mese_sel <= 12 ? from.addMonths(1) : from.addYears(1);
        parts.append(u"datacre >= :dacre AND datacre < :acre"_s);
        values.insert(u"dacre"_s, from);
        values.insert(u"acre"_s, to);
    }
    const QList<std::pair<QString, const QString*>> quantities{
        {u"qgia"_s, &k.filtro_giacenza},   {u"usato"_s, &k.filtro_giacenza2}, {u"qven"_s, &k.filtro_venduto},
        {u"qacq"_s, &k.filtro_acquistato}, {u"qtares"_s, &k.filtro_resa},
    };
    for (const auto& [column, text] : quantities) {
        const std::optional<ConfrontoQuantita> q = confrontoQuantita(*text);
        if (!q) continue;
        // A counter never written reads as 0.
        parts.append(u"COALESCE(%1, 0) %2 :q%1"_s.arg(column, QString(q->op)));
        values.insert(u"q"_s + column, int(q->numero));
    }
    SearchCondition c;
    c.condition = parts.join(u" AND "_s);
    c.values = values;
    c.orderBy = u"desart"_s;
    // PostgreSQL's planner held to the way chosen (SQLite ignores them).
    if (how == RicercaTesto::Scansione && (trigrams || parolaSenzaTrigrammi(k))) c.planner = perScansione();
    else if (trigrams && how != RicercaTesto::TestoPieno) c.planner = perTrigrammi();
    return c;
}

} // namespace Titles
