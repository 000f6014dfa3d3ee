// One receiving rule for the supplier notes and the loads, on both engines:
// one delivery over two orders of one distributor entered in each of the
// ways a shop enters it receives the same order lines, hand-counted; the
// note or the load gives back exactly what it received; copies beyond every
// open line are said; notes made before their receipts were recorded give
// back as they did; an order line deleted takes its receipts with it; the
// upgrade keeps older receipts as load receipts.

#include "core/clock.h"
#include "db/upgrade.h"
#include "loadfixture.h"
#include "purchasing/ddtnote.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loadimport.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/supplierddt.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;
using namespace Purchasing::Ordini;

namespace {

const QString kT1 = kTitoloUno;

Purchasing::Ordini::RifOrdine ordine(qint32 numero)
{
    return Purchasing::Ordini::RifOrdine{1, 2026, numero};
}

} // namespace

class TestReceipts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { inst_.reset(); }

    void oneDeliveryEveryWay_data();
    void oneDeliveryEveryWay();
    void copiesBeyondEveryLineSaid();
    void deletedOrderLineTakesItsReceipts_data();
    void deletedOrderLineTakesItsReceipts();
    void olderNoteGivesBackAsBefore();
    void upgradeKeepsOlderReceiptsAsLoads();

private:
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    int stock() { return value(u"SELECT qgia FROM articoli WHERE codart = '9788804668237'"_s).toInt(); }
    double owing() { return copieInOrdine(db(), 1, 1, kT1); }

    // Order `numero` of distributor 1: one line of T1.
    void order(qint32 numero, double copies)
    {
        run(db(), u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, fl1ts, fl2ts) "
                  "VALUES (1, 2026, :n, 'ORDFOR', '2026-06-01', 1, 'MESSAGGERIE LIBRARIE', ' ', 'O')"_s,
            {{u"n"_s, numero}});
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, quantita, costob, costof, "
                  "totrig, iva, bflag1) VALUES (1, 2026, :n, 1, 'AR', :a, :q, 200000, 140000, :t, '04', 'O')"_s,
            {{u"n"_s, numero}, {u"a"_s, kT1}, {u"q"_s, copies}, {u"t"_s, qint64(copies * 140000)}});
    }
    void noteType(const QString& maga)
    {
        run(db(), u"UPDATE tipodoc SET maga = :m WHERE coddoc = 'DDTACQ'"_s, {{u"m"_s, maga}});
    }
    // Order `numero` turned into a note delivering `copies` of its line.
    void note(qint32 numero, double copies)
    {
        run(db(), u"UPDATE ordini SET quanci = :q WHERE bnumer = :n"_s, {{u"q"_s, copies}, {u"n"_s, numero}});
        DatiBolla d;
        d.numbol = u"77"_s;
        d.datbol = u"10/06/2026"_s;
        const EsitoBolla e = creaBolla(db(), clock_, ordine(numero), d);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        fuori_ = e.fuoriOrdine;
    }
    // Load 8 of distributor 1, of a type that moves stock (FATTACQIMM) or not (FATTACQDIFF).
    Carico load(bool moves)
    {
        Carico c = caricoNuovo();
        c.numero = 8;
        c.cod_tipo_doc = moves ? u"FATTACQIMM"_s : u"FATTACQDIFF"_s;
        c.flag_magazzino = moves;
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 8, :t, '2026-06-12', 1, 'MESSAGGERIE LIBRARIE')"_s,
            {{u"t"_s, c.cod_tipo_doc}});
        return c;
    }
    void typedLine(double copies)
    {
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, quanci, costob, costof, "
                  "totrig, iva) VALUES (1, 2026, 8, 1, 'AR', :a, :q, 200000, 140000, :t, '04')"_s,
            {{u"a"_s, kT1}, {u"q"_s, copies}, {u"t"_s, qint64(copies * 140000)}});
    }
    void importNote(const Carico& c, qint32 numero)
    {
        QVERIFY(segnaBolla(db(), 1, 2026, numero));
        const EsitoImporto e = importaBolle(db(), c);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.bolle, 1);
    }
    EsitoConferma confirm(const Carico& c)
    {
        RichiestaConferma r;
        r.carico = c;
        r.des_causale_trasp = u"ACQUISTO"_s;
        r.iva_trasporto = u"22"_s;
        r.box = {u"12/06/2026"_s, u"123"_s, u"2026"_s, u"11/06/2026"_s, u"1"_s, u"1"_s, QString(), u"0"_s,
                 QString(), u"0"_s, u"0"_s, u"0"_s};
        const EsitoConferma e = elabora(db(), clock_, r);
        [&] { QVERIFY2(e.registrato, qPrintable(e.messaggio + (e.refusal ? e.refusal->message : QString()))); }();
        return e;
    }
    // The order lines something came of: "number=received state".
    QString received()
    {
        QStringList out;
        for (Query q = run(db(), u"SELECT bnumer, ricevute, bflag1 FROM ordini WHERE bnumer IN (40, 41) "
                                 "ORDER BY bnumer"_s);
             q.next();)
            out << u"%1=%2%3"_s.arg(q.integer(u"bnumer"_s)).arg(q.number(u"ricevute"_s)).arg(q.text(u"bflag1"_s).trimmed());
        return out.join(u';');
    }

    std::unique_ptr<TestInstallation> inst_;
    const FixedClock clock_{kOggiCarico};
    QList<FuoriOrdine> fuori_;
};

