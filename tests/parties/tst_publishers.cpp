// Publishers: the editor, the entry dialog and list, and the pick-list.

#include "partners.h"
#include "parties/for04.h"
#include "parties/for05.h"
#include "ui/recordlist.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the publisher windows as a user would and checks both what they show and what reaches the
// editori table. Tests open windows through the shared Partners fixture, fill boxes or click
// buttons, then read the row back with SQL and look at the recorded messages. Answers to a
// question are queued in p_.msgs.answers before the action that asks it. Writes are checked as
// soon as the call returns, while the closing of a window is waited for with QTRY_VERIFY. Most
// list tests share the four publishers of addFour(), whose names, states and distributors are
// chosen so that each search gives a recognisable set of codes.
const QString kRefused = QStringLiteral("Questo EDitore non può essere eliminato perchè ha dei movimenti in scadenze ...");
// Differs from kRefused just in the capital D: the editor and the list word the refusal
// differently, and both texts are compared character for character, so the two constants cannot be
// merged.
const QString kListRefused = QStringLiteral("Questo Editore non può essere eliminato perchè ha dei movimenti in scadenze ...");
// The leading space belongs to the expected text; trimming it would break the comparison.
const QString kSuspended = QStringLiteral(" L'editore selezionato è SOSPESO. Selezionare altro Editore.");

} // namespace

// Qt Test calls the private slots by name: initTestCase() once, init() and cleanup() around each
// test function and each data row, and a slot ending in _data to supply the rows of its namesake.
// A helper placed among the slots would be run as a test, so helpers stay in the private section.
class TestPublishers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { p_.tearDown(); }
    void newPublisherFromTheDialog();
    void loadShowsAndSaveKeeps();
    void stateBoxes_data();
    void stateBoxes();
    void vatCode();
    void deletion();
    void counterAccountOnItsOwnTab();
    void listSearchesSortAndState();
    void listOpensAndDeletes();
    void pickList();
    void pickRefusesSuspended();
    void quotesAreData_data();
    void quotesAreData();

private:
    // The code need not exist yet: for a code without a row the editor opens as a new publisher,
    // which is how several tests create codes such as 2, 3 and 6.
    For05* editor(qint64 code) { return p_.open<For05>("for05", {{QStringLiteral("cod_editore"), code}}); }
    void add(int code, const QString& name, const QString& stato, int distributor = 0, const QString& distributorName = QString());
    void addFour();
    // A column name cannot be a bound parameter, so it is put into the SQL text and must be a
    // literal from the test; the code is bound. Tests read an invalid QVariant as "no such
    // publisher".
    QVariant field(int code, const char* column)
    {
        return p_.value(QStringLiteral("SELECT %1 FROM editori WHERE codeditore = :c").arg(QString::fromLatin1(column)),
                        {{QStringLiteral("c"), code}});
    }
    // Works for both the list window and the pick-list, since it needs just rowCount() and cell().
    // Codes come back in row order, so comparing with a QList checks the sorting as well as the
    // contents.
    template <class W> QList<int> codes(W* w)
    {
        QList<int> out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QStringLiteral("codeditore")).toInt());
        return out;
    }
    // Fills the two things a save insists on, a name and payment terms. Without either one salva()
    // refuses with a message and writes nothing, so tests about other fields call this first.
    void named(For05* w, const char* name)
    {
        w->nameBox->setText(QString::fromUtf8(name));
        Partners::choose(w->DBCombo2, QStringLiteral("CONTANTI"));
    }

    // Shared by all the tests, so anything a test leaves in the database or in the message log
    // must be undone by reset() and tearDown().
    Partners p_;
};

void TestPublishers::initTestCase()
{
    // A skip inside initTestCase() skips all the test functions, so a machine where the fixture
    // cannot be set up reports a skip with its reason, not a run of failures.
    if (!p_.setUp()) QSKIP(qPrintable(p_.skipReason()));
}

void TestPublishers::init()
{
    // The reset comes before the inserts so that distributors 4 and 5 are part of each test's
    // starting data. Payment terms, agencies and VAT rates are not added here; the tests count on
    // finding them already present.
    p_.reset();
    for (int code : {4, 5})
        insertRow(p_.db(), QStringLiteral("distributori"),
                  {{QStringLiteral("coddistrib"), code},
                   {QStringLiteral("dscdistrib"), code == 4 ? QStringLiteral("MESSAGGERIE") : QStringLiteral("FASTBOOK")},
                   {QStringLiteral("stato"), QStringLiteral("A")}});
}

