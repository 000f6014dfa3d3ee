#pragma once
// What a page is drawn on: the set-up of one document, the place of the user
// units on the paper, what a finished job reports, and the interface of the
// back ends (the system printer or a PDF file; a recording for tests).
// Layouts do not use this directly: they draw through Page (page.h).

#include "print/printfont.h"

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// The user coordinate system and paper of one document.
struct PageSetup {
    double width = 520;    // units across, origin top left
    double height = 680;   // units down
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    QString documentName;
};

// Where the user units fall on the paper: always A4, the printable area 5 mm
// inside its edges, the units stretched to fill that area on each axis as
// the printer's user scale did. Text is never stretched: fonts keep their
// point size, only positions are scaled.
class PageGeometry {
public:
    explicit PageGeometry(const PageSetup& setup);

    static constexpr double marginPoints = 5 * 72 / 25.4;

    QSizeF paperPoints() const { return paper_; }
    // Points per user unit on each axis.
    double xPoints() const { return xPoints_; }
    double yPoints() const { return yPoints_; }
    QPointF toPoints(QPointF user) const;
    QRectF toPoints(const QRectF& user) const;

private:
    QSizeF paper_;
    double xPoints_ = 1;
    double yPoints_ = 1;
};

// Font metrics in points, the same for every back end, so a recorded layout
// moves its current position exactly as the printed one.
namespace TextMetrics {
double width(const QString& text, const PrintFont& font);
double ascent(const PrintFont& font);
// The width of the font's average character.
double averageCharWidth(const PrintFont& font);
// The height of one text line: the step of a line end.
double lineHeight(const PrintFont& font);
} // namespace TextMetrics

// What a finished (or refused) job tells its caller.
struct PrintReport {
    bool ok = true;            // false: the document could not be made; error says why
    int pages = 0;             // pages made (0: nothing was drawn, nothing printed)
    QString printer;           // the printer the job went to; empty for a PDF file
    QString pdfFile;           // the file written, when the job went to a PDF file
    QStringList warnings;      // for the user: printer fallback, missing pictures, ...
    QString error;
};

class PageDevice {
public:
    virtual ~PageDevice() = default;
    // Called at the first drawing of a document; false when the device cannot
    // print (report() says why) and the rest of the document is dropped.
    virtual bool begin(const PageSetup& setup) = 0;
    virtual void newPage() = 0;
    // Positions and sizes in user units; the font's size is in points.
    virtual void text(QPointF topLeft, const QString& text, const PrintFont& font, const QColor& color) = 0;
    // Pen width in printer dots (1/600 inch).
    virtual void line(QPointF from, QPointF to, int penWidth, const QColor& color) = 0;
    virtual void box(const QRectF& rect, int penWidth, const QColor& color) = 0;
    virtual void fillBox(const QRectF& rect, const QColor& color) = 0;
    // A null image is a picture that could not be read: nothing is drawn.
    virtual void picture(const QRectF& rect, const QImage& image, const QString& source) = 0;
    // code: 13 digits with a valid check digit.
    virtual void ean13(const QRectF& rect, const QString& code) = 0;
    // Ends a begun document (all pages go out); abort() discards it.
    virtual void end() = 0;
    virtual void abort() = 0;
    virtual PrintReport report() const = 0;
};
