// The serial cash register's command builders as pure logic: the amount
// field, which sale lines the receipt sends and how, the single-amount
// receipt and the voucher text. The bytes are checked over a real serial
// line in tst_cashregister.cpp.

#include "devices/registercommands.h"
#include "salelines.h"

#include <QTest>

// Feeds amounts, sale lines and voucher data to the builders and compares the joined commands, or
// the bytes, with literal strings. No device or shared state is involved, so the tests can run in
// any order. Tables describe amounts as text, converted with eur(), and sale lines in a short form
// such as "N:12.50 U:8.00", which saleLines() turns into receipt lines. An amount that does not
// fit the register's field yields a job with a refusal and no commands.
class TestRegisterCommands : public QObject {
    Q_OBJECT
private slots:
    void amountField_data();
    void amountField();
    void saleReceipt_data();
    void saleReceipt();
    void emptyUsatoIsNewTitle();
    void singleAmount_data();
    void singleAmount();
    void voucherText_data();
    void voucherText();
};

// The digits are cents without separators, at least three of them, so 0.50 gives "050". A negative
// amount keeps its digits unsigned and puts "9M" in front of the line. Rounding comes before the
// sign is decided: -0.004 becomes zero and loses its minus.
void TestRegisterCommands::amountField_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("line");   // on department 1

    QTest::newRow("12,50") << "12.50" << "1250" << false << true << "1250H1R";
    QTest::newRow("0,50 keeps its zero") << "0.50" << "050" << false << true << "050H1R";
    QTest::newRow("zero") << "0" << "000" << false << true << "000H1R";
    QTest::newRow("-8,00") << "-8" << "800" << true << true << "9M800H1R";
    QTest::newRow("thousands separator dropped") << "1234.50" << "123450" << false << true << "123450H1R";
    QTest::newRow("largest: 999.999,99") << "999999.99" << "99999999" << false << true << "99999999H1R";
    QTest::newRow("smallest: -99.999,99") << "-99999.99" << "9999999" << true << true << "9M9999999H1R";
    QTest::newRow("four decimals, tie to even down") << "12.505" << "1250" << false << true << "1250H1R";
    QTest::newRow("four decimals, tie to even up") << "12.515" << "1252" << false << true << "1252H1R";
    QTest::newRow("below half a cent, negative: zero, no sign") << "-0.004" << "000" << false << true << "000H1R";
    // The limits and these digits agree with a formatted amount cut to ten characters.
    // "999.999,99" and "-99.999,99" just fill it; "1.000.000,00" is cut to "1.000.000," and
    // "-100.000,00" to "-100.000,0", both leaving the digits 1000000.
    QTest::newRow("1.000.000,00 does not fit") << "1000000" << "1000000" << false << false << QString();
    QTest::newRow("-100.000,00 does not fit") << "-100000" << "1000000" << true << false << QString();
}

void TestRegisterCommands::amountField()
{
    QFETCH(QString, amount);
    QFETCH(QString, digits);
    QFETCH(bool, negative);
    QFETCH(bool, fits);
    QFETCH(QString, line);
    const RegisterAmount a = registerAmount(eur(amount));
    QCOMPARE(a.digits, digits);
    QCOMPARE(a.negative, negative);
    QCOMPARE(a.fits, fits);
    // Rows that do not fit have no expected line, so departmentLine() is not called for them.
    if (fits)
        QCOMPARE(departmentLine(1, eur(amount)), line);
}

// With a net above zero each line is sent, largest first: new titles on department 1, used copies
// on 3, used copies bought back on 4. At zero or below only used copies of 0 or more go out. App
// changes this only below zero: 25.00, 10.00 and -40.00 then send the first two lines instead of
// nothing.
void TestRegisterCommands::saleReceipt_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("refused");

    QTest::newRow("new and used") << "N:12.50 U:8.00" << "20.50" << false << "1250H1R800H3R1T" << false;
    QTest::newRow("used copy bought back") << "N:12.50 U:8.00 U:-5.00" << "15.50" << false << "1250H1R800H3R9M500H4R1T"
                                           << false;
    QTest::newRow("App ticked, net above 0: no change") << "N:12.50 U:8.00 U:-5.00" << "15.50" << true
                                                        << "1250H1R800H3R9M500H4R1T" << false;
    QTest::newRow("largest first") << "U:8.00 N:3.00 N:12.50" << "23.50" << false << "1250H1R800H3R300H1R1T" << false;
    QTest::newRow("negative new title, net above 0") << "N:20.00 N:-5.00" << "15.00" << false << "2000H1R9M500H1R1T"
                                                     << false;
    QTest::newRow("App, net below 0") << "N:25.00 N:10.00 N:-40.00" << "-5.00" << true << "2500H1R1000H1R1T" << false;
    QTest::newRow("net below 0 without App: used copies only") << "N:5.00 U:3.00 N:-20.00 U:-1.00" << "-13.00"
                                                               << false << "300H3R1T" << false;
    QTest::newRow("net below 0 without App, no used copy: nothing") << "N:25.00 N:10.00 N:-40.00" << "-5.00" << false
                                                                    << "" << false;
    QTest::newRow("net 0: used copies of 0 or more only") << "N:10.00 U:5.00 U:0 U:-15.00" << "0" << false
                                                          << "500H3R000H3R1T" << false;
    QTest::newRow("net 0 with App") << "N:10.00 U:-10.00" << "0" << true << "" << false;
    QTest::newRow("a line of 0, new") << "N:10.00 N:0" << "10.00" << false << "1000H1R000H1R1T" << false;
    QTest::newRow("a line of 0, used") << "N:10.00 U:0" << "10.00" << false << "1000H1R000H3R1T" << false;
    QTest::newRow("voucher line is a new title") << "N:30.00 A:-10.00" << "20.00" << false << "3000H1R9M1000H1R1T"
                                                 << false;
    QTest::newRow("no lines") << "" << "0" << false << "" << false;
    // One oversized amount refuses the whole receipt, including the 12.50 line that would fit. In
    // the next row the oversized line is left out by the net rule, so it causes no refusal.
    QTest::newRow("an amount outside the field") << "N:12.50 N:1000000.00" << "1000012.50" << false << "" << true;
    QTest::newRow("outside the field but not sent") << "U:5.00 N:-200000.00" << "-199995.00" << false << "500H3R1T"
                                                    << false;
}

