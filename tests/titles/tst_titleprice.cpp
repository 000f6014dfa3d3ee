// The title editor's cost and public-price figures, worked on the texts of
// its boxes: the cost with its discounts in cascade, the goods discount and
// the additional amount; the average cost of a new title; the public price
// with the house's price endings; and the refusals.

#include "core/boxvalues.h"
#include "titles/titleprice.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles::TitleMessages;
using namespace Titles;

namespace {

// Passed to calcola() as the current day, so the expected 15/03/2026 holds whenever the tests run.
const QDate kToday(2026, 3, 15);

// "box=text" pairs.
BoxTexts texts(const QStringList& pairs)
{
    BoxTexts t;
    for (const QString& p : pairs) {
        // Splits at the first equals sign, so each string must contain one. "smw=" gives an empty
        // box, which is not the same as a box left out.
        const qsizetype eq = p.indexOf(u'=');
        t.insert(p.left(eq), p.mid(eq + 1));
    }
    return t;
}

// A stored title's boxes as the editor shows them, with the changes given.
BoxTexts costBoxes(const QStringList& changes)
{
    // Valid boxes with a cost of 20,00 and no discounts, so that a row need name only what it
    // changes. The average cost of 14,20 makes this a stored title that already has one.
    BoxTexts t = texts({u"przcow=20,00"_s, u"scontow=5,00"_s, u"przpuw=19,00"_s, u"cosbaw=20,00"_s, u"sco1w=0"_s,
                        u"sco2w=0"_s, u"sco3w=0"_s, u"smw="_s, u"addizw=0,000"_s, u"cosfiw=0,00"_s, u"cosmpw=14,20"_s,
                        u"dtcmpw="_s});
    const BoxTexts c = texts(changes);
    // insert() replaces the text under an existing key, so the changes win over the defaults.
    for (auto it = c.cbegin(); it != c.cend(); ++it) t.insert(it.key(), it.value());
    return t;
}

void compareBoxes(const BoxTexts& got, const QStringList& expected)
{
    // Checks just the boxes named in the row; one missing from the result reads as empty. A failed
    // QVERIFY2 returns from this helper alone, so the calling test goes on, though it is still
    // marked as failed.
    const BoxTexts want = texts(expected);
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        QVERIFY2(got.value(it.key()) == it.value(),
                 qPrintable(u"%1: %2, expected %3"_s.arg(it.key(), got.value(it.key()), it.value())));
}

} // namespace

class TestTitlePrice : public QObject {
    Q_OBJECT
private slots:
    void cost_data();
    void cost();
    void costRefused_data();
    void costRefused();
    void goodsDiscount_data();
    void goodsDiscount();
    void cascadeRounding();
    void publicPrice_data();
    void publicPrice();
    void calprzBoxes_data();
    void calprzBoxes();
    void numericValue_data();
    void numericValue();
};

