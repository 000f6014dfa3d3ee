// The daily closing's logic on both engines: the archiving of the day's
// closed sales (numbering, line numbers, every field carried, open sales
// left, each sale once even with two closings at the same moment), the
// report lines it forms, the report of an archived day, the totals and
// department totals of the day, and the record of the reports sent.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "sales/dailyclosing.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QMap>
#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

// The day being closed. It appears in the expected report records as 20260316, so changing it
// means changing those texts.
const QDate kToday(2026, 3, 16);
// The moment of the closing: the first report record shows it to the minute, as 202603161930.
const QDateTime kNow(kToday, QTime(19, 30, 5));
// Titles with a right check digit, and a house code of 12 digits.
const QString kA = u"9788806301026"_s;
const QString kB = u"9788812345670"_s;
// The report writes this code with its check digit added. With weights 1 and 3 in turn, the sum is
// 2 x 1 + 5 x 3 = 17, the next ten is 20, so the digit is 3 and the record has 2000000000053.
const QString kCasa = u"200000000005"_s;

// Takes amounts with a decimal comma, such as "54,00". The text must parse, because the result is
// dereferenced at once.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The defaults describe a closed sale of company 1, dated today. Tests use designated
// initializers, which must follow the order of declaration, so moving a field here can stop them
// from compiling.
struct Header {
    qint16 anno = 2026;
    qint32 numero = 0;
    // "R" marks a sale whose receipt is printed. With regis empty, a sale is archived if flagfa is
    // "F" or if it is a voucher booked as a sale; otherwise it counts as open, as openSalesStay
    // shows.
    QString regis = u"R"_s;
    QString flagfa = u"L"_s;
    qint16 codutente = 1;
    QDate dataor = kToday;
};

// Writes one header to the day table. The amounts are fixed and fit three default lines: 3 x 18,00
// = 54,00, with 3 x 2,00 = 6,00 of discount. They stay the same for sales with fewer lines, so no
// test may expect them to agree with the lines.
void header(Database& db, const Header& h)
{
    insertRow(db, u"ventet"_s,
              {{u"anno"_s, h.anno},
               {u"numero"_s, h.numero},
               {u"codutente"_s, h.codutente},
               {u"dataor"_s, h.dataor},
               {u"cliente"_s, 2},
               {u"dsccliente"_s, u"ROSSI MARIO"_s},
               {u"codlis"_s, u"01"_s},
               {u"commesso"_s, 3},
               {u"regis"_s, h.regis},
               {u"flagfa"_s, h.flagfa},
               {u"numfa"_s, 0},
               {u"tipopag"_s, u"CONTANTI"_s},
               {u"totale"_s, QVariant::fromValue(eur("54,00"))},
               {u"totsconto"_s, QVariant::fromValue(eur("6,00"))},
               {u"imponibile"_s, QVariant::fromValue(eur("51,92"))},
               {u"agente"_s, 4}});
}

// The defaults are one new title at 20,00 sold for 18,00, which is 10% off. As with Header,
// initializers have to keep the order of the fields.
struct Line {
    QString articoli = kA;
    qint32 quantita = 1;
    // A null pointer here stores a NULL price, which the totals test needs; totrig has no such
    // case and must always point to an amount.
    const char* prezzo = "20,00";
    const char* totrig = "18,00";
    // The tests use "N" for a new title, "U" for a used one and "A" for a voucher. The sign of the
    // quantity then tells a used copy sold from one bought.
    QString usato = u"N"_s;
    // With a voucher, "A" means it was booked as a sale, and totals_data expects such a line to
    // count nowhere.
    QString bflag1 = u"V"_s;
    qint16 app18 = 0;
    qint16 codute = 1;
};

