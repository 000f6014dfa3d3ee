// Payment terms and methods, banks and cash desks, production tables, nations.

#include "app/schema.h"
#include "tables/windows.h"
#include "windowfixture.h"
#include "tables/ban01.h"
#include "parties/cli05.h"
#include "parties/windows.h"
#include "tables/payments.h"
#include "tables/tab01.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The prompts are compared in full, spaces and punctuation included. This one is expected from
// both terms windows in `termsChecks` and from the payment methods window in `paymentMethods`.
const QString kNoInstalments = u"ATTENZIONE ! ! ! .Il campo Numero Rate deve essere diverso da zero ..."_s;
const QString kEndOfMonth = u"ATTENZIONE ! ! ! .Il campo Fine mese deve contenere Si o No ..."_s;
const QString kNoTerms = u"ATTENZIONE ! ! ! .Il campo Pagamento deve essere inserito !!!"_s;

} // namespace

// QtTest calls the private slots as test cases, with `init` before and `cleanup` after each case
// and each data row, so a test may count on absolute row numbers (three terms, three banks, two
// methods) whatever ran before it. The tests drive the windows as a user does, through boxes and
// buttons, then read the tables with SQL and the messages from `msgs_`. Windows are found by their
// registry name, since a click may close one and open another. QObject has to stay the first base,
// as moc requires.
class TestMasterTables : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestMasterTables() : WindowFixture(QDate(2026, 6, 10)) {}

private slots:
    void init();
    void cleanup();

    void termsShownAndSaved();
    void newTermsProposeTheirDays();
    void termsChecks_data();
    void termsChecks();
    void termsInUseAreNotDeleted();
    void paymentMethods();
    void banksShownAndSaved();
    void bankDeletion();
    void newBanks();
    void productionTables();
    void nations();

