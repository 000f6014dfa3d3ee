// Deferred invoicing: the check and then the run of the open delivery notes
// of a year, on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL, beside two bare anchors into a second installation filled
// alike, each in one transaction: the INSERT ... SELECT of the same headers
// and lines (one per customer; a reference row and the lines of each note),
// and the same with the two marking updates the run must also make (the
// lines invoiced, the notes closed). Five runs of each in turn, every one on
// installations filled afresh, on a disk file system: min / median / max and
// the ratios of the medians. By default 500 notes of 10 lines for 50
// customers; "bench_deferred full" takes 10,000 notes, 100,000 lines and
// 1,000 customers; "bench_deferred N" takes N notes for N / 10 customers; a
// second argument gives the runs. It prints the times and the ratios, never
// fails on time. BENCH_PROFILO=1 logs the run's statements on the server
// (PostgreSQL), BENCH_EXPLAIN=ms the plans of the slower ones.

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
// headers one per customer, the reference rows one per note, the lines;
// with `marks`, the lines invoiced and the notes closed too.
double bare(TestInstallation& inst, const Size& size, bool marks)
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
    if (marks) {
        run(db, u"UPDATE bolmo SET bflag2 = 'F' WHERE codute = 1 AND codtipdoc = 'B1' AND COALESCE(bflag2, '') <> 'F'"_s);
        run(db, u"UPDATE bolte SET flagfa = 'F' WHERE codutente = 1 AND codtipdoc = 'B1' AND flagfa = 'B'"_s);
    }
    tx.commit();
    return ms(t);
}

// The check (into *check) and the run; the run's time.
double bench(TestInstallation& inst, const char* engine, const Size& size, double* check, bool say)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    QElapsedTimer t;
    t.start();
    fill(db, size);
    if (say)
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
    const Documents::Differita::EsitoControllo c = Documents::Differita::controlla(db, clock, s, u"BENCH"_s);
    *check = ms(t);
    if (c.errate > 0) std::printf("%s: check of %d notes: %d ERRATA\n", engine, c.bolle, c.errate);
    // BENCH_EXPLAIN=ms (PostgreSQL): the plans of the run's statements slower
    // than that go to the server's log, with their times.
    if (db.engine() == Engine::Postgres && qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
        db.execute(u"LOAD 'auto_explain'"_s);
        db.execute(u"SET auto_explain.log_min_duration = %1"_s.arg(qEnvironmentVariableIntValue("BENCH_EXPLAIN")));
        db.execute(u"SET auto_explain.log_analyze = on"_s);
    }
    // BENCH_PROFILO=1 (PostgreSQL): every statement of the run goes to the
    // server's log with its time, to be counted and summed there.
    const bool profile = db.engine() == Engine::Postgres && qEnvironmentVariableIntValue("BENCH_PROFILO") == 1;
    if (profile) db.execute(u"SET log_min_duration_statement = 0"_s);
    t.start();
    const Documents::Differita::EsitoFatture made = Documents::Differita::creaFatture(db, clock, s);
    const double elapsed = ms(t);
    if (profile) db.execute(u"RESET log_min_duration_statement"_s);
    if (say || made.refusal)
        std::printf("%s: run: %d invoices (%d-%d) from %d notes%s\n", engine, made.fatture, made.num_da, made.num_a,
                    made.bolle, made.refusal ? qPrintable(u", refused: "_s + made.refusal->message) : "");
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Size size;
    if (argc > 1 && std::strcmp(argv[1], "full") == 0) size = Size{10000, 10, 1000};
    else if (argc > 1 && QByteArray(argv[1]).toInt() > 0) size = Size{QByteArray(argv[1]).toInt(), 10, qMax(1, QByteArray(argv[1]).toInt() / 10)};
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    forEachEngine("bol03", [&](TestInstallation& first, const char* engine) {
        QList<double> made, checked, anchor, marked;
        for (int r = 0; r < runs; ++r) {
            double check = 0;
            if (r == 0) {
                made << bench(first, engine, size, &check, true);
            } else {
                TestInstallation again(App::companySchema());
                made << bench(again, engine, size, &check, false);
            }
            checked << check;
            {
                TestInstallation other(App::companySchema());
                anchor << bare(other, size, false);
            }
            TestInstallation other(App::companySchema());
            marked << bare(other, size, true);
        }
        const Spread m = spreadOf(made), a = spreadOf(anchor), k = spreadOf(marked);
        std::printf("%s: %d runs (ms, min / median / max):\n", engine, runs);
        std::printf("  check:                                   %s\n", qPrintable(shown(spreadOf(checked), 0)));
        std::printf("  run:                                     %s\n", qPrintable(shown(m, 0)));
        std::printf("  bare INSERT ... SELECT:                  %s   the run is %.2fx of it (aim within 3)\n",
                    qPrintable(shown(a, 0)), ratio(m, a));
        std::printf("  bare INSERT ... SELECT + the two marks:  %s   the run is %.2fx of it\n", qPrintable(shown(k, 0)),
                    ratio(m, k));
    });
    return 0;
}
