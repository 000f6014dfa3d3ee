// A till's hold on the sale it closes, when the till stands still (a
// computer suspended) or is merely slow, on the fiscal printer simulator over
// TCP, on both engines. Till A closes the sale in a thread of its own, on a
// printer connection that stops it at a point of its closing; while it stands
// still, till B closes the same sale. Time passes by moving the stored hold
// and heartbeat times back, never by waiting.
//
// The rule: a hold is written only by its holder (a till that was taken over
// clears nothing and registers nothing of the sale), it lives while its
// program prints (renewed before each command, however slow the printer),
// and a till that settled a doubt on another till's printer prints on its
// own. After every run: exactly one receipt per sale in the printer's journal,
// every registered sale with the printer number its receipt began from, no
// sale in doubt without its doubt mark.
//
// The table of stop points is the closing's own (stopPointsTable checks that
// a closing passes the printer's points and no other); each point with a
// length (under the lapse, or over it) and what B's printer does when B
// prints (answers, answers slowly, drops the total's reply and goes off).
// Each point once by default, every combination with QUILLMAR_SLOW_TESTS=1.
// The database's points (the take, the registration, the release) stop A on
// PostgreSQL through a third connection holding the sale's header.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/servertime.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "sales/fiscalreceipt.h"
#include "sales/saleline.h"
#include "salefixture.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <optional>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

const QString kCassaA = u"CASSA1#4711#1773659702123"_s;
const QString kCassaB = u"CASSA2#4712#1773659702456"_s;

// The points of A's closing.
const QString kLaPresa = u"la presa"_s;                           // database: the sale taken for the receipt
const QString kDopoPresa = u"dopo la presa"_s;                    // printer: connected, nothing sent
const QString kComando = u"comando %1"_s;                         // printer: command n of the receipt, about to go out
const QString kDopoTotale = u"dopo il totale"_s;                  // printer: the total answered
const QString kPrimaRegistrazione = u"prima della registrazione"_s;   // printer: the job over
const QString kLaRegistrazione = u"la registrazione"_s;           // database: the sale registered
const QString kIlRilascio = u"il rilascio"_s;                     // database: let go after a receipt refused

bool databasePoint(const QString& p)
{
    return p == kLaPresa || p == kLaRegistrazione || p == kIlRilascio;
}

// What B's printer does when B prints.
enum class Printer { Answers, Slow, DropsTotal };
const char* printerName(Printer p)
{
    switch (p) {
    case Printer::Answers: return "risponde";
    case Printer::Slow: return "lenta";
    case Printer::DropsTotal: return "perde la risposta al totale";
    }
    return "";
}

// A till's printer connection with a gate: it names each point of the
// closing it passes, stands still at the one it is told (until let go), and
// lets time pass before each command (a slow printer, without waiting).
class GateTransport final : public FiscalTransport {
public:
    struct Gate {
        QString stopAt;                        // the point to stand still at
        std::function<void()> atStop;          // told once it stands still there
        QSemaphore* resume = nullptr;          // released to go on
        std::function<void(const QString&)> passed;   // every point passed
        std::function<void()> beforeCommand;   // time passes before each command
        std::function<void()> atClose;         // the job over (after its last command or a refusal)
        int delayMs = 0;
    };
    explicit GateTransport(Gate gate) : gate_(std::move(gate)) {}
    TransportStatus open(const QString& host, quint16 port) override
    {
        if (opens_++ == 0) at(kDopoPresa);
        return tcp_.open(host, port);
    }
    TransportStatus exchange(const QString& c, FiscalProtocol::Reply& r) override
    {
        if (gate_.beforeCommand) gate_.beforeCommand();
        if (gate_.delayMs > 0) QThread::msleep(gate_.delayMs);
        at(kComando.arg(++commands_));
        const TransportStatus s = tcp_.exchange(c, r);
        if (s == TransportStatus::Ok && r.ok && FiscalProtocol::completesDocument(c)) at(kDopoTotale);
        refused_ = refused_ || (s == TransportStatus::Ok && !r.ok);
        return s;
    }
    TransportStatus lastDocument(PrinterDocument& d) override { return tcp_.lastDocument(d); }
    void close() override
    {
        tcp_.close();
        if (commands_ > closedAt_) {
            closedAt_ = commands_;
            at(kPrimaRegistrazione);
            if (gate_.atClose) gate_.atClose();
        }
    }
    QString errorDetail() const override { return tcp_.errorDetail(); }

private:
    void at(const QString& point)
    {
        if (gate_.passed) gate_.passed(point);
        if (point != gate_.stopAt || !gate_.resume) return;
        if (gate_.atStop) gate_.atStop();
        gate_.resume->acquire();
    }
    Gate gate_;
    TcpFiscalTransport tcp_{3000, 2000};
    int opens_ = 0, commands_ = 0, closedAt_ = 0;
    bool refused_ = false;
};

