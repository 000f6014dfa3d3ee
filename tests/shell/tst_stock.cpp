// The shared stock routines on a title's counters, the price endings, and
// their place inside the caller's transaction.

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/schema.h"
#include "common/stock.h"
#include "testinstallation.h"
#include "titles/schema.h"

#include <QTest>
using namespace Sales;

namespace {

// The fixed clock returns this day, and "oggi" in a spec stands for it, so expected dates do not
// depend on when the test runs. Its month is what the sale rows play against: March documents
// raise qp, a February one does not.
const QDate kToday(2026, 3, 15);
const QString kCode = QStringLiteral("9788800000001");

// A money column must be listed here to be read and shown as money. One left out would fall
// through to toInt in valueOf, where "6,5" gives 0.
const QStringList kMoney = {"valgia", "cosmp", "prezzo", "costo", "przpub", "addiziona"};
const QStringList kDates = {"dultven", "dultcar", "dultord"};
// The columns title() reads back and routines() compares. A change to a column that is not listed,
// such as sconto or sco1, goes unnoticed by these tests.
const QStringList kTracked = {"qgia",  "valgia", "cosmp",   "qven",    "qp",      "dultven", "qultven",
                              "usato", "qcont",  "qres",    "qacq",    "dultord", "qultord", "dultcar",
                              "qultcar", "prezzo", "costo", "przpub", "tipges", "addiziona"};

// A title before the movement; each case changes some fields with "field=value".
const char* const kBase = "qgia=0 valgia=0 cosmp=0 qven=10 qp=1 dultven=01/01/2026 qultven=1 usato=0 qcont=0 "
                          "qres=0 qacq=10 dultord=10/01/2026 qultord=5 dultcar=02/01/2026 qultcar=3 prezzo=10 "
                          "costo=7 przpub=10 tipges=M sconto=0 sco1=0 addiziona=0";

// An empty or unreadable text gives an invalid QDate, not an error.
QDate dateOf(const QString& text)
{
    if (text == u"oggi") return kToday;
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// Field values as the database gives them back: whole numbers, money in
// ten-thousandths, dates, text.
QVariant valueOf(const QString& field, const QString& text)
{
    // The parse result is used directly, so an amount in a spec must be one that Currency::parse
    // accepts. "6,5" becomes 65000.
    if (kMoney.contains(field)) return qlonglong(Currency::parse(text)->units());
    // "-" stands for no date. The null keeps the QDate type, so shown() and the insert still meet
    // a date value.
    if (kDates.contains(field)) return text == u"-" ? QVariant(QMetaType::fromType<QDate>()) : QVariant(dateOf(text));
    if (field == u"sconto" || field == u"sco1") return QString(text).replace(u',', u'.').toDouble();
    if (field == u"tipges" || field == u"codart") return text;
    return text.toInt();
}

// Turns "field=value" words into a map. Insert replaces, so when a field is named twice the last
// one wins; that is how changes appended to kBase override it. Words are split at blanks, so a
// value cannot contain one.
QVariantMap fields(const QString& spec, QVariantMap onto = {})
{
    for (const QString& part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QString field = part.section(u'=', 0, 0);
        onto.insert(field, valueOf(field, part.section(u'=', 1)));
    }
    return onto;
}

// Expected and stored values both pass through here before they are compared, so a difference in
// variant type between a spec and the database does not count, only the value does.
QString shown(const QString& field, const QVariant& v)
{
    // A null date gets the same mark that valueOf reads, so "dultord=-" in a row matches an
    // emptied column.
    if (kDates.contains(field)) return v.isNull() ? QStringLiteral("-") : dateFromVariant(v).toString(Qt::ISODate);
    if (kMoney.contains(field)) return Currency::fromUnits(v.toLongLong()).format(u"0.0000");
    return v.toString();
}

// QStringList::value gives an empty string past the end of the list, so an argument left out of a
// row becomes a zero amount here.
Currency eur(const QString& text)
{
    return text.isEmpty() ? Currency() : *Currency::parse(text);
}

} // namespace

// One installation serves the whole run, and init() empties the tables before each case. The
// routines are then called on that database with the fixed clock, and their effect is read back
// through title() rather than from the objects under test.
class TestStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void routines_data();
    void routines();
    void loadLowersReorderProposal();
    void writesInsideCallersTransaction();
    void valueRuleSameInSql();
    void priceEndings_data();
    void priceEndings();

private:
    void insertTitle(const QVariantMap& values);
    QVariantMap title(const QString& code);

