#pragma once
// The invoice totals and the bytes the register gets for each: a _data()
// table of columns "totale" (as typed) and "bytes" (empty: refused, nothing
// sent).

#include <QtTest>

inline void receiptVectors()
{
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1.234,50") << QStringLiteral("1234,50") << QByteArray("123450H1R");
    QTest::newRow("0,50") << QStringLiteral("0,50") << QByteArray("050H1R");
    QTest::newRow("0") << QStringLiteral("0") << QByteArray("000H1R");
    QTest::newRow("-12,00") << QStringLiteral("-12") << QByteArray("9M1200H1R");
    QTest::newRow("999.999,99") << QStringLiteral("999999,99") << QByteArray("99999999H1R");
    QTest::newRow("-99.999,99") << QStringLiteral("-99999,99") << QByteArray("9M9999999H1R");
    QTest::newRow("1.000.000,00 refused") << QStringLiteral("1000000") << QByteArray();
    QTest::newRow("-100.000,00 refused") << QStringLiteral("-100000") << QByteArray();
}
