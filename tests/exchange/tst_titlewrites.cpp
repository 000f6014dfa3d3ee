// What one title record writes: the house publisher found or made, the
// distributor, the prices worked out with the house's bands, a stored title
// updated and a new one added, in both modes.

#include "catalogue.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;
using namespace Exchange;

namespace {

// Takes the amount in the Italian form, with a decimal comma, as in "12,95". The result of the
// parse is dereferenced without a check, so a literal passed here has to be one that
// Currency::parse accepts.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A new title is stored by the record's whole code.
QString whole(const QByteArray& ean)
{
    // The record's field may carry blanks around the code; they are trimmed here so that the text
    // can be used as the key in field() and money(). A title that is already stored under 12
    // characters is looked up by that shorter code instead, as in costCascade.
    return QString::fromLatin1(ean.trimmed());
}

} // namespace

// The tests share one catalogue fixture. A test first puts in the rows an import would find
// (producers, publishers, participants, stored titles), then runs update() or firstLoad() over one
// or two built records, and last reads the columns back one at a time. Producers and publishers
// are tied by name only: the service code in the record leads to a producer's name, and that name
// to the house publisher. rollbackForgetsTheBatch is the exception, as it drives TitleWrites
// directly.
class TestTitleWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each test function and also before each data row, so the rows of
    // roundingBands and discounts can insert the same publisher code and the same title again. The
    // tests that count whole tables rely on it as well.
    void init() { f_.reset(); }
    void theServicesExample();
    void roundingBands_data();
    void roundingBands();
    void costCascade();
    void discounts_data();
    void discounts();
    void newPublisherCode();
    void firstPublisherOfAnEmptyTable();
    void longNameFoundAgain();
    void unchangedPrice();
    void priceChangedWithoutHousePublisher();
    void mappedCodeWithoutPublisherRow();
    void ariannaFields();
    void unknownCodeTwice();
    void firstLoadUpperCase();
    void newPublisherNamesNoDistributor();
    void publisherCodesExhausted();
    void rollbackForgetsTheBatch();

private:
    // Kept for the whole run, with its contents reset between tests. Its sink collects the
    // messages an import shows, and kToday is the date the imports take as the current one.
    CatalogueFixture f_;
};

void TestTitleWrites::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, so a machine where the fixture
    // can't be set up reports a skip and its reason instead of failures.
    if (!f_.setUp()) QSKIP(qPrintable(f_.skipReason()));
}

