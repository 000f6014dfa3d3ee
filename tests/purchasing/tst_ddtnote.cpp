// The supplier delivery note as its window handles it, on both engines: the
// note found within the company in use, the header's rewrite, and
// "Cancella Bolla" giving back exactly what the note's making loaded, once,
// whatever its type says since, or refused while the note is in a load;
// the upgrade that keeps the same for older notes; two workstations
// cancelling one note at once on PostgreSQL.

#include "db/claim.h"
#include "db/upgrade.h"
#include "orderfixture.h"
#include "purchasing/ddtnote.h"
#include "purchasing/orderfill.h"
#include "purchasing/orderlines.h"
#include "purchasing/supplierddt.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

class TestDdtNote : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    void tipoBolla(const QString& maga)
    {
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTACQ', 'DDT acquisto', :m, "
                  "'BF', 'A')"_s,
            {{u"m"_s, maga}});
    }
    // Order 5 turned into note "B9" of 05/03/2026: A 3 copies at 8,00, B 2 at 7,00, a line with no code.
    void bolla()
    {
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        scriviOrdine(db(), 5, {{kTitoloA, 3, 80000}, {kTitoloB, 2, 70000}, {QString(), 4, 10000}});
        DatiBolla d;
        d.numbol = u"B9"_s;
        d.datbol = u"05/03/2026"_s;
        QVERIFY(!creaBolla(db(), clock_, ordine(5), d).refusal);
    }
    QString giacenze()
    {
        QStringList out;
        Query q = run(db(), u"SELECT qgia, valgia, qacq FROM articoli ORDER BY codart"_s);
        while (q.next())
            out << QString::number(q.integer(u"qgia"_s)) + u'/' + QString::number(q.integer(u"valgia"_s)) + u'/' +
                       QString::number(q.integer(u"qacq"_s));
        return out.join(u';');
    }
    QString testata()
    {
        Query q = run(db(), u"SELECT datbol, numbol, fl1ts, fl2ts FROM testao WHERE codutente = 1 AND numero = 5"_s);
        if (!q.next()) return u"-"_s;
        return (q.isNull(u"datbol"_s) ? u"null"_s : q.date(u"datbol"_s).toString(Qt::ISODate)) + u'|' +
               q.text(u"numbol"_s) + u'|' + q.text(u"fl1ts"_s) + u'|' + q.text(u"fl2ts"_s);
    }

