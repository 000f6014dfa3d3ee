// Deletion of data by year: the company's due dates and journal lines of the
// chosen year, the distributors and customers nothing uses, the fixed order
// and the "Fatto !" of each kind done.

#include "app/schema.h"
#include "db/query.h"
#include "shell/uti01.h"
#include "shellwindows.h"

#include <QTest>

namespace {

const QString kNoYear = QStringLiteral("Attenzione !!! L'anno non è stato selezionato.");

int count(Database& db, const QString& sql)
{
    return scalar(db, sql).toInt();
}

// Finds the year by the item's data, not its text. A failed QVERIFY returns from this helper only:
// the test is marked as failed, but its caller carries on.
void chooseYear(QComboBox* combo, int year)
{
    const int i = combo->findData(year);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
}

} // namespace

// Each test gets a new database filled by init(), opens the window, ticks boxes, chooses years and
// clicks Command1. Results are read from the tables, from the messages that f_.msgs records and
// from the labels. The expected counts all rest on the rows of init(), so a row added there
// changes numbers in several tests.
class TestUti01 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout();
    void customerDueDatesOfTheYear();
    void eachKindOfTheCompany_data();
    void eachKindOfTheCompany();
    void missingYearStopsTheRun();
    void nothingTicked();
    void customersInUseAreKept();
    void distributorsInUseAreKept();
    void dueDatesKeepTheirOwnKindOfParty();
    void customersKeptByTheirOwnRules();
    void mastersNeedAnswerAndRight_data();
    void mastersNeedAnswerAndRight();
    void failureShowsNoFatto();

private:
    Uti01* open();
    // Builds the statement only; count() runs it. The default condition holds for every row, so
    // dueDates() alone counts the whole table.
    QString dueDates(const QString& where = QStringLiteral("1 = 1")) const
    {
        return QStringLiteral("SELECT COUNT(*) FROM scadenze WHERE ") + where;
    }

    // Built once and handed to f_.start() for each test.
    std::unique_ptr<Schema> schema_;
    ShellWindows f_;
};

void TestUti01::initTestCase()
{
    schema_ = std::make_unique<Schema>(App::companySchema());
}

