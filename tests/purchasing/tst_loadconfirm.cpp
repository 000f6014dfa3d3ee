// The confirmation of a load: the totals and VAT breakdown over lines in
// hand, the document checks, and the posting on both engines (header, stock,
// costs, supplier-order lines, the charge per copy, refusals that write nothing),
// and two workstations confirming one load at once on PostgreSQL.

#include "core/clock.h"
#include "core/messages.h"
#include "db/claim.h"
#include "loadfixture.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loadimport.h"
#include "purchasing/loadnotices.h"
#include "purchasing/orderreceipts.h"
#include "workstations.h"

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// Checks the confirmation of a purchase load at three depths: computation over lines built from
// short texts, whole postings against a database whose figures are read back, and two connections
// working on one load at once. The free functions turn compact strings into the types of the
// computation and back, so a data row can hold a case in a line or two. The database tests share
// one installation; init puts header, lines and the stock of two titles back to known figures
// before each test, and the expected results are counted from those.
Currency amount(const QString& text) { return *Currency::parse(text); }

// The VAT table for the totals computed without a database. Each rate equals its code, so a
// mixed-up code shows as a wrong tax; 74 has 74 here, yet the worked example expects no tax on it.
// Code 99 is absent, which the row with an unknown code relies on.
AliquoteIva aliquote()
{
    AliquoteIva a;
    for (const auto& [c, p] : {std::pair{u"04"_s, 4}, {u"10"_s, 10}, {u"22"_s, 22}, {u"74"_s, 74}, {u"01"_s, 1},
                               {u"02"_s, 2}, {u"03"_s, 3}, {u"05"_s, 5}})
        a.aggiungi({c, u"Aliquota "_s + c, p, QString()});
    return a;
}

// "code:amount:quantity:kind;..."
QList<RigaTotale> righe(const QString& text)
{
    QList<RigaTotale> out;
    for (const QString& r : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = r.split(u':');
        // Code, amount and quantity must be there, and the code moves from first to third place.
        // The kind may be missing: value(3) then gives an empty text, where f[3] would be out of
        // range.
        out.append({amount(f[1]), f[2].toDouble(), f[0], f.value(3)});
    }
    return out;
}

// "code=taxable/vat;..." of the rows that show something.
QString righeIva(const TotaliConferma& t)
{
    QStringList out;
    // Empty slots are skipped, so the text does not tell which slot numbers were filled;
    // headerTakesAllSlots checks the numbered columns for that.
    for (const RigaIva& s : t.slot)
        if (!s.vuota())
            out << s.codice + u'=' + s.imponibile.format(u"0.00") + u'/' + s.imposta.format(u"0.00");
    return out.join(u';');
}

} // namespace

// In a database test, line and order write the rows of the load and of the supplier orders,
// richiesta builds the request, posta confirms it, then value, money and received read the tables
// back. Qt Test runs the private slots and gives a test the rows of the slot with the same name
// and _data.
class TestLoadConfirm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // The installation is let go once, after the last test. Until then a trigger or a changed
    // table left by one test would be met by the next, since init resets rows only.
    void cleanupTestCase() { inst_.reset(); }

    void totals_data();
    void totals();
    void linesWithoutHeader();
    void codeFolding_data();
    void codeFolding();
    void chargeFromPercentage();
    void documentChecks_data();
    void documentChecks();

    void postsStockOnce();
    void transportChargePerCopy();
    void chargeOfTheLatestLoad_data();
    void chargeOfTheLatestLoad();
    void typeWithoutStock();
    void blankCodeLine();
    void orderLinesReceived_data();
    void orderLinesReceived();
    void receiptsTakenBack_data();
    void receiptsTakenBack();
    void loadDeletedAtTwoWorkstations();
    void lineLoweredAtTwoWorkstations();
    void headerTakesAllSlots();
    void failureMidwayLeavesAll();
    void lockedOnTheStoredHeader();
    void noHeader();
    void boxNotANumber_data();
    void boxNotANumber();
    void invoiceNumberWhole_data();
    void invoiceNumberWhole();
    void unknownVatCodeRefused();
    void noticesOfTheCompany();
    void lineReceivedMeanwhileWritesNothing();
    void twoWorkstationsPostOnce();
    void lineChangedWhileConfirming();
    void lineAddedMeanwhileIsAChange();

private:
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    // Money columns hold ten-thousandths: 140000 reads back as 14, and 1,5 would be stored as
    // 15000. The SQL texts in the tests write amounts in that form.
    Currency money(const QString& sql) { return currencyFromVariant(value(sql)); }
    // Writes an open line of company 1, year 2026: bflag1 is not given and stays NULL until a
    // posting sets it to E. costob is the cover cost and costof the finished one; totrig is
    // derived from costof, so 3 copies at 8 store 24. The load number comes last and is 8 unless
    // said.
    void line(qint32 bns, const QString& code, double quanci, const QString& costob, const QString& costof,
              const QString& iva = u"04"_s, qint32 numero = 8)
    {
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, articoli, quanci, costob, costof, totrig, iva) "
                  "VALUES (1, 2026, :n, :bns, :a, :q, :cb, :cf, :t, :iva)"_s,
            {{u"n"_s, numero}, {u"bns"_s, bns}, {u"a"_s, code}, {u"q"_s, quanci},
             {u"cb"_s, QVariant::fromValue(amount(costob))}, {u"cf"_s, QVariant::fromValue(amount(costof))},
             {u"t"_s, QVariant::fromValue((amount(costof) * Currency::fromDouble(quanci)).rounded(2))},
             {u"iva"_s, iva}});
    }
    // "company:year:number:bns:distributor:title:copies:state[:SI]", its
    // header added when missing ("SI": a note whose making moved stock).
    void order(const QString& spec)
    {
        // The first eight parts must be present, even a blank state; the ninth may be missing and
        // then reads NO.
        const QStringList f = spec.split(u':');
        const QVariantMap key{{u"u"_s, f[0].toInt()}, {u"a"_s, f[1].toInt()}, {u"n"_s, f[2].toInt()}};
        // Lines of one order share a header, written for the first of them; the distributor and
        // the SI of later lines of that order have no effect.
        if (!scalar(db(), u"SELECT 1 FROM testao WHERE codutente = :u AND anno = :a AND numero = :n"_s, key).isValid()) {
            QVariantMap h = key;
            h.insert(u"f"_s, f[4].toInt());
            h.insert(u"m"_s, f.value(8, u"NO"_s));
            run(db(), u"INSERT INTO testao (codutente, anno, numero, codfor, fl1ts, fl2ts, maga) "
                      "VALUES (:u, :a, :n, :f, ' ', 'O', :m)"_s,
                h);
        }
        QVariantMap v = key;
        v.insert(u"b"_s, f[3].toInt());
        v.insert(u"c"_s, f[5] == u"T1" ? kTitoloUno : kTitoloDue);
        v.insert(u"q"_s, f[6].toDouble());
        // A dash stores NULL and a blank stores a blank. Both count as open, but the state has to
        // come back as it was when receipts are undone, so the two are kept apart here.
        v.insert(u"s"_s, f[7] == u"-" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(f[7]));
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) "
                  "VALUES (:u, :a, :n, :b, :c, :q, :s)"_s,
            v);
    }
    // The order lines something came of: "company/year/number/bns=received state".
    QString received()
    {
        // ricevute at NULL means the line was not touched; 0 means copies came and were taken
        // back, so such a line is still listed, as 0O. A NULL state and a blank one both print as
        // a dash.
        QStringList out;
        Query q = run(db(), u"SELECT codutente, bannoc, bnumer, bns, ricevute, bflag1 FROM ordini WHERE ricevute IS NOT NULL "
                            "OR bflag1 = 'E' ORDER BY codutente, bannoc, bnumer, bns"_s);
        while (q.next()) {
            if (q.isNull(u"ricevute"_s)) continue;   // closed before, untouched
            out << u"%1/%2/%3/%4=%5%6"_s.arg(q.integer(u"codutente"_s))
                       .arg(q.integer(u"bannoc"_s))
                       .arg(q.integer(u"bnumer"_s))
                       .arg(q.integer(u"bns"_s))
                       .arg(q.number(u"ricevute"_s))
                       .arg(q.text(u"bflag1"_s).trimmed().isEmpty() ? u"-"_s : q.text(u"bflag1"_s).trimmed());
        }
        return out.join(u';');
    }
    // A request that is accepted as it stands: load 8, document 123 of 14/06/2026, no discounts
    // and no rounding, the charge taxed with code 22. Tests change just the boxes they are about.
    // The charge is text, as typed in the box, with a decimal comma.
    RichiestaConferma richiesta(const QString& spese = u"0"_s)
    {
        RichiestaConferma r;
        r.carico = caricoNuovo();
        r.carico.numero = 8;
        r.des_causale_trasp = u"ACQUISTO"_s;
        r.iva_trasporto = u"22"_s;
        r.box = {u"15/06/2026"_s, u"123"_s, u"2026"_s, u"14/06/2026"_s, u"2"_s, u"1,5"_s, u"nota"_s, spese,
                 QString(), u"0"_s, u"0"_s, u"0"_s};
        return r;
    }
    // The load alone, for the calls that delete it or save one of its lines instead of confirming
    // it.
    Carico r8() { return richiesta().carico; }
    // Confirms on the shared connection. A database error is logged with its full text and thrown
    // on, so the test still fails but says why; other exceptions pass straight through, which
    // failureMidwayLeavesAll relies on.
    EsitoConferma posta(const RichiestaConferma& r)
    {
        try {
            return elabora(db(), clock_, r);
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.fullText()));
            throw;
        }
    }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    // A fixed clock keeps the postings independent of the day the tests run.
    FixedClock clock_{kOggiCarico};
};

