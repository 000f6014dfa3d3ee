// The printed invoice list: 51, 50 and no invoices against golden
// recordings (the 50th row ends page 1; a page with no row has its totals
// band over the lower part of the column heads), the open date bounds, cut
// names and an empty site, and one list read back from a PDF file.

#include "documents/fatlist.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

namespace {

const QString kDitta = u"LIBRERIA ALFA DI ESEMPIO E FIGLI SRL"_s;

QList<RigaElencoFattura> invoices(int n)
{
    QList<RigaElencoFattura> rows;
    for (int i = 1; i <= n; ++i) {
        RigaElencoFattura r;
        r.numero = i;
        r.data = QDate(2026, 6, 15);
        r.cliente = i == 1 ? u"UN CLIENTE DAL NOME MOLTO LUNGO DI QUARANTA"_s : u"CLIENTE %1"_s.arg(i);
        // The second row has no site after a row with one.
        r.sede = i == 1 ? u"UNA SEDE DAL NOME LUNGHISSIMO DA TAGLIARE"_s : QString();
        r.imponibile = Currency::fromWhole(1000 + i);
        r.iva = *Currency::parse(u"40,50"_s);
        if (i != 3) r.totale = *Currency::parse(u"1040,5"_s) + Currency::fromWhole(i);   // 3: no amount
        r.tipo = u"FATTIMM      "_s;
        rows.append(r);
    }
    return rows;
}

// The last box drawn from x 2 with the pen given before line `upTo`
// (exclusive): its line and its top; -1 when none.
std::pair<qsizetype, int> lastBoxAt2(const QStringList& lines, qsizetype upTo, int pen)
{
    static const QRegularExpression box(u"^box 2 (\\d+) \\d+ \\d+ pen (\\d+)"_s);
    for (qsizetype i = upTo - 1; i >= 0; --i) {
        const auto m = box.match(lines[i]);
        if (m.hasMatch() && m.captured(2).toInt() == pen) return {i, m.captured(1).toInt()};
    }
    return {-1, -1};
}

} // namespace

