#include "print/ean13.h"

#include "core/codes.h"

namespace {

// Left-half sets by digit: L (odd parity) and G (even parity); the right
// half uses R, the complement of L.
const char* const setL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const setG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                              "0111001", "0000101", "0010001", "0001001", "0010111"};
// For each first digit, which of the six left digits use set G.
const char* const parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

QString complement(const char* pattern)
{
    QString s = QString::fromLatin1(pattern);
    for (QChar& c : s) c = c == u'0' ? u'1' : u'0';
    return s;
}

} // namespace

namespace Ean13 {

QString code(QStringView digits)
{
    if (!allDigits(digits)) return {};
    if (digits.size() == 12) return digits.toString() + QString::number(eanCheckDigit(digits));
    if (digits.size() == 13 && eanCheckDigit(digits) == digits[12].unicode() - u'0') return digits.toString();
    return {};
}

QString modules(QStringView code13)
{
    if (code13.size() != 13 || !allDigits(code13)) return {};
    auto digit = [&](int i) { return code13[i].unicode() - u'0'; };
    QString m = QStringLiteral("101");
    const char* sets = parity[digit(0)];
    for (int i = 1; i <= 6; ++i)
        m += QString::fromLatin1(sets[i - 1] == 'G' ? setG[digit(i)] : setL[digit(i)]);
    m += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i) m += complement(setL[digit(i)]);
    m += QStringLiteral("101");
    return m;
}

} // namespace Ean13