// Runs before each test function and each data row, so deletions in one case never reach the next.
void TestUti01::init()
{
    const QString skip = f_.start(*schema_);
    if (!skip.isEmpty()) QSKIP(qPrintable(skip));
    Database& db = f_.inst->db();
    // 1999 is there to be left out of the year lists, which layout() checks.
    run(db, QStringLiteral("INSERT INTO anni (anno) VALUES (1999), (2023), (2024), (2025)"));

    // Due dates: company, kind, due date, customer or supplier.
    struct Due { int company; const char* kind; QDate date; int who; };
    // Nine rows: company 1 has five customer and two supplier due dates, company 2 one of each.
    // For 2024 the first and last day are both present, and so are the days just before and just
    // after the year, to catch a range that is off by one at either end.
    const QList<Due> dues = {
        {1, "C", QDate(2024, 1, 1), 1},   {1, "C", QDate(2024, 6, 30), 2},  {1, "C", QDate(2024, 12, 31), 2},
        {1, "C", QDate(2023, 12, 31), 2}, {1, "C", QDate(2025, 1, 1), 2},   {1, "F", QDate(2024, 3, 1), 10},
        {1, "F", QDate(2023, 3, 1), 10},  {2, "C", QDate(2024, 3, 1), 2},   {2, "F", QDate(2024, 3, 1), 10},
    };
    Query insert(db, QStringLiteral("INSERT INTO scadenze (codscadenza, codutente, tipmov, datascadenza, codclifor) "
                                    "VALUES (:k, :u, :t, :d, :c)"));
    // The keys run from 1 to 9. Tests that add due dates of their own use 100 and up to stay clear
    // of them.
    int key = 0;
    for (const Due& d : dues)
        insert.bind(QStringLiteral("k"), ++key)
            .bind(QStringLiteral("u"), d.company)
            .bind(QStringLiteral("t"), QString::fromLatin1(d.kind))
            .bind(QStringLiteral("d"), d.date)
            .bind(QStringLiteral("c"), d.who)
            .exec();

    // Journal lines: company and due date (some have none).
    struct Line { int company; QDate due; };
    // Company 1 has two lines due in 2024, one due in 2023 and one without a due date; company 2
    // has one.
    const QList<Line> lines = {{1, QDate(2024, 2, 1)}, {1, QDate(2024, 12, 31)}, {1, QDate()},
                               {1, QDate(2023, 2, 1)}, {2, QDate(2024, 2, 1)}};
    Query journal(db, QStringLiteral("INSERT INTO pnota (codutente, codpnota, nriga, datare, datascadenza) "
                                     "VALUES (:u, :n, 1, :r, :d)"));
    int n = 0;
    // Every line gets the same datare in January 2024, so only datascadenza can tell the years
    // apart. A deletion that went by datare would take all four of company 1's lines for 2024 and
    // none for 2023.
    for (const Line& l : lines)
        journal.bind(QStringLiteral("u"), l.company)
            .bind(QStringLiteral("n"), ++n)
            .bind(QStringLiteral("r"), QDate(2024, 1, 15))
            .bind(QStringLiteral("d"), l.due.isValid() ? QVariant(l.due) : QVariant(QMetaType::fromType<QDate>()))
            .exec();

    // Customers 1-4: 1 and 2 have due dates, 3 a reservation; 4 nothing.
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente) VALUES (1, 'Uno'), (2, 'Due'), (3, 'Tre'), "
                           "(4, 'Quattro')"));
    // The reservation is the only thing that keeps customer 3, so the test on customers in use
    // covers a second kind of use besides due dates.
    run(db, QStringLiteral("INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, cliente) VALUES (1, 2024, 1, 1, 3)"));
    // Distributors 10-12: 10 has supplier due dates, 11 a supplier order.
    run(db, QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib) VALUES (10, 'Dieci'), (11, 'Undici'), "
                           "(12, 'Dodici')"));
    run(db, QStringLiteral("INSERT INTO testao (codutente, anno, numero, codfor) VALUES (1, 2024, 1, 11)"));

    // Both rights are granted here, so a test that says nothing of rights is not stopped by them.
    // mastersNeedAnswerAndRight replaces the map.
    f_.session->diritti = {{QStringLiteral("clienti"), QStringLiteral("S")}, {QStringLiteral("fornitori"), QStringLiteral("S")}};
}

// Runs after each test, a failed one too, so the next init() can start afresh.
void TestUti01::cleanup()
{
    f_.stop();
}

Uti01* TestUti01::open()
{
    return f_.open<Uti01>(QStringLiteral("Uti01"));
}

// Checks the window as it opens, before anything is ticked.
void TestUti01::layout()
{
    Uti01* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Cancellazione Dati"));
    QCOMPARE(w->Check3->text(), QStringLiteral("Scadenze Fornitori"));
    QCOMPARE(w->Check1->text(), QStringLiteral("Clienti"));
    for (QComboBox* c : {w->DBCombo1, w->DBCombo2, w->DBCombo3}) {
        // Years from 2000 on, none chosen.
        QCOMPARE(c->count(), 3);
        // The oldest year comes first.
        QCOMPARE(c->itemText(0), QStringLiteral("2023"));
        // With no year preselected, ticking a kind is not enough to run it; missingYearStopsTheRun
        // relies on this.
        QCOMPARE(c->currentIndex(), -1);
    }
    // The labels carry their text from the start, and only their visibility tells that a kind is
    // done. Label7 goes with supplier due dates, Label8 with customer ones, Label9 with the
    // journal, Label1 with distributors and Label6 with customers.
    for (QLabel* l : {w->Label7, w->Label8, w->Label9, w->Label1, w->Label6}) {
        QCOMPARE(l->text(), QStringLiteral("Fatto !"));
        QVERIFY(!l->isVisible());
    }
}

