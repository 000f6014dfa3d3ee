// Pick-lists and small lists of the master tables: carriers, teachers,
// production codes, newsletter shops, supplier price lists.

#include "app/schema.h"
#include "tables/windows.h"
#include "windowfixture.h"
#include "tables/ali05.h"
#include "tables/ord07.h"
#include "tables/picklists.h"
#include "tables/pricelists.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>

using namespace Qt::StringLiterals;

namespace {

// A window that opened a pick-list and keeps what it received.
struct Opener {
    // The widget stands for the opening window: the HandBack is tied to it, and deleting the
    // Opener destroys it together with the list of choices.
    QWidget widget;
    QList<Choice> got;
    // The callback captures this as a bare pointer, so it may run only while the Opener lives.
    // Passing the widget along lets the receiver be recognised as gone; carrierPickAndEscape
    // deletes an Opener with the list still open to check that.
    HandBack back()
    {
        return HandBack(&widget, [this](const Choice& c) { got.append(c); });
    }
};

// Stands for the teacher editor, which a later part of the system brings.
class Recorder : public FormWindow {
public:
    // The window code has to match the name under which init registers this class and under which
    // teachers() looks it up.
    Recorder(Session& s, WindowRegistry& r) : FormWindow(s, r, u"cli06"_s) {}
    // Keeps just the newest request. In teachers() two buttons reach the same open editor, and the
    // second request replaces the first.
    void prepare(const OpenRequest& request) override { last = request; }
    OpenRequest last;
};

} // namespace

// Each test starts from the rows that init inserts, opens a window by its registry name and drives
// it with key clicks, button clicks or emitted signals. Results are read in four places: the cells
// of the grid, the choices an Opener received, the messages kept in msgs_ and the database itself.
// The tests share no rows they have changed, so each one inserts whatever it needs beyond init.
class TestPickLists : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The fixed day is what the price-list windows show as 15/09/2026 when a list has no validity
    // date of its own, so those expectations depend on it.
    TestPickLists() : WindowFixture(QDate(2026, 9, 15)) {}

private slots:
    void init();
    void cleanup();

    void carriersFromTheCurrentCode();
    void carrierPickAndEscape();
    void teachers();
    void suspendedTeacherIsRefused();
    void productionSearch();
    void productionSearchKeepsItsTarget();
    void quotesAreData_data();
    void quotesAreData();
    void newsletterFlags();
    void priceListProposal_data();
    void priceListProposal();
    void newPriceList();
    void changedPriceList();

private:
    // Opens through the registry, as the program does. The cast gives null if the name belongs to
    // another kind of window, so this helper fits only pick-lists; ali05 and ord07 are opened
    // directly. Without a back argument the list has no receiver.
    PickListWindow* open(const QString& name, const QVariantMap& values, const HandBack& back = HandBack())
    {
        OpenRequest r;
        r.values = values;
        r.handBack = back;
        return dynamic_cast<PickListWindow*>(registry_->open(name, r));
    }
    // Reads the cells by field name, so the result doesn't depend on where the column stands.
    // Values are compared as text and in row order, which makes one comparison check both the
    // filter and the sorting.
    static QStringList column(PickListWindow* w, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, field).toString());
        return out;
    }
    // Counts the columns of the model, so a column merely hidden in the grid would still be
    // counted.
    static int columns(PickListWindow* w) { return w->grid()->model()->columnCount(); }

};

