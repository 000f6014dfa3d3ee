// The journal's windows: the selection pco04, the list pco05 and the entry
// window pco06 with its presets, entry manners, row choice, deletions and
// closing; and the main menu's items that open them.

#include "accounting/journal.h"
#include "accounting/lookups.h"
#include "accounting/pco04.h"
#include "accounting/pco05.h"
#include "accounting/pco06.h"
#include "db/claim.h"
#include "ledgerfixture.h"
#include "shell/mainmenu.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 3, 20);

const MenuItem* menuItem(const QString& name)
{
    for (const MainMenu& m : mainMenus())
        for (const MenuItem& i : m.items)
            if (i.name == name) return &i;
    return nullptr;
}

} // namespace

class TestJournalWindows : public QObject, LedgerFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { stop(); }
    void menuItems();
    void newRegistrationPresets();
    void saveBothSides();
    void oneSideAndClosing();
    void amountChecks_data();
    void amountChecks();
    void amountTypedWithADot();
    void entryManners();
    void lookupsFillTheSides();
    void rowChoiceAndDeletions();
    void placementOfALongList_data();
    void placementOfALongList();
    void openedBySettlement();
    void anotherRegistrationReloads();
    void replacedRegistration_data();
    void replacedRegistration();
    void lastRowDeletedMakesANewOne();
    void selectionPresets();
    void selectionChecks();
    void selectionOpensTheEntryWindow();
    void listAndItsDeletion();

private:
    Pco06* entry(int number = 0, QDate date = kToday, const Accounting::Journal::Opening& more = {})
    {
        Accounting::Journal::Opening o = more;
        o.num_pnota = number;
        o.data_registrazione = date;
        return open<Pco06>("pco06", o.toValues());
    }
    void chart()
    {
        sub(40, 10, 1, u"MESSAGGERIE"_s, u"F"_s);
        sub(40, 10, 2, u"NORD LIBRI"_s, u"F"_s);
        sub(12, 30, 1, u"CASSA CONTANTI"_s);
        sub(12, 10, 7, u"ROSSI MARIO"_s, u"C"_s);
        App::seedCodeTables(db());
    }
    static void enter(QWidget* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
};

void TestJournalWindows::initTestCase()
{
    EntryManners::install(*qApp);
}

void TestJournalWindows::init()
{
    if (!startLedger()) QSKIP(qPrintable(skipReason()));
    chart();
}

void TestJournalWindows::menuItems()
{
    // "Piano dei Conti" opens the chooser as it is; "Prima Nota" wants a company.
    const MenuItem* chart = menuItem(u"piano_co"_s);
    QVERIFY(chart && registry_->has(chart->action.window));
    QCOMPARE(chart->action.window, u"pco03"_s);
    QVERIFY(!chart->action.companyRequired);
    const MenuItem* journal = menuItem(u"gesmagz"_s);
    QVERIFY(journal && registry_->has(journal->action.window));
    QCOMPARE(journal->action.window, u"pco04"_s);
    QVERIFY(journal->action.companyRequired);
}

void TestJournalWindows::newRegistrationPresets()
{
    // A day with registrations 1 to 3 (a cash closing's among them): the next is 4.
    journalRow(kToday, 1, 1, 40, 10, 1);
    journalRow(kToday, 2, 1, 40, 10, 1);
    journalRow(kToday, 3, 1, 12, 30, 1, {{u"tipodoc"_s, u"INCASSO"_s}});
    Pco06* w = entry();
    QVERIFY(w->windowTitle().startsWith(u"Prima Nota non Iva  1  ALFA"_s));
    QVERIFY(w->windowTitle().endsWith(u"  2026"_s));
    QCOMPARE(w->numerw->text(), u"4"_s);
    QCOMPARE(w->dataw->text(), u"20/03/2026"_s);
    QVERIFY(w->dataw->isReadOnly());
    QCOMPARE(w->dtdocw->text(), u"20/03/2026"_s);
    QCOMPARE(w->causaw->text(), u"0"_s);
    // Debit: the suppliers' account with sub-account 1; credit: the cash account.
    QCOMPARE((QStringList{w->grdw->text(), w->codw->text(), w->sodw->text(), w->desdw->text()}),
             (QStringList{"40", "10", "1", "MESSAGGERIE"}));
    QCOMPARE((QStringList{w->graw->text(), w->coaw->text(), w->soaw->text(), w->desaw->text()}),
             (QStringList{"12", "30", "1", "CASSA CONTANTI"}));
    QCOMPARE(w->tipo_mov_pnota(), u"F"_s);
    QCOMPARE(w->rowCount(), 0);
    QCOMPARE(w->nrigaw->text(), u"1"_s);
    QCOMPARE(w->totdaw->text(), u"0,00"_s);
    QCOMPARE(w->diffew->text(), u"0,00"_s);
    QVERIFY(!w->Command3->isEnabled());
    // Nothing is written until a save.
    w->close();
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 3);
}

