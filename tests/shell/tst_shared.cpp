// The shared procedures that read the company database: VAT code check,
// posting-cause description and the VAT summary.

#include "accounting/schema.h"
#include "db/query.h"
#include "common/castelletto.h"
#include "common/lookups.h"
#include "tables/schema.h"
#include "testinstallation.h"

#include <QTest>

namespace {

Schema schema()
{
    Schema s;
    Tables::declareMasterTables(s);
    Accounting::declareLedgerTables(s);
    return s;
}

Currency eur(const char* text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

} // namespace

class TestShared : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ctrIva();
    void desCausale();
    void summaryAddsByCode();
    void summaryVatPerLine_data();
    void summaryVatPerLine();
    void freeCopiesApart();
    void unknownCodeIsRefused();
    void eighthCodeIsRefused();

private:
    std::unique_ptr<TestInstallation> inst_;
    AliquoteIva aliquote_;
};

void TestShared::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    Database& db = inst_->db();
    const QList<std::pair<QString, int>> rates = {
        {QStringLiteral("22"), 22}, {QStringLiteral("10"), 10}, {QStringLiteral("04"), 4}, {QStringLiteral("05"), 5},
        {QStringLiteral("00"), 0},  {QStringLiteral("E1"), 0},  {QStringLiteral("E2"), 0}, {QStringLiteral("E3"), 0}};
    for (const auto& [code, perc] : rates)
        run(db, QStringLiteral("INSERT INTO aliquote (codali, dscaliquo, perce, dscbreve) VALUES (:c, :d, :p, :b)"),
            {{QStringLiteral("c"), code},
             {QStringLiteral("d"), QStringLiteral("Aliquota IVA al %1 per cento (%2)").arg(perc).arg(code)},
             {QStringLiteral("p"), perc},
             {QStringLiteral("b"), code}});
    run(db, QStringLiteral("INSERT INTO pcausa (codcau, dsccausale) VALUES (1, 'Fattura di vendita'), (2, '')"));
    aliquote_ = AliquoteIva::carica(db);
}

void TestShared::cleanupTestCase()
{
    inst_.reset();
}

void TestShared::ctrIva()
{
    Database& db = inst_->db();
    QVERIFY(ctr_iva(db, u"22"));
    QVERIFY(ctr_iva(db, u"04"));
    QVERIFY(!ctr_iva(db, u"99"));
    QVERIFY(!ctr_iva(db, u"  "));
    QVERIFY(!ctr_iva(db, u""));
    QVERIFY(!ctr_iva(db, u"' OR '1'='1"));
}

void TestShared::desCausale()
{
    Database& db = inst_->db();
    QCOMPARE(des_causale(db, 1), QStringLiteral("Fattura di vendita"));
    QCOMPARE(des_causale(db, 2), QString());
    QCOMPARE(des_causale(db, 99), QString());
}

void TestShared::summaryAddsByCode()
{
    CastellettoIva c(aliquote_);
    c.azzera();
    QCOMPARE(c.aggiungi(u"22", eur("100,00"), u'V'), CastellettoIva::Sommata);
    QCOMPARE(c.aggiungi(u"04", eur("50,00"), u'V'), CastellettoIva::Sommata);
    QCOMPARE(c.aggiungi(u"22", eur("10,00"), u'V', eur("1,50")), CastellettoIva::Sommata);
    QCOMPARE(c.aggiungi(u"22", eur("-5,00"), u'V'), CastellettoIva::Sommata);   // negative lines keep their sign
    QCOMPARE(c.aggiungi(u"10", eur("30,00"), u'S'), CastellettoIva::NonSommata); // goods discount: nothing
    const auto& v = c.vendite();
    QCOMPARE(v[0].codice, QStringLiteral("22"));
    QCOMPARE(v[0].imponibile, eur("105,00"));
    QCOMPARE(v[0].imposta, eur("23,10"));
    QCOMPARE(v[0].altri, eur("1,50"));
    QCOMPARE(v[0].descrizione, QStringLiteral("Aliquota IVA al"));
    QCOMPARE(v[1].codice, QStringLiteral("04"));
    QCOMPARE(v[1].imposta, eur("2,00"));
    for (int k = 2; k < CastellettoIva::Slots; ++k) QVERIFY(v[k].libero());
    QCOMPARE(c.des_iva(), QStringLiteral("Aliquota IVA al 22 per cento (22)"));
    QVERIFY(c.ok());
    c.azzera();
    QVERIFY(c.vendite()[0].libero());
    QCOMPARE(c.vendite()[0].imponibile, Currency());
}