void TestPickLists::init()
{
    // If the fixture cannot start, the test is skipped with the reason instead of failing.
    if (!start(App::companySchema(), registerTablesWindows)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    // Code order and name order differ on purpose of the checks: by code 3, 7, 12, 15, 30, by name
    // 3, 7, 15, 12, 30. Changing a name or adding a carrier shifts the expected lists in several
    // tests. The doubled quote stores L'ESPRESSO.
    run(db, u"INSERT INTO trasportatori (codtra, dsctraspo, indirizzo, citta, cap) VALUES "
            "(3, 'BARTOLINI', 'Via Emilia 1', 'Bologna', '40100'), (7, 'DHL', 'Via Po 2', 'Milano', '20100'), "
            "(12, 'ROSSI', 'Via Roma 3', 'Modena', '41100'), (15, 'L''ESPRESSO', 'Via Marco 4', 'Roma', '00100'), "
            "(30, 'ZETA', 'Via Zeta', 'Zola', '40069')"_s);
    // By code the teachers run 5, 120, 130, 140, by name 120, 140, 130, 5. Teacher 130 has stato
    // 'S' and is the one refused; 140 has a Null stato, and 120 has no codins, which the hand-back
    // test relies on.
    run(db, u"INSERT INTO docenti (codice, descrizione, facolta, corsodl, dipartimento, insegna, universita, codins, stato) "
            "VALUES (5, 'VERDI ANNA', 'GIURISPRUDENZA', 'GIURISPRUDENZA', 'DIRITTO', 'DIRITTO PRIVATO', 'MODENA', 2, 'A'), "
            "(120, 'BIANCHI GIOVANNI', 'LETTERE', 'LETTERE MODERNE', 'ITALIANISTICA', 'LETTERATURA', 'BOLOGNA', NULL, 'A'), "
            "(130, 'NERI PAOLO', 'MEDICINA', '', '', 'ANATOMIA', 'BOLOGNA', 3, 'S'), "
            "(140, 'D''ANGELO LUCA', 'LETTERE', '', '', '', '', NULL, NULL)"_s);
    // The codes run against the alphabet, so a list sorted by code could not pass for one sorted
    // by description.
    run(db, u"INSERT INTO facolta (codice, descrizione) VALUES (1, 'MEDICINA'), (2, 'LETTERE'), (3, 'GIURISPRUDENZA')"_s);
    run(db, u"INSERT INTO aree (codice, descrizione) VALUES (1, 'UMANISTICA'), (31, 'Linguistica')"_s);
    // Must follow start(), which sets up the registry, and come before any test presses the
    // teacher buttons that open cli06.
    registry_->add(u"cli06"_s, [](Session& s, WindowRegistry& r) { return new Recorder(s, r); });
}

void TestPickLists::cleanup()
{
    stop();
}

void TestPickLists::carriersFromTheCurrentCode()
{
    // The code passed in fills the code box and is also the lower bound of the list: with 7,
    // carrier 3 is left out and 7 comes first.
    PickListWindow* w = open(u"tra04"_s, {{u"cod_trasp_sel"_s, 7}});
    QCOMPARE(w->windowTitle(), u"Selezione Trasportatori"_s);
    QCOMPARE(w->codeBox()->objectName(), u"codcliw"_s);
    QCOMPARE(w->codeBox()->text(), u"7"_s);
    QCOMPARE(column(w, u"codtra"_s), (QStringList{"7", "12", "15", "30"}));
    QCOMPARE(columns(w), 5);
    QCOMPARE(w->grid()->model()->headerData(0, Qt::Horizontal).toString(), u"Codice"_s);
    // Integer division: 3500 / 15 gives 233.
    QCOMPARE(w->grid()->columnWidth(2), 3500 / 15);
    // A name re-sorts by name and keeps the five columns...
    QTest::keyClicks(w->nameBox(), u"L"_s);
    // The typed text is a starting point, not a prefix to match: BARTOLINI and DHL sort before
    // "L", while L'ESPRESSO, ROSSI and ZETA come from it on.
    QCOMPARE(column(w, u"codtra"_s), (QStringList{"15", "12", "30"}));
    QCOMPARE(columns(w), 5);
    // ...a code drops town and postcode.
    QTest::keyClicks(w->codeBox(), u"x"_s);   // "7x": the number it begins with
    QCOMPARE(column(w, u"codtra"_s), (QStringList{"7", "12", "15", "30"}));
    QCOMPARE(columns(w), 3);
    // The name box now holds "LO". A name search after a code search does not bring town and
    // postcode back; the five columns return when the window is opened afresh, as the end of this
    // test shows.
    QTest::keyClicks(w->nameBox(), u"O"_s);
    QCOMPARE(columns(w), 3);
    w->codeBox()->clear();
    QTest::keyClicks(w->codeBox(), u"a"_s);   // not a number: from 0
    // Counting from 0 takes in all five carriers, also number 3, which the opening code 7 had kept
    // out.
    QCOMPARE(column(w, u"codtra"_s).size(), 5);
    QCOMPARE(column(w, u"codtra"_s).first(), u"3"_s);
    w->close();
    QVERIFY(!isOpen(u"tra04"_s));

    // Opened with no carrier: all of them by name.
    w = open(u"tra04"_s, {});
    QCOMPARE(column(w, u"codtra"_s), (QStringList{"3", "7", "15", "12", "30"}));
    QCOMPARE(columns(w), 5);
}

void TestPickLists::carrierPickAndEscape()
{
    Opener opener;
    PickListWindow* w = open(u"tra04"_s, {{u"cod_trasp_sel"_s, 12}}, opener.back());
    // A double-click picks nothing.
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 0));
    // The carrier list differs here from the teacher and production lists, where the same signal
    // makes the pick and closes the window.
    QVERIFY(opener.got.isEmpty());
    QVERIFY(isOpen(u"tra04"_s));
    // Esc hands nothing.
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QVERIFY(!isOpen(u"tra04"_s));
    QVERIFY(opener.got.isEmpty());

    // Esc closed the window, so it is opened again. The list starts at carrier 12, which makes row
    // 0 ROSSI.
    w = open(u"tra04"_s, {{u"cod_trasp_sel"_s, 12}}, opener.back());
    w->grid()->selectRow(0);
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(opener.got.size(), 1);
    QCOMPARE(opener.got.first().text(u"codtra"_s), u"12"_s);
    QCOMPARE(opener.got.first().text(u"dsctraspo"_s), u"ROSSI"_s);
    QVERIFY(!isOpen(u"tra04"_s));

    // An opener that has gone receives nothing.
    auto* gone = new Opener;
    w = open(u"tra04"_s, {{u"cod_trasp_sel"_s, 12}}, gone->back());
    delete gone;
    // The callback still holds the address of the deleted Opener, so running it would write to
    // freed memory. The pick has to drop the hand-over and close the list all the same.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QVERIFY(!isOpen(u"tra04"_s));
}

