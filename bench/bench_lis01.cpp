// Title searches on a catalogue of 1,000,000 titles, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: the first page of the
// title search (as the title list reads it, the choice of the way included)
// for title words in 0.01 %, 0.1 %, 0.3 %, 0.6 %, 1 %, 2 %, 3 %, 5 % and 15 %
// of the titles, accented words, a word of two letters, a word typed letter
// by letter, a title word with an author word at each share (and a common
// one with a commoner author), the later pages of a word (as the list reads
// them when scrolled), and the code prefix of the pick-lists. Each beside the best bare
// query for it in the same run, with nothing folded: the walk of the title
// order comparing the plain columns (the word as the titles hold it), and the
// plain word index query ordered by title: FTS5 on SQLite, on PostgreSQL
// trigram indexes on the plain columns that the benchmark makes for it
// (never a scan of every row). Prints min / median / max and the 99th
// percentile over 100 searches of each, the ratios of the medians, the way
// each search took, its first run (which may count the words once) and
// where the walk and the full-text query cross; and how long the upgrade
// takes to add the folded title and author to the catalogue (and the word
// indexes). Each round samples the statistics afresh (ANALYZE); the search
// and its anchors take turns at going first, so that none finds the pages
// of another warm. At the end, each case's ratio in every round. It is not a
// test and never fails on time.
//
// BENCH_ENGINE=sqlite|postgresql runs one engine; BENCH_CASI the cases whose
// name holds one of its texts (between ';'); BENCH_PIANI=1 prints each
// search's plan on PostgreSQL; BENCH_RUNS the searches of each case (100);
// BENCH_ROUNDS the rounds; BENCH_KEEP=1 keeps the catalogue it made (a
// database of the server, a file of the benchmark's folder) and takes it up
// again on the next run of the same size instead of making it anew.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "engines.h"
#include "titles/schema.h"
#include "titles/titlesearch.h"
#include "ui/listing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

int titles = 1000000;
constexpr int kWords = 20000;
int kRuns = 100;
constexpr int kPage = 201;   // a page of the lists and the row that says another follows

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Words put into the titles and the authors with the share of titles that
// hold each, beside the made-up ones.
struct Common {
    const char16_t* word;
    double share;
};
constexpr Common kTitleWords[] = {{u"ARCHEOLOGIA", 0.0001}, {u"GEOGRAFIA", 0.001}, {u"MUSICA", 0.003},
                                  {u"TEATRO", 0.006},       {u"FILOSOFIA", 0.01}, {u"POESIA", 0.02},
                                  {u"RACCONTI", 0.03},      {u"ROMANZO", 0.05},   {u"STORIA", 0.15},
                                  {u"CITTÀ", 0.11},         {u"UNIVERSITÀ", 0.0002}};
// Put into the titles but searched otherwise: by two letters of it, and
// typed letter by letter.
constexpr Common kOtherWords[] = {{u"QUADERNO", 0.01}, {u"CORRISPONDENZA", 0.005}};
// Author surnames at the shares of the title words they go with.
constexpr Common kAuthorWords[] = {{u"GALLETTI", 0.0001}, {u"ESPOSITO", 0.001}, {u"FERRARI", 0.01},
                                   {u"BIANCHI", 0.05},    {u"ROSSI", 0.15}};

// Made-up words of 5 to 9 letters: each one is in about 200 titles.
QStringList vocabulary()
{
    QRandomGenerator rnd(1903);
    static const char consonants[] = "BCDFGLMNPRSTVZ";
    static const char vowels[] = "AEIOU";
    QStringList words;
    while (words.size() < kWords) {
        QString w;
        const int syllables = 3 + int(rnd.bounded(2));
        for (int s = 0; s < syllables; ++s) {
            w += QLatin1Char(consonants[rnd.bounded(14)]);
            w += QLatin1Char(vowels[rnd.bounded(5)]);
        }
        if (rnd.bounded(2)) w += QLatin1Char(consonants[rnd.bounded(14)]);
        words.append(w);
    }
    return words;
}

