/*
 * Turns the text of input boxes into numbers and dates, and stored figures back into text. The
 * strict readers pass through readNumber, which has plainNumber check the form, Currency::parse
 * convert it, and the kind and rule set the range; they refuse with nullopt. The lenient readers
 * (leadingNumber, leadingWhole, typedNumber, leadingDecimal) take what a text starts with and fall
 * back to 0. boxText writes what readNumber can read back, while shownFigure adds thousands points
 * that only shownAmount understands.
 */
#include "core/boxvalues.h"

#include "core/dates.h"

#include <algorithm>
#include <cmath>
#include <limits>

qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
    qint64 v = 0;
    // The loop stops once v reaches twelve digits, so v cannot overflow: "1234567890123" gives
    // 123456789012.
    for (; i < t.size() && t[i].isDigit() && v < 100000000000LL; ++i) v = v * 10 + t[i].digitValue();
    return neg ? -v : v;
}

qint64 leadingWhole(const QString& text, int bits)
{
    if (bits >= 64) return leadingNumber(text);
    // With 16 bits the limit is 32768 and the range -32768 to 32767. Values outside are clamped,
    // not refused. A shift by 63 or more would not fit, hence the early return for 64 bits.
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
    const std::optional<qint64> v =
        readWhole(text, {.kind = NumberKind::Quantity, .emptyIsZero = true, .negative = false});
    if (!v) return std::nullopt;
    // The cast cannot lose digits, because readWhole applies the Quantity range, which is that of
    // qint32.
    return qint32(*v);
}

bool isWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    // all_of is true for an empty range, so an empty box must be turned away first.
    if (t.isEmpty()) return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

std::optional<qint64> typedCode(QStringView text, int bits)
{
    const QStringView t = text.trimmed();
    // Eighteen digits stay below the qint64 maximum of about 9.22e18, so the loop needs no
    // overflow check.
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (const QChar c : t) {
        // isDigit also accepts digits of other scripts; the second test keeps to ASCII.
        if (!c.isDigit() || c.unicode() >= 128) return std::nullopt;
        v = v * 10 + c.digitValue();
    }
    if (bits < 64 && v > (qint64(1) << (bits - 1)) - 1) return std::nullopt;
    return v;
}

namespace {

// In units this is just under 1e15, so over nine thousand such amounts add up before a qint64
// overflows.
constexpr qint64 kLargestAmount = 99999999999LL;   // euros: any 15-character box, sums kept exact

// The text as the number boxes keep it: blanks dropped, each point the decimal
// comma; then a sign, digits and at most one decimal comma. nullopt for any
// other text.
std::optional<Currency> plainNumber(QStringView text, int decimals)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t') continue;
        // Currency::parse drops points as thousands separators, so without this change "12.50"
        // would read as 1250.
        t += c == u'.' ? QChar(u',') : c;
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    // fraction is -1 until a comma is seen, then counts the digits after it; a second comma is
    // thereby detected.
    qsizetype digits = 0, fraction = -1;
    for (qsizetype j = i; j < t.size(); ++j) {
        const QChar c = t[j];
        if (c == u',') {
            if (fraction >= 0) return std::nullopt;
            fraction = 0;
        } else if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            if (fraction >= 0) ++fraction;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // For a quantity "2,0" has one digit too many, but it is a zero and passes; "2,5" is refused
    // rather than rounded.
    if (fraction > decimals) {
        // Trailing zeros past the kind's decimals say nothing more ("2,0" copies).
        const QStringView extra = QStringView(t).right(fraction - decimals);
        if (!std::all_of(extra.begin(), extra.end(), [](QChar c) { return c == u'0'; })) return std::nullopt;
    }
    // Counts the digits before the comma, leading zeros included.
    if (digits - std::max<qsizetype>(fraction, 0) > 15) return std::nullopt;
    return Currency::parse(t);
}

} // namespace

int decimalsOf(NumberKind kind)
{
    return kind == NumberKind::Quantity ? 0 : 4;
}

Currency lowestOf(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Amount:
    case NumberKind::Price: return Currency::fromWhole(-kLargestAmount);
    case NumberKind::Quantity: return Currency::fromWhole(std::numeric_limits<qint32>::min());
    case NumberKind::Discount:
    case NumberKind::Percentage: break;
    }
    // Percentages start at 0, so the rule's negative flag changes nothing for them.
    return Currency();
}