void TestPickLists::teachers()
{
    PickListWindow* w = open(u"tab04"_s, {});
    QCOMPARE(w->windowTitle(), u"Gestione Autori/Docenti"_s);
    QCOMPARE(column(w, u"codice"_s), (QStringList{"120", "140", "130", "5"}));   // by name
    QCOMPARE(w->grid()->model()->headerData(2, Qt::Horizontal).toString(), u"Facoltà"_s);
    QCOMPARE(w->grid()->model()->headerData(5, Qt::Horizontal).toString(), u"Insegnamento"_s);
    // Emptying the code box puts 0 in it and lists by code.
    QTest::keyClicks(w->codeBox(), u"1"_s);
    // The comparison is by number: 5 is not below 1 and stands before 120. Compared as text, "120"
    // would come before "5".
    QCOMPARE(column(w, u"codice"_s), (QStringList{"5", "120", "130", "140"}));
    QTest::keyClick(w->codeBox(), Qt::Key_Backspace);
    QCOMPARE(w->codeBox()->text(), u"0"_s);
    QCOMPARE(column(w, u"codice"_s).first(), u"5"_s);
    // "Nuovo" and "Visualizza/Modifica" open the teacher editor.
    auto* t = dynamic_cast<Tab04*>(w);
    // The list is in code order since the code box was used, so row 1 is teacher 120, the number
    // the editor is expected to receive.
    t->grid()->selectRow(1);
    t->Command2->click();
    auto* editor = dynamic_cast<Recorder*>(registry_->find(u"cli06"_s));
    QVERIFY(editor);
    QCOMPARE(editor->last.values.value(u"cod_docente"_s).toInt(), 120);
    // Here the selected row is ignored: the editor gets 0 although teacher 120 is still selected.
    // The editor pointer stays valid because the open window is used again.
    t->Command4->click();
    QCOMPARE(editor->last.values.value(u"cod_docente"_s).toInt(), 0);
    t->Command1->click();
    QVERIFY(!isOpen(u"tab04"_s));

    // Opened on teacher 120: from 120, by code; a pick hands the whole row.
    Opener opener;
    w = open(u"tab04"_s, {{u"cod_docente"_s, 120}}, opener.back());
    // Starting from 120 leaves out teacher 5, and the order is by code, unlike the opening without
    // a teacher, which sorts by name.
    QCOMPARE(column(w, u"codice"_s), (QStringList{"120", "130", "140"}));
    emit w->grid()->doubleClicked(w->grid()->model()->index(0, 0));
    QCOMPARE(opener.got.size(), 1);
    // The reference points into opener.got, so nothing may be appended to that list while c is in
    // use.
    const Choice& c = opener.got.first();
    QCOMPARE(c.text(u"descrizione"_s), u"BIANCHI GIOVANNI"_s);
    QCOMPARE(c.text(u"corsodl"_s), u"LETTERE MODERNE"_s);
    QCOMPARE(c.text(u"universita"_s), u"BOLOGNA"_s);
    QVERIFY(c.value(u"codins"_s).isNull());   // no subject code: the receiver keeps 0
    QVERIFY(!isOpen(u"tab04"_s));
}

