// The archive of teachers and authors: the save with its mirror customer,
// codes never given twice, the teacher editor cli06, the entry dialog cli07
// and the list cli08.

#include "app/schema.h"
#include "parties/cli06.h"
#include "parties/teacher.h"
#include "parties/windows.h"
#include "ui/recordlist.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The tests compare these prompts in full, so the runs of double spaces and the trailing dots are
// part of what is checked. Changing even a space here or in the windows makes a comparison fail.
const QString kNoName = u"Il campo Ragione Sociale Cliente è obbligatorio !!!"_s;
const QString kQuestion = u"Sei sicuro di voler cancellare questo Docente ..."_s;
const QString kRefused = u"Questo Cliente non può essere eliminato  ..."_s;
const QString kNotFound = u"ATTENZIONE !!!. Codice Docente/Autore  non trovato !!!"_s;

} // namespace

// QtTest calls init() before and cleanup() after each test function, and again for each row of a
// data-driven one, so no test may count on rows, windows or messages left by another. The tests
// drive the windows through registry_, read the outcome back from the tables with teacher() and
// mirror(), and find the prompts in msgs_.shown. Answers to a question must be put in
// msgs_.answers before the click that raises it.
class TestTeachers : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The same date is expected in dtatti by firstTeacherAndItsMirror, so the two have to change
    // together.
    TestTeachers() : WindowFixture(QDate(2026, 3, 9)) {}

private slots:
    void init();
    void cleanup() { stop(); }

    void firstTeacherAndItsMirror();
    void nextCode_data();
    void nextCode();
    void deletedHighestCodeIsNotGivenAgain();
    void stateReachesBothRows();
    void refusedSaves_data();
    void refusedSaves();
    void storedCodesAndCuts();
    void mirrorRewritten();
    void editorDeletion();
    void editorOwnsItsTeacher();
    void teacherList();

private:
    // Code 0 opens the editor on a new teacher. There is one cli06 window at a time: a second call
    // while it is open returns the same pointer, now showing the requested teacher, as
    // editorOwnsItsTeacher checks.
    Cli06* editor(qint32 code)
    {
        OpenRequest r;
        r.values.insert(u"cod_docente"_s, code);
        return dynamic_cast<Cli06*>(registry_->open(u"cli06"_s, r));
    }
    RecordListWindow* list()
    {
        OpenRequest r;
        r.values.insert(u"filtro_stato"_s, u" "_s);
        return dynamic_cast<RecordListWindow*>(registry_->open(u"cli08"_s, r));
    }
    // A teacher written as the editor writes it.
    qint32 save(qint32 code, const QString& name, QVariantMap values = {})
    {
        values.insert(u"descrizione"_s, name);
        return Parties::saveTeacher(inst_->db(), schema_, code, code != 0, values, clock_.today());
    }
    // A column name cannot be bound as a parameter, so it is spliced into the statement while the
    // code is bound. The result is text even for numeric columns, hence expected values such as
    // "2". An absent row gives an empty string, which the tests use to show that a teacher is
    // gone.
    QString teacher(qint32 code, const QString& column)
    {
        return value(u"SELECT %1 FROM docenti WHERE codice = :c"_s.arg(column), {{u"c"_s, code}}).toString();
    }
    // Takes the teacher's code, not the customer's: the mirror customer is numbered 900000 above
    // it, so teacher 2 is customer 900002.
    QString mirror(qint32 code, const QString& column)
    {
        return value(u"SELECT %1 FROM clienti WHERE codcliente = :c"_s.arg(column), {{u"c"_s, code + 900000}}).toString();
    }
    int count(const QString& table) { return value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    // The codes come in display order, so one comparison checks both which rows a list shows and
    // how they are sorted.
    static QStringList codes(RecordListWindow* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, u"codice"_s).toString());
        return out;
    }
    // The text must match an item exactly; otherwise the test fails and the combo keeps its
    // choice. setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice
    // made by the user, so it is emitted by hand.
    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
};

