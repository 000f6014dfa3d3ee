// The fiscal printer's command builders as pure logic: fields, cleaning of free
// text, and which sale lines the receipt sends. The full job vectors are checked
// over a real connection in tst_fiscalprinter.cpp.

#include "devices/fiscalcommands.h"
#include "devices/fiscalprotocol.h"
#include "salelines.h"

#include <QTest>

namespace {

// Picks the department commands out of a job in their sending order, so the rows of
// receiptLines_data() can state just those and leave opening and closing commands to separate
// checks.
QStringList departmentLines(const FiscalJob& job)
{
    QStringList out;
    for (const QString& c : job.texts())
        if (c.startsWith(u"3/")) out << c;
    return out;
}

} // namespace

// The tests share no fields and need no set-up: each builds its input and compares the command
// strings it gets back, so they can run in whatever order.
class TestFiscalCommands : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void cleanedText_data();
    void cleanedText();
    void lotteryCode_data();
    void lotteryCode();
    void receiptLines_data();
    void receiptLines();
    void noReceiptWithoutLines();
    void closingOperator_data();
    void closingOperator();
    void closingPlan();
    void depositsOffWhatIsPaid_data();
    void depositsOffWhatIsPaid();
    void forgedHeaderStaysInItsField();
    void lastDocumentAnswer_data();
    void lastDocumentAnswer();
    void documentMadeByItsCommand_data();
    void documentMadeByItsCommand();
};

void TestFiscalCommands::amounts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("total");
    // Fields take a decimal point and two decimals, with no thousands separator.
    QTest::newRow("thousands") << "1234.5" << "1234.50" << "5/1/1234.50////";
    QTest::newRow("whole") << "12" << "12.00" << "5/1/12.00////";
    QTest::newRow("negative") << "-7.5" << "-7.50" << "5/1/-7.50////";
    QTest::newRow("millions") << "1234567.891" << "1234567.89" << "5/1/1234567.89////";
    // An exact half goes to the even cent: 0.005 lies between 0.00 and 0.01 and gives 0.00, while
    // 0.015 lies between 0.01 and 0.02 and gives 0.02. Rounding halves upwards would break the
    // first row.
    QTest::newRow("half to even down") << "0.005" << "0.00" << "5/1/0.00////";
    QTest::newRow("half to even up") << "0.015" << "0.02" << "5/1/0.02////";
    // Rounds to zero, and the minus must go with it: the field is "0.00", not "-0.00".
    QTest::newRow("tiny negative") << "-0.004" << "0.00" << "5/1/0.00////";
}

void TestFiscalCommands::amounts()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QFETCH(QString, total);
    // The same value goes through the bare field and the two commands that carry it, so the total
    // and the department line cannot round differently.
    QCOMPARE(fiscalAmount(eur(value)), field);
    QCOMPARE(totalCommand(eur(value)), total);
    // The department number appears twice: as two digits in the printed text ("REPARTO 03") and
    // plain in the field near the end ("3").
    QCOMPARE(departmentCommand(3, eur(value)), QStringLiteral("3/S/REPARTO 03//1/%1/3//").arg(field));
}

void TestFiscalCommands::cleanedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    // The slash separates the fields of a command, so one inside free text has to become a hyphen.
    QTest::newRow("address") << "Via Roma 10/A" << "Via Roma 10-A";
    // Carriage return and newline are dropped without leaving a blank, and each slash becomes a
    // hyphen: "5/1/-100.00////" turns into "5-1--100.00----" and stays plain text behind the name.
    QTest::newRow("forged command") << "ROSSI\r\n5/1/-100.00////" << "ROSSI5-1--100.00----";
    // The zero character is joined on as a QChar, because a plain C string would end there and the
    // row would lose its tail.
    QTest::newRow("controls") << QStringLiteral("A\tB") + QChar(0) + u'C' + QChar(0x7f) + u'D' << "ABCD";
    // These two lie outside the ASCII control range: a line separator and a mark that reverses the
    // writing direction. Both are dropped as well.
    QTest::newRow("unicode separators") << QStringLiteral("A") + QChar(0x2028) + u'B' + QChar(0x202e) + u'C'
                                        << "ABC";
    QTest::newRow("accents and euro") << "Libreria Città €" << "Libreria Città €";
}

void TestFiscalCommands::cleanedText()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(fiscalText(text), cleaned);
}