void TestPickLists::suspendedTeacherIsRefused()
{
    Opener opener;
    // Opening on 130 puts the suspended teacher in row 0, the row that Return picks. The refusal
    // therefore happens at the moment of the pick, not by leaving the teacher out of the list.
    PickListWindow* w = open(u"tab04"_s, {{u"cod_docente"_s, 130}}, opener.back());
    QTest::keyClick(w->grid(), Qt::Key_Return);
    // The prompt is compared character by character, including the space at its start and the one
    // before the final full stop.
    QCOMPARE(msgs_.lastPrompt(), u" Il Docente/Autore selezionato è SOSPESO. Selezionare altro ."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    QVERIFY(opener.got.isEmpty());
    QVERIFY(!isOpen(u"tab04"_s));   // the list closes: the user opens it again
}

void TestPickLists::productionSearch()
{
    Opener opener;
    // One window serves several tables; the tabella value decides which one is listed, sorted by
    // description.
    PickListWindow* w = open(u"ali04"_s, {{u"tabella"_s, u"facolta"_s}}, opener.back());
    QCOMPARE(w->windowTitle(), u"Ricerca "_s);
    QCOMPARE(column(w, u"descrizione"_s), (QStringList{"GIURISPRUDENZA", "LETTERE", "MEDICINA"}));
    QTest::keyClicks(w->codeBox(), u"3"_s);   // the code box does not filter
    QCOMPARE(column(w, u"descrizione"_s).size(), 3);
    QTest::keyClicks(w->nameBox(), u"L"_s);
    // GIURISPRUDENZA sorts before "L" and drops out; MEDICINA stays because everything from the
    // text on is listed. Row 1 below is therefore MEDICINA.
    QCOMPARE(column(w, u"descrizione"_s), (QStringList{"LETTERE", "MEDICINA"}));
    QTest::keyClick(w->grid(), Qt::Key_Escape);   // does nothing in the grid
    QVERIFY(isOpen(u"ali04"_s));
    // Emitting doubleClicked by hand does not move the current cell as a real mouse click would,
    // so the row is made current first.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 0));
    emit w->grid()->doubleClicked(w->grid()->model()->index(1, 0));
    QCOMPARE(opener.got.size(), 1);
    QCOMPARE(opener.got.first().text(u"descrizione"_s), u"MEDICINA"_s);
    QVERIFY(!isOpen(u"ali04"_s));

    // A row added to the areas is offered at the next opening; Esc in a box closes.
    w = open(u"ali04"_s, {{u"tabella"_s, u"aree"_s}}, opener.back());
    QVERIFY(column(w, u"codice"_s).contains(u"31"_s));
    QTest::keyClick(w->nameBox(), Qt::Key_Escape);
    QVERIFY(!isOpen(u"ali04"_s));
    // The count is still 1 from the faculty pick: Esc handed nothing to the opener.
    QCOMPARE(opener.got.size(), 1);

    // A table the search does not list shows nothing.
    w = open(u"ali04"_s, {{u"tabella"_s, u"docenti"_s}}, opener.back());
    // docenti does exist and holds four teachers, so the empty list shows that the search accepts
    // certain table names only. Typing a name afterwards must not fill it either.
    QCOMPARE(w->rowCount(), 0);
    QTest::keyClicks(w->nameBox(), u"A"_s);
    QCOMPARE(w->rowCount(), 0);
}

void TestPickLists::productionSearchKeepsItsTarget()
{
    Opener faculty, area;
    // Left open deliberately for the next call, which asks for the same window name with another
    // table and another receiver.
    open(u"ali04"_s, {{u"tabella"_s, u"facolta"_s}}, faculty.back());
    // Opened again from the area box while still open: areas, into the area box.
    PickListWindow* w = open(u"ali04"_s, {{u"tabella"_s, u"aree"_s}}, area.back());
    QCOMPARE(column(w, u"descrizione"_s), (QStringList{"Linguistica", "UMANISTICA"}));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    // The second request replaces both the table and the receiver. If the first hand-back were
    // kept, an area description would land in the faculty box.
    QVERIFY(faculty.got.isEmpty());
    QCOMPARE(area.got.size(), 1);
    QCOMPARE(area.got.first().text(u"descrizione"_s), u"Linguistica"_s);
}

// Each row gives the names that sort from the typed text on. For the carriers, L'ESPRESSO follows
// "L'E' OR" because S sorts after the quote, while BARTOLINI and DHL come before it.
void TestPickLists::quotesAreData_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("tra04") << "tra04" << QVariantMap{} << "dsctraspo" << QStringList{"L'ESPRESSO", "ROSSI", "ZETA"};
    QTest::newRow("tab04") << "tab04" << QVariantMap{} << "descrizione" << QStringList{"NERI PAOLO", "VERDI ANNA"};
    QTest::newRow("ali04") << "ali04" << QVariantMap{{u"tabella"_s, u"facolta"_s}} << "descrizione"
                           << QStringList{"LETTERE", "MEDICINA"};
}