void TestJournalWindows::saveBothSides()
{
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    QCOMPARE(w->numerw->text(), u"1"_s);
    // Another workstation saves number 1 of the day meanwhile: this one takes 2 and shows it.
    journalRow(kToday, 1, 1, 40, 10, 1);
    type(w->importaw, u"100,00"_s);
    w->Command5->click();
    QCOMPARE(w->numerw->text(), u"2"_s);
    QCOMPARE(w->registration().number, 2);
    QCOMPARE(w->rowCount(), 2);
    QCOMPARE(w->cell(0, u"da"_s).toString(), u"D"_s);
    QCOMPARE(w->cell(1, u"da"_s).toString(), u"A"_s);
    QCOMPARE(w->totdaw->text(), u"100,00"_s);
    QCOMPARE(w->totavw->text(), u"100,00"_s);
    QCOMPARE(w->diffew->text(), u"0,00"_s);
    QCOMPARE(w->nrigaw->text(), u"3"_s);
    QVERIFY(w->importaw->text().isEmpty());
    QCOMPARE(w->focusWidget(), w->importaw);
    // The amount shows in the list the Italian way.
    QCOMPARE(w->DBGrid1->model()->index(0, 7).data().toString(), u"100,00"_s);
    // The rest stays for the next row; the window closes, balanced.
    QCOMPARE(w->sodw->text(), u"1"_s);
    w->Command2->click();
    QVERIFY(!isOpen(u"pco06"_s));
    QVERIFY(msgs_.shown.isEmpty());
}

void TestJournalWindows::oneSideAndClosing()
{
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    w->soaw->clear();
    w->desaw->clear();
    type(w->importaw, u"40"_s);
    w->Command5->click();
    QCOMPARE(w->rowCount(), 1);
    QCOMPARE(w->diffew->text(), u"40,00"_s);
    // Unbalanced: the button refuses to close.
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Dare/Avere non quadra ....."_s);
    QCOMPARE(msgs_.shown.last().style, 0);
    QVERIFY(isOpen(u"pco06"_s));
    // The close box says the same and closes.
    msgs_.shown.clear();
    w->close();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Dare/Avere non quadra ....."_s);
    QVERIFY(!isOpen(u"pco06"_s));
}

void TestJournalWindows::amountChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "ATTENZIONE !!!! Importo immesso  è zero ...";
    QTest::newRow("zero") << "0" << "ATTENZIONE !!!! Importo immesso  è zero ...";
    QTest::newRow("not an amount") << "1,2,3" << "ATTENZIONE !!!! Importo immesso non valido ...";
}

void TestJournalWindows::amountChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    w->importaw->setText(amount);
    w->nrdocw->setFocus();
    w->Command5->click();
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(msgs_.shown.last().style, 16);
    QCOMPARE(w->focusWidget(), w->importaw);
    QVERIFY(Form::isMarked(w->importaw));
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
}

void TestJournalWindows::amountTypedWithADot()
{
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    type(w->importaw, u"12.50"_s);
    QCOMPARE(w->importaw->text(), u"12,50"_s);
    w->Command5->click();
    QCOMPARE(cents(value(u"SELECT importod FROM pnota WHERE nriga = 1"_s)), 1250);
}

