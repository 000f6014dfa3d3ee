// Inventories reaching the titles' stock, on both engines: the confirmation
// with its report, the deletion of lines and of whole documents giving the
// copies back, and the zeroing of the counters before a count; two
// workstations confirming one document at once on PostgreSQL.

#include "core/clock.h"
#include "db/claim.h"
#include "inventoryfixture.h"
#include "workstations.h"

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {
// This code is also written out in the locking queries handed to atOnceHeld(); if it changes here,
// it has to change there too, or those queries hold no row.
const QString kTitolo = u"9788800000011"_s;
const QString kAltro = u"9788800000028"_s;

// What a title knows of its copies: qinv counted, qgia in stock, usato used; valgia is the value
// of the stock and cosmp its average cost. At 12 copies worth 300000 the average is 25000, that is
// 2,50.
struct Stato {
    qint64 qinv = 0, qgia = 0, usato = 0;
    qint64 valgia = 0, cosmp = 0;   // ten-thousandths
};
} // namespace
// Lets a Stato be a column of the test data tables. It stands at global scope, outside the unnamed
// namespace, as the macro requires.
Q_DECLARE_METATYPE(Stato)

class TestInventoryStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }
    void confirmation_data();
    void confirmation();
    void confirmationReport();
    void confirmationWithoutLines();
    void confirmationRefused();
    void confirmationFailingMidwayWritesNothing();
    void twoWorkstationsConfirmOnce();
    void twoWorkstationsDelete_data();
    void twoWorkstationsDelete();
    void deleteLineWhileConfirming();
    void deleteLine_data();
    void deleteLine();
    void costRefreshOfAConfirmedCount();
    void costRefreshWhileConfirming();
    void deleteMissingLine();
    void deleteDocument_data();
    void deleteDocument();
    void variationTakenBack_data();
    void variationTakenBack();
    void zeroing_data();
    void zeroing();
    void zeroingAtTwoWorkstations();
    void recount_data();
    void recount();
    void recountNeedsAStartDate();
    void snapshots_data();
    void snapshots();

private:
    Database& db() { return inst_->db(); }
    void titolo(const QString& code, const Stato& s, qint64 costo = 25000, const QString& tipges = u"M"_s)
    {
        // Deletes the title before inserting it, so a test can replace the one that init() made.
        // costo is the title's own cost and s.cosmp the average of its stock; several tests keep
        // them apart to see which of the two is used.
        run(db(), u"DELETE FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
        insertRow(db(), u"articoli"_s,
                  {{u"codart"_s, code}, {u"desart"_s, u"TITOLO"_s}, {u"qinv"_s, s.qinv}, {u"qgia"_s, s.qgia},
                   {u"usato"_s, s.usato}, {u"valgia"_s, s.valgia}, {u"cosmp"_s, s.cosmp}, {u"costo"_s, costo},
                   {u"tipges"_s, tipges}});
    }
    Stato stato(const QString& code)
    {
        Query q = run(db(), u"SELECT qinv, qgia, usato, valgia, cosmp FROM articoli WHERE codart = :c"_s,
                      {{u"c"_s, code}});
        // A title that does not exist reads as all zeros, so a comparison with zeros does not by
        // itself show that the title is there.
        if (!q.next()) return {};
        return Stato{q.integer(u"qinv"_s), q.integer(u"qgia"_s), q.integer(u"usato"_s), q.integer(u"valgia"_s),
                     q.integer(u"cosmp"_s)};
    }
    void testata(qint32 numero, const QVariant& regis = QVariant(QMetaType::fromType<QString>()))
    {
        // Without a second argument regis is null, a document still to be confirmed; "R" marks a
        // confirmed one.
        insertRow(db(), u"invte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"tipodoc"_s, u"INVENTARIO"_s},
                   {u"regis"_s, regis}});
    }
    void riga(qint32 numero, qint32 bns, const QString& code, double q, qint64 prezzo,
              const QVariant& costof = QVariant(QMetaType::fromType<qint64>()), const QString& bflag1 = u"V"_s,
              const QString& tipmov = u"AR"_s)
    {
        // The defaults describe an entered line ("V") that moves a title ("AR") and has no
        // finished cost. "E" is a line already posted and "NO" a note, which moves no stock.
        insertRow(db(), u"invmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, bns},
                   {u"articoli"_s, code}, {u"descrizione"_s, u"RIGA %1"_s.arg(bns)}, {u"quantita"_s, q},
                   {u"prezzo"_s, prezzo}, {u"costof"_s, costof}, {u"tipmov"_s, tipmov}, {u"bflag1"_s, bflag1}});
    }
    QString regis(qint32 numero)
    {
        // A null regis reads as empty text, so an unconfirmed document compares equal to
        // QString().
        return scalar(db(), u"SELECT COALESCE(regis, '') FROM invte WHERE codutente = 1 AND anno = 2026 AND numero = :n"_s,
                      {{u"n"_s, numero}})
            .toString();
    }
    QStringList flags(qint32 numero)
    {
        // One entry for each line still in the document, in line order; an empty list therefore
        // means that all its lines are gone.
        QStringList out;
        for (Query q = run(db(), u"SELECT bflag1 FROM invmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n ORDER BY bns"_s,
                           {{u"n"_s, numero}});
             q.next();)
            out << q.text(u"bflag1"_s);
        return out;
    }
    static void compareStato(const Stato& got, const Stato& want)
    {
        // A failed QCOMPARE leaves this helper, not the test that called it: the test is marked as
        // failed, yet its next statements still run. The fields after the first difference are not
        // compared.
        QCOMPARE(got.qinv, want.qinv);
        QCOMPARE(got.qgia, want.qgia);
        QCOMPARE(got.usato, want.usato);
        QCOMPARE(got.valgia, want.valgia);
        QCOMPARE(got.cosmp, want.cosmp);
    }

    FixedClock clock_{kOggiInventario};
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestInventoryStock::initTestCase()
{
    schema_ = App::companySchema();
    // One installation serves all the tests and init() puts the data back before each of them. A
    // skip here skips the whole class.
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillInventoryData(db());
}

