// The counter sale's receipt on the fiscal printer simulator over a real TCP
// connection on 127.0.0.1, on both engines: the commands of each kind of
// receipt, the sale registered only when the printer confirmed its receipt,
// the balance print and the voucher of a sale below zero (written only when
// its print was confirmed), a lost reply that must not print a second
// receipt (across a restart, a change of the sale's boxes, two tills on one
// printer), the sale frozen while its receipt is in doubt and registered only
// on a receipt of what it holds, the voucher owed when its print failed, and
// the test print. Two tills: a receipt of the same total printed by another
// till is never taken for the sale's own, one sale closed at two tills at
// once prints one receipt, a title scanned while another till closes the sale
// is on its receipt or not in the sale; the "App" box of a sale in doubt
// stays as its receipt was sent. A till is one running program: two programs
// on one computer closing one sale print one receipt. A till killed at any
// point of its closing (a process of its own, killed there) leaves its sale
// to another till, which takes it over once the hold lapsed and settles it
// on the dead till's printer: one receipt per sale, never none, never two.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "lostsession.h"
#include "sales/fiscalreceipt.h"
#include "sales/linequantity.h"
#include "sales/saleline.h"
#include "sales/salevoucher.h"
#include "salefixture.h"
#include "scriptedmessages.h"
#include "shell/installation.h"
#include "session/secrets.h"
#include "session/settings.h"
#include "session/session.h"
#include "testinstallation.h"
#include "workstations.h"

#include "db/servertime.h"
#include "db/upgrade.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

// "N:10.00" a new title of 10.00, "U:5.00" a used copy, "A:-50.00" a spent voucher.
using LineSpecs = QStringList;

const QStringList kTwoTitles = {u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/20.00/1//"_s,
                                u"3/S/REPARTO 01//1/10.00/1//"_s, u"5/1/30.00////"_s, u"q/5"_s, u"q/1"_s};

// A till's connection to the printer that lets something happen at the
// moment it connects again after a lost reply: another till prints then.
class MeanwhileTransport final : public FiscalTransport {
public:
    std::function<void()> atReconnect;   // run once, at the second open after it is set
    TransportStatus open(const QString& host, quint16 port) override
    {
        if (atReconnect && ++opens_ == 2) std::exchange(atReconnect, {})();
        return tcp_.open(host, port);
    }
    void arm(std::function<void()> f)
    {
        atReconnect = std::move(f);
        opens_ = 0;
    }
    TransportStatus exchange(const QString& c, FiscalProtocol::Reply& r) override { return tcp_.exchange(c, r); }
    TransportStatus lastDocument(PrinterDocument& d) override { return tcp_.lastDocument(d); }
    void close() override { tcp_.close(); }
    QString errorDetail() const override { return tcp_.errorDetail(); }

private:
    TcpFiscalTransport tcp_{3000, 2000};
    int opens_ = 0;
};

// The points of a till's closing, in the order it passes them: the kill
// table's rows (killPointsTable checks that a closing passes these and no
// other).
const QString kPrimaPresa = u"prima della presa"_s;
const QString kDopoPresa = u"dopo la presa"_s;
const QString kDopoDubbio = u"dopo il segno di dubbio"_s;
const QString kDopoScontrino = u"dopo lo scontrino"_s;
const QString kDopoRegistrazione = u"dopo la registrazione"_s;
const QStringList kPunti = {kPrimaPresa, kDopoPresa, kDopoDubbio, kDopoScontrino, kDopoRegistrazione};

// The till that is killed, and the one that takes its sales over.
const QString kCassaUccisa = u"CASSA1#4711#1773659702123"_s;
const QString kCassaViva = u"CASSA2#4712#1773659702456"_s;

bool slowRun()
{
    return qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
}

ReceiptRequest baseRequest(const SaleKey& key, Currency net)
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
    return r;
}

// The printer connection of a till run as a process of its own: it tells
// the test each point of the closing it reaches ("PUNTO ..."), and stands
// still at the one it was told, for the test to kill it there. `pause`
// milliseconds before each step spread a closing over time for random kills.
class PointsTransport final : public FiscalTransport {
public:
    PointsTransport(std::function<void(const QString&)> at, int pause) : at_(std::move(at)), pause_(pause) {}
    TransportStatus open(const QString& host, quint16 port) override
    {
        if (opens_++ == 0) at_(kDopoPresa);
        step();
        return tcp_.open(host, port);
    }
    TransportStatus exchange(const QString& c, FiscalProtocol::Reply& r) override
    {
        if (exchanges_++ == 0) at_(kDopoDubbio);   // marked in doubt, nothing sent yet
        step();
        const TransportStatus s = tcp_.exchange(c, r);
        if (s == TransportStatus::Ok && r.ok && c.startsWith(u"5/")) at_(kDopoScontrino);
        return s;
    }
    TransportStatus lastDocument(PrinterDocument& d) override
    {
        step();
        return tcp_.lastDocument(d);
    }
    void close() override { tcp_.close(); }
    QString errorDetail() const override { return tcp_.errorDetail(); }

private:
    void step() const
    {
        if (pause_ > 0) QThread::msleep(pause_);
    }
    std::function<void(const QString&)> at_;
    int pause_ = 0;
    int opens_ = 0;
    int exchanges_ = 0;
    TcpFiscalTransport tcp_{3000, 2000};
};

// The till as a process of its own ("--cassa address sale port stop-at
// program net pause"): it closes the sale on the printer at the port, and
// stands still at its stop.
int cassaFiglia(const QStringList& a)
{
    QTextStream out(stdout);
    const QString ferma = a.value(5);
    const auto at = [&](const QString& punto) {
        out << "PUNTO " << punto << Qt::endl;
        if (punto == ferma)
            for (;;) QThread::sleep(60);
    };
    const Schema schema = App::companySchema();
    std::unique_ptr<Database> db = Database::open(a.value(2));
    ScriptedMessages msgs;
    SystemClock clock;
    QTemporaryDir dir;
    Session s(Paths(dir.path()), msgs, clock, schema);
    s.cod_utente = 1;
    s.anno_contabile = 2026;
    s.settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    s.programma = a.value(6);
    auto printer = std::make_shared<FiscalPrinter>(std::make_unique<PointsTransport>(at, a.value(8).toInt()));
    printer->setAddress(u"0.0.0.0"_s, quint16(a.value(4).toUInt()));
    FiscalSaleReceipt receipt(s, printer);
    ReceiptRequest r = baseRequest(SaleKey{1, 2026, a.value(3).toInt()}, *Currency::parse(a.value(7)));
    r.programma = s.programma;
    at(kPrimaPresa);
    const ClosingResult c = closeSale(*db, receipt, r, u"CONTANTI"_s);
    if (c.status == ClosingResult::Status::Registered) at(kDopoRegistrazione);
    out << "FINE " << int(c.status) << ' ' << c.message << Qt::endl;
    return 0;
}

} // namespace

class TestFiscalReceipt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void receipts_data();
    void receipts();
    void voucherSale_data();
    void voucherSale();
    void receiptFailures_data();
    void receiptFailures();
    void voucherPrintFails();
    void voucherOnlySale();
    void voucherNotRecordable();
    void lostReplyAfterTotal_data();
    void lostReplyAfterTotal();
    void sessionLostAfterTheReceipt_data();
    void sessionLostAfterTheReceipt();
    void twoTillsOnePrinter_data();
    void twoTillsOnePrinter();
    void frozenWhileInDoubt_data();
    void frozenWhileInDoubt();
    void changedBehindItsReceipt_data();
    void changedBehindItsReceipt();
    void sameTotalAtAnotherTill_data();
    void sameTotalAtAnotherTill();
    void twoTillsCloseOneSale();
    void titleScannedWhileClosing();
    void appBoxOfASaleInDoubt();
    void owedVoucherPrintedOnce();
    void owedVoucherOfAStoppedTill();
    void twoProgramsOneComputer();
    void heartbeatKeepsTheHold();
    void takeoverAsksTheHoldersPrinter();
    void takeoverRefusedWithoutTheHoldersPrinter();
    void stoodStillPrintsNothing();
    void holdOfTheComputersName();
    void killPointsTable();
    void killedTill_data();
    void killedTill();
    void killedAtRandom();
    void testPrint_data();
    void testPrint();
    void companyAddress_data();
    void companyAddress();
    void demoSale();

