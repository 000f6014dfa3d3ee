// The unvalued delivery-note print: one note of 1,000 lines written, read,
// and drawn to a PDF file (the PDF copy), and the same pages drawn on the
// recording device to tell the layout's cost from the PDF writer's. By
// default 1,000 lines; `bench_ddtprint 5000` gives a larger note. Prints the
// times on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void fill(Database& db, int lines)
{
    App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato, codpagamento, indirizzo, cap, citta, provincia) "
            "VALUES (4, 'BIBLIOTECA COMUNALE', 'A', 0, 'PIAZZA GRANDE 1', '40100', 'BOLOGNA', 'BO')"_s);
    Transaction tx(db);
    run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, dataor, cliente, causa, aspetto, colli) "
            "VALUES (1, 2026, 57, 'BO', '2026-06-15', 4, 'VENDITA', 'SCATOLE', 12)"_s);
    Query l(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, descrizione, quantita, unitam, "
                "bflag1) VALUES (1, 2026, 57, 'BO', :b, :a, :ds, :q, 'PZ', 'V')"_s);
    for (int b = 1; b <= lines; ++b)
        l.bind(u"b"_s, b)
            .bind(u"a"_s, u"97888%1"_s.arg(b, 8, 10, QChar(u'0')))
            .bind(u"ds"_s, u"TITOLO DI PROVA NUMERO %1"_s.arg(b))
            .bind(u"q"_s, b % 1200)
            .exec();
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine, int lines)
{
    QElapsedTimer t;
    t.start();
    fill(inst.db(), lines);
    std::printf("%s: note of %d lines written: %.1f ms\n", engine, lines, ms(t));

    t.restart();
    const auto ddt = Printing::leggiDdt(inst.db(), 1, 57, 2026, u"BO"_s);
    const auto societa = Printing::leggiSocietaDdt(inst.db(), 1);
    std::printf("%s: note read: %.1f ms\n", engine, ms(t));

    t.restart();
    {
        RecordingDevice rec;
        Page page(rec);
        const int pages = Printing::stampaPagineDdt(page, societa ? &*societa : nullptr, *ddt);
        page.endDoc();
        std::printf("%s: note recorded (%d pages): %.1f ms\n", engine, pages, ms(t));
    }

    QTemporaryDir dir;
    Printers printers(dir.path());
    Printing::RichiestaStampaDdt r{1, 57, 2026, u"BO"_s};
    r.nomefile = dir.filePath(u"ddt.pdf"_s);
    t.restart();
    const bool ok = Printing::stampaDdtPdf(inst.db(), printers, r);
    std::printf("%s: read and drawn to PDF (%s, %lld KB): %.1f ms\n", engine, ok ? "written" : "FAILED",
                qint64(QFileInfo(r.nomefile).size() / 1024), ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1000;
    forEachEngine("bench_ddtprint", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, lines); });
    return 0;
}
