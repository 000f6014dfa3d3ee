// The customer due dates on both engines: the open item's number, posting's
// write of instalments (codes over the whole table, rewrite in place, a
// settled one kept, an invoice and a delivery note of one number apart),
// settlements of the named or the lowest open instalment of the document
// named (its kind and type), and reversals; two
// workstations settling one instalment at once.

#include "fatturafixture.h"
#include "documents/duedates.h"
#include "documents/scadenze.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Documents::Scadenze;

class TestScadenze : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    Currency money(const QString& sql, const QVariantMap& v = {}) { return currencyFromVariant(value(sql, v)); }
    static Rata rata(qint16 n, const char* importo, const QString& tipodoc = u"FATTIMM"_s, qint16 codutente = 1)
    {
        Rata r;
        r.codutente = codutente;
        r.tipodoc = tipodoc;
        r.serie = u"FA"_s;
        r.anno = 2026;
        r.numero = 12;
        r.cliente = 2;
        r.dsccliente = u"ROSSI MARIO"_s;
        r.dataor = kOggi;
        r.timporto = *Currency::parse(u"150"_s);
        r.nrata = n;
        r.scadenza = kOggi.addMonths(n);
        r.importo = *Currency::parse(QString::fromLatin1(importo));
        return r;
    }
    // Invoice FA/12 of 2026 as a payment names it: by year and number.
    static Documents::Partita invoice12() { return Documents::Partita{u"C"_s, QString(), 2026, numpa(u"FA"_s, 12)}; }
    void threeOf50()
    {
        for (qint16 n = 1; n <= 3; ++n) scriviRata(db(), rata(n, "50"));
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, [](Database& d) { fillInvoiceData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void openItemNumber_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("series") << u"F1"_s << 12 << u"F1/12       "_s;
        QTest::newRow("blank series") << u"  "_s << 12 << u"12          "_s;
    }
    void openItemNumber()
    {
        QFETCH(QString, serie);
        QFETCH(qint32, numero);
        QFETCH(QString, expected);
        QCOMPARE(numpa(serie, numero), expected);
    }

    void posting()
    {
        threeOf50();
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze WHERE numpa = 'FA/12' OR numpa = 'FA/12       '"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT MIN(codscadenza) FROM scadenze"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT annopa) FROM scadenze"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT timporto) FROM scadenze"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT numpa) FROM scadenze"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT SUM(nrata) FROM scadenze WHERE nrata BETWEEN 1 AND 3"_s).toInt(), 6);
        QCOMPARE(money(u"SELECT saldare FROM scadenze WHERE nrata = 2"_s), *Currency::parse(u"50"_s));
        // Codes continue over companies.
        QCOMPARE(scriviRata(db(), rata(1, "10", u"FATTIMM"_s, 2)), 4);
        // A second posting rewrites an open one in place and keeps a settled one.
        Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"20"_s));
        QCOMPARE(scriviRata(db(), rata(2, "60")), 2);
        QCOMPARE(money(u"SELECT importo FROM scadenze WHERE codscadenza = 2"_s), *Currency::parse(u"60"_s));
        scriviRata(db(), rata(1, "70"));
        QCOMPARE(money(u"SELECT importo FROM scadenze WHERE codscadenza = 1"_s), *Currency::parse(u"50"_s));
        // Terms that no longer give an instalment: the open one goes, the settled one stays.
        Rata gone = rata(3, "0");
        gone.scadenza = QDate();
        QCOMPARE(scriviRata(db(), gone), 0);
        gone.nrata = 1;
        scriviRata(db(), gone);
        QCOMPARE(value(u"SELECT COUNT(*) FROM scadenze WHERE codutente = 1"_s).toInt(), 2);
        // A delivery note of the same year, series and number has instalments of its own.
        QCOMPARE(scriviRata(db(), rata(1, "30", u"DDTVEN"_s)), 5);
        QCOMPARE(money(u"SELECT importo FROM scadenze WHERE codscadenza = 1"_s), *Currency::parse(u"50"_s));
    }

    void settlements()
    {
        threeOf50();
        const auto state = [&](int code) {
            return value(u"SELECT pagato FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, code}}).toString();
        };
        // Two settlements of 50: instalments 1 then 2, each settled.
        std::optional<Documents::Instalment> s =
            Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"50"_s));
        QCOMPARE(s->codscadenza, 1);
        QCOMPARE(s->nrata, qint16(1));
        s = Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"50"_s));
        QCOMPARE(s->nrata, qint16(2));
        QCOMPARE(state(1), u"Si"_s);
        QCOMPARE(state(2), u"Si"_s);
        QCOMPARE(money(u"SELECT saldare FROM scadenze WHERE codscadenza = 2"_s), Currency());
        // A smaller one leaves it "No".
        s = Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"20"_s));
        QCOMPARE(s->nrata, qint16(3));
        QCOMPARE(state(3), u"No"_s);
        QCOMPARE(money(u"SELECT saldare FROM scadenze WHERE codscadenza = 3"_s), *Currency::parse(u"30"_s));
        // A reversal restores impsal and saldare, never below 0.
        Documents::reverseSettlement(db(), 1, Documents::Instalment{3, 3}, *Currency::parse(u"50"_s));
        QCOMPARE(money(u"SELECT impsal FROM scadenze WHERE codscadenza = 3"_s), Currency());
        QCOMPARE(money(u"SELECT saldare FROM scadenze WHERE codscadenza = 3"_s), *Currency::parse(u"50"_s));
        Documents::reverseSettlement(db(), 1, Documents::Instalment{1, 1}, *Currency::parse(u"50"_s));
        QCOMPARE(state(1), u"No"_s);
        // The named instalment, while an earlier one is open.
        s = Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"50"_s), Documents::Instalment{3, 3});
        QCOMPARE(s->codscadenza, 3);
        QCOMPARE(state(3), u"Si"_s);
        QCOMPARE(state(1), u"No"_s);
        // No such item.
        QVERIFY(!Documents::settleInstalment(db(), 1, Documents::Partita{u"C"_s, QString(), 2026, numpa(u"FA"_s, 99)}, 2,
                                             *Currency::parse(u"1"_s)));
    }

    // Customer 2's documents numbered 57 of blank series, each posted with
    // one instalment: delivery note 57 (posted first), invoice 57, and a
    // supplier's document 57 whose supplier has the customer's code.
    void settlementOfTheDocumentNamed_data()
    {
        QTest::addColumn<QString>("tipmov");
        QTest::addColumn<QString>("tipodoc");
        QTest::addColumn<QList<int>>("named");     // empty: none
        QTest::addColumn<int>("settled");          // the code settled: 1 the note, 2 the invoice, 3 the supplier's
        QTest::newRow("by number: the invoice, not the note") << u"C"_s << QString() << QList<int>{} << 2;
        QTest::newRow("the note by its type") << u"C"_s << u"DDTVEN"_s << QList<int>{} << 1;
        QTest::newRow("the invoice by its type") << u"C"_s << u"FATTIMM      "_s << QList<int>{} << 2;
        QTest::newRow("the supplier's") << u"F"_s << QString() << QList<int>{} << 3;
        QTest::newRow("the note named") << u"C"_s << QString() << QList<int>{1, 1} << 1;
        QTest::newRow("named, of another type") << u"C"_s << u"FATTIMM"_s << QList<int>{1, 1} << 2;
        QTest::newRow("named, of another kind") << u"F"_s << QString() << QList<int>{1, 1} << 3;
    }
    void settlementOfTheDocumentNamed()
    {
        QFETCH(QString, tipmov);
        QFETCH(QString, tipodoc);
        QFETCH(QList<int>, named);
        QFETCH(int, settled);
        Rata nota = rata(1, "50", u"DDTVEN"_s);
        nota.serie = u"  "_s;
        nota.numero = 57;
        QCOMPARE(scriviRata(db(), nota), 1);
        Rata fattura = nota;
        fattura.tipodoc = u"FATTIMM"_s;
        fattura.importo = *Currency::parse(u"80"_s);
        QCOMPARE(scriviRata(db(), fattura), 2);
        insertRow(db(), u"scadenze"_s,
                  {{u"codscadenza"_s, 3}, {u"codutente"_s, 1}, {u"tipmov"_s, u"F"_s}, {u"annopa"_s, 2026},
                   {u"numpa"_s, u"57"_s}, {u"numdocumento"_s, u"57"_s}, {u"nrata"_s, 1}, {u"codclifor"_s, 2},
                   {u"importo"_s, Currency::fromWhole(40).units()}, {u"impsal"_s, 0},
                   {u"saldare"_s, Currency::fromWhole(40).units()}, {u"pagato"_s, u"No"_s}});
        const std::optional<Documents::Instalment> name =
            named.isEmpty() ? std::nullopt : std::optional(Documents::Instalment{named[0], qint16(named[1])});
        const std::optional<Documents::Instalment> s = Documents::settleInstalment(
            db(), 1, Documents::Partita{tipmov, tipodoc, 2026, u"57"_s}, 2, *Currency::parse(u"30"_s), name);
        QVERIFY(s);
        QCOMPARE(s->codscadenza, settled);
        QCOMPARE(money(u"SELECT SUM(impsal) FROM scadenze"_s), *Currency::parse(u"30"_s));
        QCOMPARE(money(u"SELECT impsal FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, settled}}),
                 *Currency::parse(u"30"_s));
        // Another year's or another company's 57 is not the document named.
        QVERIFY(!Documents::settleInstalment(db(), 1, Documents::Partita{tipmov, tipodoc, 2025, u"57"_s}, 2,
                                             *Currency::parse(u"1"_s)));
        QVERIFY(!Documents::settleInstalment(db(), 2, Documents::Partita{tipmov, tipodoc, 2026, u"57"_s}, 2,
                                             *Currency::parse(u"1"_s)));
    }

    void twoWorkstationsSettleOneInstalment_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("reversal");
        QTest::newRow("lowest open") << false << false;
        QTest::newRow("named") << true << false;
        QTest::newRow("reversal") << true << true;
    }
    // Each workstation adds its own amount (or takes it back): the instalment
    // ends with both, never with the last one written alone.
    void twoWorkstationsSettleOneInstalment()
    {
        QFETCH(bool, named);
        QFETCH(bool, reversal);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        scriviRata(db(), rata(1, "150"));
        const Documents::Instalment first{1, 1};
        if (reversal) Documents::settleInstalment(db(), 1, invoice12(), 2, *Currency::parse(u"100"_s), first);
        const std::array<Currency, 2> amounts{*Currency::parse(u"40"_s), *Currency::parse(u"60"_s)};
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM scadenze WHERE codscadenza = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           if (reversal)
                                               Documents::reverseSettlement(own, 1, first, amounts[which]);
                                           else
                                               Documents::settleInstalment(
                                                   own, 1, invoice12(), 2, amounts[which],
                                                   named ? std::optional<Documents::Instalment>(first) : std::nullopt);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        const Currency settled = reversal ? Currency() : *Currency::parse(u"100"_s);
        QCOMPARE(money(u"SELECT impsal FROM scadenze WHERE codscadenza = 1"_s), settled);
        QCOMPARE(money(u"SELECT saldare FROM scadenze WHERE codscadenza = 1"_s), *Currency::parse(u"150"_s) - settled);
    }
};

QTEST_GUILESS_MAIN(TestScadenze)
#include "tst_scadenze.moc"
