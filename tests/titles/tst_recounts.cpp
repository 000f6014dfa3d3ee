// The maintenance runs that rebuild the titles' counters from the document
// lines (monthly sales, the loads and sales of one day posted again, the
// stock on hand), the mass updates (inventory quantities, discounts,
// costs of the sales of a quarter) and the document-line repairs, on both
// engines.

#include "app/schema.h"
#include "db/query.h"
#include "testinstallation.h"
#include "workstations.h"
#include "titles/maintenance/documentlines.h"
#include "titles/maintenance/duedates.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/maintenance/massupdates.h"
#include "titles/maintenance/recounts.h"
#include "titles/maintenance/sheetimports.h"
#include "sheet/sheetwriter.h"
#include "titles/maintenance/vouchers.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {
// Wraps an amount for the value maps that insertRow() takes. Read back with toLongLong(), the same
// column gives the amount in units of a ten-thousandth, so the tests compare it with
// Currency::units(): 0,3333 comes back as 3333.
QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}
} // namespace

// The tests share one installation and one database, and init() empties the tables between them,
// so each test writes the rows it needs, runs one maintenance body through go() and reads the
// tables back. Several queries have no WHERE and count on finding just the rows of their own test.
class TestRecounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }

    void panelRows_data();
    void panelRows();

    void bucketOf_data();
    void bucketOf();
    void monthlySales();
    void monthlySalesTwiceGivesTheSame();
    void monthlySalesOtherYearsOnly();
    void monthlySalesStoredCodes_data();
    void monthlySalesStoredCodes();
    void reloadDay();
    void unloadDay();
    void stockOnHand();
    void rebuildsAtOnce_data();
    void rebuildsAtOnce();

    void quantitaPiu40_data();
    void quantitaPiu40();
    void inventory40();
    void discount5();
    void costs_data();
    void costs();
    void costsPeriodAndPassedOver();

    void repairSteps();
    void invoiceLineCosts();
    void invoiceLineDates();
    void loadLineSuppliers();
    void customerOrderLines();
    void invoiceMarks_data();
    void invoiceMarks();

    void vouchersFromSales();

    void dueDates_data();
    void dueDates();
    void dueDatesOnlyTheFirstInstalment();

    void areaSaltata_data();
    void areaSaltata();
    void areas_data();
    void areas();
    void areasRefused_data();
    void areasRefused();

private:
    Database& db() { return inst_->db(); }
    // Runs a body on the shared installation's database. The defaults stand for company 1 working
    // in 2026; a test passes the last two arguments only when the year or the company is what it
    // checks.
    RunOutcome go(const RunBody& body, QList<Currency>* positions = nullptr, QList<qint64>* counts = nullptr,
                  int workingYear = 2026, int company = 1)
    {
        return goOn(db(), body, positions, counts, workingYear, company);
    }
    // Takes the database as an argument so that rebuildsAtOnce() can give each of its two runs a
    // connection of its own. The lists are optional: `positions` collects the steps of the
    // progress bar, `counts` the figures sent to the counter, and a null pointer drops them.
    RunOutcome goOn(Database& on, const RunBody& body, QList<Currency>* positions = nullptr, QList<qint64>* counts = nullptr,
                  int workingYear = 2026, int company = 1)
    {
        // Only the button and the body are filled in; the row's other settings keep their
        // defaults, as panelRows() checks those on the real rows.
        MaintenanceRun r;
        r.button = u"Test"_s;
        r.body = body;
        // The run's date is fixed at 20 May 2026. The monthly figures depend on it: May is the
        // current month, so in working year 2026 a sale of March goes to `q3` and one of May or
        // later to `qp`. With the real date the expected buckets would shift from month to month.
        RunContext ctx{on, schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }),
                       [counts](qint64 n) { if (counts) counts->append(n); }, {}, {}, {}};
        ctx.workingYear = workingYear;
        ctx.company = company;
        return runMaintenance(r, ctx);
    }
    // Writes a title with a code and a description. The columns in `more` go in last and
    // QVariantMap::insert() replaces an existing key, so they win over the two defaults; columns
    // named in neither place are left out of the insert.
    void title(const QString& code, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codart"_s, code}, {u"desart"_s, u"Titolo "_s + code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"articoli"_s, v);
    }
    // Reads one column of one title. The column name goes into the SQL text because a name cannot
    // be a bound value, so it must be a literal of the test; the code is bound.
    QVariant field(const QString& code, const QString& column)
    {
        return scalar(db(), u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}});
    }
    void sale(int number, const QVariant& code, const QVariant& date, const QVariant& quantity, int year = 0,
              const QVariantMap& more = {})
    {
        QVariantMap v{{u"codute"_s, 1}, {u"bannoc"_s, year ? year : date.toDate().year()}, {u"bnumer"_s, number},
                      {u"bns"_s, 1}, {u"articoli"_s, code}, {u"bdator"_s, date}, {u"quantita"_s, quantity}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"venmo"_s, v);
    }

    // Writes an invoice line of 2026. Company, number, series and line number together tell the
    // lines apart, and the first three, with the year, are what ties a line to a header written by
    // invoice(). The two tables name these columns differently: `codute`, `bannoc`, `bnumer` here,
    // `codutente`, `anno`, `numero` there.
    void invoiceLine(int company, int number, const QString& series, int n, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codute"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, number}, {u"codtipdoc"_s, series},
                      {u"bns"_s, n}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"fatmo"_s, v);
    }
    // Writes the header of an invoice of 2026; `more` adds or replaces columns, such as the date
    // that invoiceLineDates() expects to find on the lines.
    void invoice(int company, int number, const QString& series, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, number}, {u"codtipdoc"_s, series}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"fatte"_s, v);
    }

    // Declared before `inst_`, which is built from it: members are destroyed in reverse order, so
    // the schema outlives the installation even when cleanupTestCase() has not released it.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

// Builds the installation once for the whole class. A skip raised here makes Qt Test skip all the
// test functions, so an engine that cannot be reached gives a skipped run with its reason and not
// a row of failures.
void TestRecounts::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

// Qt Test calls this before each test function and again before each data row, so no row sees what
// the previous one wrote. A test that writes to a further table must add it to this list.
void TestRecounts::init()
{
    for (const QString& t : {u"articoli"_s, u"venmo"_s, u"ordinif"_s, u"invmo"_s, u"fatmo"_s, u"fatte"_s,
                             u"testaof"_s, u"movimenti"_s, u"abbuoni"_s, u"pnota"_s,
                             u"scadenze"_s, u"aree"_s})
        run(db(), u"DELETE FROM "_s + t);
    // The workbook of the areas is a file, which emptying the tables does not remove. Were it left
    // behind by areas(), the "no workbook" row of areasRefused() would find one.
    QDir(inst_->paths().map(u"c:\\kv"_s)).removeRecursively();
}

// --- The panel's rows ----------------------------------------------------------