void TestInventoryStock::init()
{
    // Runs before every test and every data row. The starting point of most sums below is kTitolo
    // with 12 copies worth 30,00 at 2,50, of which 10 counted, and kAltro with nothing.
    resetInventories(db());
    titolo(kTitolo, Stato{10, 12, 0, 300000, 25000});
    titolo(kAltro, Stato{0, 0, 0, 0, 0});
}

// Lines as (code, copies, cost) triples.
using Righe = QList<std::tuple<QString, double, qint64>>;

void TestInventoryStock::confirmation_data()
{
    QTest::addColumn<Righe>("lines");
    QTest::addColumn<bool>("usati");
    QTest::addColumn<Stato>("expected");
    // 5 x 2,50 = 12,50 on top of 30,00 gives 42,50 for 17 copies, still 2,50 each.
    QTest::newRow("new copies added to the counters")
        << Righe{{kTitolo, 5, 25000}} << false << Stato{15, 17, 0, 425000, 25000};
    // 3 x 2,50 = 7,50 makes 37,50 for 15 copies. Used copies enter the count and the stock like
    // new ones and are noted in usato as well.
    QTest::newRow("used copies counted as used too")
        << Righe{{kTitolo, 3, 25000}} << true << Stato{13, 15, 3, 375000, 25000};
    // The average cost follows the value: 46,50 / 19.
    QTest::newRow("one title on two lines summed, each at its cost")
        << Righe{{kTitolo, 5, 25000}, {kTitolo, 2, 20000}} << false << Stato{17, 19, 0, 465000, 24474};
    // 7 copies worth 98,00 at the average 14,000 (the title's cost 15,000
    // holds a transport charge): one found missing leaves at 14,000.
    QTest::newRow("copies found missing leave at the average cost")
        << Righe{{kAltro, -1, 150000}} << false << Stato{-1, 6, 0, 840000, 140000};
    // To the cent from the average, the average staying: 6 x 14,0003.
    QTest::newRow("missing copies: the value to the cent, the average stays")
        << Righe{{kLibroDue, -1, 150000}} << false << Stato{-1, 6, 0, 840000, 140003};
}

void TestInventoryStock::confirmation()
{
    QFETCH(Righe, lines);
    QFETCH(bool, usati);
    QFETCH(Stato, expected);
    // The two titles for the rows with missing copies: an average of about 14,00 against a cost of
    // 15,00, so that using the wrong one shows in the value.
    titolo(kAltro, Stato{0, 7, 0, 980000, 140000}, 150000);
    titolo(kLibroDue, Stato{0, 7, 0, 980000, 140003}, 150000);
    // Only the title of the first line is compared, so a data row has to keep all its lines on one
    // title.
    const QString code = std::get<0>(lines.first());
    const Stato before = stato(code);
    testata(12);
    qint32 bns = 0;
    // The cost goes into prezzo and costof stays null; the confirmation then posts the line at
    // prezzo.
    for (const auto& [c, q, cost] : lines) riga(12, ++bns, c, q, cost);
    const EsitoConferma e = conferma(db(), clock_, 1, 2026, 12, usati);
    QVERIFY(!e.refusal);
    // Lines are counted, not titles: two lines of one title count as 2.
    QCOMPARE(e.righe, int(lines.size()));
    compareStato(stato(code), expected);
    QCOMPARE(regis(12), u"R"_s);
    QCOMPARE(flags(12), QStringList(lines.size(), u"E"_s));
    // The lines deleted again give the title back as it was (used copies stay used).
    if (usati) return;
    // From 46,50 the two lines take off 12,50 and 4,00, back to 30,00 for 12 copies. A line of -1
    // gives its copy back at the average: 7 x 14,0003 = 98,0021, to the cent the 98,00 of before.
    for (qint32 b = 1; b <= bns; ++b) QVERIFY(cancellaRiga(db(), clock_, 1, 2026, 12, b));
    compareStato(stato(code), before);
}

void TestInventoryStock::confirmationReport()
{
    testata(12);
    // Codes 9780000000040 and 9780000000060 belong to no title here, so their lines have nothing
    // to be posted to and go into the report.
    riga(12, 1, u"9780000000040"_s, 4, 10000);
    riga(12, 2, kTitolo, 1, 25000);      // same cost: not reported
    riga(12, 3, kAltro, 2, 30000);       // the title costs 2,50
    riga(12, 4, u"9780000000060"_s, 6, 10000);
    // A note line without a code: it is not reported as a missing title, but it is marked like the
    // others.
    riga(12, 5, QString(), 0, 0, QVariant(QMetaType::fromType<qint64>()), u"V"_s, u"NO"_s);
    const EsitoConferma e = conferma(db(), clock_, 1, 2026, 12, false);
    QVERIFY(!e.refusal);
    QCOMPARE(e.mancanti.size(), 2);
    QCOMPARE(e.mancanti[0].codice, u"9780000000040"_s);
    QCOMPARE(e.mancanti[0].quantita, 4);
    // totale runs on from line to line: 4 after the first missing title, then 4 + 6 = 10.
    QCOMPARE(e.mancanti[0].totale, 4);
    QCOMPARE(e.mancanti[1].quantita, 6);
    QCOMPARE(e.mancanti[1].totale, 10);
    QCOMPARE(e.differenze.size(), 1);
    QCOMPARE(e.differenze[0].codice, kAltro);
    // prezzo is the cost on the line and costo the one on the title, 3,00 against 2,50. The line
    // of kTitolo agrees with its title and is left out.
    QCOMPARE(e.differenze[0].prezzo, Currency::fromDouble(3));
    QCOMPARE(e.differenze[0].costo, Currency::fromDouble(2.5));
    // Missing titles' lines are marked all the same, so they are never posted later.
    QCOMPARE(flags(12), QStringList(5, u"E"_s));
    // A difference in cost is reported but does not stop the posting, which goes by the line: 2 x
    // 3,00 = 6,00.
    compareStato(stato(kAltro), Stato{2, 2, 0, 60000, 30000});
}