void TestRegisterCommands::saleReceipt()
{
    QFETCH(QString, lines);
    QFETCH(QString, net);
    QFETCH(bool, app);
    QFETCH(QString, sent);
    QFETCH(bool, refused);
    const RegisterJob job = ::saleReceipt(saleLines(lines), eur(net), app);
    QCOMPARE(job.commands.join(QString()), sent);
    QCOMPARE(job.bytes(), sent.toLatin1());
    // A job can be empty because there is nothing to send or because it was refused. Only the
    // refusal text tells the two apart.
    QCOMPARE(job.isEmpty(), sent.isEmpty());
    QCOMPARE(!job.refusal.isEmpty(), refused);
    if (refused)
        QVERIFY2(job.refusal.contains(QStringLiteral("1.000.000,00")), qPrintable(job.refusal));
    // "1T" only after a line, and only once, at the end.
    QCOMPARE(job.commands.count(QStringLiteral("1T")), sent.isEmpty() ? 0 : 1);
}

// A null or blank mark must not be read as a used copy: the 2.00 line starts as "U", loses its
// mark, and goes to department 1 instead of 3.
void TestRegisterCommands::emptyUsatoIsNewTitle()
{
    QList<ReceiptLine> lines = saleLines("N:4.00 U:2.00");
    lines[0].usato = QChar();
    lines[1].usato = u' ';
    QCOMPARE(::saleReceipt(lines, eur("6.00"), false).commands.join(QString()), QStringLiteral("400H1R200H1R1T"));
}

// The single amount goes to department 1 whatever its sign. Zero is sent as a line of its own,
// whereas a sale without lines sends nothing.
void TestRegisterCommands::singleAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sent");
    QTest::newRow("1.234,50") << "1234.50" << "123450H1R1T";
    QTest::newRow("0,50") << "0.50" << "050H1R1T";
    QTest::newRow("zero") << "0" << "000H1R1T";
    QTest::newRow("credit note -12,00") << "-12" << "9M1200H1R1T";
    QTest::newRow("999.999,99") << "999999.99" << "99999999H1R1T";
    QTest::newRow("-99.999,99") << "-99999.99" << "9M9999999H1R1T";
    QTest::newRow("1.000.000,00: refused") << "1000000" << "";
    QTest::newRow("-100.000,00: refused") << "-100000" << "";
}

void TestRegisterCommands::singleAmount()
{
    QFETCH(QString, amount);
    QFETCH(QString, sent);
    const RegisterJob job = singleAmountReceipt(eur(amount));
    QCOMPARE(job.commands.join(QString()), sent);
    // A job has either commands or a refusal, never both and never neither.
    QCOMPARE(job.refusal.isEmpty(), !sent.isEmpty());
}

// The block opens with "j" and closes with "J"; its lines are quoted and separated by "@". A
// missing date or customer leaves its line short or empty but does not remove it, so the number of
// lines stays the same.
void TestRegisterCommands::voucherText_data()
{
    QTest::addColumn<int>("title");
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("App") << int(VoucherTitle::App) << QDate(2025, 6, 30) << "Rossi Mario" << "-5,00"
                         << QByteArray("j\"********   BUONO PER APP      *********\"@\"Il presente buono ha validita \"@"
                                       "\"     fino al 30/06/2025\"@\" \"@\"Rossi Mario\"@\"-5,00\"@J");
    QTest::newRow("used purchase, no expiry")
        << int(VoucherTitle::UsedPurchase) << QDate() << "" << "-12,50"
        << QByteArray("j\"          RICEVUTA ACQUISTO USATO\"@\"Il presente buono ha validita \"@\"     fino al \"@"
                      "\" \"@\"\"@\"-12,50\"@J");
    // Quotes, "@" and control characters would end a line or the block early.
    QTest::newRow("name that would break the framing")
        << int(VoucherTitle::BookReturn) << QDate(2025, 1, 2) << "Libreria \"Il Gatto\" @ Nicolò\r\nJ" << "-1,00"
        << QByteArray("j\"          BUONO PER RESO LIBRO\"@\"Il presente buono ha validita \"@\"     fino al 02/01/2025\"@"
                      "\" \"@\"Libreria Il Gatto  Nicol\xf2J\"@\"-1,00\"@J");
}

void TestRegisterCommands::voucherText()
{
    QFETCH(int, title);
    QFETCH(QDate, expiry);
    QFETCH(QString, customer);
    QFETCH(QString, net);
    QFETCH(QByteArray, bytes);
    // The title is stored in the table as an int and cast back here. The net amount is printed as
    // given, so the caller has to format it.
    const RegisterJob job = ::voucherText(VoucherTitle(title), expiry, customer, net);
    QCOMPARE(job.bytes(), bytes);
    QVERIFY(job.refusal.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegisterCommands)
#include "tst_registercommands.moc"