void TestTitlePrice::cost_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("nuovo");
    QTest::addColumn<QStringList>("expected");
    // 20 less 30% is 14, less 10% is 12,60; added together, the 40% would give 12,00. The average
    // cost and its date stay as they were.
    QTest::newRow("discounts 30, 10 and 0 in cascade")
        << QStringList{u"sco1w=30"_s, u"sco2w=10"_s} << false
        << QStringList{u"cosfiw=12,60"_s, u"cosbaw=20,00"_s, u"cosmpw=14,20"_s, u"dtcmpw="_s};
    // Ten copies are paid out of eleven: 22 x 10 / 11 = 20.
    QTest::newRow("goods discount 10+1 charges ten elevenths")
        << QStringList{u"przcow=22,00"_s, u"smw=10+1"_s} << false << QStringList{u"cosfiw=20,00"_s, u"cosbaw=22,00"_s};
    // 22 x 100 / 110 = 20, the same share as 10+1; goodsDiscount_data() checks the two numbers
    // themselves.
    QTest::newRow("100+10 is read whole: 100 over 110")
        << QStringList{u"przcow=22,00"_s, u"smw=100+10"_s} << false << QStringList{u"cosfiw=20,00"_s};
    // With nothing before the plus there is no discount to apply, and this is not a refusal,
    // unlike "+" alone.
    QTest::newRow("goods discount +5 changes nothing")
        << QStringList{u"przcow=22,00"_s, u"smw=+5"_s} << false << QStringList{u"cosfiw=22,00"_s};
    QTest::newRow("goods discount without plus changes nothing")
        << QStringList{u"przcow=22,00"_s, u"smw=10"_s} << false << QStringList{u"cosfiw=22,00"_s};
    // 20,00 + 0,5 = 20,50. The amount's own box is rewritten with three decimals, the cost with
    // two.
    QTest::newRow("additional amount shown with three decimals and added")
        << QStringList{u"addizw=0,5"_s} << false << QStringList{u"cosfiw=20,50"_s, u"addizw=0,500"_s};
    // 20 less 25% is 15. For a new title this replaces even the 14,20 already in the average-cost
    // box.
    QTest::newRow("a new title takes the finished cost as average cost, dated today")
        << QStringList{u"sco1w=25"_s} << true << QStringList{u"cosfiw=15,00"_s, u"cosmpw=15,00"_s, u"dtcmpw=15/03/2026"_s};
    // The title is not new, but an average cost of 0 counts as missing, so cost and date are set
    // in the same way.
    QTest::newRow("a stored title without an average cost takes the finished cost")
        << QStringList{u"sco1w=25"_s, u"cosmpw=0"_s} << false << QStringList{u"cosmpw=15,00"_s, u"dtcmpw=15/03/2026"_s};
    // The public price is given because it is the one box that may not be empty:
    // costRefused_data() has it refused. The empty discounts come back as "0", the additional
    // amount as "0,000".
    QTest::newRow("empty boxes become zero; the public price is reformatted")
        << QStringList{u"sco1w="_s, u"sco2w="_s, u"addizw="_s, u"scontow="_s, u"przpuw=19"_s} << false
        << QStringList{u"cosfiw=20,00"_s, u"scontow=0"_s, u"sco1w=0"_s, u"addizw=0,000"_s, u"przpuw=19,00"_s};
    // 1250 less 20% is 1000, shown without a thousands point, since calcola() refuses a text such
    // as 1.250,00.
    QTest::newRow("a thousand and more, shown as the boxes read it back")
        << QStringList{u"przcow=1250,00"_s, u"sco1w=20"_s} << false
        << QStringList{u"cosfiw=1000,00"_s, u"cosbaw=1250,00"_s};
}

void TestTitlePrice::cost()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, nuovo);
    QFETCH(QStringList, expected);
    // calcola() works in place: it reads this map, writes the figures back into it and returns a
    // refusal only when it cannot go on.
    BoxTexts boxes = costBoxes(changes);
    const std::optional<Refusal> r = calcola(boxes, nuovo, kToday);
    // The message may be read only when there is a refusal, as an empty optional must not be
    // dereferenced.
    QVERIFY2(!r, r ? qPrintable(r->message) : "");
    compareBoxes(boxes, expected);
}

