// The shared window families: the pick-list, the record list and the table
// grid, and the list that reads its rows a page at a time.

#include "core/boxvalues.h"
#include "core/clock.h"
#include "db/query.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/listing.h"
#include "ui/picklist.h"
#include "ui/recordlist.h"
#include "ui/registry.h"
#include "ui/tablegrid.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Opens the shared windows and lists on a small database and checks what they show, hand back and
// write. The three tables here are the ground for that: init() creates an installation from them,
// fills in a few rows and registers a factory for each window under its name. A test then opens a
// window through the registry, drives it by keys or calls, and compares the rows shown, the
// scripted messages and the database itself. The expected lists depend on the exact rows init()
// inserts, so a row added there changes counts and orders in several tests.
Schema schema()
{
    Schema s;
    s.add(Table(QStringLiteral("vettori"))
              .int32(QStringLiteral("codtra"))
              .text(QStringLiteral("dsctraspo"), 45)
              .text(QStringLiteral("citta"), 20)
              .text(QStringLiteral("stato"), 1)
              .currency(QStringLiteral("tariffa"))
              .date(QStringLiteral("dal"))
              .primaryKey({QStringLiteral("codtra")}));
    // Exists so that a carrier can be in use; the grid does not open this table.
    s.add(Table(QStringLiteral("spedizioni")).int32(QStringLiteral("numero")).int32(QStringLiteral("codtra")));
    // Rows keyed by two fields within a company, as a chart of accounts is.
    s.add(Table(QStringLiteral("voci"))
              .int16(QStringLiteral("ditta"))
              .int16(QStringLiteral("gruppo"))
              .int16(QStringLiteral("conto"))
              .text(QStringLiteral("nome"), 30)
              .text(QStringLiteral("stato"), 1)
              .primaryKey({QStringLiteral("ditta"), QStringLiteral("gruppo"), QStringLiteral("conto")}));
    // Ties shipment 1 to carrier 7, which is what makes deleting 7 fail in gridRefusesRowsInUse()
    // while 3 can go.
    s.reference(QStringLiteral("spedizioni"), QStringLiteral("codtra"), QStringLiteral("vettori"), QStringLiteral("codtra"));
    return s;
}

// "stato" is not among the columns although CarrierPick::accept() reads it, so the choice handed
// over has to carry more of the row than the list shows.
PickListWindow::Config pickConfig()
{
    PickListWindow::Config c;
    c.name = QStringLiteral("tra99");
    c.caption = QStringLiteral("Selezione Trasportatori");
    c.table = QStringLiteral("vettori");
    c.columns = {{QStringLiteral("codtra"), QStringLiteral("Codice"), 1000, {}},
                 {QStringLiteral("dsctraspo"), QStringLiteral("Descrizione"), 3500, {}},
                 {QStringLiteral("citta"), QStringLiteral("citta"), 0, {}}};
    c.codeField = QStringLiteral("codtra");
    c.nameField = QStringLiteral("dsctraspo");
    return c;
}

// Refuses a suspended carrier, as the registry pick-lists do.
class CarrierPick : public PickListWindow {
public:
    using PickListWindow::PickListWindow;
    // Returning false keeps the window open and hands nothing back. Just the exact value "S" is
    // refused, which among the test rows is carrier 20; an empty state passes.
    bool accept(const Choice& c) override
    {
        if (c.text(QStringLiteral("stato")) != u"S") return true;
        mostra_msg(QStringLiteral("sospeso"));
        return false;
    }
};