void TestJournalWindows::entryManners()
{
    Pco06* w = entry();
    // Day and month in "Data Doc." take this year.
    type(w->dtdocw, u"1503"_s);
    QCOMPARE(w->dtdocw->text(), u"15/03/2026"_s);
    // Enter walks the entry line.
    enter(w->nrdocw);
    QCOMPARE(w->focusWidget(), w->dtdocw);
    enter(w->annopaw);
    QCOMPARE(w->focusWidget(), w->importaw);
    enter(w->importaw);
    QCOMPARE(w->focusWidget(), w->notew);
    enter(w->datscaw);
    QCOMPARE(w->focusWidget(), w->notew);
    // A cause not in the table stays to be corrected; a known one moves on.
    w->causaw->setText(u"99"_s);
    enter(w->causaw);
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Causale inserita errata ....."_s);
    QCOMPARE(w->focusWidget(), w->causaw);
    w->causaw->setText(u"12"_s);
    enter(w->causaw);
    QCOMPARE(w->descauw->text(), u"Incasso"_s);
    QCOMPARE(w->focusWidget(), w->grdw);
    // An empty debit group skips to the credit side.
    w->grdw->clear();
    enter(w->grdw);
    QCOMPARE(w->focusWidget(), w->graw);
    // A sub-account the chart lacks is refused on Enter, its description emptied.
    w->grdw->setText(u"40"_s);
    w->sodw->setText(u"99"_s);
    enter(w->sodw);
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Sottoconto non presente in archivio ....."_s);
    QVERIFY(w->desdw->text().isEmpty());
    QCOMPARE(w->focusWidget(), w->sodw);
    w->sodw->setText(u"2"_s);
    enter(w->sodw);
    QCOMPARE(w->desdw->text(), u"NORD LIBRI"_s);
    QCOMPARE(w->focusWidget(), w->graw);
    w->soaw->setText(u"abc"_s);
    enter(w->soaw);
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Sottoconto non presente in archivio ....."_s);
    // The print of the registration.
    w->Command4->click();
    QVERIFY(isOpen(u"prt08"_s));
    registry_->find(u"prt08"_s)->close();
    // "Piano dei Conti" opens the chooser beside the entry window.
    w->Command10->click();
    QVERIFY(isOpen(u"pco03"_s));
    QVERIFY(isOpen(u"pco06"_s));
}

void TestJournalWindows::lookupsFillTheSides()
{
    Pco06* w = entry();
    // The credit side's lookup offers the class of the debit sub-account (a supplier's).
    QTest::keyClick(w->soaw, Qt::Key_F3);
    auto* l = dynamic_cast<Pco07a*>(registry_->find(u"pco07a"_s));
    QVERIFY(l);
    QCOMPARE(l->tipo_mov_pnota(), u"F"_s);
    QCOMPARE(l->rowCount(), 2);
    l->grid()->selectRow(1);
    QTest::keyClick(l->grid(), Qt::Key_Return);
    QCOMPARE((QStringList{w->graw->text(), w->coaw->text(), w->soaw->text(), w->desaw->text()}),
             (QStringList{"40", "10", "2", "NORD LIBRI"}));
    QCOMPARE(w->sodw->text(), u"1"_s);
    // The cause lookup fills the cause.
    QTest::keyClick(w->causaw, Qt::Key_F3);
    auto* causes = dynamic_cast<PickListWindow*>(registry_->find(u"pco08"_s));
    QVERIFY(causes);
    QTest::keyClicks(causes->nameBox(), u"Pag"_s);
    QTest::keyClick(causes->grid(), Qt::Key_Return);
    QCOMPARE(w->causaw->text(), u"5"_s);
    QCOMPARE(w->descauw->text(), u"Pagamento"_s);
}

