// Electronic invoices: N invoices of 20 lines written, validated against the
// official schema, checked as the exchange system checks them and
// registered by the run over their range, on both engines; beside it, per
// invoice, the same files written by a plain loop, and written and validated
// by the schema (the anchor), and their checks alone (schema and content, as
// the run makes them: what the run does beyond the anchor is then its reads,
// composing and register); five runs of each in turn, on a disk file system;
// and the single-invoice run (one transaction, one durable commit each) over
// the first invoices. Prints min / median / max per invoice and the ratios
// of the medians.
// bench_fatturapa [invoices] [runs]  (default 200 and 5; the full figure is 10000)
// It prints figures and never fails on time.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "exchange/fatturapa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The aim: the range run within twice the anchor.
constexpr double kAim = 2.0;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int fatture = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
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
        if (db.engine() == Engine::Postgres) db.execute(QStringLiteral("ANALYZE"));
        QTemporaryDir cartella;
        const Exchange::ImpostazioniFatturaXml imp{QStringLiteral("01234567897"), cartella.path(), QString()};
        Exchange::schemaFatturaPAMancante();   // the schema loaded once, before any timing

        // The texts the anchors write.
        QList<QByteArray> testi;
        for (int n = 1; n <= fatture; ++n)
            testi << Exchange::componiFatturaXml(db, {1, 2026, n, QStringLiteral("FA")}, imp).xml;

        QList<double> intervallo, scrittura, validazione, verifica;
        qsizetype scritte = 0;
        int valide = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const Exchange::EsitoFattureXml e =
                Exchange::creaxmlIntervallo(db, 1, 2026, QStringLiteral("FA"), 1, fatture, imp, QDateTime::currentDateTime());
            intervallo << ms(timer) / fatture;
            if (!e.ok()) std::printf("fatturapa %-10s rifiutata: %s\n", engine, qPrintable(e.refusal->message));
            scritte = e.percorsi.size();

            // The same texts, written by a plain loop, then written and validated.
            QTemporaryDir altrove;
            timer.start();
            for (int n = 0; n < testi.size(); ++n) {
                QFile f(QDir(altrove.path()).filePath(QStringLiteral("a%1.xml").arg(n)));
                if (f.open(QIODevice::WriteOnly)) f.write(testi[n]);
            }
            scrittura << ms(timer) / fatture;
            timer.start();
            valide = 0;
            for (int n = 0; n < testi.size(); ++n) {
                QFile f(QDir(altrove.path()).filePath(QStringLiteral("b%1.xml").arg(n)));
                if (f.open(QIODevice::WriteOnly)) f.write(testi[n]);
                valide += Exchange::validaFatturaXml(testi[n]).isEmpty() ? 1 : 0;
            }
            validazione << ms(timer) / fatture;
            timer.start();
            for (const QByteArray& t : std::as_const(testi)) Exchange::verificaFatturaXml(t, QStringLiteral("FATTIMM"));
            verifica << ms(timer) / fatture;
        }

        // The single-invoice run, one transaction each, over the first ones.
        const int singole = std::min(fatture, 200);
        QElapsedTimer timer;
        timer.start();
        for (int n = 1; n <= singole; ++n)
            Exchange::creaxml(db, {1, 2026, n, QStringLiteral("FA")}, imp, QDateTime::currentDateTime());
        const double una = ms(timer) / singole;

        const Spread a = spreadOf(intervallo), w = spreadOf(scrittura), v = spreadOf(validazione), c = spreadOf(verifica);
        std::printf("fatturapa %-10s %d fatture x 20 righe, %d prove (ms a fattura, min / mediana / max):\n", engine, fatture,
                    runs);
        std::printf("  intervallo in una transazione (scritte %lld):  %s   %.2fx dell'ancora (obiettivo entro %.1f)%s\n",
                    qlonglong(scritte), qPrintable(shown(a, 3)), ratio(a, v), kAim, ratio(a, v) > kAim ? ", oltre" : "");
        std::printf("  ancora: scrittura + schema (valide %d):       %s\n", valide, qPrintable(shown(v, 3)));
        std::printf("  scrittura semplice:                          %s   (intervallo %.1fx)\n", qPrintable(shown(w, 3)),
                    ratio(a, w));
        std::printf("  verifica (schema e contenuto):               %s   (%.2fx dell'ancora; letture, composizione e "
                    "registro, le mediane: %.3f)\n",
                    qPrintable(shown(c, 3)), ratio(c, v), a.median - c.median - w.median);
        std::printf("  una fattura per transazione (prime %d): %.3f ms a fattura (%.2fx dell'ancora)\n", singole, una,
                    v.median > 0 ? una / v.median : 0.0);
    });
    return 0;
}