void TestRecounts::panelRows_data()
{
    // The expected look of each button's row. The bar's mode travels as an int and panelRows()
    // casts the row's own value the same way. An empty QString() means no text at the start or at
    // the end: Command37, for example, has an end text only.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("barStays");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const int shown = int(Bar::Shown), advances = int(Bar::Advances);
    QTest::newRow("12") << u"Command12"_s << advances << false << true << QString() << QString();
    QTest::newRow("29") << u"Command29"_s << advances << false << true << QString() << QString();
    QTest::newRow("24") << u"Command24"_s << advances << false << true << QString() << QString();
    QTest::newRow("8") << u"Command8"_s << int(Bar::None) << false << true << QString() << QString();
    QTest::newRow("18") << u"Command18"_s << int(Bar::None) << false << true << QString() << QString();
    QTest::newRow("7") << u"Command7"_s << int(Bar::None) << false << true << QString() << QString();
    QTest::newRow("27") << u"Command27"_s << int(Bar::None) << false << false << QString() << QString();
    QTest::newRow("9") << u"Command9"_s << int(Bar::None) << false << true << QString() << QString();
    QTest::newRow("26") << u"Command26"_s << shown << false << true << kInCorso << kTerminata;
    QTest::newRow("31") << u"Command31"_s << advances << false << true << QString() << QString();
    QTest::newRow("32") << u"Command32"_s << advances << false << true << QString() << QString();
    QTest::newRow("35") << u"Command35"_s << shown << true << false << QString() << QString();
    QTest::newRow("36") << u"Command36"_s << shown << true << true << QString() << QString();
    QTest::newRow("37") << u"Command37"_s << shown << false << true << QString() << kTerminata;
    QTest::newRow("14") << u"Command14"_s << shown << false << true << kInCorso << kTerminata;
}

void TestRecounts::panelRows()
{
    QFETCH(QString, button);
    QFETCH(int, bar);
    QFETCH(bool, barStays);
    QFETCH(bool, hides);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const MaintenanceRun* r = lis03aRun(button);
    // These checks return from the test at once when they fail, so a button without a row is
    // reported here and the null pointer is never followed below.
    QVERIFY(r);
    QVERIFY(r->body);
    QCOMPARE(int(r->bar), bar);
    QCOMPARE(r->barStays, barStays);
    QCOMPARE(r->hidesButton, hides);
    QCOMPARE(r->startText, start);
    QCOMPARE(r->endText, end);
    // This holds for all fifteen buttons of the table, so it is checked here and has no column of
    // its own.
    QVERIFY(r->question.isEmpty());
}

// --- Monthly sold quantities ----------------------------------------------------

void TestRecounts::bucketOf_data()
{
    // The bucket is the month's number, or 0 for the current month and those after it in the
    // working year. With 2026 and May, March 2026 gives 3 while May and November 2026 both give 0;
    // in the year before, each month listed keeps its own number. Bucket 0 is the one
    // monthlySales() finds in `qp`.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("bucket");
    // Working year 2026, run in May.
    QTest::newRow("March of this year") << 2026 << 3 << 3;
    QTest::newRow("May of this year") << 2026 << 5 << 0;
    QTest::newRow("later this year") << 2026 << 11 << 0;
    QTest::newRow("June of last year") << 2025 << 6 << 6;
    QTest::newRow("March of last year") << 2025 << 3 << 3;
    QTest::newRow("December of last year") << 2025 << 12 << 12;
}

void TestRecounts::bucketOf()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, bucket);
    // The full name is needed: inside the class, plain `bucketOf` would find the test slot of the
    // same name and not the function under test. The last two arguments are the working year and
    // the month of the run.
    QCOMPARE(Titles::Maintenance::bucketOf(year, month, 2026, 5), bucket);
}