void TestTeachers::init()
{
    // A skip inside init() also keeps the test function from running, so a fixture that cannot
    // start shows up as skipped tests with its reason, not as failures.
    if (!start(App::companySchema(), registerPartiesWindows)) QSKIP(qPrintable(skipReason()));
    // Both must be non-zero here, because the editor refuses to save when either is zero;
    // refusedSaves overrides them one at a time.
    session_->settings.gruppo_clienti = 12;
    session_->settings.conto_clienti = 10;
    Database& db = inst_->db();
    // The codes are picked for the agent search in teacherList: 2 and 12 contain the digit 2 while
    // 5 does not, and 12 sorts after 5 only when compared as a number. VERDI is inserted before
    // BIANCHI so that a combo sorted by name can be told from one in insertion order.
    run(db, u"INSERT INTO agenti (codage, dscagente) VALUES (2, 'VERDI AGENTE'), (5, 'BIANCHI AGENTE'), (12, 'NERI')"_s);
    run(db, u"INSERT INTO corsodl (codice, descrizione) VALUES (1, 'LETTERE MODERNE'), (2, 'GIURISPRUDENZA')"_s);
    run(db, u"INSERT INTO insegnamenti (codice, descrizione) VALUES (3, 'DIRITTO PRIVATO'), (4, 'ANATOMIA')"_s);
    run(db, u"INSERT INTO facolta (codice, descrizione) VALUES (1, 'LETTERE E FILOSOFIA'), (2, 'GIURISPRUDENZA')"_s);
    // Inserted with the higher code first, so BOLOGNA at the top of the combo cannot come from
    // insertion order.
    run(db, u"INSERT INTO universita (codice, descrizione) VALUES (2, 'ZETA'), (1, 'BOLOGNA')"_s);
    run(db, u"INSERT INTO tipo (codice, descrizione) VALUES (1, 'ORDINARIO')"_s);
    run(db, u"INSERT INTO dipartimenti (codice, descrizione) VALUES (1, 'ITALIANISTICA')"_s);
}

void TestTeachers::firstTeacherAndItsMirror()
{
    FormWindow* dialog = registry_->open(u"cli07"_s);
    QCOMPARE(dialog->windowTitle(), u"Docenti"_s);
    // Esc acts as "Nuovo": a new teacher, the dialog stays.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(isOpen(u"cli07"_s));
    auto* w = dynamic_cast<Cli06*>(registry_->find(u"cli06"_s));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Docenti"_s);
    // The code box stays empty for a new teacher because the code is assigned by the save.
    QCOMPARE(w->codicew->text(), QString());
    QVERIFY(!w->Check1->isChecked() && !w->Check2->isChecked());
    QCOMPARE(w->DBCombo5->itemText(0), u"BOLOGNA"_s);   // universities in the table's order
    QCOMPARE(w->DBCombo1->itemText(0), u"BIANCHI AGENTE"_s);

    // The Enter order crosses between the pages.
    QTest::keyClicks(w->desclw, u"ROSSI PAOLO"_s);
    QTest::keyClick(w->desclw, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->indirw);
    QTest::keyClicks(w->indirw, u"Via Zamboni 33"_s);
    // Four Enters, each sent to the next box in turn, must carry the focus from the address to
    // naziow.
    for (QLineEdit* b : {w->indirw, w->capw, w->cittaw, w->provw}) QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->naziow);
    QTest::keyClick(w->naziow, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->DBCombo2);
    QCOMPARE(w->SSTab1->currentIndex(), 1);
    QTest::keyClick(w->DBCombo2, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->tel1w);
    QCOMPARE(w->SSTab1->currentIndex(), 0);
    w->Check1->click();   // a new teacher is stored active all the same
    choose(w->DBCombo3, u"GIURISPRUDENZA"_s);
    choose(w->DBCombo1, u"VERDI AGENTE"_s);
    // choose() does not move the focus, so it is placed on the last combo by hand to test the
    // final step of the Enter order, which ends on the save button.
    w->DBCombo4->setFocus();
    QTest::keyClick(w->DBCombo4, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->Command4);
    QTest::keyClick(w->Command4, Qt::Key_Return);

    // Checked before the rows, so that a refused save fails with the text of its prompt instead of
    // a puzzling empty column.
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QVERIFY(!isOpen(u"cli06"_s));
    QCOMPARE(teacher(1, u"descrizione"_s), u"ROSSI PAOLO"_s);
    QCOMPARE(teacher(1, u"stato"_s), u"A"_s);
    // One choice in the course combo fills two columns: codcor takes the code 2 and corsodl the
    // description.
    QCOMPARE(teacher(1, u"codcor"_s), u"2"_s);
    QCOMPARE(teacher(1, u"corsodl"_s), u"GIURISPRUDENZA"_s);
    QCOMPARE(teacher(1, u"agente"_s), u"2"_s);
    QCOMPARE(value(u"SELECT dtatti FROM docenti WHERE codice = 1"_s).toDate(), QDate(2026, 3, 9));
    QCOMPARE(mirror(1, u"dsccliente"_s), u"ROSSI PAOLO"_s);
    QCOMPARE(mirror(1, u"indirizzo"_s), u"Via Zamboni 33"_s);
    QCOMPARE(mirror(1, u"codpagamento"_s), u"12"_s);
    QCOMPARE(mirror(1, u"stato"_s), u"A"_s);
    QCOMPARE(mirror(1, u"agente"_s), u"2"_s);
    QCOMPARE(value(u"SELECT dtatti FROM clienti WHERE codcliente = 900001"_s).toDate(), QDate(2026, 3, 9));
    QCOMPARE(count(u"clienti"_s), 1);
}