void TestTitlePrice::costRefused_data()
{
    // Each row names the box at fault and the message; costRefused() starts from the valid boxes,
    // so the changed text is what causes the refusal.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("cover price") << QStringList{u"przcow=venti"_s} << u"przcow"_s << kPrezzoCopertina;
    // The point is not accepted as a thousands mark in an amount; the comma is the decimal sign.
    QTest::newRow("cover price with points parting thousands")
        << QStringList{u"przcow=1.250,00"_s} << u"przcow"_s << kPrezzoCopertina;
    QTest::newRow("cover price with five decimals") << QStringList{u"przcow=12,55555"_s} << u"przcow"_s << kPrezzoCopertina;
    QTest::newRow("sale discount") << QStringList{u"scontow=x"_s} << u"scontow"_s << kSconto;
    QTest::newRow("empty public price, every cost box valid")
        << QStringList{u"przpuw="_s} << u"przpuw"_s << kPrezzoPubblico;
    // The finished cost is a result, yet its old text is still read and must be a number.
    QTest::newRow("finished cost") << QStringList{u"cosfiw=?"_s} << u"cosfiw"_s << kDatiNumerici;
    QTest::newRow("first discount") << QStringList{u"sco1w=3o"_s} << u"sco1w"_s << kDatiNumerici;
    QTest::newRow("third discount") << QStringList{u"sco3w=1,2,3"_s} << u"sco3w"_s << kDatiNumerici;
    QTest::newRow("additional amount") << QStringList{u"addizw=abc"_s} << u"addizw"_s << kDatiNumerici;
    // Both boxes are wrong, and the public price is reported because it is checked before the
    // second discount.
    QTest::newRow("the first failing box wins") << QStringList{u"sco2w=x"_s, u"przpuw="_s} << u"przpuw"_s << kPrezzoPubblico;
    // Discounts outside 0 to 100 have their own message, apart from the one for text that is not a
    // number.
    QTest::newRow("discount over 100") << QStringList{u"sco2w=120"_s} << u"sco2w"_s << kScontoFuoriMisura;
    QTest::newRow("negative discount") << QStringList{u"sco1w=-10"_s} << u"sco1w"_s << kScontoFuoriMisura;
    QTest::newRow("negative sale discount") << QStringList{u"scontow=-1"_s} << u"scontow"_s << kScontoFuoriMisura;
    // Both sides count as zero, leaving nothing to divide by, so the text is refused just like
    // 0+0.
    QTest::newRow("goods discount with nothing") << QStringList{u"smw=+"_s} << u"smw"_s << kScontoMerce;
    QTest::newRow("goods discount 0+0") << QStringList{u"smw=0+0"_s} << u"smw"_s << kScontoMerce;
    QTest::newRow("goods discount with a negative") << QStringList{u"smw=-1+5"_s} << u"smw"_s << kScontoMerce;
    // Well formed, but the first number is too large to be accepted.
    QTest::newRow("goods discount beyond its numbers") << QStringList{u"smw=40000+1"_s} << u"smw"_s << kScontoMerce;
}

void TestTitlePrice::costRefused()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, box);
    QFETCH(QString, message);
    // A known finished cost is added last, so it wins over the row's own. The append changes the
    // list itself, and the next line puts back the "?" for the one row that tests this box.
    BoxTexts boxes = costBoxes(changes << u"cosfiw=7,77"_s);
    if (changes.contains(u"cosfiw=?"_s)) boxes.insert(u"cosfiw"_s, u"?"_s);
    const std::optional<Refusal> r = calcola(boxes, false, kToday);
    QVERIFY(r);
    QCOMPARE(r->column, box);
    QCOMPARE(r->message, message);
    // Refusals are shown as information, not as errors.
    QCOMPARE(r->style, int(Msg::Information));
    // Nothing is worked out on a refusal.
    if (box != u"cosfiw") QCOMPARE(boxes.value(u"cosfiw"_s), u"7,77"_s);
}

void TestTitlePrice::goodsDiscount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("esito");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("m");
    // The outcomes are passed as int, a type QTest columns handle without further registration.
    const int nessuno = int(ScontoMerce::Esito::Nessuno), applica = int(ScontoMerce::Esito::Applica),
              nonValido = int(ScontoMerce::Esito::NonValido);
    QTest::newRow("10+1") << u"10+1"_s << applica << qint64(10) << qint64(1);
    QTest::newRow("100+10 whole") << u"100+10"_s << applica << qint64(100) << qint64(10);
    QTest::newRow("blanks around") << u" 3 + 1 "_s << applica << qint64(3) << qint64(1);
    // 2.5 and 1.5 both become 2, because a half goes to the even neighbour.
    QTest::newRow("a point is a decimal sign; halves to even") << u"2.5+1.5"_s << applica << qint64(2) << qint64(2);
    // n and m mean nothing in rows that do not apply a discount; goodsDiscount() skips them there.
    QTest::newRow("+5") << u"+5"_s << nessuno << qint64(0) << qint64(0);
    QTest::newRow("no plus") << u"10"_s << nessuno << qint64(0) << qint64(0);
    QTest::newRow("empty") << QString() << nessuno << qint64(0) << qint64(0);
    // Nothing is free, but the outcome is still Applica: ten out of ten are paid.
    QTest::newRow("10+0 charges every copy") << u"10+0"_s << applica << qint64(10) << qint64(0);
    QTest::newRow("letters count as zero") << u"x+y"_s << nonValido << qint64(0) << qint64(0);
    // The two numbers add up to zero, and a negative one is refused in any case.
    QTest::newRow("negative m") << u"5+-5"_s << nonValido << qint64(0) << qint64(0);
}