void dayLine(Database& db, qint16 anno, qint32 numero, qint32 bns, const Line& l)
{
    insertRow(db, u"venmot"_s,
              {{u"codute"_s, l.codute},
               {u"bannoc"_s, anno},
               {u"bnumer"_s, numero},
               {u"bns"_s, bns},
               {u"articoli"_s, l.articoli},
               {u"descrizione"_s, u"TITOLO "_s + l.articoli},
               {u"quantita"_s, l.quantita},
               {u"prezzo"_s, l.prezzo ? QVariant::fromValue(eur(l.prezzo)) : QVariant()},
               {u"sconto"_s, 10.0},
               {u"przsco"_s, QVariant::fromValue(eur(l.totrig))},
               {u"totrig"_s, QVariant::fromValue(eur(l.totrig))},
               {u"usato"_s, l.usato},
               {u"bflag1"_s, l.bflag1},
               {u"app18"_s, l.app18},
               {u"bdator"_s, kToday},
               {u"bora"_s, QDateTime(kToday, QTime(10, bns))},
               {u"annabb"_s, 2026},
               {u"numabb"_s, 7},
               {u"nseqabb"_s, 1},
               {u"bflag2"_s, u"X"_s},
               {u"przpro"_s, QVariant::fromValue(eur("1,50"))},
               {u"valmov"_s, QVariant::fromValue(eur("14,00"))},
               {u"idpren"_s, 9007}});
}

// A closed sale of `lines` lines of kA, kB, kCasa, ... in turn.
void sale(Database& db, qint32 numero, int lines, Header h = {})
{
    // The number passed in replaces the one in the header, which is a copy, so the caller's stays
    // unchanged.
    h.numero = numero;
    header(db, h);
    const QString codes[] = {kA, kB, kCasa};
    for (int i = 1; i <= lines; ++i) {
        Line l;
        l.articoli = codes[(i - 1) % 3];
        l.codute = h.codutente;
        dayLine(db, h.anno, numero, i, l);
    }
}

// A report with an identity starts with the SLSRPT record. reportOfAnArchivedDay also builds one
// without: its records begin directly with the lines, and their date field is empty.
SlsrptReport newReport()
{
    return SlsrptReport(kToday, kNow, SlsrptIdentity{u"libreria"_s, u"8012345678907"_s});
}

// The archive as "year/number:bns,bns,...".
QString archive(Database& db)
{
    // The map sorts by year and then number, so the text does not depend on the order in which
    // headers were archived or read.
    QMap<std::pair<qint64, qint64>, QStringList> sales;
    // Indexing the map is enough to create an entry, so a header without lines still appears, for
    // example as "2025/30:".
    Query h = run(db, u"SELECT anno, numero FROM vente"_s);
    while (h.next()) sales[{h.integer(u"anno"_s), h.integer(u"numero"_s)}];
    // The lines are appended as they come, so the sorting by bns in the query decides their order
    // in the text.
    Query l = run(db, u"SELECT bannoc, bnumer, bns FROM venmo ORDER BY bannoc, bnumer, bns"_s);
    while (l.next())
        sales[{l.integer(u"bannoc"_s), l.integer(u"bnumer"_s)}].append(QString::number(l.integer(u"bns"_s)));
    QStringList out;
    for (auto it = sales.cbegin(); it != sales.cend(); ++it)
        out.append(QString::number(it.key().first) + u"/"_s + QString::number(it.key().second) + u":"_s
                   + it.value().join(u","_s));
    return out.join(u" "_s);
}

// Puts all the totals into one text, so a failed comparison shows every figure at once.
QString totalsText(const TotaliGiornata& t)
{
    const auto f = [](Currency c) { return c.format(u"###,##0.00"); };
    // The first call fills %1 to %7 together, and the later ones take the lowest marker still
    // left. The calls therefore have to follow the order of the markers up to %12.
    return u"rep=%1/%2/%3/%4 importo=%5 scontato=%6 sconto=%7 copie=%8 usato=%9 qusato=%10 abbuoni=%11 app18=%12"_s
        .arg(f(t.reparti[0]), f(t.reparti[1]), f(t.reparti[2]), f(t.reparti[3]), f(t.importo), f(t.scontato),
             f(t.sconto))
        .arg(t.copie)
        .arg(f(t.usato))
        .arg(t.quantitaUsato)
        .arg(f(t.abbuoni), f(t.app18));
}

} // namespace

// One installation serves the whole class, and init empties the tables used here before each test.
// Sales go into the day tables ventet and venmot; archiviaGiornata moves the closed ones to vente
// and venmo under new numbers and feeds their lines to a report. reportGiornoArchiviato forms a
// report again from the archive. registraInvio notes how a sending ended, and giorniNonInviati
// lists the days still to be sent.
class TestDailyClosing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void archivingRenumbers();
    void archiveNumberingContinues();
    void everyFieldCarried();
    void openSalesStay();
    void voucherAndUsedBoughtCountedOnly();
    void emptyDay();
    void rerunMovesNothingTwice();
    void saleOfAnotherYear();
    void companiesShareOneSequence();
    void reportOfAnArchivedDay();
    void twoClosingsAtOnce();
    void twoClosingsMoveASaleOnce();
    void totals_data();
    void totals();
    void sentDaysRemembered();
    void stoppedClosingListedAndSentAgain();

