// The fiscal printer client against the simulator over real TCP on 127.0.0.1:
// the print jobs byte for byte as the printer receives them, the printer's
// refusals, connection failures and lost replies.

#include "devices/fiscalcommands.h"
#include "devices/fiscalprinter.h"
#include "devices/fiscalsimulator.h"
#include "salelines.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives sales, vouchers, totals and closures through the client and checks each outcome from the
// caller's FiscalResult, the commands the simulator received, or the simulator's own state and
// journal. init() gives each test and each data row a fresh simulator and a client pointed at its
// port. Builders such as fiscalReceipt() turn input into a command list, run() sends it, and
// printed() returns what arrived without the "N/" queries the client adds. Simulated failures have
// to be queued before the job runs. printerRefusals() bypasses the client and talks to the
// simulator over a bare transport.
const QString Rule = QStringLiteral("7/1/1/- - - - - - - - - - - - - - - - - - - - -");

CompanyHeader company()
{
    return {"LIBRERIA QUILLMAR", "VIA ROMA 1", "00100", "ROMA", "01234567890", "98765432109", "06 1234567"};
}

// What company() becomes on paper: street, postcode and town share one line, and so do the two tax
// codes. handEntryVoucherWithoutCompany() cuts exactly this many entries off the front of a
// voucher, so the list must hold the company part and nothing else.
const QStringList CompanyLines{
    "7/1/2/LIBRERIA QUILLMAR",
    "7/1/1/VIA ROMA 1 00100 ROMA",
    "7/1/1/P.IVA 01234567890 C.F. 98765432109",
    "7/1/1/LIBRERIA TEL. 06 1234567",
    Rule,
};

// The cheaper line comes first here while TwoTitlesVector expects 20.00 before 10.00, so the tests
// also hold the builder to sending the largest amount first.
SaleReceiptInput twoTitles()
{
    return {{saleLine(u'N', "10.00"), saleLine(u'N', "20.00")}, eur("30.00"), false, QString()};
}

// The receipt itself runs from "W/" to the "5/" total; the "q/" commands lie outside the document.
// Positions matter: lotteryCodeInsideReceipt() inserts at index 5, between the last sale line and
// the total.
const QStringList TwoTitlesVector{
    "q/1", "q/4", "W/", "3/S/REPARTO 01//1/20.00/1//", "3/S/REPARTO 01//1/10.00/1//", "5/1/30.00////", "q/5", "q/1",
};

// A 30.00 title that took a 50.00 voucher.
SaleClosingInput voucherSale(bool app)
{
    SaleClosingInput in;
    // The net is passed in beside the lines and has to be kept in step with them: 30.00 - 50.00 =
    // -20.00, which leaves a voucher worth 20.00.
    in.receipt = {{saleLine(u'N', "30.00"), saleLine(u'A', "-50.00")}, eur("-20.00"), app, QString()};
    in.voucherTaken = true;
    in.voucherReference = "MARIO ROSSI";
    in.company = company();
    in.voucherExpiry = QDate(2025, 12, 31);
    in.customerName = "MARIO ROSSI";
    return in;
}

// The expiry and the customer are fixed to the values in voucherSale(), so a test using this
// vector must pass the same ones. The title carries its own leading blanks because the comparison
// is exact.
QStringList voucherVector(const QString& title, const QString& value)
{
    return CompanyLines + QStringList{
        "7/1/1/" + title,
        "7/1/1/Il presente buono ha validita ",
        "7/1/1/     fino al 31-12-2025",
        "7/1/1/ ",
        Rule,
        "7/1/2/MARIO ROSSI",
        Rule,
        QStringLiteral("7/1/2/Valore € ") + value,
        "m/",
    };
}

} // namespace

// Qt Test runs each private slot as a test, except init(), cleanup() and the "_data" slots. A
// "_data" slot fills the table for the slot of the same name, which then runs once per row.
class TestFiscalPrinter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoTitlesReceipt();
    void voucherSaleWithBalance();
    void appCaseAccepted();
    void appReceipt();
    void lotteryCodeInsideReceipt();
    void handEntryVoucherWithoutCompany();
    void departmentTotalsAndClosing();
    void testPrint();
    void testPrintFailures_data();
    void testPrintFailures();
    void receiptFailures_data();
    void receiptFailures();
    void lostReplyAfterTotal();
    void lostReplyPrinterSwitchedOff();
    void lostReplyNotCarriedOut();
    void lostReplyOutsideDocument();
    void lostReplyTwoTills_data();
    void lostReplyTwoTills();
    void noAddress();
    void forgedTextCannotAddFields();
    void printerRefusals_data();
    void printerRefusals();
    void standaloneSimulator();