class TestFatPrint : public QObject {
    Q_OBJECT
private slots:
    void goldens_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QStringList>("totali");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("pages");
        const QStringList calcolati{u"51.051,00"_s, u"2.065,50"_s, u"53.116,50"_s};
        QTest::newRow("51, both bounds, after Calcola")
            << 51 << QDate(2026, 6, 1) << QDate(2026, 6, 30) << calcolati << u"elenco_fatture_51.txt"_s << 2;
        QTest::newRow("50, upper bound only, before Calcola")
            << 50 << QDate() << QDate(2026, 6, 30) << QStringList{QString(), QString(), QString()}
            << u"elenco_fatture_50.txt"_s << 2;
        QTest::newRow("none, lower bound only")
            << 0 << QDate(2026, 6, 1) << QDate() << QStringList{QString(), QString(), QString()}
            << u"elenco_fatture_0.txt"_s << 1;
    }
    void goldens()
    {
        QFETCH(int, count);
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QStringList, totali);
        QFETCH(QString, golden);
        QFETCH(int, pages);
        RecordingDevice rec;
        Page page(rec);
        stampaElencoFatture(page, ListHeading{QDate(2026, 6, 15), kDitta, dal, al}, invoices(count), totali[0],
                            totali[1], totali[2]);
        const PrintReport report = page.endDoc();
        QVERIFY(report.ok);
        QCOMPARE(report.pages, pages);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"documents/"_s + golden);

        // The totals band: right under the last row, or, on a page with no
        // row, 10 units below the top of the column-head band (its boxes
        // start 5 below it), over the lower part of the heads.
        const QStringList& lines = rec.lines();
        const auto [band, bandTop] = lastBoxAt2(lines, lines.size(), 1);
        QCOMPARE(lines.value(band + 2), u"text 4 %1 \" Totali \""_s.arg(bandTop + 2));
        const bool noRow = count % 50 == 0;
        const int above = lastBoxAt2(lines, band, noRow ? 3 : 1).second;
        QCOMPARE(bandTop, noRow ? above + 5 : above + 10);
    }

    void rowsAndBounds_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QString>("period");
        const QString gap(10, u' ');
        QTest::newRow("both") << QDate(2026, 6, 1) << QDate(2026, 6, 30)
                              << u"Dal "_s + gap + u"01/06/2026"_s + gap + u"Al"_s + gap + u"30/06/2026"_s;
        QTest::newRow("from only") << QDate(2026, 6, 1) << QDate() << u"Dal "_s + gap + u"01/06/2026"_s;
        QTest::newRow("to only") << QDate() << QDate(2026, 6, 30) << u"Al"_s + gap + u"30/06/2026"_s;
        QTest::newRow("none") << QDate() << QDate() << QString();
    }
    void rowsAndBounds()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QString, period);
        RecordingDevice rec;
        Page page(rec);
        stampaElencoFatture(page, ListHeading{QDate(2026, 6, 15), kDitta, dal, al}, invoices(3), {}, {}, {});
        QVERIFY(page.endDoc().ok);
        const QString all = rec.text();
        // The period cell holds only the bounds given.
        QCOMPARE(all.contains(u"text 7 "_s), !period.isEmpty());
        if (!period.isEmpty()) QVERIFY2(all.contains(u" \""_s + period + u"\"\n"_s), qPrintable(all));
        // Names cut to 30 and 25 and filled to them; no site, no text; amounts plain.
        QVERIFY(all.contains(u"\"UN CLIENTE DAL NOME MOLTO LUNG\""_s));
        QVERIFY(all.contains(u"\"UNA SEDE DAL NOME LUNGHIS\""_s));
        QVERIFY(all.contains(u"\"CLIENTE 2                     \""_s));
        QVERIFY(all.contains(u"\"1001\""_s));
        QVERIFY(all.contains(u"\"40,5\""_s));
        QVERIFY(all.contains(u"\"1041,5\""_s));
        QCOMPARE(all.count(u"text 192 "_s), 2);   // the heading and the one site
        QCOMPARE(all.count(u"text 372 "_s), 3);   // the heading and two totals; the third has none
        QVERIFY(all.contains(u"text 305 30 \"LIBRERIA ALFA DI ESEMPIO \"\n"_s));
    }

    void readBackFromPdf()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"fatture.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaElencoFatture(page, ListHeading{QDate(2026, 6, 15), kDitta, QDate(2026, 6, 1), QDate(2026, 6, 30)},
                            invoices(51), u"51.051,00"_s, u"2.065,50"_s, u"53.116,50"_s);
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.pages, 2);
        const QStringList pages = pdfText(file).split(u'\f');
        QVERIFY(pages.size() >= 2);
        const QString first = pages[0].simplified();
        for (const QString& expected :
             {u"ELENCO FATTURE"_s, u"15/06/2026"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Dal 01/06/2026 Al 30/06/2026"_s,
              u"Numero Data Cliente Sede Imponibile Iva Totale Tipo"_s, u"UN CLIENTE DAL NOME MOLTO LUN"_s,
              u"UNA SEDE DAL NOME LUNGHIS"_s, u"CLIENTE 50"_s, u"FATTIMM"_s})
            QVERIFY2(first.contains(expected), qPrintable(expected + u" non trovato in: "_s + first));
        QVERIFY(!first.contains(u"LUNGHISSIMO"_s));
        QVERIFY(!first.contains(u"CLIENTE 51"_s));
        QVERIFY(!first.contains(u"Totali"_s));
        const QString second = pages[1].simplified();
        QVERIFY(second.contains(u"ELENCO FATTURE"_s));
        QVERIFY(second.contains(u"CLIENTE 51"_s));
        QVERIFY2(second.contains(u"Totali Imponibile = 51.051,00 Iva = 2.065,50 Totale = 53.116,50"_s),
                 qPrintable(second));
    }
};

QTEST_MAIN(TestFatPrint)
#include "tst_fatprint.moc"
