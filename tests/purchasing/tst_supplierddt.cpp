// A supplier order turned into the distributor's delivery note, on both
// engines: the header's note data and states, each line's delivered copies
// loaded once at its final cost (the copies ordered where none were entered
// as delivered), the type that moves no stock, the checks in order, a
// second run here or at another workstation, and the copies taken back.

#include "db/transaction.h"
#include "orderfixture.h"
#include "purchasing/ddtnote.h"
#include "purchasing/loadline.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/supplierddt.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

const QString kTitoloC = u"9788807900389"_s;

struct Giacenza {
    qint64 qacq = 0, qgia = 0;
    qint64 valgia = 0, prezzo = 0;
};

} // namespace

class TestSupplierDdt : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    void tipoBolla(const QString& maga)
    {
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('DDTACQ', 'DDT acquisto', :m, "
                  "'BF', 'A')"_s,
            {{u"m"_s, maga}});
    }
    // Order 5: A with 3 delivered at 8,00 (base 12,00, its cover price), B
    // with nothing entered as delivered and 2 ordered at 7,00 (base 11,00),
    // C with 0 delivered and 1 ordered at 5,00, no base cost, already "E".
    void ordineTre(Database& on)
    {
        run(on, u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo) VALUES (:c, 'LA COSCIENZA DI ZENO', '04', "
                "'PZ', 95000)"_s,
            {{u"c"_s, kTitoloC}});
        scriviOrdine(on, 5, {{kTitoloA, 1, 80000}, {kTitoloB, 2, 70000}, {kTitoloC, 1, 50000}});
        run(on, u"UPDATE ordini SET quanci = 3, costob = 120000 WHERE bns = 1"_s);
        run(on, u"UPDATE ordini SET quanci = NULL, costob = 110000 WHERE bns = 2"_s);
        run(on, u"UPDATE ordini SET quanci = 0, bflag1 = 'E' WHERE bns = 3"_s);
    }
    Giacenza giacenza(const QString& codice)
    {
        Query q = run(db(), u"SELECT qacq, qgia, valgia, prezzo FROM articoli WHERE codart = :c"_s, {{u"c"_s, codice}});
        if (!q.next()) return {};
        return {q.integer(u"qacq"_s), q.integer(u"qgia"_s), q.integer(u"valgia"_s), q.integer(u"prezzo"_s)};
    }
    DatiBolla dati()
    {
        DatiBolla d;
        d.numbol = u"B123"_s;
        d.datbol = u"05/03/2026"_s;
        d.peso = u"12,5"_s;
        d.colli = u"2"_s;
        d.spese = u"7,50"_s;
        d.note = u"consegna parziale"_s;
        d.causa = u"Acquisto"_s;
        return d;
    }

