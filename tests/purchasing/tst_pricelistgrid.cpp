// The price-list quantity grid without widgets, on both engines: the table
// name from the code, the searches over type "M", the row check and the
// double-click rule, and the confirmation into the order's lines, with the
// order held (two confirmations into one order at once, on PostgreSQL).

#include "db/claim.h"
#include "inventoryfixture.h"
#include "purchasing/pricelistgrid.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Listini;

// The installation is created once and shared by the tests, while init() puts back the same four
// list rows and empties the orders before each test function and each data row. A test can
// therefore write under order number 40 without clashing with another.
class TestPriceListGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }
    void tableName_data();
    void tableName();
    void searches_data();
    void searches();
    void rowCheck_data();
    void rowCheck();
    void doubleClick_data();
    void doubleClick();
    void typedPackages_data();
    void typedPackages();
    void confirmation();
    void nothingChosen();
    void orderOrRowGone_data();
    void orderOrRowGone();
    void twoConfirmationsIntoOneOrder();
    void rowDeleted();

private:
    Database& db() { return inst_->db(); }
    // `przart` is given as the raw stored integer with four decimals: 25000 is 2.50, which
    // confirmation() relies on when 3 packages of 10 pieces must come to 75. The EAN is the first
    // 13 characters of the code, so a short code such as A001 is its own EAN.
    void riga(const QString& code, const QString& desart, const QVariant& colli, qint64 imbart, qint64 przart,
              const QString& tipges = u"M"_s)
    {
        insertRow(db(), u"listi01"_s,
                  {{u"codart"_s, code}, {u"codlis"_s, u"01"_s}, {u"desart"_s, desart}, {u"umart"_s, u"PZ"_s},
                   {u"imbart"_s, imbart}, {u"przart"_s, przart}, {u"ivart"_s, u"04"_s}, {u"desfor"_s, u"DISTRIB"_s},
                   {u"colli"_s, colli}, {u"ea1art"_s, code.left(13)}, {u"tipges"_s, tipges}});
    }
    // Returned as a QVariant because three answers must stay apart: a number, a stored NULL (valid
    // but null, as for A002) and no row at all (not valid, which rowDeleted() checks).
    QVariant colli(const QString& code)
    {
        return scalar(db(), u"SELECT colli FROM listi01 WHERE codart = :c"_s, {{u"c"_s, code}});
    }
    // Company 1's customer order of 2026 under `numero`, its identity.
    qint64 ordine(qint32 numero)
    {
        // The identity returned goes to confermaGriglia next to the number, so that an order can
        // be told from a later one that bears the same number.
        return insertIdentified(db(), u"testa"_s,
                                {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"cliente"_s, 2},
                                 {u"flagfa"_s, u"L"_s}});
    }
    // Lines come out as number, code and quantity in order of `bns`, for example "1 A001 1, 2 A002
    // 2", so that one string comparison covers both numbering and content.
    QString righe(qint32 numero)
    {
        QStringList out;
        // The loop has no step expression: q.next() in the condition both reaches the first row
        // and advances to the following ones.
        for (Query q = run(db(), u"SELECT bns, articoli, quantita FROM movimenti WHERE codute = 1 AND bannoc = 2026 "
                                 "AND bnumer = :n ORDER BY bns"_s,
                           {{u"n"_s, numero}});
             q.next();)
            out << u"%1 %2 %3"_s.arg(q.integer(u"bns"_s)).arg(q.text(u"articoli"_s)).arg(q.currency(u"quantita"_s).toDouble());
        return out.join(u", "_s);
    }

    // Declared before the installation, so it is built first and destroyed after it.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestPriceListGrid::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // QSKIP returns from the function, so the data below is filled only in an installation that
    // could be set up.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillInventoryData(db());
}

void TestPriceListGrid::init()
{
    // Lines and orders go as well as the list, since leftover lines under number 40 would shift
    // the line numbers the tests expect.
    run(db(), u"DELETE FROM listi01"_s);
    run(db(), u"DELETE FROM movimenti"_s);
    run(db(), u"DELETE FROM testa"_s);
    // A typed null is bound as NULL, which makes A002 a row where no packages were ever given,
    // unlike A003 with 0.
    const QVariant none(QMetaType::fromType<qint64>());
    // Each row stands for one case: packages given, NULL, zero, and a type other than "M" that the
    // searches must leave out.
    riga(u"A001"_s, u"ZANNA BIANCA"_s, 3, 10, 25000);
    riga(u"A002"_s, u"MOBY DICK"_s, none, 5, 10000);
    riga(u"A003"_s, u"CUORE"_s, 0, 5, 10000);
    riga(u"A004"_s, u"PINOCCHIO"_s, 2, 1, 120000, u"D"_s);
}