void TestJournalWindows::rowChoiceAndDeletions()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    Pco06* w = entry();
    w->causaw->setText(u"12"_s);
    w->graw->setText(u"12"_s);
    w->coaw->setText(u"10"_s);
    w->soaw->setText(u"7"_s);
    w->numpaw->setText(u"F/12"_s);
    w->annopaw->setText(u"2026"_s);
    type(w->importaw, u"1234,5"_s);
    w->Command5->click();
    QCOMPARE(instalmentField(1, "pagato").toString(), u"Si"_s);
    // Choosing the credit row fills the credit side and empties the debit side.
    w->chooseRow(1);
    QVERIFY(w->Command3->isEnabled());
    // Shown as the box reads it back: a point in it would be the decimal sign.
    QCOMPARE(w->importaw->text(), u"1234,50"_s);
    QCOMPARE(w->soaw->text(), u"7"_s);
    QCOMPARE(w->desaw->text(), u"ROSSI MARIO"_s);
    QVERIFY(w->sodw->text().isEmpty());
    QCOMPARE(w->nrigaw->text(), u"2"_s);
    QCOMPARE(w->numpaw->text(), u"F/12"_s);
    // Saved again (its thousands dot read as such), it stays a credit row and settles once.
    w->Command5->click();
    QCOMPARE(w->cell(1, u"da"_s).toString(), u"A"_s);
    QCOMPARE(cents(instalmentField(1, "impsal")), 123450);
    // "Cancella riga" takes the settlement back.
    w->chooseRow(1);
    w->Command3->click();
    QCOMPARE(w->rowCount(), 1);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(w->importaw->text(), u"0"_s);
    QVERIFY(w->soaw->text().isEmpty());
    QVERIFY(!w->Command3->isEnabled());
    QCOMPARE(w->nrigaw->text(), u"2"_s);
    // The whole registration: a question with No as the default; No changes nothing.
    const Accounting::Journal::Registration reg = w->registration();
    w->Command6->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione  !!  Sei sicuro di voler Cancellare questa Prima Nota ?"_s);
    QCOMPARE(msgs_.shown.last().title, u"Cancellazione Prima Nota"_s);
    QCOMPARE(msgs_.shown.last().style, 4 + 16 + 256);
    QCOMPARE(w->rowCount(), 1);
    // Yes deletes it and refreshes the open list; closing weighs the totals shown before.
    auto* list = open<Pco05>("pco05");
    QCOMPARE(list->rowCount(), 1);
    w = entry(reg.number, reg.date);
    msgs_.answers = {Msg::AnswerYes};
    msgs_.shown.clear();
    w->Command6->click();
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Dare/Avere non quadra ....."_s);
    QVERIFY(!isOpen(u"pco06"_s));
}

void TestJournalWindows::placementOfALongList_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::newRow("16 rows: the first") << 16 << 0;
    QTest::newRow("17 rows: the last") << 17 << 16;
}

