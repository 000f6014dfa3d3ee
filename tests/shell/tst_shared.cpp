// The shared procedures that read the company database: VAT code check,
// posting-cause description, the VAT summary and a document's figures.

#include "accounting/schema.h"
#include "db/query.h"
#include "common/castelletto.h"
#include "common/lookups.h"
#include "common/venduto.h"
#include "tables/schema.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tables the test installation is created with. A test that reads a table outside these two
// groups needs its declaration added here.
Schema schema()
{
    Schema s;
    Tables::declareMasterTables(s);
    Accounting::declareLedgerTables(s);
    return s;
}

// Turns a literal with a decimal comma into an amount. The text must parse, since the result is
// dereferenced without a check.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

} // namespace

// The tests share one installation and one set of rates, both made in initTestCase. The later
// tests only read the database, so they do not depend on each other's order.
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
    void lineAmount_data();
    void lineAmount();
    void figures_data();
    void figures();
    void freeCopiesOfAFourthCode();
    void figuresStoredAndReadBack();
    void grossAndDiscounts_data();
    void grossAndDiscounts();
    void soldValue_data();
    void soldValue();

private:
    std::unique_ptr<TestInstallation> inst_;
    AliquoteIva aliquote_;
};

void TestShared::initTestCase()
{
    // Created here and not in the constructor, so that a set-up that cannot run leads to a skip. A
    // skip in initTestCase makes Qt Test pass over the remaining tests.
    inst_ = std::make_unique<TestInstallation>(schema());
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    Database& db = inst_->db();
    // Eight codes, one more than a summary can hold. Four of them share the rate 0, so a summary
    // that grouped by rate and not by code would be noticed.
    const QList<std::pair<QString, int>> rates = {
        {QStringLiteral("22"), 22}, {QStringLiteral("10"), 10}, {QStringLiteral("04"), 4}, {QStringLiteral("05"), 5},
        {QStringLiteral("00"), 0},  {QStringLiteral("E1"), 0},  {QStringLiteral("E2"), 0}, {QStringLiteral("E3"), 0}};
    // The long description carries both the rate and the code, as in "Aliquota IVA al 22 per cento
    // (22)", which summaryAddsByCode expects word for word. The short one is merely the code, so
    // the two cannot be confused.
    for (const auto& [code, perc] : rates)
        run(db, QStringLiteral("INSERT INTO aliquote (codali, dscaliquo, perce, dscbreve) VALUES (:c, :d, :p, :b)"),
            {{QStringLiteral("c"), code},
             {QStringLiteral("d"), QStringLiteral("Aliquota IVA al %1 per cento (%2)").arg(perc).arg(code)},
             {QStringLiteral("p"), perc},
             {QStringLiteral("b"), code}});
    // Cause 2 exists with an empty description, to set beside cause 99, which does not exist.
    run(db, QStringLiteral("INSERT INTO pcausa (codcau, dsccausale) VALUES (1, 'Fattura di vendita'), (2, '')"));
    // Must follow the inserts, since it reads the rates from the database.
    aliquote_ = AliquoteIva::carica(db);
}

void TestShared::cleanupTestCase()
{
    // Does nothing if no installation was made.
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
    // Pasted into the statement, this text would make the condition true for every row. The
    // refusal shows that it is compared as a plain code.
    QVERIFY(!ctr_iva(db, u"' OR '1'='1"));
}

void TestShared::desCausale()
{
    Database& db = inst_->db();
    QCOMPARE(des_causale(db, 1), QStringLiteral("Fattura di vendita"));
    // An empty description and an unknown cause give the same empty text, so a caller cannot tell
    // them apart by the result.
    QCOMPARE(des_causale(db, 2), QString());
    QCOMPARE(des_causale(db, 99), QString());
}

