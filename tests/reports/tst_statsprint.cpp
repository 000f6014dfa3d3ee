// The distributor result's print through the recording device: golden pages
// per distributor and per title, 35 rows leaving the totals alone on page 2,
// the ISBN cell, names cut, shares, and one PDF read back.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "reports/statsprint.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// Row money is fixed and the quantity equals the row number, so the expected figures follow from
// n. Rows 1 and 2 carry the odd cases: row 1 a name longer than its cell and a 12-digit code, row
// 2 a code of letters. From row 3 on the code is ten digits plus the row number on three places,
// 9788800000003 for row 3.
QList<RigaDistributori> righe(int n)
{
    QList<RigaDistributori> out;
    for (int i = 1; i <= n; ++i) {
        RigaDistributori r;
        r.nome = i == 1 ? u"MESSAGGERIE LIBRI SPA DI ASSAGO"_s : u"DISTRIBUTORE %1"_s.arg(i);
        r.distributore = u"DISTRIBUZIONE NAZIONALE"_s;
        r.codart = i == 1 ? u"978880000000"_s : i == 2 ? u"ABC"_s : u"9788800000%1"_s.arg(i, 3, 10, QChar(u'0'));
        // Currency counts in ten-thousandths: 10000 * i is the quantity i, and 100 * 10000 is the
        // amount 100,00.
        r.qua = Currency::fromUnits(10000 * i);
        r.valcop = Currency::fromUnits(100 * 10000);
        r.valven = Currency::fromUnits(80 * 10000);
        r.valcos = Currency::fromUnits(50 * 10000);
        r.cosmp = Currency::fromUnits(20 * 10000);
        // 37,50 is the margin on the sale, (80 - 50) / 80. It is set by hand, so it has to be
        // changed together with valven and valcos.
        r.przpro = Currency::fromUnits(375000);
        out.append(r);
    }
    return out;
}

// The total boxes that go with righe(n), already formatted as text: cover value, quantity, sale
// value, discount, cost, margin. For n = 3 they hold 300,00, 6, 240,00, 20,00, 150,00 and 37,50.
// The quantity is 1 + 2 + ... + n; the two percentages do not move with n because the rows share
// the same prices. A price changed in righe() must be changed here too.
std::array<QString, 6> totali(int n)
{
    return {Currency::fromUnits(n * 100 * 10000).format(u"###,###,##0.00"), QString::number(n * (n + 1) / 2),
            Currency::fromUnits(n * 80 * 10000).format(u"###,###,##0.00"), u"20,00"_s,
            Currency::fromUnits(n * 50 * 10000).format(u"###,###,##0.00"), u"37,50"_s};
}

// Shared heading for the per-distributor print. Tests that need the per-title layout copy it and
// set perTitolo on the copy.
const TestataDistributori kTesta{QDate(2026, 12, 17), u"01/01/2026"_s, u"31/12/2026"_s, false};

// The drawn strings in drawing order, taken from between the first two quotes of each "text" line.
// The order matters: callers find a cell's neighbour by adding 1 to its index.
QStringList texts(const RecordingDevice& rec)
{
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) out << l.section(u'"', 1, 1);
    return out;
}

// The publisher rows have quantity 1 and the same prices, which makes the expected totals plain
// multiples of n. Publisher and author are filled just for the per-title layout, with names long
// enough to test the width of their cells.
QList<RigaEditori> editori(int n, bool perTitolo)
{
    QList<RigaEditori> out;
    for (int i = 1; i <= n; ++i) {
        RigaEditori r;
        r.descrizione = i == 1 ? u"EDIZIONI SCIENTIFICHE E LETTERARIE"_s : u"VOCE %1"_s.arg(i);
        if (perTitolo) {
            r.editore = u"EDITORE CON UN NOME LUNGO"_s;
            r.autore = u"AUTORE CON UN NOME MOLTO LUNGO"_s;
        }
        r.qua = Currency::fromUnits(10000);
        r.valcop = Currency::fromUnits(100 * 10000);
        r.ricarica = Currency::fromUnits(30 * 10000);
        r.valven = Currency::fromUnits(80 * 10000);
        r.cosmp = Currency::fromUnits(20 * 10000);
        r.valcos = Currency::fromUnits(50 * 10000);
        // Row 2 has no margin, so the golden pages also cover a row where that value is unset.
        if (i != 2) r.przpro = Currency::fromUnits(375000);
        out.append(r);
    }
    return out;
}

