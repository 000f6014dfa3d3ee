// The vouchers' logic on both engines: the number of a voucher entered by
// hand and the checks of its entry, the voucher kept only once the fiscal
// printer simulator confirmed its print, the open-voucher list's queries and
// totals, spending a voucher into the open sale (once, also from two
// workstations) and deleting one.

#include "app/schema.h"
#include "app/setup.h"
#include "devices/fiscalprinter.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "salefixture.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "sales/voucherentry.h"
#include "sales/vouchers.h"
#include "testinstallation.h"
#include "voucherfixture.h"
#include "workstations.h"

#include <QSqlRecord>
#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace VoucherFixture;
using namespace Sales;

// The data tables carry these outcomes as columns and QFETCH reads them back by type. The macro
// specialises a template of Qt's, so it stays outside the namespaces.
Q_DECLARE_METATYPE(ControlloAbbuono::Esito)
Q_DECLARE_METATYPE(SpendResult::Esito)

namespace {

// Whole commands as the simulator receives them. They are looked up as complete list elements, so
// the runs of spaces count.
const QString kAppTitle = u"7/1/1/********   BUONO PER APP      *********"_s;
const QString kHandTitle = u"7/1/1/          RICEVUTA ACQUISTO "_s;

// An entry that passes the checks, with an amount of 10 and number 1. The tests change one box at
// a time, so the outcome can be traced to that box.
AbbuonoDigitato boxes()
{
    AbbuonoDigitato b;
    b.numerw = u"1"_s;
    b.dataprew = u"16/03/2026"_s;
    b.oraw = u"10:30:00"_s;
    b.codcliw = u"2"_s;
    b.descliw = u"ROSSI MARIO"_s;
    b.accontow = u"10,00"_s;
    return b;
}

} // namespace

// One installation, one simulator and one printer serve the whole class, and init() brings them
// back to a known state before each test and each data row. The tests with several workstations
// open further connections of their own to the same installation.
class TestVouchers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void entryNumbering_data();
    void entryNumbering();
    void entryChecks_data();
    void entryChecks();
    void issuedAndPrinted_data();
    void issuedAndPrinted();
    void typedNumberInUseRefusedUnprinted();
    void printRefusedLeavesNoVoucher();
    void oneNumberAtTwoTills();
    void listQueries();
    void searchTakesTextAsData();
    void totals_data();
    void totals();
    void spendIntoOpenSale();
    void spendNumbersANewSale();
    void spendRefusals_data();
    void spendRefusals();
    void spentOnceFromTwoWorkstations();
    void tillsSpendingAtOnce();
    void twoWorkstationsSpendOnceWhenBothReadItOpen();
    void deletion();

private:
    // A sale number of 0 asks for a new sale. The default time falls within the working year, so
    // the check on the year passes unless a test changes it.
    SpendRequest spend(qint32 voucher, qint32 sale, QDateTime now = QDateTime(kToday, QTime(11, 0))) const;
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v); }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<FiscalSimulator> sim_;
    std::unique_ptr<FiscalPrinter> printer_;
};

void TestVouchers::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // Skipping here skips the whole class, as no test can do without the database.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    sim_ = std::make_unique<FiscalSimulator>();
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    printer_ = std::make_unique<FiscalPrinter>(std::make_unique<TcpFiscalTransport>());
    printer_->setAddress(u"127.0.0.1"_s, sim_->port());
}

void TestVouchers::init()
{
    // Data rows count as separate runs, so each begins with the tables reset. Checks such as
    // COUNT(*) = 1 need this.
    reset(inst_->db());
    // Undoes what printRefusedLeavesNoVoucher() leaves behind, and empties the list of commands so
    // that a test can check that nothing was printed.
    sim_->setRefusing(false);
    sim_->clearFailures();
    sim_->clearReceived();
}

void TestVouchers::cleanupTestCase()
{
    // The printer goes before the simulator it is pointed at, and the installation last.
    printer_.reset();
    sim_.reset();
    inst_.reset();
}

// Builds the request as the list would: the voucher of company 1, year 2026, row 1, to be spent
// into the given sale of the same year. The customer, 2 ROSSI MARIO, becomes that of the sale when
// a new one has to be made, as spendNumbersANewSale() checks.
SpendRequest TestVouchers::spend(qint32 voucher, qint32 sale, QDateTime now) const
{
    SpendRequest r;
    r.buono = {1, 2026, voucher, 1};
    r.anno_contabile = 2026;
    r.anno_sel = 2026;
    r.numero = sale;
    r.testata.cliente = clienteGenerico();
    r.testata.cliente.cod_cliente = 2;
    r.testata.cliente.des_cliente = u"ROSSI MARIO"_s;
    r.testata.codlis = u"01"_s;
    r.ora = now;
    return r;
}

// ---- Entry -----------------------------------------------------------------------