private:
    // The result is null when the registry's window is not a `W`; the name and the type given here
    // have to match.
    template <class W> W* open(const QString& name)
    {
        return dynamic_cast<W*>(registry_->open(name));
    }
    // Looks once, after delivering the deferred deletions still queued: without them a window
    // closed with `deleteLater` could still be found. The tests therefore use it both ways,
    // non-null for "has opened" and null for "has closed".
    template <class W> W* waitFor(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dynamic_cast<W*>(registry_->find(name));
    }
    int count(const QString& table) { return value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    // Moves the current cell to another row, the step on which the grid writes a changed row;
    // setting data in the model alone does not show that.
    static void leaveRow(TableGrid* g, int toRow)
    {
        g->grid()->setCurrentIndex(g->grid()->model()->index(toRow, 1));
    }
    // Typed a key at a time where the focus is, as a clerk types.
    static void typeIn(const QString& text)
    {
        // The focus is asked for again at each character, because the first key typed on a grid
        // cell can open an editor that takes the focus and has to receive the rest. `toLatin1`
        // turns a character outside Latin-1 into 0, so the text must stay within that set.
        for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
};

void TestMasterTables::init()
{
    // QSKIP returns from `init`, so none of the inserts below runs without a database.
    if (!start(App::companySchema(), registerTablesWindows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    // Each row has its part: 1 is a plain one, 2 fills the switches with the values opposite to
    // those proposed for new terms, 4 has NULL in all columns but code and description. Code 3 is
    // left free on purpose of the next key, see `newTermsProposeTheirDays`.
    run(db, u"INSERT INTO tabsca (tcod, tdsc, tnrate, tprima, tseconda, finemese, note, tiporata, tip_doc) VALUES "
            "(1, 'RIMESSA DIRETTA', 1, 0, 0, 'No', NULL, 'S', 'VE'), "
            "(2, 'RB 30/60 FM', 2, 30, 60, 'Si', 'fine mese', 'N', 'CD'), "
            "(4, 'CONTO DEPOSITO', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    // Ties terms 2 to a due date, which is what makes their deletion refused in
    // `termsInUseAreNotDeleted`.
    run(db, u"INSERT INTO scadenze (codscadenza, codpagamento) VALUES (1, 2)"_s);
    // Balances are stored as whole ten-thousandths: 150000000 is 15000.00, shown as "15000,00" by
    // the bank window.
    run(db, u"INSERT INTO banche (codbanca, dscbanca, saldo, datasa, cap, provincia) VALUES "
            "(1, 'CASSA', 0, NULL, NULL, NULL), (2, 'BANCA DI BOLOGNA', 150000000, '2026-01-31', '40121', 'BO'), "
            "(3, 'POSTA', NULL, NULL, NULL, NULL)"_s);
    // BONIFICO names bank 2, so that bank cannot be deleted. CONTANTI has 0, a code no bank
    // carries, and stands for a method without a bank.
    run(db, u"INSERT INTO pagamenti (codpagamento, dscpagamento, numrate, incgiorni, codbanca) VALUES "
            "(1, 'BONIFICO', 1, 30, 2), (2, 'CONTANTI', 1, 0, 0)"_s);
    session_->des_utente = u"LIBRERIA ALFA"_s;
}

void TestMasterTables::cleanup()
{
    stop();
}

void TestMasterTables::termsShownAndSaved()
{
    auto* w = open<Pag01>(u"pag01"_s);
    QCOMPARE(w->windowTitle(), u"Gestione Pagamenti"_s);
    const TermsBoxes& b = w->boxes();
    // The entry is looked up by its text, so the test does not depend on the order of the list.
    w->choose(w->DBCombo1->findText(u"RB 30/60 FM"_s));
    QCOMPARE(b.nratew->text(), u"2"_s);
    QCOMPARE(b.giorni[0]->text(), u"30"_s);
    QCOMPARE(b.giorni[1]->text(), u"60"_s);
    QVERIFY(b.giorni[2]->text().isEmpty());
    QCOMPARE(b.finmew->text(), u"Si"_s);
    // The three switches mirror three columns: `osi` is `finemese` 'Si', `ino` is `tiporata` 'N',
    // `ddtcd` is `tip_doc` 'CD'.
    QVERIFY(b.osi->isChecked());
    QVERIFY(b.ino->isChecked());
    QVERIFY(b.ddtcd->isChecked());
    QCOMPARE(b.notew->toPlainText(), u"fine mese"_s);

    // Empty columns: one instalment, "No", and switches that stay empty.
    w->choose(w->DBCombo1->findText(u"CONTO DEPOSITO"_s));
    QCOMPARE(b.nratew->text(), u"1"_s);
    QCOMPARE(b.finmew->text(), u"No"_s);
    QVERIFY(b.ono->isChecked());
    QVERIFY(b.ddtv->isChecked());
    QVERIFY(b.giorni[0]->text().isEmpty());
    // A day box may carry text after its number: "30gg" has to be stored as 30.
    b.giorni[0]->setText(u"30gg"_s);
    b.ddtcd->click();
    // The switch writes its value into the `finmew` box, checked on the next line before the save.
    b.osi->click();
    QCOMPARE(b.finmew->text(), u"Si"_s);
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    {
        // The braces end the query's life before the window is used again.
        Query q = run(inst_->db(), u"SELECT * FROM tabsca WHERE tcod = 4"_s);
        QVERIFY(q.next());
        QCOMPARE(q.integer(u"tprima"_s), 30);
        QCOMPARE(q.integer(u"tnrate"_s), 1);
        QCOMPARE(q.integer(u"tseconda"_s), 0);
        QCOMPARE(q.text(u"finemese"_s), u"Si"_s);
        QCOMPARE(q.text(u"tip_doc"_s), u"CD"_s);
        // A null QString equals an empty one, so this check passes for NULL and for an empty text
        // alike.
        QCOMPARE(q.text(u"tiporata"_s), QString());   // untouched: still prints the total
        QCOMPARE(q.text(u"tdsc"_s), u"CONTO DEPOSITO"_s);
    }
    // A save drops the choice and empties the boxes, which gives the next step its starting point
    // of no terms chosen.
    QVERIFY(!w->chosen());
    QVERIFY(b.nratew->text().isEmpty());

    // With no terms chosen here neither button touches a row.
    w->DBCombo1->setEditText(u"RIMESSA DIRETTA"_s);
    b.nratew->setText(u"3"_s);
    b.finmew->setText(u"No"_s);
    w->Command4->click();
    w->Command3->click();
    // Even the question before a deletion must not appear.
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(value(u"SELECT tnrate FROM tabsca WHERE tcod = 1"_s).toInt(), 1);
    QCOMPARE(count(u"tabsca"_s), 3);
}

void TestMasterTables::newTermsProposeTheirDays()
{
    auto* list = open<Pag01>(u"pag01"_s);
    list->Command1->click();
    // The click replaces the list with the entry window, so `list` must not be used from here on;
    // the list that comes back after the save is looked up afresh.
    auto* w = waitFor<Pag01a>(u"pag01a"_s);
    QVERIFY(w);
    QVERIFY(!waitFor<Pag01>(u"pag01"_s));
    QCOMPARE(w->windowTitle(), u"Inserimento  Pagamenti"_s);
    const TermsBoxes& b = w->boxes();
    // The proposed key is the highest code plus one: with 1, 2 and 4 in the table it is 5, where
    // the number of rows plus one would give 4, already taken.
    QCOMPARE(w->proposedKey(), 5);
    QCOMPARE(b.nratew->text(), u"1"_s);
    QCOMPARE(b.giorni[5]->text(), u"0"_s);
    QCOMPARE(b.finmew->text(), u"No"_s);
    QVERIFY(b.ino->isChecked() && b.ddtv->isChecked());

    b.nratew->setText(u"3"_s);
    // The proposal is checked after a click in the instalments box: 3 instalments give 30, 60 and
    // 90 days and leave the fourth box at 0.
    QTest::mouseClick(b.nratew, Qt::LeftButton);
    QCOMPARE(b.giorni[0]->text(), u"30"_s);
    QCOMPARE(b.giorni[1]->text(), u"60"_s);
    QCOMPARE(b.giorni[2]->text(), u"90"_s);
    QCOMPARE(b.giorni[3]->text(), u"0"_s);
    b.nratew->setText(u"5"_s);   // other counts change nothing
    QTest::mouseClick(b.nratew, Qt::LeftButton);
    QCOMPARE(b.giorni[2]->text(), u"90"_s);

    b.nratew->setText(u"3"_s);
    w->nameBox->setText(u"RB 30/60/90"_s);
    b.giorni[2]->setText(u"90gg"_s);
    // Turns the proposed `tiporata` switch round, so the 'S' read below comes from this click,
    // while 'No' and 'VE' are the proposals saved as they stood.
    b.isi->click();
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    {
        Query q = run(inst_->db(), u"SELECT * FROM tabsca WHERE tcod = 5"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"tdsc"_s), u"RB 30/60/90"_s);
        QCOMPARE(q.integer(u"tnrate"_s), 3);
        QCOMPARE(q.integer(u"tterza"_s), 90);
        QCOMPARE(q.integer(u"tquarta"_s), 0);
        QCOMPARE(q.text(u"finemese"_s), u"No"_s);
        QCOMPARE(q.text(u"tiporata"_s), u"S"_s);
        QCOMPARE(q.text(u"tip_doc"_s), u"VE"_s);
    }
    // The list opens again, with the new terms.
    auto* again = waitFor<Pag01>(u"pag01"_s);
    QVERIFY(again);
    QVERIFY(again->DBCombo1->findText(u"RB 30/60/90"_s) >= 0);
}

void TestMasterTables::termsChecks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("finemese");
    QTest::addColumn<QString>("message");
    // The same five rules are put to the list window and to the entry window, ten rows in all.
    for (const char* w : {"pag01", "pag01a"}) {
        const QString n = QString::fromLatin1(w);
        // The instalments and the end of month are wrong here too ("0" and "x"), so the expected
        // message shows that the description is checked first.
        QTest::addRow("%s no description", w) << n << "" << "0" << "x" << kNoTerms;
        QTest::addRow("%s zero instalments", w) << n << "RB" << "0" << "No" << kNoInstalments;
        QTest::addRow("%s no instalments", w) << n << "RB" << "" << "No" << kNoInstalments;
        // The end of month is compared with its case: "Si" is accepted, "si" is not.
        QTest::addRow("%s lower-case si", w) << n << "RB" << "2" << "si" << kEndOfMonth;
        QTest::addRow("%s empty end of month", w) << n << "RB" << "2" << "" << kEndOfMonth;
    }
}

void TestMasterTables::termsChecks()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    QFETCH(QString, finemese);
    QFETCH(QString, message);
    // The boxes belong to the window; the pointer holds as long as the window stays open. It lets
    // the two window types share the steps after the branch.
    const TermsBoxes* b = nullptr;
    if (window == u"pag01") {
        auto* w = open<Pag01>(window);
        w->choose(w->DBCombo1->findText(u"RIMESSA DIRETTA"_s));
        // The choice comes first and the text after it, so the save is one of existing terms under
        // a changed name. The check of `tdsc` at the end then proves that the refused name did not
        // reach the row.
        w->DBCombo1->setEditText(name);
        b = &w->boxes();
    } else {
        auto* w = open<Pag01a>(window);
        w->nameBox->setText(name);
        b = &w->boxes();
    }
    b->nratew->setText(rate);
    b->finmew->setText(finemese);
    // Finding the button by its object name lets one line press it in either window.
    qobject_cast<QPushButton*>(registry_->find(window)->findChild<QPushButton*>(u"Command4"_s))->click();
    // One message only: the first rule broken ends the save. The window has to stay open, so that
    // what was typed can be corrected.
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    QVERIFY(registry_->find(window));
    QCOMPARE(count(u"tabsca"_s), 3);
    QCOMPARE(value(u"SELECT tdsc FROM tabsca WHERE tcod = 1"_s).toString(), u"RIMESSA DIRETTA"_s);
}

void TestMasterTables::termsInUseAreNotDeleted()
{
    auto* w = open<Pag01>(u"pag01"_s);
    w->choose(w->DBCombo1->findText(u"RB 30/60 FM"_s));
    // The answer is set before the click, because the question is asked and answered while
    // `click()` is still running.
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    // Two messages are expected in this order: the question first, then the refusal once it is
    // answered with Yes.
    QCOMPARE(msgs_.shown.first().prompt, u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Pagamento..."_s);
    QCOMPARE(msgs_.lastPrompt(), u"Questo Pagamento non può essere eliminato perchè ha dei movimenti in scadenze ..."_s);
    QCOMPARE(count(u"tabsca"_s), 3);
    // The boxes are emptied although the row stays, so the next deletion needs a new choice.
    QVERIFY(w->boxes().nratew->text().isEmpty());
    // Terms nobody uses go.
    w->choose(w->DBCombo1->findText(u"CONTO DEPOSITO"_s));
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(count(u"tabsca"_s), 2);
    QCOMPARE(w->DBCombo1->findText(u"CONTO DEPOSITO"_s), -1);
}

void TestMasterTables::paymentMethods()
{
    auto* w = open<Pag02>(u"pag02"_s);
    QCOMPARE(w->windowTitle(), u"Gestione Modalità Pagamenti"_s);
    const MethodBoxes& b = w->boxes();
    QCOMPARE(b.DBCombo2->count(), 3);
    w->choose(w->DBCombo1->findText(u"BONIFICO"_s));
    // The method stores only the bank's code (2); the box shows the description found for it.
    QCOMPARE(b.DBCombo2->currentText(), u"BANCA DI BOLOGNA"_s);
    QCOMPARE(b.priw->text(), u"30"_s);
    // A method without a bank shows none: saving it keeps it without one.
    w->choose(w->DBCombo1->findText(u"CONTANTI"_s));
    QCOMPARE(b.DBCombo2->currentIndex(), -1);
    b.nratew->setText(u"0"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), kNoInstalments);
    b.nratew->setText(u"2"_s);
    w->Command4->click();
    QCOMPARE(value(u"SELECT numrate FROM pagamenti WHERE codpagamento = 2"_s).toInt(), 2);
    // The 0 must survive the save: taking the box's first entry in place of "none" would tie the
    // method to a bank.
    QCOMPARE(value(u"SELECT codbanca FROM pagamenti WHERE codpagamento = 2"_s).toInt(), 0);

    w->Command1->click();
    auto* e = waitFor<Pag02a>(u"pag02a"_s);
    QVERIFY(e);
    QCOMPARE(e->boxes().nratew->text(), u"1"_s);
    QCOMPARE(e->boxes().priw->text(), u"0"_s);
    e->nameBox->setText(u"RI.BA."_s);
    // Choosing POSTA here gives the bank its first method, on which the refusal at the end of this
    // test rests; in `bankDeletion`, where no method names it, the same bank is deleted.
    e->boxes().DBCombo2->setCurrentIndex(e->boxes().DBCombo2->findText(u"POSTA"_s));
    e->Command4->click();
    // The new method gets code 3, the next after the two of `init`.
    QCOMPARE(value(u"SELECT codbanca FROM pagamenti WHERE codpagamento = 3"_s).toInt(), 3);
    QVERIFY(waitFor<Pag02>(u"pag02"_s));
    // A bank that a method names cannot be deleted.
    auto* banks = open<Ban01>(u"ban01"_s);
    banks->choose(banks->DBCombo1->findText(u"POSTA"_s));
    msgs_.answers = {Msg::AnswerYes};
    banks->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), u"Questo Banca/Cassa non può essere eliminato perchè ha dei movimenti in scadenze ..."_s);
    QCOMPARE(count(u"banche"_s), 3);
}

