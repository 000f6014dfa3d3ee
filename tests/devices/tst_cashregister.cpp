// The serial cash register client over a real serial line: a socat pair of
// pseudo-terminals, the client on one end and the simulator reading the
// other. Failures that a pseudo-terminal cannot show (a write refused half
// way) run on the in-memory line. Skips when socat is not installed.

#include "devices/cashregister.h"
#include "devices/registersimulator.h"
#include "salelines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds the expected lines that sentOverLine() compares with the simulator's document, so
// departments and signs here are those the register ends up with, not the `usato` marks of the
// sale.
QList<RegisterLine> registerLines(const QString& words)
{
    // "1:12.50 3:-5.00": department and amount per word.
    QList<RegisterLine> out;
    // "4:-5.00" splits at the colon into department 4 and amount -5,00. Runs of blanks are
    // skipped, so an empty string gives an empty list.
    for (const QString& w : words.split(u' ', Qt::SkipEmptyParts))
        out.append({w.section(u':', 0, 0).toInt(), eur(w.section(u':', 1))});
    return out;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so every
// row starts with a fresh pair of ports and a simulator that has received nothing. The exact byte
// and document counts below depend on that.
class TestCashRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sentOverLine_data();
    void sentOverLine();
    void receiptThenVoucher();
    void emptyAndRefusedJobsSendNothing();
    void portMissing();
    void portBusy();
    void lineGoneWhileOpen();
    void writeStalls();
    void failureHalfWay();
    void simulatorReadsAnySplit();
    void simulatorReportsWhatItCannotRead();
    void standaloneSimulatorJournals();

private:
    // A register on the program's end of the pair.
    CashRegister serialRegister(int writeTimeoutMs = 3000) const
    {
        // The register owns the line from here on. The port is only named, not opened: run() opens
        // it for a job and closes it again, as sentOverLine() checks.
        CashRegister r(std::make_unique<SerialPortLine>(writeTimeoutMs));
        r.setPortName(programEnd_);
        return r;
    }

    // Declared before pair_ and sim_, so it is destroyed after them: the folder outlives the port
    // links and the journal kept in it.
    QTemporaryDir dir_;
    // Empty when the serial line can be used; otherwise the reason that NEEDS_LINE() prints when
    // it skips a test.
    QString skip_;
    QString programEnd_, deviceEnd_;
    std::unique_ptr<SerialPtyPair> pair_;
    std::unique_ptr<RegisterSimulator> sim_;
    // Raised by each init() that makes a pair, so no two rounds of one run share port names.
    int round_ = 0;
};

void TestCashRegister::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The reason is stored instead of skipping at once: QSKIP in initTestCase() would skip the
    // whole class, including the tests that run on the in-memory line or on the simulator alone.
    if (SerialPtyPair::socat().isEmpty())
        skip_ = QStringLiteral("socat non installato: nessuna linea seriale di prova");
}

void TestCashRegister::init()
{
    // Without socat, pair_ and sim_ stay null. A test that uses them must therefore begin with
    // NEEDS_LINE().
    if (!skip_.isEmpty())
        return;
    // Names of their own: serial ports are locked by name, and other test
    // runs may be using the same machine.
    const QString stem = dir_.filePath(QStringLiteral("cassa%1-%2").arg(QCoreApplication::applicationPid()).arg(++round_));
    // For process 4242 in its first round the two ends are cassa4242-1A and cassa4242-1B.
    programEnd_ = stem + QStringLiteral("A");
    deviceEnd_ = stem + QStringLiteral("B");
    pair_ = std::make_unique<SerialPtyPair>();
    // The pair has to be up before the simulator starts, because the simulator opens one of the
    // two names the pair creates.
    QVERIFY2(pair_->start(programEnd_, deviceEnd_), qPrintable(pair_->errorString()));
    // The journal keeps one name across rounds, unlike the ports; receiptThenVoucher() reads it
    // back under this name.
    sim_ = std::make_unique<RegisterSimulator>(dir_.filePath(QStringLiteral("giornale.txt")));
    QVERIFY2(sim_->start(deviceEnd_), qPrintable(sim_->errorString()));
}

void TestCashRegister::cleanup()
{
    // The simulator goes first, as it holds the far end of the pair. Both pointers may already be
    // null, after a skipped test or one that reset them itself, and reset() accepts that.
    sim_.reset();
    pair_.reset();
}

