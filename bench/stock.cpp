// Times 10,000 sale lines through agg_vendita in one transaction, on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL; and, on SQLite,
// what durable commits cost: sale lines each committed on its own, as the
// counter registers them, with synchronous=FULL (what the program uses, so a
// power cut cannot take back a registered sale) beside NORMAL. Prints
// figures; it is not a test and never fails on time.

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/schema.h"
#include "common/stock.h"
#include "testinstallation.h"
#include "titles/schema.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
using namespace Sales;

namespace {

constexpr int kTitles = 1000;
constexpr int kLines = 10000;

QString code(int i)
{
    return QStringLiteral("97888%1").arg(i, 8, 10, QLatin1Char('0'));
}

void bench(const char* engine)
{
    qputenv("QUILLMAR_TEST_ENGINE", engine);
    Schema schema;
    Titles::declareTitleTables(schema);
    declareSalesTables(schema);
    TestInstallation inst(schema);
    if (!inst.skipReason().isEmpty()) {
        std::printf("agg_vendita %-10s saltato: %s\n", engine, qPrintable(inst.skipReason()));
        return;
    }
    Database& db = inst.db();
    {
        Transaction tx(db);
        Query insert(db, QStringLiteral("INSERT INTO articoli (codart, desart, qgia, qven, qp, cosmp, valgia, tipges) "
                                        "VALUES (:c, 'TITOLO', 100, 0, 0, :cosmp, :valgia, 'M')"));
        for (int i = 0; i < kTitles; ++i)
            insert.bind(QStringLiteral("c"), code(i))
                .bind(QStringLiteral("cosmp"), Currency::fromWhole(7))
                .bind(QStringLiteral("valgia"), Currency::fromWhole(700))
                .exec();
        tx.commit();
    }
    // A shop's catalogue has its statistics; a table just filled has none
    // and would be planned as if it were empty.
    db.execute(QStringLiteral("ANALYZE articoli"));
    const FixedClock clock(QDate(2026, 3, 15));
    AggiornaMagazzino stock(db, clock);
    const TipoMovimento tipo{true, false};
    QElapsedTimer timer;
    timer.start();
    {
        Transaction tx(db);   // one document of 10,000 lines
        for (int i = 0; i < kLines; ++i) stock.agg_vendita(tipo, code(i % kTitles), 1, clock.today());
        tx.commit();
    }
    const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
    const qint64 sold = scalar(db, QStringLiteral("SELECT SUM(qven) FROM articoli")).toLongLong();
    std::printf("agg_vendita %-10s %d righe in %lld ms: %.0f righe/s (vendute %lld)\n", engine, kLines,
                static_cast<long long>(ms), kLines * 1000.0 / ms, static_cast<long long>(sold));
}

void commits()
{
    qputenv("QUILLMAR_TEST_ENGINE", "sqlite");
    Schema schema;
    Titles::declareTitleTables(schema);
    declareSalesTables(schema);
    TestInstallation inst(schema);
    Database& db = inst.db();
    {
        Transaction tx(db);
        Query insert(db, QStringLiteral("INSERT INTO articoli (codart, desart, qgia, qven, qp, tipges) "
                                        "VALUES (:c, 'TITOLO', 100, 0, 0, 'M')"));
        for (int i = 0; i < kTitles; ++i) insert.bind(QStringLiteral("c"), code(i)).exec();
        tx.commit();
    }
    db.execute(QStringLiteral("ANALYZE articoli"));
    const FixedClock clock(QDate(2026, 3, 15));
    AggiornaMagazzino stock(db, clock);
    const TipoMovimento tipo{true, false};
    constexpr int kCommits = 1000;
    std::printf("commit      sqlite     %d righe, una transazione ciascuna, in %s\n", kCommits,
                qPrintable(QFileInfo(inst.address()).absolutePath()));
    for (const char* mode : {"FULL", "NORMAL"}) {
        db.execute(QStringLiteral("PRAGMA synchronous=") + QLatin1String(mode));
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kCommits; ++i) {
            Transaction tx(db);
            stock.agg_vendita(tipo, code(i % kTitles), 1, clock.today());
            tx.commit();
        }
        const double ms = std::max(double(timer.nsecsElapsed()) / 1e6, 0.001);
        std::printf("commit      synchronous=%-6s %8.0f ms: %.3f ms/commit, %.0f commit/s%s\n", mode, ms,
                    ms / kCommits, kCommits * 1000.0 / ms, std::strcmp(mode, "FULL") == 0 ? "  (in uso)" : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    filesOnDisk();
    bench("sqlite");
    bench("postgresql");
    commits();
    return 0;
}
