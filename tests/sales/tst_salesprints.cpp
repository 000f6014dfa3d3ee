// The printed sales lists through the recording device (golden files, page
// breaks at 50 and 35 rows, totals on the last page, the period cell) and
// one sold-lines list read back from a PDF file.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "sales/salesprints.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

// The text must be one that Currency::parse accepts, with a decimal comma as in 11,07, because the
// optional it returns is dereferenced without a check.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The company name has 36 characters, longer than the 25 the voucher list leaves room for;
// voucherListMatchesGolden relies on that to see it cut. Tests that need another period change a
// copy.
const SalesPrintHeading kHeading{QDate(2026, 3, 16), u"LIBRERIA ALFA DI ESEMPIO E FIGLI SRL"_s, QDate(2026, 3, 1),
                                 QDate(2026, 3, 16)};

// Numbers run from 1, not 0: rowsPerPage recognises a row by a number above zero, so a row
// numbered 0 would go uncounted.
QList<SalesHeaderRow> headerRows(int n)
{
    QList<SalesHeaderRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({i, QDate(2026, 3, 16), u"CLIENTE %1"_s.arg(i), eur("11,07"), eur("1,5"), eur("13,5")});
    return rows;
}

// The rows differ only in number and title, so totals follow from n: 36 rows give 36 x 20 = 720
// gross and 36 x 19 = 684 net.
QList<SoldLineRow> soldRows(int n)
{
    QList<SoldLineRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({i, QDate(2026, 3, 16), u"TITOLO %1"_s.arg(i), u"9788800000020"_s, u"AUTORE"_s, u"EDITORE UNO"_s,
                     eur("20"), eur("19"), 1, eur("19")});
    return rows;
}

QList<VoucherListRow> voucherRows(int n)
{
    QList<VoucherListRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({i, QDate(2026, 3, 10), u"CLIENTE %1"_s.arg(i), u"CLIENTE %1"_s.arg(i), 1, eur("10")});
    return rows;
}

// The recorded lines of one kind.
QStringList recorded(const RecordingDevice& rec, const QString& kind)
{
    // The blank added to the kind makes it match as a whole word, so a kind that merely begins
    // with the same letters stays out.
    QStringList out;
    for (const QString& l : rec.lines())
        if (l.startsWith(kind + u' ')) out << l;
    return out;
}

// The y of every text line with this text, page by page ("page:y").
QStringList placesOf(const RecordingDevice& rec, const QString& text)
{
    QStringList out;
    // A text line does not carry its page, so the number of the latest "page" line is remembered;
    // the lines must be walked in the order they were recorded.
    int page = 0;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) page = l.section(u' ', 1, 1).toInt();
        // Both quotes are part of the match, so the text must be the whole cell, blanks included:
        // "Numero" does not find a longer text ending in that word, and " Totali " needs its two
        // blanks.
        if (l.startsWith(u"text "_s) && l.endsWith(u'"' + text + u'"'))
            out << u"%1:%2"_s.arg(page).arg(l.section(u' ', 2, 2));
    }
    return out;
}

// Sale-number cells printed on each page.
QList<int> rowsPerPage(const RecordingDevice& rec, int firstNumberX)
{
    // Each "page" line opens a new count, so a page without rows still yields a 0. The recording
    // must have a "page" line before its first matching text, since the last count is the one
    // raised.
    QList<int> counts;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) counts.append(0);
        // A row is a text at the given x whose content reads as a number above zero. Headings such
        // as "Numero" convert to 0 and drop out, and the limit of 80 on y leaves out anything
        // printed higher on the page at the same x.
        if (l.startsWith(u"text %1 "_s.arg(firstNumberX)) && l.section(u'"', 1, 1).toInt() > 0
            && l.section(u' ', 2, 2).toDouble() > 80)
            ++counts.last();
    }
    return counts;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that is missing, too slow or ends with an error gives a marker text instead of
    // output. The caller's next check then fails on it, and where the text is part of the failure
    // message it names the program.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return u"<%1 non riuscito>"_s.arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestSalesPrints : public QObject {
    Q_OBJECT

