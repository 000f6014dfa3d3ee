// The agent windows as the clerk uses them: the codes the new-agent window
// gives, the editor's refusals and deletions, the rates typed in their
// boxes, the turnover selection and list and the invoice each row opens.

#include "agentfixture.h"
#include "agents/age03.h"
#include "agents/commissions.h"
#include "agents/ute02.h"
#include "agents/ute03.h"
#include "agents/windows.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;
using namespace Agents;

namespace {

const QString kPrimaSeleziona = u"ATTENZIONE !!!. Prima selezionare un Agente"_s;
const QString kNomeMancante = u"ATTENZIONE ! ! ! .Il campo Utente deve essere inserito !!!"_s;

// Stands in for the invoice editor: keeps what it was asked to open.
class FakeInvoice : public FormWindow {
public:
    FakeInvoice(Session& s, WindowRegistry& r) : FormWindow(s, r, u"fat02"_s) {}
    void prepare(const OpenRequest& request) override { asked = request.documento; }
    RifDocumento asked;
};

// Stands in for a pick-list or the main window: keeps the request it was
// opened with and counts the reloads asked of it.
class FakeWindow : public FormWindow {
public:
    FakeWindow(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& request) override { asked = request; }
    void reload() override { ++reloads; }
    OpenRequest asked;
    int reloads = 0;
};

} // namespace

// Each test runs on its own database, registry and session: init() starts them and cleanup() stops
// them, so codes and row counts begin again from the fixture's two agents. The tests press the
// real buttons and keys, then check three places: the windows the registry finds, the prompts kept
// in msgs_ and the rows in the tables.
class TestAgentWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestAgentWindows() : WindowFixture(QDate(2026, 6, 10)) {}

private:
    template <class W> W* open(const QString& name, const OpenRequest& r = OpenRequest())
    {
        return dynamic_cast<W*>(registry_->open(name, r));
    }
    template <class W> W* find(const QString& name)
    {
        // A closed window may still wait for its deferred deletion. Running those deletions here
        // lets a test see at once that a window is gone; it also means a pointer to a closed
        // window must not be used after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<W*>(registry_->find(name));
    }
    Database& db() { return inst_->db(); }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Sends the text key by key, so what the window does with each key takes part: 10.5 typed in a
    // rate box reads 10,5. The box is emptied first, since keys add to what is there.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Opens the rates with the values the editor would hand over. The name is ROSSI MARIO whatever
    // the code, so it suits agent 1.
    Ute03* rates(qint64 agent)
    {
        OpenRequest r;
        r.values = {{u"cod_agente_sel"_s, agent}, {u"des_agente_sel"_s, u"ROSSI MARIO"_s}};
        return open<Ute03>(u"Ute03"_s, r);
    }

