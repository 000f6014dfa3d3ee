// Document and register counters: taking, raising and giving back numbers,
// two workstations taking numbers at once, the year's counters made from the
// templates, and the four counter windows.

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "scriptedmessages.h"
#include "shell/companyschema.h"
#include "common/counters.h"
#include "shell/numeratori.h"
#include "session/session.h"
#include "testinstallation.h"
#include "windowsession.h"
#include "ui/registry.h"

#include <QAbstractItemDelegate>
#include <QPushButton>
#include <QSet>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

#include <thread>

namespace {

// Key used by most tests. Its year matches the anno_contabile that init sets and the year of
// clock_, so num01 finds this counter when it opens.
const CounterKey kB1{1, QStringLiteral("B1"), 2026};

} // namespace

// Qt Test calls the private slots in declaration order, initTestCase and cleanupTestCase once and
// init and cleanup around each test. The database in inst_ therefore lives through the whole run,
// while the windows and their session are made anew for each test.
class TestCounters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void takeRaiseRelease();
    void deletionsFromTheTop();
    void noCounterNoNumber();
    void seriesWithoutTrailingBlanks();
    void rolledBackSaveGivesTheNumberBack();
    void twoWorkstationsNeverShareANumber();
    void yearIsCreatedOnce();
    void registersTakeTheTemplateSettings();
    void num02CreatesTheWorkingYear();
    void num01CorrectsOnlyTheLastNumber();
    void pnuWindowsWorkOnTheLedgerYear();

private:
    // Returns the first value of the query as a number, so it also reads a single field such as
    // ultnum or cauft, not just a COUNT(*).
    qint64 count(const QString& sql, const QVariantMap& v = {}) { return scalar(inst_->db(), sql, v).toLongLong(); }
    void counter(const CounterKey& k, qint32 ultnum, const QString& table = QStringLiteral("numeri"));
    CounterGridWindow* open(const QString& name);
    // indexOf gives -1 for a field that the model's record lacks, and an index built from that
    // column is invalid.
    int column(CounterGridWindow* w, const QString& field) { return w->model()->record().indexOf(field); }
    bool editable(CounterGridWindow* w, const QString& field);

    // Members are destroyed in reverse order, so windows_, built from the four above it, goes
    // before any of them.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    FixedClock clock_{QDate(2026, 3, 15)};
    std::unique_ptr<WindowSession> windows_;
    WindowRegistry& registry() { return windows_->registry(); }
    Session& session() { return windows_->session(); }
};