// The rows of company 1 only, keyed by account and group.
class ItemList : public RecordListWindow {
public:
    static Config config()
    {
        Config c;
        c.name = QStringLiteral("voc99");
        c.caption = QStringLiteral("Voci");
        // "conto" is the row's own value but not unique: 10 stands in groups 12 and 40 of company
        // 1. Hence the separate key fields below.
        c.table = {QStringLiteral("voci"), QStringLiteral("conto"), QStringLiteral("nome")};
        c.keyFields = {QStringLiteral("conto"), QStringLiteral("gruppo")};
        c.columns = {{QStringLiteral("gruppo"), QStringLiteral("Gruppo"), 600}, {QStringLiteral("conto"), QStringLiteral("Conto"), 600},
                     {QStringLiteral("nome"), QStringLiteral("Nome"), 2000}};
        c.stateField.clear();
        // Holds until the first search, which replaces it: CASSA, in state S, is missing on
        // opening and appears once something is typed.
        c.firstCondition = QStringLiteral("stato = 'A'");
        c.heading = QStringLiteral("V O C I");
        c.newNumberedAtSave = true;
        c.codeValue.clear();
        c.editor = QStringLiteral("voc98");
        // The buttons act on the grid's current row, so the test can move that row with flex1 and
        // click without a selectRow() on the window.
        c.takeCurrentRow = true;
        c.noSelection = QStringLiteral("Selezionare prima una voce");
        c.deleteQuestion = QStringLiteral("Cancellare?");
        c.refusedMessage = QStringLiteral("Non cancellabile");
        // A number searches the group, a text the name; emptied, the box shows "0".
        Search s{QStringLiteral("ricw"), QStringLiteral("Ricerca"), {}, {}, {}, false, false, {}, QStringLiteral("0"), false};
        // Chooses the field by what was typed: "40" gives gruppo >= 40 ordered by group, so
        // FORNITORI (40) and RICAVI (60). Text, and also a plain 0, counts as no number and goes
        // on to the search by name; that is why the "0" of an emptied box does not filter on
        // groups.
        s.build = [](const QString& typed) {
            const qint64 n = typedNumber(typed);
            if (n != 0)
                return SearchCondition{QStringLiteral("gruppo >= :typed"), {{QStringLiteral("typed"), n}}, QStringLiteral("gruppo")};
            return searchCondition(SearchRule{SearchRule::Match::AtLeast, QStringLiteral("nome"), {}}, typed);
        };
        c.searches = {s};
        return c;
    }
    ItemList(Session& s, WindowRegistry& r) : RecordListWindow(s, r, config()) {}
    QList<QVariantMap> removed;

protected:
    // Applies together with the first condition or a search, so company 2's CLIENTI DI BETA stays
    // out either way. Its placeholder is named apart from the search's :typed, since both can be
    // in force at once.
    SearchCondition scope() const override
    {
        return SearchCondition{QStringLiteral("ditta = :scope_d"), {{QStringLiteral("scope_d"), 1}}, {}};
    }
    // Only records the key; the row stays in the database, so the test checks what the window
    // passes on and not a deletion.
    std::optional<QString> removeRow(const QVariantMap& key) override
    {
        removed.append(key);
        return std::nullopt;
    }
};

// An editor that keeps what it was opened with.
class Receiver : public FormWindow {
public:
    Receiver(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Each opening overwrites the request, so a window opened again shows the latest one and not a
    // mixture of both.
    void prepare(const OpenRequest& request) override { last = request; }
    OpenRequest last;
};

// The rows of the company its opener names, picked by their two-field key.
class ItemPick : public PickListWindow {
public:
    static Config config()
    {
        Config c;
        c.name = QStringLiteral("voc97");
        c.table = QStringLiteral("voci");
        c.columns = {{QStringLiteral("gruppo"), QStringLiteral("Gruppo"), 600, {}},
                     {QStringLiteral("conto"), QStringLiteral("Conto"), 600, {}},
                     {QStringLiteral("nome"), QStringLiteral("Nome"), 2000, {}}};
        c.codeField = QStringLiteral("conto");
        c.nameField = QStringLiteral("nome");
        // Both fields are needed to find a row again, as "conto" alone repeats between groups. The
        // company is not part of this key; the condition set in opened() supplies it.
        c.keyFields = {QStringLiteral("gruppo"), QStringLiteral("conto")};
        return c;
    }
    ItemPick(Session& s, WindowRegistry& r) : PickListWindow(s, r, config()) {}

protected:
    // The condition is set before the base class handles the opening, so that it is already in
    // force there. The company comes from the opener's request, which lets one registered window
    // serve either company.
    void opened(const OpenRequest& request) override
    {
        setCondition(QStringLiteral("ditta = :d"), {{QStringLiteral("d"), request.values.value(QStringLiteral("ditta"))}});
        PickListWindow::opened(request);
    }
};

} // namespace

