/*
 * Turns drawing calls in the caller's own units into calls on a print device, keeping a current
 * position, font, colour and pen. The drawing methods go through ready(), which begins the device
 * at the first drawing and makes a requested page break only when something follows it. Text is
 * measured with TextMetrics and scaled by the page geometry; at() and rect() convert coordinates
 * for the device. Once the document has ended or failed to begin, drawing calls reach the device
 * no more, but positions still advance. endDoc() closes the document and returns the report with
 * the page's warnings added.
 */
#include "print/page.h"

#include "print/ean13.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>

Page::Page(PageDevice& device) : device_(device) {}

Page::~Page()
{
    // A document left without endDoc() or abortDoc(), for instance by an exception, is aborted
    // rather than printed half done.
    if (begun_ && !ended_) device_.abort();
}

void Page::setScale(double width, double height)
{
    // A scale that isn't positive is ignored and the earlier one stays, since at() divides by both
    // sizes.
    if (width <= 0 || height <= 0) return;
    setup_.width = width;
    setup_.height = height;
}

void Page::setOrientation(Orientation orientation)
{
    orientation_ = orientation;
}

void Page::setCopies(int copies)
{
    setup_.copies = qMax(1, copies);
}

void Page::setDocumentName(const QString& name)
{
    setup_.documentName = name;
}

// The device is begun at the first drawing and a wanted page break is made
// only when something is drawn after it.
bool Page::ready()
{
    if (ended_ || failed_) return false;
    if (!begun_) {
        // Must come before `begun_` is set: from then on orientation() just returns what `setup_`
        // holds, and the automatic choice would never be made.
        setup_.orientation = orientation();
        // Kept because setScale() may still change `setup_`; at() needs the scale the device was
        // given.
        begunSetup_ = setup_;
        begun_ = true;
        if (!device_.begin(setup_)) {
            failed_ = true;
            return false;
        }
        pages_ = 1;
    }
    if (pageWanted_) {
        pageWanted_ = false;
        device_.newPage();
        ++pages_;
    }
    return true;
}

QPageLayout::Orientation Page::orientation() const
{
    // Once begun the document keeps the orientation it was begun with.
    if (begun_) return setup_.orientation;
    if (orientation_ == Orientation::Auto)
        return setup_.width > setup_.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    return orientation_ == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PageGeometry Page::geometry() const
{
    PageSetup setup = setup_;
    setup.orientation = orientation();
    return PageGeometry(setup);
}

int Page::pageNumber() const
{
    // Counts a break still waiting, so the number is already that of the page the next drawing
    // lands on.
    return begun_ ? pages_ + (pageWanted_ ? 1 : 0) : 1;
}

void Page::newPage()
{
    // The break is made when something is drawn after it: breaks in a row
    // make one page, and a break before the first drawing or before the end
    // of the document adds no empty page.
    if (begun_ && !ended_) pageWanted_ = true;
    x_ = 0;
    y_ = 0;
}

void Page::print(const QString& text)
{
    printText(text, false);
}

void Page::printLine(const QString& text)
{
    printText(text, true);
}

void Page::printAtColumn(int column, const QString& text, bool endLine)
{
    // Columns count from 1 and are as wide as the font's average character: column 1 is x 0, and
    // with characters 2 units wide column 11 is x 20. Anything below 1 is taken as column 1.
    const double x = qMax(0, column - 1) * TextMetrics::averageCharWidth(font_) / geometry().xPoints();
    // A column already passed is reached on the next line: from x 25, column 11 above would drop
    // one line first.
    if (x_ > x) printText(QString(), true);
    x_ = x;
    printText(text, endLine);
}

void Page::printText(const QString& text, bool endLine)
{
    QString rest = text;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty text still gives one piece, so printLine() without text moves down a line. A text
    // ending in a line break leaves the position at the left of the next line.
    const QStringList lines = rest.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& piece = lines[i];
        if (!piece.isEmpty() && ready()) device_.text(at(x_, y_), piece, font_, color_);
        const bool last = i == lines.size() - 1;
        if (last && !endLine) {
            x_ += textWidth(piece);
        } else {
            x_ = 0;
            y_ += lineHeight();
        }
    }
}