private slots:
    void init()
    {
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
    }
    void cleanup() { inst_.reset(); }

    void convertsAndLoadsDeliveredCopies()
    {
        tipoBolla(u"SI"_s);
        ordineTre(db());
        const EsitoBolla e = creaBolla(db(), clock_, ordine(5), dati());
        QVERIFY(!e.refusal);
        QVERIFY(e.magazzino);
        QCOMPARE(e.caricate, 3);
        Query h = run(db(), u"SELECT * FROM testao WHERE numero = 5"_s);
        QVERIFY(h.next());
        QCOMPARE(h.date(u"datbol"_s), QDate(2026, 3, 5));
        QCOMPARE(h.text(u"numbol"_s).trimmed(), u"B123"_s);
        QCOMPARE(h.text(u"fl1ts"_s), u"E"_s);
        QCOMPARE(h.text(u"fl2ts"_s), u"B"_s);
        QCOMPARE(h.text(u"tipodoc"_s).trimmed(), kTipoBolla);
        QCOMPARE(h.text(u"causa"_s).trimmed(), u"Acquisto"_s);
        QCOMPARE(h.number(u"peso"_s), 12.5);
        QCOMPARE(h.integer(u"colli"_s), 2);
        QCOMPARE(h.integer(u"spese"_s), 75000);
        QCOMPARE(h.text(u"note"_s), u"consegna parziale"_s);
        QCOMPARE(h.date(u"dataor"_s), kOggi);   // the order's own data stay
        QCOMPARE(h.text(u"maga"_s), u"SI"_s);   // the note moved stock: what its cancellation takes back

        // The copies delivered, as stock received them and as the load will take them back.
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bns = 1"_s).toDouble(), 3.0);
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bns = 3"_s).toDouble(), 1.0);
        QCOMPARE(value(u"SELECT bflag1 FROM ordini WHERE bns = 3"_s).toString(), u"E"_s);
        // In stock now, so no longer on order: each line received what it
        // delivered up to what it ordered; the rest (A's 2 beyond the 1
        // ordered, C's copy on a line closed before) no open line waited for.
        QCOMPARE(value(u"SELECT ricevute FROM ordini WHERE bns = 1"_s).toDouble(), 1.0);
        QCOMPARE(value(u"SELECT bflag1 FROM ordini WHERE bns = 1"_s).toString(), u"E"_s);
        QCOMPARE(value(u"SELECT ricevute FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
        QCOMPARE(value(u"SELECT bflag1 FROM ordini WHERE bns = 2"_s).toString(), u"E"_s);
        QCOMPARE(e.fuoriOrdine.size(), 2);
        QCOMPARE(e.fuoriOrdine[0].articoli, kTitoloA);
        QCOMPARE(e.fuoriOrdine[0].copie, 2.0);
        QCOMPARE(e.fuoriOrdine[1].articoli, kTitoloC);
        QCOMPARE(e.fuoriOrdine[1].copie, 1.0);

        const Giacenza a = giacenza(kTitoloA), b = giacenza(kTitoloB), c = giacenza(kTitoloC);
        QCOMPARE(a.qacq, 3);
        QCOMPARE(a.qgia, 3);
        QCOMPARE(a.valgia, 3 * 80000);
        QCOMPARE(b.qgia, 2);
        QCOMPARE(b.valgia, 2 * 70000);
        QCOMPARE(c.qgia, 1);
        QCOMPARE(c.valgia, 50000);
        // The base cost is the cover price: prices stay, no purchase cost becomes one.
        QCOMPARE(a.prezzo, 120000);
        QCOMPARE(b.prezzo, 110000);
        QCOMPARE(c.prezzo, 95000);

        // "Cancella Bolla" takes back exactly what entered.
        {
            Transaction tx(db());
            QCOMPARE(stornaBolla(db(), clock_, ordine(5)), 3);
            tx.commit();
        }
        for (const QString& t : {kTitoloA, kTitoloB, kTitoloC}) {
            QCOMPARE(giacenza(t).qgia, 0);
            QCOMPARE(giacenza(t).valgia, 0);
        }
    }

    // Order 6: 10 copies of A to distributor 1. The note brings 6 into
    // stock: 4 still on order from distributor 1, none from distributor 3,
    // and "Q.Ordinata" of their loads says so. "Cancella Bolla" makes the 6
    // owed again; made again, "Evaso" on the note closes the 4 that will not
    // come.
    void shortNoteLeavesTheRestOnOrder()
    {
        tipoBolla(u"SI"_s);
        scriviOrdine(db(), 6, {{kTitoloA, 10, 140000}});
        run(db(), u"UPDATE ordini SET quanci = 6 WHERE bnumer = 6"_s);
        Purchasing::Carichi::Carico suo;
        suo.codutente = 1;
        suo.cod_distributore = 1;
        Purchasing::Carichi::Carico altro = suo;
        altro.cod_distributore = 3;
        const auto proposta = [&](const Purchasing::Carichi::Carico& c) {
            return Purchasing::Carichi::artico(db(), c, kTitoloA)->ordinata;
        };
        QCOMPARE(proposta(suo), 10.0);
        QVERIFY(!creaBolla(db(), clock_, ordine(6), dati()).refusal);
        QCOMPARE(giacenza(kTitoloA).qgia, 6);
        QCOMPARE(copieInOrdine(db(), 1, 1, kTitoloA), 4.0);
        QCOMPARE(proposta(suo), 4.0);
        QCOMPARE(proposta(altro), 0.0);
        QCOMPARE(value(u"SELECT bflag1 FROM ordini WHERE bnumer = 6"_s).toString(), u" "_s);

        QVERIFY(!cancellaNota(db(), clock_, ordine(6)).refusal);
        QCOMPARE(giacenza(kTitoloA).qgia, 0);
        QCOMPARE(copieInOrdine(db(), 1, 1, kTitoloA), 10.0);

        QVERIFY(!creaBolla(db(), clock_, ordine(6), dati()).refusal);
        QCOMPARE(copieInOrdine(db(), 1, 1, kTitoloA), 4.0);
        QVERIFY(!evadi(db(), ordine(6)));
        QCOMPARE(value(u"SELECT bflag1 FROM ordini WHERE bnumer = 6"_s).toString(), u"E"_s);
        QCOMPARE(copieInOrdine(db(), 1, 1, kTitoloA), 0.0);
        QCOMPARE(proposta(suo), 0.0);
        // Nothing left open: fulfilled already.
        QCOMPARE(evadi(db(), ordine(6))->message, kGiaEvaso);
        QCOMPARE(giacenza(kTitoloA).qgia, 6);
    }

    void typeMovingNoStockConvertsHeaderOnly_data()
    {
        QTest::addColumn<bool>("tipo");
        QTest::newRow("maga NO") << true;
        QTest::newRow("type missing") << false;
    }
    void typeMovingNoStockConvertsHeaderOnly()
    {
        QFETCH(bool, tipo);
        if (tipo) tipoBolla(u"NO"_s);
        ordineTre(db());
        const EsitoBolla e = creaBolla(db(), clock_, ordine(5), dati());
        QVERIFY(!e.refusal);
        QVERIFY(!e.magazzino);
        QCOMPARE(value(u"SELECT fl1ts FROM testao WHERE numero = 5"_s).toString(), u"E"_s);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 5"_s).toString(), u"B"_s);
        QCOMPARE(value(u"SELECT maga FROM testao WHERE numero = 5"_s).toString(), u"NO"_s);
        QCOMPARE(giacenza(kTitoloA).qgia, 0);
        QCOMPARE(giacenza(kTitoloB).qgia, 0);
        QVERIFY(value(u"SELECT quanci FROM ordini WHERE bns = 2"_s).isNull());
        Transaction tx(db());
        QCOMPARE(stornaBolla(db(), clock_, ordine(5)), 0);
    }

    void secondRunLoadsNothingTwice()
    {
        tipoBolla(u"SI"_s);
        ordineTre(db());
        const std::unique_ptr<Database> other = inst_->openAnother();
        QVERIFY(!creaBolla(*other, clock_, ordine(5), dati()).refusal);
        DatiBolla again = dati();
        again.numbol = u"B999"_s;
        const EsitoBolla e = creaBolla(db(), clock_, ordine(5), again);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kBollaGiaEvasa);
        QCOMPARE(e.caricate, 0);
        QCOMPARE(giacenza(kTitoloA).qgia, 3);
        QCOMPARE(value(u"SELECT numbol FROM testao WHERE numero = 5"_s).toString().trimmed(), u"B123"_s);
    }

    // Two workstations make the note of order 5 at the same moment, both
    // having read it open: one loads the copies and receives them on the
    // order's lines, the other is refused and writes nothing.
    void twoWorkstationsMakeTheNoteOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        tipoBolla(u"SI"_s);
        ordineTre(db());
        EsitoBolla got[2];
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = creaBolla(own, clock_, ordine(5), dati()); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        QCOMPARE((got[0].refusal ? got[0] : got[1]).refusal->message, kBollaGiaEvasa);
        QCOMPARE(giacenza(kTitoloA).qgia, 3);
        QCOMPARE(giacenza(kTitoloB).qgia, 2);
        QCOMPARE(value(u"SELECT ricevute FROM ordini WHERE bns = 1"_s).toDouble(), 1.0);   // what it ordered; the rest is nobody's
        QCOMPARE(value(u"SELECT ricevute FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
    }

    void missingOrderWritesNothing()
    {
        tipoBolla(u"SI"_s);
        ordineTre(db());
        const EsitoBolla e = creaBolla(db(), clock_, ordine(6), dati());
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kOrdineNonTrovato);
        QCOMPARE(count(u"testao WHERE fl1ts = 'E'"_s), 0);
        QCOMPARE(giacenza(kTitoloA).qgia, 0);
    }

    void orderWithoutLinesConvertsTheHeader()
    {
        tipoBolla(u"SI"_s);
        scriviOrdine(db(), 7, {});
        QVERIFY(!creaBolla(db(), clock_, ordine(7), dati()).refusal);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 7"_s).toString(), u"B"_s);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("numbol");
        QTest::addColumn<QString>("datbol");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("colli");
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("message");   // empty: accepted
        QTest::addColumn<QString>("column");
        QTest::newRow("valid with slashes") << "B1" << "05/03/2024" << " " << "0" << "0" << "0" << "" << "";
        QTest::newRow("empty numbers read 0") << "B1" << "05/03/2024" << "" << "" << "" << "" << "" << "";
        QTest::newRow("no such day, before the number") << "" << "31/02/2024" << " " << "0" << "0" << "0"
                                                        << kDataBollaErrata << "datbol";
        QTest::newRow("no number") << " " << "05/03/2024" << " " << "0" << "0" << "0" << kNumeroBollaMancante << "numbol";
        QTest::newRow("no date") << "B1" << "" << "E" << "0" << "0" << "0" << kDataBollaMancante << "datbol";
        QTest::newRow("fulfilled when loaded") << "B1" << "05/03/2024" << "E" << "abc" << "0" << "0" << kBollaGiaEvasa
                                               << "";
        QTest::newRow("weight") << "B1" << "05/03/2024" << " " << "abc" << "0" << "0" << kPesoNonValido << "peso";
        QTest::newRow("parcels not whole") << "B1" << "05/03/2024" << " " << "1" << "1,5" << "0" << kColliNonValidi
                                           << "colli";
        QTest::newRow("charges") << "B1" << "05/03/2024" << " " << "1" << "1" << "7,5x" << kSpeseNonValide << "spese";
    }
    void checksInOrder()
    {
        QFETCH(QString, numbol);
        QFETCH(QString, datbol);
        QFETCH(QString, stato);
        QFETCH(QString, peso);
        QFETCH(QString, colli);
        QFETCH(QString, spese);
        QFETCH(QString, message);
        QFETCH(QString, column);
        DatiBolla d{numbol, datbol, peso, colli, spese, QString(), QString()};
        const std::optional<Refusal> r = controllaBolla(d, stato, kOggi);
        QCOMPARE(r ? r->message : QString(), message);
        QCOMPARE(r ? r->column : QString(), column);
        if (message.isEmpty() || message == kBollaGiaEvasa) return;
        // The run refuses the same and writes nothing.
        tipoBolla(u"SI"_s);
        ordineTre(db());
        QCOMPARE(creaBolla(db(), clock_, ordine(5), d).refusal->message, message);
        QCOMPARE(count(u"testao WHERE fl1ts = 'E'"_s), 0);
    }

    void loadShowsStoredNoteOrToday()
    {
        ordineTre(db());
        BollaOrdine b = leggiBolla(db(), clock_, ordine(5));
        QVERIFY(b.trovato);
        QCOMPARE(b.datbol, kOggi);
        QCOMPARE(b.dataor, kOggi);
        QCOMPARE(b.peso, u"0"_s);
        QCOMPARE(b.colli, u"0"_s);
        QCOMPARE(b.spese, u"0"_s);
        QVERIFY(b.numbol.isEmpty());
        QVERIFY(!creaBolla(db(), clock_, ordine(5), dati()).refusal);
        b = leggiBolla(db(), clock_, ordine(5));
        QCOMPARE(b.fl1ts, u"E"_s);
        QCOMPARE(b.numbol, u"B123"_s);
        QCOMPARE(b.datbol, QDate(2026, 3, 5));
        QCOMPARE(b.peso, u"12,5"_s);
        QCOMPARE(b.colli, u"2"_s);
        QCOMPARE(b.spese, u"7,5"_s);
        QCOMPARE(b.note, u"consegna parziale"_s);
        QVERIFY(!leggiBolla(db(), clock_, ordine(9)).trovato);
        QCOMPARE(causaleTrasporto(db(), kCausaleBolla)->dsccausale, u"Acquisto"_s);
        run(db(), u"DELETE FROM causave WHERE codcau = 4"_s);
        QVERIFY(!causaleTrasporto(db(), kCausaleBolla));
    }
};

QTEST_GUILESS_MAIN(TestSupplierDdt)
#include "tst_supplierddt.moc"