Currency highestOf(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Amount:
    case NumberKind::Price: return Currency::fromWhole(kLargestAmount);
    case NumberKind::Quantity: return Currency::fromWhole(std::numeric_limits<qint32>::max());
    case NumberKind::Discount:
    case NumberKind::Percentage: break;
    }
    return Currency::fromWhole(100);
}

std::optional<Currency> readNumber(QStringView text, const NumberRule& rule)
{
    if (text.trimmed().isEmpty()) return rule.emptyIsZero ? std::optional<Currency>(Currency()) : std::nullopt;
    const std::optional<Currency> c = plainNumber(text, decimalsOf(rule.kind));
    if (!c) return std::nullopt;
    // A box's own bounds can only narrow the kind's range: a highest of 500 caps a quantity at
    // 500, but one of five billion still leaves 2147483647.
    Currency lowest = std::max(lowestOf(rule.kind), rule.lowest.value_or(lowestOf(rule.kind)));
    if (!rule.negative) lowest = std::max(lowest, Currency());
    const Currency highest = std::min(highestOf(rule.kind), rule.highest.value_or(highestOf(rule.kind)));
    if (*c < lowest || *c > highest) return std::nullopt;
    return c;
}

std::optional<qint64> readWhole(QStringView text, const NumberRule& rule)
{
    NumberRule whole = rule;
    // The kind is forced whatever the caller passed, so the units are a multiple of Scale and the
    // division below is exact.
    whole.kind = NumberKind::Quantity;
    const std::optional<Currency> c = readNumber(text, whole);
    if (!c) return std::nullopt;
    return c->units() / Currency::Scale;
}

QString boxText(Currency stored, NumberKind kind)
{
    switch (kind) {
    case NumberKind::Amount:
    // No pattern here has a comma, so no thousands points are written; plainNumber would read
    // "1.250" back as 1,25.
    case NumberKind::Price: return stored.format(u"0.00##");
    case NumberKind::Quantity: return stored.format(u"0");
    case NumberKind::Discount:
    case NumberKind::Percentage: break;
    }
    return stored.format(u"0.####");
}

QString boxText(double stored, NumberKind kind)
{
    return boxText(Currency::fromDouble(stored), kind);
}

QString shownFigure(Currency value, NumberKind kind)
{
    switch (kind) {
    case NumberKind::Amount: return value.format(u"#,###,##0.00");
    case NumberKind::Price: return value.format(u"#,###,##0.00##");
    case NumberKind::Quantity: return value.format(u"#,###,##0");
    case NumberKind::Discount:
    case NumberKind::Percentage: break;
    }
    return value.format(u"0.####");
}

std::optional<Currency> shownAmount(QStringView text)
{
    // No range or kind is checked here. typedAmount would refuse "1.250,50" for its two decimal
    // signs.
    return Currency::parse(text.trimmed());
}

std::optional<Currency> typedAmount(QStringView text)
{
    return readNumber(text, {NumberKind::Amount});
}

std::optional<Currency> typedAmountOrZero(QStringView text)
{
    return readNumber(text, {NumberKind::Amount, true});
}

std::optional<Currency> typedDiscount(QStringView text, bool emptyIsZero)
{
    return readNumber(text, {NumberKind::Discount, emptyIsZero});
}

QString decimalComma(const QString& text)
{
    if (!text.contains(u'.') || !typedAmount(text)) return text;
    return QString(text).replace(u'.', u',');
}

bool readsZero(QStringView text)
{
    const std::optional<Currency> c = typedAmountOrZero(text);
    // False means either a number other than 0 or a text that is no amount.
    return c && c->isZero();
}

double leadingDecimal(QStringView text)
{
    QString digits;
    bool point = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t') continue;
        // A sign counts only before the first kept character; later it ends the number, as a comma
        // does, so "12,5" gives 12.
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
    // Without a digit, a lone sign or point gives 0.
    if (!any) return 0;
    return digits.toDouble();
}

std::optional<QDate> typedDate(QStringView text, QDate today)
{
    // A Valida result carries a text that parseItalianDate has already accepted, so the second
    // parse yields the date.
    const CtrData r = ctr_data(text, today);
    if (r.esito != CtrData::Valida) return std::nullopt;
    return parseItalianDate(r.normalizzata);
}
