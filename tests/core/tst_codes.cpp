/*
 * Runs the check digit, tax code and account functions over tables of texts and compares what they
 * return. Each check reads one row at a time, filled by the slot of the same name ending in _data,
 * so no row depends on another. The verdicts are plain words compared letter by letter, so a
 * change of wording breaks the checks too. The internal EAN check also sends its result back
 * through cifra_ean, which holds both functions to one check digit rule.
 */
#include "core/codes.h"

#include <QTest>

class TestCodes : public QObject {
    Q_OBJECT
private slots:
    void cifraEan_data();
    void cifraEan();
    void creaEanInterno_data();
    void creaEanInterno();
    void ctrPiva_data();
    void ctrPiva();
    void ctrCodfis_data();
    void ctrCodfis();
    void formaConto_data();
    void formaConto();
};

void TestCodes::cifraEan_data()
{
    QTest::addColumn<QString>("code");
    // What the argument holds after the call, since cifra_ean changes the text it is given:
    // thirteen digits come back cut to twelve.
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("result");
    // 978880451102: weighted sum 99 -> check 1.
    QTest::newRow("real ISBN") << "978880451102" << "978880451102" << "9788804511021";
    // Weighted sum 70 -> 0; 17 -> 3.
    QTest::newRow("sum 70") << "555558100000" << "555558100000" << "5555581000000";
    QTest::newRow("sum 17") << "200000000005" << "200000000005" << "2000000000053";
    QTest::newRow("13th digit ignored") << "2000000000059" << "200000000005" << "2000000000053";
    // The weights start from the left with no padding: 2 x 1 + 1 x 3 = 5, and 5 more reach 10.
    QTest::newRow("short code") << "21" << "21" << "215";
    // The letter adds nothing to the sum but stays in the result: 2 + 5 x 3 = 17, so the digit is
    // 3.
    QTest::newRow("non-digits count 0") << "2x0000000005" << "2x0000000005" << "2x00000000053";
}

void TestCodes::cifraEan()
{
    QFETCH(QString, code);
    QFETCH(QString, cut);
    QFETCH(QString, result);
    QCOMPARE(cifra_ean(code), result);
    QCOMPARE(code, cut);
}

void TestCodes::creaEanInterno_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    // A short code is set at the right of a 2 and zeros, giving 200000000005, whose sum 17 needs a
    // 3.
    QTest::newRow("single digit") << "5" << "2000000000053";
    QTest::newRow("single digit padded") << "5            " << "2000000000053";
    QTest::newRow("twelve digits and a blank") << "978880451102 " << "9788804511021";
    // Without a blank the typed digits are not used: the result is that of an empty code, a 2 and
    // zeros, whose sum 2 needs an 8.
    QTest::newRow("thirteen, no blank") << "9788804511021" << "2000000000008";
    QTest::newRow("empty") << "" << "2000000000008";
}

void TestCodes::creaEanInterno()
{
    QFETCH(QString, code);
    QFETCH(QString, result);
    QCOMPARE(crea_ean_interno(code), result);
    // A named copy, as cifra_ean works on the caller's own text and result is still needed for the
    // comparison.
    QString twelve = result.left(12);
    QCOMPARE(cifra_ean(twelve), result);   // the same rule as cifra_ean
}

void TestCodes::ctrPiva_data()
{
    QTest::addColumn<QString>("piva");
    QTest::addColumn<QString>("result");
    // Of the first ten digits the odd places add 25; the even ones, doubled and less 9 when above
    // 9, add 22. The total 47 needs a 3.
    QTest::newRow("valid") << "12345678903" << "OK";
    QTest::newRow("second valid") << "00743110157" << "OK";
    QTest::newRow("wrong check") << "12345678901" << "NO";
    QTest::newRow("eleven blanks") << "           " << "NO";
    // Zeros add up to 0 and so satisfy the check digit; the refusal has to come from a rule of its
    // own.
    QTest::newRow("eleven zeros") << "00000000000" << "NO";
    QTest::newRow("ten digits") << "1234567890" << "NO";
    QTest::newRow("twelve digits") << "123456789031" << "NO";
    QTest::newRow("letter") << "1234567890A" << "NO";
    QTest::newRow("empty") << "" << "NO";
}

void TestCodes::ctrPiva()
{
    QFETCH(QString, piva);
    QFETCH(QString, result);
    QCOMPARE(ctr_piva(piva), result);
}

void TestCodes::ctrCodfis_data()
{
    QTest::addColumn<QString>("cf");
    QTest::addColumn<QString>("result");
    // The fifteen characters are worth 122 in all, which leaves 18 when divided by 26: the letter
    // S, counting A as 0.
    QTest::newRow("valid") << "RSSMRA85T10A562S" << "CORRETTO";
    QTest::newRow("lower case") << "rssmra85t10a562s" << "CORRETTO";
    QTest::newRow("wrong check") << "RSSMRA85T10A562T" << "ERRATO";
    QTest::newRow("15 characters") << "RSSMRA85T10A562" << "ERRATO";
    QTest::newRow("17 characters") << "RSSMRA85T10A562SX" << "ERRATO";
    QTest::newRow("empty") << "" << "ERRATO";
    QTest::newRow("blank inside") << "RSSMRA85 10A562S" << "ERRATO";
    QTest::newRow("hyphen inside") << "RSSMRA85-10A562S" << "ERRATO";
}

void TestCodes::ctrCodfis()
{
    QFETCH(QString, cf);
    QFETCH(QString, result);
    QCOMPARE(ctr_codfis(cf), result);
}

void TestCodes::formaConto_data()
{
    QTest::addColumn<int>("gruppo");
    QTest::addColumn<int>("conto");
    QTest::addColumn<double>("sottoconto");
    QTest::addColumn<QString>("texts");
    QTest::newRow("3 5 42") << 3 << 5 << 42.0 << "03 05 000042";
    QTest::newRow("12 30 4") << 12 << 30 << 4.0 << "12 30 000004";
    QTest::newRow("six digits") << 1 << 1 << 123456.0 << "01 01 123456";
    // A figure wider than its field loses digits on the right, so 123 becomes 12 and is no longer
    // the same number.
    QTest::newRow("too long keeps first digits") << 123 << 7 << 1234567.0 << "12 07 123456";
}

void TestCodes::formaConto()
{
    QFETCH(int, gruppo);
    QFETCH(int, conto);
    QFETCH(double, sottoconto);
    QFETCH(QString, texts);
    const ContoTesti t = forma_conto(gruppo, conto, sottoconto);
    QCOMPARE(t.gruppo + u' ' + t.conto + u' ' + t.sottoconto, texts);
}

QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