void TestShared::summaryAddsByCode()
{
    CastellettoIva c(aliquote_);
    c.azzera();
    QCOMPARE(c.aggiungi(u"22", eur("100,00"), u'V'), CastellettoIva::Sommata);
    QCOMPARE(c.aggiungi(u"04", eur("50,00"), u'V'), CastellettoIva::Sommata);
    // The fourth argument is summed apart, in altri, and does not enter the taxable amount.
    QCOMPARE(c.aggiungi(u"22", eur("10,00"), u'V', eur("1,50")), CastellettoIva::Sommata);
    QCOMPARE(c.aggiungi(u"22", eur("-5,00"), u'V'), CastellettoIva::Sommata);   // negative lines keep their sign
    QCOMPARE(c.aggiungi(u"10", eur("30,00"), u'S'), CastellettoIva::NonSommata); // goods discount: nothing
    const auto& v = c.vendite();
    QCOMPARE(v[0].codice, QStringLiteral("22"));
    // 100,00 + 10,00 - 5,00. The VAT follows line by line: 22,00 + 2,20 - 1,10 = 23,10.
    QCOMPARE(v[0].imponibile, eur("105,00"));
    QCOMPARE(v[0].imposta, eur("23,10"));
    QCOMPARE(v[0].altri, eur("1,50"));
    // The slot keeps only the beginning of the long description, while des_iva below gives it
    // whole.
    QCOMPARE(v[0].descrizione, QStringLiteral("Aliquota IVA al"));
    QCOMPARE(v[1].codice, QStringLiteral("04"));
    QCOMPARE(v[1].imposta, eur("2,00"));
    // The goods discount came with code 10, which has no slot: only 22 and 04 are taken.
    for (int k = 2; k < CastellettoIva::Slots; ++k) QVERIFY(v[k].libero());
    // Still the description of the last line summed, a 22; the goods discount after it has not
    // replaced it with that of code 10.
    QCOMPARE(c.des_iva(), QStringLiteral("Aliquota IVA al 22 per cento (22)"));
    // A line that is not summed is no error.
    QVERIFY(c.ok());
    c.azzera();
    QVERIFY(c.vendite()[0].libero());
    QCOMPARE(c.vendite()[0].imponibile, Currency());
}

void TestShared::summaryVatPerLine_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    // Units are ten-thousandths: 22,00 of VAT is 220000, and 0,05 at 22 % is 0,011, or 110 units.
    QTest::addColumn<qint64>("vatUnits");
    QTest::newRow("100.00 at 22") << "22" << "100,00" << qint64(220000);
    QTest::newRow("0.05 at 22") << "22" << "0,05" << qint64(110);
    // 22 % of one unit is 0,22 units, which rounds down to nothing.
    QTest::newRow("0.0001 at 22 rounds to 0") << "22" << "0,0001" << qint64(0);
    // The exact VAT is 2,5 units here and 1,5 in the next row. Both become 2, the even neighbour;
    // rounding halves up would give 3 here.
    QTest::newRow("0.0025 at 10 ties to even") << "10" << "0,0025" << qint64(2);
    QTest::newRow("0.0015 at 10 ties to even") << "10" << "0,0015" << qint64(2);
    // A rate of 0 still takes a slot and keeps its taxable amount, as the second comparison in the
    // test checks.
    QTest::newRow("exempt") << "E1" << "12,34" << qint64(0);
}

void TestShared::summaryVatPerLine()
{
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(qint64, vatUnits);
    CastellettoIva c(aliquote_);
    c.aggiungi(code, *Currency::parse(amount), u'V');
    // A single line goes in, so slot 0 shows its VAT as rounded to four decimals. The taxable
    // amount must come out as it went in, even 0,0001.
    QCOMPARE(c.vendite()[0].imposta.units(), vatUnits);
    QCOMPARE(c.vendite()[0].imponibile, *Currency::parse(amount));
}

void TestShared::freeCopiesApart()
{
    CastellettoIva c(aliquote_);
    c.aggiungi(u"22", eur("10,00"), u'V');
    QCOMPARE(c.aggiungi(u"04", eur("20,00"), u'O'), CastellettoIva::Sommata);
    QCOMPARE(c.omaggi()[0].codice, QStringLiteral("04"));
    // Free copies carry this fixed text, blanks included, in place of the rate's description.
    QCOMPARE(c.omaggi()[0].descrizione, QStringLiteral(" Omaggio "));
    QCOMPARE(c.omaggi()[0].imponibile, eur("20,00"));
    QCOMPARE(c.omaggi()[0].imposta, eur("0,80"));
    // Code 04 came only as a free copy, so it must not have opened a second slot among the sales.
    QVERIFY(c.vendite()[1].libero());
    QCOMPARE(c.vendite()[0].imponibile, eur("10,00"));
}

