// The title editor's tab "Adozioni" (numbering, list order, the boxes, the
// delete question, what a following title save stores) and the abstract
// editor art03c (what its save and emptying write, and the editor's box).

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "titles/adoptions.h"
#include "titles/art03b.h"
#include "titles/art03badoptions.h"
#include "titles/art03c.h"
#include "windowfixture.h"

#include <QApplication>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

const QString kCode = u"9788804668237"_s;
const QString kCancella = u"Sei sicuro di voler cancellare questa adozione ..."_s;

} // namespace

// One database serves the whole run. init() also runs before each data row and empties the
// adoptions, so numbering starts from 1 every time.
class TestAdoptions : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestAdoptions() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void numbering_data();
    void numbering();
    void deletedElsewhereNotTheNext();
    void addStoresTheBoxes();
    void listByTeacherAndRowClick();
    void deleteQuestion_data();
    void deleteQuestion();
    void titleSaveStoresWhatTheBoxesShow();

    void abstractSave_data();
    void abstractSave();
    void abstractEmpty_data();
    void abstractEmpty();
    void abstractWithoutCode();

private:
    Art03b* open(const QString& code = kCode)
    {
        OpenRequest r;
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
    }
    // Opens the abstract as a user does, by a double click on the editor's box. The event goes to
    // the viewport because a scrolling text widget takes its mouse events there. The result is
    // null if art03c did not open.
    Art03c* openAbstract(Art03b* editor)
    {
        QTest::mouseDClick(editor->box1->viewport(), Qt::LeftButton);
        return dynamic_cast<Art03c*>(registry_->find(u"art03c"_s));
    }
    // Reads the numbers of all titles together, which is enough while a test adds adoptions to one
    // title.
    QList<qint64> numbers()
    {
        QList<qint64> out;
        Query q = run(inst_->db(), u"SELECT codins FROM adozioni ORDER BY codins"_s);
        while (q.next()) out.append(q.value(0).toLongLong());
        return out;
    }
    // Gives the first row found, keyed by column name in lower case so that the lookups do not
    // depend on how the engine spells names. With no row the map is empty, and its values then
    // read as 0 or an empty string.
    QVariantMap row(const QString& sql, const QVariantMap& values = {})
    {
        Query q = run(inst_->db(), sql, values);
        QVariantMap out;
        if (!q.next()) return out;
        const QSqlRecord r = q.raw().record();
        for (int i = 0; i < r.count(); ++i) out.insert(r.fieldName(i).toLower(), q.value(i));
        return out;
    }
    // Sets the teacher and presses the add button. The other boxes go in with whatever they hold
    // at that moment.
    void confirm(Art03b* w, const QString& docente)
    {
        w->docentew->setText(docente);
        w->Command8->click();
    }
};

void TestAdoptions::initTestCase()
{
    // A skip here leaves out all the tests of the class, so they may take the database and
    // session_ for granted.
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    // These years fill the list of DBCombo1. Without them findText() would give -1, and choosing a
    // year would clear the combo instead. init() does not delete them, so one insertion is enough.
    run(inst_->db(), u"INSERT INTO annoacc (anno) VALUES ('2024/2025'), ('2025/2026')"_s);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
}

void TestAdoptions::init()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    run(db, u"DELETE FROM adozioni"_s);
    // The title has its own teacher, faculty, degree course and abstract, so a test can see them
    // being emptied or kept. Its datreg is the day before the fixture's today, which would expose
    // a save that moved the date.
    insertRow(db, u"articoli"_s,
              {{u"codart"_s, kCode}, {u"desart"_s, u"ANATOMIA UMANA"_s}, {u"autore"_s, u"VERDI"_s},
               {u"umart"_s, u"PZ"_s}, {u"ivart"_s, u"51"_s}, {u"rivista"_s, 0}, {u"docente"_s, u"BIANCHI"_s},
               {u"facolta"_s, u"MEDICINA"_s}, {u"corsodl"_s, u"MEDICINA E CHIRURGIA"_s}, {u"tipart"_s, u"P"_s},
               {u"prezzo"_s, QVariant::fromValue(*Currency::parse(u"22,5"))}, {u"sconto"_s, 5.0},
               {u"przpub"_s, QVariant::fromValue(*Currency::parse(u"21,38"))}, {u"sco1"_s, 30.0},
               {u"sco2"_s, 0.0}, {u"sco3"_s, 0.0}, {u"costo"_s, QVariant::fromValue(*Currency::parse(u"15,75"))},
               {u"datacre"_s, QDate(2020, 9, 1)}, {u"datreg"_s, QDate(2026, 3, 14)}, {u"qtario"_s, 0},
               {u"qtatre"_s, 0}, {u"qtares"_s, 0}, {u"pagine"_s, 100}, {u"ncollana"_s, 1}, {u"cfu"_s, 6}, {u"sem"_s, 1},
               {u"editore"_s, u"MONDADORI"_s}, {u"distrib"_s, u"MESSAGGERIE"_s},
               {u"abstract"_s, u"Testo salvato"_s}});
    msgs_.shown.clear();
    msgs_.answers.clear();
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestAdoptions::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Closed windows are deleted through the event loop. Sending those events now ends them before
    // the registry they refer to is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

