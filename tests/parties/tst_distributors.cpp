// Distributors: the editor with its ledger sub-account, the entry dialog and
// list, and the pick-list.

#include "partners.h"
#include "parties/distributors.h"
#include "parties/for01.h"
#include "parties/for04.h"
#include "parties/partnerlists.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// These texts are compared whole with the prompt shown, so blanks, dots and spelling count, down
// to the blank that opens kSuspended.
const QString kQuestion = QStringLiteral("Sei sicuro di voler cancellare questo distrib ...");
const QString kRefused = QStringLiteral("Questo distrib non può essere eliminato perchè ha dei movimenti in scadenze ...");
// The list words its refusal with "distributore" where the editor has "distrib", so a test can
// tell which of the two windows refused.
const QString kListRefused =
    QStringLiteral("Questo distributore non può essere eliminato perchè ha dei movimenti in scadenze ...");
const QString kNoName = QStringLiteral("La descrizione del distrib non puo essere blanks....");
const QString kNoPayment = QStringLiteral("Il campo Pagamento deve essere inserito !!!");
const QString kSuspended = QStringLiteral(" Il Distributore selezionato è SOSPESO. Selezionare altro Distributore.");

} // namespace

// Drives the windows as a user would, then reads the tables back through p_ to see what was
// written. Qt Test calls initTestCase() once, but init() and cleanup() around each test function,
// and around each row of one with a _data() partner, so a row cannot lean on what the row before
// it saved.
class TestDistributors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // tearDown() runs after each test while setUp() runs once, so whatever setUp() provides has to
    // outlast tearDown() for the next reset() to work.
    void cleanup() { p_.tearDown(); }
    void createChangeDelete();
    void refusedDeletionsKeepTheForm();
    void stateBoxes_data();
    void stateBoxes();
    void saveChecks_data();
    void saveChecks();
    void newCodeTakenMeanwhile();
    void counterAccount();
    void openedAgainKeepsItsEdits();
    void listSearchesAndState();
    void listSelectionIsItsOwn();
    void pickList();
    void pickRefusesSuspended();
    void quotesAreData_data();
    void quotesAreData();

private:
    // An editor that is still open is returned as it stands and the code passed here is ignored,
    // as openedAgainKeepsItsEdits() shows. A test that wants the row loaded afresh must close the
    // window first and wait until it is gone.
    For01* editor(qint64 code) { return p_.open<For01>("for01", {{QStringLiteral("cod_distributore"), code}}); }
    void add(int code, const QString& name, const QString& stato, const QString& piva = QString(),
             const QString& indirizzo = QString());
    // A placeholder cannot stand for a column name, so the column goes into the SQL text and must
    // be a literal from the test; the code is bound. The tests read an invalid result as "no such
    // distributor".
    QVariant field(int code, const char* column)
    {
        return p_.value(QStringLiteral("SELECT %1 FROM distributori WHERE coddistrib = :c").arg(QString::fromLatin1(column)),
                        {{QStringLiteral("c"), code}});
    }
    // The distributor's code serves as sottoco, under the suppliers' group and account of the
    // company. Distributor 4 of company 1 is thus looked up as 1, 40, 10, 4. An invalid result
    // means that the chart has no such sub-account.
    QVariant subAccount(int company, int group, int account, int code, const char* column)
    {
        return p_.value(QStringLiteral("SELECT %1 FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                                       "AND sottoco = :s AND stato = 'S'")
                            .arg(QString::fromLatin1(column)),
                        {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}, {QStringLiteral("c"), account},
                         {QStringLiteral("s"), code}});
    }
    // Returns the codes in the order the rows are shown, so comparing with a list checks the
    // sorting as well as the filter. It is a template because it serves both For03 and For04,
    // through their rowCount() and cell().
    template <class W> QList<int> codes(W* w, const char* key = "coddistrib")
    {
        QList<int> out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QString::fromLatin1(key)).toInt());
        return out;
    }
    // Picks the payment by the text shown, while the row stores its number: "BONIFICO 30 GG" is
    // saved as 30, and a row holding 12 shows "CONTANTI".
    void choosePayment(For01* w, const char* text) { Partners::choose(w->DBCombo2, QString::fromUtf8(text)); }

    Partners p_;
};

void TestDistributors::initTestCase()
{
    // A skip inside initTestCase() makes Qt Test skip the whole class, so a machine where the
    // fixture cannot be set up reports a reason instead of a row of failures.
    if (!p_.setUp()) QSKIP(qPrintable(p_.skipReason()));
}

void TestDistributors::init()
{
    // The tests count on this starting point: no distributors, no messages recorded, and company 1
    // in use with suppliers' group 40 and account 10. Without it the zeros that saveChecks() gives
    // the company would reach the tests after it.
    p_.reset();
}

// Writes the row directly, past the editor, so none of the editor's checks run and no sub-account
// appears in pconti. Payment 12 is filled in so that a row opened in the editor already shows a
// payment.
void TestDistributors::add(int code, const QString& name, const QString& stato, const QString& piva,
                           const QString& indirizzo)
{
    insertRow(p_.db(), QStringLiteral("distributori"),
              {{QStringLiteral("coddistrib"), code},
               {QStringLiteral("dscdistrib"), name},
               {QStringLiteral("stato"), stato},
               {QStringLiteral("piva"), piva},
               {QStringLiteral("indirizzo"), indirizzo},
               {QStringLiteral("citta"), QStringLiteral("BOLOGNA")},
               {QStringLiteral("codpagamento"), 12}});
}

