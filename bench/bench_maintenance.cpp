// Two maintenance runs on SQLite and, when QUILLMAR_TEST_PG names a server,
// on PostgreSQL: the alignment of the publishing house's titles into the
// shop's catalogue (half new, half refreshed), and "Sconto" over a discount
// file; each beside one bare SQL statement writing the same rows. Default
// sizes run in seconds; "--full" aligns 200,000 titles into 1,000,000 and
// reads 100,000 discount lines. Prints figures; never fails on time.

#include "db/upgrade.h"
#include "engines.h"
#include "titles/maintenance/maintenancerun.h"
#include "titles/maintenance/textfixes.h"
#include "titles/maintenance/titletransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

int gShop = 100000;
int gHouse = 20000;
int gLines = 10000;

QString code(int i)
{
    return u"97888%1"_s.arg(i, 8, 10, QLatin1Char('0'));
}

void titles(Database& db, int from, int count)
{
    insertMany(db, u"articoli"_s,
               {u"codart"_s, u"desart"_s, u"autore"_s, u"editore"_s, u"distrib"_s, u"prezzo"_s, u"costo"_s, u"qgia"_s,
                u"q1"_s},
               count, [from](int i) {
                   const int n = from + i;
                   return QVariantList{code(n), u"TITOLO %1"_s.arg(n), u"AUTORE %1"_s.arg(n % 5000),
                                       u"EDITORE %1"_s.arg(n % 300), u"DISTRIBUTORE %1"_s.arg(n % 40),
                                       qint64(100000 + (n % 2000) * 100), qint64(60000), n % 7, n % 3};
               });
}

RunOutcome go(Database& db, const Schema& schema, const Paths& paths, const CompanySettings& settings,
              const RunBody& body)
{
    MaintenanceRun r;
    r.body = body;
    RunContext ctx{db, schema, paths, settings, QDate(2026, 6, 30), RunProgress(), {}, {}, {}, {}};
    return runMaintenance(r, ctx);
}

void bench(TestInstallation& inst, const char* engine)
{
    const Schema schema = App::companySchema();
    Database& db = inst.db();
    if (db.engine() == Engine::Sqlite) db.execute(u"PRAGMA cache_size = -400000"_s);
    titles(db, 0, gShop);
    // The publishing house: the last half of its titles are new to the shop.
    std::unique_ptr<Database> house = inst.makeEmptyDatabase(u"editoria"_s);
    upgradeSchema(*house, schema);
    titles(*house, gShop - gHouse / 2, gHouse);
    CompanySettings settings;
    settings.db_editoria = house->address();

    QElapsedTimer t;
    t.start();
    const RunOutcome aligned = go(db, schema, inst.paths(), settings, allineaArchivi);
    const double runMs = ms(t);
    t.restart();
    {
        Transaction tx(db);
        run(db, u"UPDATE articoli SET desart = 'X', autore = 'Y', prezzo = 1, costo = 2, distrib = 'Z' "
                "WHERE codart >= :a AND codart <= :b"_s,
            {{u"a"_s, code(gShop - gHouse / 2)}, {u"b"_s, code(gShop + gHouse / 2)}});
        tx.commit();
    }
    const double bareMs = ms(t);
    std::printf("allineamento %-10s %7d titoli in %8d: run %9.1f ms (aggiunti %lld, aggiornati %lld), "
                "UPDATE nudo %8.1f ms\n",
                engine, gHouse, gShop, runMs, qlonglong(aligned.report.added), qlonglong(aligned.report.changed),
                bareMs);

    // "Sconto": a line per title, a tenth of them unknown.
    const QString path = inst.paths().map(u"c:\\kv\\sconto.txt"_s);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < gLines; ++i)
            f.write(u"%1\t%2\r\n"_s.arg(i % 10 == 0 ? u"NONCE%1"_s.arg(i) : code(i)).arg(i % 30).toLatin1());
    }
    t.restart();
    const RunOutcome discounted = go(db, schema, inst.paths(), settings, sconto);
    const double scontoMs = ms(t);
    t.restart();
    {
        Transaction tx(db);
        run(db, u"UPDATE articoli SET sconto = 10, przpub = prezzo WHERE codart >= :a AND codart < :b"_s,
            {{u"a"_s, code(0)}, {u"b"_s, code(gLines)}});
        tx.commit();
    }
    std::printf("sconto       %-10s %7d righe: run %9.1f ms (modificati %lld), UPDATE nudo %8.1f ms\n", engine,
                gLines, scontoMs, qlonglong(discounted.report.changed), ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(u"--full"_s)) {
        gShop = 1000000;
        gHouse = 200000;
        gLines = 100000;
    }
    forEachEngine("bench_maintenance", bench);
    return 0;
}
