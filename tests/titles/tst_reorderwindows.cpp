// The reorder lists art06a and art06b, the return proposal and the stock
// snapshot on the title list art06, and where Enter in each sends a title.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "catalogue.h"
#include "sales/ven07.h"
#include "titles/art03b.h"
#include "titles/art06.h"
#include "titles/art03a.h"
#include "titles/art06a.h"
#include "titles/art06resa.h"
#include "titles/lis01.h"
#include "ui/formkit.h"
#include "windowfixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using Catalogue::title;

namespace {

// The prompts are compared as whole strings, so dots and capitals must match what the windows
// show. This one answers Enter on a list without a row.
const QString kSenzaArticolo = u"ATTENZIONE !!!. Selezionare prima un articolo ..."_s;
// The answer of the Command1 button when there is no row to open.
const QString kSenzaTesto = u"ATTENZIONE !!!. Selezionare prima un Testo ..."_s;

// Stands for a window that opened the title search to receive a title.
class Receiver : public FormWindow {
public:
    // The name is a parameter so that the same class can be registered twice, giving two receivers
    // open at once.
    Receiver(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Grows by one for each title handed back, so its size counts the deliveries.
    QList<Choice> got;
    // The receiver is passed along with the callback because the callback uses it: once the
    // receiver is destroyed, the title must not be delivered.
    HandBack handBack()
    {
        return HandBack(this, [this](const Choice& c) { got.append(c); });
    }
};

} // namespace

// The tests drive real windows through the registry and check the grid, the tables and the
// recorded messages. Session and database last for the whole run, while init gives each test fresh
// rows and a new registry. Windows are closed through deferred deletion, so several tests flush
// those deletions before they look a window up again.
class TestReorderWindows : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // This date is today for the windows: the 180-day limit falls on 1 January 2026, and snapshots
    // are dated 30 June.
    TestReorderWindows() : WindowFixture(QDate(2026, 6, 30)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void choiceListsLiveProposalsAndNumbersThem();
    void buttonOpensTheProposalAndTheSaveWritesItBack();
    void editorMovesTheChoiceRow();
    void simplifiedEditorFromTheChoice();
    void rowWithoutTitleRefused();
    void titlesInReorder();
    void labelsButtonWantsARow();
    void newTitleAndDoubleClick_data();
    void newTitleAndDoubleClick();
    void publishingHouseButtonOpensNothing();
    void enterAddsToTheSaleWaitingForTitles();
    void saleOpenedBeforeTheChoiceIsNotWaiting();
    void returnProposalAsksTheIdlePeriod_data();
    void returnProposalAsksTheIdlePeriod();
    void proposalReadsTheListAgain();
    void snapshotOfTheListedTitles();
    void titleGoesOnlyToItsOpener();
    void closedReceiverGetsNothing();

private:
    // Serves both art06a and art06b, which are the same class under two names. The result is null
    // if the window is of another type.
    ListaRiordino* openList(const QString& name)
    {
        return qobject_cast<ListaRiordino*>(registry_->open(name));
    }
    // Returns the open editor or null, so it also serves to check that none is open.
    Art03b* editor()
    {
        // An editor that has just closed waits for its deferred deletion, and processEvents alone
        // may not run it. Flushing it first keeps a closed editor from being found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return qobject_cast<Art03b*>(registry_->find(u"art03b"_s));
    }
    // Also used on a sale that is open already, where opening it again makes it wait for titles
    // once more.
    Ven07* openSale() { return qobject_cast<Ven07*>(registry_->open(u"ven07"_s)); }
    // The key goes to the grid, which needs the focus first because Enter acts on its current row.
    void enter(ListaRiordino* l)
    {
        l->flex1->setFocus();
        QTest::keyClick(l->flex1, Qt::Key_Return);
    }
    qint64 saleLines() { return value(u"SELECT COUNT(*) FROM venmot"_s).toLongLong(); }
    QList<QPair<QString, int>> selection()
    {
        QList<QPair<QString, int>> out;
        Query q = run(inst_->db(), u"SELECT codart, cnt FROM selart ORDER BY cnt"_s);
        while (q.next()) out.append({q.value(0).toString(), q.value(1).toInt()});
        return out;
    }
    // The distributor is the same for all proposals, so the order of the choice depends on the
    // description alone.
    void proposal(const QString& code, const QString& desart, const QString& aster, int qtario = 0)
    {
        insertRow(inst_->db(), u"scelta"_s,
                  {{u"codart"_s, code}, {u"desart"_s, desart}, {u"distrib"_s, u"MESSAGGERIE"_s},
                   {u"aster"_s, aster}, {u"qtario"_s, qtario}, {u"quantita"_s, 2}});
    }
    int qtares(const QString& code)
    {
        return value(u"SELECT qtares FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toInt();
    }
    // Opens the title list directly, without passing through the search window. With the default
    // route no window is waiting for the title.
    Art06* searchList(const QVariantMap& criteria, const TitleRoute& route = {})
    {
        OpenRequest r;
        r.values = criteria;
        r.route = route;
        return qobject_cast<Art06*>(registry_->open(u"art06"_s, r));
    }
};

void TestReorderWindows::initTestCase()
{
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    // The seeded years are replaced, so that the table holds exactly 2025 and the accounting year
    // set below.
    run(inst_->db(), u"DELETE FROM anni"_s);
    run(inst_->db(), u"INSERT INTO anni (anno) VALUES (2025), (2026)"_s);
    // The snapshot test expects this user number in invtot.
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    session_->settings.cod_listino = u"01"_s;
}

void TestReorderWindows::init()
{
    Database& db = inst_->db();
    for (const char* table : {"scelta", "selart", "invtot", "venmot", "ventet"})
        run(db, u"DELETE FROM "_s + QLatin1String(table));
    // ABBUONO is the one title kept from the seeded data; the rest is rebuilt below.
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    // Every figure the editor checks on a save.
    QVariantMap common{{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))},
                       {u"przpub"_s, QVariant::fromValue(Currency::fromWhole(9))},
                       {u"costo"_s, QVariant::fromValue(Currency::fromWhole(7))},
                       {u"cosmp"_s, QVariant::fromValue(Currency::fromWhole(7))},
                       {u"sconto"_s, 5.0}, {u"sco1"_s, 30.0}, {u"sco2"_s, 0.0}, {u"sco3"_s, 0.0},
                       {u"rivista"_s, 0}, {u"qgia"_s, 5}, {u"qinv"_s, 0}, {u"qacq"_s, 5}, {u"qres"_s, 0},
                       {u"usato"_s, 0}, {u"qpreno"_s, 0}, {u"qp"_s, 0}, {u"qtatre"_s, 0}, {u"qtares"_s, 0},
                       {u"pagine"_s, 100}, {u"tipges"_s, u"H"_s}, {u"datval"_s, QDate(2026, 6, 1)}};
    // Fills q1 to q12 with zero.
    for (int m = 1; m <= 12; ++m) common.insert(u"q%1"_s.arg(m), 0);
    title(db, u"A"_s, u"ALFA"_s, common);
    title(db, u"C"_s, u"GAMMA"_s, common);
    title(db, u"D"_s, u"DELTA"_s, common);
    // Of these four proposals the choice shows two, A in row 0 and C in row 1: B has no title and
    // D is not marked with S.
    proposal(u"A"_s, u"ALFA"_s, u"S"_s, 1);
    proposal(u"B"_s, u"BETA"_s, u"S"_s, 1);   // its title was deleted
    proposal(u"C"_s, u"GAMMA"_s, u"S"_s, 2);
    proposal(u"D"_s, u"DELTA"_s, u" "_s);
    // The session outlives the test, so a publisher code set by one test would change how the list
    // buttons behave in the next.
    session_->settings.nr_editore_fisso.clear();
    msgs_.shown.clear();
    msgs_.answers.clear();
    // A new registry starts with no open windows, so which window is waiting for a title does not
    // carry over between tests.
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
    // The factory runs later, when the window is opened, so it has to capture the name by value; a
    // reference to the loop variable would dangle by then.
    for (const QString& name : {u"ricevente1"_s, u"ricevente2"_s})
        registry_->add(name, [name](Session& s, WindowRegistry& r) { return new Receiver(s, r, name); });
}