// One long walk through a distributor's life, where each stage works on the rows left by the one
// before: create, change, save under a second company, delete, save again. The stages cannot be
// reordered or run alone.
void TestDistributors::createChangeDelete()
{
    // The dialog opens the list; the list's "Nuovo" opens the editor on code 1 of the empty table.
    auto* dialog = p_.open<StateDialogWindow>("for02");
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Distributori"));
    QCOMPARE(dialog->Label2->text(), QStringLiteral("Gestione Distributori"));
    QVERIFY(dialog->Option3->isChecked());
    dialog->Command1->click();
    // QTRY_VERIFY keeps the event loop running until the window is gone or the time is up, so a
    // close that finishes after the click is still seen.
    QTRY_VERIFY(!p_.isOpen("for02"));
    auto* list = p_.find<For03>("for03");
    QVERIFY(list);
    QCOMPARE(list->deslisw->text(), QStringLiteral("           T U T T I "));
    list->command2->click();
    QTRY_VERIFY(!p_.isOpen("for03"));
    For01* w = p_.find<For01>("for01");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Distributori/Fornitori"));
    QCOMPARE(w->keyBox->text(), QStringLiteral("1"));
    QCOMPARE(w->nameBox->maxLength(), 30);

    // This is the counter account typed below, not the distributor's own sub-account. It must be
    // in the chart so that the editor can show its description when the distributor is opened
    // again.
    run(p_.db(), QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, stato) "
                                "VALUES (1, 40, 10, 900, 'FORNITORI DIVERSI', 'S')"));
    // The apostrophe is deliberate: the name has to reach both distributori and pconti unchanged.
    w->nameBox->setText(QStringLiteral("LIBRI D'ITALIA SRL"));
    w->codfiw->setText(QStringLiteral("RSSMRA80A01A944I"));
    w->pivaw->setText(QStringLiteral("01234567890"));
    w->indirw->setText(QStringLiteral("VIA DEI MILLE 3"));
    w->capw->setText(QStringLiteral("40121"));
    w->cittaw->setText(QStringLiteral("BOLOGNA"));
    w->provw->setText(QStringLiteral("BO"));
    // An e-mail address goes in here and is expected back from the column nazione, so neither the
    // box nor the save may insist on a country.
    w->naziow->setText(QStringLiteral("ordini@libriditalia.it"));
    w->tel1w->setText(QStringLiteral("051 123456"));
    w->bancaw->setText(QStringLiteral("BANCA DI BOLOGNA"));
    w->notew->setPlainText(QStringLiteral("consegne il martedì\nsolo mattina"));
    w->codlibw->setText(QStringLiteral("LIB-77"));
    choosePayment(w, "BONIFICO 30 GG");
    // The counter account typed without Enter is saved as typed.
    w->grdw->setText(QStringLiteral("40"));
    w->codw->setText(QStringLiteral("10"));
    w->sodw->setText(QStringLiteral("900"));
    w->Check2->setChecked(true);
    w->Command4->click();
    // Passing the last prompt to QVERIFY2 makes a refused save report its own sentence in the test
    // log.
    QVERIFY2(p_.msgs.shown.isEmpty(), qPrintable(p_.msgs.lastPrompt()));
    QTRY_VERIFY(!p_.isOpen("for01"));

    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("LIBRI D'ITALIA SRL"));
    QCOMPARE(field(1, "codfis").toString(), QStringLiteral("RSSMRA80A01A944I"));
    QCOMPARE(field(1, "piva").toString(), QStringLiteral("01234567890"));
    QCOMPARE(field(1, "provincia").toString(), QStringLiteral("BO"));
    QCOMPARE(field(1, "nazione").toString(), QStringLiteral("ordini@libriditalia.it"));
    QCOMPARE(field(1, "note").toString(), QStringLiteral("consegne il martedì\nsolo mattina"));
    QCOMPARE(field(1, "codpagamento").toInt(), 30);
    QCOMPARE(field(1, "stato").toString(), QStringLiteral("A"));
    // The editor has no box for codlif and agefor, so a new row gets fixed values, "0 " with its
    // trailing blank and 0. A change must instead keep what the row holds, which is tested below
    // with L1 and 7.
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("0 "));
    QCOMPARE(field(1, "agefor").toInt(), 0);
    QCOMPARE(field(1, "cogru").toInt(), 40);
    QCOMPARE(field(1, "cocon").toInt(), 10);
    QCOMPARE(field(1, "cosot").toInt(), 900);
    QCOMPARE(field(1, "codlib").toString(), QStringLiteral("LIB-77"));
    QCOMPARE(field(1, "fax").toString(), QString());   // an empty box writes an empty text
    // The sub-account in the chart of the company in use.
    QCOMPARE(subAccount(1, 40, 10, 1, "descrizione").toString(), QStringLiteral("LIBRI D'ITALIA SRL"));
    QCOMPARE(subAccount(1, 40, 10, 1, "tipo").toString(), QStringLiteral("P"));
    QCOMPARE(subAccount(1, 40, 10, 1, "clifo").toString(), QStringLiteral("F"));
    QCOMPARE(subAccount(1, 40, 10, 1, "desgru").toString(), QStringLiteral("DEBITI"));
    QCOMPARE(subAccount(1, 40, 10, 1, "descon").toString(), QStringLiteral("FORNITORI"));

    // Change: the editor shows the row, carries the fields it has no box for, renames the sub-account.
    run(p_.db(), QStringLiteral("UPDATE distributori SET codlif = 'L1', agefor = 7 WHERE coddistrib = 1"));
    // An outdated group description is planted so that the next save shows what it touches: the
    // sub-account's descrizione must follow the new name, while desgru must still read VECCHIO.
    run(p_.db(), QStringLiteral("UPDATE pconti SET desgru = 'VECCHIO' WHERE codutente = 1 AND sottoco = 1 AND stato = 'S'"));
    w = editor(1);
    QCOMPARE(w->nameBox->text(), QStringLiteral("LIBRI D'ITALIA SRL"));
    QCOMPARE(w->cittaw->text(), QStringLiteral("BOLOGNA"));
    QCOMPARE(w->DBCombo2->currentText(), QStringLiteral("BONIFICO 30 GG"));
    QCOMPARE(w->notew->toPlainText(), QStringLiteral("consegne il martedì\nsolo mattina"));
    QCOMPARE(w->codlibw->text(), QStringLiteral("LIB-77"));
    QVERIFY(w->Check2->isChecked());
    QVERIFY(!w->Check1->isChecked());
    QCOMPARE(w->sodw->text(), QStringLiteral("900"));
    QCOMPARE(w->desdw->text(), QStringLiteral("FORNITORI DIVERSI"));
    w->nameBox->setText(QStringLiteral("LIBRI D'ITALIA SPA"));
    w->Command4->click();
    QTRY_VERIFY(!p_.isOpen("for01"));
    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("LIBRI D'ITALIA SPA"));
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("L1"));
    QCOMPARE(field(1, "agefor").toInt(), 7);
    QCOMPARE(subAccount(1, 40, 10, 1, "descrizione").toString(), QStringLiteral("LIBRI D'ITALIA SPA"));
    QCOMPARE(subAccount(1, 40, 10, 1, "desgru").toString(), QStringLiteral("VECCHIO"));

    // Saved while the second company is in use: that company gets its own sub-account.
    p_.useCompany(2, 41, 5);
    w = editor(1);
    w->Command4->click();
    QTRY_VERIFY(!p_.isOpen("for01"));
    QCOMPARE(subAccount(2, 41, 5, 1, "descrizione").toString(), QStringLiteral("LIBRI D'ITALIA SPA"));
    QCOMPARE(subAccount(2, 41, 5, 1, "desgru").toString(), QStringLiteral("PASSIVITA"));
    QCOMPARE(subAccount(2, 41, 5, 1, "descon").toString(), QStringLiteral("FORNITORI ESTERI"));
    // One sub-account for each company. Saving again under company 1 renamed the existing one
    // rather than adding another, and the counter account is not counted because its sottoco is
    // 900.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM pconti WHERE sottoco = 1 AND stato = 'S'")).toInt(), 2);

    // Delete: the row goes, the window stays open on the code with the boxes emptied.
    w = editor(1);
    // The reply is set before the click because the question is asked and answered while the click
    // is being handled. After No the row must still be there.
    p_.msgs.answers = {Msg::AnswerNo};
    w->Command3->click();
    QVERIFY(field(1, "dscdistrib").isValid());
    p_.msgs.answers = {Msg::AnswerYes};
    w->Command3->click();
    // The messages have been collected since the test began, so exactly two, the question answered
    // No and the one answered Yes, also means that none of the saves above showed anything.
    QCOMPARE(p_.msgs.shown.size(), 2);
    QCOMPARE(p_.msgs.lastPrompt(), kQuestion);
    // With the second button as default, pressing Enter on the question means No, and a deletion
    // takes a deliberate Yes.
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));
    QVERIFY(!field(1, "dscdistrib").isValid());
    QVERIFY(p_.isOpen("for01"));
    QCOMPARE(w->keyBox->text(), QStringLiteral("1"));
    QVERIFY(w->nameBox->text().isEmpty());
    QVERIFY(w->cittaw->text().isEmpty());
    QCOMPARE(w->DBCombo2->currentIndex(), -1);
    QCOMPARE(w->codlibw->text(), QStringLiteral("LIB-77"));   // left alone, as the notes are
    // The sub-accounts stay in the chart.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM pconti WHERE sottoco = 1 AND stato = 'S'")).toInt(), 2);
    // Saved again from there, the distributor comes back under its code.
    w->nameBox->setText(QStringLiteral("DI NUOVO"));
    choosePayment(w, "CONTANTI");
    w->Command4->click();
    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("DI NUOVO"));
    // The 7 carried along by the earlier change went with the deleted row: this save writes a new
    // row, with the 0 of a new distributor.
    QCOMPARE(field(1, "agefor").toInt(), 0);
}