void TestFiscalCommands::lotteryCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    // The field is eight characters wide: five characters get three blanks, and ten are cut to the
    // first eight.
    QTest::newRow("five characters") << "ABCDE" << "ABCDE   ";
    QTest::newRow("too long") << "ABCDEFGHIJ" << "ABCDEFGH";
    // Blanks alone count as no code and give an empty field, not one of eight blanks.
    QTest::newRow("blanks") << "    " << "";
    QTest::newRow("empty") << "" << "";
    // Cleaning comes before padding: "AB/CD\n" becomes "AB-CD", five characters, then three
    // blanks. Padding first would count the newline and leave the field one short.
    QTest::newRow("slash and newline") << "AB/CD\n" << "AB-CD   ";
}

void TestFiscalCommands::lotteryCode()
{
    QFETCH(QString, code);
    QFETCH(QString, field);
    QCOMPARE(lotteryCodeField(code), field);
}

void TestFiscalCommands::receiptLines_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("total");

    // d1 and d3 write the full department command around an amount, for new titles on department 1
    // and used ones on department 3.
    const auto d1 = [](const char* a) { return QStringLiteral("3/S/REPARTO 01//1/%1/1//").arg(QLatin1String(a)); };
    const auto d3 = [](const char* a) { return QStringLiteral("3/S/REPARTO 03//1/%1/3//").arg(QLatin1String(a)); };
    QTest::newRow("largest first") << "N:10.00 N:20.00" << "30.00" << false
                                   << QStringList{d1("20.00"), d1("10.00")} << "30.00";
    // The sort by amount has to be stable: with two lines of 5.00, the one entered first is sent
    // first.
    QTest::newRow("equal totals keep entry order") << "N:5.00 U:5.00" << "10.00" << false
                                                   << QStringList{d1("5.00"), d3("5.00")} << "10.00";
    // The net is 20.00 but the total is 30.00: a voucher is a way of paying and does not lower
    // what was sold.
    QTest::newRow("voucher line sends nothing") << "N:30.00 A:-10.00" << "20.00" << false
                                                << QStringList{d1("30.00")} << "30.00";
    // With App and a net below zero the title's sign is turned, so 30.00 is sent as -30.00 and the
    // receipt closes at 0.00. The total is therefore not always the sum of the department lines.
    QTest::newRow("below zero, App: title against the voucher") << "N:30.00 A:-50.00" << "-20.00" << true
                                                                << QStringList{d1("-30.00")} << "0.00";
    QTest::newRow("below zero without App") << "N:30.00 A:-50.00" << "-20.00" << false
                                            << QStringList{d1("30.00")} << "30.00";
    QTest::newRow("used title goes to department 3") << "U:8.00 N:4.00" << "12.00" << false
                                                     << QStringList{d3("8.00"), d1("4.00")} << "12.00";
    // With App the used title is left out and the total follows the lines sent: 4.00, though the
    // net is 12.00.
    QTest::newRow("used title with App sends nothing") << "U:8.00 N:4.00" << "12.00" << true
                                                       << QStringList{d1("4.00")} << "4.00";
    // A negative used line is a purchase from the customer and is not sent; the receipt covers the
    // 12.00 sold.
    QTest::newRow("used copy bought") << "N:12.00 U:-20.00" << "-8.00" << false
                                      << QStringList{d1("12.00")} << "12.00";
    // 10 + 5 - 15 = 0. At net zero the new title is left out and the total is that of the used
    // one, 5.00.
    QTest::newRow("net zero takes used titles only") << "N:10.00 U:5.00 A:-15.00" << "0.00" << false
                                                     << QStringList{d3("5.00")} << "5.00";
}

void TestFiscalCommands::receiptLines()
{
    QFETCH(QString, lines);
    QFETCH(QString, net);
    QFETCH(bool, app);
    QFETCH(QStringList, departments);
    QFETCH(QString, total);
    const ReceiptJob r = fiscalReceipt({saleLines(lines), eur(net), app, QString()});
    QCOMPARE(departmentLines(r.job), departments);
    // The first three and last three commands are checked by position, since the number of
    // department lines between them changes from row to row.
    QCOMPARE(r.job.texts().mid(0, 3), (QStringList{"q/1", "q/4", "W/"}));
    QCOMPARE(r.job.texts().mid(r.job.commands.size() - 3),
             (QStringList{QStringLiteral("5/1/%1////").arg(total), "q/5", "q/1"}));
    // The job also hands back the total as an amount; it has to match the printed one and not the
    // net given as input.
    QCOMPARE(r.totaleVendite, eur(total));
}