private slots:
    void init()
    {
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }
    void cleanup() { inst_.reset(); }

    void foundWithinTheCompany()
    {
        tipoBolla(u"NO"_s);
        bolla();
        // Another company's note with the same number and date comes first in key order.
        run(db(), u"INSERT INTO testao (codutente, anno, numero, tipodoc, codfor, dscfornitore, numbol, datbol, fl2ts) "
                  "VALUES (0, 2026, 1, 'DDTACQ', 1, 'ALTRA', 'B9', '2026-03-05', 'B'), "
                  "(2, 2026, 1, 'DDTACQ', 1, 'ALTRA', 'B9', '2026-03-05', 'B')"_s);
        const AperturaNota a = apriNota(db(), 1, u"B9"_s, QDate(2026, 3, 5));
        QVERIFY(!a.refusal);
        QCOMPARE(a.nota.rif.codutente, 1);
        QCOMPARE(a.nota.rif.numero, 5);
        QCOMPARE(a.nota.dscfornitore, u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(a.nota.fl2ts, u"B"_s);
        QCOMPARE(apriNota(db(), 2, u"B9"_s, QDate(2026, 3, 5)).nota.dscfornitore, u"ALTRA"_s);
        QCOMPARE(apriNota(db(), 1, u"B9"_s, QDate(2026, 3, 6)).refusal->message, kBollaInesistente);
        QCOMPARE(apriNota(db(), 0, u"B9"_s, QDate(2026, 3, 5)).refusal->message, kSocietaNonSelezionata);
        const QList<RigaNota> righe = righeNota(db(), a.nota.rif);
        QCOMPARE(righe.size(), 3);
        QCOMPARE(totaliNota(righe).ordinate, 9.0);
    }

    void headerRewrite_data()
    {
        QTest::addColumn<QString>("dataco");
        QTest::addColumn<QString>("salvata");   // empty: refused
        QTest::newRow("date") << u"20/03/2026"_s << u"2026-03-20"_s;
        QTest::newRow("digits") << u"200326"_s << u"2026-03-20"_s;
        QTest::newRow("empty") << QString() << u"null"_s;
        QTest::newRow("not a date") << u"31/02/2026"_s << QString();
        QTest::newRow("text") << u"domani"_s << QString();
    }
    void headerRewrite()
    {
        QFETCH(QString, dataco);
        QFETCH(QString, salvata);
        tipoBolla(u"NO"_s);
        bolla();
        run(db(), u"UPDATE testao SET rifor = 'R0', dataco = '2026-01-01'"_s);
        const std::optional<Refusal> r =
            salvaNota(db(), ordine(5), 3, kNome40, u"RIF-7"_s, dataco, kOggi);
        Query q = run(db(), u"SELECT codfor, rifor, dataco FROM testao WHERE numero = 5"_s);
        QVERIFY(q.next());
        if (salvata.isEmpty()) {
            QVERIFY(r);
            QCOMPARE(r->message, kDataNonCorretta);
            QCOMPARE(r->column, u"datacow"_s);
            QCOMPARE(q.text(u"rifor"_s), u"R0"_s);
            QCOMPARE(q.date(u"dataco"_s), QDate(2026, 1, 1));
            return;
        }
        QVERIFY(!r);
        QCOMPARE(q.integer(u"codfor"_s), 3);
        QCOMPARE(q.text(u"rifor"_s), u"RIF-7"_s);
        QCOMPARE(q.isNull(u"dataco"_s) ? u"null"_s : q.date(u"dataco"_s).toString(Qt::ISODate), salvata);
    }

    void neverCreatesAHeader()
    {
        QVERIFY(salvaNota(db(), ordine(77), 1, u"X"_s, QString(), QString(), kOggi));
        QCOMPARE(count(u"testao"_s), 0);
    }

    void cancelGivesStockBack_data()
    {
        QTest::addColumn<QString>("maga");
        QTest::addColumn<int>("stornate");
        QTest::newRow("moves stock") << u"SI"_s << 2;
        QTest::newRow("moves none") << u"NO"_s << 0;
    }
    void cancelGivesStockBack()
    {
        QFETCH(QString, maga);
        QFETCH(int, stornate);
        tipoBolla(maga);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        QCOMPARE(giacenze() != prima, maga == u"SI");
        const EsitoCancellaNota e = cancellaNota(db(), clock_, ordine(5));
        QVERIFY(!e.refusal);
        QCOMPARE(e.stornate, stornate);
        QCOMPARE(giacenze(), prima);
        QCOMPARE(testata(), u"null| | |O"_s);
        // An open order again: no longer found as a note.
        QVERIFY(apriNota(db(), 1, u"B9"_s, QDate(2026, 3, 5)).refusal);
    }

    // Once a note, no road changes the order's copies: what "Cancella Bolla"
    // gives back is exactly what the note loaded.
    void convertedOrderKeepsItsCopies()
    {
        tipoBolla(u"SI"_s);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        QCOMPARE(solo_pre(db(), clock_, ordine(5), 1).refusal->message, kOrdineEvaso);
        QCOMPARE(inserisciArticolo(db(), clock_, ordine(5), kTitoloA, u"4"_s, Via::Scheda).refusal->message,
                 kOrdineEvaso);
        QCOMPARE(cambiaQuantita(db(), ordine(5), 1, QuantitaRiga::Ordinata, u"9"_s, Via::Pulsante).refusal->message,
                 kOrdineEvaso);
        QCOMPARE(count(u"ordini"_s), 3);
        QVERIFY(!cancellaNota(db(), clock_, ordine(5)).refusal);
        QCOMPARE(giacenze(), prima);
    }

    // The type's switch changes between the note's making and its
    // cancellation: the cancellation takes back what the making put in.
    // Stock 10 of each title; the note loads A 3 and B 2 when made moving stock.
    void cancelTakesBackWhatTheMakingMoved_data()
    {
        QTest::addColumn<QString>("allora");    // the type's switch when the note is made
        QTest::addColumn<QString>("ora");       // ... and when it is cancelled
        QTest::addColumn<int>("stornate");
        QTest::newRow("made moving stock, type moves none now") << u"SI"_s << u"NO"_s << 2;
        QTest::newRow("made moving none, type moves stock now") << u"NO"_s << u"SI"_s << 0;
    }
    void cancelTakesBackWhatTheMakingMoved()
    {
        QFETCH(QString, allora);
        QFETCH(QString, ora);
        QFETCH(int, stornate);
        tipoBolla(allora);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        QCOMPARE(value(u"SELECT maga FROM testao WHERE numero = 5"_s).toString(), allora);
        QCOMPARE(apriNota(db(), 1, u"B9"_s, QDate(2026, 3, 5)).nota.magazzino, allora == u"SI");
        run(db(), u"UPDATE tipodoc SET maga = :m WHERE coddoc = 'DDTACQ'"_s, {{u"m"_s, ora}});
        const EsitoCancellaNota e = cancellaNota(db(), clock_, ordine(5));
        QVERIFY(!e.refusal);
        QCOMPARE(e.stornate, stornate);
        QCOMPARE(giacenze(), prima);
        // An open order again keeps no note's switch.
        QVERIFY(value(u"SELECT maga FROM testao WHERE numero = 5"_s).isNull());
    }

    // A note made before its header kept the switch: the company's upgrade
    // takes the type's switch as it stands then, and a later change of the
    // type no longer reaches the note. Notes that are open orders are left.
    void upgradeKeepsTheSwitchOfOlderNotes()
    {
        tipoBolla(u"SI"_s);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        scriviOrdine(db(), 6, {{kTitoloA, 1, 80000}});
        run(db(), u"UPDATE testao SET maga = NULL"_s);
        upgradeSchema(db(), App::companySchema());
        QCOMPARE(value(u"SELECT maga FROM testao WHERE numero = 5"_s).toString(), u"SI"_s);
        QVERIFY(value(u"SELECT maga FROM testao WHERE numero = 6"_s).isNull());
        run(db(), u"UPDATE tipodoc SET maga = 'NO' WHERE coddoc = 'DDTACQ'"_s);
        QCOMPARE(cancellaNota(db(), clock_, ordine(5)).stornate, 2);
        QCOMPARE(giacenze(), prima);
    }

    void refusedWhileInALoad()
    {
        tipoBolla(u"SI"_s);
        bolla();
        run(db(), u"UPDATE testao SET fl2ts = 'F', fl3ts = 'F', annofa = 2026, numfa = 12 WHERE numero = 5"_s);
        const QString prima = giacenze();
        const EsitoCancellaNota e = cancellaNota(db(), clock_, ordine(5));
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, bollaInCarico(2026, 12));
        QVERIFY(e.refusal->message.contains(u"12"_s));
        QCOMPARE(giacenze(), prima);
        QCOMPARE(testata(), u"2026-03-05|B9|E|F"_s);
    }

    // A second press (a second window left open on the note, on this
    // workstation or another) finds an open order: refused, nothing moves.
    void cancelledOnce()
    {
        tipoBolla(u"SI"_s);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        QVERIFY(!cancellaNota(db(), clock_, ordine(5)).refusal);
        QCOMPARE(giacenze(), prima);
        const EsitoCancellaNota again = cancellaNota(db(), clock_, ordine(5));
        QVERIFY(again.refusal);
        QCOMPARE(again.refusal->message, kBollaInesistente);
        QCOMPARE(again.stornate, 0);
        QCOMPARE(giacenze(), prima);
        QCOMPARE(testata(), u"null| | |O"_s);
        // Made a note again, it may be cancelled again.
        DatiBolla d;
        d.numbol = u"B10"_s;
        d.datbol = u"06/03/2026"_s;
        QVERIFY(!creaBolla(db(), clock_, ordine(5), d).refusal);
        QVERIFY(giacenze() != prima);
        QVERIFY(!cancellaNota(db(), clock_, ordine(5)).refusal);
        QCOMPARE(giacenze(), prima);
    }

    // Two workstations press "Cancella Bolla" on note B9 at the same moment,
    // both having read it a note: one gives the copies back, the other is
    // told another workstation just did, and the stock goes back once.
    void twoWorkstationsCancelOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        tipoBolla(u"SI"_s);
        run(db(), u"UPDATE articoli SET qgia = 10, valgia = 1000000, qacq = 10, cosmp = 100000"_s);
        const QString prima = giacenze();
        bolla();
        EsitoCancellaNota got[2];
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = cancellaNota(own, clock_, ordine(5)); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const EsitoCancellaNota& done = got[0].refusal ? got[1] : got[0];
        const EsitoCancellaNota& refused = got[0].refusal ? got[0] : got[1];
        QCOMPARE(done.stornate, 2);
        QCOMPARE(refused.refusal->message, kPresoAltrove);
        QCOMPARE(refused.refusal->style, int(Msg::Critical));
        QCOMPARE(refused.stornate, 0);
        QCOMPARE(giacenze(), prima);
        QCOMPARE(testata(), u"null| | |O"_s);
    }

    // "Evaso" on order 5 pressed while another workstation's "Cancella
    // Bolla" of its note B9 waits to go first (its header held by a third
    // connection until both wait; "Evaso" starts once the cancellation
    // waits). "Evaso" answers by the state the order is in once it holds it:
    // the note cancelled, it fulfils the open order with all its lines; it is
    // never told "already fulfilled" of an order that is open again.
    void fulfilledWhileItsNoteIsCancelled_data()
    {
        QTest::addColumn<bool>("annullaPrima");
        QTest::newRow("the cancellation first") << true;
        QTest::newRow("either first") << false;
    }
    void fulfilledWhileItsNoteIsCancelled()
    {
        QFETCH(bool, annullaPrima);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        tipoBolla(u"NO"_s);
        bolla();
        std::optional<Refusal> evaso;
        EsitoCancellaNota cancellata;
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 5 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           if (which == 1) {
                                               cancellata = cancellaNota(own, clock_, ordine(5));
                                               return;
                                           }
                                           if (annullaPrima) untilOneWaits(own);
                                           evaso = evadi(own, ordine(5));
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QVERIFY2(!evaso, qPrintable(evaso ? evaso->message : QString()));
        QVERIFY(!cancellata.refusal);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 5 AND (bflag1 IS NULL OR bflag1 <> 'E')"_s).toInt(), 0);
        const QString stato = testata();
        // Cancelled first: fulfilled as an order; cancelled second: an open order again, its lines closed by "Evaso".
        if (annullaPrima) QCOMPARE(stato, u"null| |E|O"_s);
        else QVERIFY2(stato == u"null| |E|O"_s || stato == u"null| | |O"_s, qPrintable(stato));
    }
};

QTEST_GUILESS_MAIN(TestDdtNote)
#include "tst_ddtnote.moc"
