// The catalogue file's lines: their kinds, the split into fields, the
// conversions of the fields, and the line reader over awkward files.

#include "exchange/linereader.h"
#include "exchange/pricat.h"
#include "pricatlines.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Exchange::Pricat;

// Lets LineKind travel through the QVariant-based columns of kinds_data. The macro belongs at
// global scope, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Exchange::Pricat::LineKind)

class TestPricat : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void split_data();
    void split();
    void shortLineAfterLongOne();
    void cutsApplyAfterEscapes();
    void numbers_data();
    void numbers();
    void vat_data();
    void vat();
    void dates();
    void codeAndPrefix_data();
    void codeAndPrefix();
    void nulBytesAndHugeLines();
    void lineEnds_data();
    void lineEnds();
    void longLinesAreCutAndPassed();
    void resumeAtAnOffset();
};

// Runs lineKind and countedAsTitle over the same raw lines. Both cut at each comma, escaped or
// not, and they part on one row: "Book " with a blank, which the count takes and the record
// refuses.
void TestPricat::kinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<bool>("counted");   // the update import's first pass

    // A record without overrides is already a title, with "Book" in field 8, so the rows below
    // change just the elements they are about.
    QTest::newRow("title record") << pricatRecord({}) << LineKind::Title << true;
    QTest::newRow("header") << "PRICAT,57,20250314,"_ba << LineKind::Header << false;
    QTest::newRow("header in other case") << "pricat,1,20250101,"_ba << LineKind::Header << false;
    QTest::newRow("PRICAT without a comma") << "PRICAT"_ba << LineKind::Other << false;
    QTest::newRow("LINE in other case") << "Line,1,,,9788800000000,,,Book,"_ba << LineKind::Other << false;
    // The eighth element is exact for the record and trimmed for the count.
    QTest::newRow("Book and a blank") << pricatRecord({{8, "Book "}}) << LineKind::Other << true;
    QTest::newRow("not a book") << pricatRecord({{8, "Cd"}}) << LineKind::Other << false;
    QTest::newRow("seven elements") << "LINE,1,,,9788800000000,,Book"_ba << LineKind::Other << false;
    // No comma closes the eighth element here, and the line is still a title. The kind therefore
    // does not follow Line, where text after the last comma is no field.
    QTest::newRow("eight elements") << "LINE,1,,,9788800000000,,,Book"_ba << LineKind::Title << true;
    // An escaped comma in fields 1-7 shifts the plain cut: its eighth element is field 7.
    QTest::newRow("escaped comma shifts the cut") << pricatRecord({{4, "a\\,b"}, {7, "Book"}, {8, "Cd"}})
                                                  << LineKind::Title << true;
    // The comma inside field 4 makes it two elements, which pushes "Book" from eighth to ninth
    // place. Both functions then miss it.
    QTest::newRow("escaped comma, book in field 8") << pricatRecord({{4, "a\\,b"}}) << LineKind::Other << false;
    QTest::newRow("empty") << QByteArray() << LineKind::Other << false;
}

void TestPricat::kinds()
{
    QFETCH(QByteArray, line);
    QFETCH(LineKind, kind);
    QFETCH(bool, counted);
    QCOMPARE(lineKind(line), kind);
    QCOMPARE(countedAsTitle(line), counted);
}

