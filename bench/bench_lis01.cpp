// Title searches on a catalogue of 1,000,000 titles, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: the first page of a
// "contains" search in the titles (as the title list and the pick-list read
// it) and of a code-prefix search, each beside a plain query on the same
// data in the same run: on SQLite a bare FTS5 query and a LIKE scan, on
// PostgreSQL a LIKE scan that no index serves. Prints medians and their
// ratios; it is not a test and never fails on time.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "testinstallation.h"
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
constexpr int kRuns = 40;
constexpr int kPage = 201;   // a page of the lists and the row that says another follows

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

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
            const QVariantList values{code(i), title.join(u' '), words.at(int(rnd.bounded(kWords))),
                                      QStringLiteral("EDITORE %1").arg(rnd.bounded(300)),
                                      QStringLiteral("DISTRIBUTORE %1").arg(rnd.bounded(40)), int(rnd.bounded(10))};
            for (int c = 0; c < values.size(); ++c) insert.raw().bindValue(r * 6 + c, values.at(c));
        }
        insert.exec();
    }
    tx.commit();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Runs the query once per probe; the median in milliseconds and the rows of the last.
struct Timing {
    double ms = 0;
    int rows = 0;
};
Timing timed(Database& db, const QStringList& probes, const std::function<std::pair<QString, QVariantMap>(const QString&)>& query)
{
    QList<double> times;
    int rows = 0;
    for (const QString& p : probes) {
        const auto [sql, values] = query(p);
        QElapsedTimer t;
        t.start();
        Query q = run(db, sql, values);
        rows = 0;
        while (q.next()) ++rows;
        times.append(double(t.nsecsElapsed()) / 1e6);
    }
    return {median(times), rows};
}

void line(const char* what, const Timing& ours, const char* plainName, const Timing& plain)
{
    std::printf("  %-34s %9.2f ms   %-22s %9.2f ms   rapporto %7.1f\n", what, ours.ms, plainName, plain.ms,
                ours.ms > 0 ? plain.ms / ours.ms : 0.0);
}

