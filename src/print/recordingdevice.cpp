/*
 * Formats each call of the page device as lines of text and appends them to one list. Helpers
 * round numbers, quote strings and shorten colours. text() also remembers the last font and colour
 * it wrote; these outlive page breaks, as neither begin() nor newPage() resets them. begin() comes
 * first, since it starts the page count that newPage() raises and end() and report() read.
 */
#include "print/recordingdevice.h"

namespace {

// Cuts trailing zeros after rounding: 12.50 becomes 12.5 and 520.00 becomes 520. The loop stops at
// the point, so the zeros of a whole number stay.
QString num(double v)
{
    QString s = QString::number(v, 'f', 2);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // -0.001 rounds to -0.00 and is cut to -0; written as 0, it matches a true zero.
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString points(std::initializer_list<double> values)
{
    QStringList parts;
    for (double v : values) parts << num(v);
    return parts.join(u' ');
}

QString corners(const QRectF& r)
{
    return points({r.left(), r.top(), r.right(), r.bottom()});
}

QString quoted(const QString& s)
{
    QString q = s;
    // Backslashes go first: done after the quotes, this step would double the ones just put before
    // them.
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + q + u'"';
}

QString colorSuffix(const QColor& c)
{
    return c == QColor(Qt::black) ? QString() : u' ' + c.name();
}

} // namespace

bool RecordingDevice::begin(const PageSetup& setup)
{
    lines_ << QStringLiteral("begin %1x%2 %3 copies %4")
                  .arg(num(setup.width), num(setup.height),
                       setup.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait"))
                  .arg(setup.copies);
    pages_ = 1;
    lines_ << QStringLiteral("page 1");
    return true;
}

void RecordingDevice::newPage()
{
    lines_ << QStringLiteral("page %1").arg(++pages_);
}

void RecordingDevice::text(QPointF topLeft, const QString& text, const PrintFont& font, const QColor& color)
{
    // A first text in the default font equals the initial font_, so fontKnown_ is what gets its
    // font line written.
    if (!fontKnown_ || !(font == font_)) {
        QString f = QStringLiteral("font %1 %2").arg(quoted(font.name), num(font.size));
        if (font.bold) f += QStringLiteral(" bold");
        if (font.italic) f += QStringLiteral(" italic");
        if (font.underline) f += QStringLiteral(" underline");
        lines_ << f;
        font_ = font;
        fontKnown_ = true;
    }
    // No such flag here: a first black text equals the initial colour and gets no colour line.
    if (color != textColor_) {
        lines_ << QStringLiteral("color ") + color.name();
        textColor_ = color;
    }
    // One arg() call fills both places, so a %1 inside the printed text is left as it is.
    lines_ << QStringLiteral("text %1 %2").arg(points({topLeft.x(), topLeft.y()}), quoted(text));
}

void RecordingDevice::line(QPointF from, QPointF to, int penWidth, const QColor& color)
{
    lines_ << QStringLiteral("line %1 pen %2").arg(points({from.x(), from.y(), to.x(), to.y()})).arg(penWidth)
                  + colorSuffix(color);
}

void RecordingDevice::box(const QRectF& rect, int penWidth, const QColor& color)
{
    lines_ << QStringLiteral("box %1 pen %2").arg(corners(rect)).arg(penWidth) + colorSuffix(color);
}

void RecordingDevice::fillBox(const QRectF& rect, const QColor& color)
{
    lines_ << QStringLiteral("fill %1 %2").arg(corners(rect), color.name());
}

void RecordingDevice::picture(const QRectF& rect, const QImage& image, const QString& source)
{
    lines_ << QStringLiteral("picture %1 %2%3")
                  .arg(points({rect.left(), rect.top(), rect.width(), rect.height()}), quoted(source),
                       image.isNull() ? QStringLiteral(" missing") : QString());
}

void RecordingDevice::ean13(const QRectF& rect, const QString& code)
{
    lines_ << QStringLiteral("ean13 %1 %2").arg(points({rect.left(), rect.top(), rect.width(), rect.height()}), code);
}

void RecordingDevice::end()
{
    lines_ << QStringLiteral("end pages %1").arg(pages_);
}

void RecordingDevice::abort()
{
    lines_ << QStringLiteral("abort");
}

PrintReport RecordingDevice::report() const
{
    PrintReport r;
    r.pages = pages_;
    return r;
}

QString RecordingDevice::text() const
{
    QString all;
    for (const QString& l : lines_) all += l + u'\n';
    return all;
}