void TestReceipts::init()
{
    // Filled once, on a template every test copies.
    inst_ = std::make_unique<TestInstallation>(
        App::companySchema(), TestInstallation::Filling::ofData(u"carichi"_s, [](Database& d) { fillLoadData(d); }));
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    run(db(), u"DELETE FROM ordini"_s);
    run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
              "('DDTACQ', 'DDT acquisto', 'SI', 'BF', 'A'), ('FATTACQDIFF', 'Fattura differita', 'NO', 'CD', 'A'), "
              "('ORDFOR', 'Ordine a distributore', 'NO', 'OF', 'A')"_s);
    fuori_.clear();
}

// Orders 40 (T1 x5) and 41 (T1 x4) of distributor 1 (T1 in stock: 10).
// One delivery of `copies`, entered as `way` says:
// "note+invoice": a note made from order 40, then the distributor's deferred
//   invoice (a type that moves no stock) typed by hand with the same copies;
// "note>load": a note made from order 40, imported into a load of type
//   `loadMoves`, confirmed;
// "typed": no note, a load of type `loadMoves` typed by hand.
// `notesMove` is the note type's switch. Then everything is undone (the
// load deleted, the note cancelled): every line is as it was.
void TestReceipts::oneDeliveryEveryWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("notesMove");
    QTest::addColumn<bool>("loadMoves");
    QTest::addColumn<double>("copies");
    QTest::addColumn<QString>("expected");   // received() once entered
    QTest::addColumn<double>("owed");        // T1 still owed by distributor 1
    QTest::addColumn<int>("stockAfter");
    QTest::newRow("notes move stock: the deferred invoice receives nothing again")
        << u"note+invoice"_s << true << false << 5.0 << u"40=5E;41=0O"_s << 4.0 << 15;
    QTest::newRow("notes move stock: a note's surplus goes to the next order")
        << u"note+invoice"_s << true << false << 7.0 << u"40=5E;41=2O"_s << 2.0 << 17;
    QTest::newRow("notes move no stock: the load the note went into receives")
        << u"note>load"_s << false << true << 7.0 << u"40=5E;41=2O"_s << 2.0 << 17;
    QTest::newRow("notes move no stock: a deferred invoice moving none receives")
        << u"note>load"_s << false << false << 7.0 << u"40=5E;41=2O"_s << 2.0 << 10;
    QTest::newRow("a load typed by hand") << u"typed"_s << false << true << 7.0 << u"40=5E;41=2O"_s << 2.0 << 17;
    QTest::newRow("a load typed by hand beside notes that move stock")
        << u"typed"_s << true << true << 7.0 << u"40=5E;41=2O"_s << 2.0 << 17;
    QTest::newRow("neither moves stock: the invoice typed by hand receives")
        << u"typed"_s << false << false << 7.0 << u"40=5E;41=2O"_s << 2.0 << 10;
    QTest::newRow("notes move stock: an invoice moving none typed alone receives nothing")
        << u"typed"_s << true << false << 7.0 << u"40=0O;41=0O"_s << 9.0 << 10;
}

