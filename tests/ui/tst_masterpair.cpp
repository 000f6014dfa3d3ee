// The list and entry window pair of the small master tables.

#include "ui/masterpair.h"
#include "ui/registry.h"
#include "core/boxvalues.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Drives the list window and the entry window of one small table, `zone`, against a real database.
// Before each test `init()` starts the database, inserts three zones and one delivery that uses
// zone 5, and registers both windows under the names by which they open each other. The tests then
// open them through `registry_`, type into the boxes, call `salva()` or `elimina()`, and read back
// both the table and the messages gathered in `msgs_`. Questions are answered from
// `msgs_.answers`, which has to be filled before the call that asks.
const QString kMissing = QStringLiteral("Il campo Zona deve essere inserito !!!");
const QString kZero = QStringLiteral("Il campo Giorni deve essere diverso da zero ...");
const QString kBadDate = QStringLiteral("La data inserita non è corretta !!!");
const QString kQuestion = QStringLiteral("Sei sicuro di voler cancellare questa Zona ...");
const QString kInUse = QStringLiteral("Questa Zona non può essere eliminata perchè ha dei movimenti ...");
const QString kFixed = QStringLiteral("La Zona 1 non può essere eliminata perchè è un codice fisso ...");

Schema schema()
{
    Schema s;
    // The width of 20 given to `dsczona` comes back as the maximum length of the entry window's
    // name box in newRowTakesTheNextNumber().
    s.add(Table(QStringLiteral("zone"))
              .int32(QStringLiteral("codzona"))
              .text(QStringLiteral("dsczona"), 20)
              .int16(QStringLiteral("giorni"))
              .currency(QStringLiteral("saldo"))
              .date(QStringLiteral("dal"))
              .memo(QStringLiteral("note"))
              .primaryKey({QStringLiteral("codzona")}));
    s.add(Table(QStringLiteral("consegne")).int32(QStringLiteral("numero")).int32(QStringLiteral("codzona")));
    // deletionRules() depends on this reference: zone 5 has a delivery and so cannot be deleted.
    s.reference(QStringLiteral("consegne"), QStringLiteral("codzona"), QStringLiteral("zone"), QStringLiteral("codzona"));
    return s;
}

// Table, key column and description column; both windows and the tests that use `MasterRecords`
// directly share it.
const MasterTable kZone{QStringLiteral("zone"), QStringLiteral("codzona"), QStringLiteral("dsczona")};

// The boxes both windows of the pair show.
struct ZoneBoxes {
    // Plain pointers, not owned: the boxes are children of the window's body and are destroyed
    // with it.
    QLineEdit* giorniw;
    QLineEdit* saldow;
    QLineEdit* dalw;
    QPlainTextEdit* notew;
};

// Builds the same boxes, fields and checks for either window. The window's `addField` and
// `addCheck` come in as callables, so one template serves two different base classes.
template <class Window>
ZoneBoxes zoneBoxes(Window* w, QDate today, std::function<void(RecordField)> add, std::function<void(RecordCheck)> check)
{
    ZoneBoxes b{new QLineEdit(w->body()), new QLineEdit(w->body()), new QLineEdit(w->body()), new QPlainTextEdit(w->body())};
    // The object names are what `child()` searches for and what the focus check compares; renaming
    // one here breaks those lookups.
    b.giorniw->setObjectName(QStringLiteral("giorniw"));
    b.saldow->setObjectName(QStringLiteral("saldow"));
    b.dalw->setObjectName(QStringLiteral("dalw"));
    b.notew->setObjectName(QStringLiteral("notew"));
    auto* l = new QVBoxLayout(w->body());
    for (QWidget* x : {static_cast<QWidget*>(b.giorniw), static_cast<QWidget*>(b.saldow), static_cast<QWidget*>(b.dalw),
                       static_cast<QWidget*>(b.notew)})
        l->addWidget(x);
    // The last argument is the text shown when the column is empty: zone 5 has no `giorni` and
    // shows "1".
    add(wholeField(b.giorniw, QStringLiteral("giorni"), QStringLiteral("1")));
    add(moneyField(b.saldow, QStringLiteral("saldo")));
    add(dateField(b.dalw, QStringLiteral("dal"), today, true));
    add(memoField(b.notew, QStringLiteral("note")));
    // Checks run in the order they are added, so days come before the date: with both wrong only
    // `kZero` is told. The lambdas copy the box pointer because `b` is a local that is gone when
    // they run.
    check(RecordCheck{b.giorniw, [g = b.giorniw] { return isBlankOrZero(g); }, kZero, Msg::Critical, {}});
    check(RecordCheck{b.dalw, [d = b.dalw, today] { return holdsBadDate(d, today); }, kBadDate, Msg::Information, {}});
    return b;
}