private:
    // A sale of the company's working year with these lines (header and lines only).
    SaleKey sale(const LineSpecs& lines);
    ReceiptRequest request(const SaleKey& key, const char* net, bool app = false, bool fromPrintButton = false);
    ClosingResult close(const ReceiptRequest& r) { return closeSale(inst_->db(), *receipt_, r, u"CONTANTI"_s); }
    QStringList printed() const;
    int journalCount(const QString& what) const;
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v); }
    QString regis(const SaleKey& k)
    {
        return value(u"SELECT regis FROM ventet WHERE numero = :n"_s, {{u"n"_s, k.numero}}).toString().trimmed();
    }
    // A till of its own on the same printer and company database: the
    // program as another workstation, or as this one after a restart.
    std::unique_ptr<FiscalSaleReceipt> till()
    {
        auto printer = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
        printer->setAddress(u"0.0.0.0"_s, sim_->port());
        return std::make_unique<FiscalSaleReceipt>(*session_, printer);
    }
    // The sale's lines as they stand ("bns code copies total", one a line)
    // and its header's total.
    QString saleText(const SaleKey& k)
    {
        QStringList out;
        for (const SaleLine& l : leggiRighe(inst_->db(), SaleTables::per(1), k))
            out << u"%1 %2 %3 %4"_s.arg(l.bns).arg(l.articoli.trimmed()).arg(l.quantita).arg(l.totrig.format(u"0.00"));
        const std::optional<SaleHeader> h = leggiTestata(inst_->db(), SaleTables::per(1), k);
        out << (h ? u"totale "_s + h->totale.format(u"0.00") : u"no header"_s);
        return out.join(u'\n');
    }
    // Receipts of this total on the printer's paper.
    int receiptsOf(const char* total) const { return receiptsOf(eur(total)); }
    int receiptsOf(Currency total) const
    {
        int n = 0;
        const SimulatedPrinter p = sim_->printer();
        for (const SimulatedDocument& d : p.documents())
            if (d.kind == SimulatedDocument::Receipt && d.total == total) ++n;
        return n;
    }
    // Time passes beyond the lapse of every hold and heartbeat written so far.
    void lapse()
    {
        const QVariantMap v{{u"s"_s, kScadenzaTenuta + 1}};
        run(inst_->db(), u"UPDATE programmi_attivi SET battito = battito - :s"_s, v);
        run(inst_->db(), u"UPDATE ventet SET dubbioora = dubbioora - :s WHERE dubbioora IS NOT NULL"_s, v);
    }
    // Another till closes the sale, taking it over when the clerk is asked.
    ClosingResult takeOver(ReceiptRequest r)
    {
        ClosingResult c = close(r);
        if (c.status != ClosingResult::Status::HeldByStoppedTill) return c;
        r.subentro = c.tenuta;
        return close(r);
    }
    // The till that gets killed, closing the sale in a process of its own.
    std::unique_ptr<QProcess> startTill(const SaleKey& key, const QString& net, const QString& stopAt, int pause)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {u"--cassa"_s, inst_->address(), QString::number(key.numero), QString::number(sim_->port()), stopAt,
                  kCassaUccisa, net, QString::number(pause)});
        return p;
    }
    // The points the till passes until `until` (true), or until it ends.
    static bool readPoints(QProcess& p, const QString& until, QStringList* passed)
    {
        for (;;) {
            while (!p.canReadLine()) {
                if (!p.waitForReadyRead(30000) && !p.canReadLine()) return false;
            }
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            if (line.startsWith(u"PUNTO "_s)) {
                *passed << line.mid(6);
                if (line.mid(6) == until) return true;
            } else if (line.startsWith(u"FINE"_s)) {
                *passed << line;
                return until.isEmpty();
            }
        }
    }
    // One sale closed by two tills at once, `rounds` times: one receipt each time.
    void oneReceiptAtTwoTills(const std::array<QString, 2>& programs, int rounds);
    static void kill(QProcess& p)
    {
        p.kill();   // SIGKILL: nothing of the till runs any more
        p.waitForFinished(10000);
    }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    FixedClock clock_{QDateTime(kToday, QTime(11, 15))};
    std::unique_ptr<Session> session_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FiscalSimulator> sim_;
    std::shared_ptr<FiscalPrinter> printer_;
    std::unique_ptr<FiscalSaleReceipt> receipt_;
    QString journal_;
};

void TestFiscalReceipt::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    session_ = std::make_unique<Session>(inst_->paths(), msgs_, clock_, schema_);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    session_->settings.scadenza_buoni = QDate(2026, 12, 31);
}

void TestFiscalReceipt::init()
{
    reset(inst_->db());
    run(inst_->db(), u"DELETE FROM programmi_attivi"_s);
    if (!value(u"SELECT 1 FROM articoli WHERE codart = 'ABBUONO'"_s).isValid())
        insertRow(inst_->db(), u"articoli"_s, {{u"codart"_s, u"ABBUONO"_s}, {u"desart"_s, u"ABBUONO"_s}, {u"ivart"_s, u"51"_s}});
    customer(inst_->db(), 4, u"VERDI/ANNA"_s, "0", u"F"_s);
    dir_ = std::make_unique<QTemporaryDir>();
    journal_ = dir_->filePath(u"giornale.txt"_s);
    sim_ = std::make_unique<FiscalSimulator>(journal_);
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    // One printer for the whole test, as for the whole program.
    printer_ = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
    printer_->setAddress(u"0.0.0.0"_s, sim_->port());   // the host comes from the company settings
    receipt_ = std::make_unique<FiscalSaleReceipt>(*session_, printer_);
}

void TestFiscalReceipt::cleanup()
{
    receipt_.reset();
    printer_.reset();
    sim_.reset();
    dir_.reset();
}

void TestFiscalReceipt::cleanupTestCase()
{
    session_.reset();
    inst_.reset();
}

SaleKey TestFiscalReceipt::sale(const LineSpecs& lines)
{
    Database& db = inst_->db();
    SaleKey key{1, 2026, 0};
    DatiTestata d;
    d.dataor = kToday;
    d.cliente = *anagr(db, 4);
    key.numero = creot(db, SaleTables::per(1), key, d);
    for (const QString& spec : lines) {
        const QStringList parts = spec.split(u':');
        SaleLine l;
        l.usato = parts[0];
        const bool voucher = l.usato == u"A";
        l.articoli = voucher ? u"ABBUONO"_s : kUno;
        l.quantita = l.colli = parts[1].startsWith(u'-') && !voucher ? -1 : 1;
        l.totrig = eur(qPrintable(QString(parts[1]).replace(u'.', u',')));
        l.prezzo = l.przsco = l.totrig;
        l.bflag1 = voucher ? u"B"_s : u"V"_s;
        l.bdator = kToday;
        insertLine(db, SaleTables::per(1), key, l);
    }
    scriviTotali(db, SaleTables::per(1), key);
    return key;
}

ReceiptRequest TestFiscalReceipt::request(const SaleKey& key, const char* net, bool app, bool fromPrintButton)
{
    ReceiptRequest r = baseRequest(key, eur(net));
    r.app = app;
    r.fromPrintButton = fromPrintButton;
    return r;
}

QStringList TestFiscalReceipt::printed() const
{
    QStringList out = sim_->received();
    out.removeAll(u"N/"_s);
    return out;
}

int TestFiscalReceipt::journalCount(const QString& what) const
{
    QFile f(journal_);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(QString::fromUtf8(f.readAll()).count(what));
}

void TestFiscalReceipt::receipts_data()
{
    QTest::addColumn<LineSpecs>("lines");
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("fromPrintButton");
    QTest::addColumn<QString>("lottery");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("two titles, the larger first") << LineSpecs{u"N:10.00"_s, u"N:20.00"_s} << u"30"_s << false
                                                  << false << QString() << kTwoTitles;
    QStringList lottery = kTwoTitles;
    lottery.insert(5, u"I/AB12C   /0/"_s);
    QTest::newRow("lottery code of 5 characters") << LineSpecs{u"N:10.00"_s, u"N:20.00"_s} << u"30"_s << false
                                                  << true << u"AB12C"_s << lottery;
    QTest::newRow("used copy in department 3")
        << LineSpecs{u"N:12.00"_s, u"U:5.00"_s} << u"17"_s << false << false << QString()
        << QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/12.00/1//"_s,
                       u"3/S/REPARTO 03//1/5.00/3//"_s, u"5/1/17.00////"_s, u"q/5"_s, u"q/1"_s};
    QTest::newRow("App receipt") << LineSpecs{u"N:10.00"_s, u"N:20.00"_s} << u"30"_s << true << true << u"AB12C"_s
                                 << QStringList{u"q/1"_s, u"W/"_s, u"3/S/REPARTO 01//1/30.00/1//"_s,
                                                u"5/1/30.00////"_s};
    // Nothing to send: no receipt is opened, no lottery code goes out, and
    // the sale is registered with nothing printed.
    QTest::newRow("net zero") << LineSpecs{u"N:10.00"_s, u"A:-10.00"_s} << u"0"_s << false << false << u"AB12C"_s
                              << QStringList{};
}

void TestFiscalReceipt::receipts()
{
    QFETCH(LineSpecs, lines);
    QFETCH(QString, net);
    QFETCH(bool, app);
    QFETCH(bool, fromPrintButton);
    QFETCH(QString, lottery);
    QFETCH(QStringList, commands);
    const SaleKey key = sale(lines);
    ReceiptRequest r = request(key, qPrintable(net), app, fromPrintButton);
    r.codiceLotteria = lottery;
    const ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(c.warning, QString());
    QCOMPARE(printed(), commands);
    QCOMPARE(regis(key), u"R"_s);
    // The full receipt stamps every line with the box "Contanti"; the App receipt leaves them.
    const bool appReceipt = commands.size() > 1 && commands.at(1) == u"W/"_s;
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), appReceipt ? 0 : lines.size());
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), commands.isEmpty() ? 0 : 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
}

void TestFiscalReceipt::voucherSale_data()
{
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("usedPurchase");
    QTest::addColumn<QStringList>("receipt");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<QString>("title");

    QTest::newRow("voucher spent, book return")
        << false << false
        << QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/30.00/1//"_s, u"5/1/30.00////"_s, u"q/5"_s,
                       u"q/1"_s}
        << true << u"7/1/1/          BUONO PER RESO LIBRO"_s;
    // The used-copy purchase keeps its own title, balance print or not.
    QTest::newRow("used-copy purchase")
        << false << true
        << QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/30.00/1//"_s, u"5/1/30.00////"_s, u"q/5"_s,
                       u"q/1"_s}
        << true << u"7/1/1/          RICEVUTA ACQUISTO USATO"_s;
    // The App case: the title against the voucher, a total of 0.00, which
    // the printer accepts; no balance print.
    QTest::newRow("App")
        << true << false
        << QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/-30.00/1//"_s, u"5/1/0.00////"_s, u"q/5"_s,
                       u"q/1"_s}
        << false << u"7/1/1/********   BUONO PER APP      *********"_s;
}