private:
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestDailyClosing::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip in initTestCase skips the test functions of the class too. It has to come before the
    // seeding, which needs a working database.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
}

// Runs before each test and each data row. A test that writes to a further table has to add it to
// this list, or its rows stay for the tests that follow.
void TestDailyClosing::init()
{
    for (const char* t : {"ventet", "venmot", "vente", "venmo", "invii_arianna"})
        run(db(), u"DELETE FROM "_s + QString::fromLatin1(t));
}

void TestDailyClosing::cleanupTestCase()
{
    inst_.reset();
}

// The day numbers 5 and 9 become 1 and 2, because the archive is empty and gives its own numbers.
// The lines follow their header's new number and keep their own line numbers.
void TestDailyClosing::archivingRenumbers()
{
    sale(db(), 5, 3);
    sale(db(), 9, 2);
    SlsrptReport report = newReport();
    QStringList log;
    const EsitoArchiviazione e = archiviaGiornata(db(), report, [&](const QString& t) { log.append(t); });
    QCOMPARE(e.vendite, 2);
    QCOMPARE(e.righe, 5);
    QCOMPARE(e.aperte, 0);
    QCOMPARE(e.numeri, (QList<qint32>{1, 2}));
    QCOMPARE(archive(db()), u"2026/1:1,2,3 2026/2:1,2"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    // The callback is called once for each archived line, 3 + 2 here.
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.first(), u"Articolo : TITOLO "_s + kA);
    // The lines keep the day's order: line 3 of the first sale is the house code.
    QCOMPARE(value(u"SELECT articoli FROM venmo WHERE bnumer = 1 AND bns = 3"_s).toString(), kCasa);
    // The two sales follow one another in the order of their day numbers, and equal codes are not
    // added together: kA has one record for each sale. The last record gives the number of lines.
    QCOMPARE(report.records(),
             (QStringList{u"SLSRPT,NUM-0001,202603161930,libreria,8012345678907,Original,20260316,20260316,libreria"_s,
                          u"LINE,PublicUniqueEAN,9788806301026,1,20260316"_s,
                          u"LINE,PublicUniqueEAN,9788812345670,1,20260316"_s,
                          u"LINE,PublicUniqueEAN,2000000000053,1,20260316"_s,
                          u"LINE,PublicUniqueEAN,9788806301026,1,20260316"_s,
                          u"LINE,PublicUniqueEAN,9788812345670,1,20260316"_s, u"END,5"_s}));
}

void TestDailyClosing::archiveNumberingContinues()
{
    // The 80 belongs to 2025 and must not count. The highest number of 2026 is 57, so the sale
    // gets 58.
    run(db(), u"INSERT INTO vente (codutente, anno, numero) VALUES (1, 2026, 57), (1, 2025, 80)"_s);
    sale(db(), 1, 1);
    SlsrptReport report = newReport();
    // The log callback may be empty, so archiviaGiornata has to test it before calling it.
    QCOMPARE(archiviaGiornata(db(), report, {}).numeri, QList<qint32>{58});
}