void TestLoadConfirm::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // An installation that cannot be had is a skip with its reason, not a failure.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    fillLoadData(db());
    // The VAT table is cut down to three codes: 04 and 22 with their rates, 74 with 0.
    // unknownVatCodeRefused needs 99 to be missing, headerTakesAllSlots needs 74 to bear no tax.
    run(db(), u"DELETE FROM aliquote"_s);
    run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Aliquota 4', 4), "
              "('22', 'Aliquota 22', 22), ('74', 'Esente', 0)"_s);
}

void TestLoadConfirm::init()
{
    // Without a working installation there is nothing to reset, and inst_ may not even be set.
    if (!inst_ || !inst_->ok()) return;
    // ricezioni is emptied with the rest: the tests reuse the keys of load 8 and of the same
    // orders, so receipts of an earlier test could pass for those of the next.
    for (const char* t : {"ordinif", "testaof", "ordini", "testao", "ricezioni"})
        run(db(), u"DELETE FROM "_s + QString::fromLatin1(t));
    // Title one starts with 10 copies worth 80, cost 14 and no charge per copy. Expected results
    // build on this: 3 copies at 8 make 13 copies worth 80 + 24 = 104.
    run(db(), u"UPDATE articoli SET qgia = 10, valgia = 800000, qacq = 10, costo = 140000, addiziona = NULL, "
              "prezzo = 200000 WHERE codart = '9788804668237'"_s);
    // Title two starts with 4 copies worth 28, cost 7.
    run(db(), u"UPDATE articoli SET qgia = 4, valgia = 280000, qacq = 4, costo = 70000, addiziona = NULL "
              "WHERE codart = '9788806219352'"_s);
    // The header of load 8, not yet confirmed: fl1ts, fl2ts and numfa stay NULL, so a test can
    // prove that a refusal wrote nothing by finding them still NULL.
    run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
              "(1, 2026, 8, 'FATTACQIMM', '2026-06-10', 1, 'MESSAGGERIE LIBRARIE')"_s);
}

void TestLoadConfirm::totals_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("ivaTrasporto");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<double>("sco1");
    QTest::addColumn<double>("sco2");
    QTest::addColumn<QString>("arro");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("taxable");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("goods");

    // Goods are 120 + 50 + 30 = 200: the OM line (15) and the SM line (12) stay out, though their
    // copies count, 3 + 1 + 1 + 1 + 2 = 8. The first code, 4, is the same as 04.
    const QString esempio = u"4:120:3;22:50:1;04:15:1:OM;04:12:1:SM;74:30:2"_s;
    // The discounts leave 0,90 × 0,95 = 0,855: 120 becomes 102,60, 50 plus the charge of 10
    // becomes 51,30, 30 becomes 25,65. Taxable 179,55, tax 15,39 and rounding 0,02 make 194,96.
    // The discount is 210 - 179,55 = 30,45 plus the 15 of the OM line, 45,45.
    QTest::newRow("worked example") << esempio << u"22"_s << u"10"_s << 10.0 << 5.0 << u"0,02"_s
                                    << u"04=102,60/4,10;22=51,30/11,29;74=25,65/0,00"_s << u"179,55"_s << u"15,39"_s
                                    << u"194,96"_s << u"45,45"_s << 8.0 << u"200,00"_s;
    QTest::newRow("45 is 04") << u"45:100:1"_s << u"22"_s << u"0"_s << 0.0 << 0.0 << u"0"_s << u"04=100,00/4,00"_s
                              << u"100,00"_s << u"4,00"_s << u"104,00"_s << u"0,00"_s << 1.0 << u"100,00"_s;
    // The second discount works on what the first leaves: 100, 90, 81. Adding the two percentages
    // would give 80.
    QTest::newRow("discounts in cascade") << u"22:100:1"_s << u"22"_s << u"0"_s << 10.0 << 10.0 << u"0"_s
                                          << u"22=81,00/17,82"_s << u"81,00"_s << u"17,82"_s << u"98,82"_s
                                          << u"19,00"_s << 1.0 << u"100,00"_s;
    // A blank transport code still gets a row of its own, two blanks wide and untaxed, so the 5,00
    // is not lost: 105 + 4 = 109.
    QTest::newRow("no transport code") << u"04:100:2"_s << u"  "_s << u"5"_s << 0.0 << 0.0 << u"0"_s
                                       << u"04=100,00/4,00;  =5,00/0,00"_s << u"105,00"_s << u"4,00"_s
                                       << u"109,00"_s << u"0,00"_s << 2.0 << u"100,00"_s;
    // A code already present takes no second row: 50 + 10 = 60, at 22 % 13,20. Goods stay at 150,
    // without the charge.
    QTest::newRow("charge joins its code") << u"04:100:1;22:50:1"_s << u"22"_s << u"10"_s << 0.0 << 0.0 << u"0"_s
                                           << u"04=100,00/4,00;22=60,00/13,20"_s << u"160,00"_s << u"17,20"_s
                                           << u"177,20"_s << u"0,00"_s << 2.0 << u"150,00"_s;
    // Nothing is left to tax, so no row shows anything, and the total is the rounding alone, 0,05.
    QTest::newRow("100 per cent") << u"04:100:1;22:50:1"_s << u"22"_s << u"0"_s << 100.0 << 0.0 << u"0,05"_s
                                  << QString() << u"0,00"_s << u"0,00"_s << u"0,05"_s << u"150,00"_s << 2.0
                                  << u"150,00"_s;
    // The 50 of code 99 reach neither the goods nor the taxable amount, but the copies count: 1 +
    // 3 + 4 = 8. The 22 line has no amount and so shows no row.
    QTest::newRow("unknown code left out") << u"04:100:1;99:50:3;22:0:4"_s << u"22"_s << u"0"_s << 0.0 << 0.0
                                           << u"0"_s << u"04=100,00/4,00"_s << u"100,00"_s << u"4,00"_s
                                           << u"104,00"_s << u"0,00"_s << 8.0 << u"100,00"_s;
    // Six different codes keep a row each, the sixth included: tax 0,10 + 0,20 + 0,30 + 0,40 +
    // 0,50 + 1,00 = 2,50.
    QTest::newRow("sixth code counts, no row") << u"01:10:1;02:10:1;03:10:1;04:10:1;05:10:1;10:10:1"_s << u"22"_s
                                               << u"0"_s << 0.0 << 0.0 << u"0"_s
                                               << u"01=10,00/0,10;02=10,00/0,20;03=10,00/0,30;04=10,00/0,40;"
                                                  "05=10,00/0,50;10=10,00/1,00"_s
                                               << u"60,00"_s << u"2,50"_s << u"62,50"_s << u"0,00"_s << 6.0
                                               << u"60,00"_s;
}

