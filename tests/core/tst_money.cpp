/*
 * Checks amounts held as whole units of a ten-thousandth, so 1 is 10000 units, along with the
 * functions that read them from text and write them back. Results are mostly compared as units,
 * which keeps binary fractions out of the comparison. Two roundings live side by side: stored
 * values send a half to the even digit, shown ones send it away from zero. Two readings do as
 * well: Currency::parse takes a point as a thousands mark, the boxes take it as a decimal sign.
 * Many rows exist to keep these pairs apart.
 */
#include "core/boxvalues.h"
#include "core/currency.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test pairs a check with its rows by name and not by place, so typedInBox finds
// typedInBox_data though others are declared between them. A slot without such a partner, like
// arithmetic, runs once.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void fromDouble_data();
    void fromDouble();
    void rounded_data();
    void rounded();
    void parse_data();
    void parse();
    void typedInBox_data();
    void typedByKind_data();
    void typedByKind();
    void shownInBox_data();
    void shownInBox();
    void typedInBox();
    void format_data();
    void format();
    void arithmetic();
    void roundHalfEvenDouble_data();
    void roundHalfEvenDouble();
    void formatShown_data();
    void formatShown();
    void typedCodes_data();
    void typedCodes();
};

void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");
    QTest::newRow("exact") << 12.5 << qint64(125000);
    // 20000.5 units lie halfway and go to the even 20000; in the next row 20001.5 goes to 20002.
    QTest::newRow("tie down to even") << 2.00005 << qint64(20000);
    QTest::newRow("tie up to even") << 2.00015 << qint64(20002);
    // 20000.51 units are past the half, so evenness no longer matters.
    QTest::newRow("above tie") << 2.000051 << qint64(20001);
    QTest::newRow("negative tie") << -2.00015 << qint64(-20002);
    // The sum is a little over 0.3 in binary; the excess is far below half a unit and vanishes.
    QTest::newRow("binary noise") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("large") << 123456789.1234 << qint64(1234567891234);
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    QCOMPARE(Currency::fromDouble(value).units(), units);
}

// Each row carries both roundings of the same units. They differ only on an exact half whose kept
// digit is even: 0.125 gives 0.12 or 0.13, while 0.135 gives 0.14 either way.
void TestMoney::rounded_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<qint64>("awayFromZero");
    QTest::newRow("0.125 -> 0.12") << qint64(1250) << 2 << qint64(1200) << qint64(1300);
    QTest::newRow("0.135 -> 0.14") << qint64(1350) << 2 << qint64(1400) << qint64(1400);
    // One unit above the half is enough to go up in both roundings.
    QTest::newRow("0.1251 -> 0.13") << qint64(1251) << 2 << qint64(1300) << qint64(1300);
    QTest::newRow("0.1249 -> 0.12") << qint64(1249) << 2 << qint64(1200) << qint64(1200);
    // Below zero the rule mirrors: the even digit is still 2, and away from zero means down to
    // -0.13.
    QTest::newRow("-0.125 -> -0.12") << qint64(-1250) << 2 << qint64(-1200) << qint64(-1300);
    QTest::newRow("-0.135 -> -0.14") << qint64(-1350) << 2 << qint64(-1400) << qint64(-1400);
    QTest::newRow("10.125 -> 10.12") << qint64(101250) << 2 << qint64(101200) << qint64(101300);
    QTest::newRow("-10.125 -> -10.12") << qint64(-101250) << 2 << qint64(-101200) << qint64(-101300);
    QTest::newRow("2.5 -> 2") << qint64(25000) << 0 << qint64(20000) << qint64(30000);
    QTest::newRow("3.5 -> 4") << qint64(35000) << 0 << qint64(40000) << qint64(40000);
    // Four decimals are all an amount holds, so there is nothing left to round.
    QTest::newRow("four decimals unchanged") << qint64(12345) << 4 << qint64(12345) << qint64(12345);
}