// Writes the row directly, without the editor's checks. The address is "VIA " plus the name, so
// address searches order publishers as name searches do, and 12 is the payment code that
// "CONTANTI" is saved as.
void TestPublishers::add(int code, const QString& name, const QString& stato, int distributor, const QString& distributorName)
{
    insertRow(p_.db(), QStringLiteral("editori"),
              {{QStringLiteral("codeditore"), code},
               {QStringLiteral("dsceditore"), name},
               {QStringLiteral("stato"), stato},
               {QStringLiteral("coddistrib"), distributor},
               {QStringLiteral("dscdistrib"), distributorName},
               {QStringLiteral("indirizzo"), QStringLiteral("VIA %1").arg(name)},
               {QStringLiteral("codpagamento"), 12}});
}

// Codes 1 to 4 follow the alphabetical order of the names, 1 and 3 are active, 2 and 4 suspended.
// Distributor 4 has publishers 1 and 3, distributor 5 has 2, and 4 has none, stored as 0. The
// apostrophe in L'ORMA serves the quote tests.
void TestPublishers::addFour()
{
    add(1, QStringLiteral("ADELPHI"), QStringLiteral("A"), 4, QStringLiteral("MESSAGGERIE"));
    add(2, QStringLiteral("BOMPIANI"), QStringLiteral("S"), 5, QStringLiteral("FASTBOOK"));
    add(3, QStringLiteral("L'ORMA"), QStringLiteral("A"), 4, QStringLiteral("MESSAGGERIE"));
    add(4, QStringLiteral("ZANICHELLI"), QStringLiteral("S"));
    // Publisher 3 alone gets discounts, two different values, so the pick-list test can tell which
    // column went into which field.
    run(p_.db(), QStringLiteral("UPDATE editori SET sconto = 30.5, scoven = 5 WHERE codeditore = 3"));
}

void TestPublishers::newPublisherFromTheDialog()
{
    auto* dialog = p_.open<StateDialogWindow>("for06");
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Editori"));
    QCOMPARE(dialog->Label2->text(), QStringLiteral("Gestione Editori"));
    dialog->Command3->click();
    // The wait runs the event loop until the dialog is gone or the timeout passes, so the test
    // does not assume that it has closed by the time click() returns.
    QTRY_VERIFY(!p_.isOpen("for06"));
    For05* w = p_.find<For05>("for05");
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Editori"));
    QCOMPARE(w->code(), 1);   // an empty table starts from 1
    QCOMPARE(w->keyBox->text(), QStringLiteral("1"));
    QVERIFY(!w->fisi->isChecked() && !w->fino->isChecked() && !w->scosi->isChecked() && !w->scono->isChecked());
    named(w, "NUOVE EDIZIONI");
    w->Command4->click();
    // If the save was refused, the failure report carries the message that the editor showed.
    QVERIFY2(p_.msgs.shown.isEmpty(), qPrintable(p_.msgs.lastPrompt()));
    QTRY_VERIFY(!p_.isOpen("for05"));
    QCOMPARE(field(1, "dsceditore").toString(), QStringLiteral("NUOVE EDIZIONI"));
    QCOMPARE(field(1, "stato").toString(), QStringLiteral("A"));
    QCOMPARE(field(1, "cogru").toInt(), 0);
    // No VAT code is stored as two blanks, not as an empty string or null. Here neither VAT option
    // was chosen, and the result is the same as for "No".
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("  "));
    QCOMPARE(field(1, "agefor").toInt(), 0);
    QCOMPARE(field(1, "coddistrib").toInt(), 0);
    QCOMPARE(field(1, "dscdistrib").toString(), QString());
    QCOMPARE(field(1, "sconto").toDouble(), 0.0);
    QCOMPARE(field(1, "scoven").toDouble(), 0.0);
    QCOMPARE(field(1, "cocon").toInt(), 0);
    QCOMPARE(field(1, "cosot").toInt(), 0);
    QCOMPARE(field(1, "codpagamento").toInt(), 12);
    // The editor writes no sub-account.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM pconti WHERE stato = 'S'")).toInt(), 0);

    // A name is required, then the payment terms.
    w = editor(2);
    // Both the name and the payment terms are missing, so this also fixes the order of the checks:
    // the name is reported first.
    w->salva();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("La descrizione dell' Editore non puo essere blanks...."));
    w->nameBox->setText(QStringLiteral("SENZA PAGAMENTO"));
    w->salva();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("Il campo Pagamento deve essere inserito !!!"));
    QVERIFY(w->DBCombo2->property("qmValid").toBool());
    QVERIFY(!field(2, "dsceditore").isValid());
}

