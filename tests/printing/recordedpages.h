#pragma once
// Reading a recorded print back: the lines of one page, a line present, the
// lines matching a pattern, the texts at a place and their font; and a
// recording kept after its job (or a printer failing at the job's start).

#include "print/recordingdevice.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

// The recorded lines of one page (from 1).
inline QStringList pageLines(const QString& all, int n)
{
    const QStringList pages =
        all.split(QRegularExpression(QStringLiteral("^page \\d+\\n"), QRegularExpression::MultilineOption));
    return pages.value(n).split(u'\n');
}

inline bool has(const QString& all, const QString& line)
{
    return all.split(u'\n').contains(line);
}

inline int countMatching(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression re(pattern);
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return re.match(l).hasMatch(); }));
}

// The texts printed at (x, y), quoted, in order.
inline QStringList linesAt(const QString& all, int x, int y)
{
    QStringList out;
    const QString prefix = QStringLiteral("text %1 %2 ").arg(x).arg(y);
    for (const QString& l : all.split(u'\n'))
        if (l.startsWith(prefix)) out << l.mid(prefix.size());
    return out;
}

// The texts printed at x with their top from y1 down to (not) y2, in order.
inline QStringList linesFrom(const QString& all, int x, double y1, double y2)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("^text (\\S+) (\\S+) \"(.*)\"$"));
    for (const QString& l : all.split(u'\n'))
        if (const auto m = re.match(l); m.hasMatch() && m.captured(1).toDouble() == x
            && m.captured(2).toDouble() >= y1 && m.captured(2).toDouble() < y2)
            out << m.captured(3);
    return out;
}

// The font line in force for the first text at (x, y).
inline QString fontAt(const QString& all, int x, int y)
{
    QString font;
    const QString prefix = QStringLiteral("text %1 %2 ").arg(x).arg(y);
    for (const QString& l : all.split(u'\n')) {
        if (l.startsWith(QStringLiteral("font "))) font = l;
        if (l.startsWith(prefix)) return font;
    }
    return QString();
}

// A device whose recording is added to `out` when the job's device goes.
struct KeptRecording final : PageDevice {
    QStringList& out;
    bool fail;
    RecordingDevice rec;
    explicit KeptRecording(QStringList& o, bool f = false) : out(o), fail(f) {}
    ~KeptRecording() override { out << rec.text(); }
    bool begin(const PageSetup& s) override { return !fail && rec.begin(s); }
    void newPage() override { rec.newPage(); }
    void text(QPointF p, const QString& t, const PrintFont& f, const QColor& c) override { rec.text(p, t, f, c); }
    void line(QPointF a, QPointF b, int w, const QColor& c) override { rec.line(a, b, w, c); }
    void box(const QRectF& r, int w, const QColor& c) override { rec.box(r, w, c); }
    void fillBox(const QRectF& r, const QColor& c) override { rec.fillBox(r, c); }
    void picture(const QRectF& r, const QImage& i, const QString& s) override { rec.picture(r, i, s); }
    void ean13(const QRectF& r, const QString& c) override { rec.ean13(r, c); }
    void end() override { rec.end(); }
    void abort() override { rec.abort(); }
    PrintReport report() const override
    {
        if (!fail) return rec.report();
        PrintReport r;
        r.ok = false;
        r.error = QStringLiteral("stampante non pronta");
        return r;
    }
};
