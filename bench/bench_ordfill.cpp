// Supplier orders filled in one run, and the sales of a period: "Cerca
// Scelta" over a catalogue with proposals on a few titles, "Solo prenotati"
// over the pending reservations, and the analysis of the archived sales of
// the marked publishers. 10,000 titles (50 proposed) and 20,000 sale lines
// by default; "--full" takes 1,000,000 titles (5,000 proposed) and
// 2,000,000 sale lines. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL; it never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "purchasing/orderfill.h"

#include <QCoreApplication>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct Sizes {
    int titles = 10000, proposed = 50, sales = 20000;
};
Sizes sizes;

const QDate kToday(2026, 6, 15);
constexpr int kPublishers = 200;   // the first 100 of distributor 1, ten of them marked

void fill(Database& db)
{
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    Transaction tx(db);
    run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'OF', 2026, 0)"_s);
    run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'UNO', 'A'), (2, 'DUE', 'A')"_s);
    Query e(db, u"INSERT INTO editori (codeditore, dsceditore, stato, coddistrib, sel) VALUES (:c, :d, 'A', :t, :s)"_s);
    for (int p = 0; p < kPublishers; ++p)
        e.bind(u"c"_s, p + 1)
            .bind(u"d"_s, u"EDITORE %1"_s.arg(p, 3, 10, QChar(u'0')))
            .bind(u"t"_s, p < kPublishers / 2 ? 1 : 2)
            .bind(u"s"_s, p < 10 ? u"S"_s : QString())
            .exec();
    // The proposed titles all belong to publisher 0, a marked one.
    const int step = sizes.titles / sizes.proposed;
    Query a(db, u"INSERT INTO articoli (codart, desart, autore, editore, ivart, umart, prezzo, costo, qgia, qtario, "
                "qtatre, qultord) VALUES (:c, :d, 'AUTORE', :e, '04', 'PZ', 150000, 100000, :g, :q, 0, 0)"_s);
    for (int i = 0; i < sizes.titles; ++i)
        a.bind(u"c"_s, u"978%1"_s.arg(i, 10, 10, QChar(u'0')))
            .bind(u"d"_s, u"TITOLO %1"_s.arg(i))
            .bind(u"e"_s, u"EDITORE %1"_s.arg((i % step == 0 ? 0 : i % kPublishers), 3, 10, QChar(u'0')))
            .bind(u"g"_s, i % 13)
            .bind(u"q"_s, i % step == 0 ? 2 : 0)
            .exec();
    Query v(db, u"INSERT INTO venmo (codute, bannoc, bnumer, bns, articoli, descrizione, autorev, editorev, quantita, "
                "bdator) VALUES (1, 2026, :n, 1, :c, 'TITOLO', 'AUTORE', 'EDITORE', :q, :d)"_s);
    for (int k = 0; k < sizes.sales; ++k)
        v.bind(u"n"_s, k + 1)
            .bind(u"c"_s, u"978%1"_s.arg(qint64(k) * 7919 % sizes.titles, 10, 10, QChar(u'0')))
            .bind(u"q"_s, 1 + k % 3)
            .bind(u"d"_s, kToday.addDays(-(k % 60)))
            .exec();
    // One pending reservation for each proposed title.
    Query r(db, u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, articoli, descrizione, editorev, dsccliente, "
                "quantita, bflag1) VALUES (1, 2026, :n, 1, :c, 'TITOLO', 'EDITORE 000', 'CLIENTE', 1, 'P')"_s);
    for (int i = 0; i < sizes.titles; i += step)
        r.bind(u"n"_s, i / step + 1).bind(u"c"_s, u"978%1"_s.arg(i, 10, 10, QChar(u'0'))).exec();
    tx.commit();
    if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d titles, %d sale lines written: %.1f ms\n", engine, sizes.titles, sizes.sales, ms(t));
    const FixedClock clock(kToday);

    Purchasing::Ordini::Testata h;
    h.rif = Purchasing::Ordini::RifOrdine{1, 2026, 0};
    h.serie = u"OF"_s;
    h.codfor = 1;
    h.dscfornitore = u"UNO"_s;
    t.start();
    const Purchasing::Ordini::EsitoRiempimento e = Purchasing::Ordini::car_sce(db, clock, h, 1);
    std::printf("%s: Cerca Scelta over %d titles: %d lines on order %d%s: %.1f ms\n", engine, sizes.titles, e.righe,
                h.rif.numero, e.refusal ? " (refused)" : "", ms(t));

    t.start();
    const Purchasing::Ordini::EsitoRiempimento p = Purchasing::Ordini::solo_pre(db, clock, h.rif, 1);
    std::printf("%s: Solo prenotati: %d lines: %.1f ms\n", engine, p.righe, ms(t));

    const Purchasing::Ordini::FiltroVendite f{1, 1, kToday.addDays(-15), QDate()};
    t.start();
    QList<Purchasing::Ordini::RigaVendite> rows = Purchasing::Ordini::ric_ven(db, f);
    std::printf("%s: sales of 15 days over %d sale lines: %lld titles: %.1f ms\n", engine, sizes.sales,
                qint64(rows.size()), ms(t));
    t.start();
    rows = Purchasing::Ordini::ric_ven(db, Purchasing::Ordini::FiltroVendite{1, 1, QDate(), QDate()}, Purchasing::Ordini::OrdineVendite::Autore, true);
    std::printf("%s: every archived sale, by author: %lld titles: %.1f ms\n", engine, qint64(rows.size()), ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--full") == 0) sizes = Sizes{1000000, 5000, 2000000};
    forEachEngine("ordfill", bench);
    return 0;
}