void TestPublishers::loadShowsAndSaveKeeps()
{
    add(1, QStringLiteral("ADELPHI"), QStringLiteral("S"), 4, QStringLiteral("MESSAGGERIE"));
    // Each value differs from what a new publisher gets, so a column dropped on load or save shows
    // up. cogru (1, the discount switch) and cogrup (60, the account group) are kept apart on
    // purpose, because their names are easily confused.
    run(p_.db(), QStringLiteral("UPDATE editori SET cogru = 1, sconto = 30.5, scoven = 5, codlif = '22', agefor = 7, "
                                "cocon = 10, cosot = 900, cogrup = 60, codpagamento = 30, note = 'nota', sel = 'S' "
                                "WHERE codeditore = 1"));
    // The description shown in desdw comes from this row, found by group 60, account 10 and
    // sub-account 900, the same three values stored on the publisher.
    run(p_.db(), QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, stato) "
                                "VALUES (1, 60, 10, 900, 'CONTO EDITORE', 'S')"));
    For05* w = editor(1);
    QCOMPARE(w->nameBox->text(), QStringLiteral("ADELPHI"));
    QVERIFY(w->Check1->isChecked());
    QVERIFY(!w->Check2->isChecked());
    QVERIFY(w->scosi->isChecked());
    // Discounts are shown with a decimal comma and two decimals: 30.5 becomes "30,50". The save
    // must read that text back to 30.5, which is checked further down.
    QCOMPARE(w->sco1w->text(), QStringLiteral("30,50"));
    QCOMPARE(w->scovenw->text(), QStringLiteral("5,00"));
    QVERIFY(w->fisi->isChecked());
    QCOMPARE(w->DBCombo4->currentText(), QStringLiteral("Aliquota IVA 22%"));
    QCOMPARE(w->DBCombo3->currentText(), QStringLiteral("MESSAGGERIE"));
    QCOMPARE(w->DBCombo1->currentText(), QStringLiteral("AGENZIA NORD"));
    QCOMPARE(w->DBCombo2->currentText(), QStringLiteral("BONIFICO 30 GG"));
    // The group box shows the counter account's group, not the discount switch.
    QCOMPARE(w->grdw->text(), QStringLiteral("60"));
    QCOMPARE(w->codw->text(), QStringLiteral("10"));
    QCOMPARE(w->sodw->text(), QStringLiteral("900"));
    QCOMPARE(w->desdw->text(), QStringLiteral("CONTO EDITORE"));

    // Saved untouched, it keeps every value.
    w->salva();
    QTRY_VERIFY(!p_.isOpen("for05"));
    QCOMPARE(field(1, "stato").toString(), QStringLiteral("S"));
    QCOMPARE(field(1, "cogru").toInt(), 1);
    QCOMPARE(field(1, "cogrup").toInt(), 60);
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("22"));
    QCOMPARE(field(1, "agefor").toInt(), 7);
    QCOMPARE(field(1, "coddistrib").toInt(), 4);
    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("MESSAGGERIE"));
    QCOMPARE(field(1, "sconto").toDouble(), 30.5);
    QCOMPARE(field(1, "scoven").toDouble(), 5.0);
    QCOMPARE(field(1, "codpagamento").toInt(), 30);
    // No box is checked for sel on loading; the save must still leave the stored "S" in place.
    QCOMPARE(field(1, "sel").toString(), QStringLiteral("S"));

    // Changed in every condition.
    w = editor(1);
    // Check2 was not ticked on loading and stays so; with both boxes off, the save below stores
    // "A".
    w->Check1->setChecked(false);
    w->scono->setChecked(true);
    w->fino->setChecked(true);
    Partners::choose(w->DBCombo3, QStringLiteral("FASTBOOK"));
    Partners::choose(w->DBCombo1, QStringLiteral("AGENZIA SUD"));
    // A discount past 100 is refused in its box, nothing written.
    w->sco1w->setText(QStringLiteral("150"));
    w->salva();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("Sono stati immessi dati numerici non validi !!!"));
    QCOMPARE(w->focusWidget(), w->sco1w);
    QCOMPARE(field(1, "sconto").toDouble(), 30.5);
    // The refused window is still open and keeps the other changes, so correcting the box is
    // enough to save them all. "12,5" is stored as 12.5, and the emptied scovenw as 0.
    w->sco1w->setText(QStringLiteral("12,5"));
    w->scovenw->clear();
    w->salva();
    QCOMPARE(field(1, "stato").toString(), QStringLiteral("A"));
    QCOMPARE(field(1, "cogru").toInt(), 0);
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("  "));
    QCOMPARE(field(1, "coddistrib").toInt(), 5);
    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("FASTBOOK"));
    QCOMPARE(field(1, "agefor").toInt(), 8);
    QCOMPARE(field(1, "sconto").toDouble(), 12.5);
    QCOMPARE(field(1, "scoven").toDouble(), 0.0);

    // A distributor no longer listed still shows its name, and stays.
    run(p_.db(), QStringLiteral("UPDATE editori SET coddistrib = 77, dscdistrib = 'SCOMPARSO' WHERE codeditore = 1"));
    QTRY_VERIFY(!p_.isOpen("for05"));
    w = editor(1);
    // Code 77 matches no entry, so the combo has no selection and the stored name appears as its
    // placeholder. The save must then keep the stored pair; taking the empty selection at face
    // value would lose both code and name.
    QCOMPARE(w->DBCombo3->currentIndex(), -1);
    QCOMPARE(w->DBCombo3->placeholderText(), QStringLiteral("SCOMPARSO"));
    w->salva();
    QCOMPARE(field(1, "coddistrib").toInt(), 77);
    QCOMPARE(field(1, "dscdistrib").toString(), QStringLiteral("SCOMPARSO"));
}

