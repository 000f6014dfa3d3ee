// The invoice print run: invoices of 40 lines each read and marked (one
// transaction), then drawn on A4 into one PDF file, and the same run drawn
// on the recording device to tell the layout's cost from the PDF writer's.
// By default 30 invoices, so it runs in seconds; `bench_invoiceprint 300`
// gives the full run of 300. Prints the times on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL. It never fails on time.

#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "invoicegen.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printing/invoicerun.h"
#include "app/setup.h"
#include "core/fixedtext.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 40;


void bench(TestInstallation& inst, const char* engine, int invoices)
{
    QElapsedTimer t;
    t.start();
    fillInvoices(inst.db(), invoices, kLines);
    std::printf("%s: %d invoices of %d lines written: %.1f ms\n", engine, invoices, kLines, ms(t));

    t.restart();
    const Printing::CorsaFatture corsa =
        Printing::preparaStampaFatture(inst.db(), {1, 2026, u"FA"_s, 1, invoices});
    std::printf("%s: run read and marked (%lld invoices): %.1f ms\n", engine, qint64(corsa.fatture.size()), ms(t));

    t.restart();
    RecordingDevice rec;
    {
        Page page(rec);
        Printing::stampaFattureA4(page, corsa.societa, corsa.fatture);
        const PrintReport report = page.endDoc();
        std::printf("%s: run recorded (%d pages): %.1f ms\n", engine, report.pages, ms(t));
    }

    QTemporaryDir dir;
    t.restart();
    auto device = Printers(dir.path()).openPdf(dir.filePath(u"fatture.pdf"_s));
    Page page(*device);
    Printing::stampaFattureA4(page, corsa.societa, corsa.fatture);
    const PrintReport report = page.endDoc();
    std::printf("%s: run drawn to PDF (%d pages, %lld KB): %.1f ms\n", engine, report.pages,
                qint64(QFileInfo(report.pdfFile.isEmpty() ? dir.filePath(u"fatture.pdf"_s) : report.pdfFile).size() / 1024),
                ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    const int invoices = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 30;
    forEachEngine("bench_invoiceprint", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, invoices); });
    return 0;
}
