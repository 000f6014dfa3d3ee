// The maintenance runs that rebuild the titles' counters from the document
// lines (monthly sales, the loads and sales of one day posted again, the
// stock on hand) and the mass updates (inventory quantities, discounts,
// costs of the sales of a quarter), on both engines.

#include "app/schema.h"
#include "db/query.h"
#include "testinstallation.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/maintenance/massupdates.h"
#include "titles/maintenance/recounts.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Maintenance;

namespace {
QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}
} // namespace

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
    void reloadDay();
    void unloadDay();
    void stockOnHand();

    void quantitaPiu40_data();
    void quantitaPiu40();
    void inventory40();
    void discount5();
    void costs_data();
    void costs();
    void costsPeriodAndPassedOver();

private:
    Database& db() { return inst_->db(); }
    RunOutcome go(const RunBody& body, QList<Currency>* positions = nullptr, QList<qint64>* counts = nullptr,
                  int workingYear = 2026)
    {
        MaintenanceRun r;
        r.button = u"Test"_s;
        r.body = body;
        RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }),
                       [counts](qint64 n) { if (counts) counts->append(n); }, {}, {}, {}};
        ctx.workingYear = workingYear;
        return runMaintenance(r, ctx);
    }
    void title(const QString& code, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codart"_s, code}, {u"desart"_s, u"Titolo "_s + code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"articoli"_s, v);
    }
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

    Schema schema_ = companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

void TestRecounts::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestRecounts::init()
{
    for (const QString& t : {u"articoli"_s, u"venmo"_s, u"ordinif"_s, u"invmo"_s})
        run(db(), u"DELETE FROM "_s + t);
}

// --- The panel's rows ----------------------------------------------------------

void TestRecounts::panelRows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("barStays");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const int shown = int(Bar::Shown), advances = int(Bar::Advances);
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
    QVERIFY(r);
    QVERIFY(r->body);
    QCOMPARE(int(r->bar), bar);
    QCOMPARE(r->barStays, barStays);
    QCOMPARE(r->hidesButton, hides);
    QCOMPARE(r->startText, start);
    QCOMPARE(r->endText, end);
    QVERIFY(r->question.isEmpty());
}

// --- Monthly sold quantities ----------------------------------------------------

void TestRecounts::bucketOf_data()
{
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
    QCOMPARE(Maintenance::bucketOf(year, month, 2026, 5), bucket);
}

void TestRecounts::monthlySales()
{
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
    QCOMPARE(counts, QList<qint64>{9});
    QCOMPARE(o.report.read, 9);
    QCOMPARE(o.report.passedOver.size(), 2);
    QCOMPARE(o.report.passedOver[0].reason, u"riga senza titolo"_s);
    QCOMPARE(o.report.passedOver[1].reason, u"riga senza data"_s);
    QCOMPARE(field(u"A"_s, u"q3"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"qp"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"q6"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"q9"_s).toInt(), 0);   // rebuilt, not added on top
    QCOMPARE(field(u"B"_s, u"q1"_s).toInt(), 0);
    QCOMPARE(field(u"B"_s, u"q2"_s).toInt(), 0);
}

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
    QCOMPARE(go(ricalcolaVenduto, nullptr, nullptr, 2024).state, RunOutcome::Done);
    QCOMPARE(field(u"A"_s, u"q7"_s).toInt(), 2);
    QCOMPARE(field(u"A"_s, u"q5"_s).toInt(), 4);
    QCOMPARE(field(u"A"_s, u"qp"_s).toInt(), 0);
}

// --- The day posted again -------------------------------------------------------

void TestRecounts::reloadDay()
{
    title(u"A"_s, {{u"qgia"_s, 1}, {u"qacq"_s, 1}});
    title(u"B"_s, {{u"qgia"_s, 1}, {u"qacq"_s, 1}});
    const QDate day(2010, 11, 18);
    auto load = [this](int n, const QString& code, const QDate& d, double q, const QString& state) {
        insertRow(db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2010}, {u"bnumer"_s, n}, {u"bns"_s, 1},
                                        {u"articoli"_s, code}, {u"bdator"_s, d}, {u"quanci"_s, q},
                                        {u"bflag1"_s, state}});
    };
    load(1, u"A"_s, day, 5, u"E"_s);
    load(2, u"B"_s, day, 5, u"O"_s);
    load(3, u"A"_s, day.addDays(1), 7, u"E"_s);
    QList<Currency> positions;
    const RunOutcome o = go(ricaricaCarichi, &positions);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 2);
    QCOMPARE(positions.size(), 2);
    QCOMPARE(positions.last().toPlainText(), u"20000"_s);
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 6);
    QCOMPARE(field(u"A"_s, u"qacq"_s).toInt(), 6);
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), 1);
    QCOMPARE(field(u"B"_s, u"qacq"_s).toInt(), 1);
    QCOMPARE(giornoRicarico().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40500);
}