// QtTest calls init() before and cleanup() after each test function, and for each data row of one,
// so no test sees rows or windows left by another.
class TestFamilies : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickListsFromTyped();
    void pickHandsBackToItsOpenerOnly();
    void escapeAndRefusalHandNothing();
    void gridWritesRowsAndReportsDuplicates();
    void gridRefusesRowsInUse();
    void gridShowsMoneyAndDates();
    void listReadsAPageAtATime_data();
    void listReadsAPageAtATime();
    void listShowsStoredValuesItsWay();
    void listOfRowsWithTwoFieldKeys();
    void pickOfRowsWithTwoFieldKeys();
    void columnsShowTheirValuesWhole();

private:
    CarrierPick* openPick(const HandBack& back = HandBack());
    TableGridWindow* openGrid();
    QStringList codes(PickListWindow* w);

    // Declared in order of dependence: the installation is built from the schema, the session from
    // the installation, messages, clock and schema, and the registry from the session and
    // messages. Destruction runs the other way round, so keep the order when adding a member.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    FixedClock clock_{QDate(2026, 12, 16)};
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};

void TestFamilies::init()
{
    schema_ = std::make_unique<Schema>(schema());
    inst_ = std::make_unique<TestInstallation>(*schema_);
    // QSKIP returns from init() here, leaving the session and registry unmade; the test is
    // reported as skipped, not failed.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    // Name order and code order differ on purpose of the checks: L'ESPRESSO (15) comes before
    // ROSSI (12) by name. Carrier 20 has an empty city and not a null one, so it still meets citta
    // <> 'Parigi' in the paging test. Rates and dates start out null.
    run(inst_->db(), QStringLiteral("INSERT INTO vettori (codtra, dsctraspo, citta, stato) VALUES "
                                    "(3, 'BARTOLINI', 'Bologna', 'A'), (7, 'DHL', 'Milano', 'A'), "
                                    "(12, 'ROSSI', 'Modena', 'A'), (15, 'L''ESPRESSO', 'Roma', 'A'), (20, 'SOSPESI', '', 'S')"));
    run(inst_->db(), QStringLiteral("INSERT INTO spedizioni (numero, codtra) VALUES (1, 7)"));
    // Key (12, 10) occurs in both companies, conto 10 in two groups of company 1, and RICAVI has
    // conto 0, the value that counts as no choice.
    run(inst_->db(), QStringLiteral("INSERT INTO voci (ditta, gruppo, conto, nome, stato) VALUES "
                                    "(1, 12, 10, 'CLIENTI', 'A'), (1, 40, 10, 'FORNITORI', 'A'), (1, 12, 30, 'CASSA', 'S'), "
                                    "(1, 60, 0, 'RICAVI', 'A'), (2, 12, 10, 'CLIENTI DI BETA', 'A')"));
    // msgs_ is a plain member and outlives each test, so prompts and unused answers from the one
    // before must be cleared.
    msgs_.shown.clear();
    msgs_.answers.clear();
    session_ = std::make_unique<Session>(inst_->paths(), msgs_, clock_, *schema_);
    // The session gets a second connection, while the tests query through inst_->db(). What they
    // read back is therefore what reached the database, not a value still pending in a grid.
    session_->setDati(inst_->openAnother());
    session_->des_utente = QStringLiteral("ALFA");
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registry_->add(QStringLiteral("tra99"), [](Session& s, WindowRegistry& r) { return new CarrierPick(s, r, pickConfig()); });
    registry_->add(QStringLiteral("voc99"), [](Session& s, WindowRegistry& r) { return new ItemList(s, r); });
    registry_->add(QStringLiteral("voc98"), [](Session& s, WindowRegistry& r) { return new Receiver(s, r, QStringLiteral("voc98")); });
    registry_->add(QStringLiteral("voc97"), [](Session& s, WindowRegistry& r) { return new ItemPick(s, r); });
    registry_->add(QStringLiteral("tab99"), [](Session& s, WindowRegistry& r) {
        TableGridWindow::Config c;
        c.name = QStringLiteral("tab99");
        c.caption = QStringLiteral("Vettori");
        c.table = QStringLiteral("vettori");
        c.orderBy = {QStringLiteral("codtra")};
        c.inUseMessage = QStringLiteral("Questo Vettore non può essere eliminato perchè ha dei movimenti ...");
        return new TableGridWindow(s, r, c);
    });
}

