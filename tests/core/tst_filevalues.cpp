// A field of an outside file read as a number: the box's refusals (sign,
// range, letters, two decimal signs), each column's rule for an empty field,
// a no-break space as a blank, a money column rounding its fifth decimal and
// a whole one refusing decimals; and the line that names a refusal.

#include "core/filevalues.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Lets a FieldRule travel in a test table, as addColumn and QFETCH store values through the
// metatype system. It has to stand outside the unnamed namespace, because it specializes a
// template of Qt's.
Q_DECLARE_METATYPE(FieldRule)

namespace {

// Named because in a literal it can't be told from an ordinary blank.
const QString kNbsp = QString(QChar(0xA0));

// The outcome a table row expects: a number's units, "empty" or the refusal's reason.
QString outcome(const FieldNumber& f)
{
    // Turns the three readings into one text, so a single column can expect any of them. The
    // prefix keeps a refusal from matching a number.
    switch (f.reading) {
    case FieldNumber::Reading::Number: return QString::number(f.value.units());
    case FieldNumber::Reading::Empty: return u"empty"_s;
    case FieldNumber::Reading::Refused: return u"refused: "_s + f.why;
    }
    // Reached only if reading holds none of the three values; no row expects an empty text, so the
    // row would fail.
    return {};
}

} // namespace

class TestFileValues : public QObject {
    Q_OBJECT

private slots:
    // Numbers are expected in units of a ten-thousandth, so 14.00 is 140000. The rule in each row
    // decides which kind of number is taken and what an empty field means.
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FieldRule>("rule");
        QTest::addColumn<QString>("expected");
        const FieldRule priceKept = FieldRules::price(EmptyField::Kept);
        const FieldRule priceZero = FieldRules::price(EmptyField::Zero);
        const FieldRule countZero = FieldRules::count(EmptyField::Zero);
        const FieldRule countRefused = FieldRules::count(EmptyField::Refused);
        const FieldRule copies = FieldRules::decimalQuantity(EmptyField::Zero);
        const FieldRule discount = FieldRules::discount(EmptyField::Zero);
        // Built from the bare kind and not through FieldRules::count, which refuses a sign: here
        // -3 is taken.
        const FieldRule signedWhole{{.kind = NumberKind::Quantity}, EmptyField::Refused};
        const FieldRule signedAmount{{.kind = NumberKind::Amount}, EmptyField::Refused};