// Reads the archived rows back and compares them with the values that header() and dayLine()
// wrote. The sale number is the field meant to change, from 4 to 1, in the header and in the line
// alike. A column added to the day tables should be added to the helpers and here.
void TestDailyClosing::everyFieldCarried()
{
    sale(db(), 4, 1);
    SlsrptReport report = newReport();
    archiviaGiornata(db(), report, {});
    Query h = run(db(), u"SELECT * FROM vente"_s);
    QVERIFY(h.next());
    QCOMPARE(h.integer(u"numero"_s), 1);
    QCOMPARE(h.date(u"dataor"_s), kToday);
    QCOMPARE(h.integer(u"cliente"_s), 2);
    QCOMPARE(h.text(u"dsccliente"_s), u"ROSSI MARIO"_s);
    QCOMPARE(h.text(u"regis"_s), u"R"_s);
    QCOMPARE(h.text(u"tipopag"_s), u"CONTANTI"_s);
    QCOMPARE(h.currency(u"totale"_s), eur("54,00"));
    QCOMPARE(h.currency(u"totsconto"_s), eur("6,00"));
    QCOMPARE(h.currency(u"imponibile"_s), eur("51,92"));
    QCOMPARE(h.integer(u"agente"_s), 4);
    QCOMPARE(h.integer(u"commesso"_s), 3);
    Query l = run(db(), u"SELECT * FROM venmo"_s);
    QVERIFY(l.next());
    QCOMPARE(l.integer(u"bnumer"_s), 1);
    QCOMPARE(l.integer(u"bns"_s), 1);
    QCOMPARE(l.integer(u"annabb"_s), 2026);
    QCOMPARE(l.integer(u"numabb"_s), 7);
    QCOMPARE(l.integer(u"nseqabb"_s), 1);
    // The identity of the reservation it sold goes with its year and number.
    QCOMPARE(l.integer(u"idpren"_s), 9007);
    QCOMPARE(l.text(u"bflag2"_s), u"X"_s);
    QCOMPARE(l.currency(u"przpro"_s), eur("1,50"));
    QCOMPARE(l.currency(u"totrig"_s), eur("18,00"));
    QCOMPARE(l.currency(u"valmov"_s), eur("14,00"));
    QCOMPARE(l.dateTime(u"bora"_s), QDateTime(kToday, QTime(10, 1)));
}