void TestRecounts::monthlySales()
{
    // The counters start from wrong figures, so a run that added to them would be seen: `q3` would
    // end at 55 and not 5, and `q9`, which has no sales behind it, would stay at 7.
    title(u"A"_s, {{u"q3"_s, 50}, {u"qp"_s, 50}, {u"q9"_s, 7}});
    title(u"B"_s);
    sale(1, u"A"_s, QDate(2026, 3, 10), 2);   // this March
    sale(2, u"A"_s, QDate(2025, 3, 2), 3);    // last March: same bucket
    sale(3, u"A"_s, QDate(2026, 5, 1), 4);    // this month
    sale(4, u"A"_s, QDate(2026, 8, 1), 1);    // later this year
    sale(5, u"A"_s, QDate(2025, 6, 30), 5);   // last June
    sale(6, u"A"_s, QDate(2024, 6, 30), 100); // two years ago: not read
    sale(7, u"B"_s, QDate(2026, 1, 15), QVariant());   // no quantity: counts 0
    sale(8, u"GONE"_s, QDate(2026, 2, 1), 9);  // title deleted
    sale(9, QVariant(), QDate(2026, 2, 1), 9);  // no title
    sale(10, u"B"_s, QVariant(), 9, 2026);      // no date
    QList<qint64> counts;
    const RunOutcome o = go(ricalcolaVenduto, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // Ten lines are written and nine read, the one of 2024 being left out. The count is sent once,
    // at that total.
    QCOMPARE(counts, QList<qint64>{9});
    QCOMPARE(o.report.read, 9);
    // The lines without a title or without a date are reported. The line of the deleted title is
    // not: it counts among the nine read but leaves no entry here.
    QCOMPARE(o.report.passedOver.size(), 2);
    QCOMPARE(o.report.passedOver[0].reason, u"riga senza titolo"_s);
    QCOMPARE(o.report.passedOver[1].reason, u"riga senza data"_s);
    QCOMPARE(field(u"A"_s, u"q3"_s).toInt(), 5);
    // `qp` takes the current month and the later ones together: 4 copies of May and 1 of August.
    QCOMPARE(field(u"A"_s, u"qp"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"q6"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"q9"_s).toInt(), 0);   // rebuilt, not added on top
    QCOMPARE(field(u"B"_s, u"q1"_s).toInt(), 0);
    QCOMPARE(field(u"B"_s, u"q2"_s).toInt(), 0);
}

// The second run starts from the figures the first one wrote. Adding on top would give 4 and 6 in
// place of 2 and 3.
void TestRecounts::monthlySalesTwiceGivesTheSame()
{
    title(u"A"_s);
    sale(1, u"A"_s, QDate(2026, 2, 10), 2);
    sale(2, u"A"_s, QDate(2025, 11, 10), 3);
    QCOMPARE(go(ricalcolaVenduto).state, RunOutcome::Done);
    QCOMPARE(go(ricalcolaVenduto).state, RunOutcome::Done);
    QCOMPARE(field(u"A"_s, u"q2"_s).toInt(), 2);
    QCOMPARE(field(u"A"_s, u"q11"_s).toInt(), 3);
    QCOMPARE(field(u"A"_s, u"qp"_s).toInt(), 0);
}

void TestRecounts::monthlySalesOtherYearsOnly()
{
    // Working year 2025 while the calendar says 2026: every line goes to its
    // month, `qp` gets nothing.
    title(u"A"_s);
    sale(1, u"A"_s, QDate(2026, 7, 10), 2);
    sale(2, u"A"_s, QDate(2026, 5, 10), 4);
    // With 2024 as the working year neither sale falls in it, yet both are read, and each goes to
    // its own month. With the default 2026 the May run would have put both of them, 2 and 4
    // copies, in `qp`.
    QCOMPARE(go(ricalcolaVenduto, nullptr, nullptr, 2024).state, RunOutcome::Done);
    QCOMPARE(field(u"A"_s, u"q7"_s).toInt(), 2);
    QCOMPARE(field(u"A"_s, u"q5"_s).toInt(), 4);
    QCOMPARE(field(u"A"_s, u"qp"_s).toInt(), 0);
}

void TestRecounts::monthlySalesStoredCodes_data()
{
    // A title's code as stored (the old editor padded it to 15 characters,
    // imports did not) and its sale lines' codes (the counter sale writes the
    // code without trailing blanks; older lines carry the padding).
    QTest::addColumn<QString>("titleCode");
    QTest::addColumn<QString>("firstSale");
    QTest::addColumn<QString>("secondSale");
    const QString ean = u"9788804123453"_s;   // 13 characters
    const QString isbn = u"880412345X"_s;     // 10 characters
    const QString code12 = u"ABC123456789"_s; // 12 characters
    // leftJustified() adds blanks up to 15 characters, five for the 10-character code and two for
    // the 13-character one, and does not shorten a longer text.
    const auto pad = [](const QString& c) { return c.leftJustified(15, u' '); };
    QTest::newRow("13, title padded") << pad(ean) << ean << ean;
    QTest::newRow("13, lines padded") << ean << pad(ean) << pad(ean);
    QTest::newRow("13, one line of each") << pad(ean) << ean << pad(ean);
    QTest::newRow("12, title padded") << pad(code12) << code12 << pad(code12);
    QTest::newRow("10, title padded") << pad(isbn) << isbn << isbn;
    QTest::newRow("13, same form") << ean << ean << ean;
}

void TestRecounts::monthlySalesStoredCodes()
{
    QFETCH(QString, titleCode);
    QFETCH(QString, firstSale);
    QFETCH(QString, secondSale);
    // The 40 copies already in February are wrong on purpose: they must be replaced, so a result
    // of 45 would mean the sales were added on top.
    title(titleCode, {{u"q2"_s, 40}});
    sale(1, firstSale, QDate(2026, 2, 10), 2);
    sale(2, secondSale, QDate(2025, 2, 3), 3);
    const RunOutcome o = go(ricalcolaVenduto);
    QCOMPARE(o.state, RunOutcome::Done);
    QVERIFY(o.report.passedOver.isEmpty());
    // One title changed, even when its two lines carry the code in different forms. The empty list
    // above would not prove the match by itself, since monthlySales() shows a line of an unknown
    // title going unreported; this count and the sum below do.
    QCOMPARE(o.report.changed, 1);
    // February, this year and last: 2 + 3, whatever blanks either code carries.
    QCOMPARE(field(titleCode, u"q2"_s).toInt(), 5);
}

// --- The day posted again -------------------------------------------------------

void TestRecounts::reloadDay()
{
    // The copies come in as a load's: the value by the line's cost, the
    // average cost following (1 at 6,00 and 5 at 3,00: 21,00 over 6).
    title(u"A"_s, {{u"qgia"_s, 1}, {u"qacq"_s, 1}, {u"valgia"_s, money(Currency::fromWhole(6))},
                   {u"cosmp"_s, money(Currency::fromWhole(6))}});
    title(u"B"_s, {{u"qgia"_s, 1}, {u"qacq"_s, 1}});
    // This must be the day the run itself posts again, which the last check of the test pins down.
    // With another day no line would be posted.
    const QDate day(2010, 11, 18);
    // Writes a one-line load document at a cost of 3,00 a copy; the state goes to `bflag1`, and it
    // decides whether the line is posted.
    auto load = [this](int n, const QString& code, const QDate& d, double q, const QString& state) {
        insertRow(db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2010}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                                        {u"articoli"_s, code}, {u"bdator"_s, d}, {u"quanci"_s, q},
                                        {u"bflag1"_s, state}, {u"costof"_s, money(Currency::fromWhole(3))}});
    };
    // Of these three lines only the first is posted: 5 copies of A, in state E, on the day itself.
    // The line in state O leaves B at 1, and the line a day later would have brought A to 13.
    load(1, u"A"_s, day, 5, u"E"_s);
    load(2, u"B"_s, day, 5, u"O"_s);
    load(3, u"A"_s, day.addDays(1), 7, u"E"_s);
    QList<Currency> positions;
    const RunOutcome o = go(ricaricaCarichi, &positions);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 2);
    QCOMPARE(positions.size(), 2);
    // Two lines give two steps, and the last one fills the bar, whose full length is 20000.
    QCOMPARE(positions.last().toPlainText(), u"20000"_s);
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 6);
    QCOMPARE(field(u"A"_s, u"qacq"_s).toInt(), 6);
    QCOMPARE(field(u"A"_s, u"valgia"_s).toLongLong(), Currency::fromWhole(21).units());
    QCOMPARE(field(u"A"_s, u"cosmp"_s).toLongLong(), Currency::fromDouble(3.5).units());
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), 1);
    QCOMPARE(field(u"B"_s, u"qacq"_s).toInt(), 1);
    // Checks the run's fixed day as a count of days from 30 December 1899, the way OLE dates and
    // spreadsheets number them: 40500 is 18 November 2010.
    QCOMPARE(giornoRicarico().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40500);
}

void TestRecounts::unloadDay()
{
    // A sale keeps the average cost: the value is the stock left at it, none
    // once the stock is below zero.
    title(u"A"_s, {{u"qgia"_s, 4}, {u"qven"_s, 3}, {u"valgia"_s, money(Currency::fromWhole(20))},
                   {u"cosmp"_s, money(Currency::fromWhole(5))}});
    title(u"B"_s);   // counters left empty count 0
    sale(1, u"A"_s, QDate(2010, 11, 18), 2);
    sale(2, u"B"_s, QDate(2010, 11, 18), 1);
    // The day after must stay out: its 50 copies would take A from 2 to -48.
    sale(3, u"A"_s, QDate(2010, 11, 19), 50);
    sale(4, u"GONE"_s, QDate(2010, 11, 18), 1);
    const RunOutcome o = go(scaricaVendite);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, 2);
    // The sale of the unknown title is reported here, unlike in the monthly rebuild, which leaves
    // such lines unnamed.
    QCOMPARE(o.report.passedOver.size(), 1);
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 2);
    QCOMPARE(field(u"A"_s, u"qven"_s).toInt(), 5);
    // The value is worked out again from the stock left, 2 copies at 5,00, so it goes from 20,00
    // to 10,00 while `cosmp` stays at 5,00.
    QCOMPARE(field(u"A"_s, u"valgia"_s).toLongLong(), Currency::fromWhole(10).units());
    QCOMPARE(field(u"A"_s, u"cosmp"_s).toLongLong(), Currency::fromWhole(5).units());
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), -1);
    // The stock of B is -1, and a stock below zero is worth 0, not a negative amount.
    QCOMPARE(field(u"B"_s, u"valgia"_s).toLongLong(), 0);
    QCOMPARE(field(u"B"_s, u"qven"_s).toInt(), 1);
}

