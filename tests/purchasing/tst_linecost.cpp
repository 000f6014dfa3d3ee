// The finished cost of an order line from its boxes: the discount cascade,
// the goods discount read from its first five characters, the CONAI levy,
// the re-displayed base cost and the refusals.

#include "purchasing/linecost.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Feeds the text of an order line's cost boxes to calcos and compares the boxes it hands back, so
// parsing, arithmetic and formatting are pinned down together without a window or a database.
// calcos_data lays out the cases; calcos takes one row at a time, cuts the discounts text into
// three boxes and runs the computation. Results are compared as text, so the decimal comma and the
// number of places count too. A row that names a box in avviso also says which costs the boxes
// show after the refusal.
class TestLineCost : public QObject {
    Q_OBJECT
private slots:
    // The worked example runs the whole chain: 20 less 30 % is 14, less 10 % is 12,60, times 10/11
    // is 11,45, plus the levy of 0,05 makes 11,50.
    void calcos_data()
    {
        QTest::addColumn<QString>("costob");
        QTest::addColumn<QString>("sconti");   // "d1/d2/d3"
        QTest::addColumn<QString>("sm");
        QTest::addColumn<QString>("conai");
        QTest::addColumn<QString>("costof");   // as typed before
        QTest::addColumn<QString>("finito");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("avviso");   // the box refused, if any
        QTest::newRow("worked example") << u"20,00"_s << u"30/10/0"_s << u"10+1"_s << u"0,05"_s << u"1"_s << u"11,50"_s
                                        << u"20,00"_s << QString();
        // The boxes are read back: no points parting thousands.
        QTest::newRow("thousands") << u"1234,5"_s << u"0/0/0"_s << QString() << QString() << u"1"_s << u"1234,50"_s
                                   << u"1234,50"_s << QString();
        QTest::newRow("2+1") << u"30"_s << u"0/0/0"_s << u"2+1"_s << QString() << u"1"_s << u"20,00"_s << u"30,00"_s
                             << QString();
        QTest::newRow("10+10") << u"30"_s << u"0/0/0"_s << u"10+10"_s << QString() << u"1"_s << u"15,00"_s << u"30,00"_s
                               << QString();
        // The sixth character is cut off: 101 × 100/101 gives 100,00, where the full 100+10 would
        // give 91,82.
        QTest::newRow("100+10 reads 100+1") << u"101"_s << u"0/0/0"_s << u"100+10"_s << QString() << u"1"_s << u"100,00"_s
                                            << u"101,00"_s << QString();
        QTest::newRow("+5 no discount") << u"30"_s << u"0/0/0"_s << u"+5"_s << QString() << u"1"_s << u"30,00"_s
                                        << u"30,00"_s << QString();
        QTest::newRow("10+0 rounds only") << u"10"_s << u"0/0/0"_s << u"10+0"_s << QString() << u"1"_s << u"10,00"_s
                                          << u"10,00"_s << QString();
        QTest::newRow("no + in five") << u"30"_s << u"0/0/0"_s << u"123456+1"_s << QString() << u"1"_s << u"30,00"_s
                                      << u"30,00"_s << QString();
        // 5 + -5 would be the divisor, so the goods discount is refused in its box; the costs
        // still come back as if it were absent.
        QTest::newRow("sum zero refused") << u"30"_s << u"0/0/0"_s << u"5+-5"_s << QString() << u"1"_s << u"30,00"_s
                                          << u"30,00"_s << u"smw"_s;
        QTest::newRow("discounts 100") << u"30"_s << u"100/0/0"_s << QString() << u"0,07"_s << u"1"_s << u"0,07"_s
                                       << u"30,00"_s << QString();
        // Blanks before a number are no part of it; blanks alone read 0.
        QTest::newRow("leading blank base") << u" 15"_s << u"0/0/0"_s << QString() << QString() << u"1"_s << u"15,00"_s
                                            << u"15,00"_s << QString();
        QTest::newRow("blank base") << u"   "_s << u"0/0/0"_s << QString() << QString() << u"1"_s << u"0,00"_s
                                    << u"0,00"_s << QString();
        // The base comes back as typed, 20 and not 20,00: this refusal leaves the base cost box
        // unformatted.
        QTest::newRow("finished cost empty") << u"20"_s << u"0/0/0"_s << QString() << QString() << QString() << u"0,00"_s
                                             << u"20"_s << u"costofw"_s;
        // 20,50 less 12,5 % is 17,9375, plus 0,50 is 18,4375, shown as 18,44.
        QTest::newRow("points as decimal signs") << u"20.50"_s << u"12.5/0/0"_s << QString() << u"0.5"_s << u"1"_s
                                                 << u"18,44"_s << u"20,50"_s << QString();
        QTest::newRow("empty discounts read 0") << u"20"_s << u"//"_s << QString() << QString() << u"1"_s << u"20,00"_s
                                                << u"20,00"_s << QString();
        QTest::newRow("discount not a number") << u"20"_s << u"abc/50/0"_s << QString() << u"x"_s << u"1"_s
                                               << u"10,00"_s << u"20,00"_s << QString();
    }
    void calcos()
    {
        QFETCH(QString, costob);
        QFETCH(QString, sconti);
        QFETCH(QString, sm);
        QFETCH(QString, conai);
        QFETCH(QString, costof);
        QFETCH(QString, finito);
        QFETCH(QString, base);
        QFETCH(QString, avviso);
        // Empty parts are kept, so // still yields three boxes; a row needs both slashes, or d[1]
        // and d[2] would be out of range.
        const QStringList d = sconti.split(u'/');
        const EsitoCosto e = Purchasing::Ordini::calcos(BoxCosto{costob, d[0], d[1], d[2], sm, conai, costof});
        QCOMPARE(e.box.costofw, finito);
        QCOMPARE(e.box.costobw, base);
        QCOMPARE(e.avviso ? e.avviso->column : QString(), avviso);
        if (avviso == u"costofw") QCOMPARE(e.avviso->message, kCostoFinito);
        if (conai.isEmpty()) QCOMPARE(e.box.conaiw, u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestLineCost)
#include "tst_linecost.moc"