void TestVouchers::entryNumbering_data()
{
    QTest::addColumn<QList<QList<int>>>("existing");   // company, year, number
    QTest::addColumn<int>("next");
    QTest::newRow("first of the company and year") << QList<QList<int>>{} << 1;
    // One row matches the company but not the year, the other the year but not the company.
    // Neither counts, so numbering starts at 1.
    QTest::newRow("other years and companies do not count")
        << QList<QList<int>>{{1, 2025, 9}, {2, 2026, 5}} << 1;
    // The highest of company 1 is 7, giving 8. The free numbers between 3 and 7 are not used, and
    // the 20 of company 2 is ignored.
    QTest::newRow("after the highest, gaps kept") << QList<QList<int>>{{1, 2026, 3}, {1, 2026, 7}, {2, 2026, 20}} << 8;
}

void TestVouchers::entryNumbering()
{
    QFETCH(QList<QList<int>>, existing);
    QFETCH(int, next);
    for (const QList<int>& e : existing)
        voucher(inst_->db(), {.codute = qint16(e[0]), .anno = qint16(e[1]), .numero = e[2]});
    QCOMPARE(nextVoucherNumber(inst_->db(), 1, 2026), next);
}

// Each row names the box to change and what is typed in it. Where another box than the amount is
// changed and the entry passes, the expected amount is the 10 of boxes().
void TestVouchers::entryChecks_data()
{
    using E = ControlloAbbuono::Esito;
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<E>("esito");
    QTest::addColumn<QString>("importo");   // the amount taken, when Ok
    QTest::newRow("half a euro") << u"accontow"_s << u"0,50"_s << E::Ok << u"0,5"_s;
    // A single dot is read as the decimal sign, so 1.250 is one euro and a quarter. The next row
    // has both a dot and a comma, and is refused rather than interpreted.
    QTest::newRow("a dot is the decimal sign") << u"accontow"_s << u"1.250"_s << E::Ok << u"1,25"_s;
    QTest::newRow("dots parting thousands") << u"accontow"_s << u"1.250,50"_s << E::ImportoNonValido << QString();
    QTest::newRow("negative kept") << u"accontow"_s << u"-5,00"_s << E::Ok << u"-5"_s;
    QTest::newRow("zero") << u"accontow"_s << u"0"_s << E::ImportoZero << QString();
    QTest::newRow("empty amount is zero") << u"accontow"_s << QString() << E::ImportoZero << QString();
    QTest::newRow("no amount") << u"accontow"_s << u"dieci"_s << E::ImportoNonValido << QString();
    QTest::newRow("code 0") << u"codcliw"_s << u"0"_s << E::ClienteZero << QString();
    QTest::newRow("empty code") << u"codcliw"_s << QString() << E::ClienteZero << QString();
    // The check has no database to look in, so a code that no customer has is accepted as long as
    // it is not 0.
    QTest::newRow("code of nobody passes") << u"codcliw"_s << u"999"_s << E::Ok << u"10"_s;
    QTest::newRow("suspended customer first") << u"stato"_s << u"S"_s << E::Sospeso << QString();
    QTest::newRow("empty date") << u"dataprew"_s << QString() << E::DataVuota << QString();
    QTest::newRow("bad date") << u"dataprew"_s << u"31/02/2026"_s << E::DataErrata << QString();
    QTest::newRow("bad time") << u"oraw"_s << u"25:99"_s << E::OraErrata << QString();
    QTest::newRow("time without seconds") << u"oraw"_s << u"9:05"_s << E::Ok << u"10"_s;
}

void TestVouchers::entryChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(ControlloAbbuono::Esito, esito);
    QFETCH(QString, importo);
    // Starts from the valid entry; the names in the box column match the conditions below. A name
    // that matches none would leave the entry valid.
    AbbuonoDigitato b = boxes();
    if (box == u"accontow") b.accontow = typed;
    if (box == u"codcliw") b.codcliw = typed;
    if (box == u"dataprew") b.dataprew = typed;
    if (box == u"oraw") b.oraw = typed;
    // The state is not a typed box but a field of the customer. With the amount also at 0 the
    // entry has two faults, and the outcome shows which is checked first.
    if (box == u"stato") {
        b.stato_cliente = typed;
        b.accontow = u"0"_s;   // the suspension is told before the amount
    }
    const ControlloAbbuono c = controllaAbbuono(b, 1, 2026, kToday);
    QCOMPARE(c.esito, esito);
    // The amount is compared for accepted entries alone: the refused rows have none to parse.
    if (esito == ControlloAbbuono::Esito::Ok) QCOMPARE(c.abbuono.importo, *Currency::parse(importo));
}