void TestPriceListGrid::tableName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("table");
    QTest::newRow("digits") << u"01"_s << u"listi01"_s;
    // The code enters the name in lower case: "A2" gives listia2.
    QTest::newRow("letters and digits") << u"A2"_s << u"listia2"_s;
    QTest::newRow("one character") << u"1"_s << QString();
    QTest::newRow("three characters") << u"001"_s << QString();
    // A table name cannot be a bound parameter in SQL and has to be written into the statement, so
    // only codes of two letters or digits may give one.
    QTest::newRow("a quote") << u"0\""_s << QString();
    QTest::newRow("a blank") << u"1 "_s << QString();
}

void TestPriceListGrid::tableName()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    // A code with no table and an expected null string compare as equal here, which is how the
    // refused codes are written in the data.
    QCOMPARE(tabellaListino(code).value_or(QString()), table);
}

void TestPriceListGrid::searches_data()
{
    QTest::addColumn<int>("ricerca");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QStringList>("codes");
    // By description the order is CUORE, MOBY DICK, ZANNA BIANCA, the reverse of the codes, so a
    // sort by code would show. PINOCCHIO has type "D" and is in no result.
    QTest::newRow("all of type M by description") << int(Ricerca::Tutte) << QString()
                                                  << QStringList{u"A003"_s, u"A002"_s, u"A001"_s};
    // The text is a starting point and not a filter: ZANNA BIANCA does not begin with MOBY but
    // sorts after it, so it is listed too.
    QTest::newRow("from a description on") << int(Ricerca::Alfabetica) << u"MOBY"_s << QStringList{u"A002"_s, u"A001"_s};
    // This search sorts by code, so A002 comes before A003; A004 would follow but for its type.
    QTest::newRow("from a code on") << int(Ricerca::Codice) << u"A002"_s << QStringList{u"A002"_s, u"A003"_s};
    QTest::newRow("nothing after") << int(Ricerca::Alfabetica) << u"ZZ"_s << QStringList{};
}

void TestPriceListGrid::searches()
{
    QFETCH(int, ricerca);
    QFETCH(QString, testo);
    QFETCH(QStringList, codes);
    QStringList got;
    for (const RigaListino& r : righeListino(db(), u"listi01"_s, Ricerca(ricerca), testo)) got << r.codart();
    QCOMPARE(got, codes);
}

void TestPriceListGrid::rowCheck_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("scrivi");
    QTest::addColumn<QString>("messaggio");
    // Column -1 leaves the sample row as it is.
    QTest::newRow("all there") << -1 << QVariant() << true << QString();
    QTest::newRow("description") << 2 << QVariant(QString(u""_s)) << false << kSenzaDescrizione;
    QTest::newRow("unit") << 3 << QVariant(QString(u""_s)) << false << kSenzaUnita;
    QTest::newRow("packaging") << 4 << QVariant(QString(u""_s)) << false << kSenzaImballo;
    QTest::newRow("price") << 5 << QVariant(QString(u""_s)) << false << kSenzaPrezzo;
    QTest::newRow("VAT") << 6 << QVariant(QString(u""_s)) << false << kSenzaIva;
    // No message goes with this refusal, and none goes with a row accepted either, so a caller
    // must look at `scrivi` and not at the message.
    QTest::newRow("packages empty: cancelled quietly") << 0 << QVariant(QString(u""_s)) << false << QString();
    // A null passes even in the description's column, so the check cannot be relied on to find
    // cells that hold NULL.
    QTest::newRow("a null cell passes") << 2 << QVariant(QMetaType::fromType<QString>()) << true << QString();
}

void TestPriceListGrid::rowCheck()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, scrivi);
    QFETCH(QString, messaggio);
    // The positions are those the data rows name: 0 packages, 1 code, 2 description, 3 unit, 4
    // packaging, 5 price, 6 VAT, 7 supplier.
    QVariantList celle{u"3"_s, u"A001"_s, u"ZANNA BIANCA"_s, u"PZ"_s, u"10"_s, u"2,50"_s, u"04"_s, u"DISTRIB"_s};
    if (column >= 0) celle[column] = value;
    const Controllo c = controllaRiga(celle);
    QCOMPARE(c.scrivi, scrivi);
    QCOMPARE(c.messaggio, messaggio);
}

