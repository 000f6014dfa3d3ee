// The chart of accounts: the level chooser, the three lists with their
// searches and deletions, and the three editors.

#include "accounting/chartedit.h"
#include "accounting/chartlists.h"
#include "accounting/pco03.h"
#include "ledgerfixture.h"
#include "ui/entrymanners.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::StringLiterals;

// Drives the chart-of-accounts windows as a user would and checks both what the widgets show and
// what ends up in pconti. init() seeds the same small chart before each test or data row, so no
// test leans on another's leftovers. Windows are opened by name and, when one window opens
// another, the second is looked up in registry_. Questions and refusals are recorded in msgs_, and
// a test that wants Yes puts it in msgs_.answers before the click that asks.
class TestChart : public QObject, LedgerFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chooserOpensTheLevelsList_data();
    void chooserOpensTheLevelsList();
    void subAccountListAndSearches();
    void accountListSearchOrder();
    void groupList();
    void takenRowGoesToTheEditor();
    void goingBack();
    void deletion_data();
    void deletion();
    void subAccountSaveChecks_data();
    void subAccountSaveChecks();
    void subAccountProposalAndSave();
    void accountEditor();
    void groupEditor();

private:
    QStringList listed(RecordListWindow* w, const char* field = "descrizione");
    ChartList* list(const char* name) { return open<ChartList>(name); }
    // Reads one column of one row of company 1. The column name is spliced into the SQL because a
    // bound value cannot stand for a column, so pass literals only. Zeros address the upper
    // levels: (40, 11, 0) is an account, (60, 0, 0) a group.
    QVariant chart(int g, int c, int s, const char* column)
    {
        return value(u"SELECT %1 FROM pconti WHERE codutente = 1 AND gruppo = :g AND conto = :c AND sottoco = :s"_s
                         .arg(QString::fromLatin1(column)),
                     {{u"g"_s, g}, {u"c"_s, c}, {u"s"_s, s}});
    }
    // The box with the cursor (an editable combo's, not its inner line).
    static QString focusName(QWidget* w)
    {
        // An editable combo hands the focus to its inner line edit, so the step up to the parent
        // is what yields a name such as DBCombo1. With no focus at all the result is an empty
        // string, and the comparison fails instead of crashing.
        QWidget* f = w->focusWidget();
        if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
        return f ? f->objectName() : QString();
    }
    // Picks an entry by its text as a user's choice. QVERIFY2 returns from this helper only: if
    // the text is not in the combo, the failure is recorded but the calling test carries on.
    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        combo->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so it is emitted by hand for the windows that listen to it.
        emit combo->activated(i);
    }
};

void TestChart::initTestCase()
{
    EntryManners::install(*qApp);
}

void TestChart::init()
{
    // QSKIP here leaves the test out with the reason shown, rather than failing it, when the
    // ledger cannot be started.
    if (!startLedger()) QSKIP(qPrintable(skipReason()));
    group(12, u"CREDITI"_s);
    group(40, u"DEBITI"_s);
    account(12, 10, u"CLIENTI"_s);
    account(12, 30, u"CASSA E BANCHE"_s);
    account(40, 10, u"FORNITORI"_s);
    sub(12, 30, 1, u"CASSA CONTANTI"_s);
    // The apostrophe is deliberate test data: the search for "L'A" has to get through the list's
    // query with it.
    sub(12, 30, 2, u"L'ACQUA BANCA"_s);
    // Kinds C and F mark the customer and supplier rows. They stay out of the sub-account list as
    // it opens and appear once a search has been emptied.
    sub(12, 10, 7, u"ROSSI MARIO"_s, u"C"_s);
    sub(40, 10, 3, u"MESSAGGERIE"_s, u"F"_s);
    // Number 120 leaves a gap after 2, so a proposal of 121 shows that the highest number counts,
    // and a sort by number can be told from a sort by text.
    sub(12, 30, 120, u"ZETA SPESE"_s);
    // Another company of the same database.
    group(12, u"ALTRI CREDITI"_s, 2);
    // ANTONIO would sort first in the sub-account list, so a list that forgot to filter by company
    // fails at its first row.
    sub(12, 30, 5, u"ANTONIO DI BETA"_s, u"E"_s, 2);
}