void TestReorderWindows::cleanup()
{
    // Windows are built with a reference to the registry, so they are closed and their deletions
    // carried out before it is destroyed. The check covers a cleanup without a registry.
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestReorderWindows::choiceListsLiveProposalsAndNumbersThem()
{
    // Opening the list a second time must rebuild the same two rows and the same numbers.
    for (int opening = 0; opening < 2; ++opening) {
        ListaRiordino* l = openList(u"art06a"_s);
        QVERIFY(l);
        QCOMPARE(l->windowTitle(), u"Scelta rifornimento"_s);
        QCOMPARE(l->rowCount(), 2);
        QCOMPARE(l->shown(0, 1), u"A"_s);
        QCOMPARE(l->shown(1, 1), u"C"_s);
        QCOMPARE(l->shown(1, 2), u"GAMMA"_s);
        // C was proposed with a quantity of 2 to reorder, and column 5 shows it.
        QCOMPARE(l->shown(1, 5), u"2"_s);
        const QList<QPair<QString, int>> expected{{u"A"_s, 1}, {u"C"_s, 2}};
        QCOMPARE(selection(), expected);
        l->close();
        QVERIFY(!isOpen(u"art06a"_s));
    }
}

void TestReorderWindows::buttonOpensTheProposalAndTheSaveWritesItBack()
{
    ListaRiordino* l = openList(u"art06a"_s);
    l->rendiCorrente(1);
    l->Command1->click();
    Art03b* w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), u"C"_s);
    // Qt reports a focus widget only for the active window, so the check of the reorder box has to
    // wait for the activation.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), w->qtariow);
    w->qtariow->setText(u"5"_s);
    QTest::keyClick(w->qtariow, Qt::Key_Return);   // Enter in the reorder box saves
    // If the save is refused the editor stays open, and the last prompt then appears as the reason
    // for the failure.
    QVERIFY2(!editor(), qPrintable(msgs_.lastPrompt()));
    // The quantity is saved in two places, on the title and on its proposal, and the open list
    // must show it as well.
    QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = 'C'"_s).toInt(), 5);
    QCOMPARE(value(u"SELECT qtario FROM scelta WHERE codart = 'C'"_s).toInt(), 5);
    // The leading blank comes from the save, which writes the cell in place; a cell filled on
    // loading has none, as row 0 shows.
    QCOMPARE(l->shown(1, 5), u" 5"_s);
    QCOMPARE(l->shown(0, 5), u"1"_s);
    QVERIFY(l->isVisible());
    QCOMPARE(QApplication::activeWindow(), l);
}

