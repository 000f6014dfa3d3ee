// The invoice of a counter sale: sales of many lines invoiced one after the
// other into a series that already holds many invoices (each run numbers,
// checks the number, writes header, lines and remainders, totals, marks the
// sale). Prints the time of each run's median and of the whole on SQLite and,
// when QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.
//   bench_saleinvoice [sales] [lines]   (default 100 sales of 30 lines)

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/saleinvoice.h"
#include "engines.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int gSales = 100;
int gLines = 30;
constexpr int kStoredInvoices = 20000;

void fill(Database& db)
{
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    Transaction tx(db);
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore) VALUES ('FATTBENCH', 'Fattura', 'SI', 'FB')"_s);
    run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FB', 2026, :n)"_s, {{u"n"_s, kStoredInvoices}});
    run(db, u"DELETE FROM aliquote WHERE codali = '04'"_s);
    run(db, u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Aliquota 4', 4)"_s);
    Query inv(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, :n, 'FB')"_s);
    for (int n = 1; n <= kStoredInvoices; ++n) inv.bind(u"n"_s, n).exec();
    Query head(db, u"INSERT INTO ventet (codutente, anno, numero, cliente, dsccliente, flagfa, numfa) "
                   "VALUES (1, 2026, :n, 1, 'CLIENTE', 'L', 0)"_s);
    Query line(db, u"INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, bflag1, bflag2, colli, quantita, prezzo, "
                   "totrig, iva, descrizione) VALUES (1, 2026, :n, :b, :a, 'V', '', :c, 1, 123450, 123450, '04', 'TITOLO')"_s);
    for (int s = 1; s <= gSales; ++s) {
        head.bind(u"n"_s, s).exec();
        for (int b = 1; b <= gLines; ++b)
            line.bind(u"n"_s, s)
                .bind(u"b"_s, b)
                .bind(u"a"_s, u"97888%1"_s.arg(b, 8, 10, QLatin1Char('0')))
                .bind(u"c"_s, b % 5 == 0 ? 2 : 1)
                .exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d sales of %d lines and %d invoices written: %.1f ms\n", engine, gSales, gLines, kStoredInvoices,
                ms(t));
    std::vector<double> each;
    QElapsedTimer all;
    all.start();
    for (int s = 1; s <= gSales; ++s) {
        Documents::SaleInvoice::Request r;
        r.sale = Sales::SaleKey{1, 2026, s};
        r.cod_tipo_doc = u"FATTBENCH"_s;
        r.serie = u"FB"_s;
        r.testata.dataor = QDate(2026, 6, 15);
        r.testata.spese = Currency::fromWhole(5);
        r.testata.ivaspe = u"04"_s;
        t.start();
        const Documents::SaleInvoice::Result out = Documents::SaleInvoice::crea(db, r);
        each.push_back(ms(t));
        if (!out.ok()) std::printf("%s: sale %d refused: %s\n", engine, s, qPrintable(out.refusal->message));
    }
    const double total = ms(all);
    std::sort(each.begin(), each.end());
    std::printf("%s: %d invoices of %d lines: %.1f ms in all, median %.2f ms, slowest %.2f ms\n", engine, gSales, gLines,
                total, each[each.size() / 2], each.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) gSales = qMax(1, QByteArray(argv[1]).toInt());
    if (argc > 2) gLines = qMax(1, QByteArray(argv[2]).toInt());
    forEachEngine("saleinvoice", bench);
    return 0;
}
