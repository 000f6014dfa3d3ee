// The record form every editor binds its boxes with, and the form kit it
// stands on: each kind of field shown and read back, empty and unreadable
// input, checks and refusals landing on their box, Enter chains, and what
// the user typed and did not save asked about before the window closes.

#include "common/lookups.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The whole run takes this as today's date, since it goes both to the fixture and to the date
// field. The expected years depend on it: "0107" typed as day and month must read as 1 July 2026,
// whatever day the tests are run.
const QDate kToday(2026, 5, 20);
const QString kBadMoney = QStringLiteral("Dati numerici non validi !!!");
const QString kNoName = QStringLiteral("Il campo Ragione Sociale deve essere inserito !!!");
const QString kBadDate = QStringLiteral("La data inserita non è corretta !!!");

// Declares just what the cases need from the database. The form binds more columns than the table
// schede has here, such as data and fido, which is how textBoxesTakeTheirColumnsWidth can compare
// a declared column with an undeclared one.
Schema schema()
{
    Schema s;
    s.add(Table(QStringLiteral("schede")).int32(QStringLiteral("codice")).text(QStringLiteral("nome"), 8));
    // yearsFillACombo fills this table itself. The year is the primary key, so a second case
    // inserting the same years into the shared database would be refused.
    s.add(Table(QStringLiteral("anni")).int16(QStringLiteral("anno")).primaryKey({QStringLiteral("anno")}));
    return s;
}

// A window of two tabs: a first page to start from, and a page with a box of
// every kind, bound to the columns of a record.
class CardWindow : public FormWindow {
public:
    // The boxes come first, then the layouts, then the RecordForm, because add() is handed boxes
    // that must already exist. Each box has its member's name as object name, and the data-driven
    // cases look boxes up by that name with findChild, so the two must stay the same.
    CardWindow(Session& s, WindowRegistry& r) : FormWindow(s, r, QStringLiteral("card"))
    {
        tabs = new QTabWidget(this);
        auto* first = new QWidget(tabs);
        auto* second = new QWidget(tabs);
        tabs->addTab(first, QStringLiteral("Dati Generali"));
        tabs->addTab(second, QStringLiteral("Altri Dati"));
        // Not bound to a column here. The cases use it as a neutral place for the cursor and as a
        // box on the other tab, and refusalLandsOnItsBox ties it to a column of its own with
        // addBox.
        startw = Form::lineBox(first, QStringLiteral("startw"));
        (new QVBoxLayout(first))->addWidget(startw);

        nomew = Form::lineBox(second, QStringLiteral("nomew"));
        notew = Form::memoBox(second, QStringLiteral("notew"));
        giorniw = Form::lineBox(second, QStringLiteral("giorniw"));
        fidow = Form::numberBox(second, QStringLiteral("fidow"));
        dataw = Form::lineBox(second, QStringLiteral("dataw"));
        Check1 = Form::checkBox(second, QStringLiteral("Check1"), QStringLiteral("Bolli"));
        Option1 = Form::option(second, QStringLiteral("Option1"), QStringLiteral("Bolla"));
        Option2 = Form::option(second, QStringLiteral("Option2"), QStringLiteral("Fattura"));
        DBCombo1 = Form::comboBox(second, QStringLiteral("DBCombo1"));
        DBCombo2 = Form::comboBox(second, QStringLiteral("DBCombo2"), true);
        codicew = Form::shownBox(second, QStringLiteral("codicew"));
        Command4 = Form::button(this, QStringLiteral("Command4"), QStringLiteral("Conferma"));
        // The number is the key that is saved and the text is what the user sees: a stored 2 shows
        // SECONDO and is read back as 2.
        Form::fillChoices(DBCombo1, {{1, QStringLiteral("PRIMO")}, {2, QStringLiteral("SECONDO")}});
        // This combo can be edited and is bound by its text, so the form saves ROMA and not the
        // key RM, and a city missing from the list can still be shown and saved.
        Form::fillChoices(DBCombo2, {{QStringLiteral("RM"), QStringLiteral("ROMA")}, {QStringLiteral("MI"), QStringLiteral("MILANO")}});
        auto* g = new QGridLayout(second);
        int row = 0;
        for (QWidget* box : QList<QWidget*>{nomew, notew, giorniw, fidow, dataw, Check1, DBCombo1, DBCombo2, codicew})
            Form::place(g, row++, 0, box->objectName(), box);
        // The loop above leaves row at 9, one past the nine boxes in rows 0 to 8, so the frame
        // lands below them and spans the label and box columns.
        g->addWidget(Form::frame(second, QStringLiteral("Tipo Documento"), {Option1, Option2}), row, 0, 1, 2);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addLayout(Form::buttonRow({Command4}));

        form = new RecordForm(this, QStringLiteral("schede"));
        form->add(textField(nomew, QStringLiteral("nome")));
        form->add(memoField(notew, QStringLiteral("note")));
        // The last argument is what an empty column shows. It is not what an emptied box saves: a
        // null giorni shows 1, while a box the user blanks reads back as 0.
        form->add(wholeField(giorniw, QStringLiteral("giorni"), QStringLiteral("1")));
        form->add(moneyField(fidow, QStringLiteral("fido")));
        form->add(dateField(dataw, QStringLiteral("data"), kToday, false));
        form->add(checkField(Check1, QStringLiteral("bolli"), QStringLiteral("S"), QStringLiteral("N")));
        // The two options share one column, B for the first and F for the second. boxOf("bofa")
        // has to give Option1, as shownIn and typeInto recognise the pair by that pointer.
        form->add(optionField(Option1, Option2, QStringLiteral("bofa"), QStringLiteral("B"), QStringLiteral("F")));
        form->add(choiceField(DBCombo1, QStringLiteral("agente")));
        form->add(choiceTextField(DBCombo2, QStringLiteral("citta")));
        // Shown but not saved: values() must leave codice out altogether, which showThenValues
        // checks through kAbsent.
        form->add(shownField(codicew, QStringLiteral("codice")));
    }

