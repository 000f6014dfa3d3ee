// A text field of an outside file read by its rule: line ends and tabs a
// blank and other control characters dropped in a text, a control
// character refusing a code, a text past its field cut or refused, blanks
// past it dropped first; a stored text as a written record holds it; a text
// without what XML 1.0 forbids; a number refused for a control character.

#include "core/filetexts.h"
#include "core/filevalues.h"

#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextRule)

class TestFileTexts : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextRule>("rule");
        QTest::addColumn<QString>("expected");   // the text read, or "refused: " and why
        const TextRule words{TextKind::Text, 10, TooLong::Cut};
        const TextRule fitting{TextKind::Text, 10, TooLong::Refused};
        const TextRule key{TextKind::Code, 5, TooLong::Refused};
        QTest::newRow("plain") << u"ROSSI"_s << words << u"ROSSI"_s;
        QTest::newRow("line ends and a tab a blank") << u"A\rB\nC\tD"_s << words << u"A B C D"_s;
        QTest::newRow("escape, DEL, C1 dropped") << u"A\x1b" "B\x7f" "C\u0081D\u009d"_s << words << u"ABCD"_s;
        QTest::newRow("NUL dropped") << QString(u"A\0B"_s) << words << u"AB"_s;
        QTest::newRow("cut at the field") << u"ABCDEFGHIJK"_s << words << u"ABCDEFGHIJ"_s;
        QTest::newRow("cut after the control characters go") << u"ABC\x01\x02" "DEFGHIJ"_s << words << u"ABCDEFGHIJ"_s;
        QTest::newRow("exactly the field") << u"ABCDEFGHIJ"_s << fitting << u"ABCDEFGHIJ"_s;
        QTest::newRow("one past, refused") << u"ABCDEFGHIJK"_s << fitting << u"refused: più lungo di 10 caratteri"_s;
        QTest::newRow("blanks past the field dropped") << u"ABCDEFGHIJ   "_s << fitting << u"ABCDEFGHIJ"_s;
        QTest::newRow("a no-break space is no blank") << u"ABCDEFGHIJ\u00a0"_s << fitting << u"refused: più lungo di 10 caratteri"_s;
        QTest::newRow("code") << u"97888"_s << key << u"97888"_s;
        QTest::newRow("code with a carriage return") << u"978\r8"_s << key << u"refused: carattere di controllo 0x0D"_s;
        QTest::newRow("code with a tab") << u"978\t8"_s << key << u"refused: carattere di controllo 0x09"_s;
        QTest::newRow("code with a C1 code") << u"978\u00818"_s << key << u"refused: carattere di controllo 0x81"_s;
        QTest::newRow("code too long") << u"978880"_s << key << u"refused: più lungo di 5 caratteri"_s;
        QTest::newRow("no length of its own") << QString(300, u'x') << TextRule{} << QString(300, u'x');
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(TextRule, rule);
        QFETCH(QString, expected);
        const FieldText t = readText(text, rule);
        QCOMPARE(t.refused() ? u"refused: "_s + t.why : t.text, expected);
        if (t.refused()) QVERIFY(t.text.isEmpty());
    }

    void written()
    {
        QCOMPARE(recordText(u"IL NOME\r\nDELLA\tROSA\x1b\u0085"_s), u"IL NOME  DELLA ROSA"_s);
        QCOMPARE(recordText(u"Città € \u00a0"_s), u"Città € \u00a0"_s);
        QCOMPARE(xmlText(u"A\x01\x0b\x1f" "B\tC\nD\rE\uffffF\ufffeG"_s), u"AB\tC\nD\rEFG"_s);
        QCOMPARE(xmlText(QString(u"A"_s) + QChar(0xD800) + u"B"_s + QChar(0xDC00)), u"AB"_s);
        const QString pair = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(xmlText(pair), pair);
    }

    void refusedLines()
    {
        QCOMPARE(refusedText(u"codice"_s, u" 97\r88 "_s, readText(u"97\r88"_s, TextRule{TextKind::Code})),
                 u"codice non valido \"97<0x0D>88\" (carattere di controllo 0x0D)"_s);
        const FieldNumber n = readField(u"12\t"_s, FieldRules::price(EmptyField::Refused));
        QVERIFY(n.refused());
        QCOMPARE(refusedField(u"prezzo"_s, u"1\x1b" "2"_s, readField(u"1\x1b" "2"_s, FieldRules::price(EmptyField::Refused))),
                 u"prezzo non valido \"1<0x1B>2\" (carattere di controllo 0x1B)"_s);
    }
};

QTEST_APPLESS_MAIN(TestFileTexts)
#include "tst_filetexts.moc"