void Page::printRight(double rightX, const QString& text)
{
    x_ = rightX - textWidth(text);
    print(text);
}

double Page::textWidth(const QString& text) const
{
    return TextMetrics::width(text, font_) / geometry().xPoints();
}

namespace {

// A text without the blanks that end it: they take no ink.
QString inked(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

} // namespace

QString Page::fitText(const QString& text, double width) const
{
    // The blanks at the end are left out of the measure only; the text returned may still carry
    // them. The result is empty when not even one character fits.
    QString out = text;
    while (!out.isEmpty() && textWidth(inked(out)) > width) out.chop(1);
    return out;
}

void Page::printCut(double x, double y, double right, const QString& text)
{
    moveTo(x, y);
    print(fitText(text, right - x));
}

namespace {

// Sizes step down by half a point, to a floor still readable on paper.
constexpr double kSmallestSize = 4;

} // namespace

void Page::printWhole(double x, double y, double right, const QString& text)
{
    const double size = font_.size;
    // placeholder
    const QString visible = inked(text);
    while (font_.size > kSmallestSize && x + textWidth(visible) > right) font_.size -= 0.5;
    // At the smallest size the whole text prints even if it passes `right`; nothing is cut here,
    // unlike in printCut().
    moveTo(x, y);
    print(text);
    font_.size = size;
}

void Page::printWholeRight(double left, double right, double y, const QString& text)
{
    const double size = font_.size;
    const QString visible = text.trimmed();
    while (font_.size > kSmallestSize && right - textWidth(visible) < left) font_.size -= 0.5;
    // A text too wide even at the smallest size starts at `left` and runs over on the right, so
    // its beginning stays in place.
    moveTo(qMax(left, right - textWidth(visible)), y);
    print(visible);
    font_.size = size;
}

namespace {

// The text broken at its blanks into lines no wider than `width` as the
// page measures them; a word wider than a line is cut into pieces.
QStringList wrapped(const Page& page, const QString& text, double width)
{
    QStringList lines;
    QString line;
    // simplified() turns line breaks into blanks, so the text's own lines are joined and broken
    // afresh.
    for (const QString& word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (page.textWidth(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line = word;
        // With room for four equal characters, "ab cdefghij" gives "ab", then "cdef", and "ghij"
        // stays in `line` for the next word to join.
        while (page.textWidth(line) > width && line.size() > 1) {
            const QString piece = page.fitText(line, width);
            // Takes at least one character even when none fits, so that each turn shortens `line`
            // and the loop ends.
            const QString head = piece.isEmpty() ? line.left(1) : piece;
            lines << head;
            line = line.mid(head.size());
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

} // namespace

void Page::printWrapped(double x, double y, double right, double bottom, double step, const QString& text)
{
    // A text that fits its first line prints as it is.
    if (!text.contains(u'\n') && x + textWidth(inked(text)) <= right) {
        moveTo(x, y);
        print(text);
        return;
    }
    const double size = font_.size;
    QStringList lines;
    double gap = step;
    // Lines whose baseline stays above the bottom.
    const auto room = [&] {
        // With y 100, ascent 8, gap 10 and bottom 130, baselines fall at 108, 118 and 128, so
        // three lines fit. `step` must be above zero, or the count would never reach the bottom.
        // The 0.01 absorbs rounding.
        int n = 0;
        while (y + n * gap + ascent() <= bottom + 0.01) ++n;
        return qMax(1, n);
    };
    for (;;) {
        // The spacing shrinks with the type: a step of 12 at size 10 becomes 9.6 at size 8.
        // Smaller type thus gains both longer lines and more of them, which is why the text is
        // wrapped again at every size.
        gap = step * font_.size / size;
        lines = wrapped(*this, text, right - x);
        if (lines.size() <= room() || font_.size - 0.5 < kSmallestSize) break;
        font_.size -= 0.5;
    }
    // What still doesn't fit at the smallest size is dropped from the end; one line is kept
    // however low the box.
    lines = lines.mid(0, room());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        moveTo(x, y + i * gap);
        print(fitText(lines[i], right - x));
    }
    font_.size = size;
}

double Page::lineHeight() const
{
    return TextMetrics::lineHeight(font_) / geometry().yPoints();
}

double Page::ascent() const
{
    return TextMetrics::ascent(font_) / geometry().yPoints();
}

double Page::textHeight(const QString& text) const
{
    const qsizetype lines = text.isEmpty() ? 1 : text.count(u'\n') + 1;
    return lines * lineHeight();
}

// The device keeps the scale the document began with: a later scale is
// brought to it.
QPointF Page::at(double x, double y) const
{
    if (!begun_) return {x, y};
    // For a document begun 450 wide and later set to 900, x 90 goes to the device as 45. Callers
    // run ready() first, so `begun_` is already set when they convert.
    return {x * begunSetup_.width / setup_.width, y * begunSetup_.height / setup_.height};
}

QRectF Page::rect(double x1, double y1, double x2, double y2) const
{
    // Normalised, so the two corners may come in any order.
    return QRectF(at(x1, y1), at(x2, y2)).normalized();
}

void Page::line(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y2, color_);
}

void Page::line(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready()) device_.line(at(x1, y1), at(x2, y2), penWidth_, color);
    // The position moves to the end point even when nothing was drawn; text printed next without a
    // moveTo() starts there.
    moveTo(x2, y2);
}

void Page::box(double x1, double y1, double x2, double y2)
{
    box(x1, y1, x2, y2, color_);
}

void Page::box(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready()) device_.box(rect(x1, y1, x2, y2), penWidth_, color);
    moveTo(x2, y2);
}

void Page::fillBox(double x1, double y1, double x2, double y2, const QColor& color)
{
    if (ready()) device_.fillBox(rect(x1, y1, x2, y2), color);
    moveTo(x2, y2);
}

bool Page::drawPicture(const QString& file, double x, double y, double width, double height)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        warnings_.append(QStringLiteral("Immagine non trovata o non leggibile: %1").arg(QFileInfo(file).fileName()));
    // An unreadable picture still goes to the device, as a null image with its place and file
    // name; the warning and the false result tell the caller.
    if (ready()) device_.picture(rect(x, y, x + width, y + height), image, QFileInfo(file).fileName());
    return !image.isNull();
}

bool Page::drawPicture(const QImage& image, double x, double y, double width, double height)
{
    if (image.isNull()) warnings_.append(QStringLiteral("Immagine mancante"));
    if (ready()) device_.picture(rect(x, y, x + width, y + height), image, QString());
    return !image.isNull();
}

QString Page::ean13(const QString& code, double x, double y, double width, double height)
{
    const QString full = Ean13::code(code);
    // A code that can't be drawn leaves its place blank and adds a warning; the printing goes on.
    if (full.isEmpty()) {
        warnings_.append(QStringLiteral("Codice a barre non stampabile: \"%1\"").arg(code));
        return {};
    }
    if (ready()) device_.ean13(rect(x, y, x + width, y + height), full);
    return full;
}

PrintReport Page::endDoc()
{
    // A second call ends nothing again and only builds the report once more.
    if (!ended_) {
        ended_ = true;
        // A break still waiting is dropped, so no empty page closes the document.
        pageWanted_ = false;
        if (begun_ && !failed_) device_.end();
    }
    PrintReport report = device_.report();
    if (!begun_) report.pages = 0;
    report.warnings += warnings_;
    return report;
}

void Page::abortDoc()
{
    if (ended_) return;
    ended_ = true;
    if (begun_ && !failed_) device_.abort();
}

QString numberItem(double value)
{
    // Up to 15 significant digits: 12.5 gives " 12,5 " and -3 gives "-3 ". From 1e15 on the text
    // takes exponent form.
    QString digits = QString::number(value, 'g', 15);
    digits.replace(u'.', u',');
    return (value < 0 ? QString() : QStringLiteral(" ")) + digits + u' ';
}

QString dateItem(QDate date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int wholeUnits(double value)
{
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}