private:
    FiscalResult run(const FiscalJob& job) { return printer->run(job); }
    // What the printer received, without the client's last-document queries.
    QStringList printed() const;
    // Counts plain substrings, so "SCONTRINO FISCALE" finds every printed receipt, while adding "
    // N. 1" narrows it to that number.
    int journalCount(const QString& what) const;

    // Declared in order of dependence: the simulator writes its journal inside the directory and
    // the client connects to the simulator. Members are destroyed in reverse, which matches the
    // order in cleanup().
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FiscalSimulator> sim;
    std::unique_ptr<FiscalPrinter> printer;
    QString journal;
};

void TestFiscalPrinter::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    journal = dir->filePath("giornale.txt");
    sim = std::make_unique<FiscalSimulator>(journal);
    QVERIFY2(sim->start(), qPrintable(sim->errorString()));
    printer = std::make_unique<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
    // The port is known only once start() has succeeded, so the address is set last.
    printer->setAddress("127.0.0.1", sim->port());
}

// Takes things down from the client inwards: the client goes before the simulator it talks to, and
// the directory goes last because removing it deletes the journal.
void TestFiscalPrinter::cleanup()
{
    printer.reset();
    sim.reset();
    dir.reset();
}

QStringList TestFiscalPrinter::printed() const
{
    QStringList out = sim->received();
    // Drops every "N/", so a test about when the client asks for the last document must read
    // sim->received() instead.
    out.removeAll("N/");
    return out;
}

int TestFiscalPrinter::journalCount(const QString& what) const
{
    QFile f(journal);
    // A journal that cannot be opened counts as 0, the same as one without a match.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(QString::fromUtf8(f.readAll()).count(what));
}

void TestFiscalPrinter::twoTitlesReceipt()
{
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Eight commands were confirmed. The client's own "N/" is not part of that count, although it
    // is sent on the same connection.
    QCOMPARE(r.confirmed, TwoTitlesVector.size());
    QCOMPARE(printed(), TwoTitlesVector);
    QCOMPARE(sim->received().first(), QStringLiteral("N/"));   // where the documents stand, first
    const SimulatedPrinter p = sim->printer();
    QCOMPARE(p.receiptNumber(), 1);
    QCOMPARE(p.departmentTotals().value(1), eur("30.00"));
    QVERIFY(!p.documentOpen());
    QCOMPARE(journalCount("SCONTRINO FISCALE N. 1"), 1);
}

void TestFiscalPrinter::voucherSaleWithBalance()
{
    const SaleClosingPlan plan = saleClosing(voucherSale(false));
    // Both are optional, and the loop below dereferences them, so this check has to come first.
    QVERIFY(plan.balance && plan.voucher);
    QCOMPARE(plan.voucherValue, eur("20.00"));
    for (const FiscalJob* job : {&plan.receipt.job, &*plan.balance, &*plan.voucher}) {
        const FiscalResult r = run(*job);
        QVERIFY2(r.ok, qPrintable(r.message));
    }
    // The voucher line is absent from the fiscal receipt: only the 30.00 title is sent and the
    // total is 30.00, not the net of -20.00. The voucher's 50.00 shows up in the balance print
    // that follows.
    const QStringList receipt{"q/1", "q/4", "W/", "3/S/REPARTO 01//1/30.00/1//", "5/1/30.00////", "q/5", "q/1"};
    const QStringList balance{
        Rule,
        "7/1/2/SALDO SCONTRINO PER AMMINISTRAZIONE",
        "7/1/1/MARIO ROSSI",
        Rule,
        "7/1/1/TOT.  VENDITE  30,00",
        "7/1/1/ABBUONO       50,00",
        Rule,
        "7/1/1/SALDO BUONO    -20,00",
        "w/1/1",
        "m/",
    };
    QCOMPARE(printed(), receipt + balance + voucherVector("          BUONO PER RESO LIBRO", "20,00"));
    const SimulatedPrinter p = sim->printer();
    // Receipt, balance and voucher each count as a document, but only the first is fiscal. That is
    // why the last document is number 3 while the receipt number stays at 1.
    QCOMPARE(p.documents().size(), 3);
    QCOMPARE(p.lastDocument(), 3);
    QCOMPARE(p.receiptNumber(), 1);
}

