// The counter sale's logic on both engines: numbering, the price and discount
// of a line, what a line moves and its exact reversal, the sale discount and
// the recalculation with the price bands, the locks of registered and
// invoiced sales, the closing through the receipt, one transaction per
// action, and two workstations numbering sales at the same moment.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "sales/linequantity.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "salefixture.h"
#include "testinstallation.h"
#include "titles/codechange.h"
#include "workstations.h"

#include <QTest>
#include <array>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

class TestSaleLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void numbering();
    void lineDiscount_data();
    void lineDiscount();
    void newCopyCounters();
    void usedCopies_data();
    void usedCopies();
    void voucherTitle();
    void zeroPrice();
    void codesLookedUpWhole();
    void otherYearRefused();
    void reservationsOfTheCustomer();
    void negativeStockValueGivenBackExactly();
    void deletingASaleRestoresEverything();
    void removingOneLine();
    void undoneAfterTheTitlesCodeChanged_data();
    void undoneAfterTheTitlesCodeChanged();
    void priceBands_data();
    void priceBands();
    void recalculation();
    void saleDiscount_data();
    void saleDiscount();
    void saleDiscountOutsideItsRange();
    void totalsRoundHalfToEven();
    void totalsMovedByTheLine_data();
    void totalsMovedByTheLine();
    void registeredSaleIsLocked();
    void invoicedSale();
    void closing();
    void twoWorkstationsCloseOnce();
    void twoWorkstationsChangeALine_data();
    void twoWorkstationsChangeALine();
    void failureLeavesTheSaleAsItWas();
    void archiveTables();
    void twoWorkstationsNumberSales();
    void eightTillsNumberSalesAtOnce();

private:
    EsitoRiga add(const QString& code, qint32 numero = 0, Usato usato = Usato::Nessuno,
                  const ClienteVendita& cliente = clienteGenerico(), const SaleTables& tables = SaleTables::per(1),
                  QDate date = kToday, std::optional<SaleTotals> totali = std::nullopt);
    SaleKey key(qint32 numero) const { return SaleKey{1, 2026, numero}; }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v); }
    SaleLine line(qint32 numero, qint32 bns);
    ClienteVendita rossi() { return *anagr(inst_->db(), 2); }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestSaleLines::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
}

void TestSaleLines::init()
{
    reset(inst_->db());
}

void TestSaleLines::cleanupTestCase()
{
    inst_.reset();
}

EsitoRiga TestSaleLines::add(const QString& code, qint32 numero, Usato usato, const ClienteVendita& cliente,
                             const SaleTables& tables, QDate date, std::optional<SaleTotals> totali)
{
    RichiestaRiga r;
    r.tabelle = tables;
    r.chiave = key(numero);
    r.testata.dataor = date;
    r.testata.cliente = cliente;
    r.testata.codlis = u"01"_s;
    r.codice = code;
    r.usato = usato;
    r.ora = QDateTime(kToday, QTime(10, 30));
    r.totali = totali;
    return carica(inst_->db(), r);
}

SaleLine TestSaleLines::line(qint32 numero, qint32 bns)
{
    for (const SaleLine& l : leggiRighe(inst_->db(), SaleTables::per(1), key(numero)))
        if (l.bns == bns) return l;
    return SaleLine();
}

void TestSaleLines::numbering()
{
    // The first line of a year with no header: sale 1, line 1; the next line 2.
    EsitoRiga e = add(kUno);
    QCOMPARE(int(e.esito), int(EsitoRiga::Esito::Aggiunta));
    QCOMPARE(e.chiave.numero, 1);
    QCOMPARE(e.bns, 1);
    e = add(kZero, 1);
    QCOMPARE(e.chiave.numero, 1);
    QCOMPARE(e.bns, 2);
    const std::optional<SaleHeader> h = leggiTestata(inst_->db(), SaleTables::per(1), key(1));
    QVERIFY(h);
    QCOMPARE(h->flagfa, u"L"_s);
    QVERIFY(!h->registrata());
    QCOMPARE(h->cliente, 1);
    QCOMPARE(h->dsccliente.trimmed(), u"CLIENTE GENERICO"_s);
    QCOMPARE(h->dataor, kToday);
    // Headers of another company in the same year count; another year does not.
    run(inst_->db(), u"INSERT INTO ventet (codutente, anno, numero) VALUES (2, 2026, 7), (1, 2025, 40)"_s);
    QCOMPARE(add(kUno).chiave.numero, 8);
    // A sale deleted meanwhile elsewhere: the next line starts a new sale.
    run(inst_->db(), u"DELETE FROM ventet WHERE numero = 8 AND anno = 2026"_s);
    run(inst_->db(), u"DELETE FROM venmot WHERE bnumer = 8 AND bannoc = 2026"_s);
    QCOMPARE(add(kUno, 8).chiave.numero, 8);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bnumer = 8"_s).toInt(), 1);
}

void TestSaleLines::lineDiscount_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("usato");
    QTest::addColumn<double>("sconto");
    QTest::addColumn<QString>("przsco");
    QTest::addColumn<QString>("totrig");
    const int none = int(Usato::Nessuno);
    QTest::newRow("customer 10, publisher cogru 1") << kUno << 2 << none << 10.0 << "18,00" << "18,00";
    QTest::newRow("publisher cogru 0: the title's own") << kZero << 2 << none << 5.0 << "19,00" << "19,00";
    QTest::newRow("publisher not found: the customer's") << kIgnoto << 2 << none << 10.0 << "18,00" << "18,00";
    QTest::newRow("customer discount 0: the title's own") << kUno << 1 << none << 5.0 << "19,00" << "19,00";
    QTest::newRow("Acquisto: 75, bought back") << kUno << 2 << int(Usato::Acquisto) << 75.0 << "5,00" << "-5,00";
    QTest::newRow("Vendita: 50") << kUno << 2 << int(Usato::Vendita) << 50.0 << "10,00" << "10,00";
}

void TestSaleLines::lineDiscount()
{
    QFETCH(QString, code);
    QFETCH(int, customer);
    QFETCH(int, usato);
    QFETCH(double, sconto);
    QFETCH(QString, przsco);
    QFETCH(QString, totrig);
    const EsitoRiga e = add(code, 0, Usato(usato), *anagr(inst_->db(), customer));
    const SaleLine l = line(e.chiave.numero, e.bns);
    QCOMPARE(l.sconto, sconto);
    QCOMPARE(l.przsco.format(u"0.00"), przsco);
    QCOMPARE(l.totrig.format(u"0.00"), totrig);
    QCOMPARE(e.totali.netto.format(u"0.00"), totrig);
}