// One sale for each way of being closed, and one that is still open. Sales 1, 3 and 4 get the
// archive numbers 1, 2 and 3: the open sale 2 uses none and leaves no gap.
void TestDailyClosing::openSalesStay()
{
    sale(db(), 1, 1);                                              // receipt printed
    sale(db(), 2, 2, Header{.regis = QString()});                  // being rung up
    sale(db(), 3, 1, Header{.regis = QString(), .flagfa = u"F"_s}); // invoiced
    header(db(), Header{.numero = 4, .regis = QString()});         // a voucher booked as a sale
    // This sale has neither a receipt nor an invoice; its line, a voucher with bflag1 "A", is what
    // lets it be archived.
    dayLine(db(), 2026, 4, 1, Line{.articoli = u"ABBUONO"_s, .prezzo = "12,50", .totrig = "12,50", .usato = u"A"_s,
                                   .bflag1 = u"A"_s});
    SlsrptReport report = newReport();
    const EsitoArchiviazione e = archiviaGiornata(db(), report, {});
    QCOMPARE(e.vendite, 3);
    QCOMPARE(e.aperte, 1);
    QCOMPARE(archive(db()), u"2026/1:1 2026/2:1 2026/3:1"_s);
    QCOMPARE(value(u"SELECT numero FROM ventet"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bnumer = 2"_s).toInt(), 2);
    // The total is the same as the count for sale 2 just above, so no line of an archived sale is
    // left behind.
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 2);
    // The voucher's line is counted as read, along with one line from each of the other two
    // archived sales.
    QCOMPARE(report.linesRead(), 3);
}

// The last record counts the lines read, not the LINE records: four lines give two records and
// "END,4". The voucher and the used copy bought are left out of the report but still archived.
void TestDailyClosing::voucherAndUsedBoughtCountedOnly()
{
    header(db(), Header{.numero = 1});
    dayLine(db(), 2026, 1, 1, Line{});
    dayLine(db(), 2026, 1, 2, Line{.articoli = u"ABBUONO"_s, .prezzo = "-10,00", .totrig = "-10,00", .usato = u"A"_s,
                                   .bflag1 = u"B"_s});
    // Quantity -1 with "U" is a used copy bought by the shop. The next line has the same code with
    // quantity 1, a used copy sold, and gives the single record for kB.
    dayLine(db(), 2026, 1, 3, Line{.articoli = kB, .quantita = -1, .totrig = "-5,00", .usato = u"U"_s});
    dayLine(db(), 2026, 1, 4, Line{.articoli = kB, .quantita = 1, .prezzo = "15,00", .totrig = "7,50", .usato = u"U"_s});
    SlsrptReport report = newReport();
    archiviaGiornata(db(), report, {});
    // Leaves out the first record, the heading, which other tests compare.
    QCOMPARE(report.records().mid(1),
             (QStringList{u"LINE,PublicUniqueEAN,9788806301026,1,20260316"_s,
                          u"LINE,PublicUniqueEAN,9788812345670,1,20260316"_s, u"END,4"_s}));
    QCOMPARE(archive(db()), u"2026/1:1,2,3,4"_s);
}

// A day without sales still gives a complete report, with its heading and a closing record of 0.
void TestDailyClosing::emptyDay()
{
    SlsrptReport report = newReport();
    const EsitoArchiviazione e = archiviaGiornata(db(), report, {});
    QCOMPARE(e.vendite, 0);
    QCOMPARE(report.records(),
             (QStringList{u"SLSRPT,NUM-0001,202603161930,libreria,8012345678907,Original,20260316,20260316,libreria"_s,
                          u"END,0"_s}));
}

// Archived sales leave the day tables, so a second closing finds nothing to move and its report
// has no lines.
void TestDailyClosing::rerunMovesNothingTwice()
{
    sale(db(), 1, 2);
    SlsrptReport first = newReport();
    archiviaGiornata(db(), first, {});
    SlsrptReport again = newReport();
    QCOMPARE(archiviaGiornata(db(), again, {}).vendite, 0);
    QCOMPARE(again.linesRead(), 0);
    QCOMPARE(archive(db()), u"2026/1:1,2"_s);
}

void TestDailyClosing::saleOfAnotherYear()
{
    // A sale of last year left in the day tables keeps its year and its lines.
    run(db(), u"INSERT INTO vente (codutente, anno, numero) VALUES (1, 2025, 30)"_s);
    // Both sales have day number 3 and differ just by year, so the lines must be picked by year
    // and number together. This one continues 2025 after 30 and becomes 31, while the sale of 2026
    // starts at 1.
    sale(db(), 3, 2, Header{.anno = 2025, .dataor = QDate(2025, 12, 31)});
    sale(db(), 3, 1);
    SlsrptReport report = newReport();
    archiviaGiornata(db(), report, {});
    // 2025/30 has nothing after the colon because it was inserted as a header without lines.
    QCOMPARE(archive(db()), u"2025/30: 2025/31:1,2 2026/1:1"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    QCOMPARE(report.linesRead(), 3);
}

// Archive numbers run per year across the companies. Counted by company, both sales would get
// number 1; here company 2 gets 1 and company 1 gets 2, and the lines keep the company of their
// sale.
void TestDailyClosing::companiesShareOneSequence()
{
    sale(db(), 1, 1, Header{.codutente = 2});
    sale(db(), 2, 1);
    SlsrptReport report = newReport();
    archiviaGiornata(db(), report, {});
    QCOMPARE(value(u"SELECT codutente FROM vente WHERE numero = 1"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT codutente FROM vente WHERE numero = 2"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT codute FROM venmo WHERE bnumer = 1"_s).toInt(), 2);
}

// The report of a day sent again covers the sales its closings archived,
// also one left open from the day before; an archived sale whose closing day
// was never recorded (an older installation's) counts for its own date.
void TestDailyClosing::reportOfAnArchivedDay()
{
    sale(db(), 1, 3);
    // Dated yesterday but closed today, so its two lines belong to today's report: 3 + 2 = 5.
    sale(db(), 2, 2, Header{.dataor = kToday.addDays(-1)});
    SlsrptReport closing = newReport();
    archiviaGiornata(db(), closing, {});
    sale(db(), 3, 2, Header{.dataor = kToday.addDays(-1)});
    SlsrptReport older = newReport();
    archiviaGiornata(db(), older, {});
    // Without a closing day the sale falls back on its own date. Its two lines therefore go to
    // yesterday's report, and today's stays at 5.
    run(db(), u"UPDATE vente SET datachiusura = NULL WHERE numero = 3"_s);

    SlsrptReport today = newReport();
    QStringList log;
    reportGiornoArchiviato(db(), kToday, today, [&](const QString& t) { log.append(t); });
    QCOMPARE(today.linesRead(), 5);
    QCOMPARE(today.linesReported(), 5);
    QCOMPARE(log.size(), 5);
    SlsrptReport yesterday(kToday.addDays(-1), kNow, std::nullopt);
    reportGiornoArchiviato(db(), kToday.addDays(-1), yesterday, {});
    // Just the two lines of sale 3 are expected; sale 2 has the same date but a recorded closing
    // day, which takes precedence.
    QCOMPARE(yesterday.records(), (QStringList{u"LINE,PublicUniqueEAN,9788806301026,1,"_s,
                                               u"LINE,PublicUniqueEAN,9788812345670,1,"_s, u"END,2"_s}));
    SlsrptReport none(QDate(2026, 1, 2), kNow, SlsrptIdentity{});
    reportGiornoArchiviato(db(), QDate(2026, 1, 2), none, {});
    QCOMPARE(none.records().last(), u"END,0"_s);
    // Reading the archive changes nothing.
    QCOMPARE(archive(db()), u"2026/1:1,2,3 2026/2:1,2 2026/3:1,2"_s);
}

// Two closings share 40 sales of two lines. How many each one gets depends on timing, so the test
// checks the sums and the final tables, never one closing's share.
void TestDailyClosing::twoClosingsAtOnce()
{
    constexpr int kSales = 40;
    for (int n = 1; n <= kSales; ++n) sale(db(), n, 2);
    const QString address = inst_->address();
    int moved[2] = {0, 0};
    int lines[2] = {0, 0};
    QString errors[2];
    std::latch start(2);
    auto workstation = [&](int which) {
        try {
            // Each thread opens its own connection and fills its own report; what they share is
            // the database and the latch.
            std::unique_ptr<Database> own = Database::open(address);
            SlsrptReport report = newReport();
            start.arrive_and_wait();
            moved[which] = archiviaGiornata(*own, report, {}).vendite;
            // The report's line count is compared too: a sale reported by both closings would push
            // the sum above 80 even if the tables were right.
            lines[which] = report.linesRead();
        } catch (const DbError& e) {
            errors[which] = e.fullText();
        }
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    QCOMPARE(moved[0] + moved[1], kSales);
    QCOMPARE(lines[0] + lines[1], 2 * kSales);
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), kSales);
    // With 40 rows in the archive, a highest number of 40 shows that the numbering has no gaps, as
    // long as no number occurs twice.
    QCOMPARE(value(u"SELECT MAX(numero) FROM vente"_s).toInt(), kSales);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmo"_s).toInt(), 2 * kSales);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
}

// Both closings have listed the sale before either moves it (its row is held
// until both wait): one archives it with its lines, the other moves nothing
// and reports none of its lines.
void TestDailyClosing::twoClosingsMoveASaleOnce()
{
    // The test holds the sale with a row lock, SELECT ... FOR UPDATE, so it runs on PostgreSQL
    // alone.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    sale(db(), 1, 2);
    int moved[2] = {0, 0};
    int lines[2] = {0, 0};
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ventet WHERE numero = 1 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       SlsrptReport report = newReport();
                                       // The closing that comes second finds the sale already
                                       // taken. It must then return 0 and not an error, since both
                                       // error texts have to be empty.
                                       moved[which] = archiviaGiornata(own, report, {}).vendite;
                                       lines[which] = report.linesRead();
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(moved[0] + moved[1], 1);
    // The two lines are reported by the closing that moved them; 4 here would mean that the other
    // had reported them as well.
    QCOMPARE(lines[0] + lines[1], 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmo"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
}

// Each row gives the lines of one sale, the totals as text and the four department boxes. The
// amounts can be followed by hand from the defaults of Line, 20,00 reduced to 18,00.
void TestDailyClosing::totals_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("boxes");   // the department boxes: "0" where no line wrote
    const Line title{};
    // 3 x 20,00 = 60,00 in full, 3 x 18,00 = 54,00 after discount, and the difference is 6,00.
    QTest::newRow("three titles at -10%")
        << QList<Line>{title, title, title}
        << u"rep=54,00/0,00/0,00/0,00 importo=60,00 scontato=54,00 sconto=6,00 copie=3 usato=0,00 qusato=0 "
           "abbuoni=0,00 app18=0,00"_s
        << u"54,00|0|0|0"_s;
    // The copy sold goes to the third department and the one bought to the fourth. The used total
    // is 7,50 - 5,00 = 2,50 and the quantities cancel out, 1 - 1 = 0. The purchase does not enter
    // the day's amounts, and used copies are not counted as copies. The first box shows "0,00" and
    // not "0".
    QTest::newRow("used sold and bought")
        << QList<Line>{Line{.prezzo = "15,00", .totrig = "7,50", .usato = u"U"_s},
                       Line{.quantita = -1, .totrig = "-5,00", .usato = u"U"_s}}
        << u"rep=0,00/0,00/7,50/-5,00 importo=15,00 scontato=7,50 sconto=7,50 copie=0 usato=2,50 qusato=0 "
           "abbuoni=0,00 app18=0,00"_s
        << u"0,00|0|7,50|-5,00"_s;
    // A voucher spent lowers the first department and the day's amounts by 10,00, and it still
    // counts as one copy.
    QTest::newRow("voucher spent")
        << QList<Line>{Line{.articoli = u"ABBUONO"_s, .prezzo = "-10,00", .totrig = "-10,00", .usato = u"A"_s}}
        << u"rep=-10,00/0,00/0,00/0,00 importo=-10,00 scontato=-10,00 sconto=0,00 copie=1 usato=0,00 qusato=0 "
           "abbuoni=-10,00 app18=0,00"_s
        << u"-10,00|0|0|0"_s;
    QTest::newRow("voucher booked as a sale counts nowhere")
        << QList<Line>{Line{.articoli = u"ABBUONO"_s, .prezzo = "10,00", .totrig = "10,00", .usato = u"A"_s,
                            .bflag1 = u"A"_s}}
        << u"rep=0,00/0,00/0,00/0,00 importo=0,00 scontato=0,00 sconto=0,00 copie=0 usato=0,00 qusato=0 "
           "abbuoni=0,00 app18=0,00"_s
        << u"0|0|0|0"_s;
    // The app18 line counts as a normal sale and also in its own total. The line with a NULL price
    // adds a copy, while its 3,00 appears in no amount.
    QTest::newRow("app and a line without price")
        << QList<Line>{Line{.app18 = 1}, Line{.prezzo = nullptr, .totrig = "3,00"}}
        << u"rep=18,00/0,00/0,00/0,00 importo=20,00 scontato=18,00 sconto=2,00 copie=2 usato=0,00 qusato=0 "
           "abbuoni=0,00 app18=18,00"_s
        << u"18,00|0|0|0"_s;
    QTest::newRow("other company and year left out")
        << QList<Line>{title, Line{.codute = 2}}
        << u"rep=18,00/0,00/0,00/0,00 importo=20,00 scontato=18,00 sconto=2,00 copie=1 usato=0,00 qusato=0 "
           "abbuoni=0,00 app18=0,00"_s
        << u"18,00|0|0|0"_s;
    QTest::newRow("no lines")
        << QList<Line>{}
        << u"rep=0,00/0,00/0,00/0,00 importo=0,00 scontato=0,00 sconto=0,00 copie=0 usato=0,00 qusato=0 "
           "abbuoni=0,00 app18=0,00"_s
        << u"0|0|0|0"_s;
}

void TestDailyClosing::totals()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QString, expected);
    QFETCH(QString, boxes);
    // The header is that of a sale still open, so the totals cover the day's lines before their
    // sale is closed.
    header(db(), Header{.numero = 1, .regis = QString()});
    for (int i = 0; i < lines.size(); ++i) dayLine(db(), 2026, 1, i + 1, lines[i]);
    // Has the same sale number as the other lines, so the year alone keeps it out of the totals.
    dayLine(db(), 2025, 1, 1, Line{});   // another year
    const TotaliGiornata t = totaliGiornata(db(), 1, 2026);
    QCOMPARE(totalsText(t), expected);
    const std::array<QString, 4> texts = testiReparti(t);
    QCOMPARE(QStringList(texts.begin(), texts.end()).join(u'|'), boxes);
    // Nothing is written.
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), lines.size() + 1);
}

