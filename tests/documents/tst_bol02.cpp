// The window bol02 as the counter sale opens it: what it loads (year, type,
// number proposal, defaults, status lines, daily log), a customer with its
// own invoice type, the customer checks of "Crea Fattura", the run from the
// window (the sale's year, not the session's), a refused run keeping the
// window open, "Porto" proposing its charge, and the exit back to the sale.

#include "fatturafixture.h"
#include "documents/bol02.h"
#include "documents/invoicerun.h"
#include "documents/windows.h"
#include "windowfixture.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Registered by init() under the names ven07 and prt10, the two windows bol02 hands over to. It
// keeps the request it was last prepared with, so a test can find it in the registry and read what
// bol02 passed on.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

} // namespace

class TestBol02 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestBol02() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    // Opens bol02 on sale 8 of 2026 for customer 2. The request asks for FATTIMM; a type given in
    // docente travels as cod_docente_txt and takes its place, as customerOwnType() shows. The
    // dynamic_cast gives null if the registry returns nothing or another class, which loads()
    // checks before going on.
    Bol02* open(const QString& docente = QString())
    {
        OpenRequest r;
        r.documento.cod_tipo_doc = u"FATTIMM"_s;
        r.documento.anno_documento = 2026;
        r.documento.num_documento = 8;
        r.values = {{u"num_doc_nuovo"_s, 8}, {u"archivio_vendite"_s, 1}, {u"cod_cliente"_s, 2},
                    {u"cod_docente_txt"_s, docente}};
        return dynamic_cast<Bol02*>(registry_->open(u"bol02"_s, r));
    }
    // Amounts are stored in ten-thousandths of a euro, so 100000 is 10,00. Two such lines at code
    // 04 make 20,00 + 0,80 VAT = 20,80, the total loads() looks for. bflag2 starts empty, so a
    // later count of 'F' rows shows whether a run has marked the lines.
    void storeSale()
    {
        run(db(), u"INSERT INTO ventet (codutente, anno, numero, cliente, dsccliente, flagfa, numfa) "
                  "VALUES (1, 2026, 8, 2, 'ROSSI MARIO', 'L', 0)"_s);
        for (int bns = 1; bns <= 2; ++bns)
            run(db(), u"INSERT INTO venmot (codute, bannoc, bnumer, bns, articoli, bflag1, bflag2, colli, quantita, "
                      "prezzo, totrig, iva) VALUES (1, 2026, 8, :b, :a, 'V', '', 1, 1, 100000, 100000, '04')"_s,
                {{u"b"_s, bns}, {u"a"_s, bns == 1 ? kTitoloA : kTitoloB}});
    }
    // Kept out of init() on purpose: createsTheInvoice() first needs the customer without an
    // address to see the refusal, and calls this afterwards to let the same window go through.
    void completeCustomer()
    {
        run(db(), u"UPDATE clienti SET indirizzo = 'VIA ROMA 1', piva = '01234567890', citta = 'MILANO', cap = '20100' "
                  "WHERE codcliente = 2"_s);
    }
    QStringList status(Bol02* w) { return w->txtStatus->toPlainText().split(u'\n'); }
    // A log that can't be opened reads as an empty string, so the contains() checks on it fail
    // plainly.
    QString dailyLog()
    {
        QFile f(session_->log.percorso());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        // When start() returns false the test is skipped with its reason, not failed. The lambda
        // adds the two Dummy windows after the real document windows.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerDocumentsWindows(r);
                for (const QString& name : {u"ven07"_s, u"prt10"_s})
                    r.add(name, [name](Session& s, WindowRegistry& reg) { return new Dummy(s, reg, name); });
            }))
            QSKIP(qPrintable(skipReason()));
        fillInvoiceData(db());   // FATTIMM: series FA, counter 2026 at 3
        // Delete and insert, not an update: the rate of code 04 is 4 whether or not the fixture
        // had stored that code, and the expected totals rest on it.
        run(db(), u"DELETE FROM aliquote WHERE codali = '04'"_s);
        run(db(), u"INSERT INTO aliquote (codali, dscaliquo, perce) VALUES ('04', 'Aliquota 4', 4)"_s);
        run(db(), u"INSERT INTO porto (codpor, dscporto, importo) VALUES (3, 'Porto con addebito', 100000)"_s);
        session_->cod_utente = 1;
        session_->anno_contabile = 2025;   // the sale is of 2026: the window works on it, the session keeps 2025
        // The clock is set to a fixed second because the status lines and the daily log are
        // compared as whole strings that contain 10:15:30.
        clock_.set(QDateTime(kOggi, QTime(10, 15, 30)));
        storeSale();
    }
    void cleanup() { stop(); }

    void loads()
    {
        Bol02* w = open();
        QVERIFY(w);
        QCOMPARE(w->objectName(), u"bol02"_s);
        QCOMPARE(w->annow->objectName(), u"annobow"_s);
        QCOMPARE(w->annow->text(), u"2026"_s);
        QCOMPARE(w->numerow->objectName(), u"numbow"_s);
        // The counter FA of 2026 stands at 3, so the proposal is one more.
        QCOMPARE(w->numerow->text(), u"4"_s);
        QCOMPARE(w->desdocw->text(), u"Fattura immediata"_s);
        QCOMPARE(w->codcliw->text(), u"2"_s);
        QCOMPARE(w->DBCombo4->currentText().trimmed(), u"Vendita"_s);
        QCOMPARE(w->DBCombo2->currentText().trimmed(), u"Porto Franco"_s);
        QCOMPARE(w->DBCombo3->currentText().trimmed(), u"Mittente"_s);
        QCOMPARE(w->DBCombo1->currentText().trimmed(), u"Cartoni"_s);
        QCOMPARE(w->data1w->text(), u"15/06/2026"_s);
        QCOMPARE(w->data2w->text(), u"15/06/2026"_s);
        QCOMPARE(w->scontrinow->text(), u"0"_s);
        QCOMPARE(w->oraw->text(), u"10:15"_s);
        QCOMPARE(w->serie_num_doc(), u"FA"_s);
        // The whole list is compared, so a step that is missing, added or out of order fails here.
        QCOMPARE(status(w), (QStringList{u"10:15:30: 1 Inizio"_s, u"10:15:30: 2 Step"_s, u"10:15:30: 3 Step"_s,
                                         u"10:15:30: 4 Step"_s, u"10:15:30: 5 Step"_s, u"10:15:30: 6 Step"_s}));
        QVERIFY(dailyLog().contains(u"15/06/2026-10:15:30- schermata bol02-Creo fattura"_s));
        QVERIFY(w->totalew->text().contains(u"20,80"_s));   // two lines of 10,00 at 4%
        // The box shows 2026 while the session stays at 2025: loading must not move the working
        // year.
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void customerOwnType()
    {
        // The type names its own counter through numeratore. FS stands at 20 for 2026, so the
        // window must propose 21 and take FS as its series, although the request still says
        // FATTIMM.
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore) VALUES ('FATTSCUOLA', 'Fattura scuole', 'NO', 'FS')"_s);
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FS', 2026, 20)"_s);
        Bol02* w = open(u"FATTSCUOLA"_s);
        QVERIFY(w);
        QCOMPARE(w->desdocw->text(), u"Fattura scuole"_s);
        QCOMPARE(w->numerow->text(), u"21"_s);
        QCOMPARE(w->serie_num_doc(), u"FS"_s);
    }

    void portoProposesItsCharge()
    {
        Bol02* w = open();
        const int i = w->DBCombo2->findData(3);
        QVERIFY(i >= 0);
        // Setting the index in code doesn't emit activated(), which Qt keeps for a choice made by
        // the user. The signal is therefore emitted by hand, or the charge would not be proposed.
        w->DBCombo2->setCurrentIndex(i);
        emit w->DBCombo2->activated(i);
        QCOMPARE(w->spesew->text().trimmed(), u"10,00"_s);
    }

    void createsTheInvoice()
    {
        Bol02* w = open();
        // The customer's record lacks its address: refused, nothing written.
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::FatturaCreazione::kIndirizzo);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        // The starting line is present after a refusal, so it is written before the customer's
        // address is checked.
        QVERIFY(status(w).contains(u"10:15:30: 1 Inizio Creo fattura"_s));
        QVERIFY(isOpen(u"bol02"_s));

        completeCustomer();
        w->numerow->setText(u"99"_s);   // the number comes from the counter
        w->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE anno = 2026 AND numero = 4"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 2);
        // The sale's header goes from 'L' to 'F' and the counter from 3 to 4: the run closes the
        // sale and uses up the number together with writing the invoice.
        QCOMPARE(value(u"SELECT flagfa FROM ventet WHERE numero = 8"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'FA' AND anno = 2026"_s).toInt(), 4);
        // The run has closed the window by now. Reading its status box relies on the object still
        // being alive, so nothing that deletes closed windows may come between the click and this
        // line.
        const QStringList lines = status(w);
        QVERIFY(lines.contains(u"10:15:30: 2 Step"_s));
        QVERIFY(lines.contains(u"10:15:30: Ho calcolato i totali"_s));
        QCOMPARE(lines.last(), u"10:15:30: Stampo Fattura"_s);
        const QString log = dailyLog();
        QVERIFY(log.contains(u"15/06/2026-10:15:30- Inizio Creo fattura"_s));
        QVERIFY(log.contains(u"15/06/2026-10:15:30- Fine Creo fattura"_s));
        QVERIFY(!isOpen(u"bol02"_s));
        QVERIFY(!isOpen(u"ven07"_s));   // made: no way back to the sale
        // The print window is told the invoice's type: its PDF is named "F", not the credit note's "N".
        auto* print = dynamic_cast<Dummy*>(registry_->find(u"prt10"_s));
        QVERIFY(print);
        QCOMPARE(print->last.documento.cod_tipo_doc.trimmed(), u"FATTIMM"_s);
        QCOMPARE(print->last.documento.num_documento, 4);
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void refusedRunKeepsTheWindow()
    {
        completeCustomer();
        // Invoice 4 exists while the counter still stands at 3, so the number the run draws is
        // already taken.
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc) VALUES (1, 2026, 4, 'FA')"_s);
        Bol02* w = open();
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), Documents::InvoiceRun::kNumeroGiaCreato);
        QVERIFY(isOpen(u"bol02"_s));
        // A refusal must leave no half-made invoice: no invoice lines, and no sale line marked
        // 'F'.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'F'"_s).toInt(), 0);
    }

    void exitGoesBackToTheSale()
    {
        Bol02* w = open();
        w->Command6->click();
        QVERIFY(!isOpen(u"bol02"_s));
        auto* sale = dynamic_cast<Dummy*>(registry_->find(u"ven07"_s));
        QVERIFY(sale);
        // The sale's number goes back twice, as the value num_doc_nuovo and inside documento, and
        // the year is the sale's 2026, not the session's 2025.
        QCOMPARE(sale->last.values.value(u"num_doc_nuovo"_s).toInt(), 8);
        QCOMPARE(sale->last.documento.num_documento, 8);
        QCOMPARE(sale->last.documento.anno_documento, qint16(2026));
    }
};

QTEST_MAIN(TestBol02)
#include "tst_bol02.moc"