void TestReorderWindows::editorMovesTheChoiceRow()
{
    ListaRiordino* l = openList(u"art06a"_s);
    l->rendiCorrente(0);
    l->Command1->click();
    Art03b* w = editor();
    QCOMPARE(w->cod_articolo(), u"A"_s);
    // Stepping forward in the editor follows the rows of the choice, from A to C, and takes the
    // current row of the list along.
    w->toolButton(u"ava"_s)->trigger();
    // Looked up again instead of reusing the pointer, so the test does not depend on the same
    // window surviving the step.
    w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), u"C"_s);
    QCOMPARE(l->flex1->currentIndex().row(), 1);
}

void TestReorderWindows::simplifiedEditorFromTheChoice()
{
    ListaRiordino* l = openList(u"art06a"_s);
    // Kept to show at the end that saving A leaves the row of C as it was.
    const QString secondRow = l->shown(1, 5);
    l->rendiCorrente(0);
    l->semplificata->click();
    auto* a = qobject_cast<Art03a*>(registry_->find(u"art03a"_s));
    QVERIFY(a);
    QCOMPARE(a->cod_articolo(), u"A"_s);
    // "Successivo": art03b on the next title, the choice's row with it.
    a->Command7->click();
    Art03b* w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), u"C"_s);
    QCOMPARE(l->flex1->currentIndex().row(), 1);
    // The simplified editor stays on its own title while art03b shows the next one.
    QCOMPARE(a->cod_articolo(), u"A"_s);
    w->close();
    // The reorder quantity saved from art03a lands in the row of its own title.
    a->qtariow->setText(u"4"_s);
    // Closed by the save, and gone once its deletion runs: never read through a pointer it left.
    const QPointer<Art03a> closing(a);
    QTest::keyClick(a->qtariow, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY2(!closing || !closing->isVisible(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(value(u"SELECT qtario FROM articoli WHERE codart = 'A'"_s).toInt(), 4);
    QCOMPARE(value(u"SELECT qtario FROM scelta WHERE codart = 'A'"_s).toInt(), 4);
    // The current row is C by now, so the save must find the row by its title and not by the
    // cursor.
    QCOMPARE(l->shown(0, 5), u" 4"_s);
    QCOMPARE(l->shown(1, 5), secondRow);
}

void TestReorderWindows::rowWithoutTitleRefused()
{
    // Without proposals the choice opens empty, and both ways of opening a title are refused, each
    // with its own prompt.
    run(inst_->db(), u"DELETE FROM scelta"_s);
    ListaRiordino* l = openList(u"art06a"_s);
    QCOMPARE(l->rowCount(), 0);
    l->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), kSenzaTesto);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    enter(l);
    QCOMPARE(msgs_.lastPrompt(), kSenzaArticolo);
    QVERIFY(!editor());
}