// A day leaves the list when a report covering the whole day, Copertura::Giornata, was sent and no
// failure came after it. A closing that was sent clears nothing, because it covers its own sales
// and an earlier failure may concern others.
void TestDailyClosing::sentDaysRemembered()
{
    EsitoInvio failed;
    failed.stato = EsitoInvio::Stato::Trasmissione;
    failed.messaggio = u"Trasmissione non riuscita,riprovare .... "_s;
    EsitoInvio sent;
    sent.stato = EsitoInvio::Stato::Inviato;
    registraInvio(db(), kToday, u"slsrpt.std.20260316193005.001.txt"_s, kNow, failed, Copertura::Chiusura);
    registraInvio(db(), kToday.addDays(-1), u"slsrpt.std.20260315193005.001.txt"_s, kNow, failed, Copertura::Chiusura);
    // The days come in date order, although today's failure was recorded first.
    QCOMPARE(giorniNonInviati(db()), (QList<QDate>{kToday.addDays(-1), kToday}));
    // A later closing of the same day that went sends its own sales only.
    registraInvio(db(), kToday, u"slsrpt.std.20260316194000.001.txt"_s, kNow.addSecs(600), sent, Copertura::Chiusura);
    QCOMPARE(giorniNonInviati(db()), (QList<QDate>{kToday.addDays(-1), kToday}));
    registraInvio(db(), kToday, u"slsrpt.std.20260316200000.001.txt"_s, kNow.addSecs(1800), sent, Copertura::Giornata);
    QCOMPARE(giorniNonInviati(db()), QList<QDate>{kToday.addDays(-1)});
    // A closing that fails after the whole day went lists the day again.
    registraInvio(db(), kToday, u"slsrpt.std.20260316210000.001.txt"_s, kNow.addSecs(5400), failed, Copertura::Chiusura);
    QCOMPARE(giorniNonInviati(db()), (QList<QDate>{kToday.addDays(-1), kToday}));
}

