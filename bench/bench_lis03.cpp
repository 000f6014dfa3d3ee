// "Correggo articoli" of the older maintenance panel on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: the cost of every
// price-list row taken from its title, codes compared without their
// trailing blanks (half the rows carry them), beside one bare UPDATE writing
// the same rows joined on the exact code (their blanks taken off first). 1,000,000 price-list rows (500,000
// titles in two lists) by default; "--rows N" for another size. Prints
// figures; never fails on time.

#include "engines.h"
#include "titles/maintenance/oldrepairs.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

int gRows = 1000000;

QString code(int i)
{
    return u"97888%1"_s.arg(i, 8, 10, QLatin1Char('0'));
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    const int titles = gRows / 2;
    QElapsedTimer t;
    t.start();
    insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"cofart"_s}, titles, [](int i) {
        return QVariantList{code(i), u"TITOLO %1"_s.arg(i), qint64(50000 + (i % 900) * 100)};
    });
    run(db, u"DELETE FROM listini"_s);
    for (const QString& list : {u"01"_s, u"02"_s})
        insertRow(db, u"listini"_s, {{u"codlis"_s, list}, {u"dsclistino"_s, u"LISTINO "_s + list}});
    // The rows of the second list carry their codes padded to 15 characters.
    insertMany(db, u"listi01"_s, {u"codart"_s, u"codlis"_s, u"przart"_s, u"cofart"_s}, gRows, [titles](int i) {
        const bool second = i >= titles;
        const QString c = code(second ? i - titles : i);
        return QVariantList{second ? c.leftJustified(15, u' ') : c, second ? u"02"_s : u"01"_s, qint64(100000),
                            qint64(1)};
    });
    if (db.engine() == Engine::Postgres) db.execute(u"ANALYZE"_s);
    const double fillMs = ms(t);

    MaintenanceRun r;
    r.body = correggoArticoli;
    RunContext ctx{db, schema, inst.paths(), CompanySettings(), QDate(2026, 6, 30), RunProgress(), {}, {}, {}, {}};
    t.restart();
    const RunOutcome o = runMaintenance(r, ctx);
    const double runMs = ms(t);

    // The bare statement writes the same rows: their codes without blanks
    // first, so that the exact comparison finds them all.
    run(db, u"UPDATE listi01 SET cofart = 1, codart = RTRIM(codart)"_s);
    t.restart();
    qint64 bare = 0;
    {
        Transaction tx(db);
        bare = run(db, u"UPDATE listi01 SET cofart = a.cofart FROM articoli a WHERE a.codart = listi01.codart"_s)
                   .rowsAffected();
        tx.commit();
    }
    const double bareMs = ms(t);
    std::printf("correggo articoli %-10s %8d righe listi01 (%d titoli, riempite in %.0f ms): run %9.1f ms "
                "(modificate %lld, esito %d), UPDATE nudo %9.1f ms (modificate %lld, codici senza spazi)\n",
                engine, gRows, titles, fillMs, runMs, qlonglong(o.report.changed), int(o.state), bareMs,
                qlonglong(bare));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(u"--rows"_s);
    // Rows go in batches of 2000 titles per list.
    if (at >= 0 && at + 1 < args.size()) gRows = qMax(4000, args.at(at + 1).toInt() / 4000 * 4000);
    try {
        forEachEngine("bench_lis03", bench);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return 0;
}