// The next code is one more than the highest number found either among the teachers or among the
// mirror customers less 900000. In the third row the teachers reach 2 but customer 900003 stands
// for a former teacher 3, so the answer is 4. In the last row 899999 and 900000 are mirrors of no
// teacher, and 4 leads to 5.
void TestTeachers::nextCode_data()
{
    QTest::addColumn<QList<int>>("teachers");
    QTest::addColumn<QList<int>>("mirrors");
    QTest::addColumn<int>("next");
    QTest::newRow("empty archive") << QList<int>{} << QList<int>{} << 1;
    QTest::newRow("gaps below stay") << QList<int>{1, 2, 11, 57} << QList<int>{} << 58;
    QTest::newRow("a deleted teacher's mirror") << QList<int>{1, 2} << QList<int>{900001, 900002, 900003} << 4;
    QTest::newRow("ordinary customers do not count") << QList<int>{4} << QList<int>{899999, 900000} << 5;
}

void TestTeachers::nextCode()
{
    QFETCH(QList<int>, teachers);
    QFETCH(QList<int>, mirrors);
    QFETCH(int, next);
    // Plain inserts create no mirror customers, so each data row controls the two tables
    // separately.
    for (int t : teachers) run(inst_->db(), u"INSERT INTO docenti (codice, descrizione) VALUES (:c, 'X')"_s, {{u"c"_s, t}});
    for (int m : mirrors) run(inst_->db(), u"INSERT INTO clienti (codcliente, dsccliente) VALUES (:c, 'X')"_s, {{u"c"_s, m}});
    QCOMPARE(Parties::nextTeacherCode(inst_->db()), next);
    // Asking for the next code reserves nothing: the save that follows must arrive at the same
    // number.
    QCOMPARE(save(0, u"NUOVO"_s), next);
    QCOMPARE(mirror(next, u"dsccliente"_s), u"NUOVO"_s);
}

