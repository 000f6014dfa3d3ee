// The runs of the older maintenance panel as logic: the table (captions,
// bars, labels, the bodies shared with the current panel), the price-list
// check of "Barcode" and its renewal of the variant codes, the "C2" invoice
// lines, the price lists' costs, the print-centre queue, the customers'
// mark, the progress steps, and a failure in each run leaving every table
// as it was.

#include "app/schema.h"
#include "db/query.h"
#include "faults.h"
#include "testinstallation.h"
#include "workstations.h"
#include "titles/maintenance/customerdbimport.h"
#include "titles/maintenance/documentlines.h"
#include "titles/maintenance/duedates.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/lis03runs.h"
#include "titles/maintenance/oldrepairs.h"
#include "titles/maintenance/textimport.h"
#include "titles/maintenance/variantean.h"

#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

using BodyFn = void (*)(RunContext&, RunReport&);

// Reads the plain function out of a run's body so that it can be compared with a known address.
// std::function's target() answers only when the held callable is exactly of the type asked for,
// so a body that is empty, a lambda or any other wrapper gives nullptr here and never equals a
// named run.
BodyFn bodyOf(const MaintenanceRun& r)
{
    const BodyFn* fn = r.body.target<BodyFn>();
    return fn ? *fn : nullptr;
}

} // namespace

// One installation serves the whole class: initTestCase() builds it, init() empties the tables
// before a test or data row, and the helpers below write small fixtures and read them back. A test
// either hands a bare body to go() or passes a table entry to runMaintenance() when the entry's
// own check matters. Fixture dates sit in 2026, matching the fixed run date.
class TestLis03Runs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // QTestLib calls this after the last test, and also when initTestCase() skipped, so it must
    // cope with an installation that was made but never used.
    void cleanupTestCase() { inst_.reset(); }

    void runTable();
    void runTableBars_data();
    void runTableBars();

    void listinoScelto_data();
    void listinoScelto();
    void barcodeRefusedWithoutAList();
    void barcodeKeepsValidCodes();
    void barcodeTenthCode();
    void barcodeStepCountsEveryVariant();
    void barcodeEmptySourceWritesNothing();
    void barcodeAtTwoWorkstations();

    void correggoFatmo();
    void correggoArticoli();
    void aggiornaFatteKeepsSent();
    void clientiDisk();
    void clientiDiskWithoutCustomers();
    void threeRowsSteps_data();
    void threeRowsSteps();

    void failureLeavesEveryTable_data();
    void failureLeavesEveryTable();

