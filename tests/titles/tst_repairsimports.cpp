// The journal repairs of the maintenance panel (registrations of register
// "RA" copied and numbered again, the "AP" lines deleted) and its
// spreadsheet imports of teachers and of the mailing list, on both engines.

#include "app/schema.h"
#include "db/query.h"
#include "../sheet/legacyxls.h"
#include "faults.h"
#include "sheet/sheetwriter.h"
#include "testinstallation.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/maintenance/sheetimports.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// A row of `pnotab` in a test case: "company/number/yyyy-mm-dd/line", the
// date "-" for none.
struct JournalRow {
    // A value that does not parse as a number becomes 0, the same as this default.
    int company = 0;
    int number = 0;
    // An invalid date stands for none; journalRow writes it as NULL.
    QDate date;
    int line = 0;
};

JournalRow parseRow(const QString& s)
{
    const QStringList p = s.split(u'/');
    // A mistyped date also parses to an invalid QDate and would pass for an undated row, so dates
    // must be strictly yyyy-mm-dd.
    return {p[0].toInt(), p[1].toInt(), p[2] == u"-"_s ? QDate() : QDate::fromString(p[2], Qt::ISODate),
            p[3].toInt()};
}

} // namespace

// Tests the run bodies directly, against one installation that all tests share. Qt Test calls
// init() before every test function and every data row, so each case starts from empty tables and
// no workbooks, fills what it needs with journalRow(), insertRow() or sheet(), runs a body through
// go() and then checks both the outcome's report and the rows left in the database.
class TestRepairsImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Runs once after the last test; db() and workbook() must not be used after it, since both go
    // through inst_.
    void cleanupTestCase() { inst_.reset(); }

    void panelRows_data();
    void panelRows();
    void copyTables();

    void protocolli_data();
    void protocolli();
    void protocolliCopiesEveryField();
    void protocolliAppendsAndPassesOverUnnumbered();
    void cancellaMovimentiIva();
    void failureLeavesTablesAsTheyWere_data();
    void failureLeavesTablesAsTheyWere();

    void docenti_data();
    void docenti();
    void docentiMirrorExistingCustomer();
    void email();
    void refusedWithoutWorkbookOrSheet_data();
    void refusedWithoutWorkbookOrSheet();
    void damagedLegacyWorkbook();
    void wholeWorkbooks_data();
    void wholeWorkbooks();

private:
    // Valid only once initTestCase() has made the installation.
    Database& db() { return inst_->db(); }
    // Runs a body through runMaintenance() with a run built here from a button name and a body
    // alone; captions and questions of the real panel rows are checked in panelRows() instead.
    // Each number the body reports as progress is appended to counts, or dropped when counts is
    // null.
    RunOutcome go(const RunBody& body, QList<qint64>* counts = nullptr)
    {
        MaintenanceRun r;
        r.button = u"Test"_s;
        r.body = body;
        // The fixed date of 20 May 2026 is what docenti() later expects in `dtatti`, so the two
        // must change together.
        RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20), RunProgress(),
                       [counts](qint64 n) { if (counts) counts->append(n); }, {}, {}, {}};
        ctx.workingYear = 2026;
        // The journal repairs are not limited to this company: the tests expect rows of company 2
        // to be numbered and deleted too.
        ctx.company = 1;
        return runMaintenance(r, ctx);
    }
    // Inserts one journal line with only the fields the repairs look at. `datare` is set to 31
    // December 2026, a date no test uses as a document date, so that a copy still carrying it is
    // noticed.
    void journalRow(const QString& table, const JournalRow& r, const QString& registro = u"RA"_s,
                    const QVariantMap& more = {})
    {
        QVariantMap v{{u"codutente"_s, r.company}, {u"codpnota"_s, r.number}, {u"nriga"_s, r.line},
                      {u"registro"_s, registro}, {u"datadocumento"_s, r.date.isValid() ? QVariant(r.date) : QVariant()},
                      {u"datare"_s, QDate(2026, 12, 31)}, {u"annok"_s, 2026}};
        // QVariantMap::insert replaces the value of a key already there, so a caller can override
        // the defaults above as well as add columns.
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), table, v);
    }
    // Gives each row as one string, its fields joined by a blank, which keeps expected results
    // short. A value holding blanks becomes several words, so callers that split the string again
    // must count them.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        Query q(db(), sql);
        q.exec();
        while (q.next()) {
            QStringList fields;
            // The column count comes from the executed query itself, so any SELECT can be passed,
            // "SELECT *" included.
            for (int i = 0; i < q.raw().record().count(); ++i) {
                const QVariant v = q.value(i);
                // NULL shows as "-" and an empty text as nothing, so the two stay apart. Trimming
                // makes a value of blanks look empty; tests that care about a single blank read
                // the column through Query instead.
                fields.append(v.isNull() ? u"-"_s : v.toString().trimmed());
            }
            out.append(fields.join(u' '));
        }
        return out;
    }
    QString workbook(const QString& windowsPath) { return inst_->paths().map(windowsPath); }
    // Writes the sheet (rows and columns from 1) as the ".xlsx" of the name.
    void sheet(const QString& windowsPath, const QMap<int, QStringList>& cells, const QString& name = u"Foglio1"_s)
    {
        const QString file = workbook(windowsPath);
        // init() removes the whole folder before each test, so it has to be made again here.
        QDir().mkpath(QFileInfo(file).path());
        SheetWriter w(file, name);
        // Keys count rows from 1 as a spreadsheet shows them while the writer counts from 0, so
        // key 2 goes to row index 1. Empty strings write no cell at all, which is how a case
        // leaves a column or a whole row blank.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            for (int c = 0; c < it.value().size(); ++c)
                if (!it.value()[c].isEmpty()) w.text(it.key() - 1, c, it.value()[c]);
        QVERIFY(w.close());
    }

    // Members are destroyed in reverse order, so standing before inst_ the schema outlives the
    // installation built from it.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