// A till closing a sale in a thread of its own, with its own connection to
// the company database and to the printer.
class Till {
public:
    Till(const QString& address, Session& session, quint16 port, GateTransport::Gate gate, const ReceiptRequest& r)
    {
        result_ = std::async(std::launch::async, [=, &session] {
            std::unique_ptr<Database> db = Database::open(address);
            auto printer = std::make_shared<FiscalPrinter>(std::make_unique<GateTransport>(gate));
            printer->setAddress(u"0.0.0.0"_s, port);
            FiscalSaleReceipt receipt(session, printer);
            return closeSale(*db, receipt, r, u"CONTANTI"_s);
        });
    }
    ClosingResult result() { return result_.get(); }
    bool done(int ms) { return result_.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready; }

private:
    std::future<ClosingResult> result_;
};

// Until `n` connections of the database wait on a lock (PostgreSQL), or
// `done`, for some seconds at most.
void untilWaiting(Database& watcher, int n, const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !done()
           && scalar(watcher, u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event_type = 'Lock'"_s)
                      .toLongLong()
                  < n)
        QThread::msleep(5);
}

struct Case {
    QString point;
    bool overLapse = false;
    Printer printer = Printer::Answers;
};

} // namespace

class TestTillHolds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void takenOverTillClearsNothing();
    void slowPrinterKeepsItsHold();
    void takeoverPrintsOnItsOwnPrinter();
    void stopPointsTable();
    void stoodStill_data();
    void stoodStill();

private:
    Database& db() { return inst_->db(); }
    SaleKey sale(int lines);
    ReceiptRequest request(const SaleKey& key, Currency net, const QString& programma) const
    {
        ReceiptRequest r;
        r.tables = SaleTables::per(1);
        r.key = key;
        r.net = net;
        r.contanti = true;
        r.cod_cliente = 4;
        r.des_cliente = u"VERDI/ANNA"_s;
        r.codlis = u"01"_s;
        r.dataor = kToday;
        r.programma = programma;
        return r;
    }
    std::unique_ptr<FiscalSaleReceipt> receiptOf(FiscalSimulator& printer)
    {
        auto p = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
        p->setAddress(u"0.0.0.0"_s, printer.port());
        return std::make_unique<FiscalSaleReceipt>(*session_, p);
    }
    // Time passes by `seconds` for every hold and heartbeat stored (from
    // any thread: a connection of its own).
    void passTime(int seconds)
    {
        const std::unique_ptr<Database> db = Database::open(inst_->address());
        const QVariantMap v{{u"s"_s, seconds}};
        ::run(*db, u"UPDATE programmi_attivi SET battito = battito - :s"_s, v);
        ::run(*db, u"UPDATE ventet SET dubbioora = dubbioora - :s WHERE dubbioora IS NOT NULL"_s, v);
    }
    // B closes the sale, taking it over when the clerk is asked.
    ClosingResult closeAsB(FiscalSaleReceipt& receipt, ReceiptRequest r)
    {
        ClosingResult c = closeSale(db(), receipt, r, u"CONTANTI"_s);
        if (c.status != ClosingResult::Status::HeldByStoppedTill) return c;
        r.subentro = c.tenuta;
        return closeSale(db(), receipt, r, u"CONTANTI"_s);
    }
    int receiptsOf(const FiscalSimulator& sim, Currency total) const
    {
        int n = 0;
        for (const SimulatedDocument& d : sim.printer().documents())
            if (d.kind == SimulatedDocument::Receipt && d.total == total) ++n;
        return n;
    }
    int journalReceipts(const QString& journal) const
    {
        QFile f(journal);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return int(QString::fromUtf8(f.readAll()).count(u"SCONTRINO FISCALE N."_s));
    }
    // The sale as stored: "regis stampadoc dubbiodoc dubbiopos".
    QVariantMap stored(const SaleKey& k)
    {
        Query q = ::run(db(), u"SELECT regis, stampadoc, dubbiodoc, dubbiopos FROM ventet WHERE numero = :n"_s, {{u"n"_s, k.numero}});
        return q.next() ? q.row() : QVariantMap();
    }
    // The invariants after a run: one receipt, the sale registered on it,
    // no doubt and no hold left.
    QStringList settled(const SaleKey& key, Currency total, const QString& journal, const FiscalSimulator& sim)
    {
        QStringList wrong;
        if (receiptsOf(sim, total) != 1) wrong << u"%1 receipts of the sale on the printer"_s.arg(receiptsOf(sim, total));
        if (journalReceipts(journal) != 1) wrong << u"%1 receipts in the journal"_s.arg(journalReceipts(journal));
        const QVariantMap s = stored(key);
        if (s.value(u"regis"_s).toString().trimmed() != u"R") wrong << u"the sale is not registered"_s;
        if (s.value(u"stampadoc"_s).isNull()) wrong << u"the registered sale has no receipt number"_s;
        if (!s.value(u"dubbiodoc"_s).isNull() || !s.value(u"dubbiopos"_s).isNull()) wrong << u"a doubt or hold is left"_s;
        return wrong;
    }
    QStringList points(int lines) const;
    QStringList run(const Case& c);

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    FixedClock clock_{QDateTime(kToday, QTime(11, 15))};
    std::unique_ptr<Session> session_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FiscalSimulator> sim_;
    QString journal_;
};