// "commas" counts separators, not escaped commas, and "field" is numbered from 1.
void TestPricat::split_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("commas");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");

    const QByteArray escaped = pricatRecord({{10, "Manuale di prova\\, seconda edizione"}});
    // The line holds 45 comma bytes, but the escaped one is text, so 44 are expected.
    QTest::newRow("escaped comma stays in one field, without its backslash")
        << escaped << 44 << 10 << u"Manuale di prova, seconda edizione"_s;
    QTest::newRow("the field after it") << escaped << 44 << 11 << QString();
    // The bytes are a, two backslashes, a comma: the pair becomes one backslash and is used up, so
    // the comma still separates.
    QTest::newRow("escaped backslash escapes nothing") << "a\\\\,b,"_ba << 2 << 1 << u"a\\"_s;
    QTest::newRow("after it") << "a\\\\,b,"_ba << 2 << 2 << u"b"_s;
    QTest::newRow("text after the last comma is never read") << "a,b,tail"_ba << 2 << 3 << QString();
    QTest::newRow("43 commas") << pricatRecord({{44, "x"}}, 43) << 43 << 43 << QString();
    QTest::newRow("45 commas: field 44 kept") << pricatRecord({{44, "x"}, {45, "y"}}, 45) << 45 << 44 << u"x"_s;
    QTest::newRow("no comma") << "LINE"_ba << 0 << 1 << QString();
    // In Windows-1252 the bytes E0 and 80 are "à" and "€". Read as UTF-8 they would be malformed.
    QTest::newRow("Windows code page") << "Citt\xE0 \x80,"_ba << 1 << 1 << u"Città €"_s;
    QTest::newRow("blanks kept") << " 978 ,"_ba << 1 << 1 << u" 978 "_s;
}

void TestPricat::split()
{
    QFETCH(QByteArray, line);
    QFETCH(int, commas);
    QFETCH(int, field);
    QFETCH(QString, text);
    const Line r(line);
    QCOMPARE(r.commas(), commas);
    // The length is that of the raw line in bytes, backslashes included, not of the unescaped
    // text.
    QCOMPARE(r.length(), line.size());
    QCOMPARE(r.field(field), text);
    // QString treats null and empty as equal, so the comparison above passes for either and the
    // null check has to stand alone.
    QVERIFY(!r.field(field).isNull());   // an empty field is written as empty text
}

// Splits a second line into the same Line object. Values of the longer first line, such as the 22
// in field 33, must not show through in fields the short one lacks.
void TestPricat::shortLineAfterLongOne()
{
    Line r(pricatRecord({{20, "In commercio"}, {33, "22"}, {44, "z"}}));
    QCOMPARE(r.field(33), u"22"_s);
    r.split("LINE,1,,,9788800000000,");
    QCOMPARE(r.commas(), 5);
    QCOMPARE(r.field(5), u"9788800000000"_s);
    for (int n = 6; n <= kFields; ++n) QVERIFY2(r.field(n).isEmpty(), qPrintable(QString::number(n)));
}

void TestPricat::cutsApplyAfterEscapes()
{
    // Field 10 is cut to 75 characters once its backslashes are gone.
    const QByteArray title = QByteArray(70, 'a') + "\\,\\,bbbbbb";
    const Line r(pricatRecord({{10, title}}));
    QCOMPARE(r.commas(), 44);
    // Unescaped, the title has 70 + 2 + 6 = 78 characters, and the cut at 75 leaves three b.
    // Cutting the raw text first would spend four places on the two escaped commas and leave one
    // b.
    QCOMPARE(r.field(10, 75), QString(70, u'a') + u",,bbb"_s);
}