// Ticks one kind and checks both what goes and what must stay. Company 1 is the one the window
// works for in these tests.
void TestUti01::customerDueDatesOfTheYear()
{
    Database& db = f_.inst->db();
    Uti01* w = open();
    w->Check4->setChecked(true);
    chooseYear(w->DBCombo2, 2024);
    w->Command1->click();
    // Deleting by year asks nothing and reports nothing: no message is expected, and the label is
    // the only sign. The last prompt is printed if one did appear.
    QVERIFY2(f_.msgs->shown.isEmpty(), qPrintable(f_.msgs->lastPrompt()));
    // Company 1's customer due dates of 2024 are gone, first and last day included.
    QCOMPARE(count(db, dueDates(QStringLiteral("codutente = 1 AND tipmov = 'C'"))), 2);
    QCOMPARE(count(db, dueDates(QStringLiteral("codutente = 1 AND tipmov = 'C' AND datascadenza >= '2024-01-01' "
                                               "AND datascadenza <= '2024-12-31'"))),
             0);
    // Other years, suppliers and the other company stay.
    QCOMPARE(count(db, dueDates(QStringLiteral("tipmov = 'F'"))), 3);
    QCOMPARE(count(db, dueDates(QStringLiteral("codutente = 2"))), 2);
    QVERIFY(w->Label8->isVisible());
    QVERIFY(!w->Label7->isVisible());
    QVERIFY(!w->Label9->isVisible());
}

// Kind 0 is supplier due dates and any other number the journal. The counts are of the whole
// table, both companies together.
void TestUti01::eachKindOfTheCompany_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Only company 1's supplier row of 1 March 2024 goes. The customer rows of that year and
    // company 2's supplier row on the same day stay.
    QTest::newRow("supplier due dates 2024") << 0 << 2024 << "scadenze" << 9 << 8;
    QTest::newRow("supplier due dates 2025") << 0 << 2025 << "scadenze" << 9 << 9;   // none: done all the same
    QTest::newRow("journal 2024") << 2 << 2024 << "pnota" << 5 << 3;                 // not the line without a date
    // One line goes although its datare is in 2024, because the due date is in 2023.
    QTest::newRow("journal 2023") << 2 << 2023 << "pnota" << 5 << 4;
}

void TestUti01::eachKindOfTheCompany()
{
    QFETCH(int, kind);
    QFETCH(int, year);
    QFETCH(QString, table);
    QFETCH(int, before);
    QFETCH(int, after);
    Database& db = f_.inst->db();
    const QString total = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    // Checks the starting count first, so a change to the rows of init() shows up here and not as
    // a wrong deletion.
    QCOMPARE(count(db, total), before);
    Uti01* w = open();
    // The check box, year list and label of one kind belong together; a mixed set would tick one
    // kind and give the year to another.
    QCheckBox* check = kind == 0 ? w->Check3 : w->Check5;
    QComboBox* combo = kind == 0 ? w->DBCombo1 : w->DBCombo3;
    QLabel* done = kind == 0 ? w->Label7 : w->Label9;
    check->setChecked(true);
    chooseYear(combo, year);
    w->Command1->click();
    QVERIFY(f_.msgs->shown.isEmpty());
    QCOMPARE(count(db, total), after);
    // The other company's rows stay.
    QCOMPARE(count(db, total + QStringLiteral(" WHERE codutente = 2")), table == u"scadenze" ? 2 : 1);
    QVERIFY(done->isVisible());
}

// The kinds run one after another: supplier due dates, customer due dates, journal, then the
// master records. A ticked kind without a year ends the run where it stands, without undoing what
// came before.
void TestUti01::missingYearStopsTheRun()
{
    Database& db = f_.inst->db();
    Uti01* w = open();
    w->Check3->setChecked(true);
    chooseYear(w->DBCombo1, 2024);
    w->Check4->setChecked(true);   // no year
    w->Check5->setChecked(true);
    chooseYear(w->DBCombo3, 2024);
    w->Check1->setChecked(true);
    w->Command1->click();
    // A single message also shows that the run never got to the customers, which would have asked
    // their own question.
    QCOMPARE(f_.msgs->shown.size(), 1);
    QCOMPARE(f_.msgs->lastPrompt(), kNoYear);
    QCOMPARE(f_.msgs->shown.last().style, int(Msg::Critical));
    // The step before ran; none after it.
    QCOMPARE(count(db, dueDates(QStringLiteral("tipmov = 'F' AND codutente = 1"))), 1);
    // All six customer due dates are still there, five of company 1 and one of company 2.
    QCOMPARE(count(db, dueDates(QStringLiteral("tipmov = 'C'"))), 6);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM pnota")), 5);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM clienti")), 4);
    QVERIFY(w->Label7->isVisible());
    QVERIFY(!w->Label8->isVisible());
    QVERIFY(!w->Label9->isVisible());
    QVERIFY(!w->Label6->isVisible());
}