void TestTitleWrites::theServicesExample()
{
    // The producer and the publisher carry the same name, and nothing else links service code
    // E0001234 to house code 12. The numbers 30 and 5.0 are the discounts that come back as sco1
    // and sconto below.
    f_.producer(u"E0001234"_s, u"EDITRICE PROVA"_s);
    f_.publisher(12, u"EDITRICE PROVA"_s, 30, 5.0, u"DISTRIBUTORE X"_s);
    f_.participant(u"8012345000001"_s, u"PARTECIPANTE UNO"_s);
    // The title holds an escaped comma: the record reads "prova\, seconda", and the backslash
    // keeps the comma from ending the field. Without that, each later field would shift by one
    // place.
    const QByteArray line =
        "LINE,1,,,9788812345678,8012345000001,,Book,1,Manuale di prova\\, seconda edizione,Rossi Mario,Studi,,"
        "8012345000002,E0001234,,,,,In commercio,20150315,,Disponibile,,,Ordinabile,,,,,18.50,,4.00,,,,,,,,,,,,";
    const ImportResult r = f_.update({line});
    QVERIFY2(r.outcome == ImportResult::Outcome::Done, qPrintable(f_.sink.shown.join(u'\n')));
    QCOMPARE(r.riepilogo.nuovi, 1);
    const QString c = u"9788812345678"_s;
    QCOMPARE(f_.field(c, u"desart"_s).toString(), u"Manuale di prova, seconda edizione"_s);
    // Only the year of 20150315 reaches datacre, as the first of January. The full date is kept as
    // text in ar_datapub.
    QCOMPARE(dateFromVariant(f_.field(c, u"datacre"_s)), QDate(2015, 1, 1));
    QCOMPARE(f_.field(c, u"codedi"_s).toInt(), 12);
    QCOMPARE(f_.field(c, u"tipo"_s).toString(), u"AE"_s);
    QCOMPARE(f_.field(c, u"sco1"_s).toDouble(), 30.0);
    QCOMPARE(f_.field(c, u"sconto"_s).toDouble(), 5.0);
    // The cover price less the house's first discount: 18.50 less 30% is 18.50 - 5.55 = 12.95. No
    // second discount and no addition apply to this new title.
    QCOMPARE(f_.money(c, u"costo"_s), money("12,95"));
    QCOMPARE(f_.money(c, u"cosmp"_s), money("12,95"));
    QCOMPARE(f_.money(c, u"prezzo"_s), money("18,50"));
    // 18.50 less the sale discount of 5% is 17.575, which the rounding bands take up to 18. The
    // cover price itself stays in prezzo unrounded.
    QCOMPARE(f_.money(c, u"przpub"_s), money("18"));
    // The rate 4.00 of the record becomes a code of two digits, with a leading zero.
    QCOMPARE(f_.field(c, u"ivart"_s).toString(), u"04"_s);
    QCOMPARE(f_.field(c, u"codistrib"_s).toInt(), 9999);
    // The house's row names a distributor, and that name goes into the title.
    // newPublisherNamesNoDistributor covers the case where the row holds only a blank.
    QCOMPARE(f_.field(c, u"distrib"_s).toString(), u"DISTRIBUTORE X"_s);
    QCOMPARE(f_.field(c, u"editore"_s).toString(), u"EDITRICE PROVA"_s);
    QCOMPARE(f_.field(c, u"autore"_s).toString(), u"Rossi Mario"_s);
    QCOMPARE(f_.field(c, u"ar_datapub"_s).toString(), u"20150315"_s);
    QCOMPARE(f_.field(c, u"ar_statoed"_s).toString(), u"In commercio"_s);
    QCOMPARE(f_.field(c, u"ar_numero"_s).toInt(), 1);
    QCOMPARE(f_.field(c, u"ar_tipo"_s).toString(), u"Book"_s);
    QCOMPARE(f_.field(c, u"umart"_s).toString(), u"PZ"_s);
    QCOMPARE(f_.field(c, u"aster"_s).toString(), u" "_s);
    QCOMPARE(f_.field(c, u"fcol"_s).toString(), u"B/N"_s);
    QCOMPARE(f_.field(c, u"qgia"_s).toInt(), 0);
    QCOMPARE(f_.field(c, u"codafo"_s).toString(), QString());
    // QString compares a null text and an empty one as equal, so the line before can't tell them
    // apart. This check is what requires an empty text in the column instead of a null.
    QVERIFY(!f_.field(c, u"codafo"_s).isNull());
    QCOMPARE(dateFromVariant(f_.field(c, u"datreg"_s)), CatalogueFixture::kToday);
    // The import also leaves one mapping row for the service code, so that a later record with
    // this code finds its publisher there.
    Query m = run(f_.db(), u"SELECT cod_ari, dsceditore, codice_arianna, codice_kv FROM editori_arianna"_s);
    QVERIFY(m.next());
    QCOMPARE(m.text(u"cod_ari"_s), u"E0001234"_s);
    QCOMPARE(m.text(u"dsceditore"_s), u"EDITRICE PROVA"_s);
    QCOMPARE(m.text(u"codice_arianna"_s), u"E0001234"_s);
    // The mapping row made here holds 0 as its house code although the title was given 12; the
    // publisher was found by name. A mapping with a code of its own is tried in
    // mappedCodeWithoutPublisherRow.
    QCOMPARE(m.integer(u"codice_kv"_s), 0);
    QVERIFY(!m.next());
    QCOMPARE(f_.count(u"editori"_s), 1);   // found by its name, not made again
}

