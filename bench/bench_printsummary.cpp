// The print-centre summary: the printed lines of a run gathered by title in
// the work table, then its workbook written. By default 3,000 lines over
// 100,000 titles; `bench_printsummary full` gives 30,000 lines over
// 1,000,000 titles. Prints the times on SQLite and, when QUILLMAR_TEST_PG
// names a server, on PostgreSQL.

#include "db/query.h"
#include "db/transaction.h"
#include "engines.h"
#include "printing/printcentre.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool full = argc > 1 && QByteArray(argv[1]) == "full";
    const int titles = full ? 1000000 : 100000;
    const int lines = full ? 30000 : 3000;
    forEachEngine("bench_printsummary", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        QElapsedTimer t;
        t.start();
        insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"pagine"_s, u"formato"_s, u"fcol"_s, u"fdvd"_s}, titles,
                   [](int i) {
                       return QVariantList{u"97888%1"_s.arg(i, 8, 10, QChar(u'0')), u"TITOLO %1"_s.arg(i), 100 + i % 300,
                                           u"17x24"_s, i % 2 ? u"COL"_s : u"B/N"_s, u"."_s};
                   });
        std::printf("%s: %d titles written: %.1f ms\n", engine, titles, ms(t));

        Printing::Riepilogo summary(db, u"BENCH"_s);
        t.restart();
        {
            Transaction tx(db);
            summary.svuota();
            for (int l = 0; l < lines; ++l) {
                Printing::RigaStampata r;
                // Lines repeat titles: a third of them add to a row already made.
                const int title = int((qint64(l % (lines * 2 / 3 + 1)) * 7919) % titles);
                r.codart = u"97888%1"_s.arg(title, 8, 10, QChar(u'0'));
                r.descrizione = u"TITOLO %1"_s.arg(title);
                r.unitam = u"PZ"_s;
                r.iva = u"04"_s;
                r.prezzo = Currency::fromWhole(10);
                r.quantita = Currency::fromWhole(1 + l % 5);
                r.anno = 2026;
                r.numero = 1 + l / 20;
                r.codute = 1;
                summary.carico_exc(r);
            }
            tx.commit();
        }
        const int rows = scalar(db, u"SELECT COUNT(*) FROM stati01"_s).toInt();
        std::printf("%s: %d lines summarised into %d rows: %.1f ms\n", engine, lines, rows, ms(t));

        QTemporaryDir dir;
        t.restart();
        const auto e = Printing::exce(db, u"BENCH"_s, dir.filePath(Printing::kResoconto), QDate(2026, 12, 16));
        std::printf("%s: workbook written (%lld bytes%s): %.1f ms\n", engine, qlonglong(QFileInfo(e.file).size()),
                    e.errore.isEmpty() ? "" : ", failed", ms(t));
    });
    return 0;
}
