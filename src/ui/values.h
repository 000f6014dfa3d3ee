#pragma once
// What the boxes of the windows hold, read the way the windows read them.

#include <QDate>
#include <QStringView>
#include <optional>

// The whole number a box's text begins with ("30gg" is 30, no number is 0;
// see leadingNumber), kept within the range of a stored whole number of
// `bits` bits.
qint64 leadingWhole(const QString& text, int bits = 32);

// A date typed in a date box, with its slashes ("15/03/2026", "15/3/26") or
// as digits ("150326"); nullopt when the box holds no valid date.
std::optional<QDate> typedDate(QStringView text, QDate today);