void TestShared::summaryVatPerLine_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<qint64>("vatUnits");
    QTest::newRow("100.00 at 22") << "22" << "100,00" << qint64(220000);
    QTest::newRow("0.05 at 22") << "22" << "0,05" << qint64(110);
    QTest::newRow("0.0001 at 22 rounds to 0") << "22" << "0,0001" << qint64(0);
    QTest::newRow("0.0025 at 10 ties to even") << "10" << "0,0025" << qint64(2);
    QTest::newRow("0.0015 at 10 ties to even") << "10" << "0,0015" << qint64(2);
    QTest::newRow("exempt") << "E1" << "12,34" << qint64(0);
}

void TestShared::summaryVatPerLine()
{
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(qint64, vatUnits);
    CastellettoIva c(aliquote_);
    c.aggiungi(code, *Currency::parse(amount), u'V');
    QCOMPARE(c.vendite()[0].imposta.units(), vatUnits);
    QCOMPARE(c.vendite()[0].imponibile, *Currency::parse(amount));
}

void TestShared::freeCopiesApart()
{
    CastellettoIva c(aliquote_);
    c.aggiungi(u"22", eur("10,00"), u'V');
    QCOMPARE(c.aggiungi(u"04", eur("20,00"), u'O'), CastellettoIva::Sommata);
    QCOMPARE(c.omaggi()[0].codice, QStringLiteral("04"));
    QCOMPARE(c.omaggi()[0].descrizione, QStringLiteral(" Omaggio "));
    QCOMPARE(c.omaggi()[0].imponibile, eur("20,00"));
    QCOMPARE(c.omaggi()[0].imposta, eur("0,80"));
    QVERIFY(c.vendite()[1].libero());
    QCOMPARE(c.vendite()[0].imponibile, eur("10,00"));
}

void TestShared::unknownCodeIsRefused()
{
    CastellettoIva c(aliquote_);
    c.aggiungi(u"22", eur("10,00"), u'V');
    const QString before = c.des_iva();
    QCOMPARE(c.aggiungi(u"99", eur("10,00"), u'V'), CastellettoIva::CodiceSconosciuto);
    QCOMPARE(c.aggiungi(u"  ", eur("10,00"), u'O'), CastellettoIva::CodiceSconosciuto);
    QVERIFY(!c.ok());
    QVERIFY(c.errore().contains(QStringLiteral("\"99\"")));   // the first refusal is the one reported
    QCOMPARE(c.des_iva(), before);
    QCOMPARE(c.vendite()[0].imponibile, eur("10,00"));
    QVERIFY(c.vendite()[1].libero());
    QVERIFY(c.omaggi()[0].libero());
}

void TestShared::eighthCodeIsRefused()
{
    CastellettoIva c(aliquote_);
    const QStringList seven = {QStringLiteral("22"), QStringLiteral("10"), QStringLiteral("04"), QStringLiteral("05"),
                               QStringLiteral("00"), QStringLiteral("E1"), QStringLiteral("E2")};
    for (const QString& code : seven) QCOMPARE(c.aggiungi(code, eur("1,00"), u'V'), CastellettoIva::Sommata);
    QVERIFY(c.ok());
    QCOMPARE(c.aggiungi(u"E3", eur("1,00"), u'V'), CastellettoIva::TroppeAliquote);
    QVERIFY(!c.ok());
    QVERIFY(c.errore().contains(QStringLiteral("sette aliquote")));
    for (int k = 0; k < CastellettoIva::Slots; ++k) QCOMPARE(c.vendite()[k].codice, seven[k]);
    // A code already in the summary is still summed.
    QCOMPARE(c.aggiungi(u"22", eur("1,00"), u'V'), CastellettoIva::Sommata);
    QCOMPARE(c.vendite()[0].imponibile, eur("2,00"));
}

QTEST_GUILESS_MAIN(TestShared)
#include "tst_shared.moc"