void TestMoney::rounded()
{
    QFETCH(qint64, units);
    QFETCH(int, decimals);
    QFETCH(qint64, expected);
    QFETCH(qint64, awayFromZero);
    QCOMPARE(Currency::fromUnits(units).rounded(decimals).units(), expected);
    QCOMPARE(Currency::fromUnits(units).roundedAwayFromZero(decimals).units(), awayFromZero);
}

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");
    QTest::newRow("thousands and decimals") << "1.234,56" << true << qint64(12345600);
    QTest::newRow("decimal comma") << "12,5" << true << qint64(125000);
    QTest::newRow("whole") << "7" << true << qint64(70000);
    QTest::newRow("negative") << "-3,25" << true << qint64(-32500);
    QTest::newRow("blanks around") << "  12,50 " << true << qint64(125000);
    // Read as 125, because parse drops points as thousands marks; typedAmount reads the same text
    // as 12.5.
    QTest::newRow("dot is a thousands mark") << "12.5" << true << qint64(1250000);
    // Half a unit goes to the even 0. An extra decimal is rounded here, where a box refuses it.
    QTest::newRow("many decimals round to even") << "0,00005" << true << qint64(0);
    QTest::newRow("only decimals") << ",5" << true << qint64(5000);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    const auto c = Currency::parse(text);
    QCOMPARE(c.has_value(), ok);
    // Only a text that was taken holds a value to look at; for the others the units in the row are
    // fillers.
    if (ok) QCOMPARE(c->units(), units);
}

void TestMoney::typedInBox_data()
{
    // What an amount box holds, read as every editor reads it: a point is the
    // decimal sign as a comma is, so a text with two of them is no amount,
    // never another number. -1 units: no amount.
    QTest::addColumn<QString>("text");
    // As -1 marks a refusal, no row here can expect the amount of -0.0001, which is also -1 units.
    QTest::addColumn<qint64>("units");
    QTest::newRow("point decimals") << "12.50" << qint64(125000);
    QTest::newRow("point, one decimal") << "1.5" << qint64(15000);
    QTest::newRow("point, four decimals") << "1.2345" << qint64(12345);
    QTest::newRow("point, negative") << "-3.25" << qint64(-32500);
    QTest::newRow("point first") << ".5" << qint64(5000);
    QTest::newRow("zero point three digits") << "0.125" << qint64(1250);
    QTest::newRow("padded to 15 as the boxes are") << "12.5           " << qint64(125000);
    QTest::newRow("blanks inside dropped") << "1 234.50" << qint64(12345000);
    QTest::newRow("comma") << "12,5" << qint64(125000);
    // Three digits after a point do not make it a thousands mark: this is 12.5, not 12500.
    QTest::newRow("three decimals after a point") << "12.500" << qint64(125000);
    QTest::newRow("three decimals after a point, whole") << "1.250" << qint64(12500);
    QTest::newRow("whole") << "7" << qint64(70000);
    QTest::newRow("Italian with thousands") << "1.234,50" << qint64(-1);
    QTest::newRow("points parting millions") << "1.234.567" << qint64(-1);
    QTest::newRow("two points") << "1.2.3" << qint64(-1);
    QTest::newRow("point and comma mixed") << "12.5,0" << qint64(-1);
    QTest::newRow("comma then point") << "1,234.5" << qint64(-1);
    // A fifth decimal is refused and not rounded, so what is stored is always what was typed.
    QTest::newRow("five decimals") << "12,55555" << qint64(-1);
    QTest::newRow("letters") << "12.5x" << qint64(-1);
    QTest::newRow("a sign alone") << "-" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
}

void TestMoney::typedInBox()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    const std::optional<Currency> c = typedAmount(text);
    QCOMPARE(c.has_value(), units != -1);
    if (c) QCOMPARE(c->units(), units);
    // Empty reads 0 where an empty box may; everything else reads the same.
    const std::optional<Currency> z = typedAmountOrZero(text);
    // The two functions may part on the empty text alone.
    QCOMPARE(z.has_value(), units != -1 || text.isEmpty());
    if (c) QCOMPARE(z->units(), units);
}