class ZoneList : public MasterListWindow {
public:
    ZoneList(Session& s, WindowRegistry& r, bool closeAfterDelete) : MasterListWindow(s, r, config(closeAfterDelete))
    {
        zoneBoxes(this, s.clock.today(), [this](RecordField f) { addField(std::move(f)); },
                  [this](RecordCheck c) { addCheck(std::move(c)); });
    }
    // Static because it runs while the base class is still being constructed, before there is a
    // `ZoneList` to call it on.
    static Config config(bool closeAfterDelete)
    {
        Config c;
        c.name = QStringLiteral("zon01");
        c.caption = QStringLiteral("Gestione Zone");
        c.table = kZone;
        // Has to match the name setUpWindows() registers for the entry window, or the "new" button
        // finds nothing to open.
        c.entryWindow = QStringLiteral("zon01a");
        c.comboLabel = QStringLiteral("Zona");
        c.nameMissing = kMissing;
        c.deleteQuestion = kQuestion;
        c.inUseMessage = kInUse;
        // Key and sentence of a row that cannot be deleted: for zone 1 `elimina()` shows `kFixed`
        // and never reaches the question.
        c.fixedRows = {{1, kFixed}};
        c.closeAfterDelete = closeAfterDelete;
        return c;
    }
};

class ZoneEntry : public MasterEntryWindow {
public:
    ZoneEntry(Session& s, WindowRegistry& r, bool reopen) : MasterEntryWindow(s, r, config(reopen))
    {
        boxes_ = zoneBoxes(this, s.clock.today(), [this](RecordField f) { addField(std::move(f)); },
                           [this](RecordCheck c) { addCheck(std::move(c)); });
    }
    static Config config(bool reopen)
    {
        Config c;
        c.name = QStringLiteral("zon01a");
        c.caption = QStringLiteral("Inserimento  Zone");
        c.table = kZone;
        c.listWindow = QStringLiteral("zon01");
        c.nameBox = QStringLiteral("deszow");
        c.nameLabel = QStringLiteral("Zona :");
        c.nameMissing = kMissing;
        c.keyBox = QStringLiteral("Codicew");
        // Decides whether leaving the entry window brings the list back; leavingTheEntryWindow()
        // tries both values.
        c.reopenListOnExit = reopen;
        return c;
    }

protected:
    // Replaces the "1" that an empty `giorni` would show with 30 for a new row. It uses `boxes_`,
    // which the constructor body fills after the base is built, so it may only be called once
    // construction is over.
    void presetNew() override { boxes_.giorniw->setText(QStringLiteral("30")); }

private:
    ZoneBoxes boxes_;
};

} // namespace

class TestMasterPair : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestMasterPair() : WindowFixture(QDate(2026, 5, 20)) {}

private slots:
    void init();
    void cleanup();
    void choosingShowsTheRowAndSaveRewritesIt();
    void saveAndDeleteActOnlyOnTheChosenRow();
    void checksStopAtTheFirstFailure_data();
    void checksStopAtTheFirstFailure();
    void deletionRules();
    void newRowTakesTheNextNumber();
    void numberTakenMeanwhileMovesOn();
    void storeWritesTheWindowsRow_data();
    void storeWritesTheWindowsRow();
    void leavingTheEntryWindow_data();
    void leavingTheEntryWindow();
    void leadingNumbers_data();
    void leadingNumbers();

private:
    void setUpWindows(bool closeAfterDelete, bool reopenList);
    ZoneList* list();
    ZoneEntry* entry();
    // The position in the combo, which is sorted by description and not by key; -1 when the name
    // is not there.
    int indexOf(ZoneList* w, const QString& name) const { return w->DBCombo1->findText(name); }
    template <class T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    // The column name is put into the SQL text because a column cannot be a bound parameter; the
    // key is bound. The result is an invalid `QVariant` when the row does not exist, which is how
    // the tests recognise a deletion.
    QVariant field(int code, const char* column)
    {
        return value(QStringLiteral("SELECT %1 FROM zone WHERE codzona = :c").arg(QString::fromLatin1(column)),
                     {{QStringLiteral("c"), code}});
    }
};