void TestShared::unknownCodeIsRefused()
{
    CastellettoIva c(aliquote_);
    c.aggiungi(u"22", eur("10,00"), u'V');
    // Taken after a valid line, to show that the refused codes leave the last description alone.
    const QString before = c.des_iva();
    QCOMPARE(c.aggiungi(u"99", eur("10,00"), u'V'), CastellettoIva::CodiceSconosciuto);
    // A blank code is refused as an unknown one is, also for a free copy.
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
    // The order matters: the loop at the end expects slot k to hold the k-th code, slots being
    // filled in order of first use.
    const QStringList seven = {QStringLiteral("22"), QStringLiteral("10"), QStringLiteral("04"), QStringLiteral("05"),
                               QStringLiteral("00"), QStringLiteral("E1"), QStringLiteral("E2")};
    for (const QString& code : seven) QCOMPARE(c.aggiungi(code, eur("1,00"), u'V'), CastellettoIva::Sommata);
    QVERIFY(c.ok());
    // E3 is among the rates loaded, so it is refused for want of a slot and not as unknown.
    QCOMPARE(c.aggiungi(u"E3", eur("1,00"), u'V'), CastellettoIva::TroppeAliquote);
    QVERIFY(!c.ok());
    QVERIFY(c.errore().contains(QStringLiteral("sette aliquote")));
    // The refused code has displaced none of the seven.
    for (int k = 0; k < CastellettoIva::Slots; ++k) QCOMPARE(c.vendite()[k].codice, seven[k]);
    // A code already in the summary is still summed.
    QCOMPARE(c.aggiungi(u"22", eur("1,00"), u'V'), CastellettoIva::Sommata);
    // 1,00 from the first round and 1,00 after the refusal: an earlier error does not block lines
    // whose code has a slot.
    QCOMPARE(c.vendite()[0].imponibile, eur("2,00"));
}

// A line's amount as every document stores it: to the cent, its discount too.
void TestShared::lineAmount_data()
{
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<qint64>("quantita");
    // A percentage, so 12.5 takes off an eighth.
    QTest::addColumn<double>("sconto");
    QTest::addColumn<QString>("importo");
    QTest::newRow("14,30 less 12,5 %") << "14,30" << qint64(1) << 12.5 << "12,51";   // 14,30 - 1,79 (1,7875)
    QTest::newRow("2 x 12,50 less 12,5 %") << "12,50" << qint64(2) << 12.5 << "21,88";   // 25 - 3,12 (3,125)
    QTest::newRow("3 x 0,835") << "0,835" << qint64(3) << 0.0 << "2,50";   // 2,505 to the even cent
    // The discount equals the whole product, leaving exactly nothing.
    QTest::newRow("whole discount") << "20" << qint64(1) << 100.0 << "0";
    // The discount rounds to 1,79 with its sign turned, so this line cancels the first row to the
    // cent.
    QTest::newRow("credit note") << "14,30" << qint64(-1) << 12.5 << "-12,51";
    // The discount rounded once, from the exact product: 0,01495 is 0,01
    // (through four decimals first, 0,0150, it would be 0,02); 0,00495 is 0,00.
    QTest::newRow("14,95 less 0,10 %") << "14,95" << qint64(1) << 0.1 << "14,94";
    QTest::newRow("9,90 less 0,05 %") << "9,90" << qint64(1) << 0.05 << "9,90";
    QTest::newRow("a tie to even") << "9,95" << qint64(1) << 10.0 << "8,95";   // 0,995: 1,00
}

// The price is for one copy; importoRiga multiplies, rounds and takes off the discount, and the
// result is compared exactly.
void TestShared::lineAmount()
{
    QFETCH(QString, prezzo);
    QFETCH(qint64, quantita);
    QFETCH(double, sconto);
    QFETCH(QString, importo);
    QCOMPARE(importoRiga(*Currency::parse(prezzo), quantita, sconto), *Currency::parse(importo));
}