void TestSaleLines::newCopyCounters()
{
    const QString before = counters(inst_->db(), kUno);
    QCOMPARE(before, u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
    const EsitoRiga e = add(kUno);
    QCOMPARE(counters(inst_->db(), kUno), u"qven=11 qp=3 qgia=4 usato=2 qpreno=3 valgia=56,00"_s);
    QCOMPARE(value(u"SELECT qultven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), 1);
    QCOMPARE(dateFromVariant(value(u"SELECT dultven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}})), kToday);
    QCOMPARE(dateFromVariant(value(u"SELECT dultora FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}})), kToday);
    QCOMPARE(value(u"SELECT tipges FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toString(), u"M"_s);
    const SaleLine l = line(e.chiave.numero, e.bns);
    QCOMPARE(l.quantita, 1);
    QCOMPARE(l.colli, 1);
    QCOMPARE(l.vgia, 4);
    QCOMPARE(l.costof, eur("14"));
    QCOMPARE(l.cosmp, eur("14"));
    QCOMPARE(l.usato, u"N"_s);
    QCOMPARE(l.bflag1, u"V"_s);
    QCOMPARE(l.unitam, u"PZ"_s);
    QCOMPARE(l.iva, u"51"_s);
    QCOMPARE(l.asterv, u"S"_s);
    QCOMPARE(l.settorev, u"SETTORE"_s);
    QCOMPARE(l.descrizione, u"TITOLO "_s + kUno);
    QCOMPARE(l.valmov, eur("14"));
    // The reorder proposal is made with the title's data.
    Query s = run(inst_->db(), u"SELECT quantita, aster, qgia, qtario, qultord, desart, prezzo FROM scelta"_s);
    QVERIFY(s.next());
    QCOMPARE(s.integer(u"quantita"_s), 1);
    QCOMPARE(s.text(u"aster"_s), u"S"_s);
    QCOMPARE(s.integer(u"qgia"_s), 4);
    QCOMPARE(s.integer(u"qtario"_s), 3);
    QCOMPARE(s.integer(u"qultord"_s), 2);
    QCOMPARE(s.currency(u"prezzo"_s), eur("20"));
    add(kUno, e.chiave.numero);
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), 2);
}

void TestSaleLines::usedCopies_data()
{
    QTest::addColumn<int>("usato");
    QTest::addColumn<int>("quantita");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("vgia");
    QTest::addColumn<int>("scelta");
    // Bought back: stock and used copies up. The stock value is the copies
    // at the title's average cost (14,00), a used copy as any other.
    QTest::newRow("Acquisto") << int(Usato::Acquisto) << -1 << "qven=10 qp=2 qgia=6 usato=3 qpreno=3 valgia=84,00" << 6
                              << 0;
    QTest::newRow("Vendita") << int(Usato::Vendita) << 1 << "qven=11 qp=3 qgia=4 usato=1 qpreno=3 valgia=56,00" << 4 << 0;
}

void TestSaleLines::usedCopies()
{
    QFETCH(int, usato);
    QFETCH(int, quantita);
    QFETCH(QString, after);
    QFETCH(int, vgia);
    QFETCH(int, scelta);
    const EsitoRiga e = add(kUno, 0, Usato(usato), rossi());
    QCOMPARE(counters(inst_->db(), kUno), after);
    QCOMPARE(value(u"SELECT qultven FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(),
             quantita < 0 ? 7 : 1);
    const SaleLine l = line(e.chiave.numero, e.bns);
    QCOMPARE(l.quantita, quantita);
    QCOMPARE(l.colli, quantita);
    QCOMPARE(l.usato, u"U"_s);
    QCOMPARE(l.costof, eur("5"));
    QCOMPARE(l.cosmp, eur("5"));
    QCOMPARE(l.vgia, vgia);
    QCOMPARE(value(u"SELECT quantita FROM scelta"_s).toInt(), scelta);
    // Given back exactly.
    QCOMPARE(int(eliminaVendita(inst_->db(), SaleTables::per(1), e.chiave).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(counters(inst_->db(), kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
}

void TestSaleLines::voucherTitle()
{
    const EsitoRiga e = add(kBuono);
    QVERIFY(e.buono);
    const SaleLine l = line(e.chiave.numero, e.bns);
    QCOMPARE(l.bflag1, u"B"_s);
    QCOMPARE(l.usato, u"A"_s);
    QCOMPARE(l.totrig, eur("10"));
    // The pseudo-title every new company has, by its own code.
    const EsitoRiga a = add(u"ABBUONO"_s, e.chiave.numero);
    QCOMPARE(int(a.esito), int(EsitoRiga::Esito::Aggiunta));
    QVERIFY(a.buono);
    QVERIFY(a.prezzoZero);
    QVERIFY(!add(kUno).buono);
}

void TestSaleLines::zeroPrice()
{
    const EsitoRiga e = add(kGratis);
    QCOMPARE(int(e.esito), int(EsitoRiga::Esito::Aggiunta));
    QVERIFY(e.prezzoZero);
    QCOMPARE(line(e.chiave.numero, e.bns).totrig, Currency());
    // With the customer's discount the line has a price.
    QVERIFY(!add(kGratis, e.chiave.numero, Usato::Nessuno, rossi()).prezzoZero);
}

void TestSaleLines::codesLookedUpWhole()
{
    // The 15-character code is its own title, not the one of its first 13.
    const EsitoRiga e = add(kLungo);
    QCOMPARE(line(e.chiave.numero, e.bns).articoli, kLungo);
    QCOMPARE(counters(inst_->db(), kUno), u"qven=10 qp=2 qgia=5 usato=2 qpreno=3 valgia=70,00"_s);
    QCOMPARE(int(add(u"9788800000020X"_s).esito), int(EsitoRiga::Esito::TitoloInesistente));
    QCOMPARE(int(add(u"97888000000209999"_s).esito), int(EsitoRiga::Esito::TitoloInesistente));
    // A code stored with trailing blanks is found.
    run(inst_->db(), u"UPDATE articoli SET codart = :p WHERE codart = :c"_s,
        {{u"p"_s, kZero + u"  "_s}, {u"c"_s, kZero}});
    QCOMPARE(int(add(kZero).esito), int(EsitoRiga::Esito::Aggiunta));
    QCOMPARE(int(add(u"9999999999999"_s).esito), int(EsitoRiga::Esito::TitoloInesistente));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 2);
}

void TestSaleLines::otherYearRefused()
{
    const QString shopBefore = shop(inst_->db());
    QCOMPARE(int(add(kUno, 0, Usato::Nessuno, clienteGenerico(), SaleTables::per(1), QDate(2025, 12, 31)).esito),
             int(EsitoRiga::Esito::AnnoDiverso));
    QCOMPARE(int(add(kUno, 0, Usato::Nessuno, clienteGenerico(), SaleTables::per(1), QDate()).esito),
             int(EsitoRiga::Esito::AnnoDiverso));
    QCOMPARE(shop(inst_->db()), shopBefore);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
}

void TestSaleLines::reservationsOfTheCustomer()
{
    Database& db = inst_->db();
    reservation(db, 11, kUno, 2, u"I"_s);
    reservation(db, 10, kUno, 2, u"A"_s);
    reservation(db, 12, kUno, 2, u"P"_s);
    reservation(db, 13, kUno, 2, u"O"_s);
    reservation(db, 14, kUno, 3, u"A"_s);    // another customer
    reservation(db, 15, kZero, 2, u"A"_s);   // another title
    const QString before = shop(db);
    // One copy sells one reservation, the oldest ready for sale.
    const EsitoRiga e = add(kUno, 0, Usato::Nessuno, rossi());
    QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 10"_s).toString(), u"V"_s);
    QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 11"_s).toString(), u"I"_s);
    QCOMPARE(value(u"SELECT qpreno FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), 2);
    const SaleLine l = line(e.chiave.numero, e.bns);
    QCOMPARE(l.numabb, 10);
    QCOMPARE(l.annabb, 2026);
    QCOMPARE(l.statopren, u"A"_s);
    // The second copy sells the committed one; a copy bought back sells none.
    add(kUno, e.chiave.numero, Usato::Nessuno, rossi());
    QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bnumer = 11"_s).toString(), u"V"_s);
    add(kUno, e.chiave.numero, Usato::Acquisto, rossi());
    add(kUno, e.chiave.numero, Usato::Nessuno, rossi());
    QCOMPARE(value(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'V'"_s).toInt(), 2);
    QCOMPARE(value(u"SELECT qpreno FROM articoli WHERE codart = :c"_s, {{u"c"_s, kUno}}).toInt(), 1);
    // Each goes back to the state it had.
    eliminaVendita(db, SaleTables::per(1), e.chiave);
    QCOMPARE(shop(db), before);
}

// A stock of 0 holding a stray value (left by an older program): a sale
// takes it below zero, where it has no value, and giving the sale back
// brings the copies back with the value no stock has: none.
void TestSaleLines::negativeStockValueGivenBackExactly()
{
    Database& db = inst_->db();
    run(db, u"UPDATE articoli SET qgia = 0, valgia = :v WHERE codart = :c"_s,
        {{u"v"_s, QVariant::fromValue(eur("3,50"))}, {u"c"_s, kUno}});
    QString before = shop(db);
    const EsitoRiga e = add(kUno);
    // No value while the stock is below zero.
    QCOMPARE(counters(db, kUno), u"qven=11 qp=3 qgia=-1 usato=2 qpreno=3 valgia=0,00"_s);
    QCOMPARE(line(e.chiave.numero, e.bns).valmov, eur("3,50"));
    add(kUno, e.chiave.numero);
    QCOMPARE(line(e.chiave.numero, 2).valmov, Currency());
    eliminaVendita(db, SaleTables::per(1), e.chiave);
    before.replace(u"qgia=0 usato=2 qpreno=3 valgia=3,50"_s, u"qgia=0 usato=2 qpreno=3 valgia=0,00"_s);
    QCOMPARE(shop(db), before);
}

void TestSaleLines::deletingASaleRestoresEverything()
{
    Database& db = inst_->db();
    reservation(db, 10, kUno, 2, u"A"_s);
    insertRow(db, u"abbuoni"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"bns"_s, 1}, {u"articoli"_s, u"ABBUONO"_s},
               {u"bflag1"_s, u"A"_s}});
    const QString before = shop(db);
    const ClienteVendita c = rossi();
    const EsitoRiga first = add(kUno, 0, Usato::Nessuno, c);
    const qint32 n = first.chiave.numero;
    add(kUno, n, Usato::Nessuno, c);
    add(kUno, n, Usato::Acquisto, c);
    add(kZero, n, Usato::Vendita, c);
    add(kIgnoto, n, Usato::Nessuno, c);
    add(kBuono, n, Usato::Nessuno, c);
    // A voucher spent in the sale: its line moves the pseudo-title and spends it.
    {
        Transaction tx(db);
        SaleLine v;
        v.articoli = u"ABBUONO"_s;
        v.quantita = v.colli = 1;
        v.prezzo = v.przsco = v.totrig = eur("-10");
        v.usato = u"A"_s;
        v.bflag1 = u"B"_s;
        v.bdator = kToday;
        v.annabb = 2026;
        v.numabb = 4;
        v.nseqabb = 1;
        const FixedClock clock(kToday);
        AggiornaMagazzino stock(db, clock);
        movimentoRiga(db, stock, v, 1, 2, Verso::Avanti, QDateTime(kToday, QTime(11, 0)));
        v.bns = 7;
        insertRow(db, u"venmot"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 7}, {u"articoli"_s, v.articoli},
                   {u"quantita"_s, 1}, {u"usato"_s, v.usato}, {u"annabb"_s, 2026}, {u"numabb"_s, 4},
                   {u"nseqabb"_s, 1}, {u"valmov"_s, QVariant::fromValue(v.valmov)}, {u"totrig"_s, QVariant::fromValue(v.totrig)}});
        tx.commit();
    }
    QCOMPARE(value(u"SELECT bflag1 FROM abbuoni"_s).toString(), u"B"_s);
    QVERIFY(shop(db) != before);
    const EsitoVariazione v = eliminaVendita(db, SaleTables::per(1), first.chiave);
    QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(v.righe, 7);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
    // A new sale, with no number, deletes nothing.
    QCOMPARE(int(eliminaVendita(db, SaleTables::per(1), key(0)).esito), int(EsitoVariazione::Esito::NonTrovata));
    // The next sale takes the number again when it was the highest.
    QCOMPARE(add(kUno).chiave.numero, n);
}

void TestSaleLines::removingOneLine()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    const QString afterFirst = shop(db);
    add(kZero, e.chiave.numero, Usato::Acquisto);
    const EsitoVariazione v = eliminaRiga(db, SaleTables::per(1), e.chiave, 2);
    QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(shop(db), afterFirst);
    QCOMPARE(v.totali.netto, eur("19"));
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), eur("19").units());
    QCOMPARE(int(eliminaRiga(db, SaleTables::per(1), e.chiave, 2).esito), int(EsitoVariazione::Esito::NonTrovata));
    // A sale keeps its number and header when its lines are gone.
    eliminaRiga(db, SaleTables::per(1), e.chiave, 1);
    QVERIFY(leggiTestata(db, SaleTables::per(1), e.chiave));
    QCOMPARE(add(kUno, e.chiave.numero).bns, 1);
}

// A sale or a line of it undone after its title's code changed gives the
// title back what it took, under the new code: its lines follow the title.
void TestSaleLines::undoneAfterTheTitlesCodeChanged_data()
{
    QTest::addColumn<int>("archivio");
    QTest::addColumn<int>("usato");
    QTest::addColumn<bool>("soloLaRiga");
    QTest::newRow("the day's sale deleted") << 1 << int(Usato::Nessuno) << false;
    QTest::newRow("its line removed") << 1 << int(Usato::Nessuno) << true;
    QTest::newRow("a used copy sold, the sale deleted") << 1 << int(Usato::Vendita) << false;
    QTest::newRow("a used copy bought, its line removed") << 1 << int(Usato::Acquisto) << true;
    QTest::newRow("an archived sale deleted") << 2 << int(Usato::Nessuno) << false;
    QTest::newRow("an archived sale's line removed") << 2 << int(Usato::Nessuno) << true;
}

void TestSaleLines::undoneAfterTheTitlesCodeChanged()
{
    QFETCH(int, archivio);
    QFETCH(int, usato);
    QFETCH(bool, soloLaRiga);
    Database& db = inst_->db();
    const QString nuovo = u"9788800000038"_s;
    const SaleTables tables = SaleTables::per(archivio);
    const QString before = counters(db, kUno);
    const EsitoRiga e = add(kUno, 0, Usato(usato), rossi(), tables);
    QCOMPARE(int(e.esito), int(EsitoRiga::Esito::Aggiunta));
    add(kZero, e.chiave.numero, Usato::Nessuno, rossi(), tables);
    QVERIFY(counters(db, kUno) != before);
    QCOMPARE(int(Titles::cambiaCodice(db, kUno, nuovo).esito), int(Titles::CambioCodice::Esito::Fatto));
    const EsitoVariazione v =
        soloLaRiga ? eliminaRiga(db, tables, e.chiave, e.bns) : eliminaVendita(db, tables, e.chiave);
    QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(counters(db, nuovo), before);
    QCOMPARE(counters(db, kUno), QString());
}

void TestSaleLines::priceBands_data()
{
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<int>("sconto");
    QTest::addColumn<bool>("cliente");   // the customer's switch is not "N"
    QTest::addColumn<bool>("societa");   // flag_arrot_prezzi 1
    QTest::addColumn<QString>("expected");
    QTest::newRow("9.90 -5%: 9.405 to 9.50") << "9,90" << 5 << true << true << "9,5000";
    QTest::newRow("9.60 0%: to 9.80") << "9,60" << 0 << true << true << "9,8000";
    QTest::newRow("9.30 0%: on its ending") << "9,30" << 0 << true << true << "9,3000";
    QTest::newRow("10.00 -3%: 9.70 to 9.80") << "10,00" << 3 << true << true << "9,8000";
    QTest::newRow("12.00 -5%: 11.40 to 11.50") << "12,00" << 5 << true << true << "11,5000";
    QTest::newRow("12.00 0% stays") << "12,00" << 0 << true << true << "12,0000";
    QTest::newRow("20.00 -10%: 18.00 stays") << "20,00" << 10 << true << true << "18,0000";
    QTest::newRow("10.50: the bands above 10") << "10,50" << 0 << true << true << "10,5000";
    QTest::newRow("10.60: the bands above 10") << "10,60" << 0 << true << true << "11,0000";
    QTest::newRow("9.31 on the edge of a band stays") << "9,31" << 0 << true << true << "9,3100";
    QTest::newRow("9.32") << "9,32" << 0 << true << true << "9,5000";
    QTest::newRow("9.81 on the edge of a band stays") << "9,81" << 0 << true << true << "9,8100";
    QTest::newRow("9.82") << "9,82" << 0 << true << true << "10,0000";
    QTest::newRow("9.51 on the edge of a band stays") << "9,51" << 0 << true << true << "9,5100";
    QTest::newRow("switch N: to the cent") << "9,99" << 5 << false << true << "9,4900";
    QTest::newRow("flag 0: four decimals") << "9,99" << 5 << true << false << "9,4905";
    QTest::newRow("negative price") << "-10,00" << 0 << true << true << "-10,0000";
}

void TestSaleLines::priceBands()
{
    QFETCH(QString, prezzo);
    QFETCH(int, sconto);
    QFETCH(bool, cliente);
    QFETCH(bool, societa);
    QFETCH(QString, expected);
    QCOMPARE(prezzoScontato(*Currency::parse(prezzo), sconto, cliente, societa).format(u"0.0000"), expected);
}

void TestSaleLines::recalculation()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    add(kUno, e.chiave.numero);
    // Cover price 9.99 and 5% with the company's bands off: 9.4905 a copy,
    // the line to the cent (the line rule) as the receipt charges it.
    EsitoVariazione v = calcola(db, SaleTables::per(1), e.chiave, 2, eur("9,99"), eur("5,7"), true, false);
    QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::Fatto));
    SaleLine l = line(e.chiave.numero, 2);
    QCOMPARE(l.prezzo, eur("9,99"));
    QCOMPARE(l.sconto, 5.7);
    QCOMPARE(l.przsco, eur("9,4905"));
    QCOMPARE(l.totrig, eur("9,49"));
    QCOMPARE(v.totali.netto, eur("28,49"));
    // No discount in the cell counts as none.
    calcola(db, SaleTables::per(1), e.chiave, 2, eur("9,60"), std::nullopt, true, true);
    QCOMPARE(line(e.chiave.numero, 2).przsco, eur("9,80"));
    // A voucher line keeps its value.
    const EsitoRiga b = add(kBuono, e.chiave.numero);
    QCOMPARE(int(calcola(db, SaleTables::per(1), e.chiave, b.bns, eur("1"), eur("0"), true, true).esito),
             int(EsitoVariazione::Esito::NonTrovata));
    QCOMPARE(line(e.chiave.numero, b.bns).totrig, eur("10"));
}

void TestSaleLines::saleDiscount_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("przsco");
    QTest::newRow("12.5 priced at 12") << "12,5" << 12.5 << "17,6000";
    QTest::newRow("13.5 priced at 14") << "13,5" << 13.5 << "17,2000";
    QTest::newRow("10") << "10" << 10.0 << "18,0000";
}

void TestSaleLines::saleDiscount()
{
    QFETCH(QString, percent);
    QFETCH(double, stored);
    QFETCH(QString, przsco);
    Database& db = inst_->db();
    // No lines: nothing changes.
    QCOMPARE(applicaSconto(db, SaleTables::per(1), key(0), eur("10"), true, false).righe, 0);
    const EsitoRiga e = add(kUno);
    add(kUno, e.chiave.numero, Usato::Vendita);
    add(kBuono, e.chiave.numero);
    const EsitoVariazione v = applicaSconto(db, SaleTables::per(1), e.chiave, *Currency::parse(percent), true, false);
    QCOMPARE(v.righe, 1);
    const SaleLine l = line(e.chiave.numero, 1);
    QCOMPARE(l.sconto, stored);
    QCOMPARE(l.przsco.format(u"0.0000"), przsco);
    QCOMPARE(l.totrig.format(u"0.0000"), przsco);
    // Used copies and vouchers keep their prices.
    QCOMPARE(line(e.chiave.numero, 2).przsco, eur("10"));
    QCOMPARE(line(e.chiave.numero, 3).totrig, eur("10"));
    QCOMPARE(v.totali.netto, l.totrig + eur("20"));
}

void TestSaleLines::saleDiscountOutsideItsRange()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    for (const char* refused : {"150", "-5", "100,01"}) {
        const EsitoVariazione v = applicaSconto(db, SaleTables::per(1), e.chiave, eur(refused), true, false);
        QCOMPARE(int(v.esito), int(EsitoVariazione::Esito::ScontoNonValido));
        QCOMPARE(v.righe, 0);
        QCOMPARE(line(e.chiave.numero, 1).totrig, eur("19"));
    }
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), eur("19").units());
    QCOMPARE(applicaSconto(db, SaleTables::per(1), e.chiave, eur("100"), true, false).righe, 1);
    QCOMPARE(line(e.chiave.numero, 1).totrig, Currency());
}

void TestSaleLines::totalsRoundHalfToEven()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    // Gross 20.0050 against 20.00 net: the line's gross to the cent (the
    // line rule), half a cent to the even cent.
    run(db, u"UPDATE venmot SET prezzo = :p, totrig = :t"_s,
        {{u"p"_s, QVariant::fromValue(eur("20,005"))}, {u"t"_s, QVariant::fromValue(eur("20"))}});
    SaleTotals t = scriviTotali(db, SaleTables::per(1), e.chiave);
    QCOMPARE(t.sconto, Currency());
    QCOMPARE(t.lordo, eur("20"));
    run(db, u"UPDATE venmot SET prezzo = :p"_s, {{u"p"_s, QVariant::fromValue(eur("20,015"))}});
    t = scriviTotali(db, SaleTables::per(1), e.chiave);
    QCOMPARE(t.sconto, eur("0,02"));
    QCOMPARE(value(u"SELECT totsconto FROM ventet"_s).toLongLong(), eur("0,02").units());
    QCOMPARE(t.quantita, 1);
}

void TestSaleLines::totalsMovedByTheLine_data()
{
    // What the clerk's window holds when the third line goes in, after two
    // lines it rang up itself: the totals it showed, none, or totals the
    // sale no longer has (another workstation added a line, or the header
    // was written by hand). Whatever it holds, the totals after the line are
    // every line summed.
    QTest::addColumn<QString>("held");
    QTest::newRow("the totals shown") << u"shown"_s;
    QTest::newRow("none") << u"none"_s;
    QTest::newRow("a line added elsewhere") << u"elsewhere"_s;
    QTest::newRow("the header written by hand") << u"header"_s;
}

void TestSaleLines::totalsMovedByTheLine()
{
    QFETCH(QString, held);
    Database& db = inst_->db();
    const SaleTables t = SaleTables::per(1);
    const ClienteVendita cliente = rossi();
    EsitoRiga e = add(kUno, 0, Usato::Nessuno, cliente);
    e = add(kZero, e.chiave.numero, Usato::Nessuno, cliente, t, kToday, e.totali);
    std::optional<SaleTotals> shown = e.totali;
    if (held == u"none") shown.reset();
    if (held == u"elsewhere") add(kUno, e.chiave.numero, Usato::Vendita, cliente);
    if (held == u"header") run(db, u"UPDATE ventet SET totsconto = totsconto + 100"_s);
    const EsitoRiga third = add(kUno, e.chiave.numero, Usato::Nessuno, cliente, t, kToday, shown);
    QCOMPARE(int(third.esito), int(EsitoRiga::Esito::Aggiunta));
    const SaleTotals all = caltot(db, t, e.chiave);
    QCOMPARE(third.totali.quantita, all.quantita);
    QCOMPARE(third.totali.lordo, all.lordo);
    QCOMPARE(third.totali.netto, all.netto);
    QCOMPARE(third.totali.sconto, all.sconto);
    const std::optional<SaleHeader> h = leggiTestata(db, t, e.chiave);
    QCOMPARE(h->totale, all.netto);
    QCOMPARE(h->totsconto, all.sconto);
    QCOMPARE(all.quantita, held == u"elsewhere" ? 4 : 3);
}

void TestSaleLines::registeredSaleIsLocked()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    QCOMPARE(int(prendiPerChiusura(db, SaleTables::per(1), e.chiave, u"CASSA"_s)), int(PresaChiusura::Presa));
    QCOMPARE(int(registraVendita(db, SaleTables::per(1), e.chiave, u"CONTANTI"_s, true, u"CASSA"_s)),
             int(Registrazione::Registrata));
    QCOMPARE(int(registraVendita(db, SaleTables::per(1), e.chiave, u"CONTANTI"_s, true, u"CASSA"_s)),
             int(Registrazione::NonRegistrata));
    const QString before = shop(db);
    QCOMPARE(int(add(kUno, e.chiave.numero).esito), int(EsitoRiga::Esito::Registrata));
    QCOMPARE(int(eliminaVendita(db, SaleTables::per(1), e.chiave).esito), int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(int(eliminaRiga(db, SaleTables::per(1), e.chiave, 1).esito), int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(int(applicaSconto(db, SaleTables::per(1), e.chiave, eur("10"), true, true).esito),
             int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(int(calcola(db, SaleTables::per(1), e.chiave, 1, eur("1"), eur("0"), true, true).esito),
             int(EsitoVariazione::Esito::Registrata));
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    // The sale keeps the day and customer of its receipt.
    DatiTestata d;
    d.dataor = kToday.addDays(3);
    d.cliente = rossi();
    QVERIFY(!creota(db, SaleTables::per(1), e.chiave, d));
    std::optional<SaleHeader> h = leggiTestata(db, SaleTables::per(1), e.chiave);
    QCOMPARE(h->cliente, 1);
    QCOMPARE(h->dataor, kToday);
    // The invoice made from it records its customer, and does not open it again.
    QVERIFY(creota(db, SaleTables::per(1), e.chiave, d, Riscrittura::Fattura));
    h = leggiTestata(db, SaleTables::per(1), e.chiave);
    QCOMPARE(h->cliente, 2);
    QCOMPARE(h->dsccliente.trimmed(), u"ROSSI MARIO"_s);
    QCOMPARE(h->dataor, kToday);
    QCOMPARE(h->regis, u"R"_s);
    QVERIFY(h->registrata());
}

void TestSaleLines::invoicedSale()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    const ClienteVendita c = rossi();
    std::optional<SaleHeader> h = leggiTestata(db, SaleTables::per(1), e.chiave);
    QCOMPARE(int(controllaFattura(e.chiave, c, h)), int(InvoiceCheck::Ok));
    QCOMPARE(int(controllaFattura(key(0), c, std::nullopt)), int(InvoiceCheck::NumeroZero));
    QCOMPARE(int(controllaFattura(SaleKey{0, 2026, 1}, c, h)), int(InvoiceCheck::SocietaZero));
    QCOMPARE(int(controllaFattura(e.chiave, clienteGenerico(), h)), int(InvoiceCheck::ClienteNonFatturabile));
    QCOMPARE(int(controllaFattura(e.chiave, *anagr(db, 3), h)), int(InvoiceCheck::ClienteNonFatturabile));
    // Invoiced: by its state, or by the number the invoicing writes.
    run(db, u"UPDATE ventet SET flagfa = 'F'"_s);
    h = leggiTestata(db, SaleTables::per(1), e.chiave);
    QCOMPARE(int(controllaFattura(e.chiave, c, h)), int(InvoiceCheck::GiaFatturata));
    run(db, u"UPDATE ventet SET flagfa = 'L', numfa = 15"_s);
    h = leggiTestata(db, SaleTables::per(1), e.chiave);
    QCOMPARE(int(controllaFattura(e.chiave, c, h)), int(InvoiceCheck::GiaFatturata));
    // Its lines and customer stay those of the invoice; no receipt follows it.
    QCOMPARE(int(eliminaVendita(db, SaleTables::per(1), e.chiave).esito), int(EsitoVariazione::Esito::Fatturata));
    QCOMPARE(int(add(kUno, e.chiave.numero).esito), int(EsitoRiga::Esito::Fatturata));
    DatiTestata d;
    d.dataor = kToday;
    d.cliente = c;
    QVERIFY(!creota(db, SaleTables::per(1), e.chiave, d));
    FakeReceipt receipt;
    receipt.next.status = ReceiptOutcome::Status::Printed;
    ReceiptRequest r;
    r.tables = SaleTables::per(1);
    r.key = e.chiave;
    QCOMPARE(int(closeSale(db, receipt, r, u"CONTANTI"_s).status), int(ClosingResult::Status::Invoiced));
    QCOMPARE(receipt.calls, 0);
}

void TestSaleLines::closing()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    add(kZero, e.chiave.numero);
    FakeReceipt receipt;
    ReceiptRequest r;
    r.tables = SaleTables::per(1);
    r.key = e.chiave;
    r.contanti = true;
    r.net = eur("38");
    const auto regis = [&] { return value(u"SELECT regis FROM ventet"_s).toString().trimmed(); };
    // No fiscal printer: nothing printed, nothing marked.
    NoFiscalReceipt none;
    QCOMPARE(int(closeSale(db, none, r, u"CONTANTI"_s).status), int(ClosingResult::Status::NotRegistered));
    QCOMPARE(regis(), QString());
    // A receipt that failed leaves the sale open, with the reason.
    receipt.next = {ReceiptOutcome::Status::Failed, u"Stampante non raggiungibile"_s};
    ClosingResult c = closeSale(db, receipt, r, u"CONTANTI"_s);
    QCOMPARE(int(c.status), int(ClosingResult::Status::Failed));
    QCOMPARE(c.message, u"Stampante non raggiungibile"_s);
    QCOMPARE(regis(), QString());
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), 0);
    // Printed: registered, paid in cash, the lines stamped with "Contanti".
    receipt.next = {ReceiptOutcome::Status::Printed, QString()};
    QCOMPARE(int(closeSale(db, receipt, r, u"CONTANTI"_s).status), int(ClosingResult::Status::Registered));
    QCOMPARE(receipt.calls, 2);
    QCOMPARE(receipt.last.net, eur("38"));
    QCOMPARE(regis(), u"R"_s);
    QCOMPARE(value(u"SELECT tipopag FROM ventet"_s).toString(), u"CONTANTI"_s + QString(17, u' '));
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), 2);
    // Closed once only.
    QCOMPARE(int(closeSale(db, receipt, r, u"CONTANTI"_s).status), int(ClosingResult::Status::AlreadyRegistered));
    QCOMPARE(receipt.calls, 2);
    // A new sale has nothing to close.
    r.key = key(0);
    QCOMPARE(int(closeSale(db, receipt, r, u"CONTANTI"_s).status), int(ClosingResult::Status::NoSale));
    // Registered at another workstation while the receipt printed: not reported as ours.
    struct RegisteredMeanwhile final : SaleReceipt {
        ReceiptOutcome print(Database& d, const ReceiptRequest& q) override
        {
            run(d, u"UPDATE ventet SET regis = 'R' WHERE numero = :n"_s, {{u"n"_s, q.key.numero}});
            return {ReceiptOutcome::Status::Printed, QString()};
        }
        ReceiptOutcome testPrinter() override { return {}; }
    } meanwhile;
    r.key = add(kUno).chiave;
    QCOMPARE(int(closeSale(db, meanwhile, r, u"CONTANTI"_s).status), int(ClosingResult::Status::AlreadyRegistered));
}