void TestTillHolds::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_ = std::make_unique<Session>(inst_->paths(), msgs_, clock_, schema_);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    // The host only: each till keeps the port its printer has.
    session_->settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
}

void TestTillHolds::init()
{
    reset(db());
    ::run(db(), u"DELETE FROM programmi_attivi"_s);
    customer(db(), 4, u"VERDI/ANNA"_s, "0", u"F"_s);
    dir_ = std::make_unique<QTemporaryDir>();
    journal_ = dir_->filePath(u"giornale.txt"_s);
    sim_ = std::make_unique<FiscalSimulator>(journal_);
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
}

void TestTillHolds::cleanup()
{
    sim_.reset();
    dir_.reset();
}

void TestTillHolds::cleanupTestCase()
{
    session_.reset();
    inst_.reset();
}

SaleKey TestTillHolds::sale(int lines)
{
    SaleKey key{1, 2026, 0};
    DatiTestata d;
    d.dataor = kToday;
    d.cliente = *anagr(db(), 4);
    key.numero = creot(db(), SaleTables::per(1), key, d);
    for (int i = 0; i < lines; ++i) {
        SaleLine l;
        l.usato = u"N"_s;
        l.articoli = kUno;
        l.quantita = l.colli = 1;
        l.totrig = l.prezzo = l.przsco = eur("10");
        l.bflag1 = u"V"_s;
        l.bdator = kToday;
        insertLine(db(), SaleTables::per(1), key, l);
    }
    scriviTotali(db(), SaleTables::per(1), key);
    return key;
}