// Each line to the cent as stored, each code's VAT on the sum of its lines,
// free copies' VAT charged in rows of their own, the total with the charge
// and the stamp duty; the rows' VAT adds up to the VAT total.
void TestShared::figures_data()
{
    QTest::addColumn<QStringList>("righe");   // "code kind amount"
    QTest::addColumn<QString>("spese");       // the charge at 22 %
    QTest::addColumn<QString>("bolli");       // the stamp duty at 0 %
    // Whether the free copies are taken off the sales of their own code.
    QTest::addColumn<bool>("dedotti");
    QTest::addColumn<QStringList>("riepilogo");   // "code amount VAT", free copies' marked "O"
    QTest::addColumn<QString>("imponibile");
    QTest::addColumn<QString>("imposta");
    QTest::addColumn<QString>("totale");
    // The free copy's 15 stays out of the taxable amount and the total, which gains only its VAT:
    // 10 + 0,40 + 0,60 = 11.
    QTest::newRow("a free copy's VAT charged")
        << QStringList{u"04 V 10"_s, u"04 O 15"_s} << "0" << "0" << false
        << QStringList{u"04 10,00 0,40"_s, u"04O 15,00 0,60"_s} << "10" << "1" << "11";
    // 0,4052 becomes 0,41 and 2,2154 becomes 2,22, in all 2,63. Rounding only their sum, 2,6206,
    // would give 2,62 and the rows would no longer add up to the total.
    QTest::newRow("each code's VAT to the cent")
        << QStringList{u"04 V 10,13"_s, u"22 V 10,07"_s} << "0" << "0" << false
        << QStringList{u"04 10,13 0,41"_s, u"22 10,07 2,22"_s} << "20,20" << "2,63" << "22,83";
    // Each 12,5125 counts as 12,51, so the two make 25,02; 4 % of that is 1,0008, stored as 1,00.
    QTest::newRow("lines to the cent as stored")
        << QStringList{u"04 V 12,5125"_s, u"04 V 12,5125"_s} << "0" << "0" << false
        << QStringList{u"04 25,02 1,00"_s} << "25,02" << "1" << "26,02";
    // The free copies' VAT is taken on 61,80: 2,472, so 2,47. Rounded line by line it would be
    // three times 0,82, that is 2,46.
    QTest::newRow("23 lines with free copies")
        << (QStringList(20, u"04 V 10"_s) + QStringList(3, u"04 O 20,60"_s)) << "0" << "0" << false
        << QStringList{u"04 200,00 8,00"_s, u"04O 61,80 2,47"_s} << "200" << "10,47" << "210,47";
    // Neither the goods discount nor the line of 0 gives a row in the summary.
    QTest::newRow("a goods discount and a line of nothing")
        << QStringList{u"04 V 10"_s, u"04 S 5"_s, u"22 V 0"_s} << "0" << "0" << false
        << QStringList{u"04 10,00 0,40"_s} << "10" << "0,40" << "10,40";
    // The charge has its own row and VAT but stays out of the taxable amount: 100 + 6,20 + 10 + 2
    // = 118,20. The stamp duty adds no VAT.
    QTest::newRow("charge and stamp duty")
        << QStringList{u"04 V 100"_s} << "10" << "2" << false
        << QStringList{u"04 100,00 4,00"_s, u"22 10,00 2,20"_s} << "100" << "6,20" << "118,20";
    // 87,50 - 10 = 77,50 for code 04. Code 22 has no sales to take its free copy from, yet that
    // copy's VAT is still charged: 3,10 + 0,40 + 2,20 = 5,70.
    QTest::newRow("a return: free copies taken off their code")
        << QStringList{u"04 V 87,50"_s, u"04 O 10"_s, u"22 O 10"_s} << "0" << "0" << true
        << QStringList{u"04 77,50 3,10"_s, u"04O 10,00 0,40"_s, u"22O 10,00 2,20"_s} << "77,50" << "5,70" << "83,20";
    // The signs carry through: the VAT is -0,96 - 0,40 = -1,36, and the total -24 - 1,36 = -25,36.
    QTest::newRow("credit note")
        << QStringList{u"04 V -24"_s, u"04 O -10"_s} << "0" << "0" << false
        << QStringList{u"04 -24,00 -0,96"_s, u"04O -10,00 -0,40"_s} << "-24" << "-1,36" << "-25,36";
}

