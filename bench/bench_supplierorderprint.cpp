// The supplier order print (prt15) of a range: 200 orders of 20 lines, each
// its own PDF job as the window makes them, read with the print's own
// queries. Prints the times on SQLite and, when QUILLMAR_TEST_PG names a
// server, on PostgreSQL; never fails on time. `bench_supplierorderprint N`
// for N orders.

#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/orderprint.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

int gOrders = 200;
const int kLines = 20;

void fill(Database& db)
{
    insertMany(db, u"testao"_s, {u"codutente"_s, u"anno"_s, u"numero"_s, u"dataor"_s, u"codfor"_s}, gOrders,
               [](int i) -> QVariantList { return {1, 2026, i + 1, QDate(2026, 6, 15), 1}; });
    insertMany(db, u"ordini"_s,
               {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"autoreo"_s,
                u"editoreo"_s, u"quantita"_s, u"costof"_s, u"totrig"_s},
               gOrders * kLines, [](int i) -> QVariantList {
                   return {1, 2026, i / kLines + 1, i % kLines + 1, u"978%1"_s.arg(i, 10, 10, QChar(u'0')),
                           u"TITOLO %1"_s.arg(i), u"AUTORE"_s, u"EDITORE"_s, 1 + i % 7, qint64(85000),
                           qint64(85000) * (1 + i % 7)};
               });
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: %d orders of %d lines written: %.1f ms\n", engine, gOrders, kLines, ms(t));
    QTemporaryDir dir;
    Printers printers(dir.path());
    int pages = 0;
    t.start();
    for (int n = 1; n <= gOrders; ++n) {
        std::optional<OrdineStampa> o = leggiOrdineStampa(db, 1, 2026, n);
        if (!o) continue;
        o->oggi = QDate(2026, 6, 15);
        o->des_utente = u"LIBRERIA"_s;
        auto device = printers.openPdf(dir.filePath(u"ordine_%1.pdf"_s.arg(n)));
        Page page(*device);
        stampaOrdine(page, *o);
        const PrintReport r = page.endDoc();
        if (r.ok) segnaStampato(db, 1, 2026, n);
        pages += r.pages;
    }
    std::printf("%s: %d supplier orders to PDF (%d pages): %.1f ms\n", engine, gOrders, pages, ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    if (argc > 1) gOrders = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    try {
        forEachEngine("bench_supplierorderprint", bench);
    } catch (const DbError& e) {
        std::printf("%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return 0;
}
