#include "core/filevalues.h"

#include "core/filetexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The field without its blanks, a no-break space counting as one.
QString compact(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ' && c != QChar(0xA0)) out += c;
    return out;
}

// A sign, digits and at most one decimal sign: a number, whatever its size.
bool numberShape(QStringView t)
{
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    bool digit = false, sign = false;
    for (; i < t.size(); ++i) {
        if (asciiDigit(t[i])) {
            digit = true;
        } else if ((t[i] == u'.' || t[i] == u',') && !sign) {
            sign = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Why the box's reader refused a field it read.
QString whyRefused(const QString& t, const NumberRule& rule)
{
    if (!numberShape(t)) return u"non numerico"_s;
    const bool nonZero = std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (t.startsWith(u'-') && nonZero && (!rule.negative || lowestOf(rule.kind) >= Currency())) return u"negativo"_s;
    if (decimalsOf(rule.kind) == 0) {
        const qsizetype at = std::max(t.indexOf(u'.'), t.indexOf(u','));
        if (at >= 0) {
            const QStringView after = QStringView(t).mid(at + 1);
            if (std::any_of(after.begin(), after.end(), [](QChar c) { return c != u'0'; })) return u"con decimali"_s;
        }
    }
    return u"fuori misura"_s;
}

} // namespace

FieldNumber readField(QStringView text, const FieldRule& rule)
{
    FieldNumber out;
    // A control character (a tab among them) is damage, never a blank.
    for (const QChar c : text)
        if (controlCharacter(c)) {
            out.why = u"carattere di controllo 0x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
            return out;
        }
    QString t = compact(text);
    if (rule.italian) {
        static const QRegularExpression thousands(u"^[+-]?[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]*)?$"_s);
        if (thousands.match(t).hasMatch()) t.remove(u'.');
    }
    if (t.trimmed().isEmpty()) {
        switch (rule.empty) {
        case EmptyField::Zero: out.reading = FieldNumber::Reading::Number; break;
        case EmptyField::Kept: out.reading = FieldNumber::Reading::Empty; break;
        case EmptyField::Refused: out.why = u"vuoto"_s; break;
        }
        return out;
    }
    // Decimals past the kind's: the box would refuse them, a money column
    // rounds them (the fifth decides, ties to even).
    QString read = t;
    std::optional<QString> beyond;
    const int decimals = decimalsOf(rule.number.kind);
    if (decimals > 0) {
        const qsizetype at = std::max(t.indexOf(u'.'), t.indexOf(u','));
        if (at >= 0 && t.size() - at - 1 > decimals) {
            const QStringView rest = QStringView(t).mid(at + 1 + decimals);
            if (std::all_of(rest.begin(), rest.end(), asciiDigit)) {
                beyond = rest.toString();
                read = t.left(at + 1 + decimals);
            }
        }
    }
    std::optional<Currency> v = readNumber(read, rule.number);
    if (v && beyond) {
        const QChar first = beyond->front();
        const bool past = std::any_of(beyond->cbegin() + 1, beyond->cend(), [](QChar c) { return c != u'0'; });
        if (first > u'5' || (first == u'5' && (past || v->units() % 2 != 0))) {
            const Currency up = t.startsWith(u'-') ? *v - Currency::fromUnits(1) : *v + Currency::fromUnits(1);
            v = readNumber(up.toPlainText(), rule.number);
        }
    }
    if (!v) {
        out.why = whyRefused(t, rule.number);
        return out;
    }
    out.reading = FieldNumber::Reading::Number;
    out.value = *v;
    return out;
}

namespace FieldRules {

FieldRule price(EmptyField empty)
{
    return {{.kind = NumberKind::Price, .negative = false}, empty};
}

FieldRule count(EmptyField empty)
{
    return {{.kind = NumberKind::Quantity, .negative = false}, empty};
}

FieldRule decimalQuantity(EmptyField empty)
{
    // Copies kept in a real or money column: whole and fractional alike, up
    // to the largest amount a box takes.
    return {{.kind = NumberKind::Amount, .negative = false}, empty};
}

FieldRule discount(EmptyField empty)
{
    return {{.kind = NumberKind::Discount}, empty};
}

FieldRule italian(FieldRule rule)
{
    rule.italian = true;
    return rule;
}

} // namespace FieldRules

QString refusedField(const QString& what, QStringView text, const FieldNumber& read)
{
    return refusedText(what, text, FieldText{QString(), read.why});
}