// A chosen year deletes nothing by itself; the box has to be ticked.
void TestUti01::nothingTicked()
{
    Uti01* w = open();
    chooseYear(w->DBCombo1, 2024);
    w->Command1->click();
    QVERIFY(f_.msgs->shown.isEmpty());
    QCOMPARE(count(f_.inst->db(), dueDates()), 9);
}

// Master records take no year. They ask first, and at the end they report how many went and how
// many were kept.
void TestUti01::customersInUseAreKept()
{
    Database& db = f_.inst->db();
    Uti01* w = open();
    w->Check1->setChecked(true);
    // The prepared reply to the question. The second message is the closing count.
    f_.msgs->answers = {Msg::AnswerYes};
    w->Command1->click();
    QCOMPARE(f_.msgs->shown.size(), 2);
    QVERIFY(f_.msgs->shown.first().prompt.contains(QStringLiteral("Clienti di tutte le società")));
    QCOMPARE(Msg::buttons(f_.msgs->shown.first().style), int(Msg::YesNo));
    QCOMPARE(Msg::defaultButton(f_.msgs->shown.first().style), 1);   // Enter answers No
    // Customer 4 goes. Customers 1 and 2 are held by their due dates and 3 by its reservation.
    QCOMPARE(f_.msgs->lastPrompt(), QStringLiteral("Clienti cancellati: 1. Mantenuti perché in uso: 3."));
    Query q = run(db, QStringLiteral("SELECT codcliente FROM clienti ORDER BY codcliente"));
    QList<int> left;
    while (q.next()) left.append(int(q.integer(QStringLiteral("codcliente"))));
    QCOMPARE(left, (QList<int>{1, 2, 3}));
    QVERIFY(w->Label6->isVisible());
}

// Distributor 12 goes, while 10 is held by its supplier due dates and 11 by the order in testao.
void TestUti01::distributorsInUseAreKept()
{
    Database& db = f_.inst->db();
    Uti01* w = open();
    w->Check2->setChecked(true);
    f_.msgs->answers = {Msg::AnswerYes};
    w->Command1->click();
    QCOMPARE(f_.msgs->lastPrompt(), QStringLiteral("Fornitori (distributori) cancellati: 1. Mantenuti perché in uso: 2."));
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM distributori WHERE coddistrib IN (10, 11)")), 2);
    // Two rows in all, and the line above found 10 and 11 among them, so 12 is the one that went.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM distributori")), 2);
    QVERIFY(w->Label1->isVisible());
}

// A due date holds a supplier's code when its kind is "F" and a customer's
// otherwise: each keeps only its own master record.
void TestUti01::dueDatesKeepTheirOwnKindOfParty()
{
    Database& db = f_.inst->db();
    // The codes are crossed on purpose: a supplier due date carries 4, which is also a free
    // customer, and a customer one carries 12, also a free distributor. A check on the code alone,
    // without the kind, would keep both records.
    run(db, QStringLiteral("INSERT INTO scadenze (codscadenza, codutente, tipmov, datascadenza, codclifor) "
                           "VALUES (100, 1, 'F', :d, 4), (101, 1, 'C', :d, 12)"),
        {{QStringLiteral("d"), QDate(2022, 5, 1)}});
    Uti01* w = open();
    w->Check2->setChecked(true);
    w->Check1->setChecked(true);
    // The question and the count of each kind.
    f_.msgs->answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerYes, Msg::AnswerOk};
    w->Command1->click();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM distributori WHERE coddistrib = 12")), 0);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM distributori WHERE coddistrib = 10")), 1);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE codcliente = 4")), 0);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM clienti WHERE codcliente IN (1, 2, 3)")), 3);
}

