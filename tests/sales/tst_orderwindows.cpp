// The customer order road offscreen, on both engines: the selection ven05
// (defaults, states, dates, year, customer lookup, "Nuovo"), the list ven06
// (count, open copies, the order opened in its own year, back and forth) and
// the order window ven02's header (pick-list choices, which Enter saves,
// refusals, terms, state, "Elimina").

#include "app/schema.h"
#include "db/transaction.h"
#include "orderfixture.h"
#include "parties/cli04.h"
#include "parties/windows.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "sales/ven02.h"
#include "sales/ven05.h"
#include "sales/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;
using namespace OrderFixture;

namespace {

// The top of the first order row of a recorded list, + 2: where its texts stand.
int boxRowText(const RecordingDevice& rec)
{
    // For a recorded line such as "box 2 120 40 ... pen 1", field 2 is the y and field 3 the "40"
    // that tells a row box from others, so the result is 122. With no such box the result is -1;
    // the expected text then carries -1 as its y and matches nothing, so the print test fails on
    // its own check.
    for (const QString& l : rec.lines())
        if (l.startsWith(u"box 2 "_s) && l.section(u' ', 3, 3) == u"40"_s && l.endsWith(u"pen 1"_s))
            return l.section(u' ', 2, 2).toInt() + 2;
    return -1;
}

// A window not built here: it keeps what it was asked.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Keeps the whole request, hand-back included, so a test can read what was asked and then play
    // the user's choice itself through last.handBack.deliver().
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

void registerWindows(WindowRegistry& r)
{
    registerSalesWindows(r);
    for (const QString& name : {u"cli04"_s, u"cli05"_s, u"cli05b"_s, u"sed03"_s, u"tra04"_s, u"art07i"_s})
        r.add(name, [name](Session& s, WindowRegistry& reg) { return new Dummy(s, reg, name); });
}

} // namespace

// Each slot starts from the data that init() writes and drives the windows through the registry,
// checking three things: the widgets, the message log msgs_ and the database rows. Pointers to
// windows do not outlive a hand-over: a click that closes a window makes its pointer stale, so the
// tests fetch the next one through list(), editor() or selection().
class TestOrderWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestOrderWindows() : WindowFixture(kOggi) {}

private:
    // The windows closed by a hand-over are gone before the next is looked for.
    FormWindow* window(const QString& name)
    {
        // No event loop turns between a click and the check after it, so a window waiting on
        // deleteLater() would still be found under its name. Delivering the deferred deletes here
        // also destroys the closed window, so pointers to it must not be used after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return registry_->find(name);
    }
    // An unchecked cast: right only while the name is registered as a Dummy.
    // theCustomerPickListHandsItsChoiceBack registers the real cli04 and therefore uses
    // dynamic_cast on window() instead. Null when no such window is open.
    Dummy* dummy(const QString& name) { return static_cast<Dummy*>(window(name)); }
    Ven06* list() { return static_cast<Ven06*>(window(u"ven06"_s)); }
    Ven02* editor() { return static_cast<Ven02*>(window(u"ven02"_s)); }
    Ven05* selection() { return static_cast<Ven05*>(window(u"ven05"_s)); }
    // The order numbers in the list's own sequence, so comparisons check sorting as well as
    // content. The list window must be open, as list() is used without a null check.
    QList<qint32> listed()
    {
        QList<qint32> out;
        for (const RigaOrdine& r : list()->righe()) out.append(r.numero);
        return out;
    }
    // Opens the order window on a document with number 0 and the last flag true, which makes it a
    // new order. No row is written yet: the number box stays empty until the first save.
    Ven02* newOrder(qint16 anno = 2026)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDCLI"_s, QString(), anno, 0, true};
        return static_cast<Ven02*>(registry_->open(u"ven02"_s, r));
    }
    // The counterpart of newOrder(): a real number and the flag false. The year goes with the
    // request, so it may differ from the session's.
    Ven02* existing(qint16 anno, qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{u"ORDCLI"_s, QString(), anno, numero, false};
        return static_cast<Ven02*>(registry_->open(u"ven02"_s, r));
    }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Counts the headers of both companies, so it starts at 4 with the data of init(), and one
    // save makes it 5.
    int orders() { return value(u"SELECT COUNT(*) FROM testa"_s).toInt(); }

