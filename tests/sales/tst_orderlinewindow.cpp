// The order window's lines offscreen, on both engines: a title line typed
// through its Enter chain, the lookup's refusal, note mode, the grid's
// selection, removal and pages, the totals panel with the order-wide
// discount, and the checks of "DDT", "Bolla di carico" and "FATTURA".

#include "app/schema.h"
#include "db/claim.h"
#include "orderfixture.h"
#include "sales/ven02.h"
#include "sales/windows.h"
#include "recordingwindow.h"
#include "windowfixture.h"

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;
using namespace OrderFixture;

namespace {

// Windows registered through registerRecording keep the OpenRequest that opened them, which is how
// the tests read what ven02 passed on. A new button that opens another window needs its name in
// this list before dummy() can be used on it.
void registerWindows(WindowRegistry& r)
{
    registerSalesWindows(r);
    registerRecording(r, {u"bol01"_s, u"bol02"_s, u"Art14"_s, u"ali02"_s, u"ven03"_s, u"cli04"_s});
}

} // namespace

// Drives the real ven02 window against a fresh database for each test: boxes are filled and Return
// is sent as a user would, then the result is read back from the widgets, from the recorded
// messages and from the movimenti table. Every test starts from the two orders that init() writes,
// both without lines, and adds the lines it needs before opening the window.
class TestOrderLineWindow : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrderLineWindow() : WindowFixture(kOggi) {}

private:
    // Windows closed during a test may still be waiting for their deferred deletion, so those
    // events are delivered first and find() does not meet one that is on its way out. The result
    // is null when no window of that name exists.
    FormWindow* window(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return registry_->find(name);
    }
    // The cast is unchecked, so this may only be asked for names registered through
    // registerRecording. It returns null if the window was not opened.
    RecordingWindow* dummy(const QString& name) { return static_cast<RecordingWindow*>(window(name)); }
    // Opens an order of 2026 by its number. The window is shown and activated before it is
    // returned, because the tests go on to send keys to its boxes and read its focus widget.
    Ven02* open(qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDCLI"_s, QString(), 2026, numero, false};
        auto* w = static_cast<Ven02*>(registry_->open(u"ven02"_s, r));
        w->show();
        w->activateWindow();
        return w;
    }
    // Return goes straight to the given box, so a test can jump into the middle of the chain. The
    // boxes skipped that way keep whatever they held.
    void enter(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }
    // setText replaces the whole content and does not emit textEdited, so what the window does
    // with the new value has to come from the Return that follows.
    void type(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        enter(box);
    }
    // Writes lines from..to, both included, with one copy each. "O" makes them open and "F"
    // closed.
    void lines(qint32 numero, int from, int to, const QString& bflag2 = u"O"_s)
    {
        for (int bns = from; bns <= to; ++bns) line(inst_->db(), 1, 2026, numero, bns, 1, bflag2);
    }
    // Reads only the rows the grid holds now, which is the current page and not the whole order.
    QStringList column(Ven02* w, int c)
    {
        QStringList out;
        for (int row = 0; row < w->righe()->rowCount(); ++row) out.append(w->righe()->item(row, c)->text());
        return out;
    }
    // Emits the grid's signal directly, without a mouse event. The row counts from 0 within the
    // page shown, so the same number means another line after paging.
    void click(Ven02* w, int row) { emit w->flex1->clicked(w->righe()->index(row, 2)); }