void TestCounters::initTestCase()
{
    // The tables must be declared before the next line, because the installation is built from
    // this schema.
    Shell::declareShellTables(schema_);
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip raised in initTestCase skips every test in the class, so none of them has to check
    // inst_ for itself.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestCounters::cleanupTestCase()
{
    inst_.reset();
}

void TestCounters::init()
{
    // All tests share one database, so the counters and both template tables are emptied here.
    // Several tests count rows without a WHERE clause and depend on this.
    for (const char* t : {"numeri", "numtipo", "pregistri", "pnumtipo"})
        run(inst_->db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // msgs_ outlives the single test. A prompt left over from an earlier one would break the
    // checks that shown is empty.
    msgs_.shown.clear();
    windows_ = std::make_unique<WindowSession>(*inst_, schema_, clock_, msgs_);
    // The two years differ so that a window working on the wrong one is noticed: the num windows
    // must use 2026 and the pnu windows 2025.
    session().anno_contabile = 2026;
    session().anno_contabile2 = 2025;
    // The registry belongs to the WindowSession just made, so the counter windows have to be
    // registered again before each test can open them by name.
    registerCounterWindows(registry());
}

void TestCounters::cleanup()
{
    // Without this reset the next init would build its new session while the old one still
    // existed, since make_unique runs before the assignment destroys the old object.
    windows_.reset();
}

// Inserts the row directly rather than through NumberCounters, so a test can start from any last
// number without relying on the code it checks.
void TestCounters::counter(const CounterKey& k, qint32 ultnum, const QString& table)
{
    // The series is held in tipo in numeri but in codice in pregistri, where tipo is a different
    // column that createYear fills from the template's tipof.
    insertRow(inst_->db(), table,
              {{QStringLiteral("codutente"), k.codutente},
               {table == u"numeri" ? QStringLiteral("tipo") : QStringLiteral("codice"), k.serie},
               {QStringLiteral("anno"), k.anno},
               {QStringLiteral("descrizione"), QStringLiteral("Serie ") + k.serie},
               {QStringLiteral("ultnum"), ultnum}});
}

CounterGridWindow* TestCounters::open(const QString& name)
{
    // The cast gives null if the window opened under this name is not a CounterGridWindow.
    return dynamic_cast<CounterGridWindow*>(registry().open(name));
}

bool TestCounters::editable(CounterGridWindow* w, const QString& field)
{
    // Looks at row 0, so the grid needs at least one row when this is called.
    const QModelIndex i = w->model()->index(0, column(w, field));
    // Asks the cell's delegate for an editor, as the view does when editing starts. A read-only
    // column is recognised by the delegate returning null, and deleting that null has no effect.
    QWidget* editor = w->grid()->itemDelegateForIndex(i)->createEditor(w->grid()->viewport(), {}, i);
    delete editor;
    return editor != nullptr;
}

void TestCounters::takeRaiseRelease()
{
    Database& db = inst_->db();
    // The three counters share the series B1 and differ from kB1 in year or company alone, so an
    // update that ignored either part of the key would move 40 or 70.
    counter(kB1, 0);
    counter(CounterKey{1, QStringLiteral("B1"), 2025}, 40);
    counter(CounterKey{2, QStringLiteral("B1"), 2026}, 70);
    NumberCounters c = NumberCounters::documents(db);
    // The proposal is the last number plus one: 0 gives 1, and asking again still gives 1 because
    // ultnum has not moved.
    QCOMPARE(c.proposal(kB1), std::optional<qint32>(1));
    QCOMPARE(c.proposal(kB1), std::optional<qint32>(1));   // a proposal writes nothing
    QCOMPARE(c.take(kB1), std::optional<qint32>(1));
    QCOMPARE(c.take(kB1), std::optional<qint32>(2));
    // A typed number above the counter raises it; one at or below leaves it.
    QCOMPARE(c.raiseTo(kB1, 10), NumberCounters::Outcome::Changed);
    QCOMPARE(c.proposal(kB1), std::optional<qint32>(11));
    QCOMPARE(c.raiseTo(kB1, 10), NumberCounters::Outcome::Unchanged);
    QCOMPARE(c.raiseTo(kB1, 4), NumberCounters::Outcome::Unchanged);
    QCOMPARE(c.last(kB1), std::optional<qint32>(10));
    // Deleting a document other than the last leaves a gap.
    QCOMPARE(c.release(kB1, 7), NumberCounters::Outcome::Unchanged);
    // Only the number equal to the last one can be given back: 10 matches, the counter drops to 9,
    // and the next take returns 10 again.
    QCOMPARE(c.release(kB1, 10), NumberCounters::Outcome::Changed);
    QCOMPARE(c.take(kB1), std::optional<qint32>(10));
    // Other years and companies are untouched.
    QCOMPARE(c.last(CounterKey{1, QStringLiteral("B1"), 2025}), std::optional<qint32>(40));
    QCOMPARE(c.last(CounterKey{2, QStringLiteral("B1"), 2026}), std::optional<qint32>(70));
}

void TestCounters::deletionsFromTheTop()
{
    NumberCounters c = NumberCounters::documents(inst_->db());
    counter(kB1, 20);
    // n then n - 1: the counter follows both down.
    QCOMPARE(c.release(kB1, 20), NumberCounters::Outcome::Changed);
    QCOMPARE(c.release(kB1, 19), NumberCounters::Outcome::Changed);
    QCOMPARE(c.last(kB1), std::optional<qint32>(18));
    // n - 1 first: the counter stays; n afterwards lowers it to n - 1, so n
    // is given again and n - 1 never.
    QCOMPARE(c.release(kB1, 17), NumberCounters::Outcome::Unchanged);
    // Now 18 equals the last number, so the counter falls to 17 and the next take gives 18. The 17
    // released earlier stays a gap, because that release was not remembered.
    QCOMPARE(c.release(kB1, 18), NumberCounters::Outcome::Changed);
    QCOMPARE(c.take(kB1), std::optional<qint32>(18));
}

void TestCounters::noCounterNoNumber()
{
    // Only the previous year's counter exists, which shows that a missing year is not served from
    // another one.
    counter(CounterKey{1, QStringLiteral("B1"), 2025}, 40);
    NumberCounters c = NumberCounters::documents(inst_->db());
    QVERIFY(!c.proposal(kB1));
    QVERIFY(!c.take(kB1));
    QCOMPARE(c.raiseTo(kB1, 5), NumberCounters::Outcome::NoCounter);
    QCOMPARE(c.release(kB1, 5), NumberCounters::Outcome::NoCounter);
    // The whole text is compared, so a change to the wording or to the menu path it names must be
    // made here too.
    QCOMPARE(c.missingMessage(kB1),
             QStringLiteral("ATTENZIONE !!! Manca il numeratore B1 dell'anno 2026: crearlo con "
                            "Tabelle - Numeratori - Crea Numeratori Nuovo Anno ..."));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri")), 1);   // nothing made on the way
    // A typed series is only ever a value.
    QVERIFY(!c.take(CounterKey{1, QStringLiteral("' OR 1=1 --"), 2025}));
    // Had the quoted text become part of the statement, its condition would have matched this row
    // and moved it past 40.
    QCOMPARE(c.last(CounterKey{1, QStringLiteral("B1"), 2025}), std::optional<qint32>(40));
    NumberCounters r = NumberCounters::registers(inst_->db());
    QVERIFY(!r.take(CounterKey{1, QStringLiteral("RV"), 2026}));
    QVERIFY(r.missingMessage(CounterKey{1, QStringLiteral("RV"), 2026}).contains(QStringLiteral("registro RV")));
}

void TestCounters::seriesWithoutTrailingBlanks()
{
    // The row is stored as "B" without a blank. Keys "B " and "B" must both reach it, which the
    // consecutive 4 and 5 prove: two separate counters could not continue each other.
    counter(CounterKey{1, QStringLiteral("B"), 2026}, 3);
    NumberCounters c = NumberCounters::documents(inst_->db());
    // The document type holds its series as two characters.
    QCOMPARE(c.take(CounterKey{1, QStringLiteral("B "), 2026}), std::optional<qint32>(4));
    QCOMPARE(c.take(CounterKey{1, QStringLiteral("B"), 2026}), std::optional<qint32>(5));
}

void TestCounters::rolledBackSaveGivesTheNumberBack()
{
    Database& db = inst_->db();
    counter(kB1, 5);
    NumberCounters c = NumberCounters::documents(db);
    {
        // This transaction ends without a commit, so leaving the block rolls it back and ultnum
        // returns from 6 to 5. The number is only kept if the save that took it is kept.
        Transaction tx(db);
        QCOMPARE(c.take(kB1), std::optional<qint32>(6));
    }
    QCOMPARE(c.last(kB1), std::optional<qint32>(5));
    {
        Transaction tx(db);
        QCOMPARE(c.take(kB1), std::optional<qint32>(6));
        tx.commit();
    }
    QCOMPARE(c.last(kB1), std::optional<qint32>(6));
}

void TestCounters::twoWorkstationsNeverShareANumber()
{
    // The counter must exist before the threads start, since take does not create one.
    counter(kB1, 0);
    constexpr int perStation = 500;
    // Each thread writes to its own Station and the test reads them only after both joins, so no
    // lock is needed.
    struct Station {
        QList<qint32> numbers;
        QString error;
    };
    Station stations[2];
    const QString address = inst_->address();
    // The lambda holds address by reference, which stays valid because both threads are joined
    // before the function returns.
    auto work = [&address](Station* s) {
        try {
            // Each workstation has its own connection, as two programs would.
            auto db = Database::open(address);
            NumberCounters c = NumberCounters::documents(*db);
            for (int i = 0; i < perStation; ++i) {
                // The number is taken inside the transaction and noted only after the commit, so
                // the list holds just numbers that were really kept.
                Transaction tx(*db);   // the document's save
                const std::optional<qint32> n = c.take(kB1);
                // A missing number is thrown as DbError so that it takes the same path as a
                // database failure: the text lands in s->error and the main thread reports it,
                // instead of a test macro being used in a worker thread.
                if (!n) throw DbError(QStringLiteral("nessun numero"));
                tx.commit();
                s->numbers.append(*n);
            }
        } catch (const DbError& e) {
            s->error = e.fullText();
        }
    };
    std::thread a(work, &stations[0]);
    std::thread b(work, &stations[1]);
    // Both joins come before any check. A failing check returns from the function at once, and
    // destroying a thread that is still joinable ends the program.
    a.join();
    b.join();
    QVERIFY2(stations[0].error.isEmpty(), qPrintable(stations[0].error));
    QVERIFY2(stations[1].error.isEmpty(), qPrintable(stations[1].error));
    QSet<qint32> all;
    for (const Station& s : stations)
        for (qint32 n : s.numbers) all.insert(n);
    // A number given twice would collapse in the set and make it smaller than 1000. With 1000
    // distinct values, a lowest of 1 and a highest of 1000, the series also has no gaps.
    QCOMPARE(all.size(), 2 * perStation);
    QCOMPARE(*std::min_element(all.cbegin(), all.cend()), 1);
    QCOMPARE(*std::max_element(all.cbegin(), all.cend()), 2 * perStation);
    QCOMPARE(NumberCounters::documents(inst_->db()).last(kB1), std::optional<qint32>(2 * perStation));
}

void TestCounters::yearIsCreatedOnce()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO numtipo (tipo, descrizione) VALUES ('FA', 'Fatture'), ('B1', 'DDT di vendita')"));
    // Same series and year as one that company 1 is about to get; it must neither prevent that
    // creation nor be changed by it.
    counter(CounterKey{2, QStringLiteral("FA"), 2026}, 9);   // another company's
    NumberCounters c = NumberCounters::documents(db);
    // createYear returns how many counters it added, one for each template row that had none for
    // this company and year.
    QCOMPARE(c.createYear(1, 2026), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri WHERE codutente = 1 AND anno = 2026 AND ultnum = 0")), 2);
    QCOMPARE(scalar(db, QStringLiteral("SELECT descrizione FROM numeri WHERE codutente = 1 AND tipo = 'FA'")).toString(),
             QStringLiteral("Fatture"));
    // Moves B1 to 2, so that a second createYear resetting existing counters to 0 would be seen.
    c.take(kB1);
    c.take(kB1);
    // Again: nothing new, last numbers kept.
    QCOMPARE(c.createYear(1, 2026), 0);
    QCOMPARE(c.last(kB1), std::optional<qint32>(2));
    // A series added to the template afterwards gets its counter, and only it.
    run(db, QStringLiteral("INSERT INTO numtipo (tipo, descrizione) VALUES ('IV', 'Inventari')"));
    QCOMPARE(c.createYear(1, 2026), 1);
    QCOMPARE(c.last(CounterKey{1, QStringLiteral("IV"), 2026}), std::optional<qint32>(0));
    QCOMPARE(c.last(kB1), std::optional<qint32>(2));
    QCOMPARE(c.last(CounterKey{2, QStringLiteral("FA"), 2026}), std::optional<qint32>(9));
}

void TestCounters::registersTakeTheTemplateSettings()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO pnumtipo (tipo, descrizione, tipof, griva, coiva, soiva, cauft, caunc) "
                           "VALUES ('RV', 'Registro IVA vendite', 'C', 20, 10, 123456, 1, 2)"));
    NumberCounters r = NumberCounters::registers(db);
    QCOMPARE(r.createYear(1, 2025), 1);
    Query q = run(db, QStringLiteral("SELECT * FROM pregistri WHERE codutente = 1 AND codice = 'RV' AND anno = 2025"));
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("descrizione")), QStringLiteral("Registro IVA vendite"));
    // The template's tipo becomes the register's codice, while its tipof goes into the register's
    // tipo.
    QCOMPARE(q.text(QStringLiteral("tipo")), QStringLiteral("C"));
    QCOMPARE(q.integer(QStringLiteral("soiva")), 123456);
    QCOMPARE(q.integer(QStringLiteral("caunc")), 2);
    QCOMPARE(q.integer(QStringLiteral("ultnum")), 0);
    // A later template change reaches only registers made afterwards.
    run(db, QStringLiteral("UPDATE pnumtipo SET cauft = 7"));
    QCOMPARE(r.take(CounterKey{1, QStringLiteral("RV"), 2025}), std::optional<qint32>(1));
    QCOMPARE(r.createYear(1, 2025), 0);
    // Reads cauft itself, not a row count: the register keeps the 1 it was created with although
    // the template now says 7.
    QCOMPARE(count(QStringLiteral("SELECT cauft FROM pregistri WHERE codice = 'RV' AND anno = 2025")), 1);
    QCOMPARE(r.last(CounterKey{1, QStringLiteral("RV"), 2025}), std::optional<qint32>(1));
}