void TestChart::cleanup()
{
    stop();
}

// Collects one field in the order of the rows, so a single comparison checks contents, order and
// count together.
QStringList TestChart::listed(RecordListWindow* w, const char* field)
{
    QStringList out;
    for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QString::fromLatin1(field)).toString());
    return out;
}

void TestChart::chooserOpensTheLevelsList_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("heading");
    // The headings are compared exactly, including the blank that closes the first two and is
    // absent from the third.
    QTest::newRow("sub-accounts, as it opens") << 3 << "pco02" << "S O T T O C O N T I ";
    QTest::newRow("accounts") << 2 << "pco02c" << "C O N T I ";
    QTest::newRow("groups") << 1 << "pco02g" << "G R U P P I";
}

void TestChart::chooserOpensTheLevelsList()
{
    QFETCH(int, option);
    QFETCH(QString, list);
    QFETCH(QString, heading);
    auto* w = open<Pco03>("pco03");
    QCOMPARE(w->windowTitle(), u"Piano dei Conti"_s);
    QVERIFY(w->Option3->isChecked());
    QCOMPARE(w->Label4->text(), u"ALFA"_s);
    (option == 1 ? w->Option1 : option == 2 ? w->Option2 : w->Option3)->setChecked(true);
    w->Command1->click();
    QVERIFY(!isOpen(u"pco03"_s));
    // dynamic_cast gives null both for a null pointer and for a window of another class, so the
    // one QVERIFY below covers either case.
    auto* l = dynamic_cast<ChartList*>(registry_->find(list));
    QVERIFY(l);
    QCOMPARE(l->Label1->text(), heading);
    QCOMPARE(l->windowTitle(), u"Gestione Piano dei Conti"_s);
    QCOMPARE(l->deslisw->text(), u"ALFA"_s);
}

void TestChart::subAccountListAndSearches()
{
    ChartList* w = list("pco02");
    // Opened on the sub-accounts made by hand, by description, of this company only.
    QCOMPARE(listed(w), (QStringList{u"CASSA CONTANTI"_s, u"L'ACQUA BANCA"_s, u"ZETA SPESE"_s}));
    QLineEdit* ricw = w->searchBox(u"ricw"_s);
    // Typing and erasing leaves the box as empty as at the start, but the list now differs from
    // the opening one: it has been through a search.
    QTest::keyClicks(ricw, u"x"_s);
    QTest::keyClick(ricw, Qt::Key_Backspace);
    // An emptied search lists every origin.
    QCOMPARE(listed(w), (QStringList{u"CASSA CONTANTI"_s, u"L'ACQUA BANCA"_s, u"MESSAGGERIE"_s, u"ROSSI MARIO"_s,
                                     u"ZETA SPESE"_s}));
    // The search is a starting point, not a filter: from "L'A" onwards come L'ACQUA BANCA,
    // MESSAGGERIE, ROSSI MARIO and ZETA SPESE, and only CASSA CONTANTI falls before it.
    type(ricw, u"L'A"_s);
    QCOMPARE(listed(w).first(), u"L'ACQUA BANCA"_s);
    QCOMPARE(listed(w).size(), 4);
    // A number in the group box: from that group, in key order.
    QLineEdit* pivaw = w->searchBox(u"pivaw"_s);
    type(pivaw, u"12"_s);
    // The full keys explain the order: 12/10/7, then 12/30/1, 12/30/2 and 12/30/120, then 40/10/3.
    QCOMPARE(listed(w, "sottoco"), (QStringList{u"7"_s, u"1"_s, u"2"_s, u"120"_s, u"3"_s}));
    // There is no group 13; the list starts at the next one present, 40, which has the single
    // sub-account 3.
    type(pivaw, u"13"_s);
    QCOMPARE(listed(w, "sottoco"), QStringList{u"3"_s});
    // A text: from that group description.
    type(pivaw, u"GRUPPO 4"_s);
    // The seeded sub-accounts hold group descriptions of the form "GRUPPO 12", not CREDITI.
    // "GRUPPO 40" comes after "GRUPPO 4" and "GRUPPO 12" before it, so one row is left.
    QCOMPARE(listed(w, "sottoco"), QStringList{u"3"_s});
    // The code box: emptied it shows "0" and lists the whole level by number.
    QLineEdit* codw = w->searchBox(u"codw"_s);
    type(codw, u"7"_s);
    // The comparison is numeric. As text, "120" would come before "7" and drop out.
    QCOMPARE(listed(w, "sottoco"), (QStringList{u"7"_s, u"120"_s}));
    QTest::keyClick(codw, Qt::Key_Backspace);
    QCOMPARE(codw->text(), u"0"_s);
    QCOMPARE(listed(w, "sottoco"), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"7"_s, u"120"_s}));
    type(w->searchBox(u"indw"_s), u"CONTO 3"_s);
    // Again by text on the stored copies: "CONTO 10" sorts before "CONTO 3" and "CONTO 30" after
    // it, which leaves the three rows of account 30.
    QCOMPARE(listed(w, "sottoco"), (QStringList{u"1"_s, u"2"_s, u"120"_s}));
    // Enter walks the boxes to "Visualizza/Modifica".
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), pivaw);
    QTest::keyClick(codw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->Command4);
}