void TestLoadConfirm::totals()
{
    QFETCH(QString, lines);
    QFETCH(QString, ivaTrasporto);
    QFETCH(QString, charge);
    QFETCH(double, sco1);
    QFETCH(double, sco2);
    QFETCH(QString, arro);
    // The values go by position: charge, first and second discount, rounding, code of the charge.
    // Charge and rounding are of one type, so exchanging them would compile and show only as wrong
    // totals.
    ParametriTotali p{amount(charge), sco1, sco2, amount(arro), ivaTrasporto};
    const TotaliConferma t = caltot(aliquote(), righe(lines), true, p);
    QTEST(righeIva(t), "rows");
    QTEST(t.imponibile.format(u"0.00"), "taxable");
    QTEST(t.iva.format(u"0.00"), "vat");
    QTEST(t.totale.format(u"0.00"), "total");
    QTEST(t.sconto.format(u"0.00"), "discount");
    QTEST(t.quantita, "quantity");
    QTEST(t.merce.format(u"0.00"), "goods");
}

// Without a header the money totals stay 0, the quantity is still counted.
void TestLoadConfirm::linesWithoutHeader()
{
    // The third argument says whether the load has a header; here it is false while a line worth
    // 100 is given, so a total other than 0 could only come from that line.
    const TotaliConferma t = caltot(aliquote(), righe(u"04:100:3"_s), false, ParametriTotali{});
    QVERIFY(t.righe);
    QVERIFY(!t.testata);
    QCOMPARE(t.quantita, 3.0);
    QVERIFY(t.totale.isZero() && t.imponibile.isZero());
    QVERIFY(righeIva(t).isEmpty());
    // A load without lines is told apart from one without a header: righe is false here, testata
    // was false above.
    const TotaliConferma vuoto = caltot(aliquote(), {}, true, ParametriTotali{});
    QVERIFY(!vuoto.righe);
}

void TestLoadConfirm::codeFolding_data()
{
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("rate");
    // 4, 40 and 49 fold into 04, while 74 further down stays as it is: a 4 in second place does
    // not fold.
    QTest::newRow("4") << u"4"_s << u"04"_s << 4;
    QTest::newRow("40") << u"40"_s << u"04"_s << 4;
    QTest::newRow("49") << u"49"_s << u"04"_s << 4;
    QTest::newRow("22") << u"22"_s << u"22"_s << 22;
    QTest::newRow("74") << u"74"_s << u"74"_s << 74;
    // An empty code becomes two blanks, the same code the untaxed transport row shows; like a code
    // of letters, it has rate 0.
    QTest::newRow("blank") << u""_s << u"  "_s << 0;
    QTest::newRow("letters") << u"E1"_s << u"E1"_s << 0;
}

void TestLoadConfirm::codeFolding()
{
    QFETCH(QString, iva);
    QTEST(codiceIvaCarico(iva), "code");
    // The rate comes from the folded code alone, with no VAT table passed in: 49 gives 4, and 74
    // gives 74 whatever rate a table has for it.
    QTEST(aliquotaDaCodice(codiceIvaCarico(iva)), "rate");
}

void TestLoadConfirm::chargeFromPercentage()
{
    QCOMPARE(speseDaPercentuale(u"10"_s, amount(u"200"_s)), amount(u"20"_s));
    // The charge is rounded to cents: 2,5 % of 33,33 is 0,83325, so 0,83.
    QCOMPARE(speseDaPercentuale(u"2,5"_s, amount(u"33,33"_s)), amount(u"0,83"_s));
    // A percentage of 0, or none, yields no value at all instead of a charge of 0, so a caller can
    // tell that nothing was computed.
    QVERIFY(!speseDaPercentuale(u"0"_s, amount(u"200"_s)));
    QVERIFY(!speseDaPercentuale(QString(), amount(u"200"_s)));
    // The charge per copy keeps three places, 10 / 3 = 3,333; with 0 copies it is 0 and no
    // division takes place.
    QCOMPARE(speseUnitarie(amount(u"10"_s), 3), amount(u"3,333"_s));
    QVERIFY(speseUnitarie(amount(u"10"_s), 0).isZero());
}

void TestLoadConfirm::documentChecks_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QDate>("date");
    // The date is judged before the number: with both wrong, the date's message wins and no date
    // is handed out.
    QTest::newRow("bad date before number") << QString() << u"31/04/2024"_s << kDataBollaErrata << QDate();
    // The date is handed out although the number is refused, so a valid date in d does not mean
    // the check passed.
    QTest::newRow("no number, date kept") << QString() << u"15/05/2024"_s << kNumeroDocumento << QDate(2024, 5, 15);
    QTest::newRow("no date") << u"12"_s << QString() << kDataDocumento << QDate();
    QTest::newRow("accepted") << u"12"_s << u"15/05/2024"_s << QString() << QDate(2024, 5, 15);
}

void TestLoadConfirm::documentChecks()
{
    QFETCH(QString, numero);
    QFETCH(QString, data);
    BoxConferma b;
    b.numbow = numero;
    b.datbolw = data;
    QDate d;
    const std::optional<Refusal> r = controllaDocumento(b, kOggiCarico, &d);
    QTEST(r ? r->message : QString(), "message");
    QTEST(d, "date");
}

void TestLoadConfirm::postsStockOnce()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    const EsitoConferma e = posta(richiesta());
    QVERIFY(e.registrato);
    // No order of the distributor waited for them: said after the message.
    QCOMPARE(e.messaggio, kRegistrato + u"\n"_s + Purchasing::Ordini::avvisoFuoriOrdine({{kTitoloUno, 3}}));
    QCOMPARE(e.stile, int(Msg::Information));
    // 10 + 3 copies, and a value of 80 + 3 × 8 = 104: stock is valued at the finished cost, not at
    // the cover cost, which would make 110.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 13);
    QCOMPARE(money(u"SELECT valgia FROM articoli WHERE codart = '9788804668237'"_s), amount(u"104"_s));
    // A posting leaves E on the line and in fl1ts, and F in fl2ts. The tests of refusals look at
    // these same columns to see that nothing was written.
    QCOMPARE(value(u"SELECT bflag1 FROM ordinif WHERE bns = 1"_s).toString(), u"E"_s);
    QCOMPARE(value(u"SELECT fl1ts FROM testaof"_s).toString(), u"E"_s);
    QCOMPARE(value(u"SELECT fl2ts FROM testaof"_s).toString(), u"F"_s);
    QCOMPARE(value(u"SELECT numfa FROM testaof"_s).toInt(), 123);
    // datafa takes the date of the distributor's document, 14/06, not the 15/06 in the first box.
    QCOMPARE(dateFromVariant(value(u"SELECT datafa FROM testaof"_s)), QDate(2026, 6, 14));
    QCOMPARE(value(u"SELECT causa FROM testaof"_s).toString().trimmed(), u"ACQUISTO"_s);

    // Again: the posted line moves nothing more.
    QVERIFY(posta(richiesta()).registrato);
    // A header at E may be confirmed again, unlike one at T; it is the line's own E that keeps the
    // stock at 13 and not 16.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 13);
    QCOMPARE(money(u"SELECT valgia FROM articoli WHERE codart = '9788804668237'"_s), amount(u"104"_s));
}

// 10,00 over 5 copies is 2,000 a copy on the cost the posting just set; a
// second posting replaces the charge, a charge of 0 takes it away.
void TestLoadConfirm::transportChargePerCopy()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    line(2, kTitoloDue, 2, u"11"_s, u"11"_s);
    QVERIFY(posta(richiesta(u"10"_s)).registrato);
    const QString uno = u"SELECT %1 FROM articoli WHERE codart = '9788804668237'"_s;
    const QString due = u"SELECT %1 FROM articoli WHERE codart = '9788806219352'"_s;
    // sco1 30 on a cover cost of 10 is 7,000; the other title has none.
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(u"9"_s));
    QCOMPARE(money(uno.arg(u"addiziona"_s)), amount(u"2"_s));
    QCOMPARE(money(due.arg(u"costo"_s)), amount(u"13"_s));
    // The charge does not enter the stock value: with 2 more on each of the 3 copies it would be
    // 110.
    const Currency valgia = money(uno.arg(u"valgia"_s));
    QCOMPARE(valgia, amount(u"104"_s));

    // The earlier charge is known from addiziona and comes off before the new one goes on: 9 - 2 +
    // 2 = 9. Without that, each confirmation would raise the cost by 2.
    QVERIFY(posta(richiesta(u"10"_s)).registrato);
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(u"9"_s));
    QCOMPARE(money(uno.arg(u"valgia"_s)), valgia);
    QCOMPARE(value(uno.arg(u"qgia"_s)).toInt(), 13);

    // 9 - 2 = 7 and 13 - 2 = 11: the costs from before the charge come back for both titles.
    QVERIFY(posta(richiesta(u"0"_s)).registrato);
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(u"7"_s));
    QVERIFY(money(uno.arg(u"addiziona"_s)).isZero());
    QCOMPARE(money(due.arg(u"costo"_s)), amount(u"11"_s));

    // A cost that would come to 0 is left alone, its charge too; a title without a cost takes none.
    run(db(), u"UPDATE articoli SET costo = 20000, addiziona = 20000 WHERE codart = '9788804668237'"_s);
    run(db(), u"UPDATE articoli SET costo = NULL WHERE codart = '9788806219352'"_s);
    QVERIFY(posta(richiesta(u"0"_s)).registrato);
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(u"2"_s));
    QCOMPARE(money(uno.arg(u"addiziona"_s)), amount(u"2"_s));
    QVERIFY(value(due.arg(u"costo"_s)).isNull());
}

