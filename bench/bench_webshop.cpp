// The web-shop product file: the titles marked for the shop written to
// kv/anag.csv and their marks cleared, against a bare SELECT of the same rows.
// 20,000 marked titles among 100,000 by default; "--full" takes 200,000 among
// 1,000,000. SQLite, and PostgreSQL when QUILLMAR_TEST_PG names a server.
// Prints figures; never fails on time.

#include "engines.h"
#include "exchange/webshop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>

using namespace Qt::StringLiterals;

// On each engine it fills `articoli`, times the bare SELECT, then times `creaFileProdotti` over
// the same marked rows. The SELECT has to come first, because the export clears the marks that its
// WHERE clause looks for. Both timings are wall time taken once, with no repeats.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int titles = 100000, marked = 20000;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) titles = 1000000, marked = 200000;
    // Every fifth title is marked in both sizes: 100000 / 20000 and 1000000 / 200000 both give 5.
    const int every = titles / marked;
    const QDate oggi(2026, 3, 7);

    forEachEngine("bench_webshop", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        QElapsedTimer t;
        t.start();
        // `insertMany` writes whole batches, 100 rows on SQLite and 2000 on PostgreSQL, so
        // `titles` must be a multiple of both or extra rows would be added past the count.
        insertMany(db, u"articoli"_s,
                   {u"codart"_s, u"desart"_s, u"editore"_s, u"autore"_s, u"collana"_s, u"prezzo"_s, u"pagine"_s,
                    u"datacre"_s, u"qgia"_s, u"datreg"_s, u"aggiornacopertina"_s},
                   titles, [&](int i) {
                       // All values derive from i, so both engines get the same rows. Prices are
                       // in ten-thousandths: i = 499 gives 149900, that is 14,99.
                       return QVariantList{u"978%1"_s.arg(i, 9, 10, QChar(u'0')),
                                           u"TITOLO DI PROVA NUMERO %1 CON UN NOME LUNGO"_s.arg(i),
                                           u"EDITORE %1"_s.arg(i % 300), u"AUTORE %1"_s.arg(i % 5000),
                                           u"COLLANA %1"_s.arg(i % 40), qint64(100000 + (i % 500) * 100),
                                           100 + i % 400, QDate(2020, 1, 1).addDays(i % 2000), i % 7,
                                           oggi.addDays(-(i % 30)),
                                           i % every == 0 ? QVariant(u"A"_s) : QVariant(QMetaType(QMetaType::QString))};
                   });
        std::printf("bench_webshop %-10s riempimento %d titoli: %.0f ms\n", engine, titles, ms(t));

        t.restart();
        qint64 rows = 0, chars = 0;
        // The timer already runs here, so preparing the statement counts towards the SELECT's
        // time.
        Query bare(db, u"SELECT codart, desart, editore, autore, collana, settore, pagine, ar_numero, prezzo, "
                       "datacre, copertina, datacaricocopertina FROM articoli WHERE aggiornacopertina = :mark"_s);
        bare.bind(u"mark"_s, u"A"_s).exec();
        while (bare.next()) {
            const QVariantMap r = bare.row();
            // Reading a value from each row keeps the fetch from being a mere step of the cursor.
            chars += r.value(u"codart"_s).toString().size();
            ++rows;
        }
        const double bareMs = ms(t);
        std::printf("bench_webshop %-10s SELECT nudo di %lld righe: %.0f ms\n", engine, rows, bareMs);

        t.restart();
        const Exchange::WebShop::Esito e = Exchange::WebShop::creaFileProdotti(db, inst.paths(), Exchange::WebShop::Selezione::SoloModificati, {},
                                                           {}, oggi, u"https://libreria.example.it"_s);
        const double runMs = ms(t);
        // Counted after `runMs` is taken, so this query stays out of the measured time; 0 means
        // that no mark was left.
        const qint64 left = scalar(db, u"SELECT COUNT(*) FROM articoli WHERE aggiornacopertina = :m"_s,
                                   {{u"m"_s, u"A"_s}}).toLongLong();
        std::printf("bench_webshop %-10s file di %lld righe (%lld byte) e segni tolti: %.0f ms (%.1f volte il "
                    "SELECT), segni rimasti %lld\n",
                    engine, e.righe, qint64(QFileInfo(e.file).size()), runMs, bareMs > 0 ? runMs / bareMs : 0.0,
                    left);
        Q_UNUSED(chars);
    });
    return 0;
}
