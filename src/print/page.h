#pragma once
// The page every paper document and listing draws on, in the layout's own
// user units, with a current position that text moves as on the system
// printer the layouts were written for:
//
//   Page page(device);                       // see printers.h for devices
//   page.setScale(520, 680);                 // documents; 450 x 650 listings,
//                                            // 650 x 450 wide listings (landscape)
//   page.setFontName("times new roman"); page.setFontSize(10); page.setBold(true);
//   page.moveTo(15, 22); page.print(name);   // position stays after the text
//   page.printLine("  more");                // line end: x 0, y + one line height
//   page.box(2, 100, 250, 170);              // outline; position goes to (250, 170)
//   page.newPage();
//   PrintReport report = page.endDoc();      // show report.warnings to the user
//
// One Page makes one document. Nothing reaches the device before the first
// drawing, so a document with nothing drawn prints nothing; a page break is
// made only when something is drawn after it, so a break just before the end
// of the document adds no empty page, and breaks in a row make one.

#include "print/pagedevice.h"
#include "print/printfont.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>

class Page {
public:
    enum class Orientation { Auto, Portrait, Landscape };

    explicit Page(PageDevice& device);
    // A document begun and not ended is discarded.
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Set-up of the document, before its first drawing (later changes of
    // orientation and copies are ignored; the scale may change at any time).
    // The scale is the units across and down, origin at the top left of the
    // printable area; default 520 x 680.
    void setScale(double width, double height);
    double scaleWidth() const { return setup_.width; }
    double scaleHeight() const { return setup_.height; }
    // Auto (the default): landscape when the scale is wider than tall.
    void setOrientation(Orientation orientation);
    void setCopies(int copies);
    void setDocumentName(const QString& name);

    // Current position, in user units.
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }
    void moveTo(double x, double y) { x_ = x; y_ = y; }

    // Font and colour: they stay until changed, also across pages.
    void setFontName(const QString& name) { font_.name = name; }
    void setFontSize(double points) { font_.size = points; }
    void setBold(bool on) { font_.bold = on; }
    void setItalic(bool on) { font_.italic = on; }
    void setUnderline(bool on) { font_.underline = on; }
    void setFont(const PrintFont& font) { font_ = font; }
    const PrintFont& font() const { return font_; }
    // The colour of text, lines and boxes drawn without a colour of their own.
    void setColor(const QColor& color) { color_ = color; }
    QColor color() const { return color_; }
    // Line width in printer dots (1/600 inch); default 1.
    void setPenWidth(int dots) { penWidth_ = qMax(1, dots); }
    int penWidth() const { return penWidth_; }

    // Text with the top left corner of its line at the current position.
    // print() leaves the position just after the text, on the same line;
    // printLine() ends the line: x back to 0, y down one line height of the
    // current font. Blanks print as blanks of the current font. A line end
    // inside the text ends the line there.
    void print(const QString& text);
    void printLine(const QString& text = QString());
    // Prints the text at print column n of the line (column 1 at the left
    // edge, each column as wide as the current font's average character);
    // a line already past that column goes on at that column of the next
    // line.
    void printAtColumn(int column, const QString& text, bool endLine = false);
    // Prints the text so that it ends at rightX (line not ended).
    void printRight(double rightX, const QString& text);
    // Size of a text in the current font, in user units.
    double textWidth(const QString& text) const;

    // Column fitting, measured with the current font, so a layout never
    // counts characters to keep a value under its heading:
    // the longest beginning of the text no wider than `width` (trailing
    // blanks do not count);
    QString fitText(const QString& text, double width) const;
    // the text at (x, y), cut where it would pass `right`; position left
    // after it, as print();
    void printCut(double x, double y, double right, const QString& text);
    // a value that must print whole (a code, an amount, a tax number): at
    // (x, y) in the current size, or in a smaller one when it would pass
    // `right`; the font size is left as it was.
    void printWhole(double x, double y, double right, const QString& text);
    // the same, its last character ending at `right` (blanks around it do
    // not count), never starting before `left`.
    void printWholeRight(double left, double right, double y, const QString& text);
    // a text that may take several lines (a note): broken at its blanks into
    // lines no wider than right - x, `step` apart from y, as many as end
    // above `bottom`; in a smaller size (lines nearer in proportion) when it
    // would not fit whole, and cut only below the smallest size. The
    // position is left after its last line, as print(); the font size is
    // left as it was.
    void printWrapped(double x, double y, double right, double bottom, double step, const QString& text);
    // The height of the text's lines; one line for an empty text.
    double textHeight(const QString& text = QString()) const;
    double lineHeight() const;
    // From the top of a text line to its baseline, in the current font: a
    // line whose baseline is above a frame's edge prints inside it.
    double ascent() const;

    // Lines and rectangles from corner to corner, in the current colour or in
    // the colour given; the current position moves to the second corner.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor& color);
    void box(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, const QColor& color);
    void fillBox(double x1, double y1, double x2, double y2, const QColor& color);

    // A picture from a file, stretched to the rectangle. A missing or
    // unreadable file draws nothing, is named in the report's warnings and
    // gives false.
    bool drawPicture(const QString& file, double x, double y, double width, double height);
    bool drawPicture(const QImage& image, double x, double y, double width, double height);

    // An EAN-13 symbol filling the rectangle: bars, guards and the digits
    // below them. 12 digits get their check digit; a code that cannot be
    // drawn (not digits, wrong length or check digit) draws nothing and is
    // named in the warnings. Returns the 13 digits drawn, or empty.
    QString ean13(const QString& code, double x, double y, double width, double height);

    // Page break. The position goes back to (0, 0); scale, font, colour and
    // pen stay. The new page is made when something is drawn on it, so a
    // break followed by the end of the document adds no empty page.
    void newPage();
    // The number of the page the next drawing goes to, from 1.
    int pageNumber() const;
    // The orientation the document has (or will have when it begins).
    QPageLayout::Orientation orientation() const;

    // Ends the document: its pages go to the device. Drawing afterwards is
    // ignored. The report says where it went and what the user should know.
    PrintReport endDoc();
    // Discards the document.
    void abortDoc();
    bool ended() const { return ended_; }

private:
    bool ready();
    void printText(const QString& text, bool endLine);
    QPointF at(double x, double y) const;
    QRectF rect(double x1, double y1, double x2, double y2) const;
    PageGeometry geometry() const;

    PageDevice& device_;
    PageSetup setup_;
    PageSetup begunSetup_;
    Orientation orientation_ = Orientation::Auto;
    PrintFont font_;
    QColor color_ = Qt::black;
    int penWidth_ = 1;
    double x_ = 0;
    double y_ = 0;
    int pages_ = 0;
    bool begun_ = false;
    bool failed_ = false;
    bool pageWanted_ = false;
    bool ended_ = false;
    QStringList warnings_;
};

// Values as the printer prints them by themselves: a number with a blank
// before it (the place of its sign) and one after, decimal comma, no
// thousands separator ("12" -> " 12 ", -3.5 -> "-3,5 "); a date as
// day/month/year.
QString numberItem(double value);
QString dateItem(QDate date);

// A position taken to the nearest whole unit, a half to the even number.
int wholeUnits(double value);