void TestMasterTables::banksShownAndSaved()
{
    auto* w = open<Ban01>(u"ban01"_s);
    QCOMPARE(w->windowTitle(), u"Gestione Banche/Casse"_s);
    const BankBoxes& b = w->boxes();
    QCOMPARE(b.capw->maxLength(), 5);
    QCOMPARE(b.cittaw->maxLength(), 20);
    QCOMPARE(b.codfiw->maxLength(), 35);
    QCOMPARE(b.naziow->maxLength(), 35);
    QCOMPARE(b.provw->maxLength(), 2);   // the column's width, so nothing typed is refused by the database

    w->choose(w->DBCombo1->findText(u"BANCA DI BOLOGNA"_s));
    QCOMPARE(b.Codicew->text(), u"2"_s);
    QCOMPARE(b.capw->text(), u"40121"_s);
    QCOMPARE(b.saldow->text(), u"15000,00"_s);   // read back as it shows
    QCOMPARE(b.datasaw->text(), u"31/01/2026"_s);
    w->choose(w->DBCombo1->findText(u"CASSA"_s));
    // A zero balance shows as a bare "0", without the decimals of "15000,00".
    QCOMPARE(b.saldow->text(), u"0"_s);
    QVERIFY(b.datasaw->text().isEmpty());
    QVERIFY(b.capw->text().isEmpty());

    // Wrong date or balance: the message, nothing written.
    w->choose(w->DBCombo1->findText(u"BANCA DI BOLOGNA"_s));
    b.datasaw->setText(u"32/01/2026"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
    // `style` is an int, and QCOMPARE takes two values of one type, hence the cast.
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    // With the wrong date gone, the next refusal can come from the balance alone.
    b.datasaw->clear();
    b.saldow->setText(u"mille"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
    QCOMPARE(value(u"SELECT saldo FROM banche WHERE codbanca = 2"_s).toLongLong(), 150000000LL);

    // Points parting thousands are two decimal signs: refused as text is.
    b.saldow->setText(u"1.234,5"_s);
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Dati numerici non validi !!!"_s);
    QCOMPARE(value(u"SELECT saldo FROM banche WHERE codbanca = 2"_s).toLongLong(), 150000000LL);

    // An emptied date box keeps the stored date.
    msgs_.shown.clear();
    // One point is read as the decimal sign: 1234.5 becomes 12345000 ten-thousandths below.
    b.saldow->setText(u"1234.5"_s);
    b.indirw->setText(u"Via Rizzoli 1"_s);
    // Renames the chosen bank: the choice stays on code 2 although the new text is not in the list
    // yet.
    w->DBCombo1->setEditText(u"BANCA DI BOLOGNA SPA"_s);
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    {
        Query q = run(inst_->db(), u"SELECT * FROM banche WHERE codbanca = 2"_s);
        QVERIFY(q.next());
        QCOMPARE(q.currency(u"saldo"_s), Currency::fromUnits(12345000));
        QCOMPARE(q.date(u"datasa"_s), QDate(2026, 1, 31));
        QCOMPARE(q.text(u"indirizzo"_s), u"Via Rizzoli 1"_s);
        QCOMPARE(q.text(u"dscbanca"_s), u"BANCA DI BOLOGNA SPA"_s);
        // A column whose box was not touched comes back as it was.
        QCOMPARE(q.text(u"cap"_s), u"40121"_s);
    }
    QVERIFY(w->DBCombo1->findText(u"BANCA DI BOLOGNA SPA"_s) >= 0);
}

void TestMasterTables::bankDeletion()
{
    auto* w = open<Ban01>(u"ban01"_s);
    // The cash desk: its sentence, without the question.
    w->choose(w->DBCombo1->findText(u"CASSA"_s));
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), u"La Cassa non può essere eliminata perchè è un codice fisso ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QCOMPARE(count(u"banche"_s), 3);

    // A bank named by a payment method stays; the window stays open.
    msgs_.shown.clear();
    w->choose(w->DBCombo1->findText(u"BANCA DI BOLOGNA"_s));
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(msgs_.shown.first().prompt, u"Sei sicuro di voler cancellare questa Banca/Cassa ..."_s);
    QCOMPARE(msgs_.lastPrompt(), u"Questo Banca/Cassa non può essere eliminato perchè ha dei movimenti in scadenze ..."_s);
    QCOMPARE(count(u"banche"_s), 3);
    // The refusal clears the choice here too, though the row is still there.
    QVERIFY(w->DBCombo1->currentText().isEmpty());
    QVERIFY(waitFor<Ban01>(u"ban01"_s));

    // Deleted: the window closes.
    w->choose(w->DBCombo1->findText(u"POSTA"_s));
    msgs_.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(count(u"banche"_s), 2);
    // Unlike the terms window, which stays open after a deletion, this one closes, so `w` must not
    // be used after the click.
    QVERIFY(!waitFor<Ban01>(u"ban01"_s));
}

void TestMasterTables::newBanks()
{
    // The methods go before the banks they name, an order that works whether or not the database
    // enforces the reference.
    run(inst_->db(), u"DELETE FROM pagamenti"_s);
    run(inst_->db(), u"DELETE FROM banche"_s);
    auto* w = open<Ban01>(u"ban01"_s);
    w->Command1->click();
    auto* e = waitFor<Ban01a>(u"ban01a"_s);
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), u"Inserimento  Banche/Casse"_s);
    QCOMPARE(e->boxes().Codicew->text(), u"1"_s);   // the first bank is the cash desk
    QCOMPARE(e->boxes().saldow->text(), u"0"_s);
    e->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"Il campo Banca deve essere inserito !!!"_s);
    e->nameBox->setText(u"CASSA"_s);
    // Dates are read day first: 1/13/2026 asks for month 13 and is refused, not turned round into
    // 13 January.
    e->boxes().datasaw->setText(u"1/13/2026"_s);
    e->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
    QCOMPARE(count(u"banche"_s), 0);
    e->boxes().datasaw->clear();
    e->boxes().pivaw->setText(u"12345678903"_s);
    e->Command4->click();
    {
        Query q = run(inst_->db(), u"SELECT * FROM banche"_s);
        QVERIFY(q.next());
        QCOMPARE(q.integer(u"codbanca"_s), 1);
        QCOMPARE(q.text(u"dscbanca"_s), u"CASSA"_s);
        QCOMPARE(q.currency(u"saldo"_s), Currency());
        // An empty date box on a new bank gives NULL; on a stored bank, as in
        // `banksShownAndSaved`, it leaves the date alone.
        QVERIFY(q.isNull(u"datasa"_s));
        QCOMPARE(q.text(u"piva"_s), u"12345678903"_s);
    }
    QVERIFY(waitFor<Ban01>(u"ban01"_s));   // the list again

    // Leaving the entry window without a save does not open the list.
    registry_->closeAll();
    e = open<Ban01a>(u"ban01a"_s);
    // Bank 1 was saved above, so 2 is proposed; leaving with Command6 has to write and open
    // nothing.
    QCOMPARE(e->boxes().Codicew->text(), u"2"_s);
    e->Command6->click();
    QVERIFY(!waitFor<Ban01a>(u"ban01a"_s));
    QVERIFY(!waitFor<Ban01>(u"ban01"_s));
}