// The expected values fix the edges of the bands. 8.81 stays while 8.82 goes to 9.00, and the same
// 0.20 above a whole number ends at 10.30 for 10.20 but at 11.50 for 11.20, so the set of bands
// changes between 10.99 and 11.20. The rows with three decimals check that such a price is kept as
// it is and not cut to cents. The discount comes off before the bands are applied: 12.00 less 5%
// is 11.40, and that goes to 11.50.
void TestTitleWrites::roundingBands_data()
{
    QTest::addColumn<QByteArray>("cover");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("8.00 less 5: 7.60 to 7.80") << "8.00"_ba << 5.0 << u"7,80"_s;
    QTest::newRow("12.00 less 5: 11.40 to 11.50") << "12.00"_ba << 5.0 << u"11,50"_s;
    QTest::newRow("20.50 stays") << "20.50"_ba << 0.0 << u"20,50"_s;
    QTest::newRow("10.00 less 3: 9.70 to 9.80") << "10.00"_ba << 3.0 << u"9,80"_s;
    QTest::newRow("10.20, lower bands: 10.30") << "10.20"_ba << 0.0 << u"10,30"_s;
    QTest::newRow("10.99, lower bands: 11.00") << "10.99"_ba << 0.0 << u"11,00"_s;
    QTest::newRow("11.20, upper bands: 11.50") << "11.20"_ba << 0.0 << u"11,50"_s;
    QTest::newRow("9.90 to 10.00") << "9.90"_ba << 0.0 << u"10,00"_s;
    QTest::newRow("8.31 stays") << "8.31"_ba << 0.0 << u"8,31"_s;
    QTest::newRow("8.30 stays") << "8.30"_ba << 0.0 << u"8,30"_s;
    QTest::newRow("8.305 stays") << "8.305"_ba << 0.0 << u"8,305"_s;
    QTest::newRow("8.505 stays") << "8.505"_ba << 0.0 << u"8,505"_s;
    QTest::newRow("8.81 stays") << "8.81"_ba << 0.0 << u"8,81"_s;
    QTest::newRow("8.82 to 9.00") << "8.82"_ba << 0.0 << u"9,00"_s;
}

// The publisher's first discount is 0 and only the sale discount changes from row to row, so a
// wrong przpub points to the sale discount or to the bands and not to the cost.
void TestTitleWrites::roundingBands()
{
    QFETCH(QByteArray, cover);
    QFETCH(double, discount);
    QFETCH(QString, expected);
    f_.producer(u"E1"_s, u"BANDE"_s);
    f_.publisher(3, u"BANDE"_s, 0, discount);
    TitleLine t;
    t.codAri = "E1";
    t.price = cover;
    // The count of new titles is checked first: if the record were discarded, the row would fail
    // here and not at a price that was never stored.
    QCOMPARE(f_.update({t.line()}).riepilogo.nuovi, 1);
    QCOMPARE(f_.money(whole(t.ean), u"przpub"_s), *Currency::parse(expected));
    QCOMPARE(f_.field(whole(t.ean), u"sconto"_s).toDouble(), discount);
}

// Traces the cost of a stored title through each step: 20 less 30% is 14, less 10% is 12.60, plus
// the addition of 0.50 is 13.10. The 30 comes from the publisher because the title's own sco1 is
// 0; the 10 and the addition are the title's own.
void TestTitleWrites::costCascade()
{
    f_.producer(u"E1"_s, u"CASCATA"_s);
    f_.publisher(4, u"CASCATA"_s, 30);
    // The stored price of 15 has to differ from the 20.00 of the record. With an equal price
    // neither the cost nor the description would be written, as unchangedPrice shows.
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("15"))},
                                 {u"sco1"_s, 0.0},
                                 {u"sco2"_s, 10.0},
                                 {u"sco3"_s, 0.0},
                                 {u"addiziona"_s, QVariant::fromValue(money("0,50"))},
                                 {u"desart"_s, u"VECCHIO"_s}});
    TitleLine t;
    // The record's 13 characters find the title stored under the first 12 of them, 978000000001.
    // The title keeps that short code, and no second one is added.
    t.ean = "9780000000011";
    t.codAri = "E1";
    t.price = "20.00";
    t.title = "NUOVO";
    const ImportResult r = f_.update({t.line()});
    QCOMPARE(r.riepilogo.aggiornati, 1);
    const QString c = u"978000000001"_s;
    QCOMPARE(f_.money(c, u"costo"_s), money("13,10"));
    QCOMPARE(f_.money(c, u"cosmp"_s), money("13,10"));
    QCOMPARE(f_.field(c, u"sco1"_s).toDouble(), 30.0);
    QCOMPARE(f_.field(c, u"sco2"_s).toDouble(), 10.0);
    QCOMPARE(f_.money(c, u"prezzo"_s), money("20"));
    QCOMPARE(f_.field(c, u"desart"_s).toString(), u"NUOVO"_s);
    QCOMPARE(f_.field(c, u"tipo"_s).toString(), u"KV"_s);
    QCOMPARE(f_.field(c, u"codedi"_s).toInt(), 4);
}