void TestMasterPair::init()
{
    if (!start(schema(), {})) QSKIP(qPrintable(skipReason()));
    // The keys 1, 2 and 5 leave a gap on purpose of the numbering tests: the next number is 6, one
    // past the highest, not the free 3. `saldo` is stored in ten-thousandths, so 12345000 is
    // 1234,50.
    run(inst_->db(), QStringLiteral("INSERT INTO zone (codzona, dsczona, giorni, saldo, dal, note) VALUES "
                                    "(1, 'SEDE', 30, 0, NULL, NULL), (2, 'NORD', 60, 12345000, '2026-03-01', 'via mare'), "
                                    "(5, 'CENTRO', NULL, NULL, NULL, NULL)"));
    // Puts zone 5 in use; zones 1 and 2 have no deliveries.
    run(inst_->db(), QStringLiteral("INSERT INTO consegne (numero, codzona) VALUES (1, 5)"));
    setUpWindows(false, true);
}

// Registers the two factories with their settings captured by value, so a window reopened later in
// the test gets the same ones. Tests wanting other settings close all windows first and call this
// again under the same names.
void TestMasterPair::setUpWindows(bool closeAfterDelete, bool reopenList)
{
    registry_->add(QStringLiteral("zon01"), [closeAfterDelete](Session& s, WindowRegistry& r) {
        return new ZoneList(s, r, closeAfterDelete);
    });
    registry_->add(QStringLiteral("zon01a"), [reopenList](Session& s, WindowRegistry& r) { return new ZoneEntry(s, r, reopenList); });
}

void TestMasterPair::cleanup()
{
    stop();
}

// Opens the list window, whereas entry() only looks for one already open and gives null if there
// is none.
ZoneList* TestMasterPair::list()
{
    return dynamic_cast<ZoneList*>(registry_->open(QStringLiteral("zon01")));
}

ZoneEntry* TestMasterPair::entry()
{
    return dynamic_cast<ZoneEntry*>(registry_->find(QStringLiteral("zon01a")));
}

void TestMasterPair::choosingShowsTheRowAndSaveRewritesIt()
{
    ZoneList* w = list();
    QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Zone"));
    QCOMPARE(w->DBCombo1->count(), 3);
    QCOMPARE(w->DBCombo1->itemText(0), QStringLiteral("CENTRO"));   // by description
    QVERIFY(w->DBCombo1->currentText().isEmpty());

    // `choose` takes a combo position, not a key: NORD is looked up by name and `chosen()` then
    // gives its key, 2.
    w->choose(indexOf(w, QStringLiteral("NORD")));
    QCOMPARE(w->chosen()->toInt(), 2);
    QCOMPARE(child<QLineEdit>(w, "giorniw")->text(), QStringLiteral("60"));
    QCOMPARE(child<QLineEdit>(w, "saldow")->text(), QStringLiteral("1234,50"));
    QCOMPARE(child<QLineEdit>(w, "dalw")->text(), QStringLiteral("01/03/2026"));
    QCOMPARE(child<QPlainTextEdit>(w, "notew")->toPlainText(), QStringLiteral("via mare"));

    // Another row empties what the first one showed; empty columns show their default.
    w->choose(indexOf(w, QStringLiteral("CENTRO")));
    QCOMPARE(child<QLineEdit>(w, "giorniw")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(w, "saldow")->text(), QStringLiteral("0"));
    QVERIFY(child<QLineEdit>(w, "dalw")->text().isEmpty());
    QVERIFY(child<QPlainTextEdit>(w, "notew")->toPlainText().isEmpty());

    // Rename and change: the chosen row is rewritten, an emptied date is kept.
    w->choose(indexOf(w, QStringLiteral("NORD")));
    // Editing the text leaves row 2 chosen, so saving renames that row and does not look for one
    // called NORD-EST.
    w->DBCombo1->setEditText(QStringLiteral("NORD-EST"));
    // The boxes accept loose input: "90gg" is stored as its leading number 90, and "10,5" as 10.5
    // × 10000 = 105000.
    child<QLineEdit>(w, "giorniw")->setText(QStringLiteral("90gg"));
    child<QLineEdit>(w, "saldow")->setText(QStringLiteral("10,5"));
    child<QLineEdit>(w, "dalw")->clear();
    w->salva();
    // No message means that the checks passed and that a successful save is silent.
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(field(2, "dsczona").toString(), QStringLiteral("NORD-EST"));
    QCOMPARE(field(2, "giorni").toInt(), 90);
    QCOMPARE(field(2, "saldo").toLongLong(), 105000LL);
    QCOMPARE(dateFromVariant(field(2, "dal")), QDate(2026, 3, 1));
    // The window starts again: list read afresh, nothing chosen.
    QVERIFY(!w->chosen());
    QVERIFY(w->DBCombo1->currentText().isEmpty());
    QVERIFY(indexOf(w, QStringLiteral("NORD-EST")) >= 0);
}