private:
    // Valid only once initTestCase() has filled inst_; the helpers below all reach the database
    // through it.
    Database& db() { return inst_->db(); }
    // Runs one body in a run entry made on the spot. The entry carries no check and no question,
    // so "Barcode" can be run here without a chosen price list. If positions is given, it collects
    // the bar positions in the order they are shown.
    RunOutcome go(const RunBody& body, QList<Currency>* positions = nullptr)
    {
        MaintenanceRun r;
        r.button = u"Test"_s;
        r.body = body;
        // The context is filled by position, so a field added in the middle of RunContext shifts
        // the values here and in the tests that build their own. The date is fixed to keep results
        // the same on any day.
        RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }),
                       {}, {}, {}, {}};
        ctx.company = 1;
        return runMaintenance(r, ctx);
    }
    // A null or invalid result reads as an empty string here, and as 0 in count(). A test that
    // must tell a missing row from an empty value has to count rows instead.
    QString text(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v).toString(); }
    int count(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v).toInt(); }
    // Adds a variant of the title "ART", which init() puts in place. neti 0 and flagean "N" are
    // the values before a run, so a test can see whether the run touched the row.
    void variant(const QString& ean, const QString& colour)
    {
        insertRow(db(), u"codean"_s,
                  {{u"eanare"_s, ean}, {u"codare"_s, u"ART"_s}, {u"colare"_s, colour}, {u"egia"_s, 4},
                   {u"neti"_s, 0}, {u"flagean"_s, u"N"_s}});
    }
    // Looks the row up by colour because the code itself is what the run changes. The colour
    // therefore has to be unique within a test. Trimming removes the padding of a fixed-width
    // column.
    QString eanOf(const QString& colour)
    {
        return text(u"SELECT eanare FROM codean WHERE colare = :c"_s, {{u"c"_s, colour}}).trimmed();
    }
    void header(int company, int number, const QString& series, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, number}, {u"codtipdoc"_s, series}};
        // Inserting a key that is already there replaces its value, so "more" can override the
        // defaults as well as add columns.
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"fatte"_s, v);
    }
    // Adds an invoice line whose year is 2026, the same as header() writes, so company and number
    // are enough to pair a line with its header.
    void line(int company, int number, const QString& series, int bns)
    {
        insertRow(db(), u"fatmo"_s,
                  {{u"codute"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, number}, {u"codtipdoc"_s, series},
                   {u"bns"_s, bns}});
    }
    // The series is left out of the condition, since it is what a run may change. With two lines
    // of the same number under different series the answer would be either one; correggoFatmo()
    // counts rows for that case.
    QString seriesOf(int company, int number, int bns)
    {
        return text(u"SELECT codtipdoc FROM fatmo WHERE codute = :c AND bnumer = :n AND bns = :b"_s,
                    {{u"c"_s, company}, {u"n"_s, number}, {u"b"_s, bns}});
    }
    // The cost goes in as the raw stored integer, and costOf() reads it back the same way, so no
    // conversion or rounding comes between what is written and what is compared.
    void priceRow(const QString& code, const QString& list, qint64 cost)
    {
        insertRow(db(), u"listi01"_s,
                  {{u"codart"_s, code}, {u"codlis"_s, list}, {u"cofart"_s, qint64(cost)}});
    }
    qint64 costOf(const QString& code, const QString& list)
    {
        return scalar(db(), u"SELECT cofart FROM listi01 WHERE codart = :c AND codlis = :l"_s,
                      {{u"c"_s, code}, {u"l"_s, list}})
            .toLongLong();
    }
    // Every row of the tables, in key order: what a run rolled back must
    // leave exactly as it found.
    QStringList snapshot()
    {
        QStringList out;
        // A table has to be listed here for the failure test to notice a change in it. The second
        // string orders its rows by key: without it the database may return the same rows in
        // another sequence after a rolled-back update, and two equal states would compare as
        // different.
        const QList<std::pair<QString, QString>> tables{
            {u"codean"_s, u"eanare"_s},
            {u"codeanvec"_s, u"eanare, eanvec"_s},
            {u"fatte"_s, u"codutente, anno, numero, codtipdoc"_s},
            {u"fatmo"_s, u"codute, bannoc, bnumer, codtipdoc, bns"_s},
            {u"listi01"_s, u"codart, codlis"_s},
            {u"clienti"_s, u"codcliente"_s},
            {u"movimenti"_s, u"codute, bannoc, bnumer, bns"_s},
            {u"ordinif"_s, u"codutente, bannoc, bnumer, bns"_s},
            {u"scadenze"_s, u"codscadenza"_s},
        };
        for (const auto& [table, order] : tables) {
            Query q = run(db(), u"SELECT * FROM %1 ORDER BY %2"_s.arg(table, order));
            while (q.next()) {
                QStringList cells;
                // Cells are taken by position from SELECT *, so a column added to the schema joins
                // the comparison without a change here.
                for (int i = 0; i < q.raw().record().count(); ++i) cells.append(q.raw().value(i).toString());
                out.append(table + u": "_s + cells.join(u'|'));
            }
        }
        return out;
    }

    // Declared before inst_, which is built from it. Members are destroyed in reverse order, so
    // the schema outlives the installation.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

void TestLis03Runs::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip in initTestCase() makes QTestLib skip all the tests of the class, so none of them
    // runs without a database.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

// QTestLib calls this before each test function and again before each data row, so the rows of a
// _data table do not see one another's leftovers. The "ART" title is put back at the end because
// variant() refers to it.
void TestLis03Runs::init()
{
    for (const QString& t : {u"codean"_s, u"codeanvec"_s, u"fatmo"_s, u"fatte"_s, u"listi01"_s, u"articoli"_s,
                             u"scadenze"_s, u"pnota"_s, u"clienti"_s, u"movimenti"_s, u"ordinif"_s, u"testaof"_s,
                             u"listini"_s})
        run(db(), u"DELETE FROM "_s + t);
    insertRow(db(), u"articoli"_s, {{u"codart"_s, u"ART"_s}});
}

// --- The table -----------------------------------------------------------------------