void fill(Database& db, const QStringList& words)
{
    const int batch = db.engine() == Engine::Postgres ? 2000 : 100;
    QStringList rows;
    for (int r = 0; r < batch; ++r) rows.append(QStringLiteral("(?,?,?,?,?,?)"));
    if (db.engine() == Engine::Sqlite) db.execute(QStringLiteral("PRAGMA cache_size = -400000"));
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO articoli (codart, desart, autore, editore, distrib, qgia) VALUES ")
                         + rows.join(u','));
    QRandomGenerator rnd(20260315);
    for (int first = 0; first < titles; first += batch) {
        for (int r = 0; r < batch; ++r) {
            const int i = first + r;
            QStringList title;
            const int n = 3 + int(rnd.bounded(3));
            for (int k = 0; k < n; ++k) title.append(words.at(int(rnd.bounded(kWords))));
            for (const Common& c : kTitleWords)
                if (rnd.generateDouble() < c.share) title.insert(int(rnd.bounded(title.size() + 1)), QString::fromUtf16(c.word));
            for (const Common& c : kOtherWords)
                if (rnd.generateDouble() < c.share) title.insert(int(rnd.bounded(title.size() + 1)), QString::fromUtf16(c.word));
            QString author = words.at(int(rnd.bounded(kWords)));
            for (const Common& c : kAuthorWords)
                if (rnd.generateDouble() < c.share) author = QString::fromUtf16(c.word) + u' ' + author;
            const QVariantList values{code(i), title.join(u' '), author,
                                      QStringLiteral("EDITORE %1").arg(rnd.bounded(300)),
                                      QStringLiteral("DISTRIBUTORE %1").arg(rnd.bounded(40)), int(rnd.bounded(10))};
            for (int c = 0; c < values.size(); ++c) insert.raw().bindValue(r * 6 + c, values.at(c));
        }
        insert.exec();
    }
    tx.commit();
}

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// A query to time: its SQL and values, and statements run untimed before
// and after it (a planner setting on PostgreSQL).
struct Sql {
    QString sql;
    QVariantMap values;
    QStringList before, after;
    PlannerSettings planner;   // ours: the way chosen, as the list reads it (readPlanned)
    ReadCheck check;           // and what it was chosen from, checked with the read
};
using Maker = std::function<Sql(const QString&)>;
struct Timing {
    double ms = 0;      // the median
    double p99 = 0;
    double min = 0, max = 0;
    int rows = 0;
    double first = 0;   // the first run (ours: the one that may count the words)
    bool ran() const { return ms > 0; }
};

// Runs each query once per probe, in turn, so that what else the machine
// does weighs on all alike: median and 99th percentile in milliseconds, and
// the rows of the last run. What a query does to get its SQL (the choice of
// the way) is timed too. A query slower than 50 ms on its second run runs on
// one probe in ten only: not on its first, in which the search may count a
// word once (later searches take the count from memory), so that a quick
// search is not left to run rarely, each time on pages the others in between
// left cold.
QList<Timing> timed(Database& db, const QStringList& probes, const QList<Maker>& queries)
{
    const auto once = [&db](const Maker& query, const QString& p, int& rows) {
        QElapsedTimer t;
        t.start();
        const Sql s = query(p);
        double setup = 0;
        if (!s.before.isEmpty()) {
            QElapsedTimer u;
            u.start();
            for (const QString& b : s.before) db.execute(b);
            setup = double(u.nsecsElapsed());
        }
        rows = 0;
        // As the list reads a page: chosen again when its check does not hold.
        const auto read = [&](const Sql& r) {
            return readPlanned(db, r.planner, r.check, [&] {
                Query q = run(db, r.sql, r.values);
                while (q.next()) ++rows;
            });
        };
        if (!read(s)) {
            Sql again = query(p);
            again.check = {};
            read(again);
        }
        const double ms = (double(t.nsecsElapsed()) - setup) / 1e6;
        for (const QString& a : s.after) db.execute(a);
        return ms;
    };
    QList<QList<double>> times(queries.size());
    QList<int> rows(queries.size()), every(queries.size(), 1);
    for (int i = 0; i < probes.size(); ++i)
        for (int j = 0; j < queries.size(); ++j) {
            // Every other probe in the reverse order, the probes of the
            // slower queries (one in ten) too: none always goes first, on
            // pages the others left cold, or after them, on pages warm.
            const bool reversed = (i % 2 != 0) != ((i / 10) % 2 != 0);
            const int k = reversed ? int(queries.size()) - 1 - j : j;
            if (i % every[k] != 0) continue;
            const double ms = once(queries.at(k), probes.at(i), rows[k]);
            times[k].append(ms);
            if (i == 1 && ms > 50) every[k] = 10;
        }
    QList<Timing> out;
    for (int k = 0; k < queries.size(); ++k)
        out.append(Timing{percentile(times[k], 0.5), percentile(times[k], 0.99), percentile(times[k], 0.0),
                          percentile(times[k], 1.0), rows[k], times[k].isEmpty() ? 0.0 : times[k].first()});
    return out;
}