void TestMoney::typedByKind_data()
{
    // The same keys in every kind of box; -1: refused.
    QTest::addColumn<int>("kind");
    // The kind travels as an int and is cast back in the check, so NumberKind needs no metatype.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    const int price = int(NumberKind::Price), copies = int(NumberKind::Quantity), discount = int(NumberKind::Discount),
              percent = int(NumberKind::Percentage);
    // Prices and amounts must answer alike, so both run through the same texts; the prefix keeps
    // the row names distinct.
    for (const int k : {price, int(NumberKind::Amount)}) {
        const QByteArray n = k == price ? "price " : "amount ";
        QTest::newRow(n + "12.50") << k << "12.50" << qint64(125000);
        QTest::newRow(n + "12,50") << k << "12,50" << qint64(125000);
        QTest::newRow(n + "12.500") << k << "12.500" << qint64(125000);
        QTest::newRow(n + "1.250,50") << k << "1.250,50" << qint64(-1);
        QTest::newRow(n + "12,55555") << k << "12,55555" << qint64(-1);
        QTest::newRow(n + "12,5555") << k << "12,5555" << qint64(125555);
        QTest::newRow(n + "abc") << k << "abc" << qint64(-1);
        QTest::newRow(n + "a hundred billion") << k << "100000000000" << qint64(-1);
    }
    QTest::newRow("copies 2") << copies << "2" << qint64(20000);
    // A count takes no decimals, though 2,0 further down passes because its decimal is zero.
    QTest::newRow("copies 1.5") << copies << "1.5" << qint64(-1);
    QTest::newRow("copies 2,5") << copies << "2,5" << qint64(-1);
    QTest::newRow("copies 2,0") << copies << "2,0" << qint64(20000);
    QTest::newRow("copies -3") << copies << "-3" << qint64(-30000);
    // The largest 32-bit count. In units it needs 64 bits: 2147483647 x 10000 = 21474836470000.
    QTest::newRow("copies 2147483647") << copies << "2147483647" << qint64(21474836470000);
    QTest::newRow("copies 2147483648") << copies << "2147483648" << qint64(-1);
    QTest::newRow("copies 3000000000") << copies << "3000000000" << qint64(-1);
    // One below the smallest signed 32-bit number, so the range is held on both sides.
    QTest::newRow("copies -2147483649") << copies << "-2147483649" << qint64(-1);
    QTest::newRow("copies abc") << copies << "abc" << qint64(-1);
    for (const int k : {discount, percent}) {
        const QByteArray n = k == discount ? "discount " : "percentage ";
        QTest::newRow(n + "10") << k << "10" << qint64(100000);
        QTest::newRow(n + "12.5") << k << "12.5" << qint64(125000);
        QTest::newRow(n + "100") << k << "100" << qint64(1000000);
        QTest::newRow(n + "150") << k << "150" << qint64(-1);
        // What 12.5 would become if its point were lost; the limit of 100 stops it.
        QTest::newRow(n + "125") << k << "125" << qint64(-1);
        QTest::newRow(n + "-10") << k << "-10" << qint64(-1);
        QTest::newRow(n + "abc") << k << "abc" << qint64(-1);
    }
}

void TestMoney::typedByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(qint64, units);
    const NumberKind k = NumberKind(kind);
    const std::optional<Currency> c = readNumber(text, {k});
    QCOMPARE(c.has_value(), units != -1);
    if (c) QCOMPARE(c->units(), units);
    // A count can also be read by readWhole, which must accept and refuse the same texts.
    if (k == NumberKind::Quantity) {
        const std::optional<qint64> w = readWhole(text);
        QCOMPARE(w.has_value(), units != -1);
        // readWhole answers in whole pieces, hence the division: 20000 / 10000 = 2. It leaves no
        // remainder, as the accepted rows are whole.
        if (w) QCOMPARE(*w, units / Currency::Scale);
    }
    // An empty box holds no number unless the box reads it as 0.
    QVERIFY(!readNumber(u"", {k}));
    // The second member of the rule lets an empty box count as 0, and blanks alone are empty.
    QCOMPARE(readNumber(u"  ", {k, true}), std::optional<Currency>(Currency()));
}

void TestMoney::shownInBox_data()
{
    // A stored figure shown in a box reads back as it was stored.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    // A discount shows no more decimals than it has, 10 and 12,5, while a price shows at least
    // two: 12,50.
    QTest::newRow("customer discount 10 %") << int(NumberKind::Discount) << qint64(100000) << "10";
    QTest::newRow("discount 12,5 %") << int(NumberKind::Discount) << qint64(125000) << "12,5";
    QTest::newRow("price") << int(NumberKind::Price) << qint64(125000) << "12,50";
    QTest::newRow("price, four decimals") << int(NumberKind::Price) << qint64(125556) << "12,5556";
    // No point between the thousands: the box would take it as a decimal sign and refuse 1.250,50
    // when reading it back.
    QTest::newRow("amount over a thousand") << int(NumberKind::Amount) << qint64(12505000) << "1250,50";
    QTest::newRow("credit") << int(NumberKind::Amount) << qint64(-32500) << "-3,25";
    QTest::newRow("copies") << int(NumberKind::Quantity) << qint64(30000000) << "3000";
}

