#include "core/boxvalues.h"

#include "core/dates.h"

#include <algorithm>
#include <cmath>

qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
    qint64 v = 0;
    for (; i < t.size() && t[i].isDigit() && v < 100000000000LL; ++i) v = v * 10 + t[i].digitValue();
    return neg ? -v : v;
}

qint64 leadingWhole(const QString& text, int bits)
{
    if (bits >= 64) return leadingNumber(text);
    const qint64 limit = qint64(1) << (bits - 1);
    return std::clamp(leadingNumber(text), -limit, limit - 1);
}

qint64 typedNumber(const QString& typed)
{
    bool ok = false;
    const double v = typed.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v) && std::fabs(v) < 1e15) return qint64(roundHalfEven(v, 0));
    return leadingNumber(typed);
}

std::optional<qint32> typedCountOrZero(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint32 v = t.toInt(&ok);
    if (!ok || v < 0) return std::nullopt;
    return v;
}

bool isWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

std::optional<Currency> typedAmount(QStringView text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    return Currency::parse(text);
}

std::optional<Currency> typedAmountOrZero(QStringView text)
{
    if (text.trimmed().isEmpty()) return Currency();
    return Currency::parse(text);
}

bool readsZero(QStringView text)
{
    const std::optional<Currency> c = typedAmountOrZero(text);
    return c && c->isZero();
}

double leadingDecimal(QStringView text)
{
    QString digits;
    bool point = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t') continue;
        if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits += c;
            continue;
        }
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    return digits.toDouble();
}

std::optional<QDate> typedDate(QStringView text, QDate today)
{
    const CtrData r = ctr_data(text, today);
    if (r.esito != CtrData::Valida) return std::nullopt;
    return parseItalianDate(r.normalizzata);
}
