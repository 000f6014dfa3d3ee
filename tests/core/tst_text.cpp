#include "core/currency.h"
#include "core/fixedtext.h"
#include "core/paths.h"
#include "core/textconv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestText : public QObject {
    Q_OBJECT
private slots:
    void fixedTexts();
    void togliPunti_data();
    void togliPunti();
    void puntoVirgola_data();
    void puntoVirgola();
    void filtraTesto_data();
    void filtraTesto();
    void pulisciTesto_data();
    void pulisciTesto();
    void windowsPaths();
    void pathsWithinTheBase();
    void windows1252();
};

void TestText::fixedTexts()
{
    FixedText<30> name = u"ALFA";
    QCOMPARE(name.str().size(), 30);
    QVERIFY(name.str().startsWith(u"ALFA "));
    QVERIFY(name == u"ALFA");
    QCOMPARE(name.trimmed(), QStringLiteral("ALFA"));
    name = QString(40, u'x');
    QCOMPARE(name.str(), QString(30, u'x'));
    FixedText<2> code;
    QCOMPARE(code.str(), QStringLiteral("  "));
    QVERIFY(code.isBlank());
    QCOMPARE(fixedText(u"abc", 5), QStringLiteral("abc  "));
    QCOMPARE(rightAligned(u"12", 5), QStringLiteral("   12"));
    QCOMPARE(rightTrimmed(u"ab  "), QStringLiteral("ab"));
}

void TestText::togliPunti_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("italian amount") << QVariant(QStringLiteral("1.234,56")) << "1234.56";
    QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,5")) << "12.5";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("double") << QVariant(12.5) << "12.5";
    QTest::newRow("integer") << QVariant(1234) << "1234";
    QTest::newRow("currency") << QVariant::fromValue(Currency::fromUnits(1234500)) << "123.45";
}

void TestText::togliPunti()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(togli_punti(value), text);
}

void TestText::puntoVirgola_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("blank and dot") << "1 234.50" << "1234,50";
    QTest::newRow("twenty characters keep fifteen") << "12345678901234567890" << "123456789012345";
    QTest::newRow("empty") << "" << "";
}

void TestText::puntoVirgola()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(punto_virgola(in), out);
}

void TestText::filtraTesto_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("argAfter");
    QTest::newRow("Città d'Arte") << "Città d'Arte" << "CITT  D ARTE" << "Città d'Arte";
    QTest::newRow("Perché") << "Perché" << "PERCH" << "Perché";
    QTest::newRow("punctuation") << "S.r.l. - Via Roma, 1/A" << "S R L    VIA ROMA  1 A" << "S.r.l. - Via Roma, 1/A";
    QTest::newRow("empty") << "" << "ABCD" << "ABCD";
    QTest::newRow("blank") << "   " << "ABCD" << "ABCD";
}

void TestText::filtraTesto()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, argAfter);
    QString arg = in;
    QCOMPARE(filtra_testo(arg), out);
    QCOMPARE(arg, argAfter);
}

void TestText::pulisciTesto_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("argAfter");
    QTest::newRow("Caffè <Roma>") << "Caffè <Roma>" << "Caffe  Roma " << "Caffe  Roma ";
    QTest::newRow("accents kept") << "Perché È" << "Perché È" << "Perché È";
    QTest::newRow("quotes and brackets") << "L'\"[a]/b?" << "L   a  b " << "L   a  b ";
    QTest::newRow("blank") << "   " << "" << "   ";
}

void TestText::pulisciTesto()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, argAfter);
    QString arg = in;
    QCOMPARE(pulisci_testo(arg), out);
    QCOMPARE(arg, argAfter);
}

void TestText::windowsPaths()
{
    const Paths p(QStringLiteral("/home/shop/quillmar"));
    QCOMPARE(p.map(u"C:\\kv\\log_01012026.txt"), QStringLiteral("/home/shop/quillmar/kv/log_01012026.txt"));
    QCOMPARE(p.map(u"\\kv\\client.mdb"), QStringLiteral("/home/shop/quillmar/kv/client.mdb"));
    QCOMPARE(p.map(u"c:\\meteor\\eacq.dat"), QStringLiteral("/home/shop/quillmar/meteor/eacq.dat"));
    QCOMPARE(p.controlDatabase(), QStringLiteral("/home/shop/quillmar/kv/client.db"));
}

// Names the clerk types are held under the base folder, links included.
void TestText::pathsWithinTheBase()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString base = root.path() + QStringLiteral("/quillmar");
    QVERIFY(QDir().mkpath(base + QStringLiteral("/kv")));
    QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/fuori")));
    const Paths p(base);
    QVERIFY(p.holds(p.map(u"C:\\kv\\clienti.db")));     // not there yet: the name decides
    QVERIFY(!p.holds(p.map(u"..\\fuori\\clienti.db")));
    QVERIFY(!p.holds(p.map(u"..\\quillmarX\\clienti.db"))); // a sibling sharing the prefix
    QVERIFY(!p.holds(p.file(u"")));                        // the base folder itself is no file in it
    QVERIFY(QFile::link(root.path() + QStringLiteral("/fuori"), base + QStringLiteral("/kv/uscita")));
    QVERIFY(!p.holds(p.map(u"kv\\uscita")));              // a link leading out
}

void TestText::windows1252()
{
    // Every byte the code page assigns, read and written back, is the same
    // byte; the five it leaves unassigned read as their own values.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all.append(char(b));
    QCOMPARE(fromWindows1252(all).size(), all.size());
    QCOMPARE(toWindows1252(fromWindows1252(all)), all);
    QCOMPARE(fromWindows1252("\x81\x9D"), QStringLiteral("\u0081\u009D"));
    QCOMPARE(fromWindows1252("\x80 citt\xE0 \x93Rossi\x94"), QStringLiteral("€ città “Rossi”"));
    QVERIFY(fromWindows1252(QByteArray()).isEmpty());
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