void TestMasterPair::saveAndDeleteActOnlyOnTheChosenRow()
{
    ZoneList* w = list();
    // A name typed without choosing a row changes nothing.
    w->DBCombo1->setEditText(QStringLiteral("SEDE"));
    // SEDE is a real row with 30 days; if `salva()` went by the typed name, 45 would end up in
    // zone 1.
    child<QLineEdit>(w, "giorniw")->setText(QStringLiteral("45"));
    w->salva();
    QCOMPARE(field(1, "giorni").toInt(), 30);
    w->elimina();
    QVERIFY(msgs_.shown.isEmpty());   // not even the question
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM zone")).toInt(), 3);
}

void TestMasterPair::checksStopAtTheFirstFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("giorni");
    QTest::addColumn<QString>("dal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");
    // Name, days and date are all wrong here, yet only the missing name is told: it comes before
    // the checks the window adds.
    QTest::newRow("no name") << "" << "0" << "x" << kMissing << "DBCombo1";
    QTest::newRow("blank name") << "   " << "30" << "" << kMissing << "DBCombo1";
    QTest::newRow("no days") << "NORD" << "" << "x" << kZero << "giorniw";
    // "0gg" is not blank, but its leading number is 0, so it fails just as an empty box does.
    QTest::newRow("zero days") << "NORD" << "0gg" << "" << kZero << "giorniw";
    QTest::newRow("bad date") << "NORD" << "30" << "31/02/2026" << kBadDate << "dalw";
}

void TestMasterPair::checksStopAtTheFirstFailure()
{
    QFETCH(QString, name);
    QFETCH(QString, giorni);
    QFETCH(QString, dal);
    QFETCH(QString, message);
    QFETCH(QString, box);
    ZoneList* w = list();
    // Shown and activated so that the failed check can really move the keyboard focus to its box.
    w->show();
    w->activateWindow();
    w->choose(indexOf(w, QStringLiteral("NORD")));
    w->DBCombo1->setEditText(name);
    child<QLineEdit>(w, "giorniw")->setText(giorni);
    child<QLineEdit>(w, "dalw")->setText(dal);
    w->salva();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    // NORD still has its 60 days: a failed check stops the save before anything is written.
    QCOMPARE(field(2, "giorni").toInt(), 60);
    QVERIFY(w->chosen());   // the row stays on screen to be corrected
    // Where the platform gives no window the focus, this part is passed over. An editable combo
    // hands the focus to its inner line edit, hence the look at the parent's name too.
    if (QApplication::focusWidget()) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f->objectName() == box || f->parentWidget()->objectName() == box);
    }
}

