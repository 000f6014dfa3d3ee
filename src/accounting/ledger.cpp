/*
 * Reads whole numbers out of typed text: one function takes what it can from the start and falls
 * back to 0, the other accepts or refuses the text as a whole.
 */
#include "accounting/ledger.h"

#include "core/currency.h"

#include <cmath>

namespace Accounting {

qint64 ledgerNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+')) ++end;
    const qsizetype digitsFrom = end;
    while (end < t.size() && t[end].isDigit()) ++end;
    if (end < t.size() && t[end] == u'.') {
        ++end;
        while (end < t.size() && t[end].isDigit()) ++end;
    }
    bool ok = false;
    // "12.5 kg" reads 12.5 and gives 12, "13.5" gives 14; the 1e15 bound keeps the cast within
    // qint64.
    const double v = t.first(end).toString().toDouble(&ok);
    if (!ok || end == digitsFrom || std::abs(v) >= 1e15) return 0;
    return qint64(roundHalfEven(v, 0));
}

bool isWholeNumber(QStringView text, int digits)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    const qsizetype count = t.size() - i;
    // The sign is not counted: "-123" passes with `digits` 3.
    if (count < 1 || count > digits) return false;
    for (; i < t.size(); ++i)
        if (!t[i].isDigit()) return false;
    return true;
}

} // namespace Accounting