void TestTeachers::deletedHighestCodeIsNotGivenAgain()
{
    QCOMPARE(save(0, u"PRIMO"_s), 1);
    QCOMPARE(save(0, u"SECONDO"_s), 2);
    RecordListWindow* w = list();
    QCOMPARE(codes(w), (QStringList{"1", "2"}));
    // The signal is emitted directly in place of a mouse click. Rows are sorted by name, so index
    // 1 is SECONDO, and the delete button acts on that choice.
    emit w->flex1->clicked(w->flex1->model()->index(1, 0));   // by name: SECONDO
    msgs_.answers = {Msg::AnswerYes};
    w->Command6->click();
    QCOMPARE(codes(w), QStringList{"1"});
    QCOMPARE(mirror(2, u"dsccliente"_s), u"SECONDO"_s);   // the mirror stays

    // The next teacher made in the editor gets 3.
    Cli06* e = editor(0);
    e->desclw->setText(u"TERZO"_s);
    e->Command4->click();
    QVERIFY(!isOpen(u"cli06"_s));
    QCOMPARE(teacher(3, u"descrizione"_s), u"TERZO"_s);
    QCOMPARE(mirror(2, u"dsccliente"_s), u"SECONDO"_s);
    // A code given without a row is kept only while no mirror customer has it.
    e = editor(2);
    QCOMPARE(msgs_.lastPrompt(), kNotFound);
    e->desclw->setText(u"QUARTO"_s);
    // Customer 900002 still belongs to the deleted teacher, so the save does not reuse 2. The
    // highest code so far is 3, which makes this teacher 4 and leaves the old mirror's name
    // intact.
    e->Command4->click();
    QCOMPARE(teacher(4, u"descrizione"_s), u"QUARTO"_s);
    QCOMPARE(teacher(2, u"descrizione"_s), QString());
    QCOMPARE(save(9, u"NONO"_s), 9);   // not known: nobody has 9
    QCOMPARE(mirror(9, u"dsccliente"_s), u"NONO"_s);
}

// Check1 stands for state S and Check2 for A, and clicking one clears the other. The round trip
// from A to S and back shows that an ordinary save carries the state to the mirror in both
// directions.
void TestTeachers::stateReachesBothRows()
{
    save(0, u"VERDI ANNA"_s);
    Cli06* w = editor(1);
    QVERIFY(w->Check2->isChecked() && !w->Check1->isChecked());
    w->Check1->click();
    QCOMPARE(w->stato_scheda(), u"S"_s);
    QVERIFY(!w->Check2->isChecked());
    w->Command4->click();
    QVERIFY(!isOpen(u"cli06"_s));
    QCOMPARE(teacher(1, u"stato"_s), u"S"_s);
    QCOMPARE(mirror(1, u"stato"_s), u"S"_s);
    w = editor(1);
    QVERIFY(w->Check1->isChecked() && !w->Check2->isChecked());
    w->Check2->click();
    w->Command4->click();
    QCOMPARE(teacher(1, u"stato"_s), u"A"_s);
    QCOMPARE(mirror(1, u"stato"_s), u"A"_s);
}

// Each row breaks one condition and leaves the other two valid, so the expected message can have a
// single cause.
void TestTeachers::refusedSaves_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("group") << 0 << 10 << u"X"_s
                           << u"Attenzione !!!,Il gruppo docenti non può essere zero, vedi in dati azienda !!!"_s;
    QTest::newRow("account") << 12 << 0 << u"X"_s
                             << u"Attenzione !!!,Il conto docenti non può essere zero, vedi in dati azienda !!!"_s;
    QTest::newRow("name") << 12 << 10 << QString() << kNoName;
}

void TestTeachers::refusedSaves()
{
    QFETCH(int, group);
    QFETCH(int, account);
    QFETCH(QString, name);
    QFETCH(QString, message);
    session_->settings.gruppo_clienti = qint16(group);
    session_->settings.conto_clienti = qint16(account);
    Cli06* w = editor(0);
    w->desclw->setText(name);
    w->indirw->setText(u"Via Roma 1"_s);
    // The focus starts away from the name box, so the check below can tell a refusal that moves it
    // there, as for a missing name, from the settings refusals, which leave it where it was.
    w->indirw->setFocus();
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
    QVERIFY(isOpen(u"cli06"_s));
    QCOMPARE(w->indirw->text(), u"Via Roma 1"_s);
    QCOMPARE(w->focusWidget(), name.isEmpty() ? static_cast<QWidget*>(w->desclw) : w->indirw);
    // Both tables must be empty: a refusal has to come before either row is written, or a teacher
    // could be left without a mirror.
    QCOMPARE(count(u"docenti"_s), 0);
    QCOMPARE(count(u"clienti"_s), 0);
}