// The price and the pieces as the imports read them from the record; the
// VAT keeps the catalogue's own reading (below).
void TestPricat::numbers_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");   // units, "kept" or the refusal's reason
    // Values are compared in ten-thousandths, so 18.50 reads as 185000.
    QTest::newRow("18.50") << kCoverPrice << "18.50"_ba << u"185000"_s;
    QTest::newRow("blank inside") << kCoverPrice << "1 8.5"_ba << u"185000"_s;
    QTest::newRow("escaped comma as the decimal sign") << kCoverPrice << "18\\,50"_ba << u"185000"_s;
    // The literal is written in two pieces because a hex escape takes all hex digits that follow;
    // joined, it would swallow the digits of the price.
    QTest::newRow("no-break space before") << kCoverPrice << "\xA0" "18.50"_ba << u"185000"_s;
    QTest::newRow("empty") << kCoverPrice << QByteArray() << u"kept"_s;
    QTest::newRow("blanks") << kCoverPrice << "   "_ba << u"kept"_s;
    QTest::newRow("letters") << kCoverPrice << "abc"_ba << u"non numerico"_s;
    QTest::newRow("letters after the number") << kCoverPrice << "12.5EUR"_ba << u"non numerico"_s;
    QTest::newRow("sign") << kCoverPrice << "-3.5"_ba << u"negativo"_s;
    QTest::newRow("point alone") << kCoverPrice << "."_ba << u"non numerico"_s;
    QTest::newRow("second point") << kCoverPrice << "12.5.3"_ba << u"non numerico"_s;
    QTest::newRow("fraction only") << kCoverPrice << ".04"_ba << u"400"_s;
    QTest::newRow("fifth decimal up") << kCoverPrice << "1.23456"_ba << u"12346"_s;
    // 1.23445 is 12344.5 units, a tie, and goes to the even 12344. 1.23455 is 12345.5 and goes to
    // 12346. The smallest excess over the tie, as in 1.234450001, rounds up to 12345.
    QTest::newRow("tie to even, stays") << kCoverPrice << "1.23445"_ba << u"12344"_s;
    QTest::newRow("tie to even, up") << kCoverPrice << "1.23455"_ba << u"12346"_s;
    QTest::newRow("past the tie") << kCoverPrice << "1.234450001"_ba << u"12345"_s;
    // Twenty nines exceed a 64-bit integer even before scaling to ten-thousandths, so the price
    // must be refused and not wrap round.
    QTest::newRow("beyond money") << kCoverPrice << "99999999999999999999.00"_ba << u"fuori misura"_s;
    QTest::newRow("pieces") << kPieces << "3"_ba << u"30000"_s;
    // An empty field means different things: for the pieces it gives 1, that is 10000 units, while
    // an empty price is "kept".
    QTest::newRow("no pieces: 1") << kPieces << QByteArray() << u"10000"_s;
    QTest::newRow("pieces with decimals") << kPieces << "1.5"_ba << u"con decimali"_s;
    QTest::newRow("negative pieces") << kPieces << "-1"_ba << u"negativo"_s;
}

void TestPricat::numbers()
{
    QFETCH(int, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    const Line r(pricatRecord({{field, text}}));
    // Any field other than kCoverPrice is read as pieces, so rows for a third field need a new
    // branch here.
    const FieldNumber n = field == kCoverPrice ? coverPrice(r) : pieces(r);
    // Refusal is asked first, then "kept"; the units are looked at only when neither holds.
    QCOMPARE(n.refused() ? n.why : n.kept() ? u"kept"_s : QString::number(n.value.units()), read);
}

void TestPricat::vat_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    // Written with two digits, as the VAT codes are kept.
    QTest::newRow("4.00") << u"4.00"_s << u"04"_s;
    QTest::newRow("4") << u"4"_s << u"04"_s;
    QTest::newRow("22") << u"22"_s << u"22"_s;
    QTest::newRow("10.00") << u"10.00"_s << u"10"_s;
    // An empty rate and a zero rate in either spelling end in the same code, 51.
    QTest::newRow("empty") << QString() << u"51"_s;
    QTest::newRow("0") << u"0"_s << u"51"_s;
    QTest::newRow("0.00") << u"0.00"_s << u"51"_s;
    // A rate written as a fraction gives the same code as 4 or 4.00.
    QTest::newRow(".04") << u".04"_s << u"04"_s;
    // What is no code gives the code of no VAT.
    QTest::newRow("letters") << u"abc"_s << u"51"_s;
    // The price reader refuses a number this large with a reason; vatCode has no refusal and falls
    // back to 51.
    QTest::newRow("beyond money") << u"99999999999999999999"_s << u"51"_s;
}

void TestPricat::vat()
{
    QFETCH(QString, field);
    QFETCH(QString, code);
    QCOMPARE(vatCode(field), code);
}

