// The range of invoices mailed as one PDF: invoices of 30 lines each read
// (nothing marked) and drawn in the range copy of the A4 layout into one
// file, its old file deleted first. By default 20 invoices, so it runs in
// seconds; `bench_invoicerange 200` gives the full range of 200. Prints the
// times on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL.
// It never fails on time.

#include "engines.h"
#include "invoicegen.h"
#include "print/printers.h"
#include "printing/invoicerange.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 30;


void bench(TestInstallation& inst, const char* engine, int invoices)
{
    QElapsedTimer t;
    t.start();
    fillInvoices(inst.db(), invoices, kLines);
    std::printf("%s: %d invoices of %d lines written: %.1f ms\n", engine, invoices, kLines, ms(t));

    QTemporaryDir dir;
    const Printers printers(dir.path());
    for (int pass = 1; pass <= 2; ++pass) {   // the second replaces the first's file
        t.restart();
        const Printing::PdfIntervallo e = Printing::stampaIntervalloPdf(inst.db(), printers,
                                                                        {1, 2026, u"FA"_s, 1, invoices}, dir.path(), u"AB"_s);
        std::printf("%s: range to one PDF, pass %d (%d invoices, %lld KB%s): %.1f ms\n", engine, pass, e.fatture,
                    qint64(QFileInfo(e.file).size() / 1024), e.errore.isEmpty() ? "" : ", errore", ms(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    const int invoices = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 20;
    forEachEngine("bench_invoicerange", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, invoices); });
    return 0;
}