void TestRepairsImports::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    // QSKIP in initTestCase() skips all the tests of the class, not just this function.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestRepairsImports::init()
{
    // Tests count rows and expect codes that start from 1, so rows left by an earlier case would
    // break them. `aree` is not in the list; the areas case of wholeWorkbooks() is the only one
    // that fills it.
    for (const QString& t : {u"pnota"_s, u"pnotab"_s, u"pnotac"_s, u"docenti"_s, u"clienti"_s, u"email"_s})
        run(db(), u"DELETE FROM "_s + t);
    // The cases without a workbook in refusedWithoutWorkbookOrSheet() depend on this: a file left
    // by an earlier test would be found and imported.
    QDir(inst_->paths().map(u"c:\\kv"_s)).removeRecursively();
}

// --- The panel's rows and the tables ------------------------------------------------

void TestRepairsImports::panelRows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("hides");
    // Each writes: each asks first, counting what it would change, No the default.
    QTest::newRow("10") << u"Command10"_s << u"Sistema protocolli"_s << true;
    QTest::newRow("11") << u"Command11"_s << u"Cancella Movimenti Iva"_s << true;
    QTest::newRow("25") << u"Command25"_s << u"Importa elenco docenti da file Excel"_s << false;
    QTest::newRow("27") << u"Command27"_s << u"Importa Aree"_s << false;
    QTest::newRow("28") << u"Command28"_s << u"Importa indirizzi e-mail"_s << true;
}

// Looks each row up by its button name and checks what the user would meet before the body starts.
// The null check comes first because QVERIFY leaves the function on failure, so the lines after it
// can use the pointer.
void TestRepairsImports::panelRows()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(bool, hides);
    const MaintenanceRun* r = lis03aRun(button);
    QVERIFY(r);
    QVERIFY(r->body);
    QCOMPARE(r->caption, caption);
    QCOMPARE(int(r->bar), int(Bar::None));
    QCOMPARE(r->hidesButton, hides);
    QVERIFY(r->startText.isEmpty());
    QVERIFY(r->endText.isEmpty());
    QVERIFY(r->ask);
    QCOMPARE(r->questionStyle, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
}

// Guards the agreement between the tables that the numbering relies on: every column of `pnotac`
// must exist in `pnotab` with the same type and size, so that a value read from one fits the
// other.
void TestRepairsImports::copyTables()
{
    const Table* journal = schema_.table(u"pnota"_s);
    const Table* source = schema_.table(u"pnotab"_s);
    const Table* copy = schema_.table(u"pnotac"_s);
    QVERIFY(journal && source && copy);
    // Neither table may have a key. A second run writes the same company, number and line once
    // more, as protocolliAppendsAndPassesOverUnnumbered() expects, and a key over those columns
    // would refuse it.
    QVERIFY(source->key().isEmpty());
    QVERIFY(copy->key().isEmpty());
    // protocolliCopiesEveryField() selects these same 29 columns by name; a column added to the
    // table has to be added there as well.
    QCOMPARE(copy->columns().size(), 29);
    for (const Column& c : journal->columns()) {
        const Column* s = source->column(c.name);
        // The journal's row identity is the journal's own: rows placed outside it have none.
        if (c.name == journal->identity()) {
            // The identity column must be absent from `pnotab`, not merely different, so the loop
            // goes on without comparing a type.
            QVERIFY(!s);
            continue;
        }
        QVERIFY2(s, qPrintable(c.name));
        QCOMPARE(int(s->type), int(c.type));
        QCOMPARE(s->size, c.size);
    }
    for (const Column& c : copy->columns()) {
        const Column* s = source->column(c.name);
        QVERIFY2(s, qPrintable(c.name));
        QCOMPARE(int(s->type), int(c.type));
        QCOMPARE(s->size, c.size);
    }
    QCOMPARE(int(source->column(u"dtscpa"_s)->type), int(ColumnType::Date));
    // Wider than the 45 characters that the import accepts because of the customer; the 46
    // character address in docenti() rests on this difference.
    QCOMPARE(schema_.table(u"docenti"_s)->column(u"indirizzo"_s)->size, 75);
}

// --- Protocols numbered again -------------------------------------------------------