void TestPricat::dates()
{
    QCOMPARE(headerDate(u"20250314"), u"14/03/2025"_s);
    // headerDate moves pieces of text without checking for a real date, so an empty input leaves
    // the two slashes.
    QCOMPARE(headerDate(u""), u"//"_s);
    // Month and day are dropped: 15 March 2015 becomes 1 January 2015.
    QCOMPARE(creationDate(u"20150315"), QDate(2015, 1, 1));
    // Without a usable four-digit year the result is 1 January 1900. That covers empty text,
    // letters, year 0000 and a text of three digits.
    QCOMPARE(creationDate(u""), QDate(1900, 1, 1));
    QCOMPARE(creationDate(u"abcd0101"), QDate(1900, 1, 1));
    QCOMPARE(creationDate(u"0000"), QDate(1900, 1, 1));
    QCOMPARE(creationDate(u"201"), QDate(1900, 1, 1));
}

void TestPricat::codeAndPrefix_data()
{
    QTest::addColumn<QString>("field5");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // The whole code, as the title editor stores a scanned one.
    QTest::newRow("978") << u"9788812345678"_s << u"9788812345678"_s << true;
    QTest::newRow("979, Italy's 979-12") << u"9791254321098"_s << u"9791254321098"_s << true;
    QTest::newRow("977 periodical") << u"9771234567003"_s << u"9771234567003"_s << true;
    QTest::newRow("other") << u"8001234567890"_s << u"8001234567890"_s << false;
    // The test takes the field as it is; the code takes it without blanks.
    QTest::newRow("leading blank") << u" 9788812345678"_s << u"9788812345678"_s << false;
    QTest::newRow("trailing blanks") << u"9788812345678  "_s << u"9788812345678"_s << true;
    // Length is not checked by either function: five digits with a good prefix are accepted and
    // returned unchanged.
    QTest::newRow("short") << u"97888"_s << u"97888"_s << true;
    // The 17 digits are cut to the first 15.
    QTest::newRow("longer than a title code") << u"97888123456789012"_s << u"978881234567890"_s << true;
}

// The two results are independent: a refused prefix, as in 8001234567890, still yields its code,
// so callers must ask eanPrefixAccepted separately.
void TestPricat::codeAndPrefix()
{
    QFETCH(QString, field5);
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    QCOMPARE(titleCode(field5), code);
    QCOMPARE(eanPrefixAccepted(field5), accepted);
}

void TestPricat::nulBytesAndHugeLines()
{
    // The explicit length of 7 is needed, since a QByteArray built from a plain C string would end
    // at the NUL.
    QByteArray withNul = pricatRecord({{10, QByteArray("Tit\0olo", 7)}});
    const Line r(withNul);
    QCOMPARE(r.commas(), 44);
    // The NUL is dropped and not turned into a blank, so seven bytes give six characters.
    QCOMPARE(r.field(10), u"Titolo"_s);
    QVERIFY(!r.text().contains(QChar(0)));

    // Ten megabytes in one field: split without trouble.
    QByteArray huge = pricatRecord({{10, QByteArray(10 * 1024 * 1024, 'x')}, {31, "9.90"}});
    const Line h(huge);
    QCOMPARE(h.commas(), 44);
    QCOMPARE(h.field(10, 75), QString(75, u'x'));
    // The price in field 31 lies beyond the huge field, so reading 9.90 as 99000 units shows that
    // the later fields keep their places.
    QCOMPARE(coverPrice(h).value.units(), qint64(99000));
    QCOMPARE(lineKind(huge), LineKind::Title);
}