void TestFiscalCommands::noReceiptWithoutLines()
{
    // Only a used title with App, and a lottery code: nothing to sell, so no
    // receipt is opened and the code is not sent on its own.
    const ReceiptJob r = fiscalReceipt({saleLines("U:8.00"), eur("8.00"), true, "ABCDEFGH"});
    QVERIFY(!r.issued());
    QVERIFY(r.job.isEmpty());
    QVERIFY(!r.lotteryCodeSent);
    // An App receipt needs an amount above zero: both 0 and -3.00 give an empty job.
    QVERIFY(appReceipt(Currency()).isEmpty());
    QVERIFY(appReceipt(eur("-3.00")).isEmpty());
}

void TestFiscalCommands::closingOperator_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    // The name always fills 20 characters, cut when longer and padded with blanks when shorter, so
    // the text after it stays in place.
    QTest::newRow("25 characters cut to 20") << "ABCDEFGHIJKLMNOPQRSTUVWXY"
                                             << "j/OPERATORE: ABCDEFGHIJKLMNOPQRST/CASSA NUM. ///////0";
    QTest::newRow("8 characters and 12 blanks") << "ROSSI AN" << "j/OPERATORE: ROSSI AN            /CASSA NUM. ///////0";
    QTest::newRow("no operator") << "" << "j/OPERATORE:                     /CASSA NUM. ///////0";
    // The slash becomes a hyphen and the newline goes before the width is counted: "ANNA-7" is six
    // characters and gets 14 blanks.
    QTest::newRow("slash in the name") << "ANNA/7\n" << "j/OPERATORE: ANNA-7              /CASSA NUM. ///////0";
}

void TestFiscalCommands::closingOperator()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    // The closing is exactly two commands, and "x/7////" comes ahead of the one with the
    // operator's name.
    QCOMPARE(closingCommands(name).texts(), (QStringList{"x/7////", command}));
}

void TestFiscalCommands::closingPlan()
{
    // A used copy bought, a voucher spent: the balance print runs, and the
    // voucher issued for the difference keeps the used-copy purchase title.
    SaleClosingInput in;
    // 12 - 20 - 5 = -13. The customer is owed 13,00, so the voucher value is the net with its sign
    // turned, while the receipt is still issued for the 12,00 title sold.
    in.receipt = {saleLines("N:12.00 U:-20.00 A:-5.00"), eur("-13.00"), false, QString()};
    in.voucherTaken = true;
    in.usedPurchase = true;
    const SaleClosingPlan plan = saleClosing(in);
    QVERIFY(plan.receipt.issued());
    QVERIFY(plan.balance.has_value());
    QVERIFY(plan.voucher.has_value());
    QCOMPARE(plan.voucherValue, eur("13.00"));
    QVERIFY(plan.voucher->texts().contains("7/1/1/          RICEVUTA ACQUISTO USATO"));
    // Text printed for the customer writes the amount with a comma, unlike the amount fields of
    // the commands, which take a point.
    QVERIFY(plan.voucher->texts().contains("7/1/2/Valore € 13,00"));

    // "Stampa scontrino" with App and a net amount above zero: the App receipt, nothing after it.
    SaleClosingInput app;
    // 30 - 10 = 20. The App receipt carries one line of the net amount, 20.00, where the full
    // receipt would send the title at 30.00. The lottery code given here does not appear in its
    // commands.
    app.receipt = {saleLines("N:30.00 A:-10.00"), eur("20.00"), true, "ABCDEFGH"};
    app.fromPrintButton = true;
    app.voucherTaken = true;
    const SaleClosingPlan appPlan = saleClosing(app);
    QVERIFY(appPlan.appReceipt);
    QCOMPARE(appPlan.receipt.job.texts(),
             (QStringList{"q/1", "W/", "3/S/REPARTO 01//1/20.00/1//", "5/1/20.00////"}));
    // voucherTaken is set, and still no balance print or voucher follows the App receipt.
    QVERIFY(!appPlan.balance && !appPlan.voucher);

    // The code box closes the same sale with the full receipt.
    app.fromPrintButton = false;
    // Just the button flag has changed since the plan above, so it alone decides between the two
    // receipts here.
    QVERIFY(!saleClosing(app).appReceipt);
}