void TestInventoryStock::confirmationWithoutLines()
{
    testata(12);
    // Having no lines is no reason to refuse: the head is marked as confirmed and the stock stays
    // as it was.
    const EsitoConferma e = conferma(db(), clock_, 1, 2026, 12, false);
    QVERIFY(!e.refusal);
    QCOMPARE(e.righe, 0);
    QCOMPARE(regis(12), u"R"_s);
    compareStato(stato(kTitolo), Stato{10, 12, 0, 300000, 25000});
}

void TestInventoryStock::confirmationRefused()
{
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    QVERIFY(!conferma(db(), clock_, 1, 2026, 12, false).refusal);
    // A second run (another workstation, a stale editor) posts nothing again.
    const EsitoConferma again = conferma(db(), clock_, 1, 2026, 12, false);
    QVERIFY(again.refusal);
    QCOMPARE(again.refusal->message, kGiaConfermato);
    // Still the result of one posting, 10 + 5 counted and 12 + 5 in stock.
    compareStato(stato(kTitolo), Stato{15, 17, 0, 425000, 25000});

    // A number with no head gets a refusal of its own, different from that of a document already
    // confirmed.
    const EsitoConferma missing = conferma(db(), clock_, 1, 2026, 77, false);
    QVERIFY(missing.refusal);
    QCOMPARE(missing.refusal->message, kInventarioInesistente);
}

void TestInventoryStock::confirmationFailingMidwayWritesNothing()
{
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    riga(12, 2, kAltro, 2, 25000);
    bool thrown = false;
    try {
        // The progress callback throws at step 2, part of the way through. The exception must
        // reach the caller, and whatever the confirmation had written must be undone, including
        // the marks on the lines and on the head.
        conferma(db(), clock_, 1, 2026, 12, false, [](int n, int, const QString&) {
            if (n == 2) throw std::runtime_error("stop");
        });
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(regis(12), QString());
    QCOMPARE(flags(12), (QStringList{u"V"_s, u"V"_s}));
    // The first line's 5 copies are not in stock either: the document is posted whole or not at
    // all.
    compareStato(stato(kTitolo), Stato{10, 12, 0, 300000, 25000});
}

// Two workstations confirm document 12 at the same moment, both having read
// it unconfirmed: one posts the count, the other is told another workstation
// just did, so the title takes the 5 counted copies once.
void TestInventoryStock::twoWorkstationsConfirmOnce()
{
    // The test depends on two connections waiting for each other's row locks, so it runs on
    // PostgreSQL only.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    riga(12, 2, kAltro, 2, 25000);
    EsitoConferma got[2];
    // Each workstation works on its own connection and writes only its own element of got, so the
    // two share no result. The query names the row of a title that both confirmations need.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM articoli WHERE codart = '9788800000011' FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = conferma(own, clock_, 1, 2026, 12, false); });
    // Checked before the results: a call that ended in an error leaves its element of got without
    // a refusal, which would be taken for a success below.
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Exactly one of the two went through. Which one is not fixed, so the refused one is picked
    // out afterwards.
    QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
    const EsitoConferma& refused = got[0].refusal ? got[0] : got[1];
    QCOMPARE(refused.refusal->message, kPresoAltrove);
    QCOMPARE(refused.refusal->style, int(Msg::Critical));
    QCOMPARE(refused.righe, 0);
    compareStato(stato(kTitolo), Stato{15, 17, 0, 425000, 25000});
    // 2 x 2,50 = 5,00, posted once like the other title.
    compareStato(stato(kAltro), Stato{2, 2, 0, 50000, 25000});
    QCOMPARE(regis(12), u"R"_s);
    QCOMPARE(flags(12), (QStringList{u"E"_s, u"E"_s}));
}

// Two workstations delete the same confirmed count at once, a line or the
// whole document: 15 copies worth 170,00 with 5 counted at 14,00 go back to
// 10 / 100,00 once; the second is told the document changed meanwhile.
void TestInventoryStock::twoWorkstationsDelete_data()
{
    QTest::addColumn<bool>("documento");
    QTest::newRow("Cancella riga") << false;
    QTest::newRow("Elimina") << true;
}

void TestInventoryStock::twoWorkstationsDelete()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    QFETCH(bool, documento);
    // 1700000 / 15 = 113333. The line has no finished cost, so its 5 copies leave at the 14,00 of
    // its price: 170,00 - 70,00 = 100,00.
    titolo(kTitolo, Stato{5, 15, 0, 1700000, 113333});
    testata(12, u"R"_s);
    riga(12, 1, kTitolo, 5, 140000, QVariant(QMetaType::fromType<qint64>()), u"E"_s);
    std::optional<Refusal> got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788800000011' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       // The local bool documento hides the function of the same
                                       // name, so the function needs the :: here.
                                       got[which] = documento ? cancellaDocumento(own, clock_, ::documento(12)).refusal
                                                              : cancellaRiga(own, clock_, 1, 2026, 12, 1).refusal;
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(!got[0]) + int(!got[1]), 1);
    const Refusal& refused = got[0] ? *got[0] : *got[1];
    QCOMPARE(refused.message, kModificatoAltrove);
    QCOMPARE(refused.style, int(Msg::Critical));
    const Stato after = stato(kTitolo);
    QCOMPARE(after.qinv, 0);
    QCOMPARE(after.qgia, 10);
    QCOMPARE(after.valgia, 1000000);
    // The line is gone in both cases, as deleting the document takes its lines with it.
    QVERIFY(flags(12).isEmpty());
}