// The scoven column is a QVariant and not a double so that one row can hand the publisher a null
// discount, which has to end as 0 in the title.
void TestTitleWrites::discounts_data()
{
    QTest::addColumn<double>("storedSco1");
    QTest::addColumn<double>("storedSconto");
    QTest::addColumn<QVariant>("scoven");
    QTest::addColumn<double>("sco1");
    QTest::addColumn<double>("sconto");
    QTest::newRow("discount 1 of 25 kept") << 25.0 << 0.0 << QVariant(5.0) << 25.0 << 5.0;
    // A stored discount of 0 counts as not given, so the publisher's 30 is taken. In the row
    // above, 25 is a real value and wins over the 30. The sale discount follows the same rule in
    // the next row, where a stored 2 wins over the publisher's 5.
    QTest::newRow("discount 1 of 0 takes the publisher's") << 0.0 << 0.0 << QVariant(5.0) << 30.0 << 5.0;
    QTest::newRow("sale discount kept") << 0.0 << 2.0 << QVariant(5.0) << 30.0 << 2.0;
    QTest::newRow("empty scoven leaves 0") << 0.0 << 0.0 << QVariant() << 30.0 << 0.0;
}

void TestTitleWrites::discounts()
{
    QFETCH(double, storedSco1);
    QFETCH(double, storedSconto);
    QFETCH(QVariant, scoven);
    QFETCH(double, sco1);
    QFETCH(double, sconto);
    f_.producer(u"E1"_s, u"SCONTI"_s);
    f_.publisher(5, u"SCONTI"_s, 30, scoven);
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("9"))}, {u"sco1"_s, storedSco1},
                                 {u"sconto"_s, storedSconto}});
    TitleLine t;
    t.ean = "9780000000011";
    t.codAri = "E1";
    t.price = "20.00";
    f_.update({t.line()});
    QCOMPARE(f_.field(u"978000000001"_s, u"sco1"_s).toDouble(), sco1);
    QCOMPARE(f_.field(u"978000000001"_s, u"sconto"_s).toDouble(), sconto);
    // The cost is worked out again from the discount that should have won: 20 - 5 = 15 when 25 is
    // kept, and 20 - 6 = 14 with the publisher's 30.
    QCOMPARE(f_.money(u"978000000001"_s, u"costo"_s), money("20") - Currency::fromDouble(20 * sco1 / 100));
}

// With the codes 1 to 57 taken, the new publisher gets 58. The new code follows the highest one in
// use and not the number of rows: publisherCodesExhausted has a single row, with code 32767, and
// finds no code left.
void TestTitleWrites::newPublisherCode()
{
    for (int c = 1; c <= 57; ++c) f_.publisher(c, u"EDITORE %1"_s.arg(c));
    f_.producer(u"E9"_s, u"NUOVO EDITORE"_s);
    TitleLine t;
    t.codAri = "E9";
    f_.update({t.line()});
    Query q = run(f_.db(), u"SELECT * FROM editori WHERE dsceditore = 'NUOVO EDITORE'"_s);
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"codeditore"_s), 58);
    QCOMPARE(q.text(u"stato"_s), u"A"_s);
    QCOMPARE(q.integer(u"codpagamento"_s), 2);
    // One blank and not an empty text. Later records read this as a publisher that names no
    // distributor.
    QCOMPARE(q.text(u"dscdistrib"_s), u" "_s);
    for (const char* zero : {"cogru", "cogrup", "cocon", "cosot", "coddistrib", "agefor"})
        QCOMPARE(q.integer(QString::fromLatin1(zero)), 0);
    QCOMPARE(q.number(u"sconto"_s), 0.0);
    QCOMPARE(q.number(u"scoven"_s), 0.0);
    QVERIFY(!q.next());
    QCOMPARE(f_.field(whole(t.ean), u"codedi"_s).toInt(), 58);
}

