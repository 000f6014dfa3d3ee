/*
 * Brings text to an exact width, counted in UTF-16 units; the size test comes first, so at least
 * one blank is added after it.
 */
#include "core/fixedtext.h"

QString fixedText(QStringView s, qsizetype n)
{
    if (s.size() >= n) return s.left(n).toString();
    return s.toString() + QString(n - s.size(), u' ');
}

QString rightAligned(QStringView s, qsizetype n)
{
    if (s.size() >= n) return s.right(n).toString();
    return QString(n - s.size(), u' ') + s.toString();
}

QString rightTrimmed(QStringView s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ') --end;
    return s.left(end).toString();
}
