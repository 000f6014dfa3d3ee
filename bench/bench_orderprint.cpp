// The order sheet of a large customer order to PDF and on a recording, and
// its quote: the lines read with the print's own query. Prints the times on
// SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL; never
// fails on time. Default 2,000 lines; `bench_orderprint 20000` for more.

#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "sales/orderprints.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

// Writes one customer order of many lines and prints it three times: the order sheet on a
// recording device, the same sheet to PDF, and the quote to PDF. Each print is given the database
// and the key of the order and not a list of rows, so its time includes reading the lines. Setting
// the first two figures side by side shows what the PDF device adds. The line count is a global
// because the engine loop calls the benchmark with only an installation and a name; main sets it
// beforehand.
int gLines = 2000;

void fill(Database& db)
{
    run(db, u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa) "
            "VALUES (1, 2026, 1, 7, 'CLIENTE', 'L')"_s);
    insertMany(db, u"movimenti"_s,
               {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"formato"_s,
                u"colli"_s, u"quantita"_s, u"prezzo"_s, u"cartaco"_s, u"cartate"_s, u"fcol"_s, u"fdvd"_s,
                u"bflag2"_s, u"tipmov"_s},
               gLines, [](int i) -> QVariantList {
                   return {1, 2026, 1, i + 1, u"978%1"_s.arg(i, 10, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i),
                           u"17X24"_s, 1 + i % 50, qint64(20000), qint64(125000), u"PATINATA"_s, u"USOMANO"_s,
                           u"COL"_s, u"CD "_s, u"O"_s, u"AR"_s};
               });
}

TestaStampa testa()
{
    // The date and time are constants, so the heading is the same in every run. The customer's
    // name is padded with spaces to 45 characters.
    return {QDateTime(QDate(2026, 6, 15), QTime(9, 41)), u"1"_s, u"15/06/2026"_s, u"CLIENTE"_s.leftJustified(45),
            u"BENCH"_s, u"SEDE"_s, u"0123"_s, u"VIA ROMA 1"_s, u"MILANO"_s};
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("%s: an order of %d lines written: %.1f ms\n", engine, gLines, ms(t));
    t.start();
    {
        RecordingDevice rec;
        Page page(rec);
        stampaOrdine(page, db, {1, 2026, 1}, testa());
        std::printf("%s: order sheet recorded (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
    QTemporaryDir dir;
    t.start();
    {
        auto device = Printers(dir.path()).openPdf(dir.filePath(u"ordine.pdf"_s));
        Page page(*device);
        stampaOrdine(page, db, {1, 2026, 1}, testa());
        std::printf("%s: order sheet to PDF (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
    t.start();
    {
        auto device = Printers(dir.path()).openPdf(dir.filePath(u"preventivo.pdf"_s));
        Page page(*device);
        stampa_pre(page, db, {1, 2026, 1}, testa(), {u"1"_s, u"2"_s, u"0"_s, u"2"_s, u"0"_s, u"2"_s});
        std::printf("%s: quote to PDF (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, whose constructor loads the platform plugin.
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, so the order has at least one
    // line.
    if (argc > 1) gLines = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    try {
        forEachEngine("bench_orderprint", bench);
    } catch (const DbError& e) {
        // A database error ends the run with exit code 1, whereas a slow time never does.
        std::printf("%s\n", qPrintable(e.fullText()));
        return 1;
    }
    return 0;
}
