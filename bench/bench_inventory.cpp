// The inventories: a line saved with its head and totals on an inventory
// that already holds many lines, and the inventory list over a year's heads
// with its totals. Defaults run in seconds; the full sizes are arguments:
// bench_inventory [lines] [heads], e.g. bench_inventory 5000 20000. Prints
// the figures on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. It never fails on time.

#include "engines.h"
#include "purchasing/inventory.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

// Fills a database on each engine with many inventory heads, gives all the seeded lines to the
// first head, then times four steps in turn: a new line saved, a line changed, the heads listed
// and the list summed. Both saves go through carica with the same RigaBox, in which only riga_sel
// differs. The list has to come before the sums, since they work on the rows it returned.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int heads = argc > 2 ? std::atoi(argv[2]) : 4000;
    forEachEngine("bench_inventory", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        {
            // The filling has a block of its own, so the transaction is committed and the two
            // prepared inserts are gone before the first timed call.
            Transaction tx(db);
            run(db, u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'IVA 4%', 4), ('22', 'IVA 22%', 22)"_s);
            Query head(db, u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor, totimp, totiva, totale) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= heads; ++i) {
                // Every tenth head is of another type: of the default 4000, 400 are VARINVE and
                // 3600 are of the type the list asks for. Head 1 stays an INVENTARIO, matching the
                // document the saves below name. i % 365 keeps the dates inside 2026, so head 365
                // is back on 1 January.
                const QVariantList v{1, 2026, i, i % 10 == 0 ? u"VARINVE"_s : u"INVENTARIO"_s,
                                     QDate(2026, 1, 1).addDays(i % 365), 100000 + i, 4000, 104000 + i};
                for (int c = 0; c < v.size(); ++c) head.raw().bindValue(c, v.at(c));
                head.exec();
            }
            Query line(db, u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, descrizione, quantita, colli, "
                           "prezzo, totrig, iva, tipmov, bflag1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
            for (int i = 1; i <= lines; ++i) {
                // All lines belong to number 1, with bns counting up from 1; totrig is quantita
                // times prezzo, 3 * 12345 = 37035.
                const QVariantList v{1, 2026, 1, i, u"978%1"_s.arg(i, 10, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), 3, 3,
                                     12345, 37035, i % 7 == 0 ? u"22"_s : u"4"_s, u"AR"_s, u"V"_s};
                for (int c = 0; c < v.size(); ++c) line.raw().bindValue(c, v.at(c));
                line.exec();
            }
            tx.commit();
        }
        const Documento doc{1, 2026, 1, u"INVENTARIO"_s, u"IV"_s};
        const Intestazione h{u"1"_s, u"15/06/2026"_s, 0};
        RigaBox r;
        r.codarw = u"9788804668237"_s;
        r.descrw = u"I PROMESSI SPOSI"_s;
        r.quanw = u"2"_s;
        r.prezzow = u"14,50"_s;
        r.ivaw = u"04"_s;
        r.umw = u"PZ"_s;
        QElapsedTimer t;
        t.start();
        const EsitoRiga nuova = carica(db, doc, h, r, QDate(2026, 6, 15));
        const double add = ms(t);
        r.riga_sel = 5;
        t.restart();
        const EsitoRiga cambiata = carica(db, doc, h, r, QDate(2026, 6, 15));
        const double change = ms(t);
        const Selezione sel{1, 2026, u"INVENTARIO"_s, {}, {}, 0, 0};
        t.restart();
        const auto rows = elenco(db, sel);
        const double list = ms(t);
        t.restart();
        // Takes the rows already fetched and no connection, so the time of the sums stays apart
        // from that of the query.
        const TotaliElenco tot = totaliElenco(rows);
        const double sums = ms(t);
        std::printf("bench_inventory %-10s riga nuova su %d righe con totali %.1f ms (riga %d), riga cambiata %.1f ms (riga %d)\n",
                    engine, lines, add, nuova.num_riga, change, cambiata.num_riga);
        std::printf("bench_inventory %-10s elenco di %d testate su %d %.1f ms, totali %.2f ms (%s)\n", engine,
                    int(rows.size()), heads, list, sums, qPrintable(tot.totale.toPlainText()));
    });
    return 0;
}