void TestPriceListGrid::doubleClick_data()
{
    QTest::addColumn<QString>("colli");
    QTest::addColumn<QString>("expected");
    // Less than one whole package becomes 1, as does text without a number, while a count already
    // there stays.
    QTest::newRow("0,4") << u"0,4"_s << u"1"_s;
    QTest::newRow("letters") << u"abc"_s << u"1"_s;
    QTest::newRow("empty") << QString() << u"1"_s;
    QTest::newRow("2 kept") << u"2"_s << u"2"_s;
}

void TestPriceListGrid::doubleClick()
{
    QFETCH(QString, colli);
    QFETCH(QString, expected);
    QCOMPARE(doppioClic(colli), expected);
}

void TestPriceListGrid::typedPackages_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("colli");   // -1: none
    QTest::newRow("a number") << u"3"_s << qint64(3);
    // This value tells the rounding rules apart: half up would give 3. The 2.7 below, giving 3,
    // rules out simply dropping the decimals.
    QTest::newRow("a comma, rounded half to even") << u"2,5"_s << qint64(2);
    QTest::newRow("a point, rounded up") << u"2.7"_s << qint64(3);
    QTest::newRow("blanks around") << u" 4 "_s << qint64(4);
    QTest::newRow("letters after the number") << u"5 pz"_s << qint64(5);
    QTest::newRow("empty: none") << QString() << qint64(-1);
    QTest::newRow("blanks: none") << u"   "_s << qint64(-1);
}

void TestPriceListGrid::typedPackages()
{
    QFETCH(QString, typed);
    QFETCH(qint64, colli);
    // No value is compared as -1, the mark the data uses for "none".
    QCOMPARE(colliDigitati(typed).value_or(-1), colli);
}

void TestPriceListGrid::confirmation()
{
    // The company's order 40 has lines up to 7; another company's line of the same number does not count.
    for (const auto& [u, bns] : QList<std::pair<int, int>>{{1, 7}, {1, 2}, {2, 20}})
        insertRow(db(), u"movimenti"_s, {{u"codute"_s, u}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 40}, {u"bns"_s, bns}});
    const qint64 id = ordine(40);
    // What this workstation typed, whatever the list holds; a row given 0 packages takes no line.
    const EsitoGriglia e = confermaGriglia(db(), u"listi01"_s, {1, 2026, 40, id},
                                           {{u"A001"_s, u"01"_s, 3}, {u"A003"_s, u"01"_s, 0}, {u"A004"_s, u"01"_s, 2}});
    QVERIFY(!e.refusal);
    QCOMPARE(e.righe, 2);   // A001, and A004 whatever its type
    // The lines are read by code, so the numbers compared at the end also show that they follow
    // the order of the choices.
    Query q = run(db(), u"SELECT bns, articoli, quantita, colli, totrig, prezzo, imballo, eanrig, iva FROM movimenti "
                        "WHERE codute = 1 AND bannoc = 2026 AND bnumer = 40 AND bns > 7 ORDER BY articoli"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"articoli"_s), u"A001"_s);
    QCOMPARE(q.currency(u"quantita"_s), Currency::fromWhole(3));
    // The line keeps the 3 packages as its quantity and puts the pieces here: 3 packages of 10
    // make 30.
    QCOMPARE(q.integer(u"colli"_s), 30);
    // 30 pieces at 2.50 make 75.
    QCOMPARE(q.currency(u"totrig"_s), Currency::fromDouble(75));
    QCOMPARE(q.integer(u"imballo"_s), 10);
    QCOMPARE(q.text(u"eanrig"_s), u"A001"_s);
    const qint64 first = q.integer(u"bns"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"articoli"_s), u"A004"_s);
    QCOMPARE(q.currency(u"quantita"_s), Currency::fromWhole(2));
    // The inner parentheses keep the commas of the braces from being read as separators of the
    // macro's arguments.
    QCOMPARE((QList<qint64>{first, q.integer(u"bns"_s)}), (QList<qint64>{8, 9}));
    // The price list shared by the workstations is left as it was.
    QCOMPARE(colli(u"A001"_s).toLongLong(), 3);
    QVERIFY(colli(u"A002"_s).isNull());
    QCOMPARE(colli(u"A003"_s).toLongLong(), 0);
    QCOMPARE(colli(u"A004"_s).toLongLong(), 2);
}