void bench(const char* engine)
{
    qputenv("QUILLMAR_TEST_ENGINE", engine);
    const Schema schema = companySchema();
    TestInstallation inst(schema);
    if (!inst.skipReason().isEmpty()) {
        std::printf("lis01 %-10s saltato: %s\n", engine, qPrintable(inst.skipReason()));
        return;
    }
    Database& db = inst.db();
    seedCompanyDatabase(db, 1, QStringLiteral("BENCH"));
    const QStringList words = vocabulary();
    // A catalogue is loaded in bulk without its word indexes, which the
    // schema's upgrade then builds from the rows, as on a database of old.
    if (db.engine() == Engine::Sqlite) {
        for (const char* trigger : {"articoli_fts_ai", "articoli_fts_ad", "articoli_fts_au"})
            db.execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        db.execute(QStringLiteral("DROP TABLE articoli_fts"));
    } else {
        db.execute(QStringLiteral("DROP INDEX articoli_desart_trgm"));
        db.execute(QStringLiteral("DROP INDEX articoli_autore_trgm"));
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
    std::printf("  mediane su %d ricerche; rapporto = tempo della query semplice / tempo della ricerca\n", kRuns);

    // Probes: made-up words less their first letter (each in about 200 titles), and code prefixes.
    QRandomGenerator rnd(11);
    QStringList parts, prefixes;
    for (int i = 0; i < kRuns; ++i) {
        const QString w = words.at(int(rnd.bounded(kWords)));
        parts.append(w.mid(1));
        prefixes.append(code(int(rnd.bounded(kTitles))).left(10));
    }
    const RicercaTesto how = ricercaTesto(db);
    const QString columns = QStringLiteral("codart, desart, autore, distrib");
    const auto page = [&](const QString& where, const QString& order) {
        return QStringLiteral("SELECT %1 FROM articoli WHERE %2 ORDER BY %3 LIMIT %4").arg(columns, where, order).arg(kPage);
    };

    // "Contains" in the titles: the first page in description order.
    const Timing ours = timed(db, parts, [&](const QString& p) {
        const SearchCondition c = titoloContiene(how, QStringLiteral("desart"), p, QStringLiteral("t"));
        return std::pair{page(c.condition, QStringLiteral("desart, codart")), c.values};
    });
    const Timing scan = timed(db, parts, [&](const QString& p) {
        const QString expr = db.engine() == Engine::Sqlite ? QStringLiteral("desart") : QStringLiteral("(desart || '')");
        return std::pair{page(QStringLiteral("UPPER(%1) LIKE :t").arg(expr), QStringLiteral("desart, codart")),
                         QVariantMap{{QStringLiteral("t"), u'%' + p + u'%'}}};
    });
    line("titolo contiene (prima pagina)", ours, "LIKE su tutte le righe", scan);
    // Every title that contains the word.
    const Timing oursAll = timed(db, parts, [&](const QString& p) {
        const SearchCondition c = titoloContiene(how, QStringLiteral("desart"), p, QStringLiteral("t"));
        return std::pair{QStringLiteral("SELECT codart FROM articoli WHERE ") + c.condition, c.values};
    });
    if (db.engine() == Engine::Sqlite) {
        const Timing fts = timed(db, parts, [](const QString& p) {
            return std::pair{QStringLiteral("SELECT rowid FROM articoli_fts WHERE articoli_fts MATCH :m"),
                             QVariantMap{{QStringLiteral("m"), QStringLiteral("desart : \"%1\"").arg(p)}}};
        });
        line("titolo contiene (tutte le righe)", oursAll, "FTS5 nudo", fts);
    } else {
        const Timing scanAll = timed(db, parts, [](const QString& p) {
            return std::pair{QStringLiteral("SELECT codart FROM articoli WHERE UPPER(desart || '') LIKE :t"),
                             QVariantMap{{QStringLiteral("t"), u'%' + p + u'%'}}};
        });
        line("titolo contiene (tutte le righe)", oursAll, "LIKE su tutte le righe", scanAll);
    }
    std::printf("  (righe dell'ultima ricerca: prima pagina %d, tutte %d)\n", ours.rows, oursAll.rows);

    // Code prefix: the pick-list's list from the typed digits.
    const Timing code = timed(db, prefixes, [&](const QString& p) {
        const SearchCondition c = searchCondition(SearchRule{SearchRule::Match::AtLeast, QStringLiteral("codart"), {}}, p,
                                                  QStringLiteral("t"));
        return std::pair{page(c.condition, c.orderBy + QStringLiteral(", codart")), c.values};
    });
    const Timing codeScan = timed(db, prefixes, [&](const QString& p) {
        return std::pair{page(QStringLiteral("UPPER(codart || '') LIKE :t"), QStringLiteral("codart || ''")),
                         QVariantMap{{QStringLiteral("t"), p + u'%'}}};
    });
    line("codice da prefisso (prima pagina)", code, "LIKE su tutte le righe", codeScan);

    // Title from the letters typed, in lower case: the pick-list's name box.
    QStringList starts;
    for (const QString& p : prefixes) starts.append(words.at(int(qHash(p) % kWords)).left(4).toLower());
    const Timing title = timed(db, starts, [&](const QString& p) {
        const SearchCondition c = searchCondition(SearchRule{SearchRule::Match::AtLeast, QStringLiteral("desart"), {}}, p,
                                                  QStringLiteral("t"));
        return std::pair{page(c.condition, c.orderBy + QStringLiteral(", codart")), c.values};
    });
    const Timing titleScan = timed(db, starts, [&](const QString& p) {
        return std::pair{page(QStringLiteral("UPPER(desart || '') >= UPPER(:t)"), QStringLiteral("UPPER(desart || ''), codart")),
                         QVariantMap{{QStringLiteral("t"), p}}};
    });
    line("titolo da lettere (prima pagina)", title, "senza indice", titleScan);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    bench("sqlite");
    bench("postgresql");
    return 0;
}