void TestRepairsImports::protocolli_data()
{
    // Each source string is read by parseRow(). The expected numbers follow one rule: rows are
    // taken in date order and the new number goes up by one whenever the old number differs from
    // that of the row before.
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("want");   // "company line new-number" in the order written
    // Number 5 of company 1 and number 5 of company 2 fall on the same date and share the new
    // number 1, since the company does not start a new number. Number 7 on the next day gets 2.
    QTest::newRow("two companies, one number and date")
        << QStringList{u"1/5/2026-03-01/1"_s, u"2/5/2026-03-01/1"_s, u"1/5/2026-03-01/2"_s, u"2/7/2026-03-02/1"_s}
        << QStringList{u"1 1 1"_s, u"1 2 1"_s, u"2 1 1"_s, u"2 1 2"_s};
    // In date order the old numbers run 5, 6, 5, so the lines get 1, 2 and 3: the second line of
    // registration 5 does not return to its first number, because 6 came between.
    QTest::newRow("one registration over two dates")
        << QStringList{u"1/5/2026-03-01/1"_s, u"1/5/2026-03-03/2"_s, u"1/6/2026-03-02/1"_s}
        << QStringList{u"1 1 1"_s, u"1 1 2"_s, u"1 2 3"_s};
    // The comparison starts from 0, so leading rows numbered 0 show no change and keep 0; number 4
    // then gets 1.
    QTest::newRow("first number 0 keeps 0")
        << QStringList{u"1/0/2026-03-01/1"_s, u"1/0/2026-03-01/2"_s, u"1/4/2026-03-02/1"_s}
        << QStringList{u"1 1 0"_s, u"1 2 0"_s, u"1 1 1"_s};
    // Both undated rows have the old number 9 and share 1, although of different companies; the
    // rows of 10 and 11 January follow with 2 and 3. The place of a NULL date must be the same on
    // both engines.
    QTest::newRow("undated rows first")
        << QStringList{u"1/2/2026-01-10/1"_s, u"1/9/-/1"_s, u"1/3/2026-01-11/1"_s, u"2/9/-/1"_s}
        << QStringList{u"1 1 1"_s, u"2 1 1"_s, u"1 1 2"_s, u"1 1 3"_s};
    QTest::newRow("no rows of the register") << QStringList{} << QStringList{};
}

// Adds two rows of other registers to each case, then compares company, line and new number of
// what was written.
void TestRepairsImports::protocolli()
{
    QFETCH(QStringList, source);
    QFETCH(QStringList, want);
    for (const QString& s : source) journalRow(u"pnotab"_s, parseRow(s));
    // Other registers stay out.
    journalRow(u"pnotab"_s, parseRow(u"1/5/2026-03-01/9"_s), u"RV"_s);
    // Dated 2025, this row would sort before the dated rows of the cases. Were it taken in, it
    // would use up a number and shift those after it, besides adding a row.
    journalRow(u"pnotab"_s, parseRow(u"1/1/2025-03-01/9"_s), u"AP"_s);
    const RunOutcome o = go(sistemaProtocolli);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, want.size());
    // `pnotac` has no order of its own: compared by the new number.
    QStringList got;
    Query q(db(), u"SELECT codutente, nriga, codpnota, datare, datadocumento FROM pnotac"_s);
    q.exec();
    while (q.next()) {
        got.append(u"%1 %2 %3"_s.arg(q.integer(u"codutente"_s)).arg(q.integer(u"nriga"_s)).arg(q.integer(u"codpnota"_s)));
        // The source rows all carry 31 December 2026 in `datare`, so equality shows that the copy
        // got the document date in its place. For an undated row both must be without a date.
        QCOMPARE(q.date(u"datare"_s), q.date(u"datadocumento"_s));
    }
    // Orders by the third word as a number and then by the whole text, so that rows sharing a
    // number have a fixed place. Both lists go through this same order before they are compared.
    auto byNumber = [](const QString& a, const QString& b) {
        const int na = a.section(u' ', 2).toInt(), nb = b.section(u' ', 2).toInt();
        return na < nb || (na == nb && a < b);
    };
    std::sort(got.begin(), got.end(), byNumber);
    QStringList sortedWant = want;
    std::sort(sortedWant.begin(), sortedWant.end(), byNumber);
    QCOMPARE(got, sortedWant);
}

// Gives the source row a value in each column, so that one left out of the copy or swapped with
// another shows up.
void TestRepairsImports::protocolliCopiesEveryField()
{
    journalRow(u"pnotab"_s, {3, 41, QDate(2026, 2, 14), 2}, u"RA"_s,
               {{u"descrizione"_s, u"Fattura 12"_s}, {u"annopa"_s, 2026}, {u"numpa"_s, u"12"_s},
                {u"tipmov"_s, u"C"_s}, {u"gruppo"_s, 5}, {u"conto"_s, 10}, {u"sottoco"_s, 1234},
                {u"codpagamento"_s, 7}, {u"nrata"_s, 2}, {u"numdocumento"_s, u"12/A"_s}, {u"tipoiva"_s, u"I"_s},
                {u"fiva"_s, u"M"_s}, {u"iva"_s, 22}, {u"causale"_s, 3}, {u"tipodoc"_s, u"FATTURA"_s},
                {u"importod"_s, QVariant::fromValue(Currency::fromWhole(122))},
                {u"importoa"_s, QVariant::fromValue(Currency())}, {u"da"_s, u"D"_s},
                {u"dtscpa"_s, QDate(2026, 4, 30)}, {u"codscadenza"_s, 88}, {u"datascadenza"_s, QDate(2026, 3, 31)},
                {u"note"_s, u"nota"_s}});
    QCOMPARE(go(sistemaProtocolli).report.added, 1);
    // The order of this list fixes the indexes used below: a field before `descrizione` has its
    // own position, one after it stands one further on because the description is two words.
    const QStringList got = rows(
        u"SELECT annok, codutente, codpnota, nriga, registro, descrizione, annopa, numpa, tipmov, datare, gruppo, "
        "conto, sottoco, codpagamento, nrata, datadocumento, numdocumento, tipoiva, fiva, iva, causale, tipodoc, "
        "importod, importoa, da, dtscpa, codscadenza, datascadenza, note FROM pnotac"_s);
    QCOMPARE(got.size(), 1);
    const QStringList f = got.first().split(u' ');
    QCOMPARE(f.size(), 30);   // "Fattura 12" is two words
    // The old number 41 has become 1; year, company, line and register are as in the source.
    QCOMPARE(f.mid(0, 5), (QStringList{u"2026"_s, u"3"_s, u"1"_s, u"2"_s, u"RA"_s}));
    QCOMPARE(f.mid(7, 3), (QStringList{u"2026"_s, u"12"_s, u"C"_s}));
    QCOMPARE(dateFromVariant(f[10]), QDate(2026, 2, 14));   // datare: the document date
    QCOMPARE(f.mid(11, 5), (QStringList{u"5"_s, u"10"_s, u"1234"_s, u"7"_s, u"2"_s}));
    QCOMPARE(dateFromVariant(f[16]), QDate(2026, 2, 14));
    QCOMPARE(f.mid(17, 6), (QStringList{u"12/A"_s, u"I"_s, u"M"_s, u"22"_s, u"3"_s, u"FATTURA"_s}));
    // rows() gives an amount as the whole number of units stored, so it is compared with units()
    // and not with 122.
    QCOMPARE(f[23].toLongLong(), Currency::fromWhole(122).units());
    QCOMPARE(f[24].toLongLong(), 0);
    QCOMPARE(f[25], u"D"_s);
    QCOMPARE(dateFromVariant(f[26]), QDate(2026, 4, 30));
    QCOMPARE(f[27], u"88"_s);
    QCOMPARE(dateFromVariant(f[28]), QDate(2026, 3, 31));
    QCOMPARE(f[29], u"nota"_s);
}