// With no row there is no highest code to add one to, and the numbering has to start at 1. Code 0
// would not do, because a house code below 1 counts as having no publisher.
void TestTitleWrites::firstPublisherOfAnEmptyTable()
{
    f_.producer(u"E9"_s, u"PRIMO"_s);
    TitleLine t;
    t.codAri = "E9";
    f_.update({t.line()});
    QCOMPARE(scalar(f_.db(), u"SELECT codeditore FROM editori"_s).toInt(), 1);
}

void TestTitleWrites::longNameFoundAgain()
{
    // The text of 35 characters is filled with X up to 60, well beyond the 45 that the publisher's
    // name keeps. The cut name therefore still has part of the filling, 10 of its 25 X.
    const QString name60 = u"EDITRICE CON UN NOME DAVVERO LUNGO "_s.leftJustified(60, u'X');
    // Older databases keep longer names than the service's files give.
    if (f_.engine() == Engine::Postgres)
        f_.db().execute(u"ALTER TABLE partecipanti ALTER COLUMN descrizione TYPE VARCHAR(80)"_s);
    f_.participant(u"8000000000001"_s, name60);
    TitleLine a, b;
    a.codAri = "X1";
    a.publisher = "8000000000001";
    b = a;
    b.codAri = "X2";   // another service code, the same participant
    b.ean = "9788800000019";
    f_.update({a.line(), b.line()});
    // The second record has to look for the name as it was stored, cut to 45 characters. Looking
    // for all 60 would find nothing and make a second publisher of the same name. Both service
    // codes still get a mapping row of their own.
    QCOMPARE(f_.count(u"editori"_s), 1);
    QCOMPARE(scalar(f_.db(), u"SELECT dsceditore FROM editori"_s).toString(), name60.left(45));
    QCOMPARE(f_.count(u"editori_arianna"_s), 2);
    QCOMPARE(f_.field(whole(a.ean), u"codedi"_s), f_.field(whole(b.ean), u"codedi"_s));
}

// The record's 10.00 equals the stored price, so the description, the author, the VAT code and the
// worked-out prices stay as they are. The publisher's code, the type and the service's
// availability are written even so.
void TestTitleWrites::unchangedPrice()
{
    f_.producer(u"E1"_s, u"FERMO"_s);
    f_.publisher(6, u"FERMO"_s, 30, 5.0);
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("10"))},
                                 {u"przpub"_s, QVariant::fromValue(money("9"))},
                                 {u"costo"_s, QVariant::fromValue(money("7"))},
                                 {u"desart"_s, u"VECCHIO"_s},
                                 {u"autore"_s, u"VECCHIO AUTORE"_s},
                                 {u"ivart"_s, u"22"_s},
                                 {u"tipo"_s, u"AN"_s}});
    TitleLine t;
    t.ean = "9780000000011";
    t.codAri = "E1";
    t.price = "10.00";
    t.title = "NUOVO";
    const ImportResult r = f_.update({t.line()});
    QCOMPARE(r.riepilogo.aggiornati, 1);   // counted although nothing of its price moved
    const QString c = u"978000000001"_s;
    QCOMPARE(f_.field(c, u"desart"_s).toString(), u"VECCHIO"_s);
    QCOMPARE(f_.field(c, u"autore"_s).toString(), u"VECCHIO AUTORE"_s);
    // Working the price out again would start from 10 less 5%, that is 9.50. The stored 9 shows
    // that it was left alone.
    QCOMPARE(f_.money(c, u"przpub"_s), money("9"));
    QCOMPARE(f_.money(c, u"costo"_s), money("7"));
    QCOMPARE(f_.field(c, u"ivart"_s).toString(), u"22"_s);
    QCOMPARE(f_.field(c, u"codedi"_s).toInt(), 6);
    QCOMPARE(f_.field(c, u"tipo"_s).toString(), u"KV"_s);
    QCOMPARE(f_.field(c, u"ar_dispo"_s).toString(), u"Disponibile"_s);
}

