#pragma once
// Where the texts of a recorded print end: each text measured with the
// metrics the page itself uses, so a test can say that every value stays
// inside the box it starts in, or inside its column of a body frame, and
// read the figures a page shows to add them up.
//
//   const RecordedPrint p = readRecording(rec.text());
//   QVERIFY2(outsideBoxes(p).isEmpty(), ...);
//   QVERIFY2(outsideColumns(p, {2, 70, 270, ...}, 220, 485, 512).isEmpty(), ...);

#include "print/pagedevice.h"

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

struct PrintedText {
    int page = 0;
    double x = 0, y = 0;        // where it was placed (top left of its line)
    double left = 0, right = 0; // the inked part: leading and trailing blanks left out
    double baseline = 0;
    QString text;
    PrintFont font;
};

struct PrintedBox {
    int page = 0;
    QRectF rect;
};

struct RecordedPrint {
    double width = 520, height = 680;
    int pages = 0;
    QList<PrintedText> texts;
    QList<PrintedBox> boxes;

    // The texts of a page whose top lies between y1 and y2 and that start
    // between x1 and x2.
    QList<PrintedText> textsIn(int page, double x1, double y1, double x2, double y2) const
    {
        QList<PrintedText> out;
        for (const PrintedText& t : texts)
            if (t.page == page && t.y >= y1 && t.y < y2 && t.left >= x1 && t.left < x2) out << t;
        return out;
    }
};

inline RecordedPrint readRecording(const QString& recording)
{
    RecordedPrint out;
    PageSetup setup;
    std::optional<PageGeometry> geometry;
    PrintFont font;
    static const QRegularExpression beginRe(QStringLiteral("^begin ([\\d.]+)x([\\d.]+) (\\w+)"));
    static const QRegularExpression fontRe(QStringLiteral("^font \"((?:[^\"\\\\]|\\\\.)*)\" ([\\d.]+)(.*)$"));
    static const QRegularExpression textRe(QStringLiteral("^text (-?[\\d.]+) (-?[\\d.]+) \"(.*)\"$"));
    static const QRegularExpression boxRe(QStringLiteral("^box (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) "));
    int page = 0;
    for (const QString& line : recording.split(u'\n')) {
        if (auto m = beginRe.match(line); m.hasMatch()) {
            setup.width = m.captured(1).toDouble();
            setup.height = m.captured(2).toDouble();
            setup.orientation = m.captured(3) == QStringLiteral("landscape") ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait;
            geometry.emplace(setup);
            out.width = setup.width;
            out.height = setup.height;
        } else if (line.startsWith(QStringLiteral("page "))) {
            page = line.mid(5).toInt();
            out.pages = qMax(out.pages, page);
        } else if (auto m = fontRe.match(line); m.hasMatch()) {
            font = PrintFont();
            font.name = m.captured(1);
            font.size = m.captured(2).toDouble();
            font.bold = m.captured(3).contains(QStringLiteral("bold"));
            font.italic = m.captured(3).contains(QStringLiteral("italic"));
            font.underline = m.captured(3).contains(QStringLiteral("underline"));
        } else if (auto m = textRe.match(line); m.hasMatch() && geometry) {
            QString text = m.captured(3);
            text.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            PrintedText t;
            t.page = page;
            t.x = m.captured(1).toDouble();
            t.y = m.captured(2).toDouble();
            t.text = text;
            t.font = font;
            const double xp = geometry->xPoints();
            qsizetype lead = 0;
            while (lead < text.size() && text.at(lead).isSpace()) ++lead;
            qsizetype end = text.size();
            while (end > lead && text.at(end - 1).isSpace()) --end;
            t.left = t.x + TextMetrics::width(text.left(lead), font) / xp;
            t.right = t.x + TextMetrics::width(text.left(end), font) / xp;
            t.baseline = t.y + TextMetrics::ascent(font) / geometry->yPoints();
            if (end > lead) out.texts << t;
        } else if (auto m = boxRe.match(line); m.hasMatch()) {
            out.boxes << PrintedBox{page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                                              .normalized()};
        }
    }
    return out;
}

inline QString describe(const PrintedText& t, const QString& where)
{
    return QStringLiteral("page %1: \"%2\" at %3,%4 reaches %5,%6 past %7")
        .arg(t.page)
        .arg(t.text.trimmed())
        .arg(t.x)
        .arg(t.y)
        .arg(t.right, 0, 'f', 1)
        .arg(t.baseline, 0, 'f', 1)
        .arg(where);
}

// Every text inside the smallest box it starts in (its right end and its
// baseline); a text in no box inside the page. Allowance: a quarter unit.
inline QStringList outsideBoxes(const RecordedPrint& p, double tolerance = 0.25)
{
    QStringList faults;
    for (const PrintedText& t : p.texts) {
        const QPointF start(t.left + 0.01, (t.y + t.baseline) / 2);
        std::optional<QRectF> in;
        for (const PrintedBox& b : p.boxes)
            if (b.page == t.page && b.rect.contains(start)
                && (!in || b.rect.width() * b.rect.height() < in->width() * in->height()))
                in = b.rect;
        const QRectF r = in.value_or(QRectF(0, 0, p.width, p.height));
        if (t.right > r.right() + tolerance || t.baseline > r.bottom() + tolerance)
            faults << describe(t, QStringLiteral("box %1,%2-%3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()));
    }
    return faults;
}

// The body of a frame: every text whose top lies from `top` down to
// `areaBottom` (where the next band begins) stays in the column it starts
// in, and its baseline above the columns' `bottom`.
inline QStringList outsideColumns(const RecordedPrint& p, const QList<double>& edges, double top, double bottom,
                                  double areaBottom, double tolerance = 0.25)
{
    QStringList faults;
    for (const PrintedText& t : p.texts) {
        if (t.y < top || t.y >= areaBottom) continue;
        qsizetype column = -1;
        for (qsizetype i = 0; i + 1 < edges.size(); ++i)
            if (t.left >= edges[i] && t.left < edges[i + 1]) column = i;
        if (column < 0) {
            faults << describe(t, QStringLiteral("every column"));
            continue;
        }
        if (t.right > edges[column + 1] + tolerance || t.baseline > bottom + tolerance)
            faults << describe(t, QStringLiteral("column %1-%2 down to %3").arg(edges[column]).arg(edges[column + 1]).arg(bottom));
    }
    return faults;
}

// An amount as the prints show it ("1.234,56", "-3,50") in cents; none when
// the text is not one.
inline std::optional<qint64> printedCents(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    QString digits = t;
    digits.remove(u'.').remove(u',');
    return digits.toLongLong();
}

// The amounts a page shows in a column (texts starting between x1 and x2,
// tops between y1 and y2), in cents, summed.
inline qint64 sumOfColumn(const RecordedPrint& p, int page, double x1, double y1, double x2, double y2)
{
    qint64 sum = 0;
    for (const PrintedText& t : p.textsIn(page, x1, y1, x2, y2))
        if (const auto c = printedCents(t.text)) sum += *c;
    return sum;
}
