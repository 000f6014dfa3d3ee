// The page layer on paper, through PDF files read back with poppler's tools
// (text, page size and orientation) and zbar (bar codes).

#include "print/page.h"
#include "print/printers.h"
#include "samplelayout.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a tool and returns what it printed; a tool that is missing or fails
// fails the test.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() is also false when the program could not start, so a missing tool takes
    // the same path as one that hangs for 60 seconds, crashes or exits with an error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args << p.errorString() << p.readAllStandardError();
        // The marker matches none of the texts, sizes or codes the tests look for, so the caller's
        // own check fails and shows which tool it was.
        return QStringLiteral("<%1 non riuscito>").arg(program);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString collapsed(const QString& s)
{
    // Runs of blanks and line ends become one blank. Applied to both sides of a comparison, this
    // makes the column spacing of pdftotext irrelevant.
    return s.simplified();
}

// Width and height are in points as pdfinfo prints them. Values stay 0 or empty when its output
// has no such line, which is also what a failed run gives.
struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
    QString sizeName;
};

PdfInfo pdfInfo(const QString& file)
{
    const QString out = run(QStringLiteral("pdfinfo"), {file});
    PdfInfo info;
    info.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out).captured(1).toInt();
    // The paper name in brackets is optional: "595 x 842 pts (A4)" gives 595, 842 and A4, while a
    // size without a name leaves sizeName empty.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts(?: \\((\\w+)\\))?")).match(out);
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    info.sizeName = size.captured(3);
    return info;
}

// A page drawn into a PDF file in a folder of its own.
struct PdfPage {
    // Members are initialised in the order they are declared, and each one here needs an earlier
    // one: the file lies in dir, the device writes to file, the page draws on the device.
    // Destruction runs the other way, so page and device are gone before dir removes the folder.
    // Keep the declarations in this order.
    explicit PdfPage(const QString& name)
        : file(dir.filePath(name)), device(Printers(dir.path()).openPdf(file)), page(*device) {}
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<PrinterDevice> device;
    Page page;
};

} // namespace

// Each test calls endDoc() before it runs a tool on the PDF, since the file is complete only once
// the document has ended.
class TestPagePdf : public QObject {
    Q_OBJECT

private slots:
    void sampleDocumentReadsBack();
    void orientationAndPaper_data();
    void orientationAndPaper();
    void barcodeDecodes_data();
    void barcodeDecodes();
    void noPrinterInstalledGoesToPdf();
    void missingPictureStillPrints();
};

void TestPagePdf::sampleDocumentReadsBack()
{
    PdfPage pdf(QStringLiteral("fattura.pdf"));
    const QString& file = pdf.file;
    drawSampleDocument(pdf.page, writeSampleLogo(pdf.dir.path()));
    const PrintReport report = pdf.page.endDoc();
    QVERIFY2(report.ok, qPrintable(report.error));
    QCOMPARE(report.pdfFile, file);
    QCOMPARE(report.pages, 2);
    // The page count is taken from the file as well, so that the report cannot merely agree with
    // itself. The sample's closing page break must not show up as a third page.
    QCOMPARE(pdfInfo(file).pages, 2);

    // With -layout the pieces of a row stay on one output line, so code, description, quantity and
    // amount can be found as one text. The final "-" sends the result to standard output.
    const QString text = collapsed(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}));
    for (const QString& expected : sampleTexts())
        QVERIFY2(text.contains(collapsed(expected)), qPrintable(expected + " non trovato in: " + text));
}

void TestPagePdf::orientationAndPaper_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("document 520 x 680") << 520.0 << 680.0 << false;
    QTest::newRow("listing 450 x 650") << 450.0 << 650.0 << false;
    QTest::newRow("wide listing 650 x 450") << 650.0 << 450.0 << true;
}

void TestPagePdf::orientationAndPaper()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, landscape);
    PdfPage pdf(QStringLiteral("elenco.pdf"));
    const QString& file = pdf.file;
    Page& page = pdf.page;
    page.setScale(width, height);
    page.setFontName(QStringLiteral("times new roman"));
    // The text starts 100 units from the right edge and 20 from the bottom, at 420, 660 for the
    // 520 x 680 scale. If the scale did not fit the paper, it would fall outside the page.
    page.moveTo(width - 100, height - 20);
    page.print(QStringLiteral("ANGOLO"));
    page.box(2, 25, width - 5, 45);
    QVERIFY(page.endDoc().ok);

    const PdfInfo info = pdfInfo(file);
    QCOMPARE(info.pages, 1);
    QCOMPARE(info.sizeName, QStringLiteral("A4"));
    QCOMPARE(info.width > info.height, landscape);
    // The bottom right corner of the scale is on the page.
    QVERIFY(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("ANGOLO")));
}