private slots:
    void init()
    {
        // The schema and the windows must be in place before any data is written. When the fixture
        // cannot start, for instance on an engine that is not available, the test is skipped with
        // its reason.
        if (!start(App::companySchema(), registerWindows)) QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        // User 1 and year 2026 are the same values that the orders and all inserted lines carry in
        // codute and bannoc. Lines written under another pair would not belong to the orders
        // opened here.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        Database& db = inst_->db();
        order(db, 1, 2026, 1);                                              // ROSSI, discount 5, "B"
        order(db, 1, 2026, 2, kOggi, 11, u"D'AMICO LIBRI"_s);                // served with invoices
        // Amounts are stored in ten-thousandths, so 125000 is the price the window shows as 12,50.
        run(db, u"INSERT INTO articoli (codart, desart, prezzo, ivart, umart) VALUES "
                "('A1', 'IL NOME DELLA ROSA', 125000, '04', 'PZ')"_s);
    }
    void cleanup() { stop(); }

    // The window keeps the identity of the line it selects: deleted at
    // another workstation and its number taken by a new line, saving the old
    // one ("Invio" in its last box) or "Cancella riga" is refused with the
    // window's message, and the new line stays as it is.
    void aSelectedLineWhoseNumberWasGivenAgain_data()
    {
        QTest::addColumn<bool>("cancella");
        QTest::newRow("saved") << false;
        QTest::newRow("Cancella riga") << true;
    }
    void aSelectedLineWhoseNumberWasGivenAgain()
    {
        QFETCH(bool, cancella);
        // The statement is used twice with the same line number 1. Only copies and quantity
        // differ, so the second line can be told from the first while having the same order, year
        // and number.
        const QString insert = u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, descrizione, unitam, colli, "
                               "quantita, prezzo, iva, bflag1, bflag2, tipmov) VALUES (1, 2026, 1, 1, 'A1', "
                               "'IL NOME DELLA ROSA', 'PZ', :c, :q, 125000, '04', 'V', 'O', 'AR')"_s;
        run(inst_->db(), insert, {{u"c"_s, 3}, {u"q"_s, 30000}});
        Ven02* w = open(1);
        click(w, 0);
        QCOMPARE(w->riga_sel(), 1);
        {
            // A second connection plays the other workstation. The block closes it again before
            // the window goes on to save or remove.
            std::unique_ptr<Database> other = inst_->openAnother();
            run(*other, u"DELETE FROM movimenti WHERE bnumer = 1"_s);
            run(*other, insert, {{u"c"_s, 7}, {u"q"_s, 70000}});
        }
        // Count and copies in one string: "1 7" is the new line untouched. An overwritten line
        // would read "1 5", and an extra one would start with 2.
        const auto stored = [this] {
            return value(u"SELECT COUNT(*) || ' ' || MIN(colli) FROM movimenti WHERE codute = 1 AND bannoc = 2026 AND bnumer = 1"_s)
                .toString();
        };
        QCOMPARE(stored(), u"1 7"_s);
        if (cancella) {
            w->Command3->click();
        } else {
            // Both values are whole numbers, so the save is not stopped by the check on copies and
            // has to reach the comparison of the line's identity.
            w->colliw->setText(u"5"_s);
            w->quanw->setText(u"5"_s);
            enter(w->Statow);
        }
        QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
        QCOMPARE(stored(), u"1 7"_s);
    }

    void titleLineThroughItsEnterChain()
    {
        Ven02* w = open(1);
        // The caption names the mode the button leads to: "Note" while titles are entered, "Art."
        // in note mode.
        QCOMPARE(w->Command8->text(), u"Note"_s);
        QVERIFY(!w->Command3->isEnabled());
        // Return on the code looks the title up, fills description, price, discount and VAT code,
        // and moves on to the copies.
        type(w->codarw, u"A1"_s);
        QCOMPARE(w->focusWidget(), w->colliw);
        QCOMPARE(w->descrw->text(), u"IL NOME DELLA ROSA"_s);
        QCOMPARE(w->prezzow->text(), u"12,50"_s);
        QCOMPARE(w->scow->text(), u"5"_s);   // the customer's
        QCOMPARE(w->Ivaw->text(), u"04"_s);
        type(w->colliw, u"3"_s);
        type(w->quanw, u"2.5"_s);
        // A decimal point is accepted and shown as a comma once the box is left.
        QCOMPARE(w->quanw->text(), u"2,5"_s);
        QCOMPARE(w->focusWidget(), w->prezzow);
        enter(w->prezzow);
        QCOMPARE(w->focusWidget(), w->scow);
        // Return on the discount is the end of the chain for a title line, and this is where the
        // row is checked and saved.
        enter(w->scow);
        // Copies are whole: the box takes the cursor back, nothing is written.
        QCOMPARE(msgs_.lastPrompt(), kNumerici);
        QCOMPARE(w->focusWidget(), w->quanw);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 0);
        // Emptied so that the check after the second attempt proves the save raised no message at
        // all.
        msgs_.shown.clear();
        type(w->quanw, u"2"_s);
        enter(w->prezzow);
        enter(w->scow);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        // 2 x 12,50 less 5 % (1,25): 23,75.
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bnumer = 1 AND bns = 1"_s).toLongLong(), 237500);
        // After the save the grid shows the new line as number 1 and the entry row is cleared for
        // the next title, with "V" back in the state box and the cursor on the code.
        QCOMPARE(column(w, cNs), QStringList{u"1"_s});
        QVERIFY(w->codarw->text().isEmpty());
        QCOMPARE(w->Statow->text(), u"V"_s);
        QCOMPARE(w->focusWidget(), w->codarw);
        QCOMPARE(w->totcolw->text(), u"3"_s);
        QCOMPARE(w->quantiw->text(), u"2,00"_s);
        // The panel adds up step by step: 2 x 12,50 = 25,00 gross, less 5 % gives 23,75, VAT of 4
        // % on that is 0,95, and the total is 24,70. The 3 copies typed in colliw are counted
        // apart from the quantity of 2.
        QCOMPARE(w->totimpw->text(), u"25,00"_s);
        QCOMPARE(w->impnew->text(), u"23,75"_s);
        QCOMPARE(w->totivaw->text(), u"0,95"_s);
        QCOMPARE(w->totalew->text(), u"24,70"_s);
    }

    void unknownCodeThenItsSave()
    {
        Ven02* w = open(1);
        type(w->codarw, u"ZZ"_s);
        // The lookup reports the unknown code but still lets the cursor go on to the copies. The
        // save has to check the code again, and that second refusal is what keeps the line out of
        // the table.
        QCOMPARE(msgs_.lastPrompt(), kNonInListino);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QCOMPARE(w->focusWidget(), w->colliw);
        type(w->colliw, u"1"_s);
        type(w->quanw, u"1"_s);
        enter(w->prezzow);
        enter(w->scow);
        QCOMPARE(msgs_.lastPrompt(), kArticoloInesistente);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti"_s).toInt(), 0);
        // A refused price: its box takes the cursor.
        type(w->codarw, u"A1"_s);
        // Set without Return on the price itself, so the bad text is first met by the save started
        // from the discount box.
        w->prezzow->setText(u"1,x"_s);
        enter(w->scow);
        QCOMPARE(msgs_.lastPrompt(), kNumerici);
        QCOMPARE(w->focusWidget(), w->prezzow);
    }

    void noteMode()
    {
        Ven02* w = open(1);
        // Note mode is refused while a code is in its box. The code has to be cleared before the
        // button switches.
        w->codarw->setText(u"A1"_s);
        w->Command8->click();
        QCOMPARE(msgs_.lastPrompt(), kNotaConCodice);
        QVERIFY(!w->modoNota());
        w->codarw->clear();
        w->Command8->click();
        QVERIFY(w->modoNota());
        QCOMPARE(w->Command8->text(), u"Art."_s);
        // Entering note mode presets VAT code 51 and a blank unit, and puts the cursor on the
        // description, the first box a note needs.
        QCOMPARE(w->Ivaw->text(), u"51"_s);
        QCOMPARE(w->umw->text(), u" "_s);
        QCOMPARE(w->focusWidget(), w->descrw);
        type(w->descrw, u"CONSEGNARE IN MATTINATA"_s);
        QCOMPARE(w->focusWidget(), w->quanw);
        // In note mode Return on the VAT code saves the row, and the line is stored with type
        // "NO".
        enter(w->Ivaw);
        QCOMPARE(value(u"SELECT tipmov FROM movimenti WHERE bns = 1"_s).toString(), u"NO"_s);
        // The mode outlasts the save so that several notes can be typed in a row. The boxes go
        // back to zero values and the cursor returns to the description; only the button ends the
        // mode.
        QVERIFY(w->modoNota());
        QCOMPARE(w->Ivaw->text(), u"0"_s);
        QCOMPARE(w->prezzow->text(), u"0"_s);
        QCOMPARE(w->umw->text(), u"PZ"_s);
        QCOMPARE(w->quanw->text(), u"0"_s);
        QCOMPARE(w->focusWidget(), w->descrw);
        w->Command8->click();
        QVERIFY(!w->modoNota());
        QCOMPARE(w->Command8->text(), u"Note"_s);
    }

    void gridPagesAfterSaveAndRemoval()
    {
        lines(1, 1, 14);
        Ven02* w = open(1);
        QCOMPARE(w->righe()->rowCount(), 14);
        QCOMPARE(w->primaRiga(), 0);
        // Return on the discount right after the code skips copies and quantity, and the line is
        // saved with the values those boxes already held.
        type(w->codarw, u"A1"_s);
        enter(w->scow);
        QCOMPARE(w->primaRiga(), 14);   // new line 15
        QCOMPARE(column(w, cNs), (QStringList{u"14"_s, u"15"_s}));
        // Line 15 removed: the page of 14.
        click(w, 1);
        QCOMPARE(w->riga_sel(), 15);
        QCOMPARE(w->bnsw->text(), u"15"_s);
        QVERIFY(w->Command3->isEnabled());
        // The removal asks nothing, which the empty message list proves. The grid then stays on
        // the page where the line stood as long as that page has a row left.
        w->Command3->click();
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(w->primaRiga(), 14);
        QCOMPARE(column(w, cNs), QStringList{u"14"_s});
        // Line 14 removed: the first page.
        click(w, 0);
        w->Command3->click();
        QCOMPARE(w->primaRiga(), 0);
        QCOMPARE(w->righe()->rowCount(), 13);
        QCOMPARE(w->riga_sel(), 0);
        QVERIFY(!w->Command3->isEnabled());
        // Paging: not below 0, and past the end an empty page.
        w->Command13->click();
        QCOMPARE(w->primaRiga(), 0);
        w->Command14->click();
        QCOMPARE(w->primaRiga(), 14);
        QCOMPARE(w->righe()->rowCount(), 0);
        w->Command13->click();
        QCOMPARE(w->righe()->rowCount(), 13);
    }

    // The open line is selected first, so the refusal of the closed one is also seen to end the
    // earlier selection and empty the entry row.
    void closedLineIsNotSelected()
    {
        lines(1, 1, 1, u"F"_s);
        lines(1, 2, 2);
        Ven02* w = open(1);
        click(w, 1);
        QCOMPARE(w->riga_sel(), 2);
        click(w, 0);
        QCOMPARE(msgs_.lastPrompt(), kRigaChiusa);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QCOMPARE(w->riga_sel(), 0);
        QVERIFY(w->codarw->text().isEmpty());
        QCOMPARE(w->quanw->text(), u"0"_s);
    }

    void changeRefreshesOnlyItsRow()
    {
        lines(1, 1, 20);
        // Gives every line an existing title and a common description. The saves below then pass
        // the check on the code, and any row redrawn by mistake stands out from the others.
        run(inst_->db(), u"UPDATE movimenti SET articoli = 'A1', descrizione = 'RIGA', iva = '04', bflag1 = 'V'"_s);
        Ven02* w = open(1);
        click(w, 1);   // line 2
        w->Command14->click();
        const QStringList before = column(w, cDescrizione);
        w->descrw->setText(u"CAMBIATA"_s);
        w->quanw->setText(u"1"_s);
        enter(w->scow);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
        QCOMPARE(value(u"SELECT descrizione FROM movimenti WHERE bns = 2"_s).toString(), u"CAMBIATA"_s);
        QCOMPARE(column(w, cDescrizione), before);
        w->Command13->click();
        QCOMPARE(w->righe()->item(1, cDescrizione)->text(), u"CAMBIATA"_s);
        // On its own page the changed row shows the change at once.
        click(w, 2);
        w->descrw->setText(u"TERZA"_s);
        enter(w->scow);
        QCOMPARE(w->righe()->item(2, cDescrizione)->text(), u"TERZA"_s);
        QCOMPARE(w->righe()->item(1, cDescrizione)->text(), u"CAMBIATA"_s);
    }

    void orderWideDiscount()
    {
        Database& db = inst_->db();
        run(db, u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, prezzo, quantita, colli, totrig, iva, bflag1, "
                "bflag2, tipmov) VALUES (1, 2026, 1, 1, 100000, 30000, 3, 300000, '04', 'V', 'O', 'AR'), "
                "(1, 2026, 1, 2, 100000, 10000, 1, 100000, '04', 'V', 'F', 'AR')"_s);
        Ven02* w = open(1);
        QCOMPARE(w->impnew->text(), u"30,00"_s);
        // 12,5 % of 30,00 is 3,75, leaving 26,25, stored as 262500. The closed line keeps its
        // 100000, and the panel and the grid follow at once.
        type(w->perscow, u"12,5"_s);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 262500);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 2"_s).toLongLong(), 100000);
        QCOMPARE(w->impnew->text(), u"26,25"_s);
        QCOMPARE(w->totscw->text(), u"3,75"_s);
        QCOMPARE(w->righe()->item(0, cTotale)->text(), u"26,25"_s);
        QCOMPARE(w->focusWidget(), w->codarw);
        // A discount that is not a number is refused before any line is touched, so the total of
        // the previous discount stays.
        type(w->perscow, u"x"_s);
        QCOMPARE(msgs_.lastPrompt(), kNumerici);
        QCOMPARE(value(u"SELECT totrig FROM movimenti WHERE bns = 1"_s).toLongLong(), 262500);
    }

    void deliveryNoteButtons()
    {
        Ven02* w = open(1);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNienteDaEvadere);
        QVERIFY(!window(u"bol01"_s));
        // In order 1 the line is open but its quantity is 0, so its 4 copies do not count as
        // something to deliver. Order 2 gets a quantity of 2 for the second half of the test.
        run(inst_->db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, quantita, colli, bflag2) VALUES "
                         "(1, 2026, 1, 1, 0, 4, 'O'), (1, 2026, 2, 1, 20000, 2, 'O')"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNienteDaEvadere);
        // "Bolla di carico" checks nothing.
        msgs_.shown.clear();
        w->Command5->click();
        QVERIFY(msgs_.shown.isEmpty());
        QCOMPARE(dummy(u"bol01"_s)->last.documento.num_documento, 1);
        // A customer served with invoices is warned, then the note goes on.
        w = open(2);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kConFattura);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        // The request carries the order's year and number with type DDTVEN, and the customer's
        // code and name as values, so the note can start without asking for them.
        const OpenRequest& r = dummy(u"bol01"_s)->last;
        QCOMPARE(r.documento.anno_documento, qint16(2026));
        QCOMPARE(r.documento.num_documento, 2);
        QCOMPARE(r.documento.cod_tipo_doc, u"DDTVEN"_s);
        QCOMPARE(r.values.value(u"cod_cliente"_s).toInt(), 11);
        QCOMPARE(r.values.value(u"des_cliente"_s).toString(), u"D'AMICO LIBRI"_s);
        // The order shown by its identity: the note takes that order only.
        QCOMPARE(r.values.value(kIdentitaDocumento).toLongLong(),
                 scalar(inst_->db(), u"SELECT id FROM testa WHERE numero = 2"_s).toLongLong());
        // Without this the comparison above would also hold if both sides were 0.
        QVERIFY(r.values.value(kIdentitaDocumento).toLongLong() != 0);
        // The order window stays open behind the delivery note, while the invoice button closes
        // it.
        QVERIFY(isOpen(u"ven02"_s));
    }

    void consignmentTerms()
    {
        // Payment code 40 puts the order on consignment: the invoice button is disabled and both
        // note buttons ask for type DDTCONDEP with payment kind "CD" instead of the ordinary note.
        run(inst_->db(), u"UPDATE testa SET codpagamento = 40 WHERE numero = 1"_s);
        run(inst_->db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, quantita, colli, bflag2) VALUES "
                         "(1, 2026, 1, 1, 10000, 1, 'O')"_s);
        Ven02* w = open(1);
        QVERIFY(!w->Command2->isEnabled());
        for (QPushButton* b : {w->Command1, w->Command5}) {
            b->click();
            QCOMPARE(dummy(u"bol01"_s)->last.documento.cod_tipo_doc, u"DDTCONDEP"_s);
            QCOMPARE(dummy(u"bol01"_s)->last.values.value(u"tipo_ddt_pagamento"_s).toString(), u"CD"_s);
        }
    }

    void keysOfTheEntryRow()
    {
        lines(1, 1, 2);
        Ven02* w = open(1);
        // The window must be able to shrink to a 1366 x 768 screen, so a widget added to it may
        // not push the minimum size beyond that.
        QVERIFY(w->minimumSizeHint().width() <= 1366);
        QVERIFY(w->minimumSizeHint().height() <= 768);
        // F3 on the code: the title lookup, whose choice fills the row.
        w->codarw->setText(u"A"_s);
        w->codarw->setFocus();
        QTest::keyClick(w->codarw, Qt::Key_F3);
        RecordingWindow* titles = dummy(u"Art14"_s);
        QVERIFY(titles);
        // The lookup is told which window receives the choice and what was typed so far.
        QCOMPARE(titles->last.values.value(u"ricevente"_s).toString(), u"ven02"_s);
        QCOMPARE(titles->last.values.value(u"cod_articolo"_s).toString(), u"A"_s);
        // The choice carries a map from box names to texts, each written into the box of that
        // name, and the EAN as a value of its own that ends up in eanw.
        const Choice c({{u"caselle"_s, QVariantMap{{u"codarw"_s, u"A1"_s}, {u"descrw"_s, u"IL NOME DELLA ROSA"_s},
                                                   {u"prezzow"_s, u"12,50"_s}}},
                        {u"cod_ean"_s, u"A1"_s}});
        titles->last.handBack.deliver(c);
        QCOMPARE(w->codarw->text(), u"A1"_s);
        QCOMPARE(w->prezzow->text(), u"12,50"_s);
        QCOMPARE(w->eanw->text(), u"A1"_s);
        // F3 on the VAT code: the VAT pick-list.
        w->Ivaw->setFocus();
        QTest::keyClick(w->Ivaw, Qt::Key_F3);
        QVERIFY(window(u"ali02"_s));
        // A selection ended by "Annulla operaz.".
        click(w, 1);
        QCOMPARE(w->riga_sel(), 2);
        QVERIFY(w->Command7->isEnabled());
        // The button drops the selection and clears the row without saving, and removal is
        // disabled again since no line is selected.
        w->Command7->click();
        QCOMPARE(w->riga_sel(), 0);
        QVERIFY(w->codarw->text().isEmpty());
        QVERIFY(!w->Command3->isEnabled());
        // F12: the counter-sales selection in its place.
        w->codarw->setFocus();
        // F12 replaces the window: ven02 is closed as ven03 opens.
        QTest::keyClick(w->codarw, Qt::Key_F12);
        QVERIFY(!isOpen(u"ven02"_s));
        QVERIFY(window(u"ven03"_s));
    }

    void invoiceButton()
    {
        Ven02* w = open(1);
        // With nothing left to invoice the button stops with a critical message and opens no
        // window.
        w->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kTuttoFatturato);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(!window(u"bol02"_s));
        run(inst_->db(), u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, quantita, colli, bflag2) VALUES "
                         "(1, 2026, 1, 1, 20000, 3, 'O')"_s);
        w->Command2->click();
        // For a customer served with delivery notes this is only a warning. The invoice opens all
        // the same and takes the place of the order window.
        QCOMPARE(msgs_.lastPrompt(), kConBolla);
        QVERIFY(!isOpen(u"ven02"_s));
        // ordine_cliente marks the invoice as made from a customer order, and the identity ties it
        // to the row of testa and not just to a number that could be given again.
        const OpenRequest& r = dummy(u"bol02"_s)->last;
        QCOMPARE(r.documento.cod_tipo_doc, u"FATTIMM"_s);
        QCOMPARE(r.documento.num_documento, 1);
        QCOMPARE(r.documento.anno_documento, qint16(2026));
        QVERIFY(r.values.value(u"ordine_cliente"_s).toBool());
        QCOMPARE(r.values.value(u"cod_cliente"_s).toInt(), 7);
        QCOMPARE(r.values.value(kIdentitaDocumento).toLongLong(),
                 scalar(inst_->db(), u"SELECT id FROM testa WHERE numero = 1"_s).toLongLong());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
QTEST_MAIN(TestOrderLineWindow)
#include "tst_orderlinewindow.moc"