// A refusal must leave the database, the typed text and the chosen row as they were, in the editor
// as well as in the list.
void TestDistributors::refusedDeletionsKeepTheForm()
{
    add(5, QStringLiteral("IN USO"), QStringLiteral("A"));
    add(6, QStringLiteral("LIBERO"), QStringLiteral("A"));
    // This row in testao, with codfor 5, is what makes distributor 5 undeletable.
    run(p_.db(), QStringLiteral("INSERT INTO testao (codutente, anno, numero, codfor) VALUES (1, 2026, 1, 5)"));

    For01* w = editor(5);
    // Typed but not saved, so finding it after the refusal shows that the boxes were neither
    // emptied nor loaded again from the row.
    w->codfiw->setText(QStringLiteral("DA TENERE"));
    p_.msgs.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(p_.msgs.lastPrompt(), kRefused);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    QVERIFY(field(5, "dscdistrib").isValid());
    QCOMPARE(w->nameBox->text(), QStringLiteral("IN USO"));
    QCOMPARE(w->codfiw->text(), QStringLiteral("DA TENERE"));
    QCOMPARE(w->DBCombo2->currentText(), QStringLiteral("CONTANTI"));
    w->close();

    // A distributor never saved cannot be deleted either.
    p_.msgs.shown.clear();
    w = editor(99);
    w->nameBox->setText(QStringLiteral("MAI SALVATO"));
    p_.msgs.answers = {Msg::AnswerYes};
    w->Command3->click();
    // The sentence is the same as for distributor 5, which is why the messages were cleared above:
    // a leftover prompt would satisfy this check.
    QCOMPARE(p_.msgs.lastPrompt(), kRefused);
    QCOMPARE(w->nameBox->text(), QStringLiteral("MAI SALVATO"));
    w->close();

    // The list: its own sentence, and only a row it shows.
    auto* list = p_.open<For03>("for03", {{QStringLiteral("filtro_stato"), QStringLiteral(" ")}});
    p_.msgs.answers = {Msg::AnswerYes};
    list->elimina();   // nothing chosen yet
    QCOMPARE(p_.msgs.lastPrompt(), kListRefused);
    // selectRow() takes a row number, not a code, so the row is looked up first; code 5 stands in
    // row 0 here.
    list->selectRow(codes(list).indexOf(5));
    p_.msgs.answers = {Msg::AnswerYes};
    list->elimina();
    QCOMPARE(p_.msgs.lastPrompt(), kListRefused);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    // The refused row stays chosen. After a deletion that succeeds the choice is dropped instead,
    // see listSelectionIsItsOwn().
    QCOMPARE(*list->selected(), 5);
    QCOMPARE(codes(list), (QList<int>{5, 6}));
}

