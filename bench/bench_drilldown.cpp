// The movement list bol06a over this workstation's rows of `stati01` and the
// invoice list fil03 over its rows of `stati02`: bench_drilldown [lines
// documents] (default 300000 100000; PostgreSQL fills its tables 2000 rows
// at a time, so its counts round up). For each list: the first page read as
// the list opens, its total, and one bare SELECT SUM over the same rows
// beside them. Prints the figures on SQLite and, when QUILLMAR_TEST_PG names
// a server, on PostgreSQL. It never fails on time.

#include "app/setup.h"
#include "db/listquery.h"
#include "engines.h"
#include "reports/drilldown.h"
#include "reports/invoicelist.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

// Fills `stati01` and `stati02` with invented rows on each engine, then times both lists over the
// rows of one workstation. One lambda does all the work: seed the company, insert the rows, open a
// list, total it, and run the plain sum that the total is judged against. One timer is restarted
// before each step and read right after it, so a step added between a restart and its reading
// would be charged to that figure. The workstation name is the filter throughout, and the rows
// given to the other workstation check that it selects.
int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 300000;
    const int documents = argc > 2 ? std::atoi(argv[2]) : 100000;
    const QString here = u"POSTAZIONE1"_s;
    forEachEngine("bench_drilldown", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA"_s);
        // ORDFOR, the fourth type used by the lines below, gets no row from this statement.
        run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore) VALUES ('DDTACQ', 'BOLLA', 'SI', 'BF'), "
                "('FATTACQIMM', 'FATTURA', 'SI', 'CF'), ('FATTACQDIFF', 'DIFFERITA', 'NO', 'CD')"_s);
        static const QStringList types{u"DDTACQ"_s, u"FATTACQIMM"_s, u"FATTACQDIFF"_s, u"ORDFOR"_s};
        // Nine lines in ten for this workstation, the rest for another.
        insertMany(db, u"stati01"_s,
                   {u"postazione"_s, u"codcom"_s, u"codutente"_s, u"anno"_s, u"numero"_s, u"data"_s, u"tipodoc"_s,
                    u"bns"_s, u"codart"_s, u"desart"_s, u"umart"_s, u"ivart"_s, u"qua"_s, u"przven"_s, u"valven"_s,
                    u"dsccliente"_s, u"numfa"_s, u"datafa"_s},
                   lines, [&](int i) {
                       const int doc = i / 20;
                       return QVariantList{i % 10 == 9 ? u"ALTRA"_s : here, 0, 1, 2026, doc + 1,
                                           QDate(2026, 1, 1).addDays(doc % 365), types.at(doc % types.size()),
                                           i % 20 + 1, u"978%1"_s.arg(i % 50000, 10, 10, QChar(u'0')),
                                           u"TITOLO %1"_s.arg(i % 50000), u"PZ"_s, u"04"_s, 10000 * (1 + i % 7),
                                           85000, 85000 * (1 + i % 7), u"MESSAGGERIE"_s, doc + 1000,
                                           QDate(2026, 1, 1).addDays(doc % 365)};
                   });
        insertMany(db, u"stati02"_s,
                   {u"postazione"_s, u"codutente"_s, u"anno"_s, u"numero"_s, u"dataor"_s, u"tipodoc"_s,
                    u"codtipdoc"_s, u"origine"_s, u"cliente"_s, u"dsccliente"_s, u"dscsede"_s, u"totale"_s},
                   documents, [&](int i) {
                       // One document in three is a delivery note with a zero total, the others
                       // are invoices from 1220000 upwards, so the sum over `totale` meets both.
                       const bool note = i % 3 == 0;
                       return QVariantList{i % 10 == 9 ? u"ALTRA"_s : here, 1, 2026, i + 1,
                                           QDate(2026, 1, 1).addDays(i % 365), note ? u"DDTVEN"_s : u"FATTIMM"_s,
                                           note ? u"B1"_s : u"F1"_s, note ? u"B"_s : u"F"_s, 1 + i % 500,
                                           u"CLIENTE %1"_s.arg(i % 500), u"SEDE"_s, note ? 0 : 1220000 + i};
                   });
        // The same binding serves both lists and both plain sums, so they all filter on the same
        // workstation.
        const QVariantMap p{{u"p"_s, here}};
        QElapsedTimer t;

        // Looked up before the timer starts, so the opening time leaves it out; building the query
        // text is counted.
        const Reports::Movimenti::Membro& m = Reports::Movimenti::membro(u"bol06a"_s);
        ListModel list;
        t.start();
        list.setQuery(db, Reports::Movimenti::query(m, QString()), p, 500);
        const double load = ms(t);
        t.restart();
        const QString total = Reports::Movimenti::totale(db, m, here);
        const double sum = ms(t);
        t.restart();
        // Runs after the list and its total, when the database may already hold these rows in its
        // cache. Read it as a floor for the total, not as a cold read.
        const QVariant bare = scalar(db, u"SELECT SUM(qua) FROM stati01 WHERE postazione = :p"_s, p);
        const double bareMs = ms(t);
        std::printf("bench_drilldown %-10s bol06a %d righe: apertura %.1f ms, totale %s %.1f ms; "
                    "SELECT SUM nudo %.1f ms\n",
                    engine, lines, load, qPrintable(total), sum, bareMs);

        ListModel invoices;
        // Restarted after the printing above, so console output does not count towards the
        // opening.
        t.restart();
        invoices.setQuery(db, Reports::ElencoFatture::query(), p, 500);
        const double open = ms(t);
        t.restart();
        const Reports::ElencoFatture::Totali tot = Reports::ElencoFatture::totali(db, here);
        // The texts of the totals box are made inside the timing too, since the user waits for
        // them as well as for the sums.
        const Reports::ElencoFatture::BoxTotali box = Reports::ElencoFatture::testiTotali(tot);
        const double caltot = ms(t);
        t.restart();
        // Only the time matters here, so the sum itself is dropped.
        scalar(db, u"SELECT SUM(totale) FROM stati02 WHERE postazione = :p"_s, p);
        const double bare2 = ms(t);
        t.restart();
        // Rows are read for the printed listing but nothing is printed; their number goes out with
        // the figures.
        const QList<Reports::ElencoFatture::RigaStampa> printed = Reports::ElencoFatture::righeStampa(db, here);
        const double read = ms(t);
        std::printf("bench_drilldown %-10s fil03 %d documenti: apertura %.1f ms, Calcola Totali %s %.1f ms; "
                    "SELECT SUM nudo %.1f ms; righe per la stampa (%lld) %.1f ms\n",
                    engine, documents, open, qPrintable(box.totaw), caltot, bare2, qlonglong(printed.size()), read);
        Q_UNUSED(bare);
    });
    return 0;
}