void TestTeachers::storedCodesAndCuts()
{
    // What the editor stores besides its boxes comes with the teacher.
    run(inst_->db(), u"INSERT INTO docenti (codice, descrizione, corsodl, codcor, insegna, codins, agente, stato, dtatti) "
                     "VALUES (6, 'GIALLI', 'LETTERE MODERNE', 1, 'ANATOMIA', 4, 9, 'A', '2020-01-15')"_s);
    // Agent 9 is not among those inserted by init(), while course 1 and subject 4 are.
    Cli06* w = editor(6);
    QCOMPARE(w->codicew->text(), u"6"_s);
    QCOMPARE(w->desclw->maxLength(), 45);
    QCOMPARE(w->DBCombo3->currentText(), u"LETTERE MODERNE"_s);
    QCOMPARE(w->cod_corso(), 1);
    QCOMPARE(w->cod_insegnamento(), 4);
    QCOMPARE(w->cod_agente_sel(), 9);   // an agent no longer listed: no name, the code stays
    QCOMPARE(w->DBCombo1->currentText(), QString());
    QCOMPARE(w->dtattiw->text(), u"15/01/2020"_s);
    // A choice of type or department changes only the text stored.
    choose(w->DBCombo4, u"ITALIANISTICA"_s);
    // The text is typed in rather than chosen, and is longer than what gets stored: 60 characters
    // go in and 50 come back.
    w->DBCombo2->setEditText(QString(60, u'T'));
    w->Command4->click();
    QCOMPARE(teacher(6, u"codcor"_s), u"1"_s);
    QCOMPARE(teacher(6, u"codins"_s), u"4"_s);
    QCOMPARE(teacher(6, u"agente"_s), u"9"_s);
    QCOMPARE(teacher(6, u"dipartimento"_s), u"ITALIANISTICA"_s);
    QCOMPARE(teacher(6, u"tipo"_s), QString(50, u'T'));
    // Saving an active teacher again keeps the old activation date; the fixture's current date
    // must not replace it.
    QCOMPARE(value(u"SELECT dtatti FROM docenti WHERE codice = 6"_s).toDate(), QDate(2020, 1, 15));
    // A new choice of course and subject stores their codes.
    QVERIFY(!isOpen(u"cli06"_s));
    w = editor(6);
    choose(w->DBCombo3, u"GIURISPRUDENZA"_s);
    choose(w->DBCombo7, u"DIRITTO PRIVATO"_s);
    w->Command4->click();
    QCOMPARE(teacher(6, u"codcor"_s), u"2"_s);
    QCOMPARE(teacher(6, u"codins"_s), u"3"_s);
    // A name beyond 45 characters is stored cut in both rows.
    const QString longName(60, u'N');
    // The name box stops at 45 characters, so a longer name can only be tried by calling the save
    // directly.
    save(6, longName);
    QCOMPARE(teacher(6, u"descrizione"_s), longName.left(45));
    QCOMPARE(mirror(6, u"dsccliente"_s), longName.left(45));
}

void TestTeachers::mirrorRewritten()
{
    save(0, u"BIANCHI"_s, {{u"citta"_s, u"Bologna"_s}});
    // One column that the save writes and two that it must leave alone are changed by hand, so the
    // next save shows which is which: codpagamento returns to 12, while descli2 and sconto
    // survive.
    run(inst_->db(), u"UPDATE clienti SET codpagamento = 30, descli2 = 'PRESSO DIPARTIMENTO', sconto = 50000 "
                     "WHERE codcliente = 900001"_s);
    save(1, u"BIANCHI"_s, {{u"citta"_s, u"Modena"_s}});
    QCOMPARE(mirror(1, u"codpagamento"_s), u"12"_s);
    QCOMPARE(mirror(1, u"citta"_s), u"Modena"_s);
    QCOMPARE(mirror(1, u"descli2"_s), u"PRESSO DIPARTIMENTO"_s);
    QCOMPARE(mirror(1, u"sconto"_s), u"50000"_s);
    // A mirror removed meanwhile is made again.
    run(inst_->db(), u"DELETE FROM clienti"_s);
    save(1, u"BIANCHI"_s);
    QCOMPARE(mirror(1, u"codpagamento"_s), u"12"_s);
    QCOMPARE(mirror(1, u"bofa"_s), u"F"_s);   // the rest as a new customer has it
}