void TestPricat::lineEnds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("lines");
    // The empty middle line must be delivered like the others; skipping it would shift the numbers
    // of the lines after it.
    const QList<QByteArray> three{"a,1", "", "c,3"};
    QTest::newRow("CR LF") << "a,1\r\n\r\nc,3\r\n"_ba << three;
    QTest::newRow("LF") << "a,1\n\nc,3\n"_ba << three;
    QTest::newRow("no final line end") << "a,1\n\nc,3"_ba << three;
    QTest::newRow("CR LF, no final end") << "a,1\r\n\r\nc,3"_ba << three;
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>();
    // A lone line end makes one empty line, whereas a file of no bytes has no line at all.
    QTest::newRow("one empty line") << "\n"_ba << QList<QByteArray>{""};
    // A CR is removed only right before the LF; elsewhere it belongs to the text.
    QTest::newRow("CR inside a line stays") << "a\rb\n"_ba << QList<QByteArray>{"a\rb"};
    QTest::newRow("NUL bytes") << QByteArray("a\0b\nc", 5) << QList<QByteArray>{QByteArray("a\0b", 3), "c"};
}

void TestPricat::lineEnds()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, lines);
    QBuffer file(&content);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Exchange::LineReader reader(file, 16);
    QList<QByteArray> read;
    while (reader.next()) {
        // line() returns a view that owns nothing, so its bytes are copied before next() moves on.
        read.append(reader.line().toByteArray());
        // Numbers start at 1, so after each next() they equal the count of lines read so far.
        QCOMPARE(reader.number(), read.size());
    }
    // next() returning false ends the loop but does not tell a finished file from a read error;
    // failed() does.
    QVERIFY(!reader.failed());
    QCOMPARE(read, lines);
    // At the end the offset covers the whole content, line ends included, also when the last line
    // has none.
    QCOMPARE(reader.offset(), content.size());
}

void TestPricat::longLinesAreCutAndPassed()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    const QByteArray big(10 * 1024 * 1024 + 7, 'L');
    file.write("first\r\n");
    file.write(big);
    file.write("\r\nafter\n");
    file.write(QByteArray(Exchange::LineReader::kLongestLine, 'x'));   // exactly the limit: not too long
    file.write("\nlast");
    // The file is written and read through the same handle, so it must be rewound before the
    // reader starts.
    file.seek(0);
    Exchange::LineReader reader(file);
    QVERIFY(reader.next());
    QCOMPARE(reader.line(), "first");
    QVERIFY(reader.next());
    QVERIFY(reader.tooLong());
    QCOMPARE(reader.number(), 2);
    // The oversized line is delivered once, cut to the limit and flagged. Its remainder is passed
    // over, so the next line is "after" with number 3 and not another piece of the L run.
    QCOMPARE(reader.line().size(), Exchange::LineReader::kLongestLine);
    QVERIFY(reader.next());
    QVERIFY(!reader.tooLong());
    QCOMPARE(reader.line(), "after");
    QCOMPARE(reader.number(), 3);
    QVERIFY(reader.next());
    // The flag belongs to the current line: it is clear again for "after" and for a line of
    // exactly the limit.
    QVERIFY(!reader.tooLong());
    QCOMPARE(reader.line().size(), Exchange::LineReader::kLongestLine);
    QVERIFY(reader.next());
    QCOMPARE(reader.line(), "last");
    QVERIFY(!reader.next());
    QCOMPARE(reader.offset(), file.size());
}

void TestPricat::resumeAtAnOffset()
{
    QByteArray content = "one\ntwo\nthree\n";
    QBuffer file(&content);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Exchange::LineReader reader(file);
    QVERIFY(reader.next());
    QVERIFY(reader.next());
    // After "one" and "two" with their line ends this is 8, the first byte of "three". It is taken
    // from the reader because the device's own position may be further on if data was read ahead.
    const qint64 offset = reader.offset();
    Exchange::LineReader again(file);
    // The second argument is the number of lines already passed, so the next line is numbered 3 as
    // in an unbroken read. The seek is needed because both readers share one device.
    QVERIFY(again.seek(offset, 2));
    QVERIFY(again.next());
    QCOMPARE(again.line(), "three");
    QCOMPARE(again.number(), 3);
    QVERIFY(!again.next());
}

// Nothing here needs a window, so the test runs on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestPricat)
#include "tst_pricat.moc"