    QTabWidget* tabs;
    QLineEdit* startw;
    QLineEdit* nomew;
    QPlainTextEdit* notew;
    QLineEdit* giorniw;
    QLineEdit* fidow;
    QLineEdit* dataw;
    QCheckBox* Check1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QComboBox* DBCombo1;
    QComboBox* DBCombo2;
    QLineEdit* codicew;
    QPushButton* Command4;
    RecordForm* form;
};

// What a box of each kind shows, read uniformly: its text, "on"/"off" for a
// check box, the option chosen ("first", "second", "none").
QString shownIn(QWidget* box, CardWindow* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) return memo->toPlainText();
    if (auto* check = qobject_cast<QCheckBox*>(box)) return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    // One button answers for the pair, so this compares the pointer and does not ask for the type.
    // Passing Option2 would fall through to the empty string at the end.
    if (box == w->Option1)
        return w->Option1->isChecked() ? QStringLiteral("first") : w->Option2->isChecked() ? QStringLiteral("second") : QStringLiteral("none");
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    return QString();
}

// Types into a box of any kind, the way shownIn reads it back.
void typeInto(QWidget* box, CardWindow* w, const QString& text)
{
    // Sets the text from the program, without key events, so QLineEdit does not report it as an
    // edit. Cases about what the user changed send real key clicks instead.
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->setText(text);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) return memo->setPlainText(text);
    if (auto* check = qobject_cast<QCheckBox*>(box)) return check->setChecked(text == u"on");
    if (box == w->Option1) {
        // Text other than these two words presses neither button. After clear() that gives the
        // "none chosen" row of typedInput, where bofa must be missing from the values.
        if (text == u"first") w->Option1->setChecked(true);
        if (text == u"second") w->Option2->setChecked(true);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // An editable combo takes free text, listed or not. The other kind can only be moved to a
        // row: "PRIMO" gives index 0, while an empty text is not found, gives -1 and leaves
        // nothing chosen.
        if (combo->isEditable()) return combo->setEditText(text);
        combo->setCurrentIndex(combo->findText(text));
    }
}

// Stands in the data tables for a column that values() must not contain. A null QVariant could not
// do this, because null is itself a value the form writes, as for an empty date.
const QVariant kAbsent = QVariant(QStringLiteral("<not written>"));

} // namespace

// Qt Test runs the private slots in order, pairing each one with its _data slot where there is
// one, and calls init and cleanup around every data row. The fixture supplies the session, the
// window registry and msgs_, which records the messages shown and holds the answers to be given to
// them.
class TestRecordForm : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestRecordForm() : WindowFixture(kToday) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }
    void showThenValues_data();
    void showThenValues();
    void typedInput_data();
    void typedInput();
    void numberBoxWritesAPastedPointAsComma();
    void textBoxesTakeTheirColumnsWidth();
    void refusalLandsOnItsBox_data();
    void refusalLandsOnItsBox();
    void checksStopAtTheFirstFailure();
    void enterChains();
    void marksComeAndGo();
    void yearsFillACombo();
    void dayAndMonthBecomeADate();
    void closingAsksAboutWhatWasTyped_data();
    void closingAsksAboutWhatWasTyped();
    void filledByTheProgramAsksNothing();
    void leavingTheProgramStopsAtANo();
    void aFittedBoxShowsANameWhole();

private:
    CardWindow* card();
};

// One database for the whole run; every case opens the window afresh.
void TestRecordForm::initTestCase()
{
    // Done once on the application object, before a window is opened, so that all the cases run
    // under the same entry manners.
    EntryManners::install(*qApp);
    // start() gets the tables and a function that registers the window under the name "card",
    // which card() later opens. If it returns false the run is skipped with the fixture's reason,
    // and does not count as failed.
    if (!start(schema(), [](WindowRegistry& r) {
            r.add(QStringLiteral("card"), [](Session& s, WindowRegistry& r) { return new CardWindow(s, r); });
        }))
        QSKIP(qPrintable(skipReason()));
}