// A macro and not a function, because QSKIP leaves by returning from the function it is written
// in; inside a helper it would end the helper and let the test go on.
#define NEEDS_LINE()                                                                                                   \
    if (!skip_.isEmpty())                                                                                              \
    QSKIP(qPrintable(skip_))

void TestCashRegister::sentOverLine_data()
{
    // In the expected bytes an amount is written in cents before H, the department stands before
    // R, and 1T closes the receipt. So "1250H1R" is 12,50 on department 1.
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("registered");   // the receipt the register keeps

    // New titles (N) go to department 1 and used ones (U) to department 3.
    QTest::newRow("new and used") << "N:12.50 U:8.00" << "20.50" << false << QByteArray("1250H1R800H3R1T")
                                  << "1:12.50 3:8.00";
    // A negative used line goes to department 4. The minus is sent as 9M ahead of the plain
    // amount, so -5,00 becomes "9M500H4R" and the register reads it back as 4:-5.00.
    QTest::newRow("used copy bought back") << "N:12.50 U:8.00 U:-5.00" << "15.50" << false
                                           << QByteArray("1250H1R800H3R9M500H4R1T") << "1:12.50 3:8.00 4:-5.00";
    // 25 + 10 - 40 = -5. The two positive lines are sent and the -40,00 is left out, so the
    // receipt totals 35,00 and not the net.
    QTest::newRow("App, net below 0") << "N:25.00 N:10.00 N:-40.00" << "-5.00" << true
                                      << QByteArray("2500H1R1000H1R1T") << "1:25.00 1:10.00";
    // 10 + 5 - 15 = 0. At net 0 the new title is left out, and so is the negative used line; just
    // the 5,00 remains.
    QTest::newRow("net 0: used copies only") << "N:10.00 U:5.00 U:-15.00" << "0" << false << QByteArray("500H3R1T")
                                             << "3:5.00";
    // A line of 0 is still sent, and its amount is padded to three digits: "000H", not "0H".
    QTest::newRow("a line of 0") << "N:10.00 N:0" << "10.00" << false << QByteArray("1000H1R000H1R1T")
                                 << "1:10.00 1:0";
}

void TestCashRegister::sentOverLine()
{
    NEEDS_LINE();
    QFETCH(QString, lines);
    QFETCH(QString, net);
    QFETCH(bool, app);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, registered);

    CashRegister reg = serialRegister();
    const RegisterJob job = saleReceipt(saleLines(lines), eur(net), app);
    const RegisterResult r = reg.run(job);
    QVERIFY2(r.ok, qPrintable(r.message));
    // On success the count covers the whole job, the closing command included.
    QCOMPARE(r.sent, job.commands.size());
    QVERIFY(!reg.line().isOpen());
    // run() returning does not mean the far end has read the bytes, so the test waits for the
    // expected count first. The exact comparison after settle() then fails on missing and on
    // surplus bytes alike.
    QVERIFY(sim_->waitForBytes(bytes.size()));
    sim_->settle();
    QCOMPARE(sim_->reg().received(), bytes);
    QCOMPARE(sim_->reg().documents().size(), 1);
    QCOMPARE(sim_->reg().documents().first().lines, registerLines(registered));
    QVERIFY(sim_->reg().errors().isEmpty());

    // The single-amount receipts of the invoices, on the same line: the port
    // is opened afresh for each.
    for (const char* amount : {"1234.50", "-12.00"})
        QVERIFY(reg.run(singleAmountReceipt(eur(QString::fromLatin1(amount)))).ok);
    // 1234,50 gives "123450H1R1T". -12,00 gives "9M1200H1R1T": a negative single amount stays on
    // department 1, unlike the negative used line of a sale.
    const QByteArray invoices = "123450H1R1T9M1200H1R1T";
    QVERIFY(sim_->waitForBytes(bytes.size() + invoices.size()));
    // The simulator keeps what it received across jobs, so the first receipt's bytes are cut off
    // before comparing.
    QCOMPARE(sim_->reg().received().mid(bytes.size()), invoices);
    QCOMPARE(sim_->reg().documents().size(), 3);
    QCOMPARE(sim_->reg().documents().at(1).total, eur("1234.50"));
    QCOMPARE(sim_->reg().documents().at(2).total, eur("-12.00"));
}