// The aim: within 1.5 times the best bare query.
constexpr double kAim = 1.5;

// Prints the figures of a search beside its anchor; returns their ratio.
double line(const char* what, const Timing& ours, const Timing& best, const char* bestName)
{
    const double r = best.ms > 0 ? ours.ms / best.ms : 0.0;
    std::printf("  %-44s %7.2f / %7.2f / %7.2f ms (p99 %7.2f)   %-13s %7.2f / %7.2f / %7.2f ms (p99 %7.2f)   "
                "rapporto %6.2f%s\n",
                what, ours.min, ours.ms, ours.max, ours.p99, bestName, best.min, best.ms, best.max, best.p99, r,
                r > kAim ? "  oltre l'obiettivo" : "");
    return r;
}

const char* wayName(Titles::RicercaTesto how)
{
    switch (how) {
    case Titles::RicercaTesto::TestoPieno: return "FTS5";
    case Titles::RicercaTesto::Trigrammi: return "trigrammi";
    case Titles::RicercaTesto::Scansione: return "scorre";
    case Titles::RicercaTesto::RaraTitolo: return "raro tit.";
    case Titles::RicercaTesto::RaraAutore: return "raro aut.";
    }
    return "?";
}

// Makes the catalogue in `db`: the titles loaded in bulk, then the schema's
// upgrade folds them and makes the word indexes, timed apart.
void makeCatalogue(Database& db, const char* engine)
{
    const Schema schema = App::companySchema();
    App::seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    const QStringList words = vocabulary();
    // A catalogue is loaded in bulk without its word indexes and without its
    // folded texts, which the schema's upgrade then makes from the rows, as
    // on a database of old.
    if (db.engine() == Engine::Sqlite) {
        for (const char* trigger : {"articoli_fts_ai", "articoli_fts_ad", "articoli_fts_au"})
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        db.execute(QStringLiteral("DROP TABLE articoli_fts"));
        db.execute(QStringLiteral("DROP TABLE ") + Titles::kTitleWordStats);
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + Titles::kTitleWalk + QStringLiteral("_ai"));
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + Titles::kTitleWalk + QStringLiteral("_au"));
        db.execute(QStringLiteral("DROP INDEX IF EXISTS ") + Titles::kTitleWalk);
    } else {
        for (const char* index : {"articoli_desart_fold_gin", "articoli_autore_fold_gin", "articoli_desart_fold_trgm",
                                  "articoli_autore_fold_trgm"})
            db.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
        db.execute(QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(Titles::kTitleFold));
    }
    QElapsedTimer timer;
    timer.start();
    fill(db, words);
    const double filled = double(timer.elapsed()) / 1000;
    // The upgrade in two steps, timed apart: the folded texts (their
    // triggers, the rows folded, their indexes), then the word indexes.
    timer.restart();
    QStringList folded;
    {
        const Table* articoli = schema.table(QStringLiteral("articoli"));
        Transaction tx(db);
        for (const EngineIndex& i : articoli->engineIndexes()) {
            if (i.engine != db.engine() || !i.name.contains(QStringLiteral("fold"))) continue;
            for (const QString& sql : i.statements) db.execute(sql);
            folded.append(i.name);
        }
        tx.commit();
    }
    const double foldSeconds = double(timer.elapsed()) / 1000;
    timer.restart();
    const UpgradeReport report = upgradeSchema(db, schema);
    const double indexed = double(timer.elapsed()) / 1000;
    db.execute(QStringLiteral("ANALYZE"));
    std::printf("lis01 su %d titoli (%s): caricati in %.1f s; l'aggiornamento dello schema piega titolo e autore (%s) in "
                "%.1f s, fa gli indici di parole (%s) in %.1f s\n",
                titles, engine, filled, qPrintable(folded.join(u", ")), foldSeconds,
                qPrintable(report.createdIndexes.join(u", ")), indexed);
    try {
        const qint64 unfolded =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE (desart_fold IS NULL AND desart IS NOT NULL) "
                                       "OR (autore_fold IS NULL AND autore IS NOT NULL)"))
                .toLongLong();
        if (unfolded > 0) std::printf("  ATTENZIONE: %lld titoli senza il testo piegato\n", unfolded);
    } catch (const DbError&) {
        std::printf("  (titolo e autore non piegati in colonne: ricerca di prima)\n");
    }
    // PostgreSQL: the plain trigram indexes of the bare queries.
    if (db.engine() == Engine::Postgres) {
        timer.restart();
        db.execute(QStringLiteral("CREATE INDEX bench_desart_trgm ON articoli USING gin (desart gin_trgm_ops)"));
        db.execute(QStringLiteral("CREATE INDEX bench_autore_trgm ON articoli USING gin (autore gin_trgm_ops)"));
        db.execute(QStringLiteral("ANALYZE articoli"));
        std::printf("  indici di trigrammi delle colonne semplici, per le query nude: %.1f s\n", double(timer.elapsed()) / 1000);
    }
}