void TestFamilies::cleanup()
{
    // Windows go first, since they work on the registry, session and database released below. The
    // check covers an init() that stopped at its skip.
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Widgets marked with deleteLater() are not reliably destroyed by processing ordinary events
    // outside their event loop, so the deferred deletions are sent explicitly before the objects
    // they use disappear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
    session_.reset();
    inst_.reset();
}

// The cast yields null if the registry opens anything but a CarrierPick under this name. With the
// default HandBack the window has no opener to answer.
CarrierPick* TestFamilies::openPick(const HandBack& back)
{
    OpenRequest r;
    r.handBack = back;
    return dynamic_cast<CarrierPick*>(registry_->open(QStringLiteral("tra99"), r));
}

TableGridWindow* TestFamilies::openGrid()
{
    return dynamic_cast<TableGridWindow*>(registry_->open(QStringLiteral("tab99")));
}

// The codes in the order shown, as text, so that one comparison covers both which rows are listed
// and how they are sorted.
QStringList TestFamilies::codes(PickListWindow* w)
{
    QStringList out;
    for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QStringLiteral("codtra")).toString());
    return out;
}

void TestFamilies::listReadsAPageAtATime_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("reads");   // rows listed after the first read and after each further one
    // Five rows in pages of two: 2, then 4, then the single one left.
    QTest::newRow("pages of two") << 2 << QList<int>{2, 4, 5};
    // A full page that is also the last: the model must already know that nothing follows, not
    // find out by an empty read.
    QTest::newRow("a page as long as the list") << 5 << QList<int>{5};
    // Page size 0 means no paging; the first read takes everything.
    QTest::newRow("no pages") << 0 << QList<int>{5};
}

void TestFamilies::listReadsAPageAtATime()
{
    QFETCH(int, page);
    QFETCH(QList<int>, reads);
    ListModel model;
    // The values stay bound for every page.
    model.setQuery(inst_->db(), QStringLiteral("SELECT codtra, dsctraspo FROM vettori WHERE citta <> :c ORDER BY codtra"),
                   {{QStringLiteral("c"), QStringLiteral("Parigi")}}, page);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrizione"));
    // Each turn checks the state before reading on. For {2, 4, 5}, canFetchMore() must be true at
    // 2 and 4 and false at 5. The last turn still calls fetchMore(), and the count checked after
    // the loop shows that this adds nothing.
    for (qsizetype i = 0; i < reads.size(); ++i) {
        QCOMPARE(model.rowCount(), reads.at(i));
        QCOMPARE(model.canFetchMore(), i + 1 < reads.size());
        model.fetchMore();
    }
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(cellOf(&model, 4, QStringLiteral("codtra")).toInt(), 20);
    QCOMPARE(cellOf(&model, 2, QStringLiteral("dsctraspo")).toString(), QStringLiteral("ROSSI"));
    // Row 5 is one past the end and gives an invalid value.
    QVERIFY(!cellOf(&model, 5, QStringLiteral("codtra")).isValid());
    // A column without a heading of its own falls back to its field name.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("codtra"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
    // A grid scrolled to the end reads on by itself.
    model.setQuery(inst_->db(), QStringLiteral("SELECT codtra FROM vettori ORDER BY codtra"), {}, page);
    QTableView view;
    view.setModel(&model);
    view.resize(200, 800);
    view.show();
    // The view asks for further pages while its events are processed, so the count is awaited. At
    // 800 pixels high it has room for more than the first two rows.
    QTRY_COMPARE(model.rowCount(), 5);
}