void TestLis03Runs::runTable()
{
    // The comparison fixes the order of the table as well as its contents. The numbering goes from
    // Command1 to Command3: a "Command2" appearing in the table would fail here.
    QStringList buttons;
    for (const MaintenanceRun& r : lis03Runs()) buttons.append(r.button);
    QCOMPARE(buttons, QStringList({u"Command1"_s, u"Command3"_s, u"Command4"_s, u"Command5"_s, u"Command6"_s,
                                   u"Command7"_s, u"Command8"_s, u"Command9"_s, u"Command10"_s, u"Command11"_s,
                                   u"Command12"_s, u"Command13"_s, u"Command14"_s}));
    // The runs the current panel already has are the same bodies.
    QVERIFY(bodyOf(*lis03Run(u"Command1"_s)) == &elabo);
    QVERIFY(bodyOf(*lis03Run(u"Command7"_s)) == &sistemaScadenzario);
    QVERIFY(bodyOf(*lis03Run(u"Command8"_s)) == &righeMovimenti);
    QVERIFY(bodyOf(*lis03Run(u"Command9"_s)) == &marcaFatte);
    QVERIFY(bodyOf(*lis03Run(u"Command12"_s)) == &fornitoriOrdinif);
    // The qualified name is needed: this class has a test slot called correggoFatmo too, and
    // inside a member function the plain name would find the slot before the run. The same holds
    // for correggoArticoli and clientiDisk.
    QVERIFY(bodyOf(*lis03Run(u"Command4"_s)) == &Titles::Maintenance::correggoFatmo);
    QVERIFY(bodyOf(*lis03Run(u"Command5"_s)) == &Titles::Maintenance::correggoArticoli);
    QVERIFY(bodyOf(*lis03Run(u"Command6"_s)) == &aggiornaFatte);
    QVERIFY(bodyOf(*lis03Run(u"Command14"_s)) == &Titles::Maintenance::clientiDisk);
    QVERIFY(bodyOf(*lis03Run(u"Command10"_s)) == &Titles::Maintenance::sistemaProtocolli);
    QVERIFY(bodyOf(*lis03Run(u"Command11"_s)) == &Titles::Maintenance::cancellaMovimentiIva);
    QVERIFY(bodyOf(*lis03Run(u"Command3"_s)) == &Titles::Maintenance::importaTestiKv);
    QVERIFY(bodyOf(*lis03Run(u"Command13"_s)) == &Titles::Maintenance::trasferisciClienti);
    // Every run that writes asks first, counting what it would change, No
    // the default (tst_maintenanceasks answers each one); "Barcode" under
    // the application's title, then its list check.
    for (const MaintenanceRun& r : lis03Runs()) {
        // An entry without a body does nothing when pressed, so it has no question to ask.
        if (!r.body) continue;
        QVERIFY2(r.ask, qPrintable(r.button));
        QCOMPARE(r.questionStyle, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
    }
    const MaintenanceRun& barcode = *lis03Run(u"Command1"_s);
    QVERIFY(barcode.questionTitle.isEmpty());
    QVERIFY(barcode.check);
    for (const QString& b : {u"Command3"_s, u"Command11"_s})
        QCOMPARE(lis03Run(b)->questionTitle, u"Aggiorna archivi"_s);
}

void TestLis03Runs::runTableBars_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("advances");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    // A null QString compares equal to an empty one, so this matches a run whose text was never
    // set as well as one set to "".
    const QString none;
    QTest::newRow("Command1") << u"Command1"_s << u"Barcode"_s << true << u"Label4"_s << none << kTerminata;
    QTest::newRow("Command3") << u"Command3"_s << u"Testi"_s << true << u"Label5"_s << none << kTerminata;
    QTest::newRow("Command4") << u"Command4"_s << u"Correggo fatmo"_s << true << u"Label6"_s
                              << u"Attendere. Elaborazione in corso ..."_s << kTerminata;
    QTest::newRow("Command5") << u"Command5"_s << u"Correggo articoli"_s << true << u"Label7"_s
                              << u"Attendere. Elaborazione in corso ..."_s << kTerminata;
    QTest::newRow("Command6") << u"Command6"_s << u"Aggiorna Fatte"_s << false << none << none << none;
    QTest::newRow("Command7") << u"Command7"_s << u"Sistema Scadenzario"_s << false << none << none << none;
    QTest::newRow("Command8") << u"Command8"_s << u"Aggiorna Bolmo/Movimenti"_s << false << none << none << none;
    QTest::newRow("Command9") << u"Command9"_s << u"Sistema Ivabol su Fatte"_s << false << none << none << none;
    QTest::newRow("Command10") << u"Command10"_s << u"Sistema protocolli"_s << false << none << none << none;
    QTest::newRow("Command11") << u"Command11"_s << u"Cancella Movimenti Iva"_s << false << none << none << none;
    // The bar and the label are separate settings: this run moves the bar yet has no label and no
    // start or end text. Testing one of them to decide about the other would go wrong here.
    QTest::newRow("Command12") << u"Command12"_s << u"Correggo bolmo/bolte"_s << true << none << none << none;
    QTest::newRow("Command13") << u"Command13"_s << u"Trx Clientti"_s << false << none << none << none;
    QTest::newRow("Command14") << u"Command14"_s << u"Clienti"_s << false << none << none << none;
}