void TestRecounts::stockOnHand()
{
    // The stock is inventory plus purchases less returns and sales: 10 + 5 - 2 - 4 = 9. Title A is
    // given 3 and must be put right, B is given 9 and already agrees.
    const QVariantMap counters{{u"qinv"_s, 10}, {u"qacq"_s, 5}, {u"qres"_s, 2}, {u"qven"_s, 4}};
    QVariantMap wrong = counters;
    wrong.insert(u"qgia"_s, 3);
    QVariantMap right = counters;
    right.insert(u"qgia"_s, 9);
    wrong.insert(u"cosmp"_s, money(Currency::fromWhole(2)));
    title(u"A"_s, wrong);
    title(u"B"_s, right);
    // Counters that are not written count as 0, so the stock is the inventory alone: 2.
    title(u"C"_s, {{u"qinv"_s, 2}});   // no stock written yet
    QList<qint64> counts;
    const RunOutcome o = go(sistemaGiacenze, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // The counter goes through all three titles, while the report below counts only the two whose
    // stock was rewritten.
    QCOMPARE(counts.last(), 3);
    QCOMPARE(o.report.changed, 2);   // B already agreed
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 9);
    // The stock put right is valued at the average cost it keeps.
    QCOMPARE(field(u"A"_s, u"valgia"_s).toLongLong(), Currency::fromWhole(18).units());
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), 9);
    QCOMPARE(field(u"C"_s, u"qgia"_s).toInt(), 2);
}

// Two workstations run a rebuild at the same moment, each having read the
// lines before the other wrote: the figures are rebuilt, not added to, so
// they are those of one run.
void TestRecounts::rebuildsAtOnce_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("monthly sales") << 0;
    QTest::newRow("stock on hand") << 1;
}

void TestRecounts::rebuildsAtOnce()
{
    QFETCH(int, which);
    // The test needs two connections and a row lock taken with FOR UPDATE, so it runs on
    // PostgreSQL only and is skipped on the other engine.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    title(u"A"_s, {{u"qinv"_s, 10}, {u"qacq"_s, 5}, {u"qres"_s, 2}, {u"qven"_s, 4}, {u"qgia"_s, 3}});
    sale(1, u"A"_s, QDate(2026, 2, 10), 2);
    sale(2, u"A"_s, QDate(2025, 11, 10), 3);
    const RunBody body = which == 0 ? RunBody(ricalcolaVenduto) : RunBody(sistemaGiacenze);
    RunOutcome got[2];
    // In PostgreSQL this lock on the row of title A lets plain reads through and makes updates
    // wait, so both runs can read before either writes. Each run uses its own connection and puts
    // its outcome in its own slot of `got`, and the checks wait until both have ended.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = 'A' FOR UPDATE"_s,
                                   [&](Database& own, int w) { got[w] = goOn(own, body); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(got[0].state, RunOutcome::Done);
    QCOMPARE(got[1].state, RunOutcome::Done);
    if (which == 0) {
        // Two runs adding their sums would leave 4 and 6 here; a rebuild leaves 2 and 3 whichever
        // run writes last.
        QCOMPARE(field(u"A"_s, u"q2"_s).toInt(), 2);
        QCOMPARE(field(u"A"_s, u"q11"_s).toInt(), 3);
    } else {
        QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 9);
    }
}

// --- Mass updates ---------------------------------------------------------------

void TestRecounts::quantitaPiu40_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<qint64>("out");
    // The quantity is multiplied by 1.4 and the fraction is cut off, not rounded: 7 gives 9.8 and
    // so 9, and 2.5 gives 3.5 and so 3. A single copy gives 1.4 and stays 1.
    QTest::newRow("10") << 10.0 << qint64(14);
    QTest::newRow("3") << 3.0 << qint64(4);
    QTest::newRow("1") << 1.0 << qint64(1);
    QTest::newRow("7") << 7.0 << qint64(9);
    QTest::newRow("5") << 5.0 << qint64(7);
    QTest::newRow("2,5") << 2.5 << qint64(3);
}

void TestRecounts::quantitaPiu40()
{
    QFETCH(double, in);
    QFETCH(qint64, out);
    QCOMPARE(Titles::Maintenance::quantitaPiu40(in), out);
}

void TestRecounts::inventory40()
{
    // The line total starts at 1,00, which is not quantity times price for any of the lines, so a
    // total that was rewritten can be told from one left alone.
    auto line = [this](int year, int n, const QVariant& q, Currency price) {
        insertRow(db(), u"invmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, year}, {u"bnumer"_s, 1}, {u"bns"_s, n},
                                      {u"articoli"_s, u"A"_s}, {u"quantita"_s, q}, {u"prezzo"_s, money(price)},
                                      {u"totrig"_s, money(Currency::fromWhole(1))}});
    };
    const Currency price = Currency::parse(u"12,50").value();
    // Only the first line is raised. The others are the cases to leave as they are: a quantity of
    // zero, one below zero, none at all, and a good quantity in another year.
    line(2012, 1, 10, price);
    line(2012, 2, 0, price);
    line(2012, 3, -2, price);
    line(2012, 4, QVariant(), price);
    line(2011, 5, 10, price);
    const RunOutcome o = go(inventarioPiu40);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, 1);
    auto q = [this](int year, int n, const QString& column) {
        return scalar(db(), u"SELECT %1 FROM invmo WHERE bannoc = :y AND bns = :n"_s.arg(column),
                      {{u"y"_s, year}, {u"n"_s, n}});
    };
    QCOMPARE(q(2012, 1, u"quantita"_s).toDouble(), 14.0);
    // The total follows the new quantity: 14 copies at 12,50 make 175,00.
    QCOMPARE(q(2012, 1, u"totrig"_s).toLongLong(), Currency::fromWhole(175).units());
    QCOMPARE(q(2012, 2, u"quantita"_s).toDouble(), 0.0);
    QCOMPARE(q(2012, 3, u"quantita"_s).toDouble(), -2.0);
    // A missing quantity stays missing and does not become 0, and the next check shows that the
    // line's total was not rewritten either.
    QVERIFY(q(2012, 4, u"quantita"_s).isNull());
    QCOMPARE(q(2012, 4, u"totrig"_s).toLongLong(), Currency::fromWhole(1).units());
    QCOMPARE(q(2011, 5, u"quantita"_s).toDouble(), 10.0);
}