void TestShared::figures()
{
    QFETCH(QStringList, righe);
    QFETCH(QString, spese);
    QFETCH(QString, bolli);
    QFETCH(bool, dedotti);
    QFETCH(QStringList, riepilogo);
    QList<RigaImporto> importi;
    for (const QString& r : righe) {
        // The parts are split on single blanks, so a code in the data cannot contain one.
        const QStringList p = r.split(u' ');
        importi.append(RigaImporto::di(p[0], p[1], *Currency::parse(p[2])));
    }
    // In the charges the stamp duty and its code come first, then the charge and its code;
    // swapping them would still compile.
    const FigureDocumento f = figureDocumento(
        aliquote_, importi, OneriDocumento{*Currency::parse(bolli), u"00"_s, *Currency::parse(spese), u"22"_s}, dedotti);
    QVERIFY(f.ok());
    QStringList rows;
    Currency iva;
    for (const RigaRiepilogo& r : f.righe()) {
        // Only sales, free copies and the charge are compared as text. The VAT is summed over
        // every row, whatever its kind, so a row left out of the text still counts in the check
        // against the total.
        if (r.tipo == RigaRiepilogo::Vendita || r.tipo == RigaRiepilogo::Omaggio || r.tipo == RigaRiepilogo::Spese)
            rows << r.codice.trimmed() + (r.tipo == RigaRiepilogo::Omaggio ? u"O"_s : QString()) + u' '
                        + r.imponibile.format(u"0.00") + u' ' + r.imposta.format(u"0.00");
        iva += r.imposta;
    }
    QCOMPARE(rows, riepilogo);
    QFETCH(QString, imponibile);
    QFETCH(QString, imposta);
    QFETCH(QString, totale);
    QCOMPARE(f.imponibile, *Currency::parse(imponibile));
    QCOMPARE(f.imposta, *Currency::parse(imposta));
    QCOMPARE(iva, f.imposta);
    QCOMPARE(f.totale, *Currency::parse(totale));
    // The free copies' taxable amount has no term here: they reach the total only through their
    // VAT.
    QCOMPARE(f.totale, f.imponibile + f.imposta + f.spese + f.bolli);
}

void TestShared::freeCopiesOfAFourthCode()
{
    // A header stores three free-copy slots: a fourth code is refused, not lost.
    const FigureDocumento f = figureDocumento(
        aliquote_, {RigaImporto::di(u"04"_s, u"O"_s, eur("1")), RigaImporto::di(u"10"_s, u"O"_s, eur("1")),
                    RigaImporto::di(u"22"_s, u"O"_s, eur("1")), RigaImporto::di(u"05"_s, u"O"_s, eur("1"))});
    QVERIFY(!f.ok());
    // The slots fill in the order of the lines, 04, 10 and 22, so the message must name 05. All
    // four codes are known rates, which leaves the number of slots as the only reason to refuse.
    QCOMPARE(f.errore, CastellettoIva::messaggio(CastellettoIva::TroppiOmaggi, u"05"));
    // An unknown code is reported through the same field, with the code in quotes.
    QVERIFY(figureDocumento(aliquote_, {RigaImporto::di(u"99"_s, u"V"_s, eur("1"))}).errore.contains(u"\"99\""_s));
}

void TestShared::figuresStoredAndReadBack()
{
    const FigureDocumento f = figureDocumento(
        aliquote_,
        {RigaImporto::di(u"04"_s, u"V"_s, eur("12,51"), eur("14,30"), 1), RigaImporto::di(u"22"_s, u"V"_s, eur("10")),
         RigaImporto::di(u"04"_s, u"O"_s, eur("5"))},
        OneriDocumento{eur("2"), u"00"_s, eur("5"), u"22"_s});
    // 14,30 + 10: the second line gives no price, so its amount counts as its gross. The free copy
    // is left out.
    QCOMPARE(f.lordo, eur("24,30"));
    // Only the first line has a discount: 14,30 - 12,51.
    QCOMPARE(f.sconti, eur("1,79"));
    const QVariantMap campi = campiFigure(f, true);
    // The first free-copy slot: the amount here and its code in ivam1.
    QCOMPARE(campi.value(u"impom1"_s).value<Currency>(), eur("5"));
    QCOMPARE(campi.value(u"ivam1"_s).toString(), u"04"_s);
    // The charge's VAT, 22 % of 5.
    QCOMPARE(campi.value(u"imspes"_s).value<Currency>(), eur("1,10"));
    // The header's fields are read straight back from the map; no table is written.
    const FigureDocumento letto = figureMemorizzate(campi);
    QCOMPARE(letto.imponibile, f.imponibile);
    QCOMPARE(letto.imposta, f.imposta);
    QCOMPARE(letto.totale, f.totale);
    // Compared before the loop, which indexes both lists with the same i. A failed QCOMPARE leaves
    // the test here.
    QCOMPARE(letto.righe().size(), f.righe().size());
    for (qsizetype i = 0; i < f.righe().size(); ++i) {
        QCOMPARE(letto.righe()[i].codice, f.righe()[i].codice);
        QCOMPARE(letto.righe()[i].imponibile, f.righe()[i].imponibile);
        QCOMPARE(letto.righe()[i].imposta, f.righe()[i].imposta);
    }
    // Without `conSpese` the header's charge is left as it is.
    QVERIFY(!campiFigure(f, false).contains(u"spese"_s));
}