void TestFiscalReceipt::voucherSale()
{
    QFETCH(bool, app);
    QFETCH(bool, usedPurchase);
    QFETCH(QStringList, receipt);
    QFETCH(bool, balance);
    QFETCH(QString, title);
    Database& db = inst_->db();
    insertRow(db, u"abbuoni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 7}, {u"bns"_s, 1},
                                 {u"articoli"_s, u"ABBUONO"_s}, {u"bflag1"_s, u"B"_s}});
    insertRow(db, u"abbuoni"_s, {{u"codute"_s, 2}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 30}, {u"bns"_s, 1},
                                 {u"articoli"_s, u"ABBUONO"_s}, {u"bflag1"_s, u"A"_s}});
    const qint64 qven = value(u"SELECT qven FROM articoli WHERE codart = 'ABBUONO'"_s).toLongLong();
    run(inst_->db(), u"UPDATE articoli SET cosmp = 30000, valgia = 90000 WHERE codart = 'ABBUONO'"_s);
    const SaleKey key = sale({u"N:30.00"_s, u"A:-50.00"_s});
    ReceiptRequest r = request(key, "-20", app);
    r.buono_app = true;
    r.stampa_ricevuta_usato = usedPurchase;
    r.rif_buono = u"ROSSI MARIO"_s;
    const ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(c.warning, QString());
    QCOMPARE(regis(key), u"R"_s);

    const QStringList all = printed();
    QCOMPARE(all.mid(0, receipt.size()), receipt);
    QStringList rest = all.mid(receipt.size());
    if (balance) {
        const qsizetype end = rest.indexOf(u"m/"_s);
        QVERIFY(end > 0);
        const QStringList b = rest.mid(0, end + 1);
        QCOMPARE(b.at(1), u"7/1/2/SALDO SCONTRINO PER AMMINISTRAZIONE"_s);
        QCOMPARE(b.at(2), u"7/1/1/ROSSI MARIO"_s);
        QVERIFY(b.contains(u"7/1/1/TOT.  VENDITE  30,00"_s));
        QVERIFY(b.contains(u"7/1/1/ABBUONO       50,00"_s));
        QCOMPARE(b.mid(b.size() - 3), (QStringList{u"7/1/1/SALDO BUONO    -20,00"_s, u"w/1/1"_s, u"m/"_s}));
        rest = rest.mid(end + 1);
    }
    // The voucher: under the company header, its title, the customer (whose
    // "/" cannot open a field) and its value.
    QCOMPARE(rest.first(), u"7/1/2/ALFA"_s);
    QVERIFY2(rest.contains(title), qPrintable(rest.join(u" | "_s)));
    QVERIFY(rest.contains(u"7/1/1/     fino al 31-12-2026"_s));
    QVERIFY(rest.contains(u"7/1/2/VERDI-ANNA"_s));
    QCOMPARE(rest.mid(rest.size() - 2), (QStringList{u"7/1/2/Valore € 20,00"_s, u"m/"_s}));
    QCOMPARE(journalCount(u"DOCUMENTO NON FISCALE"_s), balance ? 2 : 1);

    // The voucher's sale: the next number of the year, one "ABBUONO" line of 20,00.
    const SaleKey voucherSale{1, 2026, key.numero + 1};
    const QList<SaleLine> lines = leggiRighe(db, SaleTables::per(1), voucherSale);
    QCOMPARE(lines.size(), 1);
    const SaleLine& l = lines.first();
    QCOMPARE(l.bns, 1);
    QCOMPARE(l.articoli.trimmed(), u"ABBUONO"_s);
    QCOMPARE(l.quantita, 1);
    QCOMPARE(l.prezzo, eur("20"));
    QCOMPARE(l.przsco, eur("20"));
    QCOMPARE(l.totrig, eur("20"));
    QCOMPARE(l.usato, u"A"_s);
    QCOMPARE(l.bflag1, u"A"_s);
    QCOMPARE(l.autorev.trimmed(), u"VERDI/ANNA"_s);
    QCOMPARE(l.distribv.trimmed(), u"VERDI/ANNA"_s);
    QCOMPARE(l.app18, qint16(app ? 1 : 0));
    QCOMPARE(leggiTestata(db, SaleTables::per(1), voucherSale)->totale, eur("20"));
    QCOMPARE(regis(voucherSale), QString());
    // The open voucher: after the company's last of the year (another company's do not count).
    Query v = run(db, u"SELECT bnumer, prezzo, totrig, costof, bflag1, app18, autorev, unitam FROM abbuoni "
                      "WHERE codute = 1 AND bflag1 = 'A'"_s);
    QVERIFY(v.next());
    QCOMPARE(v.integer(u"bnumer"_s), 8);
    QCOMPARE(v.currency(u"prezzo"_s), eur("20"));
    QCOMPARE(v.currency(u"totrig"_s), eur("20"));
    QCOMPARE(v.currency(u"costof"_s), eur("20"));
    QCOMPARE(v.integer(u"app18"_s), app ? 1 : 0);
    QCOMPARE(v.text(u"autorev"_s).trimmed(), u"VERDI/ANNA"_s);
    QCOMPARE(v.text(u"unitam"_s), u"PZ"_s);
    QVERIFY(!v.next());
    QCOMPARE(value(u"SELECT qven FROM articoli WHERE codart = 'ABBUONO'"_s).toLongLong(), qven + 1);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = 'ABBUONO'"_s).toInt(), 0);
    // No stock, no value (before, each voucher took the average cost off it, below zero).
    QCOMPARE(value(u"SELECT valgia FROM articoli WHERE codart = 'ABBUONO'"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT quantita FROM scelta WHERE codart = 'ABBUONO'"_s).toInt(), 1);
}

void TestFiscalReceipt::receiptFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("printer off") << u"refuse"_s << u"connessione rifiutata"_s;
    QTest::newRow("receipt refused") << u"err:W/"_s << u"ERRORE SIMULATO"_s;
    QTest::newRow("dropped before a line") << u"drop-before:3/S/REPARTO 01//1/10.00"_s << u"si è interrotta"_s;
    QTest::newRow("dropped after a line") << u"drop-after:3/S/REPARTO 01//1/20.00"_s << u"non è stato stampato"_s;
    QTest::newRow("paper out halfway") << u"paper:3/S/REPARTO 01//1/10.00"_s
                                       << u"CARTA ESAURITA). Il documento iniziato è stato annullato dalla stampante"_s;
}

void TestFiscalReceipt::receiptFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    if (failure == u"refuse")
        sim_->setRefusing(true);
    else
        sim_->addFailure(*FiscalSimulator::parseFailure(failure));
    const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s, u"A:-50.00"_s});
    ReceiptRequest r = request(key, "-20");
    r.buono_app = true;
    const ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QVERIFY2(c.message.contains(message), qPrintable(c.message));
    QVERIFY2(c.message.endsWith(u" La vendita resta aperta e si può chiudere di nuovo."_s), qPrintable(c.message));
    // The sale stays open; nothing was printed, and no voucher was issued.
    QCOMPARE(regis(key), QString());
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    QCOMPARE(sim_->printer().receiptNumber(), 0);
    QVERIFY(!printed().contains(u"m/"_s));
    // Closed again once the printer answers: printed once, registered.
    sim_->setRefusing(false);
    sim_->clearFailures();
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::Registered));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 1);
}

void TestFiscalReceipt::voucherPrintFails()
{
    // The receipt is printed, the voucher's print is refused: the sale is
    // registered and the voucher recorded, open and owed until its print is
    // confirmed; the clerk answering No or the program restarting loses
    // nothing: from its sale the owed voucher is printed, once.
    Database& db = inst_->db();
    sim_->addFailure(*FiscalSimulator::parseFailure(u"err:7/1/2/Valore"_s));
    const SaleKey key = sale({u"N:30.00"_s, u"A:-50.00"_s});
    const ReceiptRequest r = request(key, "-20");
    const ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QVERIFY(c.voucherPending);
    QVERIFY2(c.warning.contains(u"Il buono n. 1 è registrato e resta da stampare"_s), qPrintable(c.warning));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni WHERE bnumer = 1 AND bflag1 = 'A' AND dastampare = 'S'"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE articoli = 'ABBUONO' AND bflag1 = 'A'"_s).toInt(), 1);
    const std::optional<BuonoDovuto> owed = buonoDovuto(db, SaleTables::per(1), key);
    QVERIFY(owed);
    QCOMPARE(owed->numero, 1);
    QCOMPARE(owed->valore, eur("20"));
    QCOMPARE(owed->intestatario.trimmed(), u"VERDI/ANNA"_s);

    // Another start of the program: the sale reopened prints its voucher.
    receipt_ = till();
    sim_->clearReceived();
    QCOMPARE(int(receipt_->printVoucher(db, r).status), int(ReceiptOutcome::Status::Printed));
    const QStringList voucher = printed();
    QVERIFY2(voucher.contains(u"7/1/1/          BUONO PER RESO LIBRO"_s), qPrintable(voucher.join(u" | "_s)));
    QVERIFY(voucher.contains(u"7/1/2/VERDI-ANNA"_s));
    QCOMPARE(voucher.mid(voucher.size() - 2), (QStringList{u"7/1/2/Valore € 20,00"_s, u"m/"_s}));
    QVERIFY(!buonoDovuto(db, SaleTables::per(1), key));
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni WHERE dastampare = 'S'"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 2);
    // Owed no more: nothing is printed again.
    sim_->clearReceived();
    QCOMPARE(int(receipt_->printVoucher(db, r).status), int(ReceiptOutcome::Status::Printed));
    QCOMPARE(sim_->received(), QStringList());
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), 1);
    QCOMPARE(journalCount(u"DOCUMENTO NON FISCALE"_s), 1);
}