void TestFiscalPrinter::appCaseAccepted()
{
    // App ticked, net amount below zero: the full receipt sends the title
    // against the voucher and a total of 0.00, which the printer accepts.
    const SaleClosingPlan plan = saleClosing(voucherSale(true));
    QVERIFY(!plan.appReceipt);
    QVERIFY(!plan.balance);
    QVERIFY(plan.voucher);
    QCOMPARE(plan.receipt.job.texts(),
             (QStringList{"q/1", "q/4", "W/", "3/S/REPARTO 01//1/-30.00/1//", "5/1/0.00////", "q/5", "q/1"}));
    FiscalResult r = run(plan.receipt.job);
    QVERIFY2(r.ok, qPrintable(r.message));
    r = run(*plan.voucher);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Skips the seven receipt commands, already checked through texts(), and leaves the voucher's
    // lines.
    QCOMPARE(printed().mid(plan.receipt.job.commands.size()),
             voucherVector("********   BUONO PER APP      *********", "20,00"));
    const SimulatedPrinter p = sim->printer();
    QCOMPARE(p.receiptNumber(), 1);
    QCOMPARE(p.departmentTotals().value(1), eur("-30.00"));
}

void TestFiscalPrinter::appReceipt()
{
    // The leading "::" is needed because the test method has the same name and would hide the
    // builder. The amount is sent with two decimals, so 1234.5 becomes 1234.50.
    const FiscalResult r = run(::appReceipt(eur("1234.5")));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(printed(), (QStringList{"q/1", "W/", "3/S/REPARTO 01//1/1234.50/1//", "5/1/1234.50////"}));
    QCOMPARE(sim->printer().receiptNumber(), 1);
}

void TestFiscalPrinter::lotteryCodeInsideReceipt()
{
    SaleReceiptInput in = twoTitles();
    in.lotteryCode = "AB12C";
    const ReceiptJob receipt = fiscalReceipt(in);
    QVERIFY(receipt.lotteryCodeSent);
    QVERIFY(run(receipt.job).ok);
    QStringList expected = TwoTitlesVector;
    // The code is padded with blanks to eight characters. It must arrive before the total, because
    // the simulator refuses a lottery code when no receipt is open.
    expected.insert(5, "I/AB12C   /0/");
    QCOMPARE(printed(), expected);
}

void TestFiscalPrinter::handEntryVoucherWithoutCompany()
{
    const FiscalResult r = run(voucherPrint({std::nullopt, VoucherTitle::HandEntry, QDate(2025, 12, 31), "MARIO ROSSI",
                                             eur("15.5")}));
    QVERIFY2(r.ok, qPrintable(r.message));
    // With no company given, the voucher starts straight at its title, so the expected list loses
    // its first five entries.
    QCOMPARE(printed(), voucherVector("          RICEVUTA ACQUISTO ", "15,50").mid(CompanyLines.size()));
}