void TestPublishers::stateBoxes_data()
{
    // The suspended box alone decides: ticked gives "S" whatever the other says, so "both" saves
    // "S"; unticked gives "A", so "neither" saves "A".
    QTest::addColumn<bool>("attivo");
    QTest::addColumn<bool>("sospeso");
    QTest::addColumn<QString>("saved");
    QTest::newRow("both") << true << true << "S";
    QTest::newRow("neither") << false << false << "A";
    QTest::newRow("active") << true << false << "A";
    QTest::newRow("suspended") << false << true << "S";
}

void TestPublishers::stateBoxes()
{
    QFETCH(bool, attivo);
    QFETCH(bool, sospeso);
    QFETCH(QString, saved);
    // Code 6 has no row yet, so the state read back can only come from this save.
    For05* w = editor(6);
    named(w, "STATO");
    w->Check2->setChecked(attivo);
    w->Check1->setChecked(sospeso);
    w->salva();
    QCOMPARE(field(6, "stato").toString(), saved);
}

void TestPublishers::vatCode()
{
    // A stored code worth 0 loads as "No" and is saved as no code.
    add(1, QStringLiteral("UNO"), QStringLiteral("A"));
    run(p_.db(), QStringLiteral("UPDATE editori SET codlif = '00' WHERE codeditore = 1"));
    For05* w = editor(1);
    QVERIFY(w->fino->isChecked());
    w->salva();
    QCOMPARE(field(1, "codlif").toString(), QStringLiteral("  "));
    QTRY_VERIFY(!p_.isOpen("for05"));

    // A new publisher: neither option chosen, the code chosen is saved...
    w = editor(2);
    named(w, "DUE");
    // The saved code has two characters, so 4% is stored as "04", not "4".
    Partners::choose(w->DBCombo4, QStringLiteral("Aliquota IVA 4%"));
    w->salva();
    QCOMPARE(field(2, "codlif").toString(), QStringLiteral("04"));
    QTRY_VERIFY(!p_.isOpen("for05"));
    // ...and with "No", none whatever the combo shows.
    w = editor(3);
    named(w, "TRE");
    Partners::choose(w->DBCombo4, QStringLiteral("Aliquota IVA 4%"));
    // The rate stays selected in the combo while "No" is chosen, so this shows that the option
    // overrides the combo.
    w->fino->setChecked(true);
    w->salva();
    QCOMPARE(field(3, "codlif").toString(), QStringLiteral("  "));
}

