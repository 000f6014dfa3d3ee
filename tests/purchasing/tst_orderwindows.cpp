// The supplier-order windows as the clerk uses them: the selection's year,
// dates and "Nuovo"; the editor numbering a new order at the distributor's
// Enter, refusing a suspended or unknown distributor and leaving without
// copies; the line grid's current line and totals; the publisher marks;
// "Elimina " and "Evaso" with their questions; the list and its messages.

#include "app/schema.h"
#include "orderfixture.h"
#include "purchasing/ord01.h"
#include "purchasing/ord01a.h"
#include "purchasing/ord01d.h"
#include "purchasing/ord02.h"
#include "purchasing/ord03.h"
#include "purchasing/ord16.h"
#include "purchasing/prt15.h"
#include "purchasing/windows.h"
#include "titles/art06.h"
#include "titles/lis01.h"
#include "titles/windows.h"
#include "ui/documentlines.h"
#include "windowfixture.h"

#include <QStandardItemModel>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// Drives the purchasing windows through their own widgets and checks both what they show and what
// they leave in the database. Before a test runs, init() starts the instance, registers the
// windows, loads the base data and sets the session's user and year. Most tests then write an
// order straight into the tables, open it by number, click or press keys, and read back the
// message prompts, the open windows and the rows. Windows are looked up by name in the registry
// after a step that opens them, because one window often closes or replaces another. Money and
// quantities in the grid are whole numbers scaled by 10000.
class TestOrderWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    // kOggi is the day handed to the fixture; the tests on default years compare against
    // kOggi.year(), not against the clock.
    TestOrderWindows() : WindowFixture(kOggi) {}

private:
    // Goes through the selection as a clerk would, so the closing of ord03 and the opening of
    // ord02 are exercised together. The casts are unchecked: the names must stay registered to
    // these classes, and the caller checks the result with QVERIFY.
    Ord02* nuovoOrdine()
    {
        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        sel->Command2->click();
        return static_cast<Ord02*>(registry_->find(u"ord02"_s));
    }
    // Opens an existing order directly, without the selection. The year is fixed at 2026, so the
    // order must have been written for that year, the same one init() puts in the session.
    Ord02* apriOrdine(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, numero, false};
        return static_cast<Ord02*>(registry_->open(u"ord02"_s, r));
    }
    // Counts the order headers of every year and number, so 0 means that no order at all was
    // written and 1 that no second one appeared.
    int headers() { return value(u"SELECT COUNT(*) FROM testao"_s).toInt(); }

