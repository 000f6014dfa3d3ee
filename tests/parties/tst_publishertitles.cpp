// The publisher's conditions carried into its titles: the cost, the public
// price with its own bands (the exact four-decimal fraction), blocked titles,
// and the editor's button that saves the publisher and runs the update.

#include "partners.h"
#include "parties/for05.h"
#include "parties/publishertitles.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Takes a decimal comma, as in "8,4", and dereferences the parse result without a check, so pass
// it literals that are sure to parse.
Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace

// Two rule tests feed prezzoPubblicoEditore and costoEditore with plain numbers; the others seed
// titles with addTitle, run aggiornaTitoliEditore directly or through the For05 window, and read
// the columns back with field. The publisher ADELPHI and two distributors are inserted afresh by
// init, so a test adds its own titles and relies on nothing an earlier one stored.
class TestPublisherTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { p_.tearDown(); }
    void publicPrice_data();
    void publicPrice();
    void cost_data();
    void cost();
    void changesExactlyThePublishersTitles();
    void editorButton();
    void emptyNameRefused();
    void publisherWithoutTitlesStaysOpen();

private:
    void addTitle(const QString& code, const QVariant& editore, const QVariant& prezzo, const QVariant& codafo);
    QVariant field(const QString& code, const char* column)
    {
        // A column name cannot be a bound parameter, so it goes into the SQL text and must be a
        // literal of the test; the title code is bound.
        return p_.value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(QString::fromLatin1(column)), {{u"c"_s, code}});
    }
    Partners p_;
};

void TestPublisherTitles::initTestCase()
{
    if (!p_.setUp()) QSKIP(qPrintable(p_.skipReason()));
}

void TestPublisherTitles::init()
{
    p_.reset();
    run(p_.db(), u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    // Titles start at distributor 5 and the publisher is at 4, so a changed distributor shows in
    // both the code and the name.
    run(p_.db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (4, 'MESSAGGERIE', 'A'), "
                 "(5, 'FASTBOOK', 'A')"_s);
    run(p_.db(), u"INSERT INTO editori (codeditore, dsceditore, stato, sconto, scoven, coddistrib, dscdistrib, "
                 "codpagamento) VALUES (1, 'ADELPHI', 'A', 30, 5, 4, 'MESSAGGERIE', 30)"_s);
    p_.session->settings.flag_arrot_prezzi = 1;
}

// Fills the columns the update may write with values it would not produce here: discount 7,
// purchase discount 1, public price 99, cost 88, distributor 5. A title left alone is then told
// from one rewritten with 5, 30, 11.50, 8.40 and 4.
void TestPublisherTitles::addTitle(const QString& code, const QVariant& editore, const QVariant& prezzo,
                                   const QVariant& codafo)
{
    insertRow(p_.db(), u"articoli"_s,
              {{u"codart"_s, code}, {u"desart"_s, code}, {u"editore"_s, editore}, {u"prezzo"_s, prezzo},
               {u"codafo"_s, codafo}, {u"sconto"_s, 7.0}, {u"sco1"_s, 1.0},
               {u"przpub"_s, QVariant::fromValue(money("99"))}, {u"costo"_s, QVariant::fromValue(money("88"))},
               {u"codistrib"_s, 5}, {u"distrib"_s, u"FASTBOOK"_s}});
}

void TestPublisherTitles::publicPrice_data()
{
    QTest::addColumn<QString>("cover");
    // Prices and discounts travel as text so that Currency parses the exact decimals; a double
    // could not hold 9.31 or 9.3101 exactly.
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.00 less 5: 11.40 to 11.50") << u"12"_s << u"5"_s << true << u"11,5"_s;
    QTest::newRow("8.00 less 5: 7.60 to 7.80") << u"8"_s << u"5"_s << true << u"7,8"_s;
    QTest::newRow("8.00 less 20: 6.40 to 6.50") << u"8"_s << u"20"_s << true << u"6,5"_s;
    QTest::newRow("10.60: whole part 10, first table") << u"10,6"_s << u"0"_s << true << u"10,8"_s;
    QTest::newRow("11.40: second table") << u"11,4"_s << u"0"_s << true << u"11,5"_s;
    QTest::newRow("10.00 less 15: 8.50 stays") << u"10"_s << u"15"_s << true << u"8,5"_s;
    QTest::newRow("20.00 less 15: 17.00 stays") << u"20"_s << u"15"_s << true << u"17"_s;
    QTest::newRow("9.90 to 10.00") << u"9,9"_s << u"0"_s << true << u"10"_s;
    QTest::newRow("9.31 stays: 0.31 is a bound, compared exactly") << u"9,31"_s << u"0"_s << true << u"9,31"_s;
    QTest::newRow("9.81 stays: 0.81 is a bound") << u"9,81"_s << u"0"_s << true << u"9,81"_s;
    // 0.3101 is just above the bound 0.31 and moves up to 0.50. Cut to cents first, it would be
    // 0.31 and stay, so the comparison needs the four decimals.
    QTest::newRow("9.3101 above the bound") << u"9,3101"_s << u"0"_s << true << u"9,5"_s;
    QTest::newRow("12.50 stays") << u"12,5"_s << u"0"_s << true << u"12,5"_s;
    QTest::newRow("cover price 0") << u"0"_s << u"15"_s << true << u"0"_s;
    // 9.99 x 0.85 = 8.4915: without rounding the price is not even brought to cents.
    QTest::newRow("not rounded: four decimals") << u"9,99"_s << u"15"_s << false << u"8,4915"_s;
    QTest::newRow("not rounded: 12.00 less 5") << u"12"_s << u"5"_s << false << u"11,4"_s;
}

void TestPublisherTitles::publicPrice()
{
    QFETCH(QString, cover);
    QFETCH(QString, discount);
    QFETCH(bool, rounded);
    QFETCH(QString, expected);
    QCOMPARE(Parties::prezzoPubblicoEditore(*Currency::parse(cover), *Currency::parse(discount), rounded), *Currency::parse(expected));
}

void TestPublisherTitles::cost_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.00 less 30") << u"12"_s << 30.0 << u"8,4"_s;
    QTest::newRow("to the cent") << u"9,99"_s << 33.0 << u"6,69"_s;
    // 10.25 x 0.50 = 5.125 lies halfway between two cents and goes to the even one, 5.12; rounding
    // half up would give 5.13.
    QTest::newRow("a half cent to even") << u"10,25"_s << 50.0 << u"5,12"_s;
    QTest::newRow("cover price 0") << u"0"_s << 30.0 << u"0"_s;
}