// A line deleted while another workstation confirms the document: no
// deadlock, no database error; whichever goes first, the deleted line's
// copies are not in stock and the other line's are.
void TestInventoryStock::deleteLineWhileConfirming()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    riga(12, 2, kAltro, 2, 25000);
    bool done[2] = {false, false};
    // The row held here is the head of the document, common to both operations, and not a title.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM invte WHERE codutente = 1 AND anno = 2026 AND numero = 12 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       done[which] = which == 0 ? conferma(own, clock_, 1, 2026, 12, false).ok()
                                                                : bool(cancellaRiga(own, clock_, 1, 2026, 12, 2));
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(done[0]);
    QVERIFY(done[1]);
    compareStato(stato(kTitolo), Stato{15, 17, 0, 425000, 25000});
    // The average cost is left out of the comparison because it depends on who goes first. Deleted
    // before the posting, the line leaves it at 0; posted and then taken back, the stock returns
    // to zero but the average of 2,50 remains.
    const Stato altro = stato(kAltro);
    QCOMPARE(altro.qinv, 0);
    QCOMPARE(altro.qgia, 0);
    QCOMPARE(altro.valgia, 0);
    QCOMPARE(flags(12), QStringList{u"E"_s});
    QCOMPARE(regis(12), u"R"_s);
}

void TestInventoryStock::deleteLine_data()
{
    QTest::addColumn<Stato>("before");
    QTest::addColumn<QString>("bflag1");
    QTest::addColumn<QString>("tipmov");
    QTest::addColumn<QVariant>("costof");
    QTest::addColumn<Stato>("expected");
    const QVariant none(QMetaType::fromType<qint64>());
    // 5 x 2,00 = 10,00 off 40,00 leaves 30,00 for 12 copies, so the average goes back up to 2,50.
    QTest::newRow("confirmed line at its finished cost")
        << Stato{15, 17, 0, 400000, 20000} << u"E"_s << u"AR"_s << QVariant(qint64(20000)) << Stato{10, 12, 0, 300000, 25000};
    // With no copies left there is nothing to divide by, so the average stays at 1,80 and the
    // value becomes 0.
    QTest::newRow("stock to zero keeps the average cost")
        << Stato{5, 5, 0, 100000, 18000} << u"E"_s << u"AR"_s << QVariant(qint64(20000)) << Stato{0, 0, 0, 0, 18000};
    // Without costof the price of 2,50 is used: 40,00 - 12,50 = 27,50; 275000 / 12 = 22916,7,
    // which rounds to 22917. The used copies are not touched.
    QTest::newRow("no finished cost: off at the posted cost")
        << Stato{15, 17, 2, 400000, 20000} << u"E"_s << u"AR"_s << none << Stato{10, 12, 2, 275000, 22917};
    // A line flagged "V" was never posted, so there is nothing to take back from the stock.
    QTest::newRow("entered line moves nothing")
        << Stato{15, 17, 0, 400000, 20000} << u"V"_s << u"AR"_s << QVariant(qint64(20000)) << Stato{15, 17, 0, 400000, 20000};
    QTest::newRow("note line moves nothing")
        << Stato{15, 17, 0, 400000, 20000} << u"E"_s << u"NO"_s << QVariant(qint64(20000)) << Stato{15, 17, 0, 400000, 20000};
    // Taken off below zero: no value, the average cost kept (before, a value
    // below zero stayed and its average came out positive).
    QTest::newRow("stock below zero after: no value")
        << Stato{15, 3, 0, 40000, 13333} << u"E"_s << u"AR"_s << QVariant(qint64(20000)) << Stato{10, -2, 0, 0, 13333};
    // Worth more than what is left: the value stops at 0 and the average with it.
    QTest::newRow("taking off more value than the stock holds")
        << Stato{15, 8, 0, 60000, 7500} << u"E"_s << u"AR"_s << QVariant(qint64(20000)) << Stato{10, 3, 0, 0, 0};
}

void TestInventoryStock::deleteLine()
{
    QFETCH(Stato, before);
    QFETCH(QString, bflag1);
    QFETCH(QString, tipmov);
    QFETCH(QVariant, costof);
    QFETCH(Stato, expected);
    titolo(kTitolo, before);
    testata(12, u"R"_s);
    riga(12, 1, kTitolo, 5, 25000, costof, bflag1, tipmov);
    // A second line of the same title: it has to stay, and its copy must not leave the stock with
    // the first line's.
    riga(12, 2, kTitolo, 1, 25000, costof, bflag1, tipmov);
    QVERIFY(cancellaRiga(db(), clock_, 1, 2026, 12, 1));
    compareStato(stato(kTitolo), expected);
    QCOMPARE(flags(12).size(), 1);
    // Deleting a line does not reopen the document, which stays confirmed.
    QCOMPARE(regis(12), u"R"_s);
}