void TestPagePdf::barcodeDecodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<double>("width");
    QTest::newRow("ISBN") << "978881234124" << "9788812341245" << 100.0;
    // The first digit of an EAN-13 has no bars of its own; it is encoded in the choice of patterns
    // for the left six digits. A code starting with 4 therefore tests another arrangement than one
    // starting with 9.
    QTest::newRow("other first digit") << "400638133393" << "4006381333931" << 100.0;
    QTest::newRow("in-house code, label size") << "2000000000053" << "2000000000053" << 80.0;
}

void TestPagePdf::barcodeDecodes()
{
    QFETCH(QString, code);
    QFETCH(QString, decoded);
    QFETCH(double, width);
    PdfPage pdf(QStringLiteral("etichetta.pdf"));
    const QString& file = pdf.file;
    QCOMPARE(pdf.page.ean13(code, 50, 50, width, width / 2), decoded);
    QVERIFY(pdf.page.endDoc().ok);

    // This is a name without extension: with -singlefile pdftoppm adds .png and no page number.
    const QString png = pdf.dir.filePath(QStringLiteral("etichetta"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), file, png});
    // The result of run() was not looked at, so this is where a failed conversion shows.
    QVERIFY(QFileInfo::exists(png + QStringLiteral(".png")));
    const QString out = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png + QStringLiteral(".png")});
    // zbarimg prints the symbol type before the digits, so a code read as some other type fails
    // too.
    QCOMPARE(out.trimmed(), QStringLiteral("EAN-13:") + decoded);
}

void TestPagePdf::noPrinterInstalledGoesToPdf()
{
    // No printer at all is normal: a job to any name goes to a PDF file in the
    // PDF folder, and the report says so.
    QTemporaryDir dir;
    // The test does not create this folder; the job has to do so before it can write its PDF.
    const QString folder = dir.filePath(QStringLiteral("stampe"));
    Printers printers(folder, std::make_unique<FixedPrinterCatalogue>(QStringList(), QString()));
    auto device = printers.open(QStringLiteral("Stampante inesistente"), AfterJob::KeepPrinter);
    Page page(*device);
    page.setDocumentName(QStringLiteral("Elenco vendite"));
    page.printLine(QStringLiteral("ELENCO VENDITE"));
    const PrintReport report = page.endDoc();
    QVERIFY2(report.ok, qPrintable(report.error));
    QVERIFY(report.printer.isEmpty());
    QCOMPARE(QFileInfo(report.pdfFile).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The file name comes from the document name, with the blank turned into an underscore,
    // followed by a further part that is left open here.
    QVERIFY(QFileInfo(report.pdfFile).fileName().startsWith(QStringLiteral("Elenco_vendite_")));
    QCOMPARE(pdfInfo(report.pdfFile).pages, 1);
    // The order matters: first the printer that was not found, then the folder where the PDF went
    // instead.
    QCOMPARE(report.warnings.size(), 2);
    QVERIFY(report.warnings[0].contains(QStringLiteral("Stampante inesistente")));
    QVERIFY(report.warnings[1].contains(QDir::toNativeSeparators(folder)));
}

void TestPagePdf::missingPictureStillPrints()
{
    PdfPage pdf(QStringLiteral("scheda.pdf"));
    const QString& file = pdf.file;
    Page& page = pdf.page;
    // The same rule as with the recording device, checked on a real PDF: a missing picture costs
    // one warning, and the text beside it still reaches the paper.
    QVERIFY(!page.drawPicture(pdf.dir.filePath(QStringLiteral("manca.jpg")), 20, 90, 135, 210));
    page.moveTo(170, 90);
    page.printLine(QStringLiteral("Grammatica latina"));
    const PrintReport report = page.endDoc();
    QVERIFY(report.ok);
    QCOMPARE(report.warnings.size(), 1);
    QVERIFY(run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Grammatica latina")));
}

QTEST_MAIN(TestPagePdf)
#include "tst_pagepdf.moc"
