// "Stampa Elenco" of the supplier-order list through the recording device:
// golden pages, the page break after 50 rows with the totals band's place,
// the boxes printed as they stand, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "purchasing/orderlistprint.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

// Prints order lists with stampaElencoOrdini into a RecordingDevice, which keeps the drawing as
// lines of text. The tests compare that text with golden files, or use lastY and pages to find
// where a text landed and how many pages there are. Heights are measured from the "Numero" heading
// of the last page, so moving the whole table does not disturb them. The last test goes through a
// real PDF device and reads the text back from the file.
const ListHeading kHeading{QDate(2026, 6, 15), u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s, QDate(2026, 6, 1), QDate(2026, 6, 30)};

QList<RigaElenco> righe(int n)
{
    QList<RigaElenco> out;
    for (int i = 1; i <= n; ++i) {
        RigaElenco r;
        r.numero = i;
        // The remainder keeps the day between 1 and 28, so the date stays valid for any count: row
        // 27 falls on the 28th and row 28 on the 1st.
        r.data = QDate(2026, 6, 1 + i % 28);
        r.distrib = u"MESSAGGERIE LIBRARIE"_s;
        r.imponibile = Currency::fromUnits(1000000 + i);
        r.totale = Currency::fromUnits(1040000 + i);
        r.tipodoc = u"ORDFOR"_s;
        out.append(r);
    }
    return out;
}

// The y of each text on the last page, by its text.
double lastY(const RecordingDevice& rec, const QString& text, int nth = 0)
{
    QStringList lines = rec.lines();
    // Ends up at the last "page " line, so the search below covers the last page only.
    qsizetype from = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(u"page "_s)) from = i;
    // The text is what stands between the first pair of quotes and must match whole, leading blank
    // included; the third field of the line is its y. nth is lowered only on a match, because the
    // conditions before it stop the evaluation, so nth = 1 gives the second occurrence. Callers
    // test for a result above 0, since -1 means not found.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].startsWith(u"text "_s) && lines[i].section(u'"', 1, 1) == text && nth-- == 0)
            return lines[i].section(u' ', 2, 2).toDouble();
    return -1;
}

int pages(const RecordingDevice& rec)
{
    return int(rec.lines().filter(QRegularExpression(u"^page "_s)).size());
}

} // namespace

class TestOrderListPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("bounds");
        QTest::addColumn<QString>("golden");
        QTest::newRow("empty list") << 0 << true << u"purchasing/elenco_ordini_vuoto.txt"_s;
        // The golden page holds three rows, not two: matchesGolden appends an almost empty one.
        QTest::newRow("rows, no bounds") << 2 << false << u"purchasing/elenco_ordini.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(int, rows);
        QFETCH(bool, bounds);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        ListHeading h = kHeading;
        // Invalid dates stand for bounds that were not chosen.
        if (!bounds) h.data_dal = h.data_al = QDate();
        QList<RigaElenco> list = righe(rows);
        if (rows > 0) {
            // A header without name, taxable amount or total prints empty cells.
            RigaElenco empty;
            empty.numero = 99;
            empty.data = QDate(2026, 6, 3);
            list.append(empty);
            list[0].distrib = u"UN DISTRIBUTORE DAL NOME MOLTO PIU LUNGO DI TRENTA"_s;
            // This row keeps its taxable amount but loses its total, a different case from the
            // appended row, which has neither.
            list[0].totale.reset();
        }
        // The boxes are ready-made texts and do not agree with the rows: two taxable amounts of
        // about 100 do not add up to 20.000,03. A printout that summed the rows itself would not
        // match the golden page.
        stampaElencoOrdini(page, h, list, {u"20.000,03"_s, u"800,00"_s, u"20.800,03"_s});
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    void cells()
    {
        RecordingDevice rec;
        Page page(rec);
        QList<RigaElenco> list = righe(1);
        list[0].distrib = u"UN DISTRIBUTORE DAL NOME MOLTO PIU LUNGO DI TRENTA"_s;
        stampaElencoOrdini(page, ListHeading{QDate(2026, 6, 15), u"LIBRERIA"_s, QDate(), QDate(2026, 6, 30)}, list,
                           {});
        page.endDoc();
        QVERIFY(lastY(rec, u" 1"_s) > 0);
        // The name is cut at 30 characters. lastY compares whole texts, so the uncut name would
        // not be found.
        QVERIFY(lastY(rec, u"UN DISTRIBUTORE DAL NOME MOLTO"_s) > 0);
        QVERIFY(lastY(rec, u" 100,0001"_s) > 0);
        // 104.0001 - 100.0001 = 4 prints without decimals, while the amounts beside it keep all
        // four of theirs.
        QVERIFY(lastY(rec, u" 4"_s) > 0);          // the VAT cell: total less taxable
        QVERIFY(lastY(rec, u" 104,0001"_s) > 0);
        // A bound not chosen prints as day 0.
        QVERIFY(lastY(rec, u"Dal "_s + QString(10, u' ') + u"30/12/1899"_s + QString(10, u' ') + u"Al"_s
                           + QString(10, u' ') + u"30/06/2026"_s) > 0);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("rowBelowHeads");      // -1: no row on the last page
        QTest::addColumn<double>("totalsBelowHeads");
        QTest::newRow("empty") << 0 << 1 << -1.0 << 10.0;
        // The first row is 20 below the headings and rows are 10 apart, so row 49 is at 20 + 48 x
        // 10 = 500 and the totals at 510.
        QTest::newRow("49") << 49 << 1 << 20.0 << 20.0 + 48 * 10 + 10;
        // The break comes right after row 50 even when no row follows, so the totals stand alone
        // on page 2, at the same place as in an empty list.
        QTest::newRow("50") << 50 << 2 << -1.0 << 10.0;
        QTest::newRow("51") << 51 << 2 << 20.0 << 30.0;
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(double, rowBelowHeads);
        QFETCH(double, totalsBelowHeads);
        RecordingDevice rec;
        Page page(rec);
        stampaElencoOrdini(page, kHeading, righe(rows), {u"1"_s, u"2"_s, u"3"_s});
        page.endDoc();
        // The fetched variable pages hides the function of the same name, hence the leading
        // colons.
        QCOMPARE(::pages(rec), pages);
        const double heads = lastY(rec, u"Numero"_s);
        QVERIFY(heads > 0);
        // Page 2 starts with its own heading.
        if (pages > 1) QVERIFY(lastY(rec, u"ELENCO ORDINI distributori"_s) > 0);
        // Row 51 is the first row of page 2 when there are 51 rows; otherwise the first row on the
        // page is row 1.
        if (rowBelowHeads > 0) QCOMPARE(lastY(rec, u" 51"_s, 0) > 0 ? lastY(rec, u" 51"_s) - heads : lastY(rec, u" 1"_s) - heads, rowBelowHeads);
        QCOMPARE(lastY(rec, u" Totali "_s) - heads, totalsBelowHeads);
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"elenco.pdf"_s);
        // The Page draws on this device by reference, so the device has to outlive it.
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoOrdini(page, kHeading, righe(2), {u"20,00"_s, u"0,80"_s, u"20,80"_s});
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.pages, 1);
        // Runs of blanks and line ends are reduced to one blank, so the expected phrases match
        // whatever spacing the PDF text comes back with.
        const QString text = pdfText(file).simplified();
        for (const QString& expected :
             {u"ELENCO ORDINI distributori"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Dal 01/06/2026 Al 30/06/2026"_s,
              u"Numero Data distrib Sede Imponibile Iva Totale Tipo"_s, u"MESSAGGERIE LIBRARIE"_s,
              u"100,0002"_s, u"ORDFOR"_s, u"Totali"_s, u"Imponibile = 20,00"_s, u"Iva = 0,80"_s, u"Totale = 20,80"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    }
};

// This macro creates a GUI application object, which Qt needs before fonts can be used.
QTEST_MAIN(TestOrderListPrint)
#include "tst_orderlistprint.moc"
