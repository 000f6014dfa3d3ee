// Two maintenance runs on SQLite and, when QUILLMAR_TEST_PG names a server,
// on PostgreSQL: the monthly sold quantities rebuilt from two years of
// archived sale lines ("Ricalcola to.vendite"), and the invoice lines' dates
// taken from their headers ("Sistemo Fatmo da Fatte"); each beside one bare
// SQL UPDATE. Default sizes run in seconds; "--full" rebuilds 1,000,000
// titles from 1,000,000 sale lines and dates 500,000 invoice lines. Prints
// figures; never fails on time.

#include "engines.h"
#include "titles/maintenance/documentlines.h"
#include "titles/maintenance/maintenancerun.h"
#include "titles/maintenance/recounts.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

int gTitles = 100000;
int gSales = 100000;
int gInvoiceLines = 50000;
constexpr int kLinesPerInvoice = 10;

QString code(int i)
{
    return u"97888%1"_s.arg(i, 8, 10, QLatin1Char('0'));
}

RunOutcome go(TestInstallation& inst, const Schema& schema, const RunBody& body)
{
    MaintenanceRun r;
    r.body = body;
    RunContext ctx{inst.db(), schema, inst.paths(), CompanySettings(), QDate(2026, 6, 30), RunProgress(), {}, {}, {}, {}};
    ctx.workingYear = 2026;
    return runMaintenance(r, ctx);
}

void timedBare(Database& db, const QString& sql, double* out)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    run(db, sql);
    tx.commit();
    *out = ms(t);
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s}, gTitles,
               [](int i) { return QVariantList{code(i), u"TITOLO %1"_s.arg(i)}; });
    // Sale lines of last year and this one, spread over the titles and days.
    insertMany(db, u"venmo"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"quantita"_s, u"bdator"_s}, gSales,
               [](int i) {
                   const QDate d = QDate(2025, 1, 1).addDays(i % 540);
                   return QVariantList{1, d.year(), i / 5 + 1, i % 5 + 1, code((i * 7) % gTitles), 1 + i % 3, d};
               });

    QElapsedTimer t;
    t.start();
    const RunOutcome sold = go(inst, schema, ricalcolaVenduto);
    const double soldMs = ms(t);
    double bareMs = 0;
    timedBare(db, u"UPDATE articoli SET q1 = 1, q2 = 2, q3 = 3, q4 = 4, q5 = 5, q6 = 6, q7 = 7, q8 = 8, q9 = 9, "
                  "q10 = 10, q11 = 11, q12 = 12, qp = 0"_s,
              &bareMs);
    std::printf("venduto      %-10s %8d righe, %8d titoli: run %9.1f ms (titoli scritti %lld), UPDATE nudo %8.1f ms\n",
                engine, gSales, gTitles, soldMs, qlonglong(sold.report.changed), bareMs);

    const int invoices = gInvoiceLines / kLinesPerInvoice;
    insertMany(db, u"fatte"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"dataor"_s}, invoices,
               [](int i) { return QVariantList{1, 2026, i + 1, u"FT"_s, QDate(2026, 1, 1).addDays(i % 360)}; });
    insertMany(db, u"fatmo"_s, {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"articoli"_s},
               gInvoiceLines, [](int i) {
                   return QVariantList{1, 2026, i / kLinesPerInvoice + 1, u"FT"_s, i % kLinesPerInvoice + 1,
                                       code(i % gTitles)};
               });
    t.restart();
    const RunOutcome dated = go(inst, schema, dateFatmo);
    const double datedMs = ms(t);
    timedBare(db, u"UPDATE fatmo SET bdator = '2026-01-01'"_s, &bareMs);
    std::printf("date fatmo   %-10s %8d righe: run %9.1f ms (modificate %lld), UPDATE nudo %8.1f ms\n", engine,
                gInvoiceLines, datedMs, qlonglong(dated.report.changed), bareMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(u"--full"_s)) {
        gTitles = 1000000;
        gSales = 1000000;
        gInvoiceLines = 500000;
    }
    forEachEngine("bench_recounts", bench);
    return 0;
}