void TestFiscalPrinter::departmentTotalsAndClosing()
{
    QVERIFY(run(fiscalReceipt(twoTitles()).job).ok);
    QCOMPARE(sim->printer().departmentTotals().value(1), eur("30.00"));
    // Clears only the list of received commands. The 30.00 in the department total stays, so the
    // first closure below has something to reset.
    sim->clearReceived();

    const FiscalJob totals = departmentTotals(company(), {"30,00", "0", "1.234,50", "-8,00"});
    const FiscalJob closing = closingCommands("MARIA BIANCHI");
    // The second press closes a day without sales. It must send the same commands and still count
    // as a closure, with totals and receipt number staying at zero.
    for (int press = 1; press <= 2; ++press) {
        FiscalResult r = run(totals);
        QVERIFY2(r.ok, qPrintable(r.message));
        r = run(closing);
        QVERIFY2(r.ok, qPrintable(r.message));
        const SimulatedPrinter p = sim->printer();
        QCOMPARE(p.closures(), press);
        QVERIFY(p.departmentTotals().isEmpty());   // the fiscal day starts again
        QCOMPARE(p.receiptNumber(), 0);
    }
    // The amounts are ready-made text and pass through unchanged, so "0" stays "0". "x/7////" must
    // come before "j/": it arms the closure, and the simulator refuses an unarmed one. The
    // operator's name is padded to 20 characters.
    const QStringList once = CompanyLines + QStringList{
        "7/1/1/      TOTALI PER REPARTO ",
        Rule,
        "7/1/1/REPARTO 1  IMPORTO :30,00",
        "7/1/1/REPARTO 2  IMPORTO :0",
        "7/1/1/REPARTO 3  IMPORTO :1.234,50",
        "7/1/1/REPARTO 4  IMPORTO :-8,00",
        Rule,
        "m/",
        "x/7////",
        "j/OPERATORE: MARIA BIANCHI       /CASSA NUM. ///////0",
    };
    QCOMPARE(printed(), once + once);
    QCOMPARE(journalCount("CHIUSURA GIORNALIERA N. 2"), 1);
}

void TestFiscalPrinter::testPrint()
{
    // The connection check writes to the display rather than on paper, and its text is still there
    // after the test print, as the last check shows.
    FiscalResult r = run(connectionCheck());
    QVERIFY2(r.ok, qPrintable(r.message));
    r = run(::testPrint());
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(printed(), (QStringList{
                            "7/0/1/CONTROLLO STAMPANTE",
                            "a/",
                            "w/",
                            "7/1/1/       VANDREL ROMA",
                            "w/1/1",
                            "7/1/1/  *    GRAZIE    *",
                            "7/1/1/    PER AVER SCELTO ",
                            "7/1/1/    PRODOTTI  VANDREL ",
                            "7/1/1/        ****** ",
                            "7/1/1/---------------------------",
                            "7/1/1/VANDREL TEST CASSA OK",
                            "7/1/1/DISPOSITIVO : ",
                            "w/1/1",
                            "m/",
                        }));
    QCOMPARE(sim->printer().display(), QStringLiteral("CONTROLLO STAMPANTE"));
}

// The message depends on how far the job got: no connection, the first command refused, or the
// first text line refused. The "sent" column ends with the refused command, so nothing may follow
// a refusal.
void TestFiscalPrinter::testPrintFailures_data()
{
    QTest::addColumn<QString>("failure");   // empty: the printer is off
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("printer off") << "" << " Stampante Fiscale non collegata,controllare cavo di collegamento"
                                 << QStringList();
    QTest::newRow("refuses a/") << "err:a/"
                                << " Stampante Fiscale spenta o non collegata ,controllare stampante o "
                                   "spegnere/accendere la stampante"
                                << QStringList{"a/"};
    QTest::newRow("refuses the first line") << "err:7/1/1/       VANDREL"
                                            << " Stampante Fiscale spenta,controllare tasto accensione"
                                            << QStringList{"a/", "w/", "7/1/1/       VANDREL ROMA"};
}

void TestFiscalPrinter::testPrintFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QStringList, sent);
    // The connection check runs only in this branch and has a message of its own. With the printer
    // off no command arrives, so the received list is expected to be empty.
    if (failure.isEmpty()) {
        sim->setRefusing(true);
        const FiscalResult check = run(connectionCheck());
        QVERIFY(!check.ok);
        QCOMPARE(check.message, QStringLiteral("Stampante Fiscale non collegata,controllare lo stato della stampante"));
    } else {
        // The text after the colon is matched against the start of a command. The failure
        // therefore has to be queued before run(), or the job would go through.
        sim->addFailure(*FiscalSimulator::parseFailure(failure));
    }
    const FiscalResult r = run(::testPrint());
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(printed(), sent);
    QVERIFY(sim->printer().documents().isEmpty());
}