void TestVouchers::issuedAndPrinted_data()
{
    QTest::addColumn<QString>("numerw");
    QTest::addColumn<bool>("app");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("title");
    // The test stores vouchers 1, 2 and 3, so a number left to the program becomes 4.
    QTest::newRow("App, number worked out") << u"0"_s << true << u"12,50"_s << 4 << kAppTitle;
    QTest::newRow("empty number box worked out") << QString() << true << u"12,50"_s << 4 << kAppTitle;
    // The typed 3 is kept as it is. The test first deletes the stored voucher 3, or the number
    // would be refused as already in use.
    QTest::newRow("not App: purchase receipt, still app18 1") << u"3"_s << false << u"7"_s << 3 << kHandTitle;
    // The typed 9 is accepted although 4 would be next: a typed number may leave a gap.
    QTest::newRow("negative amount kept") << u"9"_s << true << u"-2,00"_s << 9 << kAppTitle;
}

void TestVouchers::issuedAndPrinted()
{
    QFETCH(QString, numerw);
    QFETCH(bool, app);
    QFETCH(QString, amount);
    QFETCH(int, numero);
    QFETCH(QString, title);
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    voucher(db, {.numero = 2});
    // Already spent, yet its number still counts: the rows that leave the number to the program
    // expect 4 and not 3.
    voucher(db, {.numero = 3, .stato = u"B"_s});
    if (numerw == u"3") run(db, u"DELETE FROM abbuoni WHERE bnumer = 3"_s);
    AbbuonoDigitato b = boxes();
    b.numerw = numerw;
    b.app = app;
    b.accontow = amount;
    // A name of 69 characters with a slash in it. The table keeps the first 50, which end with the
    // space after "I", while the print carries the whole name with the slash turned into a dash.
    b.descliw = u"UN CLIENTE / CON UN NOME LUNGHISSIMO CHE SUPERA I CINQUANTA CARATTERI"_s;
    const ControlloAbbuono c = controllaAbbuono(b, 1, 2026, kToday);
    QCOMPARE(c.esito, ControlloAbbuono::Esito::Ok);
    // The date given here is the one printed as "fino al 31-12-2026".
    const EsitoAbbuono e = emettiAbbuono(db, *printer_, c.abbuono, {std::nullopt, QDate(2026, 12, 31)});
    QCOMPARE(e.esito, EsitoAbbuono::Esito::Emesso);
    QCOMPARE(e.numero, numero);

    Query q = run(db, u"SELECT * FROM abbuoni WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s, {{u"n"_s, numero}});
    QVERIFY(q.next());
    const Currency v = *Currency::parse(amount);
    // The same amount goes into the five columns, sign included: with -2,00 they are negative too.
    for (const char* f : {"prezzo", "przsco", "totrig", "costof", "cosmp"}) QCOMPARE(q.currency(QString::fromLatin1(f)), v);
    // Trimmed because the code may come back padded with spaces.
    QCOMPARE(q.text(u"articoli"_s).trimmed(), u"ABBUONO"_s);
    QCOMPARE(q.text(u"descrizione"_s), u"ABBUONO LIBRO"_s);
    QCOMPARE(q.text(u"autorev"_s), b.descliw.left(50));
    QCOMPARE(q.text(u"editorev"_s), b.descliw.left(50));
    QCOMPARE(q.text(u"distribv"_s), b.descliw.left(50));
    // Also 1 for the row with app false: that choice changes the printed title and not this
    // column.
    QCOMPARE(q.integer(u"app18"_s), 1);
    QCOMPARE(q.text(u"bflag1"_s), u"A"_s);
    QCOMPARE(q.text(u"iva"_s), u"51"_s);
    QCOMPARE(q.integer(u"bns"_s), 1);
    QCOMPARE(q.date(u"bdator"_s), kToday);

    const QStringList sent = sim_->received();
    // When this fails, the message shows the commands received, one to a line.
    QVERIFY2(sent.contains(title), qPrintable(sent.join(u'\n')));
    QVERIFY(sent.contains(u"7/1/1/     fino al 31-12-2026"_s));
    // The amount is printed with two decimals however it was typed, so 7 is expected as 7,00.
    QVERIFY2(sent.contains(u"7/1/2/Valore € "_s + v.format(u"###,##0.00")), qPrintable(sent.join(u'\n')));
    // The name's "/" cannot add a field to the command.
    QVERIFY(sent.contains(u"7/1/2/UN CLIENTE - CON UN NOME LUNGHISSIMO CHE SUPERA I CINQUANTA CARATTERI"_s));
}

void TestVouchers::typedNumberInUseRefusedUnprinted()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 5, .prezzo = "3"});
    AbbuonoDigitato b = boxes();
    b.numerw = u"5"_s;
    const ControlloAbbuono c = controllaAbbuono(b, 1, 2026, kToday);
    const EsitoAbbuono e = emettiAbbuono(db, *printer_, c.abbuono, {});
    // The clash is found before anything goes to the printer. A receipt already printed under
    // number 5 could not be taken back.
    QCOMPARE(e.esito, EsitoAbbuono::Esito::NumeroEsistente);
    QCOMPARE(e.numero, 5);
    QVERIFY(sim_->received().isEmpty());
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 1);
    // Amounts are stored in ten-thousandths, so the 3 euro of the existing voucher are 30000. The
    // row was not overwritten with the 10 of the new entry.
    QCOMPARE(value(u"SELECT prezzo FROM abbuoni WHERE bnumer = 5"_s).toLongLong(), 30000);
}