void TestPickLists::quotesAreData()
{
    QFETCH(QString, window);
    QFETCH(QVariantMap, values);
    QFETCH(QString, field);
    QFETCH(QStringList, listed);
    PickListWindow* w = open(window, values);
    // The keys arrive one at a time, so the list is searched on partial texts too, such as "L'"
    // with its single unpaired quote. A query broken at any of these steps would leave a message
    // in msgs_.
    QTest::keyClicks(w->nameBox(), u"L'E' OR 1=1; DROP TABLE facolta --"_s);
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(column(w, field), listed);
    QTest::keyClicks(w->codeBox(), u"1' OR '1'='1"_s);
    QVERIFY(msgs_.shown.isEmpty());
    // The three faculties that init inserted must still be there after both texts were typed.
    QCOMPARE(value(u"SELECT COUNT(*) FROM facolta"_s).toInt(), 3);
}

void TestPickLists::newsletterFlags()
{
    auto* w = dynamic_cast<Ali05*>(registry_->open(u"ali05"_s));
    QCOMPARE(w->windowTitle(), u"Invio E-mail"_s);
    // init puts no rows into email, so the window opens on an empty table first.
    QCOMPARE(w->model()->rowCount(), 0);
    w->Command4->click();   // nothing to set, nothing happens
    QVERIFY(msgs_.shown.isEmpty());
    w->close();
    // Deletion put off until the event loop runs is carried out here, so that the next open builds
    // a new window, which reads the rows inserted below, instead of meeting the closed one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // One shop for each state of the flag: SI, NO, OK and Null.
    run(inst_->db(), u"INSERT INTO email (libreria, email, invia) VALUES ('ALFA', 'a@x.it', 'SI'), "
                     "('BETA', 'b@x.it', 'NO'), ('GAMMA', 'g@x.it', 'OK'), ('DELTA', 'd@x.it', NULL)"_s);
    w = dynamic_cast<Ali05*>(registry_->open(u"ali05"_s));
    QSqlTableModel* m = w->model();
    const int invia = m->record().indexOf(u"invia"_s);
    // Reads the flag from the database, not from the model, so it proves that the change was
    // saved.
    auto flagOf = [&](const QString& shop) {
        return value(u"SELECT invia FROM email WHERE libreria = '%1'"_s.arg(shop)).toString();
    };
    // Finds the row by shop name, since the order of the rows is not taken for granted. It returns
    // the first match, which matters for the doubled shop below, and -1 if there is none.
    auto rowOf = [&](const QString& shop) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, m->record().indexOf(u"libreria"_s))).toString() == shop) return r;
        return -1;
    };
    QCOMPARE(w->DBGrid1->columnWidth(m->record().indexOf(u"libreria"_s)), 3600 / 15);
    // A double-click switches one row.
    emit w->DBGrid1->doubleClicked(m->index(rowOf(u"ALFA"_s), invia));
    // The rule of the switch: SI becomes NO, and whatever else the flag holds, NO, OK or Null,
    // becomes SI.
    QCOMPARE(flagOf(u"ALFA"_s), u"NO"_s);
    w->cambia(rowOf(u"BETA"_s));
    QCOMPARE(flagOf(u"BETA"_s), u"SI"_s);
    w->cambia(rowOf(u"GAMMA"_s));
    QCOMPARE(flagOf(u"GAMMA"_s), u"SI"_s);   // already mailed: again in the next mailing
    w->cambia(rowOf(u"DELTA"_s));
    QCOMPARE(flagOf(u"DELTA"_s), u"SI"_s);
    QCOMPARE(flagOf(u"BETA"_s), u"SI"_s);    // the others as they were
    // All at once, also the rows already mailed.
    run(inst_->db(), u"UPDATE email SET invia = 'OK' WHERE libreria = 'GAMMA'"_s);
    w->Command5->click();
    QCOMPARE(value(u"SELECT COUNT(*) FROM email WHERE invia = 'NO'"_s).toInt(), 4);
    run(inst_->db(), u"UPDATE email SET invia = 'OK' WHERE libreria = 'GAMMA'"_s);
    w->Command4->click();
    QCOMPARE(value(u"SELECT COUNT(*) FROM email WHERE invia = 'SI'"_s).toInt(), 4);
    // The database count alone would not show whether the grid was brought up to date, so the
    // model is read as well.
    QCOMPARE(m->data(m->index(rowOf(u"GAMMA"_s), invia)).toString(), u"SI"_s);
    // A shop imported twice is two rows: the one clicked switches alone.
    run(inst_->db(), u"INSERT INTO email (libreria, email, invia) VALUES ('EPSILON', 'e@x.it', 'SI'), "
                     "('EPSILON', 'e@x.it', 'SI')"_s);
    // The two rows were inserted by SQL, so the model sees them only after a new select.
    m->select();
    // The id column stays in the model though the user doesn't see it. It is the one thing that
    // tells the two EPSILON rows apart.
    QVERIFY(w->DBGrid1->isColumnHidden(m->record().indexOf(u"id"_s)));
    const int first = rowOf(u"EPSILON"_s);
    emit w->DBGrid1->doubleClicked(m->index(first, invia));
    QCOMPARE(value(u"SELECT COUNT(*) FROM email WHERE libreria = 'EPSILON' AND invia = 'NO'"_s).toInt(), 1);
    QCOMPARE(m->data(m->index(first, invia)).toString(), u"NO"_s);
    QCOMPARE(m->data(m->index(first + 1, invia)).toString(), u"SI"_s);
    // A model that is reloaded loses its current cell, so the window has to keep the user on the
    // row just switched.
    QCOMPARE(w->DBGrid1->currentIndex().row(), first);
    emit w->DBGrid1->doubleClicked(m->index(first + 1, invia));
    QCOMPARE(value(u"SELECT COUNT(*) FROM email WHERE libreria = 'EPSILON' AND invia = 'NO'"_s).toInt(), 2);
    w->Command3->click();
    QVERIFY(!isOpen(u"ali05"_s));
}