void TestCounters::num02CreatesTheWorkingYear()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO numtipo (tipo, descrizione) VALUES ('FA', 'Fatture'), ('B1', 'DDT di vendita')"));
    CounterGridWindow* w = open(QStringLiteral("num02"));
    QCOMPARE(w->windowTitle(), QStringLiteral(" Crea Numeratori"));
    // num02 lists the template rows of numtipo, not the counters, hence two rows while numeri is
    // still empty.
    QCOMPARE(w->model()->rowCount(), 2);
    // The template grid adds rows.
    QVERIFY(w->nuovaRiga->isVisibleTo(w));
    QSqlTableModel* m = w->model();
    // The third row is only filled in the model and never submitted by the test. The count of 3
    // after the click shows that the button saves it before creating the counters.
    m->insertRow(2);
    m->setData(m->index(2, column(w, QStringLiteral("tipo"))), QStringLiteral("IV"));
    m->setData(m->index(2, column(w, QStringLiteral("descrizione"))), QStringLiteral("Inventari"));
    QVERIFY(!w->Label3->isVisible());
    auto* command1 = w->findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(command1);
    QTest::mouseClick(command1, Qt::LeftButton);   // the row being typed goes in first
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri WHERE codutente = 1 AND anno = 2026")), 3);
    QVERIFY(w->grid()->isHidden());
    QVERIFY(w->Label3->isVisible());
    QCOMPARE(w->Label3->text(), QStringLiteral("I numeratori per il nuovo anno sono stati creati..."));
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    // Gives FA a last number other than 0, so that a second run overwriting it would show.
    run(db, QStringLiteral("UPDATE numeri SET ultnum = 12 WHERE tipo = 'FA'"));
    w->close();
    // Twice: nothing new.
    w = open(QStringLiteral("num02"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri")), 3);
    QCOMPARE(count(QStringLiteral("SELECT ultnum FROM numeri WHERE tipo = 'FA'")), 12);
    w->close();
    // No working year: the current one, which becomes the working year.
    session().anno_contabile = 0;
    w = open(QStringLiteral("num02"));
    w->creaNumeratori();
    // The year comes from clock_, fixed in March 2026, and is written back to the session. All
    // three counters of 2026 already exist, so the row count stays at 3.
    QCOMPARE(session().anno_contabile, 2026);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri")), 3);
    // Command2 closes.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    // Waits with the event loop running, since the window may leave the registry only after the
    // click has been handled.
    QTRY_VERIFY(!registry().find(QStringLiteral("num02")));
}

void TestCounters::num01CorrectsOnlyTheLastNumber()
{
    // Four counters, of which two match both company 1 and the working year 2026. The other two
    // must stay out of the grid.
    counter(kB1, 5);
    counter(CounterKey{1, QStringLiteral("FA"), 2026}, 8);
    counter(CounterKey{1, QStringLiteral("B1"), 2025}, 40);
    counter(CounterKey{2, QStringLiteral("B1"), 2026}, 70);
    CounterGridWindow* w = open(QStringLiteral("num01"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Numeratori"));
    QCOMPARE(w->Label2->text().trimmed(), QStringLiteral("LIBRERIA ALFA"));
    QSqlTableModel* m = w->model();
    QCOMPARE(m->rowCount(), 2);   // the working year of this company only
    QCOMPARE(m->data(m->index(0, column(w, QStringLiteral("tipo")))).toString(), QStringLiteral("B1"));
    QVERIFY(w->grid()->isColumnHidden(column(w, QStringLiteral("codutente"))));
    QVERIFY(w->grid()->isColumnHidden(column(w, QStringLiteral("anno"))));
    QVERIFY(!w->grid()->isColumnHidden(column(w, QStringLiteral("tipo"))));
    // isVisibleTo tells whether the button would show if the window did, so the result depends on
    // the button being hidden, not on the window's own state.
    QVERIFY(!w->nuovaRiga->isVisibleTo(w));
    QVERIFY(!w->eliminaRiga->isVisibleTo(w));
    QVERIFY(!editable(w, QStringLiteral("tipo")));
    QVERIFY(!editable(w, QStringLiteral("descrizione")));
    QVERIFY(editable(w, QStringLiteral("ultnum")));
    m->setData(m->index(0, column(w, QStringLiteral("ultnum"))), 15);
    // Moving the current cell to another row is what saves the edited one. The next line reads the
    // counter from the database, so it sees 15 only if that save took place.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, column(w, QStringLiteral("ultnum"))));
    QCOMPARE(NumberCounters::documents(inst_->db()).last(kB1), std::optional<qint32>(15));
    // Nor does the Delete key take a counter away, whatever the answer would be.
    msgs_.answers = {Msg::AnswerYes};
    // Deletion is tried by key and by direct call. No prompt may appear at all, so the prepared
    // Yes is never asked for, and all four rows must remain.
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    w->deleteRow();
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM numeri")), 4);
    w->addRow();
    QCOMPARE(m->rowCount(), 2);
}

void TestCounters::pnuWindowsWorkOnTheLedgerYear()
{
    Database& db = inst_->db();
    run(db, QStringLiteral("INSERT INTO pnumtipo (tipo, descrizione, tipof, griva, coiva, soiva, cauft, caunc) "
                           "VALUES ('RV', 'Registro IVA vendite', 'C', 20, 10, 1, 1, 2), "
                           "('RA', 'Registro IVA acquisti', 'F', 20, 20, 1, 3, 4)"));
    // RV already has a counter for 2026. It must not stop the creation of RV for the ledger year
    // 2025, nor change from 30.
    counter(CounterKey{1, QStringLiteral("RV"), 2026}, 30, QStringLiteral("pregistri"));   // the working year's
    CounterGridWindow* w = open(QStringLiteral("pnu02"));
    QVERIFY(!w->nuovaRiga->isVisibleTo(w));
    QVERIFY(!editable(w, QStringLiteral("tipo")));
    QVERIFY(!editable(w, QStringLiteral("descrizione")));
    QVERIFY(editable(w, QStringLiteral("cauft")));
    w->creaNumeratori();
    QVERIFY(w->Label3->isVisible());
    // One register for each template row, in the year of anno_contabile2.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM pregistri WHERE anno = 2025")), 2);
    w->close();

    w = open(QStringLiteral("pnu01"));
    QSqlTableModel* m = w->model();
    QCOMPARE(m->rowCount(), 2);   // the ledger year, not the working year
    QVERIFY(!editable(w, QStringLiteral("codice")));
    QVERIFY(!editable(w, QStringLiteral("descrizione")));
    QVERIFY(editable(w, QStringLiteral("ultnum")));
    QVERIFY(editable(w, QStringLiteral("caunc")));
    // Finds RV by its code, so the test does not depend on the grid's sort order. The search ends
    // because creaNumeratori has just made RV for 2025.
    int rv = 0;
    while (m->data(m->index(rv, column(w, QStringLiteral("codice")))).toString() != u"RV") ++rv;
    m->setData(m->index(rv, column(w, QStringLiteral("caunc"))), 9);
    // Saves the pending edit explicitly; the queries below read the database, not the model.
    QVERIFY(w->submitRow());
    QCOMPARE(count(QStringLiteral("SELECT caunc FROM pregistri WHERE codice = 'RV' AND anno = 2025")), 9);
    QCOMPARE(count(QStringLiteral("SELECT ultnum FROM pregistri WHERE codice = 'RV' AND anno = 2026")), 30);
}

// The tests open real widgets, so they need the application object that this macro creates before
// running the class.
QTEST_MAIN(TestCounters)
#include "tst_counters.moc"
