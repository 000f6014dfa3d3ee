// The inventory windows as the clerk uses them: the selection's type,
// counter, year and messages; the editor on a new number, its head chain,
// the line entry with the title lookup, a note, the totals at its foot, the
// grid's starting line and a confirmed document; the list, its totals and
// the way back to the selection on the list's year.

#include "agents/windows.h"
#include "app/schema.h"
#include "db/claim.h"
#include "inventoryfixture.h"
#include "purchasing/inventorystock.h"
#include "purchasing/inv02.h"
#include "purchasing/inv03.h"
#include "purchasing/prt14.h"
#include "purchasing/windows.h"
#include "tables/windows.h"
#include "titles/windows.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

// Drives the inventory selection, editor and list through their real widgets, then checks boxes,
// messages and database rows. A test enters through the selection or opens the editor directly on
// a number, types and presses keys as a clerk would, and compares the result with invte (document
// headers) and invmo (lines). Qt Test runs init() before and cleanup() after every test slot, so
// documents stored by one test are not meant to reach the next. The windows, the session and the
// test's own SQL share one database, while two tests open a second connection to play another
// workstation.
class TestInventoryWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestInventoryWindows() : WindowFixture(kOggiInventario) {}

private:
    // Goes through the selection, so the editor starts on the number the selection's counter leads
    // to. The result is checked with QVERIFY before first use in the longer test, because a
    // refused selection leaves no editor to find.
    Inv02* nuovo()
    {
        auto* sel = static_cast<Inv03*>(registry_->open(u"inv03"_s));
        sel->Command2->click();
        return static_cast<Inv02*>(registry_->find(u"inv02"_s));
    }
    // Skips the selection and asks for a given number of series IV in 2026. The number need not
    // exist yet: documentShownReplacedElsewhere() opens 12 this way and stores its first line
    // afterwards.
    Inv02* apri(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"INVENTARIO"_s, u"IV"_s, 2026, numero, false};
        return static_cast<Inv02*>(registry_->open(u"inv02"_s, r));
    }
    // Pending events are run after the key, so work the window has queued is done before the
    // caller checks focus, text or rows.
    void enter(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Return in the code box runs the title lookup, which proposes price and VAT code. That is why
    // only code and quantity are typed here. The last Return, in the price box, is the one that
    // tries to store the line, so a refusal shows up after it.
    void linea(Inv02* ed, const QString& code, const QString& quantita)
    {
        ed->codarw->setText(code);
        enter(ed->codarw);
        ed->quanw->setText(quantita);
        enter(ed->quanw);
        enter(ed->prezzow);
    }

private slots:
    void init()
    {
        // The titles, tables and agents windows are registered too, because F3 and F4 in the
        // editor open windows beyond the purchasing ones.
        const auto windows = [](WindowRegistry& r) {
            registerPurchasingWindows(r);
            registerTitlesWindows(r);
            registerTablesWindows(r);
            registerAgentWindows(r);
        };
        // Without a database to start on, the test is skipped with its reason rather than failed.
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillInventoryData(inst_->db());
        resetInventories(inst_->db());
        // User 1 and year 2026 are the keys the tests write into codutente/codute and anno/bannoc.
        // A change here must be made in those INSERTs too, or the windows will not find the rows.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void selection()
    {
        auto* sel = static_cast<Inv03*>(registry_->open(u"inv03"_s));
        QCOMPARE(sel->windowTitle(), u"Gestione Inventari"_s);
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"INVENTARIO"_s);
        QCOMPARE(sel->serie_num_doc(), u"IV"_s);
        QCOMPARE(sel->ultimow->text(), u"11"_s);
        sel->Annow->setText(u"0"_s);
        sel->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoContabileZero);
        // A year with no counter for series IV is refused with a message naming both, and the
        // editor stays closed.
        sel->Annow->setText(u"2025.4"_s);
        sel->Command2->click();
        QVERIFY(msgs_.lastPrompt().contains(u"IV"_s) && msgs_.lastPrompt().contains(u"2025"_s));
        QVERIFY(!isOpen(u"inv02"_s));
        sel->Annow->setText(u"2026"_s);
        // February never has 31 days, so this date fails in a leap year as well.
        sel->data1w->setText(u"31/02/2024"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QVERIFY(!isOpen(u"inv01"_s));
        // A type whose series has no counter shows no last number.
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore) VALUES ('INVMAG', 'Inventario magazzino', 'IM')"_s);
        // The selection is opened again after the INSERT so that its combo can offer the new type.
        sel = static_cast<Inv03*>(registry_->open(u"inv03"_s));
        sel->DBCombo1->setCurrentIndex(sel->DBCombo1->findData(u"INVMAG"_s));
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // the test emits it by hand.
        emit sel->DBCombo1->activated(sel->DBCombo1->currentIndex());
        QCOMPARE(sel->serie_num_doc(), u"IM"_s);
        QCOMPARE(sel->ultimow->text(), QString());
        // The years typed into the selection above have not changed the session's accounting year.
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void missingType()
    {
        // The type is removed before the window opens, since the message is expected from opening
        // alone, with no button pressed.
        run(inst_->db(), u"DELETE FROM tipodoc WHERE coddoc = 'INVENTARIO'"_s);
        registry_->open(u"inv03"_s);
        QCOMPARE(msgs_.lastPrompt(), kMancaTipo);
    }

    void newDocumentLineByLine()
    {
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        Inv02* ed = nuovo();
        QVERIFY(ed);
        QVERIFY(!isOpen(u"inv03"_s));
        // The last number shown by the selection is 11, so the new document is proposed as 12.
        QCOMPARE(ed->numerw->text(), u"12"_s);
        QCOMPARE(ed->dataw->text(), u"15/06/2026"_s);
        QVERIFY(ed->windowTitle().startsWith(u"Gestione inventario   1  LIBRERIA DI PROVA"_s));
        QVERIFY(ed->windowTitle().endsWith(u"  2026"_s));
        QCOMPARE(ed->tipdocw->text(), u"Inventario"_s);
        // Nothing is stored or picked yet, so these buttons are off. Command3 comes on once a line
        // is picked further down.
        QVERIFY(!ed->Command3->isEnabled() && !ed->Command7->isEnabled());
        QVERIFY(!ed->Command9->isHidden() && ed->Command11->isHidden());
        // Return in the date box without a carrier gives the message and moves the focus to the
        // carrier box.
        enter(ed->dataw);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaTrasportatore);
        QCOMPARE(ed->focusWidget(), ed->codtraw);
        ed->codtraw->setText(u"3"_s);
        enter(ed->codtraw);
        // The header row exists as soon as the carrier is accepted, before any line has been
        // entered.
        QCOMPARE(value(u"SELECT codtra FROM invte WHERE numero = 12"_s).toInt(), 3);
        QCOMPARE(ed->focusWidget(), ed->codarw);
        // The title lookup proposes the title's finished cost.
        ed->codarw->setText(kLibroUno);
        enter(ed->codarw);
        QCOMPARE(ed->descrw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(ed->prezzow->text(), u"14,00"_s);
        QCOMPARE(ed->ivaw->text(), u"04"_s);
        QCOMPARE(ed->giacew->text(), u"10"_s);
        QCOMPARE(ed->focusWidget(), ed->quanw);
        // The quantity is still missing, so Return in the price box stores nothing. The row count
        // of 1 below also proves that this attempt left no line.
        enter(ed->prezzow);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        ed->quanw->setText(u"2"_s);
        enter(ed->quanw);
        enter(ed->prezzow);
        QCOMPARE(ed->dbgrid1->model()->rowCount(), 1);
        // The grid's money with its two decimals (not "14", "28").
        QCOMPARE(ed->dbgrid1->model()->index(0, 5).data().toString(), u"14,00"_s);
        QCOMPARE(ed->dbgrid1->model()->index(0, 8).data().toString(), u"28,00"_s);
        // An article line stores its VAT code as a number: the box showed 04, the column holds 4.
        // The note below keeps 04, and picking this line again depends on the difference.
        QCOMPARE(value(u"SELECT iva FROM invmo WHERE bns = 1"_s).toString(), u"4"_s);
        QCOMPARE(ed->codarw->text(), QString());
        QCOMPARE(ed->timpw->text(), u"28,00"_s);
        // 2 copies at 14,00 make 28,00; 4% of that is 1,12, and the total is 29,12.
        QCOMPARE(ed->tivaw->text(), u"1,12"_s);
        QCOMPARE(ed->totalew->text(), u"29,12"_s);
        QCOMPARE(ed->quantiw->text(), u"2,00"_s);
        // The code at the foot is padded to two characters, hence the trailing blank.
        QCOMPARE(ed->iva1w->text(), u"4 "_s);
        QCOMPARE(ed->impo1w->text(), u"28,00"_s);
        QCOMPARE(ed->imps1w->text(), u"1,12"_s);
        // A note line: its VAT code as typed.
        ed->Command8->click();
        // The button switches the entry to a note, with its caption and the line type changing
        // together. Storing the note switches both back.
        QCOMPARE(ed->Command8->text(), u"Ins.Note"_s);
        QCOMPARE(ed->tipo_riga(), u"NO"_s);
        ed->descrw->setText(u"SCAFFALE B"_s);
        ed->ivaw->setText(u"04"_s);
        // For a note, Return in the VAT box stores the line.
        enter(ed->ivaw);
        QCOMPARE(value(u"SELECT iva FROM invmo WHERE bns = 2"_s).toString(), u"04"_s);
        QCOMPARE(ed->Command8->text(), u"Note"_s);
        QCOMPARE(ed->tipo_riga(), u"AR"_s);
        // A picked line is saved on its own number.
        ed->scegliRiga(0);
        QCOMPARE(ed->riga_sel(), 1);
        QVERIFY(ed->Command3->isEnabled() && ed->Command10->isHidden());
        ed->quanw->setText(u"5"_s);
        // The code stored as a number is no code of the VAT table.
        QCOMPARE(ed->ivaw->text(), u"4"_s);
        enter(ed->prezzow);
        QCOMPARE(msgs_.lastPrompt(), kIvaInesistente);
        ed->ivaw->setText(u"04"_s);
        enter(ed->ivaw);
        // Still two rows, the article and the note: the picked line was updated, not added again.
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT quantita FROM invmo WHERE bns = 1"_s).toDouble(), 5.0);
        // 5 copies at 14,00 make 70,00, and the note adds nothing.
        QCOMPARE(ed->timpw->text(), u"70,00"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // Two editors opened at "Nuovo" both propose 12; the other stores its
    // count first. This editor's count is refused, its document is not the
    // other's, and nothing of it is written.
    void newNumberStoredElsewhereFirst()
    {
        Inv02* ed = nuovo();
        QCOMPARE(ed->numerw->text(), u"12"_s);
        // A second connection to the same database stands for the other workstation.
        const std::unique_ptr<Database> altra = inst_->openAnother();
        Documento d = documento(12);
        d.nuovo = true;
        RigaBox r;
        r.codarw = kLibroDue;
        r.quanw = u"4"_s;
        r.prezzow = u"7"_s;
        r.ivaw = u"22"_s;
        // Checked so that the test goes on only if the other workstation really has stored its
        // line under 12.
        QVERIFY(!carica(*altra, d, Intestazione{u"12"_s, u"15/06/2026"_s, 0}, r, kOggiInventario).refusal);
        linea(ed, kLibroUno, u"2"_s);
        QCOMPARE(msgs_.lastPrompt(), kNumeroInUso);
        // One row holding the other title shows that the refused line neither joined the other
        // document nor replaced its line.
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bnumer = 12"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT articoli FROM invmo WHERE bnumer = 12"_s).toString(), kLibroDue);
    }

    // The editor stores document 12; another workstation deletes it and
    // stores a new 12. The editor's next line is refused, not added to it.
    void documentShownReplacedElsewhere()
    {
        Inv02* ed = apri(12);
        linea(ed, kLibroUno, u"2"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bnumer = 12"_s).toInt(), 1);
        const std::unique_ptr<Database> altra = inst_->openAnother();
        Documento shown = documento(12);
        // The deletion is given the id of the stored header. The replacement will carry the same
        // number 12, so the number alone cannot tell the two documents apart.
        shown.id = value(u"SELECT id FROM invte WHERE numero = 12"_s).toLongLong();
        QVERIFY(!cancellaDocumento(*altra, clock_, shown).refusal);
        Documento d = documento(12);
        d.nuovo = true;
        RigaBox r;
        r.codarw = kLibroDue;
        r.quanw = u"4"_s;
        r.prezzow = u"7"_s;
        r.ivaw = u"22"_s;
        QVERIFY(!carica(*altra, d, Intestazione{u"12"_s, u"15/06/2026"_s, 0}, r, kOggiInventario).refusal);
        linea(ed, kLibroUno, u"3"_s);
        QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE bnumer = 12"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT articoli FROM invmo WHERE bnumer = 12"_s).toString(), kLibroDue);
    }

    void numberZeroWritesNothing()
    {
        Inv02* ed = nuovo();
        ed->numerw->setText(u"0"_s);
        linea(ed, kLibroUno, u"1"_s);
        QCOMPARE(msgs_.lastPrompt(), kNumeroZero);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), 0);
        // 30 is already taken. The number is checked when the header is stored from the carrier
        // box, before any line is typed.
        ed->numerw->setText(u"30"_s);
        ed->codtraw->setText(u"1"_s);
        enter(ed->codtraw);
        QCOMPARE(msgs_.lastPrompt(), kNumeroInUso);
        ed->numerw->setText(u"12"_s);
        ed->dataw->setText(u"31/02/2026"_s);
        enter(ed->codtraw);
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        // The single header is one that was there from the start: none of the three refused
        // attempts added its own.
        QCOMPARE(value(u"SELECT COUNT(*) FROM invte"_s).toInt(), 1);
    }

    void gridStartsOnFirstOrLast()
    {
        // 16 and 17 lines lie on either side of the limit: with 16 the grid starts on row 0, with
        // 17 on the last row, index 16. The documents are numbered 56 and 57.
        for (int n : {16, 17}) {
            const qint32 numero = 40 + n;
            run(inst_->db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor) VALUES (1, 2026, %1, 'INVENTARIO', '2026-05-01')"_s.arg(numero));
            for (int i = 1; i <= n; ++i)
                run(inst_->db(), u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, quantita, totrig, iva) VALUES (1, 2026, %1, %2, 'X', 1, 10000, '4')"_s
                                     .arg(numero)
                                     .arg(i));
            Inv02* ed = apri(numero);
            QCOMPARE(ed->dataw->text(), u"01/05/2026"_s);
            QCOMPARE(ed->dbgrid1->currentIndex().row(), n == 16 ? 0 : 16);
            // Each line has quantity 1, so the total quantity equals the number of lines.
            QCOMPARE(ed->quantiw->text(), QString::number(n) + u",00"_s);
            ed->close();
        }
    }

    void confirmedDocument()
    {
        // The R in regis is what makes the editor treat the document as confirmed: Command11 takes
        // the place of Command9, and new lines are refused.
        run(inst_->db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, regis, codtra) VALUES (1, 2026, 8, 'INVENTARIO', 'R', 3)"_s);
        Inv02* ed = apri(8);
        QVERIFY(ed->Command9->isHidden() && !ed->Command11->isHidden());
        QCOMPARE(ed->destraw->text(), u"ROSSI MARIO"_s);
        ed->Command11->click();
        QCOMPARE(msgs_.lastPrompt(), kGiaConfermato);
        linea(ed, kLibroUno, u"1"_s);
        QCOMPARE(msgs_.lastPrompt(), kConfermato);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), 0);
    }

    void keysAndButtons()
    {
        run(inst_->db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor) VALUES (1, 2026, 9, 'INVENTARIO', '2026-05-01')"_s);
        // Amounts are stored in ten-thousandths: 3 at 10000 gives 30000, shown as 3,00. The header
        // is inserted without totals, so the foot has to come from the lines.
        run(inst_->db(), u"INSERT INTO invmo (codute, bannoc, bnumer, bns, articoli, quantita, prezzo, totrig, iva, tipmov) "
                         "VALUES (1, 2026, 9, 1, '9788806219352', 3, 10000, 30000, '22', 'AR')"_s);
        Inv02* ed = apri(9);
        QCOMPARE(ed->timpw->text(), u"3,00"_s);
        // F3 in the VAT box: the code picked lands there.
        QTest::keyClick(ed->ivaw, Qt::Key_F3);
        auto* pick = dynamic_cast<PickListWindow*>(registry_->find(u"ali02"_s));
        QVERIFY(pick);
        QTest::keyClicks(pick->nameBox(), u"Aliquota IVA 22"_s);
        QTest::keyClick(pick->grid(), Qt::Key_Return);
        QCOMPARE(ed->ivaw->text(), u"22"_s);
        // The document's print opens on its number, date and year.
        msgs_.shown.clear();
        // The messages were cleared just before, so an empty list proves that the print opened
        // without any.
        ed->Command4->click();
        QVERIFY(msgs_.shown.isEmpty());
        auto* print = qobject_cast<Prt14*>(registry_->find(u"prt14"_s));
        QVERIFY(print);
        QCOMPARE(print->ninizw->text(), u"9"_s);
        QCOMPARE(print->dataw->text(), u"01/05/2026"_s);
        QCOMPARE(print->anno(), qint16(2026));
        print->close();
        // F4 in the carrier box opens the agents' windows: a number no agent
        // has opens the new-agent window, and nothing comes back to the box.
        const QString carrier = ed->codtraw->text();
        // The real carrier is kept aside and put back afterwards, so that 99 is not left in the
        // box for the steps that follow.
        ed->codtraw->setText(u"99"_s);
        QTest::keyClick(ed->codtraw, Qt::Key_F4);
        QVERIFY(isOpen(u"ute02a"_s));
        QCOMPARE(ed->codtraw->text(), u"99"_s);
        registry_->find(u"ute02a"_s)->close();
        ed->codtraw->setText(carrier);
        // The cost refresh takes the title's cost and reopens on the document.
        ed->Command10->click();
        // The line's price goes from 10000 to 70000. 3 copies at 7,00 make 21,00, and 22% of that
        // is 4,62.
        QCOMPARE(value(u"SELECT prezzo FROM invmo WHERE bns = 1"_s).toLongLong(), 70000);
        QCOMPARE(ed->timpw->text(), u"21,00"_s);
        QCOMPARE(ed->tivaw->text(), u"4,62"_s);
        // The title search and the title editor from the code box.
        QTest::keyClick(ed->codarw, Qt::Key_F3);
        QVERIFY(isOpen(u"lis01"_s));
        registry_->find(u"lis01"_s)->close();
        QTest::keyClick(ed->codarw, Qt::Key_F4);
        QVERIFY(isOpen(u"art03b"_s));
        registry_->find(u"art03b"_s)->close();
        // F12 leaves for the list of the document's year and type.
        QTest::keyClick(ed->codarw, Qt::Key_F12);
        QVERIFY(!isOpen(u"inv02"_s));
        auto* list = static_cast<Inv01*>(registry_->find(u"inv01"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 1);
        QCOMPARE(list->righe().first().numero, 9);
    }

    void listAndBack()
    {
        // The second document has no VAT total, to see how the list adds up a NULL.
        run(inst_->db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc, dataor, totimp, totiva, totale) VALUES "
                         "(1, 2026, 5, 'INVENTARIO', '2026-03-02', 1001000, 40000, 1041000), "
                         "(1, 2026, 6, 'INVENTARIO', '2026-03-03', 2002000, NULL, 2002000)"_s);
        auto* sel = static_cast<Inv03*>(registry_->open(u"inv03"_s));
        // The starting number leaves one of the two documents in the list.
        sel->numer1w->setText(u"6"_s);
        sel->Command1->click();
        QVERIFY(!isOpen(u"inv03"_s));
        auto* list = static_cast<Inv01*>(registry_->find(u"inv01"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 1);
        // Closing the list brings the selection back, so it is found here without being opened
        // again.
        list->close();
        QVERIFY(!isOpen(u"inv01"_s));
        sel = static_cast<Inv03*>(registry_->find(u"inv03"_s));
        QVERIFY(sel);
        sel->Annow->setText(u"2025"_s);
        sel->Command1->click();
        QVERIFY(!isOpen(u"inv03"_s));
        list = static_cast<Inv01*>(registry_->find(u"inv01"_s));
        QVERIFY(list->righe().isEmpty());
        // The totals stay hidden until Command5 is pressed. Over an empty list they then show
        // blank, not 0,00.
        QVERIFY(list->timpw->isHidden());
        list->Command5->click();
        QVERIFY(!list->timpw->isHidden());
        QCOMPARE(list->timpw->text(), QString());
        // With no row to choose, Return asks for an inventory and the list stays open.
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaInventario);
        QTest::keyClick(list->flex1, Qt::Key_Escape);
        QVERIFY(!isOpen(u"inv01"_s));
        sel = static_cast<Inv03*>(registry_->find(u"inv03"_s));
        // The selection returns on the list's year, 2025, while the session stays on 2026.
        QCOMPARE(sel->Annow->text(), u"2025"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
        sel->Annow->setText(u"2026"_s);
        sel->Command1->click();
        QVERIFY(!isOpen(u"inv03"_s));
        list = static_cast<Inv01*>(registry_->find(u"inv01"_s));
        QCOMPARE(list->flex1->model()->headerData(5, Qt::Horizontal).toString(), u"Totale"_s);
        QCOMPARE(list->flex1->model()->index(0, 3).data().toString(), u"100,10"_s);
        list->Command5->click();
        // 1001000 and 2002000 are 100,10 and 200,20, together 300,30. The NULL VAT counts as
        // nothing, which leaves 4,00.
        QCOMPARE(list->timpw->text(), u"300,30"_s);
        QCOMPARE(list->tivaw->text(), u"4,00"_s);
        // Row 0 is document 5, so row 1 opens document 6.
        list->flex1->setCurrentIndex(list->flex1->model()->index(1, 1));
        list->Command4->click();
        auto* ed = static_cast<Inv02*>(registry_->find(u"inv02"_s));
        QVERIFY(ed);
        QCOMPARE(ed->numerw->text(), u"6"_s);
        // Unlike the selection, which closes when it opens another window, the list stays open
        // behind the editor.
        QVERIFY(isOpen(u"inv01"_s));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include must stay below
// the class, because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInventoryWindows)
#include "tst_inventorywindows.moc"