void TestJournalWindows::placementOfALongList()
{
    QFETCH(int, rows);
    QFETCH(int, current);
    for (int r = 1; r <= rows; ++r) journalRow(kToday, 7, r, 40, 10, 1, {{u"importod"_s, 10000}});
    Pco06* w = entry(7);
    QVERIFY(!w->isNew());
    QCOMPARE(w->numerw->text(), u"7"_s);
    QCOMPARE(w->rowCount(), rows);
    QCOMPARE(w->DBGrid1->currentIndex().row(), current);
    QCOMPARE(w->nrigaw->text(), QString::number(rows + 1));
    // The list is read-only: its rows change only through the entry line.
    QCOMPARE(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(w->nrdocw->text().isEmpty());
}

void TestJournalWindows::openedBySettlement()
{
    for (int i = 1; i <= 3; ++i) instalment(i, 7, u"F/12"_s, 2026, i, 5000, 15000);
    Accounting::Journal::Opening o;
    o.cod_causale = 12;
    o.dare = Accounting::Journal::Opening::Side{12, 30, 1};
    o.avere = Accounting::Journal::Opening::Side{12, 10, 7};
    o.numpa = u"F/12        "_s;
    o.annopa = 2026;
    o.importo = Currency::fromWhole(50);
    o.instalment = Documents::Instalment{3, 3};
    Pco06* w = entry(0, kToday, o);
    QCOMPARE((QStringList{w->grdw->text(), w->codw->text(), w->sodw->text(), w->desdw->text()}),
             (QStringList{"12", "30", "1", "CASSA CONTANTI"}));
    QCOMPARE((QStringList{w->graw->text(), w->coaw->text(), w->soaw->text(), w->desaw->text()}),
             (QStringList{"12", "10", "7", "ROSSI MARIO"}));
    QCOMPARE(w->causaw->text(), u"12"_s);
    QCOMPARE(w->descauw->text(), u"Incasso"_s);
    QCOMPARE(w->numpaw->text(), u"F/12"_s);
    QCOMPARE(w->annopaw->text(), u"2026"_s);
    QCOMPARE(w->importaw->text(), u"50,00"_s);
    QCOMPARE(w->dataw->text(), u"20/03/2026"_s);
    w->Command5->click();
    // The instalment handed is the one settled.
    QCOMPARE(instalmentField(3, "pagato").toString(), u"Si"_s);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
}

void TestJournalWindows::anotherRegistrationReloads()
{
    journalRow(kToday, 1, 1, 40, 10, 1, {{u"importod"_s, 10000}});
    journalRow(kToday, 2, 1, 40, 10, 1, {{u"importod"_s, 20000}});
    journalRow(kToday, 2, 2, 40, 10, 2, {{u"importod"_s, 30000}});
    Pco06* w = entry(1);
    QCOMPARE(w->rowCount(), 1);
    w->notew->setText(u"in corso"_s);
    // The same registration only comes to the front.
    QCOMPARE(entry(1), w);
    QCOMPARE(w->notew->text(), u"in corso"_s);
    QCOMPARE(entry(2), w);
    QCOMPARE(w->numerw->text(), u"2"_s);
    QCOMPARE(w->rowCount(), 2);
    QVERIFY(w->notew->text().isEmpty());
}

void TestJournalWindows::replacedRegistration_data()
{
    QTest::addColumn<int>("act");
    QTest::newRow("Conferma: a row added") << 0;
    QTest::newRow("Conferma: the row chosen saved again") << 1;
    QTest::newRow("Cancella riga") << 2;
    QTest::newRow("the registration deleted") << 3;
}

// The window shows registration 1 of the day; another workstation deletes it
// and saves a new registration 1. What the window saves or deletes is
// refused with the sentence of a document changed elsewhere, and the new
// registration stays as it was.
void TestJournalWindows::replacedRegistration()
{
    QFETCH(int, act);
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    type(w->importaw, u"100,00"_s);
    w->Command5->click();
    QCOMPARE(w->rowCount(), 2);
    if (act == 1 || act == 2) w->chooseRow(1);
    auto other = inst_->openAnother();
    Accounting::Journal::Registration there{1, kToday, 1};
    QCOMPARE(Accounting::Journal::deleteRegistration(*other, there), 2);
    Accounting::Journal::Registration taken{1, kToday, 0};
    const QVariantMap typed{{u"nriga"_s, u"1"_s}, {u"importo"_s, u"7"_s},      {u"causale"_s, u"1"_s},
                            {u"gruppod"_s, u"40"_s}, {u"contod"_s, u"10"_s},   {u"sottocod"_s, u"2"_s},
                            {u"gruppoa"_s, u"12"_s}, {u"contoa"_s, u"30"_s},   {u"sottocoa"_s, u"1"_s}};
    QVERIFY(!Accounting::Journal::cpnota(*other, taken, true, Accounting::Journal::Entry{typed, u"F"_s, {}}, kToday));
    QCOMPARE(taken.number, 1);
    const auto stored = [&] {
        Query q = run(db(), u"SELECT nriga, sottoco, importod, importoa FROM pnota ORDER BY nriga"_s);
        QStringList out;
        while (q.next())
            out.append(u"%1 %2 %3 %4"_s.arg(q.integer(u"nriga"_s)).arg(q.integer(u"sottoco"_s)).arg(q.integer(u"importod"_s))
                           .arg(q.integer(u"importoa"_s)));
        return out;
    };
    const QStringList before = stored();
    msgs_.shown.clear();
    msgs_.answers = {Msg::AnswerYes};
    switch (act) {
    case 0:
        type(w->importaw, u"5"_s);
        w->Command5->click();
        break;
    case 1:
        type(w->importaw, u"50"_s);
        w->Command5->click();
        break;
    case 2: w->Command3->click(); break;
    default: w->Command6->click(); break;
    }
    QVERIFY(!msgs_.shown.isEmpty());
    QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
    QCOMPARE(stored(), before);
}

// The window deletes the only row of its registration: what it saves next is
// a new registration, numbered at the save, never rows under a number another
// workstation has given meanwhile.
void TestJournalWindows::lastRowDeletedMakesANewOne()
{
    Pco06* w = entry();
    w->causaw->setText(u"1"_s);
    w->soaw->clear();
    w->desaw->clear();
    type(w->importaw, u"40"_s);
    w->Command5->click();
    QCOMPARE(w->rowCount(), 1);
    QVERIFY(!w->isNew());
    w->chooseRow(0);
    w->Command3->click();
    QCOMPARE(w->rowCount(), 0);
    QVERIFY(w->isNew());
    // Another workstation's registration takes number 1 again.
    journalRow(kToday, 1, 1, 40, 10, 2, {{u"importod"_s, 70000}});
    w->causaw->setText(u"1"_s);
    w->grdw->setText(u"40"_s);
    w->codw->setText(u"10"_s);
    w->sodw->setText(u"1"_s);
    type(w->importaw, u"40"_s);
    w->Command5->click();
    QCOMPARE(w->registration().number, 2);
    QCOMPARE(w->numerw->text(), u"2"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE codpnota = 1"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT importod FROM pnota WHERE codpnota = 1"_s).toLongLong(), 70000);
}

