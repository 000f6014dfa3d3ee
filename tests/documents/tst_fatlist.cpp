// The invoice list's query on both engines: what the selection bounds, the
// grouping customer against the customer, a name with an apostrophe, the
// long selection opening on its last numbers, the pages of 22, the sorts and
// the totals with an empty amount.

#include "documents/fatlist.h"
#include "fatturafixture.h"

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

namespace {

// Keeps the order of the rows, so a comparison on these numbers checks the sort as well as the
// selection.
QList<qint32> numeri(const QList<RigaElencoFattura>& righe)
{
    QList<qint32> out;
    for (const RigaElencoFattura& r : righe) out.append(r.numero);
    return out;
}

// Both ends are included: range(30, 30) is the single number 30.
QList<qint32> range(qint32 from, qint32 to)
{
    QList<qint32> out;
    for (qint32 n = from; n <= to; ++n) out.append(n);
    return out;
}

// The selection the tests narrow. Dates, customer and number bounds keep their defaults; a test
// that needs a clean start calls this again, since changed fields carry over.
SelezioneElenco fatture()
{
    SelezioneElenco s;
    s.codutente = 1;
    s.anno = 2026;
    s.serie = u"FA"_s;
    s.tipo = u"FATTIMM"_s;
    return s;
}

} // namespace

class TestFatList : public QObject {
    Q_OBJECT
private:
    // Made anew by init() before each test function and each data row, and dropped by cleanup(),
    // so headers stored by one row never count in the next. db() is valid only between the two.
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, [](Database& d) { fillInvoiceData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void opening_data()
    {
        QTest::addColumn<qint32>("from");
        QTest::addColumn<qint32>("to");
        QTest::addColumn<qint32>("numeroDal");
        QTest::addColumn<QList<qint32>>("shown");
        QTest::addColumn<qint32>("daNumero");
        QTest::newRow("22 all") << 1 << 22 << 0 << range(1, 22) << 0;
        QTest::newRow("30 the last") << 1 << 30 << 0 << range(30, 30) << 30;
        // Tells a count from a document number: 51 headers are stored, none numbered 51, and
        // daNumero is still 51. All of 100 to 150 lie above it, so all are shown.
        QTest::newRow("100 to 150") << 100 << 150 << 100 << range(100, 150) << 51;
    }
    void opening()
    {
        QFETCH(qint32, from);
        QFETCH(qint32, to);
        QFETCH(qint32, numeroDal);
        storeInvoiceHeaders(db(), from, to);
        SelezioneElenco s = fatture();
        s.numero_dal = numeroDal;
        const ElencoIniziale e = elencoIniziale(db(), s);
        QTEST(numeri(e.righe), "shown");
        QTEST(e.daNumero, "daNumero");
    }

    void paging_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("current");   // -1: past the last row
        QTest::addColumn<qint32>("start");
        QTest::newRow("forward past the end") << true << -1 << 1;
        QTest::newRow("forward from 1") << true << 1 << 23;
        // A page is 22 numbers: 30 - 22 = 8. From 22 the result would be 0 and is raised to 1,
        // while 23 gives exactly 1.
        QTest::newRow("back from 30") << false << 30 << 8;
        QTest::newRow("back from 22") << false << 22 << 1;
        QTest::newRow("back from 23") << false << 23 << 1;
        QTest::newRow("back past the end") << false << -1 << 1;
    }
    void paging()
    {
        QFETCH(bool, forward);
        QFETCH(int, current);
        const std::optional<qint32> c = current < 0 ? std::nullopt : std::optional<qint32>(current);
        QTEST(forward ? paginaAvanti(c) : paginaIndietro(c), "start");
    }

    void filters()
    {
        // Numbers 1 to 3 belong to customer 2 with grouping customer 5; 4 and 5 to customer 5
        // itself, with no grouping. Number 6 differs by type and 7 by year, so the base selection
        // leaves both out.
        storeInvoiceHeaders(db(), 1, 3, 2, u"ROSSI MARIO"_s, 5);
        storeInvoiceHeaders(db(), 4, 5, 5, u"L'EDICOLA"_s, 0);
        storeInvoiceHeaders(db(), 6, 6, 5, u"L'EDICOLA"_s, 0, u"NCREDCLI"_s);
        storeInvoiceHeaders(db(), 7, 7, 5, u"L'EDICOLA"_s, 0, u"FATTIMM"_s, 2025);
        SelezioneElenco s = fatture();
        QCOMPARE(numeri(elencoFatture(db(), s)), range(1, 5));
        s.cod_cliente = 5;
        QCOMPARE(numeri(elencoFatture(db(), s)), range(4, 5));
        // The same code 5 is now looked up as grouping customer, which swaps 4 and 5 for 1 to 3.
        s.raggruppa = true;
        QCOMPARE(numeri(elencoFatture(db(), s)), range(1, 3));
        // The name counts with no code, matched as typed.
        s = fatture();
        s.des_cliente = u"L'EDICOLA"_s;
        QCOMPARE(numeri(elencoFatture(db(), s)), range(4, 5));
        s.des_cliente = u"L' OR 1=1 --"_s;
        QVERIFY(elencoFatture(db(), s).isEmpty());
        // Only the second date: everything up to it.
        s = fatture();
        s.data_al = QDate(2026, 1, 3);
        QCOMPARE(numeri(elencoFatture(db(), s)), range(1, 2));
        // Number 2 is in this result and in the one before, so each bound includes its own day.
        s.data_dal = QDate(2026, 1, 3);
        s.data_al = {};
        QCOMPARE(numeri(elencoFatture(db(), s)), range(2, 5));
        s = fatture();
        s.numero_al = 3;
        QCOMPARE(numeri(elencoFatture(db(), s)), range(1, 3));
        s.anno = 2025;
        // Zero lifts the upper bound; left at 3 it would shut out number 7.
        s.numero_al = 0;
        QCOMPARE(numeri(elencoFatture(db(), s)), QList<qint32>{7});
    }

    void sorts()
    {
        storeInvoiceHeaders(db(), 1, 2, 2, u"ZETA"_s);
        storeInvoiceHeaders(db(), 3, 3, 3, u"ALFA"_s);
        QCOMPARE(numeri(elencoFatture(db(), fatture(), {CampoOrdine::Data, true})), (QList<qint32>{3, 2, 1}));
        // Only the first is compared: 1 and 2 share the name ZETA, so the name alone does not
        // settle their order.
        QCOMPARE(numeri(elencoFatture(db(), fatture(), {CampoOrdine::Cliente, false})).first(), 3);
        // The last argument is the lowest number to list, so 1 drops out.
        QCOMPARE(numeri(elencoFatture(db(), fatture(), {CampoOrdine::Numero, true}, 2)), (QList<qint32>{3, 2}));
    }

    void totals()
    {
        storeInvoiceHeaders(db(), 1, 30, 2, u"ROSSI MARIO"_s, 0, u"FATTIMM"_s, 2026, true);
        const TotaliFatture t = totaliFatture(elencoFatture(db(), fatture()));
        // The sums fit 29 rows of 10,00 plus 0,40: the thirtieth adds nothing.
        QCOMPARE(t.imponibile, Currency::fromWhole(290));
        QCOMPARE(t.iva.format(u"#,###,###0.00"), u"11,60"_s);
        QCOMPARE(t.totale.format(u"###,##0.00"), u"301,60"_s);
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFatList)
#include "tst_fatlist.moc"