void TestFiscalReceipt::voucherOnlySale()
{
    // A returned book only: no receipt, only the voucher. Until its print is
    // confirmed the sale stays open.
    sim_->setRefusing(true);
    const SaleKey key = sale({u"N:-12.50"_s});
    const ReceiptRequest r = request(key, "-12,50");
    ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QVERIFY2(c.message.endsWith(u"Il buono non è stato emesso."_s), qPrintable(c.message));
    QCOMPARE(regis(key), QString());
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    sim_->setRefusing(false);
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(regis(key), u"R"_s);
    QVERIFY(!printed().contains(u"W/"_s));
    Query v = run(inst_->db(), u"SELECT prezzo FROM abbuoni"_s);
    QVERIFY(v.next());
    QCOMPARE(v.currency(u"prezzo"_s), eur("12,5"));
}

void TestFiscalReceipt::voucherNotRecordable()
{
    // A voucher that could not be recorded is not printed, nor is its
    // sale's receipt: the sale stays open. A date out of the working year:
    const SaleKey key = sale({u"N:30.00"_s, u"N:-50.00"_s});
    ReceiptRequest r = request(key, "-20");
    r.dataor = QDate(2025, 12, 31);
    ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QCOMPARE(c.message, u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s);
    // No "ABBUONO" title:
    run(inst_->db(), u"UPDATE articoli SET codart = 'ABBUONOX' WHERE codart = 'ABBUONO'"_s);
    c = close(request(key, "-20"));
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QCOMPARE(c.message, u"ATTENZIONE Codice  ABBUONO   non esiste in archivio !!!!"_s);
    QCOMPARE(sim_->received(), QStringList());
    QCOMPARE(regis(key), QString());
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
}

void TestFiscalReceipt::lostReplyAfterTotal_data()
{
    // The printer switches off as the total arrives, after printing it or
    // before; the sale is closed again once the printer is back.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("printedAgain");
    QTest::newRow("printed, the same sale closed again") << u"off-after:5/"_s << QString() << false;
    QTest::newRow("printed, the program restarted") << u"off-after:5/"_s << u"restart"_s << false;
    QTest::newRow("printed, lottery code changed") << u"off-after:5/"_s << u"lottery"_s << false;
    QTest::newRow("printed, App ticked") << u"off-after:5/"_s << u"app"_s << false;
    QTest::newRow("not printed, the program restarted") << u"off-before:5/"_s << u"restart"_s << true;
    QTest::newRow("its number taken by a new sale") << u"off-after:5/"_s << u"reuse"_s << true;
}

void TestFiscalReceipt::lostReplyAfterTotal()
{
    // The sale stays open with its receipt in doubt, kept in the database:
    // closed again, by this program or after a restart, whatever box changed,
    // the receipt found printed is not printed a second time, and the one not
    // printed is printed once. A sale deleted instead, whose number a new
    // sale takes, does not pass the new sale off as printed.
    QFETCH(QString, failure);
    QFETCH(QString, meanwhile);
    QFETCH(bool, printedAgain);
    Database& db = inst_->db();
    sim_->addFailure(*FiscalSimulator::parseFailure(failure));
    SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
    ReceiptRequest r = request(key, "30");
    ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QVERIFY2(c.message.contains(u"Non è stato possibile verificare"_s), qPrintable(c.message));
    QCOMPARE(regis(key), QString());
    const std::optional<ScontrinoInDubbio> d = leggiDubbio(db, SaleTables::per(1), key);
    QVERIFY(d);
    QCOMPARE(d->documento, 0);
    QCOMPARE(d->totale, eur("30"));
    // Still off: the doubt stays, nothing goes out.
    sim_->clearReceived();
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QVERIFY2(c.message.contains(u"resta da verificare"_s), qPrintable(c.message));
    QVERIFY(leggiDubbio(db, SaleTables::per(1), key));

    sim_->setRefusing(false);
    sim_->clearReceived();
    if (meanwhile == u"restart") {
        receipt_ = till();
    } else if (meanwhile == u"lottery") {
        r.codiceLotteria = u"AB12CD34"_s;
    } else if (meanwhile == u"app") {
        r.app = true;
        r.fromPrintButton = true;
    } else if (meanwhile == u"reuse") {
        const QVariantMap k{{u"n"_s, key.numero}};
        run(db, u"DELETE FROM venmot WHERE bnumer = :n"_s, k);
        run(db, u"DELETE FROM ventet WHERE numero = :n"_s, k);
        const SaleKey again = sale({u"N:12.00"_s});
        QCOMPARE(again.numero, key.numero);
        key = again;
        r = request(key, "12");
    }
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(regis(key), u"R"_s);
    QVERIFY(!leggiDubbio(db, SaleTables::per(1), key));
    const QStringList reprinted = meanwhile == u"reuse"
                                      ? QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/12.00/1//"_s,
                                                    u"5/1/12.00////"_s, u"q/5"_s, u"q/1"_s}
                                      : kTwoTitles;
    QCOMPARE(printed(), printedAgain ? reprinted : QStringList());
    QCOMPARE(receiptsOf("30"), 1);
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), meanwhile == u"reuse" ? 2 : 1);
}

void TestFiscalReceipt::sessionLostAfterTheReceipt_data()
{
    QTest::addColumn<bool>("atCommit");
    QTest::newRow("while registering") << false;
    QTest::newRow("at the registration's commit") << true;
}

void TestFiscalReceipt::sessionLostAfterTheReceipt()
{
    // The receipt printed, the session with the database lost as the sale
    // is registered: the clerk is told plainly, the sale stays open with its
    // receipt in doubt, and closed again it is registered on the receipt the
    // printer holds, never printed a second time.
    if (inst_->engine() != Engine::Postgres) QSKIP("una sessione con il server: solo PostgreSQL");
    QFETCH(bool, atCommit);
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
    const ReceiptRequest r = request(key, "30");
    ClosingResult c;
    {
        SessionEndsWhen cut(db, inst_->address(), u"ventet"_s, u"UPDATE"_s, u"NEW.regis = 'R'"_s,
                            atCommit ? SessionEndsWhen::At::Commit : SessionEndsWhen::At::Writing);
        c = close(r);
        QCOMPARE(cut.ended(), 1);
    }
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QCOMPARE(c.message, kRegistrazioneInterrotta);
    QCOMPARE(printed(), kTwoTitles);
    QCOMPARE(regis(key), QString());
    QVERIFY(leggiDubbio(db, SaleTables::per(1), key));
    sim_->clearReceived();
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(printed(), QStringList());
    QCOMPARE(receiptsOf("30"), 1);
}

void TestFiscalReceipt::companyAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address alone: the printer's port") << u"192.168.1.20"_s << u"192.168.1.20"_s << 9101;
    QTest::newRow("with a port of its own") << u"127.0.0.1:9102"_s << u"127.0.0.1"_s << 9102;
    QTest::newRow("blanks around") << u" 127.0.0.1:9103 "_s << u"127.0.0.1"_s << 9103;
    QTest::newRow("no number after the colon") << u"stampante:cassa"_s << u"stampante:cassa"_s << 9101;
    QTest::newRow("port out of range") << u"127.0.0.1:70000"_s << u"127.0.0.1:70000"_s << 9101;
}

void TestFiscalReceipt::companyAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, host);
    QFETCH(int, port);
    FiscalPrinter p(std::make_unique<TcpFiscalTransport>(3000, 2000));
    p.setAddress(QString(), 9101);
    const QString before = session_->settings.indirizzo_ip_cassa;
    session_->settings.indirizzo_ip_cassa = setting;
    atCompanyAddress(p, *session_);
    session_->settings.indirizzo_ip_cassa = before;
    QCOMPARE(p.host(), host);
    QCOMPARE(int(p.port()), port);
}

void TestFiscalReceipt::twoTillsOnePrinter_data()
{
    // Till A's receipt of 30,00 is left in doubt; till B, on the same printer,
    // prints a receipt of 12,00 before A closes its sale again. B prints over
    // its own connection once the printer is back, or in the very moment A's
    // reply is lost.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("meanwhile");   // B prints while A's reply is lost
    QTest::addColumn<bool>("aPrinted");    // A's receipt is on paper
    QTest::addColumn<QString>("printerLast");
    QTest::newRow("A's receipt lost, then B's") << u"off-before:5/1/30.00"_s << false << false
                                               << u"n. 1, scontrino fiscale di € 12,00"_s;
    QTest::newRow("A's receipt printed, then B's") << u"off-after:5/1/30.00"_s << false << true
                                                  << u"n. 2, scontrino fiscale di € 12,00"_s;
    QTest::newRow("A's total lost while B prints") << u"lose:5/1/30.00"_s << true << false
                                                  << u"n. 1, scontrino fiscale di € 12,00"_s;
}