void TestRepairsImports::protocolliAppendsAndPassesOverUnnumbered()
{
    journalRow(u"pnotab"_s, {1, 5, QDate(2026, 3, 1), 1});
    journalRow(u"pnotab"_s, {1, 6, QDate(2026, 3, 2), 1});
    // Inserted without journalRow(), which always sets `codpnota`; this row has none. Its document
    // number is what the report must name it by.
    insertRow(db(), u"pnotab"_s, {{u"codutente"_s, 1}, {u"nriga"_s, 1}, {u"registro"_s, u"RA"_s},
                                   {u"numdocumento"_s, u"77"_s}, {u"datadocumento"_s, QDate(2026, 3, 1)}});
    const RunOutcome first = go(sistemaProtocolli);
    QCOMPARE(first.state, RunOutcome::Done);
    // Rows read are the sum of those added and those passed over: 3 = 2 + 1.
    QCOMPARE(first.report.read, 3);
    QCOMPARE(first.report.added, 2);
    QCOMPARE(first.report.passedOver.size(), 1);
    QCOMPARE(first.report.passedOver[0].code, u"77"_s);
    // A second run appends the copies again, numbered again from 1.
    QCOMPARE(go(sistemaProtocolli).report.added, 2);
    // Each new number now has two rows, one from each run; had the second run gone on counting,
    // numbers 3 and 4 would appear.
    QCOMPARE(rows(u"SELECT codpnota, COUNT(*) FROM pnotac GROUP BY codpnota ORDER BY codpnota"_s),
             (QStringList{u"1 2"_s, u"2 2"_s}));
}

// --- "AP" lines deleted ---------------------------------------------------------------

void TestRepairsImports::cancellaMovimentiIva()
{
    // The namespace is needed: inside this class the plain name means the test method itself.
    QCOMPARE(go(Titles::Maintenance::cancellaMovimentiIva).report.deleted, 0);   // nothing to delete
    journalRow(u"pnota"_s, {1, 5, QDate(2026, 3, 1), 1}, u"AP"_s);
    journalRow(u"pnota"_s, {2, 5, QDate(2026, 3, 1), 1}, u"AP"_s);   // another company too
    journalRow(u"pnota"_s, {1, 6, QDate(2026, 3, 1), 1}, u"RA"_s);
    // A register of blanks must not be taken for "AP"; number 7 is expected among the rows that
    // stay.
    journalRow(u"pnota"_s, {1, 7, QDate(2026, 3, 1), 1}, u"  "_s);
    journalRow(u"pnotab"_s, {1, 8, QDate(2026, 3, 1), 1}, u"AP"_s);   // not the journal
    const RunOutcome o = go(Titles::Maintenance::cancellaMovimentiIva);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.deleted, 2);
    QCOMPARE(rows(u"SELECT codpnota FROM pnota ORDER BY codpnota"_s), (QStringList{u"6"_s, u"7"_s}));
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM pnotab"_s).toInt(), 1);
}

// --- A failure halfway ------------------------------------------------------------------

void TestRepairsImports::failureLeavesTablesAsTheyWere_data()
{
    // Names a run, and the table, event and row condition on which the database is made to fail.
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");
    // The condition picks the second registration, so the copy of the first is already written
    // when the failure comes and has to be undone.
    QTest::newRow("protocols") << u"protocolli"_s << u"pnotac"_s << u"INSERT"_s << u"NEW.codpnota = 2"_s;
    QTest::newRow("AP lines") << u"iva"_s << u"pnota"_s << u"DELETE"_s << u"OLD.codutente = 2"_s;
    // `docenti` is empty in this test, so codes start at 1 and the customers at 900001. The
    // failure on 900002 comes after a whole teacher and customer have been written.
    QTest::newRow("teachers") << u"docenti"_s << u"clienti"_s << u"INSERT"_s << u"NEW.codcliente = 900002"_s;
    QTest::newRow("mailing list") << u"email"_s << u"email"_s << u"INSERT"_s << u"NEW.libreria = 'Terza'"_s;
}

