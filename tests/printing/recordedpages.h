#pragma once
// Reading a recorded print back: the lines of one page, a line present, the
// lines matching a pattern.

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