void TestTitlePrice::goodsDiscount()
{
    QFETCH(QString, text);
    QFETCH(int, esito);
    QFETCH(qint64, n);
    QFETCH(qint64, m);
    const ScontoMerce s = leggiScontoMerce(text);
    QCOMPARE(int(s.esito), esito);
    if (s.esito == ScontoMerce::Esito::Applica) {
        QCOMPARE(s.n, n);
        QCOMPARE(s.m, m);
    }
}

void TestTitlePrice::cascadeRounding()
{
    // Each discount is rounded to four decimals before it is taken off; the
    // goods discount's share to five decimals, then four.
    const double sconti[3]{33.33, 0, 0};
    const Currency base = *Currency::parse(u"19,99");
    // 33,33% of 19,99 is 6,662667, rounded to 6,6627; taken off, it leaves 13,3273.
    QCOMPARE(costoFinito(base, sconti, {}, Currency()), *Currency::parse(u"13,3273"));
    ScontoMerce tre{ScontoMerce::Esito::Applica, 3, 1};
    // Three copies out of four are paid: 13,3273 x 3 / 4 = 9,995475, which comes to 9,9955.
    QCOMPARE(costoFinito(base, sconti, tre, Currency()), *Currency::parse(u"9,9955"));
    const double due[3]{10, 10, 0};
    // 9,99 less 0,999 is 8,991; less 0,8991 it is 8,0919. The additional 0,5 goes on last, so it
    // is not discounted.
    QCOMPARE(costoFinito(*Currency::parse(u"9,99"), due, {}, *Currency::parse(u"0,5")), *Currency::parse(u"8,5919"));
}

void TestTitlePrice::publicPrice_data()
{
    // Each row gives the cover price, the discount in percent, whether the price endings apply,
    // and the price expected.
    QTest::addColumn<double>("cover");
    QTest::addColumn<double>("discount");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<double>("expected");
    QTest::newRow("9,90 to 10,00") << 9.90 << 0.0 << true << 10.0;
    QTest::newRow("10,50 stays (whole part 10, lower bands)") << 10.50 << 0.0 << true << 10.50;
    QTest::newRow("10,60 to 10,80 (whole part 10)") << 10.60 << 0.0 << true << 10.80;
    // The same cents as the row before, but with a whole part of 12 the price goes up to the next
    // whole amount instead of to ,80.
    QTest::newRow("12,60 to 13,00") << 12.60 << 0.0 << true << 13.0;
    QTest::newRow("12,30 to 12,50") << 12.30 << 0.0 << true << 12.50;
    // This row and the next fix the edge of a band: ,30 is already an ending, and one cent more
    // goes up to ,50.
    QTest::newRow("9,30 stays on its ending") << 9.30 << 0.0 << true << 9.30;
    QTest::newRow("9,31 to 9,50") << 9.31 << 0.0 << true << 9.50;
    QTest::newRow("9,51 stays") << 9.51 << 0.0 << true << 9.51;
    QTest::newRow("9,81 to 10,00") << 9.81 << 0.0 << true << 10.0;
    // 9,81 goes up to 10,00 while 1,81 is left alone, so the same cents do not give the same
    // result at each price.
    QTest::newRow("1,81 stays") << 1.81 << 0.0 << true << 1.81;
    QTest::newRow("10,00 less 7 = 9,30") << 10.0 << 7.0 << true << 9.30;
    // 25 less 15% is 21,25, and the ending lifts it to 21,50. With rounding off, a later row
    // expects the 21,25 itself.
    QTest::newRow("25,00 less 15 to 21,50") << 25.0 << 15.0 << true << 21.50;
    // 12 less 15% is 10,20, which goes to 10,50: the upper bands apply although the result has a
    // whole part of 10.
    QTest::newRow("12,00 less 15 to 10,50 (upper bands)") << 12.0 << 15.0 << true << 10.50;
    QTest::newRow("12,00 less 5 to 11,50") << 12.0 << 5.0 << true << 11.50;
    // 8 less 5% is 7,60, then up to 7,80.
    QTest::newRow("8,00 less 5 to 7,80") << 8.0 << 5.0 << true << 7.80;
    QTest::newRow("not rounded: 25,00 less 15 = 21,25") << 25.0 << 15.0 << false << 21.25;
    // Half of 10,25 is 5,125; the tie goes to the even cent, 5,12.
    QTest::newRow("not rounded: to the cent, ties to even") << 10.25 << 50.0 << false << 5.12;
}