void TestPublishers::deletion()
{
    // Never saved: refused, and the form keeps what was typed.
    For05* w = editor(9);
    w->nameBox->setText(QStringLiteral("MAI SALVATO"));
    w->codfiw->setText(QStringLiteral("CF"));
    // The answer has to be queued first, because the question is asked inside click(). The first
    // message recorded is that question, with its second button as default, and the last is the
    // refusal.
    p_.msgs.answers = {Msg::AnswerYes};
    w->Command3->click();
    QCOMPARE(p_.msgs.shown.first().style, int(Msg::YesNo | Msg::DefaultButton2));
    QCOMPARE(p_.msgs.lastPrompt(), kRefused);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    QCOMPARE(w->nameBox->text(), QStringLiteral("MAI SALVATO"));
    QCOMPARE(w->codfiw->text(), QStringLiteral("CF"));
    w->close();
    QTRY_VERIFY(!p_.isOpen("for05"));

    // Deleted: the window stays on the code with its boxes emptied.
    add(1, QStringLiteral("UNO"), QStringLiteral("A"));
    run(p_.db(), QStringLiteral("UPDATE editori SET note = 'resta', codfis = 'X' WHERE codeditore = 1"));
    w = editor(1);
    p_.msgs.answers = {Msg::AnswerYes};
    w->Command3->click();
    QVERIFY(!field(1, "dsceditore").isValid());
    QVERIFY(p_.isOpen("for05"));
    QCOMPARE(w->keyBox->text(), QStringLiteral("1"));
    QVERIFY(w->nameBox->text().isEmpty());
    QVERIFY(w->codfiw->text().isEmpty());
    // The notes box is the exception among the boxes checked: its text stays after the deletion.
    QCOMPARE(w->notew->toPlainText(), QStringLiteral("resta"));
    // A save from there is refused for the empty name.
    Partners::choose(w->DBCombo2, QStringLiteral("CONTANTI"));
    w->salva();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("La descrizione dell' Editore non puo essere blanks...."));
}

void TestPublishers::counterAccountOnItsOwnTab()
{
    run(p_.db(), QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, stato) "
                                "VALUES (1, 60, 10, 7, 'COSTI EDITORE', 'S')"));
    For05* w = editor(1);
    w->show();
    w->activateWindow();
    // hasFocus() is true only in the active window, so without this wait the focus checks below
    // could fail even when Enter works.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Enter goes on to the next box, bringing its tab to the front.
    w->naziow->setFocus();
    QTest::keyClick(w->naziow, Qt::Key_Return);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), QStringLiteral("Condizioni"));
    QVERIFY(w->DBCombo2->hasFocus());
    QTest::keyClick(w->DBCombo2, Qt::Key_Return);
    QVERIFY(w->tel1w->hasFocus());
    w->notew->setFocus();
    QTest::keyClick(w->notew, Qt::Key_Return);
    QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), QStringLiteral("Altri dati"));
    QVERIFY(w->grdw->hasFocus());
    QTest::keyClicks(w->grdw, QStringLiteral("60"));
    QTest::keyClick(w->grdw, Qt::Key_Return);
    QTest::keyClicks(w->codw, QStringLiteral("10"));
    QTest::keyClick(w->codw, Qt::Key_Return);
    QTest::keyClicks(w->sodw, QStringLiteral("7"));
    // Enter on the third key completes 60/10/7: the description is looked up in pconti and the
    // focus moves to the Command4 button.
    QTest::keyClick(w->sodw, Qt::Key_Return);
    QCOMPARE(w->desdw->text(), QStringLiteral("COSTI EDITORE"));
    QVERIFY(w->Command4->hasFocus());
    // Changed without Enter, the boxes are what the save writes; the switch is untouched.
    w->sodw->setText(QStringLiteral("8"));
    w->scosi->setChecked(true);
    named(w, "CONTI");
    w->salva();
    QCOMPARE(field(1, "cogrup").toInt(), 60);
    QCOMPARE(field(1, "cocon").toInt(), 10);
    QCOMPARE(field(1, "cosot").toInt(), 8);
    QCOMPARE(field(1, "cogru").toInt(), 1);
}