// Two ways for the print to fail: with the simulator set to refuse, and then with the line of the
// amount rejected after earlier ones were accepted. Both must leave the table empty. The second
// round types number 1 again, which is free because the first round stored nothing.
void TestVouchers::printRefusedLeavesNoVoucher()
{
    Database& db = inst_->db();
    for (bool refusing : {true, false}) {
        sim_->clearFailures();
        sim_->setRefusing(refusing);
        // Accepted connection, a text line refused midway.
        if (!refusing) sim_->addFailure({FiscalSimulator::FailureKind::Err, u"7/1/2/Valore"_s, 1, {}});
        const ControlloAbbuono c = controllaAbbuono(boxes(), 1, 2026, kToday);
        const EsitoAbbuono e = emettiAbbuono(db, *printer_, c.abbuono, {});
        QCOMPARE(e.esito, EsitoAbbuono::Esito::StampaFallita);
        QVERIFY(!e.message.isEmpty());
        QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 0);
    }
}

// Two tills issuing a voucher under the same typed number at once: the
// second waits on the number's key the first wrote, is told it exists and
// prints nothing; one voucher printed, one stored.
void TestVouchers::oneNumberAtTwoTills()
{
    // Needs two connections working at the same moment, which is tested on PostgreSQL alone.
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    const ControlloAbbuono c = controllaAbbuono(boxes(), 1, 2026, kToday);
    EsitoAbbuono got[2];
    // Each thread gets a database connection of its own, makes its own printer and writes to its
    // own slot of got, so nothing needs a lock. The checked entry is shared but merely read.
    const auto errors = atOnce(inst_->address(), [&](Database& own, int which) {
        FiscalPrinter printer(std::make_unique<TcpFiscalTransport>());
        printer.setAddress(u"127.0.0.1"_s, sim_->port());
        got[which] = emettiAbbuono(own, printer, c.abbuono, {});
    });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Which of the two wins is not determined, so the outcomes are counted instead of being
    // expected in a given slot.
    const auto count = [&](EsitoAbbuono::Esito e) { return int(got[0].esito == e) + int(got[1].esito == e); };
    QCOMPARE(count(EsitoAbbuono::Esito::Emesso), 1);
    QCOMPARE(count(EsitoAbbuono::Esito::NumeroEsistente), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni WHERE bnumer = 1"_s).toInt(), 1);
}

// ---- The list ----------------------------------------------------------------------

void TestVouchers::listQueries()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1, .cliente = u"BIANCHI"_s, .data = QDate(2026, 3, 1)});
    voucher(db, {.numero = 2, .cliente = u"VERDI"_s, .data = QDate(2026, 3, 5)});
    // Spent, so the open list leaves it out, and so does the search for "rossi" further down
    // although the name matches.
    voucher(db, {.numero = 3, .cliente = u"ROSSI"_s, .stato = u"B"_s});
    voucher(db, {.codute = 2, .numero = 1, .cliente = u"ALTRA ROSSI"_s});
    // Open, but with another article code and no customer name. The first keeps it out of the
    // voucher list, the second out of the search.
    insertRow(db, u"abbuoni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 9}, {u"bns"_s, 1},
                                  {u"articoli"_s, u"ALTRO"_s}, {u"bflag1"_s, u"A"_s}});
    // Turns the rows into pairs of company and number in the order they come: "1/2 1/1" is voucher
    // 2 and then voucher 1 of company 1.
    const auto numbers = [&](const ListQuery& l) {
        QStringList out;
        Query q = run(db, l.sql, l.values);
        while (q.next()) out << u"%1/%2"_s.arg(q.integer(u"codute"_s)).arg(q.integer(u"Numero"_s));
        return out.join(u' ');
    };
    QCOMPARE(numbers(openVouchersQuery(1)), u"1/2 1/1"_s);                  // newest first
    QCOMPARE(numbers(openVouchersQuery(0)), u"2/1 1/2 1/1"_s);              // every company
    // Ordered by customer, BIANCHI comes before VERDI. With the last argument true the order is
    // reversed.
    QCOMPARE(numbers(openVouchersQuery(1, VoucherOrder::Cliente, false)), u"1/1 1/2"_s);
    QCOMPARE(numbers(openVouchersQuery(1, VoucherOrder::Cliente, true)), u"1/2 1/1"_s);
    // A search spans the companies and any code, by name.
    QCOMPARE(numbers(voucherSearchQuery(u"  rossi "_s)), u"2/1"_s);
    // An empty search lists the open vouchers of both companies by name: ALTRA ROSSI, BIANCHI,
    // VERDI.
    QCOMPARE(numbers(voucherSearchQuery(QString())), u"2/1 1/1 1/2"_s);   // names only
    Query q = run(db, openVouchersQuery(1).sql, openVouchersQuery(1).values);
    QStringList columns;
    // Compared in lower case, so the letter case an engine returns does not matter. The order of
    // the columns does.
    for (int c = 0; c < q.raw().record().count(); ++c) columns << q.raw().record().fieldName(c).toLower();
    QCOMPARE(columns.join(u','), u"anno,data,codice,descrizione,cliente,sede,prezzo,przsco,quantita,totale,numero,bns,"
                                 "codute,bflag1,distribv,colli,numabb,annabb,nseqabb,autorev,app18"_s);
}