void TestReceipts::oneDeliveryEveryWay()
{
    QFETCH(QString, way);
    QFETCH(bool, notesMove);
    QFETCH(bool, loadMoves);
    QFETCH(double, copies);
    QFETCH(QString, expected);
    QFETCH(double, owed);
    QFETCH(int, stockAfter);
    noteType(notesMove ? u"SI"_s : u"NO"_s);
    order(40, 5);
    order(41, 4);
    const int before = stock();
    QCOMPARE(owing(), 9.0);
    const bool withNote = way != u"typed"_s;
    if (withNote) note(40, copies);
    const Carico c = load(loadMoves);
    if (way == u"note>load"_s)
        importNote(c, 40);
    else
        typedLine(copies);
    confirm(c);
    QCOMPARE(received(), expected);
    QCOMPARE(owing(), owed);
    QCOMPARE(stock(), stockAfter);
    QVERIFY(fuori_.isEmpty());

    // Undone, the newest first: every line gets back exactly what it received.
    const EsitoEliminazione gone = eliminaCarico(db(), clock_, c);
    QVERIFY2(gone.ok(), qPrintable(gone.refusal ? gone.refusal->message : QString()));
    if (withNote) {
        const EsitoCancellaNota e = cancellaNota(db(), clock_, ordine(40));
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
    }
    QCOMPARE(received(), u"40=0O;41=0O"_s);
    QCOMPARE(owing(), 9.0);
    QCOMPARE(stock(), before);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ricezioni"_s).toInt(), 0);
}

// A delivery of 11 over 5 + 4 ordered: 2 copies are nobody's, in the load's
// confirmation message and in what a note's making answers.
void TestReceipts::copiesBeyondEveryLineSaid()
{
    order(40, 5);
    order(41, 4);
    const Carico c = load(true);
    typedLine(11);
    const EsitoConferma e = confirm(c);
    QCOMPARE(received(), u"40=5E;41=4E"_s);
    QCOMPARE(e.fuoriOrdine.size(), 1);
    QCOMPARE(e.fuoriOrdine.first().articoli, kT1);
    QCOMPARE(e.fuoriOrdine.first().copie, 2.0);
    QVERIFY(e.messaggio.startsWith(kRegistrato));
    QVERIFY2(e.messaggio.contains(kT1 + u": 2"_s), qPrintable(e.messaggio));
    QCOMPARE(avvisoFuoriOrdine({}), QString());
    // Many titles nobody ordered: ten named, the rest counted.
    QList<FuoriOrdine> molti;
    for (int i = 0; i < 12; ++i) molti.append({u"T%1"_s.arg(i), 1});
    const QStringList righe = avvisoFuoriOrdine(molti).split(u'\n');
    QCOMPARE(righe.size(), 12);
    QCOMPARE(righe[10], u"T9: 1"_s);
    QCOMPARE(righe.last(), u"... e altri 2 testi"_s);

    // The same delivery as a note that moves stock.
    QVERIFY(eliminaCarico(db(), clock_, c).ok());
    note(40, 11);
    QCOMPARE(received(), u"40=5E;41=4E"_s);
    QCOMPARE(fuori_.size(), 1);
    QCOMPARE(fuori_.first().copie, 2.0);
    QVERIFY(!cancellaNota(db(), clock_, ordine(40)).refusal);
    QCOMPARE(received(), u"40=0O;41=0O"_s);
}

// An order line deleted with copies received on it (the line, its order,
// "Cancella Ordini") takes its receipts with it: the next order under its
// number and line is given nothing back when the load that received the
// first one is deleted.
void TestReceipts::deletedOrderLineTakesItsReceipts_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the line") << u"riga"_s;
    QTest::newRow("its order") << u"ordine"_s;
    QTest::newRow("Cancella Ordini") << u"cancella ordini"_s;
}