// In each row the receipt is certainly not printed: the trouble comes before the total is sent, or
// the printer answers the total with an error. That sets them apart from the lost replies to the
// total tested further down. "3/" strikes at the first sale line sent, the 20.00 one.
void TestFiscalPrinter::receiptFailures_data()
{
    QTest::addColumn<QString>("failure");   // "refuse": the printer is off
    QTest::addColumn<QString>("says");
    QTest::newRow("connection refused") << "refuse" << "connessione rifiutata";
    QTest::newRow("ERR on a line") << "err:3/" << "ha rifiutato il comando \"3/S/REPARTO 01//1/20.00/1//\" (errore 90";
    QTest::newRow("dropped before the line's reply") << "drop-before:3/" << "si è interrotta";
    QTest::newRow("dropped after opening") << "drop-after:W/" << "si è interrotta";
    QTest::newRow("no reply to a line") << "silent:3/" << "non ha risposto in tempo";
    QTest::newRow("ERR on the total") << "err:5/" << "errore 90: ERRORE SIMULATO";
}

void TestFiscalPrinter::receiptFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, says);
    if (failure == u"refuse") sim->setRefusing(true);
    else sim->addFailure(*FiscalSimulator::parseFailure(failure));
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(says), qPrintable(r.message));
    // An ERR is still an answer, so even a refused total leaves no doubt about whether the receipt
    // exists.
    QVERIFY(!r.inDoubt);
    QCOMPARE(r.documents, 0);
    QCOMPARE(sim->printer().receiptNumber(), 0);
    // The client hung up: the printer voids the receipt it left open.
    QTRY_VERIFY(!sim->printer().documentOpen());
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 0);
    // The sale can be printed again once the printer is back, exactly once.
    sim->setRefusing(false);
    // The queued failure has been used up by the first run, so the same job now goes through. A
    // receipt left open would get in its way, hence the wait above.
    const FiscalResult again = run(fiscalReceipt(twoTitles()).job);
    QVERIFY2(again.ok, qPrintable(again.message));
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 1);
}

void TestFiscalPrinter::lostReplyAfterTotal()
{
    // The printer prints the receipt and the connection drops before its reply:
    // the client finds the receipt printed and finishes the job without a second one.
    sim->addFailure(*FiscalSimulator::parseFailure("drop-before:5/"));
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(printed(), TwoTitlesVector);
    const QStringList all = sim->received();
    // The total is followed by one "N/" and then by the next command of the job. A second "5/"
    // here would mean a second attempt at the total.
    QCOMPARE(all.mid(all.indexOf("5/1/30.00////") + 1, 2), (QStringList{"N/", "q/5"}));
    QCOMPARE(sim->printer().receiptNumber(), 1);
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 1);
}

void TestFiscalPrinter::lostReplyPrinterSwitchedOff()
{
    // The printer prints the receipt and goes off before answering: the client
    // cannot tell and says so, with where the printer stood before the job;
    // settling the doubt is the caller's (a sale keeps it with itself).
    sim->addFailure(*FiscalSimulator::parseFailure("off-after:5/"));
    FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY(!r.ok);
    QVERIFY(r.inDoubt);
    // Stays empty because the printer never answered the question; in the two-till cases it holds
    // what the printer reported.
    QVERIFY(!r.printerLast);
    QCOMPARE(r.documents, 0);
    QCOMPARE(r.before.number, 0);
    QCOMPARE(int(r.before.kind), int(PrinterDocument::Kind::None));
    QVERIFY2(r.message.contains("Non è stato possibile verificare"), qPrintable(r.message));

    // Still off: the printer cannot be asked.
    PrinterDocument last;
    QVERIFY(!printer->lastDocument(last).ok);
    // Back on, it tells its last document: the receipt, with its total.
    sim->setRefusing(false);
    // Forgets the job's commands, so the check on received() below proves that lastDocument()
    // sends "N/" and nothing else.
    sim->clearReceived();
    const FiscalResult asked = printer->lastDocument(last);
    QVERIFY2(asked.ok, qPrintable(asked.message));
    QCOMPARE(last.number, 1);
    QCOMPARE(int(last.kind), int(PrinterDocument::Kind::Receipt));
    QCOMPARE(*last.total, eur("30.00"));
    QCOMPARE(describeDocument(last), QStringLiteral("n. 1, scontrino fiscale di € 30,00"));
    QCOMPARE(sim->received(), QStringList{"N/"});
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 1);
}