// ---- Adoptions --------------------------------------------------------------------

void TestAdoptions::numbering_data()
{
    // The next number is the highest one left plus 1, or 1 when none is left. From 1, 2, 3:
    // deleting 3 leaves 2 as the highest and gives 3 again, while deleting 2 leaves 3 and gives 4,
    // so a gap is not filled.
    QTest::addColumn<int>("adds");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<qint64>("next");
    QTest::newRow("first") << 0 << QList<int>{} << qint64(1);
    QTest::newRow("1-3, delete 3") << 3 << QList<int>{3} << qint64(3);
    QTest::newRow("1-3, delete 2") << 3 << QList<int>{2} << qint64(4);
    QTest::newRow("1-3, delete all") << 3 << QList<int>{1, 2, 3} << qint64(1);
}

void TestAdoptions::numbering()
{
    QFETCH(int, adds);
    QFETCH(QList<int>, deleted);
    QFETCH(qint64, next);
    Database& db = inst_->db();
    const TitleCode code = TitleCode::of(kCode);
    for (int i = 1; i <= adds; ++i) QCOMPARE(aggiungiAdozione(db, code, u"T"_s, {}).codins, qint32(i));
    // With 0 as the id the adoption is found by its number. Where a real id is given, as in
    // deletedElsewhereNotTheNext(), it has to match as well.
    for (int n : deleted) QVERIFY(eliminaAdozione(db, code, Adozione{n, 0}));
    // Another title's adoptions count for it alone; a code stored padded is the same title.
    insertRow(db, u"adozioni"_s, {{u"codart"_s, u"ALTRO"_s}, {u"codins"_s, 9}});
    // The 9 of ALTRO would make this 10 if the numbers ran across titles. For "1-3, delete 2" this
    // add gets 4 and the padded code gets 5.
    QCOMPARE(aggiungiAdozione(db, code, u"T"_s, {}).codins, qint32(next));
    QCOMPARE(aggiungiAdozione(db, TitleCode::of(kCode + u"  "_s), u"T"_s, {}).codins, qint32(next + 1));
}

void TestAdoptions::deletedElsewhereNotTheNext()
{
    // Adoption 2 (the title's last) is shown at A; B deletes it; C adds one,
    // numbered 2 again; A presses "Elimina": C's adoption stays.
    Database& db = inst_->db();
    // A second connection to the same database plays the other workstations.
    const std::unique_ptr<Database> b = inst_->openAnother();
    const TitleCode code = TitleCode::of(kCode);
    // This first adoption stays in place, so the number given after the deletion is 2 and not 1.
    aggiungiAdozione(db, code, u"T"_s, {});
    const Adozione shown = aggiungiAdozione(db, code, u"T"_s, {u"ROSSI"_s});
    QVERIFY(eliminaAdozione(*b, code, shown));
    const Adozione again = aggiungiAdozione(*b, code, u"T"_s, {u"BIANCHI"_s});
    QCOMPARE(again.codins, shown.codins);
    // The number is used again but the id is not, and this difference is what protects the later
    // adoption.
    QVERIFY(again.id != shown.id);
    // The number 2 exists, yet with another id, so the call must answer false and delete nothing.
    QVERIFY(!eliminaAdozione(db, code, shown));
    QCOMPARE(scalar(db, u"SELECT docente FROM adozioni WHERE codart = :c AND codins = 2"_s, {{u"c"_s, kCode}}).toString(),
             u"BIANCHI"_s);
}