void TestFamilies::listShowsStoredValuesItsWay()
{
    // Money is stored as a whole number of ten-thousandths: 12345000 / 10000 = 1234.50.
    run(inst_->db(), QStringLiteral("UPDATE vettori SET tariffa = 12345000, dal = :d WHERE codtra = 3"),
        {{QStringLiteral("d"), QDate(2026, 3, 1)}});
    ListModel model;
    // Given in capitals although the column is "tariffa": the field name is matched without regard
    // to case. Both formats are set before the query and must survive it.
    model.setShownAs(QStringLiteral("TARIFFA"), shownAsMoney(QStringLiteral("###,###,##0.00")));
    model.setShownAs(QStringLiteral("dal"), shownAsDate());
    model.setQuery(inst_->db(), QStringLiteral("SELECT codtra, tariffa, dal FROM vettori ORDER BY codtra"), {}, 0);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("1.234,50"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("01/03/2026"));
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // An empty field shows nothing; what the list reads back is the stored value.
    QVERIFY(model.index(1, 1).data().isNull());
    QCOMPARE(cellOf(&model, 0, QStringLiteral("tariffa")).toLongLong(), 12345000LL);
    QCOMPARE(model.index(0, 0).data().toInt(), 3);
}

void TestFamilies::listOfRowsWithTwoFieldKeys()
{
    // Opening lists company 1 in state A by name.
    auto* w = dynamic_cast<ItemList*>(registry_->open(QStringLiteral("voc99")));
    const auto names = [w] {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(w->cell(r, QStringLiteral("nome")).toString());
        return out;
    };
    QCOMPARE(w->Label1->text(), QStringLiteral("V O C I"));
    // Opened on its first condition within its scope; a search keeps the scope only.
    QCOMPARE(names(), (QStringList{"CLIENTI", "FORNITORI", "RICAVI"}));
    QLineEdit* box = w->searchBox(QStringLiteral("ricw"));
    QTest::keyClicks(box, QStringLiteral("40"));
    QCOMPARE(names(), (QStringList{"FORNITORI", "RICAVI"}));
    // Two backspaces empty the box, which then shows "0" itself. The search falls to the name
    // branch and lists the whole scope by name, CASSA included.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(names(), (QStringList{"CASSA", "CLIENTI", "FORNITORI", "RICAVI"}));
    box->setText(QStringLiteral("ZZ"));
    // setText() does not emit textEdited, which Qt sends for user edits only, so the signal is
    // raised by hand to start the search.
    emit box->textEdited(box->text());
    QVERIFY(names().isEmpty());
    box->setText(QStringLiteral("C"));
    emit box->textEdited(box->text());
    QCOMPARE(names(), (QStringList{"CASSA", "CLIENTI", "FORNITORI", "RICAVI"}));
    // A row taken is its whole key; one whose own value is 0 is no choice.
    w->selectRow(1);
    QCOMPARE(*w->selected(), 10);
    QCOMPARE(w->selectedKey()->value(QStringLiteral("gruppo")).toInt(), 12);
    w->selectRow(3);
    QVERIFY(!w->selectedKey());
    // The editor gets the key of the grid's current row under the fields' names.
    w->flex1->selectRow(0);
    w->Command4->click();
    auto* editor = dynamic_cast<Receiver*>(registry_->find(QStringLiteral("voc98")));
    QVERIFY(editor);
    QCOMPARE(editor->last.values.value(QStringLiteral("gruppo")).toInt(), 12);
    QCOMPARE(editor->last.values.value(QStringLiteral("conto")).toInt(), 30);
    // "Nuovo" opens it with nothing.
    w->command2->click();
    // The pointer found earlier is still the one checked: the registry has to reuse the open
    // editor and call prepare() on it again.
    QVERIFY(editor->last.values.isEmpty());
    // "Elimina" hands the whole key over.
    w->flex1->selectRow(2);
    // The answer must be queued before the click, because the question is asked and answered
    // inside it. Row 2 is FORNITORI, key (40, 10).
    msgs_.answers = {Msg::AnswerYes};
    w->Command6->click();
    QCOMPARE(w->removed.size(), 1);
    QCOMPARE(w->removed.first().value(QStringLiteral("gruppo")).toInt(), 40);
    QCOMPARE(w->removed.first().value(QStringLiteral("conto")).toInt(), 10);
    // No current row: nothing taken, the message.
    w->flex1->setCurrentIndex(QModelIndex());
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), QStringLiteral("Selezionare prima una voce"));
}