void TestPublisherTitles::cost()
{
    QFETCH(QString, cover);
    QFETCH(double, discount);
    QFETCH(QString, expected);
    QCOMPARE(Parties::costoEditore(*Currency::parse(cover), discount), *Currency::parse(expected));
}

void TestPublisherTitles::changesExactlyThePublishersTitles()
{
    const QVariant twelve = QVariant::fromValue(money("12"));
    addTitle(u"FREE"_s, u"ADELPHI"_s, twelve, QString());
    addTitle(u"BLOCKED"_s, u"ADELPHI"_s, twelve, u"XXXXXXXXXX"_s);
    // A NULL mark must count as not blocked. In SQL a plain comparison with NULL is not true, so a
    // condition written as "differs from the mark" would miss this title.
    addTitle(u"NULLMARK"_s, u"ADELPHI"_s, twelve, QVariant());
    addTitle(u"NOPRICE"_s, u"ADELPHI"_s, QVariant(), QString());
    addTitle(u"OTHER"_s, u"Adelphi"_s, twelve, QString());
    addTitle(u"NONE"_s, QString(), twelve, QString());
    int calls = 0;
    Parties::CondizioniEditore c{u"ADELPHI"_s, 30, money("5"), 4, u"MESSAGGERIE"_s, true};
    // The callback runs once per title, with done going 1, 2, 3, 4 and total fixed at 4: the
    // blocked and the unpriced title count too. A QCOMPARE that fails inside the lambda leaves the
    // lambda and not the test, though the test is still marked as failed.
    QCOMPARE(Parties::aggiornaTitoliEditore(p_.db(), c, [&calls](int done, int total) {
                 ++calls;
                 QCOMPARE(total, 4);
                 QCOMPARE(done, calls);
             }),
             4);
    QCOMPARE(calls, 4);
    for (const QString& code : {u"FREE"_s, u"NULLMARK"_s}) {
        QCOMPARE(currencyFromVariant(field(code, "costo")), money("8,4"));
        QCOMPARE(field(code, "sco1").toDouble(), 30.0);
        QCOMPARE(field(code, "sconto").toDouble(), 5.0);
        // 12.00 less 5 is 11.40, which the rounding brings to 11.50.
        QCOMPARE(currencyFromVariant(field(code, "przpub")), money("11,5"));
        QCOMPARE(field(code, "codistrib").toInt(), 4);
        QCOMPARE(field(code, "distrib").toString(), u"MESSAGGERIE"_s);
    }
    // Blocked: its discount and public price stay; cost and distributor follow.
    QCOMPARE(field(u"BLOCKED"_s, "sconto").toDouble(), 7.0);
    QCOMPARE(currencyFromVariant(field(u"BLOCKED"_s, "przpub")), money("99"));
    QCOMPARE(currencyFromVariant(field(u"BLOCKED"_s, "costo")), money("8,4"));
    QCOMPARE(field(u"BLOCKED"_s, "sco1").toDouble(), 30.0);
    QCOMPARE(field(u"BLOCKED"_s, "distrib").toString(), u"MESSAGGERIE"_s);
    // No cover price: priced 0.
    QCOMPARE(currencyFromVariant(field(u"NOPRICE"_s, "costo")), Currency());
    QCOMPARE(currencyFromVariant(field(u"NOPRICE"_s, "przpub")), Currency());
    // Other spellings and titles without a publisher are not the publisher's.
    for (const QString& code : {u"OTHER"_s, u"NONE"_s}) {
        QCOMPARE(field(code, "sconto").toDouble(), 7.0);
        QCOMPARE(currencyFromVariant(field(code, "costo")), money("88"));
        QCOMPARE(field(code, "distrib").toString(), u"FASTBOOK"_s);
    }
    // An empty or blank name names no title, not even one stored blank.
    addTitle(u"BLANK"_s, u"   "_s, twelve, QString());
    // NONE stores an empty publisher and BLANK three spaces, so a bare equality could match them
    // and rewrite titles that belong to no publisher. The update must return 0 for both names.
    for (const QString& name : {QString(), u"   "_s}) {
        c.editore = name;
        QCOMPARE(Parties::aggiornaTitoliEditore(p_.db(), c), 0);
    }
    QCOMPARE(field(u"NONE"_s, "distrib").toString(), u"FASTBOOK"_s);
    QCOMPARE(field(u"BLANK"_s, "distrib").toString(), u"FASTBOOK"_s);
}

