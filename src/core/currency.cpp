/*
 * Does the fixed-point arithmetic and text conversion behind Currency. Doubles are first written
 * as their shortest decimal text and scaled by scaleDecimalText, so rounding follows the digits a
 * person sees rather than the binary value. Products and quotients go through divRound in 128
 * bits. For output, parsePattern reads the pattern, the value is rounded to the pattern's maximum
 * decimals, and formatScaled only lays out the digits.
 */
#include "core/currency.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

// Fits a qint64 up to n = 18; a negative n gives 1.
constexpr qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// q = n / d rounded to nearest, ties to even (d > 0).
Int128 divRound(Int128 n, Int128 d)
{
    // Rounding works on the magnitude, so both signs behave alike: 25 / 10 gives 2, 35 / 10 gives
    // 4 and -25 / 10 gives -2.
    const bool neg = n < 0;
    if (neg) n = -n;
    Int128 q = n / d;
    const Int128 r = n % d;
    const Int128 twice = r * 2;
    if (twice > d || (twice == d && (q % 2) != 0)) ++q;
    return neg ? -q : q;
}

// Decimal text "[-]digits[.digits]" rounded to `decimals` places and scaled by
// 10^decimals, ties to even (or away from zero, as a number shown on screen
// rounds). nullopt on malformed text or overflow.
std::optional<Int128> scaleDecimalText(QStringView s, int decimals, bool tiesAway = false)
{
    bool neg = false;
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        neg = s[0] == u'-';
        s = s.mid(1);
    }
    const qsizetype dot = s.indexOf(u'.');
    QStringView intPart = dot < 0 ? s : s.left(dot);
    QStringView fracPart = dot < 0 ? QStringView() : s.mid(dot + 1);
    if (intPart.isEmpty() && fracPart.isEmpty()) return std::nullopt;
    Int128 v = 0;
    // Tested after each digit, so v stays far inside 128 bits. Callers that need a qint64 must
    // check the narrower range themselves.
    const Int128 limit = Int128(1) << 100;
    for (QChar c : intPart) {
        if (!c.isDigit()) return std::nullopt;
        v = v * 10 + c.digitValue();
        if (v > limit) return std::nullopt;
    }
    for (int i = 0; i < decimals; ++i) {
        // Missing decimals count as 0, so "12.5" at four places becomes 125000; digitValue is -1
        // for a character that is no digit.
        const int d = i < fracPart.size() ? fracPart[i].digitValue() : 0;
        if (d < 0) return std::nullopt;
        v = v * 10 + d;
        if (v > limit) return std::nullopt;
    }
    if (fracPart.size() > decimals) {
        QStringView rest = fracPart.mid(decimals);
        for (QChar c : rest)
            if (!c.isDigit()) return std::nullopt;
        const int first = rest[0].digitValue();
        bool beyond = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest[i] != u'0') { beyond = true; break; }
        // v is still the magnitude here, so adding 1 moves away from zero for both signs.
        // "2.00005" at four places is an exact tie on the even 20000 and stays, unless tiesAway
        // makes it 20001; "2.000051" goes up either way.
        if (first > 5 || (first == 5 && (beyond || tiesAway || v % 2 != 0))) ++v;
    }
    return neg ? -v : v;
}

QString shortestText(double v)
{
    // The 'f' format avoids exponents, which scaleDecimalText would reject; infinities and NaN
    // give letters and are rejected there.
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

struct Pattern {
    int minInt = 1;       // '0' before the decimal mark
    int minFrac = 0;      // '0' after it
    int maxFrac = 0;      // '0' and '#' after it
    bool grouping = false;
};

// "#,###,##0.00##" gives minInt 1, minFrac 2, maxFrac 4 and grouping. Only the presence of a comma
// matters, not its place: groups are of three digits.
Pattern parsePattern(QStringView p)
{
    Pattern r;
    const qsizetype dot = p.indexOf(u'.');
    QStringView ip = dot < 0 ? p : p.left(dot);
    QStringView fp = dot < 0 ? QStringView() : p.mid(dot + 1);
    r.minInt = int(ip.count(u'0'));
    r.grouping = ip.contains(u',');
    r.minFrac = int(fp.count(u'0'));
    r.maxFrac = r.minFrac + int(fp.count(u'#'));
    return r;
}

// scaled = value * 10^decimals, already rounded.
QString formatScaled(Int128 scaled, int decimals, const Pattern& p)
{
    const bool neg = scaled < 0;   // a value that rounds to zero prints no sign
    if (neg) scaled = -scaled;
    QString digits;
    // The loop below yields no digits for 0.
    if (scaled == 0) digits = QStringLiteral("0");
    while (scaled > 0) {
        digits.prepend(QChar(u'0' + int(scaled % 10)));
        scaled /= 10;
    }
    while (digits.size() <= decimals) digits.prepend(u'0');
    // The padding leaves at least one digit before the decimals: 5 at two decimals becomes "005",
    // split into "0" and "05".
    QString intDigits = digits.left(digits.size() - decimals);
    QString fracDigits = digits.right(decimals);
    while (fracDigits.size() > p.minFrac && fracDigits.endsWith(u'0')) fracDigits.chop(1);
    // Leading zeros beyond what the pattern asks for go away ("#" prints nothing for 0).
    while (intDigits.size() > p.minInt && intDigits.startsWith(u'0')) intDigits.remove(0, 1);
    while (intDigits.size() < p.minInt) intDigits.prepend(u'0');
    if (p.grouping) {
        // Going from right to left keeps the remaining positions valid after each insertion:
        // "1234567" becomes "1234.567", then "1.234.567".
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) intDigits.insert(i, u'.');
    }
    QString out = neg ? QStringLiteral("-") : QString();
    out += intDigits;
    if (!fracDigits.isEmpty()) out += u',' + fracDigits;
    return out;
}

} // namespace