void TestFiscalCommands::depositsOffWhatIsPaid_data()
{
    // A reservation's deposit was paid before, against a receipt that is not
    // fiscal: it comes off what the customer pays, never off the receipt.
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("net");      // what the receipt covers: the lines' net
    QTest::addColumn<QString>("pay");      // what the customer pays (`Txttot`)
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("fromPrintButton");
    QTest::addColumn<QString>("total");    // the receipt's total
    QTest::addColumn<bool>("appReceipt");
    QTest::addColumn<QString>("balanceEnd");   // the balance print's last amount line; empty: none
    QTest::addColumn<QString>("voucher");      // the voucher issued; empty: none
    // The deposit is 5,00 in each row: 18 - 5 = 13 to pay, while the receipt stays at 18.00.
    QTest::newRow("App") << "N:18.00" << "18" << "13" << true << true << "18.00" << true << QString() << QString();
    QTest::newRow("full") << "N:18.00" << "18" << "13" << false << true << "18.00" << false
                          << "7/1/1/NETTO A PAGARE  13,00" << QString();
    QTest::newRow("code box") << "N:18.00" << "18" << "13" << true << false << "18.00" << false << QString() << QString();
    // With nothing left to pay the balance print ends in a voucher balance of 0,00 instead of an
    // amount due, and no voucher is issued for zero.
    QTest::newRow("paid whole") << "N:18.00" << "18" << "0" << false << true << "18.00" << false
                                << "7/1/1/SALDO BUONO    0,00" << QString();
    // The App receipt needs an amount above zero to pay. At 0 the plan falls back to the full
    // receipt, even from the print button.
    QTest::newRow("paid whole, App") << "N:18.00" << "18" << "0" << true << true << "18.00" << false << QString()
                                     << QString();
    // 18 - 15 = 3 for the receipt's net, then 3 - 5 = -2 to pay: the 2,00 beyond what was due goes
    // back to the customer as a voucher.
    QTest::newRow("beyond a voucher") << "N:18.00 A:-15.00" << "3" << "-2" << false << true << "18.00" << false
                                      << "7/1/1/SALDO BUONO    -2,00" << "2,00";
}

void TestFiscalCommands::depositsOffWhatIsPaid()
{
    QFETCH(QString, lines);
    QFETCH(QString, net);
    QFETCH(QString, pay);
    QFETCH(bool, app);
    QFETCH(bool, fromPrintButton);
    QFETCH(QString, total);
    QFETCH(bool, appReceipt);
    QFETCH(QString, balanceEnd);
    QFETCH(QString, voucher);
    SaleClosingInput in;
    in.receipt = {saleLines(lines), eur(net), app, QString()};
    // Set apart from the receipt's net so the two can differ by the deposit.
    in.toPay = eur(pay);
    in.fromPrintButton = fromPrintButton;
    in.deposits = {QStringLiteral("Acconto prenotazione n. 1  5,00")};
    // Derived from the row's words, so a row with an A line needs no column of its own for this
    // flag.
    in.voucherTaken = lines.contains(u"A:");
    const SaleClosingPlan plan = saleClosing(in);
    QCOMPARE(plan.appReceipt, appReceipt);
    // Each row sells the same title at 18.00, so this line is fixed; a new row with another price
    // would need it as a column.
    QVERIFY(plan.receipt.job.texts().contains(QStringLiteral("3/S/REPARTO 01//1/18.00/1//")));
    QVERIFY(plan.receipt.job.texts().contains(QStringLiteral("5/1/") + total + QStringLiteral("////")));
    QCOMPARE(plan.balance.has_value(), !balanceEnd.isEmpty());
    if (plan.balance) {
        const QStringList b = plan.balance->texts();
        QCOMPARE(b.at(b.size() - 3), balanceEnd);   // before the feed and the end of the print
    }
    QCOMPARE(plan.voucher.has_value(), !voucher.isEmpty());
    if (plan.voucher) QVERIFY(plan.voucher->texts().contains(QStringLiteral("7/1/2/Valore € ") + voucher));
}

void TestFiscalCommands::forgedHeaderStaysInItsField()
{
    // Separators, line breaks or a control character sit in most of the fields, so a field that
    // skipped cleaning would show up as a wrong count or an unsendable command.
    const CompanyHeader company{"LIBRERIA/X\r\n5/1/-100.00////", "VIA ROMA 1/B", "00100", "ROMA\n",
                                "0123/", "AB\x01", "06\r\n"};
    const QStringList header = companyHeaderCommands(company);
    QCOMPARE(header.size(), 5);
    for (const QString& c : header) {
        QVERIFY2(FiscalProtocol::isSendable(c), qPrintable(c));
        // One slash left in the text would split it and give five fields instead of four.
        QCOMPARE(FiscalProtocol::fields(c).size(), 4);   // "7", "1", style, text
    }
    QCOMPARE(header[0], QStringLiteral("7/1/2/LIBRERIA-X5-1--100.00----"));
    // Address, postcode and town are joined into one line, and the newline after ROMA leaves no
    // trailing blank.
    QCOMPARE(header[1], QStringLiteral("7/1/1/VIA ROMA 1-B 00100 ROMA"));
    QCOMPARE(companyHeaderCommands(std::nullopt), QStringList());
}