void TestMasterPair::deletionRules()
{
    ZoneList* w = list();
    // The fixed row: its own sentence, no question.
    w->choose(indexOf(w, QStringLiteral("SEDE")));
    w->elimina();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), kFixed);
    QVERIFY(field(1, "dsczona").isValid());

    // A row in use elsewhere: the window's sentence, the row stays, the boxes empty.
    msgs_.shown.clear();
    w->choose(indexOf(w, QStringLiteral("CENTRO")));
    // The answer is Yes, so the refusal comes from the delivery that uses zone 5 and not from the
    // user: first the question, then the in-use sentence.
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    QCOMPARE(msgs_.shown.size(), 2);
    QCOMPARE(msgs_.shown.first().prompt, kQuestion);
    // The second button is the default, so a hasty Enter answers No and deletes nothing.
    QCOMPARE(msgs_.shown.first().style, int(Msg::YesNo | Msg::DefaultButton2));
    QCOMPARE(msgs_.lastPrompt(), kInUse);
    QVERIFY(field(5, "dsczona").isValid());
    QVERIFY(!w->chosen());
    QVERIFY(w->DBCombo1->currentText().isEmpty());

    // "No" keeps the row; "Yes" deletes it and the list forgets it.
    w->choose(indexOf(w, QStringLiteral("NORD")));
    msgs_.answers = {Msg::AnswerNo};
    w->elimina();
    QVERIFY(field(2, "dsczona").isValid());
    // NORD is not chosen again: answering No leaves it chosen, unlike the refused deletion above,
    // which clears the window.
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    QVERIFY(!field(2, "dsczona").isValid());
    QCOMPARE(indexOf(w, QStringLiteral("NORD")), -1);
    QVERIFY(registry_->find(QStringLiteral("zon01")));

    // A window configured so closes once the row is gone.
    registry_->closeAll();
    // Destroys the closed windows now, as deferred deletions otherwise wait for the event loop, so
    // the list opened below is a new one with the new setting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setUpWindows(true, true);
    // A row neither fixed nor used by a delivery, so that its deletion goes through.
    run(inst_->db(), QStringLiteral("INSERT INTO zone (codzona, dsczona) VALUES (7, 'SUD')"));
    w = list();
    w->choose(indexOf(w, QStringLiteral("SUD")));
    msgs_.answers = {Msg::AnswerYes};
    w->elimina();
    QVERIFY(!field(7, "dsczona").isValid());
    // The window goes only when events are processed, so this waits instead of looking once.
    QTRY_VERIFY(!registry_->find(QStringLiteral("zon01")));
}

void TestMasterPair::newRowTakesTheNextNumber()
{
    ZoneList* w = list();
    w->Command1->click();
    QTRY_VERIFY(!registry_->find(QStringLiteral("zon01")));   // "new" closes the list
    ZoneEntry* e = entry();
    QVERIFY(e);
    QCOMPARE(e->windowTitle(), QStringLiteral("Inserimento  Zone"));
    // The highest key is 5, so the window proposes 6, before anything is written.
    QCOMPARE(e->proposedKey(), 6);
    QCOMPARE(e->keyBox->text(), QStringLiteral("6"));
    QCOMPARE(child<QLineEdit>(e, "giorniw")->text(), QStringLiteral("30"));   // the window's preset
    QCOMPARE(child<QLineEdit>(e, "saldow")->text(), QStringLiteral("0"));
    QCOMPARE(e->nameBox->maxLength(), 20);                                   // the column's width

    // With the name still empty the save is refused and the window stays open with what it holds.
    e->salva();
    QCOMPARE(msgs_.lastPrompt(), kMissing);
    QVERIFY(registry_->find(QStringLiteral("zon01a")));
    e->nameBox->setText(QStringLiteral("OVEST"));
    child<QPlainTextEdit>(e, "notew")->setPlainText(QStringLiteral("nuova"));
    e->salva();
    // `e` can still be read here because the window is not destroyed until events run; after the
    // wait below it must not be touched.
    QCOMPARE(*e->savedKey(), 6);
    QCOMPARE(field(6, "dsczona").toString(), QStringLiteral("OVEST"));
    QCOMPARE(field(6, "giorni").toInt(), 30);
    QCOMPARE(field(6, "note").toString(), QStringLiteral("nuova"));
    // A date left empty in a new row is stored as NULL, while on an existing row it keeps the old
    // date.
    QVERIFY(field(6, "dal").isNull());
    // The list opens again and offers the new row.
    QTRY_VERIFY(!registry_->find(QStringLiteral("zon01a")));
    w = dynamic_cast<ZoneList*>(registry_->find(QStringLiteral("zon01")));
    QVERIFY(w);
    QVERIFY(indexOf(w, QStringLiteral("OVEST")) >= 0);

    // An empty table starts from 1.
    run(inst_->db(), QStringLiteral("DELETE FROM consegne"));
    run(inst_->db(), QStringLiteral("DELETE FROM zone"));
    QCOMPARE(MasterRecords(inst_->db(), schema_, kZone).nextKey(), 1);
}

void TestMasterPair::numberTakenMeanwhileMovesOn()
{
    // Opened directly, without the list, and already holding number 6 when the other row arrives.
    registry_->open(QStringLiteral("zon01a"));
    ZoneEntry* e = entry();
    QCOMPARE(e->proposedKey(), 6);
    // Another workstation saves number 6 first.
    run(inst_->db(), QStringLiteral("INSERT INTO zone (codzona, dsczona) VALUES (6, 'ALTRA')"));
    e->nameBox->setText(QStringLiteral("MIA"));
    e->salva();
    // The change of number is silent: the save takes 7 without a message and leaves the other
    // station's row as it was.
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(*e->savedKey(), 7);
    QCOMPARE(field(6, "dsczona").toString(), QStringLiteral("ALTRA"));
    QCOMPARE(field(7, "dsczona").toString(), QStringLiteral("MIA"));
}

