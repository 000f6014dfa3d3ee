// The inventory runs on stock: confirming an inventory of many lines, zeroing
// the counters of every title, and a recount over many supplier lines.
// Defaults run in seconds; the full sizes are arguments:
// bench_inventorystock [lines] [titles] [supplierlines], e.g.
// bench_inventorystock 20000 1000000 1000000. Prints the figures on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "core/clock.h"
#include "engines.h"
#include "purchasing/inventorystock.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {
// Fills the titles and one inventory, then times three runs on the same database: the
// confirmation, the zeroing of the counters and the recount. Each run meets the stock as the one
// before left it, so their order is part of what is measured. The tables are tied together by this
// function, which turns an index into a code, 978 and the number padded to ten digits: codice(12)
// is 9780000000012.
QString codice(int i)
{
    return u"978%1"_s.arg(i, 10, 10, QChar(u'0'));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int titles = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int supplier = argc > 3 ? std::atoi(argv[3]) : 20000;
    // A fixed day for the confirmation, so that a run does not depend on the date it is made on.
    const FixedClock clock(QDate(2026, 6, 15));
    forEachEngine("bench_inventorystock", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"qinv"_s, u"qgia"_s, u"qacq"_s, u"qven"_s,
                                       u"usato"_s, u"costo"_s, u"cofart"_s, u"valgia"_s},
                   titles, [](int i) {
                       return QVariantList{codice(i), u"TITOLO %1"_s.arg(i), 2, 5, 3, 1, 0, 25000, 20000, 125000};
                   });
        run(db, u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 1, 'INVENTARIO')"_s);
        insertMany(db, u"invmo"_s, {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s,
                                    u"quantita"_s, u"prezzo"_s, u"tipmov"_s, u"bflag1"_s},
                   lines, [titles](int i) {
                       // The remainder keeps every code among the titles loaded above. With more
                       // lines than titles the codes come round again: with 1000 titles, line
                       // index 1000 has the code of index 0.
                       return QVariantList{1, 2026, 1, i + 1, codice(i % titles), u"TITOLO"_s, 3, 25000, u"AR"_s, u"V"_s};
                   });
        // Done before the timer starts, so the confirmation's time does not include it.
        if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
        QElapsedTimer t;
        t.start();
        const EsitoConferma c = conferma(db, clock, 1, 2026, 1, false);
        const double confirm = ms(t);

        t.restart();
        azzeraQuantita(db, SceltaAzzeramento{false, true, true});
        const double zero = ms(t);

        // The supplier documents are written only now, so the two runs above work without them.
        // The heads of both testao and testaof carry this type.
        run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga) VALUES ('BENCHCAR', 'Carico', 'SI')"_s);
        // Fifty lines a head: the default 20000 lines make 400 heads. The division rounds down,
        // and qMax keeps one head when there are fewer than 50 lines.
        const int heads = qMax(1, supplier / 50);
        insertMany(db, u"testao"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"tipodoc"_s, u"fl1ts"_s}, heads,
                   [](int i) { return QVariantList{1, 2026, i + 1, u"BENCHCAR"_s, u"E"_s}; });
        insertMany(db, u"ordini"_s, {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"quantita"_s},
                   supplier, [titles](int i) {
                       return QVariantList{1, 2026, i / 50 + 1, i % 50 + 1, codice((i * 7) % titles), 2};
                   });
        insertMany(db, u"testaof"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"tipodoc"_s}, heads,
                   [](int i) { return QVariantList{1, 2026, i + 1, u"BENCHCAR"_s}; });
        insertMany(db, u"ordinif"_s, {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"quantita"_s},
                   supplier, [titles](int i) {
                       // A step of 11 instead of 7 makes the same line position name a different
                       // title here than in ordini, apart from chance meetings such as index 0.
                       return QVariantList{1, 2026, i / 50 + 1, i % 50 + 1, codice((i * 11) % titles), 1};
                   });
        // A working database has its statistics; freshly filled tables have none yet.
        if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
        // Restarted after the filling and the statistics, so only the recount is timed.
        t.restart();
        const EsitoRiconteggio r =
            ricontaMovimenti(db, SceltaRiconteggio{1, QString(), QDate(2026, 1, 1), QDate(), false});
        const double recount = ms(t);

        std::printf("bench_inventorystock %-10s conferma %d righe: %.0f ms (%lld mancanti)\n", engine, c.righe, confirm,
                    qlonglong(c.mancanti.size()));
        std::printf("bench_inventorystock %-10s azzeramento %d titoli: %.0f ms\n", engine, titles, zero);
        // The line count printed is the one the recount returned, not the number asked for on the
        // command line.
        std::printf("bench_inventorystock %-10s riconteggio %lld righe fornitore, %d titoli: %.0f ms\n", engine,
                    qlonglong(r.righe), titles, recount);
    });
    return 0;
}