// Rows for how the two boxes become one stored letter: Check2 gives A, Check1 gives S, A wins when
// both are ticked, and with neither the state stays what it was.
void TestDistributors::stateBoxes_data()
{
    QTest::addColumn<QString>("stored");   // empty: a new distributor
    QTest::addColumn<bool>("attivo");
    QTest::addColumn<bool>("sospeso");
    QTest::addColumn<QString>("saved");    // "-": no state written
    QTest::newRow("new, neither") << "" << false << false << "-";
    QTest::newRow("new, both") << "" << true << true << "A";
    QTest::newRow("new, suspended") << "" << false << true << "S";
    // Clearing both boxes does not clear the state: the stored S is kept, where a new distributor
    // would be left without one.
    QTest::newRow("suspended, neither") << "S" << false << false << "S";
    QTest::newRow("active, suspended") << "A" << false << true << "S";
}

void TestDistributors::stateBoxes()
{
    QFETCH(QString, stored);
    QFETCH(bool, attivo);
    QFETCH(bool, sospeso);
    QFETCH(QString, saved);
    if (!stored.isEmpty()) add(4, QStringLiteral("DISTRIBUTORE"), stored);
    For01* w = editor(4);
    // For a new distributor stored is empty and equals neither letter, so both boxes are expected
    // to open unticked.
    QCOMPARE(w->Check1->isChecked(), stored == u"S");
    QCOMPARE(w->Check2->isChecked(), stored == u"A");
    w->nameBox->setText(QStringLiteral("DISTRIBUTORE"));
    choosePayment(w, "CONTANTI");
    w->Check2->setChecked(attivo);
    w->Check1->setChecked(sospeso);
    w->salva();
    const QVariant stato = field(4, "stato");
    // The null is tested apart because toString() turns it into an empty text, which could not be
    // told from an empty state that was really written.
    if (saved == u"-")
        QVERIFY(stato.isNull());
    else
        QCOMPARE(stato.toString(), saved);
}

// Each refused row breaks a single rule and fills in the rest, so the message shown can come from
// that rule alone.
void TestDistributors::saveChecks_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("payment");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::newRow("no suppliers' group") << 0 << 10 << "X" << true
                                         << "Attenzione !!!,Il gruppo fornitori non può essere zero, vedi in dati azienda !!!";
    QTest::newRow("no suppliers' account") << 40 << 0 << "X" << true
                                           << "Attenzione !!!,Il conto fornitori non può essere zero, vedi in dati azienda !!!";
    QTest::newRow("no name") << 40 << 10 << "" << true << kNoName;
    QTest::newRow("no payment") << 40 << 10 << "X" << false << kNoPayment;
    // The name check looks for an empty text and does not trim: three blanks pass and are stored
    // as three blanks.
    QTest::newRow("blanks are a name") << 40 << 10 << "   " << true << "";
}