void TestRecounts::unloadDay()
{
    title(u"A"_s, {{u"qgia"_s, 1}, {u"qven"_s, 3}, {u"valgia"_s, money(Currency::fromWhole(10))}});
    title(u"B"_s);   // counters left empty count 0
    sale(1, u"A"_s, QDate(2010, 11, 18), 2);
    sale(2, u"B"_s, QDate(2010, 11, 18), 1);
    sale(3, u"A"_s, QDate(2010, 11, 19), 50);
    sale(4, u"GONE"_s, QDate(2010, 11, 18), 1);
    const RunOutcome o = go(scaricaVendite);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(o.report.passedOver.size(), 1);
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), -1);
    QCOMPARE(field(u"A"_s, u"qven"_s).toInt(), 5);
    QCOMPARE(field(u"A"_s, u"valgia"_s).toLongLong(), Currency::fromWhole(10).units());
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), -1);
    QCOMPARE(field(u"B"_s, u"qven"_s).toInt(), 1);
}

void TestRecounts::stockOnHand()
{
    const QVariantMap counters{{u"qinv"_s, 10}, {u"qacq"_s, 5}, {u"qres"_s, 2}, {u"qven"_s, 4}};
    QVariantMap wrong = counters;
    wrong.insert(u"qgia"_s, 3);
    QVariantMap right = counters;
    right.insert(u"qgia"_s, 9);
    title(u"A"_s, wrong);
    title(u"B"_s, right);
    title(u"C"_s, {{u"qinv"_s, 2}});   // no stock written yet
    QList<qint64> counts;
    const RunOutcome o = go(sistemaGiacenze, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(counts.last(), 3);
    QCOMPARE(o.report.changed, 2);   // B already agreed
    QCOMPARE(field(u"A"_s, u"qgia"_s).toInt(), 9);
    QCOMPARE(field(u"B"_s, u"qgia"_s).toInt(), 9);
    QCOMPARE(field(u"C"_s, u"qgia"_s).toInt(), 2);
}

// --- Mass updates ---------------------------------------------------------------

void TestRecounts::quantitaPiu40_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<qint64>("out");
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
    QCOMPARE(Maintenance::quantitaPiu40(in), out);
}

void TestRecounts::inventory40()
{
    auto line = [this](int year, int n, const QVariant& q, Currency price) {
        insertRow(db(), u"invmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, year}, {u"bnumer"_s, 1}, {u"bns"_s, n},
                                      {u"articoli"_s, u"A"_s}, {u"quantita"_s, q}, {u"prezzo"_s, money(price)},
                                      {u"totrig"_s, money(Currency::fromWhole(1))}});
    };
    const Currency price = Currency::parse(u"12,50").value();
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
    QCOMPARE(q(2012, 1, u"totrig"_s).toLongLong(), Currency::fromWhole(175).units());
    QCOMPARE(q(2012, 2, u"quantita"_s).toDouble(), 0.0);
    QCOMPARE(q(2012, 3, u"quantita"_s).toDouble(), -2.0);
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
    QCOMPARE(counts.last(), 4);
    QCOMPARE(field(u"A"_s, u"sconto"_s).toDouble(), 5.0);
    QCOMPARE(field(u"B"_s, u"sconto"_s).toDouble(), 0.0);
    QVERIFY(field(u"C"_s, u"sconto"_s).isNull());
    QCOMPARE(field(u"D"_s, u"sconto"_s).toDouble(), 5.0);
}

void TestRecounts::costs_data()
{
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
    QCOMPARE(scalar(db(), u"SELECT costof FROM venmo"_s).toLongLong(), want.units());
    QCOMPARE(scalar(db(), u"SELECT cosmp FROM venmo"_s).toLongLong(), want.units());
}

void TestRecounts::costsPeriodAndPassedOver()
{
    title(u"A"_s, {{u"prezzo"_s, money(Currency::fromWhole(20))}, {u"sco1"_s, 30.0}});
    const QVariantMap nuovo{{u"usato"_s, u"N"_s}, {u"costof"_s, money(Currency::fromWhole(1))}};
    sale(1, u"A"_s, QDate(2011, 6, 30), 1, 0, nuovo);
    sale(2, u"A"_s, QDate(2011, 7, 1), 1, 0, nuovo);
    sale(3, u"A"_s, QDate(2011, 9, 30), 1, 0, nuovo);
    sale(4, u"A"_s, QDate(2011, 10, 1), 1, 0, nuovo);
    sale(5, u"GONE"_s, QDate(2011, 8, 1), 1, 0, nuovo);
    sale(6, QVariant(), QDate(2011, 8, 1), 1, 0, nuovo);
    const RunOutcome o = go(ricalcoloCosti);
    QCOMPARE(o.state, RunOutcome::Done);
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
    QCOMPARE(got, (QVariantList{one, fourteen, fourteen, one, one, one}));
    QCOMPARE(costiDal().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40725);
    QCOMPARE(costiAl().toJulianDay() - QDate(1899, 12, 30).toJulianDay(), 40816);
}

QTEST_GUILESS_MAIN(TestRecounts)
#include "tst_recounts.moc"
