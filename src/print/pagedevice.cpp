/*
 * Converts user units to points on an A4 sheet and measures text in points. PageGeometry fixes its
 * two scales when it is built; the TextMetrics functions share one measuring surface, so one
 * factor brings their results back to points.
 */
#include "print/pagedevice.h"

#include <QFontMetricsF>
#include <QPageSize>

namespace {

// Fonts are measured on an image of 1200 dots per inch: fine enough that the
// figures in points do not depend on the device the page goes to.
constexpr double measureDpi = 1200;

const QImage& measureSurface()
{
    // Built at the first call and kept; one pixel is enough, because the metrics need only its
    // resolution.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(measureDpi / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

QFontMetricsF metrics(const PrintFont& font)
{
    return QFontMetricsF(PrintFonts::qfont(font), &measureSurface());
}

constexpr double pointsPerDot = 72 / measureDpi;

} // namespace

PageGeometry::PageGeometry(const PageSetup& setup)
{
    // Portrait A4 is 595 x 842 points; less 14.17 on each side, 520 x 680 units give about 1.09
    // points per unit across and 1.20 down.
    const QPageLayout layout(QPageSize(QPageSize::A4), setup.orientation, QMarginsF());
    paper_ = layout.fullRectPoints().size();
    const double w = paper_.width() - 2 * marginPoints;
    const double h = paper_.height() - 2 * marginPoints;
    // A size of zero or less keeps the scale at 1 instead of dividing by it.
    if (setup.width > 0) xPoints_ = w / setup.width;
    if (setup.height > 0) yPoints_ = h / setup.height;
}

QPointF PageGeometry::toPoints(QPointF user) const
{
    return {marginPoints + user.x() * xPoints_, marginPoints + user.y() * yPoints_};
}

QRectF PageGeometry::toPoints(const QRectF& user) const
{
    return QRectF(toPoints(user.topLeft()), toPoints(user.bottomRight()));
}

namespace TextMetrics {

double width(const QString& text, const PrintFont& font)
{
    return metrics(font).horizontalAdvance(text) * pointsPerDot;
}

double ascent(const PrintFont& font)
{
    return metrics(font).ascent() * pointsPerDot;
}

double averageCharWidth(const PrintFont& font)
{
    return metrics(font).averageCharWidth() * pointsPerDot;
}

double lineHeight(const PrintFont& font)
{
    return metrics(font).lineSpacing() * pointsPerDot;
}

} // namespace TextMetrics
