/*
 * Computes EAN check digits, encodes the digits as the letters a bar-code font draws, and composes
 * and prints a title's label. etichetta() calls ean13() both to test the code and to obtain its
 * check digit, since success changes the string passed in. stampaEtichetta() then prints from the
 * finished label, giving the page the 13 digits and not the font text.
 */
#include "titles/barcode.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

bool allDigits(const QString& code, int length)
{
    if (code.size() != length) return false;
    // Compared with '0' to '9' because QChar::isDigit() also accepts digits of other scripts,
    // which digit() would turn into values beyond 9.
    for (QChar c : code)
        if (c < u'0' || c > u'9') return false;
    return true;
}

int digit(const QString& code, int position)   // positions from 1
{
    return code.at(position - 1).unicode() - u'0';
}

QChar shifted(int base, int d)
{
    return QChar(char16_t(base + d));
}

int checkDigit(int sum)
{
    // The outer remainder matters when the sum is a multiple of ten: 60 gives 10 and then 0, while
    // 105 gives 5.
    return (10 - sum % 10) % 10;
}

} // namespace

QString ean13(QString& code)
{
    if (!allDigits(code, 12)) return QString();
    int odd = 0, even = 0;
    // The weight 3 falls on the even positions here but on the odd ones in EAN8(), because it
    // counts from the right-hand end. For 978881234124 the odd digits add up to 33 and the even
    // ones to 24, so 3 * 24 + 33 = 105 and the check digit is 5.
    for (int p = 1; p <= 12; ++p) (p % 2 ? odd : even) += digit(code, p);
    const QString full = code + QChar(char16_t(u'0' + checkDigit(3 * even + odd)));
    // Left half: set A or B for positions 3 to 7, as the first digit says.
    static const char* const setA[] = {"0123", "0478", "01459", "02567", "03689"};
    const QChar first = full.at(0);
    QString out(first);
    out += shifted(65, digit(full, 2));
    for (int p = 3; p <= 7; ++p) {
        // Each string lists the first digits for which that position uses set A. With a first
        // digit 9 only positions 5 and 7 do, so 8, 8, 8, 1, 2 become S, S, I, L, C.
        const bool a = QByteArray(setA[p - 3]).contains(char(first.unicode()));
        out += shifted(a ? 65 : 75, digit(full, p));
    }
    out += u'*';
    for (int p = 8; p <= 13; ++p) out += shifted(97, digit(full, p));
    out += u'+';
    code = full;
    return out;
}

QString EAN8(QString& code)
{
    if (!allDigits(code, 7)) return QString();
    const int sum = 3 * (digit(code, 1) + digit(code, 3) + digit(code, 5) + digit(code, 7))
        + digit(code, 2) + digit(code, 4) + digit(code, 6);
    const QString full = code + QChar(char16_t(u'0' + checkDigit(sum)));
    QString out(u':');
    for (int p = 1; p <= 4; ++p) out += shifted(65, digit(full, p));
    out += u'*';
    for (int p = 5; p <= 8; ++p) out += shifted(97, digit(full, p));
    out += u'+';
    code = full;
    return out;
}

Etichetta etichetta(const QString& codeBox)
{
    // A full 13-digit code loses its last digit here and gets it computed anew, so a mistyped
    // check digit does not reach the bars.
    const QString box = codeBox.left(12);
    QString code = box;
    Etichetta label;
    const QString bars = ean13(code);
    if (!bars.isEmpty()) label.codice = code;
    // The groups are cut at fixed places from the 12 characters in `box`; only the check digit
    // comes from `code`, which ean13() has lengthened.
    label.isbn = u"ISBN "_s + box.mid(0, 3) + u'-' + box.mid(3, 2) + u'-' + box.mid(5, 2) + u'-' + box.mid(7, 5)
        + u'-' + (bars.isEmpty() ? u"0"_s : code.right(1));
    return label;
}

void stampaEtichetta(Page& page, const Etichetta& label)
{
    page.setScale(100, 150);
    page.setColor(Qt::black);
    page.setFontName(u"ms sans serif"_s);
    page.setFontSize(6);
    page.setBold(false);
    page.moveTo(2, 4);
    page.print(label.isbn);
    // The bars under the ISBN line, as wide as a 36-point bar-code font draws them.
    if (!label.codice.isEmpty()) page.ean13(label.codice, 1, 6, 20, 9);
}

} // namespace Titles