void TestFiscalPrinter::lostReplyNotCarriedOut()
{
    // The total never reached the printer: the receipt was voided, the job says
    // so, and printing the sale again gives exactly one receipt.
    sim->addFailure(*FiscalSimulator::parseFailure("silent:5/"));
    // The answer to "N/" still gives the number from before the job, which proves that no receipt
    // came out. This is why the result is a plain failure and not a doubt.
    FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY(!r.ok);
    QVERIFY(!r.inDoubt);
    QVERIFY2(r.message.contains("non è stato stampato"), qPrintable(r.message));
    QCOMPARE(sim->printer().voided(), 1);
    r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 1);
}

void TestFiscalPrinter::lostReplyOutsideDocument()
{
    // "q/5" after the total belongs to no document: it is sent once more.
    sim->addFailure(*FiscalSimulator::parseFailure("drop-before:q/5"));
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The job holds "q/5" once, so a count of 2 is the original plus one repeat. Repeating it adds
    // no receipt, unlike repeating a total.
    QCOMPARE(printed().count("q/5"), 2);
    QCOMPARE(journalCount("SCONTRINO FISCALE"), 1);
}

void TestFiscalPrinter::lostReplyTwoTills_data()
{
    // Another till shares the printer and prints, in the moment between our
    // lost reply and our question: a number that moved on is no proof.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("otherTill");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("inDoubt");
    QTest::addColumn<QString>("printerLast");   // what the printer showed, for the clerk
    QTest::addColumn<int>("ourReceipts");   // printed on paper
    // The other till's total is 12.00, so its receipt can be told from ours of 30.00. The number
    // moves from 0 to 1 both when ours is printed and when only the other till prints, so the
    // number alone cannot decide.
    const QStringList receipt{"W/", "3/S/REPARTO 01//1/12.00/1//", "5/1/12.00////"};
    QTest::newRow("ours printed, no other till") << "drop-before:5/" << QStringList() << true << false << "" << 1;
    QTest::newRow("ours lost, no other till") << "lose:5/" << QStringList() << false << false << "" << 0;
    QTest::newRow("ours lost, another till's receipt")
        << "lose:5/" << receipt << false << true << "n. 1, scontrino fiscale di € 12,00" << 0;
    // Printed, but the printer cannot show it was ours.
    QTest::newRow("ours printed, another till's receipt after it")
        << "drop-before:5/" << receipt << false << true << "n. 2, scontrino fiscale di € 12,00" << 1;
    QTest::newRow("ours lost, another till's print")
        << "lose:5/" << QStringList{"7/1/1/ALTRA CASSA", "m/"} << false << true << "n. 1, documento non fiscale" << 0;
}

void TestFiscalPrinter::lostReplyTwoTills()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, otherTill);
    QFETCH(bool, ok);
    QFETCH(bool, inDoubt);
    QFETCH(QString, printerLast);
    QFETCH(int, ourReceipts);
    FiscalSimulator::Failure f = *FiscalSimulator::parseFailure(failure);
    // These commands belong to the failure itself, so the simulator can run them after our reply
    // is lost and before the client's "N/" is answered.
    f.otherTill = otherTill;
    sim->addFailure(f);
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.inDoubt, inDoubt);
    // In doubt the job claims no document, even in the row where our receipt did come out on
    // paper.
    QCOMPARE(r.documents, ok ? 1 : 0);
    QCOMPARE(r.printerLast ? describeDocument(*r.printerLast) : QString(), printerLast);
    if (!ok && !inDoubt) QVERIFY2(r.message.contains("non è stato stampato"), qPrintable(r.message));
    if (inDoubt) QVERIFY2(r.message.contains(printerLast), qPrintable(r.message));
    // Nothing was sent again after the question.
    QCOMPARE(printed().count("5/1/30.00////"), 1);
    int ours = 0;
    const SimulatedPrinter p = sim->printer();
    // Looks at the paper rather than at the result: only a receipt of 30.00 counts as ours,
    // whatever the client concluded.
    for (const SimulatedDocument& d : p.documents())
        if (d.kind == SimulatedDocument::Receipt && d.total == eur("30.00")) ++ours;
    QCOMPARE(ours, ourReceipts);
}

