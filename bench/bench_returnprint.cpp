// The return print: one return of 500 lines over 25 publishers written,
// read, drawn on the recording device (the layout's cost) and drawn to a PDF
// file through the range run. `bench_returnprint 5000` gives a larger
// return. Prints the times on SQLite and, when QUILLMAR_TEST_PG names a
// server, on PostgreSQL.

#include "app/setup.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printing/returnprint.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Stores one return and then measures it in stages: read alone, laid out on a device that only
// records, and finally read and drawn again to a PDF by the range run. Comparing the last two
// stages shows what the second read and the real output add to the layout. fill has to commit
// before bench reads, and the key 1, 2026, 7, B2 must be the same in both.
void fill(Database& db, int lines)
{
    App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
    run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, indirizzo, cap, citta, provincia) "
            "VALUES (4, 'DISTRIBUZIONE NORD', 'VIA PO 2', '10100', 'TORINO', 'TO')"_s);
    Transaction tx(db);
    run(db, u"INSERT INTO reste (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, causa, aspetto, colli) "
            "VALUES (1, 2026, 7, 'B2', 'DDTRESFOR', '2026-06-15', 4, 'RESO', 'SCATOLE', 12)"_s);
    Query l(db, u"INSERT INTO resmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, descrizione, desfor, quantita, "
                "unitam, prezzo, totrig, iva, sconto, bflag1) VALUES (1, 2026, 7, 'B2', :b, :a, :ds, :f, :q, 'PZ', "
                ":p, :t, '04', 0, 'V')"_s);
    for (int b = 1; b <= lines; ++b) {
        const int q = 1 + b % 5;
        const Currency p = Currency::fromWhole(5 + b % 20);
        l.bind(u"b"_s, b)
            .bind(u"a"_s, u"97888%1"_s.arg(b, 8, 10, QChar(u'0')))
            .bind(u"ds"_s, u"TITOLO DI PROVA NUMERO %1"_s.arg(b))
            .bind(u"f"_s, u"EDITORE %1"_s.arg(b % 25, 2, 10, QChar(u'0')))
            .bind(u"q"_s, q)
            .bind(u"p"_s, p)
            .bind(u"t"_s, p * qint64(q))
            .exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine, int lines)
{
    QElapsedTimer t;
    t.start();
    fill(inst.db(), lines);
    std::printf("%s: return of %d lines written: %.1f ms\n", engine, lines, ms(t));

    t.restart();
    const auto resa = Printing::leggiResa(inst.db(), 1, 7, 2026, u"B2"_s);
    const auto societa = Printing::leggiSocietaDdt(inst.db(), 1);
    std::printf("%s: return read: %.1f ms\n", engine, ms(t));

    t.restart();
    {
        RecordingDevice rec;
        Page page(rec);
        page.setScale(520, 680);
        // The company data may be absent and is then passed as null; the return itself must have
        // been found, as it is dereferenced directly.
        const int pages = Printing::stampaPagineResa(page, societa ? &*societa : nullptr, *resa);
        page.endDoc();
        std::printf("%s: return recorded (%d pages): %.1f ms\n", engine, pages, ms(t));
    }

    QTemporaryDir dir;
    Printers printers(dir.path());
    const QString file = dir.filePath(u"resa.pdf"_s);
    // The range runs from number 7 to number 7, so it holds just this return.
    Printing::RichiestaStampaResi r{1, 2026, u"B2"_s, 7, 7};
    r.copie = 1;
    // Ignores the name it is given and hands the run a PDF device on the file. It holds references
    // to printers and file, so both must outlive stampaResi.
    r.apri = [&](const QString&) -> std::unique_ptr<PageDevice> { return printers.openPdf(file); };
    t.restart();
    const Printing::EsitoStampaResi e = Printing::stampaResi(inst.db(), r);
    // Written means that exactly one return was printed and that the print reported success. The
    // size is rounded down to whole KB.
    std::printf("%s: read and drawn to PDF (%s, %lld KB): %.1f ms\n", engine, e.resi == 1 && e.stampa.ok ? "written" : "FAILED",
                qint64(QFileInfo(file).size() / 1024), ms(t));
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    // An argument that is not a number converts to 0 and is raised to 1 line; the 500 apply only
    // with no argument.
    const int lines = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 500;
    forEachEngine("bench_returnprint", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, lines); });
    return 0;
}