void TestCashRegister::receiptThenVoucher()
{
    NEEDS_LINE();
    // A sale of net total -5,00 with "App": the receipt of the new titles,
    // closed, then the voucher text as a block of its own.
    CashRegister reg = serialRegister();
    QVERIFY(reg.run(saleReceipt(saleLines("N:25.00 N:10.00 N:-40.00"), eur("-5.00"), true)).ok);
    QVERIFY(reg.run(voucherText(VoucherTitle::App, QDate(2025, 6, 30), QStringLiteral("Bianchi Anna"),
                                QStringLiteral("-5,00")))
                .ok);
    // The text block opens with j and closes with J, and each line is quoted and followed by @.
    // The blank line goes out as a quoted space.
    const QByteArray expected = "2500H1R1000H1R1T"
                                "j\"********   BUONO PER APP      *********\"@\"Il presente buono ha validita \"@"
                                "\"     fino al 30/06/2025\"@\" \"@\"Bianchi Anna\"@\"-5,00\"@J";
    QVERIFY(sim_->waitForBytes(expected.size()));
    QCOMPARE(sim_->reg().received(), expected);
    const QList<RegisterDocument>& docs = sim_->reg().documents();
    QCOMPARE(docs.size(), 2);
    // 25 + 10: the receipt's total comes from the lines sent, while the net of -5,00 shows up in
    // the voucher text.
    QCOMPARE(docs.at(0).total, eur("35.00"));
    QCOMPARE(docs.at(1).kind, RegisterDocument::Text);
    QCOMPARE(docs.at(1).text.first(), QStringLiteral("********   BUONO PER APP      *********"));
    QCOMPARE(docs.at(1).text.last(), QStringLiteral("-5,00"));

    // The journal keeps both.
    QFile journal(dir_.filePath(QStringLiteral("giornale.txt")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray written = journal.readAll();
    // The journal writes amounts with a comma and numbers receipts and texts separately, which is
    // why both entries carry the number 1.
    QVERIFY(written.contains("SCONTRINO 1: reparto 1 25,00; reparto 1 10,00; TOTALE 35,00"));
    QVERIFY(written.contains("TESTO 1: ********   BUONO PER APP"));
}

void TestCashRegister::emptyAndRefusedJobsSendNothing()
{
    NEEDS_LINE();
    CashRegister reg = serialRegister();
    // No line qualifies: nothing is opened, nothing sent, and that is no failure.
    const RegisterResult empty = reg.run(saleReceipt({}, eur("0"), false));
    QVERIFY(empty.ok);
    QCOMPARE(empty.sent, 0);
    // An amount the field cannot hold refuses the whole receipt before anything goes out.
    const RegisterResult refused = reg.run(saleReceipt(saleLines("N:12.50 N:1000000.00"), eur("1000012.50"), false));
    // The valid 12,50 line must not go out either: a receipt sent in part would stay open on the
    // register.
    QVERIFY(!refused.ok);
    QVERIFY(refused.message.contains(QStringLiteral("1.000.000,00")));
    QCOMPARE(refused.sent, 0);
    // No byte count to wait for here, so settle() stands alone before checking that nothing
    // arrived.
    sim_->settle();
    QCOMPARE(sim_->reg().received(), QByteArray());

    auto memory = std::make_unique<MemorySerialLine>();
    // The register takes ownership of the line; this plain pointer is kept to look inside it and
    // is valid as long as inMemory lives.
    MemorySerialLine* line = memory.get();
    CashRegister inMemory(std::move(memory));
    inMemory.setPortName(QStringLiteral("COM1"));
    QVERIFY(inMemory.run(saleReceipt({}, eur("0"), false)).ok);
    QVERIFY(!inMemory.run(singleAmountReceipt(eur("-100000"))).ok);
    // Counts openings, which the serial line does not show: both the empty and the refused job end
    // before the port is touched.
    QCOMPARE(line->opens(), 0);
}

void TestCashRegister::portMissing()
{
    NEEDS_LINE();
    CashRegister reg(std::make_unique<SerialPortLine>());
    const QString missing = dir_.filePath(QStringLiteral("nessuna-porta"));
    reg.setPortName(missing);
    const RegisterResult r = reg.run(singleAmountReceipt(eur("10")));
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("non trovata")) && r.message.contains(missing), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("scontrino non inviato")));
    QCOMPARE(r.sent, 0);

    // A name of blanks counts as no name and gets its own message, apart from the port that is
    // named but not found.
    reg.setPortName(QStringLiteral("   "));
    const RegisterResult unset = reg.run(singleAmountReceipt(eur("10")));
    QVERIFY(!unset.ok);
    QVERIFY(unset.message.contains(QStringLiteral("non impostata")));
}