void TestLis03Runs::runTableBars()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(bool, advances);
    QFETCH(QString, label);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    const MaintenanceRun* r = lis03Run(button);
    // Stops the test if the button has no entry; the lines below dereference the pointer.
    QVERIFY(r);
    QCOMPARE(r->caption, caption);
    QCOMPARE(r->bar, advances ? Bar::Advances : Bar::None);
    QVERIFY(!r->barStays);
    QVERIFY(r->hidesButton);
    QCOMPARE(r->label, label);
    QCOMPARE(r->startText, startText);
    QCOMPARE(r->endText, endText);
}

// --- "Barcode" -------------------------------------------------------------------------

void TestLis03Runs::listinoScelto_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("refused");
    QTest::newRow("none chosen") << QString() << true;
    // "00" is refused although it is not empty, so a plain test for emptiness would not do.
    QTest::newRow("00") << u"00"_s << true;
    QTest::newRow("blanks") << u"  "_s << true;
    QTest::newRow("01") << u"01"_s << false;
    // One digit is accepted: the check does not insist on the two-digit form that the other codes
    // have.
    QTest::newRow("7") << u"7"_s << false;
}

void TestLis03Runs::listinoScelto()
{
    QFETCH(QString, chosen);
    QFETCH(bool, refused);
    RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20), RunProgress(), {}, {}, {}, {}};
    ctx.priceList = chosen;
    // Calls the check directly, with no run around it. An empty optional means that the run may go
    // on; a value carries the message and style of the box to show.
    const std::optional<Refusal> r = Titles::Maintenance::listinoScelto(ctx);
    QCOMPARE(r.has_value(), refused);
    if (refused) {
        QCOMPARE(r->message, u"ATTENZIONE !!!! Non è stato selezionato il Listino ..."_s);
        QCOMPARE(r->style, 16);
    }
}

// The bar codes given at two workstations at once: the second run waits for
// the first and keeps the codes it gave, no two the same.
void TestLis03Runs::barcodeAtTwoWorkstations()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    // The codes become "100A", "100B" and "100C", three different keys in codean. Both runs
    // therefore find the same three variants to look at.
    for (const QString& c : {u"A"_s, u"B"_s, u"C"_s}) variant(u"100"_s + c, c);
    RunOutcome got[2];
    // FOR UPDATE keeps the row of colour C locked until the transaction that took it ends, so a
    // run that needs this row cannot get past it before then. Each callback receives a Database of
    // its own and writes to its own element of got, so the two runs share no connection and no
    // result.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM codean WHERE colare = 'C' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       RunContext ctx{own, schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20),
                                                      RunProgress(), {}, {}, {}, {}};
                                       ctx.priceList = u"01"_s;
                                       got[which] = runMaintenance(*lis03Run(u"Command1"_s), ctx);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    for (const RunOutcome& o : got) QVERIFY2(o.state == RunOutcome::Done, qPrintable(o.message + u' ' + o.detail));
    QStringList codes;
    for (const QString& c : {u"A"_s, u"B"_s, u"C"_s}) codes << eanOf(c);
    // A set drops duplicates, so a size of 3 proves that the three codes differ. The count after
    // it shows that no variant was lost or written twice.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 3);
    QCOMPARE(count(u"SELECT COUNT(*) FROM codean"_s), 3);
}

// Uses the table entry through runMaintenance() and not go(), because the list check belongs to
// the entry. The same context is used twice with only the list changed, so the refusal can have no
// other cause.
void TestLis03Runs::barcodeRefusedWithoutAList()
{
    variant(u"100"_s, u"A"_s);
    RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 5, 20), RunProgress(), {}, {}, {}, {}};
    ctx.priceList = u"00"_s;
    const RunOutcome o = runMaintenance(*lis03Run(u"Command1"_s), ctx);
    QCOMPARE(o.state, RunOutcome::Refused);
    QCOMPARE(o.message, u"ATTENZIONE !!!! Non è stato selezionato il Listino ..."_s);
    QCOMPARE(eanOf(u"A"_s), u"100"_s);
    ctx.priceList = u"01"_s;
    QCOMPARE(runMaintenance(*lis03Run(u"Command1"_s), ctx).state, RunOutcome::Done);
    // The first in-house code: a 2, the counter 1 filled with zeros to eleven digits, then the
    // check digit. The weighted sum is 2 x 1 + 1 x 3 = 5, and 5 more reach 10, so the last digit
    // is 5.
    QCOMPARE(eanOf(u"A"_s), u"2000000000015"_s);
}