// Both workstations have found the sale open and had its receipt printed
// before either registers it (a line is held until both wait): one
// registers it, the other is told it is registered and stamps nothing.
void TestSaleLines::twoWorkstationsCloseOnce()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    const EsitoRiga e = add(kUno);
    add(kZero, e.chiave.numero);
    ReceiptRequest r;
    r.tables = SaleTables::per(1);
    r.key = e.chiave;
    r.contanti = true;
    r.net = eur("38");
    FakeReceipt receipts[2];
    ClosingResult got[2];
    for (FakeReceipt& f : receipts) f.next = {ReceiptOutcome::Status::Printed, QString()};
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM venmot WHERE bns = 2 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       got[which] = closeSale(own, receipts[which], r, u"CONTANTI"_s);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QList<int> statuses{int(got[0].status), int(got[1].status)};
    std::sort(statuses.begin(), statuses.end());
    QList<int> expected{int(ClosingResult::Status::Registered), int(ClosingResult::Status::AlreadyRegistered)};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(statuses, expected);
    QCOMPARE(value(u"SELECT regis FROM ventet"_s).toString().trimmed(), u"R"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE app18 = 1"_s).toInt(), 2);
}

// ---- Two workstations on one line ----------------------------------------------

void TestSaleLines::twoWorkstationsChangeALine_data()
{
    // What each workstation does to line 1 (kUno) of a sale of two titles,
    // at the same moment: "remove" the line, "delete" the sale, change the
    // "quantity" to 3, "reprice" it at 25,00, give the sale a 10 % "discount".
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("line removed twice") << u"remove"_s << u"remove"_s;
    QTest::newRow("sale deleted twice") << u"delete"_s << u"delete"_s;
    QTest::newRow("quantity changed twice") << u"quantity"_s << u"quantity"_s;
    QTest::newRow("removed while its quantity changes") << u"remove"_s << u"quantity"_s;
    QTest::newRow("repriced while its quantity changes") << u"quantity"_s << u"reprice"_s;
    QTest::newRow("sale discount while its quantity changes") << u"quantity"_s << u"discount"_s;
}

