// Times 10,000 sale lines through agg_vendita in one transaction, on SQLite
// and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. Prints figures;
// it is not a test and never fails on time.

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/schema.h"
#include "shell/stock.h"
#include "testinstallation.h"
#include "titles/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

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
    declareTitleTables(schema);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench("sqlite");
    bench("postgresql");
    return 0;
}