void TestFiscalReceipt::twoTillsOnePrinter()
{
    // The printer's number moved on, but not because of A's receipt, or not
    // only: A's sale is neither registered nor printed again on a guess; the
    // clerk is shown the printer's last document and says what the journal shows.
    QFETCH(QString, failure);
    QFETCH(bool, meanwhile);
    QFETCH(bool, aPrinted);
    QFETCH(QString, printerLast);
    Database& db = inst_->db();
    const SaleKey a = sale({u"N:10.00"_s, u"N:20.00"_s});
    const SaleKey b = sale({u"N:12.00"_s});
    const std::unique_ptr<FiscalSaleReceipt> tillB = till();
    FiscalSimulator::Failure f = *FiscalSimulator::parseFailure(failure);
    if (meanwhile)
        f.otherTill = QStringList{u"q/1"_s, u"q/4"_s, u"W/"_s, u"3/S/REPARTO 01//1/12.00/1//"_s, u"5/1/12.00////"_s,
                                  u"q/5"_s, u"q/1"_s};
    sim_->addFailure(f);
    ReceiptRequest r = request(a, "30");
    ClosingResult c = close(r);
    if (!meanwhile) {
        QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
        sim_->setRefusing(false);
        const ClosingResult cb = closeSale(db, *tillB, request(b, "12"), u"CONTANTI"_s);
        QCOMPARE(int(cb.status), int(ClosingResult::Status::Registered));
        sim_->clearReceived();
        c = close(r);
    }
    QCOMPARE(int(c.status), int(ClosingResult::Status::InDoubt));
    QVERIFY2(c.message.contains(u"Ultimo documento della stampante ora: "_s + printerLast), qPrintable(c.message));
    QVERIFY2(c.message.contains(u"inviato era di € 30,00"_s), qPrintable(c.message));
    QCOMPARE(regis(a), QString());
    QVERIFY(leggiDubbio(db, SaleTables::per(1), a));
    QCOMPARE(receiptsOf("12"), 1);
    QCOMPARE(receiptsOf("30"), aPrinted ? 1 : 0);
    // No verdict yet: asked again, nothing printed.
    sim_->clearReceived();
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::InDoubt));
    QCOMPARE(printed(), QStringList());

    // The clerk reads the journal.
    r.verdict = aPrinted ? ReceiptVerdict::Printed : ReceiptVerdict::NotPrinted;
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Registered));
    QCOMPARE(regis(a), u"R"_s);
    QVERIFY(!leggiDubbio(db, SaleTables::per(1), a));
    QCOMPARE(printed(), aPrinted ? QStringList() : kTwoTitles);
    QCOMPARE(receiptsOf("30"), 1);
    QCOMPARE(receiptsOf("12"), 1);
}

void TestFiscalReceipt::frozenWhileInDoubt_data()
{
    // The receipt goes out and the printer switches off as its total arrives,
    // after printing it or before; then the clerk tries to change the sale.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("change");
    for (const char* change :
         {"title scanned", "line repriced", "sale discount", "quantity changed", "line removed", "sale deleted"})
        QTest::newRow(change) << u"off-after:5/"_s << QString::fromLatin1(change);
    // Nobody can tell yet that it was not printed: the same freeze.
    QTest::newRow("not printed, title scanned") << u"off-before:5/"_s << u"title scanned"_s;
    QTest::newRow("not printed, sale deleted") << u"off-before:5/"_s << u"sale deleted"_s;
}

void TestFiscalReceipt::frozenWhileInDoubt()
{
    // While the printer has not said whether the receipt printed, the sale
    // stays the one the receipt was sent for: no line added, changed or
    // removed, the sale not deleted, stock and proposals untouched. Closed
    // again, it is registered on the receipt found printed, with nothing
    // printed again, or printed once when it was not.
    QFETCH(QString, failure);
    QFETCH(QString, change);
    Database& db = inst_->db();
    const SaleTables t = SaleTables::per(1);
    // VERDI/ANNA has no discount: each title at its public price, 19,00; the sale 38,00.
    RichiestaRiga riga;
    riga.tabelle = t;
    riga.chiave = SaleKey{1, 2026, 0};
    riga.testata.dataor = kToday;
    riga.testata.cliente = *anagr(db, 4);
    riga.ora = clock_.now();
    for (const QString& code : {kUno, kZero}) {
        riga.codice = code;
        const EsitoRiga e = carica(db, riga);
        QCOMPARE(int(e.esito), int(EsitoRiga::Esito::Aggiunta));
        riga.chiave = e.chiave;
    }
    const SaleKey key = riga.chiave;
    const QString sent = u"1 %1 1 19,00\n2 %2 1 19,00\ntotale 38,00"_s.arg(kUno, kZero);
    QCOMPARE(saleText(key), sent);

    sim_->addFailure(*FiscalSimulator::parseFailure(failure));
    const ReceiptRequest r = request(key, "38");
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::Failed));
    QVERIFY(leggiDubbio(db, t, key));
    sim_->setRefusing(false);   // the printer is back: the doubt is still the sale's
    const QString stock = shop(db);

    bool inDoubt = false;
    if (change == u"title scanned") {
        riga.codice = kIgnoto;
        inDoubt = carica(db, riga).esito == EsitoRiga::Esito::InDubbio;
    } else {
        EsitoVariazione v;
        if (change == u"line repriced")
            v = calcola(db, t, key, 1, eur("25"), eur("0"), false, false);
        else if (change == u"sale discount")
            v = applicaSconto(db, t, key, eur("10"), false, false);
        else if (change == u"quantity changed")
            v = cambiaQuantita(db, t, key, 1, 3, clock_.now());
        else if (change == u"line removed")
            v = eliminaRiga(db, t, key, 2);
        else if (change == u"sale deleted")
            v = eliminaVendita(db, t, key);
        inDoubt = v.esito == EsitoVariazione::Esito::InDubbio;
        QCOMPARE(v.righe, 0);
    }
    QVERIFY2(inDoubt, qPrintable(change));
    QCOMPARE(saleText(key), sent);
    QCOMPARE(shop(db), stock);
    QVERIFY(leggiDubbio(db, t, key));
    QCOMPARE(regis(key), QString());

    sim_->clearReceived();
    const ClosingResult c = close(r);
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(saleText(key), sent);
    const bool wasPrinted = failure.startsWith(u"off-after"_s);
    QCOMPARE(printed().contains(u"5/1/38.00////"_s), !wasPrinted);
    QCOMPARE(receiptsOf("38"), 1);
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), 1);
}

void TestFiscalReceipt::changedBehindItsReceipt_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("wasPrinted");
    QTest::newRow("printed") << u"off-after:5/"_s << true;
    QTest::newRow("not printed") << u"off-before:5/"_s << false;
}

void TestFiscalReceipt::changedBehindItsReceipt()
{
    // A receipt of 81,00 in doubt; a line of 19,00 reaches the sale all the
    // same (written here straight into the sale, past the freeze). The
    // printer shows the receipt of 81,00 printed: it is not the receipt of
    // the sale of 100,00, which is not registered on it; the clerk is shown
    // both totals. Not printed (the printer did not move on): the sale as it
    // is now is printed, once.
    QFETCH(QString, failure);
    QFETCH(bool, wasPrinted);
    Database& db = inst_->db();
    const SaleTables t = SaleTables::per(1);
    const SaleKey key = sale({u"N:81.00"_s});
    sim_->addFailure(*FiscalSimulator::parseFailure(failure));
    ReceiptRequest r = request(key, "81");
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::Failed));
    sim_->setRefusing(false);
    SaleLine l;
    l.articoli = kZero;
    l.quantita = l.colli = 1;
    l.usato = u"N"_s;
    l.prezzo = l.przsco = l.totrig = eur("19");
    l.bflag1 = u"V"_s;
    l.bdator = kToday;
    insertLine(db, t, key, l);
    QCOMPARE(scriviTotali(db, t, key).netto, eur("100"));
    r.net = eur("100");

    sim_->clearReceived();
    ClosingResult c = close(r);
    if (!wasPrinted) {
        QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
        QCOMPARE(receiptsOf("100"), 1);
        QCOMPARE(receiptsOf("81"), 0);
        return;
    }
    QCOMPARE(int(c.status), int(ClosingResult::Status::InDoubt));
    QVERIFY2(c.message.contains(u"€ 81,00"_s) && c.message.contains(u"€ 100,00"_s), qPrintable(c.message));
    QVERIFY2(c.message.contains(u"Ultimo documento della stampante ora: n. 1, scontrino fiscale di € 81,00"_s),
             qPrintable(c.message));
    QCOMPARE(regis(key), QString());
    QVERIFY(leggiDubbio(db, t, key));
    QCOMPARE(printed(), QStringList());
    // Asked again with no verdict: still nothing printed, nothing registered.
    c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::InDoubt));
    QCOMPARE(printed(), QStringList());
    QCOMPARE(regis(key), QString());
    QCOMPARE(receiptsOf("81"), 1);
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), 1);
}

void TestFiscalReceipt::sameTotalAtAnotherTill_data()
{
    // Till A's receipt of 65,00 is lost before printing (voided); till B, on
    // the same printer, prints its own sale of 65,00: after the printer is
    // back and before A closes again, or in the very moment A asks what
    // became of its total.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("meanwhile");
    QTest::newRow("B prints between A's closings") << u"off-before:5/1/65.00"_s << false;
    QTest::newRow("B prints while A's total is lost") << u"lose:5/1/65.00"_s << true;
}