void TestReorderWindows::titlesInReorder()
{
    // D has no active proposal and A has one, yet art06b lists D alone: it goes by qtario on the
    // title, not by scelta.
    run(inst_->db(), u"UPDATE articoli SET qtario = 3 WHERE codart = 'D'"_s);
    run(inst_->db(), u"UPDATE articoli SET qtario = 0 WHERE codart = 'A'"_s);
    ListaRiordino* l = openList(u"art06b"_s);
    QCOMPARE(l->windowTitle(), u"Titoli  in riordino"_s);
    QCOMPARE(l->rowCount(), 1);
    // The code is in column 0 here, while art06a has it in column 1.
    QCOMPARE(l->shown(0, 0), u"D"_s);
    QCOMPARE(l->shown(0, 3), u"3"_s);
    enter(l);
    Art03b* w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), u"D"_s);
}

// The labels-from-a-workbook button: off until a row is chosen, then it opens them.
void TestReorderWindows::labelsButtonWantsARow()
{
    // Gives art06b a row to choose.
    run(inst_->db(), u"UPDATE articoli SET qtario = 3 WHERE codart = 'D'"_s);
    ListaRiordino* l = openList(u"art06b"_s);
    QVERIFY(l->Command4);
    // Clears any current row the list may have set on opening, so that the disabled state can be
    // seen.
    l->flex1->selectionModel()->clearCurrentIndex();
    QVERIFY(!l->Command4->isEnabled());
    l->rendiCorrente(0);
    QVERIFY(l->Command4->isEnabled());
    l->Command4->click();
    QVERIFY(registry_->find(u"lis05"_s));
    // The choice shares the class but does not have this button, so its pointer is null there.
    QVERIFY(!openList(u"art06a"_s)->Command4);
}

void TestReorderWindows::newTitleAndDoubleClick_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("secondRow");   // the code of the second row
    QTest::newRow("choice") << u"art06a"_s << u"C"_s;
    // With all three titles in reorder the rows run ALFA, DELTA, GAMMA. The second is therefore D,
    // although C comes first by code.
    QTest::newRow("reorder") << u"art06b"_s << u"D"_s;
}

void TestReorderWindows::newTitleAndDoubleClick()
{
    QFETCH(QString, list);
    QFETCH(QString, secondRow);
    // Puts all three titles in art06b; the rows of art06a still come from the proposals.
    run(inst_->db(), u"UPDATE articoli SET qtario = 1 WHERE codart IN ('A', 'C', 'D')"_s);
    ListaRiordino* l = openList(list);
    l->Command3->click();
    Art03b* w = editor();
    QVERIFY(w);
    QCOMPARE(w->stato(), Art03b::Stato::Nuovo);
    w->close();
    QVERIFY(!editor());
    const int column = list == u"art06a"_s ? 1 : 0;
    // Emits the signal of the grid directly, so the test needs no mouse position; the index points
    // at the code in the second row.
    emit l->flex1->doubleClicked(l->flex1->model()->index(1, column));
    w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), secondRow);
    QCOMPARE(w->stato(), Art03b::Stato::Esistente);
}

