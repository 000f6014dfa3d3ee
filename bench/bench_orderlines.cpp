// The lines of a customer order: the totals panel (`caltot`) of an order of
// many lines, and the title lookup of the entry row (`dear`) over a large
// catalogue with as many last prices. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL; never fails on time.
// Default 1,000 lines and 100,000 titles; `bench_orderlines 1000000` for the
// full catalogue.

#include "engines.h"
#include "sales/orderlines.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

int gTitles = 100000;
constexpr int kLines = 1000;
constexpr int kLookups = 1000;

QString code(int i)
{
    return u"97888"_s + QString::number(i).rightJustified(8, u'0');
}

void fill(Database& db)
{
    insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"prezzo"_s, u"ivart"_s, u"umart"_s}, gTitles,
               [](int i) -> QVariantList {
                   return {code(i), u"TITOLO %1"_s.arg(i), qint64(100000 + i % 5000), u"04"_s, u"PZ"_s};
               });
    // Every title has a last price for one of 500 customers.
    insertMany(db, u"ultprezzo"_s, {u"codute"_s, u"codcli"_s, u"articoli"_s, u"prezzo"_s, u"sconto"_s}, gTitles,
               [](int i) -> QVariantList { return {1, 1 + i % 500, code(i), qint64(90000), 5.0}; });
    run(db, u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa) "
            "VALUES (1, 2026, 1, 7, 'CLIENTE', 'L')"_s);
    // Statement by statement: the order is smaller than a batch.
    Transaction tx(db);
    Query line(db, u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, colli, quantita, prezzo, przpro, "
                   "totrig, iva, bflag1, bflag2, tipmov) VALUES (1, 2026, 1, :b, :a, 3, 20000, 100000, 0, 180000, "
                   ":i, :k, :s, 'AR')"_s);
    for (int i = 0; i < kLines; ++i)
        line.bind(u"b"_s, i + 1)
            .bind(u"a"_s, code(i))
            .bind(u"i"_s, i % 3 == 0 ? u"22"_s : u"04"_s)
            .bind(u"k"_s, i % 10 == 0 ? u"O"_s : u"V"_s)
            .bind(u"s"_s, i % 7 == 0 ? u"F"_s : u"O"_s)
            .exec();
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d titles, %d last prices, an order of %d lines written: %.1f ms\n", engine, gTitles, gTitles,
                kLines, ms(t));

    t.start();
    Totali totals;
    for (int i = 0; i < 10; ++i) totals = caltot(db, {1, 2026, 1});
    std::printf("%s: caltot of %d lines: %.2f ms each (net %s)\n", engine, kLines, ms(t) / 10,
                qPrintable(totals.impnew.format(u"#,###,##0.00")));

    t.start();
    int found = 0;
    for (int i = 0; i < kLookups; ++i) {
        const int title = int((qint64(i) * 7919) % gTitles);
        const EsitoDear d = dear(db, 1, 1 + title % 500, 10, code(title), QString(), QString());
        if (!d.refusal && d.prezzow == u"9,00") ++found;
    }
    std::printf("%s: dear, %d lookups with their last price: %.3f ms each (%d priced from the last price)\n", engine,
                kLookups, ms(t) / kLookups, found);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) gTitles = std::max(kLines, QString::fromLocal8Bit(argv[1]).toInt());
    try {
        forEachEngine("bench_orderlines", bench);
    } catch (const DbError& e) {
        std::printf("%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return 0;
}