void TestChart::accountListSearchOrder()
{
    ChartList* w = list("pco02c");
    QCOMPARE(listed(w), (QStringList{u"CASSA E BANCHE"_s, u"CLIENTI"_s, u"FORNITORI"_s}));
    QCOMPARE(w->flex1->model()->headerData(1, Qt::Horizontal).toString(), u"Conto"_s);
    type(w->searchBox(u"codw"_s), u"30"_s);
    // Both accounts numbered 10 fall below 30, so one row remains and row 0 is certain to be
    // 12/30.
    QCOMPARE(listed(w), QStringList{u"CASSA E BANCHE"_s});
    // After a search the group's description stands second; a row still gives its key.
    QCOMPARE(w->flex1->model()->headerData(1, Qt::Horizontal).toString(), u"desgru"_s);
    // The key is asked for by field name because the column positions have just moved; reading
    // column 1 as the account would now give a description.
    w->selectRow(0);
    QCOMPARE(w->selectedKey()->value(u"gruppo"_s).toInt(), 12);
    QCOMPARE(w->selectedKey()->value(u"conto"_s).toInt(), 30);
    w->Command4->click();
    auto* e = dynamic_cast<ChartNodeEditor*>(registry_->find(u"pco01c"_s));
    QVERIFY(e);
    QCOMPARE(e->codicew->text(), u"30"_s);
    QCOMPARE(e->descriw->text(), u"CASSA E BANCHE"_s);
    // The combo shows the group's own description, CREDITI, while the seeded account rows carry
    // "GRUPPO 12" as their copy. The sub-account editor, tested further down, shows the copy.
    QCOMPARE(e->DBCombo1->currentText(), u"CREDITI"_s);
}

void TestChart::groupList()
{
    ChartList* w = list("pco02g");
    QCOMPARE(listed(w), (QStringList{u"CREDITI"_s, u"DEBITI"_s}));
    // As with the sub-accounts, a number that does not exist starts the list at the next one: 13
    // leads to group 40.
    type(w->searchBox(u"codw"_s), u"13"_s);
    QCOMPARE(listed(w), QStringList{u"DEBITI"_s});
    // Enter on a row opens its group.
    w->flex1->setFocus();
    // Row 0 is DEBITI now that the search has shortened the list; in the opening list it would be
    // CREDITI.
    w->flex1->selectRow(0);
    QTest::keyClick(w->flex1, Qt::Key_Return);
    auto* e = dynamic_cast<ChartNodeEditor*>(registry_->find(u"pco01g"_s));
    QVERIFY(e);
    QCOMPARE(e->codicew->text(), u"40"_s);
    QCOMPARE(e->descriw->text(), u"DEBITI"_s);
}