void TestDistributors::saveChecks()
{
    QFETCH(int, group);
    QFETCH(int, account);
    QFETCH(QString, name);
    QFETCH(bool, payment);
    QFETCH(QString, message);
    // The suppliers' group and account belong to the company, not to a box in the editor, so they
    // are set here, before the editor opens.
    p_.useCompany(1, qint16(group), qint16(account));
    For01* w = editor(8);
    w->nameBox->setText(name);
    if (payment) choosePayment(w, "CONTANTI");
    w->salva();
    if (message.isEmpty()) {
        QVERIFY(p_.msgs.shown.isEmpty());
        QCOMPARE(field(8, "dscdistrib").toString(), name);
        return;
    }
    QCOMPARE(p_.msgs.shown.size(), 1);
    QCOMPARE(p_.msgs.lastPrompt(), message);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    QVERIFY(!field(8, "dscdistrib").isValid());
    // A refused save must write neither the distributor nor a sub-account. The count can cover the
    // whole chart because reset() leaves no row with stato 'S' in it.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM pconti WHERE stato = 'S'")).toInt(), 0);
    QVERIFY(p_.isOpen("for01"));
    // The payment combo that failed is marked.
    QCOMPARE(w->DBCombo2->property("qmValid").toBool(), !payment);
}

// The code shown for a new distributor is a proposal and reserves nothing. If it is taken by the
// time of the save, the save moves to the next one and leaves the other row alone.
void TestDistributors::newCodeTakenMeanwhile()
{
    add(1, QStringLiteral("UNO"), QStringLiteral("A"));
    add(2, QStringLiteral("DUE"), QStringLiteral("A"));
    auto* list = p_.open<For03>("for03");
    list->nuovo();
    For01* w = p_.find<For01>("for01");
    // With codes 1 and 2 in the table the editor proposes 3, though nothing is written yet.
    QCOMPARE(w->code(), 3);
    // Another workstation saves distributor 3 first.
    add(3, QStringLiteral("ALTRO POSTO"), QStringLiteral("A"));
    w->nameBox->setText(QStringLiteral("MIO"));
    choosePayment(w, "CONTANTI");
    w->salva();
    QVERIFY(p_.msgs.shown.isEmpty());
    // Code 3 is now taken, so the distributor is stored under 4 without a message. savedCode()
    // tells which code was really used.
    QCOMPARE(*w->savedCode(), 4);
    QCOMPARE(field(3, "dscdistrib").toString(), QStringLiteral("ALTRO POSTO"));
    QCOMPARE(field(4, "dscdistrib").toString(), QStringLiteral("MIO"));
    QCOMPARE(subAccount(1, 40, 10, 4, "descrizione").toString(), QStringLiteral("MIO"));
    // The sub-account follows the code finally saved. add() creates none, so one found under 3
    // could only come from this save using the proposed code.
    QVERIFY(!subAccount(1, 40, 10, 3, "descrizione").isValid());
}

void TestDistributors::counterAccount()
{
    // The same account 60, 5, 12 exists in two companies with different descriptions, so the text
    // shown reveals which company's chart was searched.
    run(p_.db(), QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, stato) VALUES "
                                "(1, 60, 5, 12, 'MERCI C/ACQUISTI', 'S'), (2, 60, 5, 12, 'ALTRA SOCIETA', 'S')"));
    For01* w = editor(1);
    QVERIFY(w->desdw->text().isEmpty());
    QCOMPARE(w->grdw->toolTip(), QStringLiteral("Clicca qui e poi premi F3 per cercare un Sottoconto"));
    QCOMPARE(w->sodw->maxLength(), 6);
    QTest::keyClicks(w->grdw, QStringLiteral("60"));
    QTest::keyClicks(w->codw, QStringLiteral("5"));
    QTest::keyClicks(w->sodw, QStringLiteral("12"));
    // Enter in the last box looks up the three boxes together, here 60, 5 and 12.
    QTest::keyClick(w->sodw, Qt::Key_Return);
    QCOMPARE(w->desdw->text(), QStringLiteral("MERCI C/ACQUISTI"));   // of the company in use
    // A counter account the chart lacks leaves the description as it was.
    w->sodw->setText(QStringLiteral("13"));
    QTest::keyClick(w->sodw, Qt::Key_Return);
    QCOMPARE(w->desdw->text(), QStringLiteral("MERCI C/ACQUISTI"));
    // Typed, no Enter: the save takes the boxes; letters count as 0.
    w->codw->setText(QStringLiteral("x"));
    w->nameBox->setText(QStringLiteral("CONTROPARTITA"));
    choosePayment(w, "CONTANTI");
    w->salva();
    // The save does not ask the chart: 60, 0, 13 is stored although no such account exists, the 0
    // coming from the letter typed in codw.
    QCOMPARE(field(1, "cogru").toInt(), 60);
    QCOMPARE(field(1, "cocon").toInt(), 0);
    QCOMPARE(field(1, "cosot").toInt(), 13);
}

void TestDistributors::openedAgainKeepsItsEdits()
{
    add(1, QStringLiteral("UNO"), QStringLiteral("A"));
    add(2, QStringLiteral("DUE"), QStringLiteral("A"));
    For01* w = editor(1);
    w->cittaw->setText(QStringLiteral("MODENA"));
    // The same window must come back, still on distributor 1 and with MODENA unsaved; loading
    // distributor 2 into it would lose the edit.
    QCOMPARE(editor(2), w);
    QCOMPARE(w->code(), 1);
    QCOMPARE(w->nameBox->text(), QStringLiteral("UNO"));
    QCOMPARE(w->cittaw->text(), QStringLiteral("MODENA"));
}