void TestRecordForm::init()
{
    // Cases count messages from zero and queue their own answers. A message left over would upset
    // the checks on msgs_.shown.size(), and an answer left over could reply to the next case's
    // question.
    msgs_.shown.clear();
    msgs_.answers.clear();
}

void TestRecordForm::cleanup()
{
    // Called without true, closeAll asks nothing, so a case may end with unsaved typing in the
    // window and still be cleared away.
    registry_->closeAll();
    // No event loop runs between cases, so deletions put off until later have to be delivered by
    // hand. Otherwise a closed window could still be alive when the next case opens "card".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CardWindow* TestRecordForm::card()
{
    // The cast holds because initTestCase registers "card" with a function that creates a
    // CardWindow. Registering another class under that name would break it without a compiler
    // error.
    auto* w = static_cast<CardWindow*>(registry_->open(QStringLiteral("card")));
    w->show();
    w->activateWindow();
    return w;
}

// Each row gives a stored value, the text its box must show, and what values() must then return
// without the user touching anything. Most rows come back as they went in; those with an empty
// column, a date held as text or a key not in the list show where the value changes.
void TestRecordForm::showThenValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("written");   // kAbsent: the save leaves the column alone
    QTest::newRow("text") << "nome" << QVariant(u"ROSSI"_s) << "ROSSI" << QVariant(u"ROSSI"_s);
    QTest::newRow("text, empty column") << "nome" << QVariant() << "" << QVariant(QString());
    QTest::newRow("memo") << "note" << QVariant(u"riga 1\nriga 2"_s) << "riga 1\nriga 2" << QVariant(u"riga 1\nriga 2"_s);
    QTest::newRow("whole") << "giorni" << QVariant(60) << "60" << QVariant(qint64(60));
    QTest::newRow("whole, empty column shows its default") << "giorni" << QVariant() << "1" << QVariant(qint64(1));
    // Amounts are whole numbers counting ten-thousandths: 12345000 / 10000 = 1234.5, shown with a
    // decimal comma and at least two decimals as 1234,50. Further decimals appear when they are
    // needed, so 12345 shows as 1,2345.
    QTest::newRow("money") << "fido" << QVariant(qint64(12345000)) << "1234,50" << QVariant(qlonglong(12345000));
    QTest::newRow("money, four decimals") << "fido" << QVariant(qint64(12345)) << "1,2345" << QVariant(qlonglong(12345));
    QTest::newRow("money, negative") << "fido" << QVariant(qint64(-5000)) << "-0,50" << QVariant(qlonglong(-5000));
    QTest::newRow("money, empty column") << "fido" << QVariant() << "0" << QVariant(qlonglong(0));
    QTest::newRow("date") << "data" << QVariant(QDate(2026, 3, 1)) << "01/03/2026" << QVariant(QDate(2026, 3, 1));
    // A date may arrive as ISO text as well as a QDate. Both show the same way and are read back
    // as a QDate, so the type of the written value need not match the stored one.
    QTest::newRow("date as stored text") << "data" << QVariant(u"2026-03-01"_s) << "01/03/2026" << QVariant(QDate(2026, 3, 1));
    // The expected value is a null that still carries the QDate type, not an empty string and not
    // a missing column.
    QTest::newRow("date, empty column") << "data" << QVariant() << "" << QVariant(QMetaType::fromType<QDate>());
    QTest::newRow("check on") << "bolli" << QVariant(u"S"_s) << "on" << QVariant(u"S"_s);
    QTest::newRow("check off") << "bolli" << QVariant(u"N"_s) << "off" << QVariant(u"N"_s);
    QTest::newRow("check, empty column") << "bolli" << QVariant() << "off" << QVariant(u"N"_s);
    QTest::newRow("option, first") << "bofa" << QVariant(u"B"_s) << "first" << QVariant(u"B"_s);
    QTest::newRow("option, second") << "bofa" << QVariant(u"F"_s) << "second" << QVariant(u"F"_s);
    QTest::newRow("choice") << "agente" << QVariant(2) << "SECONDO" << QVariant(qint64(2));
    QTest::newRow("choice, none") << "agente" << QVariant() << "" << QVariant(qint64(0));
    // Key 9 has no row in DBCombo1, so nothing is selected and the form reads back 0, the same as
    // for an empty column. The stored 9 does not survive a show followed by a save.
    QTest::newRow("choice, a row the list lacks") << "agente" << QVariant(9) << "" << QVariant(qint64(0));
    QTest::newRow("combo text") << "citta" << QVariant(u"ROMA"_s) << "ROMA" << QVariant(u"ROMA"_s);
    QTest::newRow("combo text the list lacks") << "citta" << QVariant(u"NAPOLI"_s) << "NAPOLI" << QVariant(u"NAPOLI"_s);
    QTest::newRow("read-only") << "codice" << QVariant(u"000123"_s) << "000123" << kAbsent;
}

