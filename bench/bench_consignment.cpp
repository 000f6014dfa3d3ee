// The consignment check's build in totals mode: consignment-note lines and
// invoice lines made from them, for 500 customers and 2,000 titles, on both
// engines. bench_consignment [note lines] [invoice lines]
// (default 10000 and 5000; the full figures are 100000 and 50000)

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "sales/consignment.h"

#include <QCoreApplication>

// Fills each engine's database in one transaction, then times two stretches: the build, and the
// reading, totalling and saving of the balances. The build comes first, because the list is read
// back for the same postazione that was set in the selection.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 through toInt, so the loop for those lines writes
    // nothing.
    const int note = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int fatture = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    forEachEngine("conto deposito", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
        {
            // The inserts share one transaction, which spares a commit per row; none of this
            // filling is timed.
            Transaction t(db);
            Query h(db, QStringLiteral("INSERT INTO bolte (codutente, anno, numero, codtipdoc, cliente, dsccliente) "
                                       "VALUES (1, 2026, :n, :s, :c, :d)"));
            Query l(db, QStringLiteral("INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, articoli, "
                                       "descrizione, quantita, colli, prezzo) VALUES (1, 2026, :n, 'B4', :b, :dt, :a, "
                                       "'TITOLO', 5, 0, 100000)"));
            Query fh(db, QStringLiteral("INSERT INTO fatte (codutente, anno, numero, codtipdoc, cliente, dsccliente) "
                                        "VALUES (1, 2026, :n, 'FA', :c, :d)"));
            Query fl(db, QStringLiteral("INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, articoli, "
                                        "descrizione, quantita, prezzo, totrig, codtipdocbo) VALUES (1, 2026, :n, 'FA', "
                                        ":b, :dt, :a, 'TITOLO', 2, 100000, 200000, 'B4')"));
            // Notes and invoices share this rule, so invoice n goes to the customer of note n:
            // number 1 gives customer 2, 499 gives 500, and 500 wraps to 1.
            const auto cliente = [](int i) { return i % 500 + 1; };
            for (int i = 0; i < note; ++i) {
                const int numero = i / 10 + 1;
                if (i % 10 == 0)
                    h.bind(QStringLiteral("n"), numero).bind(QStringLiteral("s"), QStringLiteral("B4"))
                        .bind(QStringLiteral("c"), cliente(numero)).bind(QStringLiteral("d"), QStringLiteral("CLIENTE %1").arg(cliente(numero))).exec();
                // Titles repeat every 2,000 lines: i = 7 and i = 2007 both give 9788800000007.
                // Customers repeat every 500 notes and titles every 200, so a customer meets the
                // same title again only after 1,000 notes, that is 10,000 lines.
                l.bind(QStringLiteral("n"), numero).bind(QStringLiteral("b"), i % 10 + 1).bind(QStringLiteral("dt"), QDate(2026, 3, 1))
                    .bind(QStringLiteral("a"), QStringLiteral("97888%1").arg(i % 2000, 8, 10, QChar(u'0'))).exec();
            }
            for (int i = 0; i < fatture; ++i) {
                const int numero = i / 10 + 1;
                if (i % 10 == 0)
                    fh.bind(QStringLiteral("n"), numero).bind(QStringLiteral("c"), cliente(numero))
                        .bind(QStringLiteral("d"), QStringLiteral("CLIENTE %1").arg(cliente(numero))).exec();
                // Line i bears the title of note line i and, through numero, its customer, so it
                // invoices 2 of the 5 copies delivered, at a later date.
                fl.bind(QStringLiteral("n"), numero).bind(QStringLiteral("b"), i % 10 + 1).bind(QStringLiteral("dt"), QDate(2026, 4, 1))
                    .bind(QStringLiteral("a"), QStringLiteral("97888%1").arg(i % 2000, 8, 10, QChar(u'0'))).exec();
            }
            t.commit();
        }
        Sales::Consignment::Selezione s;
        s.codutente = 1;
        s.anno = 2026;
        s.serie = QStringLiteral("B4");
        s.postazione = QStringLiteral("BENCH");
        QElapsedTimer timer;
        timer.start();
        Sales::Consignment::costruisci(db, s);
        const double build = ms(timer);
        // Restarted here so that the second figure leaves out the build; it covers reading the
        // rows, caltot2 and saving.
        timer.restart();
        QList<Sales::Consignment::Riga> r = Sales::Consignment::righe(db, s.postazione);
        Sales::Consignment::caltot2(r);
        Sales::Consignment::salvaSaldi(db, r);
        const double totals = ms(timer);
        std::printf("conto deposito %-10s %6d righe bolla + %6d righe fattura: costruzione %8.1f ms, elenco e saldi %8.1f ms (%lld righe)\n",
                    engine, note, fatture, build, totals, static_cast<long long>(r.size()));
    });
    return 0;
}