void TestJournalWindows::selectionPresets()
{
    auto* w = open<Pco04>("pco04");
    QCOMPARE(w->data1w->text(), u"20/03/2026"_s);
    QVERIFY(w->data2w->text().isEmpty());
    QCOMPARE(w->datarew->text(), u"20/03/2026"_s);
    QVERIFY(w->se->isChecked());
    QVERIFY(w->Option1->isChecked());
    QCOMPARE(w->windowTitle(), Accounting::Journal::caption(u"Prima Nota non Iva"_s, 1, u"ALFA"_s, 2026));
    QVERIFY(w->windowTitle().contains(u"ALFA"_s + QString(26, u' ') + u"  2026"_s));
    w->close();
    // Another ledger year: its last day.
    session_->anno_contabile2 = 2025;
    w = open<Pco04>("pco04");
    QCOMPARE(w->datarew->text(), u"31/12/2025"_s);
    // Day and month typed take this year.
    type(w->data2w, u"3112"_s);
    QCOMPARE(w->data2w->text(), u"31/12/2026"_s);
}

void TestJournalWindows::selectionChecks()
{
    auto* w = open<Pco04>("pco04");
    type(w->data1w, u"31/02/2026"_s);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
    QCOMPARE(msgs_.shown.last().style, 64);
    QVERIFY(isOpen(u"pco04"_s));
    // The sub-account and the cause are checked with Enter.
    w->data1w->clear();
    w->grdw->setText(u"40"_s);
    w->codw->setText(u"10"_s);
    w->sodw->setText(u"9"_s);
    enter(w->sodw);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!! Il Sottoconto non esiste !!!"_s);
    QCOMPARE(w->focusWidget(), w->grdw);
    w->sodw->setText(u"2"_s);
    enter(w->sodw);
    QCOMPARE(w->desdw->text(), u"NORD LIBRI"_s);
    QCOMPARE(w->focusWidget(), w->Command1);
    w->causaw->setText(u"77"_s);
    enter(w->causaw);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!! La causale non esiste in archivio !!!"_s);
    w->causaw->setText(u"12"_s);
    enter(w->causaw);
    QCOMPARE(w->descauw->text(), u"Incasso"_s);
    // A year 0: no new registration.
    session_->anno_contabile2 = 0;
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!   anno contabile non può essere zero"_s);
    QCOMPARE(msgs_.shown.last().style, 0);
    QVERIFY(!isOpen(u"pco06"_s));
    // "Gestione" hands over what was typed: "12abc" from number 12, the sub-account, the cause.
    type(w->numer1w, u"12abc"_s);
    w->Command1->click();
    auto* list = dynamic_cast<Pco05*>(registry_->find(u"pco05"_s));
    QVERIFY(list);
    QVERIFY(!isOpen(u"pco04"_s));
    QCOMPARE(list->selection().numero_dal, 12);
    QVERIFY(!list->selection().data_dal.isValid());
    QCOMPARE(list->selection().sottoconto, 2);
    QCOMPARE(list->selection().conto, 10);
    QCOMPARE(list->selection().cod_causale, 12);
}

void TestJournalWindows::selectionOpensTheEntryWindow()
{
    journalRow(QDate(2026, 3, 2), 1, 1, 40, 10, 1);
    auto* w = open<Pco04>("pco04");
    type(w->datarew, u"0203"_s);
    w->Command2->click();
    QVERIFY(!isOpen(u"pco04"_s));
    auto* e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QVERIFY(e);
    QCOMPARE(e->dataw->text(), u"02/03/2026"_s);
    QCOMPARE(e->numerw->text(), u"2"_s);
    e->close();
    // "Pagamento": cause 5 and the suppliers' class.
    w = open<Pco04>("pco04");
    w->Command4->click();
    e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QCOMPARE(e->causaw->text(), u"5"_s);
    QCOMPARE(e->descauw->text(), u"Pagamento"_s);
    QCOMPARE(e->numerw->text(), u"1"_s);
    QCOMPARE(e->tipo_mov_pnota(), u"F"_s);
}