void TestPublisherTitles::editorButton()
{
    addTitle(u"FREE"_s, u"ADELPHI"_s, QVariant::fromValue(money("8")), QString());
    For05* w = p_.open<For05>("for05", {{u"cod_editore"_s, 1}});
    QVERIFY(w->Command2);
    QCOMPARE(w->Command2->toolTip(), u"Aggiorna sconti e Dsitributore  su tutti i Testi dell'Editore"_s);
    // No: nothing moves.
    w->sco1w->setText(u"25"_s);
    w->Command2->click();
    QCOMPARE(p_.msgs.lastPrompt(), u"Sei sicuro di voler aggiornare sconti e distributori di questo editore ..."_s);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QCOMPARE(field(u"FREE"_s, "sco1").toDouble(), 1.0);

    p_.msgs.answers = {Msg::AnswerYes};
    w->scovenw->clear();
    w->Command2->click();
    QCOMPARE(p_.msgs.shown.size(), 2);
    // The publisher is saved first, the empty sale discount as 0.
    QCOMPARE(p_.value(u"SELECT sconto FROM editori WHERE codeditore = 1"_s).toDouble(), 25.0);
    QCOMPARE(p_.value(u"SELECT scoven FROM editori WHERE codeditore = 1"_s).toDouble(), 0.0);
    // 8.00 less the 25 typed in the window is 6.00.
    QCOMPARE(currencyFromVariant(field(u"FREE"_s, "costo")), money("6"));
    QCOMPARE(field(u"FREE"_s, "sconto").toDouble(), 0.0);
    QCOMPARE(currencyFromVariant(field(u"FREE"_s, "przpub")), money("8"));
    QCOMPARE(field(u"FREE"_s, "distrib").toString(), u"MESSAGGERIE"_s);
    // deleteLater takes effect when its event is delivered; sending those events now lets the next
    // check see the window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p_.isOpen("for05"));
}

void TestPublisherTitles::emptyNameRefused()
{
    // This title has an empty publisher, so an update run with the cleared name could match it.
    addTitle(u"NONE"_s, QString(), QVariant::fromValue(money("8")), QString());
    For05* w = p_.open<For05>("for05", {{u"cod_editore"_s, 1}});
    w->nameBox->clear();
    p_.msgs.answers = {Msg::AnswerYes};
    w->aggiornaTitoli();
    QCOMPARE(p_.msgs.shown.size(), 2);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    QCOMPARE(field(u"NONE"_s, "distrib").toString(), u"FASTBOOK"_s);
    QCOMPARE(p_.value(u"SELECT dsceditore FROM editori WHERE codeditore = 1"_s).toString(), u"ADELPHI"_s);
    QVERIFY(p_.isOpen("for05"));
}

// With no titles to update the publisher is still saved, but the window stays open, unlike in
// editorButton. The posted deletions are delivered before the last check, since a window waiting
// to be deleted could otherwise still look open.
void TestPublisherTitles::publisherWithoutTitlesStaysOpen()
{
    For05* w = p_.open<For05>("for05", {{u"cod_editore"_s, 1}});
    w->sco1w->setText(u"40"_s);
    p_.msgs.answers = {Msg::AnswerYes};
    w->aggiornaTitoli();
    QCOMPARE(p_.value(u"SELECT sconto FROM editori WHERE codeditore = 1"_s).toDouble(), 40.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p_.isOpen("for05"));
}

QTEST_MAIN(TestPublisherTitles)
#include "tst_publishertitles.moc"