void TestRecordForm::showThenValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QVariant, written);
    CardWindow* w = card();
    // Rows come with lower-case names; the row of another record shows first,
    // so that every box really changes.
    w->form->show({{QStringLiteral("nome"), u"ALTRO"_s}, {QStringLiteral("giorni"), 5}, {QStringLiteral("fido"), 7},
                   {QStringLiteral("data"), QDate(2020, 1, 1)}, {QStringLiteral("bolli"), u"S"_s},
                   {QStringLiteral("bofa"), u"F"_s}, {QStringLiteral("agente"), 1}, {QStringLiteral("citta"), u"MILANO"_s}});
    // A row holding a single column. The box has to drop what the earlier record left in it even
    // when the new value is null: for giorni the 5 must give way to the default 1.
    w->form->show({{column, stored}});
    QWidget* box = w->form->boxOf(column);
    QVERIFY(box);
    QCOMPARE(shownIn(box, w), shown);
    const QVariantMap values = w->form->values();
    if (written == kAbsent) {
        QVERIFY(!values.contains(column));
    } else {
        QVERIFY(values.contains(column));
        // Nullness is compared separately because QVariant equality looks at the contained values:
        // a null date and a variant holding an invalid QDate would pass as equal in the next line.
        QCOMPARE(values.value(column).isNull(), written.isNull());
        QCOMPARE(values.value(column), written);
    }
}

// Here written and readable are separate expectations. Unreadable input still gives a value, 0 for
// an amount or a null date, so the value alone cannot tell a mistake from an empty box;
// checkReadable has to report it.
void TestRecordForm::typedInput_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("readable");
    QTest::newRow("text, empty") << "nome" << "" << QVariant(QString()) << true;
    QTest::newRow("whole, empty") << "giorni" << "" << QVariant(qint64(0)) << true;
    // The digits at the start count and the rest is dropped, so "30gg" gives 30. Text without a
    // leading number gives 0 and is still accepted as readable, unlike a bad amount.
    QTest::newRow("whole, leading number") << "giorni" << "30gg" << QVariant(qint64(30)) << true;
    QTest::newRow("whole, no number") << "giorni" << "gg" << QVariant(qint64(0)) << true;
    // A number too large for 16 bits is held at the highest value, 32767, and does not wrap round.
    QTest::newRow("whole, beyond 16 bits") << "giorni" << "99999" << QVariant(qint64(32767)) << true;
    QTest::newRow("money, empty") << "fido" << "" << QVariant(qlonglong(0)) << true;
    QTest::newRow("money, comma") << "fido" << "1234,5" << QVariant(qlonglong(12345000)) << true;
    QTest::newRow("money, points parting thousands") << "fido" << "1.234,5" << QVariant(qlonglong(0)) << false;
    QTest::newRow("money, no amount") << "fido" << "12,3x" << QVariant(qlonglong(0)) << false;
    // A lone point is the decimal sign, so 12.50 becomes 12.5 x 10000 = 125000. A point together
    // with a comma is refused, as the rows on either side of this one show.
    QTest::newRow("money, decimal point") << "fido" << "12.50" << QVariant(qlonglong(125000)) << true;
    QTest::newRow("money, point and comma mixed") << "fido" << "12.5,0" << QVariant(qlonglong(0)) << false;
    QTest::newRow("date, empty") << "data" << "" << QVariant(QMetaType::fromType<QDate>()) << true;
    QTest::newRow("date, digits") << "data" << "150326" << QVariant(QDate(2026, 3, 15)) << true;
    QTest::newRow("date, day and month") << "data" << "0107" << QVariant(QDate(2026, 7, 1)) << true;
    QTest::newRow("date, no such day") << "data" << "31/02/2026" << QVariant(QMetaType::fromType<QDate>()) << false;
    QTest::newRow("check ticked") << "bolli" << "on" << QVariant(u"S"_s) << true;
    QTest::newRow("option, none chosen") << "bofa" << "" << kAbsent << true;
    QTest::newRow("option chosen") << "bofa" << "second" << QVariant(u"F"_s) << true;
    QTest::newRow("choice, none") << "agente" << "" << QVariant(qint64(0)) << true;
    QTest::newRow("choice") << "agente" << "PRIMO" << QVariant(qint64(1)) << true;
    QTest::newRow("combo text, empty") << "citta" << "" << QVariant(QString()) << true;
}