void TestChart::takenRowGoesToTheEditor()
{
    ChartList* w = list("pco02c");
    // Nothing taken: the level's message, nothing opened.
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un Conto ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(!isOpen(u"pco01c"_s));
    ChartList* s = list("pco02");
    // The sub-account list takes the grid's current row; none, its own message.
    s->flex1->setCurrentIndex(QModelIndex());
    s->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un Sottoconto ..."_s);
    // Row 1 by description is L'ACQUA BANCA, number 2.
    s->flex1->selectRow(1);
    s->Command4->click();
    auto* e = dynamic_cast<Pco01*>(registry_->find(u"pco01"_s));
    QVERIFY(e);
    QCOMPARE(e->codicew->text(), u"2"_s);
    QCOMPARE(e->descriw->text(), u"L'ACQUA BANCA"_s);
    QCOMPARE(e->tipow->text(), u"P"_s);
    QCOMPARE(e->DBCombo1->currentText(), u"GRUPPO 12"_s);
    QCOMPARE(e->DBCombo2->currentText(), u"CONTO 30"_s);
    // "Nuovo" opens the editor empty, whatever was taken.
    s->Command2->click();
    QVERIFY(e->codicew->text().isEmpty());
    QVERIFY(e->descriw->text().isEmpty());
    QVERIFY(e->DBCombo1->currentText().isEmpty());
}

void TestChart::goingBack()
{
    // The exit button brings back the chooser on the sub-accounts.
    ChartList* w = list("pco02g");
    w->Cmdesc->click();
    QVERIFY(!isOpen(u"pco02g"_s));
    auto* chooser = dynamic_cast<Pco03*>(registry_->find(u"pco03"_s));
    QVERIFY(chooser);
    QVERIFY(chooser->Option3->isChecked());
    // The chooser is closed between the steps; left open, it would make the next isOpen() true
    // whatever the list did.
    chooser->close();
    // The account list's close box does the same; the sub-account list's leaves no chooser.
    list("pco02c")->close();
    QVERIFY(isOpen(u"pco03"_s));
    registry_->find(u"pco03"_s)->close();
    list("pco02")->close();
    QVERIFY(!isOpen(u"pco03"_s));
    list("pco02")->Cmdesc->click();
    QVERIFY(isOpen(u"pco03"_s));
    // An account editor closed shows its list again.
    registry_->find(u"pco03"_s)->close();
    // Command6 closes the editor here, whereas on the lists Command6 is the deletion button.
    open<ChartNodeEditor>("pco01c")->Command6->click();
    QVERIFY(isOpen(u"pco02c"_s));
}

void TestChart::deletion_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");          // the row taken, in the list as it opens
    QTest::addColumn<QString>("uses");     // what keeps it: "", "journal", "below"
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("refusal");
    const QString sub = u"Questo Sottoconto non può essere eliminato perchè è movimentato  ..."_s;
    // The group list refuses with this same account wording, so the group rows below use it too.
    const QString acc = u"Questo conto non può essere eliminato perchè è movimentato  ..."_s;
    // Row 2 by description is ZETA SPESE, 12/30/120, which no journal row mentions unless the test
    // adds one.
    QTest::newRow("sub-account unused") << "pco02" << 2 << "" << true << "";
    QTest::newRow("sub-account with a journal row") << "pco02" << 2 << "journal" << false << sub;
    QTest::newRow("account with sub-accounts") << "pco02c" << 0 << "" << false << acc;
    // Row 2 is FORNITORI, 40/10. The test first removes its sub-account, so that nothing below it
    // stands in the way.
    QTest::newRow("account unused") << "pco02c" << 2 << "" << true << "";
    QTest::newRow("account with a journal row") << "pco02c" << 2 << "journal" << false << acc;
    QTest::newRow("group with accounts") << "pco02g" << 1 << "" << false << acc;
    // With "journal-only" the test also removes the accounts of the group, so the journal row
    // alone has to hold the group back.
    QTest::newRow("group with a journal row") << "pco02g" << 1 << "journal-only" << false << acc;
}