// BENCH_KEEP=1: the catalogue of this size kept from an earlier run (a
// database of the server, a file of the benchmark's folder), made when
// missing; nothing (the installation's own database serves) otherwise.
std::unique_ptr<Database> keptCatalogue(TestInstallation& inst, const char* engine)
{
    if (qEnvironmentVariableIntValue("BENCH_KEEP") != 1) return nullptr;
    const QString name = QStringLiteral("qm_bench_lis01_%1").arg(titles);
    QString address;
    bool made = false;
    if (inst.engine() == Engine::Postgres) {
        QUrl url(qEnvironmentVariable("QUILLMAR_TEST_PG"));
        auto server = Database::open(url.toString());
        made = scalar(*server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}})
                   .isValid();
        url.setPath(u'/' + name);
        address = url.toString();
        if (made) {
            // Made whole, or made again.
            auto kept = Database::open(address);
            const QVariant done = scalar(*kept, QStringLiteral("SELECT 1 FROM pg_class WHERE relname = 'bench_autore_trgm'"));
            if (done.isValid()) return kept;
            kept.reset();
            server->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
        }
        server->execute(QStringLiteral("CREATE DATABASE %1").arg(name));
        auto db = Database::open(address);
        upgradeSchema(*db, App::companySchema());
        makeCatalogue(*db, engine);
        return db;
    }
    address = QDir(QDir::tempPath()).filePath(name + QStringLiteral(".db"));
    const QString doneMark = address + QStringLiteral(".fatto");
    if (QFile::exists(address) && QFile::exists(doneMark)) return Database::open(address);
    QFile::remove(address);
    QFile::copy(inst.address(), address);
    auto db = Database::open(address);
    makeCatalogue(*db, engine);
    QFile(doneMark).open(QIODevice::WriteOnly);
    return db;
}

