// The customer due-date ledger and the agendas over many instalments:
// opening the ledger (amounts still to settle rewritten and totalled, the
// first page of the list) on the defaults and on one customer, and one month
// of the customer agenda. 20,000 instalments by default, 200,000 with
// --full. It is not a test and never fails on time.

#include "accounting/agenda.h"
#include "accounting/duedateledger.h"
#include "db/listquery.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

using namespace Accounting::Receivables;

// Fills scadenze with generated instalments on each engine, then times two ledger openings and one
// agenda month against that one table. The row values come from the row index alone, so the
// engines work on the same data. The local `open` takes a selection, runs calcola on it and then
// lists the rows of that same selection, so the totals and the list answer the same filter.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int n = 20000;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) n = 200000;
    const QDate first(2024, 1, 1);
    const QDate today(2026, 3, 20);
    forEachEngine("sca07", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        insertMany(db, QStringLiteral("scadenze"),
                   {QStringLiteral("codscadenza"), QStringLiteral("codutente"), QStringLiteral("tipmov"),
                    QStringLiteral("annopa"), QStringLiteral("numpa"), QStringLiteral("numdocumento"),
                    QStringLiteral("nrata"), QStringLiteral("codclifor"), QStringLiteral("ragsoc"),
                    QStringLiteral("datadocumento"), QStringLiteral("datascadenza"), QStringLiteral("importo"),
                    QStringLiteral("impsal"), QStringLiteral("saldare"), QStringLiteral("pagato"),
                    QStringLiteral("sel")},
                   n, [&](int i) {
                       // Remainders of i set the mix: codutente alternates between 1 and 2, one
                       // row in ten is F and one in three is paid. Row i = 6 is codutente 1, type
                       // C, customer 7, paid. Keep impsal plus saldare equal to importo (1000000 +
                       // 0 when paid, 0 + 1000000 when not) and pagato in step with them.
                       const bool paid = i % 3 == 0;
                       return QVariantList{i + 1, 1 + i % 2, i % 10 == 0 ? QStringLiteral("F") : QStringLiteral("C"),
                                           2024 + i % 3, QStringLiteral("F/%1").arg(i), QStringLiteral("F/%1").arg(i),
                                           1, 1 + i % 500, QStringLiteral("CLIENTE %1").arg(i % 500),
                                           first.addDays(i % 1000), first.addDays(i % 1000 + 30), 1000000,
                                           paid ? 1000000 : 0, paid ? 0 : 1000000,
                                           paid ? QStringLiteral("Si") : QStringLiteral("No"), QStringLiteral(" ")};
                   });
        const auto open = [&](const char* what, const Selezione& s) {
            QElapsedTimer t;
            t.start();
            // calcola has to run before the list is read, since it rewrites amounts the list
            // shows. The timer is not restarted after it, so the opening time printed below
            // includes the calcola time.
            const auto totals = calcola(db, 1, s, today);
            const double rewrite = ms(t);
            ListModel model;
            const auto q = ledgerRows(1, s);
            model.setQuery(db, q.sql, q.values, 200);
            std::printf("sca07 %-10s %7d rate  apertura %-14s %8.1f ms (calcola %7.1f ms, %d righe in pagina, "
                        "da incassare %s)\n",
                        engine, n, what, ms(t), rewrite, model.rowCount(),
                        qPrintable(totals ? totals->daIncassare().format(QStringLiteral("#,###,##0.00")) : QString()));
        };
        Selezione d = selezioneIniziale(today, 2026);
        // Generated documents start on 2024-01-01, so a lower bound in 2001 lies before them all.
        d.dal = QDate(2001, 1, 1);
        open("predefinita", d);
        Selezione c = d;
        // Customer 7 is on the rows where i % 500 is 6. Those indexes are even, so they all fall
        // under codutente 1, the one being read.
        c.cod_cliente = 7;
        open("un cliente", c);
        QElapsedTimer t;
        t.start();
        const Accounting::Agenda::Mese m = Accounting::Agenda::mese(db, 1, QStringLiteral("C"), 2025, 6);
        int painted = 0;
        // Cells are numbered from 1, so the loop includes kCelle itself.
        for (int k = 1; k <= Accounting::Agenda::kCelle; ++k) painted += m.dipinta(k) ? 1 : 0;
        std::printf("sca07 %-10s %7d rate  agenda un mese        %8.1f ms (%d giorni dipinti)\n", engine, n, ms(t),
                    painted);
    });
    return 0;
}