void TestTeachers::editorDeletion()
{
    save(0, u"UNO"_s);
    save(0, u"DUE"_s);
    // Opened before the deletion, so that the later check of its codes shows an already open list
    // being refreshed.
    RecordListWindow* w = list();
    // Teacher 1 is never deleted: no question.
    Cli06* e = editor(1);
    // Command3 deletes in the editor. Command6, which deletes in the list window, is the exit
    // here.
    e->Command3->click();
    QVERIFY(msgs_.shown.isEmpty());
    QVERIFY(isOpen(u"cli06"_s));
    // Another: the question, then it goes, its mirror stays and the list follows.
    e = editor(2);
    msgs_.answers = {Msg::AnswerYes};
    e->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), kQuestion);
    QVERIFY(!isOpen(u"cli06"_s));
    QCOMPARE(teacher(2, u"descrizione"_s), QString());
    QCOMPARE(mirror(2, u"dsccliente"_s), u"DUE"_s);
    QCOMPARE(codes(w), QStringList{"1"});
    // A new teacher never saved: the question, then the refusal.
    e = editor(0);
    // The answer is Yes, so the refusal that follows comes from the teacher having no stored row
    // and not from the user's reply.
    msgs_.answers = {Msg::AnswerYes};
    e->Command3->click();
    QCOMPARE(msgs_.lastPrompt(), kRefused);
    QVERIFY(isOpen(u"cli06"_s));
    // The exit shows the list.
    w->close();
    QVERIFY(!isOpen(u"cli08"_s));
    e->Command6->click();
    QVERIFY(!isOpen(u"cli06"_s));
    QVERIFY(isOpen(u"cli08"_s));
}

void TestTeachers::editorOwnsItsTeacher()
{
    save(0, u"UNO"_s, {{u"citta"_s, u"Bologna"_s}});
    save(0, u"DUE"_s, {{u"citta"_s, u"Modena"_s}});
    Cli06* w = editor(1);
    w->cittaw->setText(u"Ferrara"_s);
    // Opened again on the same teacher, it keeps the edits...
    QCOMPARE(editor(1), w);
    QCOMPARE(w->cittaw->text(), u"Ferrara"_s);
    // ...on another, it shows that one and saves it under its own code.
    QCOMPARE(editor(2), w);
    QCOMPARE(w->desclw->text(), u"DUE"_s);
    QCOMPARE(w->cittaw->text(), u"Modena"_s);
    w->cittaw->setText(u"Parma"_s);
    // The window was first opened on teacher 1, so a code remembered from then would send Parma to
    // the wrong row. Bologna in teacher 1 also shows that the unsaved Ferrara was dropped when the
    // editor moved on.
    w->Command4->click();
    QCOMPARE(teacher(2, u"citta"_s), u"Parma"_s);
    QCOMPARE(teacher(1, u"citta"_s), u"Bologna"_s);
}

