// The price-list quantity grid without widgets, on both engines: the table
// name from the code, the searches over type "M", the row check and the
// double-click rule, and the confirmation into the order's lines.

#include "inventoryfixture.h"
#include "purchasing/pricelistgrid.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Listini;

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
    void confirmation();
    void nothingChosen();
    void packagesWrittenAndRowDeleted();

private:
    Database& db() { return inst_->db(); }
    void riga(const QString& code, const QString& desart, const QVariant& colli, qint64 imbart, qint64 przart,
              const QString& tipges = u"M"_s)
    {
        insertRow(db(), u"listi01"_s,
                  {{u"codart"_s, code}, {u"codlis"_s, u"01"_s}, {u"desart"_s, desart}, {u"umart"_s, u"PZ"_s},
                   {u"imbart"_s, imbart}, {u"przart"_s, przart}, {u"ivart"_s, u"04"_s}, {u"desfor"_s, u"DISTRIB"_s},
                   {u"colli"_s, colli}, {u"ea1art"_s, code.left(13)}, {u"tipges"_s, tipges}});
    }
    QVariant colli(const QString& code)
    {
        return scalar(db(), u"SELECT colli FROM listi01 WHERE codart = :c"_s, {{u"c"_s, code}});
    }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestPriceListGrid::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillInventoryData(db());
}

void TestPriceListGrid::init()
{
    run(db(), u"DELETE FROM listi01"_s);
    run(db(), u"DELETE FROM movimenti"_s);
    const QVariant none(QMetaType::fromType<qint64>());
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
    QTest::newRow("letters and digits") << u"A2"_s << u"listia2"_s;
    QTest::newRow("one character") << u"1"_s << QString();
    QTest::newRow("three characters") << u"001"_s << QString();
    QTest::newRow("a quote") << u"0\""_s << QString();
    QTest::newRow("a blank") << u"1 "_s << QString();
}

void TestPriceListGrid::tableName()
{
    QFETCH(QString, code);
    QFETCH(QString, table);
    QCOMPARE(tabellaListino(code).value_or(QString()), table);
}

void TestPriceListGrid::searches_data()
{
    QTest::addColumn<int>("ricerca");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("all of type M by description") << int(Ricerca::Tutte) << QString()
                                                  << QStringList{u"A003"_s, u"A002"_s, u"A001"_s};
    QTest::newRow("from a description on") << int(Ricerca::Alfabetica) << u"MOBY"_s << QStringList{u"A002"_s, u"A001"_s};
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
    QTest::newRow("all there") << -1 << QVariant() << true << QString();
    QTest::newRow("description") << 2 << QVariant(QString(u""_s)) << false << kSenzaDescrizione;
    QTest::newRow("unit") << 3 << QVariant(QString(u""_s)) << false << kSenzaUnita;
    QTest::newRow("packaging") << 4 << QVariant(QString(u""_s)) << false << kSenzaImballo;
    QTest::newRow("price") << 5 << QVariant(QString(u""_s)) << false << kSenzaPrezzo;
    QTest::newRow("VAT") << 6 << QVariant(QString(u""_s)) << false << kSenzaIva;
    QTest::newRow("packages empty: cancelled quietly") << 0 << QVariant(QString(u""_s)) << false << QString();
    QTest::newRow("a null cell passes") << 2 << QVariant(QMetaType::fromType<QString>()) << true << QString();
}

void TestPriceListGrid::rowCheck()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, scrivi);
    QFETCH(QString, messaggio);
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

void TestPriceListGrid::confirmation()
{
    // The company's order 40 has lines up to 7; another company's line of the same number does not count.
    for (const auto& [u, bns] : QList<std::pair<int, int>>{{1, 7}, {1, 2}, {2, 20}})
        insertRow(db(), u"movimenti"_s, {{u"codute"_s, u}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 40}, {u"bns"_s, bns}});
    const EsitoGriglia e = confermaGriglia(db(), u"listi01"_s, 1, 2026, 40);
    QVERIFY(!e.refusal);
    QCOMPARE(e.righe, 2);   // A001, and A004 whatever its type
    Query q = run(db(), u"SELECT bns, articoli, quantita, colli, totrig, prezzo, imballo, eanrig, iva FROM movimenti "
                        "WHERE codute = 1 AND bannoc = 2026 AND bnumer = 40 AND bns > 7 ORDER BY articoli"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"articoli"_s), u"A001"_s);
    QCOMPARE(q.currency(u"quantita"_s), Currency::fromWhole(3));
    QCOMPARE(q.integer(u"colli"_s), 30);
    QCOMPARE(q.currency(u"totrig"_s), Currency::fromDouble(75));
    QCOMPARE(q.integer(u"imballo"_s), 10);
    QCOMPARE(q.text(u"eanrig"_s), u"A001"_s);
    const qint64 first = q.integer(u"bns"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"articoli"_s), u"A004"_s);
    QCOMPARE((QList<qint64>{first, q.integer(u"bns"_s)}), (QList<qint64>{8, 9}));
    QVERIFY(colli(u"A001"_s).isNull());
    QVERIFY(colli(u"A004"_s).isNull());
    QCOMPARE(colli(u"A003"_s).toLongLong(), 0);   // 0: neither copied nor changed
}

void TestPriceListGrid::nothingChosen()
{
    run(db(), u"UPDATE listi01 SET colli = NULL"_s);
    const EsitoGriglia e = confermaGriglia(db(), u"listi01"_s, 1, 2026, 40);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kNessunProdotto);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM movimenti"_s).toLongLong(), 0);
}

void TestPriceListGrid::packagesWrittenAndRowDeleted()
{
    const QList<RigaListino> rows = righeListino(db(), u"listi01"_s);
    scriviColli(db(), u"listi01"_s, rows[1], 4);   // MOBY DICK
    QCOMPARE(colli(u"A002"_s).toLongLong(), 4);
    scriviColli(db(), u"listi01"_s, rows[1], std::nullopt);
    QVERIFY(colli(u"A002"_s).isNull());
    cancellaRiga(db(), u"listi01"_s, rows[1]);
    QVERIFY(!colli(u"A002"_s).isValid());
    QCOMPARE(righeListino(db(), u"listi01"_s).size(), 2);
}

QTEST_GUILESS_MAIN(TestPriceListGrid)
#include "tst_pricelistgrid.moc"