// Fills the input of all four runs whichever is tested, so the comparison also shows that a run
// leaves the others' tables alone.
void TestRepairsImports::failureLeavesTablesAsTheyWere()
{
    QFETCH(QString, run);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, condition);
    journalRow(u"pnotab"_s, {1, 5, QDate(2026, 3, 1), 1});
    journalRow(u"pnotab"_s, {1, 6, QDate(2026, 3, 2), 1});
    // An older copy that must still be there after the failure; without it an emptied `pnotac`
    // would look the same as an untouched one.
    journalRow(u"pnotac"_s, {1, 1, QDate(2025, 1, 1), 1});
    journalRow(u"pnota"_s, {1, 5, QDate(2026, 3, 1), 1}, u"AP"_s);
    journalRow(u"pnota"_s, {2, 5, QDate(2026, 3, 1), 1}, u"AP"_s);
    sheet(u"c:\\kv\\docenti.xls"_s, {{2, {u"Mario"_s, u"Rossi"_s}}, {3, {u"Anna"_s, u"Bianchi"_s}}});
    sheet(u"c:\\kv\\lista.xls"_s, {{2, {u"Prima"_s}}, {3, {u"Seconda"_s}}, {4, {u"Terza"_s}}});
    const QMap<QString, RunBody> bodies{{u"protocolli"_s, sistemaProtocolli},
                                        {u"iva"_s, Titles::Maintenance::cancellaMovimentiIva},
                                        {u"docenti"_s, importaDocenti},
                                        {u"email"_s, importaEmail}};
    const QStringList tables{u"pnota"_s, u"pnotab"_s, u"pnotac"_s, u"docenti"_s, u"clienti"_s, u"email"_s};
    QMap<QString, QStringList> before;
    // The rows are sorted as text because a SELECT without ORDER BY may return them in another
    // order after a rollback.
    auto contents = [this](const QString& t) {
        QStringList r = rows(u"SELECT * FROM "_s + t);
        r.sort();
        return r;
    };
    for (const QString& t : tables) before.insert(t, contents(t));
    injectFailure(db(), table, event, condition);
    const RunOutcome o = go(bodies.value(run));
    // Removed before the first check: a failing QCOMPARE leaves the function at once, and the
    // injected failure would stay on the table for later tests.
    removeFailure(db(), table);
    QCOMPARE(o.state, RunOutcome::Failed);
    QVERIFY(!o.committed);
    // What the server said goes to the daily log, never to the user.
    QVERIFY2(!o.message.contains(u"guasto di prova"_s), qPrintable(o.message));
    QVERIFY2(o.detail.contains(u"guasto di prova"_s), qPrintable(o.detail));
    for (const QString& t : tables) QCOMPARE(contents(t), before.value(t));
    // The connection works again afterwards (PostgreSQL after an error).
    QCOMPARE(go(bodies.value(run)).state, RunOutcome::Done);
}

// --- Teachers from a workbook ----------------------------------------------------------

void TestRepairsImports::docenti_data()
{
    // The first new code is one above the highest in the table: 151 after 150, and 1 when there
    // are no teachers.
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("first");
    QTest::newRow("after code 150") << true << 151;
    QTest::newRow("empty table") << false << 1;
}