void TestTitleWrites::priceChangedWithoutHousePublisher()
{
    // A publisher of code 0 is a house code below 1: no prices worked out.
    f_.producer(u"E1"_s, u"ZERO"_s);
    // The publisher exists and has discounts, but its code 0 keeps them from being used: the four
    // prices all take the plain 13.70. Unlike in costCascade, the description also stays, although
    // the price did change.
    f_.publisher(0, u"ZERO"_s, 30, 5.0);
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("10"))},
                                 {u"sco1"_s, 12.0},
                                 {u"desart"_s, u"VECCHIO"_s},
                                 {u"codedi"_s, 44}});
    TitleLine t;
    t.ean = "9780000000011";
    t.codAri = "E1";
    t.price = "13.70";
    t.title = "NUOVO";
    f_.update({t.line()});
    const QString c = u"978000000001"_s;
    for (const QString& column : {u"prezzo"_s, u"costo"_s, u"cosmp"_s, u"przpub"_s})
        QCOMPARE(f_.money(c, column), money("13,70"));
    QCOMPARE(f_.field(c, u"sco1"_s).toDouble(), 12.0);
    QCOMPARE(f_.field(c, u"desart"_s).toString(), u"VECCHIO"_s);
    QCOMPARE(f_.field(c, u"codedi"_s).toInt(), 44);   // code 0 is not written
}

void TestTitleWrites::mappedCodeWithoutPublisherRow()
{
    // The mapping names house code 77 while the publishers table has no such row. The import
    // reports this for each record, goes on without prices of the house, and makes no publisher to
    // fill the gap.
    f_.mapping(u"E7"_s, u"SPARITO"_s, 77);
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("10"))}, {u"sco1"_s, 12.0}});
    // The first record updates a stored title and the second adds a new one, in the same import.
    // Their different prices, 14 and 8, show whether a value of the first record slips into the
    // second.
    TitleLine a, b;
    a.ean = "9780000000011";
    a.codAri = "E7";
    a.price = "14.00";
    b.ean = "9780000000028";
    b.codAri = "E7";
    b.price = "8.00";
    f_.update({a.line(), b.line()});
    QCOMPARE(f_.sink.shown.count(u"Codice editore 77 non presente in tabella EDITORI (riga 2)"_s), 1);
    QCOMPARE(f_.sink.shown.count(u"Codice editore 77 non presente in tabella EDITORI (riga 3)"_s), 1);
    for (const QString& column : {u"prezzo"_s, u"costo"_s, u"cosmp"_s, u"przpub"_s}) {
        QCOMPARE(f_.money(u"978000000001"_s, column), money("14"));
        QCOMPARE(f_.money(u"9780000000028"_s, column), money("8"));   // nothing of the record before
    }
    QCOMPARE(f_.field(u"978000000001"_s, u"sco1"_s).toDouble(), 12.0);
    // The code is above 0, so it is written even though its publisher is missing; compare code 0
    // in priceChangedWithoutHousePublisher. The name in the new title comes from the mapping row.
    QCOMPARE(f_.field(u"978000000001"_s, u"codedi"_s).toInt(), 77);
    QCOMPARE(f_.field(u"9780000000028"_s, u"tipo"_s).toString(), u"AE"_s);
    QCOMPARE(f_.field(u"9780000000028"_s, u"editore"_s).toString(), u"SPARITO"_s);
    QCOMPARE(f_.count(u"editori"_s), 0);
}

