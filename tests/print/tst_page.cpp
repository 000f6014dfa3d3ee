// The page layer through its recording device: flow of the current position,
// page breaks, fonts, pictures, bar codes, and the choice of printer.

#include "golden.h"
#include "print/ean13.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "samplelayout.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The recorded lines of one kind ("text", "picture", ...).
QStringList recorded(const RecordingDevice& rec, const QString& kind)
{
    QStringList out;
    // The blank after the kind makes the whole first word match, so asking for "page" cannot pick
    // up a line whose kind merely begins with those letters.
    for (const QString& l : rec.lines())
        if (l.startsWith(kind + u' ')) out << l;
    return out;
}

// The x of the recorded text line.
double recordedX(const QString& textLine)
{
    // Field 0 is the kind and field 1 the x: the line text 15 22 "Abc" gives 15.
    return textLine.section(u' ', 1, 1).toDouble();
}

} // namespace

// QtTest runs each test slot once per row of the slot with the same name plus _data, where there
// is one. The names given to QFETCH must match the columns added there. Tests that draw use a
// fresh RecordingDevice and Page, so no font, position or page count passes from one to the next.
class TestPage : public QObject {
    Q_OBJECT

private slots:
    void fontsResolveToInstalledFaces_data();
    void fontsResolveToInstalledFaces();
    void sampleDocumentMatchesGolden();
    void textFlow();
    void blanksAndLineEndsInsideText();
    void pageBreaks_data();
    void pageBreaks();
    void rightAlignment();
    void unitsFollowTheScale();
    void unreadablePicture_data();
    void unreadablePicture();
    void barcodeCodes_data();
    void barcodeCodes();
    void printerChoice_data();
    void printerChoice();
    void printerAfterJob();
    void printedItems_data();
    void printedItems();
    void datesAndWholeUnits();
};

void TestPage::fontsResolveToInstalledFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    // This row and the next differ in case alone and expect the same face, so names are matched
    // without regard to case.
    QTest::newRow("times new roman") << "times new roman" << "Liberation Serif";
    QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
    QTest::newRow("courier new") << "courier new" << "Liberation Mono";
    QTest::newRow("TERMINAL") << "TERMINAL" << "Liberation Mono";
    QTest::newRow("arial") << "arial" << "Liberation Sans";
    // An empty name stands for no font chosen and still has to end in a definite face, or text
    // widths would depend on the machine.
    QTest::newRow("printer's own") << "" << "Liberation Sans";
}

void TestPage::fontsResolveToInstalledFaces()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    QCOMPARE(PrintFonts::face(name), face);
    // The face must really be there: a missing font package would otherwise
    // be replaced silently by another face with other widths.
    QVERIFY2(PrintFonts::installed(face), qPrintable(face + " non installato (fonts-liberation)"));
    // QFontInfo tells which font Qt really picked, while QFont would just repeat the family that
    // was requested.
    QCOMPARE(QFontInfo(PrintFonts::qfont(PrintFont{name, 10})).family(), face);
}

void TestPage::sampleDocumentMatchesGolden()
{
    QTemporaryDir dir;
    RecordingDevice rec;
    Page page(rec);
    // The logo lies in a temporary folder whose name changes at every run. The golden text can
    // still be fixed because a picture line holds the file name without its folder, as
    // unreadablePicture() checks.
    drawSampleDocument(page, writeSampleLogo(dir.path()));
    const PrintReport report = page.endDoc();
    QVERIFY(report.ok);
    QCOMPARE(report.pages, 2);
    // No warnings means that the logo was readable and the bar code accepted; either failure would
    // add one and leave report.ok true.
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join(u'\n')));
    QUILLMAR_COMPARE_GOLDEN(rec.text(), "print/sample_document.txt");
}

