#include "stock/handheld/terminalfile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Stock::Terminale;

class TstTerminalFile : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void wholeFile_data();
    void wholeFile();
    void cutLastLine_data();
    void cutLastLine();
    void widthPadsAndCuts();
    void manyLines();
    void windows1252();
    void fields();
    void malformed_data();
    void malformed();
    void progressStep_data();
    void progressStep();
    void numericReading_data();
    void numericReading();
    void meteorTitle();
    void meteorOrderAndAddition();
    void malformedTerminalFields_data();
    void malformedTerminalFields();
    void ean_data();
    void ean();
    void pdtRecord_data();
    void pdtRecord();
    void meteorBar_data();
    void meteorBar();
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
    // What DOS-era transfer programs and editors add around the text.
    QTest::newRow("Ctrl-Z after the last end") << QByteArray("TF\r\nBR\r\n\x1a") << QStringList{u"TF"_s, u"BR"_s};
    QTest::newRow("Ctrl-Z ends the last line") << QByteArray("TF\r\nBR\x1a") << QStringList{u"TF"_s, u"BR"_s};
    QTest::newRow("Ctrl-Z twice, then an end") << QByteArray("TF\r\nBR\r\n\x1a\x1a\r\n")
                                               << QStringList{u"TF"_s, u"BR"_s};
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbfTF\r\nBR") << QStringList{u"TF"_s, u"BR"_s};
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

// A last line that nothing closes holds what it holds: a field it stops
// inside is refused, one it reaches is read; a line closed by an end or by
// the file's Ctrl-Z is padded as every short line is.
void TstTerminalFile::cutLastLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("held");        // Record::interrotta of the last record
    QTest::addColumn<bool>("refused");    // a 5-character field at 4-8 read from it
    QTest::newRow("no end, inside the field") << QByteArray("TF12345678\r\nTF123") << 5 << true;
    QTest::newRow("no end, reaching its end") << QByteArray("TF12345678\r\nTF1234567") << 9 << false;
    QTest::newRow("no end, full width") << QByteArray("TF12345678\r\nTF12345678") << -1 << false;
    QTest::newRow("CR LF") << QByteArray("TF12345678\r\nTF123\r\n") << -1 << false;
    QTest::newRow("CR") << QByteArray("TF12345678\rTF123\r") << -1 << false;
    QTest::newRow("LF") << QByteArray("TF12345678\nTF123\n") << -1 << false;
    QTest::newRow("Ctrl-Z") << QByteArray("TF12345678\r\nTF123\x1a") << -1 << false;
    QTest::newRow("CR LF, Ctrl-Z") << QByteArray("TF12345678\r\nTF123\r\n\x1a") << -1 << false;
    QTest::newRow("Ctrl-Z, CR LF") << QByteArray("TF12345678\r\nTF123\x1a\r\n") << -1 << false;
}

void TstTerminalFile::cutLastLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, held);
    QFETCH(bool, refused);
    const FileLetto file = leggiFile(bytes, 10, u"UPLOAD.D"_s);
    QVERIFY(!file.errore);
    QCOMPARE(file.record.size(), 2);
    QCOMPARE(file.record[0].interrotta, -1);
    QCOMPARE(file.record[1].interrotta, held);
    QCOMPARE(file.record[1].testo.size(), 10);
    Campi c(file.record[1], u"UPLOAD.D"_s);
    c.vai(4);
    c.numero(5, u"Numero documento"_s);
    QCOMPARE(bool(c.errore()), refused);
    if (refused)
        QCOMPARE(c.errore()->messaggio(), u"ATTENZIONE !!! File UPLOAD.D, riga 2: la riga si interrompe nel campo "
                                          "Numero documento senza fine riga: il file è incompleto, nessun dato acquisito ..."_s);
}

