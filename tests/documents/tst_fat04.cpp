// The older credit-note editor as the clerk reaches and uses it: the list's
// "Gestione Note Credito" for types entered in negative, a new note on the
// counter's next number, the customer and price list, a title looked up in
// the price list and saved with its totals, a note the editor cannot keep
// whole sent to the invoice editor, a line picked and deleted, a cell edit
// saving its line, the whole delete asked first, and the list read again.

#include "documents/fat01.h"
#include "documents/fat04.h"
#include "documents/windows.h"
#include "notacreditofixture.h"
#include "ui/documentlines.h"
#include "ui/linesmodel.h"
#include "windowfixture.h"

#include <QAction>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Documents::NoteCredito;

class TestFat04 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFat04() : WindowFixture(kOggi) {}

private:
    Fat01* list(const QString& tipo = u"NCREDCLI"_s)
    {
        OpenRequest r;
        r.documento = RifDocumento{tipo, u"FA"_s, 2026, 0, false};
        return static_cast<Fat01*>(registry_->open(u"fat01"_s, r));
    }
    QAction* noteAction(Fat01* l) { return l->Toolbar1->findChild<QAction*>(u"not"_s); }
    Fat04* editor() { return static_cast<Fat04*>(registry_->find(u"fat04"_s)); }
    void enter(QLineEdit* b, const QString& text)
    {
        b->setText(text);
        QTest::keyClick(b, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // A new note 12 with one title line of 20 x -3 on the red variant.
    Fat04* noteWithLine()
    {
        Fat01* l = list();
        noteAction(l)->trigger();
        Fat04* w = editor();
        enter(w->codcliw, u"2"_s);
        enter(w->codarw, kTitoloA);
        enter(w->quanw, u"-3"_s);
        return w;
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillCreditNoteData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void reachedFromTheList()
    {
        // Only for a type entered in negative.
        QVERIFY(!noteAction(list(u"FATTIMM"_s))->isEnabled());
        registry_->closeAll();
        Fat01* l = list();
        QVERIFY(noteAction(l)->isEnabled());
        noteAction(l)->trigger();
        Fat04* w = editor();
        QVERIFY(w);
        QCOMPARE(w->numerw->text(), u"12"_s);
        QCOMPARE(w->dataw->text(), u"15/06/2026"_s);
        QVERIFY(w->testata().nuovo);
        QVERIFY(w->timpw->text().isEmpty());
        QVERIFY(w->Command3->isHidden());
        QVERIFY(w->width() <= 1366 && w->height() <= 768);
        QCOMPARE(w->lines()->grid()->model()->headerData(2, Qt::Horizontal).toString(), u"Quantità"_s);
        QVERIFY(w->lines()->grid()->isColumnHidden(9));
    }

    void lineTypedAndSaved()
    {
        Fat04* w = noteWithLine();
        QCOMPARE(w->descliw->text().trimmed(), u"ROSSI MARIO"_s);
        QCOMPARE(w->codlisw->text(), u"05"_s);
        QCOMPARE(w->deslisw->text(), u"LISTINO SCUOLE"_s);
        QCOMPARE(w->lines()->lines()->lines().size(), 1);
        QCOMPARE(value(u"SELECT eanrig FROM fatmo"_s).toString(), u"2000000000015"_s);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 13);
        QCOMPARE(w->timpw->text(), u"-60,00"_s);
        QCOMPARE(w->tivaw->text(), u"-2,40"_s);
        QCOMPARE(w->totalew->text(), u"-62,40"_s);
        QCOMPARE(w->ivaw[0]->text(), u"04"_s);
        QCOMPARE(w->totscw->text(), u"0"_s);
        QVERIFY(w->codarw->text().isEmpty());
        QCOMPARE(w->prezzow->text(), u"0"_s);
        // A positive quantity is refused where it was typed.
        enter(w->codarw, kTitoloB);
        enter(w->quanw, u"2"_s);
        QCOMPARE(msgs_.lastPrompt(), Documents::Fatture::kNegativo);
        QCOMPARE(w->focusWidget(), w->quanw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 1);
        // A note line.
        w->Command8->click();
        QCOMPARE(w->Command8->text(), u"Art."_s);
        w->descrw->setText(u"RESO PER DIFETTO"_s);
        enter(w->quanw, u"0"_s);
        QCOMPARE(value(u"SELECT tipmov FROM fatmo WHERE bns = 2"_s).toString(), u"NO"_s);
        QCOMPARE(w->umw->text(), u"PZ"_s);
        // Closing brings the list back, read again.
        Fat01* l = static_cast<Fat01*>(registry_->find(u"fat01"_s));
        w->Command2->click();
        QVERIFY(!isOpen(u"fat04"_s));
        QCOMPARE(l->righe().size(), 1);
        QCOMPARE(l->righe().first().numero, 12);
    }

    void pickedLineDeletedAndEdited()
    {
        Fat04* w = noteWithLine();
        enter(w->codarw, kTitoloB);
        enter(w->quanw, u"-1"_s);
        QCOMPARE(w->lines()->lines()->lines().size(), 2);
        // A click hands the line over to the boxes.
        QTableView* grid = w->lines()->grid();
        const QModelIndex first = grid->model()->index(0, 1);
        emit grid->clicked(first);
        QCOMPARE(w->riga_sel(), 1);
        QCOMPARE(w->quanw->text(), u"-3"_s);
        QVERIFY(!w->Command3->isHidden());
        w->Command3->click();
        QCOMPARE(w->lines()->lines()->lines().size(), 1);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 10);
        QVERIFY(w->Command3->isHidden());
        QCOMPARE(w->timpw->text(), u"-15,00"_s);
        // A quantity changed in the grid saves its line.
        const QModelIndex q = grid->model()->index(0, 2);
        QVERIFY(grid->model()->setData(q, u"-4"_s, Qt::EditRole));
        QCoreApplication::processEvents();
        QCOMPARE(value(u"SELECT quantita FROM fatmo"_s).toInt(), -4);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloB}}).toInt(), 14);
        QCOMPARE(w->timpw->text(), u"-60,00"_s);
    }

    void openedFromTheList()
    {
        noteWithLine()->Command2->click();
        Fat01* l = static_cast<Fat01*>(registry_->find(u"fat01"_s));
        l->flex1->setCurrentIndex(l->flex1->model()->index(0, 0));
        noteAction(l)->trigger();
        Fat04* w = editor();
        QVERIFY(!w->testata().nuovo);
        QCOMPARE(w->lines()->lines()->lines().size(), 1);
        QCOMPARE(w->totalew->text(), u"-62,40"_s);
        w->close();
        // A note with stamp duty goes to the invoice editor.
        run(inst_->db(), u"UPDATE fatte SET bolli = 20000"_s);
        noteAction(l)->trigger();
        QCOMPARE(msgs_.lastPrompt(), kAllEditorFatture);
        QVERIFY(!isOpen(u"fat04"_s));
    }

    void loadNumberAndSettlement()
    {
        // 14 lines: the last is current; the date shown is the one the list handed over.
        Fat04* w = noteWithLine();
        for (int i = 0; i < 13; ++i) {
            enter(w->codarw, kTitoloB);
            enter(w->quanw, u"-1"_s);
        }
        w->close();
        QVERIFY(!isOpen(u"fat04"_s));
        OpenRequest r;
        r.documento = RifDocumento{u"NCREDCLI"_s, u"FA"_s, 2026, 12, false};
        r.values.insert(u"data_doc"_s, QDate(2026, 6, 1));
        w = static_cast<Fat04*>(registry_->open(u"fat04"_s, r));
        QCOMPARE(w->lines()->currentLine(), 13);
        QCOMPARE(w->dataw->text(), u"01/06/2026"_s);
        // Another document's number typed in the number box: the warning, nothing blocked.
        run(inst_->db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, dataor) VALUES (1, 2026, 20, 'FA', '2026-01-01')"_s);
        w->numerw->setText(u"20"_s);
        enter(w->dataw, u"01/06/2026"_s);
        QCOMPARE(msgs_.lastPrompt(), kNumeroEsiste);
        w->numerw->setText(u"12"_s);
        // The settlement: registered, and the window on the next number, new.
        QVERIFY(w->salda_assegno());
        QCOMPARE(value(u"SELECT regis FROM fatte WHERE numero = 12"_s).toString(), u"R"_s);
        QCOMPARE(w->numerw->text(), u"13"_s);
        QVERIFY(w->testata().nuovo);
        QVERIFY(w->lines()->lines()->lines().isEmpty());
        QVERIFY(w->timpw->text().isEmpty());
    }

    void wholeDelete()
    {
        Fat04* w = noteWithLine();
        msgs_.answers = {Msg::AnswerNo};
        w->Command6->click();
        QCOMPARE(msgs_.shown.last().prompt, kCancellaDomanda);
        QCOMPARE(msgs_.shown.last().title, kCancellaTitolo);
        QCOMPARE(msgs_.shown.last().style, 276);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 1);
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        QVERIFY(!isOpen(u"fat04"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 10);
    }
};

QTEST_MAIN(TestFat04)
#include "tst_fat04.moc"