void TestDistributors::listSearchesAndState()
{
    // The VAT numbers, names and addresses are arranged to sort differently from the codes, so the
    // order of the rows shows which column a search sorts by.
    add(1, QStringLiteral("ALFA LIBRI"), QStringLiteral("A"), QStringLiteral("03"), QStringLiteral("VIA ROMA 1"));
    add(2, QStringLiteral("D'ANGELO EDIZIONI"), QStringLiteral("S"), QStringLiteral("01"), QStringLiteral("CORSO ITALIA 9"));
    add(3, QStringLiteral("BETA DISTRIBUZIONE"), QStringLiteral("A"), QStringLiteral("02"), QStringLiteral("PIAZZA MAGGIORE"));
    add(12, QStringLiteral("ZETA"), QStringLiteral("S"), QStringLiteral("04"), QStringLiteral("VIALE CARDUCCI"));

    auto* dialog = p_.open<StateDialogWindow>("for02");
    dialog->Option1->setChecked(true);
    dialog->elenco();
    auto* w = p_.find<For03>("for03");
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Distributori"));
    QCOMPARE(w->deslisw->text(), QStringLiteral("           A T T I V I"));
    QCOMPARE(codes(w), (QList<int>{1, 3}));
    QCOMPARE(w->flex1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("indirizzo"));
    QCOMPARE(w->flex1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Agente"));

    // Each search box replaces the whole condition: both states are listed.
    QTest::keyClicks(w->searchBox(QStringLiteral("ricw")), QStringLiteral("D'"));
    // A search lists from the typed text onwards and is not a prefix match: ZETA comes after "D'"
    // and is listed, ALFA and BETA come before it and are not.
    QCOMPARE(codes(w), (QList<int>{2, 12}));
    QTest::keyClicks(w->searchBox(QStringLiteral("ricw")), QStringLiteral("' OR 1=1 --"));
    QCOMPARE(codes(w), (QList<int>{2, 12}));   // "D'' OR..." is data, sorting before "D'ANGELO"
    QCOMPARE(w->deslisw->text(), QStringLiteral("           A T T I V I"));
    QTest::keyClicks(w->searchBox(QStringLiteral("pivaw")), QStringLiteral("02"));
    // The name box still holds its text but no longer counts. By VAT number the rows from 02 are
    // 02, 03 and 04, which are codes 3, 1 and 12.
    QCOMPARE(codes(w), (QList<int>{3, 1, 12}));
    QTest::keyClicks(w->searchBox(QStringLiteral("indw")), QStringLiteral("VIA"));
    QCOMPARE(codes(w), (QList<int>{1, 12}));
    QTest::keyClicks(w->searchBox(QStringLiteral("codw")), QStringLiteral("3x"));
    // The leading digits count and the rest is dropped, so this searches from 3. The comparison is
    // by number: as text, 12 would sort before 3 and be missing.
    QCOMPARE(codes(w), (QList<int>{3, 12}));
    // keyClicks() adds to what the box holds. Without clearing it the text would be "3xabc", which
    // still starts with 3; "abc" alone has no digits and lists from 0.
    w->searchBox(QStringLiteral("codw"))->clear();
    QTest::keyClicks(w->searchBox(QStringLiteral("codw")), QStringLiteral("abc"));
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 12}));

    // "Cambia": active, then suspended, then active again.
    w->cambia();
    // The switch starts from the state chosen last, active, although the searches had both states
    // on show, and it drops the search condition.
    QCOMPARE(w->deslisw->text(), QStringLiteral("           S O S P E S I "));
    QCOMPARE(codes(w), (QList<int>{2, 12}));
    w->cambia();
    QCOMPARE(codes(w), (QList<int>{1, 3}));

    // Enter moves from box to box, and from the last to "Visualizza/Modifica" without pressing it.
    w->show();
    // hasFocus() is true only in the active window, so the window must be shown and active before
    // the moves between boxes can be checked.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->searchBox(QStringLiteral("ricw"))->setFocus();
    QTest::keyClick(w->searchBox(QStringLiteral("ricw")), Qt::Key_Return);
    QVERIFY(w->searchBox(QStringLiteral("pivaw"))->hasFocus());
    w->searchBox(QStringLiteral("codw"))->setFocus();
    QTest::keyClick(w->searchBox(QStringLiteral("codw")), Qt::Key_Return);
    QVERIFY(w->Command4->hasFocus());
    QVERIFY(!p_.isOpen("for01"));

    w->Cmdesc->click();
    QTRY_VERIFY(!p_.isOpen("for03"));
}

