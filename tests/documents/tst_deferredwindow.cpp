// The deferred invoicing window as the clerk uses it: its defaults, the year
// without a counter, the check with the customer typed without Enter and
// without touching the working year, the dates and the type kept for the
// next opening, the run with its two states, and the print handed the range.

#include "deferredfixture.h"
#include "documents/bol03.h"
#include "documents/windows.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;
using namespace Documents::Differita;

class TestDeferredWindow : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestDeferredWindow() : WindowFixture(kOggi) {}

private:
    Bol03* open() { return static_cast<Bol03*>(registry_->open(u"bol03"_s, OpenRequest())); }
    void enter(QWidget* w, const QString& text)
    {
        if (auto* b = qobject_cast<QLineEdit*>(w)) b->setText(text);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void chooseType(Bol03* w, const QString& coddoc)
    {
        const int at = w->DBCombo2->findData(coddoc);
        QVERIFY(at >= 0);
        w->DBCombo2->setCurrentIndex(at);
        emit w->DBCombo2->activated(at);
    }
    // The window opened on 2026's notes of type DDTVEN, and "Crea Fatture" pressed.
    Bol03* runYear()
    {
        Bol03* w = open();
        chooseType(w, u"DDTVEN"_s);
        w->data1w->setText(u"01/01/2026"_s);
        w->data2w->setText(u"31/12/2026"_s);
        w->datafaw->setText(u"30/06/2026"_s);
        w->Command1->click();
        return w;
    }
    void closeWindow(Bol03* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerDocumentsWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillDeferredData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void defaultsAndYear()
    {
        Bol03* w = open();
        QVERIFY(w);
        QCOMPARE(w->annofaw->text(), u"2026"_s);
        QCOMPARE(w->numfaw->text(), u"4"_s);
        QCOMPARE(w->datafaw->text(), u"  /  /  "_s);
        QCOMPARE(w->codcliw->text(), u"0"_s);
        QVERIFY(w->Command3->isHidden());
        QVERIFY(w->Label10->isHidden());
        QCOMPARE(w->DBCombo2->currentIndex(), -1);
        // Only the delivery-note types are offered.
        QVERIFY(w->DBCombo2->findData(u"DDTVEN"_s) >= 0);
        QCOMPARE(w->DBCombo2->findData(u"FATTIMM"_s), -1);
        enter(w->annofaw, u"2030"_s);
        QCOMPARE(msgs_.lastPrompt(), kAnnoNonAbilitato);
        QCOMPARE(w->numfaw->text(), u"0"_s);
        QCOMPARE(w->focusWidget(), w->annofaw);
        enter(w->annofaw, u"2025"_s);
        QCOMPARE(w->numfaw->text(), u"1"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // Enter in the site box with no customer.
        enter(w->codsedw, u"0"_s);
        QCOMPARE(msgs_.lastPrompt(), kSelezionareCliente);
    }

    void checkKeepsTheWorkingYear()
    {
        addNote(inst_->db(), 5, 3, QDate(2023, 5, 1), {});
        addNote(inst_->db(), 6, 2, QDate(2023, 5, 1), {});
        Bol03* w = open();
        chooseType(w, u"DDTVEN"_s);
        w->data1w->setText(u"01/01/2023"_s);
        w->datafaw->setText(u"30/06/2026"_s);
        w->codcliw->setText(u"3"_s);   // typed, no Enter
        msgs_.shown.clear();
        w->Command2->click();
        QCOMPARE(w->descliw->text(), u"L'ALBERO LIBRERIA"_s);
        QCOMPARE(w->cod_cliente(), 3);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        QCOMPARE(w->annofaw->text(), u"2026"_s);
        QVERIFY(w->ProgressBar1->isHidden());
        // The check grid lists the rows; until it is there the counts are shown.
        if (!isOpen(u"bol07"_s)) QVERIFY(msgs_.lastPrompt().contains(u"1 bolle controllate, 1 ERRATA"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ctrbolle"_s).toInt(), 1);
        // The next opening shows the dates typed, the type and the customer checked.
        closeWindow(w);
        w = open();
        QCOMPARE(w->data1w->text(), u"01/01/2023"_s);
        QCOMPARE(w->data2w->text(), QString());
        QCOMPARE(w->datafaw->text(), u"30/06/2026"_s);
        QCOMPARE(w->DBCombo2->currentData().toString(), u"DDTVEN"_s);
        QCOMPARE(w->codcliw->text(), u"3"_s);
        QCOMPARE(w->descliw->text(), u"L'ALBERO LIBRERIA"_s);
    }

    void checkRefusalPutsTheCursorBack()
    {
        Bol03* w = open();
        chooseType(w, u"DDTVEN"_s);
        w->data1w->setText(u"99/99/2026"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QCOMPARE(w->focusWidget(), w->data1w);
        QVERIFY(!w->ProgressBar1->isHidden());
    }

    void siteLookedUpOnEnter()
    {
        Bol03* w = open();
        chooseType(w, u"DDTVEN"_s);
        w->data1w->setText(u"01/01/2026"_s);
        enter(w->codcliw, u"2"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        enter(w->codsedw, u"1"_s);
        QCOMPARE(w->desedew->text(), u"SEDE CENTRO"_s);
        // An unknown site leaves no name, and the check refuses it.
        enter(w->codsedw, u"9"_s);
        QCOMPARE(w->desedew->text(), QString());
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kSede);
        // Enter on an unknown customer keeps the cursor there.
        enter(w->codcliw, u"999"_s);
        QCOMPARE(w->focusWidget(), w->codcliw);
    }

    void runThenPrint()
    {
        RigaBolla r;
        addNote(inst_->db(), 1, 2, QDate(2026, 3, 1), {r});
        addNote(inst_->db(), 2, 4, QDate(2026, 3, 2), {r});
        Bol03* w = runYear();
        // The workstation that ran it is told what it made, and in the same
        // box that customer 4's stamp duty was not charged (goods with VAT
        // owe none).
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), u"Create 2 fatture, dal n. 4 al n. 5\nBollo non dovuto: gli importi senza Iva della "
                                     "fattura n. 5 non superano 77,47, il bollo del cliente non è stato addebitato."_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QVERIFY(w->Command1->isHidden());
        QVERIFY(!w->Command3->isHidden());
        QVERIFY(w->Label10->isHidden());
        QCOMPARE(w->num_da(), 4);
        QCOMPARE(w->num_a(), 5);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 2);
        // A customer chosen and Enter in the site box: ready again, first number from the raised counter.
        enter(w->codcliw, u"2"_s);
        QCOMPARE(w->focusWidget(), w->descliw);
        enter(w->codsedw, u"0"_s);
        QVERIFY(!w->Command1->isHidden());
        QVERIFY(w->Command3->isHidden());
        QCOMPARE(w->numfaw->text(), u"6"_s);
        // A run that finds nothing leaves the window ready.
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNienteDaFatturare);
        QVERIFY(!w->Command1->isHidden());
    }

    void printHandsTheRange()
    {
        addNote(inst_->db(), 1, 2, QDate(2026, 3, 1), {RigaBolla()});
        Bol03* w = runYear();
        QCOMPARE(msgs_.lastPrompt(), u"Creata 1 fattura, n. 4"_s);
        msgs_.shown.clear();
        QVERIFY(!w->Command3->isHidden());
        w->Command3->click();
        // Until the print window is there, its stand-in names the range.
        if (!msgs_.shown.isEmpty()) QVERIFY(msgs_.lastPrompt().contains(u"FA numero 4 anno 2026"_s));
        QVERIFY(!isOpen(u"bol03"_s));
    }
};

QTEST_MAIN(TestDeferredWindow)
#include "tst_deferredwindow.moc"