void TestRecounts::discount5()
{
    title(u"A"_s, {{u"sconto"_s, 30.0}});
    title(u"B"_s, {{u"sconto"_s, 0.0}});
    title(u"C"_s);
    title(u"D"_s, {{u"sconto"_s, 5.0}});
    QList<qint64> counts;
    const RunOutcome o = go(sconto5, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // All four titles are counted, those left as they are included.
    QCOMPARE(counts.last(), 4);
    QCOMPARE(field(u"A"_s, u"sconto"_s).toDouble(), 5.0);
    // Only titles that already have a discount are brought to 5: 30 becomes 5, while a discount of
    // zero stays zero and a missing one stays missing.
    QCOMPARE(field(u"B"_s, u"sconto"_s).toDouble(), 0.0);
    QVERIFY(field(u"C"_s, u"sconto"_s).isNull());
    QCOMPARE(field(u"D"_s, u"sconto"_s).toDouble(), 5.0);
}

void TestRecounts::costs_data()
{
    // For a used copy `przsco` is compared with the cost on the line: 4 is below 9 and the cost
    // changes, 9 is not below 9 and it stays. For a new copy the cost comes from the title, whose
    // price of 20 less 30% gives 14, whatever `przsco` says. A line with no mark at all keeps its
    // cost.
    QTest::addColumn<QVariant>("usato");
    QTest::addColumn<QString>("przsco");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("used below its cost") << QVariant(u"U"_s) << u"4"_s << u"9"_s << u"5"_s;
    QTest::newRow("used not below") << QVariant(u"U"_s) << u"9"_s << u"9"_s << u"9"_s;
    QTest::newRow("new") << QVariant(u"N"_s) << u"18"_s << u"1"_s << u"14"_s;
    QTest::newRow("new, empty mark") << QVariant(u""_s) << u"18"_s << u"1"_s << u"14"_s;
    QTest::newRow("no mark") << QVariant() << u"18"_s << u"1"_s << u"1"_s;
}

void TestRecounts::costs()
{
    QFETCH(QVariant, usato);
    QFETCH(QString, przsco);
    QFETCH(QString, before);
    QFETCH(QString, after);
    title(u"A"_s, {{u"prezzo"_s, money(Currency::fromWhole(20))}, {u"sco1"_s, 30.0}});
    sale(1, u"A"_s, QDate(2011, 8, 1), 1, 0,
         {{u"usato"_s, usato}, {u"przsco"_s, money(Currency::parse(przsco).value())},
          {u"costof"_s, money(Currency::parse(before).value())}, {u"cosmp"_s, money(Currency::parse(before).value())}});
    QCOMPARE(go(ricalcoloCosti).state, RunOutcome::Done);
    const Currency want = Currency::parse(after).value();
    // No WHERE is needed, as init() has left this sale as the only line. Both cost columns start
    // from the same figure and must end at the same new one.
    QCOMPARE(scalar(db(), u"SELECT costof FROM venmo"_s).toLongLong(), want.units());
    QCOMPARE(scalar(db(), u"SELECT cosmp FROM venmo"_s).toLongLong(), want.units());
}

void TestRecounts::costsPeriodAndPassedOver()
{
    title(u"A"_s, {{u"prezzo"_s, money(Currency::fromWhole(20))}, {u"sco1"_s, 30.0}});
    const QVariantMap nuovo{{u"usato"_s, u"N"_s}, {u"costof"_s, money(Currency::fromWhole(1))}};
    // The dates stand on both sides of each end of the period: 30 June and 1 October are out, 1
    // July and 30 September are in.
    sale(1, u"A"_s, QDate(2011, 6, 30), 1, 0, nuovo);
    sale(2, u"A"_s, QDate(2011, 7, 1), 1, 0, nuovo);
    sale(3, u"A"_s, QDate(2011, 9, 30), 1, 0, nuovo);
    sale(4, u"A"_s, QDate(2011, 10, 1), 1, 0, nuovo);
    sale(5, u"GONE"_s, QDate(2011, 8, 1), 1, 0, nuovo);
    sale(6, QVariant(), QDate(2011, 8, 1), 1, 0, nuovo);
    const RunOutcome o = go(ricalcoloCosti);
    QCOMPARE(o.state, RunOutcome::Done);
    // Four lines fall in the period: the two that are changed, and the two passed over because
    // their title is unknown or missing.
    QCOMPARE(o.report.read, 4);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(o.report.passedOver.size(), 2);
    const QVariantList got = [this] {
        QVariantList out;
        Query q(db(), u"SELECT costof FROM venmo ORDER BY bnumer"_s);
        q.exec();
        while (q.next()) out.append(q.integer(u"costof"_s));
        return out;
    }();
    const qint64 one = Currency::fromWhole(1).units(), fourteen = Currency::fromWhole(14).units();
    // In the order of the sale numbers: only sales 2 and 3 get the new cost of 14, and the other
    // four keep the 1 they were written with.
    QCOMPARE(got, (QVariantList{one, fourteen, fourteen, one, one, one}));
    // Both ends of the period, as days counted from 30 December 1899: 40725 is 1 July 2011 and
    // 40816 is 30 September 2011.
    QCOMPARE(costiDal().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40725);
    QCOMPARE(costiAl().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40816);
}

// --- Document-line repairs ------------------------------------------------------

void TestRecounts::repairSteps()
{
    for (int n = 1; n <= 3; ++n) invoiceLine(1, 1, u"FT"_s, n);
    QList<Currency> positions;
    QCOMPARE(go(costiFatmo, &positions).state, RunOutcome::Done);
    QStringList shown;
    for (const Currency& p : positions) shown.append(p.toPlainText());
    // The step is 20000 divided by the number of lines and rounded to four decimals, 6666.6667 for
    // three lines, then added once a line. The rounding adds up, so the bar ends at 20000.0001,
    // just past its full length.
    QCOMPARE(shown, (QStringList{u"6666.6667"_s, u"13333.3334"_s, u"20000.0001"_s}));
    run(db(), u"DELETE FROM fatmo"_s);
    // The callback only appends, so the list must be emptied before the second run or the steps of
    // the first would still be in it.
    positions.clear();
    // With no lines there is no step to work out: the run ends as done, changes nothing and never
    // moves the bar.
    const RunOutcome empty = go(dateFatmo, &positions);
    QCOMPARE(empty.state, RunOutcome::Done);
    QCOMPARE(empty.report.changed, 0);
    QVERIFY(positions.isEmpty());
}

void TestRecounts::invoiceLineCosts()
{
    title(u"A"_s, {{u"cofart"_s, money(Currency::fromWhole(5))}, {u"cosmp"_s, money(Currency::fromWhole(6))}});
    title(u"B"_s, {{u"cosmp"_s, money(Currency::fromWhole(2))}});   // no finished cost
    // Each line starts with 9 in both costs, a figure neither title has, so what was copied and
    // what was left can be told apart.
    const QVariantMap old{{u"costof"_s, money(Currency::fromWhole(9))}, {u"cosmp"_s, money(Currency::fromWhole(9))}};
    QVariantMap a = old, b = old, gone = old;
    a.insert(u"articoli"_s, u"A"_s);
    b.insert(u"articoli"_s, u"B"_s);
    gone.insert(u"articoli"_s, u"GONE"_s);
    invoiceLine(1, 1, u"FT"_s, 1, a);
    invoiceLine(1, 1, u"FT"_s, 2, b);
    invoiceLine(1, 1, u"FT"_s, 3, gone);
    const RunOutcome o = go(costiFatmo);
    QCOMPARE(o.report.changed, 2);
    auto cost = [this](int n, const QString& column) {
        return scalar(db(), u"SELECT %1 FROM fatmo WHERE bns = :n"_s.arg(column), {{u"n"_s, n}});
    };
    // The line's `costof` comes from the title's `cofart`, and its `cosmp` from the column of the
    // same name.
    QCOMPARE(cost(1, u"costof"_s).toLongLong(), Currency::fromWhole(5).units());
    QCOMPARE(cost(1, u"cosmp"_s).toLongLong(), Currency::fromWhole(6).units());
    QVERIFY(cost(2, u"costof"_s).isNull());
    QCOMPARE(cost(2, u"cosmp"_s).toLongLong(), Currency::fromWhole(2).units());
    QCOMPARE(cost(3, u"costof"_s).toLongLong(), Currency::fromWhole(9).units());
}

void TestRecounts::invoiceLineDates()
{
    // One number in two companies and in two series of one company.
    invoice(1, 7, u"FT"_s, {{u"dataor"_s, QDate(2026, 2, 1)}});
    invoice(2, 7, u"FT"_s, {{u"dataor"_s, QDate(2026, 3, 1)}});
    invoice(1, 7, u"NC"_s, {{u"dataor"_s, QDate(2026, 4, 1)}});
    invoiceLine(1, 7, u"FT"_s, 1);
    invoiceLine(2, 7, u"FT"_s, 1);
    invoiceLine(1, 7, u"NC"_s, 1);
    invoiceLine(1, 8, u"FT"_s, 1, {{u"bdator"_s, QDate(2026, 1, 9)}});   // no header
    const RunOutcome o = go(dateFatmo);
    // Three lines find their header by company, year, number and series. If the match left out the
    // company or the series, number 7 would have several headers and a line could take the date of
    // another document.
    QCOMPARE(o.report.changed, 3);
    auto date = [this](int company, int number, const QString& series) {
        return dateFromVariant(scalar(db(), u"SELECT bdator FROM fatmo WHERE codute = :c AND bnumer = :n AND codtipdoc = :s"_s,
                                      {{u"c"_s, company}, {u"n"_s, number}, {u"s"_s, series}}));
    };
    QCOMPARE(date(1, 7, u"FT"_s), QDate(2026, 2, 1));
    QCOMPARE(date(2, 7, u"FT"_s), QDate(2026, 3, 1));
    QCOMPARE(date(1, 7, u"NC"_s), QDate(2026, 4, 1));
    // A line without a header keeps the date it had; it is not emptied.
    QCOMPARE(date(1, 8, u"FT"_s), QDate(2026, 1, 9));
}

void TestRecounts::loadLineSuppliers()
{
    insertRow(db(), u"testaof"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 4}, {u"codfor"_s, 11},
                                    {u"dscfornitore"_s, u"PRIMO"_s}});
    insertRow(db(), u"testaof"_s, {{u"codutente"_s, 2}, {u"anno"_s, 2026}, {u"numero"_s, 4}, {u"codfor"_s, 22},
                                    {u"dscfornitore"_s, u"SECONDO"_s}});
    // The same document number is used in three companies, and only the first two have a header,
    // so a match that ignored the company would give company 3 a supplier as well.
    for (int company : {1, 2, 3})
        insertRow(db(), u"ordinif"_s, {{u"codutente"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"bns"_s, 1},
                                        {u"codfor"_s, 99}, {u"distribv"_s, u"VECCHIO"_s}});
    const RunOutcome o = go(fornitoriOrdinif);
    QCOMPARE(o.report.changed, 2);
    auto supplier = [this](int company) {
        Query q(db(), u"SELECT codfor, distribv FROM ordinif WHERE codutente = :c"_s);
        q.bind(u"c"_s, company).exec();
        q.next();
        // Code and name are compared together, as both must come from the same header.
        return u"%1 %2"_s.arg(q.integer(u"codfor"_s)).arg(q.text(u"distribv"_s));
    };
    QCOMPARE(supplier(1), u"11 PRIMO"_s);
    QCOMPARE(supplier(2), u"22 SECONDO"_s);
    QCOMPARE(supplier(3), u"99 VECCHIO"_s);
}