// A confirmed count of 5 at 2,50 (stock 17 worth 42,50); the title's cost
// becomes 3,00 and "Aggiorno costi" gives the line that cost: the 5 copies
// in stock take it (45,00), so deleting the line then gives the stock back
// as it was before the count (12 / 30,00).
void TestInventoryStock::costRefreshOfAConfirmedCount()
{
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    QVERIFY(!conferma(db(), clock_, 1, 2026, 12, false).refusal);
    compareStato(stato(kTitolo), Stato{15, 17, 0, 425000, 25000});
    run(db(), u"UPDATE articoli SET costo = 30000 WHERE codart = :c"_s, {{u"c"_s, kTitolo}});
    // Returns how many lines took a new cost. The stock gains 5 x (3,00 - 2,50) = 2,50, from 42,50
    // to 45,00, and 450000 / 17 = 26470,6 rounds to 26471.
    QCOMPARE(aggiornaCosti(db(), clock_, 1, 2026, 12), 1);
    compareStato(stato(kTitolo), Stato{15, 17, 0, 450000, 26471});
    // The line now leaves at 3,00: 45,00 - 15,00 = 30,00. Had the refresh changed the line but not
    // the stock, 27,50 would remain.
    QVERIFY(cancellaRiga(db(), clock_, 1, 2026, 12, 1));
    compareStato(stato(kTitolo), Stato{10, 12, 0, 300000, 25000});
}

// "Aggiorno costi" at one workstation while another confirms the count:
// whichever goes first, the 5 copies are in stock at the cost the line
// ends with (3,00), so deleting the line gives back the stock of before.
void TestInventoryStock::costRefreshWhileConfirming()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    // The new cost is in place before either operation starts. Confirming first gives 42,50 and
    // the refresh adds 2,50; refreshing first posts the line at 3,00, 30,00 + 15,00. Both ways end
    // at 45,00.
    run(db(), u"UPDATE articoli SET costo = 30000 WHERE codart = :c"_s, {{u"c"_s, kTitolo}});
    bool done[2] = {false, false};
    // The rows held are the lines of the document, which the confirmation and the refresh both
    // have to write.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM invmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = 12 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       done[which] = which == 0 ? conferma(own, clock_, 1, 2026, 12, false).ok()
                                                                : aggiornaCosti(own, clock_, 1, 2026, 12) == 1;
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(done[0] && done[1]);
    compareStato(stato(kTitolo), Stato{15, 17, 0, 450000, 26471});
    QVERIFY(cancellaRiga(db(), clock_, 1, 2026, 12, 1));
    compareStato(stato(kTitolo), Stato{10, 12, 0, 300000, 25000});
}

void TestInventoryStock::deleteMissingLine()
{
    testata(12);
    riga(12, 1, kTitolo, 5, 25000);
    // A line number that is not there is treated as one deleted by somebody else meanwhile, and
    // the remaining line is not touched.
    const EsitoCancellaRiga e = cancellaRiga(db(), clock_, 1, 2026, 12, 9);
    QVERIFY(!e);
    QCOMPARE(e.refusal->message, kModificatoAltrove);
    QCOMPARE(flags(12).size(), 1);
    // A document gone altogether: refused too.
    QCOMPARE(cancellaDocumento(db(), clock_, documento(44)).refusal->message, kModificatoAltrove);
}

void TestInventoryStock::deleteDocument_data()
{
    QTest::addColumn<qint32>("counter");
    QTest::addColumn<qint32>("counterAfter");
    // The counter moves back only if it still stands on the deleted number. If 13 has been given
    // since, going back would hand out 13 a second time.
    QTest::newRow("holding the last number: back by one") << 12 << 11;
    QTest::newRow("a later number given: the gap stays") << 13 << 13;
}

void TestInventoryStock::deleteDocument()
{
    QFETCH(qint32, counter);
    QFETCH(qint32, counterAfter);
    run(db(), u"UPDATE numeri SET ultnum = :n WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026"_s, {{u"n"_s, counter}});
    // Of the three lines below only the first is taken off: 5 x 2,00 = 10,00 from 40,00. The
    // second was never posted, and the third names a title that does not exist, which must not
    // stop the deletion.
    titolo(kTitolo, Stato{15, 17, 0, 400000, 20000});
    testata(12, u"R"_s);
    riga(12, 1, kTitolo, 5, 25000, QVariant(qint64(20000)), u"E"_s);
    riga(12, 2, kTitolo, 3, 25000, QVariant(qint64(20000)), u"V"_s);
    riga(12, 3, u"9780000000040"_s, 2, 25000, QVariant(qint64(20000)), u"E"_s);
    const EsitoCancellazione e = cancellaDocumento(db(), clock_, documento(12));
    QVERIFY(e.testata);
    // contatore reports whether the counter was moved back.
    QCOMPARE(e.contatore, counter == 12);
    QCOMPARE(ultimoNumero(db(), 1, u"IV"_s, 2026), std::optional<qint32>(counterAfter));
    QVERIFY(flags(12).isEmpty());
    QVERIFY(!leggiTestata(db(), 1, 2026, 12));
    compareStato(stato(kTitolo), Stato{10, 12, 0, 300000, 25000});
    // The other documents of the company stay.
    QVERIFY(leggiTestata(db(), 1, 2026, 30));
}

// A stock variation (its head "VARINVE", its line at the cover price)
// moved copies at the average cost: deleting its line, or its document, in
// the inventory editor takes them back the same way, whatever the sign,
// never at the line's cover price. The title: 12 copies worth 30,00.
void TestInventoryStock::variationTakenBack_data()
{
    QTest::addColumn<double>("copies");
    QTest::addColumn<bool>("wholeDocument");
    QTest::addColumn<Stato>("expected");
    // 3 copies leave at the average of 2,50: 30,00 - 7,50 = 22,50 for 9 copies.
    QTest::newRow("3 up, the line deleted") << 3.0 << false << Stato{7, 9, 0, 225000, 25000};
    // Taking back a variation of -2 puts the copies in again: 12 + 2 = 14, worth 30,00 + 5,00 =
    // 35,00.
    QTest::newRow("2 down, the line deleted") << -2.0 << false << Stato{12, 14, 0, 350000, 25000};
    QTest::newRow("3 up, the document deleted") << 3.0 << true << Stato{7, 9, 0, 225000, 25000};
}