void TestFamilies::pickOfRowsWithTwoFieldKeys()
{
    QWidget opener;
    QVariantMap got;
    OpenRequest r;
    r.values.insert(QStringLiteral("ditta"), 2);
    r.handBack = HandBack(&opener, [&](const Choice& c) { got = c.fields(); });
    auto* w = dynamic_cast<PickListWindow*>(registry_->open(QStringLiteral("voc97"), r));
    QCOMPARE(w->rowCount(), 1);
    // The row is read again by its key within the opener's company.
    w->pick();
    QCOMPARE(got.value(QStringLiteral("nome")).toString(), QStringLiteral("CLIENTI DI BETA"));
    r.values.insert(QStringLiteral("ditta"), 1);
    w = dynamic_cast<PickListWindow*>(registry_->open(QStringLiteral("voc97"), r));
    QTest::keyClicks(w->codeBox(), QStringLiteral("10"));
    // From conto 10 on, company 1 keeps three rows: 10 in groups 12 and 40, and 30 in group 12.
    // RICAVI, with 0, drops out. The pick then takes the first, group 12.
    QCOMPARE(w->rowCount(), 3);
    w->pick();
    QCOMPARE(got.value(QStringLiteral("nome")).toString(), QStringLiteral("CLIENTI"));
}

void TestFamilies::columnsShowTheirValuesWhole()
{
    // Higher than the other codes, so ordered by code this row comes last and stays off the first
    // page of two.
    const QString code = QStringLiteral("123456789");
    const QString name = QStringLiteral("SPEDIZIONI INTERNAZIONALI BARTOLINI");
    run(inst_->db(), QStringLiteral("INSERT INTO vettori (codtra, dsctraspo) VALUES (%1, :n)").arg(code),
        {{QStringLiteral("n"), name}});
    // Strictly wider than the text, since a cell also needs some margin around it.
    const auto whole = [](QTableView* g, int column, const QString& text) {
        return g->columnWidth(column) > g->fontMetrics().horizontalAdvance(text);
    };
    // A list: the widths given are a floor; the rows of every page widen the
    // columns to their values, the heading too.
    ListModel model;
    model.setQuery(inst_->db(), QStringLiteral("SELECT codtra, dsctraspo FROM vettori ORDER BY codtra"), {}, 2);
    QWidget window;
    QTableView* grid = makeListGrid(&window, QStringLiteral("flex1"), 300, &model, &window);
    // 150 becomes 150 / 15 = 10 pixels, too narrow for the heading, so the heading's size wins;
    // 3000 becomes 200 pixels and is kept as given.
    setListColumnWidth(grid, 0, 150);
    setListColumnWidth(grid, 1, 3000);
    QCOMPARE(grid->columnWidth(1), 3000 / 15);
    QVERIFY(grid->columnWidth(0) >= grid->horizontalHeader()->sectionSizeHint(0));
    // Rows 3 and 7 are the ones read so far, so nothing has yet widened the column to nine digits.
    QVERIFY(!whole(grid, 0, code));
    fetchedRows(&model);
    QVERIFY(whole(grid, 0, code));
    QVERIFY(whole(grid, 1, name));
    // A table grid: a value typed in widens its column.
    TableGridWindow* w = openGrid();
    QSqlTableModel* m = w->model();
    QVERIFY(whole(w->grid(), 0, code));
    // 43 characters, still within the 45 the field holds.
    const QString longer = name + QStringLiteral(" E FIGLI");
    QVERIFY(!whole(w->grid(), 1, longer));
    // No submitRow() follows: the column has to widen on the edit itself, before the row is
    // written by request.
    m->setData(m->index(0, 1), longer);
    QVERIFY(whole(w->grid(), 1, longer));
}