void TestTitleWrites::ariannaFields()
{
    f_.producer(u"E1"_s, u"CAMPI"_s);
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(money("10"))},
                                 {u"ar_numero"_s, 3},
                                 {u"ar_statoed"_s, u"Fuori catalogo"_s},
                                 {u"ar_dispo"_s, u"Esaurito"_s}});
    // Only the fields listed by number are filled and the others are empty, which shows what an
    // empty field does to a stored value. The price equals the stored one, so these columns are
    // written without a change of price.
    const QByteArray line = pricatRecord({{5, "9780000000011"}, {15, "E1"}, {23, "Disponibile"}, {31, "10.00"}});
    f_.update({line});
    const QString c = u"978000000001"_s;
    // An empty field is treated differently by column: the number falls back to 1 and replaces the
    // stored 3, while the state of the edition keeps its old text.
    QCOMPARE(f_.field(c, u"ar_numero"_s).toInt(), 1);                      // field 9 empty
    QCOMPARE(f_.field(c, u"ar_statoed"_s).toString(), u"Fuori catalogo"_s);   // field 20 empty keeps
    QCOMPARE(f_.field(c, u"ar_dispo"_s).toString(), u"Disponibile"_s);
    QCOMPARE(f_.field(c, u"ar_tipo"_s).toString(), u"Book"_s);
}

void TestTitleWrites::unknownCodeTwice()
{
    TitleLine a, b;
    a.codAri = "IGNOTO";
    // The copy comes before b gets its own EAN, so the two records differ in that alone and share
    // the unknown service code.
    b = a;
    b.ean = "9788800000019";
    const ImportResult r = f_.update({a.line(), b.line()});
    QVERIFY2(r.outcome == ImportResult::Outcome::Done, qPrintable(f_.sink.shown.join(u'\n')));
    // Counted by service code and not by title: the first record leaves a mapping row, and the
    // second finds it. The count of titles without a distributor below goes by record, hence 2.
    QCOMPARE(r.riepilogo.senzaEditore, 1);
    QCOMPARE(f_.count(u"editori_arianna"_s), 1);
    QCOMPARE(f_.count(u"editori"_s), 1);
    // With no name to be found for the code, the publisher is made under a single dash.
    QCOMPARE(scalar(f_.db(), u"SELECT dsceditore FROM editori"_s).toString(), u"-"_s);
    QVERIFY(f_.sink.shown.contains(u"TITOLI CON CODICE EDITORE SENZA CORRISPONDENZA: 1"_s));
    // The distributor field is empty: no participant has it.
    QCOMPARE(r.riepilogo.senzaDistributore, 2);
    QCOMPARE(f_.field(whole(a.ean), u"codistrib"_s).toInt(), 0);
    QCOMPARE(f_.field(whole(a.ean), u"distrib"_s).toString(), QString());
    QVERIFY(!f_.field(whole(a.ean), u"distrib"_s).isNull());
}

void TestTitleWrites::firstLoadUpperCase()
{
    // The two names differ only in case. The first load turns names into capitals before it looks
    // for the publisher, so the second producer finds the row made for the first instead of adding
    // another.
    f_.producer(u"P1"_s, u"rossi editore"_s);
    f_.producer(u"P2"_s, u"Rossi Editore"_s);
    TitleLine a, b;
    a.codAri = "P1";
    b.codAri = "P2";
    b.ean = "9788800000019";
    f_.firstLoad({a.line(), b.line()});
    QCOMPARE(f_.count(u"editori"_s), 1);
    QCOMPARE(scalar(f_.db(), u"SELECT dsceditore FROM editori"_s).toString(), u"ROSSI EDITORE"_s);
    QCOMPARE(scalar(f_.db(), u"SELECT dsceditore FROM editori_arianna WHERE cod_ari = 'P2'"_s).toString(),
             u"ROSSI EDITORE"_s);
    QCOMPARE(f_.field(whole(a.ean), u"editore"_s).toString(), u"ROSSI EDITORE"_s);
    // The first load leaves the service's fields of a new title empty.
    QVERIFY(f_.field(whole(a.ean), u"ar_dispo"_s).isNull());
    QVERIFY(f_.field(whole(a.ean), u"ar_numero"_s).isNull());
}