void TestFiscalReceipt::sameTotalAtAnotherTill()
{
    // The printer's next receipt has A's total, but B's receipt began from
    // the same document: A's sale is not registered on it, the clerk is shown
    // what the printer says, and A's own receipt is printed once on the
    // clerk's word. Ten rounds: one receipt per sale, none on another's.
    QFETCH(QString, failure);
    QFETCH(bool, meanwhile);
    Database& db = inst_->db();
    auto* transport = new MeanwhileTransport;
    auto printerA = std::make_shared<FiscalPrinter>(std::unique_ptr<FiscalTransport>(transport));
    printerA->setAddress(u"0.0.0.0"_s, sim_->port());
    FiscalSaleReceipt tillA(*session_, printerA);
    const std::unique_ptr<FiscalSaleReceipt> tillB = till();
    const std::unique_ptr<Database> other = Database::open(inst_->address());
    for (int round = 1; round <= 10; ++round) {
        const SaleKey a = sale({u"N:65.00"_s});
        const SaleKey b = sale({u"N:65.00"_s});
        ReceiptRequest ra = request(a, "65");
        ra.programma = u"CASSA1"_s;
        ReceiptRequest rb = request(b, "65");
        rb.programma = u"CASSA2"_s;
        ClosingResult cb;
        const auto closeB = [&] { cb = closeSale(*other, *tillB, rb, u"CONTANTI"_s); };
        sim_->addFailure(*FiscalSimulator::parseFailure(failure));
        if (meanwhile) transport->arm(closeB);
        ClosingResult ca = closeSale(db, tillA, ra, u"CONTANTI"_s);
        if (!meanwhile) {
            QCOMPARE(int(ca.status), int(ClosingResult::Status::Failed));
            sim_->setRefusing(false);
            closeB();
            ca = closeSale(db, tillA, ra, u"CONTANTI"_s);
        }
        QCOMPARE(int(cb.status), int(ClosingResult::Status::Registered));
        QCOMPARE(regis(b), u"R"_s);
        QCOMPARE(int(ca.status), int(ClosingResult::Status::InDoubt));
        QVERIFY2(ca.message.contains(u"scontrino fiscale di € 65,00"_s), qPrintable(ca.message));
        QVERIFY2(ca.message.contains(u"vendita n. %1"_s.arg(b.numero)), qPrintable(ca.message));
        QCOMPARE(regis(a), QString());
        QCOMPARE(receiptsOf("65"), 2 * round - 1);
        // Another till cannot settle it: A holds it.
        QCOMPARE(int(closeSale(*other, *tillB, [&] {
                         ReceiptRequest r = ra;
                         r.programma = u"CASSA2"_s;
                         return r;
                     }(), u"CONTANTI"_s)
                         .status),
                 int(ClosingResult::Status::ClosingElsewhere));
        ra.verdict = ReceiptVerdict::NotPrinted;
        ca = closeSale(db, tillA, ra, u"CONTANTI"_s);
        QVERIFY2(ca.status == ClosingResult::Status::Registered, qPrintable(ca.message));
        QCOMPARE(regis(a), u"R"_s);
        QCOMPARE(receiptsOf("65"), 2 * round);
        // Each sale keeps the printer number its own receipt began from.
        const auto began = [&](const SaleKey& k) {
            return value(u"SELECT stampadoc FROM ventet WHERE numero = :n"_s, {{u"n"_s, k.numero}}).toLongLong();
        };
        QVERIFY(began(a) != began(b));
    }
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), 20);
}

void TestFiscalReceipt::twoTillsCloseOneSale()
{
    // Both tills have found the sale open and press "Stampa scontrino" at the
    // same moment (its header held until both wait): one takes the sale and
    // prints it once, the other is refused before printing anything. Ten rounds.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    oneReceiptAtTwoTills({u"CASSA1"_s, u"CASSA2"_s}, 10);
}

void TestFiscalReceipt::titleScannedWhileClosing()
{
    // One workstation scans a title into the sale while another closes it
    // (the title's reorder proposal held until both wait): the line is on the
    // receipt, or not in the sale; never in a sale registered without it.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
    insertRow(db, u"scelta"_s, {{u"codart"_s, kZero}, {u"quantita"_s, 0}});
    const std::unique_ptr<FiscalSaleReceipt> closing = till();
    RichiestaRiga riga;
    riga.tabelle = SaleTables::per(1);
    riga.chiave = key;
    riga.testata.dataor = kToday;
    riga.testata.cliente = *anagr(db, 4);
    riga.codice = kZero;
    riga.ora = clock_.now();
    ReceiptRequest r = request(key, "30");
    r.programma = u"CASSA2"_s;
    EsitoRiga scanned;
    ClosingResult closed;
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM scelta WHERE codart = '%1' FOR UPDATE"_s.arg(kZero),
                                   [&](Database& own, int which) {
                                       if (which == 0)
                                           scanned = carica(own, riga);
                                       else
                                           closed = closeSale(own, *closing, r, u"CONTANTI"_s);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY2(closed.status == ClosingResult::Status::Registered, qPrintable(closed.message));
    QCOMPARE(regis(key), u"R"_s);
    const Currency lines = currencyFromVariant(value(u"SELECT SUM(totrig) FROM venmot WHERE bnumer = :n"_s,
                                                     {{u"n"_s, key.numero}}));
    const SimulatedPrinter p = sim_->printer();
    QCOMPARE(p.receiptNumber(), 1);
    for (const SimulatedDocument& d : p.documents())
        if (d.kind == SimulatedDocument::Receipt) QCOMPARE(d.total, lines);
    QCOMPARE(scanned.esito == EsitoRiga::Esito::Aggiunta, lines == eur("49"));
}

void TestFiscalReceipt::appBoxOfASaleInDoubt()
{
    // A title of 60,00 and a voucher of 10,00: the full receipt of 60,00 is
    // printed and its reply lost. "App" ticked afterwards would make it an
    // App receipt of 50,00; the sale is closed again as it was sent and
    // registered on the receipt printed, nothing printed twice.
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:60.00"_s, u"A:-10.00"_s});
    ReceiptRequest r = request(key, "50", false, true);
    r.buono_app = true;
    sim_->addFailure(*FiscalSimulator::parseFailure(u"off-after:5/"_s));
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::Failed));
    const std::optional<ScontrinoInDubbio> d = leggiDubbio(db, SaleTables::per(1), key);
    QVERIFY(d);
    QCOMPARE(int(d->tipo), int(TipoScontrino::Intero));
    QCOMPARE(d->totale, eur("60"));
    sim_->setRefusing(false);
    sim_->clearReceived();
    r.app = true;
    const ClosingResult c = close(r);
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    QCOMPARE(regis(key), u"R"_s);
    QVERIFY(!printed().contains(u"5/1/50.00////"_s));
    QVERIFY(!printed().contains(u"5/1/60.00////"_s));
    QCOMPARE(receiptsOf("60"), 1);
    QCOMPARE(receiptsOf("50"), 0);
    // The lines are stamped as the full receipt does.
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bnumer = :n AND app18 = 1"_s, {{u"n"_s, key.numero}}).toInt(), 2);
}

void TestFiscalReceipt::owedVoucherPrintedOnce()
{
    // A registered sale owes its voucher of 20,00 (its print was refused);
    // two tills reopen it and print it at the same moment (its header held
    // until both wait): one prints it, the other is refused before printing.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    sim_->addFailure(*FiscalSimulator::parseFailure(u"err:7/1/2/Valore"_s));
    const SaleKey key = sale({u"N:30.00"_s, u"A:-50.00"_s});
    QVERIFY(close(request(key, "-20")).voucherPending);
    const auto vouchers = [&] {
        int n = 0;
        const SimulatedPrinter p = sim_->printer();
        for (const SimulatedDocument& d : p.documents())
            if (d.kind == SimulatedDocument::NonFiscal && d.commands.contains(u"7/1/2/Valore € 20,00"_s)) ++n;
        return n;
    };
    QCOMPARE(vouchers(), 0);
    const std::unique_ptr<FiscalSaleReceipt> tills[2] = {till(), till()};
    ReceiptRequest r[2] = {request(key, "-20"), request(key, "-20")};
    r[0].programma = u"CASSA1"_s;
    r[1].programma = u"CASSA2"_s;
    ReceiptOutcome got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ventet WHERE numero = %1 FOR UPDATE"_s.arg(key.numero),
                                   [&](Database& own, int which) { got[which] = tills[which]->printVoucher(own, r[which]); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // The other till is refused while the first holds the sale, or, when it
    // looks after the first has printed and let go, finds nothing owed and
    // prints nothing: either way one voucher.
    QVERIFY(got[0].status == ReceiptOutcome::Status::Printed || got[1].status == ReceiptOutcome::Status::Printed);
    for (const ReceiptOutcome& o : got)
        if (o.status != ReceiptOutcome::Status::Printed) QCOMPARE(o.message, kInChiusuraAltraCassa);
    QCOMPARE(vouchers(), 1);
    QVERIFY(!buonoDovuto(db, SaleTables::per(1), key));
    // Let go: asked again at the other till, nothing is owed and nothing printed.
    for (int w = 0; w < 2; ++w)
        QCOMPARE(int(tills[w]->printVoucher(db, r[w]).status), int(ReceiptOutcome::Status::Printed));
    QCOMPARE(vouchers(), 1);
}

void TestFiscalReceipt::owedVoucherOfAStoppedTill()
{
    // A registered sale owes its voucher of 20,00, and a till that was
    // printing it again stopped: the voucher stays that till's while its hold
    // lasts, then another till prints it (no receipt at stake: no question).
    Database& db = inst_->db();
    sim_->addFailure(*FiscalSimulator::parseFailure(u"err:7/1/2/Valore"_s));
    const SaleKey key = sale({u"N:30.00"_s, u"A:-50.00"_s});
    QVERIFY(close(request(key, "-20")).voucherPending);
    QVERIFY(prendiPerBuono(db, SaleTables::per(1), key, kCassaUccisa));
    ReceiptRequest r = request(key, "-20");
    r.programma = kCassaViva;
    const ReceiptOutcome refused = receipt_->printVoucher(db, r);
    QCOMPARE(int(refused.status), int(ReceiptOutcome::Status::Failed));
    QCOMPARE(refused.message, kInChiusuraAltraCassa);
    lapse();
    QCOMPARE(int(receipt_->printVoucher(db, r).status), int(ReceiptOutcome::Status::Printed));
    QVERIFY(!buonoDovuto(db, SaleTables::per(1), key));
    QCOMPARE(journalCount(u"7/1/2/Valore € 20,00"_s), 1);
}

void TestFiscalReceipt::twoProgramsOneComputer()
{
    // Two programs on one computer (two windows, a terminal server) press
    // "Stampa scontrino" on one sale at the same moment: they are two tills,
    // and one receipt goes out. Three rounds; twenty among the slow tests.
    if (inst_->engine() != Engine::Postgres) QSKIP("due programmi insieme: solo PostgreSQL");
    const std::array<QString, 2> programs = {programmaInCorso(u"CASSA1"_s), programmaInCorso(u"CASSA1"_s)};
    QVERIFY(programs[0] != programs[1]);
    QCOMPARE(nomeCassa(programs[0]), u"CASSA1"_s);
    oneReceiptAtTwoTills(programs, slowRun() ? 20 : 3);
}

void TestFiscalReceipt::oneReceiptAtTwoTills(const std::array<QString, 2>& programs, int rounds)
{
    const std::unique_ptr<FiscalSaleReceipt> tills[2] = {till(), till()};
    for (int round = 1; round <= rounds; ++round) {
        const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
        ReceiptRequest r[2] = {request(key, "30"), request(key, "30")};
        for (int w = 0; w < 2; ++w) r[w].programma = programs[w];
        ClosingResult got[2];
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM ventet WHERE numero = %1 FOR UPDATE"_s.arg(key.numero),
                                       [&](Database& own, int which) {
                                           got[which] = closeSale(own, *tills[which], r[which], u"CONTANTI"_s);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // The other till is refused: while the first still holds the sale
        // ("in chiusura su un'altra cassa"), or, when the first has already
        // printed and registered it by the time it looks, as registered.
        const int winner = got[0].status == ClosingResult::Status::Registered ? 0 : 1;
        QCOMPARE(int(got[winner].status), int(ClosingResult::Status::Registered));
        const ClosingResult& loser = got[1 - winner];
        QVERIFY2(loser.status == ClosingResult::Status::ClosingElsewhere
                     || loser.status == ClosingResult::Status::AlreadyRegistered,
                 qPrintable(u"giro %1, esito %2"_s.arg(round).arg(int(loser.status))));
        if (loser.status == ClosingResult::Status::ClosingElsewhere) QCOMPARE(loser.message, kInChiusuraAltraCassa);
        QCOMPARE(regis(key), u"R"_s);
        QCOMPARE(receiptsOf("30"), round);
    }
    QCOMPARE(journalCount(u"SCONTRINO FISCALE"_s), rounds);
}

void TestFiscalReceipt::heartbeatKeepsTheHold()
{
    // A till holds the sale: while its program beats, the hold outlives its
    // time; once the beats stop it is offered to another till, which takes
    // only the very hold the clerk was asked about.
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:30.00"_s});
    const QString holder = u"CASSA1#1#1"_s;
    QCOMPARE(int(prendiPerChiusura(db, SaleTables::per(1), key, holder)), int(PresaChiusura::Presa));
    ReceiptRequest r = request(key, "30");
    r.programma = kCassaViva;
    lapse();
    battito(db, holder);   // still running
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::ClosingElsewhere));
    lapse();
    const ClosingResult offered = close(r);
    QCOMPARE(int(offered.status), int(ClosingResult::Status::HeldByStoppedTill));
    QVERIFY(offered.tenuta && offered.tenuta->scaduta && !offered.tenuta->inDubbio);
    QCOMPARE(offered.tenuta->cassa, u"CASSA1"_s);
    QCOMPARE(offered.message, domandaSubentro(key.numero, *offered.tenuta));
    // Its program beats again before the clerk answers: the sale stays its.
    battito(db, holder);
    r.subentro = offered.tenuta;
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::ClosingElsewhere));
    QCOMPARE(leggiTenuta(db, SaleTables::per(1), key)->programma, holder);
    QCOMPARE(sim_->printer().receiptNumber(), 0);
    // It stops for good: taken over, and printed once.
    lapse();
    QCOMPARE(int(takeOver(r).status), int(ClosingResult::Status::Registered));
    QCOMPARE(receiptsOf("30"), 1);
    QVERIFY(!leggiTenuta(db, SaleTables::per(1), key));
}