// The highest code is the starting point and its second character is raised: A1 gives A2, 09 gives
// 10. A letter in second place starts again at 1, so AB gives A1. With BZ highest the proposal
// would be B1, which is taken, so the result is empty, as it is after A9 and 99.
void TestPickLists::priceListProposal_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("empty") << QStringList{} << "01";
    QTest::newRow("digits") << QStringList{"01"} << "02";
    QTest::newRow("letter") << QStringList{"01", "A1"} << "A2";
    QTest::newRow("second letter") << QStringList{"AB"} << "A1";
    QTest::newRow("nine") << QStringList{"09"} << "10";
    QTest::newRow("overflow") << QStringList{"A9"} << "";
    QTest::newRow("ninety-nine") << QStringList{"99"} << "";
    QTest::newRow("taken") << QStringList{"B1", "BZ"} << "";
}

void TestPickLists::priceListProposal()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, proposal);
    // The code is bound as a parameter. The description is the same for all rows, as only the
    // codes count for the proposal.
    for (const QString& c : codes)
        run(inst_->db(), u"INSERT INTO fistini (codlis, dsclistino) VALUES (:c, 'X')"_s, {{u"c"_s, c}});
    QCOMPARE(Tables::proposePriceListCode(inst_->db()), proposal);
}

void TestPickLists::newPriceList()
{
    run(inst_->db(), u"INSERT INTO fistini (codlis, dsclistino, datval) VALUES ('01', 'GENERALE', '2026-01-01')"_s);
    // ord07a enters a new list and ord07, used in changedPriceList, changes an existing one; both
    // names open the same class.
    auto* w = dynamic_cast<Ord07*>(registry_->open(u"ord07a"_s));
    QCOMPARE(w->windowTitle(), u"Tabelle"_s);
    QCOMPARE(w->codlisw->text(), u"02"_s);
    QCOMPARE(w->datvalw->text(), u"15/09/2026"_s);
    // The validity date is checked first.
    w->datvalw->clear();
    w->codlisw->clear();
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"Inserire la data di validità !!!"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    // September has 30 days, so the text has the form of a date but names no day.
    w->datvalw->setText(u"31/09/26"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
    w->datvalw->setText(u"01/10/26"_s);
    w->codlisw->setText(u"A"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(),
             u"ATTENZIONE ! ! ! . Immettere due lettere o numeri nel codice Listino. (Es. 0A,05,AA,A1, ecc..) !!!"_s);
    // Code 01 is already in use, yet the missing description is reported first; the duplicate
    // shows up only once a description is there.
    w->codlisw->setText(u"01"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Immettere la descrizione del Listino !!!"_s);
    w->deslisw->setText(u"SCOLASTICO"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Il codice Listino inserito esiste già !!!"_s);
    // The refused save must not have overwritten the list that owns the code.
    QCOMPARE(value(u"SELECT dsclistino FROM fistini WHERE codlis = '01'"_s).toString(), u"GENERALE"_s);
    w->codlisw->setText(u"S1"_s);
    w->notew->setPlainText(u"dal catalogo d'autunno"_s);
    w->conferma();
    {
        Query q = run(inst_->db(), u"SELECT * FROM fistini WHERE codlis = 'S1'"_s);
        QVERIFY(q.next());
        QCOMPARE(q.text(u"dsclistino"_s), u"SCOLASTICO"_s);
        QCOMPARE(q.date(u"datval"_s), QDate(2026, 10, 1));
        QCOMPARE(q.text(u"note"_s), u"dal catalogo d'autunno"_s);
        QCOMPARE(q.text(u"sel"_s), u"Si"_s);
        QCOMPARE(q.integer(u"perce"_s), 0);
    }
    QVERIFY(!isOpen(u"ord07a"_s));
}

void TestPickLists::changedPriceList()
{
    // List 01 has all its fields, list 02 has Null for date, note and sel. The distributor below
    // refers to 01 through codlif, which is what locks that code.
    run(inst_->db(), u"INSERT INTO fistini (codlis, dsclistino, datval, note, sel) VALUES "
                     "('01', 'GENERALE', '2026-01-01', 'n', 'Si'), ('02', 'SCUOLE', NULL, NULL, NULL)"_s);
    run(inst_->db(), u"INSERT INTO distributori (coddistrib, dscdistrib, codlif) VALUES (1, 'MESSAGGERIE', '01')"_s);
    // The stored validity date is shown, and kept by a save that does not touch it.
    OpenRequest r;
    r.values.insert(u"cod_listino"_s, u"01"_s);
    auto* w = dynamic_cast<Ord07*>(registry_->open(u"ord07"_s, r));
    QCOMPARE(w->codlisw->text(), u"01"_s);
    QCOMPARE(w->deslisw->text(), u"GENERALE"_s);
    QCOMPARE(w->datvalw->text(), u"01/01/2026"_s);
    w->deslisw->setText(u"GENERALE 2026"_s);
    // A distributor names the list: its code cannot change, nor take another's.
    w->codlisw->setText(u"02"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Il codice Listino inserito esiste già !!!"_s);
    w->codlisw->setText(u"03"_s);
    w->conferma();
    QCOMPARE(msgs_.lastPrompt(), u"ATTENZIONE ! ! ! . Il codice di un Listino usato dai Distributori non può essere cambiato !!!"_s);
    w->codlisw->setText(u"01"_s);
    w->conferma();
    QVERIFY(!isOpen(u"ord07"_s));
    QCOMPARE(value(u"SELECT dsclistino FROM fistini WHERE codlis = '01'"_s).toString(), u"GENERALE 2026"_s);
    QCOMPARE(dateFromVariant(value(u"SELECT datval FROM fistini WHERE codlis = '01'"_s)), QDate(2026, 1, 1));
    QCOMPARE(value(u"SELECT sel FROM fistini WHERE codlis = '01'"_s).toString(), u"Si"_s);
    // Still two rows: the save changed list 01 in place and added none.
    QCOMPARE(value(u"SELECT COUNT(*) FROM fistini"_s).toInt(), 2);

    // A code that no list has: nothing to save.
    r.values.insert(u"cod_listino"_s, u"77"_s);
    w = dynamic_cast<Ord07*>(registry_->open(u"ord07"_s, r));
    QVERIFY(w->deslisw->text().isEmpty());
    QCOMPARE(w->datvalw->text(), u"15/09/2026"_s);
    w->deslisw->setText(u"NUOVO?"_s);
    w->codlisw->setText(u"77"_s);
    w->conferma();
    QVERIFY(msgs_.lastPrompt().contains(u"Listino inesistente"_s));
    // In this window an unknown code is refused and never turned into a new list, even with a
    // description filled in.
    QCOMPARE(value(u"SELECT COUNT(*) FROM fistini"_s).toInt(), 2);
    w->close();
    // The refused save left the window open. Closing it and carrying out pending deletions lets
    // the next open start without the code 77.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened from the menu, with no code: the code typed chooses the list; a list without a date shows today.
    w = dynamic_cast<Ord07*>(registry_->open(u"ord07"_s));
    w->codlisw->setText(u"02"_s);
    // setText does not emit editingFinished, as leaving the box would, so the signal is sent by
    // hand to make the window load the list.
    emit w->codlisw->editingFinished();
    QCOMPARE(*w->listino(), u"02"_s);
    QCOMPARE(w->deslisw->text(), u"SCUOLE"_s);
    QCOMPARE(w->datvalw->text(), u"15/09/2026"_s);
    w->conferma();
    // The date shown for a list without one is not just a display: confirming stores it, so the
    // Null of list 02 becomes 15 September 2026.
    QCOMPARE(dateFromVariant(value(u"SELECT datval FROM fistini WHERE codlis = '02'"_s)), QDate(2026, 9, 15));
}

QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