void TestFiscalPrinter::noAddress()
{
    // An address of blanks counts as none. The job must stop before connecting, so not even the
    // opening "N/" may arrive.
    printer->setAddress("  ");
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Indirizzo della stampante fiscale non impostato nei dati della ditta."));
    QVERIFY(sim->received().isEmpty());
}

// "/" separates fields and a line break ends a command, so either one inside a text could change
// the job. The builders turn "/" into "-" and drop control characters: "ROSSI\n7/1/1/FALSO"
// arrives as "ROSSI7-1-1-FALSO", one field on one line.
void TestFiscalPrinter::forgedTextCannotAddFields()
{
    SaleClosingInput in = voucherSale(false);
    in.company->dscutente = "LIBRERIA/X\r\n5/1/-100.00////";
    in.company->indirizzo = "VIA ROMA 10/A";
    in.customerName = "ROSSI\n7/1/1/FALSO";
    in.voucherReference = QStringLiteral("BIANCHI") + QChar(0x1b) + u'/';
    in.receipt.lotteryCode = "AB/\r\nCD";
    const SaleClosingPlan plan = saleClosing(in);
    QList<FiscalJob> jobs{plan.receipt.job, *plan.balance, *plan.voucher, closingCommands("ANNA/7\r\nx/7////")};
    int sent = 0;
    for (const FiscalJob& job : jobs) {
        const FiscalResult r = run(job);
        QVERIFY2(r.ok, qPrintable(r.message));
        sent += job.commands.size();
    }
    // Every command arrived as built, one line each, and the printer took each
    // text as one field (it refuses a text line with an extra field).
    const QStringList got = printed();
    // A line break that got through would split one command in two and make this count larger than
    // the number sent.
    QCOMPARE(got.size(), sent);
    QVERIFY(got.contains("7/1/2/LIBRERIA-X5-1--100.00----"));
    QVERIFY(got.contains("7/1/1/VIA ROMA 10-A 00100 ROMA"));
    QVERIFY(got.contains("7/1/2/ROSSI7-1-1-FALSO"));
    QVERIFY(got.contains("7/1/1/BIANCHI-"));
    QVERIFY(got.contains("I/AB-CD   /0/"));
    QVERIFY(got.contains("j/OPERATORE: ANNA-7x-7----       /CASSA NUM. ///////0"));
    const SimulatedPrinter p = sim->printer();
    QCOMPARE(p.receiptNumber(), 0);   // the operator's closure went through
    QCOMPARE(p.closures(), 1);
    // The first document is the receipt. Its total is still 30.00, so the "5/" text planted in the
    // company name was not taken as a total.
    QCOMPARE(p.documents().first().total, eur("30.00"));
}