        QTest::newRow("price 14.00") << u"14.00"_s << priceKept << u"140000"_s;
        QTest::newRow("price with a comma") << u"14,50"_s << priceKept << u"145000"_s;
        // Blanks go wherever they stand, so the digits on both sides join: 14.5, not 1 and 4.5.
        QTest::newRow("blanks around and inside") << u" 1 4.5 "_s << priceKept << u"145000"_s;
        // The + binds before the <<, so the row receives one joined text.
        QTest::newRow("no-break space before") << kNbsp + u"14.00"_s << priceKept << u"140000"_s;
        QTest::newRow("no-break spaces only, kept") << kNbsp + kNbsp << priceKept << u"empty"_s;
        QTest::newRow("empty, kept") << QString() << priceKept << u"empty"_s;
        QTest::newRow("blanks, kept") << u"   "_s << priceKept << u"empty"_s;
        QTest::newRow("empty, zero") << QString() << priceZero << u"0"_s;
        QTest::newRow("empty, refused") << QString() << countRefused << u"refused: vuoto"_s;
        QTest::newRow("negative price") << u"-14.00"_s << priceKept << u"refused: negativo"_s;
        // The sign is judged on the value and not on the minus typed: zero is not negative.
        QTest::newRow("negative zero is zero") << u"-0.00"_s << priceKept << u"0"_s;
        QTest::newRow("negative whole where taken") << u"-3"_s << signedWhole << u"-30000"_s;
        // Twenty digits do not fit a 64-bit count of units; the reading must end in a refusal and
        // not in a wrapped number.
        QTest::newRow("overflowing price") << u"99999999999999999999.00"_s << priceKept << u"refused: fuori misura"_s;
        // The limit is eleven whole digits: 99999999999 x 10000 = 999999999990000, and one more is
        // refused.
        QTest::newRow("largest price") << u"99999999999"_s << priceKept << u"999999999990000"_s;
        QTest::newRow("past the largest price") << u"100000000000"_s << priceKept << u"refused: fuori misura"_s;
        QTest::newRow("letters after") << u"14.00EUR"_s << priceKept << u"refused: non numerico"_s;
        QTest::newRow("letters only") << u"abc"_s << priceZero << u"refused: non numerico"_s;
        // Under this rule point and comma are both decimal signs, so two of them make no number.
        QTest::newRow("thousands point and comma") << u"1.250,00"_s << priceKept << u"refused: non numerico"_s;
        QTest::newRow("two points") << u"12.5.3"_s << priceKept << u"refused: non numerico"_s;
        QTest::newRow("point alone") << u"."_s << priceKept << u"refused: non numerico"_s;
        QTest::newRow("fraction only") << u".04"_s << priceKept << u"400"_s;
        // Unicode calls this character a digit too, but only 0 to 9 count here.
        QTest::newRow("arabic-indic digit") << u"1\u0662"_s << priceKept << u"refused: non numerico"_s;
        // Money keeps four decimals: the fifth rounds, ties to even.
        QTest::newRow("fifth decimal up") << u"1.23456"_s << priceKept << u"12346"_s;
        // 12344.5 units lie halfway, and 12344 is the even neighbour; in the next row 12345.5 goes
        // up to 12346.
        QTest::newRow("tie to even, stays") << u"1.23445"_s << priceKept << u"12344"_s;
        QTest::newRow("tie to even, up") << u"1.23455"_s << priceKept << u"12346"_s;
        // Digits beyond the fifth still count: 12344.50001 units are past the half, so this goes
        // up where 1.23445 stayed.
        QTest::newRow("past the tie") << u"1.234450001"_s << priceKept << u"12345"_s;
        // Rounding comes before the sign check: -0.6 units become -1, which is below zero.
        QTest::newRow("rounded into the negative") << u"-0.00006"_s << priceKept << u"refused: negativo"_s;
        QTest::newRow("negative rounds away from zero") << u"-1.23456"_s << signedAmount << u"-12346"_s;
        QTest::newRow("decimals in a signed whole") << u"-1.5"_s << signedWhole << u"refused: con decimali"_s;
        // Decimals that will be rounded off are still checked for letters.
        QTest::newRow("letters past four decimals") << u"1.2345x"_s << priceKept << u"refused: non numerico"_s;
        // Whole columns.
        QTest::newRow("count") << u"00012"_s << countZero << u"120000"_s;
        // Decimals that are all zero leave a whole number, so only 12.5 in the next row is
        // refused.
        QTest::newRow("count with zero decimals") << u"12.00"_s << countZero << u"120000"_s;
        QTest::newRow("count with decimals") << u"12.5"_s << countZero << u"refused: con decimali"_s;
        QTest::newRow("count, blank") << u"     "_s << countZero << u"0"_s;
        QTest::newRow("count, negative") << u"-1"_s << countZero << u"refused: negativo"_s;
        // One more than the largest signed 32-bit number, 2147483647.
        QTest::newRow("count past 32 bits") << u"2147483648"_s << countZero << u"refused: fuori misura"_s;
        QTest::newRow("count, letter O for a zero") << u"1O"_s << countZero << u"refused: non numerico"_s;
        // Copies kept with their decimals.
        QTest::newRow("copies with decimals") << u"2.5"_s << copies << u"25000"_s;
        QTest::newRow("copies, negative") << u"-2"_s << copies << u"refused: negativo"_s;
        // Discounts.
        QTest::newRow("discount") << u"12.5"_s << discount << u"125000"_s;
        // The upper limit belongs to the range: 100 is taken, 100.01 is not.
        QTest::newRow("discount of 100") << u"100"_s << discount << u"1000000"_s;
        QTest::newRow("discount past 100") << u"100.01"_s << discount << u"refused: fuori misura"_s;
        QTest::newRow("discount, negative") << u"-5"_s << discount << u"refused: negativo"_s;
        // Files written the Italian way: points part thousands.
        const FieldRule italian = FieldRules::italian(FieldRules::price(EmptyField::Refused));
        // A point followed by three digits parts thousands: 1250, or 12500000 units.
        QTest::newRow("italian 1.250") << u"1.250"_s << italian << u"12500000"_s;
        QTest::newRow("italian 1.250,00") << u"1.250,00"_s << italian << u"12500000"_s;
        QTest::newRow("italian 1.250.000") << u"1.250.000"_s << italian << u"12500000000"_s;
        // Two digits after the point are no group of thousands, so here the point is a decimal
        // sign: 12.5.
        QTest::newRow("italian 12.50") << u"12.50"_s << italian << u"125000"_s;
        QTest::newRow("italian 12,5") << u"12,5"_s << italian << u"125000"_s;
        QTest::newRow("italian 12.500 is thousands") << u"12.500"_s << italian << u"125000000"_s;
        QTest::newRow("italian 1.2.3") << u"1.2.3"_s << italian << u"refused: non numerico"_s;
        QTest::newRow("italian 1.25,0") << u"1.25,0"_s << italian << u"refused: non numerico"_s;
        // The same text as the Italian row above, a thousand times smaller: without the Italian
        // rule a point is always the decimal sign.
        QTest::newRow("box 12.500") << u"12.500"_s << priceKept << u"125000"_s;
    }
    void fields()
    {
        QFETCH(QString, text);
        QFETCH(FieldRule, rule);
        QFETCH(QString, expected);
        QCOMPARE(outcome(readField(text, rule)), expected);
    }

    // The same field reads as the box of its kind reads it, wherever the box takes it.
    void sameAsTheBox_data()
    {
        // No expected column, because the box's own reading is the expected one. Keep the texts
        // within four decimals: a box refuses a fifth, while a money field rounds it, so the two
        // would rightly differ. The smallest, 0,0001, is one unit.
        QTest::addColumn<QString>("text");
        for (const QString& t : {u"12"_s, u"12,5"_s, u"12.50"_s, u"-3"_s, u"1.250,50"_s, u"x"_s, u"0,0001"_s})
            QTest::newRow(qPrintable(t)) << t;
    }
    void sameAsTheBox()
    {
        QFETCH(QString, text);
        const NumberRule box{.kind = NumberKind::Amount};
        const std::optional<Currency> typed = readNumber(text, box);
        const FieldNumber read = readField(text, {box, EmptyField::Refused});
        // Both must take the text or both refuse it; values are compared only when there is one.
        QCOMPARE(!read.refused(), typed.has_value());
        if (typed) QCOMPARE(read.value, *typed);
    }

    void refusalLine()
    {
        const FieldNumber f = readField(u"-14.00"_s, FieldRules::price(EmptyField::Kept));
        // The line quotes the text as it stood in the file, passed apart from the reading, and
        // puts the reason in brackets.
        QCOMPARE(refusedField(u"Prezzo"_s, u"-14.00"_s, f), u"Prezzo non valido \"-14.00\" (negativo)"_s);
    }
};

QTEST_GUILESS_MAIN(TestFileValues)
#include "tst_filevalues.moc"