private slots:
    // Qt Test runs this before each test slot, so no test sees another's orders. Where the
    // database cannot be started the slot is skipped, not failed.
    void init()
    {
        if (!start(App::companySchema(), registerWindows)) QSKIP(qPrintable(skipReason()));
        fillOrderData(inst_->db());
        // The session works as company 1. Its lists must leave out company 2's order 4, and its
        // next free number is 4 although company 2 already has a 4 in that year.
        session_->cod_utente = 1;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
        session_->anno_contabile = 2026;
        Database& db = inst_->db();
        // Order 1 takes the fixture's default customer, 7, and an open state. Order 2 is customer
        // 7 too but in state "B", so it appears only when all states are asked for. Order 3
        // belongs to customer 11 and is open.
        order(db, 1, 2026, 1, QDate(2026, 1, 10));
        order(db, 1, 2026, 2, QDate(2026, 2, 10), 7, u"ROSSI MARIO"_s, u"B"_s);
        order(db, 1, 2026, 3, QDate(2026, 3, 10), 11, u"D'AMICO LIBRI"_s);
        order(db, 2, 2026, 4);
    }
    void cleanup() { stop(); }

    void selectionDefaultsListOpenOrdersOfTheYear()
    {
        auto* sel = static_cast<Ven05*>(registry_->open(u"ven05"_s));
        QCOMPARE(sel->Annow->text(), u"2026"_s);
        QCOMPARE(sel->codcliw->text(), u"0"_s);
        QVERIFY(sel->ape->isChecked());
        QCOMPARE(sel->cod_tipo_doc(), u"ORDCLI"_s);
        QCOMPARE(sel->DBCombo1->currentText(), u"Ordini clienti"_s);
        QCOMPARE(sel->windowTitle(), u"Gestione Ordini Clienti  1  LIBRERIA DI PROVA               2026"_s);
        sel->Command1->click();
        QVERIFY(!isOpen(u"ven05"_s));
        QVERIFY(list());
        // Order 2 is missing for its state "B", order 4 because it belongs to company 2.
        QCOMPARE(listed(), (QList<qint32>{1, 3}));
        // "Uscita" brings the selection back afresh.
        list()->Command3->click();
        QVERIFY(!isOpen(u"ven06"_s));
        // The click on Command1 closed the first selection and the lookup destroyed it, so the
        // pointer has to be taken anew.
        sel = selection();
        QVERIFY(sel);
        QVERIFY(sel->ape->isChecked());
    }

    void selectionWithoutWorkingYearAndItsEnterChain()
    {
        // With no working year in the session the box still proposes 2026, and the session's year
        // must stay 0: opening the selection only proposes, it does not set.
        session_->anno_contabile = 0;
        auto* sel = static_cast<Ven05*>(registry_->open(u"ven05"_s));
        sel->show();
        sel->activateWindow();
        QCOMPARE(sel->Annow->text(), u"2026"_s);
        QCOMPARE(session_->anno_contabile, qint16(0));
        sel->numer2w->setFocus();
        enter(sel->numer2w);
        QCOMPARE(sel->focusWidget(), sel->codcliw);
        enter(sel->codcliw);   // "0": no customer, on to the name
        QCOMPARE(sel->focusWidget(), sel->descliw);
        QVERIFY(sel->descliw->text().isEmpty());
        // Another type chosen: its series, the combo light green.
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, posi) VALUES ('PREV', 'Preventivi', 'PV', 'B')"_s);
        // Opened again after the INSERT so that the combo is filled with the new type; findData()
        // below proves it is there.
        sel = static_cast<Ven05*>(registry_->open(u"ven05"_s));
        const int at = sel->DBCombo1->findData(u"PREV"_s);
        QVERIFY(at >= 0);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // the signal is raised by hand. Without it the window would not react as it does to a real
        // pick. The series "PV" then comes from the numeratore column of the inserted row.
        sel->DBCombo1->setCurrentIndex(at);
        emit sel->DBCombo1->activated(at);
        QCOMPARE(sel->cod_tipo_doc(), u"PREV"_s);
        QCOMPARE(sel->serie_num_doc(), u"PV"_s);
    }

    void selectionStatesDatesAndYear()
    {
        auto* sel = static_cast<Ven05*>(registry_->open(u"ven05"_s));
        // With all states asked for, order 2 joins the list; company 2's order still does not.
        sel->tut->setChecked(true);
        sel->Command1->click();
        QCOMPARE(listed(), (QList<qint32>{1, 2, 3}));
        list()->Command3->click();
        sel = selection();
        // A period whose start lies after its end is no error: the list opens and is empty. Only a
        // date that does not exist, as 31/02 below, keeps the selection open with a message.
        sel->data1w->setText(u"31/12/2026"_s);
        sel->data2w->setText(u"01/01/2026"_s);
        sel->Command1->click();
        QVERIFY(list());
        QCOMPARE(listed(), QList<qint32>{});
        list()->Command3->click();
        sel = selection();
        sel->data1w->setText(u"31/02/2026"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
        QVERIFY(!isOpen(u"ven06"_s));
        // The bad date is cleared first, so that the message checked next can only come from the
        // year.
        sel->data1w->clear();
        // 20260 would still fit in a qint16, whose top is 32767, so the refusal has to come from a
        // check of the year and not from a failed conversion.
        sel->Annow->setText(u"20260"_s);
        sel->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoTroppoGrande);
        QVERIFY(!isOpen(u"ven06"_s));
        // An empty year is refused by "Nuovo" as well, with a plain OK box, and the selection
        // stays open for another try.
        sel->Annow->clear();
        sel->Command2->click();
        QCOMPARE(msgs_.lastPrompt(), kAnnoNonZero);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Ok));
        QVERIFY(isOpen(u"ven05"_s));
        // "Nuovo" with another year: an empty order of that year dated today.
        sel->Annow->setText(u"2025"_s);
        sel->Command2->click();
        QVERIFY(!isOpen(u"ven05"_s));
        QVERIFY(editor());
        QVERIFY(editor()->nuovo());
        // The year typed goes to the order and its title, while the date is today's, in 2026, and
        // the session's year is left alone. An order's year is thus not derived from its date.
        QCOMPARE(editor()->ordine().anno, qint16(2025));
        QCOMPARE(editor()->dataw->text(), u"15/06/2026"_s);
        QVERIFY(editor()->numerw->text().isEmpty());
        QCOMPARE(editor()->windowTitle(), u"Ordini Clienti  LIBRERIA DI PROVA               2025"_s);
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void selectionCustomerLookupAndPickList()
    {
        auto* sel = static_cast<Ven05*>(registry_->open(u"ven05"_s));
        sel->show();
        sel->activateWindow();
        // The leading zeros check that the code is read as a number and written back as 7. Enter
        // then looks the customer up and fills name and address.
        sel->codcliw->setText(u"007"_s);
        sel->codcliw->setFocus();
        enter(sel->codcliw);
        QCOMPARE(sel->codcliw->text(), u"7"_s);
        QCOMPARE(sel->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(sel->indirw->text(), u"VIA ROMA 1"_s);
        QCOMPARE(sel->capw->text(), u"20100"_s);
        QCOMPARE(sel->localiw->text(), u"MILANO"_s);
        sel->Command1->click();
        QCOMPARE(list()->selezione().cod_cliente, 7);
        // Order 2 is customer 7's as well, but the open state still applies beside the customer
        // condition.
        QCOMPARE(listed(), (QList<qint32>{1}));
        // From the list, the order; back from the order, no customer condition.
        list()->Command4->click();
        // No row is picked first: the button takes the list's current row, which is the first one
        // after opening.
        QVERIFY(editor());
        QCOMPARE(editor()->ordine().numero, 1);
        editor()->Command9->click();
        QVERIFY(!isOpen(u"ven02"_s));
        // Coming back from the order, the list is built with a fresh selection, so customer 7 is
        // dropped and order 3 shows again.
        QCOMPARE(list()->selezione().cod_cliente, 0);
        QCOMPARE(listed(), (QList<qint32>{1, 3}));
        // F3 on the name: the pick-list's choice fills the boxes.
        list()->Command3->click();
        sel = selection();
        sel->descliw->setText(u"D'AM"_s);
        QTest::keyClick(sel->descliw, Qt::Key_F3);
        QCOMPARE(dummy(u"cli04"_s)->last.values.value(u"des_cliente"_s).toString(), u"D'AM"_s);
        // The Dummy never answers by itself, so the choice is delivered here with the keys that
        // the selection reads. The typed "D'AM" has gone along as the search text; its apostrophe
        // also tries the quoting.
        dummy(u"cli04"_s)->last.handBack.deliver(Choice({{u"codcliente"_s, 11}, {u"dsccliente"_s, u"D'AMICO LIBRI"_s},
                                                          {u"indirizzo"_s, u"VIA PO 3"_s}, {u"cap"_s, u"10100"_s},
                                                          {u"citta"_s, u"TORINO"_s}}));
        QCOMPARE(sel->codcliw->text(), u"11"_s);
        QCOMPARE(sel->localiw->text(), u"TORINO"_s);
        sel->Command1->click();
        QCOMPARE(listed(), (QList<qint32>{3}));
    }

    void listTotals()
    {
        Database& db = inst_->db();
        // The expected 6 copies are those of order 1's "O" line alone: the 10 of the "F" line do
        // not count. The same rule gives 6 in listPrint (4 "F" and 6 "O") and 38 in
        // orderPrintsLeaveTheGrid. The 9 of order 2 stay out because that order is not in the
        // list.
        line(db, 1, 2026, 1, 1, 10, u"F"_s);   // 10 ordered, 4 delivered: 6 left open
        line(db, 1, 2026, 1, 2, 6, u"O"_s);
        line(db, 1, 2026, 2, 1, 9, u"O"_s);    // not listed
        OpenRequest r;
        r.documento.anno_documento = 2026;
        r.values = valoriSelezione(Selezione{});
        auto* w = static_cast<Ven06*>(registry_->open(u"ven06"_s, r));
        w->show();
        QVERIFY(w->totaw->isHidden());
        QVERIFY(w->Command2->isEnabled());
        w->Command5->click();
        QVERIFY(!w->totaw->isHidden());
        QCOMPARE(w->totaw->text(), u"2"_s);
        QCOMPARE(w->timpw->text(), u"6"_s);
        {
            // Numbers 10 to 1241 are 1232 orders; with orders 1 and 3 the list has 1234, enough to
            // show the thousands dot. One transaction keeps so many inserts from being committed
            // one by one.
            Transaction tx(db);
            for (int n = 10; n < 1242; ++n) order(db, 1, 2026, n);
            tx.commit();
        }
        w->reload();
        // Reading the list again hides the totals, since they belonged to the former rows;
        // Command5 has to be pressed again to count them.
        QVERIFY(w->totaw->isHidden());
        w->Command5->click();
        QCOMPARE(w->totaw->text(), u"1.234"_s);
        QCOMPARE(w->timpw->text(), u"6"_s);   // a long list reads the numbers by their range
        auto* model = static_cast<QStandardItemModel*>(w->flex1->model());
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), u"Ragsoc"_s);
    }

    void listOpensTheOrderInItsYear()
    {
        Database& db = inst_->db();
        // The orders go in as 57, 123456, 0, but the list must show them by number. The year asked
        // for is 2023 while the session stays on 2026, which tells the two apart in the checks
        // below.
        order(db, 1, 2023, 57, QDate(2023, 3, 14));
        order(db, 1, 2023, 123456, QDate(2023, 5, 1));
        order(db, 1, 2023, 0, QDate(2023, 5, 2));
        OpenRequest r;
        r.documento.anno_documento = 2023;
        r.values = valoriSelezione(Selezione{});
        auto* w = static_cast<Ven06*>(registry_->open(u"ven06"_s, r));
        QCOMPARE(listed(), (QList<qint32>{0, 57, 123456}));
        // A row of number 0: the message, the list stays.
        w->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kSelezionaOrdine);
        QVERIFY(isOpen(u"ven06"_s));
        // Row 1 is order 57, because the row numbered 0 comes first.
        w->flex1->setCurrentIndex(w->flex1->model()->index(1, 0));
        w->Command4->click();
        QVERIFY(!isOpen(u"ven06"_s));
        QCOMPARE(editor()->ordine().anno, qint16(2023));
        QCOMPARE(editor()->numerw->text(), u"57"_s);
        QCOMPARE(editor()->dataw->text(), u"14/03/2023"_s);
        QVERIFY(!editor()->nuovo());
        QCOMPARE(session_->anno_contabile, qint16(2026));
        editor()->Command9->click();
        // A six-digit number opens whole, by a double-click too.
        w = list();
        w->flex1->setCurrentIndex(w->flex1->model()->index(2, 0));
        emit w->flex1->doubleClicked(w->flex1->currentIndex());
        QVERIFY(editor());
        QCOMPARE(editor()->numerw->text(), u"123456"_s);
    }

    void pickListChoiceSavesNothingUntilEnter()
    {
        // An order not yet saved: Command10 is off, while "Elimina" and Command12 can already be
        // used.
        Ven02* w = newOrder();
        w->show();
        w->activateWindow();
        QVERIFY(!w->Command10->isEnabled());
        QVERIFY(w->Command6->isEnabled());
        QVERIFY(w->Command12->isEnabled());
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        // The choice carries no payment terms and no town for the site, so what those boxes show
        // after the save must have been read from the database.
        dummy(u"cli04"_s)->last.handBack.deliver(Choice({{u"codcliente"_s, 7}, {u"dsccliente"_s, u"ROSSI MARIO"_s},
                                                          {u"codsed"_s, 2}, {u"desede"_s, u"MAGAZZINO NORD"_s},
                                                          {u"codlis"_s, u"01"_s}, {u"sconto"_s, 5}}));
        QCOMPARE(w->codcliw->text(), u"7"_s);
        QCOMPARE(w->descliw->text(), u"ROSSI MARIO"_s);
        QCOMPARE(w->codsedw->text(), u"2"_s);
        // The boxes are filled but the count is still the 4 orders of init().
        QCOMPARE(orders(), 4);
        // Enter after an accepted choice saves, and takes the customer's terms.
        w->codcliw->setFocus();
        enter(w->codcliw);
        // Number 4 follows company 1's last order, 3. Company 2's own 4 does not stand in the way,
        // as numbers run per company.
        QCOMPARE(w->numerw->text(), u"4"_s);
        QCOMPARE(orders(), 5);
        QCOMPARE(value(u"SELECT codpagamento FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 30);
        QCOMPARE(value(u"SELECT cliente FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 7);
        QCOMPARE(value(u"SELECT codsede FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 2);
        QCOMPARE(w->codpagw->text(), u"30"_s);
        QCOMPARE(w->DBCombo5->currentText(), u"RIMESSA 30 GG"_s);
        QCOMPARE(w->locsedw->text(), u"MONZA"_s);
        QCOMPARE(w->focusWidget(), w->descliw);
        QVERIFY(!value(u"SELECT oracreaz FROM testa WHERE codutente = 1 AND numero = 4"_s).toString().isEmpty());
    }

    void theCustomerPickListHandsItsChoiceBack()
    {
        // Puts the real pick-list under the name "cli04", where registerWindows() had a Dummy, so
        // the hand-back is tried from end to end.
        registerPartiesWindows(*registry_);
        Ven02* w = newOrder();
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        auto* pick = dynamic_cast<Cli04*>(window(u"cli04"_s));
        QVERIFY(pick);
        // Customer 9 is suspended: the pick-list refuses him itself and hands nothing back, so the
        // order's code box stays empty.
        QTest::keyClicks(pick->codcliw, u"9"_s);
        QTest::keyClick(pick->flex1, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), u" Il cliente selezionato è SOSPESO. Selezionare altro cliente."_s);
        QVERIFY(w->codcliw->text().isEmpty());
        // Whether the pick-list stays open after the refusal is not what is tested. It is closed
        // if need be, so that the next F3 starts with an empty code box and "11" is not typed
        // after "9".
        if (isOpen(u"cli04"_s)) window(u"cli04"_s)->close();
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        pick = dynamic_cast<Cli04*>(window(u"cli04"_s));
        QTest::keyClicks(pick->codcliw, u"11"_s);
        QTest::keyClick(pick->flex1, Qt::Key_Return);
        QVERIFY(!isOpen(u"cli04"_s));
        QCOMPARE(w->codcliw->text(), u"11"_s);
        QCOMPARE(w->descliw->text(), u"D'AMICO LIBRI"_s);
        QCOMPARE(orders(), 4);
        enter(w->codcliw);
        QCOMPARE(w->numerw->text(), u"4"_s);
        QCOMPARE(value(u"SELECT cliente FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 11);
    }

    void enterInTheCodeBoxWithoutAChoiceSavesNot()
    {
        Ven02* w = newOrder();
        w->show();
        w->activateWindow();
        // A code typed but not in the customer table: Enter in this box saves only for an accepted
        // customer, so neither a number nor a header may appear.
        w->codcliw->setText(u"4711"_s);
        enter(w->codcliw);
        QCOMPARE(orders(), 4);
        QVERIFY(w->numerw->text().isEmpty());
        // The name box saves in any case: the unknown code as typed.
        w->descliw->setText(u"NUOVO CLIENTE"_s);
        enter(w->descliw);
        QCOMPARE(w->numerw->text(), u"4"_s);
        QCOMPARE(value(u"SELECT cliente FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 4711);
        QCOMPARE(w->focusWidget(), w->codsedw);
    }

    void suspendedCustomerGetsNoHeader()
    {
        Ven02* w = newOrder();
        w->codcliw->setText(u"9"_s);
        // Both boxes are tried, because the name box saves even an unknown code. A suspended
        // customer is the exception, stopped there too, with a critical message and no row
        // written.
        enter(w->codcliw);
        enter(w->descliw);
        QCOMPARE(msgs_.lastPrompt(), kSospeso);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(w->numerw->text().isEmpty());
        QCOMPARE(orders(), 4);
    }

    void dateChecks()
    {
        Ven02* w = newOrder();
        // An empty date and an impossible one have different messages, and neither saves. A valid
        // date saves the header even with no customer, who is then stored as 0.
        w->dataw->clear();
        enter(w->dataw);
        QCOMPARE(msgs_.lastPrompt(), u"Inserire la data !!!"_s);
        w->dataw->setText(u"31/02/2026"_s);
        enter(w->dataw);
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QCOMPARE(orders(), 4);
        w->dataw->setText(u"01/06/2026"_s);
        enter(w->dataw);
        QCOMPARE(w->numerw->text(), u"4"_s);
        QCOMPARE(value(u"SELECT cliente FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 0);
    }

    void carrierSiteAndTermsRefused()
    {
        Ven02* w = newOrder();
        w->show();
        w->activateWindow();
        // The sites belong to a customer, so with the code box empty F3 gives the message and
        // opens no pick-list.
        QTest::keyClick(w->codsedw, Qt::Key_F3);
        QCOMPARE(msgs_.lastPrompt(), kNessunCliente);
        QVERIFY(!dummy(u"sed03"_s));
        // An unknown carrier keeps the focus in the box and saves nothing. The known code 5 below
        // fills the name and, being accepted, saves the header.
        w->codtraw->setText(u"99"_s);
        w->codtraw->setFocus();
        enter(w->codtraw);
        QCOMPARE(msgs_.lastPrompt(), kTrasportatore);
        QCOMPARE(w->focusWidget(), w->codtraw);
        QCOMPARE(orders(), 4);
        w->codtraw->setText(u"5"_s);
        enter(w->codtraw);
        QCOMPARE(w->destraw->text(), u"BARTOLINI"_s);
        QCOMPARE(value(u"SELECT codtra FROM testa WHERE codutente = 1 AND numero = 4"_s).toInt(), 5);
        // An order whose terms are gone.
        run(inst_->db(), u"UPDATE testa SET codpagamento = 77 WHERE codutente = 1 AND numero = 3"_s);
        // The window is closed first so that the order is read anew: the message about the missing
        // terms comes while the order opens, with no key pressed.
        w->close();
        existing(2026, 3);
        QCOMPARE(msgs_.lastPrompt(), kPagamento);
    }

    void existingOrderKeepsItsTermsAndDeliveredState()
    {
        run(inst_->db(), u"UPDATE testa SET codpagamento = 40 WHERE codutente = 1 AND numero = 2"_s);
        Ven02* w = existing(2026, 2);
        QCOMPARE(w->codpagw->text(), u"40"_s);
        QVERIFY(w->fatturaBloccata());
        // The same Enter on a new order takes customer 7's terms, 30. Here the order already has
        // 40, and saving it again must not overwrite them. With no lines on it, the state "B" is
        // kept as well.
        w->codcliw->setText(u"7"_s);
        enter(w->codcliw);
        enter(w->descliw);
        QCOMPARE(value(u"SELECT codpagamento FROM testa WHERE codutente = 1 AND numero = 2"_s).toInt(), 40);
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE codutente = 1 AND numero = 2"_s).toString(), u"B"_s);
        // One "O" line is now on the order, so the next save can no longer leave it at "B" and
        // writes "L". The state is worked out at the save, not when the line is inserted.
        line(inst_->db(), 1, 2026, 2, 1, 3, u"O"_s);
        enter(w->descliw);
        QCOMPARE(value(u"SELECT flagfa FROM testa WHERE codutente = 1 AND numero = 2"_s).toString(), u"L"_s);
        // A payment choice saves too.
        w->DBCombo5->setCurrentIndex(w->DBCombo5->findData(30));
        emit w->DBCombo5->activated(w->DBCombo5->currentIndex());
        QCOMPARE(value(u"SELECT codpagamento FROM testa WHERE codutente = 1 AND numero = 2"_s).toInt(), 30);
        QVERIFY(w->fatturaBloccata());
    }

    void priceListGridOnTheOrderThenReadAgain()
    {
        // The customer's price list.
        run(inst_->db(), u"UPDATE clienti SET codlis = '01' WHERE codcliente = 11"_s);
        // The session's year is set apart from the order's, to show that the grid is asked for the
        // order's 2026 and that neither opening nor reading again touches the session.
        session_->anno_contabile = 2025;
        Ven02* w = existing(2026, 3);
        w->immlis->click();
        Dummy* grid = dummy(u"art07i"_s);
        QVERIFY(grid);
        QCOMPARE(grid->last.documento.anno_documento, qint16(2026));
        QCOMPARE(grid->last.documento.num_documento, 3);
        QCOMPARE(grid->last.values.value(u"cod_listino"_s).toString(), u"01"_s);
        // What the grid changed shows when the order window reads its order again.
        run(inst_->db(), u"UPDATE testa SET dataor = :d WHERE codutente = 1 AND numero = 3"_s,
            {{u"d"_s, QDate(2026, 3, 20)}});
        w->reload();
        QCOMPARE(w->numerw->text(), u"3"_s);
        QCOMPARE(w->dataw->text(), u"20/03/2026"_s);
        QCOMPARE(session_->anno_contabile, qint16(2025));
    }

    void deleteAsksThenRemovesOneCompanysOrder()
    {
        Database& db = inst_->db();
        // Company 2 gets an order with the same year and number, with a line of its own. A delete
        // that forgot the company would take both, in testa or in movimenti, and the counts at the
        // end would show it.
        order(db, 2, 2026, 3);
        line(db, 1, 2026, 3, 1, 5, u"F"_s);
        line(db, 2, 2026, 3, 1, 5, u"O"_s);
        Ven02* w = existing(2026, 3);
        // No answer is queued for the first click, so the question is not answered with yes: the
        // order and its window must both remain.
        w->Command6->click();
        QCOMPARE(msgs_.lastPrompt(), kEliminaDomanda);
        QCOMPARE(msgs_.shown.last().title, kEliminaTitolo);
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1 AND numero = 3"_s).toInt(), 1);
        QVERIFY(isOpen(u"ven02"_s));
        // The answer is set before the click because the question is asked, and answered, inside
        // it.
        msgs_.answers = {Msg::AnswerYes};
        w->Command6->click();
        QVERIFY(!isOpen(u"ven02"_s));
        QVERIFY(list());
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 1 AND numero = 3"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 1"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM testa WHERE codutente = 2 AND numero = 3"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM movimenti WHERE codute = 2"_s).toInt(), 1);
    }

    void customerRecordShowsTheOrderAgain()
    {
        Ven02* w = newOrder();
        w->show();
        w->codcliw->setText(u"7"_s);
        QTest::keyClick(w->codcliw, Qt::Key_F4);
        // Either of the two customer record windows will do: the test is about the hand-over, not
        // about which of them is chosen.
        Dummy* record = dummy(u"cli05"_s) ? dummy(u"cli05"_s) : dummy(u"cli05b"_s);
        QVERIFY(record);
        QCOMPARE(record->last.values.value(u"cod_cliente"_s).toInt(), 7);
        record->show();
        // Hidden by hand, so that being visible afterwards can only come from closing the record.
        w->hide();
        record->close();
        QVERIFY(w->isVisible());
        // F4 with an empty box opens the pick-list.
        w->codcliw->clear();
        QTest::keyClick(w->codcliw, Qt::Key_F4);
        QVERIFY(dummy(u"cli04"_s));
    }

    // "Stampa Elenco" prints the rows and the totals boxes as they stand, each
    // order with its open copies; with no printer installed it becomes a PDF.
    void listPrint()
    {
        Database& db = inst_->db();
        line(db, 1, 2026, 1, 1, 4, u"F"_s);
        line(db, 1, 2026, 1, 2, 6, u"O"_s);
        OpenRequest r;
        r.documento.anno_documento = 2026;
        r.values = valoriSelezione(Selezione{});
        auto* w = static_cast<Ven06*>(registry_->open(u"ven06"_s, r));
        // The totals are shown before printing, since the page takes the boxes as they are at that
        // moment.
        w->Command5->click();
        RecordingDevice rec;
        Page page(rec);
        w->stampa(page);
        page.endDoc();
        // The order's copies stand at x 292, padded to two places, on the first row; the total
        // stands at x 190, 20 units further down. Both positions are measured from the row's box,
        // so moving the whole table does not break the test.
        QVERIFY(rec.lines().contains(u"text 292 %1 \" 6\""_s.arg(boxRowText(rec))));
        QVERIFY(rec.lines().contains(u"text 190 %1 \"6\""_s.arg(boxRowText(rec) + 20)));
        // With a printer installed the button would really print, so the PDF part is left out
        // there.
        if (!session_->printers.names().isEmpty()) return;
        msgs_.shown.clear();
        w->Command2->click();
        const QString saved = msgs_.lastPrompt().section(u'\n', -1);
        QVERIFY2(saved.startsWith(u"Elenco salvato nel file "_s), qPrintable(msgs_.lastPrompt()));
        // 24 is the length of "Elenco salvato nel file " with its last space, so what remains is
        // the path of the PDF. A change to that message has to be followed here.
        QVERIFY(QFileInfo::exists(saved.mid(24)));
        QVERIFY(isOpen(u"ven06"_s));
    }

    // The order's prints read their own lines: the grid keeps its page and
    // its selected line; the quote takes the panel's boxes.
    void orderPrintsLeaveTheGrid()
    {
        Database& db = inst_->db();
        // Twenty lines of 2 copies, only the last one "F": 40 copies in all, 38 of them on "O"
        // lines. The different sums tell which lines each print has counted.
        for (int i = 1; i <= 20; ++i) line(db, 1, 2026, 3, i, 2, i == 20 ? u"F"_s : u"O"_s);
        Ven02* w = existing(2026, 3);
        w->Command14->click();
        QCOMPARE(w->primaRiga(), 14);
        // The click signal is emitted directly on the model's index, which sets the selected line
        // without needing a laid-out grid on screen.
        emit w->flex1->clicked(w->righe()->index(1, 2));
        const qint32 selected = w->riga_sel();
        QVERIFY(selected > 0);
        const int rows = w->righe()->rowCount();
        RecordingDevice quote, sheet;
        {
            Page page(quote);
            w->stampa_pre(page);
            page.endDoc();
        }
        {
            Page page(sheet);
            w->stampa(page);
            page.endDoc();
        }
        QCOMPARE(w->primaRiga(), 14);
        QCOMPARE(w->riga_sel(), selected);
        QCOMPARE(w->righe()->rowCount(), rows);
        // Every line on the quote, Quantità over all of them, Colli the panel's open ones.
        QCOMPARE(quote.lines().filter(u"text 12 "_s).size(), 1 + 20 + 1);
        QVERIFY(quote.text().contains(u"\"40,00\""_s));
        QVERIFY(quote.lines().filter(u"text 190 "_s).first().endsWith(u"\"38,00\""_s));
        // Only the 19 "O" lines show a 2 in this column; the "F" line has no open copies to print.
        QCOMPARE(sheet.lines().filter(u"text 332 "_s).filter(u"\" 2\""_s).size(), 19);
        QVERIFY(sheet.text().contains(u"\"38,00\""_s));
    }

    // A print that cannot be made is reported; the window stays as it was.
    void printFailureReported()
    {
        if (!session_->printers.names().isEmpty()) QSKIP("a printer is installed here");
        const QString folder = session_->printers.pdfFolder();
        // A plain file is put where the PDF folder should be, so that creating the folder fails on
        // any system, without playing with permissions.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        line(inst_->db(), 1, 2026, 1, 1, 3);
        Ven02* w = existing(2026, 1);
        for (QPushButton* b : {w->Command11, w->Command4}) {
            // Cleared for each button, so that the size of 1 means one message for this click and
            // not one left by the button before.
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.shown.size(), 1);
            QCOMPARE(Msg::icon(msgs_.shown.last().style), Msg::Critical);
            QVERIFY2(msgs_.lastPrompt().contains(u"Impossibile creare la cartella"_s), qPrintable(msgs_.lastPrompt()));
            QVERIFY(isOpen(u"ven02"_s));
        }
        QCOMPARE(w->righe()->rowCount(), 1);
        // Takes the blocking file away, so that the folder can be created again.
        QFile::remove(folder);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestOrderWindows)
#include "tst_orderwindows.moc"