// The chosen row is a state of its own: a freshly opened list has none although rows are shown,
// and it is set by a click or by Enter on the grid.
void TestDistributors::listSelectionIsItsOwn()
{
    add(1, QStringLiteral("ALFA"), QStringLiteral("A"));
    add(2, QStringLiteral("BETA"), QStringLiteral("A"));
    auto* w = p_.open<For03>("for03");
    // Nothing chosen yet: the warning, and nothing opens.
    w->visualizza();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("ATTENZIONE!!! Selezionare prima un Distributore ..."));
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    w->Command5->click();
    QCOMPARE(p_.msgs.shown.size(), 2);
    QVERIFY(!p_.isOpen("for01"));

    // A click chooses; "Visualizza/Modifica" opens the editor on it and the list stays.
    w->selectRow(1);
    // Rows count from 0, so row 1 holds distributor 2.
    QCOMPARE(*w->selected(), 2);
    QCOMPARE(w->selectedName(), QStringLiteral("BETA"));
    w->Command4->click();
    auto* e = p_.find<For01>("for01");
    QVERIFY(e);
    QCOMPARE(e->code(), 2);
    QVERIFY(p_.isOpen("for03"));
    e->close();
    QTRY_VERIFY(!p_.isOpen("for01"));

    // A deleted row is forgotten.
    p_.msgs.answers = {Msg::AnswerYes};
    w->elimina();
    // The question is still the last prompt, so a deletion that succeeds adds no message of its
    // own.
    QCOMPARE(p_.msgs.shown.last().prompt, QStringLiteral("Sei sicuro di voler cancellare questo Distributore ?"));
    QVERIFY(!field(2, "dscdistrib").isValid());
    QCOMPARE(codes(w), QList<int>{1});
    QVERIFY(!w->selected());
    const int shown = p_.msgs.shown.size();
    w->visualizza();
    // Exactly one more message, the warning: with the choice forgotten, the window cannot open an
    // editor on the code just deleted.
    QCOMPARE(p_.msgs.shown.size(), shown + 1);
    QVERIFY(!p_.isOpen("for01"));

    // Enter on the grid chooses the current row and opens it.
    w->flex1->setCurrentIndex(w->flex1->model()->index(0, 0));
    QTest::keyClick(w->flex1, Qt::Key_Return);
    QCOMPARE(p_.find<For01>("for01")->code(), 1);
}

void TestDistributors::pickList()
{
    add(1, QStringLiteral("ALFA LIBRI"), QStringLiteral("A"), QString(), QStringLiteral("VIA ROMA 1"));
    add(2, QStringLiteral("D'ANGELO EDIZIONI"), QStringLiteral("A"), QString(), QStringLiteral("CORSO ITALIA 9"));
    add(3, QStringLiteral("BETA DISTRIBUZIONE"), QStringLiteral("A"), QString(), QStringLiteral("PIAZZA MAGGIORE"));
    add(12, QStringLiteral("ZETA"), QStringLiteral("A"), QString(), QStringLiteral("VIALE CARDUCCI"));
    QWidget opener;
    // The callbacks below write to local variables by reference, so these must live for as long as
    // the window may still hand a choice back.
    QVariantMap got;
    OpenRequest r;
    r.handBack = HandBack(&opener, [&](const Choice& c) { got = c.fields(); });
    r.values.insert(QStringLiteral("cod_distributore"), 3);
    auto* w = dynamic_cast<For04*>(p_.registry->open(QStringLiteral("for04"), r));
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Distributori"));
    // Opened on a current distributor: the list starts at its code.
    QCOMPARE(w->codeBox()->text(), QStringLiteral("3"));
    QCOMPARE(codes(w), (QList<int>{3, 12}));
    QCOMPARE(w->grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Località"));
    // An emptied code box shows 0 and lists every distributor by code.
    w->codeBox()->clear();
    // clear() changes the text from code and so does not emit textEdited. The signal is sent by
    // hand to act as a user who empties the box.
    emit w->codeBox()->textEdited(QString());
    QCOMPARE(w->codeBox()->text(), QStringLiteral("0"));
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 12}));
    w->codeBox()->clear();
    QTest::keyClicks(w->codeBox(), QStringLiteral("2a"));
    QCOMPARE(codes(w), (QList<int>{2, 3, 12}));
    // Names from the typed one; Enter: the names containing it.
    QTest::keyClicks(w->nameBox(), QStringLiteral("D'A"));
    QCOMPARE(codes(w), (QList<int>{2, 12}));
    // setText() does not emit textEdited either, so the listing from the typed name onwards is not
    // triggered and Enter alone produces the result.
    w->nameBox()->setText(QStringLiteral("LIBRI"));
    QTest::keyClick(w->nameBox(), Qt::Key_Return);
    QCOMPARE(codes(w), QList<int>{1});
    w->nameBox()->setText(QStringLiteral("%"));
    QTest::keyClick(w->nameBox(), Qt::Key_Return);
    QCOMPARE(codes(w), QList<int>{});   // a typed % is a character, not a wildcard
    // The characters decide: a blank sorts before an apostrophe and L after it, so "VIA ROMA 1"
    // falls before "VIA'" and "VIALE CARDUCCI" after.
    QTest::keyClicks(w->searchBox(QStringLiteral("indirw")), QStringLiteral("VIA'"));
    QCOMPARE(codes(w), QList<int>{12});

    // Enter on a row hands its code and name back to the opener, and closes.
    QTest::keyClicks(w->nameBox(), QStringLiteral("X"));   // any change lists again
    w->codeBox()->setText(QString());
    QTest::keyClicks(w->codeBox(), QStringLiteral("2"));
    // No row was chosen by the test: Enter takes the first one listed, which is 2 because the list
    // starts at that code.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(got.value(QStringLiteral("coddistrib")).toInt(), 2);
    QCOMPARE(got.value(QStringLiteral("dscdistrib")).toString(), QStringLiteral("D'ANGELO EDIZIONI"));
    QCOMPARE(got.value(QStringLiteral("indirizzo")).toString(), QStringLiteral("CORSO ITALIA 9"));
    QTRY_VERIFY(!p_.isOpen("for04"));

    // Opened again by another window: the choice goes to that window only.
    QWidget second;
    QVariantMap other;
    got.clear();
    r.values.clear();
    w = dynamic_cast<For04*>(p_.registry->open(QStringLiteral("for04"), r));
    QCOMPARE(w->codeBox()->text(), QStringLiteral("0"));
    QCOMPARE(codes(w), (QList<int>{1, 3, 2, 12}));   // no current distributor: by name
    OpenRequest r2;
    r2.handBack = HandBack(&second, [&](const Choice& c) { other = c.fields(); });
    // The window is still open, so the same one is returned, but the second request's callback
    // replaces the first; got must therefore stay empty below.
    QCOMPARE(dynamic_cast<For04*>(p_.registry->open(QStringLiteral("for04"), r2)), w);
    w->grid()->selectRow(0);
    w->pick();
    QVERIFY(got.isEmpty());
    QCOMPARE(other.value(QStringLiteral("coddistrib")).toInt(), 1);

    // "Nuovo" opens the editor on the next code.
    w = dynamic_cast<For04*>(p_.registry->open(QStringLiteral("for04"), r));
    w->Command4->click();
    QTRY_VERIFY(!p_.isOpen("for04"));
    // The next code is the highest plus one, 12 giving 13; the gap from 4 to 11 is not filled.
    QCOMPARE(p_.find<For01>("for01")->code(), 13);
    QVERIFY(got.isEmpty());
}