// The file as the imports take it: blank lines left out (the others keep
// their line numbers), every line counted, and the first character that no
// terminal writes refusing the file with its line and column.
void TstTerminalFile::wholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");   // line:first two characters
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QString>("error");         // empty: none
    QTest::newRow("blank lines left out") << QByteArray("TF\r\n\r\n     \r\nBR\r\n") << QStringList{u"1:TF"_s, u"4:BR"_s}
                                          << qint64(4) << QString();
    QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n") << QStringList{} << qint64(2) << QString();
    // A Windows program's no-break space (0xA0) among the blanks is one of them.
    QTest::newRow("blanks and a no-break space") << QByteArray("TF\r\n   \xa0  \r\nBR") << QStringList{u"1:TF"_s, u"3:BR"_s}
                                                 << qint64(3) << QString();
    QTest::newRow("no-break spaces alone") << QByteArray("\xa0\xa0\r\nBR\xa0") << QStringList{u"2:BR"_s} << qint64(2)
                                           << QString();
    QTest::newRow("blank within the layout's width")
        << (QByteArray(57, ' ') + "XX\r\nBR") << QStringList{u"2:BR"_s} << qint64(2) << QString();
    QTest::newRow("Ctrl-Z at the end is no line") << QByteArray("TF\r\nBR\r\n\x1a") << QStringList{u"1:TF"_s, u"2:BR"_s}
                                                  << qint64(2) << QString();
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfTF\r\nBR") << QStringList{u"1:TF"_s, u"2:BR"_s}
                                     << qint64(2) << QString();
    QTest::newRow("Windows-1252 letters are text") << QByteArray("TF\x80\xe8\r\n") << QStringList{u"1:TF"_s}
                                                   << qint64(1) << QString();
    QTest::newRow("C1 byte 0x81 in a code") << QByteArray("TF\r\n97\x81" "8\r\n") << QStringList{} << qint64(2)
                                            << u"riga 2, colonna 3: carattere non ammesso (codice 0x81)"_s;
    QTest::newRow("C1 byte 0x9D past the layout") << (QByteArray("TF") + QByteArray(60, ' ') + "\x9d") << QStringList{}
                                                  << qint64(1) << u"riga 1, colonna 63: carattere non ammesso (codice 0x9D)"_s;
    QTest::newRow("tab") << QByteArray("T\tF") << QStringList{} << qint64(1)
                         << u"riga 1, colonna 2: carattere non ammesso (codice 0x09)"_s;
    QTest::newRow("DEL") << QByteArray("TF\r\nBR\x7f") << QStringList{} << qint64(2)
                         << u"riga 2, colonna 3: carattere non ammesso (codice 0x7F)"_s;
    QTest::newRow("Ctrl-Z inside the file") << QByteArray("TF\r\n\x1a\r\nBR") << QStringList{} << qint64(3)
                                            << u"riga 2, colonna 1: carattere non ammesso (codice 0x1A)"_s;
    QTest::newRow("Ctrl-Z with a line after it") << QByteArray("TF\x1a\nBR") << QStringList{} << qint64(2)
                                                 << u"riga 1, colonna 3: carattere non ammesso (codice 0x1A)"_s;
}

void TstTerminalFile::wholeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(qint64, lines);
    QFETCH(QString, error);
    const FileLetto f = leggiFile(bytes, 57, u"eacq.dat"_s);
    QCOMPARE(f.righe, lines);
    if (!error.isEmpty()) {
        QVERIFY(f.errore);
        QCOMPARE(f.errore->messaggio(), u"ATTENZIONE !!! File eacq.dat, "_s + error
                                            + u": il file è danneggiato, nessun dato acquisito ..."_s);
        return;
    }
    QVERIFY(!f.errore);
    QStringList got;
    for (const Record& r : f.record) {
        QCOMPARE(r.testo.size(), 57);
        got << QString::number(r.riga) + u':' + r.tipo();
    }
    QCOMPARE(got, records);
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

// The METEOR title record with a quantity field (positions 36-40).
static QByteArray meteorLine(const QString& code, const QString& qty, int width = 57)
{
    return (code.leftJustified(35, u' ') + qty.leftJustified(5, u' ')).leftJustified(width, u'x').toLatin1();
}

void TstTerminalFile::numericReading_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("units");
    QTest::newRow("leading zeros") << u"00012"_s << qint64(120000);
    QTest::newRow("leading blanks") << u"   12"_s << qint64(120000);
    QTest::newRow("trailing blanks") << u"12   "_s << qint64(120000);
    QTest::newRow("blank inside") << u"1 2  "_s << qint64(120000);
    QTest::newRow("all blank") << u"     "_s << qint64(0);
    QTest::newRow("decimal point") << u"1.5  "_s << qint64(15000);
    QTest::newRow("point first") << u".25  "_s << qint64(2500);
    // The comma is the decimal sign, as in the quantity boxes.
    QTest::newRow("decimal comma") << u"1,5  "_s << qint64(15000);
}

void TstTerminalFile::numericReading()
{
    QFETCH(QString, field);
    QFETCH(qint64, units);
    const auto recs = leggiRecord(meteorLine(u"9788804000001"_s, field), kLarghezzaMeteor);
    const LetturaTitolo t = titoloMeteor(recs[0], u"eacq.dat"_s);
    QVERIFY(!t.errore);
    QCOMPARE(t.quantita, Currency::fromUnits(units));
}