// Checks which sheet rows are read, which are passed over and why, and then column by column what
// one row becomes as a teacher and as a customer.
void TestRepairsImports::docenti()
{
    QFETCH(bool, existing);
    QFETCH(int, first);
    if (existing) insertRow(db(), u"docenti"_s, {{u"codice"_s, 150}, {u"descrizione"_s, u"VECCHIO"_s}});
    // Columns: first name, surname, -, type, department, address, -, e-mail, phone, fax.
    const QStringList rossi{u"Mario"_s, u"Rossi"_s, u"x"_s, u"Ordinario"_s, u"Storia"_s, u"Via Roma 1"_s,
                            u"y"_s, u"rossi@uni.it"_s, u"06123456"_s, u"06654321"_s};
    QStringList longAddress = rossi;
    longAddress[5] = QString(46, u'V');   // the teacher holds it, its customer does not
    QStringList longPhone = rossi;
    longPhone[8] = u"0612345678901"_s;    // 13 characters: only 12 are kept
    const QStringList onlyFax{QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                              QString(), QString(), u"0699"_s};
    const QStringList blanks{u"  "_s, u" "_s};
    // Rows 1 and 4723 lie just outside the range read, 2 and 4722 just inside it. Row 3 is empty
    // and row 4 holds only blanks; both must be left without a report entry.
    sheet(u"c:\\kv\\docenti.xls"_s, {{1, {u"NOME"_s, u"COGNOME"_s}},
                                      {2, rossi},
                                      {3, {}},
                                      {4, blanks},
                                      {5, longAddress},
                                      {6, onlyFax},
                                      {7, longPhone},
                                      {4722, {u"Ultimo"_s, u"Docente"_s}},
                                      {4723, {u"Oltre"_s, u"Docente"_s}}});
    QList<qint64> counts;
    const RunOutcome o = go(importaDocenti, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // Rows 2, 5, 6, 7 and 4722; the empty row and the row of blanks do not count as read.
    QCOMPARE(o.report.read, 5);
    QCOMPARE(o.report.added, 6);   // three teachers and their customers
    QCOMPARE(o.report.passedOver.size(), 2);
    QCOMPARE(o.report.passedOver[0].line, 5);
    QCOMPARE(o.report.passedOver[0].reason, u"indirizzo più lungo di 45 caratteri"_s);
    QCOMPARE(o.report.passedOver[1].line, 7);
    QCOMPARE(o.report.passedOver[1].reason, u"telefono1 più lungo di 12 caratteri"_s);
    // The progress figures are the teacher codes given out. Rows 5 and 7 are refused before they
    // use up a code, so rows 2, 6 and 4722 get consecutive ones.
    QCOMPARE(counts, (QList<qint64>{first, first + 1, first + 2}));

    Query t(db(), u"SELECT codice, descrizione, codfis, piva, indirizzo, cap, citta, provincia, nazione, telefono1, "
                  "telefono2, fax, note, dtatti, stato, agente, tipo, facolta, corsodl, dipartimento, universita, "
                  "insegna, codins, codcor FROM docenti WHERE codice = :c"_s);
    t.bind(u"c"_s, first).exec();
    QVERIFY(t.next());
    // The sheet has the first name before the surname; the description turns them round.
    QCOMPARE(t.text(u"descrizione"_s), u"Rossi Mario"_s);
    QCOMPARE(t.text(u"codfis"_s), u" "_s);
    QCOMPARE(t.text(u"piva"_s), u"0"_s);
    QCOMPARE(t.text(u"indirizzo"_s), u"Via Roma 1"_s);
    QCOMPARE(t.text(u"cap"_s), u"0"_s);
    QCOMPARE(t.text(u"citta"_s), u"ROMA"_s);
    QCOMPARE(t.text(u"provincia"_s), u"RM"_s);
    // The e-mail address is kept in `nazione`, for the teacher and for the customer alike.
    QCOMPARE(t.text(u"nazione"_s), u"rossi@uni.it"_s);
    QCOMPARE(t.text(u"telefono1"_s), u"06123456"_s);
    QCOMPARE(t.text(u"telefono2"_s), u" "_s);
    QCOMPARE(t.text(u"fax"_s), u"06654321"_s);
    QCOMPARE(t.text(u"note"_s), u" "_s);
    QCOMPARE(t.date(u"dtatti"_s), QDate(2026, 5, 20));
    QCOMPARE(t.text(u"stato"_s), u"A"_s);
    QCOMPARE(t.integer(u"agente"_s), 0);
    QCOMPARE(t.text(u"tipo"_s), u"Ordinario"_s);
    QCOMPARE(t.text(u"dipartimento"_s), u"Storia"_s);
    for (const QString& blank : {u"facolta"_s, u"corsodl"_s, u"universita"_s, u"insegna"_s})
        QCOMPARE(t.text(blank), u" "_s);
    QCOMPARE(t.integer(u"codins"_s), 0);
    QCOMPARE(t.integer(u"codcor"_s), 0);

    Query c(db(), u"SELECT codcliente, dsccliente, codfis, piva, indirizzo, cap, citta, provincia, nazione, "
                  "telefono1, telefono2, fax, note, dtatti, stato, agente, codpagamento FROM clienti "
                  "WHERE codcliente = :c"_s);
    // A teacher's customer has the teacher's code plus 900000, so teacher 151 is customer 900151.
    c.bind(u"c"_s, first + 900000).exec();
    QVERIFY(c.next());
    QCOMPARE(c.text(u"dsccliente"_s), u"Rossi Mario"_s);
    QCOMPARE(c.text(u"codfis"_s), u" "_s);
    // The fixed values differ between the two tables: here a blank and, below, "100" for `cap`,
    // where the teacher has "0" in both.
    QCOMPARE(c.text(u"piva"_s), u" "_s);
    QCOMPARE(c.text(u"indirizzo"_s), u"Via Roma 1"_s);
    QCOMPARE(c.text(u"cap"_s), u"100"_s);
    QCOMPARE(c.text(u"citta"_s), u"ROMA"_s);
    QCOMPARE(c.text(u"provincia"_s), u"RM"_s);
    QCOMPARE(c.text(u"nazione"_s), u"rossi@uni.it"_s);
    QCOMPARE(c.text(u"telefono1"_s), u"06123456"_s);
    QCOMPARE(c.text(u"telefono2"_s), u" "_s);
    QCOMPARE(c.text(u"fax"_s), u"06654321"_s);
    QCOMPARE(c.text(u"note"_s), u" "_s);
    QCOMPARE(c.date(u"dtatti"_s), QDate(2026, 5, 20));
    QCOMPARE(c.text(u"stato"_s), u"A"_s);
    QCOMPARE(c.integer(u"agente"_s), 0);
    QCOMPARE(c.integer(u"codpagamento"_s), 12);
    // The rest as every new customer starts.
    QCOMPARE(scalar(db(), u"SELECT bofa FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, first + 900000}}).toString(),
             u"F"_s);

    // Rows with a value, and only those, give a teacher and a customer; the
    // last row read is 4722. A row with its fax alone gives a description of
    // one blank.
    QStringList want{u"%1|Rossi Mario|06654321"_s.arg(first), u"%1| |0699"_s.arg(first + 1),
                     u"%1|Docente Ultimo|"_s.arg(first + 2)};
    if (existing) want.prepend(u"150|VECCHIO|"_s);
    QStringList got;
    // Read through Query and joined with "|" because rows() would trim away the single blank
    // expected as the description of the row that has only a fax.
    Query all(db(), u"SELECT codice, descrizione, fax FROM docenti ORDER BY codice"_s);
    all.exec();
    while (all.next())
        got.append(u"%1|%2|%3"_s.arg(all.integer(u"codice"_s)).arg(all.text(u"descrizione"_s), all.text(u"fax"_s)));
    QCOMPARE(got, want);
    QCOMPARE(rows(u"SELECT codcliente FROM clienti ORDER BY codcliente"_s),
             (QStringList{QString::number(first + 900000), QString::number(first + 900001),
                          QString::number(first + 900002)}));
}

void TestRepairsImports::docentiMirrorExistingCustomer()
{
    // A teacher code that a customer already mirrors: the customer is changed.
    insertRow(db(), u"docenti"_s, {{u"codice"_s, 150}, {u"descrizione"_s, u"VECCHIO"_s}});
    // The first free teacher code after 150 is 151, whose customer would be 900151, so the import
    // meets this row. Its name and payment code differ from what the import writes, which makes
    // the change visible.
    insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 900151}, {u"dsccliente"_s, u"CLIENTE"_s}, {u"codpagamento"_s, 1}});
    sheet(u"c:\\kv\\docenti.xls"_s, {{2, {u"Mario"_s, u"Rossi"_s}}});
    const RunOutcome o = go(importaDocenti);
    QCOMPARE(o.state, RunOutcome::Done);
    // One teacher added and one customer changed, where a new pair would count as two added.
    QCOMPARE(o.report.added, 1);
    QCOMPARE(o.report.changed, 1);
    QCOMPARE(rows(u"SELECT codcliente, dsccliente, codpagamento, cap FROM clienti"_s),
             (QStringList{u"900151 Rossi Mario 12 100"_s}));
}