private slots:
    void headerListMatchesGolden();
    void soldLinesMatchGolden();
    void pagesAndTotals_data();
    void pagesAndTotals();
    void periodCell_data();
    void periodCell();
    void plainAmounts_data();
    void plainAmounts();
    void soldLinesReadBackFromPdf();
    void voucherListMatchesGolden();
    void voucherListReadBackFromPdf();
};

void TestSalesPrints::headerListMatchesGolden()
{
    RecordingDevice rec;
    Page page(rec);
    QList<SalesHeaderRow> rows = headerRows(2);
    // The odd row of the golden file: a name of 43 characters, an amount with no value, a zero and
    // a negative amount. The file pins how each of them is printed.
    rows.append({3, QDate(2026, 3, 16), u"UN CLIENTE DAL NOME MOLTO LUNGO DI QUARANTA"_s, std::nullopt, eur("0"),
                 eur("-3")});
    stampaElencoVendite(page, kHeading, rows, {u"35,00"_s, u"3,50"_s, u"31,50"_s});
    QVERIFY(page.endDoc().ok);
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/elenco_vendite.txt"_s);
}

void TestSalesPrints::soldLinesMatchGolden()
{
    RecordingDevice rec;
    Page page(rec);
    QList<SoldLineRow> rows = soldRows(2);
    // This row has a word in place of the ISBN, a title of 39 characters, long author and
    // publisher names, a price in the thousands, and a negative quantity and amount.
    rows.append({7, QDate(2026, 3, 15), u"UN TITOLO CHE SUPERA I TRENTA CARATTERI"_s, u"ABBUONO"_s,
                 u"UN AUTORE DAL NOME LUNGO"_s, u"UN EDITORE DAL NOME LUNGO"_s, eur("1234,5"), eur("0,5"), -1,
                 eur("-0,5")});
    stampaElencoRighe(page, kHeading, rows, {u"1.274,50"_s, u"1.235,00"_s, u"37,50"_s, u"1,00"_s});
    QVERIFY(page.endDoc().ok);
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/elenco_righe.txt"_s);
}

void TestSalesPrints::pagesAndTotals_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    // The perPage column also gives the expected page count, by its length. An empty list is still
    // one page, with heading and totals and no rows.
    QTest::newRow("headers: none") << u"headers"_s << 0 << QList<int>{0};
    // A list that exactly fills a page goes on to another one for its totals: 50 rows give 50 and
    // 0, just as 35 sold lines give 35 and 0 below.
    QTest::newRow("headers: 50 fill a page") << u"headers"_s << 50 << QList<int>{50, 0};
    QTest::newRow("headers: 51") << u"headers"_s << 51 << QList<int>{50, 1};
    QTest::newRow("headers: 100") << u"headers"_s << 100 << QList<int>{50, 50, 0};
    QTest::newRow("lines: none") << u"lines"_s << 0 << QList<int>{0};
    QTest::newRow("lines: 35 fill a page") << u"lines"_s << 35 << QList<int>{35, 0};
    QTest::newRow("lines: 36") << u"lines"_s << 36 << QList<int>{35, 1};
    QTest::newRow("vouchers: none") << u"vouchers"_s << 0 << QList<int>{0};
    QTest::newRow("vouchers: 50 fill a page") << u"vouchers"_s << 50 << QList<int>{50, 0};
    QTest::newRow("vouchers: 120") << u"vouchers"_s << 120 << QList<int>{50, 50, 20};
}