void TestVouchers::searchTakesTextAsData()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1, .cliente = u"D'ANGELO"_s});
    // With the next voucher this tells a literal percent sign from a wildcard. Both names have a 0
    // followed by something, so a wildcard in "0%" would find two. Taken as plain text it finds
    // one.
    voucher(db, {.numero = 2, .cliente = u"100% LIBRI"_s});
    voucher(db, {.numero = 3, .cliente = u"1000 LIBRI"_s});
    const auto count = [&](const QString& typed) {
        const ListQuery l = voucherSearchQuery(typed);
        Query q = run(db, l.sql, l.values);
        int n = 0;
        while (q.next()) ++n;
        return n;
    };
    QCOMPARE(count(u"d'an"_s), 1);
    // Read as SQL this would bring back the three vouchers. As a name it matches none.
    QCOMPARE(count(u"' OR 1=1 --"_s), 0);
    QCOMPARE(count(u"0%"_s), 1);
}

void TestVouchers::totals_data()
{
    QTest::addColumn<QStringList>("rows");   // prezzo;przsco;quantita ("-" null)
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<QString>("netto");
    QTest::addColumn<QString>("lordo");
    // The gross is prezzo times the copies, the net is przsco times the copies, and the discount
    // is the difference between the two.
    QTest::newRow("10 and 5, no discount") << QStringList{u"10;10;1"_s, u"5;5;1"_s} << u"0,00"_s << u"15,00"_s
                                           << u"15,00"_s;
    // 10 x 2 = 20 gross and 8 x 2 = 16 net, leaving a discount of 4.
    QTest::newRow("discounted, times the copies") << QStringList{u"10;8;2"_s} << u"4,00"_s << u"16,00"_s << u"20,00"_s;
    // The first row adds nothing to the gross and 3 to the net, the second 4 to the gross and
    // nothing to the net, so the discount is 4 - 3 = 1.
    QTest::newRow("null amounts count 0") << QStringList{u"-;3;1"_s, u"4;-;1"_s} << u"1,00"_s << u"3,00"_s
                                          << u"4,00"_s;
    // 0,125 lies exactly between 0,12 and 0,13 and goes to the even cent, 0,12.
    QTest::newRow("rounded to the cent, halves to even") << QStringList{u"0,125;0,125;1"_s} << u"0,00"_s
                                                         << u"0,12"_s << u"0,12"_s;
    QTest::newRow("none") << QStringList{} << u"0,00"_s << u"0,00"_s << u"0,00"_s;
}

void TestVouchers::totals()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, sconto);
    QFETCH(QString, netto);
    QFETCH(QString, lordo);
    QList<VoucherAmounts> amounts;
    // Gives an amount as a query would, either a null or the integer units: "0,125" becomes 1250.
    const auto stored = [](const QString& s) {
        return s == u"-" ? QVariant() : QVariant(Currency::parse(s)->units());
    };
    for (const QString& r : rows) {
        const QStringList f = r.split(u';');
        amounts.append({stored(f[0]), stored(f[1]), f[2].toInt()});
    }
    const VoucherTotals t = voucherTotals(amounts);
    QCOMPARE(t.sconto.format(u"0.00"), sconto);
    QCOMPARE(t.netto.format(u"0.00"), netto);
    QCOMPARE(t.lordo.format(u"0.00"), lordo);
}

// ---- Spending ----------------------------------------------------------------------

