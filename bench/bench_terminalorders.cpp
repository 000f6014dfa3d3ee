// Customer orders from the METEOR file: a generated order file (10,000
// records by default) of 500 customers, runs of 1 to 20 records each, over
// 3,000 titles (one code in ten not in the catalogue), turned into new
// orders; then the same codes as title records added to one order. On each
// engine. Arguments: [records] [customers].

#include "app/setup.h"
#include "core/clock.h"
#include "engines.h"
#include "stock/handheld/terminalorders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Builds two record files in memory once, so that each engine imports the same bytes. For each
// engine it then fills the tables, writes the first file and times creaOrdini on it. The second
// file replaces the first under the same path, and aggiungiAOrdine is timed adding it to the last
// order, so the order import has to come first. Filling, trimming and file writing stay outside
// both timings.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int righe = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int clienti = argc > 2 ? std::max(1, std::atoi(argv[2])) : 500;
    constexpr int kTitoli = 3000;
    // Thirteen characters: 42 gives 9788800000421. The zero padding makes text order follow number
    // order, which the DELETEs with >= below rely on.
    auto ean = [](int t) { return u"97888%1"_s.arg(t, 7, 10, QChar(u'0')) + u"1"_s; };
    QByteArray ordini, aggiunte;
    int cliente = 0, resto = 0;
    for (int i = 0; i < righe; ++i) {
        if (resto == 0) {
            cliente = cliente % clienti + 1;
            // Record 0 starts customer 1 with a run of 1, record 1 customer 2 with 1 + 13 = 14,
            // record 15 customer 3 with 1 + 195 % 20 = 16. After the last customer the numbers
            // start again from 1.
            resto = 1 + (i * 13) % 20;
        }
        --resto;
        // 7 and 3300 share no factor, so 3300 records in a row name 3300 different codes, 300 of
        // them outside the catalogue.
        const int t = (i * 7) % (kTitoli + kTitoli / 10);   // past kTitoli: not in the catalogue
        const QString q = QString::number(1 + i % 9);
        // Fixed columns, 57 characters: 5 constant, 4 customer, 13 code, 30 blank, 5 quantity. The
        // padding never cuts, so a customer number over four digits would shift what follows.
        ordini += (u"00001"_s + QString::number(cliente).rightJustified(4, u' ') + ean(t) + QString(30, u' ')
                   + q.rightJustified(5, u' '))
                      .toLatin1()
            + "\r\n";
        aggiunte += (ean(t).leftJustified(35, u' ') + q.leftJustified(5, u' ')).toLatin1() + "\r\n";
    }
    const FixedClock clock(QDate(2026, 12, 17));
    QTemporaryDir dir;
    forEachEngine("terminalorders", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
        insertMany(db, u"clienti"_s, {u"codcliente"_s, u"dsccliente"_s, u"codlis"_s}, clienti,
                   [](int i) { return QVariantList{i + 1, u"CLIENTE %1"_s.arg(i + 1), u"01"_s}; });
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"ivart"_s, u"umart"_s, u"imbart"_s, u"prezzo"_s},
                   kTitoli, [&](int i) {
                       return QVariantList{ean(i), u"TITOLO %1"_s.arg(i), u"04"_s, u"PZ"_s, 1 + i % 3,
                                           qint64(60000 + 50 * i)};
                   });
        insertMany(db, u"codean"_s, {u"eanare"_s, u"codare"_s}, kTitoli,
                   [&](int i) { return QVariantList{ean(i), ean(i)}; });
        insertMany(db, u"listi01"_s, {u"codart"_s, u"codlis"_s, u"przart"_s}, kTitoli,
                   [&](int i) { return QVariantList{ean(i), u"01"_s, qint64(55000 + 50 * i)}; });
        // The filler writes whole batches: the rows past the counts go.
        run(db, u"DELETE FROM clienti WHERE codcliente > :c"_s, {{u"c"_s, clienti}});
        for (const QString& t : {u"articoli"_s, u"listi01"_s})
            run(db, u"DELETE FROM %1 WHERE codart >= :c"_s.arg(t), {{u"c"_s, ean(kTitoli)}});
        run(db, u"DELETE FROM codean WHERE eanare >= :c"_s, {{u"c"_s, ean(kTitoli)}});
        const QString file = dir.filePath(u"eacq.dat"_s);
        // The file closes when the lambda returns, before an import opens it. The second content
        // is shorter (42 bytes a record against 59), so the old bytes must be cut off.
        auto scrivi = [&](const QByteArray& bytes) {
            QFile f(file);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        scrivi(ordini);
        QElapsedTimer t;
        t.start();
        const Stock::OrdiniTerminale::Esito e =
            Stock::OrdiniTerminale::creaOrdini(db, clock, file, 1, QDate(2026, 12, 17));
        std::printf("terminalorders %-10s crea     %d record: %lld ordini, %d righe in %.1f ms%s\n", engine, righe,
                    qlonglong(e.numeri.size()), e.righeNuove, ms(t),
                    e.refusal ? qPrintable(u" (rifiutata: "_s + e.refusal->message + u")"_s) : "");
        scrivi(aggiunte);
        // Looked up after the orders exist and before the timer restarts, so the query is not
        // timed.
        const qint32 ultimo = Stock::OrdiniTerminale::numeri(db, 1, 2026).ultimo;
        t.restart();
        const Stock::OrdiniTerminale::Esito a = Stock::OrdiniTerminale::aggiungiAOrdine(db, clock, file, 1, ultimo);
        std::printf("terminalorders %-10s aggiunge %d record: ordine %d, %d righe nuove, %d aumentate in %.1f ms%s\n",
                    engine, righe, ultimo, a.righeNuove, a.righeAumentate, ms(t),
                    a.refusal ? qPrintable(u" (rifiutata: "_s + a.refusal->message + u")"_s) : "");
    });
    return 0;
}