void TestInventoryStock::variationTakenBack()
{
    QFETCH(double, copies);
    QFETCH(bool, wholeDocument);
    QFETCH(Stato, expected);
    insertRow(db(), u"invte"_s,
              {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 12}, {u"tipodoc"_s, u"VARINVE"_s}, {u"regis"_s, u"R"_s}});
    // Price and finished cost are both 40,00, far from the average of 2,50. If either were used,
    // the 3 copies would take off 120,00, more than the whole value of the stock.
    riga(12, 1, kTitolo, copies, 400000, QVariant(qint64(400000)), u"E"_s);
    if (wholeDocument) {
        // documento() describes an inventory, so the type is changed to match the head inserted
        // above.
        Documento doc = documento(12);
        doc.tipodoc = u"VARINVE"_s;
        QVERIFY(cancellaDocumento(db(), clock_, doc).testata);
    } else {
        QVERIFY(cancellaRiga(db(), clock_, 1, 2026, 12, 1));
    }
    compareStato(stato(kTitolo), expected);
}

void TestInventoryStock::zeroing_data()
{
    QTest::addColumn<bool>("usati");
    QTest::addColumn<bool>("inventario");
    QTest::addColumn<bool>("movimenti");
    QTest::addColumn<Stato>("before");
    QTest::addColumn<Stato>("expected");
    QTest::addColumn<qint64>("qacq");
    // The counted copies go to 0 and the stock stays: 5 x 2,00 = 10,00. The copies bought, qacq,
    // are left at 4.
    QTest::newRow("counted copies") << false << true << false << Stato{8, 5, 0, 0, 18000} << Stato{0, 5, 0, 100000, 20000}
                                    << qint64(4);
    // The other way round: stock and bought copies go to 0, and so does the value, while the 8
    // counted stay.
    QTest::newRow("moved copies") << false << false << true << Stato{8, 5, 0, 0, 18000} << Stato{8, 0, 0, 0, 20000}
                                  << qint64(0);
    QTest::newRow("no ticks: only cost and value") << false << false << false << Stato{8, 5, 0, 0, 18000}
                                                   << Stato{8, 5, 0, 100000, 20000} << qint64(4);
    // 10 - 3 = 7 copies at 2,00 make 14,00. The counted 8 and the bought 4 stay although both
    // ticks are set.
    QTest::newRow("used copies out of the stock, ticks ignored")
        << true << true << true << Stato{8, 10, 3, 0, 18000} << Stato{8, 7, 0, 140000, 20000} << qint64(4);
    // Before, the value came out below zero: -3 x 2,00.
    QTest::newRow("stock below zero: no value") << false << true << false << Stato{8, -3, 0, 0, 18000}
                                                << Stato{0, -3, 0, 0, 20000} << qint64(4);
}