void TestVouchers::spendIntoOpenSale()
{
    Database& db = inst_->db();
    RichiestaRiga r;
    r.tabelle = SaleTables::per(1);
    // Number 0 asks for a new sale. The loop below stores sales 1 to 6, so carica() makes number 7
    // and puts the title on its first line.
    r.chiave = SaleKey{1, 2026, 0};
    r.testata.dataor = kToday;
    r.testata.cliente = clienteGenerico();
    r.codice = kUno;
    r.ora = QDateTime(kToday, QTime(10, 0));
    // Sale 7 with one title.
    for (qint32 n = 1; n <= 6; ++n)
        insertRow(db, u"ventet"_s, {{u"anno"_s, 2026}, {u"numero"_s, n}, {u"codutente"_s, 1}, {u"regis"_s, u"R"_s}});
    const EsitoRiga sale = carica(db, r);
    QCOMPARE(sale.chiave.numero, 7);
    voucher(db, {.numero = 4, .cliente = u"ROSSI MARIO"_s});

    // Taken before spending and compared afterwards: the pseudo article ABBUONO must not have its
    // counters moved as a real title would.
    const QString pseudoTitle = counters(db, u"ABBUONO"_s);
    const SpendResult s = spendVoucher(db, spend(4, 7));
    QCOMPARE(s.esito, SpendResult::Esito::Speso);
    QCOMPARE(s.vendita.numero, 7);
    QCOMPARE(s.bns, 2);
    QCOMPARE(s.rif_buono, u"ROSSI MARIO"_s);
    QVERIFY(!s.prezzoZero);
    QCOMPARE(stateOf(db, 4), u"B"_s);
    const QList<SaleLine> lines = leggiRighe(db, SaleTables::per(1), {1, 2026, 7});
    QCOMPARE(lines.size(), 2);
    const SaleLine& l = lines[1];
    QCOMPARE(l.articoli, u"ABBUONO        "_s);
    // The voucher of 10 enters with its sign turned, which is how it lowers the sale's total
    // without any special case in the sum.
    QCOMPARE(l.prezzo, eur("-10"));
    QCOMPARE(l.przsco, eur("-10"));
    QCOMPARE(l.totrig, eur("-10"));
    QCOMPARE(l.iva, u"51"_s);
    QCOMPARE(l.settorev, u"ABBUONO"_s);
    QCOMPARE(l.bflag1, u"B"_s);
    // These three fields identify the voucher the line came from: number 4, year 2026, row 1. They
    // must match its key, as the line is the sale's one link back to it.
    QCOMPARE(l.numabb, 4);
    QCOMPARE(l.annabb, 2026);
    QCOMPARE(l.nseqabb, 1);
    QCOMPARE(l.quantita, 1);
    QCOMPARE(l.colli, 1);
    QCOMPARE(l.costof, Currency());
    QCOMPARE(l.autorev, u"ROSSI MARIO"_s);
    QCOMPARE(l.bdator, kToday);
    QVERIFY(l.presaDaBuono());
    // The sale's total is lower by the voucher; no title moved for it.
    QCOMPARE(caltot(db, SaleTables::per(1), {1, 2026, 7}).netto, sale.totali.netto - eur("10"));
    // The header's stored total has to agree with the one worked out from the lines. It is read as
    // raw units, hence the conversion.
    QCOMPARE(value(u"SELECT totale FROM ventet WHERE numero = 7"_s).toLongLong(), (sale.totali.netto - eur("10")).units());
    QCOMPARE(counters(db, u"ABBUONO"_s), pseudoTitle);
    // Deleting the line opens the voucher again.
    QCOMPARE(eliminaRiga(db, SaleTables::per(1), {1, 2026, 7}, 2).esito, EsitoVariazione::Esito::Fatto);
    QCOMPARE(stateOf(db, 4), u"A"_s);
}

void TestVouchers::spendNumbersANewSale()
{
    Database& db = inst_->db();
    // Odd numbers go to company 1 and even ones to company 2. The highest of 2026 is 41, and the
    // 90 stored below belongs to 2025 and is not considered, so the new sale is 42.
    for (qint32 n = 1; n <= 41; ++n)
        insertRow(db, u"ventet"_s, {{u"anno"_s, 2026}, {u"numero"_s, n}, {u"codutente"_s, n % 2 ? 1 : 2}});
    insertRow(db, u"ventet"_s, {{u"anno"_s, 2025}, {u"numero"_s, 90}, {u"codutente"_s, 1}});
    voucher(db, {.numero = 1});
    const SpendResult s = spendVoucher(db, spend(1, 0));
    QCOMPARE(s.esito, SpendResult::Esito::Speso);
    QCOMPARE(s.vendita.numero, 42);
    QCOMPARE(s.bns, 1);
    const std::optional<SaleHeader> h = leggiTestata(db, SaleTables::per(1), {1, 2026, 42});
    // Needed before the lines below dereference the header.
    QVERIFY(h);
    QCOMPARE(h->dataor, kToday);
    // The new sale is left open: no registration mark, so further lines can follow.
    QCOMPARE(h->regis, QString());
    QCOMPARE(h->flagfa, u"L"_s);
    QCOMPARE(h->cliente, 2);
    QCOMPARE(h->dsccliente.trimmed(), u"ROSSI MARIO"_s);
    // The voucher is the sale's one line, so the total is negative until titles are added.
    QCOMPARE(h->totale, eur("-10"));
    // An empty year gives sale 1.
    run(db, u"DELETE FROM venmot"_s);
    run(db, u"DELETE FROM ventet"_s);
    // A second voucher is needed because the first one stays spent after its sale is deleted.
    voucher(db, {.numero = 2});
    QCOMPARE(spendVoucher(db, spend(2, 0)).vendita.numero, 1);
}

