// The load-line window's title look-up (Enter in the code box): the title
// with its publisher's de-taxation code and the copies still on order, the
// grid of its earlier loads, and whether customers wait for it. Over 20,000
// titles with 10,000 order lines and 10,000 load lines by default; "--full"
// takes 1,000,000 titles, 500,000 order lines and 500,000 load lines.
// Prints the median and the slowest of the look-ups on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "purchasing/loadline.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Fills a catalogue with publishers, titles, order lines and load lines, then looks up random
// titles and times three calls for each: the title itself, its earlier loads and the customers
// waiting for it. The sizes are set once in main, before any engine runs, and are read by both the
// filling and the timing. Titles are known by their index, which one function turns into a code,
// so a look-up drawn below the number of titles names one that was written. Fixed random seeds
// give each engine the same data and the same look-ups.
struct Sizes {
    int titles = 20000;
    int orderLines = 10000;
    int loadLines = 10000;
    int lookups = 500;
};
Sizes sizes;

// The middle figure and the slowest of a run of look-ups.
std::pair<double, double> spread(QList<double> v)
{
    // The list is passed by value, so sorting leaves the caller's figures in the order they were
    // taken.
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper of the two middle figures: index 250 of 500. An
    // empty list gives zeros, since there is no element to read.
    return v.isEmpty() ? std::pair{0.0, 0.0} : std::pair{v.at(v.size() / 2), v.last()};
}

// The index is padded to ten digits, so 42 becomes 9780000000042. Different indexes give different
// codes of 13 characters.
QString code(int i)
{
    return u"978%1"_s.arg(i, 10, 10, QChar(u'0'));
}

// Rows of one table written `batch` at a time through one multi-row statement.
void insertMany(Database& db, const QString& head, int columns, int count,
                const std::function<QVariantList(int)>& row)
{
    // Both engines limit the bound values in one statement, and a batch uses rows times columns.
    // The widest table here has 11 columns, which makes 1,100 values on SQLite and 11,000 on
    // PostgreSQL. Check this product before adding columns or raising a batch.
    const int batch = db.engine() == Engine::Postgres ? 1000 : 100;
    QStringList marks;
    const QString one = u"("_s + QStringList(columns, u"?"_s).join(u',') + u")"_s;
    for (int r = 0; r < batch; ++r) marks << one;
    Query full(db, head + marks.join(u','));
    for (int first = 0; first < count; first += batch) {
        const int n = std::min(batch, count - first);
        // The prepared statement fits only a full batch, so a shorter remainder needs one of its
        // own. The 101 order headers of the default size go to SQLite as 100 rows and then 1.
        if (n < batch) {
            Query last(db, head + marks.mid(0, n).join(u','));
            for (int r = 0; r < n; ++r) {
                const QVariantList v = row(first + r);
                for (int c = 0; c < columns; ++c) last.raw().bindValue(r * columns + c, v.at(c));
            }
            last.exec();
            break;
        }
        for (int r = 0; r < n; ++r) {
            const QVariantList v = row(first + r);
            // Placeholders are numbered from 0 across the whole statement: row 2, column 3 of a
            // ten-column table is position 23.
            for (int c = 0; c < columns; ++c) full.raw().bindValue(r * columns + c, v.at(c));
        }
        full.exec();
    }
}