void TestFiscalReceipt::takeoverAsksTheHoldersPrinter()
{
    // The till that stopped printed the sale's receipt on a printer of its
    // own: the till that takes the sale over asks that printer, finds the
    // receipt there and registers the sale printing nothing on its own.
    Database& db = inst_->db();
    FiscalSimulator theirs;
    QVERIFY2(theirs.start(), qPrintable(theirs.errorString()));
    const SaleKey key = sale({u"N:30.00"_s});
    const QString dead = u"CASSA1#1#1"_s;
    QCOMPARE(int(prendiPerChiusura(db, SaleTables::per(1), key, dead)), int(PresaChiusura::Presa));
    QVERIFY(segnaDubbio(db, SaleTables::per(1), key,
                        {0, eur("30"), TipoScontrino::Intero, u"127.0.0.1:%1"_s.arg(theirs.port())}, dead));
    FiscalPrinter printer(std::make_unique<TcpFiscalTransport>(3000, 2000));
    printer.setAddress(u"127.0.0.1"_s, theirs.port());
    SaleReceiptInput in;
    in.lines = {receiptLine(leggiRighe(db, SaleTables::per(1), key).value(0))};
    in.net = eur("30");
    QVERIFY(printer.run(fiscalReceipt(in).job).ok);
    lapse();
    ReceiptRequest r = request(key, "30");
    r.programma = kCassaViva;
    const ClosingResult c = takeOver(r);
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(theirs.printer().receiptNumber(), 1);
    QCOMPARE(sim_->printer().receiptNumber(), 0);
}

void TestFiscalReceipt::takeoverRefusedWithoutTheHoldersPrinter()
{
    // The printer the stopped till's receipt went to does not answer: the
    // sale is not taken over, and nothing of it changes.
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:30.00"_s});
    const QString dead = u"CASSA1#1#1"_s;
    QCOMPARE(int(prendiPerChiusura(db, SaleTables::per(1), key, dead)), int(PresaChiusura::Presa));
    QVERIFY(segnaDubbio(db, SaleTables::per(1), key, {0, eur("30"), TipoScontrino::Intero, u"127.0.0.1:1"_s}, dead));
    lapse();
    const QString before = saleText(key);
    const std::optional<TenutaChiusura> held = leggiTenuta(db, SaleTables::per(1), key);
    ReceiptRequest r = request(key, "30");
    r.programma = kCassaViva;
    const ClosingResult offered = close(r);
    QCOMPARE(int(offered.status), int(ClosingResult::Status::HeldByStoppedTill));
    QVERIFY(offered.tenuta->inDubbio);
    QCOMPARE(offered.tenuta->stampante, u"127.0.0.1:1"_s);
    r.subentro = offered.tenuta;
    const ClosingResult c = close(r);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QVERIFY2(c.message.contains(u"La stampante fiscale della cassa CASSA1 non risponde"_s), qPrintable(c.message));
    QCOMPARE(saleText(key), before);
    QVERIFY(leggiTenuta(db, SaleTables::per(1), key)->stessa(*held));
    QCOMPARE(leggiDubbio(db, SaleTables::per(1), key)->stampante, u"127.0.0.1:1"_s);
    QCOMPARE(regis(key), QString());
    QCOMPARE(sim_->received(), QStringList());
}

void TestFiscalReceipt::stoodStillPrintsNothing()
{
    // A till stood still past the lapse right after it took the sale, and
    // another took the sale over meanwhile: when it moves again it prints
    // nothing; the other prints the one receipt.
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:30.00"_s});
    ReceiptRequest slow = request(key, "30");
    slow.programma = u"CASSA1#1#1"_s;
    QCOMPARE(int(prendiPerChiusura(db, SaleTables::per(1), key, slow.programma)), int(PresaChiusura::Presa));
    lapse();
    ReceiptRequest r = request(key, "30");
    r.programma = kCassaViva;
    QVERIFY(subentra(db, SaleTables::per(1), key, *leggiTenuta(db, SaleTables::per(1), key), r.programma));
    const ReceiptOutcome late = receipt_->print(db, slow);
    QCOMPARE(int(late.status), int(ReceiptOutcome::Status::TakenElsewhere));
    QVERIFY2(late.message.contains(u"presa da un'altra cassa"_s), qPrintable(late.message));
    QCOMPARE(sim_->printer().receiptNumber(), 0);
    QVERIFY(!printed().contains(u"q/1"_s));
    QCOMPARE(int(close(r).status), int(ClosingResult::Status::Registered));
    QCOMPARE(receiptsOf("30"), 1);
}

void TestFiscalReceipt::holdOfTheComputersName()
{
    // Holds written before programs had names of their own name the
    // computer: the upgrade gives them its time; a program of that computer
    // settles them as its own, another till takes them over once they lapse.
    Database& db = inst_->db();
    const SaleKey inDoubt = sale({u"N:30.00"_s});
    const SaleKey held = sale({u"N:40.00"_s});
    run(db,
        u"UPDATE ventet SET dubbiopos = 'VECCHIA', dubbiodoc = 0, dubbiotot = :t, dubbioapp = 0 WHERE numero = :n"_s,
        {{u"t"_s, QVariant::fromValue(eur("30"))}, {u"n"_s, inDoubt.numero}});
    run(db, u"UPDATE ventet SET dubbiopos = 'VECCHIA' WHERE numero = :n"_s, {{u"n"_s, held.numero}});
    upgradeSchema(db, schema_);
    for (const SaleKey& k : {inDoubt, held}) QVERIFY(leggiTenuta(db, SaleTables::per(1), k)->dal > 0);
    QCOMPARE(leggiTenuta(db, SaleTables::per(1), held)->cassa, u"VECCHIA"_s);
    ReceiptRequest own = request(inDoubt, "30");
    own.programma = u"VECCHIA#5#5"_s;
    const ClosingResult settled = close(own);
    QVERIFY2(settled.status == ClosingResult::Status::Registered, qPrintable(settled.message));
    QCOMPARE(receiptsOf("30"), 1);   // the printer had not moved on: printed now, once
    ReceiptRequest other = request(held, "40");
    other.programma = u"NUOVA#6#6"_s;
    QCOMPARE(int(close(other).status), int(ClosingResult::Status::ClosingElsewhere));
    lapse();
    QCOMPARE(int(takeOver(other).status), int(ClosingResult::Status::Registered));
    QCOMPARE(receiptsOf("40"), 1);
}