void TestPage::textFlow()
{
    RecordingDevice rec;
    Page page(rec);
    page.setFontName(QStringLiteral("times new roman"));
    page.setFontSize(10);
    page.moveTo(15, 22);

    // Without a line end the position stays on the line, just after the text;
    // pieces printed one after another land where the whole would end.
    page.print(QStringLiteral("Abc"));
    QCOMPARE(page.currentY(), 22.0);
    QVERIFY(page.textWidth(QStringLiteral("Abc")) > 0);
    QCOMPARE(page.currentX(), 15 + page.textWidth(QStringLiteral("Abc")));
    page.print(QStringLiteral("de"));
    // The widths of "Abc" and "de" must add up to that of "Abcde", so measuring may not round or
    // kern differently when a text is split. The tolerance covers floating-point addition only.
    QVERIFY(qAbs(page.currentX() - (15 + page.textWidth(QStringLiteral("Abcde")))) < 1e-9);

    // A line end: x back to 0, y down one line of the current font.
    const double line10 = page.lineHeight();
    page.printLine(QStringLiteral("f"));
    QCOMPARE(page.currentX(), 0.0);
    QCOMPARE(page.currentY(), 22 + line10);

    page.setFontSize(20);
    // Going from size 10 to 20 doubles the line height, within one per cent of the size 10 line.
    QVERIFY(qAbs(page.lineHeight() - 2 * line10) < 0.01 * line10);
    // Without a text this is just a line end, and it uses the font now set: y grows by a size 20
    // line, on top of the size 10 line added before.
    page.printLine();
    QCOMPARE(page.currentY(), 22 + line10 + page.lineHeight());
    // textWidth() measures in the current font, so the regular width has to be taken before
    // setBold().
    const double regular = page.textWidth(QStringLiteral("Abc"));
    page.setBold(true);
    QVERIFY(page.textWidth(QStringLiteral("Abc")) > regular);

    // A box or a line leaves the position at its second corner.
    page.box(2, 100, 250, 170);
    QCOMPARE(page.currentX(), 250.0);
    QCOMPARE(page.currentY(), 170.0);

    // A page break goes back to the top left and keeps the font.
    page.newPage();
    QCOMPARE(page.currentX(), 0.0);
    QCOMPARE(page.currentY(), 0.0);
    QCOMPARE(page.font().size, 20.0);
    QVERIFY(page.font().bold);

    const QStringList texts = recorded(rec, QStringLiteral("text"));
    // The three are "Abc", "de" and "f"; the empty printLine() moved the position but recorded no
    // text.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], QStringLiteral("text 15 22 \"Abc\""));
}

void TestPage::blanksAndLineEndsInsideText()
{
    RecordingDevice rec;
    Page page(rec);
    page.setFontName(QStringLiteral("courier new"));
    page.setFontSize(8);
    page.moveTo(10, 50);
    page.print(QStringLiteral("A"));
    const double afterA = page.currentX();
    page.print(QString(5, u' '));
    const double blank = page.textWidth(QStringLiteral(" "));
    QVERIFY(blank > 0);
    // Trailing blanks count in full: five of them advance x by five times the width of one.
    // Columns spaced with blanks depend on this.
    QVERIFY(qAbs(page.currentX() - (afterA + 5 * blank)) < 1e-9);
    // The line end inside the text acts like printLine() between two pieces: "B" stays on the line
    // at y 50, and "Cd" starts at x 0 one line lower.
    page.print(QStringLiteral("B\nCd"));
    QCOMPARE(page.currentY(), 50 + page.lineHeight());
    QCOMPARE(page.currentX(), page.textWidth(QStringLiteral("Cd")));

    const QStringList texts = recorded(rec, QStringLiteral("text"));
    QCOMPARE(texts.size(), 4);
    // Taking everything from field 3 to the end keeps the blanks inside the quotes, which a plain
    // split at blanks would lose.
    QCOMPARE(texts[1].section(u' ', 3), QStringLiteral("\"     \""));
    QCOMPARE(texts[3].section(u' ', 1, 1), QStringLiteral("0"));
}