// Counterpart of totali() for editori(n). It differs in the quantity, which is n here because each
// row sells one copy.
std::array<QString, 6> totaliEditori(int n)
{
    return {Currency::fromUnits(n * 100 * 10000).format(u"###,###,##0.00"), QString::number(n),
            Currency::fromUnits(n * 80 * 10000).format(u"###,###,##0.00"), u"20,00"_s,
            Currency::fromUnits(n * 50 * 10000).format(u"###,###,##0.00"), u"37,50"_s};
}

// The tops of the boxes drawn at x = 10 on a page, with the given pen.
QList<int> firstColumnTops(const RecordingDevice& rec, int pageNumber, const QString& pen)
{
    QList<int> tops;
    int page = 0;
    for (const QString& l : rec.lines()) {
        // The recording is one flat list, so the current page is whatever the last "page" line
        // said. Boxes recorded before the first such line count as page 0.
        if (l.startsWith(u"page "_s)) page = l.mid(5).toInt();
        // A box line reads "box", x, top and so on, and ends with its pen, so the top is the field
        // at index 2. The blank after 10 keeps out boxes at x = 100 and the like.
        if (page == pageNumber && l.startsWith(u"box 10 "_s) && l.endsWith(u"pen "_s + pen))
            tops << l.section(u' ', 2, 2).toInt();
    }
    return tops;
}

} // namespace