// Two different loads of the same title, one after the other: the second
// load's charge per copy replaces the first's, on the cost that the second
// posting leaves. Title one has `sco1` 30; each load brings 5 copies.
//   load 8, cover cost 10, charge 10,00: 10 - 30 % = 7,000 + 10/5 = 9,000 (addiziona 2,000)
//   load 9, cover cost 10, charge 5,00:  7,000 again + 5/5 = 8,000 (addiziona 1,000)
//   load 9 without a cover cost: the cost stays 9,000 with its 2,000, which gives way to 1,000: 8,000
//   load 9 without a charge: 7,000, addiziona 0
// The stock value takes each load once at its finished cost of 8: 80 + 40 + 40.
void TestLoadConfirm::chargeOfTheLatestLoad_data()
{
    QTest::addColumn<QString>("costob");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("costo");
    QTest::addColumn<QString>("addiziona");
    QTest::newRow("second load replaces the charge") << u"10"_s << u"5"_s << u"8"_s << u"1"_s;
    QTest::newRow("second load without cover cost") << u"0"_s << u"5"_s << u"8"_s << u"1"_s;
    QTest::newRow("second load without charge") << u"10"_s << u"0"_s << u"7"_s << u"0"_s;
}

void TestLoadConfirm::chargeOfTheLatestLoad()
{
    QFETCH(QString, costob);
    QFETCH(QString, charge);
    const QString uno = u"SELECT %1 FROM articoli WHERE codart = '9788804668237'"_s;
    line(1, kTitoloUno, 5, u"10"_s, u"8"_s);
    QVERIFY(posta(richiesta(u"10"_s)).registrato);
    // Load 8 is checked on its own first, because the second result starts from its cost of 9 and
    // its charge of 2.
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(u"9"_s));
    QCOMPARE(money(uno.arg(u"addiziona"_s)), amount(u"2"_s));

    // init writes the header of load 8 only, and a confirmation without a header is refused, so
    // load 9 gets one here.
    run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
              "(1, 2026, 9, 'FATTACQIMM', '2026-06-12', 1, 'MESSAGGERIE LIBRARIE')"_s);
    line(1, kTitoloUno, 5, costob, u"8"_s, u"04"_s, 9);
    RichiestaConferma nove = richiesta(charge);
    nove.carico.numero = 9;
    QVERIFY(posta(nove).registrato);
    QFETCH(QString, costo);
    QFETCH(QString, addiziona);
    QCOMPARE(money(uno.arg(u"costo"_s)), amount(costo));
    QCOMPARE(money(uno.arg(u"addiziona"_s)), amount(addiziona));
    QCOMPARE(value(uno.arg(u"qgia"_s)).toInt(), 20);
    QCOMPARE(money(uno.arg(u"valgia"_s)), amount(u"160"_s));
}

void TestLoadConfirm::typeWithoutStock()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    order(u"1:2026:1:1:1:T1:3:O"_s);
    RichiestaConferma r = richiesta();
    // With flag_magazzino off, copies and value stay at 10 and 80, but the line is still marked E
    // and the supplier order is still brought up to date.
    r.carico.flag_magazzino = false;
    QVERIFY(posta(r).registrato);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QCOMPARE(money(u"SELECT valgia FROM articoli WHERE codart = '9788804668237'"_s), amount(u"80"_s));
    QCOMPARE(value(u"SELECT bflag1 FROM ordinif"_s).toString(), u"E"_s);
    // The copies that came are received all the same.
    QCOMPARE(received(), u"1/2026/1/1=3E"_s);
}

void TestLoadConfirm::blankCodeLine()
{
    // One code starts with a blank and one is empty. Both lines are marked E like the others, yet
    // they move no stock, and the charge of 4 must not make the posting fail.
    line(1, u" NOTA"_s, 1, u"10"_s, u"8"_s);
    line(2, QString(), 1, u"0"_s, u"0"_s);
    // The sum runs over the whole table, so a change to the copies of some other title would show
    // too.
    const QVariant qgia = value(u"SELECT SUM(qgia) FROM articoli"_s);
    QVERIFY(posta(richiesta(u"4"_s)).registrato);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif WHERE bflag1 = 'E'"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT SUM(qgia) FROM articoli"_s), qgia);
}

// Order lines as "company:year:number:bns:distributor:title:copies:state"
// (title T1 or T2, state "-" for none stored); each order's header is of
// that distributor. The load (distributor 1 unless said) brings
// "title:copies" lines, and "title:copies@year/number/bns" for a line
// imported from that note's line.
void TestLoadConfirm::orderLinesReceived_data()
{
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("load");
    QTest::addColumn<int>("distributor");
    QTest::addColumn<QString>("expected");   // "company/year/number/bns=received state", changed lines
    QTest::addColumn<double>("owed");        // T1 still owed by distributor 1 to company 1
    // Order 1 is older and waits for the same title, but the load is from distributor 2, so the
    // copy goes to order 2 and distributor 1 still owes 4.
    QTest::newRow("another distributor's line stays open")
        << u"1:2026:1:1:1:T1:4:O;1:2026:2:1:2:T1:3:O"_s << u"T1:1"_s << 2
        << u"1/2026/2/1=1O"_s << 4.0;
    // The 8 copies close order 1 with 3 and put 5 on order 2; order 3 gets none. Still owed are 5
    // + 2 = 7.
    QTest::newRow("a short delivery: the oldest lines first, the rest still owed")
        << u"1:2026:1:1:1:T1:3:O;1:2026:2:1:1:T1:10:O;1:2026:3:1:1:T1:2:O"_s << u"T1:8"_s << 1
        << u"1/2026/1/1=3E;1/2026/2/1=5O"_s << 7.0;
    QTest::newRow("6 of 10: the line stays open for 4")
        << u"1:2026:1:1:1:T1:10:O"_s << u"T1:6"_s << 1 << u"1/2026/1/1=6O"_s << 4.0;
    // Two lines of the same load add up on one order line: 6 leave it open, 4 more reach 10 and
    // close it.
    QTest::newRow("a second arrival completes it")
        << u"1:2026:1:1:1:T1:10:O"_s << u"T1:6;T1:4"_s << 1 << u"1/2026/1/1=10E"_s << 0.0;
    QTest::newRow("lines without a state count as open, received ones do not")
        << u"1:2026:1:1:1:T1:1:-;1:2026:1:2:1:T1:1: ;1:2026:1:3:1:T1:5:E;1:2026:1:4:1:T1:4:O"_s << u"T1:3"_s << 1
        << u"1/2026/1/1=1E;1/2026/1/2=1E;1/2026/1/4=1O"_s << 3.0;
    // The two orders differ in the company alone. received lists the lines of both companies, so a
    // copy put on the wrong one would be seen.
    QTest::newRow("another company's line is not received")
        << u"2:2026:1:1:1:T1:2:O;1:2026:1:1:1:T1:2:O"_s << u"T1:2"_s << 1 << u"1/2026/1/1=2E"_s << 0.0;
    QTest::newRow("another title's line is not received")
        << u"1:2026:1:1:1:T2:2:O"_s << u"T1:2"_s << 1 << QString() << 0.0;
    // 2 of the 5 copies close the line; the other 3 do not push ricevute past the quantity
    // ordered.
    QTest::newRow("copies beyond every open line are nobody's")
        << u"1:2026:1:1:1:T1:2:O"_s << u"T1:5"_s << 1 << u"1/2026/1/1=2E"_s << 0.0;
    // The load line names note 5, so 3 copies go there although order 1 is older; the 2 left over
    // then go to order 1, which stays open with 2 of 4.
    QTest::newRow("a note's line first, then the oldest")
        << u"1:2026:1:1:1:T1:4:O;1:2026:5:1:1:T1:3:O"_s << u"T1:5@2026/5/1"_s << 1
        << u"1/2026/1/1=2O;1/2026/5/1=3E"_s << 2.0;
    // With SI on the note's header the 3 copies count as received when the note was made. They are
    // not received twice, nor do they pass to order 1: 4 + 3 = 7 stay owed.
    QTest::newRow("a note that put its copies in stock received them already")
        << u"1:2026:1:1:1:T1:4:O;1:2026:5:1:1:T1:3:O:SI"_s << u"T1:3@2026/5/1"_s << 1 << QString() << 7.0;
}