void TestReorderWindows::publishingHouseButtonOpensNothing()
{
    // A house with its own ISBN block opens the reorder choice's titles by double-click.
    session_->settings.nr_editore_fisso = u"88123"_s;
    ListaRiordino* l = openList(u"art06a"_s);
    l->Command1->click();
    QVERIFY(!editor());
    // The button does nothing and says nothing: no editor and no prompt.
    QVERIFY(msgs_.shown.isEmpty());
}

void TestReorderWindows::enterAddsToTheSaleWaitingForTitles()
{
    // D has to be in reorder for art06b to offer a row.
    run(inst_->db(), u"UPDATE articoli SET qtario = 3 WHERE codart = 'D'"_s);
    ListaRiordino* choice = openList(u"art06a"_s);
    ListaRiordino* reorder = openList(u"art06b"_s);
    // The sale is opened after both lists on purpose, because loading the choice makes an open
    // sale stop waiting.
    Ven07* sale = openSale();
    QVERIFY(sale);
    enter(choice);
    QCOMPARE(saleLines(), 1);
    // Focus returns to the code box of the sale, ready for the next title. The question is put to
    // the sale window itself, so it need not be the active one.
    QCOMPARE(sale->focusWidget(), sale->eanw);
    QVERIFY(!editor());
    QVERIFY(choice->isVisible());
    // One sale takes titles from both lists: A came from the choice, D comes from here.
    enter(reorder);
    QCOMPARE(saleLines(), 2);
    QCOMPARE(value(u"SELECT COUNT(*) FROM venmot WHERE rtrim(articoli) = 'D'"_s).toInt(), 1);
    QCOMPARE(sale->focusWidget(), sale->eanw);
    QVERIFY(reorder->isVisible());
    QVERIFY(!editor());

    // The sale window closed by its close box: the editor opens, no line is added.
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes, Msg::AnswerYes};
    // The answers are queued before the close because the sale may ask its questions while
    // closing.
    sale->close();
    enter(choice);
    QCOMPARE(saleLines(), 2);
    Art03b* w = editor();
    QVERIFY(w);
    QCOMPARE(w->cod_articolo(), u"A"_s);
}

void TestReorderWindows::saleOpenedBeforeTheChoiceIsNotWaiting()
{
    Ven07* sale = openSale();
    QVERIFY(sale);
    // Loading the choice ends the waiting of the sale, so the Enter that follows opens the editor
    // and adds no line.
    ListaRiordino* choice = openList(u"art06a"_s);
    enter(choice);
    QCOMPARE(saleLines(), 0);
    Art03b* w = editor();
    QVERIFY(w);
    w->close();
    QVERIFY(!editor());
    // A title search from the sale's code box after the choice loaded makes
    // the sale wait for titles again, and so does opening the sale again.
    QTest::keyClick(sale->eanw, Qt::Key_F3);
    QVERIFY(isOpen(u"lis01"_s));
    // The search is closed without choosing a title; having opened it is enough to make the sale
    // wait.
    registry_->find(u"lis01"_s)->close();
    enter(choice);
    QCOMPARE(saleLines(), 1);
    registry_->open(u"art06a"_s);   // open already: not loaded again
    enter(choice);
    QCOMPARE(saleLines(), 2);
    choice->close();
    // The old list must be gone before art06a is opened again, or the registry could hand back the
    // loaded one and the sale would go on waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    choice = openList(u"art06a"_s);   // loaded again: the sale stops waiting
    enter(choice);
    QCOMPARE(saleLines(), 2);
    QVERIFY(editor());
    editor()->close();
    QVERIFY(!editor());
    // Opening the sale that is already open makes it wait again, so the next Enter brings the
    // lines from 2 to 3.
    openSale();
    enter(choice);
    QCOMPARE(saleLines(), 3);
}