// The gross of a document's sold lines at their prices and their
// discounts, as its panel shows them: a line discounted whole is in both
// (it takes no slot); a free copy and a goods discount in neither.
void TestShared::grossAndDiscounts_data()
{
    QTest::addColumn<QStringList>("righe");   // "code kind price copies discount"
    QTest::addColumn<QString>("lordo");
    QTest::addColumn<QString>("sconti");
    // Each product is rounded first: 111,11 + 3,50 + 6,01 + 33,30 = 153,92. The discount is 10 %
    // of 6,0147, so 0,60.
    QTest::newRow("prices of four decimals")
        << QStringList{u"04 V 12,3456 9 0"_s, u"04 V 0,4995 7 0"_s, u"04 V 2,0049 3 10"_s, u"04 V 0,333 100 0"_s}
        << "153,92" << "0,60";
    // 3 x 9,90 = 29,70 stands in the gross and again in the discounts, leaving the 10 of the other
    // line.
    QTest::newRow("a line discounted whole") << QStringList{u"04 V 9,90 3 100"_s, u"04 V 10 1 0"_s} << "39,70" << "29,70";
    QTest::newRow("a credit line discounted whole") << QStringList{u"04 V 10 -2 100"_s} << "-20" << "-20";
    QTest::newRow("free copy, goods discount") << QStringList{u"04 O 20 1 0"_s, u"04 S 5 2 0"_s, u"04 V 10 1 0"_s} << "10"
                                              << "0";
    // A line worth nothing is not refused for its unknown code, and its 10 of gross is not counted
    // either: the 10 expected is the first line's.
    QTest::newRow("an unknown code discounted whole") << QStringList{u"04 V 10 1 0"_s, u"99 V 5 2 100"_s} << "10" << "0";
}

void TestShared::grossAndDiscounts()
{
    QFETCH(QStringList, righe);
    QList<RigaImporto> importi;
    for (const QString& r : righe) {
        const QStringList p = r.split(u' ');
        const Currency prezzo = *Currency::parse(p[2]);
        const qint64 copie = p[3].toLongLong();
        // The line gets its discounted amount along with price and copies, from which its gross
        // and discount can be worked out.
        importi.append(RigaImporto::di(p[0], p[1], importoRiga(prezzo, copie, p[4].toDouble()), prezzo, copie));
    }
    const FigureDocumento f = figureDocumento(aliquote_, importi);
    QVERIFY(f.ok());
    QFETCH(QString, lordo);
    QFETCH(QString, sconti);
    QCOMPARE(f.lordo, *Currency::parse(lordo));
    QCOMPARE(f.sconti, *Currency::parse(sconti));
    // Ties the panel's figures to the summary: what is left of the gross is the taxable amount.
    QCOMPARE(f.lordo - f.sconti, f.imponibile);
}