// Both workstations read the stored line before either writes (the title's
// row held until both wait): every change of a sale holds its header first,
// so the second acts on what the first stored, or finds the line gone and
// writes nothing; the stock, the proposals and the line are those of the two
// changes one after the other.
void TestSaleLines::twoWorkstationsChangeALine()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    Database& db = inst_->db();
    const SaleTables t = SaleTables::per(1);
    const auto act = [&](Database& on, const QString& what) {
        const SaleKey k = key(1);
        if (what == u"remove") return eliminaRiga(on, t, k, 1);
        if (what == u"delete") return eliminaVendita(on, t, k);
        if (what == u"quantity") return cambiaQuantita(on, t, k, 1, 3, QDateTime(kToday, QTime(11, 0)));
        if (what == u"discount") return applicaSconto(on, t, k, eur("10"), false, false);
        return calcola(on, t, k, 1, eur("25"), eur("0"), false, false);
    };
    const auto figures = [&] {
        QStringList out{shop(db)};
        for (const SaleLine& l : leggiRighe(db, t, key(1)))
            out << u"riga %1 %2 x %3 = %4"_s.arg(l.bns).arg(l.quantita).arg(l.przsco.format(u"0.00"), l.totrig.format(u"0.00"));
        const std::optional<SaleHeader> h = leggiTestata(db, t, key(1));
        out << (h ? u"totale "_s + h->totale.format(u"0.00") : u"nessuna testata"_s);
        return out.join(u'\n');
    };
    const auto setUp = [&] {
        reset(db);
        add(kUno);
        add(kZero, 1);
    };
    // The two one after the other give the figures to expect, whichever goes first.
    QStringList expected;
    for (const auto& [a, b] : {std::pair{first, second}, std::pair{second, first}}) {
        setUp();
        act(db, a);
        act(db, b);
        expected << figures();
    }
    setUp();
    EsitoVariazione got[2];
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '%1' FOR UPDATE"_s.arg(kUno),
                                   [&](Database& own, int which) { got[which] = act(own, which == 0 ? first : second); });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    const QString now = figures();
    QVERIFY2(expected.contains(now), qPrintable(now + u"\n--- expected one of ---\n"_s + expected.join(u"\n---\n"_s)));
    // A workstation that found the line or the sale gone wrote nothing, and says so.
    for (const EsitoVariazione& v : got)
        QVERIFY(v.esito == EsitoVariazione::Esito::Fatto || v.esito == EsitoVariazione::Esito::NonTrovata);
    if (first == second && first != u"quantity"_s)
        QCOMPARE(int(got[0].esito) + int(got[1].esito),
                 int(EsitoVariazione::Esito::Fatto) + int(EsitoVariazione::Esito::NonTrovata));
}