void TestReceipts::deletedOrderLineTakesItsReceipts()
{
    QFETCH(QString, how);
    order(40, 5);
    const Carico c = load(true);
    typedLine(3);
    confirm(c);
    QCOMPARE(received(), u"40=3O"_s);
    if (how == u"riga"_s) {
        QCOMPARE(cancellaRiga(db(), ordine(40), 1), std::nullopt);
    } else if (how == u"ordine"_s) {
        QCOMPARE(elimina(db(), ordine(40), u"OF"_s), std::nullopt);
    } else {
        const EsitoCancellazione e = cancellaOrdini(db(), 1, u"2026"_s, u"40"_s, u"40"_s);
        QVERIFY(!e.refusal);
        QCOMPARE(e.cancellati, 1);
    }
    QCOMPARE(value(u"SELECT COUNT(*) FROM ricezioni"_s).toInt(), 0);
    // Another order, or another line of the same, under the deleted one's number.
    if (value(u"SELECT COUNT(*) FROM testao WHERE numero = 40"_s).toInt() == 0)
        order(40, 5);
    else
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, quantita, costob, costof, "
                  "totrig, iva, bflag1) VALUES (1, 2026, 40, 1, 'AR', :a, 5, 200000, 140000, 700000, '04', 'O')"_s,
            {{u"a"_s, kT1}});
    const EsitoEliminazione gone = eliminaCarico(db(), clock_, c);
    QVERIFY2(gone.ok(), qPrintable(gone.refusal ? gone.refusal->message : QString()));
    QCOMPARE(received(), u"40=0O"_s);
    QCOMPARE(owing(), 5.0);
}

// A note made before its receipts were recorded (no mark, no rows) received
// its own lines' delivered copies: its cancellation takes them back there.
void TestReceipts::olderNoteGivesBackAsBefore()
{
    order(40, 5);
    order(41, 4);
    note(40, 5);
    run(db(), u"DELETE FROM ricezioni"_s);
    run(db(), u"UPDATE testao SET ricevuta = NULL"_s);
    QCOMPARE(received(), u"40=5E;41=0O"_s);
    QVERIFY(!cancellaNota(db(), clock_, ordine(40)).refusal);
    QCOMPARE(received(), u"40=0O;41=0O"_s);
    QVERIFY(value(u"SELECT ricevuta FROM testao WHERE numero = 40"_s).isNull());
}

// Receipts kept by the layout before the source was in the key are load
// receipts after the upgrade, on both engines: the load gives them back, and
// a note's receipt of the same year, number and line stands beside them.
void TestReceipts::upgradeKeepsOlderReceiptsAsLoads()
{
    order(40, 5);
    order(41, 4);
    const Carico c = load(true);
    typedLine(7);
    confirm(c);
    QCOMPARE(received(), u"40=5E;41=2O"_s);
    // The table as the older layout had it, with the same rows.
    db().execute(u"CREATE TABLE ricezioni_prima AS SELECT codutente, bannoc, bnumer, bns, progr, annord, numord, "
                 "bnsord, copie, chiusa, bflag1 FROM ricezioni"_s);
    db().execute(u"DROP TABLE ricezioni"_s);
    db().execute(u"CREATE TABLE ricezioni (codutente SMALLINT, bannoc SMALLINT, bnumer INTEGER, bns INTEGER, "
                 "progr INTEGER, annord SMALLINT, numord INTEGER, bnsord INTEGER, copie DOUBLE PRECISION, "
                 "chiusa SMALLINT, bflag1 VARCHAR(1), PRIMARY KEY (codutente, bannoc, bnumer, bns, progr))"_s);
    db().execute(u"CREATE INDEX ricezioni_ordine ON ricezioni (codutente, annord, numord, bnsord)"_s);
    db().execute(u"INSERT INTO ricezioni SELECT * FROM ricezioni_prima"_s);
    db().execute(u"DROP TABLE ricezioni_prima"_s);
    const UpgradeReport report = upgradeSchema(db(), App::companySchema());
    QVERIFY(report.remadeKeys.contains(u"ricezioni"_s));
    QCOMPARE(value(u"SELECT COUNT(*) FROM ricezioni WHERE fonte = 'C'"_s).toInt(), 2);
    run(db(), u"INSERT INTO ricezioni (codutente, fonte, bannoc, bnumer, bns, progr, annord, numord, bnsord, copie, "
              "chiusa) VALUES (1, 'B', 2026, 8, 1, 1, 2026, 99, 1, 1, 0)"_s);
    QVERIFY(eliminaCarico(db(), clock_, c).ok());
    QCOMPARE(received(), u"40=0O;41=0O"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM ricezioni"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestReceipts)
#include "tst_receipts.moc"