void TstTerminalFile::meteorTitle()
{
    // 80 characters read as their first 57; the title code is 12 characters.
    const QByteArray line57 = meteorLine(u"9788804000001"_s, u"00003"_s);
    const QByteArray line80 = line57 + QByteArray(23, '9');
    const auto a = leggiRecord(line57, kLarghezzaMeteor), b = leggiRecord(line80 + "\r", kLarghezzaMeteor);
    QCOMPARE(b.size(), 1);
    QCOMPARE(a[0].testo, b[0].testo);
    const LetturaTitolo t = titoloMeteor(b[0], u"eacq.dat"_s);
    QCOMPARE(t.codice, u"9788804000001"_s);
    QCOMPARE(t.titolo, u"978880400000"_s);
    QCOMPARE(t.quantita, Currency::fromWhole(3));
    // CR alone ends lines, and a last line without its end counts.
    const auto cr = leggiRecord(line57 + "\r" + line57 + "\r" + line57, kLarghezzaMeteor);
    QCOMPARE(cr.size(), 3);
    // An empty line is a record with every field blank.
    const LetturaTitolo vuoto = titoloMeteor(leggiRecord("\r\n", kLarghezzaMeteor)[0], u"eacq.dat"_s);
    QVERIFY(!vuoto.errore);
    QCOMPARE(vuoto.quantita, Currency());
    QVERIFY(vuoto.titolo.isEmpty());
}

void TstTerminalFile::meteorOrderAndAddition()
{
    // customer 6-9, EAN 10-22, quantity 53-57
    const QString order = u"xxxxx0042"_s + u"12345678     "_s + QString(30, u'.').replace(u'.', u' ') + u"   12"_s;
    const LetturaTitolo o = ordineMeteor(leggiRecord(order.toLatin1(), kLarghezzaMeteor)[0], u"eacq.dat"_s);
    QVERIFY(!o.errore);
    QCOMPARE(o.cliente, 42);
    QCOMPARE(o.codice, u"0000012345678"_s);
    QCOMPARE(o.quantita, Currency::fromWhole(12));
    // The addition reads 40 columns: a quantity past 40 is not there.
    const QByteArray add = meteorLine(u"9788804000001"_s, u"00007"_s, 60);
    const LetturaTitolo a = aggiuntaMeteor(leggiRecord(add, kLarghezzaAggiunta)[0], u"eacq.dat"_s);
    QCOMPARE(a.codice, u"9788804000001"_s);
    QCOMPARE(a.quantita, Currency::fromWhole(7));
}

void TstTerminalFile::malformedTerminalFields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("layout");   // 0 METEOR title, 1 PDT3100, 2 METEOR order, 3 METEOR title of a return
    QTest::addColumn<QString>("campo");
    QTest::newRow("letter O for zero") << meteorLine(u"978"_s, u"1O"_s) << 0 << u"quantità"_s;
    QTest::newRow("two points") << meteorLine(u"978"_s, u"1.2.3"_s) << 0 << u"quantità"_s;
    QTest::newRow("comma after a point") << meteorLine(u"978"_s, u"1.2,5"_s) << 0 << u"quantità"_s;
    QTest::newRow("sign") << meteorLine(u"978"_s, u"-3"_s) << 0 << u"quantità"_s;
    QTest::newRow("control in code") << meteorLine(u"978\t12"_s, u"3"_s) << 0 << u"codice"_s;
    QTest::newRow("C1 in code") << meteorLine(u"978\u008112"_s, u"3"_s) << 0 << u"codice"_s;
    QTest::newRow("C1 0x9D in code") << meteorLine(u"978\u009d12"_s, u"3"_s) << 0 << u"codice"_s;
    QTest::newRow("pdt letter") << (QString(17, u' ') + u"9788804000001"_s + u"00A012"_s).toLatin1() << 1
                                << u"quantità"_s;
    QTest::newRow("pdt control in code") << (QString(17, u' ') + u"97888\x01"_s).toLatin1() << 1 << u"codice"_s;
    QTest::newRow("order customer") << QByteArray("xxxxx00X2") << 2 << u"cliente"_s;
    // Whole columns: a customer's code and a return's copies take no decimals.
    QTest::newRow("order customer with decimals") << QByteArray("xxxxx12.5") << 2 << u"cliente"_s;
    QTest::newRow("return copies with decimals") << meteorLine(u"978"_s, u"1.5"_s) << 3 << u"quantità"_s;
    QTest::newRow("return copies, sign") << meteorLine(u"978"_s, u"-1"_s) << 3 << u"quantità"_s;
}

