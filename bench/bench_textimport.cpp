// "Testi", the title catalogue rebuilt from the five text files of
// "c:\kv\", on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL: into an empty catalogue, then again over the catalogue it made
// (every title deleted first), beside one bare INSERT writing the same rows
// into an empty catalogue. Default 100,000 titles; "--full" 1,000,000.
// Prints figures; never fails on time.

#include "engines.h"
#include "titles/maintenance/maintenancerun.h"
#include "titles/maintenance/textimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// Both the files and the bare INSERT take their row count from here, so it must be settled before
// the first engine runs.
int gTitles = 100000;

// Twelve digits: 42 gives 978880000042. The bare INSERT computes the same number in SQL, so the
// two must change together.
QByteArray code(int i)
{
    return QByteArray::number(978880000000LL + i);
}

// The five files, a line per title in each.
void writeFiles(const Paths& paths)
{
    // QFile does not create missing folders, so this comes before the first open.
    QDir().mkpath(paths.map(u"c:\\kv"_s));
    auto write = [&](const QString& name, const std::function<QByteArray(int)>& line) {
        QFile f(paths.map(u"c:\\kv\\"_s + name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray chunk;
        for (int i = 0; i < gTitles; ++i) {
            chunk += line(i);
            chunk += "\r\n";
            // Lines are gathered and written about a megabyte at a time, which bounds the memory
            // even with a million titles; the write after the loop takes the remainder.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    };
    write(u"titoli.txt"_s, [](int i) { return code(i) + "\tTITOLO " + QByteArray::number(i); });
    write(u"editore.txt"_s, [](int i) { return code(i) + " EDITORE " + QByteArray::number(i % 300); });
    write(u"testiF.txt"_s, [](int i) { return code(i) + " AUTORE " + QByteArray::number(i % 5000); });
    // Title 42 gets 10 + 2 = 12,50 here and 5 + 2 = 7,25 in the cost file.
    write(u"prezzo.txt"_s, [](int i) { return code(i) + "\t" + QByteArray::number(10 + i % 40) + ",50"; });
    write(u"costo.txt"_s, [](int i) { return code(i) + " " + QByteArray::number(5 + i % 20) + ",25"; });
}

// Each call builds a fresh context, so only the database carries anything from the first run to
// the second.
RunOutcome go(Database& db, const Schema& schema, const Paths& paths)
{
    MaintenanceRun r;
    r.button = u"Command3"_s;
    r.caption = u"Testi"_s;
    r.bar = Bar::Advances;
    r.body = importaTestiKv;
    RunContext ctx{db, schema, paths, CompanySettings(), QDate(2026, 12, 17), RunProgress(), {}, {}, {}, {}};
    return runMaintenance(r, ctx);
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    // A negative cache_size is in KiB, so this is about 400 MB, for the imports and the bare
    // INSERT alike.
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    writeFiles(inst.paths());

    QElapsedTimer t;
    t.start();
    const RunOutcome first = go(db, schema, inst.paths());
    const double firstMs = ms(t);
    t.restart();
    // Must follow the first run directly: the titles that one added are what this one finds.
    const RunOutcome again = go(db, schema, inst.paths());
    const double againMs = ms(t);
    if (first.state != RunOutcome::Done || again.state != RunOutcome::Done)
        std::printf("testi %-10s non riuscita: %s\n", engine, qPrintable(outcomeText(again)));

    // Puts the bare INSERT on an empty table like the first run; the timer restarts later, so the
    // deletion is not counted.
    run(db, u"DELETE FROM articoli"_s);
    const bool pg = db.engine() == Engine::Postgres;
    // Both forms yield 0 to :last inclusive, hence gTitles - 1 in the binding: 3 titles give 0, 1,
    // 2.
    const QString numbers = pg ? u"SELECT generate_series(0, CAST(:last AS INTEGER)) AS i"_s
                               : u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                                 "SELECT i FROM n"_s;
    t.restart();
    {
        Transaction tx(db);
        // Repeats the formulas of the text files, with money as whole ten-thousandths: title 42
        // costs 12,50 in its file and 125000 here.
        run(db,
            u"INSERT INTO articoli (codart, desart, umart, ivart, editore, autore, prezzo, przpub, costo) "
            "SELECT CAST(978880000000 + i AS TEXT), 'TITOLO ' || CAST(i AS TEXT), 'PZ', '20', "
            "'EDITORE ' || CAST(i % 300 AS TEXT), 'AUTORE ' || CAST(i % 5000 AS TEXT), (10 + i % 40) * 10000 + 5000, "
            "(10 + i % 40) * 10000 + 5000, (5 + i % 20) * 10000 + 2500 FROM ("_s
                + numbers + u") g"_s,
            {{u"last"_s, gTitles - 1}});
        // The commit falls inside the timing, so the figure includes making the rows durable.
        tx.commit();
    }
    const double bareMs = ms(t);
    std::printf("testi %-10s %8d titoli in 5 file: run su catalogo vuoto %9.1f ms (aggiunti %lld, modificati %lld), "
                "di nuovo su catalogo pieno %9.1f ms (cancellati %lld); INSERT nudo %9.1f ms\n",
                engine, gTitles, firstMs, qlonglong(first.report.added), qlonglong(first.report.changed), againMs,
                qlonglong(again.report.deleted), bareMs);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before arguments() is read on the next line.
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(u"--full"_s)) gTitles = 1000000;
    forEachEngine("bench_textimport", bench);
    return 0;
}