    // Declared before inst_, which is built from it, so it is destroyed after it.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kToday};
};

void TestStock::initTestCase()
{
    schema_ = std::make_unique<Schema>();
    Titles::declareTitleTables(*schema_);
    declareSalesTables(*schema_);
    inst_ = std::make_unique<TestInstallation>(*schema_);
    // A skip in initTestCase skips every test of the class, so the tests below can use inst_->db()
    // without checking.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestStock::cleanupTestCase()
{
    inst_.reset();
}

// Runs before each test function and before each data row. The tests count rows and look up titles
// by code, so nothing may be left over from the case before.
void TestStock::init()
{
    run(inst_->db(), QStringLiteral("DELETE FROM articoli"));
    run(inst_->db(), QStringLiteral("DELETE FROM scelta"));
}

void TestStock::insertTitle(const QVariantMap& values)
{
    insertRow(inst_->db(), QStringLiteral("articoli"), values);
}

// Returns the tracked columns as text, which is why callers compare with strings such as "10". The
// map is empty when no title has the code.
QVariantMap TestStock::title(const QString& code)
{
    Query q = run(inst_->db(), QStringLiteral("SELECT * FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), code}});
    QVariantMap out;
    if (!q.next()) return out;
    for (const QString& f : kTracked) out.insert(f, shown(f, q.value(f)));
    return out;
}

// Each row starts from kBase with the changes in "before", and "after" names only the fields that
// must differ; every other tracked field must stay as it was. "written" is the routine's return
// value: false goes with a title left untouched.
void TestStock::routines_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("switches");   // "SI/NO": maga and conto_dep of the type
    QTest::addColumn<QString>("code");       // as the caller passes it
    QTest::addColumn<QString>("before");     // changes to the base title
    QTest::addColumn<int>("q");
    QTest::addColumn<QString>("args");       // price [old cost new cost] | document date [used]
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("after");      // changes expected

    const QString code = kCode;
    // Sales.
    QTest::newRow("sale of 2 at average cost 6.5, this month")
        << "vendita" << "SI/NO" << code << "qgia=5 cosmp=6,5" << 2 << "10/03/2025" << true
        << "qgia=3 valgia=19,50 qven=12 qp=3 dultven=oggi qultven=3";
    // February against the clock's March: qp keeps its 1 while qven still goes from 10 to 12. In
    // the row above the document is from March 2025 and qp does rise, so a match of the month is
    // enough whatever the year.
    QTest::newRow("sale dated another month leaves the month's sales")
        << "vendita" << "SI/NO" << code << "qgia=5 cosmp=6,5" << 2 << "28/02/2026" << true
        << "qgia=3 valgia=19,50 qven=12 dultven=oggi qultven=3";
    // 2 - 2 leaves no copies, so the value is 0, while cosmp keeps its 6.5 for later.
    QTest::newRow("sale to zero stock: no value")
        << "vendita" << "SI/NO" << code << "qgia=2 cosmp=6,5 valgia=13" << 2 << "15/03/2026" << true
        << "qgia=0 valgia=0 qven=12 qp=3 dultven=oggi qultven=3";
    QTest::newRow("sale below zero: no value")
        << "vendita" << "SI/NO" << code << "qgia=1 cosmp=6,5 valgia=6,5" << 3 << "15/03/2026" << true
        << "qgia=-2 valgia=0 qven=13 qp=4 dultven=oggi qultven=4";
    // One copy at 1.005 lies exactly between two cents and goes to the even one, 1.00. Rounding
    // halves up would give 1.01.
    QTest::newRow("value rounded to cents, ties to even")
        << "vendita" << "SI/NO" << code << "qgia=2 cosmp=1,005" << 1 << "15/03/2026" << true
        << "qgia=1 valgia=1,00 qven=11 qp=2 dultven=oggi qultven=2";
    // qcont takes the 2 copies, while qven, qp, dultven and qultven must not move.
    QTest::newRow("consignment: stock and consignment counter, not the sold counters")
        << "vendita" << "SI/SI" << code << "qgia=5 cosmp=6,5" << 2 << "15/03/2026" << true
        << "qgia=3 valgia=19,50 qcont=2";
    // Stock stays at 5 and the value at 32.50, yet the routine returns true because the
    // consignment counter was written.
    QTest::newRow("consignment type that moves no stock: consignment counter only")
        << "vendita" << "NO/SI" << code << "qgia=5 cosmp=6,5 valgia=32,5" << 2 << "15/03/2026" << true << "qcont=2";
    QTest::newRow("type that moves no stock: nothing")
        << "vendita" << "NO/NO" << code << "qgia=5" << 2 << "15/03/2026" << false << "";
    // The "V" in the arguments takes the copy off usato as well as off the stock: 2 - 1 = 1, with
    // 4 copies at 2 worth 8.
    QTest::newRow("used copy sold")
        << "vendita" << "SI/NO" << code << "qgia=5 usato=2 cosmp=2" << 1 << "15/03/2026 V" << true
        << "qgia=4 valgia=8 usato=1 qven=11 qp=2 dultven=oggi qultven=2";
    // A purchase comes as a negative sale with "A": stock 5 + 1 = 6, usato 2 + 1 = 3. The sold
    // counters and the last sale date stay as they were, unlike in the reversal below.
    QTest::newRow("used copy bought from the customer")
        << "vendita" << "SI/NO" << code << "qgia=5 usato=2 cosmp=2" << -1 << "15/03/2026 A" << true
        << "qgia=6 valgia=12 usato=3";
    // qultven is added to, not replaced: 1 - 2 = -1. The stock goes 3 + 2 = 5 and is valued again
    // at 6.50, giving 32.50. qp may fall below zero.
    QTest::newRow("reversal of a sale: counters back, date set again")
        << "vendita" << "SI/NO" << code << "qgia=3 cosmp=6,5" << -2 << "15/03/2026" << true
        << "qgia=5 valgia=32,50 qven=8 qp=-1 dultven=oggi qultven=-1";
    // Returns.
    QTest::newRow("return")
        << "reso" << "SI/NO" << code << "qgia=5 cosmp=4 qres=1" << 2 << "" << true << "qgia=3 valgia=12 qres=3";
    // The consignment switch is on, but a return looks for the stock one: qres and qcont stay and
    // the result is false.
    QTest::newRow("return of a type that moves no stock")
        << "reso" << "NO/SI" << code << "qgia=5" << 2 << "" << false << "";
    // Loads.
    QTest::newRow("load of 10 at 7.00 on 10 worth 50.00")
        << "carico" << "SI/NO" << code << "qgia=10 valgia=50 cosmp=5" << 10 << "7" << true
        << "qgia=20 valgia=120 cosmp=6 qacq=20 dultord=- qultord=0 dultcar=oggi qultcar=10";
    // With no copies on hand the old value of 30 is not added to. The result is 4 x 5 = 20 and an
    // average of 5, not 50 and 12.50.
    QTest::newRow("load on empty stock replaces a stale value")
        << "carico" << "SI/NO" << code << "qgia=0 valgia=30 cosmp=3" << 4 << "5" << true
        << "qgia=4 valgia=20 cosmp=5 qacq=14 dultord=- qultord=0 dultcar=oggi qultcar=4";
    // -5 + 2 = -3 copies cannot carry a value, so the average of 3 stays. The purchase counters
    // and dates change all the same.
    QTest::newRow("load still short of a negative stock: no value, average kept")
        << "carico" << "SI/NO" << code << "qgia=-5 valgia=0 cosmp=3" << 2 << "5" << true
        << "qgia=-3 valgia=0 qacq=12 dultord=- qultord=0 dultcar=oggi qultcar=2";
    // The value is 10 + 6 = 16 over 3 copies, 5.3333 when cut to the four decimals that cosmp
    // holds.
    QTest::newRow("average cost to four decimals")
        << "carico" << "SI/NO" << code << "qgia=2 valgia=10 cosmp=5" << 1 << "6" << true
        << "qgia=3 valgia=16 cosmp=5,3333 qacq=11 dultord=- qultord=0 dultcar=oggi qultcar=1";
    // The same load taken back: 120 - 70 = 50 over 10 copies returns the average to 5. qultcar
    // takes the quantity as given, -10, where a sale would add to its counter.
    QTest::newRow("reversal of a load")
        << "carico" << "SI/NO" << code << "qgia=20 valgia=120 cosmp=6 qacq=20" << -10 << "7" << true
        << "qgia=10 valgia=50 cosmp=5 qacq=10 dultord=- qultord=0 dultcar=oggi qultcar=-10";
    // Four copies are on hand, so the average follows the value, 0 / 4 = 0, and the old 3 is not
    // kept.
    QTest::newRow("free copies on an empty stock: no value, no average")
        << "carico" << "SI/NO" << code << "qgia=0 valgia=0 cosmp=3" << 4 << "0" << true
        << "qgia=4 valgia=0 cosmp=0 qacq=14 dultord=- qultord=0 dultcar=oggi qultcar=4";
    // 75 - 2 x 100 is negative and becomes 0. One copy is left, so the average drops to 0 as well.
    QTest::newRow("reversal of a load worth more than the stock: no value, no average")
        << "carico" << "SI/NO" << code << "qgia=3 valgia=75 cosmp=25" << -2 << "100" << true
        << "qgia=1 valgia=0 cosmp=0 qacq=8 dultord=- qultord=0 dultcar=oggi qultcar=-2";
    // The counterpart of the row above: 2 - 3 = -1 leaves no copies to average over, so cosmp
    // stays at 10.
    QTest::newRow("reversal of a load below zero: no value, average kept")
        << "carico" << "SI/NO" << code << "qgia=2 valgia=20 cosmp=10" << -3 << "5" << true
        << "qgia=-1 valgia=0 qacq=7 dultord=- qultord=0 dultcar=oggi qultcar=-3";
    QTest::newRow("load of a type that moves no stock")
        << "carico" << "NO/NO" << code << "qgia=10 valgia=50" << 10 << "7" << false << "";
    // Cost and price changes. A cost worked out afresh from the cover price
    // carries no transport charge: the charge it held (`addiziona`) is gone.
    QTest::newRow("new cover price 12.00, discount 5: public 11.50")
        << "costo" << "SI/NO" << code << "qgia=3 valgia=15 cosmp=5 sconto=5 sco1=30" << 3 << "12 5 6" << true
        << "valgia=18 cosmp=6 prezzo=12 costo=8,4 przpub=11,50";
    // The new cost is the cover price less sco1, 10 - 30% = 7. The old 9 with its charge of 2
    // plays no part.
    QTest::newRow("new cover price drops the charge the cost held")
        << "costo" << "SI/NO" << code << "costo=9 addiziona=2 sco1=30" << 0 << "10 0 0" << true
        << "prezzo=10 costo=7 przpub=10 addiziona=0";
    // There is nothing to work a cost out from at a cover price of 0, so costo stays 9 and
    // addiziona 2, while both prices become 0.
    QTest::newRow("no cover price: the cost keeps its charge")
        << "costo" << "SI/NO" << code << "costo=9 addiziona=2" << 0 << "0 0 0" << true << "prezzo=0 przpub=0";
    QTest::newRow("type moving no stock: the charge stays")
        << "costo" << "NO/NO" << code << "costo=9 addiziona=2" << 0 << "10 0 0" << false << "";
    // 8 less 5% is 7.60, which moves up to the .80 ending. The unit cost goes from 5 to 6, but
    // with no copies the value and the average stay put.
    QTest::newRow("new cover price 8.00, discount 5: public 7.80")
        << "costo" << "SI/NO" << code << "qgia=0 valgia=0 cosmp=5 sconto=5" << 0 << "8 5 6" << true
        << "prezzo=8 costo=8 przpub=7,80";
    // 10 less 33.3333% is 6.66667, kept as 6.667.
    QTest::newRow("cost to three decimals")
        << "costo" << "SI/NO" << code << "sco1=33,3333" << 0 << "10 0 0" << true << "costo=6,667";
    // The value moves by quantity times the change in cost, 10 + 2 x (4 - 5) = 8, and the average
    // becomes 8 / 2 = 4. That part runs even though the cover price is 0.
    QTest::newRow("no cover price: no public price, cost kept")
        << "costo" << "SI/NO" << code << "qgia=2 valgia=10 cosmp=5" << 2 << "0 5 4" << true
        << "valgia=8 cosmp=4 prezzo=0 przpub=0";
    // The average cost follows the value whenever there are copies: a value
    // that comes to 0 leaves an average of 0, never one a later sale would
    // turn back into value.
    QTest::newRow("value falling below zero is zero, and so is the average")
        << "costo" << "SI/NO" << code << "qgia=2 valgia=1 cosmp=0,5" << 2 << "10 5 4" << true
        << "valgia=0 cosmp=0 prezzo=10 costo=10";
    QTest::newRow("cost change of a type that moves no stock")
        << "costo" << "NO/NO" << code << "qgia=3" << 3 << "12 5 6" << false << "";
    // Titles passed over.
    QTest::newRow("title left out of the routines")
        << "vendita" << "SI/NO" << code << "qgia=5 tipges=D" << 2 << "15/03/2026" << false << "";
    // The title is in the table under kCode, so this row and the next three rest on the code
    // passed, not on a missing title.
    QTest::newRow("blank code") << "carico" << "SI/NO" << "" << "qgia=5" << 2 << "5" << false << "";
    QTest::newRow("code beginning with a blank")
        << "carico" << "SI/NO" << (u' ' + code) << "qgia=5" << 2 << "5" << false << "";
    QTest::newRow("unknown code") << "reso" << "SI/NO" << "9788899999999" << "qgia=5" << 2 << "" << false << "";
    // The 13 digits and two trailing blanks still find the title, while the leading blank two rows
    // up does not.
    QTest::newRow("code passed padded to 15")
        << "reso" << "SI/NO" << code + QStringLiteral("  ") << "qgia=5 cosmp=1" << 1 << "" << true
        << "qgia=4 valgia=4 qres=1";
}

// Inserts the title, takes a snapshot, calls the one routine the row names and compares every
// tracked column. A failed check returns at once, so only the first difference is reported.
void TestStock::routines()
{
    QFETCH(QString, routine);
    QFETCH(QString, switches);
    QFETCH(QString, code);
    QFETCH(QString, before);
    QFETCH(int, q);
    QFETCH(QString, args);
    QFETCH(bool, written);
    QFETCH(QString, after);

    // "before" comes after the base, so its fields replace the base ones.
    QVariantMap row = fields(QString::fromLatin1(kBase) + u' ' + before);
    row.insert(QStringLiteral("codart"), kCode);
    insertTitle(row);
    // The snapshot is read from the table rather than taken from the map, so whatever the database
    // does to a value on storing it is already in the expected side.
    const QVariantMap start = title(kCode);

    const TipoMovimento tipo =
        TipoMovimento::daTipoDoc(switches.section(u'/', 0, 0), switches.section(u'/', 1, 1));
    const QStringList a = args.split(u' ', Qt::SkipEmptyParts);
    AggiornaMagazzino stock(inst_->db(), clock_);
    bool result = false;
    if (routine == u"vendita") {
        // The second word of the arguments picks the kind of used copy; without one, the sale is
        // an ordinary one.
        const Usato usato = a.value(1) == u"A" ? Usato::Acquisto : a.value(1) == u"V" ? Usato::Vendita : Usato::Nessuno;
        result = stock.agg_vendita(tipo, code, q, dateOf(a.value(0)), usato);
    } else if (routine == u"reso") {
        result = stock.agg_reso(tipo, code, q);
    } else if (routine == u"carico") {
        result = stock.agg_carico(tipo, code, q, eur(a.value(0)));
    } else {
        // Any routine name other than the three above ends up here. The amounts are cover price,
        // old cost and new cost, in that order.
        result = stock.agg_costo(tipo, code, q, eur(a.value(0)), eur(a.value(1)), eur(a.value(2)));
    }
    QCOMPARE(result, written);

    QVariantMap expected = start;
    const QVariantMap changes = fields(after);
    // Starting from the snapshot and laying the changes over it is what makes a field missing from
    // "after" a check that it did not move.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) expected.insert(it.key(), shown(it.key(), it.value()));
    const QVariantMap got = title(kCode);
    for (const QString& f : kTracked)
        QVERIFY2(got.value(f) == expected.value(f),
                 qPrintable(QStringLiteral("%1: %2, expected %3").arg(f, got.value(f).toString(), expected.value(f).toString())));
}

// The title and its proposal are stored with the padded code while the routine gets the plain one,
// so both lookups must see past trailing blanks.
void TestStock::loadLowersReorderProposal()
{
    Database& db = inst_->db();
    // A title stored padded to 15, as the title editor writes its codes.
    const QString padded = kCode + QStringLiteral("  ");
    QVariantMap row = fields(QString::fromLatin1(kBase));
    row.insert(QStringLiteral("codart"), padded);
    insertTitle(row);
    run(db, QStringLiteral("INSERT INTO scelta (codart, qultord, aster) VALUES (:c, 12, 'S')"), {{QStringLiteral("c"), padded}});
    AggiornaMagazzino stock(db, clock_);
    QVERIFY(stock.agg_carico(TipoMovimento{true, false}, kCode, 10, eur(QStringLiteral("7"))));
    // The load of 10 comes off the proposal: 12 - 10 = 2.
    QCOMPARE(scalar(db, QStringLiteral("SELECT qultord FROM scelta")).toInt(), 2);
    QCOMPARE(title(padded).value(QStringLiteral("qgia")).toString(), QStringLiteral("10"));
    // A title without a proposal loads all the same.
    row.insert(QStringLiteral("codart"), QStringLiteral("ALTRO"));
    insertTitle(row);
    QVERIFY(stock.agg_carico(TipoMovimento{true, false}, u"ALTRO", 1, eur(QStringLiteral("7"))));
    // Still one row: the load of the second title did not create a proposal for it.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM scelta")).toInt(), 1);
}

// The value after a move that is not a purchase, as the runs that move
// many titles in one statement work it out, is the routines' own, on every
// average cost and stock of a grid: ties to the even cent, negative costs,
// no stock, a stock below zero, large figures.
void TestStock::valueRuleSameInSql()
{
    Database& db = inst_->db();
    // In ten-thousandths, so one copy at 50 is half a cent and goes to 0.00, one at 150 is 0.015
    // and goes to 0.02, and one at 10050 goes to 1.00. 49 and 51 sit on either side of a tie.
    const QList<qint64> costs{0, 1, 49, 50, 51, 150, 10050, 10051, 14333, 65000, -10050, -150, 123456789, 3000000051};
    const QList<qint64> stocks{-3, 0, 1, 2, 3, 7, 10, 1000, 250000};
    // The rule takes SQL text for its operands. Here they are placeholders, so one statement
    // serves the whole grid.
    Query q(db, QStringLiteral("SELECT %1").arg(valoreGiacenzaSql(QStringLiteral(":q"), QStringLiteral(":c"))));
    int cases = 0;
    for (qint64 c : costs)
        for (qint64 n : stocks) {
            q.bind(QStringLiteral("q"), n).bind(QStringLiteral("c"), c).exec();
            QVERIFY(q.next());
            const qint64 sql = q.value(0).toLongLong();
            // Releases the result just read before the same query is bound and run again.
            q.raw().finish();
            const qint64 code = valoreGiacenza(Currency::fromUnits(c), n).units();
            QVERIFY2(sql == code, qPrintable(QStringLiteral("cosmp %1 x %2: %3 in SQL, %4 in code").arg(c).arg(n).arg(sql).arg(code)));
            ++cases;
        }
    // 14 costs by 9 stocks make 126 cases. The check fails if the loops ever stop covering the
    // grid.
    QCOMPARE(cases, int(costs.size() * stocks.size()));
}

// Checks that a routine joins a transaction already open, leaving commit or rollback to the
// caller, and opens its own only when there is none.
void TestStock::writesInsideCallersTransaction()
{
    Database& db = inst_->db();
    QVariantMap row = fields(QString::fromLatin1(kBase) + QStringLiteral(" qgia=5 cosmp=2 valgia=10"));
    row.insert(QStringLiteral("codart"), kCode);
    insertTitle(row);
    const QVariantMap start = title(kCode);
    AggiornaMagazzino stock(db, clock_);
    const TipoMovimento tipo{true, false};
    {
        // A document whose save fails after its lines: nothing of them stays.
        Transaction tx(db);
        QVERIFY(stock.agg_vendita(tipo, kCode, 2, kToday));
        QVERIFY(stock.agg_carico(tipo, kCode, 4, eur(QStringLiteral("3"))));
        // Still the caller's single level: neither routine has left a level open or closed the one
        // it was given.
        QCOMPARE(db.transactionDepth(), 1);
    }
    // tx went out of scope without a commit, so the sale and the load are both undone and the
    // title matches its snapshot in every tracked column.
    QCOMPARE(title(kCode), start);
    {
        Transaction tx(db);
        QVERIFY(stock.agg_vendita(tipo, kCode, 2, kToday));
        QVERIFY(stock.agg_reso(tipo, kCode, 1));
        tx.commit();
    }
    // 5 - 2 sold - 1 returned = 2, now kept by the commit.
    QCOMPARE(title(kCode).value(QStringLiteral("qgia")).toString(), QStringLiteral("2"));
    // Called alone, a routine makes its own transaction.
    QVERIFY(stock.agg_reso(tipo, kCode, 1));
    // Back at no open transaction, and the next line finds the return stored: 2 - 1 = 1.
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(title(kCode).value(QStringLiteral("qgia")).toString(), QStringLiteral("1"));
}

// Each row gives a cover price, a discount in percent and the public price expected. Several sit
// one cent past an ending, where the binary form of the number decides the outcome.
void TestStock::priceEndings_data()
{
    QTest::addColumn<double>("cover");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("expected");
    // Whole part of the cover price up to 10: endings .30 .50 .80 and the next whole.
    QTest::newRow("8.00 less 5 = 7.60") << 8.0 << 5.0 << 7.80;
    QTest::newRow("9.90 to 10.00") << 9.90 << 0.0 << 10.0;
    QTest::newRow("9.30 on its ending stays") << 9.30 << 0.0 << 9.30;
    // 9.31 less its whole part comes out slightly over 0.31 and moves on to .50. In the next row
    // 9.51 comes out slightly under 0.51 and stays as it is.
    QTest::newRow("9.31 just above 0.31") << 9.31 << 0.0 << 9.50;
    QTest::newRow("9.51 just below 0.51 stays") << 9.51 << 0.0 << 9.51;
    QTest::newRow("9.81 just above 0.81") << 9.81 << 0.0 << 10.0;
    QTest::newRow("1.81 exactly 0.81 stays") << 1.81 << 0.0 << 1.81;
    QTest::newRow("7.81 just below 0.81 stays") << 7.81 << 0.0 << 7.81;
    QTest::newRow("3.31 just above 0.31") << 3.31 << 0.0 << 3.50;
    QTest::newRow("2.30 a hair below its ending") << 2.30 << 0.0 << 2.30;
    // The band goes by the whole part of the cover price, so 10.01 to 10.99 still use the lower
    // one. That is why 10.60 below goes to 10.80 and not to 11.00.
    QTest::newRow("10.50 whole part 10: lower band, stays") << 10.50 << 0.0 << 10.50;
    QTest::newRow("10.60 whole part 10: lower band") << 10.60 << 0.0 << 10.80;
    QTest::newRow("10.99 whole part 10: next whole") << 10.99 << 0.0 << 11.0;
    QTest::newRow("10.00 less 7 = 9.30") << 10.0 << 7.0 << 9.30;
    QTest::newRow("whole price stays") << 5.0 << 0.0 << 5.0;
    // Above 10: .50 and the next whole; the cover price chooses the band.
    QTest::newRow("12.00 less 5 = 11.40") << 12.0 << 5.0 << 11.50;
    // The discounted 10.20 would go to 10.30 by the lower band. The cover price of 12 selects the
    // upper one, so it goes to 10.50.
    QTest::newRow("12.00 less 15 = 10.20: upper band") << 12.0 << 15.0 << 10.50;
    QTest::newRow("25.00 less 15 = 21.25") << 25.0 << 15.0 << 21.50;
    QTest::newRow("12.30") << 12.30 << 0.0 << 12.50;
    QTest::newRow("12.60") << 12.60 << 0.0 << 13.0;
    QTest::newRow("12.50 exactly stays") << 12.50 << 0.0 << 12.50;
    // One cent over .50 goes to the next whole in the upper band, while the lower band leaves 9.51
    // alone.
    QTest::newRow("11.51") << 11.51 << 0.0 << 12.0;
    QTest::newRow("11.00 stays") << 11.0 << 0.0 << 11.0;
}

void TestStock::priceEndings()
{
    QFETCH(double, cover);
    QFETCH(double, discount);
    QFETCH(double, expected);
    // The discounted price is passed on unrounded, so the routine meets the same binary leftovers
    // that the rows are about.
    const double unrounded = cover - discount / 100 * cover;
    // The cover price goes along because it chooses the band. Both sides are turned into Currency,
    // so 2.30 held as a hair less still equals 2.30.
    QCOMPARE(Currency::fromDouble(publicPriceEnding(unrounded, cover)), Currency::fromDouble(expected));
}

// No window is opened here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestStock)
#include "tst_stock.moc"