void TestSalesPrints::pagesAndTotals()
{
    QFETCH(QString, list);
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    // Only the sold-lines list lies landscape, which is why its pages hold 35 rows where the other
    // two hold 50.
    const bool landscape = list == u"lines";
    RecordingDevice rec;
    Page page(rec);
    if (landscape)
        stampaElencoRighe(page, kHeading, soldRows(rows), {u"1,00"_s, u"2,00"_s, u"3,00"_s, u"4,00"_s});
    else if (list == u"vouchers")
        stampaElencoAbbuoni(page, kHeading, voucherRows(rows), {u"1,00"_s, u"2,00"_s, u"3,00"_s});
    else
        stampaElencoVendite(page, kHeading, headerRows(rows), {u"1,00"_s, u"2,00"_s, u"3,00"_s});
    const PrintReport report = page.endDoc();
    QCOMPARE(report.pages, perPage.size());
    QCOMPARE(rec.lines().first(), landscape ? u"begin 650x450 landscape copies 1"_s : u"begin 450x650 portrait copies 1"_s);
    // The sale number stands at x 4 in all three lists, so one counter serves them all.
    QCOMPARE(rowsPerPage(rec, 4), perPage);

    // Every page has its heading; the totals stand once, on the last page:
    // 10 below the last row, or where the first row would be.
    const QStringList heads = placesOf(rec, u"Numero"_s);
    QCOMPARE(heads.size(), perPage.size());
    const QStringList totals = placesOf(rec, u" Totali "_s);
    QCOMPARE(totals.size(), 1);
    const int last = perPage.size();
    QCOMPARE(totals.first().section(u':', 0, 0).toInt(), last);
    // The same 2 is taken off both text positions to get to the top of their cells, so the final
    // comparison rests only on the distance between heading and totals.
    const double headTop = heads.last().section(u':', 1).toDouble() - 2;
    const double totalsTop = totals.first().section(u':', 1).toDouble() - 2;
    // Rows start 20 below the heading and are 10 high. With 51 headers the last page holds one
    // row, so the totals stand 20 + 10 = 30 below the heading; with 50 it holds none and they
    // stand at 20.
    QCOMPARE(totalsTop, headTop + 20 + 10 * perPage.last());
}

void TestSalesPrints::periodCell_data()
{
    QTest::addColumn<QDate>("dal");
    QTest::addColumn<QDate>("al");
    QTest::addColumn<QString>("text");
    // "Dal " ends with a blank of its own, so eleven blanks in all come before the first date.
    const QString gap(10, u' ');
    QTest::newRow("both bounds") << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                 << u"Dal "_s + gap + u"01/01/2026"_s + gap + u"Al"_s + gap + u"31/12/2026"_s;
    QTest::newRow("from-date only: only the bound given") << QDate(2026, 3, 1) << QDate()
                                                          << u"Dal "_s + gap + u"01/03/2026"_s;
    // The from-date decides whether the cell is printed at all: a to-date alone prints nothing,
    // while a from-date alone leaves out "Al" and what follows.
    QTest::newRow("to-date only: empty") << QDate() << QDate(2026, 3, 1) << QString();
    QTest::newRow("none: empty") << QDate() << QDate() << QString();
}

void TestSalesPrints::periodCell()
{
    QFETCH(QDate, dal);
    QFETCH(QDate, al);
    QFETCH(QString, text);
    for (bool landscape : {false, true}) {
        RecordingDevice rec;
        Page page(rec);
        SalesPrintHeading h = kHeading;
        h.data_dal = dal;
        h.data_al = al;
        if (landscape)
            stampaElencoRighe(page, h, {}, {});
        else
            stampaElencoVendite(page, h, {}, {});
        page.endDoc();
        QStringList periods;
        // The period is looked for by its x, 7, and not by its words, so that a wrong text is
        // caught too. When no period is expected, no text at all may stand at that x, not even an
        // empty one.
        for (const QString& l : recorded(rec, u"text"_s))
            if (l.section(u' ', 1, 1) == u"7") periods << l.section(u'"', 1, 1);
        QCOMPARE(periods, text.isEmpty() ? QStringList() : QStringList{text});
    }
}

void TestSalesPrints::plainAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("printed");
    QTest::newRow("decimal comma, no trailing zeros") << u"13,50"_s << u"13,5"_s;
    QTest::newRow("whole") << u"1234"_s << u"1234"_s;
    QTest::newRow("negative") << u"-0,25"_s << u"-0,25"_s;
    // A null string stands for an amount without a value, and it must print as nothing rather than
    // as a zero.
    QTest::newRow("empty field") << QString() << QString();
}

void TestSalesPrints::plainAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, printed);
    // The missing amount is passed as nullopt without going through parse, so this row tests
    // plainAmount alone.
    const std::optional<Currency> value = amount.isNull() ? std::nullopt : Currency::parse(amount);
    QCOMPARE(plainAmount(value), printed);
}