void TestInventoryStock::zeroing()
{
    QFETCH(bool, usati);
    QFETCH(bool, inventario);
    QFETCH(bool, movimenti);
    QFETCH(Stato, before);
    QFETCH(Stato, expected);
    QFETCH(qint64, qacq);
    titolo(kTitolo, before, 20000);
    // usato is null here, a title that never had used copies. Taking a null away from the stock
    // would make the stock null, so the zeroing has to read it as 0.
    run(db(), u"UPDATE articoli SET qacq = 4, qgia = 6, usato = NULL WHERE codart = :c"_s, {{u"c"_s, kAltro}});
    run(db(), u"UPDATE articoli SET qacq = 4 WHERE codart = :c"_s, {{u"c"_s, kTitolo}});
    const qint64 all = scalar(db(), u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    // The number returned is that of all the titles, whatever the choice: each of them is
    // revalued.
    QCOMPARE(azzeraQuantita(db(), SceltaAzzeramento{usati, inventario, movimenti}), all);
    compareStato(stato(kTitolo), expected);
    QCOMPARE(scalar(db(), u"SELECT qacq FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitolo}}).toLongLong(), qacq);
    // A title without used copies keeps its stock; every title is revalued at its cost.
    const QVariant usato = scalar(db(), u"SELECT usato FROM articoli WHERE codart = :c"_s, {{u"c"_s, kAltro}});
    // The null is replaced only when the used copies are the ones being zeroed; the other choices
    // do not write that column.
    QCOMPARE(usato.isNull(), !usati);
    // The 6 copies go only with the moved-copies tick, and that tick does not count when used
    // copies were chosen.
    QCOMPARE(scalar(db(), u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kAltro}}).toLongLong(),
             qint64(movimenti && !usati ? 0 : 6));
    QCOMPARE(scalar(db(), u"SELECT cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, kLibroUno}}).toLongLong(),
             qint64(140000));
}

// Two workstations zeroing the used copies at once: each UPDATE reads the
// row again once the other's is committed, so the used copies leave the
// stock once and the value follows the stock left, as one after the other.
void TestInventoryStock::zeroingAtTwoWorkstations()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    titolo(kTitolo, Stato{0, 10, 3, 0, 18000}, 20000);
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788800000011' FOR UPDATE"_s,
                                   [&](Database& own, int) { azzeraQuantita(own, SceltaAzzeramento{true, false, false}); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // 10 - 3 = 7, taken off once: the second run finds no used copies left. Taken off twice, the
    // stock would be 4.
    compareStato(stato(kTitolo), Stato{0, 7, 0, 140000, 20000});
}

namespace {
const QString kEan = u"8000000000017"_s;
}

void TestInventoryStock::recount_data()
{
    QTest::addColumn<bool>("vendite");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<bool>("ordini");
    // Title: qacq, qven, qgia, valgia; the other title: qacq, qgia; EAN: eacq, even, egia.
    // The value is the recounted stock at the title's average cost of 1,50
    // (it counts copies, not costs).
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<qint64>("nrecw");
    // Bought: 5 from the order and 4 from the load make 9. Stock: 2 counted + 9 - 0 = 11, worth 11
    // x 1,50 = 16,50. The EAN gets the 5 of the order, as the load names no EAN.
    QTest::newRow("orders and loads") << false << QString() << true
                                      << QList<qint64>{9, 0, 11, 165000, 3, 3, 5, 0, 5} << qint64(0);
    // The sale of 2 copies brings the stock to 2 + 9 - 2 = 9, worth 13,50, and the EAN to 5 - 2 =
    // 3. One sales row was matched, hence the 1.
    QTest::newRow("sales matched and posted before the recompute")
        << true << QString() << true << QList<qint64>{9, 2, 9, 135000, 3, 3, 5, 2, 3} << qint64(1);
    // The order line of the other title is not posted, yet its stock is recomputed: it goes from
    // the wrong 99 to 0.
    QTest::newRow("one title posted, every title recomputed")
        << false << kTitolo << true << QList<qint64>{9, 0, 11, 165000, 0, 0, 5, 0, 5} << qint64(0);
    // Only the load's 4 copies are bought: 2 + 4 = 6, worth 9,00.
    QTest::newRow("no orders: the loads still counted")
        << false << QString() << false << QList<qint64>{4, 0, 6, 90000, 0, 0, 0, 0, 0} << qint64(0);
}

void TestInventoryStock::recount()
{
    QFETCH(bool, vendite);
    QFETCH(QString, filtro);
    QFETCH(bool, ordini);
    QFETCH(QList<qint64>, expected);
    QFETCH(qint64, nrecw);
    // These tables are emptied, so the documents made below are the only ones that can be counted.
    for (const QString& t : {u"testao"_s, u"ordini"_s, u"testaof"_s, u"ordinif"_s, u"vente"_s, u"venmo"_s, u"codean"_s})
        run(db(), u"DELETE FROM "_s + t);
    run(db(), u"DELETE FROM tipodoc WHERE coddoc IN ('CARSI', 'CARNO', 'VENSI', 'ORDDIS')"_s);
    // maga says whether a type of document moves the stock: the load of type CARNO must be left
    // out.
    run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga) VALUES ('CARSI', 'Carico', 'SI'), ('CARNO', 'Carico', 'NO'), "
              "('VENSI', 'Vendita', 'SI'), ('ORDDIS', 'Ordine', 'SI')"_s);
    // The stock of 99 is wrong on purpose, to show that it is worked out anew from 2 counted
    // copies and not corrected by a difference.
    titolo(kTitolo, Stato{2, 99, 0, 0, 15000});
    titolo(kAltro, Stato{0, 99, 0, 0, 0});
    // cofart is 1,00 and the average 1,50: valued at cofart, 11 copies would give 110000 and not
    // 165000.
    run(db(), u"UPDATE articoli SET cofart = 10000, qacq = 0, qven = 0 WHERE codart IN (:a, :b)"_s,
        {{u"a"_s, kTitolo}, {u"b"_s, kAltro}});
    insertRow(db(), u"codean"_s, {{u"eanare"_s, kEan}, {u"codare"_s, kTitolo}, {u"eacq"_s, 0}, {u"egia"_s, 0}, {u"even"_s, 0}});
    // The number also serves as the day in February of the document's year, so keep it small. The
    // column fl1ts is filled for customer orders alone.
    const auto testa = [this](const QString& table, int anno, int numero, const QString& tipo, const QString& fl1ts) {
        QVariantMap v{{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"tipodoc"_s, tipo},
                      {u"dataor"_s, QDate(anno, 2, numero)}};
        if (table == u"testao") v.insert(u"fl1ts"_s, fl1ts);
        insertRow(db(), table, v);
    };
    const auto riga = [this](const QString& table, int anno, int numero, int bns, const QString& code, int q,
                             const QString& ean = QString()) {
        insertRow(db(), table,
                  {{u"codutente"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"bns"_s, bns}, {u"articoli"_s, code},
                   {u"quantita"_s, q}, {u"eanrig"_s, ean}});
    };
    if (ordini) {
        testa(u"testao"_s, 2026, 1, u"ORDDIS"_s, u"E"_s);
        // Document 2 is of another type, 3 has no "E" and 4 is of 2025, before the period. Their
        // lines have 100 copies, so that one counted by mistake stands out at once.
        testa(u"testao"_s, 2026, 2, u"FATTACQIMM"_s, u"E"_s);
        testa(u"testao"_s, 2026, 3, u"ORDDIS"_s, QString());
        testa(u"testao"_s, 2025, 4, u"ORDDIS"_s, u"E"_s);
        riga(u"ordini"_s, 2026, 1, 1, kTitolo, 5, kEan);
        riga(u"ordini"_s, 2026, 1, 2, kAltro, 3);
        riga(u"ordini"_s, 2026, 2, 1, kTitolo, 100);
        riga(u"ordini"_s, 2026, 3, 1, kTitolo, 100);
        riga(u"ordini"_s, 2025, 4, 1, kTitolo, 100);
    }
    testa(u"testaof"_s, 2026, 1, u"CARSI"_s, QString());
    testa(u"testaof"_s, 2026, 2, u"CARNO"_s, QString());
    // Stored blank-padded: still the same title.
    riga(u"ordinif"_s, 2026, 1, 1, kTitolo.leftJustified(15, u' '), 4);
    riga(u"ordinif"_s, 2026, 2, 1, kTitolo, 100);
    // Counter sales: one matched; one not archived as "B"; one after the period.
    for (const auto& [numero, flagfa, data] : QList<std::tuple<int, QString, QDate>>{
             {1, u"B"_s, QDate(2026, 3, 1)}, {2, u"F"_s, QDate(2026, 3, 1)}, {3, u"B"_s, QDate(2026, 7, 15)}}) {
        insertRow(db(), u"vente"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"flagfa"_s, flagfa},
                   {u"codtipdoc"_s, u"SC"_s}, {u"tipodoc"_s, u"VENSI"_s}, {u"dataor"_s, data}});
        insertRow(db(), u"venmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 1}, {u"articoli"_s, kTitolo},
                   {u"quantita"_s, 2}, {u"codtipdoc"_s, u"SC"_s}, {u"eanrig"_s, kEan}});
    }
    // Company 1, the title or none, the period from 1 January to 30 June 2026, and whether sales
    // are counted.
    SceltaRiconteggio scelta{1, filtro, QDate(2026, 1, 1), QDate(2026, 6, 30), vendite};
    QStringList fasi;
    const EsitoRiconteggio e = ricontaMovimenti(db(), scelta, [&fasi](const QString& f) { fasi << f; });
    QVERIFY(!e.refusal);
    QCOMPARE(e.nrecw, nrecw);
    // The sales phase is announced only when sales were asked for, the one for the loads on every
    // run.
    QCOMPARE(fasi.contains(u"Elaborazione Vendita"_s), vendite);
    QVERIFY(fasi.contains(u"Elaborazione Fatture distributori"_s));
    const auto num = [this](const QString& sql, const QString& key) {
        return scalar(db(), sql, {{u"c"_s, key}}).toLongLong();
    };
    // In the same order as the expected list: four figures of the title, two of the other one,
    // three of the EAN.
    const QList<qint64> got{
        num(u"SELECT qacq FROM articoli WHERE codart = :c"_s, kTitolo),
        num(u"SELECT qven FROM articoli WHERE codart = :c"_s, kTitolo),
        num(u"SELECT qgia FROM articoli WHERE codart = :c"_s, kTitolo),
        num(u"SELECT valgia FROM articoli WHERE codart = :c"_s, kTitolo),
        num(u"SELECT qacq FROM articoli WHERE codart = :c"_s, kAltro),
        num(u"SELECT qgia FROM articoli WHERE codart = :c"_s, kAltro),
        num(u"SELECT eacq FROM codean WHERE eanare = :c"_s, kEan),
        num(u"SELECT even FROM codean WHERE eanare = :c"_s, kEan),
        num(u"SELECT egia FROM codean WHERE eanare = :c"_s, kEan),
    };
    QCOMPARE(got, expected);
}