void TestAdoptions::addStoresTheBoxes()
{
    Art03b* w = open();
    QVERIFY(w->Command8->isEnabled());
    w->facoltaw->setText(u"LETTERE"_s);
    w->insegnaw->setText(u"FILOLOGIA"_s);
    w->corsodlw->setText(u"LETTERE CLASSICHE"_s);
    w->Universitaw->setText(u"BOLOGNA"_s);
    // Free text of fifteen characters that is not in the list. The ten that are stored end with
    // the blank after the year.
    w->DBCombo1->setEditText(u"2025/2026 primo"_s);
    w->cfuw->setCurrentIndex(w->cfuw->findText(u"12"_s));
    w->semw->setCurrentIndex(w->semw->findText(u"2"_s));
    confirm(w, u"ROSSI"_s);
    const QVariantMap a = row(u"SELECT * FROM adozioni"_s);
    QCOMPARE(a.value(u"codart"_s).toString(), kCode);
    QCOMPARE(a.value(u"codins"_s).toInt(), 1);
    QCOMPARE(a.value(u"desart"_s).toString(), u"ANATOMIA UMANA"_s);
    QCOMPARE(a.value(u"docente"_s).toString(), u"ROSSI"_s);
    QCOMPARE(a.value(u"facolta"_s).toString(), u"LETTERE"_s);
    QCOMPARE(a.value(u"insegna"_s).toString(), u"FILOLOGIA"_s);
    QCOMPARE(a.value(u"corsodl"_s).toString(), u"LETTERE CLASSICHE"_s);
    QCOMPARE(a.value(u"universita"_s).toString(), u"BOLOGNA"_s);
    QCOMPARE(a.value(u"annoacc"_s).toString(), u"2025/2026 "_s);   // cut to 10
    QCOMPARE(a.value(u"cfu"_s).toInt(), 12);
    QCOMPARE(a.value(u"sem"_s).toInt(), 2);
    // The adoption just added becomes the chosen one, the one that "Elimina" would act on.
    QCOMPARE(w->adozioni()->scelta(), std::optional<qint32>(1));
    // The boxes empty, credits and semester stay; the list shows the new row.
    for (QLineEdit* b : {w->docentew, w->facoltaw, w->insegnaw, w->corsodlw, w->Universitaw}) QVERIFY(b->text().isEmpty());
    QVERIFY(w->DBCombo1->currentText().isEmpty());
    QCOMPARE(w->cfuw->currentText(), u"12"_s);
    QCOMPARE(w->adoz->model()->rowCount(), 1);
    // Empty boxes are stored as they are; the same data twice is two adoptions.
    w->Command8->click();
    w->Command8->click();
    // Two more presses with empty boxes add two more rows, so neither an empty teacher nor a
    // repeated adoption is refused.
    QCOMPARE(numbers(), (QList<qint64>{1, 2, 3}));
    QVERIFY(msgs_.shown.isEmpty());
}