void fill(Database& db)
{
    // SQLite reads a negative cache size as KiB, so this allows about 400 MB. It stays in force on
    // this connection for the look-ups as well.
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    Transaction tx(db);
    // One publisher in ten has a de-taxation code and the others hold null. Titles refer to
    // publishers by name, so the names here must match those built for articoli.
    insertMany(db, u"INSERT INTO editori (codeditore, dsceditore, stato, codlif) VALUES "_s, 4, 300, [](int i) {
        return QVariantList{i + 1, u"EDITORE %1"_s.arg(i), u"A"_s, i % 10 == 0 ? QVariant(u"04"_s) : QVariant()};
    });
    insertMany(db,
               u"INSERT INTO articoli (codart, desart, editore, autore, distrib, ivart, prezzo, costo, sco1, qgia) "
               "VALUES "_s,
               10, sizes.titles, [](int i) {
                   return QVariantList{code(i), u"TITOLO %1"_s.arg(i), u"EDITORE %1"_s.arg(i % 300), u"AUTORE"_s,
                                       u"DISTRIBUTORE"_s, u"04"_s, 150000, 100000, 30.0, i % 7};
               });
    // One generator serves the order lines and then the load lines. Rows are built strictly in
    // index order, so the batch size does not change which titles they get.
    QRandomGenerator rnd(20261217);
    insertMany(db,
               u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) VALUES "_s, 7,
               sizes.orderLines, [&](int i) {
                   return QVariantList{1, 2026, 1 + i / 100, 1 + i % 100, code(int(rnd.bounded(sizes.titles))), 2.0,
                                       i % 3 == 0 ? u"E"_s : u"O"_s};
               });
    // The orders of those lines, of two distributors.
    insertMany(db, u"INSERT INTO testao (codutente, anno, numero, codfor) VALUES "_s, 4, sizes.orderLines / 100 + 1,
               [](int i) { return QVariantList{1, 2026, 1 + i, 1 + i % 2}; });
    insertMany(db,
               u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, articoli, quanci, costob, sc1ord, costof, "
               "distribv, bdator) VALUES "_s,
               11, sizes.loadLines, [&](int i) {
                   return QVariantList{1, 2025 + i % 2, 1 + i / 50, 1 + i % 50, code(int(rnd.bounded(sizes.titles))),
                                       3.0, 150000, 30.0, 105000, u"MESSAGGERIE"_s, QDate(2026, 1 + i % 12, 1)};
               });
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d titoli, %d righe d'ordine, %d righe di carico scritti in %.0f ms\n", engine, sizes.titles,
                sizes.orderLines, sizes.loadLines, ms(t));
    QRandomGenerator rnd(42);
    Purchasing::Carichi::Carico carico;
    carico.codutente = 1;
    carico.anno = 2026;
    // Distributor 1 is the one fill gives to the odd-numbered orders; the even-numbered ones have
    // 2.
    carico.cod_distributore = 1;
    QList<double> lookups, grids, waiting;
    qint64 rows = 0;
    for (int i = 0; i < sizes.lookups; ++i) {
        const QString c = code(int(rnd.bounded(sizes.titles)));
        t.start();
        const std::optional<Purchasing::Carichi::TitoloCarico> title = Purchasing::Carichi::artico(db, carico, c);
        lookups << ms(t);
        t.start();
        rows += Purchasing::Carichi::vedo_car(db, c).size();
        grids << ms(t);
        t.start();
        Purchasing::Carichi::prenotazioniInAttesa(db, 1, c);
        waiting << ms(t);
        // Reported after the three times are taken, so printing does not count in them.
        if (!title) std::printf("%s: titolo %s non trovato\n", engine, qPrintable(c));
    }
    const auto [lm, lw] = spread(lookups);
    const auto [gm, gw] = spread(grids);
    const auto [wm, ww] = spread(waiting);
    std::printf("%s: titolo con quantità ordinata: mediana %.3f ms, massimo %.3f ms su %d ricerche\n", engine, lm, lw,
                sizes.lookups);
    // The mean should be near 0.5, as both sizes have half as many load lines as titles.
    std::printf("%s: carichi precedenti (%.1f righe in media): mediana %.3f ms, massimo %.3f ms\n", engine,
                double(rows) / sizes.lookups, gm, gw);
    std::printf("%s: prenotazioni in attesa: mediana %.3f ms, massimo %.3f ms\n", engine, wm, ww);
}

} // namespace

int main(int argc, char** argv)
{
    // The buffering of a stream has to be set before anything is written to it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--full") == 0) sizes = Sizes{1000000, 500000, 500000, 2000};
    forEachEngine("ord13", bench);
    return 0;
}