void TestRecordForm::numberBoxWritesAPastedPointAsComma()
{
    // A point reaching a number box however it comes (a key, a paste) is the
    // decimal sign: "1.250" pasted is 1,25, not the 1.250 the windows show
    // for a thousand and a quarter.
    CardWindow* w = card();
    w->form->clear();
    // clear() leaves a 0 in the amount box. Selecting it makes insert() replace it; otherwise the
    // new text would be joined to the 0.
    w->fidow->selectAll();
    w->fidow->insert(u"1.250"_s);
    QCOMPARE(w->fidow->text(), u"1,250"_s);
    // 1,250 is one and a quarter: 1.25 x 10000 = 12500. Read as a thousand and a quarter of a
    // thousand it would be 12500000.
    QCOMPARE(w->form->values().value(u"fido"_s), QVariant(qlonglong(12500)));
    w->fidow->clear();
    w->fidow->setFocus();
    QTest::keyClicks(w->fidow, u"12.5"_s);
    QCOMPARE(w->fidow->text(), u"12,5"_s);
    // Set by the window, the text stays as it is, and its point is still the
    // decimal sign: the windows show no points parting thousands in a box.
    w->fidow->setText(u"1.250"_s);
    QCOMPARE(w->fidow->text(), u"1.250"_s);
    QCOMPARE(w->form->values().value(u"fido"_s), QVariant(qlonglong(12500)));
}

void TestRecordForm::typedInput()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    QFETCH(bool, readable);
    CardWindow* w = card();
    w->form->clear();
    QCOMPARE(w->fidow->text(), u"0"_s);   // a cleared amount reads 0
    QWidget* box = w->form->boxOf(column);
    typeInto(box, w, typed);
    const QVariantMap values = w->form->values();
    if (written == kAbsent) {
        QVERIFY(!values.contains(column));
    } else {
        QCOMPARE(values.value(column).isNull(), written.isNull());
        QCOMPARE(values.value(column), written);
    }
    // The check is added after the values are read, and the window is new for each row, so this is
    // the one check firstFailure() can report. Boxes that cannot hold bad input, such as a check
    // box, must pass it too.
    w->form->checkReadable(column, kBadMoney, Msg::Information);
    QCOMPARE(!w->form->firstFailure().has_value(), readable);
}

void TestRecordForm::textBoxesTakeTheirColumnsWidth()
{
    CardWindow* w = card();
    QCOMPARE(w->nomew->maxLength(), 8);          // declared width of `nome`
    // 32767 is the limit a QLineEdit starts with, so this shows that binding a column the schema
    // does not know leaves the box as it was.
    QCOMPARE(w->dataw->maxLength(), 32767);      // not a column of the table
}

void TestRecordForm::refusalLandsOnItsBox_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("box");         // "": none is reached
    QTest::addColumn<bool>("fromCheck");      // a check of the form, else the logic's refusal
    QTest::newRow("a check on a box of the other tab") << "fido" << "fidow" << true;
    QTest::newRow("the logic's refusal, column in another case") << "DATA" << "dataw" << false;
    QTest::newRow("a box reached without being bound") << "ragsoc" << "startw" << false;
    QTest::newRow("no column: the message alone") << "" << "" << false;
    QTest::newRow("a column no box shows") << "piva" << "" << false;
}

void TestRecordForm::refusalLandsOnItsBox()
{
    QFETCH(QString, column);
    QFETCH(QString, box);
    QFETCH(bool, fromCheck);
    CardWindow* w = card();
    // Ties a column to a box for refusals without reading or writing it, which lets a message
    // about ragsoc find a box the record does not hold.
    w->form->addBox(QStringLiteral("ragsoc"), w->startw);
    w->tabs->setCurrentIndex(0);
    // Command4 lies outside the tabs. Starting from there, with the first tab in front, makes both
    // effects visible: the cursor moving to the box and its tab being brought forward, or neither
    // when no box matches.
    w->Command4->setFocus();
    if (fromCheck) {
        w->fidow->setText(u"abc"_s);
        w->form->checkReadable(column, kBadMoney, Msg::Information);
        QVERIFY(!w->form->check());
    } else {
        // refuse() takes a refusal made elsewhere and shows it the way check() shows its own,
        // which is why both branches share the checks that follow.
        w->form->refuse(Refusal{column, kBadDate, Msg::Information});
    }
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), fromCheck ? kBadMoney : kBadDate);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    if (box.isEmpty()) {
        QCOMPARE(w->focusWidget(), w->Command4);   // the cursor stays
        QCOMPARE(w->tabs->currentIndex(), 0);
        for (QWidget* b : w->findChildren<QWidget*>()) QVERIFY(!Form::isMarked(b));
        return;
    }
    QWidget* target = w->findChild<QWidget*>(box);
    QCOMPARE(w->tabs->currentWidget()->isAncestorOf(target), true);
    // QWidget::focusWidget() gives the child that last took the focus inside this window, so the
    // result does not depend on the window system making the window active.
    QCOMPARE(w->focusWidget(), target);
    QVERIFY(Form::isMarked(target));
    QCOMPARE(target->palette().color(QPalette::Base), QColor(Qt::yellow));
}