void TestRecounts::customerOrderLines()
{
    auto line = [this](int n, const QString& kind, const QVariant& q, const QVariant& price) {
        insertRow(db(), u"movimenti"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, n},
                                          {u"tipmov"_s, kind}, {u"quantita"_s, q}, {u"prezzo"_s, price},
                                          {u"sconto"_s, 20.0}, {u"totrig"_s, money(Currency::fromWhole(1))}});
    };
    // The kind NO must become AR. The total is 3 x 10 = 30: the 20% discount on the line is not
    // taken off, or it would be 24.
    line(1, u"NO"_s, money(Currency::fromWhole(3)), money(Currency::fromWhole(10)));
    line(2, u"AR"_s, money(Currency::fromWhole(2)), QVariant());
    line(3, u"AR"_s, money(Currency::parse(u"0,3333").value()), money(Currency::parse(u"1,0001").value()));
    QCOMPARE(go(righeMovimenti).report.changed, 3);
    // Inside this test the name hides the member field(), which reads the titles; here the rows
    // are order lines, found by their line number.
    auto field = [this](int n, const QString& column) {
        return scalar(db(), u"SELECT %1 FROM movimenti WHERE bns = :n"_s.arg(column), {{u"n"_s, n}});
    };
    QCOMPARE(field(1, u"tipmov"_s).toString(), u"AR"_s);
    QCOMPARE(field(1, u"totrig"_s).toLongLong(), Currency::fromWhole(30).units());
    // Without a price there is no total: the 1,00 written before is replaced by an empty value.
    QVERIFY(field(2, u"totrig"_s).isNull());
    // Four decimals kept, not two: 0,3333 x 1,0001 = 0,33333333.
    QCOMPARE(field(3, u"totrig"_s).toLongLong(), 3333);
}

void TestRecounts::invoiceMarks_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("after");
    // Only the mark T survives, and the others all become F. The empty mark needs its own row
    // because in SQL a comparison with NULL is not true, so a plain "different from T" would leave
    // it out.
    QTest::newRow("empty") << QVariant() << u"F"_s;
    QTest::newRow("printed") << QVariant(u"F"_s) << u"F"_s;
    QTest::newRow("other") << QVariant(u"S"_s) << u"F"_s;
    QTest::newRow("posted") << QVariant(u"T"_s) << u"T"_s;
}

