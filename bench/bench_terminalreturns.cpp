// The returns import from the METEOR file: a generated file (5,000 records
// by default) over titles of 200 distributors, one in ten codes not in the
// catalogue, on each engine. Arguments: [records] [distributors].
// (The returns print is not built yet: no print figure.)

#include "app/setup.h"
#include "core/clock.h"
#include "engines.h"
#include "stock/handheld/terminalreturns.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int righe = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int distributori = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    constexpr int kTitoli = 3000;
    QByteArray bytes;
    for (int i = 0; i < righe; ++i) {
        const int t = (i * 7) % (kTitoli + kTitoli / 10);   // past kTitoli: not in the catalogue
        const QString code = u"97888%1"_s.arg(t, 7, 10, QChar(u'0')) + u"1"_s;
        bytes += (code.leftJustified(35, u' ') + QString::number(1 + i % 9).rightJustified(5, u'0'))
                     .leftJustified(57, u' ')
                     .toLatin1()
            + "\r\n";
    }
    const FixedClock clock(QDate(2026, 12, 17));
    QTemporaryDir dir;
    forEachEngine("terminalreturns", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
        run(db, u"DELETE FROM numeri WHERE tipo = 'B2'"_s);
        run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'B2', 2026, 0)"_s);
        insertMany(db, u"distributori"_s, {u"coddistrib"_s, u"dscdistrib"_s}, distributori,
                   [](int i) { return QVariantList{i + 1000, u"DISTRIBUTORE %1"_s.arg(i, 3, 10, QChar(u'0'))}; });
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"ivart"_s, u"costo"_s, u"distrib"_s, u"editore"_s},
                   kTitoli, [distributori](int i) {
                       return QVariantList{u"97888%1"_s.arg(i, 7, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), u"04"_s,
                                           qint64(60000 + 50 * i),
                                           u"DISTRIBUTORE %1"_s.arg(i % distributori, 3, 10, QChar(u'0')),
                                           u"EDITORE %1"_s.arg(i % 37)};
                   });
        // The filler writes whole batches: the rows past the counts go.
        run(db, u"DELETE FROM articoli WHERE codart >= :c"_s, {{u"c"_s, u"97888%1"_s.arg(kTitoli, 7, 10, QChar(u'0'))}});
        run(db, u"DELETE FROM distributori WHERE coddistrib >= :c"_s, {{u"c"_s, 1000 + distributori}});
        const QString file = dir.filePath(u"eacq.dat"_s);
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        QElapsedTimer t;
        t.start();
        const Stock::ResiTerminale::Esito e = Stock::ResiTerminale::importa(db, clock, file, 1);
        std::printf("terminalreturns %-10s %d record: %lld resi, %d righe in %.1f ms%s\n", engine, righe,
                    qlonglong(e.numeri.size()), e.righe, ms(t), e.refusal ? " (rifiutata)" : "");
    });
    return 0;
}