// Fixes the simulator's own rules, which the other tests lean on. Only the last command of a row
// may be refused. The reply to "N/" gives the number, then a letter for the kind (N print, S
// receipt, C closure), and for a receipt also its total.
void TestFiscalPrinter::printerRefusals_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("lastReply");
    const QString line = "3/S/REPARTO 01//1/10.00/1//";
    QTest::newRow("sale line outside a receipt") << QStringList{line} << "ERR 10 SCONTRINO NON APERTO";
    QTest::newRow("total outside a receipt") << QStringList{"5/1/10.00////"} << "ERR 10 SCONTRINO NON APERTO";
    QTest::newRow("lottery code outside a receipt") << QStringList{"I/ABCDEFGH/0/"} << "ERR 10 SCONTRINO NON APERTO";
    QTest::newRow("total below zero") << QStringList{"W/", line, "5/1/-10.00////"} << "ERR 14 TOTALE NEGATIVO";
    QTest::newRow("empty receipt") << QStringList{"q/1", "q/4", "W/", "5/1/0.00////"} << "ERR 12 SCONTRINO VUOTO";
    // The total is checked for its sign, not against the sale lines: -30.00 with a total of 0.00
    // passes, while -10.00 above is refused.
    QTest::newRow("App case accepted") << QStringList{"W/", "3/S/REPARTO 01//1/-30.00/1//", "5/1/0.00////"} << "OK 1";
    QTest::newRow("text line inside a receipt") << QStringList{"W/", line, "7/1/1/TESTO"} << "ERR 15 DOCUMENTO APERTO";
    QTest::newRow("text with an extra field") << QStringList{"7/1/1/VIA ROMA 10/A"} << "ERR 02 FORMATO ERRATO";
    QTest::newRow("amount with a comma") << QStringList{"W/", "3/S/REPARTO 01//1/10,00/1//"} << "ERR 02 FORMATO ERRATO";
    QTest::newRow("closure not armed") << QStringList{"j/OPERATORE: A/CASSA NUM. ///////0"}
                                       << "ERR 17 CHIUSURA NON PREDISPOSTA";
    QTest::newRow("closure inside a receipt") << QStringList{"W/", "x/7////"} << "ERR 15 DOCUMENTO APERTO";
    QTest::newRow("end with nothing open") << QStringList{"m/"} << "ERR 16 NESSUN DOCUMENTO APERTO";
    QTest::newRow("unknown command") << QStringList{"Z/1"} << "ERR 01 COMANDO SCONOSCIUTO";
    QTest::newRow("last document, none yet") << QStringList{"N/"} << "OK 0";
    QTest::newRow("last document, a print") << QStringList{"7/1/1/A", "m/", "N/"} << "OK 1 N";
    QTest::newRow("last document, a receipt") << QStringList{"W/", line, "5/1/10.00////", "N/"} << "OK 1 S 10.00";
    QTest::newRow("last document, a closure")
        << QStringList{"x/7////", "j/OPERATORE: A/CASSA NUM. ///////0", "N/"} << "OK 1 C";
}

void TestFiscalPrinter::printerRefusals()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, lastReply);
    // A second connection next to the unused client, so the commands reach the simulator exactly
    // as written, with no "N/" added.
    TcpFiscalTransport t(3000, 2000);
    QCOMPARE(t.open("127.0.0.1", sim->port()), TransportStatus::Ok);
    FiscalProtocol::Reply reply;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QCOMPARE(t.exchange(commands[i], reply), TransportStatus::Ok);
        // The commands before the last only set the scene. If one failed, the last reply would be
        // about a different state.
        if (i + 1 < commands.size()) QVERIFY2(reply.ok, qPrintable(commands[i] + ": " + reply.text));
    }
    // Puts the parsed reply back into its wire form, so one text column can cover code, text and
    // success together.
    const QString got = reply.ok ? FiscalProtocol::okReply(reply.text) : FiscalProtocol::errReply(reply.code, reply.text);
    QCOMPARE(got, lastReply);
    t.close();
}

void TestFiscalPrinter::standaloneSimulator()
{
    // Stops the built-in simulator, so the job can only be served by the separate program. The
    // client from init() is kept and given a new address below.
    sim.reset();
    const QString file = dir->filePath("giornale-programma.txt");
    QProcess process;
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The program has
    // to tell which one it got, in the line read below.
    process.start(QStringLiteral(QUILLMAR_FISCALSIM), {"--port", "0", "--journal", file});
    QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    process.setReadChannel(QProcess::StandardOutput);
    // The banner may arrive in pieces, so this waits for a whole line. If nothing comes for five
    // seconds the loop ends, and the port check below fails with whatever was read.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {}
    const QString banner = QString::fromUtf8(process.readLine());
    const auto m = QRegularExpression(":(\\d+)\\s*$").match(banner);
    QVERIFY2(m.hasMatch(), qPrintable(banner));
    printer->setAddress("127.0.0.1", quint16(m.captured(1).toUInt()));
    const FiscalResult r = run(fiscalReceipt(twoTitles()).job);
    // The program is stopped before the result is checked, because a failed check returns from the
    // test at once. kill() gives it no chance to flush, so the journal must already be on disk for
    // the checks below.
    process.kill();
    process.waitForFinished(5000);
    QVERIFY2(r.ok, qPrintable(r.message));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.count("SCONTRINO FISCALE N. 1"), 1);
    QVERIFY(text.contains("5/1/30.00////"));
}

// Supplies main() with an application object that needs no display, so this file builds into its
// own executable. The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestFiscalPrinter)
#include "tst_fiscalprinter.moc"