void TestMasterPair::storeWritesTheWindowsRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("known");       // the row was there when the window opened
    QTest::addColumn<QString>("before");   // what the table holds under the key now ("": nothing)
    QTest::addColumn<int>("given");
    // `known` decides what an existing key means. Known: row 2 is rewritten, or written again
    // under 2 if it has been deleted. Not known: a row found under 9 belongs to someone else, so
    // the new one takes 10. Key 0 stands for no number and gets the next one, 5 + 1 = 6.
    QTest::newRow("rewrites its row") << 2 << true << "NORD" << 2;
    QTest::newRow("a new row under its number") << 9 << false << "" << 9;
    QTest::newRow("number taken meanwhile") << 9 << false << "ALTRA" << 10;
    QTest::newRow("its row deleted meanwhile") << 2 << true << "" << 2;
    QTest::newRow("no number") << 0 << false << "" << 6;
}

void TestMasterPair::storeWritesTheWindowsRow()
{
    QFETCH(int, key);
    QFETCH(bool, known);
    QFETCH(QString, before);
    QFETCH(int, given);
    // Clears the key first, so that `before` alone decides what is stored there; this works for
    // key 2 because the only delivery uses zone 5.
    run(inst_->db(), QStringLiteral("DELETE FROM zone WHERE codzona = :k"), {{QStringLiteral("k"), key}});
    if (!before.isEmpty())
        insertRow(inst_->db(), QStringLiteral("zone"), {{QStringLiteral("codzona"), key}, {QStringLiteral("dsczona"), before}});
    MasterRecords records(inst_->db(), schema_, kZone);
    QCOMPARE(records.store(key, known, {{QStringLiteral("dsczona"), QStringLiteral("MIA")}}), given);
    QCOMPARE(field(given, "dsczona").toString(), QStringLiteral("MIA"));
    // When the number moved on, the row that had taken it must keep its own name.
    if (given != key && !before.isEmpty()) QCOMPARE(field(key, "dsczona").toString(), before);
}

void TestMasterPair::leavingTheEntryWindow_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("back to the list") << true;
    QTest::newRow("just closes") << false;
}

void TestMasterPair::leavingTheEntryWindow()
{
    QFETCH(bool, reopen);
    // `init()` registered a pair that reopens the list; it is replaced here by one with the row's
    // setting.
    registry_->closeAll();
    setUpWindows(false, reopen);
    registry_->open(QStringLiteral("zon01a"));
    entry()->nameBox->setText(QStringLiteral("MAI SALVATA"));
    // Leaves without saving: the typed name is dropped, and the count of 3 below shows that
    // nothing was inserted.
    entry()->Command6->click();
    QTRY_VERIFY(!registry_->find(QStringLiteral("zon01a")));
    // The list was never opened here, so if it is there, leaving the entry window opened it.
    QCOMPARE(registry_->find(QStringLiteral("zon01")) != nullptr, reopen);
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM zone")).toInt(), 3);
}

void TestMasterPair::leadingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("whole16");
    // The number is read from the start of the text, after blanks and with its sign, up to the
    // first character that is not a digit. "gg30" has none at the start and gives 0, as empty text
    // does.
    QTest::newRow("days") << "30gg" << qint64(30);
    QTest::newRow("blanks first") << "  12 rate" << qint64(12);
    QTest::newRow("negative") << "-3x" << qint64(-3);
    QTest::newRow("no number") << "gg30" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // Out of range stops at the limit and does not wrap: in 16 bits 99999 gives 32767, and -99999
    // gives -32768.
    QTest::newRow("too large") << "99999" << qint64(32767);
    QTest::newRow("too small") << "-99999" << qint64(-32768);
}

void TestMasterPair::leadingNumbers()
{
    QFETCH(QString, text);
    QFETCH(qint64, whole16);
    QCOMPARE(leadingWhole(text, 16), whole16);
}

QTEST_MAIN(TestMasterPair)
#include "tst_masterpair.moc"
