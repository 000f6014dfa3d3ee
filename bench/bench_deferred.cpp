// Deferred invoicing: the check and then the run of the open delivery notes
// of a year, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. By default 500 notes of 10 lines for 50 customers, in seconds;
// "bench_deferred full" takes 10,000 notes, 100,000 lines and 1,000
// customers. It prints the times and never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/deferredinvoicing.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct Size {
    int notes = 500;
    int lines = 10;        // per note
    int customers = 50;
};

void fill(Database& db, const Size& size)
{
    Transaction tx(db);
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTVEN', 'DDT vendita', 'SI', 'B1', 'B'), "
            "('FATTDIFF', 'Fattura differita', 'NO', 'FA', 'V')"_s);
    run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 0)"_s);
    Query c(db, u"INSERT INTO clienti (codcliente, dsccliente, stato, bolli, impbol) VALUES (:c, :d, 'A', :b, 20000)"_s);
    for (int n = 1; n <= size.customers; ++n)
        c.bind(u"c"_s, n).bind(u"d"_s, u"CLIENTE %1"_s.arg(n)).bind(u"b"_s, n % 2 ? u"S"_s : u"N"_s).exec();
    Query h(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, codsede, "
                "flagfa, codpagamento) VALUES (1, 2026, :n, 'B1', 'DDTVEN', :d, :c, :dc, 0, 'B', 0)"_s);
    Query l(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, tipmov, articoli, descrizione, quantita, "
                "prezzo, iva, totrig, bflag1, bflag2) VALUES (1, 2026, :n, 'B1', :b, 'AR', '9788804668237', 'TITOLO', 2, "
                "125000, :i, 250000, :k, 'B')"_s);
    for (int n = 1; n <= size.notes; ++n) {
        const int customer = (n - 1) % size.customers + 1;
        h.bind(u"n"_s, n)
            .bind(u"d"_s, QDate(2026, 1, 1).addDays(n % 360))
            .bind(u"c"_s, customer)
            .bind(u"dc"_s, u"CLIENTE %1"_s.arg(customer))
            .exec();
        for (int b = 1; b <= size.lines; ++b)
            l.bind(u"n"_s, n)
                .bind(u"b"_s, b)
                .bind(u"i"_s, b % 3 ? u"04"_s : u"22"_s)
                .bind(u"k"_s, b % 20 == 0 ? u"O"_s : u"V"_s)
                .exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine, const Size& size)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db, size);
    std::printf("%s: %d notes, %d lines, %d customers written: %.0f ms\n", engine, size.notes, size.notes * size.lines,
                size.customers, ms(t));
    const FixedClock clock(QDate(2026, 12, 31));
    Differita::Selezione s;
    s.codutente = 1;
    s.data1 = u"01/01/2026"_s;
    s.data2 = u"31/12/2026"_s;
    s.datafa = u"31/12/2026"_s;
    s.tipo = u"DDT vendita"_s;
    s.serie_num_fatt = u"B1"_s;
    s.codcli = s.codsed = u"0"_s;
    s.annofa = u"2026"_s;
    s.numfa = u"1"_s;
    t.start();
    const Differita::EsitoControllo check = Differita::controlla(db, clock, s, u"BENCH"_s);
    std::printf("%s: check of %d notes (%d ERRATA): %.0f ms\n", engine, check.bolle, check.errate, ms(t));
    t.start();
    const Differita::EsitoFatture made = Differita::creaFatture(db, clock, s);
    std::printf("%s: run: %d invoices (%d-%d) from %d notes%s: %.0f ms\n", engine, made.fatture, made.num_da, made.num_a,
                made.bolle, made.refusal ? qPrintable(u", refused: "_s + made.refusal->message) : "", ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Size size;
    if (argc > 1 && std::strcmp(argv[1], "full") == 0) size = Size{10000, 10, 1000};
    forEachEngine("bol03", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, size); });
    return 0;
}
