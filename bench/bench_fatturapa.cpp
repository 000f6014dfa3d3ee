// Electronic invoices: N invoices of 20 lines written, validated against the
// official schema and registered, one run each, on both engines.
// bench_fatturapa [invoices]  (default 200; the full figure is 10000)

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "exchange/fatturapa.h"

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int fatture = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    forEachEngine("fatturapa", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
        run(db, QStringLiteral("UPDATE utenti SET piva = '01234567897', indirizzo = 'VIA ROMA 1', cap = '00100', "
                               "pr = 'RM' WHERE codutente = 1"));
        run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, provincia, piva, stato) "
                               "VALUES (2, 'LIBRERIA ROSSI', 'VIA VERDI 3', '20100', 'MILANO', 'MI', '12345678903', 'A')"));
        {
            Transaction t(db);
            Query h(db, QStringLiteral("INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente, datafa, "
                                       "imp01, ims01, iva01, totale) VALUES (1, 2026, :n, 'FA', 'FATTIMM', 2, :d, "
                                       ":imp, :ims, '04', :tot)"));
            Query l(db, QStringLiteral("INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, descrizione, "
                                       "quantita, prezzo, totrig, iva, unitam) VALUES (1, 2026, :n, 'FA', :b, "
                                       "'9788804668237', 'I PROMESSI SPOSI', 2, 125000, 250000, '04', 'PZ')"));
            for (int n = 1; n <= fatture; ++n) {
                h.bind(QStringLiteral("n"), n).bind(QStringLiteral("d"), QDate(2026, 3, 5))
                    .bind(QStringLiteral("imp"), Currency::fromWhole(500)).bind(QStringLiteral("ims"), Currency::fromWhole(20))
                    .bind(QStringLiteral("tot"), Currency::fromWhole(520)).exec();
                for (int b = 1; b <= 20; ++b) l.bind(QStringLiteral("n"), n).bind(QStringLiteral("b"), b).exec();
            }
            t.commit();
        }
        QTemporaryDir cartella;
        const Exchange::ImpostazioniFatturaXml imp{QStringLiteral("01234567897"), cartella.path(), QString()};
        QElapsedTimer timer;
        timer.start();
        int scritte = 0;
        for (int n = 1; n <= fatture; ++n) {
            const auto e = Exchange::creaxml(db, {1, 2026, n, QStringLiteral("FA")}, imp, QDateTime::currentDateTime());
            scritte += e.ok() ? 1 : 0;
        }
        const double t = ms(timer);
        std::printf("fatturapa %-10s %6d fatture x 20 righe: %9.1f ms (%.2f ms a fattura), scritte %d\n", engine, fatture, t,
                    t / fatture, scritte);
    });
    return 0;
}