void TestPublishers::listSearchesSortAndState()
{
    addFour();
    auto* dialog = p_.open<StateDialogWindow>("for06");
    dialog->Option1->setChecked(true);
    dialog->Command1->click();
    QTRY_VERIFY(!p_.isOpen("for06"));
    auto* w = p_.find<RecordListWindow>("for07");
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Editori"));
    QCOMPARE(w->deslisw->text(), QStringLiteral("           A T T I V I"));
    QCOMPARE(codes(w), (QList<int>{1, 3}));

    // A name search lists suspended publishers too.
    QLineEdit* ricw = w->searchBox(QStringLiteral("ricw"));
    // Typing lists the names from the typed text onwards, so "B" gives BOMPIANI, L'ORMA and
    // ZANICHELLI. Enter instead looks for names containing the text.
    QTest::keyClicks(ricw, QStringLiteral("B"));
    QCOMPARE(codes(w), (QList<int>{2, 3, 4}));
    // setText() does not emit textEdited as typing does, so it is Enter that starts the search.
    ricw->setText(QStringLiteral("'ORM"));
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(codes(w), QList<int>{3});        // contains, quote and all
    ricw->clear();
    QTest::keyClick(ricw, Qt::Key_Return);
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 4}));
    // The distributor search: typing alone does nothing; Enter, the distributors containing it.
    QLineEdit* pivaw = w->searchBox(QStringLiteral("pivaw"));
    // Lower case on purpose: "messag" must find MESSAGGERIE.
    QTest::keyClicks(pivaw, QStringLiteral("messag"));
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 4}));
    QTest::keyClick(pivaw, Qt::Key_Return);
    QCOMPARE(codes(w), (QList<int>{1, 3}));
    QTest::keyClicks(w->searchBox(QStringLiteral("indw")), QStringLiteral("VIA L"));
    QCOMPARE(codes(w), (QList<int>{3, 4}));
    // The code box searches the distributor's code.
    QTest::keyClicks(w->searchBox(QStringLiteral("codw")), QStringLiteral("5"));
    QCOMPARE(codes(w), QList<int>{2});
    w->searchBox(QStringLiteral("codw"))->clear();
    // Text that is not a number counts as 0, so all publishers qualify, ordered by distributor
    // code: 4 has 0, 1 and 3 have 4, and 2 has 5.
    QTest::keyClicks(w->searchBox(QStringLiteral("codw")), QStringLiteral("x"));
    QCOMPARE(codes(w), (QList<int>{4, 1, 3, 2}));

    // Headings sort; each click turns the direction.
    QHeaderView* header = w->flex1->horizontalHeader();
    // The signal is emitted directly, without a mouse click. All four publishers are still listed
    // after the last search, and the first click on a heading is expected to sort downwards.
    emit header->sectionClicked(1);
    QCOMPARE(codes(w), (QList<int>{4, 3, 2, 1}));
    emit header->sectionClicked(1);
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 4}));
    emit header->sectionClicked(0);
    QCOMPARE(codes(w), (QList<int>{4, 3, 2, 1}));
    emit header->sectionClicked(3);   // the address heading does not sort
    QCOMPARE(codes(w), (QList<int>{4, 3, 2, 1}));

    // "Cambia" three times from "Tutti": active, suspended, active.
    w->close();
    QTRY_VERIFY(!p_.isOpen("for07"));
    // A single blank as the state filter means all states.
    w = p_.open<RecordListWindow>("for07", {{QStringLiteral("filtro_stato"), QStringLiteral(" ")}});
    QCOMPARE(w->deslisw->text(), QStringLiteral("           T U T T I "));
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 4}));
    w->cambia();
    QCOMPARE(codes(w), (QList<int>{1, 3}));
    w->cambia();
    QCOMPARE(w->deslisw->text(), QStringLiteral("           S O S P E S I "));
    QCOMPARE(codes(w), (QList<int>{2, 4}));
    w->cambia();
    QCOMPARE(codes(w), (QList<int>{1, 3}));
}