void TestFiscalReceipt::killPointsTable()
{
    // The kill table is the closing's own: a till that runs to the end
    // passes its points, in its order, and no other.
    const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
    const std::unique_ptr<QProcess> p = startTill(key, u"30"_s, QString(), 0);
    QStringList passed;
    QVERIFY2(readPoints(*p, QString(), &passed), qPrintable(passed.join(u", "_s)));
    p->waitForFinished(10000);
    QCOMPARE(passed.takeLast(), u"FINE %1"_s.arg(int(ClosingResult::Status::Registered)));
    QCOMPARE(passed, kPunti);
    QCOMPARE(receiptsOf("30"), 1);
}

void TestFiscalReceipt::killedTill_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("held");      // the killed till holds the sale
    QTest::addColumn<bool>("printed");   // its receipt is on the printer
    const QList<std::pair<bool, bool>> rows = {{false, false}, {true, false}, {true, false}, {true, true}, {false, true}};
    QCOMPARE(rows.size(), kPunti.size());
    for (int i = 0; i < kPunti.size(); ++i)
        QTest::newRow(qPrintable(kPunti[i])) << kPunti[i] << rows[i].first << rows[i].second;
}

void TestFiscalReceipt::killedTill()
{
    // A till is killed (SIGKILL) at a point of its closing. While it lived it
    // kept the sale; dead, its hold lapses and another till takes the sale
    // over after the question naming it and the time of its hold, and
    // settles it on the printer: one receipt for the sale, whatever the point.
    QFETCH(QString, point);
    QFETCH(bool, held);
    QFETCH(bool, printed);
    Database& db = inst_->db();
    const SaleKey key = sale({u"N:10.00"_s, u"N:20.00"_s});
    const std::unique_ptr<QProcess> p = startTill(key, u"30"_s, point, 0);
    QStringList passed;
    QVERIFY2(readPoints(*p, point, &passed), qPrintable(passed.join(u", "_s)));
    ReceiptRequest r = request(key, "30");
    r.programma = kCassaViva;
    if (held) QCOMPARE(int(close(r).status), int(ClosingResult::Status::ClosingElsewhere));
    kill(*p);
    QTRY_VERIFY(!sim_->printer().documentOpen());   // a receipt begun was voided with its connection
    QCOMPARE(receiptsOf("30"), printed ? 1 : 0);
    lapse();
    ClosingResult c = close(r);
    if (held) {
        QCOMPARE(int(c.status), int(ClosingResult::Status::HeldByStoppedTill));
        QCOMPARE(c.tenuta->cassa, u"CASSA1"_s);
        const QDateTime dal = QDateTime::fromSecsSinceEpoch(c.tenuta->dal);
        QVERIFY2(c.message.contains(u"sulla cassa CASSA1 dalle %1 del %2"_s.arg(dal.toString(u"HH:mm:ss"),
                                                                                 dal.toString(u"dd/MM/yyyy"))),
                 qPrintable(c.message));
        r.subentro = c.tenuta;
        c = close(r);
    }
    const auto expected =
        point == kDopoRegistrazione ? ClosingResult::Status::AlreadyRegistered : ClosingResult::Status::Registered;
    QVERIFY2(c.status == expected, qPrintable(u"esito %1: %2"_s.arg(int(c.status)).arg(c.message)));
    QCOMPARE(regis(key), u"R"_s);
    QCOMPARE(receiptsOf("30"), 1);
    QCOMPARE(sim_->printer().receiptNumber(), 1);
    QVERIFY(!leggiTenuta(db, SaleTables::per(1), key));
}

void TestFiscalReceipt::killedAtRandom()
{
    // Twenty sales, each closed by a till killed at a random moment of its
    // closing and taken over by another: every sale registered, with one
    // receipt. Among the slow tests.
    if (!slowRun()) QSKIP("lento: solo con QUILLMAR_SLOW_TESTS=1 (ctest -L slow)");
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QMap<QString, int> reached;   // the last point each killed till passed
    for (int round = 1; round <= 20; ++round) {
        const QString where = u"seme %1, giro %2"_s.arg(seed).arg(round);
        const Currency total = Currency::fromWhole(10 + round);
        const SaleKey key = sale({u"N:%1.00"_s.arg(10 + round)});
        const std::unique_ptr<QProcess> p = startTill(key, total.format(u"0.00"), QString(), 3);
        QStringList passed;
        QVERIFY2(readPoints(*p, kPrimaPresa, &passed), qPrintable(where));
        QThread::msleep(random.bounded(80));
        kill(*p);
        readPoints(*p, QString(), &passed);   // what it said before it died
        ++reached[passed.last()];
        QTRY_VERIFY2(!sim_->printer().documentOpen(), qPrintable(where));
        lapse();
        ReceiptRequest r = baseRequest(key, total);
        r.programma = kCassaViva;
        const ClosingResult c = takeOver(r);
        QVERIFY2(c.status == ClosingResult::Status::Registered || c.status == ClosingResult::Status::AlreadyRegistered,
                 qPrintable(u"%1: esito %2 %3"_s.arg(where).arg(int(c.status)).arg(c.message)));
        QVERIFY2(regis(key) == u"R"_s, qPrintable(where));
        QVERIFY2(receiptsOf(total) == 1, qPrintable(u"%1: %2 scontrini"_s.arg(where).arg(receiptsOf(total))));
    }
    QCOMPARE(sim_->printer().receiptNumber(), 20);
    QStringList spread;
    for (auto it = reached.cbegin(); it != reached.cend(); ++it) spread << u"%1: %2"_s.arg(it.key()).arg(it.value());
    qInfo("seme %u; ultimo punto passato: %s", seed, qPrintable(spread.join(u", "_s)));
}

void TestFiscalReceipt::testPrint_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("works") << QString() << QString();
    QTest::newRow("printer off") << u"refuse"_s
                                 << u"Stampante Fiscale non collegata,controllare lo stato della stampante"_s;
    QTest::newRow("check refused") << u"err:7/0/1/"_s
                                   << u"Stampante Fiscale non collegata,controllare lo stato della stampante"_s;
    QTest::newRow("status refused")
        << u"err:a/"_s
        << u" Stampante Fiscale spenta o non collegata ,controllare stampante o spegnere/accendere la stampante"_s;
    QTest::newRow("first line refused") << u"err:7/1/1/       VANDREL"_s
                                        << u" Stampante Fiscale spenta,controllare tasto accensione"_s;
}

void TestFiscalReceipt::testPrint()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    if (failure == u"refuse")
        sim_->setRefusing(true);
    else if (!failure.isEmpty())
        sim_->addFailure(*FiscalSimulator::parseFailure(failure));
    const ReceiptOutcome o = receipt_->testPrinter();
    QCOMPARE(o.message, message);
    QCOMPARE(int(o.status), int(message.isEmpty() ? ReceiptOutcome::Status::Printed : ReceiptOutcome::Status::Failed));
    if (message.isEmpty()) {
        QCOMPARE(journalCount(u"7/1/1/VANDREL TEST CASSA OK"_s), 1);
        QCOMPARE(journalCount(u"7/1/1/DISPOSITIVO : 127.0.0.1:%1"_s.arg(sim_->port())), 1);
    }
}

void TestFiscalReceipt::demoSale()
{
    // The demo installation, its company's printer being the simulator
    // program: a sale rung up there is printed in the simulator's journal.
    QTemporaryDir base;
    const Paths paths(base.path());
    App::createDemo(paths, u"demo"_s, 2026);
    auto dati = Database::open(Shell::Installation::defaultCompanyDatabase(paths, 1));
    ScriptedMessages msgs;
    Session demo(paths, msgs, clock_, schema_);
    demo.cod_utente = 1;
    demo.anno_contabile = 2026;
    demo.settings = *loadCompanySettings(*dati, 1, SecretBox::forInstallation(paths));
    QCOMPARE(demo.settings.indirizzo_ip_cassa, u"127.0.0.1"_s);

    const QString journal = base.filePath(u"giornale_fiscale.txt"_s);
    QProcess process;
    process.start(QStringLiteral(QUILLMAR_FISCALSIM), {u"--port"_s, u"0"_s, u"--journal"_s, journal});
    QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    process.setReadChannel(QProcess::StandardOutput);
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {}
    const QString banner = QString::fromUtf8(process.readLine());
    const auto m = QRegularExpression(u":(\\d+)\\s*$"_s).match(banner);
    QVERIFY2(m.hasMatch(), qPrintable(banner));
    // The demo's port is the printer's own (9101); here a free one.
    auto printer = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
    printer->setAddress(QString(), quint16(m.captured(1).toUInt()));
    FiscalSaleReceipt receipt(demo, printer);

    RichiestaRiga riga;
    riga.tabelle = SaleTables::per(1);
    riga.chiave = SaleKey{1, 2026, 0};
    riga.testata.dataor = kToday;
    riga.testata.cliente = clienteGenerico();
    riga.codice = u"9788804668237"_s;
    riga.ora = clock_.now();
    const EsitoRiga added = carica(*dati, riga);
    QCOMPARE(int(added.esito), int(EsitoRiga::Esito::Aggiunta));
    ReceiptRequest r;
    r.tables = SaleTables::per(1);
    r.key = added.chiave;
    r.net = added.totali.netto;
    r.dataor = kToday;
    const ClosingResult c = closeSale(*dati, receipt, r, u"CONTANTI"_s);
    process.kill();
    process.waitForFinished(5000);
    QVERIFY2(c.status == ClosingResult::Status::Registered, qPrintable(c.message));
    QFile f(journal);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.count(u"SCONTRINO FISCALE N. 1"_s), 1);
    QVERIFY2(text.contains(u"3/S/REPARTO 01//1/"_s + fiscalAmount(added.totali.netto) + u"/1//"_s), qPrintable(text));
}

// The test program, or the till of killedTill run as a process of its own.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--cassa"_s) return cassaFiglia(args);
    TestFiscalReceipt test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fiscalreceipt.moc"
