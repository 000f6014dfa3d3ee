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

namespace {

// Whether `digits` (a sign aside) is a whole number parted in thousands by
// dots: 1 to 3 digits not starting with 0, then groups of exactly 3.
bool partsThousands(QStringView digits)
{
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) digits = digits.mid(1);
    const QList<QStringView> groups = digits.split(u'.');
    if (groups.size() < 2) return false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        if (g.isEmpty() || !std::all_of(g.begin(), g.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            return false;
        if (i == 0 ? (g.size() > 3 || g.front() == u'0') : g.size() != 3) return false;
    }
    return true;
}

// How a box's dots read: none; parting thousands; one decimal point; or the
// text is no number.
enum class Dots { None, Thousands, DecimalPoint, Invalid };

Dots dotsOf(QStringView t)
{
    if (!t.contains(u'.')) return Dots::None;
    if (t.count(u',') > 1) return Dots::Invalid;
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) {
        // Italian: the dots part the thousands of the whole part only.
        return partsThousands(t.left(comma)) ? Dots::Thousands : Dots::Invalid;
    }
    if (partsThousands(t)) return Dots::Thousands;
    return t.count(u'.') == 1 ? Dots::DecimalPoint : Dots::Invalid;
}

std::optional<Currency> readBox(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty()) return std::nullopt;
    switch (dotsOf(t)) {
    case Dots::None:
    case Dots::Thousands:
        return Currency::parse(t);
    case Dots::DecimalPoint:
        return Currency::parse(QString(t).replace(u'.', u','));
    case Dots::Invalid:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<Currency> typedAmount(QStringView text)
{
    return readBox(text);
}

std::optional<Currency> typedAmountOrZero(QStringView text)
{
    if (text.trimmed().isEmpty()) return Currency();
    return readBox(text);
}

std::optional<Currency> typedDiscount(QStringView text, bool emptyIsZero)
{
    const std::optional<Currency> c = emptyIsZero ? typedAmountOrZero(text) : typedAmount(text);
    if (!c || *c < Currency() || *c > Currency::fromWhole(100)) return std::nullopt;
    return c;
}

QString decimalComma(const QString& text)
{
    if (dotsOf(text.trimmed()) != Dots::DecimalPoint) return text;
    return QString(text).replace(u'.', u',');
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
