// The cash closing's load: a day of 3,000 journal rows and 2,000
// instalments among other days' (ten times as many with --full), then the
// registration of the day. It is not a test and never fails on time.

#include "accounting/cashclosing.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace Accounting::CashClosing;

// Fills the journal and the instalments for each engine, then times load() and registerClosing()
// apart; the second takes the figures the first returns, so their order is fixed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int scale = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) scale = 10;
    // Counts for the day itself; each table receives double. rows stays even, so the two rows of a
    // registration fall on the same side of the i < rows test.
    const int rows = 3000 * scale, instalments = 2000 * scale;
    const QDate today(2026, 3, 20);
    forEachEngine("cashclosing", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        // Half of each table on the day, the rest spread over the days before.
        insertMany(db, QStringLiteral("pnota"),
                   {QStringLiteral("codutente"), QStringLiteral("tipoiva"), QStringLiteral("registro"),
                    QStringLiteral("datare"), QStringLiteral("codpnota"), QStringLiteral("nriga"),
                    QStringLiteral("tipmov"), QStringLiteral("gruppo"), QStringLiteral("conto"),
                    QStringLiteral("sottoco"), QStringLiteral("importod"), QStringLiteral("importoa"),
                    QStringLiteral("codscadenza"), QStringLiteral("nrata"), QStringLiteral("annopa")},
                   rows * 2, [&](int i) {
                       // Each registration: the cash row, then a customer's row settling an instalment.
                       const QDate d = i < rows ? today : today.addDays(-1 - i % 300);
                       // Consecutive rows pair up: i = 0 is registration 1, row 1, with 150000 in
                       // importod on account 12/30/1; i = 1 is registration 1, row 2, with 150000
                       // in importoa on 12/10/2. The instalment code wraps at instalments * 2, so
                       // it stays among the codes written below.
                       const bool cash = i % 2 == 0;
                       return QVariantList{1, QStringLiteral(" "), QStringLiteral("  "), d, i / 2 + 1, i % 2 + 1,
                                           i % 3 == 0 ? QStringLiteral("F") : QStringLiteral("C"), 12, cash ? 30 : 10,
                                           cash ? 1 : i % 50 + 1, cash ? 150000 : 0, cash ? 0 : 150000,
                                           cash ? 0 : i % (instalments * 2) + 1, cash ? 0 : i % 3 + 1, cash ? 0 : 2026};
                   });
        insertMany(db, QStringLiteral("scadenze"),
                   {QStringLiteral("codscadenza"), QStringLiteral("codutente"), QStringLiteral("tipmov"),
                    QStringLiteral("annopa"), QStringLiteral("numpa"), QStringLiteral("nrata"),
                    QStringLiteral("tipodoc"), QStringLiteral("datadocumento"), QStringLiteral("timporto"),
                    QStringLiteral("saldare"), QStringLiteral("pagato"), QStringLiteral("tipo")},
                   instalments * 2, [&](int i) {
                       // The second half goes back 1 to 300 days: i = 2000 gives 2000 % 300 = 200,
                       // so 201 days before.
                       const QDate d = i < instalments ? today : today.addDays(-1 - i % 300);
                       return QVariantList{i + 1, 1, QStringLiteral("C"), 2026,
                                           QStringLiteral("%1").arg(i / 3).leftJustified(12), i % 3 + 1,
                                           QStringLiteral("FATTIMM"), d, 3000000, 1000000,
                                           i % 4 == 0 ? QStringLiteral("Si") : QStringLiteral("No"),
                                           i % 2 == 0 ? QStringLiteral("E") : QStringLiteral("I")};
                   });
        QElapsedTimer t;
        t.start();
        // The account has to be the one written on the cash rows above, 12/30/1.
        const Loaded l = load(db, 1, today, Account{12, 30, 1, {}});
        const double loadMs = ms(t);
        // loadMs already holds the first time, so the same timer can start over for the
        // registration.
        t.start();
        registerClosing(db, 1, l.figures, Accounts{});
        std::printf("cashclosing %-10s %6d righe %6d rate  caricamento %8.1f ms  registrazione %8.1f ms  "
                    "(editoria %s, non pagate %s)\n",
                    engine, rows, instalments, loadMs, ms(t),
                    qPrintable(l.figures.editoria.format(QStringLiteral("#,###,##0.00"))),
                    qPrintable(l.figures.fatture.format(QStringLiteral("#,###,##0.00"))));
    });
    return 0;
}