void TestLoadConfirm::orderLinesReceived()
{
    QFETCH(QString, orders);
    QFETCH(QString, load);
    QFETCH(int, distributor);
    QFETCH(QString, expected);
    QFETCH(double, owed);
    for (const QString& o : orders.split(u';')) order(o);
    qint32 bns = 0;
    for (const QString& l : load.split(u';')) {
        const QStringList f = l.split(u'@');
        const QStringList tq = f[0].split(u':');
        line(++bns, tq[0] == u"T1" ? kTitoloUno : kTitoloDue, tq[1].toDouble(), u"10"_s, u"8"_s);
        // annord, numord and bnsord tie the load line to the note's line it came from; without the
        // @ part they are not set and the copies go to the oldest open lines.
        if (f.size() > 1) {
            const QStringList k = f[1].split(u'/');
            run(db(), u"UPDATE ordinif SET annord = :a, numord = :n, bnsord = :b WHERE bns = :l"_s,
                {{u"a"_s, k[0].toInt()}, {u"n"_s, k[1].toInt()}, {u"b"_s, k[2].toInt()}, {u"l"_s, bns}});
        }
    }
    RichiestaConferma r = richiesta();
    // The request decides whose orders are received: the stored header still says distributor 1
    // even in the row that uses 2.
    r.carico.cod_distributore = distributor;
    QVERIFY(posta(r).registrato);
    QCOMPARE(received(), expected);
    QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kTitoloUno), owed);
}

// A confirmed load whose receipts are taken back: the load or a line
// deleted, a line's copies lowered (the newest receipts first) or raised
// (received too). Orders as in orderLinesReceived; line 1 of load 8 brings
// `copies` of T1 from distributor 1. The action: "elimina" the load,
// "cancella" its line 1, "riga:N" line 1 saved with N copies, "evaso" the
// order closed by hand first, "prima" the receipts left unrecorded (a load
// confirmed before they were), "nove:N" a load 9 of N copies confirmed after
// it, then load 8 deleted.
void TestLoadConfirm::receiptsTakenBack_data()
{
    QTest::addColumn<QString>("orders");
    QTest::addColumn<double>("copies");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("confirmed");   // received() once load 8 is confirmed
    QTest::addColumn<QString>("expected");    // ... after the action
    QTest::addColumn<double>("owed");         // T1 still owed then
    // 8 copies spread over these orders close order 1 with 3, put 5 on order 2 and leave order 3
    // waiting for its 2.
    const QString treLinee = u"1:2026:1:1:1:T1:3:O;1:2026:2:1:1:T1:10:O;1:2026:3:1:1:T1:2:O"_s;
    const QString ricevute = u"1/2026/1/1=3E;1/2026/2/1=5O"_s;
    // All of 3 + 10 + 2 = 15 copies are owed again. ricevute goes back to 0 and not to NULL, so
    // both lines are still listed.
    QTest::newRow("load deleted: every line as it was") << treLinee << 8.0 << u"elimina"_s << ricevute
                                                        << u"1/2026/1/1=0O;1/2026/2/1=0O"_s << 15.0;
    QTest::newRow("line deleted") << treLinee << 8.0 << u"cancella"_s << ricevute
                                  << u"1/2026/1/1=0O;1/2026/2/1=0O"_s << 15.0;
    // 3 copies go back, all from order 2, the last to receive: 5 - 3 = 2, and 8 + 2 = 10 are owed.
    QTest::newRow("8 lowered to 5: the newest receipt first")
        << treLinee << 8.0 << u"riga:5"_s << ricevute << u"1/2026/1/1=3E;1/2026/2/1=2O"_s << 10.0;
    // 7 copies go back: 5 from order 2, then 2 from order 1, which falls to 1 of 3 and returns
    // from E to O. Owed are 2 + 10 + 2 = 14.
    QTest::newRow("8 lowered to 1: the line it closed opens again")
        << treLinee << 8.0 << u"riga:1"_s << ricevute << u"1/2026/1/1=1O;1/2026/2/1=0O"_s << 14.0;
    // The 4 copies added go to the oldest line still open, order 2, now at 5 + 4 = 9 of 10; owed
    // are 1 + 2 = 3.
    QTest::newRow("8 raised to 12: the copies added are received")
        << treLinee << 8.0 << u"riga:12"_s << ricevute << u"1/2026/1/1=3E;1/2026/2/1=9O"_s << 3.0;
    QTest::newRow("a line without a state opens again without one")
        << u"1:2026:1:1:1:T1:2:-"_s << 2.0 << u"elimina"_s << u"1/2026/1/1=2E"_s << u"1/2026/1/1=0-"_s << 2.0;
    // The 6 copies are taken back, but the line was closed by hand at 6 of 10 and not by a
    // receipt, so its E stays and none of the 10 is owed.
    QTest::newRow("a line closed by hand stays closed")
        << u"1:2026:1:1:1:T1:10:O"_s << 6.0 << u"evaso"_s << u"1/2026/1/1=6O"_s << u"1/2026/1/1=0E"_s << 0.0;
    // Without rows in ricezioni nothing says which order lines took the copies, so they keep what
    // they have; the stock goes down all the same.
    QTest::newRow("a load confirmed before gives nothing back")
        << treLinee << 8.0 << u"prima"_s << ricevute << ricevute << 7.0;
    // Load 8 brings 6 copies and load 9 the last 4. With load 8 deleted the line holds 4 of 10, so
    // it opens again and 6 are owed.
    QTest::newRow("a later load closed the line: it opens again")
        << u"1:2026:1:1:1:T1:10:O"_s << 6.0 << u"nove:4"_s << u"1/2026/1/1=6O"_s << u"1/2026/1/1=4O"_s << 6.0;
}

