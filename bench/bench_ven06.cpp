// The customer order list over many order headers (two open lines each):
// the whole year, a date range, a customer, a customer within a date range
// and by name, and the open copies of a selection. Prints the times on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL; never fails on
// time. Default 10,000 headers; `bench_ven06 100000` for the full size.

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "sales/customerorders.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

int gHeaders = 10000;

void fill(Database& db)
{
    Transaction tx(db);
    Query h(db, u"INSERT INTO testa (codutente, anno, numero, dataor, cliente, dsccliente, dscsede, flagfa, codlis) "
                "VALUES (1, 2026, :n, :d, :c, :dc, '', :f, '01')"_s);
    Query l(db, u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, colli, bflag2, tipmov) "
                "VALUES (1, 2026, :n, :b, :q, :s, 'AR')"_s);
    for (int n = 1; n <= gHeaders; ++n) {
        h.bind(u"n"_s, n)
            .bind(u"d"_s, QDate(2026, 1, 1).addDays(qint64(n) * 365 / (gHeaders + 1)))
            .bind(u"c"_s, 1 + n % 2000)
            .bind(u"dc"_s, fixedText(u"CLIENTE %1"_s.arg(1 + n % 2000), 45))
            .bind(u"f"_s, n % 4 == 0 ? u"B"_s : u"L"_s)
            .exec();
        for (int b = 1; b <= 2; ++b)
            l.bind(u"n"_s, n).bind(u"b"_s, b).bind(u"q"_s, 1 + n % 5).bind(u"s"_s, b == 1 ? u"F"_s : u"O"_s).exec();
    }
    tx.commit();
}

void timed(const char* engine, const char* what, Database& db, const Selezione& s)
{
    QElapsedTimer t;
    t.start();
    const QList<RigaOrdine> rows = elenco(db, s);
    const double listed = ms(t);
    t.start();
    const qint64 colli = colliAperti(db, s, rows);
    std::printf("%s: %-34s %6lld orders %8.1f ms, open copies %lld %8.1f ms\n", engine, what, qint64(rows.size()),
                listed, colli, ms(t));
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d order headers with %d lines written: %.1f ms\n", engine, gHeaders, 2 * gHeaders, ms(t));

    Selezione s;
    s.codutente = 1;
    s.anno = 2026;
    s.modo_elenco = u" "_s;
    timed(engine, "the whole year", db, s);
    s.modo_elenco = u"L"_s;
    timed(engine, "open orders", db, s);
    s.data_dal = QDate(2026, 3, 1);
    s.data_al = QDate(2026, 3, 31);
    timed(engine, "open orders of March", db, s);
    s = Selezione{1, 2026, u" "_s};
    s.cod_cliente = 17;
    timed(engine, "one customer", db, s);
    s.data_dal = QDate(2026, 3, 1);
    s.data_al = QDate(2026, 6, 30);
    timed(engine, "one customer, March to June", db, s);
    s.cod_cliente = 0;
    s.des_cliente = u"CLIENTE 17"_s;
    timed(engine, "a name, March to June", db, s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) gHeaders = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    forEachEngine("ven06", bench);
    return 0;
}