// Each test draws on its own device, so pages and texts do not carry over from one test to the
// next. Most layout checks go through the recording; the last one goes through a real PDF.
class TestStatsPrint : public QObject {
    Q_OBJECT

private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<bool>("perTitolo");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("per distributor, 3") << false << 3 << u"reports/fatturato_distributori_3.txt"_s;
        QTest::newRow("per title, 35") << true << 35 << u"reports/fatturato_distributori_titoli_35.txt"_s;
    }
    void matchesGolden()
    {
        QFETCH(bool, perTitolo);
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        TestataDistributori t = kTesta;
        t.perTitolo = perTitolo;
        stampaDistributori(page, t, righe(rows), totali(rows));
        // The document is closed before the recording is read: endDoc() belongs to the golden text
        // as well, through its "end pages" line.
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    // The three counts sit on both sides of the page limit: 34 rows leave room for the totals, 35
    // push them to a second page, 36 take a row over with them.
    void pagesOf35Rows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("34") << 34 << 1;
        QTest::newRow("35: the totals alone on page 2") << 35 << 2;
        QTest::newRow("36") << 36 << 2;
    }
    void pagesOf35Rows()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        RecordingDevice rec;
        Page page(rec);
        stampaDistributori(page, kTesta, righe(rows), totali(rows));
        page.endDoc();
        QVERIFY(rec.text().contains(u"end pages %1"_s.arg(pages)));
        // Every page has its head.
        QCOMPARE(texts(rec).count(QString(20, u' ') + u"FATTURATO  DISTRIBUTORI"_s), pages);
        const QStringList t = texts(rec);
        // The last row's share, after its running total.
        const QString progressivo = Currency::fromUnits(rows * 100 * 10000).format(u"###,##0.00");
        // The first match is the last row's running total, because the totals box with the same
        // figure is drawn after the rows. The text drawn next is the share: with 35 rows, 3.500,00
        // over 3.500,00 gives 100,00.
        QCOMPARE(t.at(t.indexOf(progressivo) + 1), u"100,00"_s);
    }

    void cells()
    {
        RecordingDevice rec;
        Page page(rec);
        TestataDistributori testa = kTesta;
        testa.perTitolo = true;
        QList<RigaDistributori> r = righe(2);
        // Leaves row 2 without a cosmp, so the print has to cope with an unset value in the middle
        // of the table.
        r[1].cosmp.reset();
        stampaDistributori(page, testa, r, totali(2));
        page.endDoc();
        const QStringList t = texts(rec);
        // Names are cut to their cells, not wrapped or shrunk: 20 characters for the first column,
        // 15 for the distributor.
        QVERIFY(t.contains(u"MESSAGGERIE LIBRI SP"_s));
        QVERIFY(t.contains(u"DISTRIBUZIONE N"_s));
        QVERIFY(t.contains(u"9788800000000"_s));
        QVERIFY(t.contains(u"ABC"_s));
        QVERIFY(t.contains(u"50,00"_s));   // share after the first row
        QVERIFY(t.contains(QString(45, u' ') + u"Dal 01/01/2026 Al  31/12/2026"_s));
    }

    void publishersMatchGolden_data()
    {
        QTest::addColumn<bool>("perTitolo");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("golden");
        QTest::newRow("per publisher, 37") << false << 37 << u"reports/fatturato_editori_37.txt"_s;
        QTest::newRow("per title, 3") << true << 3 << u"reports/fatturato_editori_titoli_3.txt"_s;
    }
    void publishersMatchGolden()
    {
        QFETCH(bool, perTitolo);
        QFETCH(int, rows);
        QFETCH(QString, golden);
        RecordingDevice rec;
        Page page(rec);
        stampaEditori(page, {QDate(2026, 12, 17), u"01/01/2026"_s, u"31/12/2026"_s, perTitolo},
                      editori(rows, perTitolo), totaliEditori(rows));
        QVERIFY(page.endDoc().ok);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), golden);
    }

    // Row tops at x = 10 (the heading row's included) per page.
    void publisherPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("lastPage");
        QTest::newRow("35: one page") << 35 << 1 << QList<int>{};
        QTest::newRow("36: top 428 ends page 1, the totals alone on page 2") << 36 << 2 << QList<int>{71};
        QTest::newRow("37: page 2 starts at the heading row's bottom") << 37 << 2 << QList<int>{71, 81};
    }
    void publisherPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(QList<int>, lastPage);
        RecordingDevice rec;
        Page page(rec);
        stampaEditori(page, {QDate(2026, 12, 17), u"01/01/2026"_s, u"31/12/2026"_s, false}, editori(rows, false),
                      totaliEditori(rows));
        page.endDoc();
        QVERIFY(rec.text().contains(u"end pages %1"_s.arg(pages)));
        const QList<int> first = firstColumnTops(rec, 1, u"1"_s);
        QCOMPARE(first.first(), 78);   // an empty size-8 line under the heading row on page 1
        if (pages == 2) {
            QCOMPARE(first.last(), 428);
            // Pen 3 marks the heading row and pen 1 the rows and the totals, so the pen tells the
            // two kinds of box apart at the same x.
            QCOMPARE(firstColumnTops(rec, 2, u"3"_s), QList<int>{56});
            QCOMPARE(firstColumnTops(rec, 2, u"1"_s), lastPage);
        }
        const QStringList t = texts(rec);
        QCOMPARE(t.at(t.indexOf(Currency::fromUnits(rows * 100 * 10000).format(u"###,##0.00")) + 1), u"100,00"_s);
        QVERIFY(t.contains(u"EDIZIONI SCIENTIFICH"_s));
        QVERIFY(t.contains(u"                                        Dal 01/01/2026 Al  31/12/2026"_s));
    }

    // A code of 12 digits gets a thirteenth; here it is 0, which is also the EAN-13 check digit,
    // since 9 + 21 + 8 + 24 + 8 = 70. Codes of 13 digits, letters or no characters come back
    // unchanged.
    void isbn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("printed");
        QTest::newRow("12 digits") << u"978880000000"_s << u"9788800000000"_s;
        QTest::newRow("13 digits") << u"9788804123453"_s << u"9788804123453"_s;
        QTest::newRow("letters") << u"ABC"_s << u"ABC"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void isbn()
    {
        QFETCH(QString, code);
        QFETCH(QString, printed);
        QCOMPARE(isbnStampa(code), printed);
    }

    void noShareOverATotalOfZero()
    {
        RecordingDevice rec;
        Page page(rec);
        std::array<QString, 6> box = totali(1);
        // Box 0 is the divisor of the share. At zero the share cell has to stay out; if it were
        // printed as 100,00 the count below would be 3.
        box[0] = u"0,00"_s;
        stampaDistributori(page, kTesta, righe(1), box);
        page.endDoc();
        const QStringList t = texts(rec);
        // Cover-price value and running total, no share.
        QCOMPARE(t.count(u"100,00"_s), 2);
    }

    void readsBackFromPdf()
    {
        // Declared first so that it is destroyed last: the directory goes away after the page and
        // the device that wrote into it.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"distributori.pdf"_s);
        auto device = Printers(dir.path()).openPdf(file);
        Page page(*device);
        stampaDistributori(page, kTesta, righe(3), totali(3));
        const PrintReport report = page.endDoc();
        QVERIFY2(report.ok, qPrintable(report.error));
        // simplified() folds runs of blanks and line breaks into one blank, so the comparison does
        // not depend on column gaps. That is why the title has a single blank here and two in the
        // recorded text.
        const QString text = pdfText(file).simplified();
        QVERIFY2(text.contains(u"FATTURATO DISTRIBUTORI Dal 01/01/2026 Al 31/12/2026"_s), qPrintable(text));
        // The quantity is printed ahead of the cover value, unlike the order in totali(): 1 + 2 +
        // 3 = 6, then 3 * 100 = 300,00.
        QVERIFY(text.contains(u"T O T A L I 6 300,00 240,00 20,00 150,00 37,50"_s));
    }
};

QTEST_MAIN(TestStatsPrint)
#include "tst_statsprint.moc"