void TestPage::pageBreaks_data()
{
    // T draws a text, N asks for a new page; then the document ends.
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("pages");
    // A page begins with the first drawing on it, and newPage() merely closes the one that is
    // open. Hence "N" gives 0 pages, "TN" gives 1, and in "TNNT" the second break finds nothing to
    // close, which leaves 2.
    QTest::newRow("nothing drawn") << "" << 0;
    QTest::newRow("only a break") << "N" << 0;
    QTest::newRow("one page") << "T" << 1;
    QTest::newRow("break before the end") << "TN" << 1;
    QTest::newRow("two pages") << "TNT" << 2;
    QTest::newRow("breaks in a row") << "TNNT" << 2;
    QTest::newRow("break before the first drawing") << "NT" << 1;
    QTest::newRow("three pages, break at the end") << "TNTNTN" << 3;
}

void TestPage::pageBreaks()
{
    QFETCH(QString, calls);
    QFETCH(int, pages);
    RecordingDevice rec;
    Page page(rec);
    for (QChar c : calls) {
        if (c == u'T') page.printLine(QStringLiteral("riga"));
        else page.newPage();
    }
    const PrintReport report = page.endDoc();
    QCOMPARE(report.pages, pages);
    QCOMPARE(recorded(rec, QStringLiteral("page")).size(), pages);
    // With nothing drawn the document never starts, so not even its begin and end lines are
    // recorded.
    if (pages == 0)
        QVERIFY(rec.lines().isEmpty());
    else
        QCOMPARE(rec.lines().last(), QStringLiteral("end pages %1").arg(pages));
    // Drawing after the end reaches nothing.
    page.printLine(QStringLiteral("dopo"));
    QCOMPARE(recorded(rec, QStringLiteral("page")).size(), pages);
}

void TestPage::rightAlignment()
{
    RecordingDevice rec;
    Page page(rec);
    page.setFontName(QStringLiteral("times new roman"));
    page.setFontSize(10);
    const QStringList amounts{QStringLiteral("9,50"), QStringLiteral("1.234,00"), QStringLiteral("123.456,78")};
    for (const QString& a : amounts) {
        page.moveTo(0, 100);
        page.printRight(490, a);
        // printRight() leaves the position at the right edge it was given, whatever the length of
        // the text.
        QVERIFY(qAbs(page.currentX() - 490) < 1e-9);
    }
    const QStringList texts = recorded(rec, QStringLiteral("text"));
    QCOMPARE(texts.size(), amounts.size());
    // Start plus width must give the edge at 490. The start is read back from the recorded line,
    // so the tolerance is wider than for the position above.
    for (int i = 0; i < amounts.size(); ++i)
        QVERIFY(qAbs(recordedX(texts[i]) + page.textWidth(amounts[i]) - 490) < 0.01);
    QVERIFY(recordedX(texts[0]) > recordedX(texts[1]));
    QVERIFY(recordedX(texts[1]) > recordedX(texts[2]));
}

void TestPage::unitsFollowTheScale()
{
    // The same font is the same size on paper: more units across the page
    // make its texts more units wide; landscape follows the wider scale.
    RecordingDevice rec;
    Page page(rec);
    page.setFontName(QStringLiteral("times new roman"));
    page.setScale(520, 680);
    // The width in units is measured at 520 across and again at 650 across. The expected ratio is
    // 1.25 * 200 / 287, about 0.87: the text takes fewer units on the wide page, because the paper
    // grows more than the scale does.
    const double documentWidth = page.textWidth(QStringLiteral("ELENCO VENDITE"));
    QCOMPARE(page.orientation(), QPageLayout::Portrait);
    page.setScale(650, 450);
    QCOMPARE(page.orientation(), QPageLayout::Landscape);
    const double wideWidth = page.textWidth(QStringLiteral("ELENCO VENDITE"));
    // 520 units over the short side of A4, 650 over the long side.
    QVERIFY(qAbs(wideWidth / documentWidth - (650.0 / 520.0) * (200.0 / 287.0)) < 0.01);
    // This first drawing starts the document and fixes its scale at 650 x 450; the earlier 520 x
    // 680 was used for measuring alone and leaves no trace in the begin line.
    page.printLine(QStringLiteral("x"));
    // A scale set again within the document keeps drawing on the same page.
    page.setScale(1300, 900);
    // The new scale has twice the units of the one the document began with, so coordinates are
    // halved on their way to the device: 2, 4, 1300, 900 is recorded as 1, 2, 650, 450.
    page.box(2, 4, 1300, 900);
    page.endDoc();
    QCOMPARE(rec.lines().first(), QStringLiteral("begin 650x450 landscape copies 1"));
    QVERIFY(rec.lines().contains(QStringLiteral("box 1 2 650 450 pen 1")));
}

