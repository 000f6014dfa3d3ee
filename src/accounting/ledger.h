#pragma once
// What the ledger's windows share in reading what is typed.

#include <QString>

namespace Accounting {

// The number a ledger box stands for: the number at the start of its text
// (blanks before it ignored, a dot as the decimal sign), made whole by taking
// the nearest whole number, a half going to the even one. An empty or
// non-numeric text gives 0.
qint64 ledgerNumber(QStringView text);

// Whether `text` is a whole number (digits with an optional sign, blanks
// around them ignored) of at most `digits` digits. Empty is not.
bool isWholeNumber(QStringView text, int digits);

} // namespace Accounting