// Each row names a situation that spendRefusals() sets up. The aim is the particular outcome, so a
// row must break one rule and keep the others.
void TestVouchers::spendRefusals_data()
{
    using E = SpendResult::Esito;
    QTest::addColumn<QString>("situation");
    QTest::addColumn<E>("esito");
    QTest::newRow("January, last year's working year") << u"january"_s << E::AnnoDiverso;
    QTest::newRow("new sale of another year") << u"sale year"_s << E::AnnoVenditaDiverso;
    QTest::newRow("already spent") << u"spent"_s << E::GiaSpeso;
    QTest::newRow("another company's voucher") << u"other company"_s << E::NonTrovato;
    QTest::newRow("registered sale") << u"registered"_s << E::Registrata;
    QTest::newRow("invoiced sale") << u"invoiced"_s << E::Fatturata;
    // Its receipt sent, the printer's reply lost: the sale stays as sent.
    QTest::newRow("sale whose receipt is in doubt") << u"in doubt"_s << E::InDubbio;
}

void TestVouchers::spendRefusals()
{
    QFETCH(QString, situation);
    QFETCH(SpendResult::Esito, esito);
    Database& db = inst_->db();
    // An open sale, number 3, neither registered nor invoiced. Without one of the changes below,
    // spending into it would go through.
    insertRow(db, u"ventet"_s, {{u"anno"_s, 2026}, {u"numero"_s, 3}, {u"codutente"_s, 1}, {u"regis"_s, QString()},
                                 {u"flagfa"_s, u"L"_s}, {u"numfa"_s, 0}});
    voucher(db, {.numero = 1, .stato = situation == u"spent" ? u"B"_s : u"A"_s});
    SpendRequest r = spend(1, 3);
    if (situation == u"january") {
        // Both years are set to 2025, so they agree with each other and the conflict is with the
        // date, 8 January 2026.
        r.anno_contabile = 2025;
        r.anno_sel = 2025;
        r.ora = QDateTime(QDate(2026, 1, 8), QTime(9, 0));
    }
    if (situation == u"sale year") {
        // The working year stays 2026 and agrees with the date. It is the year chosen for the new
        // sale that differs.
        r.anno_sel = 2025;
        r.numero = 0;
    }
    if (situation == u"other company") r.buono.codute = 2;
    if (situation == u"registered") run(db, u"UPDATE ventet SET regis = 'R'"_s);
    if (situation == u"invoiced") run(db, u"UPDATE ventet SET flagfa = 'F', numfa = 12"_s);
    if (situation == u"in doubt") {
        prendiPerChiusura(db, SaleTables::per(1), {1, 2026, 3}, QString());   // as the closing takes it before it sends
        // Follows the taking on the line above, in the order the closing works: a sale is first
        // taken and then marked as in doubt.
        segnaDubbio(db, SaleTables::per(1), {1, 2026, 3}, {0, eur("0")}, QString());
    }
    // Read after the situation is set up and just before the attempt, so the comparison sees what
    // the refused spending did and not the preparation.
    const QString before = shop(db);
    const QString voucherState = stateOf(db, 1);
    QCOMPARE(spendVoucher(db, r).esito, esito);
    QCOMPARE(shop(db), before);
    QCOMPARE(stateOf(db, 1), voucherState);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    // Still the one sale inserted above: a refusal must not leave behind a new, empty sale.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
}

void TestVouchers::spentOnceFromTwoWorkstations()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    // A second connection to the same data, standing in for another workstation.
    std::unique_ptr<Database> other = inst_->openAnother();
    QCOMPARE(spendVoucher(db, spend(1, 0)).esito, SpendResult::Esito::Speso);
    // The other workstation's list still shows it open.
    QCOMPARE(spendVoucher(*other, spend(1, 0)).esito, SpendResult::Esito::GiaSpeso);
    // The refusal does not depend on the target: an existing sale is turned down like a new one.
    QCOMPARE(spendVoucher(db, spend(1, 1)).esito, SpendResult::Esito::GiaSpeso);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    // The two refused attempts added neither a line nor a header.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
}

