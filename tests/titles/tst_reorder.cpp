// The reorder and return proposals as logic: the reorder choice and the
// selection it numbers, the titles in reorder, the return proposal over the
// titles the list's criteria select, and the stock-value snapshot.

#include "app/schema.h"
#include "catalogue.h"
#include "db/query.h"
#include "testinstallation.h"
#include "titles/reorder.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles;
using Catalogue::title;

// The tests share one test database, built once and emptied before each test function or data row.
// A test writes titles to articoli and proposals to scelta, calls the Titles functions on them,
// and checks both what they return and what they leave in the tables.
class TestReorder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Destroys the installation while the test run is still going, not later with the test object.
    void cleanupTestCase() { inst_.reset(); }

    void choiceLeavesOutDeletedTitlesAndNumbersTheSelection();
    void choiceOrderIsTheSelectionOrder();
    void titlesInReorder();
    void idlePeriod_data();
    void idlePeriod();
    void returnProposal_data();
    void returnProposal();
    void returnProposalOnlyOverTheCriteria();
    void snapshot();
    void snapshotWithoutCriteriaIsTotal();

private:
    // Valid once initTestCase has created inst_; the helpers below all go through it.
    Database& db() { return inst_->db(); }
    // Reads the numbers together with the codes in cnt order, so one comparison checks membership,
    // order and numbering.
    QList<QPair<QString, int>> selection()
    {
        QList<QPair<QString, int>> out;
        Query q = run(db(), u"SELECT codart, cnt FROM selart ORDER BY cnt"_s);
        while (q.next()) out.append({q.value(0).toString(), q.value(1).toInt()});
        return out;
    }
    // Keeps the row order of the query it is given. The trim lets padded codes compare equal to
    // the short ones in the tests.
    QStringList listed(const QString& sql, const QString& column)
    {
        QStringList out;
        Query q = run(db(), sql);
        while (q.next()) out.append(q.value(column).toString().trimmed());
        return out;
    }
    // Writes straight to scelta and does not look for a title, so a test can make a proposal whose
    // title is missing. An aster of S marks the row as proposed; a blank leaves it out of the
    // choice.
    void proposal(const QString& code, const QString& distrib, const QString& desart, const QString& aster,
                  int qtario = 0, int quantita = 1)
    {
        insertRow(db(), u"scelta"_s,
                  {{u"codart"_s, code}, {u"distrib"_s, distrib}, {u"desart"_s, desart}, {u"aster"_s, aster},
                   {u"qtario"_s, qtario}, {u"quantita"_s, quantita}});
    }
    // The rtrim makes the short code match a column value stored with trailing blanks.
    int qtares(const QString& code)
    {
        return scalar(db(), u"SELECT qtares FROM articoli WHERE rtrim(codart) = :c"_s, {{u"c"_s, code}}).toInt();
    }

    std::unique_ptr<TestInstallation> inst_;
};