// Mixes codes that pass and fail the check. "124" fails because 2 x 3 + 1 x 1 = 7 asks for a final
// 3. 9780000000002 passes: 9 + 7 x 3 + 8 = 38, and 2 more reach 40, so the same code ending in 3
// fails.
void TestLis03Runs::barcodeKeepsValidCodes()
{
    variant(u"9780000000002"_s, u"LIBRO"_s);     // a publisher's code: kept
    variant(u"9780000000003"_s, u"ERRATO"_s);    // fails: renewed
    variant(u"2000000000015"_s, u"INTERNO"_s);   // an in-house code that passes: kept, and not given again
    variant(u"124"_s, u"CORTO"_s);               // fails
    const RunOutcome o = go(lis03Run(u"Command1"_s)->body);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(eanOf(u"LIBRO"_s), u"9780000000002"_s);
    QCOMPARE(eanOf(u"INTERNO"_s), u"2000000000015"_s);
    // Renewed in the order of their codes, 2000000000015 skipped as taken.
    QCOMPARE(eanOf(u"CORTO"_s), u"2000000000022"_s);
    // "124" sorts before "9780000000003" as text, so it was served first with counter 2. Counter 3
    // is left for this one: 2 + 3 x 3 = 11, and 9 more reach 20.
    QCOMPARE(eanOf(u"ERRATO"_s), u"2000000000039"_s);
    // Counts the renewed codes, not the variants looked at: two of the four kept theirs.
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(text(u"SELECT eanvec FROM codeanvec WHERE colare = 'ERRATO'"_s).trimmed(), u"9780000000003"_s);
}

// Takes the counter from one digit to two. 819 is left out of the list on purpose of the
// arithmetic: 1 x 3 + 8 = 11 asks for a final 9, so 819 would pass and keep its code. 820 fails,
// since 2 x 3 + 8 = 14 asks for a 6.
void TestLis03Runs::barcodeTenthCode()
{
    // Ten codes that fail the check, in the order of their codes.
    const QStringList failing{u"810"_s, u"811"_s, u"812"_s, u"813"_s, u"814"_s,
                              u"815"_s, u"816"_s, u"817"_s, u"818"_s, u"820"_s};
    // The colour is numbered with two digits, V01 to V10. The inserts follow the text order of the
    // codes, so V01 holds the first code to be renewed and V10 the last.
    for (int i = 0; i < failing.size(); ++i) variant(failing[i], u"V%1"_s.arg(i + 1, 2, 10, QLatin1Char('0')));
    QCOMPARE(go(elabo).state, RunOutcome::Done);
    QCOMPARE(eanOf(u"V01"_s), u"2000000000015"_s);
    QCOMPARE(eanOf(u"V02"_s), u"2000000000022"_s);
    // Counter 10 puts its 1 one place further left, where the weight is 1 and not 3: 2 + 1 = 3,
    // and 7 more reach 10. The code stays at thirteen digits because the zeros in front give way.
    QCOMPARE(eanOf(u"V10"_s), u"2000000000107"_s);
}

void TestLis03Runs::barcodeStepCountsEveryVariant()
{
    variant(u"100"_s, u"A"_s);
    variant(u"101"_s, u"B"_s);
    variant(QString(13, u' '), u"SENZA"_s);   // no code: stays as it is
    QList<Currency> positions;
    QCOMPARE(go(elabo, &positions).state, RunOutcome::Done);
    QVERIFY(!positions.isEmpty());
    // 20000 divided by three variants, to four decimals. The variant without a code is counted
    // too; with two variants the first step would be 10000.
    QCOMPARE(positions.first().toPlainText(), u"6666.6667"_s);
    QCOMPARE(eanOf(u"A"_s), u"2000000000015"_s);
    QCOMPARE(eanOf(u"B"_s), u"2000000000022"_s);
    // The blank variant is left out of the renewal altogether: neti and flagean still hold what
    // variant() wrote.
    QCOMPARE(count(u"SELECT COUNT(*) FROM codean WHERE colare = 'SENZA' AND neti = 0 AND flagean = 'N'"_s), 1);
}