void TestAdoptions::listByTeacherAndRowClick()
{
    Art03b* w = open();
    // Added as ZANI 1, ALBERTI 2, MORO 3, so the order by teacher differs from the order by number
    // and the two cannot be confused below.
    for (const QString& t : {u"ZANI"_s, u"ALBERTI"_s, u"MORO"_s}) {
        w->Universitaw->setText(u"UNI "_s + t);
        w->DBCombo1->setCurrentIndex(w->DBCombo1->findText(u"2024/2025"_s));
        confirm(w, t);
    }
    // The list comes with the tab's click, sorted by teacher.
    registry_->closeAll();
    // The first editor is destroyed here, and w must be taken anew before it is used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = open();
    QCOMPARE(w->adoz->model()->rowCount(), 0);
    const int tab = [w] {
        // The tab is looked up by its text, so the test does not depend on its position.
        for (int i = 0; i < w->SSTab1->count(); ++i)
            if (w->SSTab1->tabText(i) == u"Adozioni") return i;
        return -1;
    }();
    // The signal is sent by hand, which fills the list without making the tab current. That is why
    // setCurrentIndex() follows before the mouse click.
    emit w->SSTab1->tabBar()->tabBarClicked(tab);
    QAbstractItemModel* m = w->adoz->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u"Docente"_s);
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u"Insegnamento"_s);
    QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), u"Anno_Acc"_s);
    QStringList teachers;
    for (int r = 0; r < 3; ++r) teachers.append(m->index(r, 0).data().toString());
    QCOMPARE(teachers, (QStringList{u"ALBERTI"_s, u"MORO"_s, u"ZANI"_s}));
    // Filling the list chooses nothing, so a deletion at this point would have no adoption to act
    // on.
    QCOMPARE(w->adozioni()->scelta(), std::nullopt);
    // A click shows the row and chooses it.
    const QRect cell = w->adoz->visualRect(m->index(1, 0));
    // The window must be shown with this tab in front before visualRect() is read, or the click
    // could land beside the row.
    w->show();
    w->SSTab1->setCurrentIndex(tab);
    QTest::mouseClick(w->adoz->viewport(), Qt::LeftButton, {}, w->adoz->visualRect(m->index(1, 0)).center());
    Q_UNUSED(cell);
    QCOMPARE(w->docentew->text(), u"MORO"_s);
    QCOMPARE(w->Universitaw->text(), u"UNI MORO"_s);
    QCOMPARE(w->DBCombo1->currentText(), u"2024/2025"_s);
    // Row 1 of the sorted list is MORO, whose number is 3: the choice holds the adoption's number
    // and not its row.
    QCOMPARE(w->adozioni()->scelta(), std::optional<qint32>(3));
}

void TestAdoptions::deleteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<qint64>>("left");
    QTest::newRow("Yes") << int(Msg::AnswerYes) << QList<qint64>{1, 3};
    QTest::newRow("No: no change") << int(Msg::AnswerNo) << QList<qint64>{1, 2, 3};
}

void TestAdoptions::deleteQuestion()
{
    QFETCH(int, answer);
    QFETCH(QList<qint64>, left);
    Art03b* w = open();
    for (const QString& t : {u"A"_s, u"B"_s, u"C"_s}) confirm(w, t);
    // Rows count from 0 and the list is sorted A, B, C, so row 1 is B.
    w->adozioni()->riga(1);   // B, number 2
    QCOMPARE(w->docentew->text(), u"B"_s);
    msgs_.answers = {answer};
    w->Command9->click();
    QCOMPARE(msgs_.lastPrompt(), kCancella);
    // The second button, "No", is the default, so a hasty Enter deletes nothing.
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));
    QCOMPARE(numbers(), left);
    // No leaves even the boxes alone.
    QCOMPARE(w->docentew->text(), answer == Msg::AnswerYes ? QString() : u"B"_s);
    if (answer != Msg::AnswerYes) return;
    QCOMPARE(w->adoz->model()->rowCount(), 2);
    // The chosen one stays chosen: a second delete finds nothing.
    msgs_.answers = {Msg::AnswerYes};
    w->Command9->click();
    QCOMPARE(numbers(), left);
}

void TestAdoptions::titleSaveStoresWhatTheBoxesShow()
{
    Art03b* w = open();
    // The title's own teacher is shown; an add empties the boxes, and the save that follows stores them empty.
    confirm(w, u"ROSSI"_s);
    // The save asks one question, and the scripted answer must be there before aggart() runs.
    msgs_.answers = {Msg::AnswerNo};   // not sent to the web
    w->aggart();
    QCOMPARE(msgs_.lastPrompt(), u"Vuoi anche inviare questo articolo su internet ?"_s);
    // The editor may be deleted by this, so from here on the test reads the database and leaves w
    // alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QVariantMap t = row(u"SELECT docente, facolta, corsodl FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    // Trimming lets null, an empty string and a column padded with blanks all pass as empty.
    QCOMPARE(t.value(u"docente"_s).toString().trimmed(), QString());
    QCOMPARE(t.value(u"facolta"_s).toString().trimmed(), QString());
    QCOMPARE(t.value(u"corsodl"_s).toString().trimmed(), QString());
}

// ---- Abstract -----------------------------------------------------------------------

