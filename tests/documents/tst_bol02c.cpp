// The column-sheet invoice window as the clerk uses it: reached from the
// menu through the pick-list of documents not yet invoiced, loaded with the
// customer, the number proposal and the transport defaults, the charge's
// VAT on Enter, the two checks of "Crea Fattura", a run that makes the
// invoice and closes, and one that is refused and leaves the window open.

#include "app/windows.h"
#include "columnsheetfixture.h"
#include "documents/bol02c.h"
#include "documents/columnsheet.h"
#include "documents/invoicecreation.h"
#include "documents/windows.h"
#include "shell/mainmenu.h"
#include "windowfixture.h"

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

class TestBol02c : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestBol02c() : WindowFixture(kOggi) {}

private:
    // The defaults open document 12 of 2026 for customer 2. Other tests pass 99 for a document
    // that isn't stored, customer 0 for the missing-customer check, and year 0 to see which year
    // the box falls back to. The series is left empty in the request.
    Bol02c* open(qint32 numero = 12, qint32 cliente = 2, qint16 anno = 2026)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"FATTIMM"_s, QString(), anno, numero, false};
        r.values = {{u"cod_cliente"_s, cliente}, {u"des_cliente"_s, u"ROSSI MARIO"_s}};
        return static_cast<Bol02c*>(registry_->open(u"bol02c"_s, r));
    }
    // setText() replaces what the box holds; the Return key is what sets off the window's
    // handling. Pending events are run before returning, so the focus and the computed values can
    // be checked at once.
    void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillColumnSheetData(inst_->db());
        // Customer 2 is invoiced to customer 4 through codfat and pays a stamp duty of 20000
        // ten-thousandths, that is 2,00. load() and createsInvoice() check both.
        run(inst_->db(), u"UPDATE clienti SET note = 'CONSEGNARE AL MATTINO', codfat = 4, bolli = 'S', impbol = 20000 "
                         "WHERE codcliente = 2"_s);
        rigaDdc(inst_->db(), 1, {2, 1});
        session_->cod_utente = 1;
        // The working year differs from the document's 2026, so a test can tell which of the two
        // the window uses and whether the session's was changed.
        session_->anno_contabile = 2025;
        session_->settings.iva_trasporto = FixedText<2>(u"22"_s);
    }
    void cleanup() { stop(); }

    void reachedFromMenu()
    {
        // Each entry joins the item's name and the window it opens, so one comparison checks both,
        // and the neighbouring positions check the order in the menu.
        QStringList vendite;
        for (const MainMenu& menu : mainMenus())
            if (menu.caption == u"&Vendite")
                for (const MenuItem& item : menu.items) vendite.append(item.name + u'=' + item.action.window);
        const qsizetype at = vendite.indexOf(u"gesfdif=bol03"_s);
        QVERIFY(at >= 0);
        QCOMPARE(vendite.value(at + 1), u"fatddc=ddc01"_s);
        QCOMPARE(vendite.value(at + 2), u"ctrfatexp=bol08"_s);
        // A separate registry filled with the application's full set of windows: the fixture's own
        // holds just the document windows, and would not show that the menu's targets are
        // registered in the program.
        WindowRegistry all(*session_, msgs_);
        registerAllWindows(all);
        for (const QString& name : {u"ddc01"_s, u"bol02c"_s, u"bol07"_s, u"bol08"_s}) QVERIFY2(all.has(name), qPrintable(name));
    }

    void pickListOpensWindow()
    {
        // Three documents beside number 12: 13 is already invoiced, 14 belongs to company 2, 15 is
        // of 2025 with a Null flag. Only 12 and 15 may be listed, so a Null flag counts as not
        // invoiced and the year doesn't filter.
        run(inst_->db(), u"INSERT INTO ddctes (codutente, anno, numero, dataor, cliente, dsccliente, dscsede, codlis, flagfa) "
                         "VALUES (1, 2026, 13, '2026-03-16', 3, 'GIA FATTURATO', 'S', '01', 'F'), "
                         "(2, 2026, 14, '2026-03-16', 3, 'ALTRA SOCIETA', 'S', '01', ' '), "
                         "(1, 2025, 15, '2025-03-16', 4, 'BIBLIOTECA COMUNALE', 'S', '01', NULL)"_s);
        auto* p = static_cast<Ddc01*>(registry_->open(u"ddc01"_s));
        QVERIFY(p);
        QStringList listed;
        for (int r = 0; r < p->rowCount(); ++r) listed.append(p->cell(r, u"numero"_s).toString());
        // Sorted because the test is about which documents are listed, not their order.
        listed.sort();
        QCOMPARE(listed, (QStringList{u"12"_s, u"15"_s}));
        // The search has no end test of its own. It relies on the comparison above, which leaves
        // the test if 15 isn't among the rows.
        int row = 0;
        while (p->cell(row, u"numero"_s).toInt() != 15) ++row;
        p->grid()->setCurrentIndex(p->grid()->model()->index(row, 0));
        p->pick();
        auto* w = static_cast<Bol02c*>(registry_->find(u"bol02c"_s));
        QVERIFY(w);
        QCOMPARE(w->documento(), 15);
        // The year comes from the document picked. The customer, too, is that row's, not the one
        // open() would pass.
        QCOMPARE(w->annow->text(), u"2025"_s);
        QCOMPARE(w->codcliw->text(), u"4"_s);
        QCOMPARE(w->descliw->text(), u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(w->cod_tipo_doc(), u"FATTIMM"_s);
    }

    void load()
    {
        auto* w = open();
        QCOMPARE(w->windowTitle(), u"Creazione Fattura"_s);
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->numerow->text(), u"4"_s);   // counter FA 2026 at 3
        QCOMPARE(w->codcliw->text(), u"2"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->notecw->toPlainText(), u"CONSEGNARE AL MATTINO"_s);
        QCOMPARE(w->importo_bolli, *Currency::parse(u"2"_s));
        QCOMPARE(w->cod_cli_fattura(), 4);
        QCOMPARE(w->DBCombo4->currentText(), u"Vendita"_s);
        QCOMPARE(w->DBCombo2->currentText(), u"Porto Assegnato"_s);
        QCOMPARE(w->DBCombo3->currentText(), u"Mittente"_s);
        QCOMPARE(w->DBCombo1->currentText(), u"Cartoni"_s);
        QCOMPARE(w->pesow->text(), u"0"_s);
        QCOMPARE(w->spesew->text(), u"0"_s);
        QCOMPARE(w->data1w->text(), u"15/06/2026"_s);
        // The totals stay blank on loading, and chargeVat() finds them still blank after a charge
        // is entered.
        QVERIFY(w->totimpw->text().isEmpty());
        QVERIFY(w->totalew->text().isEmpty());
        // No counter for the year: no proposal.
        w->close();
        // Closing leaves the object to a deferred delete. Running those deletions now makes sure
        // the next open() builds a new window and doesn't meet the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session_->anno_contabile = 0;
        auto* none = open(12, 2, 0);
        // With no year in the session or in the request, the box takes the year of the fixture's
        // fixed date.
        QCOMPARE(none->annow->text(), u"2026"_s);
        run(inst_->db(), u"DELETE FROM numeri WHERE tipo = 'FA'"_s);
        none->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Without a counter row the box stays empty; it doesn't start from 1.
        QVERIFY(open()->numerow->text().isEmpty());
    }

    void chargeVat()
    {
        auto* w = open();
        enter(w->spesew, u"12,50"_s);
        // 12,50 at 22% is 2,75.
        QCOMPARE(w->iva_spese(), *Currency::parse(u"2,75"_s));
        QCOMPARE(w->focusWidget(), w->Command2);
        QVERIFY(w->totalew->text().isEmpty());
        enter(w->spesew, QString());
        // An emptied charge becomes 0 on Enter, and the VAT worked out earlier is cleared with it.
        QCOMPARE(w->spesew->text(), u"0"_s);
        QCOMPARE(w->iva_spese(), Currency());
    }

    void checks()
    {
        // Two faults one after the other: customer 0 is refused first; once that is mended,
        // 31/02/2026, well formed but no real day, is refused in turn.
        auto* w = open(12, 0);
        QCOMPARE(w->codcliw->text(), u"0"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::FatturaCreazione::kClienteNullo);
        w->codcliw->setText(u"2"_s);
        w->data1w->setText(u"31/02/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::FatturaCreazione::kDataErrata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QVERIFY(isOpen(u"bol02c"_s));
    }

    void createsInvoice()
    {
        auto* w = open();
        enter(w->spesew, u"10"_s);
        w->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE numero = 4 AND anno = 2026"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u"F"_s);
        // The invoice takes the customer to be billed, 4, from the codfat of customer 2.
        QCOMPARE(value(u"SELECT codfat FROM fatte WHERE numero = 4"_s).toInt(), 4);
        // The customer pays stamp duty, but a 4 % invoice owes none.
        QCOMPARE(currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 4"_s)), Currency());
        QCOMPARE(value(u"SELECT porto FROM fatte WHERE numero = 4"_s).toString().trimmed(), u"Porto Assegnato"_s);
        // The print range names the new invoice; the window closes; the working year stays.
        QVERIFY(msgs_.lastPrompt().contains(u"numero 4"_s));
        QVERIFY(!isOpen(u"bol02c"_s));
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void refusedRunKeepsWindow()
    {
        auto* w = open(99);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::DdC::kDocumentoMancante);
        QVERIFY(isOpen(u"bol02c"_s));
        // A number already used.
        storeInvoiceHeaders(inst_->db(), 2, 2);
        auto* again = open();
        // Here the number in the box counts: the counter would give 4, which is free, and the
        // refusal comes from the 2 typed over it. In bol02 a typed number is ignored.
        again->numerow->setText(u"2"_s);
        again->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::InvoiceRun::kNumeroGiaCreato);
        QVERIFY(isOpen(u"bol02c"_s));
        // Trimmed because the flag may be blank or Null; both mean the document is still to be
        // invoiced.
        QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString().trimmed(), QString());
    }
};

QTEST_MAIN(TestBol02c)
#include "tst_bol02c.moc"
