// The METEOR inventory import of a generated file (30,000 lines by default,
// two thousand titles, one in three codes not in the catalogue) on each
// engine, and a 5,000-line inventory printed to a PDF file.
// Arguments: [lines] [print lines].

#include "app/setup.h"
#include "core/clock.h"
#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/inventoryprint.h"
#include "stock/handheld/terminalinventory.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Measures two separate things on each engine: importing a handheld terminal's text file, and
// reading an inventory back and drawing it as a PDF. The file's bytes are built once and written
// out again for each engine, so the engines import the same input. The printed inventory is
// inserted directly under number 500 and does not come from the import, so the two sizes can be
// chosen independently.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application even without a window, because drawing text on the PDF needs Qt's font
    // support.
    QGuiApplication app(argc, argv);
    const int righe = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
    const int stampate = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
    QByteArray bytes;
    for (int i = 0; i < righe; ++i) {
        // Thirteen characters: 97888, seven digits and a closing 1. The index wraps at 3000 while
        // the catalogue below stops at 2000 titles, and that is where the unknown codes come from.
        const QString code = u"97888%1"_s.arg(i % 3000, 7, 10, QChar(u'0')) + u"1"_s;
        // Fixed columns: the code padded to 35, the quantity as five digits up to column 40, then
        // blanks up to 57 and a line end. For i = 10 that is 9788800000101, 22 blanks, 00002 and
        // 17 blanks.
        bytes += (code.leftJustified(35, u' ') + QString::number(1 + i % 9).rightJustified(5, u'0'))
                     .leftJustified(57, u' ')
                     .toLatin1()
            + "\r\n";
    }
    // The fixed date lies in 2026, the same year as the IV counter inserted below.
    const FixedClock clock(QDate(2026, 12, 17));
    QTemporaryDir dir;
    forEachEngine("terminalinventory", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
        run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 0)"_s);
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"ivart"_s, u"prezzo"_s, u"costo"_s}, 2000,
                   [](int i) {
                       // Catalogue codes have twelve characters, the file's code without its
                       // closing 1. Titles with an odd index have a cost of zero, so the import
                       // meets both cases.
                       return QVariantList{u"97888%1"_s.arg(i, 7, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), u"04"_s,
                                           qint64(100000 + i), qint64(i % 2 ? 0 : 60000)};
                   });
        const QString file = dir.filePath(u"eacq.dat"_s);
        {
            // The inner block matters: leaving it destroys the QFile, which flushes and closes it,
            // so the import finds the whole file on disk.
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        QElapsedTimer t;
        t.start();
        const Stock::InventarioTerminale::Esito e = Stock::InventarioTerminale::importaMeteor(db, clock, file, {1, 0});
        std::printf("terminalinventory %-10s METEOR %d righe: %d righe scritte in %.1f ms%s\n", engine, righe, e.righe,
                    ms(t), e.refusal ? " (rifiutata)" : "");

        // The print: an inventory of `stampate` lines.
        run(db, u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor, totimp, totiva, totale, imp01, iva01, "
                "ims01) VALUES (1, 2026, 500, 'INVENTARIO', '2026-12-17', 1000000, 40000, 1040000, 1000000, '04', 40000)"_s);
        // The lines carry the key of the header just written (1, 2026, 500), which is what
        // leggiStampa is asked for. Each total is 65000 times the quantity: i = 4 gives 5 pieces
        // and 325000.
        insertMany(db, u"invmo"_s,
                   {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"unitam"_s,
                    u"quantita"_s, u"prezzo"_s, u"totrig"_s, u"iva"_s, u"bflag1"_s},
                   stampate, [](int i) {
                       return QVariantList{1, 2026, 500, i + 1, u"97888%1"_s.arg(i, 7, 10, QChar(u'0')),
                                           u"TITOLO %1"_s.arg(i), u"PZ"_s, double(1 + i % 5), qint64(65000),
                                           qint64(65000 * (1 + i % 5)), u"04"_s, u"V"_s};
                   });
        // The filler writes whole batches: the rows past the count go.
        run(db, u"DELETE FROM invmo WHERE bnumer = 500 AND bns > :n"_s, {{u"n"_s, stampate}});
        t.restart();
        const auto d = Purchasing::Inventari::leggiStampa(db, 1, 2026, 500);
        // Taken midway on a running timer. The PDF time printed at the end is the total less this
        // reading, so it also covers opening the device.
        const double letto = ms(t);
        Printers printers(dir.path());
        auto device = printers.openPdf(dir.filePath(u"inventario.pdf"_s));
        Page page(*device);
        Purchasing::Inventari::stampa2(page, *d, 1);
        // Ends the job before the last time is taken, and returns the page count printed below.
        const PrintReport r = page.endDoc();
        std::printf("terminalinventory %-10s stampa %d righe (%lld lette), %d pagine: lettura %.1f ms, PDF %.1f ms\n", engine,
                    stampate, qlonglong(d->righe.size()), r.pages, letto, ms(t) - letto);
    });
    return 0;
}