void TestAdoptions::abstractSave_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored title") << kCode << true;
    QTest::newRow("code not stored: a bare row") << u"9788800000001"_s << false;
}

void TestAdoptions::abstractSave()
{
    QFETCH(QString, code);
    QFETCH(bool, stored);
    Art03b* w = open(code);
    // Read once the editor is open: opening may recount the title's sales.
    const QVariantMap before = row(u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}});
    // Seventy characters are more than the 50 that the bare row keeps, so the comparison with
    // desart at the end shows the cut.
    if (!stored) w->desarw->setText(u"D"_s.repeated(70));
    Art03c* a = openAbstract(w);
    QVERIFY(a);
    QCOMPARE(a->box1->toPlainText(), stored ? u"Testo salvato"_s : QString());
    a->box1->setPlainText(u"Nuovo riassunto\nseconda riga"_s);
    a->Command2->click();
    QVERIFY(!isOpen(u"art03c"_s));
    // The editor's box takes the new text too. With the old text in it, a later save of the title
    // could put the old abstract back.
    QCOMPARE(w->box1->toPlainText(), u"Nuovo riassunto\nseconda riga"_s);
    const QVariantMap after = row(u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    QCOMPARE(after.value(u"abstract"_s).toString(), u"Nuovo riassunto\nseconda riga"_s);
    if (stored) {
        // Nothing else moves, not even the date of the last change.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != u"abstract") QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        return;
    }
    QCOMPARE(after.value(u"desart"_s).toString(), u"D"_s.repeated(50));
    // toInt() reads null as 0, so a month without a value passes as well as a stored zero.
    for (int m = 1; m <= 12; ++m) QCOMPARE(after.value(u"q%1"_s.arg(m)).toInt(), 0);
    QVERIFY(after.value(u"autore"_s).isNull() || after.value(u"autore"_s).toString().trimmed().isEmpty());
    QVERIFY(after.value(u"prezzo"_s).isNull() || after.value(u"prezzo"_s).toLongLong() == 0);
}

void TestAdoptions::abstractEmpty_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("editorBox");
    QTest::addColumn<QString>("storedAfter");
    QTest::addColumn<int>("rows");
    // Emptying a stored title's abstract clears the editor's box and the column but keeps the row.
    QTest::newRow("Elimina riga on a stored title") << kCode << u"Command3"_s << QString() << QString() << 1;
    // With no row to empty, the editor's box keeps its text and no row is made.
    QTest::newRow("Elimina riga on a code not stored") << u"9788800000001"_s << u"Command3"_s << u"nel box"_s
                                                       << QString() << 0;
    // Leaving without saving drops what was typed in art03c: the box and the column keep what each
    // held before.
    QTest::newRow("Uscita senza registrare") << kCode << u"Command1"_s << u"nel box"_s << u"Testo salvato"_s << 1;
}

void TestAdoptions::abstractEmpty()
{
    QFETCH(QString, code);
    QFETCH(QString, button);
    QFETCH(QString, editorBox);
    QFETCH(QString, storedAfter);
    QFETCH(int, rows);
    Art03b* w = open(code);
    w->box1->setPlainText(u"nel box"_s);
    Art03c* a = openAbstract(w);
    a->box1->setPlainText(u"scritto e non salvato"_s);
    // The button is found by its object name, so the data rows must use the names given in the
    // window.
    a->findChild<QPushButton*>(button)->click();
    QVERIFY(!isOpen(u"art03c"_s));
    QCOMPARE(w->box1->toPlainText(), editorBox);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toInt(), rows);
    if (rows) QCOMPARE(value(u"SELECT abstract FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toString(), storedAfter);
}

void TestAdoptions::abstractWithoutCode()
{
    // The count is taken before the editor opens and must be the same at the end: without a code
    // the text goes to the editor's box, to be stored with the title later, and no row is written.
    const int titles = value(u"SELECT COUNT(*) FROM articoli"_s).toInt();
    Art03b* w = open(u" "_s);
    Art03c* a = openAbstract(w);
    a->box1->setPlainText(u"Per il titolo nuovo"_s);
    a->Command2->click();
    QCOMPARE(w->box1->toPlainText(), u"Per il titolo nuovo"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toInt(), titles);
}

QTEST_MAIN(TestAdoptions)
#include "tst_adoptions.moc"