std::optional<Currency> Currency::tryFromDouble(double v)
{
    // 9.2e14 times 10000 is 9.2e18, just under the qint64 limit, so the cast below fits.
    if (!std::isfinite(v) || std::abs(v) >= 9.2e14) return std::nullopt;
    auto s = scaleDecimalText(shortestText(v), 4);
    if (!s) return std::nullopt;
    return fromUnits(qint64(*s));
}

Currency Currency::fromDouble(double v)
{
    // A caller that must tell a failure from a real 0 needs tryFromDouble.
    return tryFromDouble(v).value_or(Currency());
}

std::optional<Currency> Currency::parse(QStringView text)
{
    QString s = text.trimmed().toString();
    // Points must go before the comma becomes one, or the decimal mark would be removed too:
    // "1.234,56" becomes "1234,56", then "1234.56".
    s.remove(u'.');
    s.replace(u',', u'.');
    if (s.isEmpty() || s.count(u'.') > 1) return std::nullopt;
    auto v = scaleDecimalText(s, 4);
    if (!v || *v > std::numeric_limits<qint64>::max() || *v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return fromUnits(qint64(*v));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    // For two decimals div is 100: 10,125 is 101250 units, a tie that goes to 1012 and so to
    // 10,12.
    const qint64 div = pow10(4 - decimals);
    return fromUnits(qint64(divRound(units_, div) * div));
}

Currency Currency::roundedAwayFromZero(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const qint64 div = pow10(4 - decimals);
    const qint64 half = div / 2;
    // Division truncates toward zero, so the negative case is mirrored. With div 100, 101250 + 50
    // gives 1013, that is 10,13.
    const qint64 whole = units_ < 0 ? -((-units_ + half) / div) : (units_ + half) / div;
    return fromUnits(whole * div);
}

Currency Currency::mulDiv(qint64 num, qint64 den) const
{
    // divRound needs a positive divisor, so the sign moves to num; den must not be 0.
    if (den < 0) { num = -num; den = -den; }
    return fromUnits(qint64(divRound(Int128(units_) * num, den)));
}

Currency operator*(Currency a, Currency b)
{
    // Both factors carry Scale, so one is divided out: 2,50 * 3 is 25000 * 30000 / 10000 = 75000
    // units, or 7,50.
    return Currency::fromUnits(qint64(divRound(Int128(a.units_) * b.units_, Currency::Scale)));
}

QString Currency::format(QStringView pattern) const
{
    const Pattern p = parsePattern(pattern);
    const int d = p.maxFrac;
    // Fewer than four decimals round ties to even; more than four only append zeros.
    Int128 scaled = d <= 4 ? divRound(units_, pow10(4 - d)) : Int128(units_) * pow10(d - 4);
    return formatScaled(scaled, d, p);
}

QString Currency::toPlainText() const
{
    QString s = formatScaled(units_, 4, Pattern{1, 0, 4, false});
    s.replace(u',', u'.');
    return s;
}

double roundHalfEven(double v, int decimals)
{
    if (!std::isfinite(v)) return v;
    // 2.675 to two decimals gives 2.68, a tie on the odd 267, although the double itself lies
    // slightly below 2.675.
    auto s = scaleDecimalText(shortestText(v), decimals);
    if (!s) return v;
    return double(*s) / double(pow10(decimals));
}

QString formatNumber(double v, QStringView pattern)
{
    const Pattern p = parsePattern(pattern);
    auto s = scaleDecimalText(shortestText(v), p.maxFrac);
    // An infinite, NaN or too large value gives an empty text.
    if (!s) return QString();
    return formatScaled(*s, p.maxFrac, p);
}

QString formatShown(double v, QStringView pattern)
{
    const Pattern p = parsePattern(pattern);
    // Differs from formatNumber only in this last argument: 2.125 through "0.00" gives 2,13 here
    // and 2,12 there.
    auto s = scaleDecimalText(shortestText(v), p.maxFrac, true);
    if (!s) return QString();
    return formatScaled(*s, p.maxFrac, p);
}
