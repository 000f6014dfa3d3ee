// Title searches on a catalogue of 1,000,000 titles, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: the first page of the
// title search (as the title list reads it, the choice of the way included)
// for a common word (100,000 titles and more), a common word with accents, a
// title word with an author word, and rare words, each beside a plain query
// on the same data in the same run: on SQLite the bare FTS5 query ordered by
// title, on PostgreSQL a LIKE scan that no index serves. Then the code
// prefix and the title from its first letters of the pick-lists. Prints
// medians and 99th percentiles beside their anchors, and the ratios; it is
// not a test and never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "engines.h"
#include "titles/titlesearch.h"
#include "ui/listing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTitles = 1000000;
constexpr int kWords = 20000;
constexpr int kRuns = 100;
constexpr int kPage = 201;   // a page of the lists and the row that says another follows

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Words in many titles, with the share of titles that hold each: they go
// into the descriptions beside the made-up ones.
struct Common {
    const char16_t* word;
    double share;
};
constexpr Common kCommon[] = {{u"STORIA", 0.139}, {u"CITTÀ", 0.11}, {u"UNIVERSITÀ", 0.0002}};
// The author surname that one title in eight has.
constexpr double kRossi = 0.12;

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
    for (int first = 0; first < kTitles; first += batch) {
        for (int r = 0; r < batch; ++r) {
            const int i = first + r;
            QStringList title;
            const int n = 3 + int(rnd.bounded(3));
            for (int k = 0; k < n; ++k) title.append(words.at(int(rnd.bounded(kWords))));
            for (const Common& c : kCommon)
                if (rnd.generateDouble() < c.share) title.insert(int(rnd.bounded(title.size() + 1)), QString::fromUtf16(c.word));
            QString author = words.at(int(rnd.bounded(kWords)));
            if (rnd.generateDouble() < kRossi) author = QStringLiteral("ROSSI ") + author;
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

// Runs each query once per probe, the two in turn, so that what else the
// machine does weighs on both alike: median and 99th percentile in
// milliseconds, and the rows of the last run. A query gives its SQL and
// values; what it does to get them (the choice of the way) is timed too.
// The plain query runs on one probe in `plainEvery` only (a scan of every
// row takes long).
struct Timing {
    double ms = 0;
    double p99 = 0;
    int rows = 0;
};
using Maker = std::function<std::pair<QString, QVariantMap>(const QString&)>;
std::pair<Timing, Timing> compared(Database& db, const QStringList& probes, const Maker& ours, const Maker& plain,
                                   int plainEvery = 1)
{
    QList<double> times[2];
    int rows[2] = {0, 0};
    const auto once = [&db](const Maker& query, const QString& p, QList<double>& times, int& rows) {
        QElapsedTimer t;
        t.start();
        const auto [sql, values] = query(p);
        Query q = run(db, sql, values);
        rows = 0;
        while (q.next()) ++rows;
        times.append(double(t.nsecsElapsed()) / 1e6);
    };
    for (int i = 0; i < probes.size(); ++i) {
        once(ours, probes.at(i), times[0], rows[0]);
        if (i % plainEvery == 0) once(plain, probes.at(i), times[1], rows[1]);
    }
    return {Timing{percentile(times[0], 0.5), percentile(times[0], 0.99), rows[0]},
            Timing{percentile(times[1], 0.5), percentile(times[1], 0.99), rows[1]}};
}

void line(const char* what, const std::pair<Timing, Timing>& t, const char* plainName)
{
    const auto& [ours, plain] = t;
    std::printf("  %-40s %8.2f ms (p99 %8.2f)   %-22s %8.2f ms (p99 %8.2f)   rapporto %6.2f\n", what, ours.ms, ours.p99,
                plainName, plain.ms, plain.p99, plain.ms > 0 ? ours.ms / plain.ms : 0.0);
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    const QStringList words = vocabulary();
    // A catalogue is loaded in bulk without its word indexes, which the
    // schema's upgrade then builds from the rows, as on a database of old.
    if (db.engine() == Engine::Sqlite) {
        for (const char* trigger : {"articoli_fts_ai", "articoli_fts_ad", "articoli_fts_au"})
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        db.execute(QStringLiteral("DROP TABLE articoli_fts"));
    } else {
        db.execute(QStringLiteral("DROP INDEX articoli_desart_fold_trgm"));
        db.execute(QStringLiteral("DROP INDEX articoli_autore_fold_trgm"));
    }
    QElapsedTimer timer;
    timer.start();
    fill(db, words);
    const double filled = double(timer.elapsed()) / 1000;
    timer.restart();
    const UpgradeReport report = upgradeSchema(db, schema);
    const double indexed = double(timer.elapsed()) / 1000;
    db.execute(QStringLiteral("ANALYZE"));
    std::printf("lis01 su %d titoli (%s): caricati in %.1f s, indici di parole (%s) in %.1f s\n", kTitles, engine,
                filled, qPrintable(report.createdIndexes.join(u", ")), indexed);
    std::printf("  mediane su %d ricerche; rapporto = tempo della ricerca / tempo della query di riferimento\n", kRuns);

    // Probes: made-up words less their first letter (each in about 200 titles), and code prefixes.
    QRandomGenerator rnd(11);
    QStringList parts, prefixes;
    for (int i = 0; i < kRuns; ++i) {
        const QString w = words.at(int(rnd.bounded(kWords)));
        parts.append(w.mid(1));
        prefixes.append(code(int(rnd.bounded(kTitles))).left(10));
    }
    // The same word as a clerk types it, in every case.
    const auto typings = [](const QString& word) {
        QStringList out;
        for (int i = 0; i < kRuns; ++i)
            out.append(i % 3 == 0 ? word.toLower() : i % 3 == 1 ? word.toUpper() : word.left(1) + word.mid(1).toLower());
        return out;
    };
    const bool sqlite = db.engine() == Engine::Sqlite;
    const QString columns = QStringLiteral("codart, desart, autore, distrib");
    const auto page = [&](const QString& where, const QString& order) {
        return QStringLiteral("SELECT %1 FROM articoli WHERE %2 ORDER BY %3 LIMIT %4").arg(columns, where, order).arg(kPage);
    };
    // The title list's first page for a title word and an author word ("|" between them).
    const auto ours = [&](const QString& p) {
        Titles::CriteriTitoli k;
        k.filtro_titolo = p.section(u'|', 0, 0);
        k.filtro_autore = p.section(u'|', 1, 1);
        const SearchCondition c = Titles::condizioneTitoli(Titles::ricercaTesto(db, k), k);
        return std::pair{page(c.condition, QStringLiteral("desart, codart")), c.values};
    };
    // The anchor: on SQLite one FTS5 query for every word, ordered by title;
    // on PostgreSQL the same comparisons on every row.
    const auto anchor = [&](const QString& p) {
        const QString title = p.section(u'|', 0, 0), author = p.section(u'|', 1, 1);
        if (sqlite) {
            QStringList phrases;
            if (!title.isEmpty()) phrases.append(QStringLiteral("desart : \"%1\"").arg(title));
            if (!author.isEmpty()) phrases.append(QStringLiteral("autore : \"%1\"").arg(author));
            return std::pair{QStringLiteral("SELECT a.codart, a.desart, a.autore, a.distrib FROM articoli_fts "
                                            "JOIN articoli a ON a.rowid = articoli_fts.rowid WHERE articoli_fts MATCH :m "
                                            "ORDER BY a.desart, a.codart LIMIT %1").arg(kPage),
                             QVariantMap{{QStringLiteral("m"), phrases.join(QStringLiteral(" AND "))}}};
        }
        QStringList where;
        QVariantMap values;
        if (!title.isEmpty()) {
            where.append(QStringLiteral("UPPER(desart || '') LIKE UPPER(:t)"));
            values.insert(QStringLiteral("t"), u'%' + title + u'%');
        }
        if (!author.isEmpty()) {
            where.append(QStringLiteral("UPPER(autore || '') LIKE UPPER(:a)"));
            values.insert(QStringLiteral("a"), u'%' + author + u'%');
        }
        return std::pair{page(where.join(QStringLiteral(" AND ")), QStringLiteral("desart || '', codart")), values};
    };
    const char* anchorName = sqlite ? "FTS5 nudo per titolo" : "LIKE su tutte le righe";
    QStringList rareWithAuthor, commonWithRareAuthor;
    for (int i = 0; i < kRuns; ++i) {
        commonWithRareAuthor.append(QStringLiteral("storia|") + parts.at(i));
        rareWithAuthor.append(parts.at(i) + QStringLiteral("|rossi"));
    }
    struct Case {
        const char* what;
        QStringList probes;
    };
    const QList<Case> cases{
        {"parola comune: storia (139.000)", typings(QStringLiteral("storia"))},
        {"parola comune accentata: città (110.000)", typings(QStringLiteral("città"))},
        {"titolo storia + autore rossi", typings(QStringLiteral("storia|rossi"))},
        {"titolo storia + autore raro", commonWithRareAuthor},
        {"titolo raro + autore rossi", rareWithAuthor},
        {"parola rara", parts},
        {"parola rara accentata: università", typings(QStringLiteral("università"))},
    };
    for (const Case& c : cases) {
        const auto t = compared(db, c.probes, ours, anchor, sqlite ? 1 : 10);
        line(c.what, t, anchorName);
        std::printf("  %-40s (righe: %d)\n", "", t.first.rows);
    }

    // Every title that contains a rare word, without the page.
    const Maker oursAll = [&](const QString& p) {
        Titles::CriteriTitoli k;
        k.filtro_titolo = p;
        const SearchCondition c = Titles::condizioneTitoli(Titles::ricercaTesto(db, k), k);
        return std::pair{QStringLiteral("SELECT codart FROM articoli WHERE ") + c.condition, c.values};
    };
    if (sqlite) {
        line("parola rara (tutte le righe)", compared(db, parts, oursAll, [](const QString& p) {
                 return std::pair{QStringLiteral("SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :m"),
                                  QVariantMap{{QStringLiteral("m"), QStringLiteral("desart : \"%1\"").arg(p)}}};
             }),
             "FTS5 nudo");
    } else {
        line("parola rara (tutte le righe)", compared(db, parts, oursAll, [](const QString& p) {
                 return std::pair{QStringLiteral("SELECT codart FROM articoli WHERE UPPER(desart || '') LIKE :t"),
                                  QVariantMap{{QStringLiteral("t"), u'%' + p + u'%'}}};
             }, 10),
             "LIKE su tutte le righe");
    }

    // Code prefix: the pick-list's list from the typed digits.
    line("codice da prefisso (prima pagina)",
         compared(
             db, prefixes,
             [&](const QString& p) {
                 const SearchCondition c = searchCondition(
                     SearchRule{SearchRule::Match::AtLeast, QStringLiteral("codart"), {}}, p, QStringLiteral("t"));
                 return std::pair{page(c.condition, c.orderBy + QStringLiteral(", codart")), c.values};
             },
             [&](const QString& p) {
                 return std::pair{page(QStringLiteral("UPPER(codart || '') LIKE :t"), QStringLiteral("codart || ''")),
                                  QVariantMap{{QStringLiteral("t"), p + u'%'}}};
             },
             10),
         "LIKE su tutte le righe");

    // Title from the letters typed, in lower case, accented ones too: the pick-list's name box.
    QStringList starts;
    for (const QString& p : prefixes) starts.append(words.at(int(qHash(p) % kWords)).left(4).toLower());
    for (int i = 0; i < kRuns; i += 4) starts[i] = typings(QStringLiteral("città")).at(i);
    line("titolo da lettere (prima pagina)",
         compared(
             db, starts,
             [&](const QString& p) {
                 const SearchCondition c = searchCondition(
                     SearchRule{SearchRule::Match::AtLeast, QStringLiteral("desart"), {}}, p, QStringLiteral("t"));
                 return std::pair{page(c.condition, c.orderBy + QStringLiteral(", codart")), c.values};
             },
             [&](const QString& p) {
                 const QString unindexed = caseless(QStringLiteral("(desart || '')"));
                 return std::pair{page(QStringLiteral("%1 >= %2").arg(unindexed, caseless(QStringLiteral(":t"))),
                                       unindexed + QStringLiteral(", codart")),
                                  QVariantMap{{QStringLiteral("t"), p}}};
             },
             10),
         "senza indice");
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    forEachEngine("lis01", bench);
    return 0;
}