void TestTillHolds::takenOverTillClearsNothing()
{
    // A stands still after the third line of six; B takes the sale over (its
    // question to the printer voids A's receipt) and prints it, the printer
    // carrying out the total and going off before it answers: B's receipt is
    // in doubt, held by B. A moves again: it clears nothing of B's doubt and
    // prints nothing. B closes again: the receipt is found on the printer,
    // the sale registered on it, one receipt.
    const SaleKey key = sale(6);
    const Currency total = eur("60");
    QSemaphore resume, stopped;
    GateTransport::Gate gate;
    gate.stopAt = kComando.arg(7);   // three commands before the lines, then three lines
    gate.atStop = [&] { stopped.release(); };
    gate.resume = &resume;
    Till a(inst_->address(), *session_, sim_->port(), gate, request(key, total, kCassaA));
    // A check that fails lets A go on, so that its thread ends.
    const auto go = qScopeGuard([&] { resume.release(100); });
    QVERIFY(stopped.tryAcquire(1, 20000));
    passTime(kScadenzaTenuta + 1);
    FiscalSimulator::Failure off;
    off.kind = FiscalSimulator::FailureKind::SwitchOff;
    off.prefix = u"5/"_s;
    sim_->addFailure(off);
    const std::unique_ptr<FiscalSaleReceipt> b = receiptOf(*sim_);
    const ClosingResult inDoubt = closeAsB(*b, request(key, total, kCassaB));
    QCOMPARE(int(inDoubt.status), int(ClosingResult::Status::Failed));
    QVERIFY(!stored(key).value(u"dubbiodoc"_s).isNull());
    QCOMPARE(stored(key).value(u"dubbiopos"_s).toString(), kCassaB);
    sim_->setRefusing(false);
    resume.release();
    const ClosingResult late = a.result();
    QVERIFY2(late.status == ClosingResult::Status::TakenElsewhere, qPrintable(late.message));
    QCOMPARE(late.message, kPresaDaAltraCassa);
    // B's doubt stands as B left it.
    QVERIFY(!stored(key).value(u"dubbiodoc"_s).isNull());
    QCOMPARE(stored(key).value(u"dubbiopos"_s).toString(), kCassaB);
    const ClosingResult again = closeSale(db(), *b, request(key, total, kCassaB), u"CONTANTI"_s);
    QVERIFY2(again.status == ClosingResult::Status::Registered, qPrintable(again.message));
    const QStringList wrong = settled(key, total, journal_, *sim_);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestTillHolds::slowPrinterKeepsItsHold()
{
    // A sale of twenty lines on a printer that answers every command 3.5 s
    // late: some 95 s for the receipt. At 66 s another till closes the sale:
    // the printing till renewed its hold meanwhile, so the other is told the
    // sale is being closed elsewhere; the receipt goes out whole, once.
    const SaleKey key = sale(20);
    const Currency total = eur("200");
    QSemaphore resume, stopped;
    int elapsed = 0;
    GateTransport::Gate gate;
    gate.beforeCommand = [&] {
        // 3.5 s a command: 7 s every two commands.
        elapsed += 35;
        if (elapsed % 70 == 0) passTime(7);
    };
    gate.stopAt = kComando.arg(19);   // 66,5 s after the first command
    gate.atStop = [&] { stopped.release(); };
    gate.resume = &resume;
    Till a(inst_->address(), *session_, sim_->port(), gate, request(key, total, kCassaA));
    // A check that fails lets A go on, so that its thread ends.
    const auto go = qScopeGuard([&] { resume.release(100); });
    QVERIFY(stopped.tryAcquire(1, 20000));
    const std::unique_ptr<FiscalSaleReceipt> b = receiptOf(*sim_);
    const ClosingResult other = closeAsB(*b, request(key, total, kCassaB));
    QVERIFY2(other.status == ClosingResult::Status::ClosingElsewhere, qPrintable(other.message));
    resume.release();
    const ClosingResult c = a.result();
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    const QStringList wrong = settled(key, total, journal_, *sim_);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestTillHolds::takeoverPrintsOnItsOwnPrinter()
{
    // A's receipt went to A's printer and was lost before it printed. B, whose
    // setting names the host without a port, takes the sale over: it asks A's
    // printer (nothing printed there), then prints the sale, and its next
    // sale, on its own printer.
    FiscalSimulator theirs;
    QVERIFY2(theirs.start(), qPrintable(theirs.errorString()));
    const SaleKey key = sale(2);
    QCOMPARE(int(prendiPerChiusura(db(), SaleTables::per(1), key, kCassaA)), int(PresaChiusura::Presa));
    QVERIFY(segnaDubbio(db(), SaleTables::per(1), key,
                        {0, eur("20"), TipoScontrino::Intero, u"127.0.0.1:%1"_s.arg(theirs.port())}, kCassaA));
    passTime(kScadenzaTenuta + 1);
    const std::unique_ptr<FiscalSaleReceipt> b = receiptOf(*sim_);
    const ClosingResult c = closeAsB(*b, request(key, eur("20"), kCassaB));
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    const SaleKey next = sale(3);
    const ClosingResult n = closeSale(db(), *b, request(next, eur("30"), kCassaB), u"CONTANTI"_s);
    QVERIFY2(n.status == ClosingResult::Status::Registered, qPrintable(n.message));
    QCOMPARE(theirs.printer().receiptNumber(), 0);
    QCOMPARE(receiptsOf(*sim_, eur("20")), 1);
    QCOMPARE(receiptsOf(*sim_, eur("30")), 1);
}

QStringList TestTillHolds::points(int lines) const
{
    // The receipt of `lines` lines: three commands before the lines, one a
    // line, the total, two after it.
    QStringList out{kLaPresa, kDopoPresa};
    for (int i = 1; i <= lines + 6; ++i) out << kComando.arg(i);
    out.insert(out.indexOf(kComando.arg(lines + 5)), kDopoTotale);
    out << kPrimaRegistrazione << kLaRegistrazione << kIlRilascio;
    return out;
}

void TestTillHolds::stopPointsTable()
{
    // The table is the closing's own: a closing that runs to the end passes
    // its printer points, in their order, and no other.
    const SaleKey key = sale(2);
    QStringList passed;
    GateTransport::Gate gate;
    gate.passed = [&](const QString& p) { passed << p; };
    Till a(inst_->address(), *session_, sim_->port(), gate, request(key, eur("20"), kCassaA));
    QCOMPARE(int(a.result().status), int(ClosingResult::Status::Registered));
    QStringList printerPoints = points(2);
    printerPoints.removeIf(databasePoint);
    QCOMPARE(passed, printerPoints);
}

void TestTillHolds::stoodStill_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("overLapse");
    QTest::addColumn<int>("printer");
    const bool slow = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const QStringList all = points(2);
    int i = 0;
    for (const QString& p : all) {
        for (bool over : {false, true})
            for (Printer printer : {Printer::Answers, Printer::Slow, Printer::DropsTotal}) {
                // By default each point once, its length and printer taken in turn.
                const bool chosen = (over == bool(i % 2)) && int(printer) == i % 3;
                if (!slow && !chosen) continue;
                QTest::newRow(qPrintable(u"%1, %2, stampante che %3"_s.arg(p, over ? u"oltre la scadenza"_s : u"entro la scadenza"_s,
                                                                           QString::fromLatin1(printerName(printer)))))
                    << p << over << int(printer);
            }
        ++i;
    }
}

void TestTillHolds::stoodStill()
{
    QFETCH(QString, point);
    QFETCH(bool, overLapse);
    QFETCH(int, printer);
    if (databasePoint(point) && inst_->engine() != Engine::Postgres)
        QSKIP("fermo a un passo del database: una terza connessione tiene la vendita, solo PostgreSQL");
    const QStringList wrong = run({point, overLapse, Printer(printer)});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

QStringList TestTillHolds::run(const Case& c)
{
    QStringList wrong;
    const SaleKey key = sale(2);
    const Currency total = eur("20");
    QSemaphore resume, stopped, lockAsked, locked;
    // The third connection, in this thread.
    const std::unique_ptr<Database> holder = Database::open(inst_->address());
    bool holding = false;
    const auto hold = [&] {
        holder->execute(u"BEGIN"_s);
        ::run(*holder, u"SELECT 1 FROM ventet WHERE anno = 2026 AND numero = :n FOR UPDATE"_s, {{u"n"_s, key.numero}});
        holding = true;
    };
    const auto letGo = [&] {
        if (holding) holder->execute(u"ROLLBACK"_s);
        holding = false;
    };
    GateTransport::Gate gate;
    gate.resume = &resume;
    if (databasePoint(c.point)) {
        if (c.point == kLaPresa) hold();
        // The header held as A comes to its registration or its release.
        if (c.point == kLaRegistrazione || c.point == kIlRilascio)
            gate.atClose = [&] {
                lockAsked.release();
                locked.acquire();
            };
        if (c.point == kIlRilascio) {
            // A's receipt is refused at its first line: nothing printed, A lets the sale go.
            FiscalSimulator::Failure err;
            err.prefix = u"3/S/"_s;
            sim_->addFailure(err);
        }
    } else {
        gate.stopAt = c.point;
        gate.atStop = [&] { stopped.release(); };
    }
    Till a(inst_->address(), *session_, sim_->port(), gate, request(key, total, kCassaA));
    // A run that ends early lets A go on, so that its thread ends.
    const auto go = qScopeGuard([&] {
        resume.release(100);
        locked.release(100);
        letGo();
    });
    std::unique_ptr<Database> watcher = Database::open(inst_->address());
    if (databasePoint(c.point)) {
        if (c.point != kLaPresa) {
            if (!lockAsked.tryAcquire(1, 20000)) return {u"A did not come to "_s + c.point};
            // The time passes before the header is held: the hold writes it too.
            if (c.overLapse) passTime(kScadenzaTenuta + 1);
            hold();
            locked.release();
        }
        // A waits on the sale's header held.
        untilWaiting(*watcher, 1, [&] { return a.done(0); });
        if (a.done(0)) {
            letGo();
            return {u"A did not wait at "_s + c.point};
        }
    } else if (!stopped.tryAcquire(1, 20000)) {
        return {u"A did not reach "_s + c.point};
    }
    if (c.overLapse && !databasePoint(c.point)) passTime(kScadenzaTenuta + 1);
    GateTransport::Gate bGate;
    // A third till tries the sale while B prints slowly, past the lapse.
    std::optional<ClosingResult> third;
    if (c.printer == Printer::Slow) {
        // Each command 9 s late: B's hold lives on while it prints.
        bGate.delayMs = 5;
        bGate.beforeCommand = [this, key, total, &third, commands = 0]() mutable {
            passTime(9);
            if (++commands != 8 || third) return;
            const std::unique_ptr<Database> own = Database::open(inst_->address());
            const std::unique_ptr<FiscalSaleReceipt> receipt = receiptOf(*sim_);
            ReceiptRequest r = request(key, total, u"CASSA3#4713#1773659702789"_s);
            third = closeSale(*own, *receipt, r, u"CONTANTI"_s);
            if (third->status == ClosingResult::Status::HeldByStoppedTill) {
                r.subentro = third->tenuta;
                third = closeSale(*own, *receipt, r, u"CONTANTI"_s);
            }
        };
    } else if (c.printer == Printer::DropsTotal) {
        FiscalSimulator::Failure off;
        off.kind = FiscalSimulator::FailureKind::SwitchOff;
        off.prefix = u"5/"_s;
        if (!databasePoint(c.point) || c.point == kIlRilascio) sim_->addFailure(off);
    }
    // B closes the sale while A stands still: a thread of its own when A
    // waits on the header, as B then waits too.
    ClosingResult b;
    const auto closeB = [&] {
        Till t(inst_->address(), *session_, sim_->port(), bGate, request(key, total, kCassaB));
        ClosingResult r = t.result();
        if (r.status == ClosingResult::Status::HeldByStoppedTill) {
            ReceiptRequest again = request(key, total, kCassaB);
            again.subentro = r.tenuta;
            Till u(inst_->address(), *session_, sim_->port(), bGate, again);
            r = u.result();
        }
        return r;
    };
    if (databasePoint(c.point)) {
        std::future<ClosingResult> late = std::async(std::launch::async, closeB);
        untilWaiting(*watcher, 2, [&] { return late.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
        letGo();
        b = late.get();
    } else {
        b = closeB();
    }
    if (third && third->status != ClosingResult::Status::ClosingElsewhere)
        wrong << u"a third till got the sale while B printed: told %1 (%2)"_s.arg(int(third->status)).arg(third->message);
    // B's receipt in doubt keeps its mark.
    if (b.status == ClosingResult::Status::Failed && !stored(key).value(u"dubbiopos"_s).isNull()
        && stored(key).value(u"dubbiodoc"_s).isNull() && stored(key).value(u"regis"_s).toString().trimmed().isEmpty()
        && stored(key).value(u"dubbiopos"_s).toString() == kCassaB)
        wrong << u"B's receipt failed with its hold and no doubt mark"_s;
    sim_->setRefusing(false);
    sim_->clearFailures();
    resume.release();
    const ClosingResult late = a.result();
    letGo();
    // Once a till is done with the sale it holds it only while its receipt is in doubt.
    if (!stored(key).value(u"dubbiopos"_s).isNull() && stored(key).value(u"dubbiodoc"_s).isNull()
        && stored(key).value(u"regis"_s).toString().trimmed().isEmpty())
        wrong << u"the sale is left held with no receipt in doubt"_s;
    // Whoever still has the sale to close closes it again: a doubt settled on
    // the printer, never a second receipt.
    for (int round = 0; round < 3 && stored(key).value(u"regis"_s).toString().trimmed() != u"R"; ++round) {
        const QString holderNow = stored(key).value(u"dubbiopos"_s).toString();
        const std::unique_ptr<FiscalSaleReceipt> again = receiptOf(*sim_);
        const ClosingResult r = closeAsB(*again, request(key, total, holderNow == kCassaA ? kCassaA : kCassaB));
        if (r.status == ClosingResult::Status::InDoubt) wrong << u"left for the clerk: "_s + r.message;
    }
    wrong += settled(key, total, journal_, *sim_);
    if (!wrong.isEmpty())
        wrong.prepend(u"A told %1 (%2), B told %3 (%4)"_s.arg(int(late.status)).arg(late.message).arg(int(b.status)).arg(b.message));
    return wrong;
}

QTEST_GUILESS_MAIN(TestTillHolds)
#include "tst_tillholds.moc"
