// The load list and the load editor's reading: the list of a year's loads
// (every bound off, newest first, then sorted by distributor) over 5,000
// loads, and a 2,000-line load read with its totals. Sizes may be given as
// arguments: bench_loads [loads] [lines]. Prints the figures on SQLite and,
// when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "engines.h"
#include "purchasing/loaddoc.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

// Fills the load headers and the lines of load 1 in one transaction, then times four steps: the
// list in its default order, the list by distributor, the totals of the listed rows, and the
// opening of load 1 with its lines and totals. The totals work on rows already read, so their
// figures hold no query of their own, except that the last step times reading and adding together.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int loads = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 2000;
    forEachEngine("bench_loads", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        {
            Transaction tx(db);
            Query head(db, u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, datafa, numfa, codfor, "
                           "dscfornitore, totimp, totiva, totale) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= loads; ++i) {
                // The type is stored with three trailing blanks while the selection below names it
                // without them, so a comparison that counted blanks would list nothing. The day
                // offsets stay below 365, which keeps both dates within 2026 however many loads
                // are asked for.
                const QVariantList v{1, 2026, i, u"FATTACQIMM   "_s, QDate(2026, 1, 1).addDays(i % 365),
                                     QDate(2026, 1, 1).addDays(i % 360), i, 1 + i % 40,
                                     u"DISTRIBUTORE %1"_s.arg(i % 40), 100000 + i, 4000, 104000 + i};
                for (int c = 0; c < v.size(); ++c) head.raw().bindValue(c, v.at(c));
                head.exec();
            }
            Query line(db, u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, "
                           "quantita, quanci, costof, totrig) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= lines; ++i) {
                // Every tenth line is of type NO but carries the same amounts as the others. The
                // row total follows quanci, not quantita: 2 times 12345 is 24690.
                const QVariantList v{1, 2026, 1, i, i % 10 == 0 ? u"NO"_s : u"AR"_s, u"978%1"_s.arg(i, 10, 10, QChar(u'0')),
                                     u"TITOLO %1"_s.arg(i), 3, 2, 12345, 24690};
                for (int c = 0; c < v.size(); ++c) line.raw().bindValue(c, v.at(c));
                line.exec();
            }
            tx.commit();
        }
        const SelezioneCarichi sel{1, 2026, u"FATTACQIMM"_s, {}, {}, 0, 0, 0};
        QElapsedTimer t;
        t.start();
        const auto rows = elencoCarichi(db, sel);
        const double list = ms(t);
        t.restart();
        // This is a second complete call on the database, so its figure covers reading as well as
        // ordering and is not the extra cost of the sort alone.
        const auto sorted = elencoCarichi(db, sel, OrdineElenco::Distrib, false);
        const double sort = ms(t);
        t.restart();
        const auto totals = totaliElenco(rows);
        const double sums = ms(t);
        // Only the three key fields are set; they must name load 1, the one load that was given
        // lines.
        Carico c;
        c.codutente = 1;
        c.anno = 2026;
        c.numero = 1;
        t.restart();
        const auto testata = leggiTestata(db, 1, 2026, 1);
        const auto righe = leggiRighe(db, c);
        const TotaliCarico tot = caltot(righe);
        const double open = ms(t);
        std::printf("bench_loads %-10s elenco %d carichi %.1f ms, per distributore %.1f ms, totali %.2f ms (%s)\n",
                    engine, int(rows.size()), list, sort, sums, qPrintable(totals.totale.toPlainText()));
        // The header shows as missing when the program is run with 0 loads, because the lines of
        // load 1 are written all the same.
        std::printf("bench_loads %-10s carico di %d righe con totali %.1f ms (testata %s, imponibile %s)\n", engine,
                    int(righe.size()), open, testata ? "si" : "no", qPrintable(tot.imponibile.toPlainText()));
        // The sorted list is wanted only for its time; this keeps the compiler from warning about
        // an unused variable.
        Q_UNUSED(sorted);
    });
    return 0;
}