void TestReorder::initTestCase()
{
    // The installation must exist before its skip reason can be asked. A QSKIP raised here skips
    // the whole run, so no test meets a database that could not be set up.
    inst_ = std::make_unique<TestInstallation>(App::companySchema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestReorder::init()
{
    // QTest calls init before each data row too, which is why returnProposal can insert the same
    // code T for all its rows.
    for (const char* table : {"articoli", "scelta", "selart", "invtot"}) run(db(), u"DELETE FROM "_s + QLatin1String(table));
}

void TestReorder::choiceLeavesOutDeletedTitlesAndNumbersTheSelection()
{
    title(db(), u"A"_s, u"ALFA"_s, {{u"qgia"_s, 3}, {u"umart"_s, u"PZ"_s}});
    // The proposal for this title is written as a bare C, so the match between the two tables has
    // to hold despite the 15-character padding.
    title(db(), u"C"_s.leftJustified(15), u"GAMMA"_s, {{u"qgia"_s, 1}});   // stored padded
    title(db(), u"D"_s, u"DELTA"_s);
    proposal(u"A"_s, u"MESSAGGERIE"_s, u"ALFA"_s, u"S"_s, 2, 4);
    proposal(u"B"_s, u"MESSAGGERIE"_s, u"BETA"_s, u"S"_s);   // its title was deleted
    proposal(u"C"_s, u"MESSAGGERIE"_s, u"GAMMA"_s, u"S"_s);
    proposal(u"D"_s, u"MESSAGGERIE"_s, u"DELTA"_s, u" "_s);  // not proposed
    // Rows left by an earlier selection. Both must go: OLD has no proposal, and A with number 9
    // would otherwise stand beside the new A with number 1.
    run(db(), u"INSERT INTO selart (cnt, codart) VALUES (1, 'OLD'), (9, 'A')"_s);

    // The second pass starts from the rows written by the first and must give 1 and 2 again, not 3
    // and 4 or duplicates.
    for (int opening = 0; opening < 2; ++opening) {
        QCOMPARE(ricostruisciSelezione(db()), 2);
        const QList<QPair<QString, int>> expected{{u"A"_s, 1}, {u"C"_s, 2}};
        QCOMPARE(selection(), expected);
    }
    // The row joins two tables: umart PZ and qgia 3 were set on the title, while distrib, quantita
    // 4 and qtario 2 were set on the proposal.
    Query q = run(db(), elencoScelta());
    QVERIFY(q.next());
    QCOMPARE(q.value(u"codart"_s).toString(), u"A"_s);
    QCOMPARE(q.value(u"distrib"_s).toString(), u"MESSAGGERIE"_s);
    QCOMPARE(q.value(u"umart"_s).toString(), u"PZ"_s);
    QCOMPARE(q.value(u"quantita"_s).toInt(), 4);
    QCOMPARE(q.value(u"qtario"_s).toInt(), 2);
    QCOMPARE(q.value(u"qgia"_s).toInt(), 3);
    QVERIFY(q.next());
    QCOMPARE(q.value(u"codart"_s).toString(), u"C"_s);
    QVERIFY(!q.next());
    // A title gone after the selection was made keeps its row: the rows stay its positions.
    run(db(), u"DELETE FROM articoli WHERE codart = 'A'"_s);
    run(db(), u"DELETE FROM scelta WHERE codart = 'A'"_s);
    // With A gone from both articoli and scelta its code can come only from selart, and C stays in
    // second place.
    QCOMPARE(listed(elencoScelta(), u"codart"_s), (QStringList{u"A"_s, u"C"_s}));
}

void TestReorder::choiceOrderIsTheSelectionOrder()
{
    // By distributor, then description; a proposal without a distributor first.
    for (const auto& [code, distrib, desart] :
         QList<std::tuple<QString, QString, QString>>{{u"P1"_s, u"ZETA"_s, u"ALBA"_s},
                                                     {u"P2"_s, u"ALFA"_s, u"ZUCCA"_s},
                                                     {u"P3"_s, u"ALFA"_s, u"MELA"_s},
                                                     {u"P4"_s, QString(), u"PERA"_s},
                                                     {u"P5"_s, u"ALFA"_s, u"MELA"_s}}) {
        // A title is needed for each proposal, because one without a title is left out of the
        // selection.
        title(db(), code, desart);
        // A null distributor leaves the column out of the insert altogether, instead of storing an
        // empty text.
        if (distrib.isNull())
            insertRow(db(), u"scelta"_s, {{u"codart"_s, code}, {u"desart"_s, desart}, {u"aster"_s, u"S"_s}});
        else
            proposal(code, distrib, desart, u"S"_s);
    }
    ricostruisciSelezione(db());
    // P4 has no distributor. Under ALFA, MELA comes before ZUCCA, so P3 and P5 precede P2, and
    // ZETA puts P1 last although its description ALBA is the lowest. P3 and P5 tie on both keys
    // and must come out in that order.
    const QStringList order{u"P4"_s, u"P3"_s, u"P5"_s, u"P2"_s, u"P1"_s};
    QCOMPARE(listed(elencoScelta(), u"codart"_s), order);
    // The numbers stored in selart have to follow the order the list shows, since they stand for
    // its row positions.
    QCOMPARE(listed(u"SELECT codart FROM selart ORDER BY cnt"_s, u"codart"_s), order);
}

void TestReorder::titlesInReorder()
{
    title(db(), u"R1"_s, u"BETA"_s, {{u"qtario"_s, 3}, {u"distrib"_s, u"B"_s}});
    title(db(), u"R2"_s, u"ALFA"_s, {{u"qtario"_s, 0}, {u"distrib"_s, u"A"_s}});
    title(db(), u"R3"_s, u"GAMMA"_s, {{u"qtario"_s, 1}, {u"distrib"_s, u"A"_s}});
    title(db(), u"R4"_s, u"DELTA"_s, {{u"qtario"_s, -2}});
    // Distributor A puts R3 before R1, although BETA sorts before GAMMA. R2 with 0 and R4 with -2
    // are not in reorder: the quantity must be above zero.
    QCOMPARE(listed(elencoRiordino(), u"codart"_s), (QStringList{u"R3"_s, u"R1"_s}));
    Query q = run(db(), elencoRiordino());
    QVERIFY(q.next());
    QCOMPARE(q.value(u"qtario"_s).toInt(), 1);
}

void TestReorder::idlePeriod_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("days");   // 0: refused
    QTest::newRow("proposed") << u"180"_s << 180;
    QTest::newRow("one") << u"1"_s << 1;
    QTest::newRow("blanks around") << u" 30 "_s << 30;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("letters") << u"abc"_s << 0;
    // A null string stands for an untouched, empty box.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("negative") << u"-5"_s << 0;
    QTest::newRow("decimal") << u"1,5"_s << 0;
    // Eleven digits do not fit a 32-bit int, so the entry is refused and not wrapped or cut.
    QTest::newRow("too many") << u"99999999999"_s << 0;
}

void TestReorder::idlePeriod()
{
    QFETCH(QString, typed);
    QFETCH(int, days);
    // A refused entry has no value; value_or turns that into the 0 used by the data rows.
    QCOMPARE(periodoInattivita(typed).value_or(0), days);
}

void TestReorder::returnProposal_data()
{
    QTest::addColumn<int>("qgia");
    QTest::addColumn<QDate>("dultven");
    QTest::addColumn<QDate>("dultcar");
    QTest::addColumn<int>("expected");
    // The test runs the proposal for 30 June 2026 with 180 days, which puts the limit on 1 January
    // 2026. Both these dates lie before it, so a title with them counts as idle.
    const QDate sale(2025, 10, 10), load(2025, 9, 1);
    QTest::newRow("idle since before the limit") << 4 << sale << load << 4;
    QTest::newRow("sold after the limit") << 4 << QDate(2026, 5, 1) << load << 0;
    // A movement on the limit day itself still counts as recent; the next row, one day earlier, is
    // idle.
    QTest::newRow("loaded on the limit") << 4 << sale << QDate(2026, 1, 1) << 0;
    QTest::newRow("sold the day before the limit") << 4 << QDate(2025, 12, 31) << load << 4;
    QTest::newRow("no stock") << 0 << sale << load << 0;
    QTest::newRow("stock below zero") << -2 << sale << load << 0;
    // Without any movement date the title counts as idle, and its whole stock of 4 is proposed.
    QTest::newRow("never moved") << 4 << QDate() << QDate() << 4;
    QTest::newRow("never sold, loaded lately") << 4 << QDate() << QDate(2026, 6, 1) << 0;
}

void TestReorder::returnProposal()
{
    QFETCH(int, qgia);
    QFETCH(QDate, dultven);
    QFETCH(QDate, dultcar);
    QFETCH(int, expected);
    // A proposal typed before is overwritten.
    QVariantMap f{{u"qgia"_s, qgia}, {u"qtares"_s, 3}};
    // An invalid date is left out of the insert, which is how a title that was never sold or
    // loaded is set up.
    if (dultven.isValid()) f.insert(u"dultven"_s, dultven);
    if (dultcar.isValid()) f.insert(u"dultcar"_s, dultcar);
    title(db(), u"T"_s, u"TITOLO"_s, f);
    QCOMPARE(proposteResa(db(), CriteriTitoli{}, QDate(2026, 6, 30), 180), 1);   // 3 changed either way
    QCOMPARE(qtares(u"T"_s), expected);
}

void TestReorder::returnProposalOnlyOverTheCriteria()
{
    const QVariantMap idle{{u"qgia"_s, 4}, {u"dultven"_s, QDate(2025, 10, 10)}, {u"dultcar"_s, QDate(2025, 9, 1)}};
    QVariantMap outside = idle;
    outside.insert(u"qtares"_s, 7);
    outside.insert(u"editore"_s, u"ALTRO"_s);
    QVariantMap inside = idle;
    inside.insert(u"editore"_s, u"MONDADORI"_s);
    title(db(), u"IN"_s, u"DENTRO"_s, inside);
    title(db(), u"OUT"_s, u"FUORI"_s, outside);
    // Inside the criteria but sold after the limit, so its earlier proposal of 5 has to fall to 0.
    title(db(), u"IN2"_s, u"DENTRO RECENTE"_s,
          {{u"qgia"_s, 2}, {u"qtares"_s, 5}, {u"editore"_s, u"MONDADORI"_s}, {u"dultven"_s, QDate(2026, 6, 1)}});
    CriteriTitoli k;
    // Both filters are typed in lower case against upper-case data, and the title filter has to
    // find DENTRO as well as DENTRO RECENTE.
    k.des_editore_filtro = u"mondadori"_s;
    k.filtro_titolo = u"dentro"_s;
    // The two changed titles are IN, which goes to 4, and IN2, which goes from 5 to 0. OUT is just
    // as idle but keeps its 7.
    QCOMPARE(proposteResa(db(), k, QDate(2026, 6, 30), 180), 2);
    QCOMPARE(qtares(u"IN"_s), 4);
    QCOMPARE(qtares(u"IN2"_s), 0);
    QCOMPARE(qtares(u"OUT"_s), 7);
}

void TestReorder::snapshot()
{
    title(db(), u"S1"_s, u"UNO"_s,
          {{u"qgia"_s, 2}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))},
           {u"valgia"_s, QVariant::fromValue(Currency::fromWhole(12))}, {u"editore"_s, u"SCELTO"_s}});
    title(db(), u"S2"_s, u"DUE"_s,
          {{u"qgia"_s, 0}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(20))},
           {u"valgia"_s, QVariant::fromValue(Currency())}, {u"editore"_s, u"SCELTO"_s}});
    title(db(), u"S3"_s, u"TRE"_s,
          {{u"qgia"_s, 5}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(8))},
           {u"valgia"_s, QVariant::fromValue(Currency::fromWhole(25))}, {u"editore"_s, u"SCELTO"_s}});
    // Outside the criteria.
    title(db(), u"S4"_s, u"QUATTRO"_s,
          {{u"qgia"_s, 9}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(99))}, {u"editore"_s, u"ALTRO"_s}});
    // This leaves S1, S2 and S3. S2 has no stock and is not counted, so nrtitoli is 2 and giacenza
    // is 2 + 5 = 7.
    CriteriTitoli k;
    k.des_editore_filtro = u"SCELTO"_s;
    const QDateTime at(QDate(2026, 6, 30), QTime(17, 45, 10));
    const Inventario inv = registraInventario(db(), 3, k, at);
    QCOMPARE(inv.nrtitoli, 2);
    QCOMPARE(inv.giacenza, 7);
    // Price times stock: 2 x 10 + 5 x 8 = 60.
    QCOMPARE(inv.valpc, Currency::fromWhole(60));
    // valgia is already the value of the whole stock of a title, so it is summed without the
    // quantity: 12 + 25 = 37.
    QCOMPARE(inv.valcos, Currency::fromWhole(37));
    QCOMPARE(inv.tipo, u"PARZIALE"_s);
    // The stored row must carry the same figures as the returned Inventario, plus the user and the
    // moment passed in.
    Query q = run(db(), u"SELECT codutente, dataor, ora, nrtitoli, giacenza, valpc, valcos, tipo FROM invtot"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(dateFromVariant(q.value(1)), QDate(2026, 6, 30));
    QCOMPARE(q.value(2).toDateTime().time(), QTime(17, 45, 10));
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toInt(), 7);
    QCOMPARE(currencyFromVariant(q.value(5)), Currency::fromWhole(60));
    QCOMPARE(currencyFromVariant(q.value(6)), Currency::fromWhole(37));
    QCOMPARE(q.value(7).toString(), u"PARZIALE"_s);
    QVERIFY(!q.next());
}

void TestReorder::snapshotWithoutCriteriaIsTotal()
{
    title(db(), u"S1"_s, u"UNO"_s, {{u"qgia"_s, 1}, {u"prezzo"_s, QVariant::fromValue(Currency::fromUnits(12345))}});
    // A code alone keeps the list whole.
    CriteriTitoli k;
    k.cod_articolo = u"S1"_s;
    const Inventario inv = registraInventario(db(), 1, k, QDateTime(QDate(2026, 6, 30), QTime(9, 0)));
    QCOMPARE(inv.tipo, u"TOTALE"_s);
    QCOMPARE(inv.valpc, Currency::fromUnits(12345));
    const Inventario none = registraInventario(db(), 1, CriteriTitoli{}, QDateTime(QDate(2026, 6, 30), QTime(9, 1)));
    QCOMPARE(none.tipo, u"TOTALE"_s);
    // A snapshot adds a row and leaves earlier ones alone, so the two calls one minute apart give
    // two rows.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM invtot"_s).toInt(), 2);
}

// No test here opens a window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestReorder)
#include "tst_reorder.moc"
