// The journal's prints: the day's cash journal gathered over a day of
// registrations and customer instalments and recorded, and the journal
// print of a large selection written to a PDF file. Prints the times on
// SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL; never
// fails on time. Default sizes run in seconds; "--full" takes the full ones
// (5,000 registrations and 2,000 instalments of one day; 50,000 rows).

#include "accounting/journalprint.h"
#include "db/query.h"
#include "engines.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2026, 3, 20);

struct Sizes {
    // Whole batches of insertMany on both engines (2,000 rows a statement).
    int registrations = 1000;
    int instalments = 2000;
    int rows = 6000;
};

void fill(Database& db, const Sizes& n)
{
    // Two rows per registration of the day, and the selection's rows over a year.
    insertMany(db, u"pnota"_s,
               {u"codutente"_s, u"tipoiva"_s, u"datare"_s, u"codpnota"_s, u"registro"_s, u"nriga"_s, u"causale"_s,
                u"gruppo"_s, u"conto"_s, u"sottoco"_s, u"descrizione"_s, u"importod"_s, u"importoa"_s},
               n.registrations * 2, [&](int i) {
                   const int reg = i / 2 + 1;
                   const bool dare = i % 2 == 0;
                   return QVariantList{1, u" "_s, kDay, reg, u"  "_s, i % 2 + 1, reg % 7 == 0 ? 5 : 12, 12, 30, 1,
                                       u"REGISTRAZIONE %1"_s.arg(reg), dare ? qint64(125000 + reg) : 0,
                                       dare ? 0 : qint64(125000 + reg)};
               });
    insertMany(db, u"pnota"_s,
               {u"codutente"_s, u"tipoiva"_s, u"datare"_s, u"codpnota"_s, u"registro"_s, u"nriga"_s, u"causale"_s,
                u"gruppo"_s, u"conto"_s, u"sottoco"_s, u"descrizione"_s, u"importod"_s, u"importoa"_s},
               n.rows, [&](int i) {
                   return QVariantList{1, u" "_s, QDate(2025, 1, 1).addDays(i % 365), 1 + i / 365, u"  "_s, 1, 12,
                                       40, 10, i % 900 + 1, u"RIGA %1"_s.arg(i), qint64(i % 3) * 10000,
                                       qint64(i % 5) * 10000};
               });
    insertMany(db, u"scadenze"_s,
               {u"codscadenza"_s, u"codutente"_s, u"tipmov"_s, u"annopa"_s, u"numpa"_s, u"nrata"_s, u"codclifor"_s,
                u"ragsoc"_s, u"tipodoc"_s, u"numdocumento"_s, u"datadocumento"_s, u"importo"_s, u"impsal"_s},
               n.instalments, [&](int i) {
                   return QVariantList{i + 1, 1, u"C"_s, 2026, QString::number(i + 1), 1, i % 300 + 1,
                                       u"CLIENTE %1"_s.arg(i % 300 + 1), i % 2 ? u"DDTVEN"_s : u"FATVEN"_s,
                                       QString::number(i + 1), kDay, qint64(500000), qint64(i % 4) * 100000};
               });
}

void bench(TestInstallation& inst, const char* engine, const Sizes& n)
{
    Database& db = inst.db();
    QElapsedTimer t;
    t.start();
    fill(db, n);
    std::printf("%s: %d registrations, %d instalments, %d rows written: %.1f ms\n", engine, n.registrations,
                n.instalments, n.rows, ms(t));

    t.start();
    const Accounting::JournalPrint::Cassa cassa = Accounting::JournalPrint::righeCassa(db, 1, kDay, {12, 30, 1, {}});
    const Accounting::JournalPrint::Causali causes = Accounting::JournalPrint::causali(db);
    std::printf("%s: prt09a lines gathered (%lld): %.1f ms\n", engine, qint64(cassa.righe.size()), ms(t));
    t.start();
    {
        RecordingDevice rec;
        Page page(rec);
        Accounting::JournalPrint::stampaCassa(page, {kDay, u"BENCH"_s, kDay}, cassa.righe, causes);
        std::printf("%s: prt09a recorded (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }

    Accounting::Journal::Selection sel;
    sel.data_dal = QDate(2025, 1, 1);
    sel.data_al = QDate(2025, 12, 31);
    t.start();
    const QList<Accounting::JournalPrint::Riga> rows = Accounting::JournalPrint::righeSelezione(db, 1, sel);
    std::printf("%s: prt09 selection read (%lld rows): %.1f ms\n", engine, qint64(rows.size()), ms(t));
    QTemporaryDir dir;
    t.start();
    {
        auto device = Printers(dir.path()).openPdf(dir.filePath(u"prt09.pdf"_s));
        Page page(*device);
        Accounting::JournalPrint::stampaSelezione(page, {kDay, u"BENCH"_s, sel.data_dal, sel.data_al}, rows, causes);
        std::printf("%s: prt09 to PDF (%d pages): %.1f ms\n", engine, page.endDoc().pages, ms(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    Sizes n;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--full") == 0) n = Sizes{5000, 2000, 50000};
    forEachEngine("prt09", [&](TestInstallation& inst, const char* engine) { bench(inst, engine, n); });
    return 0;
}