void TestJournalWindows::listAndItsDeletion()
{
    instalment(1, 7, u"F/12"_s, 2026, 1, 10000, 10000);
    journalRow(QDate(2026, 3, 2), 1, 1, 40, 10, 1, {{u"importod"_s, 500000}});
    journalRow(QDate(2026, 3, 1), 2, 2, 12, 10, 7,
               {{u"importoa"_s, 300000}, {u"da"_s, u"A"_s}, {u"codscadenza"_s, 1}, {u"nrata"_s, 1},
                {u"numpa"_s, u"F/12"_s}, {u"annopa"_s, 2026}});
    journalRow(QDate(2026, 3, 1), 2, 1, 40, 10, 1, {{u"importod"_s, 300000}});
    journalRow(QDate(2026, 3, 1), 2, 3, 12, 10, 7, {{u"tipoiva"_s, u"I"_s}, {u"registro"_s, u"RV"_s}});
    run(db(), u"UPDATE scadenze SET impsal = 300000, saldare = 700000"_s);
    auto* l = open<Pco05>("pco05");
    QVERIFY(l->windowTitle().startsWith(u"Prima Nota   1  ALFA"_s));
    // By date, number and row; the register's row never.
    QCOMPARE(l->rowCount(), 3);
    QCOMPARE((QList<int>{l->cell(0, u"nriga"_s).toInt(), l->cell(1, u"nriga"_s).toInt(), l->cell(2, u"codpnota"_s).toInt()}),
             (QList<int>{1, 2, 1}));
    QCOMPARE(l->flex1->model()->headerData(1, Qt::Horizontal).toString(), u"Numero"_s);
    QCOMPARE(l->flex1->model()->index(0, 0).data().toString(), u"01/03/2026"_s);
    QCOMPARE(l->flex1->model()->index(0, 9).data().toString(), u"30,00"_s);
    QCOMPARE(l->flex1->model()->index(0, 10).data().toString(), u"0,00"_s);   // money beside money
    // The totals, hidden until asked.
    QVERIFY(!l->timpw->isVisibleTo(l));
    l->Command5->click();
    QVERIFY(l->timpw->isVisibleTo(l));
    QCOMPARE(l->timpw->text(), u"80,00"_s);
    QCOMPARE(l->tivaw->text(), u"30,00"_s);
    QCOMPARE(l->totaw->text(), u"50,00"_s);
    // The daily cash print.
    l->Command1->click();
    QVERIFY(isOpen(u"prt09a"_s));
    registry_->find(u"prt09a"_s)->close();
    // "Gestione " opens the current row's registration.
    l->flex1->selectRow(2);
    l->Command4->click();
    auto* e = dynamic_cast<Pco06*>(registry_->find(u"pco06"_s));
    QVERIFY(e);
    QCOMPARE(e->dataw->text(), u"02/03/2026"_s);
    QCOMPARE(e->rowCount(), 1);
    e->close();
    l->close();
    QVERIFY(isOpen(u"pco04"_s));
    registry_->find(u"pco04"_s)->close();
    // The list of one sub-account: "Elimina" deletes only its rows, taking back what they settled.
    Accounting::Journal::Selection sel;
    sel.gruppo = 12;
    sel.conto = 10;
    sel.sottoconto = 7;
    l = open<Pco05>("pco05", sel.toValues());
    QCOMPARE(l->rowCount(), 1);
    l->Command2->click();   // No
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 4);
    msgs_.answers = {Msg::AnswerYes};
    l->Command2->click();
    QCOMPARE(msgs_.shown.at(msgs_.shown.size() - 1).prompt,
             u"Attenzione !!!, Sei sicuro di volere eliminare tutta la Prima Nota selezionata ?"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 3);
    QCOMPARE(cents(instalmentField(1, "impsal")), 0);
    QCOMPARE(cents(instalmentField(1, "saldare")), 10000);
    QVERIFY(!isOpen(u"pco05"_s));
    QVERIFY(isOpen(u"pco04"_s));
    // An empty selection has nothing to delete.
    registry_->find(u"pco04"_s)->close();
    l = open<Pco05>("pco05", sel.toValues());
    msgs_.answers = {Msg::AnswerYes};
    l->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"Non sono stati selezionati dei movimenti da eliminare"_s);
    // "Gestione " with no row: the message.
    l->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Attenzione!    Devi prima selezionere un Movimento"_s);
}

QTEST_MAIN(TestJournalWindows)
#include "tst_journalwindows.moc"
