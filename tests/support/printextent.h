#pragma once
// Where the texts of a recorded print end: each text measured with the
// metrics the page itself uses, so a test can say that every value stays
// inside the box it starts in, or inside its column of a body frame, and
// read the figures a page shows to add them up.
//
//   const RecordedPrint p = readRecording(rec.text());
//   QVERIFY2(outsideBoxes(p).isEmpty(), ...);
//   QVERIFY2(outsideColumns(p, {2, 70, 270, ...}, 220, 485, 512).isEmpty(), ...);
//   QVERIFY2(overlapping(p).isEmpty(), ...);     // no two texts on one another
//   QVERIFY2(struck(p).isEmpty(), ...);          // no rule through a text

#include "print/pagedevice.h"

#include <QLineF>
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
    double em = 0;              // the font's size in the page's vertical units
    QString text;
    PrintFont font;

    // The ink of the text: from the top of its capitals to the foot of its
    // descenders, when it has letters or signs that reach below the line
    // (the line's leading above and below is not ink).
    double inkTop() const { return baseline - 0.66 * em; }
    double inkBottom() const
    {
        static const QRegularExpression below(QStringLiteral("[gjpqyQJ,;()\\[\\]{}|_/@$µ]"));
        return baseline + (text.contains(below) ? 0.2 : 0.02) * em;
    }
};

// A rule: a line, or one edge of a box.
struct PrintedRule {
    int page = 0;
    QLineF line;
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
    QList<PrintedRule> rules;   // lines and the four edges of every box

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
    static const QRegularExpression lineRe(QStringLiteral("^line (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) (-?[\\d.]+) "));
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
            t.em = font.size / geometry->yPoints();
            if (end > lead) out.texts << t;
        } else if (auto m = boxRe.match(line); m.hasMatch()) {
            const QRectF r = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                                 .normalized();
            out.boxes << PrintedBox{page, r};
            out.rules << PrintedRule{page, QLineF(r.topLeft(), r.topRight())}
                      << PrintedRule{page, QLineF(r.bottomLeft(), r.bottomRight())}
                      << PrintedRule{page, QLineF(r.topLeft(), r.bottomLeft())}
                      << PrintedRule{page, QLineF(r.topRight(), r.bottomRight())};
        } else if (auto m = lineRe.match(line); m.hasMatch()) {
            out.rules << PrintedRule{page, QLineF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                                                  m.captured(3).toDouble(), m.captured(4).toDouble())};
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

// Every text on the page: its ink inside the page's edges. Allowance: a
// quarter unit.
inline QStringList outsidePage(const RecordedPrint& p, double tolerance = 0.25)
{
    QStringList faults;
    for (const PrintedText& t : p.texts)
        if (t.left < -tolerance || t.right > p.width + tolerance || t.inkTop() < -tolerance
            || t.inkBottom() > p.height + tolerance)
            faults << describe(t, QStringLiteral("the page %1 x %2").arg(p.width).arg(p.height));
    return faults;
}

// No two texts of a page on one another: their inks share no more than a
// quarter unit either way. Each pair is named once.
inline QStringList overlapping(const RecordedPrint& p, double tolerance = 0.25)
{
    QStringList faults;
    for (qsizetype i = 0; i < p.texts.size(); ++i) {
        const PrintedText& a = p.texts[i];
        for (qsizetype j = i + 1; j < p.texts.size(); ++j) {
            const PrintedText& b = p.texts[j];
            if (a.page != b.page) continue;
            const double across = qMin(a.right, b.right) - qMax(a.left, b.left);
            const double down = qMin(a.inkBottom(), b.inkBottom()) - qMax(a.inkTop(), b.inkTop());
            if (across > tolerance && down > tolerance)
                faults << QStringLiteral("page %1: \"%2\" at %3,%4 and \"%5\" at %6,%7 overlap")
                              .arg(a.page)
                              .arg(a.text.trimmed())
                              .arg(a.x)
                              .arg(a.y)
                              .arg(b.text.trimmed())
                              .arg(b.x)
                              .arg(b.y);
        }
    }
    return faults;
}

// No rule (a line, a box's edge) through the letters of a text (a rule
// touching the tail of a comma hides nothing).
inline QStringList struck(const RecordedPrint& p, double tolerance = 0.25)
{
    QStringList faults;
    for (const PrintedText& t : p.texts) {
        const QRectF ink(QPointF(t.left + tolerance, t.inkTop() + tolerance),
                         QPointF(t.right - tolerance, t.baseline - tolerance));
        if (!ink.isValid()) continue;
        for (const PrintedRule& r : p.rules) {
            if (r.page != t.page) continue;
            const QLineF& l = r.line;
            bool through = false;
            if (qFuzzyCompare(l.y1() + 1, l.y2() + 1))   // across
                through = l.y1() > ink.top() && l.y1() < ink.bottom() && qMax(l.x1(), l.x2()) > ink.left()
                    && qMin(l.x1(), l.x2()) < ink.right();
            else if (qFuzzyCompare(l.x1() + 1, l.x2() + 1))   // down
                through = l.x1() > ink.left() && l.x1() < ink.right() && qMax(l.y1(), l.y2()) > ink.top()
                    && qMin(l.y1(), l.y2()) < ink.bottom();
            if (through) {
                faults << describe(t, QStringLiteral("the rule %1,%2-%3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2()));
                break;
            }
        }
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