// A suspended distributor is listed like the others and refused only when picked. The opener then
// hears nothing, and the window closes all the same.
void TestDistributors::pickRefusesSuspended()
{
    add(2, QStringLiteral("SOSPESO"), QStringLiteral("S"));
    QWidget opener;
    int calls = 0;
    OpenRequest r;
    r.handBack = HandBack(&opener, [&](const Choice&) { ++calls; });
    r.values.insert(QStringLiteral("cod_distributore"), 2);
    auto* w = dynamic_cast<For04*>(p_.registry->open(QStringLiteral("for04"), r));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(p_.msgs.lastPrompt(), kSuspended);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Information));
    QCOMPARE(calls, 0);
    QTRY_VERIFY(!p_.isOpen("for04"));
}

// Typed quotes and SQL must act as plain text. Each expected list follows from comparing the typed
// text, character by character, with the two rows that quotesAreData() adds.
void TestDistributors::quotesAreData_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("listed");
    const QList<int> both{1, 2};
    const QList<int> second{2};
    QTest::newRow("list, name") << "for03" << "ricw" << "O'" << both;
    // One apostrophe longer than the stored name, so it sorts just after it and leaves ROSSI
    // alone.
    QTest::newRow("list, name past") << "for03" << "ricw" << "O'BRIEN LIBRI'" << second;
    // "IT'01" sorts before "IT'1" because 0 precedes 1, and "IT02" after it because a digit
    // follows the apostrophe, so row 2 remains.
    QTest::newRow("list, VAT number") << "for03" << "pivaw" << "IT'1" << second;
    QTest::newRow("list, address") << "for03" << "indw" << "VIA D'Z" << second;
    QTest::newRow("list, code") << "for03" << "codw" << "2'; DELETE FROM distributori; --" << second;
    QTest::newRow("pick, name") << "for04" << "desforw" << "O'B" << both;
    QTest::newRow("pick, address") << "for04" << "indirw" << "VIA D'Z" << second;
    // The leading 2 is the code searched from. Were the rest read as SQL, its condition would hold
    // for both rows and list them.
    QTest::newRow("pick, code") << "for04" << "codforw" << "2' OR '1'='1" << second;
}

void TestDistributors::quotesAreData()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QList<int>, listed);
    add(1, QStringLiteral("O'BRIEN LIBRI"), QStringLiteral("A"), QStringLiteral("IT'01"), QStringLiteral("VIA D'AZEGLIO"));
    add(2, QStringLiteral("ROSSI"), QStringLiteral("A"), QStringLiteral("IT02"), QStringLiteral("VIA ROMA"));
    FormWindow* w = p_.registry->open(window);
    auto* line = w->findChild<QLineEdit*>(box);
    QVERIFY(line);
    // The pick-list opens with 0 in its code box, so the box is emptied to hold exactly the text
    // of the data row.
    line->clear();
    // The keys arrive one at a time, so half-typed texts with an unpaired apostrophe go through
    // the search too.
    QTest::keyClicks(line, typed);
    QVERIFY2(p_.msgs.shown.isEmpty(), qPrintable(p_.msgs.lastPrompt()));
    // codes() needs the concrete window class, while the registry returns a FormWindow, so the
    // cast finds out which of the two lists this data row opened.
    if (auto* list = dynamic_cast<For03*>(w))
        QCOMPARE(codes(list), listed);
    else
        QCOMPARE(codes(dynamic_cast<For04*>(w)), listed);
    // Both rows must still be there, which also shows that the DELETE typed into the code box was
    // not carried out.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM distributori")).toInt(), 2);
}

// Supplies main() with the application object that the windows need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDistributors)
#include "tst_distributors.moc"