void TestLoadConfirm::receiptsTakenBack()
{
    QFETCH(QString, orders);
    QFETCH(double, copies);
    QFETCH(QString, action);
    QFETCH(QString, confirmed);
    QFETCH(QString, expected);
    QFETCH(double, owed);
    for (const QString& o : orders.split(u';')) order(o);
    line(1, kTitoloUno, copies, u"10"_s, u"8"_s);
    QVERIFY(posta(richiesta()).registrato);
    QCOMPARE(received(), confirmed);
    // Read after the confirmation, so the copies of load 8 are already in this figure and the
    // action has to move it from here.
    const int qgia = value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt();
    const Carico c = r8();
    if (action == u"elimina"_s || action == u"prima"_s || action == u"evaso"_s) {
        // Both preparations have to follow the confirmation: before it there are no receipts to
        // remove, and an order line already closed would receive nothing.
        if (action == u"prima"_s) run(db(), u"DELETE FROM ricezioni"_s);
        if (action == u"evaso"_s) run(db(), u"UPDATE ordini SET bflag1 = 'E'"_s);
        const EsitoEliminazione e = eliminaCarico(db(), clock_, c);
        QVERIFY(e.ok());
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), qgia - int(copies));
    } else if (action == u"cancella"_s) {
        QVERIFY(eliminaRiga(db(), clock_, c, 1));
    } else if (action.startsWith(u"riga:"_s)) {
        RichiestaRiga cambio;
        cambio.carico = c;
        cambio.num_riga = 1;
        cambio.esistente = true;
        // mid(5) skips the five characters of the prefix and leaves the number of copies.
        cambio.box = rigaTitolo(kTitoloUno, action.mid(5), u"8"_s);
        cambio.oggi = kOggiCarico;
        const EsitoRiga e = salvaRiga(db(), clock_, cambio);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        // The stock moves by the difference and not by the new count: from 18 copies, a line
        // lowered from 8 to 5 gives 18 + 5 - 8 = 15.
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(),
                 qgia + action.mid(5).toInt() - int(copies));
    } else if (action.startsWith(u"nove:"_s)) {
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 9, 'FATTACQIMM', '2026-06-12', 1, 'MESSAGGERIE LIBRARIE')"_s);
        line(1, kTitoloUno, action.mid(5).toDouble(), u"10"_s, u"8"_s, u"04"_s, 9);
        RichiestaConferma nove = richiesta();
        nove.carico.numero = 9;
        QVERIFY(posta(nove).registrato);
        // Load 9 has closed the line, 6 + 4 = 10, before load 8 is deleted; otherwise the row
        // would not show a closed line opening again.
        QCOMPARE(received(), u"1/2026/1/1=10E"_s);
        QVERIFY(eliminaCarico(db(), clock_, c).ok());
    }
    QCOMPARE(received(), expected);
    QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kTitoloUno), owed);
    if (action == u"nove:4"_s) {
        // Load 9 deleted too: nothing was ever received.
        Carico nove = c;
        nove.numero = 9;
        QVERIFY(eliminaCarico(db(), clock_, nove).ok());
        QCOMPARE(received(), u"1/2026/1/1=0O"_s);
    }
    // For the actions that undo the load or its line, no receipt may be left behind. A line that
    // only changed its copies is left out of this check.
    if (action != u"prima"_s && action != u"nove:4"_s && !action.startsWith(u"riga:"_s))
        QCOMPARE(value(u"SELECT COUNT(*) FROM ricezioni"_s).toInt(), 0);
    // received prints a NULL and a blank state alike, so this looks at the column itself: a line
    // that had no state gets NULL back, not a blank.
    if (orders.endsWith(u":-"_s)) QVERIFY(value(u"SELECT bflag1 FROM ordini"_s).isNull());
}

// Load 8 deleted at two workstations, the order lines held until both
// wait: one deletes it and gives the order lines back what they received,
// the other finds it gone; the lines get their copies back once.
void TestLoadConfirm::loadDeletedAtTwoWorkstations()
{
    // The order lines are held with SELECT FOR UPDATE, which PostgreSQL has and SQLite has not, so
    // the test runs on PostgreSQL alone.
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    order(u"1:2026:1:1:1:T1:3:O"_s);
    order(u"1:2026:2:1:1:T1:10:O"_s);
    line(1, kTitoloUno, 8, u"10"_s, u"8"_s);
    QVERIFY(posta(richiesta()).registrato);
    const Carico c = r8();
    EsitoEliminazione got[2];
    // Each worker has its own connection and clock and writes its own element of got, so no result
    // is shared; what went wrong in either comes back as text in errors.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ordini FOR UPDATE"_s, [&](Database& own, int which) {
        const FixedClock clock(kOggiCarico);
        got[which] = eliminaCarico(own, clock, c);
    });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Exactly one of the two may report the header as deleted, whichever was faster.
    QCOMPARE(int(got[0].testata) + int(got[1].testata), 1);
    QCOMPARE(received(), u"1/2026/1/1=0O;1/2026/2/1=0O"_s);
    QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kTitoloUno), 13.0);
    // 10 + 8 - 8 = 10: taking the copies out twice would leave 2.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
}

// Line 1 of load 8 lowered from 8 to 5 copies at two workstations at once:
// the second finds 5 stored and changes nothing; the order gets 3 copies
// back once, from the newest receipt.
void TestLoadConfirm::lineLoweredAtTwoWorkstations()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    order(u"1:2026:1:1:1:T1:3:O"_s);
    order(u"1:2026:2:1:1:T1:10:O"_s);
    line(1, kTitoloUno, 8, u"10"_s, u"8"_s);
    QVERIFY(posta(richiesta()).registrato);
    RichiestaRiga cambio;
    cambio.carico = r8();
    cambio.num_riga = 1;
    cambio.esistente = true;
    cambio.box = rigaTitolo(kTitoloUno, u"5"_s, u"8"_s);
    cambio.oggi = kOggiCarico;
    EsitoRiga got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ordini FOR UPDATE"_s, [&](Database& own, int which) {
        const FixedClock clock(kOggiCarico);
        got[which] = salvaRiga(own, clock, cambio);
    });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // The slower workstation is not refused either: asking for 5 copies where 5 are stored is a
    // save like any other.
    QVERIFY(!got[0].refusal && !got[1].refusal);
    QCOMPARE(received(), u"1/2026/1/1=3E;1/2026/2/1=2O"_s);
    // 10 + 8 - 3 = 15; applying the change twice would leave 12.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 15);
}

// The header takes the computation of the posting, all seven slots; stale
// slots of an earlier posting are cleared.
void TestLoadConfirm::headerTakesAllSlots()
{
    line(1, kTitoloUno, 3, u"10"_s, u"10"_s, u"04"_s);
    line(2, kTitoloDue, 1, u"20"_s, u"20"_s, u"74"_s);
    // Leftovers in slots 5 and 7, beyond the three this posting fills: a posting that wrote only
    // the slots it uses would leave them in the header.
    run(db(), u"UPDATE testaof SET iva05 = '22', imp05 = 990000, ims05 = 10000, iva07 = '04', imp07 = 50000"_s);
    RichiestaConferma r = richiesta(u"5"_s);
    r.box.sco1w = u"10"_s;
    r.box.arrow = u"0,01"_s;
    const EsitoConferma e = posta(r);
    QVERIFY(e.registrato);
    Query q = run(db(), u"SELECT * FROM testaof"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"iva01"_s), u"04"_s);
    QCOMPARE(q.currency(u"imp01"_s), amount(u"27"_s));
    QCOMPARE(q.currency(u"ims01"_s), amount(u"1,08"_s));
    QCOMPARE(q.text(u"iva02"_s), u"74"_s);
    QCOMPARE(q.currency(u"imp02"_s), amount(u"18"_s));
    // The lines' codes come first and the charge opens its slot after them, so 22 stands behind
    // 74: slots are not sorted by code.
    QCOMPARE(q.text(u"iva03"_s), u"22"_s);
    QCOMPARE(q.currency(u"imp03"_s), amount(u"4,5"_s));
    QCOMPARE(q.currency(u"ims03"_s), amount(u"0,99"_s));
    for (const QString& n : {u"04"_s, u"05"_s, u"06"_s, u"07"_s}) {
        QVERIFY2(q.currency(u"imp"_s + n).isZero(), qPrintable(n));
        QVERIFY2(q.currency(u"ims"_s + n).isZero(), qPrintable(n));
        QCOMPARE(q.text(u"iva"_s + n).trimmed(), QString());
    }
    // 27 + 18 + 4,50 = 49,50 and 1,08 + 0 + 0,99 = 2,07; with the rounding of 0,01 the total is
    // 51,58.
    QCOMPARE(q.currency(u"totimp"_s), amount(u"49,5"_s));
    QCOMPARE(q.currency(u"totiva"_s), amount(u"2,07"_s));
    QCOMPARE(q.currency(u"totale"_s), amount(u"51,58"_s));
    QCOMPARE(q.currency(u"spese"_s), amount(u"5"_s));
    QCOMPARE(q.number(u"sconto1"_s), 10.0);
    QCOMPARE(q.currency(u"arro"_s), amount(u"0,01"_s));
    QCOMPARE(q.number(u"peso"_s), 1.5);
    QCOMPARE(q.integer(u"colli"_s), 2);

    // A 100 % discount clears every row; the total is the rounding.
    r.box.sco1w = u"100"_s;
    // Confirming again rewrites the header although both lines are at E already, and slot 1 has to
    // lose the values of the first time.
    QVERIFY(posta(r).registrato);
    QVERIFY(money(u"SELECT imp01 FROM testaof"_s).isZero());
    QCOMPARE(value(u"SELECT iva01 FROM testaof"_s).toString().trimmed(), QString());
    QCOMPARE(money(u"SELECT totale FROM testaof"_s), amount(u"0,01"_s));
}