// With no variants the run still ends as Done, but it neither moves the bar nor clears the work
// table, so the row left from before is still there at the end.
void TestLis03Runs::barcodeEmptySourceWritesNothing()
{
    // The work table of an earlier run is history: nothing comes back from it.
    insertRow(db(), u"codeanvec"_s, {{u"eanare"_s, u"2000000000015"_s}, {u"eanvec"_s, u"100"_s}, {u"colare"_s, u"OLD"_s}});
    QList<Currency> positions;
    const RunOutcome o = go(elabo, &positions);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.summary(), u"Letti 0, modificati 0, aggiunti 0, cancellati 0, scartati 0"_s);
    QVERIFY(positions.isEmpty());
    QCOMPARE(count(u"SELECT COUNT(*) FROM codean"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM codeanvec"_s), 1);
}

// --- Repairs -----------------------------------------------------------------------------

void TestLis03Runs::correggoFatmo()
{
    // Only company 1 gets headers: number 1 as "FA" and number 2 as "C2". The lines that follow
    // are judged against these two.
    header(1, 1, u"FA"_s);
    header(1, 2, u"C2"_s);
    line(1, 1, u"C2"_s, 1);   // its "FA" invoice exists: moved
    line(1, 1, u"c2"_s, 2);   // other series, exact comparison: kept
    line(1, 1, u"C1"_s, 3);
    line(1, 1, u"FA"_s, 4);
    line(1, 1, u"C2"_s, 4);   // the "FA" invoice holds line 4 already: kept, reported
    line(1, 2, u"C2"_s, 1);   // a line of a "C2" invoice: kept, reported
    line(2, 1, u"C2"_s, 1);   // another company's number 1 has no invoice: kept, reported
    const RunOutcome o = go(Titles::Maintenance::correggoFatmo);
    QCOMPARE(o.state, RunOutcome::Done);
    // All seven lines are read, including those of other series that the run has nothing to do
    // with. Three of the four "C2" lines that stay or move end up reported, one is changed.
    QCOMPARE(o.report.read, 7);
    QCOMPARE(o.report.changed, 1);
    QCOMPARE(seriesOf(1, 1, 1), u"FA"_s);
    QCOMPARE(seriesOf(1, 1, 2), u"c2"_s);
    QCOMPARE(seriesOf(1, 1, 3), u"C1"_s);
    // Both lines number 4 must remain, one under each series. Moving the "C2" one would give the
    // "FA" invoice two lines with the same number.
    QCOMPARE(count(u"SELECT COUNT(*) FROM fatmo WHERE codute = 1 AND bnumer = 1 AND bns = 4"_s), 2);
    QCOMPARE(seriesOf(1, 2, 1), u"C2"_s);
    QCOMPARE(seriesOf(2, 1, 1), u"C2"_s);
    // The leading number counts the lines passed over, not the lines read: the line that was moved
    // takes no number, so the first one reported is "Riga 1".
    QCOMPARE(o.report.passedOverLines(),
             QStringList({u"Riga 1 (C2 1/2026 ditta 1 riga 4): la fattura FA ha già una riga con questo numero"_s,
                          u"Riga 2 (C2 2/2026 ditta 1 riga 1): nessuna fattura FA con questo numero"_s,
                          u"Riga 3 (C2 1/2026 ditta 2 riga 1): nessuna fattura FA con questo numero"_s}));
    // The headers are not touched.
    QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE codtipdoc = 'C2'"_s), 1);
}

// The run copies a title's cost to its price rows. Five price rows are read and three change: two
// for A1 and one for B2. The titles are matched on the whole code once trailing blanks are set
// aside.
void TestLis03Runs::correggoArticoli()
{
    insertRow(db(), u"articoli"_s, {{u"codart"_s, u"A1"_s}, {u"cofart"_s, qint64(50000)}});
    // A title stored padded to 15 characters, as the old editor wrote it.
    insertRow(db(), u"articoli"_s,
              {{u"codart"_s, u"B2             "_s}, {u"cofart"_s, qint64(70000)}});
    insertRow(db(), u"listini"_s, {{u"codlis"_s, u"01"_s}, {u"dsclistino"_s, u"Pubblico"_s}});
    insertRow(db(), u"listini"_s, {{u"codlis"_s, u"02"_s}, {u"dsclistino"_s, u"Scuole"_s}});
    priceRow(u"A1"_s, u"01"_s, 1);
    priceRow(u"A1"_s, u"02"_s, 2);      // one title in two lists: both costs
    priceRow(u"B2"_s, u"01"_s, 3);      // found without its trailing blanks
    priceRow(u"ZZ"_s, u"01"_s, 99);     // no such title: kept
    priceRow(u"A"_s, u"01"_s, 88);      // a code the title's begins with is another title
    const RunOutcome o = go(Titles::Maintenance::correggoArticoli);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 5);
    QCOMPARE(o.report.changed, 3);
    QCOMPARE(costOf(u"A1"_s, u"01"_s), 50000);
    QCOMPARE(costOf(u"A1"_s, u"02"_s), 50000);
    QCOMPARE(costOf(u"B2"_s, u"01"_s), 70000);
    QCOMPARE(costOf(u"ZZ"_s, u"01"_s), 99);
    QCOMPARE(costOf(u"A"_s, u"01"_s), 88);
}

