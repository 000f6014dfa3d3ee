// Deferred invoicing: the check and then the run of the open delivery notes
// of a year, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL, beside the bare INSERT ... SELECT of the same headers and lines
// (one per customer; a reference row and the lines of each note) into a
// second installation filled alike, in one transaction. By default 500 notes
// of 10 lines for 50 customers; "bench_deferred full" takes 10,000 notes,
// 100,000 lines and 1,000 customers; "bench_deferred N" takes N notes for
// N / 10 customers. It prints the times and the ratio, never fails on time.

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
    // The statistics a company's server keeps of its tables (autovacuum).
    if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
}

// The same rows the run writes, straight from the notes by the engine: the
// headers one per customer, the reference rows one per note, the lines.
double bare(TestInstallation& inst, const Size& size)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    fill(db, size);
    const QString copied = u"articoli, unitam, imballo, prezzo, codute, costof, cosmp, quantita, bflag1, bflag2, "
                           "descrizione, iva, totrig, eanrig, colli, codafo, scopro, przpro, sconto, commesso, "
                           "dsccolore, taglia, desfor, desgru"_s;
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente, dsccliente, codsede, dataor, causa, "
            "fl1ts, gxml, totimp, totiva, totale) SELECT 1, 2026, cliente, 'FA', 'FATTDIFF', cliente, MIN(dsccliente), 0, "
            ":d, 'Vendita', 'F', '', COUNT(*), COUNT(*), COUNT(*) FROM bolte GROUP BY cliente"_s,
        {{u"d"_s, QDate(2026, 12, 31)}});
    run(db, u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, tipmov, descrizione, articoli, iva, unitam, "
            "annobo, numbo, codtipdocbo, databo) SELECT codutente, 2026, cliente, 'FA', numero * 100, :d, 'NO', "
            "'Rif. DDT', ' ', '0', '  ', anno, numero, codtipdoc, dataor FROM bolte"_s,
        {{u"d"_s, QDate(2026, 12, 31)}});
    run(db, u"INSERT INTO fatmo (%1, bnumer, bannoc, bns, codtipdoc, bdator, tipmov, annobo, numbo, codtipdocbo, databo) "
            "SELECT %2, t.cliente, 2026, t.numero * 100 + m.bns, 'FA', :d, 'AR', t.anno, t.numero, t.codtipdoc, t.dataor "
            "FROM bolmo m JOIN bolte t ON t.codutente = m.codute AND t.anno = m.bannoc AND t.numero = m.bnumer "
            "AND t.codtipdoc = m.codtipdoc"_s
            .arg(copied, u"m."_s + QString(copied).replace(u", "_s, u", m."_s)),
        {{u"d"_s, QDate(2026, 12, 31)}});
    tx.commit();
    return ms(t);
}

double bench(TestInstallation& inst, const char* engine, const Size& size)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db, size);
    std::printf("%s: %d notes, %d lines, %d customers written: %.0f ms\n", engine, size.notes, size.notes * size.lines,
                size.customers, ms(t));
    const FixedClock clock(QDate(2026, 12, 31));
    Documents::Differita::Selezione s;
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
    const Documents::Differita::EsitoControllo check = Documents::Differita::controlla(db, clock, s, u"BENCH"_s);
    std::printf("%s: check of %d notes (%d ERRATA): %.0f ms\n", engine, check.bolle, check.errate, ms(t));
    t.start();
    const Documents::Differita::EsitoFatture made = Documents::Differita::creaFatture(db, clock, s);
    const double elapsed = ms(t);
    std::printf("%s: run: %d invoices (%d-%d) from %d notes%s: %.0f ms\n", engine, made.fatture, made.num_da, made.num_a,
                made.bolle, made.refusal ? qPrintable(u", refused: "_s + made.refusal->message) : "", elapsed);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Size size;
    if (argc > 1 && std::strcmp(argv[1], "full") == 0) size = Size{10000, 10, 1000};
    else if (argc > 1 && QByteArray(argv[1]).toInt() > 0) size = Size{QByteArray(argv[1]).toInt(), 10, qMax(1, QByteArray(argv[1]).toInt() / 10)};
    forEachEngine("bol03", [&](TestInstallation& inst, const char* engine) {
        const double made = bench(inst, engine, size);
        TestInstallation other(App::companySchema());
        const double anchor = bare(other, size);
        std::printf("%s: bare INSERT ... SELECT of the same headers and lines: %.0f ms; the run is %.1fx of it\n", engine,
                    anchor, made / anchor);
    });
    return 0;
}