void TestCashRegister::portBusy()
{
    NEEDS_LINE();
    // Another program holds the port.
    SerialPortLine holder;
    QCOMPARE(holder.open(programEnd_), SerialStatus::Ok);
    CashRegister reg = serialRegister();
    const RegisterResult r = reg.run(singleAmountReceipt(eur("10")));
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("occupata")), qPrintable(r.message));
    holder.close();
    // The same register object is used again once the holder lets go, so a busy port must leave no
    // state that blocks the next job.
    QVERIFY(reg.run(singleAmountReceipt(eur("10"))).ok);
    QVERIFY(sim_->waitForBytes(8));
    QCOMPARE(sim_->reg().received(), QByteArray("1000H1R1T"));
}

void TestCashRegister::lineGoneWhileOpen()
{
    NEEDS_LINE();
    // The cable is pulled while the port is open: the next write fails and says so.
    SerialPortLine line;
    QCOMPARE(line.open(programEnd_), SerialStatus::Ok);
    QCOMPARE(line.write("1000H1R"), SerialStatus::Ok);
    // Simulator first, then the pair: ending the pair is what takes the open port away from under
    // the line.
    sim_.reset();
    pair_.reset();
    QCOMPARE(line.write("1T"), SerialStatus::WriteFailed);
    QVERIFY(!line.errorDetail().isEmpty());
    line.close();
    QVERIFY(!line.isOpen());
}

void TestCashRegister::writeStalls()
{
    NEEDS_LINE();
    // Nobody reads the far end: once the buffers are full the write gives up
    // within its time-out instead of hanging the counter.
    sim_.reset();
    // The pair stays up, so the port still opens; just the reader is gone. A time-out of 300 ms
    // keeps the test short.
    SerialPortLine line(300);
    QCOMPARE(line.open(programEnd_), SerialStatus::Ok);
    QCOMPARE(line.write(QByteArray(4 * 1024 * 1024, '0')), SerialStatus::WriteTimeout);
}

void TestCashRegister::failureHalfWay()
{
    auto memory = std::make_unique<MemorySerialLine>();
    MemorySerialLine* line = memory.get();
    CashRegister reg(std::move(memory));
    reg.setPortName(QStringLiteral("/dev/ttyUSB0"));
    // One write succeeds and the next fails. Each command is a write of its own, so "1250H1R" goes
    // out, "800H3R" is refused and "1T" is not tried: 1 command sent out of 3.
    line->failWriteAfter(1);
    const RegisterJob job = saleReceipt(saleLines("N:12.50 U:8.00"), eur("20.50"), false);
    const RegisterResult r = reg.run(job);
    QVERIFY(!r.ok);
    QCOMPARE(r.sent, 1);
    QCOMPARE(line->written(), QByteArray("1250H1R"));
    QVERIFY2(r.message.contains(QStringLiteral("inviati 1 comandi su 3")), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("/dev/ttyUSB0")));
    QVERIFY(!line->isOpen());

    line->setOpenFailure(SerialStatus::Busy);
    const RegisterResult busy = reg.run(job);
    QVERIFY(!busy.ok);
    QVERIFY(busy.message.contains(QStringLiteral("occupata")));
    // Unchanged from the first attempt: when the port does not open, no byte is written.
    QCOMPARE(line->written(), QByteArray("1250H1R"));

    // A failed job leaves nothing behind: the next one goes out whole.
    line->setOpenFailure(SerialStatus::Ok);
    line->clearWritten();
    QVERIFY(reg.run(job).ok);
    QCOMPARE(line->written(), QByteArray("1250H1R800H3R1T"));
    QCOMPARE(line->portName(), QStringLiteral("/dev/ttyUSB0"));
}