void TestLis03Runs::aggiornaFatteKeepsSent()
{
    header(1, 1, u"FA"_s);
    header(1, 2, u"FA"_s, {{u"trxsta"_s, u"T"_s}});
    header(2, 1, u"FA"_s, {{u"trxsta"_s, u"N"_s}});
    header(1, 3, u"NC"_s, {{u"trxsta"_s, u"S"_s}});
    const RunOutcome o = go(aggiornaFatte);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 4);
    // All but the header marked "T" count as changed, including the one that held "S" already.
    // Company 2's header is among them although go() sets company 1, so the run is not limited to
    // the current company.
    QCOMPARE(o.report.changed, 3);
    QCOMPARE(text(u"SELECT trxsta FROM fatte WHERE codutente = 1 AND numero = 2"_s).trimmed(), u"T"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM fatte WHERE trxsta = 'S'"_s), 3);
}

void TestLis03Runs::clientiDisk()
{
    for (int c : {1, 42}) insertRow(db(), u"clienti"_s, {{u"codcliente"_s, c}, {u"disk"_s, u"N"_s}});
    const RunOutcome o = go(Titles::Maintenance::clientiDisk);
    QCOMPARE(o.state, RunOutcome::Done);
    QVERIFY(!o.report.buttonStays);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE disk = 'S'"_s), 2);
}

// An empty customer table is no failure: the outcome is Done, but buttonStays is set, the reverse
// of what clientiDisk() sees after a run that changed rows.
void TestLis03Runs::clientiDiskWithoutCustomers()
{
    const RunOutcome o = go(Titles::Maintenance::clientiDisk);
    QCOMPARE(o.state, RunOutcome::Done);
    QVERIFY(o.report.buttonStays);
    QCOMPARE(o.report.changed, 0);
}

void TestLis03Runs::threeRowsSteps_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Command4") << u"Command4"_s;
    QTest::newRow("Command5") << u"Command5"_s;
}

// One fixture serves both buttons: three invoice lines without an invoice and three price rows
// without a title. Nothing can be corrected, yet the bar still takes a step for each row, since
// the steps follow rows read and not rows changed.
void TestLis03Runs::threeRowsSteps()
{
    QFETCH(QString, button);
    insertRow(db(), u"listini"_s, {{u"codlis"_s, u"01"_s}, {u"dsclistino"_s, u"Pubblico"_s}});
    for (int i = 1; i <= 3; ++i) {
        line(1, i, u"C2"_s, 1);
        priceRow(u"T%1"_s.arg(i), u"01"_s, i);
    }
    QList<Currency> positions;
    QCOMPARE(go(lis03Run(button)->body, &positions).state, RunOutcome::Done);
    QStringList shown;
    for (const Currency& p : positions) shown.append(p.toPlainText());
    // The step is rounded once and then added up, so the rounding adds up too: 6666.6667 x 3 gives
    // 20000.0001, slightly past the total of 20000.
    QCOMPARE(shown, QStringList({u"6666.6667"_s, u"13333.3334"_s, u"20000.0001"_s}));
}

// --- A failure halfway ---------------------------------------------------------------------

void TestLis03Runs::failureLeavesEveryTable_data()
{
    // The columns say where to plant the failure: the table, the kind of statement, and a
    // condition on the new row. For "Command1" it is an INSERT, as the renewed variants reach
    // codean as inserted rows; the other runs are stopped at an UPDATE.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");
    // Each run stopped at a row after others were already written.
    QTest::newRow("Command1") << u"Command1"_s << u"codean"_s << u"INSERT"_s << u"NEW.colare = 'Z'"_s;
    QTest::newRow("Command4") << u"Command4"_s << u"fatmo"_s << u"UPDATE"_s << u"NEW.bns = 2"_s;
    QTest::newRow("Command5") << u"Command5"_s << u"listi01"_s << u"UPDATE"_s << u"NEW.codart = 'Z'"_s;
    QTest::newRow("Command6") << u"Command6"_s << u"fatte"_s << u"UPDATE"_s << u"NEW.numero = 2"_s;
    QTest::newRow("Command7") << u"Command7"_s << u"scadenze"_s << u"UPDATE"_s << u"NEW.codscadenza = 2"_s;
    QTest::newRow("Command8") << u"Command8"_s << u"movimenti"_s << u"UPDATE"_s << u"NEW.bns = 2"_s;
    QTest::newRow("Command9") << u"Command9"_s << u"fatte"_s << u"UPDATE"_s << u"NEW.numero = 2"_s;
    QTest::newRow("Command12") << u"Command12"_s << u"ordinif"_s << u"UPDATE"_s << u"NEW.bns = 2"_s;
    QTest::newRow("Command14") << u"Command14"_s << u"clienti"_s << u"UPDATE"_s << u"NEW.codcliente = 2"_s;
}

