// "Stampa Elenco" of the stock-value snapshots through the recording device:
// golden pages at 50 rows (a second page with the heading alone), 51 rows
// and an empty list without bounds (day 0 printed for each), the heading's
// period line and company cut, the kind never printed, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/inventorylist.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

// The company name is 32 characters long on purpose of the cut: the heading gives it a cell of 25,
// which ends just after ESEMPIO, and readBackFromPdf looks for the name up to there.
const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(2026, 1, 1),
                           QDate(2026, 6, 30)};

// Builds n snapshots from their position alone, so the golden pages come out the same at every
// run. Months run 1 to 6 and days 1 to 28, so each date is valid. Row 2 is 03/03/2026 at 11:02
// with 102 titles and 1002 copies.
QList<Fotografia> righe(int n)
{
    QList<Fotografia> out;
    for (int i = 1; i <= n; ++i) {
        Fotografia f;
        f.data = QDate(2026, 1 + i % 6, 1 + i % 28);
        f.ora = QDateTime(f.data, QTime(9 + i % 8, i % 60, 0));
        f.nrtitoli = 100 + i;
        f.giacenza = 1000 + i;
        f.valpc = Currency::fromUnits(10000000 + i * 5000);
        f.valcos = Currency::fromUnits(7000000 + i * 2500);
        f.tipo = u"TOTALE"_s;
        out.append(f);
    }
    return out;
}

// Keeps the recorded lines that start with "text " and takes what stands between their first two
// quotes, in print order. A printed text holding a quote itself would be cut there.
QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

} // namespace

class TestSnapshotPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("bounds");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty, no bounds") << 0 << false << u"purchasing/elenco_fotografie_0.txt"_s;
        QTest::newRow("50") << 50 << true << u"purchasing/elenco_fotografie_50.txt"_s;
        QTest::newRow("51") << 51 << true << u"purchasing/elenco_fotografie_51.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(bool, bounds);
        QFETCH(QString, golden);
        ListHeading h = kHeading;
        // Null dates stand for a list asked without bounds; the heading prints them as 30/12/1899,
        // as pagesAndCells checks for one missing bound.
        if (!bounds) h.data_dal = h.data_al = QDate();
        RecordingDevice rec;
        Page page(rec);
        stampaElencoFotografie(page, h, righe(rows));
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    void pagesAndCells()
    {
        // The page turns when the fiftieth row is printed, not when a fifty-first needs room: 49
        // rows fit on one page, 50 already give two. An empty list still prints its one page.
        for (const auto& [rows, pages] : QList<std::pair<int, int>>{{0, 1}, {49, 1}, {50, 2}, {51, 2}}) {
            RecordingDevice rec;
            Page page(rec);
            stampaElencoFotografie(page, kHeading, righe(rows));
            QCOMPARE(page.endDoc().pages, pages);
        }
        RecordingDevice rec;
        Page page(rec);
        stampaElencoFotografie(page, {QDate(2026, 6, 15), u"LIBRERIA"_s, QDate(), QDate(2026, 6, 30)}, righe(2));
        page.endDoc();
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u" ELENCO INVENTARI "_s));
        QVERIFY(t.contains(u"Dal   30/12/1899  Al  30/06/2026"_s + QString(20, u' ') + u"LIBRERIA"_s.leftJustified(25)));
        for (const QString& head : {u"Data"_s, u"Ora "_s, u"Nr.Titoli"_s, u" Giacenza  "_s, u" Valore P.C."_s, u" Valore Costo "_s})
            QVERIFY2(t.contains(head), qPrintable(head));
        // Row 2 of righe: 100 + 2 titles and 1000 + 2 copies, padded to the widths of their cells.
        // The 1000,5 below is row 1's value, 10000000 + 5000 ten-thousandths, printed without
        // trailing zeros.
        QVERIFY(t.contains(u"102"_s.leftJustified(30)));
        QVERIFY(t.contains(u"1002"_s.leftJustified(25)));
        QVERIFY(t.contains(u"1000,5"_s));
        QVERIFY(!t.contains(u"TOTALE"_s));
    }

    void confirmationReport()
    {
        EsitoConferma e;
        {
            // With nothing missing and no cost difference the report prints no page at all, not an
            // empty one with its heading.
            RecordingDevice rec;
            Page page(rec);
            stampaEsitoConferma(page, kHeading, 12, e);
            QCOMPARE(page.endDoc().pages, 0);
        }
        // The second title has two different numbers, 6 and 10, so that the check of its cells
        // would notice them swapped; the first title's 4 and 4 could not show it.
        e.mancanti = {{u"9780000000040"_s, u"PRIMO"_s, 4, 4}, {u"9780000000060"_s, u"SECONDO"_s, 6, 10}};
        e.differenze = {{u"9788800000028"_s, Currency::fromDouble(3), Currency::fromDouble(2.5)}};
        RecordingDevice rec;
        Page page(rec);
        stampaEsitoConferma(page, kHeading, 12, e);
        QCOMPARE(page.endDoc().pages, 1);
        const QStringList t = texts(rec);
        QVERIFY(t.contains(u"CONFERMA INVENTARIO N. 12"_s));
        const qsizetype second = t.indexOf(u"9780000000060"_s);
        QVERIFY(second > 0);
        QCOMPARE(t.mid(second, 4), (QStringList{u"9780000000060"_s, u"SECONDO"_s, u"6"_s, u"10"_s}));
        const qsizetype cost = t.indexOf(u"9788800000028"_s);
        QVERIFY(cost > second);
        QCOMPARE(t.mid(cost, 3), (QStringList{u"9788800000028"_s, u"3,00"_s, u"2,50"_s}));
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"fotografie.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoFotografie(page, kHeading, righe(2));
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // Runs of blanks are reduced to one, because the cells are padded to their widths and the
        // text read from a PDF keeps spacing that the expected sentences leave out.
        const QString text = pdfText(file).simplified();
        for (const QString& expected : {u"ELENCO INVENTARI"_s, u"Dal 01/01/2026 Al 30/06/2026 LIBRERIA ALFA DI ESEMPIO"_s,
                                        u"Data Ora Nr.Titoli Giacenza Valore P.C. Valore Costo"_s, u"1000,5"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

QTEST_MAIN(TestSnapshotPrint)
#include "tst_snapshotprint.moc"