void bench(TestInstallation& inst, const char* engine)
{
    const std::unique_ptr<Database> kept = keptCatalogue(inst, engine);
    Database& db = kept ? *kept : inst.db();
    if (!kept) makeCatalogue(db, engine);
    else std::printf("lis01 su %d titoli (%s): catalogo ripreso da un'esecuzione precedente\n", titles, engine);
    if (db.engine() == Engine::Postgres) {
        // The words counted afresh, as after a first load.
        run(db, QStringLiteral("DELETE FROM ") + Titles::kTitleWordCounts);
        db.execute(QStringLiteral("ANALYZE articoli"));
    }
    std::printf("  min / mediana / max su %d ricerche; rapporto = mediana della ricerca / mediana della migliore query nuda; "
                "obiettivo entro %.1f\n", kRuns, kAim);

    QRandomGenerator rnd(11);
    QStringList prefixes;
    for (int i = 0; i < kRuns; ++i) prefixes.append(code(int(rnd.bounded(titles))).left(10));
    // The same words as a clerk types them, in every case ("|" between the
    // title's and the author's; "@" before the row the page starts from).
    const auto typings = [](const QString& word) {
        QStringList out;
        for (int i = 0; i < kRuns; ++i)
            out.append(i % 3 == 0 ? word.toLower() : i % 3 == 1 ? word.toUpper() : word.left(1) + word.mid(1).toLower());
        return out;
    };
    const bool sqlite = db.engine() == Engine::Sqlite;
    const QString columns = QStringLiteral("codart, desart, autore, distrib");
    const auto offsetOf = [](const QString& p) { return p.contains(u'@') ? p.section(u'@', 1).toInt() : 0; };
    const auto page = [&](const QString& where, const QString& order, int offset) {
        return QStringLiteral("SELECT %1 FROM articoli WHERE %2 ORDER BY %3 LIMIT %4 OFFSET %5")
            .arg(columns, where, order)
            .arg(kPage)
            .arg(offset);
    };
    const auto criteria = [](const QString& p) {
        const QString words = p.section(u'@', 0, 0);
        Titles::CriteriTitoli k;
        k.filtro_titolo = words.section(u'|', 0, 0);
        k.filtro_autore = words.section(u'|', 1, 1);
        return k;
    };
    Titles::RicercaTesto chosen = Titles::RicercaTesto::TestoPieno;
    // The title list's page, as the list reads it: the first from its
    // query, a later one when scrolled to.
    const Maker ours = [&](const QString& p) {
        const Titles::CriteriTitoli k = criteria(p);
        const SearchCondition c = Titles::paginaTitoli(db, k, offsetOf(p), &chosen);
        return Sql{page(c.condition, QStringLiteral("desart, codart"), offsetOf(p)), c.values, {}, {}, c.planner, c.check};
    };
    // What choosing the way costs alone.
    const Maker choosing = [&](const QString& p) {
        Titles::paginaTitoli(db, criteria(p));
        return Sql{QStringLiteral("SELECT 1"), {}, {}, {}};
    };
    // The bare walk of the title order, each title's plain columns compared
    // with the word as the titles hold it.
    const auto plainWords = [](const QString& p) {
        QStringList parts;
        QVariantMap values;
        const QString words = p.section(u'@', 0, 0);
        const QString title = words.section(u'|', 0, 0), author = words.section(u'|', 1, 1);
        if (!title.isEmpty()) {
            parts.append(QStringLiteral("desart LIKE :t"));
            values.insert(QStringLiteral("t"), u'%' + title.toUpper() + u'%');
        }
        if (!author.isEmpty()) {
            parts.append(QStringLiteral("autore LIKE :a"));
            values.insert(QStringLiteral("a"), u'%' + author.toUpper() + u'%');
        }
        return std::pair{parts.join(QStringLiteral(" AND ")), values};
    };
    // The bare queries run with the server's settings as they are, but for
    // those that rule out the other ways; and with JIT and parallel workers
    // off, which for these reads only cost (the figure is the better of the
    // two: the best bare query).
    const auto bareSettings = [](std::initializer_list<const char*> off) {
        QStringList before, after;
        for (const char* o : off) {
            before.append(QStringLiteral("SET %1 = off").arg(QLatin1String(o)));
            after.append(QStringLiteral("RESET %1").arg(QLatin1String(o)));
        }
        return std::pair{before, after};
    };
    const Maker walk = [&](const QString& p) {
        const auto [where, values] = plainWords(p);
        if (sqlite) return Sql{page(where, QStringLiteral("desart, codart"), offsetOf(p)), values, {}, {}};
        const auto [before, after] = bareSettings({"enable_seqscan", "enable_bitmapscan"});
        return Sql{page(where, QStringLiteral("desart, codart"), offsetOf(p)), values, before, after};
    };
    // The same bare query with no JIT and no parallel workers.
    const auto serial = [&](const QString& p, std::initializer_list<const char*> off) {
        const auto [where, values] = plainWords(p);
        const auto [before, after] = bareSettings(off);
        Sql s{page(where, QStringLiteral("desart, codart"), offsetOf(p)), values, before, after};
        s.before.append(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        s.after.append(QStringLiteral("RESET max_parallel_workers_per_gather"));
        return s;
    };
    const Maker walkSerial = [&](const QString& p) { return serial(p, {"enable_seqscan", "enable_bitmapscan", "jit"}); };
    // SQLite: the bare FTS5 query ordered by title. PostgreSQL: the plain
    // trigram indexes, every row found then sorted (scans and walks ruled out).
    const Maker words_ = [&](const QString& p) {
        const QString both = p.section(u'@', 0, 0);
        const QString title = both.section(u'|', 0, 0), author = both.section(u'|', 1, 1);
        if (sqlite) {
            QStringList phrases;
            if (!title.isEmpty()) phrases.append(QStringLiteral("desart : \"%1\"").arg(title));
            if (!author.isEmpty()) phrases.append(QStringLiteral("autore : \"%1\"").arg(author));
            return Sql{QStringLiteral("SELECT a.codart, a.desart, a.autore, a.distrib FROM articoli_fts "
                                      "JOIN articoli a ON a.rowid = articoli_fts.rowid WHERE articoli_fts MATCH :m "
                                      "ORDER BY a.desart, a.codart LIMIT %1 OFFSET %2").arg(kPage).arg(offsetOf(p)),
                       QVariantMap{{QStringLiteral("m"), phrases.join(QStringLiteral(" AND "))}}, {}, {}};
        }
        const auto [where, values] = plainWords(p);
        const auto [before, after] = bareSettings({"enable_seqscan", "enable_indexscan"});
        return Sql{page(where, QStringLiteral("desart, codart"), offsetOf(p)), values, before, after};
    };
    const Maker wordsSerial = [&](const QString& p) { return serial(p, {"enable_seqscan", "enable_indexscan", "jit"}); };
    const char* wordsName = sqlite ? "FTS5" : "pg_trgm";
    // Titles holding every word, counted once.
    const auto matches = [&](const QString& p) {
        const SearchCondition c = Titles::condizioneTitoli(Titles::ricercaTesto(db), criteria(p));
        return scalar(db, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE ") + c.condition, c.values).toLongLong();
    };

    struct Case {
        QString what;
        QString typed;
    };
    QList<Case> cases;
    for (const Common& c : kTitleWords)
        cases.append({QStringLiteral("titolo %1 (%2 %)").arg(QString::fromUtf16(c.word).toLower()).arg(c.share * 100),
                      QString::fromUtf16(c.word)});
    // Two letters: no trigram to look up.
    cases.append({QStringLiteral("titolo di due lettere \"qu\""), QStringLiteral("QU")});
    // A word typed letter by letter, each prefix searched.
    const QString typedWord = QStringLiteral("CORRISP");
    for (int n = 2; n <= typedWord.size(); ++n)
        cases.append({QStringLiteral("battuto lettera per lettera \"%1\"").arg(typedWord.left(n).toLower()), typedWord.left(n)});
    const int pairs = int(std::size(kAuthorWords));
    const QStringList pairedTitles{QStringLiteral("ARCHEOLOGIA"), QStringLiteral("GEOGRAFIA"),
                                    QStringLiteral("FILOSOFIA"), QStringLiteral("ROMANZO"), QStringLiteral("STORIA")};
    for (int i = 0; i < pairs; ++i)
        cases.append({QStringLiteral("%1 + autore %2 (%3 %)")
                          .arg(pairedTitles.at(i).toLower(), QString::fromUtf16(kAuthorWords[i].word).toLower())
                          .arg(kAuthorWords[i].share * 100),
                      pairedTitles.at(i) + u'|' + QString::fromUtf16(kAuthorWords[i].word)});
    cases.append({QStringLiteral("romanzo (5 %) + autore rossi (15 %)"), QStringLiteral("ROMANZO|ROSSI")});
    cases.append({QStringLiteral("poesia (2 %) + autore bianchi (5 %)"), QStringLiteral("POESIA|BIANCHI")});
    cases.append({QStringLiteral("teatro (0,6 %) + autore rossi (15 %)"), QStringLiteral("TEATRO|ROSSI")});
    cases.append({QStringLiteral("filosofia (1 %) + autore bianchi (5 %)"), QStringLiteral("FILOSOFIA|BIANCHI")});
    cases.append({QStringLiteral("titolo raro + autore rossi"), QStringLiteral("GEOGRAFIA|ROSSI")});
    cases.append({QStringLiteral("titolo storia + autore raro"), QStringLiteral("STORIA|ESPOSITO")});
    cases.append({QStringLiteral("titolo storia + autore rarissimo"), QStringLiteral("STORIA|GALLETTI")});
    cases.append({QStringLiteral("solo autore raro (esposito)"), QStringLiteral("|ESPOSITO")});
    // The pages of a word in 3 % of the titles, as the list reads them
    // scrolled down (200 rows a page).
    for (int p = 1; p <= 6; ++p)
        cases.append({QStringLiteral("racconti (3 %), pagina %1").arg(p), QStringLiteral("RACCONTI@%1").arg((p - 1) * 200)});
    // Rounds, each on statistics sampled afresh (BENCH_ROUNDS; 3 on
    // PostgreSQL, whose planner reads them, 1 on SQLite).
    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"))
                       : sqlite                                  ? 1
                                                                 : 3;
    // BENCH_CASI: only the cases whose name holds it (or one of several
    // texts between ';').
    const QStringList only = qEnvironmentVariable("BENCH_CASI").split(u';', Qt::SkipEmptyParts);
    QList<double> worst;   // the highest ratio of each round
    QList<QStringList> ratios(cases.size());   // of each case, round by round
    QList<QStringList> ways(cases.size());
    for (int round = 0; round < rounds; ++round) {
    if (round > 0) db.execute(QStringLiteral("ANALYZE articoli"));
    std::printf("  giro %d di %d%s\n", round + 1, rounds, round > 0 ? " (statistiche campionate di nuovo)" : "");
    double worstRatio = 0;
        std::printf("  %-44s %-8s %9s %9s %9s %9s %9s   %s\n", "", "via", "trovati", "nudo:scorre", wordsName, "1a ricerca",
                    "scelta", "stima (trovati, voci, scorsi)");
        struct Crossing {
            QString what;
            double walk, words;
        };
        QList<Crossing> crossings;
        for (qsizetype ci = 0; ci < cases.size(); ++ci) {
            const Case& c = cases.at(ci);
            if (!only.isEmpty() && std::none_of(only.cbegin(), only.cend(), [&](const QString& o) { return c.what.contains(o); }))
                continue;
            // The bare queries, each with the server's settings and serial
            // without JIT (PostgreSQL): the best of them is the anchor.
            const QList<Maker> queries = sqlite ? QList<Maker>{ours, walk, words_, choosing}
                                                : QList<Maker>{ours, walk, words_, choosing, walkSerial, wordsSerial};
            const QList<Timing> t = timed(db, typings(c.typed), queries);
            const Timing* best = &t[1];
            const char* bestName = "scorre";
            for (int b : {2, 4, 5}) {
                if (b >= t.size() || !t[b].ran() || t[b].ms >= best->ms) continue;
                best = &t[b];
                bestName = b == 2 ? wordsName : b == 4 ? "scorre s." : "pg_trgm s.";
            }
            const double r = line(qPrintable(c.what), t[0], *best, bestName);
            worstRatio = std::max(worstRatio, r);
            ratios[ci].append(QString::number(r, 'f', 2));
            ways[ci].append(QString::fromLatin1(wayName(chosen)));
            QString estimate = QStringLiteral("-");
            if (const std::optional<Titles::StimaParole> s = Titles::stimaParole(db, criteria(c.typed), offsetOf(c.typed)))
                estimate = QStringLiteral("%1, %2, %3").arg(qint64(s->trovati)).arg(qint64(s->voci)).arg(qint64(s->scorsi));
            std::printf("  %-44s %-8s %9lld %9.2f %9.2f %9.2f %9.2f   %s\n", "",
                        wayName(chosen),
                        matches(c.typed), std::min(t[1].ms, t.size() > 4 ? t[4].ms : t[1].ms),
                        std::min(t[2].ms, t.size() > 5 ? t[5].ms : t[2].ms), t[0].first, t[3].ms, qPrintable(estimate));
            crossings.append({c.what, t[1].ms, t[2].ms});
            // BENCH_PIANI=1 (PostgreSQL): the plan of the search for the word as typed.
            if (!sqlite && qEnvironmentVariableIsSet("BENCH_PIANI")) {
                const Sql s = ours(c.typed);
                // EXPLAIN takes no bound values, nor can it be prepared: the
                // benchmark's own words go in as literals.
                QString sql = s.sql;
                for (auto it = s.values.cbegin(); it != s.values.cend(); ++it)
                    sql.replace(u':' + it.key(), u'\'' + it.value().toString() + u'\'');
                readPlanned(db, s.planner, [&] {
                    QSqlQuery q(db.connection());
                    if (!q.exec(QStringLiteral("EXPLAIN ") + sql))
                        std::printf("      %s\n", qPrintable(q.lastError().text()));
                    while (q.next()) std::printf("      %s\n", qPrintable(q.value(0).toString()));
                });
            }
        }
        if (sqlite) {
            std::printf("  incrocio: la query nuda piu' veloce per caso (scorre / %s):\n", wordsName);
            for (const Crossing& c : crossings)
                std::printf("    %-44s %s (%.2f)\n", qPrintable(c.what), c.walk < c.words ? "scorre" : wordsName,
                            c.words > 0 ? c.walk / c.words : 0.0);
        }
    worst.append(worstRatio);
    }
    if (rounds > 1)
        std::printf("  rapporto peggiore di ogni giro: %s\n", qPrintable(QStringList([&] {
                        QStringList out;
                        for (double w : worst) out.append(QString::number(w, 'f', 2) + u'x');
                        return out;
                    }()).join(QStringLiteral(", "))));
    std::printf("  rapporto di ogni caso, giro per giro (via scelta):\n");
    for (qsizetype ci = 0; ci < cases.size(); ++ci)
        if (!ratios[ci].isEmpty())
            std::printf("    %-44s %s   (%s)\n", qPrintable(cases[ci].what), qPrintable(ratios[ci].join(u" / ")),
                        qPrintable(ways[ci].join(u", ")));

    // Code prefix: the pick-list's list from the typed digits, beside the
    // bare walk of the code's own index.
    const QList<Timing> t = timed(
        db, prefixes,
        {[&](const QString& p) {
             const SearchCondition c = searchCondition(
                 SearchRule{SearchRule::Match::AtLeast, QStringLiteral("codart"), {}}, p, QStringLiteral("t"));
             return Sql{page(c.condition, c.orderBy + QStringLiteral(", codart"), 0), c.values, {}, {}};
         },
         [&](const QString& p) {
             return Sql{page(QStringLiteral("codart >= :t"), QStringLiteral("codart"), 0),
                        QVariantMap{{QStringLiteral("t"), p}}, {}, {}};
         }});
    line("codice da prefisso (prima pagina)", t[0], t[1], "indice codart");
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc > 1) titles = std::max(1000, QByteArray(argv[1]).toInt());
    if (qEnvironmentVariableIntValue("BENCH_RUNS") > 0) kRuns = qEnvironmentVariableIntValue("BENCH_RUNS");
    forEachEngine("lis01", bench);
    return 0;
}