// The checks run in the order they were added: nome, data, bolli, agente. All four boxes start out
// wrong and are corrected one at a time, so each step brings the next check to the front.
void TestRecordForm::checksStopAtTheFirstFailure()
{
    CardWindow* w = card();
    w->form->checkFilled(QStringLiteral("nome"), kNoName);
    w->form->checkReadable(QStringLiteral("data"), kBadDate, Msg::Information);
    w->form->addCheck([w]() -> std::optional<Refusal> {
        if (w->Check1->isChecked()) return Refusal{QStringLiteral("bolli"), QStringLiteral("Bolli non ammessi")};
        return std::nullopt;
    });
    // A combo that shows a refusal in its own way, the cursor staying put.
    bool greened = false;
    w->form->onRefused(QStringLiteral("agente"), [&greened] { greened = true; });
    // The function returns true when the value is refused, not when it is good: index -1 means no
    // agent is chosen, and the check fails.
    w->form->addCheck(QStringLiteral("agente"), [w] { return w->DBCombo1->currentIndex() < 0; }, u"Agente"_s);

    // Spaces alone count as an empty box for checkFilled.
    w->nomew->setText(u"   "_s);
    w->dataw->setText(u"32/01/2026"_s);
    w->Check1->setChecked(true);
    std::optional<Refusal> r = w->form->firstFailure();
    QVERIFY(r);
    QCOMPARE(r->column, u"nome"_s);
    QCOMPARE(r->message, kNoName);
    QCOMPARE(r->style, int(Msg::Critical));
    QVERIFY(msgs_.shown.isEmpty());   // nothing shown by asking

    w->nomew->setText(u"ROSSI"_s);
    QCOMPARE(w->form->firstFailure()->column, u"data"_s);
    w->dataw->setText(u"150326"_s);
    QCOMPARE(w->form->firstFailure()->column, u"bolli"_s);
    w->Check1->setChecked(false);
    w->startw->setFocus();
    // Unlike firstFailure(), check() acts on the refusal. For agente the handler given to
    // onRefused takes the place of the usual treatment, so greened is set while the cursor stays
    // on startw and the combo is left unmarked.
    QVERIFY(!w->form->check());
    QVERIFY(greened);
    QCOMPARE(w->focusWidget(), w->startw);
    QVERIFY(!Form::isMarked(w->DBCombo1));
    w->DBCombo1->setCurrentIndex(0);
    QVERIFY(w->form->check());
}

void TestRecordForm::enterChains()
{
    CardWindow* w = card();
    int clicks = 0;
    connect(w->Command4, &QPushButton::clicked, w, [&clicks] { ++clicks; });
    // The first tab's box leads into the second tab; a procedure works the
    // days out and moves on unless it refused; the chain ends on the button.
    w->form->setEntryChain({w->startw, w->nomew});
    int worked = 0;
    // The procedure runs first, and the cursor moves on to fidow only if it made no refusal. With
    // "0" it refuses and the cursor stays on giorniw; with "30" it goes on.
    w->form->onEnter(w->giorniw, [&] {
        ++worked;
        if (w->giorniw->text() == u"0") w->form->refuse(Refusal{QStringLiteral("giorni"), u"Giorni"_s});
    }, w->fidow);
    // A second chain adds to the first one and does not replace it: startw still leads to nomew in
    // the steps below.
    w->form->setEntryChain({w->fidow, w->Command4});
    w->form->onEnter(w->dataw, {});   // Enter does nothing there

    w->tabs->setCurrentIndex(0);
    w->startw->setFocus();
    // nomew is on the tab behind, so moving along the chain must also bring that tab forward.
    QTest::keyClick(w->startw, Qt::Key_Return);
    QCOMPARE(w->tabs->currentIndex(), 1);
    QCOMPARE(w->focusWidget(), w->nomew);

    w->giorniw->setText(u"0"_s);
    w->giorniw->setFocus();
    QTest::keyClick(w->giorniw, Qt::Key_Return);
    QCOMPARE(worked, 1);
    QCOMPARE(w->focusWidget(), w->giorniw);   // refused: the cursor stays to correct
    w->giorniw->setText(u"30"_s);
    // Key_Enter is the key on the numeric pad and Key_Return the one on the main keyboard. Both
    // have to work the chain.
    QTest::keyClick(w->giorniw, Qt::Key_Enter);
    QCOMPARE(worked, 2);
    QCOMPARE(w->focusWidget(), w->fidow);

    QTest::keyClick(w->fidow, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->Command4);
    QTest::keyClick(w->Command4, Qt::Key_Return);
    // Exactly one click: the Enter in fidow only moved the cursor to the button, and it took a
    // second Enter to press it.
    QCOMPARE(clicks, 1);

    w->dataw->setFocus();
    QTest::keyClick(w->dataw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->dataw);
}