void TestChart::deletion()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, uses);
    QFETCH(bool, deleted);
    QFETCH(QString, refusal);
    // sottoco <> 0 spares the account and group rows, whose sub-account number is 0. This must run
    // before the list opens, since "before" is read from the opened list.
    if (list == u"pco02c" && row == 2) run(db(), u"DELETE FROM pconti WHERE codutente = 1 AND gruppo = 40 AND sottoco <> 0"_s);
    if (uses == u"journal-only") run(db(), u"DELETE FROM pconti WHERE codutente = 1 AND gruppo = 40 AND stato <> 'G'"_s);
    // Covers "journal" and "journal-only" alike and posts to 40/10. For the sub-account list this
    // entry uses number 120 under another account, and the next line adds the one on 12/30/120
    // itself.
    if (uses.startsWith(u"journal")) journalRow(QDate(2026, 3, 1), 1, 1, 40, 10, list == u"pco02" ? 120 : 3);
    if (list == u"pco02" && uses == u"journal") journalRow(QDate(2026, 3, 1), 1, 2, 12, 30, 120);
    auto* w = open<ChartList>(list.toLatin1().constData());
    const QStringList before = listed(w);
    // Both selections are needed for one test to serve all three lists: the sub-account list takes
    // the grid's current row, the others the row marked through the window.
    w->flex1->selectRow(row);
    w->selectRow(row);
    // "No" deletes nothing.
    w->Command6->click();
    QCOMPARE(listed(w), before);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    msgs_.answers = {Msg::AnswerYes};
    w->Command6->click();
    if (deleted) {
        QCOMPARE(listed(w).size(), before.size() - 1);
        return;
    }
    QCOMPARE(msgs_.lastPrompt(), refusal);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(listed(w), before);
}

void TestChart::subAccountSaveChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row spoils one field and keeps the rest valid, so the message can only come from that
    // field. The "no group" row leaves out the account as well, to show which of the two is
    // checked first.
    QTest::newRow("empty code") << "" << "X" << "P" << true << true
                                << "Attenzione !!!,Il sottoconto non può essere zero !!!" << "codicew";
    QTest::newRow("not a number") << "abc" << "X" << "P" << true << true
                                  << "Attenzione !!!,Il sottoconto deve essere un numero intero di sei cifre al massimo !!!"
                                  << "codicew";
    QTest::newRow("no description") << "5" << "" << "P" << true << true
                                    << "Attenzione !!!,Inserire la descrizione del sottoconto !!!" << "descriw";
    QTest::newRow("wrong kind") << "5" << "X" << "X" << true << true << "Attenzione !!!,Inserire solo P,C,R o D !!!"
                                << "tipow";
    QTest::newRow("no group: the group first") << "5" << "X" << "P" << false << false
                                               << "Attenzione !!!,Il gruppo non può essere zero !!!" << "DBCombo1";
    QTest::newRow("no account") << "5" << "X" << "P" << true << false
                                << "Attenzione !!!,Il conto non può essere zero !!!" << "DBCombo2";
}

void TestChart::subAccountSaveChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QString, kind);
    QFETCH(bool, group);
    QFETCH(bool, account);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto* w = open<Pco01>("pco01");
    // The combos come before the code, because choosing a group and account proposes a number that
    // would overwrite the one under test.
    if (group) choose(w->DBCombo1, u"CREDITI"_s);
    if (account) choose(w->DBCombo2, u"CASSA E BANCHE"_s);
    w->codicew->setText(code);
    w->descriw->setText(description);
    w->tipow->setText(kind);
    // Counts the rows of the whole table, every company and level included, so a row written under
    // a wrong key would also be noticed.
    const qint64 rows = value(u"SELECT COUNT(*) FROM pconti"_s).toLongLong();
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(msgs_.shown.last().style, 16);
    QCOMPARE(focusName(w), focus);
    // An empty code is turned into "0" by the attempt to save, which fits the message that it
    // cannot be zero.
    if (code.isEmpty()) QCOMPARE(w->codicew->text(), u"0"_s);
    // Nothing written, everything kept.
    QCOMPARE(value(u"SELECT COUNT(*) FROM pconti"_s).toLongLong(), rows);
    QCOMPARE(w->descriw->text(), description);
}