private slots:
    void init()
    {
        // Both groups are needed: the line editor's title search opens lis01 and art06, which come
        // with the titles windows.
        const auto windows = [](WindowRegistry& r) {
            registerPurchasingWindows(r);
            registerTitlesWindows(r);
        };
        // When the fixture cannot start, the test is skipped with its reason instead of failing.
        // The lines below need the open database, and QSKIP returns before reaching them.
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void selection()
    {
        // Overrides the 2026 of init() to show the fallback: the box takes the year of kOggi,
        // while the session itself must stay at 0.
        session_->anno_contabile = 0;
        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        QCOMPARE(sel->Annow->text(), QString::number(kOggi.year()));
        QCOMPARE(sel->ultimow->text(), QString());   // looked up with year 0
        QCOMPARE(sel->DBCombo1->currentData().toString(), u"ORDFOR"_s);
        QCOMPARE(session_->anno_contabile, qint16(0));
        sel->Annow->setText(u"0"_s);
        sel->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoZero);
        QVERIFY(!isOpen(u"ord02"_s));
        sel->Annow->setText(u"2026"_s);
        // Well formed but not a calendar day, so a check of the pattern alone would let it
        // through. The refusal must come before the list opens.
        sel->data1w->setText(u"31/02/2024"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kDataErrata);
        QVERIFY(!isOpen(u"ord05"_s));
        // An empty date is no error: the same button now opens the list, and the selection closes
        // behind it.
        sel->data1w->clear();
        sel->Command1->click();
        QVERIFY(isOpen(u"ord05"_s));
        QVERIFY(!isOpen(u"ord03"_s));
    }

    void newOrderByCode()
    {
        Ord02* ed = nuovoOrdine();
        QVERIFY(ed);
        QVERIFY(!isOpen(u"ord03"_s));
        QVERIFY(ed->windowTitle().startsWith(u"Gestione Ordini a distributori  1  "_s));
        QVERIFY(!ed->Command5->isEnabled());
        // isHidden() tells whether the widget itself was hidden, whatever its parents' state;
        // isVisible() would also be false inside a window not on screen.
        QVERIFY(ed->Command8->isHidden());
        // "Inserimento " needs a distributor; leaving before one writes nothing.
        ed->Command5->setEnabled(true);
        // In Qt click() does nothing on a disabled button, so it is enabled by hand first. This
        // reaches the handler's own check for a distributor.
        ed->Command5->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaDistrib);
        // One case for each refusal: text that is not a number, a number with no distributor
        // behind it, and a distributor that exists but is suspended.
        const struct {
            QString code, message;
        } refused[] = {{u"abc"_s, kCodiceNonNumerico}, {u"99"_s, kCodiceNonValido}, {u"2"_s, kSospeso}};
        for (const auto& r : refused) {
            ed->codforw->setText(r.code);
            QTest::keyClick(ed->codforw, Qt::Key_Return);
            QCOMPARE(msgs_.lastPrompt(), r.message);
            // Checked after each refusal, so a header written too early is caught at the code that
            // caused it.
            QCOMPARE(headers(), 0);
        }
        ed->codforw->setText(u"1"_s);
        QTest::keyClick(ed->codforw, Qt::Key_Return);
        QCOMPARE(ed->numerw->text(), u"1"_s);
        QCOMPARE(ed->desforw->text(), u"MESSAGGERIE LIBRARIE"_s);
        QCOMPARE(ed->cod_listino(), u"01"_s);
        // The header is written at Enter on the code, before any line exists. That is why the
        // buttons for lines and deletion become usable only now.
        QCOMPARE(headers(), 1);
        QVERIFY(ed->Command5->isEnabled() && ed->Command6->isEnabled());
        QCOMPARE(ed->flex2->model()->rowCount(), 2);
        // An order without copies is not left.
        ed->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kSenzaQuantita);
        QVERIFY(isOpen(u"ord02"_s));
        // Enter on the name again rewrites the same order.
        QTest::keyClick(ed->desforw, Qt::Key_Return);
        QCOMPARE(headers(), 1);
        // The counter is checked besides the header count: a rewrite that took a fresh number
        // would leave one header but move ultnum to 2.
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'OF'"_s).toInt(), 1);
        // Deleted: the selection comes back and the number is given back.
        msgs_.answers = {Msg::AnswerYes};
        // The answer is queued before the click because the question is asked inside the click.
        ed->Command6->click();
        QCOMPARE(msgs_.shown.last().title, kTitoloElimina);
        QCOMPARE(headers(), 0);
        // The counter goes from 1 back to 0 along with the header.
        QCOMPARE(value(u"SELECT ultnum FROM numeri WHERE tipo = 'OF'"_s).toInt(), 0);
        QVERIFY(!isOpen(u"ord02"_s));
        QVERIFY(isOpen(u"ord03"_s));
    }

    void linesAndTotals_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("current");
        // The two rows sit on either side of the limit. Line indexes start at 0, so with 24 lines
        // the current one is the first, and with 25 it is the last, index 24.
        QTest::newRow("24 lines") << 24 << 0;
        QTest::newRow("25 lines") << 25 << 24;
    }
    void linesAndTotals()
    {
        QFETCH(int, lines);
        QFETCH(int, current);
        QList<RigaProva> rows;
        // One copy a line makes the total of copies equal to the number of lines, which the check
        // on totcow relies on.
        for (int i = 0; i < lines; ++i) rows.append({kTitoloA, 1, 10000});
        scriviOrdine(inst_->db(), 1, rows);
        Ord02* ed = apriOrdine(1);
        QCOMPARE(ed->lines()->lines()->rowCount(), lines);
        QCOMPARE(ed->lines()->currentLine(), current);
        QCOMPARE(ed->totcow->text(), QString::number(lines));
        QCOMPARE(ed->numerw->text(), u"1"_s);
        QVERIFY(ed->Command5->isEnabled());
        // Enter in the grid adds nothing.
        QTest::keyClick(ed->flex1(), Qt::Key_Return);
        QCOMPARE(ed->lines()->lines()->rowCount(), lines);
    }

    void totalsSkipEmptyCost()
    {
        // A cost of -1 makes the fixture's line one with an empty cost. Its copies still count, 3
        // + 2 = 5, but it adds nothing to the amount: 3 x 2,50 = 7,50.
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3, 25000}, {kTitoloB, 2, -1}});
        Ord02* ed = apriOrdine(1);
        QCOMPARE(ed->totcow->text(), u"5"_s);
        QCOMPARE(ed->totalew->text(), u"7,50"_s);
        // The counterpart of the refusal in newOrderByCode(): this order has copies, so the same
        // button closes the editor.
        ed->Command2->click();
        QVERIFY(!isOpen(u"ord02"_s));
    }

    void publisherMarks()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3, 25000}});
        Ord02* ed = apriOrdine(1);
        QCOMPARE(ed->flex2->model()->rowCount(), 2);
        // Emits the view's signal itself, so the slot runs without a visible cell or mouse
        // coordinates.
        const auto click = [ed](int row) { emit ed->flex2->clicked(ed->flex2->model()->index(row, 0)); };
        // Reads the mark from the table, since it is stored there at each click and not only in
        // the grid.
        const auto sel = [this](int code) {
            return value(u"SELECT sel FROM editori WHERE codeditore = :c"_s, {{u"c"_s, code}}).toString();
        };
        click(0);   // FELTRINELLI
        QCOMPARE(sel(2), u"S"_s);
        QCOMPARE(ed->flex2->model()->index(0, 1).data().toString(), u"S"_s);
        click(0);
        // A second click on the same row takes the mark off. QString() compares equal to an empty
        // text as well as to a null one.
        QCOMPARE(sel(2), QString());
        // Row 1 is publisher code 1 while row 0 was code 2: the rows do not follow the codes, so
        // the position must not be taken for the code.
        click(1);
        QCOMPARE(sel(1), u"S"_s);
        ed->close();
        // The mark was still set when the editor closed, so closing is what clears it.
        QCOMPARE(sel(1), QString());
    }

    void fulfilment()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3, 25000}});
        Ord02* ed = apriOrdine(1);
        // The session carries the state of the order just opened: a blank while it is open, "E"
        // once fulfilled, as the reopening below shows.
        QCOMPARE(session_->stato_ordine.str(), u" "_s);
        // No: nothing changes.
        ed->Command3->click();
        QCOMPARE(msgs_.shown.last().prompt, kDomandaEvasione);
        // The second button, No, is the default, so a hasty Enter does not fulfil the order.
        QCOMPARE(msgs_.shown.last().style, Msg::YesNo | Msg::Critical | Msg::DefaultButton2);
        QCOMPARE(value(u"SELECT fl1ts FROM testao"_s).toString(), u" "_s);
        // No answer is queued here either, and the order must survive the question.
        ed->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kDomandaElimina);
        QCOMPARE(headers(), 1);
        msgs_.answers = {Msg::AnswerYes};
        ed->Command3->click();
        QVERIFY(!isOpen(u"ord02"_s));
        // Fulfilment marks the header and the line, in two different columns, and closes the
        // editor. Both tables are read so that neither half can go missing.
        QCOMPARE(value(u"SELECT fl1ts FROM testao"_s).toString(), u"E"_s);
        QCOMPARE(value(u"SELECT bflag1 FROM ordini"_s).toString(), u"E"_s);
        ed = apriOrdine(1);
        QVERIFY(!ed->Command8->isHidden());
        QCOMPARE(session_->stato_ordine.str(), u"E"_s);
        msgs_.answers = {Msg::AnswerYes};
        // Even with a Yes ready, a second fulfilment ends in the refusal and the editor stays
        // open. The deletion below behaves the same way and keeps the header.
        ed->Command3->click();
        QCOMPARE(msgs_.lastPrompt(), kGiaEvaso);
        QVERIFY(isOpen(u"ord02"_s));
        msgs_.answers = {Msg::AnswerYes};
        ed->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kNonCancellabile);
        QCOMPARE(headers(), 1);
    }

    void lineDeletionFromTheGrid()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3, 25000}, {kTitoloB, 2, 10000}});
        Ord02* ed = apriOrdine(1);
        // "NO" keeps the line.
        emit ed->flex1()->clicked(ed->flex1()->model()->index(1, 2));
        auto* del = qobject_cast<Ord01d*>(registry_->find(u"Ord01d"_s));
        QVERIFY(del);
        QCOMPARE(del->Label1->text(), u"TITOLO"_s);
        // The first button is the refusal, the second one below confirms. Both rows must still be
        // there.
        del->Command1->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 2);
        emit ed->flex1()->clicked(ed->flex1()->model()->index(1, 1));
        // Looked up again after the new click; the pointer from the first question must not be
        // reused.
        del = qobject_cast<Ord01d*>(registry_->find(u"Ord01d"_s));
        QVERIFY(del);
        del->Command2->click();
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 1);
        // Grid row 1 was the second line, so title A must be the one left, and the copies drop
        // from 5 to 3.
        QCOMPARE(value(u"SELECT articoli FROM ordini"_s).toString(), kTitoloA);
        QCOMPARE(ed->lines()->lines()->rowCount(), 1);
        QCOMPARE(ed->totcow->text(), u"3"_s);
        // On a fulfilled order the deletion is refused.
        run(inst_->db(), u"UPDATE testao SET fl1ts = 'E'"_s);
        // The header was changed by SQL after the editor had opened, so the refusal depends on
        // reading the state again at deletion, not on what was loaded.
        emit ed->flex1()->clicked(ed->flex1()->model()->index(0, 1));
        qobject_cast<Ord01d*>(registry_->find(u"Ord01d"_s))->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kOrdineEvaso);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 1);
    }

    void lineEditorSaves()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloB, 1}});
        Ord02* ed = apriOrdine(1);
        ed->Command5->click();
        auto* w = qobject_cast<Ord01*>(registry_->find(u"Ord01"_s));
        QVERIFY(w);
        w->codarw->setText(kTitoloA);
        w->codarw->setFocus();
        // Enter on the code looks the title up, fills the description and base cost, and moves on
        // to the copies. focusWidget() gives the window's own focus child, so the check does not
        // need the window to be active.
        QTest::keyClick(w->codarw, Qt::Key_Return);
        QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->costobw->text(), u"12,00"_s);
        QCOMPARE(w->focusWidget(), w->colliw);
        for (QLineEdit* b : {w->sco1w, w->sco2w, w->sco3w}) b->setText(u"0"_s);
        // Deliberately different from the base cost of 12,00: were this figure used by the save,
        // the total would be 300000 and not the 360000 checked below.
        w->costofw->setText(u"10"_s);
        // Copies are whole: "2.5" is refused, nothing written.
        w->colliw->setText(u"2.5"_s);
        QTest::keyClick(w->colliw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kCampo);
        // The order starts with one line, so the new one would be number 2. An invalid value means
        // that no such row exists.
        QVERIFY(!value(u"SELECT 1 FROM ordini WHERE bns = 2"_s).isValid());
        // Without this the earlier refusal would still be the last prompt, and the check for a
        // silent save could not pass.
        msgs_.shown.clear();
        w->colliw->setText(u"3"_s);
        QTest::keyClick(w->colliw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), QString());
        QCOMPARE(value(u"SELECT quantita FROM ordini WHERE bns = 2"_s).toDouble(), 3.0);
        // The save computes the cost again: 12,00 with no discount.
        QCOMPARE(value(u"SELECT totrig FROM ordini WHERE bns = 2"_s).toLongLong(), 360000);
        // The editor shows the new line; the window waits, empty, on the next one.
        QCOMPARE(ed->lines()->lines()->rowCount(), 2);
        QCOMPARE(w->codarw->text(), QString());
        QCOMPARE(w->ivaw->text(), u"04"_s);
        // A cost that is not a number stops the VAT road too, nothing written.
        w->codarw->setText(kTitoloA);
        // The other numeric boxes hold valid figures, so only the base cost can cause the refusal.
        // Enter on the VAT box is a second way to save, and focus must land on the wrong box.
        for (QLineEdit* b : {w->sco1w, w->sco2w, w->sco3w, w->costofw, w->colliw}) b->setText(u"1"_s);
        w->costobw->setText(u"abc"_s);
        QTest::keyClick(w->ivaw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kCostoBase);
        QCOMPARE(w->focusWidget(), w->costobw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 2);
        // A fulfilled order: refused, the entries stay.
        run(inst_->db(), u"UPDATE testao SET fl1ts = 'E'"_s);
        // The cost is made valid again, so the refusal can only come from the order's state.
        w->costobw->setText(u"1"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kOrdineEvaso);
        QCOMPARE(w->codarw->text(), kTitoloA);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 2);
    }

    void quantityWindowsFromTheGrid()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 10, 123450}, {kTitoloB, 2, 10000}});
        Ord02* ed = apriOrdine(1);
        // Columns are found by field name, so moving them in the grid does not break the test.
        const int qOrd = ed->lines()->lines()->columnOf(u"Q_ord"_s), qTre = ed->lines()->lines()->columnOf(u"Q_Tre"_s);
        // The clicked column decides which window opens: Q_ord gives Ord01c, Q_Tre gives Ord01e.
        // Both share the class FinestraCopie, so the name is what tells them apart.
        const auto apri = [&](int row, int column, const QString& name) {
            emit ed->flex1()->clicked(ed->flex1()->model()->index(row, column));
            return qobject_cast<FinestraCopie*>(registry_->find(name));
        };
        FinestraCopie* w = apri(0, qOrd, u"Ord01c"_s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Modifica quantità"_s);
        QCOMPARE(w->Label1->text(), u"TITOLO"_s);
        QCOMPARE(w->quanciw->text(), u"10"_s);
        // Enter refuses a zero and stays; a number is stored and the grid shows it.
        w->quanciw->setText(u"0"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kQuantitaZero);
        QVERIFY(isOpen(u"Ord01c"_s));
        w->quanciw->setText(u"4"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QVERIFY(!isOpen(u"Ord01c"_s));
        // The line total follows the new quantity: 4 x 12,3450 = 49,38, stored as 493800. The grid
        // holds the 4 copies as 40000 on the same scale.
        QCOMPARE(value(u"SELECT totrig FROM ordini WHERE bns = 1"_s).toLongLong(), 493800);
        QCOMPARE(ed->lines()->lines()->line(0).value(u"Q_ord"_s).toLongLong(), 40000);
        QCOMPARE(ed->lines()->currentLine(), 0);
        // The extra copies: preset as they are, 0 included; the button stores.
        w = apri(1, qTre, u"Ord01e"_s);
        QVERIFY(w);
        // Differs from the other window's title only in the capital Q, and the comparison is
        // case-sensitive.
        QCOMPARE(w->windowTitle(), u"Modifica Quantità"_s);
        QCOMPARE(w->quanciw->text(), u"0"_s);
        w->quanciw->setText(u"3"_s);
        w->Command2->click();
        QVERIFY(!isOpen(u"Ord01e"_s));
        QCOMPARE(value(u"SELECT qtredic FROM ordini WHERE bns = 2"_s).toDouble(), 3.0);
        // The extra copies have their own column; the ordered quantity must stay at 2.
        QCOMPARE(value(u"SELECT quantita FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
        QCOMPARE(ed->lines()->lines()->line(1).value(u"Q_Tre"_s).toLongLong(), 30000);
        // Letters: said, the window closes, nothing stored.
        w = apri(1, qOrd, u"Ord01c"_s);
        w->quanciw->setText(u"due"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDatiNonValidi);
        // Unlike the zero refused at Enter, which keeps the window open, letters at the button
        // close it.
        QVERIFY(!isOpen(u"Ord01c"_s));
        QCOMPARE(value(u"SELECT quantita FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
        // A fulfilled order: the button refuses too, and the window stays.
        run(inst_->db(), u"UPDATE testao SET fl1ts = 'E'"_s);
        // The window still opens on a fulfilled order; the refusal comes only when storing.
        w = apri(1, qOrd, u"Ord01c"_s);
        w->quanciw->setText(u"9"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kOrdineEvaso);
        QVERIFY(isOpen(u"Ord01c"_s));
        QCOMPARE(value(u"SELECT quantita FROM ordini WHERE bns = 2"_s).toDouble(), 2.0);
    }

    void quickEntryWindow()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloB, 1}});
        Ord02* ed = apriOrdine(1);
        const auto apri = [&](qint32 numero, const QString& quantita) {
            OpenRequest r;
            r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, numero, false};
            r.values = {{u"cod_articolo"_s, kTitoloA}, {u"descrizione"_s, u"I PROMESSI SPOSI"_s}, {u"quantita"_s, quantita}};
            // The hand-back is tied to the editor and reloads it when the window reports its
            // result.
            r.handBack = HandBack(ed, [ed](const Choice&) { ed->reload(); });
            return qobject_cast<Ord01a*>(registry_->open(u"Ord01a"_s, r));
        };
        Ord01a* w = apri(1, u"5"_s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Inserimento articolo"_s);
        QCOMPARE(w->Label15->text(), u"Copie da ordinare"_s);
        QTest::keyClick(w->quanciw, Qt::Key_Return);
        QVERIFY(!isOpen(u"Ord01a"_s));
        QCOMPARE(value(u"SELECT collic FROM ordini WHERE bns = 2"_s).toDouble(), 5.0);
        // Letters: said, closed, the order unchanged.
        w = apri(1, u"cinque"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kDatiNonValidi);
        QVERIFY(!isOpen(u"Ord01a"_s));
        // No order yet: the button says so and the window stays.
        w = apri(0, u"5"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kNumeroOrdineZero);
        QVERIFY(isOpen(u"Ord01a"_s));
        w->Command1->click();
        // The first line and the one saved at the start: neither the letters nor the missing order
        // added a row.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 2);
    }

    void titleSearchFromTheLineEditor()
    {
        scriviOrdine(inst_->db(), 1, {});
        Ord02* ed = apriOrdine(1);
        ed->Command5->click();
        auto* w = qobject_cast<Ord01*>(registry_->find(u"Ord01"_s));
        QVERIFY(w);
        // F3 closes the line editor and opens the search, so w is stale from here until it is
        // looked up again below.
        QTest::keyClick(w->codarw, Qt::Key_F3);
        QVERIFY(!isOpen(u"Ord01"_s));
        auto* search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        search->codw->setText(kTitoloA);
        search->Command1->click();
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        // Choosing the title closes both the list and the search and opens a new line editor with
        // the title already looked up, focus on the copies.
        list->scegli();
        // The title lands in a fresh line editor of the same order.
        w = qobject_cast<Ord01*>(registry_->find(u"Ord01"_s));
        QVERIFY(w);
        QVERIFY(!isOpen(u"art06"_s));
        QVERIFY(!isOpen(u"lis01"_s));
        QCOMPARE(w->codarw->text(), kTitoloA);
        QCOMPARE(w->desarw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(w->focusWidget(), w->colliw);
        for (QLineEdit* b : {w->sco1w, w->sco2w, w->sco3w}) b->setText(u"0"_s);
        w->costofw->setText(u"1"_s);
        w->colliw->setText(u"2"_s);
        QTest::keyClick(w->colliw, Qt::Key_Return);
        // The order had no lines, so the saved one gets number 1.
        QCOMPARE(value(u"SELECT articoli FROM ordini WHERE bnumer = 1 AND bns = 1"_s).toString(), kTitoloA);
        QCOMPARE(ed->lines()->lines()->rowCount(), 1);
        // F3 in the description searches by it.
        w->desarw->setText(u"GATTOPARDO"_s);
        QTest::keyClick(w->desarw, Qt::Key_F3);
        search = qobject_cast<Lis01*>(registry_->find(u"lis01"_s));
        QVERIFY(search);
        QCOMPARE(search->titw->text(), u"GATTOPARDO"_s);
        // With the editor gone, a title chosen there lands in no order.
        ed->close();
        QVERIFY(!isOpen(u"ord02"_s));
        // The search window outlives the order editor it was started from. The choice must then
        // open no line editor and leave the single saved line alone.
        search->Command1->click();
        list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        list->scegli();
        QVERIFY(!isOpen(u"Ord01"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini"_s).toInt(), 1);
    }

    void bulkDeletionWindow()
    {
        scriviOrdine(inst_->db(), 9, {{kTitoloA, 1}});
        scriviOrdine(inst_->db(), 10, {{kTitoloA, 1}});
        auto* w = qobject_cast<Ord16*>(registry_->open(u"ord16"_s));
        QVERIFY(w);
        QCOMPARE(w->annow->text(), QString::number(kOggi.year()));
        w->annow->setText(u"2026"_s);
        // 10 is greater than 9 as a number but sorts before it as text. Refusing 10 to 9 and
        // accepting 9 to 10 therefore proves that the limits are compared as numbers.
        w->num1w->setText(u"10"_s);
        w->num2w->setText(u"9"_s);
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kInizialeMaggiore);
        QVERIFY(w->Label4->isHidden());
        w->num1w->setText(u"9"_s);
        w->num2w->setText(u"10"_s);
        w->Command2->click();
        // Success swaps the widgets: the label appears and the button goes, so the same deletion
        // cannot be started twice from this window.
        QVERIFY(!w->Label4->isHidden());
        QVERIFY(w->Command2->isHidden());
        QCOMPARE(headers(), 0);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void registraClosesOrRefuses()
    {
        // The second line carries a code with no title behind it. One such line is enough to
        // refuse the whole order, and the message names the code.
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3}, {u"MANCANTE"_s, 1}});
        Ord02* ed = apriOrdine(1);
        ed->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kTitoloMancante.arg(u"MANCANTE"_s));
        QVERIFY(isOpen(u"ord02"_s));
        run(inst_->db(), u"DELETE FROM ordini WHERE bns = 2"_s);
        ed->Command1->click();
        QVERIFY(!isOpen(u"ord02"_s));
        // Once the line is removed, the button closes the editor and leaves the 3 copies on the
        // title as its qultord.
        QCOMPARE(value(u"SELECT qultord FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toInt(), 3);
    }

    void list()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3}});
        scriviOrdine(inst_->db(), 2, {}, u"E"_s);
        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        // With this option the list holds both orders, the open one and the fulfilled one, even
        // though the second has no lines.
        sel->Option4->setChecked(true);
        sel->Command1->click();
        auto* list = static_cast<Ord05*>(registry_->find(u"ord05"_s));
        QVERIFY(list);
        QCOMPARE(list->righe().size(), 2);
        QVERIFY(list->timpw->isHidden());
        list->Command5->click();
        QVERIFY(!list->timpw->isHidden());
        // The list opens the order; the editor, left, shows the list again.
        list->Command4->click();
        auto* ed = static_cast<Ord02*>(registry_->find(u"ord02"_s));
        QVERIFY(ed);
        QCOMPARE(ed->testata().rif.numero, 1);
        ed->Command2->click();
        QVERIFY(!isOpen(u"ord02"_s));
        QVERIFY(isOpen(u"ord05"_s));
        // The editor goes back to the window it was opened from, so the selection must not appear
        // as it does after a new order.
        QVERIFY(!isOpen(u"ord03"_s));
        // An empty list refuses with its two messages.
        run(inst_->db(), u"DELETE FROM testao"_s);
        // The list shows the rows it has read, so it must be reloaded after the deletion made by
        // SQL.
        list->reload();
        list->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaFattura);
        // Enter on the grid and the button refuse the same empty list with different messages, so
        // both ways are tried.
        QTest::keyClick(list->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaOrdine);
        list->Command3->click();
        QVERIFY(isOpen(u"ord03"_s));
    }

    // "Stampa" of the editor clears the publisher marks and opens the print;
    // "Stampa" of the list opens it for the row's order, or refuses.
    void printOpeners()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 3}});
        // Every publisher is marked first, so the print button must clear those of this order's
        // distributor and leave the others alone.
        run(inst_->db(), u"UPDATE editori SET sel = 'S'"_s);
        Ord02* ed = apriOrdine(1);
        ed->Command4->click();
        auto* prt = qobject_cast<Prt15*>(registry_->find(u"prt15"_s));
        QVERIFY(prt);
        QCOMPARE(prt->ninizw->text(), u"1"_s);
        QCOMPARE(prt->Annow->text(), u"2026"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM editori WHERE sel = 'S'"_s).toInt(), 1);   // another distributor's
        prt->close();
        ed->close();

        auto* sel = static_cast<Ord03*>(registry_->open(u"ord03"_s));
        sel->Option4->setChecked(true);
        sel->Command1->click();
        auto* list = static_cast<Ord05*>(registry_->find(u"ord05"_s));
        QVERIFY(list);
        // The button prints the current row, so one is chosen explicitly before the click.
        list->flex1->setCurrentIndex(list->flex1->model()->index(0, 1));
        list->Command1->click();
        prt = qobject_cast<Prt15*>(registry_->find(u"prt15"_s));
        QVERIFY(prt);
        QCOMPARE(prt->Nfiniw->text(), u"1"_s);
        prt->close();
        run(inst_->db(), u"DELETE FROM testao"_s);
        list->reload();
        list->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaOrdine);
        QVERIFY(!isOpen(u"prt15"_s));
    }

    // The sales-analysis dates show whole in the editor as it opens, at
    // most 1366 x 768.
    void analysisDatesShowWhole()
    {
        scriviOrdine(inst_->db(), 1, {{kTitoloA, 1, 10000}});
        Ord02* ed = apriOrdine(1);
        // Showing the window makes Qt apply the layout; before that the boxes do not have their
        // real widths.
        ed->show();
        QVERIFY(ed->width() <= 1366 && ed->height() <= 768);
        for (QLineEdit* box : {ed->data1w, ed->data2w}) {
            box->setText(u"01/06/2026"_s);
            // The text's room: the box less its frame and the line edit's own margin of 2.
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
            // Frame and margin are taken off on both sides: with a frame of 1 the text has 2 x (1
            // + 2) = 6 pixels less than the box's contents.
            const int room = box->contentsRect().marginsRemoved(box->textMargins()).width() - 2 * (frame + 2);
            // Measured with the box's own font, so the test follows the platform's style. The
            // failure message gives the box's name and width.
            QVERIFY2(room >= box->fontMetrics().horizontalAdvance(box->text()),
                     qPrintable(box->objectName() + u" "_s + QString::number(box->width())));
        }
    }
};

// Provides main() with an application object and runs the private slots. Because the class with
// Q_OBJECT lives in a .cpp, moc's output has to be included after it, or its meta-object would not
// be linked.
QTEST_MAIN(TestOrderWindows)
#include "tst_orderwindows.moc"