void TestVouchers::tillsSpendingAtOnce()
{
    // Four tills each try every voucher at the same moment, into sales of their own.
    constexpr int kTills = 4, kVouchers = 20;
    Database& db = inst_->db();
    for (int n = 1; n <= kVouchers; ++n) voucher(db, {.numero = n});
    const QString address = inst_->address();
    // Holds the tills back until the four are connected, so that they compete from the first
    // voucher on.
    std::latch start(kTills);
    // Each thread writes to its own element of the two arrays, so no lock is needed. They are read
    // after the threads have been joined.
    std::array<int, kTills> spent{};
    std::array<QStringList, kTills> errors;
    const auto till = [&](int which) {
        // Opened inside the thread because a Qt SQL connection may be used only by the thread that
        // created it.
        std::unique_ptr<Database> own;
        try {
            own = Database::open(address);
        } catch (const DbError& e) {
            errors[which].append(e.fullText());
            // A till that cannot connect must still count itself down, or the others would wait at
            // the latch for ever.
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        for (int i = 0; i < kVouchers; ++i) {
            // The tills start five vouchers apart, at 1, 6, 11 and 16, and wrap round after 20:
            // till 3 reaches voucher 1 on its sixth turn. Each of them therefore tries the twenty
            // vouchers once.
            const int n = (i + which * 5) % kVouchers + 1;
            try {
                // Number 0 makes each success create a sale, so the tills compete for sale numbers
                // as well as for vouchers.
                const SpendResult r = spendVoucher(*own, spend(n, 0));
                // Finding the voucher already spent is the expected way to lose. Any other
                // refusal, or a database error, is kept and fails the test.
                if (r.esito == SpendResult::Esito::Speso)
                    ++spent[which];
                else if (r.esito != SpendResult::Esito::GiaSpeso)
                    errors[which].append(u"esito %1"_s.arg(int(r.esito)));
            } catch (const DbError& e) {
                errors[which].append(e.fullText());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kTills; ++i) threads.emplace_back(till, i);
    // Also needed before any check can leave the function, since the threads use its local
    // variables by reference.
    for (std::thread& t : threads) t.join();
    QStringList failed;
    int total = 0;
    for (int i = 0; i < kTills; ++i) {
        failed += errors[i];
        total += spent[i];
    }
    // value(0) gives an empty string when the list is empty, where an index would be out of range.
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0)));
    // Of the 80 attempts exactly 20 succeed, one for each voucher.
    QCOMPARE(total, kVouchers);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), kVouchers);
    // The count of lines alone would miss one voucher spent twice and another not at all. Twenty
    // different numbers rule that out.
    QCOMPARE(value(u"SELECT COUNT(DISTINCT numabb) FROM venmot"_s).toInt(), kVouchers);
    QCOMPARE(value(u"SELECT COUNT(*) FROM abbuoni WHERE bflag1 = 'B'"_s).toInt(), kVouchers);
    // One sale for each success, so the attempts that lost left no empty header.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), kVouchers);
}

// Both workstations have read the voucher as open before either marks it
// (its row is held until both wait): one spends it, the other writes nothing.
void TestVouchers::twoWorkstationsSpendOnceWhenBothReadItOpen()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    SpendResult got[2];
    const SpendRequest request = spend(1, 0);
    // The row lock taken by this statement stops changes to the voucher but not plain reads. Both
    // workstations can thus see it open and then queue up to mark it, a timing that two
    // free-running threads would seldom hit.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM abbuoni WHERE bnumer = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = spendVoucher(own, request); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Either of them may win, so the outcomes are counted over both slots.
    QCOMPARE(int(got[0].esito == SpendResult::Esito::Speso) + int(got[1].esito == SpendResult::Esito::Speso), 1);
    QCOMPARE(int(got[0].esito == SpendResult::Esito::GiaSpeso) + int(got[1].esito == SpendResult::Esito::GiaSpeso), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    // The loser had asked for a new sale too, and no header of it may remain.
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT bflag1 FROM abbuoni WHERE bnumer = 1"_s).toString(), u"B"_s);
}

void TestVouchers::deletion()
{
    Database& db = inst_->db();
    voucher(db, {.numero = 1});
    voucher(db, {.numero = 2, .stato = u"B"_s});
    // A spent voucher is refused, because a sale line refers to it.
    QCOMPARE(deleteVoucher(db, {1, 2026, 2, 1}), DeleteResult::Speso);
    QCOMPARE(deleteVoucher(db, {1, 2026, 3, 1}), DeleteResult::NonTrovato);
    // Company 1 has a voucher with this number. The company is part of the key, so the request for
    // company 2 finds nothing and leaves that one alone.
    QCOMPARE(deleteVoucher(db, {2, 2026, 1, 1}), DeleteResult::NonTrovato);
    QCOMPARE(deleteVoucher(db, {1, 2026, 1, 1}), DeleteResult::Eliminato);
    // The query returns the surviving voucher: the open one is gone and the spent one is still
    // there.
    QCOMPARE(value(u"SELECT bnumer FROM abbuoni"_s).toInt(), 2);
}

// No window is opened here, so the tests run on a core application without a GUI.
QTEST_GUILESS_MAIN(TestVouchers)
#include "tst_vouchers.moc"
