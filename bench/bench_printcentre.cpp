// The print centre's run: 300 waiting invoices of 30 rows and 300 waiting
// sale delivery notes of 20 lines made into their two PDF files, each
// document with its label, the lines summed into the summary and every
// document marked. Prints the times on SQLite and, when QUILLMAR_TEST_PG
// names a server, on PostgreSQL.

#include "app/setup.h"
#include "engines.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "printing/centrebodies.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace Printing;

int main(int argc, char** argv)
{
    // Has to precede QApplication, whose constructor settles the platform plugin for the whole
    // run.
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    // Only the row counts follow these values: 300 * 30 = 9,000 invoice rows and 300 * 20 = 6,000
    // note lines. The document totals below are written out by hand and must be changed together
    // with them.
    const int documents = 300, rows = 30, lines = 20;
    forEachEngine("bench_printcentre", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
        // The numeratore values FA and B1 are the codtipdoc given to the invoices and the notes
        // below, in both heads and rows.
        run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                "('FATTIMM', 'Fattura immediata', 'FA', 'C', 'FATTURA', 'SI', 'V'), "
                "('DDTVEN', 'Ddt vendita', 'B1', 'C', 'DOCUMENTO DI TRASPORTO', 'NO', 'V')"_s);
        run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato, codpagamento, indirizzo, cap, citta, provincia) "
                "VALUES (4, 'BIBLIOTECA COMUNALE', 'A', 0, 'PIAZZA GRANDE 1', '40100', 'BOLOGNA', 'BO')"_s);
        // Codes are "97888" and eight digits, 13 characters in all: title 42 is 9788800000042. The
        // document rows build theirs the same way from i % 1000, so each one finds its title here.
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"pagine"_s}, 1000, [](int i) {
            return QVariantList{u"97888%1"_s.arg(i, 8, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), 100 + i % 300};
        });
        // Factor applied to each amount below, so a price of 10 * cent is stored as the integer
        // 100000.
        const qint64 cent = 10000;
        insertMany(db, u"fatte"_s,
                   {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"cliente"_s, u"dataor"_s,
                    u"imp01"_s, u"ims01"_s, u"iva01"_s, u"totimp"_s, u"totiva"_s, u"totale"_s, u"porto"_s, u"trxsta"_s},
                   documents, [&](int i) {
                       // The totals agree with the rows: 30 rows of 20 * cent make 600 * cent, 4%
                       // of that is 24 * cent, and the sum is 624 * cent.
                       return QVariantList{1, 2026, i + 1, u"FA"_s, u"FATTIMM      "_s, 4, QDate(2026, 6, 15),
                                           600 * cent, 24 * cent, u"04"_s, 600 * cent, 24 * cent, 624 * cent,
                                           u"FRANCO"_s, u"S"_s};
                   });
        insertMany(db, u"fatmo"_s,
                   {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s,
                    u"quantita"_s, u"prezzo"_s, u"sconto"_s, u"totrig"_s, u"iva"_s, u"bflag1"_s},
                   documents * rows, [&](int i) {
                       // Division gives the document and remainder the row, both counted from 1: i
                       // = 31 is row 2 of invoice 2, with title 31. Two copies at 10 * cent give
                       // the row total of 20 * cent.
                       return QVariantList{1, 2026, i / rows + 1, u"FA"_s, i % rows + 1,
                                           u"97888%1"_s.arg(i % 1000, 8, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i % 1000),
                                           2, 10 * cent, 0.0, 20 * cent, u"04"_s, u"V"_s};
                   });
        insertMany(db, u"bolte"_s,
                   {u"codutente"_s, u"anno"_s, u"numero"_s, u"codtipdoc"_s, u"tipodoc"_s, u"cliente"_s, u"dataor"_s,
                    u"totale"_s, u"spese"_s, u"porto"_s, u"trxsta"_s},
                   documents, [&](int i) {
                       // 400 * cent is the sum of the note's 20 lines of 20 * cent; the 5 * cent
                       // of spese is kept apart from it.
                       return QVariantList{1, 2026, i + 1, u"B1"_s, u"DDTVEN       "_s, 4, QDate(2026, 6, 15),
                                           400 * cent, 5 * cent, u"FRANCO"_s, u"S"_s};
                   });
        insertMany(db, u"bolmo"_s,
                   {u"codute"_s, u"bannoc"_s, u"bnumer"_s, u"codtipdoc"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s,
                    u"unitam"_s, u"quantita"_s, u"prezzo"_s, u"sconto"_s, u"totrig"_s, u"iva"_s, u"bflag1"_s},
                   documents * lines, [&](int i) {
                       return QVariantList{1, 2026, i / lines + 1, u"B1"_s, i % lines + 1,
                                           u"97888%1"_s.arg(i % 1000, 8, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i % 1000),
                                           u"NR"_s, 2, 10 * cent, 0.0, 20 * cent, u"04"_s, u"V"_s};
                   });

        // Each engine gets its own directory, deleted with its files when the lambda returns, so
        // the file sizes must be read before then.
        QTemporaryDir dir;
        // The clock is a constant, so the date and time handed to the run do not change between
        // benchmarks. The devices write PDF files, and the last callback does nothing.
        AmbienteCentro a{db, dir.path(), u"ACME"_s, u"BENCH"_s, dir.filePath(kResoconto),
                         [] { return QDateTime(QDate(2026, 12, 16), QTime(10, 5)); },
                         [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                         [](const QString&) {}};
        ContestoCorpi c{1, u"LIBRERIA DI PROVA"_s, CompanySettings(), {}};
        RichiestaCentroStampa r;
        r.anno = 2026;
        r.serie = u"FA"_s;
        r.fatture = std::pair{1, documents};
        // Copies the year and series, then swaps the invoice range for a note range, so that each
        // timed run makes one kind of document.
        RichiestaCentroStampa d = r;
        d.fatture.reset();
        d.ddt = std::pair{1, documents};
        QElapsedTimer t;
        t.start();
        const EsitoCentro f = eseguiCentroStampa(a, r, corpoFattureCentro(c), corpoDdtCentro(c));
        // The size printed is a quick check on the run, since QFileInfo gives 0 for a file that
        // does not exist.
        std::printf("%s: %d invoices of %d rows: %.1f ms (%lld bytes)\n", engine, documents, rows, ms(t),
                    qlonglong(QFileInfo(f.nomefile).size()));
        // Restarted after the printing above, so the notes' time covers their own run only. Their
        // file is read from nomefile2, the invoices' from nomefile.
        t.restart();
        const EsitoCentro n = eseguiCentroStampa(a, d, corpoFattureCentro(c), corpoDdtCentro(c));
        std::printf("%s: %d notes of %d lines: %.1f ms (%lld bytes)\n", engine, documents, lines, ms(t),
                    qlonglong(QFileInfo(n.nomefile2).size()));
    });
    return 0;
}