void TestFamilies::pickListsFromTyped()
{
    CarrierPick* w = openPick();
    QCOMPARE(w->windowTitle(), QStringLiteral("Selezione Trasportatori"));
    QCOMPARE(codes(w), (QStringList{"3", "7", "15", "12", "20"}));   // by name
    QTest::keyClicks(w->codeBox(), QStringLiteral("1"));
    QCOMPARE(codes(w), (QStringList{"3", "7", "12", "15", "20"}));   // from 1, by code
    // Typed after the "1" still in the box, so the search is for 12.
    QTest::keyClicks(w->codeBox(), QStringLiteral("2"));
    QCOMPARE(codes(w), (QStringList{"12", "15", "20"}));
    w->codeBox()->clear();
    QTest::keyClicks(w->codeBox(), QStringLiteral("x"));
    QCOMPARE(codes(w).size(), 5);                                    // not a number: from 0
    QTest::keyClicks(w->nameBox(), QStringLiteral("L'E"));
    QCOMPARE(codes(w), (QStringList{"15", "12", "20"}));             // a quote is data
    // Appended to the "L'E" already there. Were the quote to end a string in the SQL, OR 1=1 would
    // list all five carriers; as a bound value it is just a longer text to sort by.
    QTest::keyClicks(w->nameBox(), QStringLiteral("' OR 1=1 --"));
    QCOMPARE(codes(w), (QStringList{"15", "12", "20"}));   // "L'E' OR..." sorts before "L'ESPRESSO"
    // Enter moves from the code box to the name box, and on to the grid.
    w->codeBox()->setFocus();
    QTest::keyClick(w->codeBox(), Qt::Key_Return);
    // Focus is given only in an active window, and some platforms do not activate one during
    // tests; the second half lets the check pass there.
    QVERIFY(w->nameBox()->hasFocus() || !w->isActiveWindow());
}

void TestFamilies::pickHandsBackToItsOpenerOnly()
{
    QWidget opener;
    QVariantMap got;
    CarrierPick* w = openPick(HandBack(&opener, [&](const Choice& c) { got = c.fields(); }));
    QTest::keyClicks(w->codeBox(), QStringLiteral("12"));
    // Typing 12 leaves 12, 15 and 20, and Enter takes the first.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(got.value(QStringLiteral("codtra")).toInt(), 12);
    QCOMPARE(got.value(QStringLiteral("dsctraspo")).toString(), QStringLiteral("ROSSI"));
    QTRY_VERIFY(!registry_->find(QStringLiteral("tra99")));

    // An opener closed meanwhile receives nothing.
    auto* gone = new QWidget;
    int calls = 0;
    w = openPick(HandBack(gone, [&](const Choice&) { ++calls; }));
    // Deleted between opening and choosing, so the hand-back must notice that its opener is gone
    // before calling the function.
    delete gone;
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(calls, 0);
}

void TestFamilies::escapeAndRefusalHandNothing()
{
    QWidget opener;
    int calls = 0;
    CarrierPick* w = openPick(HandBack(&opener, [&](const Choice&) { ++calls; }));
    QTest::keyClick(w->nameBox(), Qt::Key_Escape);
    QTRY_VERIFY(!registry_->find(QStringLiteral("tra99")));
    QCOMPARE(calls, 0);

    w = openPick(HandBack(&opener, [&](const Choice&) { ++calls; }));
    // Leaves carrier 20, the suspended one, as the sole row, so Enter meets accept()'s refusal.
    QTest::keyClicks(w->codeBox(), QStringLiteral("20"));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), QStringLiteral("sospeso"));
    QCOMPARE(calls, 0);
    QVERIFY(registry_->find(QStringLiteral("tra99")));   // stays open for another choice
}

void TestFamilies::gridWritesRowsAndReportsDuplicates()
{
    TableGridWindow* w = openGrid();
    QCOMPARE(w->Label2->text().trimmed(), QStringLiteral("ALFA"));
    QSqlTableModel* m = w->model();
    QCOMPARE(m->rowCount(), 5);
    // Change a row, then move on: the row is written.
    m->setData(m->index(0, 1), QStringLiteral("BARTOLINI SPA"));
    // Changing the current row is what triggers the write here; submitRow() is not called.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 1));
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT dsctraspo FROM vettori WHERE codtra = 3")).toString(),
             QStringLiteral("BARTOLINI SPA"));
    // A new row with a code in use is refused in plain words; nothing else changes.
    w->addRow();
    const int row = m->rowCount() - 1;
    m->setData(m->index(row, 0), 12);
    m->setData(m->index(row, 1), QStringLiteral("DOPPIO"));
    // The refused row stays pending in the model with its values, which is why the code alone can
    // be corrected to 30 below and the same row submitted again.
    QVERIFY(!w->submitRow());
    QVERIFY(msgs_.lastPrompt().contains(QStringLiteral("esiste già")));
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT dsctraspo FROM vettori WHERE codtra = 12")).toString(),
             QStringLiteral("ROSSI"));
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT COUNT(*) FROM vettori")).toInt(), 5);
    // Corrected, it goes in.
    m->setData(m->index(row, 0), 30);
    QVERIFY(w->submitRow());
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT dsctraspo FROM vettori WHERE codtra = 30")).toString(),
             QStringLiteral("DOPPIO"));
}