// The order exists, so the refusal can come only from the choices: none at all, or only rows with
// 0 packages, are answered alike.
void TestPriceListGrid::nothingChosen()
{
    const qint64 id = ordine(40);
    for (const QList<Scelta>& scelte : {QList<Scelta>{}, QList<Scelta>{{u"A001"_s, u"01"_s, 0}}}) {
        const EsitoGriglia e = confermaGriglia(db(), u"listi01"_s, {1, 2026, 40, id}, scelte);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kNessunProdotto);
        QCOMPARE(e.refusal->style, int(Msg::Ok));
    }
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM movimenti"_s).toLongLong(), 0);
}

// The order the window shows deleted, another order given its number, or a
// row chosen gone from the list: refused, nothing written.
void TestPriceListGrid::orderOrRowGone_data()
{
    QTest::addColumn<QString>("meanwhile");   // what another workstation did
    QTest::addColumn<bool>("identityKnown");
    QTest::newRow("order deleted") << u"DELETE FROM testa WHERE numero = 40"_s << true;
    // Without an identity the order is looked for by its number alone, and a number no longer
    // there must be refused too.
    QTest::newRow("order deleted, found by number") << u"DELETE FROM testa WHERE numero = 40"_s << false;
    QTest::newRow("another order under its number")
        << u"UPDATE testa SET id = id + 1000 WHERE numero = 40"_s << true;
    // A004 is the second choice, after an A001 that is still good: the final count shows that no
    // line is kept for the first one either.
    QTest::newRow("a row chosen deleted from the list") << u"DELETE FROM listi01 WHERE codart = 'A004'"_s << true;
}

void TestPriceListGrid::orderOrRowGone()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, identityKnown);
    const qint64 id = ordine(40);
    // Run after the identity was read, as a window would hold it while the data changes under it.
    run(db(), meanwhile);
    const EsitoGriglia e = confermaGriglia(db(), u"listi01"_s, {1, 2026, 40, identityKnown ? id : 0},
                                           {{u"A001"_s, u"01"_s, 3}, {u"A004"_s, u"01"_s, 1}});
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kModificatoAltrove);
    QCOMPARE(e.refusal->style, int(Msg::Critical));
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM movimenti"_s).toLongLong(), 0);
}

// Two workstations confirm into one order at once, each what it typed: the
// second waits for the first's lines and numbers its own after them.
void TestPriceListGrid::twoConfirmationsIntoOneOrder()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    const qint64 id = ordine(40);
    // Each side writes its own element, and the checks wait until both are over, because QVERIFY
    // inside the lambda would return from the lambda only.
    QString refused[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM testa WHERE numero = 40 FOR UPDATE"_s,
                                   [&](Database& db, int which) {
                                       // Side 0 chooses one package of A001 and side 1 two of
                                       // A002, so each line can be traced to its side.
                                       const QList<Scelta> scelte{{which == 0 ? u"A001"_s : u"A002"_s, u"01"_s, 1 + which}};
                                       const EsitoGriglia e = confermaGriglia(db, u"listi01"_s, {1, 2026, 40, id}, scelte);
                                       if (e.refusal) refused[which] = e.refusal->message;
                                   });
    for (int which = 0; which < 2; ++which) {
        QVERIFY2(errors[which].isEmpty(), qPrintable(errors[which]));
        QVERIFY2(refused[which].isEmpty(), qPrintable(refused[which]));
    }
    const QString got = righe(40);
    // Either side may come first, but the numbers must be 1 and 2 and each code must keep its own
    // quantity.
    QVERIFY2(got == u"1 A001 1, 2 A002 2"_s || got == u"1 A002 2, 2 A001 1"_s, qPrintable(got));
}

void TestPriceListGrid::rowDeleted()
{
    const QList<RigaListino> rows = righeListino(db(), u"listi01"_s);
    // The default list is sorted by description, so index 1 is the second of CUORE, MOBY DICK,
    // ZANNA BIANCA.
    cancellaRiga(db(), u"listi01"_s, rows[1]);   // MOBY DICK
    QVERIFY(!colli(u"A002"_s).isValid());
    // Two rows of type "M" are left; A004 is still in the table but not in this list.
    QCOMPARE(righeListino(db(), u"listi01"_s).size(), 2);
}

QTEST_GUILESS_MAIN(TestPriceListGrid)
#include "tst_pricelistgrid.moc"