void TestFiscalCommands::lastDocumentAnswer_data()
{
    // The data of the printer's answer to "N/"; kind -1: refused as malformed.
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("total");
    using K = PrinterDocument::Kind;
    // A lone 0 means that no document exists, while another lone number, as in the row with 9, is
    // a document whose kind is not told.
    QTest::newRow("nothing printed yet") << "0" << int(K::None) << qint64(0) << "";
    QTest::newRow("a receipt") << "42 S 1234.50" << int(K::Receipt) << qint64(42) << "1234.50";
    // A total of zero is still a total: the row expects "0.00" to be present, unlike the empty
    // string that stands for none.
    QTest::newRow("a receipt of nothing") << "42 S 0.00" << int(K::Receipt) << qint64(42) << "0.00";
    QTest::newRow("a non-fiscal print") << "7 N" << int(K::NonFiscal) << qint64(7) << "";
    QTest::newRow("a daily closure") << "8 C" << int(K::Closure) << qint64(8) << "";
    QTest::newRow("a number alone") << "9" << int(K::Unknown) << qint64(9) << "";
    QTest::newRow("empty") << "" << -1 << qint64(0) << "";
    QTest::newRow("not a number") << "x S 1.00" << -1 << qint64(0) << "";
    QTest::newRow("negative number") << "-1" << -1 << qint64(0) << "";
    // A receipt must come with its total, and a non-fiscal print must not carry one; a mismatch
    // either way refuses the whole answer.
    QTest::newRow("receipt without total") << "3 S" << -1 << qint64(0) << "";
    QTest::newRow("total with a comma") << "3 S 30,00" << -1 << qint64(0) << "";
    QTest::newRow("unknown kind") << "3 Z" << -1 << qint64(0) << "";
    QTest::newRow("trailing field") << "3 N 1.00" << -1 << qint64(0) << "";
}

void TestFiscalCommands::lastDocumentAnswer()
{
    QFETCH(QString, data);
    QFETCH(int, kind);
    QFETCH(qint64, number);
    QFETCH(QString, total);
    const std::optional<PrinterDocument> d = FiscalProtocol::parseLastDocument(data);
    QCOMPARE(d.has_value(), kind >= 0);
    // The refused rows end here, after the check above has confirmed that they were expected to be
    // refused.
    if (!d) return;
    QCOMPARE(int(d->kind), kind);
    QCOMPARE(d->number, number);
    QCOMPARE(d->total.has_value(), !total.isEmpty());
    if (d->total) QCOMPARE(*d->total, eur(total));
    // What the simulator answers reads back the same.
    if (d->kind != PrinterDocument::Kind::Unknown) QCOMPARE(FiscalProtocol::lastDocumentData(*d), data);
}

void TestFiscalCommands::documentMadeByItsCommand_data()
{
    // Whether the printer's last document is the one a command completes.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("printed");   // the data of the answer to "N/"
    QTest::addColumn<bool>("same");
    QTest::newRow("receipt of the same total") << "5/1/30.00////" << "4 S 30.00" << true;
    QTest::newRow("receipt of another total") << "5/1/30.00////" << "4 S 12.00" << false;
    QTest::newRow("receipt, a print instead") << "5/1/0.00////" << "4 N" << false;
    // A number without a kind cannot confirm the command, so the answer is no and not a guess.
    QTest::newRow("receipt, the printer does not say") << "5/1/30.00////" << "4" << false;
    QTest::newRow("non-fiscal print") << "m/" << "4 N" << true;
    // The kinds must agree: a receipt does not stand for a non-fiscal print, even at a total of
    // 0.00.
    QTest::newRow("non-fiscal print, a receipt instead") << "m/" << "4 S 0.00" << false;
    QTest::newRow("daily closure") << "j/OPERATORE: A/CASSA NUM. ///////0" << "4 C" << true;
}

void TestFiscalCommands::documentMadeByItsCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, printed);
    QFETCH(bool, same);
    QVERIFY(FiscalProtocol::completesDocument(command));
    // The command cannot know the number the printer will give, so the match rests on kind and
    // total. The parsed answer is dereferenced unchecked, so a row added here must hold a
    // well-formed one.
    QCOMPARE(FiscalProtocol::sameDocument(FiscalProtocol::documentMadeBy(command),
                                          *FiscalProtocol::parseLastDocument(printed)),
             same);
}

QTEST_GUILESS_MAIN(TestFiscalCommands)
#include "tst_fiscalcommands.moc"