void TestMasterTables::productionTables()
{
    Database& db = inst_->db();
    // The rows go in against the order expected on screen: LETTERE (2) before MEDICINA (1), STORIA
    // before ANATOMIA. What the grids show first can then come only from their own sorting.
    run(db, u"INSERT INTO facolta (codice, descrizione) VALUES (2, 'LETTERE'), (1, 'MEDICINA')"_s);
    run(db, u"INSERT INTO insegnamenti (codice, descrizione) VALUES (1, 'STORIA'), (2, 'ANATOMIA')"_s);
    run(db, u"INSERT INTO collane (codice, descrizione, note) VALUES (1, 'SAGGI', 'x')"_s);
    // This teacher holds subject 1, STORIA, which the deletion at the end of the test has to
    // refuse.
    run(db, u"INSERT INTO docenti (codice, descrizione, codins) VALUES (10, 'ROSSI', 1)"_s);
    auto* w = open<Tab01>(u"tab01"_s);
    QCOMPARE(w->windowTitle(), u"Gestione Tabelle Produzione"_s);
    QStringList tabs;
    for (int i = 0; i < w->tab1->count(); ++i) tabs.append(w->tab1->tabText(i));
    // The order matters beyond the titles: the steps below pick tabs by position, 0 for Facoltà, 2
    // for Insegnamenti, 3 for Tipo and 7 for Area.
    QCOMPARE(tabs, (QStringList{u"Facoltà"_s, u"Corsi di L"_s, u"Insegnamenti"_s, u"Tipo"_s, u"Dipartimenti"_s,
                                u"Università"_s, u"Collane"_s, u"Area"_s}));
    QVERIFY(w->findChild<QTableView*>(u"DBGrid3"_s) == w->grid(u"facolta"_s)->grid());
    QVERIFY(w->findChild<QTableView*>(u"DBGrid8"_s) == w->grid(u"aree"_s)->grid());
    QVERIFY(w->findChild<QPushButton*>(u"Command9"_s));

    // Faculties by code, subjects by description; the widths in twips.
    TableGrid* fac = w->grid(u"facolta"_s);
    QCOMPARE(fac->model()->data(fac->model()->index(0, 1)).toString(), u"MEDICINA"_s);
    // A pixel is 15 twips at 96 dpi (1440 / 96), and the division drops the rest: 4700 / 15 is
    // 313.
    QCOMPARE(fac->grid()->columnWidth(1), 4700 / 15);
    TableGrid* ins = w->grid(u"insegnamenti"_s);
    QCOMPARE(ins->model()->data(ins->model()->index(0, 1)).toString(), u"ANATOMIA"_s);
    QCOMPARE(w->grid(u"collane"_s)->grid()->columnWidth(2), 4200 / 15);

    // A changed row is written when the cursor leaves it.
    fac->grid()->setCurrentIndex(fac->grid()->model()->index(0, 1));
    fac->model()->setData(fac->model()->index(0, 1), u"MEDICINA E CHIRURGIA"_s);
    leaveRow(fac, 1);
    QCOMPARE(value(u"SELECT descrizione FROM facolta WHERE codice = 1"_s).toString(), u"MEDICINA E CHIRURGIA"_s);

    // A new area typed into the empty row at the foot of its grid; another
    // tab writes it on the way.
    w->activateWindow();
    // Keys are sent to `QApplication::focusWidget()`, which is null while no window of the
    // application is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->tab1->setCurrentIndex(7);
    TableGrid* aree = w->grid(u"aree"_s);
    // The grid shows a model of its own with one row more than the table's model: the empty row,
    // marked "*". Row counts of the two therefore differ by one throughout.
    QAbstractItemModel* shown = aree->grid()->model();
    QCOMPARE(shown->rowCount(), aree->model()->rowCount() + 1);
    QCOMPARE(shown->headerData(shown->rowCount() - 1, Qt::Vertical).toString(), u"*"_s);
    aree->grid()->setFocus();
    // Ctrl+End goes to the last cell of the empty row and Home back to its first, so that typing
    // begins with the code.
    QTest::keyClick(aree->grid(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(aree->grid(), Qt::Key_Home);
    typeIn(u"31"_s);
    QCOMPARE(shown->rowCount(), aree->model()->rowCount() + 1);   // a new empty row below the one typed
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeIn(u"Linguistica"_s);
    w->tab1->setCurrentIndex(0);
    QCOMPARE(value(u"SELECT descrizione FROM aree WHERE codice = 31"_s).toString(), u"Linguistica"_s);
    QVERIFY(msgs_.shown.isEmpty());

    // Another, closed with Enter.
    w->tab1->setCurrentIndex(7);
    aree->grid()->setFocus();
    QTest::keyClick(aree->grid(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(aree->grid(), Qt::Key_Home);
    typeIn(u"32"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeIn(u"Filologia"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the cell after the key
    QCOMPARE(value(u"SELECT descrizione FROM aree WHERE codice = 32"_s).toString(), u"Filologia"_s);
    QCOMPARE(count(u"aree"_s), 2);

    // The empty row entered and left as it was writes nothing and says nothing.
    QTest::keyClick(aree->grid(), Qt::Key_End, Qt::ControlModifier);
    // The empty row is tried twice, once with its editor closed by Escape and once left with the
    // Up key while the editor is open.
    QTest::keyClick(aree->grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(aree->grid(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(aree->grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The two areas saved above and the empty row.
    QCOMPARE(shown->rowCount(), 3);
    w->tab1->setCurrentIndex(0);
    QCOMPARE(w->tab1->currentIndex(), 0);
    QCOMPARE(count(u"aree"_s), 2);
    QVERIFY(msgs_.shown.isEmpty());

    // A row without its code is refused in plain words and stays to be completed.
    w->tab1->setCurrentIndex(3);
    TableGrid* tipo = w->grid(u"tipo"_s);
    tipo->grid()->setFocus();
    // Without the Home key the cursor stays in the last column, so the description is typed and
    // the code is left out.
    QTest::keyClick(tipo->grid(), Qt::Key_End, Qt::ControlModifier);
    typeIn(u"ORDINARIO"_s);
    w->tab1->setCurrentIndex(0);
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!! Inserire il codice: la riga non è stata salvata."_s);
    // The refused write also brings the tab back to 3, where the incomplete row is.
    QCOMPARE(w->tab1->currentIndex(), 3);
    QCOMPARE(count(u"tipo"_s), 0);
    tipo->grid()->setFocus();
    // The row kept its description; Home reaches its code, and Enter writes the now complete row.
    QTest::keyClick(tipo->grid(), Qt::Key_Home);
    typeIn(u"1"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(count(u"tipo"_s), 1);
    QCOMPARE(value(u"SELECT descrizione FROM tipo WHERE codice = 1"_s).toString(), u"ORDINARIO"_s);

    // The Delete key deletes, after the question; a subject a teacher holds stays.
    w->tab1->setCurrentIndex(2);
    // The subjects are sorted by description, so STORIA is row 1 here although its code is 1 and
    // it was inserted first.
    ins->grid()->setCurrentIndex(ins->grid()->model()->index(1, 0));   // STORIA
    msgs_.answers = {Msg::AnswerYes};
    QTest::keyClick(ins->grid(), Qt::Key_Delete);
    QCOMPARE(msgs_.lastPrompt(),
             u"ATTENZIONE !!! Questo codice non può essere eliminato perchè è usato in altri archivi ..."_s);
    QCOMPARE(count(u"insegnamenti"_s), 2);
    ins->grid()->setCurrentIndex(ins->grid()->model()->index(0, 0));   // ANATOMIA
    msgs_.answers = {Msg::AnswerYes};
    QTest::keyClick(ins->grid(), Qt::Key_Delete);
    QCOMPARE(count(u"insegnamenti"_s), 1);
}

void TestMasterTables::nations()
{
    run(inst_->db(), u"INSERT INTO nazioni (sigla, descrizione) VALUES ('IT', 'Italia'), ('DE', 'Germania')"_s);
    auto* w = open<TableGridWindow>(u"tab05"_s);
    QCOMPARE(w->windowTitle(), u"Sigle Nazioni"_s);
    // The label holds the company name filled with spaces to 30 characters: 13 of text and 17 of
    // padding.
    QCOMPARE(w->Label2->text(), u"LIBRERIA ALFA"_s.leftJustified(30));
    QVERIFY(w->findChild<QPushButton*>(u"Command2"_s));
    QSqlTableModel* m = w->model();
    QCOMPARE(m->data(m->index(0, 0)).toString(), u"DE"_s);   // by code
    QCOMPARE(w->grid()->columnWidth(0), 800 / 15);

    // The code takes two characters at entry.
    const int sigla = m->record().indexOf(u"sigla"_s);
    QStyleOptionViewItem option;
    // `createEditor` hands the widget to its caller, so the test owns it and deletes it through
    // the pointer, before its parent viewport goes.
    std::unique_ptr<QWidget> editor(w->grid()->itemDelegate()->createEditor(w->grid()->viewport(), option, m->index(0, sigla)));
    QCOMPARE(qobject_cast<QLineEdit*>(editor.get())->maxLength(), 2);

    // A code already there: plain words, nothing lost.
    w->addRow();
    // The added row is the last one of the model and is not in the database yet, which is why the
    // table still counts two nations after the refusal.
    int row = m->rowCount() - 1;
    m->setData(m->index(row, sigla), u"IT"_s);
    m->setData(m->index(row, 1), u"Italia bis"_s);
    // A refused row stays pending in the model with its values, so the same `row` can be corrected
    // and submitted again below.
    QVERIFY(!w->submitRow());
    QVERIFY(msgs_.lastPrompt().contains(u"esiste già"_s));
    QCOMPARE(count(u"nazioni"_s), 2);
    QCOMPARE(value(u"SELECT descrizione FROM nazioni WHERE sigla = 'IT'"_s).toString(), u"Italia"_s);

    // Corrected, it is written, and the customer editor offers it the next time it loads.
    m->setData(m->index(row, sigla), u"FR"_s);
    m->setData(m->index(row, 1), u"Francia"_s);
    QVERIFY(w->submitRow());
    // `init` registers the table windows only; the customer editor has to be made known to the
    // registry before it can be opened.
    registerPartiesWindows(*registry_);
    auto* customer = open<Cli05>(u"cli05"_s);
    QVERIFY(customer && customer->DBCombo5);
    // The box keeps the code as an entry's data and shows the description as its text, hence the
    // search by "FR" and the check of "Francia".
    const int fr = customer->DBCombo5->findData(u"FR"_s);
    QVERIFY(fr >= 0);
    QCOMPARE(customer->DBCombo5->itemText(fr), u"Francia"_s);
}

QTEST_MAIN(TestMasterTables)
#include "tst_mastertables.moc"