void TestChart::subAccountProposalAndSave()
{
    auto* w = open<Pco01>("pco01");
    // A lower-case kind turns upper-case as it is typed.
    QTest::keyClicks(w->tipow, u"r"_s);
    QCOMPARE(w->tipow->text(), u"R"_s);
    // The next number of the pair counts the customers' sub-accounts too.
    choose(w->DBCombo1, u"CREDITI"_s);
    // gruppow and contow hold the numbers behind the descriptions chosen in the combos: CREDITI
    // gives 12, CLIENTI gives 10.
    QCOMPARE(w->gruppow->text(), u"12"_s);
    choose(w->DBCombo2, u"CLIENTI"_s);
    QCOMPARE(w->contow->text(), u"10"_s);
    // The highest number under 12/10 is ROSSI MARIO's 7, so 8 is proposed; under 12/30 it is 120,
    // so 121 follows and the gap after 2 is not filled.
    QCOMPARE(w->codicew->text(), u"8"_s);
    choose(w->DBCombo2, u"CASSA E BANCHE"_s);
    QCOMPARE(w->codicew->text(), u"121"_s);
    w->descriw->setText(u"NUOVA CASSA"_s);
    w->Command4->click();
    QCOMPARE(chart(12, 30, 121, "descrizione").toString(), u"NUOVA CASSA"_s);
    QCOMPARE(chart(12, 30, 121, "clifo").toString(), u"E"_s);
    // A new row takes the descriptions chosen in the combos, CREDITI and CASSA E BANCHE, unlike
    // the seeded "GRUPPO 12" and "CONTO 30".
    QCOMPARE(chart(12, 30, 121, "desgru").toString(), u"CREDITI"_s);
    QCOMPARE(chart(12, 30, 121, "descon").toString(), u"CASSA E BANCHE"_s);
    QCOMPARE(chart(12, 30, 121, "tipo").toString(), u"R"_s);
    // Ready for the next one of the same pair.
    QCOMPARE(w->codicew->text(), u"122"_s);
    QVERIFY(w->descriw->text().isEmpty());
    QVERIFY(w->tipow->text().isEmpty());
    QCOMPARE(w->gruppow->text(), u"12"_s);
    // An existing code of the pair is rewritten without a question, becoming one made here.
    choose(w->DBCombo2, u"CLIENTI"_s);
    // Typed after the account is chosen, since that choice puts the proposed number in the box.
    w->codicew->setText(u"7"_s);
    w->descriw->setText(u"ROSSI MARIO SRL"_s);
    w->tipow->setText(u"P"_s);
    // Emptied so that the check after the click proves this save showed no message at all.
    msgs_.shown.clear();
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(chart(12, 10, 7, "descrizione").toString(), u"ROSSI MARIO SRL"_s);
    QCOMPARE(chart(12, 10, 7, "clifo").toString(), u"E"_s);
    // The rewrite changes the description and clifo but keeps the stored copy "CONTO 10", although
    // the combo reads CLIENTI.
    QCOMPARE(chart(12, 10, 7, "descon").toString(), u"CONTO 10"_s);
    // Enter walks code, description, kind, then saves.
    w->codicew->setFocus();
    QTest::keyClick(w->codicew, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->descriw);
}

