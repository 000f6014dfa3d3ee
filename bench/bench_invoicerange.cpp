// The range of invoices mailed as one PDF: invoices of 30 lines each read
// (nothing marked) and drawn in the range copy of the A4 layout into one
// file, its old file deleted first. By default 20 invoices, so it runs in
// seconds; `bench_invoicerange 200` gives the full range of 200. Prints the
// times on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL.
// It never fails on time.

#include "app/setup.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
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

void fill(Database& db, int invoices)
{
    seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi) VALUES "
            "('FATTIMM', 'Fattura immediata', 'FA', 'C', 'FATTURA', 'SI')"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato, codpagamento, indirizzo, cap, citta, provincia) "
            "VALUES (4, 'BIBLIOTECA COMUNALE', 'A', 0, 'PIAZZA GRANDE 1', '40100', 'BOLOGNA', 'BO')"_s);
    Transaction tx(db);
    Query h(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, imp01, ims01, "
                "iva01, totimp, totiva, totale) VALUES (1, 2026, :n, 'FA', :t, :d, 4, :i, :v, '04', :i, :v, :tt)"_s);
    Query l(db, u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, articoli, descrizione, quantita, prezzo, "
                "sconto, totrig, iva, bflag1) VALUES (1, 2026, :n, 'FA', :b, :a, :ds, 2, :p, 0, :r, '04', 'V')"_s);
    const Currency imponibile = Currency::fromWhole(20 * kLines);
    for (int n = 1; n <= invoices; ++n) {
        h.bind(u"n"_s, n)
            .bind(u"t"_s, fixedText(u"FATTIMM"_s, 13))
            .bind(u"d"_s, QDate(2026, 6, 15))
            .bind(u"i"_s, imponibile)
            .bind(u"v"_s, imponibile.percent(4))
            .bind(u"tt"_s, imponibile + imponibile.percent(4))
            .exec();
        for (int b = 1; b <= kLines; ++b)
            l.bind(u"n"_s, n)
                .bind(u"b"_s, b)
                .bind(u"a"_s, u"97888%1"_s.arg(b, 8, 10, QChar(u'0')))
                .bind(u"ds"_s, u"TITOLO DI PROVA NUMERO %1"_s.arg(b))
                .bind(u"p"_s, Currency::fromWhole(10))
                .bind(u"r"_s, Currency::fromWhole(20))
                .exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine, int invoices)
{
    QElapsedTimer t;
    t.start();
    fill(inst.db(), invoices);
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