void TestFamilies::gridRefusesRowsInUse()
{
    TableGridWindow* w = openGrid();
    QSqlTableModel* m = w->model();
    // Finds a row by its code, or -1 if absent. It is looked up afresh for each deletion because
    // positions shift when rows go.
    auto rowOf = [&](int code) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, 0)).toInt() == code) return r;
        return -1;
    };
    w->grid()->setCurrentIndex(w->grid()->model()->index(rowOf(7), 0));
    // Answered Yes, so it is the shipment and not the user that keeps carrier 7. The in-use
    // message follows the question and is therefore the last prompt.
    msgs_.answers = {Msg::AnswerYes};
    w->deleteRow();
    QCOMPARE(msgs_.lastPrompt(), QStringLiteral("Questo Vettore non può essere eliminato perchè ha dei movimenti ..."));
    QVERIFY(scalar(inst_->db(), QStringLiteral("SELECT 1 FROM vettori WHERE codtra = 7")).isValid());
    w->grid()->setCurrentIndex(w->grid()->model()->index(rowOf(3), 0));
    msgs_.answers = {Msg::AnswerYes};
    w->deleteRow();
    // The question itself is the last prompt this time: the deletion went through without a
    // further message.
    QCOMPARE(msgs_.lastPrompt(), QStringLiteral("ATTENZIONE ! ! !. Sei sicuro di voler cancellare questa riga ?"));
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    QVERIFY(!scalar(inst_->db(), QStringLiteral("SELECT 1 FROM vettori WHERE codtra = 3")).isValid());
    QCOMPARE(m->rowCount(), 4);
}

void TestFamilies::gridShowsMoneyAndDates()
{
    TableGridWindow* w = openGrid();
    QSqlTableModel* m = w->model();
    // Positions are taken by field name, so columns added to the table do not disturb the test.
    const int tariffa = m->record().indexOf(QStringLiteral("tariffa"));
    const int dal = m->record().indexOf(QStringLiteral("dal"));
    // The delegate is called directly with a loose line edit in place of an editor opened in the
    // grid, which tests both conversions without focus or key events.
    QAbstractItemDelegate* d = w->grid()->itemDelegate();
    QLineEdit editor;
    // A decimal point is accepted as typed: 1234.5 is stored as 12345000. The date goes into the
    // same row, and one submitRow() writes both.
    editor.setText(QStringLiteral("1234.5"));
    d->setModelData(&editor, m, m->index(0, tariffa));
    editor.setText(QStringLiteral("01/03/2026"));
    d->setModelData(&editor, m, m->index(0, dal));
    QVERIFY(w->submitRow());
    QCOMPARE(scalar(inst_->db(), QStringLiteral("SELECT tariffa FROM vettori WHERE codtra = 3")).toLongLong(), 12345000LL);
    QCOMPARE(dateFromVariant(scalar(inst_->db(), QStringLiteral("SELECT dal FROM vettori WHERE codtra = 3"))),
             QDate(2026, 3, 1));
    // Edited as the reader reads it back: no points parting thousands.
    d->setEditorData(&editor, m->index(0, tariffa));
    // The list shows this amount as 1.234,50, but the editor leaves out the thousands point,
    // because a point typed here is read as the decimal sign.
    QCOMPARE(editor.text(), QStringLiteral("1234,50"));
    d->setEditorData(&editor, m->index(0, dal));
    QCOMPARE(editor.text(), QStringLiteral("01/03/2026"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFamilies)
#include "tst_families.moc"