void TestRecordForm::marksComeAndGo()
{
    CardWindow* w = card();
    // Taken before the first refusal, so that removing the mark can be shown to restore the box's
    // own colour and not just some colour other than yellow.
    const QColor before = w->nomew->palette().color(QPalette::Base);
    w->form->refuse(Refusal{QStringLiteral("nome"), kNoName});
    QVERIFY(Form::isMarked(w->nomew));
    // One mark at a time; showing a record or clearing the form takes it away.
    w->form->refuse(Refusal{QStringLiteral("fido"), kBadMoney});
    QVERIFY(!Form::isMarked(w->nomew));
    QCOMPARE(w->nomew->palette().color(QPalette::Base), before);
    QVERIFY(Form::isMarked(w->fidow));
    w->form->show({});
    QVERIFY(!Form::isMarked(w->fidow));
    w->form->refuse(Refusal{QStringLiteral("fido"), kBadMoney});
    w->form->clear();
    QVERIFY(!Form::isMarked(w->fidow));

    // The mark shows under the application's colours, the cursor elsewhere.
    w->form->refuse(Refusal{QStringLiteral("nome"), kNoName});
    w->startw->setFocus();
    w->tabs->setCurrentIndex(1);
    // Draws the box and looks at its middle point, because a palette can hold yellow while a style
    // paints something else. The box was emptied by the clear() above, so no letter covers that
    // point.
    const QImage marked = w->nomew->grab().toImage();
    QCOMPARE(marked.pixelColor(marked.width() / 2, marked.height() / 2), QColor(Qt::yellow));
    w->form->clear();
    const QImage plain = w->nomew->grab().toImage();
    QVERIFY(plain.pixelColor(plain.width() / 2, plain.height() / 2) != QColor(Qt::yellow));
}

void TestRecordForm::yearsFillACombo()
{
    // The years go in out of order, while the combo must list them from 2024 upwards, so the order
    // has to come from yearList and not from the insertion.
    run(inst_->db(), u"INSERT INTO anni (anno) VALUES (2026), (2024), (2025)"_s);
    CardWindow* w = card();
    // The years look-up feeds the same combo fill, and a year binds as any keyed row.
    Form::fillChoices(w->DBCombo1, yearList(*session_->dati()));
    QCOMPARE(w->DBCombo1->count(), 3);
    QCOMPARE(w->DBCombo1->itemText(0), u"2024"_s);
    // Filling a combo selects nothing, so a new record does not start with the first year already
    // chosen.
    QCOMPARE(w->DBCombo1->currentIndex(), -1);
    w->form->show({{QStringLiteral("agente"), 2025}});
    QCOMPARE(w->DBCombo1->currentText(), u"2025"_s);
    QCOMPARE(w->form->values().value(QStringLiteral("agente")), QVariant(qint64(2025)));
}

void TestRecordForm::dayAndMonthBecomeADate()
{
    CardWindow* w = card();
    // From here on the box watches what is typed. At the fourth character it reads day and month
    // and adds the year of the fixed date, so "1503" turns into 15/03/2026.
    w->form->dayMonthDate(w->dataw);
    QTest::keyClicks(w->dataw, QStringLiteral("1503"));
    QCOMPARE(w->dataw->text(), QStringLiteral("15/03/%1").arg(kToday.year()));
    QVERIFY(msgs_.shown.isEmpty());
    // Four characters that are no date: the message, the text staying to be corrected.
    w->dataw->clear();
    QTest::keyClicks(w->dataw, QStringLiteral("3102"));
    QCOMPARE(msgs_.lastPrompt(), QStringLiteral("La data inserita non è corretta !!!"));
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QCOMPARE(w->dataw->text(), QStringLiteral("3102"));
    // Typed on past four characters, the text is left alone.
    msgs_.shown.clear();
    QTest::keyClicks(w->dataw, QStringLiteral("2026"));
    QCOMPARE(w->dataw->text(), QStringLiteral("31022026"));
    QVERIFY(msgs_.shown.isEmpty());
}

// Typed by hand, box by box: Esc asks, No keeps the window as it was, Yes
// closes it; a save (markSaved) or a record shown again settles it.
void TestRecordForm::closingAsksAboutWhatWasTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("answer");
    // These are object names, looked up with findChild. Each kind of box the user can change
    // appears once with No and once with Yes, as each reports a change by a different signal.
    for (const char* box : {"nomew", "notew", "Check1", "Option2", "DBCombo1", "DBCombo2"}) {
        QTest::addRow("%s, No", box) << QString::fromLatin1(box) << int(Msg::AnswerNo);
        QTest::addRow("%s, Yes", box) << QString::fromLatin1(box) << int(Msg::AnswerYes);
    }
}