void TestMoney::shownInBox()
{
    // A total the window showed reads back with its points parting thousands.
    QCOMPARE(shownAmount(u"1.250,50"), std::optional<Currency>(Currency::fromUnits(12505000)));
    // Goes out and back with -1.234.567,89: a figure shown with its points needs shownAmount, as
    // readNumber refuses it. These first two checks do not use the row and repeat for each one.
    QCOMPARE(shownAmount(shownFigure(Currency::fromUnits(-12345678900), NumberKind::Amount)),
             std::optional<Currency>(Currency::fromUnits(-12345678900)));
    QFETCH(int, kind);
    QFETCH(qint64, units);
    QFETCH(QString, text);
    const NumberKind k = NumberKind(kind);
    // Both directions are checked, so a change in how a box writes a number must be matched in how
    // it reads one.
    QCOMPARE(boxText(Currency::fromUnits(units), k), text);
    QCOMPARE(readNumber(text, {k}), std::optional<Currency>(Currency::fromUnits(units)));
}

void TestMoney::format_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // The pattern is written with a comma for thousands and a point for decimals; the result has
    // them the Italian way round.
    QTest::newRow("grouped") << qint64(12345000) << "#,###,##0.00" << "1.234,50";
    // Grouping goes on past the length of the pattern: seven places are written in it, ten digits
    // come out.
    QTest::newRow("millions") << qint64(12345678900000) << "#,###,##0.00" << "1.234.567.890,00";
    QTest::newRow("zero") << qint64(0) << "#,###,##0.00" << "0,00";
    QTest::newRow("small grouped") << qint64(50000) << "###,##0.00" << "5,00";
    QTest::newRow("unit price") << qint64(12345) << "###,##0.000" << "1,234";
    QTest::newRow("unit price tie to even") << qint64(12345) << "###,##0.000" << "1,234";
    // 1.2355 lies halfway between 1.235 and 1.236, and 6 is even; 1.2345 above goes down to 1.234
    // by the same rule.
    QTest::newRow("unit price tie up") << qint64(12355) << "###,##0.000" << "1,236";
    QTest::newRow("quantity") << qint64(12000000) << "###,##0" << "1.200";
    QTest::newRow("tie .xx5 to even down") << qint64(1250) << "#,###,##0.00" << "0,12";
    QTest::newRow("tie .xx5 to even up") << qint64(1350) << "#,###,##0.00" << "0,14";
    QTest::newRow("negative") << qint64(-12345000) << "#,###,##0.00" << "-1.234,50";
    // -0.001 rounds to zero, and the minus sign must go with it.
    QTest::newRow("negative rounding to zero") << qint64(-10) << "###,##0.00" << "0,00";
    QTest::newRow("zero padded") << qint64(50000) << "00" << "05";
    // # stands for a digit only when there is one, so 0.5 has nothing before its comma; a 0 in the
    // pattern would print a zero.
    QTest::newRow("no integer zero") << qint64(5000) << "#.00" << ",50";
}

void TestMoney::format()
{
    QFETCH(qint64, units);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(Currency::fromUnits(units).format(pattern), text);
}

void TestMoney::arithmetic()
{
    // The whole part is taken downwards, below zero too.
    QCOMPARE(Currency::fromDouble(9.31).wholeFloor(), qint64(9));
    QCOMPARE(Currency::fromDouble(10).wholeFloor(), qint64(10));
    // Downwards, not towards zero: cutting the decimals off would give -9.
    QCOMPARE(Currency::fromDouble(-9.31).wholeFloor(), qint64(-10));
    QCOMPARE(Currency::fromDouble(-9).wholeFloor(), qint64(-9));
    const Currency price = *Currency::parse(u"12,35");
    QCOMPARE((price * 3).format(u"0.00"), QStringLiteral("37,05"));
    // Product of two amounts keeps four decimals, ties to even.
    QCOMPARE((Currency::fromUnits(5) * Currency::fromUnits(5000)).units(), qint64(2));  // 0.00025 -> 0.0002
    QCOMPARE((Currency::fromUnits(15) * Currency::fromUnits(5000)).units(), qint64(8)); // 0.00075 -> 0.0008
    // VAT of a line: 100.00 at 22 is 22.0000; 0.05 at 22 is 0.0110.
    QCOMPARE(Currency::fromWhole(100).percent(22).units(), qint64(220000));
    // 500 x 22 / 100 = 110 units, with nothing to round.
    QCOMPARE(Currency::fromUnits(500).percent(22).units(), qint64(110));
    QCOMPARE(Currency::fromUnits(1).percent(50).units(), qint64(0));   // 0.00005 -> 0.0000
    QCOMPARE(Currency::fromUnits(3).percent(50).units(), qint64(2));   // 0.00015 -> 0.0002
    // Plain text has a point, no thousands marks and no zeros at the end, unlike the patterns
    // above.
    QCOMPARE(Currency::fromUnits(-125000).toPlainText(), QStringLiteral("-12.5"));
    QVERIFY(Currency::fromWhole(2) > Currency::fromUnits(19999));
}