void TstTerminalFile::malformedTerminalFields()
{
    QFETCH(QByteArray, line);
    QFETCH(int, layout);
    QFETCH(QString, campo);
    const auto recs = leggiRecord("\r\n" + line + "\r\n", 57);
    const LetturaTitolo t = layout == 0 ? titoloMeteor(recs[1], u"eacq.dat"_s)
        : layout == 1                  ? titoloPdt(recs[1], u"eacq.dat"_s)
        : layout == 2                  ? ordineMeteor(recs[1], u"eacq.dat"_s)
                                       : titoloMeteor(recs[1], u"eacq.dat"_s, Copie::Intere);
    QVERIFY(t.errore);
    QCOMPARE(t.errore->messaggio(), u"ATTENZIONE !!! File eacq.dat, riga 2: "_s + campo + u" non valido ..."_s);
}

void TstTerminalFile::ean_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("meteor");
    QTest::addColumn<QString>("pdt");
    QTest::newRow("13 digits") << u"9788804000001"_s << u"9788804000001"_s << u"9788804000001"_s;
    QTest::newRow("8 digits") << u"12345678     "_s << u"0000012345678"_s << u"0000012345678"_s;
    QTest::newRow("13 blanks") << QString(13, u' ') << QString(13, u' ') << u"0000000000000"_s;
    QTest::newRow("leading blank") << u" 2345678     "_s << u" 2345678     "_s << u"0000000000000"_s;
    QTest::newRow("12 digits") << u"978880400000 "_s << u"0978880400000"_s << u"0978880400000"_s;
}

void TstTerminalFile::ean()
{
    QFETCH(QString, code);
    QFETCH(QString, meteor);
    QFETCH(QString, pdt);
    QCOMPARE(eanMeteor(code), meteor);
    QCOMPARE(eanPdt(code), pdt);
}

void TstTerminalFile::pdtRecord_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("ean");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("units");
    QTest::newRow("8 digits") << u"12345678"_s << u"000012"_s << u"0000012345678"_s << u"000001234567"_s << qint64(120000);
    QTest::newRow("13 digits") << u"9788804000001"_s << u"    12"_s << u"9788804000001"_s << u"978880400000"_s
                               << qint64(120000);
    QTest::newRow("blank code") << QString() << u"12    "_s << u"0000000000000"_s << u"000000000000"_s << qint64(120000);
    QTest::newRow("blank quantity") << u"9788804000001"_s << u"      "_s << u"9788804000001"_s << u"978880400000"_s
                                    << qint64(0);
}

void TstTerminalFile::pdtRecord()
{
    QFETCH(QString, code);
    QFETCH(QString, qty);
    QFETCH(QString, ean);
    QFETCH(QString, title);
    QFETCH(qint64, units);
    const QString line = QString(17, u'x') + code.leftJustified(13, u' ') + qty + u"zz"_s;
    const LetturaTitolo t = titoloPdt(leggiRecord(line.toLatin1(), kLarghezzaPdt)[0], u"dati.txt"_s);
    QVERIFY(!t.errore);
    QCOMPARE(t.codice, ean);
    QCOMPARE(t.titolo, title);
    QCOMPARE(t.quantita, Currency::fromUnits(units));
}

void TstTerminalFile::meteorBar_data()
{
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("counted");
    QTest::addColumn<qint32>("last");
    QTest::addColumn<qint32>("highest");
    QTest::newRow("4 lines, 3 counted") << qint64(4) << qint64(2500000) << 3 << 750 << 750;
    QTest::newRow("2001 stays at 0") << qint64(2001) << qint64(4998) << 2001 << 0 << 0;
    QTest::newRow("1999 wraps") << qint64(1999) << qint64(5003) << 1999 << 1999 - 1201 << 1200;
    QTest::newRow("empty") << qint64(0) << qint64(0) << 0 << 0 << 0;
}

void TstTerminalFile::meteorBar()
{
    QFETCH(qint64, lines);
    QFETCH(qint64, step);
    QFETCH(int, counted);
    QFETCH(qint32, last);
    QFETCH(qint32, highest);
    QCOMPARE(passoMeteor(lines), step);
    qint32 pos = 0, top = 0;
    for (int i = 0; i < counted; ++i) {
        pos = avanzaMeteor(pos, step);
        top = std::max(top, pos);
    }
    QCOMPARE(pos, last);
    QCOMPARE(top, highest);
}

QTEST_APPLESS_MAIN(TstTerminalFile)
#include "tst_terminalfile.moc"