void TestReorderWindows::returnProposalAsksTheIdlePeriod_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("expected");   // qtares of the idle title
    // The null text leaves the proposed 180 in the box. The last sale, in October 2025, lies
    // before the limit, so the stock of 4 is proposed.
    QTest::newRow("proposed 180") << QString() << true << 4;
    QTest::newRow("annulla") << u"30"_s << false << 3;
    QTest::newRow("zero") << u"0"_s << true << 3;
    QTest::newRow("letters") << u"abc"_s << true << 3;
    // Going back 365 days puts the limit on 30 June 2025. The load of September and the sale of
    // October come after it, so the earlier 3 becomes 0.
    QTest::newRow("a longer period") << u"365"_s << true << 0;
}

void TestReorderWindows::returnProposalAsksTheIdlePeriod()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    QFETCH(int, expected);
    Database& db = inst_->db();
    // The starting 3 differs from both possible results, 4 and 0, so an unchanged value shows that
    // nothing was written.
    run(db, u"UPDATE articoli SET qgia = 4, qtares = 3, dultven = :v, dultcar = :c WHERE codart = 'A'"_s,
        {{u"v"_s, QDate(2025, 10, 10)}, {u"c"_s, QDate(2025, 9, 1)}});
    run(db, u"UPDATE articoli SET qgia = 4, qtares = 7, editore = 'ALTRO' WHERE codart = 'D'"_s);
    run(db, u"UPDATE articoli SET editore = 'SCELTO' WHERE codart IN ('A', 'C')"_s);
    Art06* list = searchList({{u"des_editore_filtro"_s, u"SCELTO"_s}});
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 2);
    list->Command3->click();
    auto* dialog = list->findChild<Art06Resa*>(u"art06resa"_s);
    QVERIFY(dialog);
    QCOMPARE(dialog->giorniw->text(), u"180"_s);
    if (!typed.isNull()) dialog->giorniw->setText(typed);
    (confirmed ? dialog->Command1 : dialog->Command2)->click();
    // Carries out the deletion of a closed dialog, so that the lookup below finds one only if it
    // stayed open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(qtares(u"A"_s), expected);
    QCOMPARE(qtares(u"D"_s), 7);   // outside the list
    // Works because 3 is the starting value of A and no data row expects it as a computed result.
    const bool written = expected != 3;
    // C has a stock of 5 and no movement dates, so it is proposed whole whichever period is
    // accepted.
    QCOMPARE(qtares(u"C"_s), written ? 5 : 0);   // never moved
    // A period refused keeps the dialog open with its box marked.
    const bool refused = confirmed && !written;
    QCOMPARE(bool(list->findChild<Art06Resa*>(u"art06resa"_s)), refused);
    // The dialog pointer may be used here because a refused period leaves the dialog alive.
    if (refused) QVERIFY(Form::isMarked(dialog->giorniw));
    if (written) QCOMPARE(list->cell(0, u"qgia"_s).toInt(), 4);
}

void TestReorderWindows::proposalReadsTheListAgain()
{
    // The titles without a return proposal: none once every idle title has one.
    Art06* list = searchList({{u"des_editore_filtro"_s, u"EDITORE"_s}, {u"filtro_resa"_s, u"=0"_s}});
    // A, C and D all start with qtares 0, so the filter lists the three of them.
    QCOMPARE(list->rowCount(), 3);
    list->Command3->click();
    auto* dialog = list->findChild<Art06Resa*>(u"art06resa"_s);
    QVERIFY(dialog);
    // Enter in the box confirms.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->giorniw->setFocus();
    QTest::keyClick(dialog->giorniw, Qt::Key_Return);
    // Each title now has its stock of 5 as proposal and no longer meets the =0 filter, so the list
    // is empty once it is read again.
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(msgs_.shown.size(), 0);
    QCOMPARE(qtares(u"A"_s), 5);
}