void TestChart::accountEditor()
{
    auto* w = open<ChartNodeEditor>("pco01c");
    QCOMPARE(w->codicew->text(), u"0"_s);
    // A group chosen proposes its next account.
    choose(w->DBCombo1, u"DEBITI"_s);
    // Group 40 has only account 10, so the next is 11.
    QCOMPARE(w->codicew->text(), u"11"_s);
    // The group is renamed after it was chosen, while the combo was filled with DEBITI. The long
    // text found in the saved account therefore comes from pconti at the time of saving. conto = 0
    // limits the change to the group's own row.
    run(db(), u"UPDATE pconti SET descrizione = :d WHERE codutente = 1 AND gruppo = 40 AND conto = 0"_s,
        {{u"d"_s, u"DEBITI VERSO FORNITORI E ALTRI CREDITORI 40"_s}});
    w->descriw->setText(u"ERARIO"_s);
    w->Command4->click();
    QCOMPARE(chart(40, 11, 0, "stato").toString(), u"C"_s);
    QCOMPARE(chart(40, 11, 0, "descon").toString(), u"ERARIO"_s);
    // The group's description as an account keeps it: 35 characters.
    QCOMPARE(chart(40, 11, 0, "desgru").toString(), u"DEBITI VERSO FORNITORI E ALTRI CRED"_s);
    QVERIFY(w->codicew->text().isEmpty());
    QVERIFY(w->descriw->text().isEmpty());
    // An account that is there: a question; No leaves it and empties the boxes.
    w->codicew->setText(u"11"_s);
    w->descriw->setText(u"CAMBIATO"_s);
    // No answer is queued, so the question counts as a No.
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione !!! Questo Conto già esiste.Confermi l'aggiornamneto  ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));
    QCOMPARE(chart(40, 11, 0, "descrizione").toString(), u"ERARIO"_s);
    QVERIFY(w->codicew->text().isEmpty());
    // Code 0: refused, both boxes emptied.
    w->codicew->setText(u"0"_s);
    w->descriw->setText(u"X"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione !!! Codice Conto errato ..."_s);
    QVERIFY(w->descriw->text().isEmpty());
    // A new account of no group gets a blank group description.
    w->close();
    auto* fresh = open<ChartNodeEditor>("pco01c");
    fresh->codicew->setText(u"55"_s);
    fresh->descriw->setText(u"SENZA GRUPPO"_s);
    fresh->Command4->click();
    QCOMPARE(chart(0, 55, 0, "stato").toString(), u"C"_s);
    // Trimmed first, so an empty text and one of blanks both pass.
    QVERIFY(chart(0, 55, 0, "desgru").toString().trimmed().isEmpty());
}

void TestChart::groupEditor()
{
    // Opened before the editor so that it stands behind it during the save and its refresh can be
    // checked.
    ChartList* l = list("pco02g");
    auto* w = open<ChartNodeEditor>("pco01g");
    w->codicew->setText(u"60"_s);
    w->descriw->setText(u"RICAVI"_s);
    w->Command4->click();
    QCOMPARE(chart(60, 0, 0, "stato").toString(), u"G"_s);
    QCOMPARE(chart(60, 0, 0, "desgru").toString(), u"RICAVI"_s);
    // A group stores a single blank, not an empty text, in the fields it does not use.
    QCOMPARE(chart(60, 0, 0, "descon").toString(), u" "_s);
    QCOMPARE(chart(60, 0, 0, "tipo").toString(), u" "_s);
    // The list behind reads its rows again.
    QCOMPARE(listed(l), (QStringList{u"CREDITI"_s, u"DEBITI"_s, u"RICAVI"_s}));
    // Saved again: the question; Yes rewrites it, leaving its accounts' copies alone.
    w->codicew->setText(u"12"_s);
    w->descriw->setText(u"CREDITI DIVERSI"_s);
    msgs_.answers = {Msg::AnswerYes};
    w->Command4->click();
    QCOMPARE(msgs_.shown.last().prompt, u"Attenzione !!! Questo Gruppo già esiste.Confermi l'aggiornamneto  ..."_s);
    QCOMPARE(chart(12, 0, 0, "descrizione").toString(), u"CREDITI DIVERSI"_s);
    // Account 12/10 keeps its old copy: renaming a group does not reach the rows below it.
    QCOMPARE(chart(12, 10, 0, "desgru").toString(), u"GRUPPO 12"_s);
    w->descriw->clear();
    w->codicew->setText(u"70"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione !!! Descrizione Gruppo non può essere blanks ..."_s);
    // The refusal empties the code as well, so 70 has to be typed again along with the
    // description.
    QVERIFY(w->codicew->text().isEmpty());
}

// Supplies main(). The class and its Q_OBJECT live in a .cpp file, so the moc output has to be
// included after the class definition.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