// What a sale line counts for in a statistic, as the code reads it and as
// the database sums it: a line's sold value by its kind, a voucher's line
// (its code beginning "ABBUONO") worth its amount where it counts, no title.
void TestShared::soldValue_data()
{
    // Variants and not strings, so that a row can pass a Null to the database.
    QTest::addColumn<QVariant>("articoli");
    QTest::addColumn<QVariant>("bflag1");
    QTest::addColumn<QVariant>("totrig");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<bool>("abbuono");
    // A Null that still has a text type, as against an empty string.
    const QVariant nessunTesto(QMetaType::fromType<QString>());
    const QVariant titolo(u"9788804668237"_s);
    const QVariant buono(u"ABBUONO"_s);
    // Gives the amount as the integer the column stores: 12,35 becomes 123500.
    const auto importo = [](const char* t) { return QVariant(eur(t).units()); };
    QTest::newRow("sold") << titolo << QVariant(u"V"_s) << importo("12,35") << "12,35" << false;
    QTest::newRow("sold, small letter") << titolo << QVariant(u"v"_s) << importo("12,35") << "12,35" << false;
    // A blank kind counts as a sale, and so does a Null in the next row.
    QTest::newRow("no kind") << titolo << QVariant(u" "_s) << importo("12,35") << "12,35" << false;
    QTest::newRow("kind Null") << titolo << nessunTesto << importo("12,35") << "12,35" << false;
    QTest::newRow("free copy") << titolo << QVariant(u"O"_s) << importo("15") << "0" << false;
    QTest::newRow("goods discount") << titolo << QVariant(u"S"_s) << importo("20") << "0" << false;
    // Blanks and letter case are ignored when the kind is read, so this is still a free copy.
    QTest::newRow("free copy padded") << titolo << QVariant(u" o"_s) << importo("15") << "0" << false;
    QTest::newRow("amount Null") << titolo << QVariant(u"V"_s) << QVariant(QMetaType::fromType<qlonglong>()) << "0" << false;
    QTest::newRow("no code") << nessunTesto << QVariant(u"V"_s) << importo("2") << "2" << false;
    // A voucher counts its amount under kind B as well as A, and a spent one keeps its minus sign.
    QTest::newRow("gift voucher sold") << buono << QVariant(u"B"_s) << importo("10") << "10" << true;
    QTest::newRow("voucher booked") << buono << QVariant(u"A"_s) << importo("5") << "5" << true;
    QTest::newRow("voucher spent") << buono << QVariant(u"B"_s) << importo("-5") << "-5" << true;
    QTest::newRow("a code beginning ABBUONO") << QVariant(u"ABBUONO LIBRO"_s) << QVariant(u"V"_s) << importo("3") << "3" << true;
    // Only the beginning of the code makes a voucher. This is an ordinary line, and as a free copy
    // it is worth 0.
    QTest::newRow("ABBUONO later in the code") << QVariant(u"X ABBUONO"_s) << QVariant(u"O"_s) << importo("3") << "0" << false;
}

void TestShared::soldValue()
{
    QFETCH(QVariant, articoli);
    QFETCH(QVariant, bflag1);
    QFETCH(QVariant, totrig);
    QFETCH(QString, valore);
    QFETCH(bool, abbuono);
    const Currency atteso = *Currency::parse(valore);
    // A Null code or kind becomes an empty string here, while the query below receives it as Null;
    // both ways must agree.
    QCOMPARE(valoreVenduto(articoli.toString(), bflag1.toString(), currencyFromVariant(totrig)), atteso);
    QCOMPARE(rigaAbbuono(articoli.toString()), abbuono);
    // The sample becomes a one-row table, so the SQL fragments work on columns as in a real query.
    // The casts give even a Null parameter a definite type.
    Query q = run(inst_->db(),
                  u"SELECT "_s + valoreVendutoSql(u"x.a"_s, u"x.k"_s, u"x.t"_s) + u", CASE WHEN "_s + nonAbbuonoSql(u"x.a"_s)
                      + u" THEN 0 ELSE 1 END FROM (SELECT CAST(:a AS VARCHAR(20)) AS a, CAST(:k AS VARCHAR(3)) AS k, "
                        "CAST(:t AS BIGINT) AS t) x"_s,
                  {{u"a"_s, articoli}, {u"k"_s, bflag1}, {u"t"_s, totrig}});
    QVERIFY(q.next());
    QCOMPARE(currencyFromVariant(q.value(0)), atteso);
    // The fragment is true for lines that are not vouchers, hence the 0 and 1 turned round. A
    // condition that came out Null would fall to ELSE and read as a voucher, so it must be true
    // for a Null code, as the row "no code" checks.
    QCOMPARE(q.value(1).toInt() == 1, abbuono);
}

QTEST_GUILESS_MAIN(TestShared)
#include "tst_shared.moc"