void TestInventoryStock::recountNeedsAStartDate()
{
    titolo(kTitolo, Stato{2, 99, 0, 0, 0});
    // Both dates are null. The refusal has to come before anything is written, so the 99 copies
    // stay.
    const EsitoRiconteggio e = ricontaMovimenti(db(), SceltaRiconteggio{1, QString(), QDate(), QDate(), false});
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kInserireData);
    QCOMPARE(stato(kTitolo).qgia, 99);
}

void TestInventoryStock::snapshots_data()
{
    QTest::addColumn<QDate>("dal");
    QTest::addColumn<QDate>("al");
    QTest::addColumn<QList<qint64>>("titoli");   // nrtitoli of the rows listed, in order
    QTest::newRow("no bounds: every one, oldest first") << QDate() << QDate() << QList<qint64>{1, 2, 3, 4};
    // Two snapshots were taken on 1 March, and both are inside the bound whichever side it is on:
    // the day counts, not the time.
    QTest::newRow("from a day, that day included") << QDate(2026, 3, 1) << QDate() << QList<qint64>{2, 3, 4};
    QTest::newRow("up to a day, that day included") << QDate() << QDate(2026, 3, 1) << QList<qint64>{1, 2, 3};
    // A reversed period gives an empty list and no error.
    QTest::newRow("first day after the last") << QDate(2026, 4, 1) << QDate(2026, 3, 1) << QList<qint64>{};
}

void TestInventoryStock::snapshots()
{
    QFETCH(QDate, dal);
    QFETCH(QDate, al);
    QFETCH(QList<qint64>, titoli);
    // Emptied here so that the list holds only the rows written below. Their nrtitoli is their
    // place in time order, so the expected lists read 1, 2, 3, 4.
    run(db(), u"DELETE FROM invtot"_s);
    // Written out of order; the same day sorts by time. Company 2's never shows.
    for (const auto& [u, day, time, n] : QList<std::tuple<int, QDate, QTime, int>>{
             {1, QDate(2026, 3, 1), QTime(18, 0), 3}, {1, QDate(2026, 1, 10), QTime(9, 0), 1},
             {1, QDate(2026, 3, 1), QTime(8, 30), 2}, {1, QDate(2026, 5, 2), QTime(7, 0), 4},
             {2, QDate(2026, 3, 1), QTime(9, 0), 99}})
        insertRow(db(), u"invtot"_s,
                  {{u"codutente"_s, u}, {u"dataor"_s, day}, {u"ora"_s, QDateTime(day, time)}, {u"nrtitoli"_s, n},
                   {u"giacenza"_s, 10 * n}, {u"valpc"_s, 15000}, {u"valcos"_s, 10000}, {u"tipo"_s, u"TOTALE"_s}});
    QList<qint64> got;
    for (const Fotografia& f : fotografie(db(), 1, dal, al)) got << f.nrtitoli;
    QCOMPARE(got, titoli);
}

// No window is opened by these tests, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestInventoryStock)
#include "tst_inventorystock.moc"