void TestSaleLines::failureLeavesTheSaleAsItWas()
{
    Database& db = inst_->db();
    const EsitoRiga e = add(kUno);
    const QString before = shop(db);
    // The reorder proposal cannot be written: the whole line is not.
    db.execute(u"ALTER TABLE scelta RENAME TO scelta_via"_s);
    bool failed = false;
    try {
        add(kZero, e.chiave.numero);
        add(kZero);
    } catch (const DbError&) {
        failed = true;
    }
    db.execute(u"ALTER TABLE scelta_via RENAME TO scelta"_s);
    QVERIFY(failed);
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT totale FROM ventet"_s).toLongLong(), eur("19").units());
    // A new sale that failed has no header either.
    db.execute(u"ALTER TABLE scelta RENAME TO scelta_via"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, add(kZero));
    db.execute(u"ALTER TABLE scelta_via RENAME TO scelta"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 1);
    // The deletion of a sale is whole or nothing.
    db.execute(u"ALTER TABLE scelta RENAME TO scelta_via"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, eliminaVendita(db, SaleTables::per(1), e.chiave));
    db.execute(u"ALTER TABLE scelta_via RENAME TO scelta"_s);
    QCOMPARE(shop(db), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
}

void TestSaleLines::archiveTables()
{
    Database& db = inst_->db();
    const SaleTables archive = SaleTables::per(2);
    QVERIFY(archive.archivio());
    run(db, u"INSERT INTO vente (codutente, anno, numero, flagfa) VALUES (1, 2026, 30, 'L')"_s);
    const EsitoRiga e = add(kUno, 30, Usato::Nessuno, clienteGenerico(), archive);
    QCOMPARE(e.chiave.numero, 30);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmo WHERE bnumer = 30"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    QCOMPARE(value(u"SELECT totale FROM vente"_s).toLongLong(), eur("19").units());
    // A new sale in the archive is numbered there, after its own highest.
    QCOMPARE(add(kUno, 0, Usato::Nessuno, clienteGenerico(), archive).chiave.numero, 31);
    QCOMPARE(leggiRighe(db, archive, key(30)).size(), 1);
    QCOMPARE(int(eliminaVendita(db, archive, key(30)).esito), int(EsitoVariazione::Esito::Fatto));
    QCOMPARE(value(u"SELECT COUNT(*) FROM vente"_s).toInt(), 1);
}

void TestSaleLines::twoWorkstationsNumberSales()
{
    // Each workstation starts a sale at the same instant, then adds lines to it.
    constexpr int kRounds = 12;
    constexpr int kLines = 3;
    const QString address = inst_->address();
    QList<qint32> numbers[2];
    QString errors[2];
    for (int round = 0; round < kRounds; ++round) {
        std::latch start(2);
        auto workstation = [&](int which) {
            try {
                std::unique_ptr<Database> db = Database::open(address);
                RichiestaRiga r;
                r.tabelle = SaleTables::per(1);
                r.chiave = key(0);
                r.testata.dataor = kToday;
                r.testata.cliente = clienteGenerico();
                r.codice = which == 0 ? kUno : kZero;
                r.ora = QDateTime(kToday, QTime(9, 0));
                start.arrive_and_wait();
                EsitoRiga e = carica(*db, r);
                numbers[which].append(e.chiave.numero);
                r.chiave = e.chiave;
                for (int i = 1; i < kLines; ++i) carica(*db, r);
            } catch (const DbError& e) {
                errors[which] = e.fullText();
            }
        };
        std::thread a(workstation, 0);
        std::thread b(workstation, 1);
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
    }
    QList<qint32> all = numbers[0] + numbers[1];
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), 2 * kRounds);
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
    QCOMPARE(all.first(), 1);
    QCOMPARE(all.last(), 2 * kRounds);
    // Lines of two sales never merge: each sale holds its own title only.
    Database& db = inst_->db();
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 2 * kRounds);
    Query q = run(db, u"SELECT bnumer, COUNT(*) AS n, COUNT(DISTINCT articoli) AS t, MAX(bns) AS m FROM venmot "
                      "GROUP BY bnumer"_s);
    int sales = 0;
    while (q.next()) {
        ++sales;
        QCOMPARE(q.integer(u"n"_s), kLines);
        QCOMPARE(q.integer(u"t"_s), 1);
        QCOMPARE(q.integer(u"m"_s), kLines);
    }
    QCOMPARE(sales, 2 * kRounds);
    QCOMPARE(counters(db, kUno).section(u' ', 2, 2), u"qgia=%1"_s.arg(5 - kRounds * kLines));
}