void TestRecounts::invoiceMarks()
{
    QFETCH(QVariant, before);
    QFETCH(QString, after);
    invoice(1, 1, u"FT"_s, {{u"fl1ts"_s, before}});
    QCOMPARE(go(marcaFatte).state, RunOutcome::Done);
    QCOMPARE(scalar(db(), u"SELECT fl1ts FROM fatte"_s).toString(), after);
}

// --- Vouchers from sales --------------------------------------------------------

void TestRecounts::vouchersFromSales()
{
    const QVariantMap voucher{{u"bflag1"_s, u"C"_s}, {u"prezzo"_s, money(Currency::fromWhole(-5))},
                              {u"descrizione"_s, u"Abbuono"_s}, {u"colli"_s, 1}, {u"vgia"_s, 3}};
    sale(1, u"ABBUONO"_s, QDate(2026, 3, 1), 1, 0, voucher);
    QVariantMap second = voucher;
    // The second line belongs to the same sale, so it needs another line number; this one replaces
    // the 1 that sale() writes.
    second.insert(u"bns"_s, 2);
    sale(1, u"ABBUONO"_s, QDate(2026, 3, 1), 1, 0, second);   // two on one sale
    sale(2, u"abbuono"_s, QDate(2026, 3, 1), 1, 0, voucher);   // small letters: no voucher
    sale(3, u"A"_s, QDate(2026, 3, 1), 1, 0, voucher);
    const RunOutcome first = go(abbuoniDaVendite);
    QCOMPARE(first.state, RunOutcome::Done);
    // Only the two lines whose code is ABBUONO in capitals become vouchers. Sale 3 carries the
    // same figures under another code, so it is the code that decides, not the negative price or
    // the state.
    QCOMPARE(first.report.added, 2);
    QVERIFY(first.report.passedOver.isEmpty());
    Query q(db(), u"SELECT bnumer, bns, bflag1, prezzo, descrizione, colli, vgia, bdator FROM abbuoni ORDER BY bns"_s);
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"bnumer"_s), 1);
    QCOMPARE(q.integer(u"bns"_s), 1);
    QCOMPARE(q.text(u"bflag1"_s), u"C"_s);   // the line's own state
    QCOMPARE(q.currency(u"prezzo"_s), Currency::fromWhole(-5));
    QCOMPARE(q.text(u"descrizione"_s), u"Abbuono"_s);
    QCOMPARE(q.integer(u"colli"_s), 1);
    QCOMPARE(q.integer(u"vgia"_s), 3);
    QCOMPARE(q.date(u"bdator"_s), QDate(2026, 3, 1));
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"bns"_s), 2);
    QVERIFY(!q.next());
    // A second run adds nothing and names what it passed over.
    const RunOutcome again = go(abbuoniDaVendite);
    QCOMPARE(again.state, RunOutcome::Done);
    QCOMPARE(again.report.added, 0);
    QCOMPARE(again.report.passedOver.size(), 2);
    // A line is named by the values of its key joined with slashes, here those of the first line
    // of sale 1 in 2026. A sale line that already has its voucher is reported in this way and not
    // copied again.
    QCOMPARE(again.report.passedOver[0].code, u"1/2026/1/1"_s);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM abbuoni"_s).toInt(), 2);
}

// --- Due dates settled from the journal -------------------------------------------

void TestRecounts::dueDates_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QVariant>("tipoiva");
    QTest::addColumn<QString>("numpa");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("settled");
    // The item written by dueDates() is of company 1, number F12, for 100. A payment settles it
    // when company, number and amount agree, trailing blanks in the number aside, and its kind is
    // a blank or C. Each row that must fail differs from the first one in a single value.
    QTest::newRow("same amount, settled again") << 1 << QVariant(u" "_s) << u"F12"_s << u"100"_s << true;
    QTest::newRow("number with blanks") << 1 << QVariant(u"C"_s) << u"F12   "_s << u"100"_s << true;
    QTest::newRow("one cent more") << 1 << QVariant(u" "_s) << u"F12"_s << u"100.01"_s << false;
    QTest::newRow("from a VAT register") << 1 << QVariant(u"I"_s) << u"F12"_s << u"100"_s << false;
    QTest::newRow("no kind") << 1 << QVariant() << u"F12"_s << u"100"_s << false;
    QTest::newRow("another company") << 2 << QVariant(u" "_s) << u"F12"_s << u"100"_s << false;
}

void TestRecounts::dueDates()
{
    QFETCH(int, company);
    QFETCH(QVariant, tipoiva);
    QFETCH(QString, numpa);
    QFETCH(QString, paid);
    QFETCH(bool, settled);
    // The item is already paid, on 5 January, with nothing left to pay. It can still be settled
    // again, and the new payment date is then the only visible trace.
    insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, 1}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s},
                                     {u"annopa"_s, 2026}, {u"numpa"_s, u"F12"_s}, {u"nrata"_s, 1},
                                     {u"importo"_s, money(Currency::fromWhole(100))},
                                     {u"impsal"_s, money(Currency::fromWhole(100))}, {u"saldare"_s, money(Currency())},
                                     {u"pagato"_s, u"Si"_s}, {u"datapagamento"_s, QDate(2026, 1, 5)}});
    insertRow(db(), u"pnota"_s, {{u"codutente"_s, company}, {u"codpnota"_s, 1}, {u"nriga"_s, 1},
                                  {u"datare"_s, QDate(2026, 3, 9)}, {u"tipoiva"_s, tipoiva}, {u"da"_s, u"A"_s},
                                  {u"annopa"_s, 2026}, {u"numpa"_s, numpa},
                                  {u"importoa"_s, money(Currency::parse(QString(paid).replace(u'.', u',')).value())}});
    const RunOutcome o = go(sistemaScadenzario);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, settled ? 1 : 0);
    // A match moves the payment date to that of the journal line, 9 March; otherwise 5 January
    // stays.
    QCOMPARE(dateFromVariant(scalar(db(), u"SELECT datapagamento FROM scadenze"_s)),
             settled ? QDate(2026, 3, 9) : QDate(2026, 1, 5));
    QCOMPARE(scalar(db(), u"SELECT saldare FROM scadenze"_s).toLongLong(), 0);
}