// Beyond the documents: the generic counter customer, a customer another one
// is invoiced to and one with postings on its ledger account stay; a customer
// that goes takes its unused ledger account with it.
void TestUti01::customersKeptByTheirOwnRules()
{
    Database& db = f_.inst->db();
    // Takes away customer 1's only due date, so nothing but the rule for the counter customer can
    // keep it.
    run(db, QStringLiteral("DELETE FROM scadenze WHERE codclifor = 1"));
    // Customer 6 is invoiced to 5, which holds 5 but not 6. Customers 5, 7 and 8 name themselves
    // in codfat, and that must not count as being used by another: 8 still goes.
    run(db, QStringLiteral("INSERT INTO clienti (codcliente, dsccliente, codfat) VALUES (5, 'Cinque', 5), "
                           "(6, 'Sei', 5), (7, 'Sette', 7), (8, 'Otto', 8)"));
    // The sottoco of these accounts is the customer's code, which ties the first to customer 7 and
    // the second to 8.
    run(db, QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, clifo, stato) "
                           "VALUES (1, 12, 10, 7, 'Sette', 'C', 'S'), (1, 12, 10, 8, 'Otto', 'C', 'S')"));
    run(db, QStringLiteral("INSERT INTO pnota (codutente, codpnota, nriga, datare, gruppo, conto, sottoco) "
                           "VALUES (1, 90, 1, :d, 12, 10, 7)"),
        {{QStringLiteral("d"), QDate(2024, 1, 15)}});
    Uti01* w = open();
    w->Check1->setChecked(true);
    f_.msgs->answers = {Msg::AnswerYes};
    w->Command1->click();
    // Of the eight customers 4, 6 and 8 go, and 1, 2, 3, 5 and 7 stay.
    QCOMPARE(f_.msgs->lastPrompt(), QStringLiteral("Clienti cancellati: 3. Mantenuti perché in uso: 5."));
    Query q = run(db, QStringLiteral("SELECT codcliente FROM clienti ORDER BY codcliente"));
    QList<int> left;
    while (q.next()) left.append(int(q.integer(QStringLiteral("codcliente"))));
    QCOMPARE(left, (QList<int>{1, 2, 3, 5, 7}));
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM pconti WHERE clifo = 'C' AND sottoco = 7")), 1);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM pconti WHERE clifo = 'C' AND sottoco = 8")), 0);
}

// Either obstacle alone must stop the deletion, so each row leaves the other one out of the way:
// the right is there when the answer is No, and the answer is Yes when the right is missing.
void TestUti01::mastersNeedAnswerAndRight_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("answered No") << "S" << int(Msg::AnswerNo) << "";
    QTest::newRow("no right") << "N" << int(Msg::AnswerYes) << "ATTENZIONE !!!. Funzione non abilitata";
}

void TestUti01::mastersNeedAnswerAndRight()
{
    QFETCH(QString, right);
    QFETCH(int, answer);
    QFETCH(QString, message);
    f_.session->diritti = {{QStringLiteral("clienti"), right}};
    Uti01* w = open();
    w->Check1->setChecked(true);
    f_.msgs->answers = {answer};
    w->Command1->click();
    // One message in both rows. With the answer No it is the question, and no count follows.
    // Without the right it is the refusal checked next, so the question was never asked.
    QCOMPARE(f_.msgs->shown.size(), 1);
    // An empty text in the row means that only the number of messages is checked.
    if (!message.isEmpty()) QCOMPARE(f_.msgs->lastPrompt(), message);
    QCOMPARE(count(f_.inst->db(), QStringLiteral("SELECT COUNT(*) FROM clienti")), 4);
    QVERIFY(!w->Label6->isVisible());
}

void TestUti01::failureShowsNoFatto()
{
    Database& db = f_.inst->db();
    Uti01* w = open();
    // Dropped once the window is open, so the journal deletion fails in the database while the
    // window itself works normally.
    db.execute(QStringLiteral("DROP TABLE pnota"));
    w->Check5->setChecked(true);
    chooseYear(w->DBCombo3, 2024);
    // Ticked after the journal, yet it runs before it: the order is that of the window, not of the
    // ticking.
    w->Check4->setChecked(true);
    chooseYear(w->DBCombo2, 2024);
    w->Command1->click();
    QCOMPARE(f_.msgs->shown.size(), 1);
    QVERIFY(f_.msgs->lastPrompt().startsWith(QStringLiteral("Attenzione !!! Cancellazione non riuscita")));
    QVERIFY(!w->Label9->isVisible());
    // The kinds before it are done all the same.
    QVERIFY(w->Label8->isVisible());
    // The three customer due dates of 2024 stay deleted, so the failure of a later kind does not
    // roll back an earlier one.
    QCOMPARE(count(db, dueDates(QStringLiteral("codutente = 1 AND tipmov = 'C'"))), 2);
}

// The window is made of widgets, so the full application object is needed here.
QTEST_MAIN(TestUti01)
#include "tst_uti01.moc"