private slots:
    void initTestCase() { EntryManners::install(*qApp); }
    void init()
    {
        // The agent windows are the real ones; the windows they lead to are fakes under the
        // expected names, so a test can read the request and answer it.
        if (!start(App::companySchema(), [](WindowRegistry& r) {
                registerAgentWindows(r);
                r.add(u"fat02"_s, [](Session& s, WindowRegistry& w) { return new FakeInvoice(s, w); });
                // The name is captured by value because the factory runs after the loop has ended.
                for (const QString& name : {u"lis09"_s, u"Art14"_s, u"main"_s, u"cli04"_s})
                    r.add(name, [name](Session& s, WindowRegistry& w) { return new FakeWindow(s, w, name); });
            }))
            QSKIP(qPrintable(skipReason()));
        fillAgentData(db());
        // Company 1 and year 2026 match the defaults of FatturaProva, so invoices written without
        // further fields belong to this session.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void newCodes_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("proposed");
        // The proposal is one past the highest code, 7 + 1 = 8; the gap at 4 is not filled. An
        // empty table gives 1.
        QTest::newRow("1 2 3 7") << QList<int>{1, 2, 3, 7} << 8;
        QTest::newRow("empty table") << QList<int>{} << 1;
    }
    void newCodes()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, proposed);
        run(db(), u"DELETE FROM agenti"_s);
        for (int c : codes) insertRow(db(), u"agenti"_s, {{u"codage"_s, c}, {u"dscagente"_s, u"A"_s + QString::number(c)}});
        auto* w = open<Ute02a>(u"ute02a"_s);
        QCOMPARE(w->windowTitle(), u"Inserimento Agente"_s);
        QCOMPARE(w->keyBox->text(), QString::number(proposed));
        QCOMPARE(w->boxes().emailw->text(), u"@"_s);
        w->nameBox->setText(u"NUOVO"_s);
        w->boxes().tel1w->setText(u"051 123456"_s);
        w->boxes().notew->setPlainText(u"note"_s);
        w->Command4->click();
        QCOMPARE(value(u"SELECT dscagente FROM agenti WHERE codage = :c"_s, {{u"c"_s, proposed}}).toString(), u"NUOVO"_s);
        QCOMPARE(value(u"SELECT telefono1 FROM agenti WHERE codage = :c"_s, {{u"c"_s, proposed}}).toString(), u"051 123456"_s);
        QCOMPARE(value(u"SELECT note FROM agenti WHERE codage = :c"_s, {{u"c"_s, proposed}}).toString(), u"note"_s);
        QVERIFY(!find<Ute02a>(u"ute02a"_s));
        auto* list = find<Ute02>(u"ute02"_s);
        QVERIFY(list);
        // Stored and deleted again: the same code is proposed.
        list->choose(list->DBCombo1->findText(u"NUOVO"_s));
        QCOMPARE(list->boxes().tel1w->text(), u"051 123456"_s);
        // The answer is queued before the click because the deletion asks its question while the
        // click is handled.
        msgs_.answers = {Msg::AnswerYes};
        list->Command3->click();
        QVERIFY(!find<Ute02>(u"ute02"_s));
        // The proposal comes from the codes in the table, so deleting the highest one frees it for
        // the next agent.
        QCOMPARE(open<Ute02a>(u"ute02a"_s)->keyBox->text(), QString::number(proposed));
    }

    void twoEntryWindowsSaveTwoCodes()
    {
        auto* w = open<Ute02a>(u"ute02a"_s);
        QCOMPARE(w->keyBox->text(), u"3"_s);
        // Another workstation stores agent 3 meanwhile.
        insertRow(db(), u"agenti"_s, {{u"codage"_s, 3}, {u"dscagente"_s, u"ALTRA POSTAZIONE"_s}});
        w->nameBox->setText(u"MIO"_s);
        w->Command4->click();
        // The code shown was 3, but the code is settled on saving: 3 is taken by then, so the
        // agent gets 4 and neither row is lost. The 4 rows are the fixture's two, the other
        // workstation's and this one.
        QCOMPARE(value(u"SELECT codage FROM agenti WHERE dscagente = 'MIO'"_s).toInt(), 4);
        QCOMPARE(value(u"SELECT COUNT(*) FROM agenti"_s).toInt(), 4);
    }

    void refusedNewAgentShowsTheEditor()
    {
        auto* w = open<Ute02a>(u"ute02a"_s);
        // Without a name nothing is stored; the entry window stays open and the editor appears
        // beside it.
        w->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), kNomeMancante);
        QCOMPARE(value(u"SELECT COUNT(*) FROM agenti"_s).toInt(), 2);
        QVERIFY(find<Ute02a>(u"ute02a"_s));
        QVERIFY(find<Ute02>(u"ute02"_s));
        // "Provvigioni" is refused the same way, and opens nothing.
        msgs_.shown.clear();
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNomeMancante);
        QVERIFY(!find<Ute03>(u"Ute03"_s));
        // Named, it stores the agent and opens its rates.
        w->nameBox->setText(u"VERDI"_s);
        w->Command1->click();
        QCOMPARE(value(u"SELECT codage FROM agenti WHERE dscagente = 'VERDI'"_s).toInt(), 3);
        auto* r = find<Ute03>(u"Ute03"_s);
        QVERIFY(r);
        QCOMPARE(r->agente(), 3);
        QCOMPARE(r->Label2->text(), u"VERDI"_s);
    }

    void editorNeedsItsOwnAgent()
    {
        auto* w = open<Ute02>(u"ute02"_s);
        QCOMPARE(w->windowTitle(), u"Gestione Agenti"_s);
        QCOMPARE(w->boxes().emailw->text(), u"@"_s);
        // Save, delete and rates all need a chosen agent. The prompts are cleared on each turn,
        // since the three refusals share one text and an earlier one would pass the check.
        for (QPushButton* b : {w->Command4, w->Command3, w->Command2}) {
            msgs_.shown.clear();
            b->click();
            QCOMPARE(msgs_.lastPrompt(), kPrimaSeleziona);
        }
        QVERIFY(find<Ute02>(u"ute02"_s));
        QVERIFY(!find<Ute03>(u"Ute03"_s));
        // The combo's text renames the chosen agent; the save closes the editor.
        w->choose(w->DBCombo1->findText(u"BIANCHI LUCA"_s));
        QCOMPARE(w->boxes().codicew->text(), u"2"_s);
        // The text changes but the choice stays on code 2, so the save updates that row instead of
        // looking for the new name.
        w->DBCombo1->setEditText(u"BIANCHI LUCA SRL"_s);
        w->boxes().cinw->setText(u"X"_s);
        w->Command4->click();
        QCOMPARE(value(u"SELECT dscagente FROM agenti WHERE codage = 2"_s).toString(), u"BIANCHI LUCA SRL"_s);
        QCOMPARE(value(u"SELECT cin FROM agenti WHERE codage = 2"_s).toString(), u"X"_s);
        QVERIFY(!find<Ute02>(u"ute02"_s));
        // "Provvigioni" hands the agent chosen here.
        w = open<Ute02>(u"ute02"_s);
        w->choose(w->DBCombo1->findText(u"ROSSI MARIO"_s));
        w->Command2->click();
        // The editor closes as it hands over agent 1; w points to a deleted window from here on.
        QVERIFY(!find<Ute02>(u"ute02"_s));
        QCOMPARE(find<Ute03>(u"Ute03"_s)->agente(), 1);
    }

    void agentInUseIsKept()
    {
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 5}, {u"dsccliente"_s, u"CLIENTE"_s}, {u"agente"_s, 1}});
        auto* w = open<Ute02>(u"ute02"_s);
        w->choose(w->DBCombo1->findText(u"ROSSI MARIO"_s));
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        // Two prompts come up: the question first, then the refusal after the answer yes. The
        // refusal empties the choice but leaves the editor open.
        QCOMPARE(msgs_.shown.first().prompt, u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Agente..."_s);
        QCOMPARE(msgs_.lastPrompt(), u"Questo Agente non può essere eliminato perchè ha dei movimenti in scadenze ..."_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM agenti"_s).toInt(), 2);
        QVERIFY(find<Ute02>(u"ute02"_s));
        QVERIFY(w->DBCombo1->currentText().isEmpty());
    }

    void editorReloadsTheMainWindow()
    {
        // The main window is opened first so that the editor has one to reload. Its counter adds
        // up over the three openings: 0 after the close box, 1 after Command6, 2 after a save.
        auto* main = open<FakeWindow>(u"main"_s);
        auto* w = open<Ute02>(u"ute02"_s);
        w->close();   // its close box: nothing else
        QCOMPARE(main->reloads, 0);
        w = open<Ute02>(u"ute02"_s);
        w->Command6->click();
        QCOMPARE(main->reloads, 1);
        w = open<Ute02>(u"ute02"_s);
        w->choose(w->DBCombo1->findText(u"ROSSI MARIO"_s));
        w->Command4->click();
        QCOMPARE(main->reloads, 2);
        QVERIFY(!find<Ute02>(u"ute02"_s));
    }

    void pickLists()
    {
        auto* w = rates(1);
        // F3 hands the typed text; Enter on an empty box opens the list too.
        type(w->codlisw, u"P"_s);
        // F3 passes the partial text P on as cod_listino, so the list knows what was typed.
        QTest::keyClick(w->codlisw, Qt::Key_F3);
        auto* pick = find<FakeWindow>(u"lis09"_s);
        QVERIFY(pick);
        QCOMPARE(pick->asked.values.value(u"cod_listino"_s).toString(), u"P"_s);
        pick->close();
        QVERIFY(!find<FakeWindow>(u"lis09"_s));
        w->codlisw->clear();
        enter(w->codlisw);
        pick = find<FakeWindow>(u"lis09"_s);
        QVERIFY(pick);
        // Delivering the choice plays the clerk's pick: it fills code and name and moves on to the
        // rate box, as a typed code with Enter does.
        pick->asked.handBack.deliver(Choice({{u"codlis"_s, u"P3"_s}, {u"dsclistino"_s, u"LISTINO TRE"_s}}));
        QCOMPARE(w->codlisw->text(), u"P3"_s);
        QCOMPARE(w->deslisw->text(), u"LISTINO TRE"_s);
        QCOMPARE(w->focusWidget(), w->provviw);
        QCOMPARE(w->listino(), u"P3"_s);

        w->Command1->click();
        auto* t = find<Ute04>(u"Ute04"_s);
        QVERIFY(t);
        QTest::keyClick(t->codarw, Qt::Key_F3);
        auto* titles = find<FakeWindow>(u"Art14"_s);
        QVERIFY(titles);
        titles->asked.handBack.deliver(Choice({{u"codart"_s, kLibro3}, {u"desart"_s, u"LA COSCIENZA DI ZENO"_s}}));
        QCOMPARE(t->codarw->text(), kLibro3);
        QCOMPARE(t->desarw->text(), u"LA COSCIENZA DI ZENO"_s);
        QCOMPARE(t->focusWidget(), t->premiw);
        // A price list chosen meanwhile in the first window leaves this one on its own.
        type(w->codlisw, u"P1"_s);
        enter(w->codlisw);
        w->Command1->click();
        // The second window keeps P3 although the first now holds P1 and its button was pressed
        // again. Enter in the last box saves, and the rate must land under P3 with nothing under
        // P1.
        QCOMPARE(t->Label2->text(), u"Listino  P3  LISTINO TRE"_s);
        t->pre3w->setFocus();
        enter(t->pre3w);
        QCOMPARE(provviart(db(), 1, u"P3"_s).size(), 1);
        QVERIFY(provviart(db(), 1, u"P1"_s).isEmpty());
    }

    // A deletion the database refuses for another reason says so in the
    // program's words; the reason goes to the daily log.
    void otherDeleteFailure()
    {
        // The deletion must fail for a reason other than a reference to the agent, so a trigger
        // raises an error on it. Postgres needs a function for the trigger to call, while SQLite
        // takes the RAISE in the trigger itself.
        if (db().engine() == Engine::Postgres) {
            db().execute(u"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$ "
                         "LANGUAGE plpgsql"_s);
            db().execute(u"CREATE TRIGGER guasto BEFORE DELETE ON agenti FOR EACH ROW EXECUTE FUNCTION guasto()"_s);
        } else {
            db().execute(u"CREATE TRIGGER guasto BEFORE DELETE ON agenti BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
        }
        auto* w = open<Ute02>(u"ute02"_s);
        w->choose(w->DBCombo1->findText(u"ROSSI MARIO"_s));
        msgs_.answers = {Msg::AnswerYes};
        w->Command3->click();
        QVERIFY(!msgs_.lastPrompt().contains(u"guasto"_s));
        QCOMPARE(msgs_.lastPrompt(), kErroreArchivio);
        QFile log(session_->log.percorso());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"guasto"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM agenti"_s).toInt(), 2);
        QVERIFY(find<Ute02>(u"ute02"_s));
    }

    void listRatesTyped()
    {
        auto* w = rates(1);
        // Command3 deletes the chosen row, so it stays hidden until a grid row is clicked and
        // hides again after the deletion.
        QVERIFY(w->Command3->isHidden());
        type(w->codlisw, u"P1"_s);
        enter(w->codlisw);
        QCOMPARE(w->deslisw->text(), u"LISTINO UNO"_s);
        QCOMPARE(w->focusWidget(), w->provviw);
        type(w->provviw, u"10.5"_s);
        QCOMPARE(w->provviw->text(), u"10,5"_s);
        // Enter in the rate box saves, refreshes the grid and empties the code box for the next
        // price list.
        enter(w->provviw);
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        QCOMPARE(w->DBGrid1->item(0, 2)->text(), u"10,5"_s);
        QVERIFY(w->codlisw->text().isEmpty());
        // A second save changes the row.
        type(w->codlisw, u"P1"_s);
        enter(w->codlisw);
        type(w->provviw, u"7"_s);
        enter(w->provviw);
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        // Agent and price list are the key: the second save replaces 10,5 with 7 and the grid
        // still has one row.
        QCOMPARE(provvigioni(db(), 1).value(0).provvi, Currency::fromWhole(7));
        // A code not among the price lists is refused, nothing written.
        type(w->codlisw, u"ZZ"_s);
        type(w->provviw, u"3"_s);
        // No Enter was pressed in the code box, so the code is checked at the save itself.
        enter(w->provviw);
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Selezionare prima un Listino !!!"_s);
        QCOMPARE(provvigioni(db(), 1).size(), 1);
        // Delete in the grid removes the row at once.
        QVERIFY(!salvaProvvigione(db(), 1, u"P2"_s, u"LISTINO DUE"_s, u"1"_s));
        // The P2 rate was stored behind the window. Saving P2 through the boxes changes that row,
        // so the grid shows two rows, P1 and P2, and not three.
        type(w->codlisw, u"P2"_s);
        enter(w->codlisw);
        enter(w->provviw);
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        w->DBGrid1->setCurrentCell(1, 0);
        QTest::keyClick(w->DBGrid1, Qt::Key_Delete);
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        QCOMPARE(provvigioni(db(), 1).size(), 1);
        // A grid row is chosen; "Elimina" removes it.
        w->DBGrid1->setCurrentCell(0, 0);
        // Moving the current cell from code sends no click, so the click signal is sent by hand.
        emit w->DBGrid1->cellClicked(0, 0);
        QVERIFY(!w->Command3->isHidden());
        QCOMPARE(w->provviw->text(), u"7"_s);
        w->Command3->click();
        QVERIFY(provvigioni(db(), 1).isEmpty());
        QVERIFY(w->Command3->isHidden());
    }

    void titleRatesTyped()
    {
        auto* w = rates(1);
        msgs_.shown.clear();
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Selezionare prima un Listino !!!"_s);
        QVERIFY(!find<Ute04>(u"Ute04"_s));
        type(w->codlisw, u"P2"_s);
        enter(w->codlisw);
        w->Command1->click();
        auto* t = find<Ute04>(u"Ute04"_s);
        QVERIFY(t);
        QCOMPARE(t->Label2->text(), u"Listino  P2  LISTINO DUE"_s);
        type(t->codarw, kLibro1);
        enter(t->codarw);
        QCOMPARE(t->desarw->text(), u"I PROMESSI SPOSI"_s);
        QCOMPARE(t->focusWidget(), t->premiw);
        enter(t->premiw);
        QTest::keyClicks(t->pro1w, u"12.5"_s);
        // Enter moves from box to box in the order pro1, pre1, pro2, pre2, pro3, pre3; in the last
        // one it saves.
        for (QLineEdit* b : {t->pro1w, t->pre1w, t->pro2w, t->pre2w, t->pro3w}) enter(b);
        QCOMPARE(t->focusWidget(), t->pre3w);
        enter(t->pre3w);
        const QList<ProvviArt> rows = provviart(db(), 1, u"P2"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].pro1, u"12,5"_s);
        QCOMPARE(rows[0].premi, u"0"_s);
        QCOMPARE(rows[0].pre3, u"0"_s);
        QCOMPARE(t->DBGrid1->rowCount(), 1);
        // A code that is no title is refused.
        type(t->codarw, u"123"_s);
        // The focus goes straight to the last box, where Enter saves, so the save itself has to
        // refuse the code.
        t->pre3w->setFocus();
        enter(t->pre3w);
        QCOMPARE(provviart(db(), 1, u"P2"_s).size(), 1);
        QVERIFY(!msgs_.lastPrompt().isEmpty());
        // Closing leaves the price-list window open; closing that shows the editor.
        t->Command2->click();
        QVERIFY(!find<Ute04>(u"Ute04"_s));
        QVERIFY(find<Ute03>(u"Ute03"_s));
        w->Command2->click();
        QVERIFY(!find<Ute03>(u"Ute03"_s));
        QVERIFY(find<Ute02>(u"ute02"_s));
    }

    void selection()
    {
        auto* w = open<Age03>(u"age03"_s);
        // The year comes from the session, and a customer code of 0 stands for no customer.
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->codcliw->text(), u"0"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"Selezionare prima un Agente !!!"_s);
        w->data1w->setFocus();
        QTest::keyClicks(w->data1w, u"0503"_s);
        // Four digits are enough: day and month are completed with the year 2026.
        QCOMPARE(w->data1w->text(), u"05/03/2026"_s);
        const int rossi = w->DBCombo1->findText(u"ROSSI MARIO"_s);
        w->DBCombo1->setCurrentIndex(rossi);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it.
        emit w->DBCombo1->activated(rossi);
        // A customer picked in the customer list fills the code and the name.
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 12}, {u"dsccliente"_s, u"LIBRERIA CENTRALE"_s},
                                       {u"indirizzo"_s, u"VIA ROMA 1"_s}, {u"citta"_s, u"BOLOGNA"_s}});
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        auto* pick = find<FakeWindow>(u"cli04"_s);
        QVERIFY(pick);
        // The pick-list hands back the code alone. The name and the town come from the clienti row
        // inserted above.
        pick->asked.handBack.deliver(Choice({{u"codcliente"_s, 12}}));
        QCOMPARE(w->codcliw->text(), u"12"_s);
        QCOMPARE(w->descliw->text(), u"LIBRERIA CENTRALE"_s);
        QCOMPARE(w->localiw->text(), u"BOLOGNA"_s);
        // Enter on a code no customer has changes nothing.
        type(w->codcliw, u"99"_s);
        enter(w->codcliw);
        QCOMPARE(w->descliw->text(), u"LIBRERIA CENTRALE"_s);
        // February has no 31st even in the leap year 2024. The refusal keeps the list from
        // opening.
        w->data2w->setText(u"31/02/2024"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(!find<Age01>(u"age01"_s));
    }

    void yearOfTheList()
    {
        // Same agent, company and series in two years, so the typed year alone decides which
        // invoice is listed.
        scriviFattura(db(), {.numero = 1, .anno = 2023, .totimp = euro(10), .data = QDate(2023, 2, 1)});
        scriviFattura(db(), {.numero = 2, .totimp = euro(20)});
        auto* w = open<Age03>(u"age03"_s);
        const int rossi = w->DBCombo1->findText(u"ROSSI MARIO"_s);
        w->DBCombo1->setCurrentIndex(rossi);
        emit w->DBCombo1->activated(rossi);
        w->Annow->setText(u"2023"_s);
        w->Command1->click();
        QVERIFY(!find<Age03>(u"age03"_s));
        auto* l = find<Age01>(u"age01"_s);
        QVERIFY(l);
        QCOMPARE(l->flex1->rowCount(), 1);
        QCOMPARE(l->flex1->item(0, 2)->text(), u"1"_s);
        QCOMPARE(l->timpw->text(), u"10,00"_s);
        // The year typed for the list stays with the list: the session keeps 2026, and that is
        // what the selection shows when it opens again.
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // However it closes, the selection opens afresh.
        l->Command3->click();
        QVERIFY(!find<Age01>(u"age01"_s));
        QCOMPARE(find<Age03>(u"age03"_s)->Annow->text(), u"2026"_s);
    }

    void listOpensEachInvoice()
    {
        OpenRequest r;
        r.values = {{u"cod_agente_sel"_s, 2}, {u"des_agente_sel"_s, u"BIANCHI"_s}, {u"anno"_s, 2026}};
        auto* l = open<Age01>(u"age01"_s, r);
        QCOMPARE(msgs_.lastPrompt(), u"No ci sono movimenti per questo Agente !!!"_s);
        QCOMPARE(l->Label5->text(), u"2   BIANCHI"_s);
        QVERIFY(l->timpw->text().isEmpty());
        QVERIFY(l->margiw->text().isEmpty());
        l->Command4->click();
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Devi prima selezionere una Fattura"_s);
        // A second round in the same test: the first database and its windows are put away, and
        // init() starts afresh; cleanup() stops the second one. l is not valid until it is set
        // again.
        stop();

        init();
        scriviFattura(db(), {.numero = 4, .serie = u"F1"_s, .agente = 2, .totimp = euro(1000)},
                      {{kLibro1, euro(1000), 1, euro(750)}});
        scriviFattura(db(), {.numero = 4, .serie = u"F2"_s, .agente = 2, .totimp = 0});
        l = open<Age01>(u"age01"_s, r);
        QCOMPARE(l->flex1->rowCount(), 2);
        QCOMPARE(l->tcosw->text(), u"750,00"_s);
        // The margin is (1000 - 750) / 1000 = 25,00; the F2 invoice has no amount and no lines, so
        // it changes neither cost nor margin.
        QCOMPARE(l->margiw->text(), u"25,00"_s);
        // Both invoices are number 4 of 2026, so the series alone tells whether the opened one
        // belongs to the row: row 0 is F1, row 1 is F2.
        for (int row = 0; row < 2; ++row) {
            l->flex1->setCurrentCell(row, 2);
            QTest::keyClick(l->flex1, Qt::Key_Return);
            auto* f = find<FakeInvoice>(u"fat02"_s);
            QVERIFY(f);
            QCOMPARE(f->asked.num_documento, 4);
            QCOMPARE(f->asked.anno_documento, qint16(2026));
            QCOMPARE(f->asked.serie_num_doc, row == 0 ? u"F1"_s : u"F2"_s);
        }
    }
};

QTEST_MAIN(TestAgentWindows)
#include "tst_agentwindows.moc"