// Fills the tables that the listed runs work on with at least two rows apiece, stops the run at a
// later row, and compares the whole content before and after. The same run is then repeated
// without the failure.
void TestLis03Runs::failureLeavesEveryTable()
{
    QFETCH(QString, button);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, condition);
    insertRow(db(), u"listini"_s, {{u"codlis"_s, u"01"_s}, {u"dsclistino"_s, u"Pubblico"_s}});
    insertRow(db(), u"articoli"_s, {{u"codart"_s, u"Z"_s}, {u"cofart"_s, qint64(5)}});
    insertRow(db(), u"articoli"_s, {{u"codart"_s, u"Y"_s}, {u"cofart"_s, qint64(5)}});
    priceRow(u"Y"_s, u"01"_s, 1);
    priceRow(u"Z"_s, u"01"_s, 1);
    variant(u"100"_s, u"Y"_s);
    variant(u"101"_s, u"Z"_s);
    insertRow(db(), u"codeanvec"_s, {{u"eanare"_s, u"2000000000015"_s}, {u"eanvec"_s, u"9"_s}});
    for (int n : {1, 2}) {
        header(1, n, u"FA"_s);
        line(1, n, u"C2"_s, 1);
        line(1, 1, u"C2"_s, n + 1);
        insertRow(db(), u"clienti"_s, {{u"codcliente"_s, n}, {u"disk"_s, u"N"_s}});
        insertRow(db(), u"movimenti"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, n},
                                         {u"tipmov"_s, u"NO"_s}, {u"quantita"_s, qint64(2) * 10000},
                                         {u"prezzo"_s, qint64(3) * 10000}});
        insertRow(db(), u"testaof"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, n}, {u"codfor"_s, 7},
                                       {u"dscfornitore"_s, u"ALI"_s}});
        insertRow(db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, n}});
        // The due date and the pnota row added below carry the same year and number, 2026 and n,
        // and the same amount. Amounts are written as stored, times 10000, so 10 goes in as
        // 100000.
        insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, n}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s},
                                        {u"annopa"_s, 2026}, {u"numpa"_s, u"%1"_s.arg(n)}, {u"nrata"_s, 1},
                                        {u"importo"_s, qint64(10) * 10000}, {u"pagato"_s, u"No"_s}});
        insertRow(db(), u"pnota"_s, {{u"codutente"_s, 1}, {u"codpnota"_s, n}, {u"nriga"_s, 1}, {u"tipoiva"_s, u" "_s},
                                     {u"da"_s, u"A"_s}, {u"annopa"_s, 2026}, {u"numpa"_s, u"%1"_s.arg(n)},
                                     {u"importoa"_s, qint64(10) * 10000},
                                     {u"datare"_s, QDate(2026, 5, n)}});
    }
    // The run does change these rows when nothing stops it.
    const QStringList before = snapshot();
    injectFailure(db(), table, event, condition);
    const RunOutcome failed = go(lis03Run(button)->body);
    // Taken away before the first comparison. QCOMPARE leaves the function when it fails, and a
    // failure still planted in the table would then upset the tests that follow.
    removeFailure(db(), table);
    QCOMPARE(failed.state, RunOutcome::Failed);
    // What the server said goes to the daily log, never to the user.
    QVERIFY2(!failed.message.contains(u"guasto di prova"_s), qPrintable(failed.message));
    QVERIFY2(failed.detail.contains(u"guasto di prova"_s), qPrintable(failed.detail));
    QCOMPARE(snapshot(), before);
    // Without this second run an unchanged snapshot would prove little, because a run with nothing
    // to do also leaves the tables alone. It must succeed and write more than one row, so the
    // failure did come in the middle of real work.
    const RunOutcome done = go(lis03Run(button)->body);
    QCOMPARE(done.state, RunOutcome::Done);
    QVERIFY(done.report.changed + done.report.added > 1);
    QVERIFY(snapshot() != before);
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc file has to be
// included after it for the test to link.
QTEST_MAIN(TestLis03Runs)
#include "tst_lis03runs.moc"