void TestRecordForm::closingAsksAboutWhatWasTyped()
{
    QFETCH(QString, box);
    QFETCH(int, answer);
    CardWindow* w = card();
    w->tabs->setCurrentIndex(1);
    // ROSSI takes five of the eight characters nomew allows, leaving room for the X typed below. A
    // name filling the width would refuse the key, and the form would not count as modified.
    w->form->show({{QStringLiteral("nome"), QStringLiteral("ROSSI")}});
    QVERIFY(!w->form->modified());
    auto* target = w->findChild<QWidget*>(box);
    target->setFocus();
    // Each box is changed the way a user would do it, with keys. Calls such as setText or
    // setChecked would not do, since what the program fills in is not meant to raise the question.
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QPlainTextEdit*>(target))
        QTest::keyClicks(target, QStringLiteral("X"));
    else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isEditable())
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("X"));
    else if (qobject_cast<QComboBox*>(target))
        QTest::keyClick(target, Qt::Key_Down);
    else
        QTest::keyClick(target, Qt::Key_Space);   // a check box or an option, pressed
    QVERIFY(w->form->modified());
    // Queued before Esc is pressed, because the question is put and answered while that key press
    // is being handled.
    msgs_.answers = {answer};
    QTest::keyClick(w->startw, Qt::Key_Escape);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), kModificheNonSalvate);
    QCOMPARE(Msg::buttons(msgs_.shown.last().style), int(Msg::YesNo));
    QCOMPARE(Msg::defaultButton(msgs_.shown.last().style), 1);   // No
    // Closing leaves the deletion of the window for later. It is carried out here so that the
    // registry can be asked whether the window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After Yes the window no longer exists, so w and target must not be used again; the branch
    // returns before the checks that read them.
    if (answer == Msg::AnswerYes) {
        QVERIFY(!registry_->find(QStringLiteral("card")));
        return;
    }
    QVERIFY(registry_->find(QStringLiteral("card")));
    QVERIFY(w->isVisible());
    // Saved, it closes without a word.
    w->form->markSaved();
    msgs_.shown.clear();
    QVERIFY(w->close());
    QVERIFY(msgs_.shown.isEmpty());
}

void TestRecordForm::filledByTheProgramAsksNothing()
{
    CardWindow* w = card();
    w->nomew->setText(QStringLiteral("SCRITTO DAL PROGRAMMA"));
    w->notew->setPlainText(QStringLiteral("nota"));
    w->Check1->setChecked(true);
    w->DBCombo1->setCurrentIndex(1);
    // Showing a record makes its values the new starting point, so whatever the program put in the
    // boxes beforehand no longer matters.
    w->form->show({{QStringLiteral("nome"), QStringLiteral("ROSSI")}});
    QVERIFY(!w->form->modified());
    // A form that holds no record (a selection's bounds) never asks.
    QTest::keyClicks(w->nomew, QStringLiteral("Y"));
    // Switched off after a key has been typed, to show that the form then stops asking even about
    // a change already made.
    w->form->setGuarded(false);
    QVERIFY(!w->hasUnsavedChanges());
    QVERIFY(w->close());
    QVERIFY(msgs_.shown.isEmpty());
}

// The end of the program closes every window; one told No stays, and so does
// the program; the others are closed. Closed otherwise (a test's clean-up,
// the session ended) nothing is asked.
void TestRecordForm::leavingTheProgramStopsAtANo()
{
    CardWindow* w = card();
    QTest::keyClicks(w->nomew, QStringLiteral("Z"));
    msgs_.answers = {Msg::AnswerNo};
    // With true the registry lets each window put its question, and a No makes closeAll return
    // false with the window still open.
    QVERIFY(!registry_->closeAll(true));
    QCOMPARE(msgs_.lastPrompt(), kModificheNonSalvate);
    QVERIFY(w->isVisible());
    msgs_.shown.clear();
    // The Z is still unsaved, but without the argument the window closes and no question appears.
    QVERIFY(registry_->closeAll());
    QVERIFY(msgs_.shown.isEmpty());
    // w is read once more after closing, so this has to come before the deferred deletions are
    // carried out in cleanup().
    QVERIFY(!w->isVisible());
}

// A box fitted to a number of characters shows a name of that length whole.
void TestRecordForm::aFittedBoxShowsANameWhole()
{
    CardWindow* w = card();
    auto* fitted = Form::lineBox(w, QStringLiteral("fitted"));
    Form::fitText(fitted, 30);
    // The name has 29 characters, one fewer than the 30 asked for, and is in wide capitals. The
    // minimum width is what counts, since a layout may not squeeze the box below it; it must be
    // larger than the bare text to leave room for the frame.
    QVERIFY(fitted->minimumWidth() > fitted->fontMetrics().horizontalAdvance(QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE")));
}

// Supplies main() with the application object the widgets need. The moc file is included below it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRecordForm)
#include "tst_recordform.moc"