void TestMoney::roundHalfEvenDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // The nearest double is slightly below 2.675, and cutting at the stored bits would give 2.67.
    // It must count as a half, which goes to the even 8.
    QTest::newRow("2.675 reads as a tie") << 2.675 << 2 << 2.68;
    QTest::newRow("2.665 tie to even") << 2.665 << 2 << 2.66;
    // Also taken as a half: 100.5 hundredths go to the even 100.
    QTest::newRow("1.005") << 1.005 << 2 << 1.0;
    QTest::newRow("negative") << -0.125 << 2 << -0.12;
}

void TestMoney::roundHalfEvenDouble()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, so noise in the last bits does not fail
    // a row.
    QCOMPARE(roundHalfEven(value, decimals), expected);
}

void TestMoney::formatShown_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // A box's pattern rounds its last digit with a half away from zero,
    // where a stored conversion goes to the even digit.
    QTest::newRow("2,125 half up") << 2.125 << u"#,###,##0.00"_s << u"2,13"_s;
    QTest::newRow("2,135 half up") << 2.135 << u"#,###,##0.00"_s << u"2,14"_s;
    QTest::newRow("negative half away") << -2.125 << u"#,###,##0.00"_s << u"-2,13"_s;
    // The third decimal is a 4, so nothing is carried: rounding first to 11.505 and then again
    // would wrongly reach 11,51.
    QTest::newRow("below half") << 11.50454 << u"#,###,##0.00"_s << u"11,50"_s;
    QTest::newRow("grouping") << 1234.5 << u"#,###,##0.00"_s << u"1.234,50"_s;
    // 2.5 becomes 3 here, while Currency's rounded gives 2 for the same value.
    QTest::newRow("whole") << 2.5 << u"###,##0"_s << u"3"_s;
}

void TestMoney::formatShown()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The :: is needed: inside the class the plain name finds this slot, which takes no arguments,
    // and hides the function under test.
    QCOMPARE(::formatShown(value, pattern), expected);
    // The stored conversion keeps its ties to even.
    QCOMPARE(formatNumber(2.125, u"0.00"), u"2,12"_s);
}

// A code box holds digits, blanks around them aside, within its bits;
// anything else is no code.
void TestMoney::typedCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bits");
    // -1 is free to mean no code, because a sign is refused and so no code can be negative.
    QTest::addColumn<qint64>("code");   // -1: no code
    QTest::newRow("digits") << u"12"_s << 32 << qint64(12);
    QTest::newRow("blanks around") << u"  900001 "_s << 32 << qint64(900001);
    QTest::newRow("leading zeros") << u"007"_s << 16 << qint64(7);
    QTest::newRow("empty") << QString() << 32 << qint64(-1);
    QTest::newRow("blanks") << u"   "_s << 32 << qint64(-1);
    QTest::newRow("letters after") << u"12abc"_s << 32 << qint64(-1);
    QTest::newRow("a sign") << u"-3"_s << 32 << qint64(-1);
    QTest::newRow("a plus") << u"+3"_s << 32 << qint64(-1);
    QTest::newRow("decimals") << u"3,0"_s << 32 << qint64(-1);
    QTest::newRow("blank inside") << u"1 2"_s << 32 << qint64(-1);
    QTest::newRow("32 bits") << u"2147483647"_s << 32 << qint64(2147483647);
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << 32 << qint64(-1);
    // The largest signed 16-bit number is 32767; the same text would pass with 32 bits.
    QTest::newRow("beyond 16 bits") << u"32768"_s << 16 << qint64(-1);
    // These are digits to Unicode, yet only 0 to 9 make a code.
    QTest::newRow("Arabic digits") << u"\u0661\u0662"_s << 32 << qint64(-1);
}

void TestMoney::typedCodes()
{
    QFETCH(QString, text);
    QFETCH(int, bits);
    QFETCH(qint64, code);
    const std::optional<qint64> got = typedCode(text, bits);
    QCOMPARE(got.value_or(-1), code);
}

// Runs with a core application and no screen, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