void TestSalesPrints::soldLinesReadBackFromPdf()
{
    // Declared first, the directory is destroyed last, after the page and the device that write
    // into it. The page holds on to the device by reference, so their order matters as well.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"elenco.pdf"_s);
    auto device = Printers(dir.path()).openPdf(file);
    Page page(*device);
    // One row more than a page holds, with totals that fit the rows: 36 x 20 = 720, 36 x 1 = 36 of
    // discount, 36 x 19 = 684, and 36 copies.
    stampaElencoRighe(page, kHeading, soldRows(36), {u"720,00"_s, u"36,00"_s, u"684,00"_s, u"36,00"_s});
    // The document has to be ended before pdfinfo and pdftotext read the file.
    const PrintReport report = page.endDoc();
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(report.pages, 2);
    const QString info = run(u"pdfinfo"_s, {file});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+2"_s)), qPrintable(info));
    // The layout option pads columns with blanks; simplified reduces every run of white space to
    // one, so a row can be searched as "20,00 19,00 1 19,00".
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).simplified();
    for (const QString& expected : {u"ELENCO VENDITE"_s, u"LIBRERIA ALFA DI ESEMPIO"_s, u"Numero Data Testo ISBN"_s,
                                    u"TITOLO 35"_s, u"TITOLO 36"_s, u"Importo lordo= 720,00"_s,
                                    u"Importo Netto= 684,00"_s, u"quantità= 36,00"_s, u"20,00 19,00 1 19,00"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    // The second page begins with the heading again and holds the last line.
    const QStringList pages = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty. The output is not simplified here, as that would swallow the form feeds. The size
    // is checked before the second piece is used.
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages[1].contains(u"ELENCO VENDITE"_s));
    QVERIFY(pages[1].contains(u"TITOLO 36"_s));
    QVERIFY(!pages[1].contains(u"TITOLO 35"_s));
}

void TestSalesPrints::voucherListMatchesGolden()
{
    RecordingDevice rec;
    Page page(rec);
    QList<VoucherListRow> rows = voucherRows(2);
    // A row without date or branch and with a negative amount; the next one has no amount at all.
    // The golden file pins what their cells hold.
    rows.append({3, QDate(), u"UN CLIENTE DAL NOME MOLTO LUNGO DI QUARANTA"_s, QString(), 2, eur("-12,5")});
    rows.append({4, QDate(2026, 3, 1), u"SENZA IMPORTO"_s, u"SEDE"_s, 1, std::nullopt});
    stampaElencoAbbuoni(page, kHeading, rows, {u"32,50"_s, u"0,00"_s, u"32,50"_s});
    QVERIFY(page.endDoc().ok);
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/elenco_abbuoni.txt"_s);
    // The company's name cut to 25; no cell under "  Tipo ".
    QCOMPARE(placesOf(rec, u"LIBRERIA ALFA DI ESEMPIO "_s).size(), 1);
    // The heading cell of that column starts at 63 and the rows 20 lower, so a cell of the first
    // row would be the box from 83 to 93, which must not be there.
    QVERIFY(rec.text().contains(u"box 370 63 405 78 pen 3"_s));
    QVERIFY(!rec.text().contains(u"box 370 83 405 93"_s));
}

void TestSalesPrints::voucherListReadBackFromPdf()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"abbuoni.pdf"_s);
    auto device = Printers(dir.path()).openPdf(file);
    Page page(*device);
    // One row over the 50 of a page, at 10 each: 51 x 10 = 510,00.
    stampaElencoAbbuoni(page, kHeading, voucherRows(51), {u"510,00"_s, u"0,00"_s, u"510,00"_s});
    const PrintReport report = page.endDoc();
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(report.pages, 2);
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s}).simplified();
    // The last text is row 7 read across: date, customer, branch, one parcel, and the amount as a
    // plain 10, without the two decimals that the totals have.
    for (const QString& expected : {u"ELENCO ORDINI"_s, u"LIBRERIA ALFA DI ESEMPIO"_s,
                                    u"Numero Data Cliente Sede Nr.Colli Stato Tipo"_s, u"CLIENTE 51"_s,
                                    u"Importo lordo= 510,00"_s, u"Sconto= 0,00"_s, u"Importo Netto= 510,00"_s,
                                    u"10/03/2026 CLIENTE 7 CLIENTE 7 1 10"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
    // The heading passed in has both dates, yet this list prints no period cell.
    QVERIFY(!text.contains(u"Dal "_s));
}

QTEST_MAIN(TestSalesPrints)
#include "tst_salesprints.moc"
