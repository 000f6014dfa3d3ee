// The invoice from a delivery note as the clerk makes it: "Fattura" in the
// delivery-note editor opens "Gestione Fatture" on the note with its
// customer, terms and site; the window proposes the counter's number and
// totals the lines the run takes; "Crea Fattura" makes the invoice in the
// year of the box, hands it to printing and closes, leaving the session's
// working year alone; a refused run keeps the window open; an invoiced note
// never reaches it.

#include "fatturafixture.h"
#include "common/bollo.h"
#include "documents/bol02a.h"
#include "documents/bol04.h"
#include "documents/invoicerun.h"
#include "documents/noteinvoice.h"
#include "documents/windows.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;

class TestBol02a : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestBol02a() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    // Note 7 of series B1 for customer 2, delivered at site 1, with three
    // lines: 10 to invoice 6 at 12,50; 4 never split (from an order); a text row.
    void storeNote(const QString& flagfa = u"B"_s)
    {
        run(db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, "
                  "codsede, dscsede, flagfa, codpagamento, codtra) VALUES "
                  "(1, 2026, 7, 'B1', 'DDTVEN', :d, 2, 'ROSSI MARIO', 1, 'MAGAZZINO NORD', :f, 12, 7)"_s,
            {{u"d"_s, kOggi}, {u"f"_s, flagfa}});
        const char* rows[] = {
            "(1, 2026, 7, 'B1', 1, 'AR', '9788804668237', 10, 6, 125000, 750000, '04', 'V', 'B')",
            "(1, 2026, 7, 'B1', 2, 'AR', '9788806219352', 4, 0, 100000, 400000, '04', 'V', 'B')",
            "(1, 2026, 7, 'B1', 3, 'NO', ' ', 1, 1, 20000, 20000, '04', 'V', NULL)",
        };
        for (const char* r : rows)
            run(db(), u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, tipmov, articoli, quantita, colli, "
                       "prezzo, totrig, iva, bflag1, bflag2) VALUES "_s + QString::fromLatin1(r));
    }
    Bol04* openNote()
    {
        OpenRequest r;
        r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2026, 7, false};
        return static_cast<Bol04*>(registry_->open(u"bol04"_s, r));
    }
    Bol02a* invoiceWindow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<Bol02a*>(registry_->find(u"bol02a"_s));
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillInvoiceData(db());
        run(db(), u"UPDATE clienti SET indirizzo = 'VIA ROMA 1', citta = 'MILANO', cap = '20100', "
                  "piva = '01234567890', bolli = 'S', impbol = 20000, note = 'CONSEGNA AL MATTINO' WHERE codcliente = 2"_s);
        run(db(), u"INSERT INTO sedi (codcliente, codsed, desede, indirizzo) VALUES "
                  "(2, 1, 'MAGAZZINO NORD', 'VIA LAGO 3'), (2, 2, 'FILIALE SUD', 'VIA MARE 9')"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void fatturaOpensTheInvoiceOnTheNote()
    {
        // The default carriage terms carry a charge: it is not taken until chosen.
        run(db(), u"UPDATE porto SET importo = 50000 WHERE codpor = 0"_s);
        storeNote();
        Bol04* ed = openNote();
        QVERIFY(ed);
        ed->Command1->click();
        QVERIFY(!isOpen(u"bol04"_s));
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        QCOMPARE(w->objectName(), u"bol02a"_s);
        QVERIFY(w->findChild<QLineEdit*>(u"annofw"_s));
        QVERIFY(w->findChild<QLineEdit*>(u"numfaw"_s));
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->numerow->text(), u"4"_s);
        QCOMPARE(w->codcliw->text(), u"2"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->notecw->toPlainText(), u"CONSEGNA AL MATTINO"_s);
        QCOMPARE(w->DBCombo5->currentText(), u"Contanti"_s);
        QCOMPARE(w->codsedw->text(), u"1"_s);
        QCOMPARE(w->desedew->text(), u"MAGAZZINO NORD"_s);
        QCOMPARE(w->cod_sede_sel, qint16(1));
        QCOMPARE(w->importo_bolli, Currency::fromWhole(2));
        // 6 x 12,50 and the 4 never split; the text row is not invoiced. Goods
        // with VAT owe no stamp duty: the customer's is not charged.
        QCOMPARE(w->totimpw->text(), u"115,00"_s);
        QCOMPARE(w->totivaw->text(), u"4,60"_s);
        QCOMPARE(w->totalew->text(), u"119,60"_s);
        QCOMPARE(w->data1w->text(), u"15/06/2026"_s);
        QCOMPARE(w->spesew->text(), u"0,00"_s);
        QCOMPARE(w->DBCombo2->currentText(), u"Porto Franco"_s);
        QCOMPARE(w->DBCombo4->currentText(), u"Vendita"_s);
        QCOMPARE(w->DBCombo3->currentText(), u"Mittente"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"Cartoni"_s);

        // Another site picked here is the invoice's.
        w->codsedw->setText(u"2"_s);
        QTest::keyClick(w->codsedw, Qt::Key_Return);
        QCOMPARE(w->desedew->text(), u"FILIALE SUD"_s);

        const qint32 terms = w->cod_pagamento;   // as the site's customer look-up left them
        w->Command2->click();
        QVERIFY2(msgs_.lastPrompt().contains(u"numero 4"_s), qPrintable(msgs_.lastPrompt()));
        QVERIFY(!isOpen(u"bol02a"_s));
        // The run says once that the customer's stamp duty was not charged.
        QCOMPARE(std::count_if(msgs_.shown.begin(), msgs_.shown.end(),
                               [](const auto& m) { return m.prompt == ImpostaBollo::nonDovuta(Currency::fromWhole(2)); }),
                 1);
        Query h = run(db(), u"SELECT * FROM fatte WHERE anno = 2026 AND numero = 4 AND codtipdoc = 'FA'"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"codsede"_s), 2);
        QCOMPARE(h.text(u"dscsede"_s).trimmed(), u"FILIALE SUD"_s);
        QCOMPARE(h.integer(u"codpagamento"_s), terms);
        QCOMPARE(h.currency(u"totimp"_s), Currency::fromWhole(115));
        QCOMPARE(h.text(u"porto"_s), fixedText(u"Porto Franco", 25));
        QCOMPARE(h.text(u"causa"_s), fixedText(u"Vendita", 25));
        QCOMPARE(h.currency(u"spese"_s), Currency());
        QCOMPARE(h.currency(u"totale"_s), *Currency::parse(u"119,60"));
        QCOMPARE(h.currency(u"bolli"_s), Currency());
        // The note's reference row first, then its two lines; the reference
        // is in no figure (115,00 is the lines').
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT descrizione FROM fatmo WHERE bns = 1"_s).toString(), u"Rif. DDT N° 7  Del  15/06/2026"_s);
        QCOMPARE(value(u"SELECT tipmov FROM fatmo WHERE bns = 1"_s).toString(), u"NO"_s);
        QCOMPARE(value(u"SELECT bnsbo FROM fatmo WHERE bns = 2"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bnsbo = 2"_s).toInt(), 4);
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bns = 4"_s).toInt(), 4);   // the remainder of line 1
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // Exempt goods over 77,47 owe the stamp duty: the window shows the
    // customer's in its total and the invoice charges it.
    void stampDutyWhereOwed()
    {
        storeNote();
        run(db(), u"UPDATE bolmo SET iva = '50'"_s);
        Bol04* ed = openNote();
        QVERIFY(ed);
        ed->Command1->click();
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        QCOMPARE(w->totimpw->text(), u"115,00"_s);
        QCOMPARE(w->totivaw->text(), u"0,00"_s);
        QCOMPARE(w->totalew->text(), u"117,00"_s);
        w->Command2->click();
        QVERIFY(!isOpen(u"bol02a"_s));
        QVERIFY(std::none_of(msgs_.shown.begin(), msgs_.shown.end(),
                             [](const auto& m) { return m.prompt.startsWith(u"Bollo non dovuto:"_s); }));
        Query h = run(db(), u"SELECT bolli, totale FROM fatte WHERE anno = 2026 AND numero = 4 AND codtipdoc = 'FA'"_s);
        QVERIFY(h.next());
        QCOMPARE(h.currency(u"bolli"_s), Currency::fromWhole(2));
        QCOMPARE(h.currency(u"totale"_s), Currency::fromWhole(117));
    }

    void invoiceYearIsTheBoxNotTheSession()
    {
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2027, 20)"_s);
        storeNote();
        openNote()->Command1->click();
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        w->annow->setText(u"2027"_s);
        w->numerow->setText(u"99"_s);   // the number comes from the counter
        w->Command2->click();
        QVERIFY2(msgs_.lastPrompt().contains(u"numero 21"_s), qPrintable(msgs_.lastPrompt()));
        QVERIFY2(msgs_.lastPrompt().contains(u"2027"_s), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE anno = 2027 AND numero = 21"_s).toInt(), 1);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void noWorkingYearProposesThisYear()
    {
        session_->anno_contabile = 0;
        storeNote();
        openNote()->Command1->click();
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->numerow->text(), u"4"_s);
        QVERIFY2(w->windowTitle().startsWith(u"Quillmar - Gestionale  1  "_s), qPrintable(w->windowTitle()));
        QVERIFY(w->windowTitle().endsWith(u"  2026"_s));
        w->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE anno = 2026 AND numero = 4"_s).toInt(), 1);
        QCOMPARE(session_->anno_contabile, qint16(0));
    }

    void aRefusedRunKeepsTheWindowOpen()
    {
        storeNote();
        run(db(), u"UPDATE bolmo SET bflag2 = 'F'"_s);
        openNote()->Command1->click();
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        QCOMPARE(w->totimpw->text(), u"0,00"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::FatturaBolla::kNienteDaElaborare);
        QVERIFY(isOpen(u"bol02a"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        // and a number taken meanwhile
        run(db(), u"UPDATE bolmo SET bflag2 = 'B' WHERE bns = 1"_s);
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 4, 'FA')"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::InvoiceRun::kNumeroGiaCreato);
        QVERIFY(isOpen(u"bol02a"_s));
    }

    void anInvoicedNoteNeverReachesTheWindow()
    {
        storeNote(u"F"_s);
        Bol04* ed = openNote();
        ed->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::Ddt::kGiaFatturata);
        QVERIFY(isOpen(u"bol04"_s));
        QVERIFY(!isOpen(u"bol02a"_s));
    }

    void exitWritesNothing()
    {
        storeNote();
        openNote()->Command1->click();
        Bol02a* w = invoiceWindow();
        QVERIFY(w);
        w->Command6->click();
        QVERIFY(!isOpen(u"bol02a"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'F'"_s).toInt(), 0);
    }
};

QTEST_MAIN(TestBol02a)
#include "tst_bol02a.moc"