void TestRecounts::dueDatesOnlyTheFirstInstalment()
{
    // An open item of two instalments, the first one left to pay: a payment
    // of the first settles it and what is left becomes 0; an item whose
    // instalments start from 2 is not touched.
    auto due = [this](int id, const QString& numpa, int rata, int amount) {
        insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, id}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s},
                                         {u"annopa"_s, 2026}, {u"numpa"_s, numpa}, {u"nrata"_s, rata},
                                         {u"importo"_s, money(Currency::fromWhole(amount))},
                                         {u"impsal"_s, money(Currency())},
                                         {u"saldare"_s, money(Currency::fromWhole(amount))}, {u"pagato"_s, u"No"_s}});
    };
    due(1, u"A1"_s, 1, 60);
    due(2, u"A1"_s, 2, 60);
    due(3, u"B2"_s, 2, 60);
    // `n` serves both as the number of the journal entry and as the day of April, so each payment
    // has its own key and date.
    auto pay = [this](int n, const QString& numpa) {
        insertRow(db(), u"pnota"_s, {{u"codutente"_s, 1}, {u"codpnota"_s, n}, {u"nriga"_s, 1},
                                      {u"datare"_s, QDate(2026, 4, n)}, {u"tipoiva"_s, u" "_s}, {u"da"_s, u"A"_s},
                                      {u"annopa"_s, 2026}, {u"numpa"_s, numpa},
                                      {u"importoa"_s, money(Currency::fromWhole(60))}});
    };
    pay(1, u"A1"_s);
    pay(2, u"B2"_s);
    // Two payments, one change. The payment of B2 agrees in number and amount, but the item has no
    // instalment 1. The payment of A1 is for 60, the amount of both its instalments, and settles
    // only the first.
    QCOMPARE(go(sistemaScadenzario).report.changed, 1);
    Query q(db(), u"SELECT codscadenza, pagato, impsal, saldare FROM scadenze ORDER BY codscadenza"_s);
    q.exec();
    QStringList got;
    while (q.next())
        got.append(u"%1 %2 %3 %4"_s.arg(q.integer(u"codscadenza"_s)).arg(q.text(u"pagato"_s))
                       .arg(q.currency(u"impsal"_s).toPlainText(), q.currency(u"saldare"_s).toPlainText()));
    // Each row reads: code, paid or not, amount paid, amount left. The first instalment moves its
    // 60 from left to paid, and the other two keep theirs.
    QCOMPARE(got, (QStringList{u"1 Si 60 0"_s, u"2 No 0 60"_s, u"3 No 0 60"_s}));
    // No company chosen: refused before any write.
    QCOMPARE(go(sistemaScadenzario, nullptr, nullptr, 2026, 0).state, RunOutcome::Refused);
}

// --- Areas from a workbook --------------------------------------------------------

void TestRecounts::areaSaltata_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("skipped");
    // A cell is skipped when it is empty, starts with three blanks, or starts with one blank and
    // "Area". The test is exact: a small letter, two blanks or no blank before "Area" all let the
    // cell through.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("three blanks") << u"   Storia"_s << true;
    QTest::newRow("blank Area") << u" Area 11"_s << true;
    QTest::newRow("Area") << u"Area 11"_s << false;
    QTest::newRow("blank area") << u" area 11"_s << false;
    QTest::newRow("two blanks") << u"  Storia"_s << false;
}

void TestRecounts::areaSaltata()
{
    QFETCH(QString, cell);
    QFETCH(bool, skipped);
    // The full name reaches the function under test, since the slot of the same name hides it
    // here.
    QCOMPARE(Titles::Maintenance::areaSaltata(cell), skipped);
}

void TestRecounts::areas_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QStringList>("want");
    QTest::newRow("empty table") << false
                                 << QStringList{u"1 Area 01"_s, u"2 Storia"_s, u"3 Filosofia"_s};
    // New codes carry on from the one already there, 151 after 150, and start from 1 in an empty
    // table. The existing area is kept.
    QTest::newRow("after code 150") << true
                                    << QStringList{u"150 Vecchia"_s, u"151 Area 01"_s, u"152 Storia"_s,
                                                   u"153 Filosofia"_s};
}

void TestRecounts::areas()
{
    QFETCH(bool, existing);
    QFETCH(QStringList, want);
    if (existing) insertRow(db(), u"aree"_s, {{u"codice"_s, 150}, {u"descrizione"_s, u"Vecchia"_s}});
    const QString file = inst_->paths().map(u"c:\\kv\\ssd.xls"_s);
    QDir().mkpath(QFileInfo(file).path());
    {
        SheetWriter w(file, u"Foglio1"_s);   // written as ssd.xlsx
        // Rows count from 0 here and from 1 in the report. The first row is a heading and is not
        // imported, although its text would pass areaSaltata().
        w.text(0, 0, u"Area 00 (title row)"_s);
        w.text(1, 0, u"Area 01"_s);
        w.text(2, 0, u" Area 02"_s);
        // Row 3 is left without a cell on purpose: an empty row is skipped and does not end the
        // reading, or Storia and Filosofia would be lost.
        w.text(4, 0, u"Storia"_s);
        w.text(5, 0, QString(51, u'X'));
        w.text(6, 0, u"   "_s);
        w.text(7, 0, u"Filosofia"_s);
        w.text(500, 0, u"Oltre"_s);   // row 501: not read
        // The workbook must be closed before the run opens it, and a failed write has to show here
        // and not as missing areas later.
        QVERIFY(w.close());
    }
    QList<qint64> counts;
    const RunOutcome o = go(importaAree, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 3);
    QCOMPARE(o.report.passedOver.size(), 1);
    QCOMPARE(o.report.passedOver[0].line, 6);
    // The figure shown is the code last given, not the number of areas added: 153 when the codes
    // start after 150.
    QCOMPARE(counts.last(), existing ? 153 : 3);
    QStringList got;
    Query q(db(), u"SELECT codice, descrizione FROM aree ORDER BY codice"_s);
    q.exec();
    while (q.next()) got.append(u"%1 %2"_s.arg(q.integer(u"codice"_s)).arg(q.text(u"descrizione"_s)));
    QCOMPARE(got, want);
}

void TestRecounts::areasRefused_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("no workbook") << false;
    QTest::newRow("no sheet foglio1") << true;
}

void TestRecounts::areasRefused()
{
    QFETCH(bool, workbook);
    // One area is there beforehand so that the last check catches both faults: a refused run that
    // had emptied the table would leave 0 rows, one that had imported something more than 1.
    insertRow(db(), u"aree"_s, {{u"codice"_s, 1}, {u"descrizione"_s, u"Vecchia"_s}});
    if (workbook) {
        const QString file = inst_->paths().map(u"c:\\kv\\ssd.xls"_s);
        QDir().mkpath(QFileInfo(file).path());
        // The workbook can be read and has a good row, but its only sheet has another name, so the
        // sheet is the one reason left to refuse it.
        SheetWriter w(file, u"Altro"_s);
        w.text(1, 0, u"Storia"_s);
        QVERIFY(w.close());
    }
    const RunOutcome o = go(importaAree);
    QCOMPARE(o.state, RunOutcome::Refused);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM aree"_s).toInt(), 1);
}

// Supplies main() with a QCoreApplication, so no display is needed. The include that follows
// brings in the code moc generates for this class, which must be compiled here because the class
// is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecounts)
#include "tst_recounts.moc"