void TestCashRegister::simulatorReadsAnySplit()
{
    // Three documents: a receipt of 12,50 + 8,00 - 5,00 = 15,50, a text block, and a receipt of 0.
    // The @ inside the quotes belongs to the text and must not end the line.
    const QByteArray stream = "1250H1R800H3R9M500H4R1Tj\"Riga @ uno\"@\" \"@J000H1R1T";
    SimulatedRegister whole;
    whole.feed(stream);
    QCOMPARE(whole.documents().size(), 3);
    QCOMPARE(whole.documents().at(0).total, eur("15.50"));
    QCOMPARE(whole.documents().at(1).text, QStringList({QStringLiteral("Riga @ uno"), QStringLiteral(" ")}));
    QCOMPARE(whole.documents().at(2).total, eur("0"));
    QVERIFY(whole.errors().isEmpty());
    // Cuts at each inner position, so both halves hold at least one byte. With a cut at 2 the
    // simulator gets "12" and then "50H1R", and must still read 1250; other cuts fall inside
    // quotes or between 9M and its amount.
    for (int cut = 1; cut < stream.size(); ++cut) {
        SimulatedRegister split;
        split.feed(stream.left(cut));
        split.feed(stream.mid(cut));
        QCOMPARE(split.documents().size(), 3);
        QCOMPARE(split.documents().at(0).lines, whole.documents().at(0).lines);
        QCOMPARE(split.documents().at(1).text, whole.documents().at(1).text);
        QVERIFY(split.errors().isEmpty());
    }
}

void TestCashRegister::simulatorReportsWhatItCannotRead()
{
    SimulatedRegister reg;
    reg.feed("1T");
    reg.feed("12,50H1R");
    reg.feed("1250H9X");
    reg.feed("500H1Rj");
    // Errors pile up in feeding order. The first comes from 1T with no line before it, the last
    // from j arriving after "500H1R" has opened a receipt that was not closed.
    const QStringList expected = {QStringLiteral("chiusura senza scontrino"), QStringLiteral("comando sconosciuto"),
                                  QStringLiteral("importo non valido"), QStringLiteral("riga di reparto non valida"),
                                  QStringLiteral("comando sconosciuto"), QStringLiteral("testo con lo scontrino aperto")};
    // Checked before the loop, because QCOMPARE returns on failure and so keeps at(i) within
    // range.
    QCOMPARE(reg.errors().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(reg.errors().at(i).contains(expected.at(i)), qPrintable(reg.errors().at(i)));
    // Reporting an error does not drop the state: the receipt stays open and the text block is
    // opened as well.
    QVERIFY(reg.receiptOpen());
    QVERIFY(reg.textOpen());
}

void TestCashRegister::standaloneSimulatorJournals()
{
    NEEDS_LINE();
    // quillmar-registersim makes its own line: the program's end at --link.
    sim_.reset();
    pair_.reset();
    const QString link = dir_.filePath(QStringLiteral("registratore%1").arg(QCoreApplication::applicationPid()));
    const QString journal = dir_.filePath(QStringLiteral("giornale-programma.txt"));
    QProcess process;
    process.start(QStringLiteral(QUILLMAR_REGISTERSIM), {QStringLiteral("--link"), link, QStringLiteral("--journal"), journal});
    QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    process.setReadChannel(QProcess::StandardOutput);
    // Output may arrive in pieces, so this waits for a whole line. It also stops when a wait of 5
    // seconds brings nothing or the program ends, and the banner check then fails.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {}
    const QString banner = QString::fromUtf8(process.readLine());
    QVERIFY2(banner.contains(link), qPrintable(banner));
    CashRegister reg(std::make_unique<SerialPortLine>());
    reg.setPortName(link);
    const RegisterResult r = reg.run(saleReceipt(saleLines("N:12.50 U:8.00"), eur("20.50"), false));
    QVERIFY2(r.ok, qPrintable(r.message));
    QElapsedTimer clock;
    clock.start();
    QByteArray text;
    // The journal belongs to another process, so it is opened again every 50 ms for up to 5
    // seconds. A file that cannot be opened yet leaves the text as it was.
    while (!text.contains("TOTALE") && clock.elapsed() < 5000) {
        QThread::msleep(50);
        QFile f(journal);
        if (f.open(QIODevice::ReadOnly)) text = f.readAll();
    }
    // Stopped before the last check, since a failing QVERIFY2 returns from the function at once.
    process.terminate();
    process.waitForFinished(5000);
    QVERIFY2(text.contains("SCONTRINO 1: reparto 1 12,50; reparto 3 8,00; TOTALE 20,50"), text.constData());
}

QTEST_GUILESS_MAIN(TestCashRegister)
#include "tst_cashregister.moc"