void TestPage::unreadablePicture_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << false;
    QTest::newRow("not a picture") << true;
}

void TestPage::unreadablePicture()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copertina.png"));
    if (exists) {
        // f goes out of scope at the end of this block, which closes the file and writes its bytes
        // out before drawPicture() opens it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("questa non è un'immagine");
    }
    RecordingDevice rec;
    Page page(rec);
    // A picture that cannot be read is not an error of the job. drawPicture() returns false, the
    // device records the place as missing, one warning names the file, and the text after it still
    // prints with report.ok true.
    QVERIFY(!page.drawPicture(file, 20, 90, 135, 210));
    page.printLine(QStringLiteral("dopo"));
    const PrintReport report = page.endDoc();
    QVERIFY(report.ok);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY(report.warnings.first().contains(QStringLiteral("copertina.png")));
    QCOMPARE(recorded(rec, QStringLiteral("picture")),
             QStringList{QStringLiteral("picture 20 90 135 210 \"copertina.png\" missing")});
    QCOMPARE(recorded(rec, QStringLiteral("text")).size(), 1);
}

void TestPage::barcodeCodes_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("drawn");
    // The check digit weighs the twelve digits 1, 3, 1, 3 and so on: for 978881234124 the sum is
    // 105, and 5 more reach the next multiple of ten.
    QTest::newRow("12 digits get the check digit") << "978881234124" << "9788812341245";
    QTest::newRow("13 digits, right check digit") << "9788812341245" << "9788812341245";
    // A sum that is already a multiple of ten must give the check digit 0, not 10.
    QTest::newRow("twelve zeros") << "000000000000" << "0000000000000";
    QTest::newRow("wrong check digit") << "9788812341246" << "";
    QTest::newRow("a letter") << "97888A234124" << "";
    QTest::newRow("too short") << "97888123" << "";
    QTest::newRow("empty") << "" << "";
}

void TestPage::barcodeCodes()
{
    QFETCH(QString, given);
    QFETCH(QString, drawn);
    RecordingDevice rec;
    Page page(rec);
    // ean13() returns the full code it drew, or an empty string when it refused the one given.
    QCOMPARE(page.ean13(given, 10, 20, 100, 40), drawn);
    page.printLine(QStringLiteral("x"));
    const PrintReport report = page.endDoc();
    const QStringList bars = recorded(rec, QStringLiteral("ean13"));
    // A refused code, the empty one included, draws no bars and leaves exactly one warning; the
    // rest of the page goes on.
    if (drawn.isEmpty()) {
        QVERIFY(bars.isEmpty());
        QCOMPARE(report.warnings.size(), 1);
    } else {
        QCOMPARE(bars, QStringList{QStringLiteral("ean13 10 20 100 40 ") + drawn});
        // An EAN-13 symbol is 95 modules wide: 3 + 42 + 5 + 42 + 3 for guard, left half, centre,
        // right half and guard.
        QCOMPARE(Ean13::modules(drawn).size(), 95);
        QVERIFY(report.warnings.isEmpty());
    }
}

void TestPage::printerChoice_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("systemDefault");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("used");
    QTest::addColumn<bool>("warned");
    const QStringList two{QStringLiteral("Ufficio"), QStringLiteral("Etichette")};
    QTest::newRow("installed") << two << "Ufficio" << "Etichette" << "Etichette" << false;
    QTest::newRow("case not told apart") << two << "Ufficio" << "ETICHETTE" << "Etichette" << false;
    // No name asks for the current printer, which in a new Printers object is the system default,
    // so nothing is replaced and no warning is due.
    QTest::newRow("no name: the current one") << two << "Ufficio" << "" << "Ufficio" << false;
    QTest::newRow("not installed: the default") << two << "Etichette" << "Inesistente" << "Etichette" << true;
    // The fallback goes in order: the system default if there is one, otherwise the first printer
    // of the list.
    QTest::newRow("no system default: the first") << two << "" << "Inesistente" << "Ufficio" << true;
    // Without printers the result is empty in both rows; a warning is due only if a name was asked
    // for and could not be honoured.
    QTest::newRow("no printers, no name") << QStringList() << "" << "" << "" << false;
    QTest::newRow("no printers, a name") << QStringList() << "" << "Inesistente" << "" << true;
}

