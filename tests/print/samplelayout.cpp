/*
 * Draws a fixed two-page invoice through a Page and supplies the logo file and the list of texts
 * that go with it. writeSampleLogo() runs first, because drawSampleDocument() takes the path it
 * returns. The drawing sets scale, copies and document name before the first mark, then relies on
 * the state the Page carries along: position, font, colour and pen width. sampleTexts() repeats
 * the printed wording with single blanks, so a change to the rows or titles has to be made there
 * too.
 */
#include "samplelayout.h"

#include <QDir>

namespace {

struct Row {
    const char* code;
    const char* description;
    const char* quantity;
    const char* amount;
};

const Row rows[] = {
    {"9788812341245", "Grammatica latina", "12,00", "1.234,00"},
    {"9788812341252", "Atlante storico", "1,00", "9,50"},
    {"9788812341269", "Rif. DDT 12 del 03/02/2025", "", ""},
};

} // namespace

void drawSampleDocument(Page& page, const QString& logoFile)
{
    page.setScale(520, 680);
    page.setCopies(2);
    page.setDocumentName(QStringLiteral("Fattura di prova"));
    page.drawPicture(logoFile, 40, 10, 100, 50);

    page.setFontName(QStringLiteral("times new roman"));
    page.setFontSize(16);
    page.setBold(true);
    page.moveTo(170, 22);
    page.print(QStringLiteral("EDIZIONI MORVELLA"));
    page.setFontSize(10);
    page.setBold(false);
    page.printLine(QStringLiteral("  Fattura"));
    page.printLine(QStringLiteral("Via dei Mille 12"));
    page.line(20, 65, 500, 65);

    page.setPenWidth(4);
    page.setFontName(QStringLiteral("TERMINAL"));
    page.setFontSize(5);
    page.box(2, 100, 250, 170);
    page.moveTo(3, 102);
    page.printLine(QStringLiteral("LUOGO DI DESTINAZIONE"));
    page.box(2, 210, 70, 220, QColor(1, 0, 0));
    page.moveTo(4, 212);
    page.printLine(QStringLiteral(" COD.ARTICOLO"));

    page.setFontName(QStringLiteral("courier new"));
    page.setFontSize(8);
    double y = 226;
    for (const Row& r : rows) {
        page.moveTo(4, y);
        page.print(QString::fromUtf8(r.code));
        page.print(QString(3, u' '));
        page.print(QString::fromUtf8(r.description));
        page.printRight(390, QString::fromUtf8(r.quantity));
        page.printRight(490, QString::fromUtf8(r.amount));
        page.printLine();
        // printLine() has moved y down one line. Rounding to a whole unit before adding 4 keeps
        // fractions of the line height from building up over the rows: a y of 235.3 would start
        // the next row at 239.
        y = wholeUnits(page.currentY()) + 4;
    }

    page.fillBox(330, 552, 510, 572, QColor(127, 127, 127));
    page.setFontName(QStringLiteral("times new roman"));
    page.setFontSize(10);
    page.setBold(true);
    page.setColor(QColor(255, 0, 0));
    page.moveTo(331, 554);
    page.print(QStringLiteral("NETTO A PAGARE"));
    page.setColor(Qt::black);
    // The total is the sum of the row amounts, 1.234,00 + 9,50. The colour went back to black just
    // before, or the amount would come out red like its label.
    page.printRight(505, QStringLiteral("1.243,50"));
    page.setBold(false);
    // Given twelve digits, ean13() adds the check digit, here 5, which yields the code of the
    // first row.
    page.ean13(QStringLiteral("978881234124"), 20, 590, 120, 50);

    page.newPage();
    page.moveTo(10, 20);
    page.printLine(QStringLiteral("Pagina") + numberItem(2));
    page.print(QStringLiteral("Data:") + QString(2, u' ') + dateItem(QDate(2025, 2, 3)));
    page.newPage();
}

QStringList sampleTexts()
{
    return {QStringLiteral("EDIZIONI MORVELLA Fattura"), QStringLiteral("Via dei Mille 12"),
            QStringLiteral("LUOGO DI DESTINAZIONE"), QStringLiteral("COD.ARTICOLO"),
            QStringLiteral("9788812341245 Grammatica latina 12,00 1.234,00"),
            QStringLiteral("Rif. DDT 12 del 03/02/2025"), QStringLiteral("NETTO A PAGARE 1.243,50"),
            QStringLiteral("Pagina 2"), QStringLiteral("Data: 03/02/2025")};
}

QString writeSampleLogo(const QString& folder)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 192));
    const QString path = QDir(folder).filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}