// --- The mailing list --------------------------------------------------------------------

void TestRepairsImports::email()
{
    // 48 letters and the 12 characters of "@esempio.com" make 60, too long for the import to take;
    // the size is checked so that an edit here cannot quietly spoil the case.
    const QString sixty = QString(48, u'a') + u"@esempio.com"_s;
    QCOMPARE(sixty.size(), 60);
    sheet(u"c:\\kv\\lista.xls"_s, {{1, {u"LIBRERIA"_s, u"EMAIL"_s}},
                                    {2, {u"Libreria Uno"_s, u"uno@esempio.it"_s}},
                                    {3, {QString(), u"senza@nome.it"_s}},
                                    {4, {u"Senza indirizzo"_s}},
                                    {5, {u"Lunga"_s, sixty}},
                                    {150, {u"Ultima"_s, u"ultima@esempio.it"_s}},
                                    {151, {u"Oltre"_s, u"oltre@esempio.it"_s}}});
    QList<qint64> counts;
    const RunOutcome o = go(importaEmail, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // Rows 2, 4, 5 and 150. Row 3 has an address but no name and is not counted as read; row 151
    // lies beyond the last row taken.
    QCOMPARE(o.report.read, 4);
    QCOMPARE(o.report.added, 3);
    QCOMPARE(o.report.passedOver.size(), 1);
    QCOMPARE(o.report.passedOver[0].line, 5);
    QCOMPARE(o.report.passedOver[0].code, u"Lunga"_s);
    QCOMPARE(counts, (QList<qint64>{1, 2, 3}));
    // Spells out NULL and empty text, because the import must store a missing address as empty but
    // leave `invia` NULL.
    const QString list = u"SELECT libreria, CASE WHEN email IS NULL THEN 'null' WHEN email = '' THEN 'vuoto' "
                         "ELSE email END, CASE WHEN invia IS NULL THEN 'null' ELSE invia END FROM email "
                         "ORDER BY id"_s;
    const QStringList once{u"Libreria Uno uno@esempio.it null"_s, u"Senza indirizzo vuoto null"_s,
                           u"Ultima ultima@esempio.it null"_s};
    QCOMPARE(rows(list), once);
    // A second run appends the list again.
    QCOMPARE(go(importaEmail).report.added, 3);
    // Ordered by id, the second run's rows come after the first's, so the whole list simply
    // repeats.
    QCOMPARE(rows(list), once + once);
}

// --- Refusals ---------------------------------------------------------------------------------

void TestRepairsImports::refusedWithoutWorkbookOrSheet_data()
{
    // The run's name is also the base name of its workbook, "docenti" or "lista", from which the
    // path is built.
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("workbook");
    QTest::newRow("teachers, no workbook") << u"docenti"_s << false;
    QTest::newRow("teachers, no sheet") << u"docenti"_s << true;
    QTest::newRow("mailing list, no workbook") << u"lista"_s << false;
    QTest::newRow("mailing list, no sheet") << u"lista"_s << true;
}

void TestRepairsImports::refusedWithoutWorkbookOrSheet()
{
    QFETCH(QString, run);
    QFETCH(bool, workbook);
    // One old row in each table shows that a refusal neither empties nor adds to it.
    insertRow(db(), u"docenti"_s, {{u"codice"_s, 1}, {u"descrizione"_s, u"VECCHIO"_s}});
    insertRow(db(), u"email"_s, {{u"libreria"_s, u"Vecchia"_s}});
    const QString path = u"c:\\kv\\%1.xls"_s.arg(run);
    // The workbook is readable but its only sheet is called "Altro", so the import has to refuse
    // over the sheet name and not over the file.
    if (workbook) sheet(path, {{2, {u"Mario"_s, u"Rossi"_s}}}, u"Altro"_s);
    const RunOutcome o = go(run == u"docenti"_s ? RunBody(importaDocenti) : RunBody(importaEmail));
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(workbook ? u"foglio1"_s : u"non trovato"_s), qPrintable(o.message));
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM docenti"_s).toInt(), 1);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM clienti"_s).toInt(), 0);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM email"_s).toInt(), 1);
}