void TestTeachers::teacherList()
{
    struct Row {
        int code;
        const char* name;
        const char* faculty;
        int agent;
        const char* state;
    };
    // The rows are chosen so that sorting by name, code or agent gives different orders. BIANCHI
    // is the one not active, D'ANGELO carries an apostrophe for the name search, and two faculties
    // share the word LETTERE.
    const Row rows[] = {{1, "ROSSI", "LETTERE", 2, "A"},
                        {3, "BIANCHI", "GIURISPRUDENZA", 12, "S"},
                        {5, "D'ANGELO", "MEDICINA", 0, "A"},
                        {8, "VERDI", "LETTERE E FILOSOFIA", 5, "A"}};
    for (const Row& r : rows)
        run(inst_->db(), u"INSERT INTO docenti (codice, descrizione, facolta, agente, stato) VALUES (:c, :d, :f, :a, :s)"_s,
            {{u"c"_s, r.code}, {u"d"_s, QString::fromLatin1(r.name)}, {u"f"_s, QString::fromLatin1(r.faculty)},
             {u"a"_s, r.agent}, {u"s"_s, QString::fromLatin1(r.state)}});

    FormWindow* dialog = registry_->open(u"cli07"_s);
    dialog->findChild<QAbstractButton*>(u"Option1"_s)->click();
    dialog->findChild<QPushButton*>(u"Command1"_s)->click();
    QVERIFY(!isOpen(u"cli07"_s));
    auto* w = dynamic_cast<RecordListWindow*>(registry_->find(u"cli08"_s));
    QCOMPARE(w->windowTitle(), u"Gestione Docenti"_s);
    QCOMPARE(w->deslisw->text(), u"           A T T I V I"_s);
    // Sorted by name, D'ANGELO, ROSSI, VERDI; BIANCHI is left out because its state is S.
    QCOMPARE(codes(w), (QStringList{"5", "1", "8"}));
    QVERIFY(w->Command1->isHidden());   // no state switch
    QCOMPARE(w->flex1->model()->headerData(4, Qt::Horizontal).toString(), u"Corso_DL"_s);

    QTest::keyClicks(w->searchBox(u"codw"_s), u"3"_s);
    // Typing a code lists the teachers from that code upwards, in code order. Teacher 3 appears
    // although not active, so the search is not held to the active ones.
    QCOMPARE(codes(w), (QStringList{"3", "5", "8"}));
    QLineEdit* girow = w->searchBox(u"girow"_s);
    QTest::keyClicks(girow, u"2"_s);
    // While typing, the number is a starting point: agents from 2 upwards in numeric order, which
    // drops teacher 5 with agent 0. Enter then turns it into a search for the digits anywhere in
    // the agent's code, which drops agent 5.
    QCOMPARE(codes(w), (QStringList{"1", "8", "3"}));   // agents 2, 5, 12
    QTest::keyClick(girow, Qt::Key_Return);
    QCOMPARE(codes(w), (QStringList{"1", "3"}));   // agents 2 and 12 contain a 2
    QLineEdit* pivaw = w->searchBox(u"pivaw"_s);
    pivaw->setText(u"lettere"_s);
    QTest::keyClick(pivaw, Qt::Key_Return);
    // The lower-case text finds both LETTERE and LETTERE E FILOSOFIA, so the faculty search
    // ignores case and accepts part of the name.
    QCOMPARE(codes(w), (QStringList{"1", "8"}));
    QCOMPARE(w->focusWidget(), w->searchBox(u"indw"_s));

    // Typing a name forgets the chosen teacher before any search.
    emit w->flex1->clicked(w->flex1->model()->index(1, 0));
    QCOMPARE(*w->selected(), 8);
    QTest::keyClicks(w->searchBox(u"ricw"_s), u"d'"_s);
    QVERIFY(!w->selected());
    QTest::keyClick(w->searchBox(u"ricw"_s), Qt::Key_Return);
    // The apostrophe must be taken as plain text by the search and not end a quoted value.
    QCOMPARE(codes(w), QStringList{"5"});
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE !!!. Selezionare prima un Docente ..."_s);
    // Double click opens the editor on the row.
    emit w->flex1->doubleClicked(w->flex1->model()->index(0, 0));
    auto* e = dynamic_cast<Cli06*>(registry_->find(u"cli06"_s));
    QVERIFY(e);
    QCOMPARE(e->desclw->text(), u"D'ANGELO"_s);
    // Teacher 1 is kept without a word.
    w->searchBox(u"ricw"_s)->clear();
    QTest::keyClick(w->searchBox(u"ricw"_s), Qt::Key_Return);
    // An empty name search brings back the four teachers, BIANCHI included, so by name index 2 is
    // ROSSI, teacher 1.
    emit w->flex1->clicked(w->flex1->model()->index(2, 0));
    QCOMPARE(*w->selected(), 1);
    // The prompt about choosing a teacher first is still recorded, and would make the check for
    // silence fail.
    msgs_.shown.clear();
    w->Command6->click();
    QVERIFY(msgs_.shown.isEmpty());
}

// Supplies main() with the application object the windows need. The moc file is included after it
// because a class with Q_OBJECT declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestTeachers)
#include "tst_teachers.moc"