void TestTitlePrice::publicPrice()
{
    QFETCH(double, cover);
    QFETCH(double, discount);
    QFETCH(bool, rounded);
    QFETCH(double, expected);
    // Both sides pass through Currency so that tiny binary differences between doubles do not fail
    // the comparison.
    QCOMPARE(Currency::fromDouble(prezzoPubblico(cover, discount, rounded)), Currency::fromDouble(expected));
}

void TestTitlePrice::calprzBoxes_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("refusedBox");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");
    // 25 less 15% is 21,25, raised to 21,50. The result replaces the old public price, and the
    // other two boxes are rewritten with two decimals.
    QTest::newRow("worked out and shown")
        << QStringList{u"przcow=25"_s, u"scontow=15"_s, u"przpuw=0"_s} << QString() << QString()
        << QStringList{u"przpuw=21,50"_s, u"przcow=25,00"_s, u"scontow=15,00"_s};
    // The empty discount counts as 0 and stays empty here, whereas calcola() writes "0" into the
    // same box.
    QTest::newRow("a discount of 0 shows as an empty box")
        << QStringList{u"przcow=9,9"_s, u"scontow="_s, u"przpuw=0"_s} << QString() << QString()
        << QStringList{u"przpuw=10,00"_s, u"scontow="_s};
    // There is nothing to work from, so the typed 7,5 is kept and only gets its two decimals.
    QTest::newRow("a cover price of 0 leaves the public price, reformatted")
        << QStringList{u"przcow=0"_s, u"scontow=5"_s, u"przpuw=7,5"_s} << QString() << QString()
        << QStringList{u"przpuw=7,50"_s, u"przcow=0,00"_s};
    // An empty cover price is refused, unlike a typed 0. The old public price must stay.
    QTest::newRow("empty cover price")
        << QStringList{u"przcow="_s, u"scontow=5"_s, u"przpuw=1"_s} << u"przcow"_s << kPrezzoCopertina
        << QStringList{u"przpuw=1"_s};
    // The message differs from the one calcola() gives for this box, so each routine needs its own
    // row.
    QTest::newRow("sale discount not a number")
        << QStringList{u"przcow=10"_s, u"scontow=dieci"_s, u"przpuw=1"_s} << u"scontow"_s << kScontoVendita
        << QStringList{u"przpuw=1"_s};
    QTest::newRow("sale discount over 100")
        << QStringList{u"przcow=10"_s, u"scontow=101"_s, u"przpuw=1"_s} << u"scontow"_s << kScontoFuoriMisura
        << QStringList{u"przpuw=1"_s};
}

void TestTitlePrice::calprzBoxes()
{
    QFETCH(QStringList, given);
    QFETCH(QString, refusedBox);
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    BoxTexts boxes = texts(given);
    const std::optional<Refusal> r = calprz(boxes, true);
    // An empty box name in the row means that no refusal is expected.
    QCOMPARE(r.has_value(), !refusedBox.isEmpty());
    if (r) {
        QCOMPARE(r->column, refusedBox);
        QCOMPARE(r->message, message);
    }
    // Runs after a refusal too, where it shows that the public price was left as it was.
    compareBoxes(boxes, expected);
}

void TestTitlePrice::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << u"12"_s << 12.0;
    // Blanks are dropped even between digits, so "1 2" reads as 12.
    QTest::newRow("blanks skipped") << u" 1 2 "_s << 12.0;
    QTest::newRow("point is the decimal sign") << u"3.5"_s << 3.5;
    // The opposite of the amount boxes, where the comma is the decimal sign: here it stops the
    // reading, and 3,5 gives 3.
    QTest::newRow("a comma ends the number") << u"3,5"_s << 3.0;
    QTest::newRow("letters end it") << u"12 copie"_s << 12.0;
    // Text with no leading number gives 0 and not an error, in line with "x+y" being treated as
    // 0+0.
    QTest::newRow("no number") << u"abc"_s << 0.0;
    QTest::newRow("sign") << u"-4"_s << -4.0;
}

void TestTitlePrice::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingDecimal(text), value);
}

// No widgets are involved, so this main does without a GUI application.
QTEST_GUILESS_MAIN(TestTitlePrice)
#include "tst_titleprice.moc"