void TestReorderWindows::snapshotOfTheListedTitles()
{
    Database& db = inst_->db();
    run(db, u"UPDATE articoli SET editore = 'SCELTO', qgia = 2, valgia = :v WHERE codart = 'A'"_s,
        {{u"v"_s, QVariant::fromValue(Currency::fromWhole(12))}});
    // With no stock C is in the list but not in the count, so the snapshot below covers A alone.
    run(db, u"UPDATE articoli SET editore = 'SCELTO', qgia = 0 WHERE codart = 'C'"_s);
    Art06* list = searchList({{u"des_editore_filtro"_s, u"SCELTO"_s}});
    QCOMPARE(list->Command4->text(), u"Registra Inventario"_s);
    list->Command4->click();
    Query q = run(db, u"SELECT codutente, nrtitoli, giacenza, valpc, valcos, tipo, dataor FROM invtot"_s);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 2);
    // Stock 2 at a price of 10 gives 20; the cost is the valgia of 12 taken as it stands.
    QCOMPARE(currencyFromVariant(q.value(3)), Currency::fromWhole(20));
    QCOMPARE(currencyFromVariant(q.value(4)), Currency::fromWhole(12));
    QCOMPARE(q.value(5).toString(), u"PARZIALE"_s);
    QCOMPARE(dateFromVariant(q.value(6)), QDate(2026, 6, 30));
    QVERIFY(!q.next());
    // The list is closed first, so that the next search opens with its own empty criteria.
    list->close();
    // Without criteria the snapshot covers all titles, and its type becomes TOTALE.
    searchList({})->Command4->click();
    QCOMPARE(value(u"SELECT tipo FROM invtot WHERE tipo <> 'PARZIALE'"_s).toString(), u"TOTALE"_s);
}

void TestReorderWindows::titleGoesOnlyToItsOpener()
{
    // Both receivers stay open through the loop, so a title sent to the wrong one would show up in
    // its list.
    auto* first = static_cast<Receiver*>(registry_->open(u"ricevente1"_s));
    auto* second = static_cast<Receiver*>(registry_->open(u"ricevente2"_s));
    for (Receiver* opener : {first, second}) {
        TitleRoute route;
        route.modo_ricerca_art = TitleRoute::Mode::Gestione;
        // The way back belongs to the window that opens this search, not to whichever receiver was
        // opened last.
        route.target = opener->handBack();
        OpenRequest r;
        r.route = route;
        auto* search = qobject_cast<Lis01*>(registry_->open(u"lis01"_s, r));
        search->codw->setText(u"C"_s);
        // Runs the search, which opens art06 and passes the route on to it.
        search->selez();
        auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
        QVERIFY(list);
        list->flex1->setFocus();
        QTest::keyClick(list->flex1, Qt::Key_Return);
        // Once the title is delivered, the list and the search behind it both close.
        QVERIFY(!isOpen(u"art06"_s));
        QVERIFY(!isOpen(u"lis01"_s));
    }
    // One delivery each: the second round added nothing to the first receiver.
    QCOMPARE(first->got.size(), 1);
    QCOMPARE(second->got.size(), 1);
    QCOMPARE(first->got.first().text(u"codart"_s), u"C"_s);
    QVERIFY(!editor());
    // No receiver: the editor.
    auto* search = qobject_cast<Lis01*>(registry_->open(u"lis01"_s));
    search->codw->setText(u"C"_s);
    search->selez();
    auto* list = qobject_cast<Art06*>(registry_->find(u"art06"_s));
    list->flex1->setFocus();
    QTest::keyClick(list->flex1, Qt::Key_Return);
    QVERIFY(editor());
    QCOMPARE(editor()->cod_articolo(), u"C"_s);
    // The last search had no target, so the total stays at two although both receivers are still
    // open.
    QCOMPARE(first->got.size() + second->got.size(), 2);
}

void TestReorderWindows::closedReceiverGetsNothing()
{
    // A QPointer turns null when the window is deleted, which lets the test confirm that the
    // receiver is really gone.
    QPointer<Receiver> gone = static_cast<Receiver*>(registry_->open(u"ricevente1"_s));
    TitleRoute route;
    route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    route.target = gone->handBack();
    Art06* list = searchList({{u"cod_articolo"_s, u"C"_s}}, route);
    gone->close();
    // Closing alone may leave the object alive. The deletion is forced here so that Enter meets a
    // route whose target no longer exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    list->flex1->setFocus();
    QTest::keyClick(list->flex1, Qt::Key_Return);
    // The list still closes as after a delivery, without a prompt and without calling into the
    // deleted window.
    QVERIFY(!isOpen(u"art06"_s));
    QVERIFY(msgs_.shown.isEmpty());
}

// These tests use widgets, focus and key events, so they need a full QApplication.
QTEST_MAIN(TestReorderWindows)
#include "tst_reorderwindows.moc"