void TestPublishers::listOpensAndDeletes()
{
    addFour();
    auto* w = p_.open<RecordListWindow>("for07");
    w->visualizza();
    QCOMPARE(p_.msgs.lastPrompt(), QStringLiteral("ATTENZIONE !!!. Selezionare prima un Editore ..."));
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Critical));
    // A double-click opens the row's publisher; the list stays.
    emit w->flex1->doubleClicked(w->flex1->model()->index(1, 0));
    QCOMPARE(p_.find<For05>("for05")->code(), 2);
    QVERIFY(p_.isOpen("for07"));
    p_.find<For05>("for05")->close();
    QTRY_VERIFY(!p_.isOpen("for05"));

    // A row hidden by a search cannot be deleted.
    w->selectRow(0);
    QCOMPARE(*w->selected(), 1);
    // The list now starts at ZANICHELLI, so publisher 1, selected above, is no longer among its
    // rows.
    QTest::keyClicks(w->searchBox(QStringLiteral("ricw")), QStringLiteral("Z"));
    p_.msgs.answers = {Msg::AnswerYes};
    w->elimina();
    QCOMPARE(p_.msgs.shown.last().prompt, kListRefused);
    QVERIFY(field(1, "dsceditore").isValid());
    // Listed, it goes; the choice goes with it.
    w->searchBox(QStringLiteral("ricw"))->clear();
    QTest::keyClick(w->searchBox(QStringLiteral("ricw")), Qt::Key_Return);
    p_.msgs.answers = {Msg::AnswerYes};
    w->elimina();
    // The question is still the last message, which shows that no refusal followed it.
    QCOMPARE(p_.msgs.shown.last().prompt, QStringLiteral("Sei sicuro di voler cancellare questo Editore ?"));
    QVERIFY(!field(1, "dsceditore").isValid());
    QCOMPARE(codes(w), (QList<int>{2, 3, 4}));
    QVERIFY(!w->selected());

    // Enter on the focused "Visualizza/Modifica" closes the list and opens the publisher.
    w->selectRow(1);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Command4->setFocus();
    QTest::keyClick(w->Command4, Qt::Key_Return);
    QTRY_VERIFY(!p_.isOpen("for07"));
    QCOMPARE(p_.find<For05>("for05")->code(), 3);
    p_.find<For05>("for05")->close();
    QTRY_VERIFY(!p_.isOpen("for05"));

    // "Nuovo" closes the list and opens the editor on the next code.
    w = p_.open<RecordListWindow>("for07");
    w->command2->click();
    QTRY_VERIFY(!p_.isOpen("for07"));
    // Codes 2, 3 and 4 are left, and the new one is 5: it follows the highest code, and the freed
    // 1 is not used again.
    QCOMPARE(p_.find<For05>("for05")->code(), 5);
}

void TestPublishers::pickList()
{
    addFour();
    QWidget opener;
    QVariantMap got;
    OpenRequest r;
    // The callback captures got by reference, so got has to outlive any pick-list that may still
    // hand back a choice. The same request is reused below, with its callback and new values.
    r.handBack = HandBack(&opener, [&](const Choice& c) { got = c.fields(); });
    r.values.insert(QStringLiteral("des_editore_sel"), QStringLiteral("L'"));
    auto* w = dynamic_cast<For04a*>(p_.registry->open(QStringLiteral("for04a"), r));
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Editore"));
    // The name box starts with the last name chosen; suspended publishers are listed too.
    QCOMPARE(w->nameBox()->text(), QStringLiteral("L'"));
    QCOMPARE(codes(w), (QList<int>{3, 4}));
    QCOMPARE(w->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ScoEdi"));
    QCOMPARE(w->grid()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Località"));
    QTest::keyClicks(w->codeBox(), QStringLiteral("2"));
    QCOMPARE(codes(w), (QList<int>{2, 3, 4}));
    w->codeBox()->clear();
    // clear() does not emit textEdited, so the signal is sent by hand to stand for a user emptying
    // the box.
    emit w->codeBox()->textEdited(QString());
    QCOMPARE(codes(w), (QList<int>{1, 2, 3, 4}));
    QTest::keyClicks(w->searchBox(QStringLiteral("indirw")), QStringLiteral("VIA L'"));
    QCOMPARE(codes(w), (QList<int>{3, 4}));

    // Enter: the chosen publisher with the discounts a new title proposes.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(got.value(QStringLiteral("codeditore")).toInt(), 3);
    QCOMPARE(got.value(QStringLiteral("dsceditore")).toString(), QStringLiteral("L'ORMA"));
    QCOMPARE(got.value(QStringLiteral("dscdistrib")).toString(), QStringLiteral("MESSAGGERIE"));
    QCOMPARE(got.value(QStringLiteral("sconto1_distrib")).toDouble(), 30.5);
    QCOMPARE(got.value(QStringLiteral("sconto_distrib")).toDouble(), 5.0);
    QTRY_VERIFY(!p_.isOpen("for04a"));

    // Opened on a code: the list starts there; a double-click proposes no discounts.
    got.clear();
    r.values = {{QStringLiteral("cod_editore"), 3}};
    w = dynamic_cast<For04a*>(p_.registry->open(QStringLiteral("for04a"), r));
    QCOMPARE(codes(w), (QList<int>{3, 4}));
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 0));
    QCOMPARE(got.value(QStringLiteral("codeditore")).toInt(), 3);
    // A missing key also converts to 0.0, so this passes whether the discounts are handed back as
    // zero or left out.
    QCOMPARE(got.value(QStringLiteral("sconto1_distrib")).toDouble(), 0.0);
    QCOMPARE(got.value(QStringLiteral("sconto_distrib")).toDouble(), 0.0);
    QTRY_VERIFY(!p_.isOpen("for04a"));

    // "Nuovo": the publisher editor on the next code; nothing is handed back.
    got.clear();
    w = dynamic_cast<For04a*>(p_.registry->open(QStringLiteral("for04a"), r));
    w->Command4->click();
    QTRY_VERIFY(!p_.isOpen("for04a"));
    // The request still carries code 3, but "Nuovo" ignores it and takes the code after the
    // highest, 4.
    QCOMPARE(p_.find<For05>("for05")->code(), 5);
    QVERIFY(got.isEmpty());
}

