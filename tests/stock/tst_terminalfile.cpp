#include "stock/handheld/terminalfile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Terminale;

class TstTerminalFile : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void widthPadsAndCuts();
    void manyLines();
    void windows1252();
    void fields();
    void malformed_data();
    void malformed();
    void progressStep_data();
    void progressStep();
};

void TstTerminalFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("kinds");
    const QStringList three{u"TF"_s, u"RF"_s, u"BR"_s};
    QTest::newRow("CR") << QByteArray("TF\rRF\rBR\r") << three;
    QTest::newRow("CR LF") << QByteArray("TF\r\nRF\r\nBR\r\n") << three;
    QTest::newRow("LF alone") << QByteArray("TF\nRF\nBR\n") << three;
    QTest::newRow("no final end") << QByteArray("TF\r\nRF\r\nBR") << three;
    QTest::newRow("mixed") << QByteArray("TF\nRF\r\nBR\r") << three;
    QTest::newRow("empty lines count") << QByteArray("TF\r\n\r\nBR\r\n") << QStringList{u"TF"_s, u"  "_s, u"BR"_s};
    QTest::newRow("CR then LF line") << QByteArray("TF\r\r\nBR") << QStringList{u"TF"_s, u"  "_s, u"BR"_s};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TstTerminalFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, kinds);
    const auto recs = leggiRecord(bytes, 206);
    QStringList got;
    for (const auto& r : recs) {
        QCOMPARE(r.testo.size(), 206);
        got << r.tipo();
    }
    QCOMPARE(got, kinds);
    for (int i = 0; i < recs.size(); ++i) QCOMPARE(recs[i].riga, qint64(i + 1));
}

void TstTerminalFile::widthPadsAndCuts()
{
    const QByteArray longLine = "TF" + QByteArray(300, '7');
    const auto recs = leggiRecord("TF12\r\n" + longLine, 206);
    QCOMPARE(recs.size(), 2);
    QCOMPARE(recs[0].testo, u"TF12"_s + QString(202, u' '));
    QCOMPARE(recs[1].testo, u"TF"_s + QString(204, u'7'));
}

void TstTerminalFile::manyLines()
{
    QByteArray bytes;
    for (int i = 0; i < 32768; ++i) bytes += "BR\r\n";
    const auto recs = leggiRecord(bytes, 206);
    QCOMPARE(recs.size(), 32768);
    QCOMPARE(recs.last().riga, qint64(32768));
}

void TstTerminalFile::windows1252()
{
    const auto recs = leggiRecord(QByteArray("TF\x80\xe8"), 6);
    QCOMPARE(recs[0].testo, u"TF€è  "_s);
}

void TstTerminalFile::fields()
{
    // carrier, number, date, time, amount in hundredths, price in thousandths
    const Record r{1, (u"TF012001230503120930xx00012345012500  "_s).leftJustified(206, u' ')};
    Campi c(r, u"UPLOAD.D"_s);
    QCOMPARE(c.numero(3, u"trasportatore"_s), qint64(12));
    QCOMPARE(c.numero(5, u"numero"_s), qint64(123));
    QCOMPARE(c.data(u"data"_s), QDate(2012, 3, 5));
    QCOMPARE(c.ora(4, u"ora"_s), u"09:30"_s);
    QCOMPARE(c.testo(2, u"x"_s), u"xx"_s);
    QCOMPARE(c.decimali(8, 2, u"importo"_s), Currency::fromUnits(1234500));
    QCOMPARE(c.decimali(7, 3, u"prezzo"_s), Currency::fromUnits(125000));
    QCOMPARE(c.numero(2, u"vuoto"_s), qint64(0));   // blanks read as 0
    QVERIFY(!c.errore());

    const Record y{1, (u"TF311229"_s).leftJustified(206, u' ')};
    Campi c2(y, u"f"_s);
    QCOMPARE(c2.data(u"data"_s), QDate(2029, 12, 31));
    Campi c3(Record{1, u"TF010130"_s.leftJustified(206)}, u"f"_s);
    QCOMPARE(c3.data(u"data"_s), QDate(1930, 1, 1));
}

void TstTerminalFile::malformed_data()
{
    QTest::addColumn<QString>("field");   // after "TF" on line 3
    QTest::addColumn<int>("kind");        // 0 number, 1 date, 2 time, 3 text
    QTest::newRow("letter in a number") << u"0A1"_s << 0;
    QTest::newRow("sign in a number") << u"-12"_s << 0;
    QTest::newRow("not a real day") << u"310212"_s << 1;
    QTest::newRow("month 13") << u"011312"_s << 1;
    QTest::newRow("blank date") << u"      "_s << 1;
    QTest::newRow("hour 24") << u"2400"_s << 2;
    QTest::newRow("minute 60") << u"1260"_s << 2;
    QTest::newRow("control character") << u"a\tb"_s << 3;
}

void TstTerminalFile::malformed()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    const QByteArray bytes = "XX\r\nXX\r\nTF" + field.toLatin1() + "\r\n";
    const auto recs = leggiRecord(bytes, 206);
    Campi c(recs[2], u"/kv/UPLOAD.D"_s);
    switch (kind) {
    case 0: QCOMPARE(c.numero(3, u"Codice"_s), qint64(0)); break;
    case 1: QVERIFY(!c.data(u"Codice"_s).isValid()); break;
    case 2: QVERIFY(c.ora(8, u"Codice"_s).isEmpty()); break;
    default: QVERIFY(c.testo(3, u"Codice"_s).isEmpty()); break;
    }
    c.numero(3, u"Dopo"_s);   // a later error does not replace the first
    QVERIFY(c.errore());
    QCOMPARE(c.errore()->messaggio(), u"ATTENZIONE !!! File /kv/UPLOAD.D, riga 3: Codice non valido ..."_s);
}

void TstTerminalFile::progressStep_data()
{
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint32>("step");
    QTest::newRow("3") << qint64(3) << 333;
    QTest::newRow("6") << qint64(6) << 167;
    QTest::newRow("400 half to even") << qint64(400) << 2;
    QTest::newRow("2000 half to even") << qint64(2000) << 0;
    QTest::newRow("80 half to even up") << qint64(80) << 12;   // 12.5
    QTest::newRow("none") << qint64(0) << 0;
}

void TstTerminalFile::progressStep()
{
    QFETCH(qint64, lines);
    QFETCH(qint32, step);
    QCOMPARE(passoAvanzamento(lines), step);
}

QTEST_APPLESS_MAIN(TstTerminalFile)
#include "tst_terminalfile.moc"