void TestPage::printerChoice()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, systemDefault);
    QFETCH(QString, asked);
    QFETCH(QString, used);
    QFETCH(bool, warned);
    Printers printers(QDir::tempPath(), std::make_unique<FixedPrinterCatalogue>(installed, systemDefault));
    QString warning;
    QCOMPARE(printers.resolve(asked, &warning), used);
    QCOMPARE(!warning.isEmpty(), warned);
    // The warning has to name the printer asked for and, if there is one, the printer used
    // instead.
    if (warned) QVERIFY(warning.contains(asked));
    if (warned && !used.isEmpty()) QVERIFY(warning.contains(used));
    // The device of a job carries the same choice and the same warning.
    const PrintReport report = printers.open(asked)->report();
    QCOMPARE(report.printer, used);
    // contains() on a string list compares whole entries, so open() must report the very text that
    // resolve() gives.
    if (warned) QVERIFY(report.warnings.contains(warning));
}

void TestPage::printerAfterJob()
{
    Printers printers(QDir::tempPath(),
                      std::make_unique<FixedPrinterCatalogue>(QStringList{"Ufficio", "Etichette"}, "Ufficio"));
    QCOMPARE(printers.current(), QStringLiteral("Ufficio"));
    // find() returns the position in the catalogue's list, ignoring case, and -1 for an unknown
    // name.
    QCOMPARE(printers.find(QStringLiteral("etichette")), 1);
    QCOMPARE(printers.find(QStringLiteral("Altra")), -1);

    // A print that leaves its printer current: the next job without a name
    // goes there too.
    printers.open(QStringLiteral("Etichette"), AfterJob::KeepPrinter);
    QCOMPARE(printers.current(), QStringLiteral("Etichette"));
    QCOMPARE(printers.open()->report().printer, QStringLiteral("Etichette"));
    // A print that restores the system default.
    printers.open(QStringLiteral("Etichette"), AfterJob::RestoreDefault);
    QCOMPARE(printers.current(), QStringLiteral("Ufficio"));
    // A printer not installed does not become current.
    printers.makeCurrent(QStringLiteral("Inesistente"));
    QCOMPARE(printers.current(), QStringLiteral("Ufficio"));
}

void TestPage::printedItems_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("item");
    // A number takes a blank in the place of the sign unless it is negative, and a blank after it.
    // Decimals follow a comma and thousands are not separated. The sample counts on the leading
    // blank: "Pagina" + numberItem(2) reads "Pagina 2".
    QTest::newRow("whole") << 12.0 << " 12 ";
    QTest::newRow("zero") << 0.0 << " 0 ";
    QTest::newRow("negative") << -3.5 << "-3,5 ";
    QTest::newRow("decimals") << 1234.25 << " 1234,25 ";
}

void TestPage::printedItems()
{
    QFETCH(double, value);
    QFETCH(QString, item);
    QCOMPARE(numberItem(value), item);
}

void TestPage::datesAndWholeUnits()
{
    QCOMPARE(dateItem(QDate(2025, 2, 3)), QStringLiteral("03/02/2025"));
    // An invalid date prints as nothing instead of failing.
    QCOMPARE(dateItem(QDate()), QString());
    // Halves go to the even unit.
    QCOMPARE(wholeUnits(212.5), 212);
    QCOMPARE(wholeUnits(213.5), 214);
    // Away from a half the nearest unit wins, so 221.49 goes down to 221.
    QCOMPARE(wholeUnits(221.49), 221);
}

// TestPage is declared in a source file, not a header, so the moc output for its Q_OBJECT has to
// be included after the class.
QTEST_MAIN(TestPage)
#include "tst_page.moc"