void TestPublishers::pickRefusesSuspended()
{
    addFour();
    QWidget opener;
    int calls = 0;
    OpenRequest r;
    r.handBack = HandBack(&opener, [&](const Choice&) { ++calls; });
    auto* w = dynamic_cast<For04a*>(p_.registry->open(QStringLiteral("for04a"), r));
    QTest::keyClicks(w->nameBox(), QStringLiteral("BOMP"));
    QCOMPARE(w->cell(0, QStringLiteral("codeditore")).toInt(), 2);
    // The top row is BOMPIANI, which is suspended. The choice is refused with a message and the
    // callback does not run, yet the pick-list closes all the same.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(p_.msgs.lastPrompt(), kSuspended);
    QCOMPARE(p_.msgs.shown.last().style, int(Msg::Information));
    QCOMPARE(calls, 0);
    QTRY_VERIFY(!p_.isOpen("for04a"));
}

void TestPublishers::quotesAreData_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("list, name") << "for07" << "ricw" << "L'OR" << false << QList<int>{3, 4};
    QTest::newRow("list, name contains") << "for07" << "ricw" << "'OR" << true << QList<int>{3};
    // Searched as plain text this matches no distributor. If the quote ended the SQL string, the
    // condition after OR would hold for all rows and the four publishers would be listed.
    QTest::newRow("list, distributor") << "for07" << "pivaw" << "GERIE' OR '1'='1" << true << QList<int>{};
    QTest::newRow("list, address") << "for07" << "indw" << "VIA L'" << false << QList<int>{3, 4};
    // The leading digits are taken as the number 5 and the rest is dropped, so the list starts at
    // distributor 5. In the same way "3'" counts as 3 in the pick-list.
    QTest::newRow("list, code") << "for07" << "codw" << "5'--" << false << QList<int>{2};
    QTest::newRow("pick, code") << "for04a" << "codediw" << "3'" << false << QList<int>{3, 4};
    // The extra quote places the text just after L'ORMA, so the list starts at ZANICHELLI. The
    // next row, without it, includes L'ORMA itself, since the starting point counts.
    QTest::newRow("pick, name") << "for04a" << "desediw" << "L'ORMA'" << false << QList<int>{4};
    QTest::newRow("pick, address") << "for04a" << "indirw" << "VIA L'ORMA" << false << QList<int>{3, 4};
}

void TestPublishers::quotesAreData()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QList<int>, listed);
    addFour();
    FormWindow* w = p_.registry->open(window);
    // The box is found by object name, which works the same for both kinds of window.
    auto* line = w->findChild<QLineEdit*>(box);
    QVERIFY(line);
    QTest::keyClicks(line, typed);
    if (enter) QTest::keyClick(line, Qt::Key_Return);
    QVERIFY2(p_.msgs.shown.isEmpty(), qPrintable(p_.msgs.lastPrompt()));
    // The two windows share no type that codes() could take, so the cast picks which version of
    // the template to call.
    if (auto* list = dynamic_cast<RecordListWindow*>(w))
        QCOMPARE(codes(list), listed);
    else
        QCOMPARE(codes(dynamic_cast<For04a*>(w)), listed);
    // Whatever was typed, the four publishers must still be in the table.
    QCOMPARE(p_.value(QStringLiteral("SELECT COUNT(*) FROM editori")).toInt(), 4);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPublishers)
#include "tst_publishers.moc"