// A closing stopped halfway (an injected failure after two sales stands in
// for a killed program): the day is listed as not sent, its report sent
// again covers every sale the closing moved, also one of an earlier date,
// and a later closing of the same day does not hide it.
void TestDailyClosing::stoppedClosingListedAndSentAgain()
{
    sale(db(), 1, 2, Header{.dataor = kToday.addDays(-1)});   // left open yesterday, closed today
    sale(db(), 2, 1);
    sale(db(), 3, 1);
    sale(db(), 4, 1);
    SlsrptReport stopped = newReport();
    // Each sale's lines are logged once it is archived: the third line is the second sale's.
    int logged = 0;
    // The exception leaves through archiviaGiornata itself, as a database error would. By the
    // third call the second sale has been archived, so two sales have moved and two are left.
    const auto stopAfterTwoSales = [&](const QString&) {
        if (++logged == 3) throw DbError(u"Interrotto"_s);
    };
    QVERIFY_THROWS_EXCEPTION(DbError, archiviaGiornata(db(), stopped, stopAfterTwoSales));
    // Both sales survive the failure, so the closing keeps each sale as it goes and does not undo
    // the whole day.
    QCOMPARE(archive(db()), u"2026/1:1,2 2026/2:1"_s);
    // The closing day is stored together with the sale and is today for both, although the first
    // is dated yesterday. The later report relies on it.
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente WHERE datachiusura = :d"_s, {{u"d"_s, kToday}}).toInt(), 2);
    // The test has not called registraInvio yet: archiviaGiornata itself notes the day as not
    // sent, under the name of its report. Without that note, a closing that stops halfway would
    // leave no trace in the list.
    QCOMPARE(giorniNonInviati(db()), QList<QDate>{kToday});
    QCOMPARE(value(u"SELECT file FROM invii_arianna"_s).toString(), stopped.fileName());

    // The rest closed later the same day, and its report went.
    const QDateTime later = kNow.addSecs(600);
    SlsrptReport rest(kToday, later, std::nullopt);
    // The two sales left in the day tables are moved; those already archived are not touched.
    QCOMPARE(archiviaGiornata(db(), rest, {}).vendite, 2);
    EsitoInvio sent;
    sent.stato = EsitoInvio::Stato::Inviato;
    registraInvio(db(), kToday, rest.fileName(), later, sent, Copertura::Chiusura);
    // The report that was sent lacks the sales of the stopped closing, so the day has to stay
    // listed.
    QCOMPARE(giorniNonInviati(db()), QList<QDate>{kToday});

    // Sent again, the day covers the four sales the two closings moved.
    SlsrptReport again(kToday, later.addSecs(60), std::nullopt);
    reportGiornoArchiviato(db(), kToday, again, {});
    // Two lines of the first sale and one of each of the other three make 5, whichever closing
    // moved them.
    QCOMPARE(again.linesRead(), 5);
    registraInvio(db(), kToday, again.fileName(), later.addSecs(60), sent, Copertura::Giornata);
    QVERIFY(giorniNonInviati(db()).isEmpty());
    // The sale dated yesterday belongs to today's report only.
    SlsrptReport yesterday(kToday.addDays(-1), later, std::nullopt);
    reportGiornoArchiviato(db(), kToday.addDays(-1), yesterday, {});
    // The closing day decides, so the first sale is not reported a second time under its own date.
    QCOMPARE(yesterday.linesRead(), 0);
}

QTEST_GUILESS_MAIN(TestDailyClosing)
#include "tst_dailyclosing.moc"