void TestLoadConfirm::failureMidwayLeavesAll()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    line(2, kTitoloDue, 2, u"11"_s, u"11"_s);
    // An open order line for title one, to see that a receipt is undone together with the stock.
    run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) VALUES "
              "(1, 2026, 1, 1, '9788804668237', 6, 'O')"_s);
    RichiestaConferma r = richiesta(u"10"_s);
    // dopoRiga is called by the posting as it goes through the lines. Throwing from it breaks the
    // work off midway, and the transaction has to take back what was written by then.
    r.dopoRiga = [](int i) {
        if (i == 1) throw std::runtime_error("interrotto");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, posta(r));
    // Stock, cost, lines, order and header are looked at one by one, so a single write made
    // outside the transaction would show.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QCOMPARE(money(u"SELECT costo FROM articoli WHERE codart = '9788804668237'"_s), amount(u"14"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif WHERE bflag1 = 'E'"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT bflag1 FROM ordini"_s).toString(), u"O"_s);
    QVERIFY(value(u"SELECT fl1ts FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT numfa FROM testaof"_s).isNull());
}

void TestLoadConfirm::lockedOnTheStoredHeader()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    // The T is set in the table only, while the request carries the load as caricoNuovo built it,
    // so the refusal has to come from the stored header.
    run(db(), u"UPDATE testaof SET fl1ts = 'T'"_s);
    const EsitoConferma e = posta(richiesta());
    QVERIFY(!e.registrato);
    QCOMPARE(e.messaggio, kGiaConfermato);
    QCOMPARE(e.stile, int(Msg::Critical));
    QVERIFY(value(u"SELECT fl2ts FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT numfa FROM testaof"_s).isNull());
    QCOMPARE(value(u"SELECT fl1ts FROM testaof"_s).toString(), u"T"_s);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QVERIFY(value(u"SELECT bflag1 FROM ordinif"_s).isNull());
}

void TestLoadConfirm::noHeader()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    // The line stays and only the header goes: there is something to post but no load to confirm,
    // and neither stock nor line may change.
    run(db(), u"DELETE FROM testaof"_s);
    const EsitoConferma e = posta(richiesta());
    QVERIFY(!e.registrato);
    QCOMPARE(e.messaggio, kOrdineGiaCreato);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QVERIFY(value(u"SELECT bflag1 FROM ordinif"_s).isNull());
}

void TestLoadConfirm::boxNotANumber_data()
{
    QTest::addColumn<QString>("box");
    // The name of the row is also the box to spoil and the column that the refusal must report.
    for (const char* b : {"colliw", "pesow", "spesew", "sco1w", "sco2w", "arrow"}) QTest::newRow(b) << QString::fromLatin1(b);
}

void TestLoadConfirm::boxNotANumber()
{
    QFETCH(QString, box);
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    RichiestaConferma r = richiesta();
    // Points into r itself, so one request can be spoiled, refused, emptied and then posted. A
    // name not listed here would end up on arrow.
    QString* target = box == u"colliw" ? &r.box.colliw
                      : box == u"pesow"  ? &r.box.pesow
                      : box == u"spesew" ? &r.box.spesew
                      : box == u"sco1w"  ? &r.box.sco1w
                      : box == u"sco2w"  ? &r.box.sco2w
                                         : &r.box.arrow;
    *target = u"abc"_s;
    const EsitoConferma e = posta(r);
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->column, box);
    QVERIFY(e.refusal->message.endsWith(u"non contiene dati validi !!!"_s));
    QVERIFY(!e.registrato);
    QVERIFY(value(u"SELECT fl2ts FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT bflag1 FROM ordinif"_s).isNull());
    // An empty discount reads 0.
    *target = QString();
    // The refusal left nothing behind, so the same load can be confirmed at once. The row decides
    // which box is empty, and all six are accepted that way, colliw and pesow included.
    QVERIFY(posta(r).registrato);
}

// The distributor's document number is stored whole or not at all: text
// around the digits is refused in its box before anything is written.
void TestLoadConfirm::invoiceNumberWhole_data()
{
    QTest::addColumn<QString>("numbow");
    QTest::addColumn<int>("numfa");   // -1: refused
    QTest::newRow("digits") << u"123"_s << 123;
    // Blanks around the number and a leading zero do not matter, since numfa is a number: 0123 is
    // stored as 123.
    QTest::newRow("blanks around") << u" 0123 "_s << 123;
    QTest::newRow("letters first") << u"FT123"_s << -1;
    QTest::newRow("series after") << u"123/A"_s << -1;
    QTest::newRow("decimal") << u"12,5"_s << -1;
    QTest::newRow("signed") << u"-12"_s << -1;
    // 12345678901 is more than a 32-bit integer can hold (2147483647), and it is refused instead
    // of being cut short.
    QTest::newRow("too long") << u"12345678901"_s << -1;
}

void TestLoadConfirm::invoiceNumberWhole()
{
    QFETCH(QString, numbow);
    QFETCH(int, numfa);
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    RichiestaConferma r = richiesta();
    r.box.numbow = numbow;
    const EsitoConferma e = posta(r);
    // Accepted rows end inside this branch; what follows is for the refused ones, where header,
    // line and stock must be as init and line left them.
    if (numfa >= 0) {
        QVERIFY(e.registrato);
        QCOMPARE(value(u"SELECT numfa FROM testaof"_s).toInt(), numfa);
        return;
    }
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->column, u"numbow"_s);
    QCOMPARE(e.refusal->message, kNumeroNonIntero);
    QVERIFY(!e.registrato);
    QVERIFY(value(u"SELECT numfa FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT fl2ts FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT bflag1 FROM ordinif"_s).isNull());
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
}

// A line whose amount would drop out of the totals because the VAT table
// lacks its code refuses the confirmation, naming the line and the code;
// a line without an amount, or a goods-discount line, counts in no VAT row
// and does not stop it.
void TestLoadConfirm::unknownVatCodeRefused()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s, u"04"_s);
    line(2, kTitoloDue, 2, u"11"_s, u"11"_s, u"99"_s);
    const EsitoConferma e = posta(richiesta(u"10"_s));
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kIvaSconosciuta.arg(2).arg(u"99"_s));
    QCOMPARE(e.refusal->style, int(Msg::Critical));
    QVERIFY(!e.registrato);
    QVERIFY(value(u"SELECT fl2ts FROM testaof"_s).isNull());
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif WHERE bflag1 = 'E'"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QCOMPARE(money(u"SELECT costo FROM articoli WHERE codart = '9788804668237'"_s), amount(u"14"_s));

    // The totals over the lines say which line they left out.
    const TotaliConferma t = caltot(db(), r8(), ParametriTotali{});
    QVERIFY(t.ivaSconosciuta);
    QCOMPARE(t.ivaSconosciuta->bns, 2);
    QCOMPARE(t.merce, amount(u"24"_s));

    // With an amount of 0 nothing would drop out of the totals, so code 99 no longer stops the
    // load.
    run(db(), u"UPDATE ordinif SET totrig = 0 WHERE bns = 2"_s);
    QVERIFY(posta(richiesta(u"10"_s)).registrato);
    // The amount is back at 22,00, but SM now keeps the line out of the VAT rows. bflag1 returns
    // to NULL because the confirmation just before set it to E.
    run(db(), u"UPDATE ordinif SET totrig = 220000, bflag2 = 'SM', bflag1 = NULL WHERE bns = 2"_s);
    QVERIFY(posta(richiesta(u"10"_s)).registrato);
}

// Only this company's reservations that arrived with this load.
void TestLoadConfirm::noticesOfTheCompany()
{
    // init does not empty prenotazioni, so the test does it before counting.
    run(db(), u"DELETE FROM prenotazioni"_s);
    // The first two rows fit company 1, load 8 of 2026 and state A. The others each miss one
    // point: state O, year 2025, company 2.
    run(db(), u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, dsccliente, descrizione, colli, quantita, "
              "acconto, numor, annor, bflag1) VALUES "
              "(1, 2026, 1, 1, 'ROSSI', 'I PROMESSI SPOSI', 2, 3, 50000, 8, 2026, 'A'), "
              "(1, 2026, 2, 1, NULL, 'IL GATTOPARDO', 1, 1, NULL, 8, 2026, 'A'), "
              "(1, 2026, 3, 1, 'VERDI', 'IL GATTOPARDO', 1, 1, 0, 8, 2026, 'O'), "
              "(1, 2026, 4, 1, 'NERI', 'IL GATTOPARDO', 1, 1, 0, 8, 2025, 'A'), "
              "(2, 2026, 1, 1, 'BIANCHI', 'IL GATTOPARDO', 1, 1, 0, 8, 2026, 'A')"_s);
    const QList<AvvisoArrivo> a = avvisiCarico(db(), 1, 2026, 8);
    QCOMPARE(a.size(), 2);
    QCOMPARE(a[0].dsccliente.toString(), u"ROSSI"_s);
    QCOMPARE(a[0].acconto.toDouble(), 5.0);
    QCOMPARE(a[0].colli.toInt(), 2);
    // NULL is handed on as NULL, so a missing name or deposit differs from an empty one or from 0.
    QVERIFY(a[1].dsccliente.isNull());
    QVERIFY(a[1].acconto.isNull());
    QCOMPARE(avvisiCarico(db(), 2, 2026, 8).size(), 1);
}