void TestTitleWrites::newPublisherNamesNoDistributor()
{
    // A publisher made by an import holds one blank as its distributor: the
    // title takes the participant's name.
    f_.producer(u"E1"_s, u"NUOVA CASA"_s);
    f_.participant(u"8000000000009"_s, u"MESSAGGERIE"_s);
    TitleLine t;
    t.codAri = "E1";
    t.distributor = "8000000000009";
    f_.update({t.line()});
    QCOMPARE(f_.field(whole(t.ean), u"distrib"_s).toString(), u"MESSAGGERIE"_s);
    // The code 9999 goes with a distributor's name, be it from the participant, as here, or from
    // the house's row, as in theServicesExample. Without a name the code is 0, as in
    // unknownCodeTwice.
    QCOMPARE(f_.field(whole(t.ean), u"codistrib"_s).toInt(), 9999);
}

void TestTitleWrites::publisherCodesExhausted()
{
    // 32767 is the highest code a publisher can get, so the next new one has none. The record is
    // then discarded whole: no title, no mapping row and no publisher, only the message and the
    // count.
    f_.publisher(32767, u"ULTIMO"_s);
    f_.producer(u"E1"_s, u"UNO DI TROPPO"_s);
    TitleLine t;
    t.codAri = "E1";
    const ImportResult r = f_.update({t.line()});
    QCOMPARE(r.riepilogo.scartati, 1);
    QCOMPARE(r.riepilogo.nuovi, 0);
    QVERIFY(f_.sink.shown.contains(
        u"Codici editore esauriti: l'editore UNO DI TROPPO non può essere creato, titolo non elaborato (riga 2)"_s));
    QCOMPARE(f_.count(u"articoli"_s), 0);
    QCOMPARE(f_.count(u"editori_arianna"_s), 0);
    QCOMPARE(f_.count(u"editori"_s), 1);
}

void TestTitleWrites::rollbackForgetsTheBatch()
{
    // Calls the writer as an import does: load() once, then for each record the publisher, the
    // distributor and the title, then write(). The database and the writer's memory are committed
    // or rolled back separately, and this test checks that the two stay in step.
    TitleWrites w(f_.db(), ImportMode::Update, CatalogueFixture::kToday);
    w.load();
    TitleLine t;
    t.codAri = "E1";
    const Exchange::Pricat::Line record(t.line());
    {
        // The transaction ends with this scope, and without a commit() that means a rollback. The
        // writer doesn't learn of it by itself, so w.rollback() has to follow.
        Transaction tx(f_.db());
        QCOMPARE(w.resolvePublisher(record).code, 1);
        w.lookupDistributor(record);
        QVERIFY(w.addTitle(u"978881234567"_s, record, w.resolvePublisher(record), {},
                           recordNumbers(record, ImportMode::Update), 2));
        w.write();
        // dropped: rolled back
    }
    w.rollback();
    QCOMPARE(f_.count(u"editori"_s), 0);
    QCOMPARE(f_.count(u"articoli"_s), 0);
    // The counts of the dropped batch must go too, or the next one would report the same code
    // twice.
    QCOMPARE(w.withoutPublisher(), 0);
    QCOMPARE(w.withoutDistributor(), 0);
    // The next batch makes the publisher and its mapping row again, under the same code.
    Transaction tx(f_.db());
    // If the writer still remembered the publisher of the dropped batch, it would hand out a code
    // whose rows no longer exist. Code 1 is free again and is given a second time, with its rows
    // made anew.
    QCOMPARE(w.resolvePublisher(record).code, 1);
    tx.commit();
    // Comes after the database's commit, so that the writer keeps as known only what is really
    // stored.
    w.commit();
    QCOMPARE(w.withoutPublisher(), 1);
    QCOMPARE(f_.count(u"editori_arianna"_s), 1);
}

QTEST_GUILESS_MAIN(TestTitleWrites)
#include "tst_titlewrites.moc"