// The shop's own legacy workbook with a NUMBER record cut to 4 bytes, as the
// teachers' list: refused as damaged, no teacher and no customer written.
void TestRepairsImports::damagedLegacyWorkbook()
{
    QFile shop(qEnvironmentVariable("QUILLMAR_FIXTURES") + u"/../../fuzz/seeds/workbook/vecchio.xls"_s);
    QVERIFY(shop.open(QIODevice::ReadOnly));
    const QByteArray stream = LegacyXls::streamOf(shop.readAll());
    // Position -1 means that no NUMBER record was found, and the check after the loop stops the
    // test then. The loop runs to the end, so the last such record is the one that is cut.
    LegacyXls::RecordAt number{-1, 0, 0};
    for (const LegacyXls::RecordAt& r : LegacyXls::recordsOf(stream))
        if (r.type == 0x0203) number = r;
    QVERIFY(number.at >= 0);
    // Four bytes hold the row and column of a NUMBER record but not its format and value, so the
    // record can be placed but not read.
    const QByteArray cut = LegacyXls::withBody(stream, number, LegacyXls::bodyOf(stream, number).left(4));
    const QString file = workbook(u"c:\\kv\\docenti.xls"_s);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(LegacyXls::compound(cut));
    // Closing flushes QFile's buffer; the import opens the file by itself and must find it
    // complete.
    out.close();
    insertRow(db(), u"docenti"_s, {{u"codice"_s, 1}, {u"descrizione"_s, u"VECCHIO"_s}});
    const RunOutcome o = go(importaDocenti);
    QCOMPARE(o.state, RunOutcome::Refused);
    // The message must give the position at which recordsOf() found the cut record, so the text
    // ties the refusal to that very record.
    QVERIFY2(o.message.contains(u"docenti.xls non è leggibile: record danneggiato alla posizione %1"_s.arg(number.at)),
             qPrintable(o.message));
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM docenti"_s).toInt(), 1);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM clienti"_s).toInt(), 0);
}

// A workbook of 10,000 rows, its sheet unpacking to some megabytes, is read
// whole: each import takes every row of its range.
void TestRepairsImports::wholeWorkbooks_data()
{
    // Both ends of a range count: rows 2 to 500 are 500 - 2 + 1 = 499. Each teacher adds a
    // customer as well, hence twice 4721.
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("added");
    QTest::newRow("areas, rows 2-500") << u"ssd"_s << 499 << 499;
    QTest::newRow("teachers, rows 2-4722, and their customers") << u"docenti"_s << 4721 << 2 * 4721;
    QTest::newRow("mailing list, rows 2-150") << u"lista"_s << 149 << 149;
}

void TestRepairsImports::wholeWorkbooks()
{
    QFETCH(QString, run);
    QFETCH(int, read);
    QFETCH(int, added);
    QMap<int, QStringList> cells;
    // Row 1 is filled like the rest, not with headings, so a run that read it would show one row
    // too many.
    for (int r = 1; r <= 10000; ++r)
        cells.insert(r, {u"Nome %1"_s.arg(r), u"Cognome %1"_s.arg(r), QString(), u"Tipo"_s, u"Dipartimento"_s,
                         u"Via Roma %1"_s.arg(r)});
    sheet(u"c:\\kv\\%1.xls"_s.arg(run), cells);
    // Makes sure that the packed file is really large, over 100 KiB; a small one would not test
    // reading a sheet whole.
    QVERIFY(QFileInfo(workbook(u"c:\\kv\\%1.xlsx"_s.arg(run))).size() > 100 * 1024);
    const QMap<QString, RunBody> bodies{{u"ssd"_s, importaAree}, {u"docenti"_s, importaDocenti}, {u"lista"_s, importaEmail}};
    const RunOutcome o = go(bodies.value(run));
    QVERIFY2(o.state == RunOutcome::Done, qPrintable(o.message));
    QCOMPARE(o.report.read, read);
    QCOMPARE(o.report.added, added);
    QVERIFY(o.report.passedOver.isEmpty());
    // The highest code or id belongs to the row written last, so the first result shows how far
    // down the sheet the run got.
    const QString last = run == u"ssd"_s ? u"SELECT descrizione FROM aree ORDER BY codice DESC"_s
                       : run == u"docenti"_s ? u"SELECT descrizione FROM docenti ORDER BY codice DESC"_s
                                             : u"SELECT libreria FROM email ORDER BY id DESC"_s;
    // Reading starts at row 2, so the last row is one more than the rows read: 499 areas end with
    // "Nome 500", 4721 teachers with "Cognome 4722 Nome 4722".
    const QString lastRow = QString::number(read + 1);
    QCOMPARE(scalar(db(), last).toString(),
             run == u"docenti"_s ? u"Cognome %1 Nome %1"_s.arg(lastRow) : u"Nome %1"_s.arg(lastRow));
}

// The guiless form runs on a QCoreApplication, so no display is needed. The moc file is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRepairsImports)
#include "tst_repairsimports.moc"