// A line that is no longer open when the posting claims the load's lines
// (skipped by the claim, as when another workstation has just received it)
// refuses the whole posting: no stock, no line, no header.
void TestLoadConfirm::lineReceivedMeanwhileWritesNothing()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    line(2, kTitoloDue, 2, u"11"_s, u"11"_s);
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"CREATE TRIGGER ricevuta BEFORE UPDATE OF bflag1 ON ordinif WHEN OLD.bns = 2 "
                     "BEGIN SELECT RAISE(IGNORE); END"_s);
    } else {
        db().execute(u"CREATE FUNCTION ricevuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "IF OLD.bns = 2 THEN RETURN NULL; END IF; RETURN NEW; END $$"_s);
        db().execute(u"CREATE TRIGGER ricevuta BEFORE UPDATE OF bflag1 ON ordinif FOR EACH ROW "
                     "EXECUTE FUNCTION ricevuta()"_s);
    }
    const EsitoConferma e = posta(richiesta(u"10"_s));
    // The trigger goes before the first check: a failed QVERIFY leaves the function at once, and
    // the trigger would stay on the database that the next tests use.
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"DROP TRIGGER ricevuta"_s);
    } else {
        db().execute(u"DROP TRIGGER ricevuta ON ordinif"_s);
        db().execute(u"DROP FUNCTION ricevuta()"_s);
    }
    QVERIFY(!e.registrato);
    QCOMPARE(e.messaggio, kPresoAltrove);
    QCOMPARE(e.stile, int(Msg::Critical));
    QCOMPARE(e.righePostate, 0);
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QCOMPARE(money(u"SELECT costo FROM articoli WHERE codart = '9788804668237'"_s), amount(u"14"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif WHERE bflag1 = 'E'"_s).toInt(), 0);
    QVERIFY(value(u"SELECT fl1ts FROM testaof"_s).isNull());
    QVERIFY(value(u"SELECT numfa FROM testaof"_s).isNull());
}

// Two workstations confirm load 8 at the same moment, both having read its
// line open: one posts it, the other is told another workstation just did
// and writes nothing, so the 3 copies reach the stock once.
void TestLoadConfirm::twoWorkstationsPostOnce()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, articoli, quantita, bflag1) VALUES "
              "(1, 2026, 1, 1, '9788804668237', 6, 'O')"_s);
    const RichiestaConferma r = richiesta();
    EsitoConferma got[2];
    // Both confirmations need the row of title one, so holding it brings them together before
    // either can finish. Each writes its own element of got.
    const auto errors = atOnceHeld(inst_->address(),
                                   u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                   [&](Database& own, int which) { got[which] = elabora(own, clock_, r); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(int(got[0].registrato) + int(got[1].registrato), 1);
    // Which of the two wins is left open, so the results are sorted into posted and refused before
    // they are checked.
    const EsitoConferma& posted = got[0].registrato ? got[0] : got[1];
    const EsitoConferma& refused = got[0].registrato ? got[1] : got[0];
    QCOMPARE(posted.righePostate, 1);
    QCOMPARE(refused.messaggio, kPresoAltrove);
    QCOMPARE(refused.stile, int(Msg::Critical));
    QCOMPARE(refused.righePostate, 0);
    // 10 + 3 = 13; posted twice, the title would show 16 copies worth 128.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 13);
    QCOMPARE(value(u"SELECT qacq FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 13);
    QCOMPARE(money(u"SELECT valgia FROM articoli WHERE codart = '9788804668237'"_s), amount(u"104"_s));
    QCOMPARE(value(u"SELECT bflag1 FROM ordinif"_s).toString(), u"E"_s);
    QCOMPARE(value(u"SELECT fl1ts FROM testaof"_s).toString(), u"E"_s);
}

// Line 2 changed from 3 to 5 copies at one workstation while another
// confirms load 8: whichever goes first, the line posted says 5 and the
// stock took 5 (the posting reads the lines it claimed, the line's save
// moves the posted line by what is stored once the posting is done).
void TestLoadConfirm::lineChangedWhileConfirming()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    line(2, kTitoloDue, 3, u"11"_s, u"11"_s);
    const RichiestaConferma r = richiesta();
    RichiestaRiga cambio;
    cambio.carico = r.carico;
    cambio.num_riga = 2;
    cambio.esistente = true;
    cambio.box = rigaTitolo(kTitoloDue, u"5"_s, u"11"_s);
    cambio.oggi = kOggiCarico;
    EsitoConferma posted;
    EsitoRiga saved;
    const auto errors = atOnceHeld(
        inst_->address(), u"SELECT 1 FROM ordinif WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 8 AND bns = 2 FOR UPDATE"_s,
        [&](Database& own, int which) {
            // Worker 0 confirms and worker 1 saves the line. Nothing settles which goes first, so
            // the checks below must hold for both orders.
            if (which == 0) posted = elabora(own, clock_, r);
            else saved = salvaRiga(own, clock_, cambio);
        });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QVERIFY(posted.registrato);
    QVERIFY(!saved.refusal);
    QCOMPARE(value(u"SELECT quanci FROM ordinif WHERE bns = 2"_s).toDouble(), 5.0);
    QCOMPARE(value(u"SELECT bflag1 FROM ordinif WHERE bns = 2"_s).toString(), u"E"_s);
    // 4 + 5 = 9 copies worth 28 + 5 × 11 = 83. If the change were lost to the posting, it would be
    // 7 copies worth 61.
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788806219352'"_s).toInt(), 9);
    QCOMPARE(money(u"SELECT valgia FROM articoli WHERE codart = '9788806219352'"_s), amount(u"83"_s));
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 13);
}

// A line another workstation adds to the load while the posting runs (here
// a trigger adds it as the claim takes line 1): the load is no longer the
// one being confirmed. Refused with what happened, nothing written.
void TestLoadConfirm::lineAddedMeanwhileIsAChange()
{
    line(1, kTitoloUno, 3, u"10"_s, u"8"_s);
    // The line added is number 9: one copy of title two at 11, with a valid VAT code, so that
    // nothing but its arrival can be the reason for refusing.
    const QString add = u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, articoli, quanci, costof, totrig, iva) "
                        "VALUES (1, 2026, 8, 9, '9788806219352', 1, 110000, 110000, '04')"_s;
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"CREATE TRIGGER aggiunta BEFORE UPDATE OF bflag1 ON ordinif WHEN OLD.bns = 1 BEGIN "_s + add
                     + u"; END"_s);
    } else {
        db().execute(u"CREATE FUNCTION aggiunta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "_s + add
                     + u"; RETURN NEW; END $$"_s);
        db().execute(u"CREATE TRIGGER aggiunta BEFORE UPDATE OF bflag1 ON ordinif FOR EACH ROW WHEN (OLD.bns = 1) "
                     "EXECUTE FUNCTION aggiunta()"_s);
    }
    const EsitoConferma e = posta(richiesta());
    if (db().engine() == Engine::Sqlite) {
        db().execute(u"DROP TRIGGER aggiunta"_s);
    } else {
        // On PostgreSQL the trigger is dropped first, because the function cannot go while a
        // trigger still depends on it.
        db().execute(u"DROP TRIGGER aggiunta ON ordinif"_s);
        db().execute(u"DROP FUNCTION aggiunta()"_s);
    }
    QVERIFY(!e.registrato);
    QCOMPARE(e.messaggio, kModificatoAltrove);
    QCOMPARE(e.stile, int(Msg::Critical));
    QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(), 10);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ordinif"_s).toInt(), 1);
    QVERIFY(value(u"SELECT fl1ts FROM testaof"_s).isNull());
}

QTEST_GUILESS_MAIN(TestLoadConfirm)
#include "tst_loadconfirm.moc"
