// The delivery-note windows as the clerk uses them: "Nuovo" in the selection
// opens a new note numbered at the first Enter in the date box, a row typed
// in the frame is saved with its total, a date of digits alone and an
// unknown carrier are refused, the list's empty totals and messages, the
// selection's year 0, and a note of another year opened without touching
// the session's working year.

#include "ddtfixture.h"
#include "documents/bol04.h"
#include "documents/bol05.h"
#include "documents/windows.h"
#include "ui/documentlines.h"
#include "windowfixture.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

class TestDdtWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestDdtWindows() : WindowFixture(kOggi) {}

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillDeliveryNoteData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void newNoteFromSelection()
    {
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        QCOMPARE(sel->ultimow->text(), u"41"_s);
        sel->Command2->click();
        auto* ed = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(ed);
        QCOMPARE(ed->numerw->text(), u"0"_s);
        QVERIFY(ed->windowTitle().startsWith(u"Gestione bolle  1 "_s));
        ed->dataw->setText(u"15062024"_s);
        QTest::keyClick(ed->dataw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte"_s).toInt(), 0);
        ed->dataw->setText(u"15/06/2026"_s);
        QTest::keyClick(ed->dataw, Qt::Key_Return);
        QCOMPARE(ed->numerw->text(), u"42"_s);
        QVERIFY(ed->numerw->isReadOnly());
        QCOMPARE(value(u"SELECT cliente FROM bolte WHERE numero = 42"_s).toInt(), 0);
        // A customer, then a row typed in the frame.
        ed->codcliw->setText(u"2"_s);
        QTest::keyClick(ed->codcliw, Qt::Key_Return);
        QCOMPARE(ed->descliw->text(), u"ROSSI MARIO"_s);
        ed->codarw->setText(kTitoloA);
        QTest::keyClick(ed->codarw, Qt::Key_Return);
        QCOMPARE(ed->descrw->text(), u"I PROMESSI SPOSI"_s);
        ed->quanw->setText(u"3"_s);
        ed->prezzow->setText(u"10"_s);
        QTest::keyClick(ed->prezzow, Qt::Key_Return);
        QCOMPARE(ed->lines()->lines()->rowCount(), 1);
        QCOMPARE(ed->impnew->text(), u"30,00"_s);
        QCOMPARE(value(u"SELECT totale FROM bolte WHERE numero = 42"_s).toLongLong(), 300000);
        // Unknown carrier.
        ed->codtraw->setText(u"99"_s);
        QTest::keyClick(ed->codtraw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kTrasportatore);
    }

    void listAndSelection()
    {
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        sel->Annow->setText(u"0"_s);
        sel->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoNonZero);
        sel->Annow->setText(u"2026"_s);
        sel->Command1->click();
        auto* list = static_cast<Bol10*>(registry_->find(u"bol10"_s));
        QVERIFY(list);
        QVERIFY(list->totaw->isHidden());
        list->Command5->click();
        QVERIFY(!list->totaw->isHidden());
        QCOMPARE(list->totaw->text(), QString());
        list->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaDocumento);
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaDocumentoG);
        // The selection closed by "Gestione" is gone by then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        list->close();
        QVERIFY(isOpen(u"bol05"_s));
    }

    void anotherYearLeavesWorkingYear()
    {
        run(inst_->db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, dsccliente, cliente) "
                         "VALUES (1, 2025, 7, 'B1', 'DDTVEN', 'B', 'ROSSI MARIO', 2)"_s);
        auto* sel = static_cast<Bol05*>(registry_->open(u"bol05"_s));
        sel->Annow->setText(u"2025"_s);
        sel->Command1->click();
        auto* list = static_cast<Bol10*>(registry_->find(u"bol10"_s));
        QCOMPARE(list->righe().size(), 1);
        list->Command4->click();
        auto* ed = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(ed);
        QCOMPARE(ed->numerw->text(), u"7"_s);
        QVERIFY(ed->windowTitle().endsWith(u" 2025"_s));
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }
};

QTEST_MAIN(TestDdtWindows)
#include "tst_ddtwindows.moc"