// Eight tills ring up sales of one line each as fast as they can, each on
// its own connection and title, so that every line numbers a sale: no line
// fails, and the numbers run from 1 with no duplicate and no gap.
// QUILLMAR_CONTENTION_LINES sets the lines per till (1000 for the full run).
void TestSaleLines::eightTillsNumberSalesAtOnce()
{
    constexpr int kTills = 8;
    const int lines = qEnvironmentVariableIntValue("QUILLMAR_CONTENTION_LINES") > 0
                          ? qEnvironmentVariableIntValue("QUILLMAR_CONTENTION_LINES")
                          : 60;
    Database& db = inst_->db();
    QStringList codes;
    for (int i = 0; i < kTills; ++i) {
        codes.append(u"97888100000%1"_s.arg(i, 2, 10, QChar(u'0')));
        title(db, codes.last(), u"EDITORE UNO"_s, "19", 0, "0");
    }
    const QString address = inst_->address();
    std::latch start(kTills);
    std::array<QList<qint32>, kTills> numbers;
    std::array<QStringList, kTills> errors;
    const auto till = [&](int which) {
        std::unique_ptr<Database> own;
        try {
            own = Database::open(address);
        } catch (const DbError& e) {
            errors[which].append(e.fullText());
            start.count_down();
            return;
        }
        RichiestaRiga r;
        r.tabelle = SaleTables::per(1);
        r.testata.dataor = kToday;
        r.testata.cliente = clienteGenerico();
        r.codice = codes.at(which);
        r.ora = QDateTime(kToday, QTime(9, 0));
        start.arrive_and_wait();
        for (int i = 0; i < lines; ++i) {
            r.chiave = key(0);
            try {
                const EsitoRiga e = carica(*own, r);
                if (e.esito == EsitoRiga::Esito::Aggiunta)
                    numbers[which].append(e.chiave.numero);
                else
                    errors[which].append(u"esito %1"_s.arg(int(e.esito)));
            } catch (const DbError& e) {
                errors[which].append(e.fullText());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kTills; ++i) threads.emplace_back(till, i);
    for (std::thread& t : threads) t.join();
    QStringList failed;
    QList<qint32> all;
    for (int i = 0; i < kTills; ++i) {
        failed += errors[i];
        all += numbers[i];
    }
    qInfo("%d casse x %d righe: %lld righe non scritte", kTills, lines, qlonglong(failed.size()));
    QVERIFY2(failed.isEmpty(), qPrintable(u"%1 righe non scritte; la prima: %2"_s.arg(failed.size()).arg(failed.value(0))));
    const int total = kTills * lines;
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), total);
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
    QCOMPARE(all.first(), 1);
    QCOMPARE(all.last(), total);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), total);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), total);
}

QTEST_GUILESS_MAIN(TestSaleLines)
#include "tst_salelines.moc"
