// The immediate invoice of a customer order through bol02, on both engines:
// the window totals the order's open lines (not a counter sale of the same
// number), the run invoices what is to deliver, leaves the rest open in the
// order, closes the order once nothing is open, moves the stock once, and
// a refused run changes nothing; the exit goes back to the order. A line of
// fractional copies is refused naming it, by the invoice and by the note;
// lines stored with four decimals are carried to the cent.

#include "fatturafixture.h"
#include "documents/bol02.h"
#include "documents/ddtorder.h"
#include "documents/invoicerun.h"
#include "documents/saleinvoice.h"
#include "documents/windows.h"
#include "common/stock.h"
#include "faults.h"
#include "recordingwindow.h"
#include "sales/orderlines.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

class TestOrderInvoice : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrderInvoice() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    Bol02* open()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), 2026, 8, false};
        r.values = {{u"ordine_cliente"_s, true}, {u"num_doc_nuovo"_s, 8}, {u"cod_cliente"_s, 2},
                    {u"cod_pagamento"_s, 12}};
        return dynamic_cast<Bol02*>(registry_->open(u"bol02"_s, r));
    }
    // bns, title, ordered, to deliver (ten-thousandths), amount, state
    void orderLine(int bns, const QString& titolo, int colli, qint64 quantita, qint64 totrig,
                   const QString& bflag2 = u"O"_s)
    {
        run(db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, descrizione, bflag1, bflag2, colli, "
                  "quantita, prezzo, totrig, iva, tipmov) VALUES (1, 2026, 8, :b, :a, 'TITOLO', 'V', :f, :c, :q, "
                  "100000, :t, '04', 'AR')"_s,
            {{u"b"_s, bns}, {u"a"_s, titolo}, {u"f"_s, bflag2}, {u"c"_s, colli}, {u"q"_s, quantita}, {u"t"_s, totrig}});
    }
    int stock(const QString& titolo)
    {
        return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, titolo}}).toInt();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDocumentsWindows(r);
                registerRecording(r, {u"ven07"_s, u"ven02"_s, u"prt10"_s});
            }))
            QSKIP(qPrintable(skipReason()));
        fillInvoiceData(db());   // FATTIMM moves stock: series FA, counter 2026 at 3
        run(db(), u"UPDATE clienti SET indirizzo = 'VIA ROMA 1', piva = '01234567890', citta = 'MILANO', "
                  "cap = '20100' WHERE codcliente = 2"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        // A counter sale with the order's number: it must stay as it is.
        run(db(), u"INSERT INTO ventet (codutente, anno, numero, cliente, dsccliente, flagfa, numfa) "
                  "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'L', 0)"_s);
        run(db(), u"INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, bflag1, bflag2, colli, quantita, "
                  "prezzo, totrig, iva) VALUES (1, 2026, 8, 1, :a, 'V', '', 5, 5, 100000, 500000, '04')"_s,
            {{u"a"_s, kTitoloB}});
        run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente, flagfa, codlis) "
                  "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'L', '01')"_s);
    }
    void cleanup() { stop(); }

    void partOfTheOrderInvoiced()
    {
        orderLine(1, kTitoloA, 3, 20000, 200000);        // ordered 3, to deliver 2
        orderLine(2, kTitoloB, 1, 10000, 100000);        // all of it
        orderLine(3, kTitoloB, 5, 0, 0);                 // nothing to deliver yet
        orderLine(4, kTitoloA, 2, 20000, 200000, u"F"_s); // delivered before
        Bol02* w = open();
        QVERIFY(w);
        // The order's open lines, not the sale's 50,00.
        QCOMPARE(w->riquadro().imponibile.units(), 300000);
        QVERIFY2(w->totalew->text().contains(u"31,20"_s), qPrintable(w->totalew->text()));
        // What "Scontrino" sends the register.
        QCOMPARE(w->riquadro().totale().units(), 312000);
        w->Command2->click();
        QVERIFY2(!isOpen(u"bol02"_s), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE anno = 2026 AND numero = 4 AND cliente = 2"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT SUM(quantita) FROM fatmo WHERE bnumer = 4"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bnumer = 4 AND articoli = :a"_s, {{u"a"_s, kTitoloA}}).toInt(),
                 2);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bnumer = 8 AND bns = 1"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bnumer = 8 AND bns = 2"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti WHERE bnumer = 8 AND bns = 3"_s).toString(), u"O"_s);
        // The rest of line 1 stays open under the next number.
        Query q = run(db(), u"SELECT colli, quantita, bflag2, tipmov, articoli FROM movimenti WHERE bnumer = 8 AND bns = 5"_s);
        QVERIFY(q.next());
        QCOMPARE(q.integer(u"colli"_s), 1);
        QCOMPARE(q.currency(u"quantita"_s).units(), 0);
        QCOMPARE(q.text(u"bflag2"_s), u"O"_s);
        QCOMPARE(q.text(u"tipmov"_s), u"AR"_s);
        QCOMPARE(q.text(u"articoli"_s), kTitoloA);
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE numero = 8"_s).toString(), u"L"_s);
        // The stock moved once, by what was invoiced.
        QCOMPARE(stock(kTitoloA), 8);
        QCOMPARE(stock(kTitoloB), 9);
        // The counter sale of the same number is untouched.
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"L"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot"_s).toInt(), 1);
    }

    void wholeOrderInvoiced()
    {
        orderLine(1, kTitoloA, 2, 20000, 200000);
        orderLine(2, kTitoloB, 1, 10000, 100000, u"F"_s);
        open()->Command2->click();
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE numero = 8"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE bflag2 = 'O'"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 2);
    }

    void refusedRunChangesNothing()
    {
        orderLine(1, kTitoloA, 3, 20000, 200000);
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 4, 'FA')"_s);
        Bol02* w = open();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::InvoiceRun::kNumeroGiaCreato);
        QVERIFY(isOpen(u"bol02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT bflag2 FROM movimenti"_s).toString(), u"O"_s);
        QCOMPARE(stock(kTitoloA), 10);
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE numero = 8"_s).toString(), u"L"_s);
    }

    // A line whose code no title has (the title's code changed, or the
    // title deleted) is refused naming the code: invoiced, its copies would
    // never leave the stock. Nothing is written.
    void lineOfNoTitleRefused()
    {
        orderLine(1, kTitoloA, 3, 20000, 200000);
        orderLine(2, u"9788800099999"_s, 2, 20000, 200000);
        Bol02* w = open();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), rigaSenzaTitolo(u"9788800099999"_s));
        QVERIFY(isOpen(u"bol02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE numero = 4"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE bflag2 = 'O'"_s).toInt(), 2);
        QCOMPARE(stock(kTitoloA), 10);
        // A text line (blank code) is no title and passes.
        run(db(), u"UPDATE movimenti SET articoli = ' ', tipmov = 'NO' WHERE bns = 2"_s);
        w->Command2->click();
        QVERIFY2(!isOpen(u"bol02"_s), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(stock(kTitoloA), 8);
    }

    void failureHalfwayChangesNothing()
    {
        orderLine(1, kTitoloA, 3, 20000, 200000);
        orderLine(2, kTitoloB, 1, 10000, 100000);
        // The remainder of line 1 cannot be written: lines, stock and counter stay.
        injectFailure(db(), u"movimenti"_s, u"INSERT"_s, u"NEW.bns = 3"_s);
        Bol02* w = open();
        w->Command2->click();
        QVERIFY(isOpen(u"bol02"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE bflag2 = 'O'"_s).toInt(), 2);
        QCOMPARE(stock(kTitoloA), 10);
        QCOMPARE(stock(kTitoloB), 10);
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'FA' AND anno = 2026"_s).toInt(), 3);
        removeFailure(db(), u"movimenti"_s);
        w->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 2);
        QCOMPARE(stock(kTitoloA), 8);
    }

    // Copies are whole: an order line stored with 1,5 copies at 10,00 (15,00)
    // is invoiced by no road until it is corrected; the refusal names the
    // line, and nothing is written (neither the invoice nor the note).
    void fractionalLineRefused()
    {
        orderLine(1, kTitoloA, 2, 20000, 200000);
        orderLine(2, kTitoloB, 2, 15000, 150000);
        const QString atteso = Sales::OrdiniClienti::kQuantitaNonIntera.arg(2).arg(u"1,5"_s);
        open()->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), atteso);
        Documents::Ddt::Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = 8;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        e.trasporto.data_doc = kOggi;
        const Documents::Ddt::EsitoElabora n = Documents::Ddt::elabora(db(), clock_, e);
        QVERIFY(n.refusal);
        QCOMPARE(n.refusal->message, atteso);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE bflag2 = 'O'"_s).toInt(), 2);
        QCOMPARE(stock(kTitoloB), 10);
        // Corrected to 2 copies, it is invoiced: 2 x 10,00.
        run(db(), u"UPDATE movimenti SET quantita = 20000, totrig = 200000 WHERE bns = 2"_s);
        open()->Command2->click();
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bns = 2"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT totale FROM fatte"_s).toLongLong(), 416000);   // 40,00 + 1,60
    }

    // Lines stored with four decimals before (1 x 14,30 less 12,5 %: 12,5125)
    // go to the invoice as they count, to the cent: ten of them 125,10 + 5,00.
    void fourDecimalLinesToTheCent()
    {
        for (int i = 1; i <= 10; ++i) orderLine(i, kTitoloA, 1, 10000, 125125);
        open()->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE totrig = 125100"_s).toInt(), 10);
        QCOMPARE(value(u"SELECT totimp FROM fatte"_s).toLongLong(), 1251000);
        QCOMPARE(value(u"SELECT totiva FROM fatte"_s).toLongLong(), 50000);
        QCOMPARE(value(u"SELECT totale FROM fatte"_s).toLongLong(), 1301000);
    }

    void nothingOpenIsRefused()
    {
        orderLine(1, kTitoloA, 3, 0, 0);
        Bol02* w = open();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::SaleInvoice::kOrdineFatturato);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
    }

    void exitGoesBackToTheOrder()
    {
        Bol02* w = open();
        w->Command6->click();
        QVERIFY(!isOpen(u"bol02"_s));
        QVERIFY(!registry_->find(u"ven07"_s));
        auto* order = dynamic_cast<RecordingWindow*>(registry_->find(u"ven02"_s));
        QVERIFY(order);
        QCOMPARE(order->last.documento.num_documento, 8);
        QCOMPARE(order->last.documento.anno_documento, qint16(2026));
    }
};

QTEST_MAIN(TestOrderInvoice)
#include "tst_orderinvoice.moc"
