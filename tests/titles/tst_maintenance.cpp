// The archive maintenance runs as logic: the run frame (one transaction,
// refusals before any write, progress steps), the cover paths, the variant
// EAN codes, the corrections from text files, the publisher and distributor
// import, the title transfer and alignment, and the title-wide updates.

#include "app/schema.h"
#include "core/textconv.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "faults.h"
#include "testinstallation.h"
#include "workstations.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/maintenance/partyimport.h"
#include "titles/maintenance/textfixes.h"
#include "titles/maintenance/titletransfer.h"
#include "titles/maintenance/titlewide.h"
#include "titles/maintenance/variantean.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

// One installation serves the whole class, and init() resets the tables, the settings and the
// import folder before a test or data row. Tests of plain functions call them directly; tests of
// runs prepare titles with title() and input with file(), then pass the body to go(). What a run
// needs beyond its rows, such as the cover prefix or the address of another database, is set in
// settings_ beforehand.
class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { inst_.reset(); }

    void progress_data();
    void progress();
    void failureRollsBackEverything();
    void missingOrEmptyFileRefusesBeforeAnyWrite_data();
    void missingOrEmptyFileRefusesBeforeAnyWrite();
    void runTableFollowsThePanel();

    void percorsoRete_data();
    void percorsoRete();
    void coverRun();
    void coverRunRefusedWithoutPrefix();

    void ctrbar_data();
    void ctrbar();
    void ctrean_data();
    void ctrean();
    void elaboRenewsFailingCodes_data();
    void elaboRenewsFailingCodes();

    void codeAndValue_data();
    void codeAndValue();
    void codeValueRuns();
    void przpub_data();
    void przpub();
    void scontoRun();
    void costoRun();
    void typedAmounts_data();
    void typedAmounts();

    void tabRecord();
    void distributorImport();
    void distributorImportRefusedWhileReferenced();
    void publisherImport();
    void publisherNumbers_data();
    void publisherNumbers();
    void linkPublishers();

    void transfer();
    void transferAtTwoWorkstations();
    void transferRefusals();
    void alignment();

    void cogruSteps();
    void distribEmptied();

private:
    Database& db() { return inst_->db(); }
    // Runs one body in a bare entry, so no check or question of the panel applies. The two
    // optional lists collect the bar positions and the running counts in the order they are
    // reported; numerow_ keeps just the last value it is given. The callbacks hold the pointers,
    // so the lists must live until the call returns.
    RunOutcome go(const RunBody& body, QList<Currency>* positions = nullptr, QList<qint64>* counts = nullptr)
    {
        MaintenanceRun r;
        r.button = u"Test"_s;
        r.body = body;
        RunContext ctx{db(), schema_, inst_->paths(), settings_, QDate(2026, 5, 20),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }),
                       [counts](qint64 n) { if (counts) counts->append(n); }, [this](qint64 n) { numerow_ = n; },
                       {}, {}};
        return runMaintenance(r, ctx);
    }
    // Writes an input file where the run will look for it: the Windows path is mapped into the
    // installation's own directories. An existing file is replaced. The text is stored as
    // Windows-1252, so a fixture may use only characters of that set.
    void file(const QString& windowsPath, const QString& text)
    {
        const QString path = inst_->paths().map(windowsPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(toWindows1252(text));
    }
    // Adds a title with a description made from its code. A column given in "more" replaces the
    // default, because inserting an existing key overwrites it.
    void title(const QString& code, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codart"_s, code}, {u"desart"_s, u"Titolo "_s + code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"articoli"_s, v);
    }
    // The column name is pasted into the SQL text, so it has to be a literal from the tests. The
    // code is bound as a value, which lets codes with an apostrophe such as "L'ERMA1" through.
    // RTRIM finds a code stored with padding, provided the one asked for has no trailing blanks.
    QVariant field(const QString& code, const QString& column)
    {
        return scalar(db(), u"SELECT %1 FROM articoli WHERE RTRIM(codart) = :c"_s.arg(column), {{u"c"_s, code}});
    }
    QString text(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v).toString(); }

    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
    CompanySettings settings_;
    // The last value given to the row-number callback. scontoRun() reads it to learn how many
    // lines of the file were gone through.
    qint64 numerow_ = 0;
};

void TestMaintenance::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    // The reason is empty when the installation is usable. A skip at this point keeps QTestLib
    // from running any test of the class.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

void TestMaintenance::init()
{
    for (const QString& t : {u"articoli"_s, u"codean"_s, u"codeanvec"_s, u"editori"_s, u"distributori"_s})
        run(db(), u"DELETE FROM "_s + t);
    // Fresh settings matter as much as empty tables: coverRunRefusedWithoutPrefix() depends on no
    // cover prefix being left over from coverRun().
    settings_ = CompanySettings();
    numerow_ = 0;
    // Removes the input files of earlier tests. Otherwise the "missing" case would find an
    // editori.txt that another test had written.
    QDir(inst_->paths().map(u"c:\\kv"_s)).removeRecursively();
}

// --- The run frame -------------------------------------------------------------

void TestMaintenance::progress_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("last");
    // 1000 / 3 is kept to four decimals, 333.3333, and three such steps add up to 999.9999. The
    // bar may stop just short of its total, and in the case of 20000 just past it.
    QTest::newRow("three publishers") << qint64(1000) << qint64(3) << u"333.3333"_s << u"999.9999"_s;
    QTest::newRow("one publisher") << qint64(1000) << qint64(1) << u"1000"_s << u"1000"_s;
    QTest::newRow("three rows of 20000") << qint64(20000) << qint64(3) << u"6666.6667"_s << u"20000.0001"_s;
    // A single step of 30000 is shown as 22000: the position is held at that limit while step()
    // itself still reports the full value.
    QTest::newRow("never past the bar") << qint64(30000) << qint64(1) << u"30000"_s << u"22000"_s;
}

void TestMaintenance::progress()
{
    QFETCH(qint64, total);
    QFETCH(qint64, rows);
    QFETCH(QString, step);
    QFETCH(QString, last);
    QList<Currency> shown;
    RunProgress p([&shown](Currency c) { shown.append(c); });
    p.start(total, rows);
    QCOMPARE(p.step().toPlainText(), step);
    // One call for several rows still reports a position per row, which is why the list must have
    // as many entries as there are rows.
    p.advance(rows);
    QCOMPARE(shown.size(), int(rows));
    QCOMPARE(shown.last().toPlainText(), last);
}

// Three titles are changed from a file and the third one fails, when the first two have already
// been written. All three must keep their old author, and the same run must then succeed on the
// same connection.
void TestMaintenance::failureRollsBackEverything()
{
    title(u"A"_s, {{u"autore"_s, u"Vecchio"_s}});
    title(u"B"_s, {{u"autore"_s, u"Vecchio"_s}});
    title(u"C"_s, {{u"autore"_s, u"Vecchio"_s}});
    file(u"c:\\kv\\autore.txt"_s, u"A\tNuovo A\r\nB\tNuovo B\r\nC\tNuovo C\r\n"_s);
    // The condition uses LIKE with a wildcard because the run pads the author to 35 characters; an
    // exact comparison with 'Nuovo C' could miss the row.
    injectFailure(db(), u"articoli"_s, u"UPDATE"_s, u"NEW.autore LIKE 'Nuovo C%'"_s);
    const RunOutcome o = go(autore);
    // Lifted before any comparison, since a failed QCOMPARE returns at once and would leave the
    // table broken for later tests.
    removeFailure(db(), u"articoli"_s);
    QCOMPARE(o.state, RunOutcome::Failed);
    QVERIFY(!o.committed);
    // What the server said goes to the daily log, never to the user.
    QVERIFY2(!o.message.contains(u"guasto di prova"_s), qPrintable(o.message));
    QVERIFY2(o.detail.contains(u"guasto di prova"_s), qPrintable(o.detail));
    QVERIFY(outcomeText(o).startsWith(u"Elaborazione annullata, nessun dato modificato: "_s));
    for (const QString& code : {u"A"_s, u"B"_s, u"C"_s}) QCOMPARE(field(code, u"autore"_s).toString(), u"Vecchio"_s);
    // The connection is usable again afterwards (PostgreSQL after an error).
    QCOMPARE(go(autore).state, RunOutcome::Done);
    QCOMPARE(field(u"C"_s, u"autore"_s).toString().trimmed(), u"Nuovo C"_s);
}

void TestMaintenance::missingOrEmptyFileRefusesBeforeAnyWrite_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false << QString() << u"non trovato"_s;
    QTest::newRow("empty") << true << QString() << u"è vuoto"_s;
}

// The distributor run replaces the whole table, so a missing or empty file must be noticed before
// the old rows are deleted. Distributor 7 stands for those rows and has to survive.
void TestMaintenance::missingOrEmptyFileRefusesBeforeAnyWrite()
{
    QFETCH(bool, present);
    QFETCH(QString, contents);
    QFETCH(QString, message);
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 7}, {u"dscdistrib"_s, u"VECCHIO"_s}});
    if (present) file(u"c:\\kv\\editori.txt"_s, contents);
    const RunOutcome o = go(distributori);
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(message), qPrintable(o.message));
    QCOMPARE(text(u"SELECT dscdistrib FROM distributori WHERE coddistrib = 7"_s), u"VECCHIO"_s);
}

// Checks that the table of runs and the arrangement in frames agree: 37 entries in button order,
// and every button placed in exactly one frame.
void TestMaintenance::runTableFollowsThePanel()
{
    QCOMPARE(lis03aRuns().size(), 37);
    for (int n = 1; n <= 37; ++n) QCOMPARE(lis03aRuns().at(n - 1).button, u"Command"_s + QString::number(n));
    // A total of 37 alone could hide one button listed twice and another left out. Removing
    // duplicates and counting 37 again excludes that.
    QStringList all = frameOrder(Frame::TuttiITesti) + frameOrder(Frame::Trasferimento) + frameOrder(Frame::Outside);
    QCOMPARE(all.size(), 37);
    all.removeDuplicates();
    QCOMPARE(all.size(), 37);
    for (const QString& b : frameOrder(Frame::TuttiITesti)) QCOMPARE(lis03aRun(b)->frame, Frame::TuttiITesti);
    for (const QString& b : frameOrder(Frame::Trasferimento)) QCOMPARE(lis03aRun(b)->frame, Frame::Trasferimento);
    QCOMPARE(lis03aRun(u"Command35"_s)->caption, u"Sistema Giacenze "_s);
    // Command16 and Command19 exist on the panel but do nothing. The loop below passes over
    // entries without a body for the same reason: there is no write to ask about.
    QVERIFY(lis03aRun(u"Command16"_s)->inert());
    QVERIFY(lis03aRun(u"Command19"_s)->inert());
    // Every run that writes asks first, counting what it would change, No
    // the default (tst_maintenanceasks answers each one).
    for (const MaintenanceRun& r : lis03aRuns()) {
        if (!r.body) continue;
        QVERIFY2(r.ask, qPrintable(r.button));
        QCOMPARE(r.questionStyle, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
    }
}

// --- Cover paths -------------------------------------------------------------------

void TestMaintenance::percorsoRete_data()
{
    QTest::addColumn<QString>("copertina");
    QTest::addColumn<QString>("atteso");
    // One backslash and 149 letters, 150 characters in all. With it the last row shows that the
    // result is not cut when the prefix is longer than the "C:" it replaces.
    const QString rest150 = u"\\"_s + QString(149, u'x');
    QTest::newRow("C:\\x") << u"C:\\x"_s << u"\\\\srv\\x"_s;
    // The prefix takes the place of the two characters "C:" and nothing is added, so a bare drive
    // gives the bare share without a closing backslash.
    QTest::newRow("C: alone") << u"C:"_s << u"\\\\srv"_s;
    // The comparison is exact: a lower-case drive letter is left as it is, and coverRun() expects
    // the same of the run.
    QTest::newRow("lower case c:") << u"c:\\x"_s << u"c:\\x"_s;
    QTest::newRow("D:") << u"D:\\x"_s << u"D:\\x"_s;
    QTest::newRow("share") << u"\\\\srv\\x"_s << u"\\\\srv\\x"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one character") << u"C"_s << u"C"_s;
    QTest::newRow("150 characters kept") << u"C:"_s + rest150 << u"\\\\srv"_s + rest150;
}

void TestMaintenance::percorsoRete()
{
    QFETCH(QString, copertina);
    QFETCH(QString, atteso);
    QCOMPARE(Titles::Maintenance::percorsoRete(copertina, u"\\\\srv"_s), atteso);
}

// Four titles are read and two change. A and D begin with "C:"; B has the lower-case letter and C
// has no cover at all.
void TestMaintenance::coverRun()
{
    title(u"A"_s, {{u"copertina"_s, u"C:\\cop\\a.jpg"_s}});
    title(u"B"_s, {{u"copertina"_s, u"c:\\cop\\b.jpg"_s}});
    // A null of type string, so that the column holds NULL and not an empty text. The run must
    // leave it NULL.
    title(u"C"_s, {{u"copertina"_s, QVariant(QMetaType::fromType<QString>())}});
    // No backslash follows the drive here. The run puts none in either, so the expected path joins
    // the server name directly to the letters.
    title(u"D"_s, {{u"copertina"_s, u"C:"_s + QString(150, u'y')}});
    settings_.prefisso_rete_copertine = u"\\\\server"_s;
    const RunOutcome o = go(percorsiCopertine);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 4);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(field(u"A"_s, u"copertina"_s).toString(), u"\\\\server\\cop\\a.jpg"_s);
    QCOMPARE(field(u"B"_s, u"copertina"_s).toString(), u"c:\\cop\\b.jpg"_s);
    QVERIFY(field(u"C"_s, u"copertina"_s).isNull());
    QCOMPARE(field(u"D"_s, u"copertina"_s).toString(), u"\\\\server"_s + QString(150, u'y'));
}

// init() has just replaced the settings, so there is no prefix to put in front. The run has to
// refuse: going on would strip "C:" from the paths and put nothing in its place.
void TestMaintenance::coverRunRefusedWithoutPrefix()
{
    title(u"A"_s, {{u"copertina"_s, u"C:\\a.jpg"_s}});
    const RunOutcome o = go(percorsiCopertine);
    QCOMPARE(o.state, RunOutcome::Refused);
    QCOMPARE(field(u"A"_s, u"copertina"_s).toString(), u"C:\\a.jpg"_s);
}

// --- Variant EAN codes -----------------------------------------------------------------

void TestMaintenance::ctrbar_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("passes");
    // The digits before the last are weighed 1 and 3 in turn: 28 + 25 x 3 = 103, and 7 more reach
    // 110. The final 7 passes, and the 6 of the next row does not.
    QTest::newRow("8001234567897") << u"8001234567897"_s << true;
    QTest::newRow("8001234567896") << u"8001234567896"_s << false;
    // The A is taken as a 9: 1 + 1 x 3 + 9 = 13, and 7 more reach 20, so the final 7 passes.
    QTest::newRow("letter counts 9") << u"11A0000000007"_s << true;
    QTest::newRow("in-house code kept") << u"2000000000015"_s << true;
    QTest::newRow("in-house code, wrong digit") << u"2000000000016"_s << false;
    // The weight 3 belongs to the digit next to the check digit. From there leftwards 21 + 6 + 15
    // + 4 + 9 + 2 + 3 = 60, so the check digit is 0. Starting with weight 1 at the left, as suits
    // thirteen digits, would give 52 and ask for an 8.
    QTest::newRow("EAN-8 weighed from the right") << u"12345670"_s << true;
    QTest::newRow("EAN-8 wrong") << u"12345671"_s << false;
    QTest::newRow("UPC-12") << u"036000291452"_s << true;
    // Codes come padded from a fixed-width column. The blanks are dropped before weighing,
    // otherwise the last blank would be taken for the check digit.
    QTest::newRow("blank filled") << u"12345670     "_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QString(13, u' ') << false;
    // A single character leaves nothing to weigh in front of the check digit, so it is refused
    // although a sum of 0 would match it.
    QTest::newRow("one character") << u"0"_s << false;
    // The sum is 0 and the check digit 0 would agree with it, so the arithmetic alone lets this
    // through; it has to be refused separately.
    QTest::newRow("all zeros") << u"0000000000000"_s << false;
}

void TestMaintenance::ctrbar()
{
    QFETCH(QString, code);
    QFETCH(bool, passes);
    QCOMPARE(Titles::Maintenance::ctrbar(code), passes);
}

void TestMaintenance::ctrean_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("code");
    // A short number is filled with zeros to eleven digits behind a leading 2, then gets its check
    // digit: 2 + 1 x 3 = 5, and 5 more reach 10. For 12345 the sum is 35, which again asks for a
    // 5.
    QTest::newRow("1") << u"1"_s << u"2000000000015"_s;
    QTest::newRow("12345") << u"12345"_s << u"2000000123455"_s;
    // Twelve characters are taken as they are, with no leading 2 put in front. The sum 7 + 1 x 3 =
    // 10 needs nothing more, so the check digit is 0 and not 10.
    QTest::newRow("twelve characters") << u"700000000001"_s << u"7000000000010"_s;
}

void TestMaintenance::ctrean()
{
    QFETCH(QString, given);
    QFETCH(QString, code);
    QCOMPARE(Titles::Maintenance::ctrean(given), code);
}

void TestMaintenance::elaboRenewsFailingCodes_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QStringList>("renewed");
    QTest::newRow("two failing codes") << QStringList() << QStringList{u"2000000000015"_s, u"2000000000022"_s};
    // With the first in-house code already held by another variant, both renewed codes move on by
    // one: counters 2 and 3 are used in place of 1 and 2.
    QTest::newRow("a taken code skipped") << QStringList{u"2000000000015"_s}
                                          << QStringList{u"2000000000022"_s, u"2000000000039"_s};
}

// Follows a full renewal: what changes in codean, what the work table remembers, and that a second
// run finds nothing left to do. The expected counts are 3 plus the held codes, so they fit both
// data rows.
void TestMaintenance::elaboRenewsFailingCodes()
{
    QFETCH(QStringList, held);
    QFETCH(QStringList, renewed);
    title(u"ART"_s);
    auto variant = [this](const QString& ean, const QString& colour) {
        insertRow(db(), u"codean"_s,
                  {{u"eanare"_s, ean}, {u"codare"_s, u"ART"_s}, {u"colare"_s, colour}, {u"egia"_s, 4},
                   {u"neti"_s, 0}, {u"flagean"_s, u"N"_s}});
    };
    // The order of the codes as text decides who is served first: "100" comes before
    // "8001234567896", so ROSSO gets the first free code and VERDE the next.
    variant(u"100"_s, u"ROSSO"_s);                 // fails
    variant(u"8001234567896"_s, u"VERDE"_s);       // fails
    variant(u"8001234567897"_s, u"BLU"_s);         // passes
    for (const QString& h : held) variant(h, u"GIALLO"_s);
    // A leftover from an earlier run. It must be gone afterwards, otherwise the count of the work
    // table would be one too high.
    insertRow(db(), u"codeanvec"_s, {{u"eanare"_s, u"VECCHIA"_s}});
    const RunOutcome o = go(elabo);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(o.report.read, 3 + held.size());
    auto codeOf = [this](const QString& colour) {
        return text(u"SELECT eanare FROM codean WHERE colare = :c"_s, {{u"c"_s, colour}}).trimmed();
    };
    QCOMPARE(codeOf(u"ROSSO"_s), renewed.at(0));
    QCOMPARE(codeOf(u"VERDE"_s), renewed.at(1));
    QCOMPARE(codeOf(u"BLU"_s), u"8001234567897"_s);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM codean"_s).toInt(), 3 + held.size());
    // The variants that keep their code are marked as well, so all rows have neti 1 and flagean
    // "S". egia stays at the 4 it was given: the renewal does not lose the other columns.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM codean WHERE neti = 1 AND flagean = 'S' AND egia = 4"_s).toInt(),
             3 + held.size());
    // The work table keeps each variant with its former code; the old rows went.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM codeanvec"_s).toInt(), 3 + held.size());
    QCOMPARE(text(u"SELECT eanvec FROM codeanvec WHERE colare = 'VERDE'"_s).trimmed(), u"8001234567896"_s);
    QCOMPARE(text(u"SELECT eanare FROM codeanvec WHERE colare = 'ROSSO'"_s).trimmed(), renewed.at(0));
    // A second run keeps every code: the in-house codes pass.
    QCOMPARE(go(elabo).report.changed, 0);
    QCOMPARE(codeOf(u"ROSSO"_s), renewed.at(0));
}

// --- Corrections from text files ---------------------------------------------------------

void TestMaintenance::codeAndValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    // The tab may stand at the 13th character at the latest, which limits a code to twelve
    // characters. This code has thirteen, so its tab is at 14 and the line yields nothing, while
    // the next row with twelve is accepted.
    QTest::newRow("tab at 14") << u"9788800000001\tX"_s << 1 << false << QString() << QString();
    QTest::newRow("tab at 13") << u"978880000000\tX"_s << 1 << true << u"978880000000"_s << u"X"_s;
    // An empty value is still a value: it is filled with blanks to the width asked for, here one
    // blank.
    QTest::newRow("ends at the tab") << u"A1\t"_s << 1 << true << u"A1"_s << u" "_s;
    QTest::newRow("no tab") << u"A1 X"_s << 1 << false << QString() << QString();
    // The value is brought to exactly the given width, 10 characters plus 25 blanks here, and the
    // next row cuts 40 down to 35.
    QTest::newRow("10 -> 35") << u"A1\tRossi Mari"_s << 35 << true << u"A1"_s << u"Rossi Mari"_s + QString(25, u' ');
    QTest::newRow("40 -> 35") << u"A1\t"_s + QString(40, u'z') << 35 << true << u"A1"_s << QString(35, u'z');
}

void TestMaintenance::codeAndValue()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(bool, found);
    QFETCH(QString, code);
    QFETCH(QString, value);
    const auto cv = Titles::Maintenance::codeAndValue(line, width);
    QCOMPARE(cv.has_value(), found);
    // For a line without code and value there is nothing further to compare, and reading cv would
    // be invalid.
    if (!cv) return;
    QCOMPARE(cv->code, code);
    QCOMPARE(cv->value, value);
}

// Runs three of the file corrections with different widths: 35 for the author, 50 for the
// distributor, 1 for the situation. The files end their lines in both ways, with and without a
// carriage return, and neither may end up in the stored value.
void TestMaintenance::codeValueRuns()
{
    title(u"A1"_s);
    title(u"L'ERMA1"_s);
    // This title exists, yet its line is passed over: the code has thirteen characters and the tab
    // stands too far right. That separates the bad line from the title that is not found.
    title(u"9788800000001"_s);
    file(u"c:\\kv\\autore.txt"_s, u"A1\tRossi Mari\r\nL'ERMA1\tBianchi\r\n9788800000001\tVerdi\r\nNONCE\tNeri\r\n"_s);
    RunOutcome o = go(autore);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 4);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(o.report.passedOver.size(), 2);
    // Passed-over lines are reported with their number in the file, counted from 1, so a user can
    // find them there.
    QCOMPARE(o.report.passedOver.at(0).line, 3);   // the tab at 14
    QCOMPARE(o.report.passedOver.at(1).line, 4);
    QCOMPARE(o.report.passedOver.at(1).reason, u"titolo non trovato"_s);
    QCOMPARE(field(u"A1"_s, u"autore"_s).toString(), u"Rossi Mari"_s + QString(25, u' '));
    QCOMPARE(field(u"L'ERMA1"_s, u"autore"_s).toString().trimmed(), u"Bianchi"_s);
    QVERIFY(field(u"9788800000001"_s, u"autore"_s).isNull());

    file(u"c:\\kv\\distributore.txt"_s, u"A1\tMESSAGGERIE\n"_s);
    QCOMPARE(go(distributore).state, RunOutcome::Done);
    QCOMPARE(field(u"A1"_s, u"distrib"_s).toString(), u"MESSAGGERIE"_s + QString(39, u' '));

    // A1 has nothing after the tab. The run stores one blank for it and does not pass the line
    // over.
    file(u"c:\\kv\\situazione.txt"_s, u"A1\t\nL'ERMA1\tE\n"_s);
    QCOMPARE(go(situazione).state, RunOutcome::Done);
    QCOMPARE(field(u"A1"_s, u"situazione"_s).toString(), u" "_s);
    QCOMPARE(field(u"L'ERMA1"_s, u"situazione"_s).toString(), u"E"_s);
}

void TestMaintenance::przpub_data()
{
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<QString>("przpub");
    // The discounted price is then rounded up. Above 10 it goes to the next half: 12.20 gives
    // 12.50 and 12.70 gives 13. Below 10 the rows show small fractions left alone, 8.30 and 8.305,
    // while 9.90 rises to 10.
    QTest::newRow("9,90 at 0%") << u"9,90"_s << u"0"_s << u"10"_s;
    QTest::newRow("12,20 at 0%") << u"12,20"_s << u"0"_s << u"12.5"_s;
    QTest::newRow("12,70 at 0%") << u"12,70"_s << u"0"_s << u"13"_s;
    QTest::newRow("8,30 stays") << u"8,30"_s << u"0"_s << u"8.3"_s;
    QTest::newRow("8,50 stays") << u"8,50"_s << u"0"_s << u"8.5"_s;
    QTest::newRow("8,305 stays") << u"8,305"_s << u"0"_s << u"8.305"_s;
    // A full discount would make the price 0; the cover price is given in its place.
    QTest::newRow("100% gives the cover price") << u"12,00"_s << u"100"_s << u"12"_s;
    QTest::newRow("20% of 15,00") << u"15,00"_s << u"20"_s << u"12"_s;
    // 10,00 less 4% is 9.60, which rises to 9.80. The next row gives 9.50 and stays, so a price
    // exactly on the half is not moved.
    QTest::newRow("4% of 10,00: up to .80") << u"10,00"_s << u"4"_s << u"9.8"_s;
    QTest::newRow("5% of 10,00: on .50, stays") << u"10,00"_s << u"5"_s << u"9.5"_s;
}

void TestMaintenance::przpub()
{
    QFETCH(QString, prezzo);
    QFETCH(QString, sconto);
    QFETCH(QString, przpub);
    // The optionals are opened without a test, so an amount in the table that cannot be parsed
    // would be a mistake in the fixture. Amounts go in with a comma and toPlainText() answers with
    // a point.
    QCOMPARE(przpubScontato(*Currency::parse(prezzo), *Currency::parse(sconto)).toPlainText(), przpub);
}

void TestMaintenance::scontoRun()
{
    title(u"A1"_s, {{u"prezzo"_s, Currency::fromDouble(9.90).units()}});
    title(u"L'E"_s, {{u"prezzo"_s, Currency::fromDouble(12.20).units()}});
    title(u"B1"_s, {{u"prezzo"_s, Currency::fromDouble(20).units()}, {u"sconto"_s, 3.0}});
    // Six lines: a heading, two good ones, one with no discount, one for an unknown title, and one
    // without a code. The apostrophe in L'E shows that the code does not break the statement.
    file(u"c:\\kv\\sconto.txt"_s,
         u"CODICE\tSCONTO\nA1\t0\nL'E\t10\nB1\t\nNONCE\t5\n\tfree\n"_s);
    const RunOutcome o = go(sconto);
    QCOMPARE(o.state, RunOutcome::Done);
    // All six lines are counted, the heading and the bad ones included. Two changed and four
    // passed over account for them.
    QCOMPARE(numerow_, 6);
    QCOMPARE(o.report.changed, 2);
    QCOMPARE(o.report.passedOver.size(), 4);
    QCOMPARE(o.report.passedOver.at(0).reason, u"intestazione"_s);
    QVERIFY(o.report.passedOver.at(1).reason.startsWith(u"sconto non valido"_s));
    QCOMPARE(o.report.passedOver.at(1).line, 4);
    // A discount of 0 still recalculates the price to the public: 9,90 is rounded up to 10.
    QCOMPARE(field(u"A1"_s, u"przpub"_s).toLongLong(), Currency::fromWhole(10).units());
    QCOMPARE(field(u"A1"_s, u"sconto"_s).toDouble(), 0.0);
    // 12,20 less 10% is 10,98: above 10, up to 11,00.
    QCOMPARE(field(u"L'E"_s, u"przpub"_s).toLongLong(), Currency::fromWhole(11).units());
    QCOMPARE(field(u"L'E"_s, u"sconto"_s).toDouble(), 10.0);
    QCOMPARE(field(u"B1"_s, u"sconto"_s).toDouble(), 3.0);
}

void TestMaintenance::costoRun()
{
    title(u"A1"_s);
    title(u"B1"_s, {{u"costo"_s, Currency::fromWhole(3).units()}});
    // The blanks after A1 are part of the field and must not stop the title from being found.
    // "abc" is no amount and ZZ no title, so two lines are passed over.
    file(u"c:\\kv\\sielte.txt"_s, u"A1  \t12,50\r\nB1\tabc\r\nZZ\t1\r\n"_s);
    const RunOutcome o = go(costo);
    QCOMPARE(o.report.changed, 1);
    QCOMPARE(o.report.passedOver.size(), 2);
    QCOMPARE(field(u"A1"_s, u"costo"_s).toLongLong(), Currency::fromDouble(12.5).units());
    QCOMPARE(field(u"B1"_s, u"costo"_s).toLongLong(), Currency::fromWhole(3).units());
}

void TestMaintenance::typedAmounts_data()
{
    // The amount a line carries, written with a decimal point or in the
    // Italian way; what is stored, or the line passed over (nothing stored).
    QTest::addColumn<bool>("discount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // empty: passed over
    QTest::addColumn<QString>("reason");   // why it is passed over
    QTest::newRow("cost 12.50") << false << u"12.50"_s << u"12,5"_s << QString();
    QTest::newRow("cost 12.5") << false << u"12.5"_s << u"12,5"_s << QString();
    QTest::newRow("cost 12,50") << false << u"12,50"_s << u"12,5"_s << QString();
    // A point followed by three digits separates thousands, so this is 1250, while in 12.50 and
    // 12.5 the point is the decimal sign. A cost with three decimals written with a point would be
    // read a thousand times larger.
    QTest::newRow("cost 1.250") << false << u"1.250"_s << u"1250"_s << QString();
    QTest::newRow("cost 1.250,00") << false << u"1.250,00"_s << u"1250"_s << QString();
    // Zero is an amount and is stored. The table marks a line to be passed over with an empty
    // "stored", so "0" must be written out here.
    QTest::newRow("cost 0") << false << u"0"_s << u"0"_s << QString();
    QTest::newRow("cost -3.00") << false << u"-3.00"_s << QString() << u"costo non valido \"-3.00\" (negativo)"_s;
    QTest::newRow("cost -0,01") << false << u"-0,01"_s << QString() << u"costo non valido \"-0,01\" (negativo)"_s;
    QTest::newRow("cost 12,5EUR") << false << u"12,5EUR"_s << QString() << u"costo non valido \"12,5EUR\" (non numerico)"_s;
    QTest::newRow("cost 1.2.3") << false << u"1.2.3"_s << QString() << u"costo non valido \"1.2.3\" (non numerico)"_s;
    QTest::newRow("cost past money") << false << u"99999999999999"_s << QString()
                                     << u"costo non valido \"99999999999999\" (fuori misura)"_s;
    // The no-break space, common in text copied from other programs, is ignored; an ordinary
    // numeric conversion might refuse it.
    QTest::newRow("cost with a no-break space") << false << u"\u00a012,50"_s << u"12,5"_s << QString();
    QTest::newRow("cost empty") << false << QString() << QString() << u"costo non valido \"\" (vuoto)"_s;
    QTest::newRow("discount 12.5") << true << u"12.5"_s << u"12,5"_s << QString();
    QTest::newRow("discount 12,5") << true << u"12,5"_s << u"12,5"_s << QString();
    // 100 is the last discount accepted; 150 in the next row is out of range.
    QTest::newRow("discount 100") << true << u"100"_s << u"100"_s << QString();
    QTest::newRow("discount 150") << true << u"150"_s << QString() << u"sconto non valido \"150\" (fuori misura)"_s;
    QTest::newRow("discount -5") << true << u"-5"_s << QString() << u"sconto non valido \"-5\" (negativo)"_s;
    QTest::newRow("discount letters") << true << u"abc"_s << QString() << u"sconto non valido \"abc\" (non numerico)"_s;
    QTest::newRow("discount empty") << true << QString() << QString() << u"sconto non valido \"\" (vuoto)"_s;
}

// One title and a file of one line, taken by the discount or by the cost run. The title starts
// with values of its own, so a line that is passed over can be told from one that stored 0.
void TestMaintenance::typedAmounts()
{
    QFETCH(bool, discount);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    title(u"A1"_s, {{u"prezzo"_s, Currency::fromWhole(20).units()}, {u"przpub"_s, Currency::fromWhole(20).units()},
                    {u"sconto"_s, 3.0}, {u"costo"_s, Currency::fromWhole(3).units()}});
    file(discount ? u"c:\\kv\\sconto.txt"_s : u"c:\\kv\\sielte.txt"_s, u"A1\t"_s + typed + u"\r\n"_s);
    const RunOutcome o = go(discount ? sconto : costo);
    QCOMPARE(o.state, RunOutcome::Done);
    const QVariant now = field(u"A1"_s, discount ? u"sconto"_s : u"costo"_s);
    // For a refused line the test checks the count, the exact reason and that the old figures
    // stand: discount 3 or cost 3, and the price to the public still 20.
    if (stored.isEmpty()) {
        QCOMPARE(o.report.changed, 0);
        QCOMPARE(o.report.passedOver.size(), 1);
        QCOMPARE(o.report.passedOver.at(0).line, 1);
        QCOMPARE(o.report.passedOver.at(0).reason, reason);
        if (discount)
            QCOMPARE(now.toDouble(), 3.0);
        else
            QCOMPARE(now.toLongLong(), Currency::fromWhole(3).units());
        QCOMPARE(field(u"A1"_s, u"przpub"_s).toLongLong(), Currency::fromWhole(20).units());
        return;
    }
    QCOMPARE(o.report.changed, 1);
    QVERIFY(o.report.passedOver.isEmpty());
    const Currency want = *Currency::parse(stored);
    // The discount is stored as a floating-point number and the cost as whole currency units, so
    // the two columns are compared differently.
    if (discount) {
        QCOMPARE(now.toDouble(), want.toDouble());
        // 20,00 less the discount, never below nothing.
        QVERIFY(field(u"A1"_s, u"przpub"_s).toLongLong() >= 0);
    } else {
        QCOMPARE(now.toLongLong(), want.units());
    }
}

// --- Publishers and distributors ---------------------------------------------------------

void TestMaintenance::tabRecord()
{
    // Fields are counted from 1 and a field exists only up to the tab that closes it. The third is
    // empty because two tabs meet; the fourth has text, but no tab after it, and reads as empty.
    const TabRecord r(u"Nome\tVia Roma 1\t\t0612345"_s);
    QCOMPARE(r.field(1), u"Nome"_s);
    QCOMPARE(r.field(2), u"Via Roma 1"_s);
    QCOMPARE(r.field(3), QString());
    QCOMPARE(r.field(4), QString());   // no tab after it
    // after(7, 3) takes up to three characters following the seventh tab, without needing a tab at
    // the end: "30 x" gives "30 ". With fewer than seven tabs the answer is empty.
    QCOMPARE(TabRecord(u"a\tb\tc\td\te\tf\tg\t30 x"_s).after(7, 3), u"30 "_s);
    QCOMPARE(TabRecord(u"a\tb"_s).after(7, 3), QString());
}

// The import replaces the whole table: one old row goes and three come in. The first line is taken
// as a distributor like the others, even though it reads like a heading.
void TestMaintenance::distributorImport()
{
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 9}, {u"dscdistrib"_s, u"VECCHIO"_s}});
    file(u"c:\\kv\\editori.txt"_s, u"NOME\tINDIRIZZO\t\n"
                                   "MESSAGGERIE\tVia Verdi 3\t0211111\t0222222\n"
                                   "\tsenza nome\t\n"
                                   "ALI\tVia Po 2\t0233333\t0244444\t\n"_s);
    const RunOutcome o = go(distributori);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.deleted, 1);
    QCOMPARE(o.report.added, 3);
    QCOMPARE(o.report.passedOver.size(), 1);
    QStringList rows;
    Query q = run(db(), u"SELECT coddistrib, dscdistrib, indirizzo, telefono1, fax, cap, codpagamento "
                        "FROM distributori ORDER BY coddistrib"_s);
    while (q.next())
        rows.append(QStringList{q.text(u"coddistrib"_s), q.text(u"dscdistrib"_s), q.text(u"indirizzo"_s),
                                q.text(u"telefono1"_s), q.text(u"fax"_s), q.text(u"cap"_s),
                                q.text(u"codpagamento"_s)}
                        .join(u'|'));
    // The code is the number of the line in the file, so the nameless third line leaves a gap
    // between 2 and 4. MESSAGGERIE has no fax because no tab follows its last number, while ALI's
    // line ends with one.
    QCOMPARE(rows, (QStringList{u"1|NOME|INDIRIZZO||||1"_s, u"2|MESSAGGERIE|Via Verdi 3|0211111|||1"_s,
                                u"4|ALI|Via Po 2|0233333|0244444||1"_s}));
}

// Replacing the table would leave the publisher pointing at a distributor that is gone. The run
// refuses before deleting, names the distributor and the table that uses it, and keeps the one row
// as it was.
void TestMaintenance::distributorImportRefusedWhileReferenced()
{
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 3}, {u"dscdistrib"_s, u"USATO"_s}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"ED"_s}, {u"coddistrib"_s, 3}});
    file(u"c:\\kv\\editori.txt"_s, u"NUOVO\tVia\t\n"_s);
    const RunOutcome o = go(distributori);
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(u"3 USATO"_s) && o.message.contains(u"editori"_s), qPrintable(o.message));
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM distributori"_s).toInt(), 1);
}

// Publishers are found by name and updated from a file with the discount second, the distributor
// third, the address fourth, the fax sixth and the payment terms after the seventh tab. Each
// publisher starts with discount 7 and terms 9, so untouched rows can be recognised.
void TestMaintenance::publisherImport()
{
    int code = 0;
    // The codes follow the order of the names, 1 to 6, so the two publishers called GAMMA are 5
    // and 6.
    for (const QString& name : {u"ALFA"_s, u"BETA"_s, u"L'Erma"_s, u"EDITORIALE"_s, u"GAMMA"_s, u"GAMMA"_s})
        insertRow(db(), u"editori"_s, {{u"codeditore"_s, ++code}, {u"dsceditore"_s, name}, {u"sconto"_s, 7.0},
                                      {u"codpagamento"_s, 9}});
    // Sixty letters for a column of fifty: the name must be cut, while shorter distributor names
    // are filled with blanks to the same fifty.
    const QString longName = QString(60, u'D');
    file(u"c:\\kv\\editori.txt"_s,
         u"ALFA\t12,5\tMESSAGGERIE\tVia Roma 1\tx\t06111\ty\t30 \n"
         "BETA\t12.5\t%1\tVia Po\t\t\t\t2\n"
         "L'Erma\t\tDISTRIBUTORE VENTI CH\t\t\t\t\t\n"
         "EDITORIALE\t40\tD\t\t\t\t\t60\n"
         "GAMMA\t5\tG\t\t\t\t\t1\n"
         "NESSUNO\t5\n"_s.arg(longName));
    const RunOutcome o = go(editori);
    QCOMPARE(o.state, RunOutcome::Done);
    // Five of the six lines find their publisher; NESSUNO is passed over. GAMMA counts once, since
    // only the first publisher of that name is updated.
    QCOMPARE(o.report.changed, 5);
    QCOMPARE(o.report.passedOver.size(), 1);
    auto row = [this](int c) {
        Query q = run(db(), u"SELECT * FROM editori WHERE codeditore = :c"_s, {{u"c"_s, c}});
        q.next();
        return q.row();
    };
    QCOMPARE(row(1).value(u"sconto"_s).toDouble(), 12.5);   // the comma is the decimal sign
    QCOMPARE(row(1).value(u"codpagamento"_s).toInt(), 30);
    QCOMPARE(row(1).value(u"dscdistrib"_s).toString(), u"MESSAGGERIE"_s + QString(39, u' '));
    QCOMPARE(row(1).value(u"indirizzo"_s).toString(), u"Via Roma 1"_s);
    QCOMPARE(row(1).value(u"fax"_s).toString(), u"06111"_s);
    QCOMPARE(row(2).value(u"sconto"_s).toDouble(), 12.5);
    QCOMPARE(row(2).value(u"dscdistrib"_s).toString(), QString(50, u'D'));
    // An empty discount becomes 0 for a publisher, unlike the discount file for titles, where an
    // empty field makes the line invalid.
    QCOMPARE(row(3).value(u"sconto"_s).toDouble(), 0.0);   // the name with an apostrophe is updated
    QCOMPARE(row(3).value(u"dscdistrib"_s).toString(), u"DISTRIBUTORE VENTI CH"_s + QString(29, u' '));
    // The file gives this publisher a discount of 40 and terms 60, yet both are stored as 0
    // because of how the name begins.
    QCOMPARE(row(4).value(u"sconto"_s).toDouble(), 0.0);   // "EDITOR...": no discount, no terms
    QCOMPARE(row(4).value(u"codpagamento"_s).toInt(), 0);
    QCOMPARE(row(5).value(u"sconto"_s).toDouble(), 5.0);   // the first of two of that name
    QCOMPARE(row(6).value(u"sconto"_s).toDouble(), 7.0);
}

// A publisher line's discount and terms as boxes take them: a line whose
// numbers are none is passed over, naming its line, and the publisher keeps
// what it had.
void TestMaintenance::publisherNumbers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");   // empty: the publisher updated
    QTest::addColumn<double>("sconto");
    QTest::addColumn<int>("codpagamento");
    QTest::newRow("good") << u"ALFA\t12.5\tD\t\t\t\t\t30"_s << QString() << 12.5 << 30;
    // Three characters are taken after the seventh tab, here a 3, a tab and an X. The terms end at
    // the tab, so the X does not spoil the number.
    QTest::newRow("terms followed by a tab") << u"ALFA\t5\tD\t\t\t\t\t3\tX"_s << QString() << 5.0 << 3;
    // This line stops after the distributor, so it has no payment terms: they become 0 and the
    // line is still good.
    QTest::newRow("no-break space before the discount") << u"ALFA\t\u00a05\tD"_s << QString() << 5.0 << 0;
    QTest::newRow("discount letters") << u"ALFA\tdieci\tD"_s << u"sconto non valido \"dieci\" (non numerico)"_s << 7.0 << 9;
    QTest::newRow("discount negative") << u"ALFA\t-5\tD"_s << u"sconto non valido \"-5\" (negativo)"_s << 7.0 << 9;
    QTest::newRow("discount past 100") << u"ALFA\t150\tD"_s << u"sconto non valido \"150\" (fuori misura)"_s << 7.0 << 9;
    // The discount of this line is valid, but the terms are not. The publisher keeps both old
    // values, 7 and 9: a line is taken whole or not at all.
    QTest::newRow("terms with decimals") << u"ALFA\t5\tD\t\t\t\t\t1.5"_s
                                         << u"codice di pagamento non valido \"1.5\" (con decimali)"_s << 7.0 << 9;
    QTest::newRow("terms negative") << u"ALFA\t5\tD\t\t\t\t\t-1"_s
                                    << u"codice di pagamento non valido \"-1\" (negativo)"_s << 7.0 << 9;
}

void TestMaintenance::publisherNumbers()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QFETCH(double, sconto);
    QFETCH(int, codpagamento);
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"ALFA"_s}, {u"sconto"_s, 7.0},
                                  {u"codpagamento"_s, 9}});
    file(u"c:\\kv\\editori.txt"_s, line + u"\n"_s);
    const RunOutcome o = go(editori);
    QCOMPARE(o.state, RunOutcome::Done);
    // An empty reason in the data stands for a good line, so the same field decides whether one
    // change or one passed-over line is expected.
    QCOMPARE(o.report.changed, reason.isEmpty() ? 1 : 0);
    QCOMPARE(o.report.passedOver.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
        QCOMPARE(o.report.passedOver.at(0).line, 1);
        QCOMPARE(o.report.passedOver.at(0).reason, reason);
    }
    Query q = run(db(), u"SELECT sconto, codpagamento FROM editori WHERE codeditore = 1"_s);
    QVERIFY(q.next());
    QCOMPARE(q.number(u"sconto"_s), sconto);
    QCOMPARE(int(q.integer(u"codpagamento"_s)), codpagamento);
}

// Links publishers to distributors by the distributor's name held in the publisher row.
// "Messaggerie" with 39 blanks behind it finds "MESSAGGERIE", so neither case nor padding counts.
void TestMaintenance::linkPublishers()
{
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 4}, {u"dscdistrib"_s, u"MESSAGGERIE"_s}});
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 2}, {u"dscdistrib"_s, u"ALI"_s}});
    // Differs from distributor 2 only in case, so both names fit publisher 2. The link goes to 2
    // and not to 5.
    insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 5}, {u"dscdistrib"_s, u"ali"_s}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dscdistrib"_s, u"Messaggerie"_s + QString(39, u' ')}});
    // The old link to 9 must be replaced, whereas publishers 3 and 4 keep theirs: one names an
    // unknown distributor and the other none.
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 2}, {u"dscdistrib"_s, u"ALI"_s}, {u"coddistrib"_s, 9}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 3}, {u"dscdistrib"_s, u"NESSUNO"_s}, {u"coddistrib"_s, 8}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 4}, {u"coddistrib"_s, 7}});
    const RunOutcome o = go(collegaDistributori);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.changed, 2);
    auto linked = [this](int c) {
        return scalar(db(), u"SELECT coddistrib FROM editori WHERE codeditore = :c"_s, {{u"c"_s, c}}).toInt();
    };
    QCOMPARE(linked(1), 4);
    QCOMPARE(linked(2), 2);
    QCOMPARE(linked(3), 8);
    QCOMPARE(linked(4), 7);
}

// --- Transfer and alignment ------------------------------------------------------------

void TestMaintenance::transfer()
{
    std::unique_ptr<Database> side = inst_->makeEmptyDatabase(u"laterale"_s);
    // The new database has no tables until this call; the fixture rows below need them.
    upgradeSchema(*side, schema_);
    settings_.db_trasferimento = side->address();
    // COMUNE is in both databases with different price and stock. This database's values win: the
    // price stays 5 and the stock 1, and the other 9 and 50 are dropped along with the row.
    title(u"COMUNE"_s, {{u"prezzo"_s, Currency::fromWhole(5).units()}, {u"qgia"_s, 1}});
    insertRow(*side, u"articoli"_s, {{u"codart"_s, u"COMUNE"_s}, {u"prezzo"_s, Currency::fromWhole(9).units()},
                                     {u"qgia"_s, 50}});
    insertRow(*side, u"articoli"_s,
              {{u"codart"_s, u"NUOVO"_s}, {u"desart"_s, u"Nuovo"_s}, {u"qinv"_s, 3}, {u"qgia"_s, 7}, {u"q5"_s, 2},
               {u"dultven"_s, QDate(2025, 3, 1)}, {u"qultven"_s, 1}, {u"costo"_s, Currency::fromWhole(4).units()},
               {u"sco2"_s, 2.5}, {u"addiziona"_s, Currency::fromWhole(1).units()}, {u"qcont"_s, 9},
               {u"cosmp"_s, Currency::parse(u"3,555").value().units()}, {u"qpreno"_s, 6}});
    // Reserved copies are this database's reservations of the code: 2 waiting, 1 ordered, none of the sold one.
    for (const auto& [numero, stato, copie] : {std::tuple{1, "P", 2}, {2, "O", 1}, {3, "V", 4}})
        insertRow(db(), u"prenotazioni"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, 0},
                                            {u"articoli"_s, u"NUOVO"_s}, {u"quantita"_s, copie},
                                            {u"bflag1"_s, QString::fromLatin1(stato)}});
    QList<qint64> counts;
    RunOutcome o = go(trasferisciArticoli, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    // The running count is reported for both titles, including the one that was not added because
    // it exists already.
    QCOMPARE(counts, (QList<qint64>{1, 2}));
    QCOMPARE(o.report.added, 1);
    // Both titles leave the side database, the new one and the one already known, so a second run
    // finds nothing to bring in.
    QCOMPARE(o.report.deleted, 2);
    QCOMPARE(field(u"COMUNE"_s, u"prezzo"_s).toLongLong(), Currency::fromWhole(5).units());
    QCOMPARE(field(u"COMUNE"_s, u"qgia"_s).toInt(), 1);
    QCOMPARE(field(u"NUOVO"_s, u"qinv"_s).toInt(), 3);
    QCOMPARE(field(u"NUOVO"_s, u"qgia"_s).toInt(), 7);
    QCOMPARE(field(u"NUOVO"_s, u"q5"_s).toInt(), 2);
    QCOMPARE(dateFromVariant(field(u"NUOVO"_s, u"dultven"_s)), QDate(2025, 3, 1));
    QCOMPARE(field(u"NUOVO"_s, u"costo"_s).toLongLong(), Currency::fromWhole(4).units());
    QCOMPARE(field(u"NUOVO"_s, u"sco2"_s).toDouble(), 2.5);
    QCOMPARE(field(u"NUOVO"_s, u"addiziona"_s).toLongLong(), Currency::fromWhole(1).units());
    QVERIFY(field(u"NUOVO"_s, u"qcont"_s).isNull());   // not in the transfer
    // 2 waiting and 1 ordered make 3. The 6 carried by the side database's row is ignored, and so
    // are the 4 copies of the reservation marked "V".
    QCOMPARE(field(u"NUOVO"_s, u"qpreno"_s).toInt(), 3);
    // Its stock comes with its average cost: 7 x 3,555 = 24,885, to the even cent.
    QCOMPARE(field(u"NUOVO"_s, u"valgia"_s).toLongLong(), Currency::parse(u"24,88").value().units());
    QCOMPARE(scalar(*side, u"SELECT COUNT(*) FROM articoli"_s).toInt(), 0);
    // An empty side database: nothing to do.
    counts.clear();
    o = go(trasferisciArticoli, nullptr, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.read, 0);
    // With no titles the count is not reported at all, not even as 0.
    QVERIFY(counts.isEmpty());
}

// The transfer run at two workstations at once: the second waits for the
// first and finds its titles there, so the side database's titles come in
// once, with their stock.
void TestMaintenance::transferAtTwoWorkstations()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    std::unique_ptr<Database> side = inst_->makeEmptyDatabase(u"laterale2"_s);
    upgradeSchema(*side, schema_);
    settings_.db_trasferimento = side->address();
    title(u"COMUNE"_s, {{u"qgia"_s, 1}});
    insertRow(*side, u"articoli"_s, {{u"codart"_s, u"COMUNE"_s}, {u"qgia"_s, 50}});
    insertRow(*side, u"articoli"_s, {{u"codart"_s, u"NUOVO"_s}, {u"desart"_s, u"Nuovo"_s}, {u"qgia"_s, 7}});
    RunOutcome got[2];
    // The lock on COMUNE lasts until the transaction that took it ends, so a run needing that row
    // has to wait. Each callback works on its own Database and fills its own element of got.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = 'COMUNE' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       MaintenanceRun r;
                                       r.button = u"Test"_s;
                                       r.body = trasferisciArticoli;
                                       RunContext ctx{own, schema_, inst_->paths(), settings_, QDate(2026, 5, 20),
                                                      RunProgress(), {}, {}, {}, {}};
                                       got[which] = runMaintenance(r, ctx);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    for (const RunOutcome& o : got) QVERIFY2(o.state == RunOutcome::Done, qPrintable(o.message + u' ' + o.detail));
    // Which run comes first is not fixed, so only the sum can be tested: one of them adds NUOVO
    // and the other adds nothing. Its stock is then 7, and would be 14 had it been brought in
    // twice.
    QCOMPARE(got[0].report.added + got[1].report.added, 1);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM articoli WHERE codart = 'NUOVO'"_s).toInt(), 1);
    QCOMPARE(field(u"NUOVO"_s, u"qgia"_s).toInt(), 7);
    QCOMPARE(field(u"COMUNE"_s, u"qgia"_s).toInt(), 1);
}

// Two reasons to refuse: no source database can be used, or the source's title table lacks a field
// that the run copies. In both cases the titles here must stay as they are.
void TestMaintenance::transferRefusals()
{
    title(u"A"_s);
    settings_.db_trasferimento = QString();
    RunOutcome o = go(trasferisciArticoli);
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(u"db3.db"_s), qPrintable(o.message));
    // A source whose title table lacks a listed field.
    const QString path = inst_->paths().map(u"c:\\editoria\\dati.db"_s);
    QDir().mkpath(QFileInfo(path).path());
    {
        // The block closes the connection before the run opens the same file. The table has just a
        // code and a description, so the refusal must name one of the fields it lacks.
        std::unique_ptr<Database> partial = Database::open(path, Database::Open::CreateIfMissing);
        partial->execute(u"CREATE TABLE articoli (codart VARCHAR(15), desart VARCHAR(100))"_s);
        insertRow(*partial, u"articoli"_s, {{u"codart"_s, u"B"_s}});
    }
    o = go(allineaArchivi);
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(u"umart"_s), qPrintable(o.message));
    // Title B of the partial source has not come in: the fields are checked before the first row
    // is written.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM articoli"_s).toInt(), 1);
    // init() clears only the import folder, so this file has to be removed here or it would be
    // found by a later test.
    QFile::remove(path);
}

// Aligns the titles with the publishing house's database. For a known title the commercial data
// come over, such as price, cost, discount and distributor, while stock, creation date and cover
// stay. A new title is added with most quantities at 0.
void TestMaintenance::alignment()
{
    std::unique_ptr<Database> house = inst_->makeEmptyDatabase(u"editoria"_s);
    upgradeSchema(*house, schema_);
    settings_.db_editoria = house->address();
    title(u"ESISTE"_s, {{u"prezzo"_s, Currency::fromWhole(5).units()}, {u"qgia"_s, 4}, {u"q3"_s, 2},
                        {u"qtatre"_s, 6}, {u"datacre"_s, QDate(2020, 1, 1)}, {u"copertina"_s, u"x.jpg"_s}});
    const QString longDistrib = u"DISTRIBUTORE CON UN NOME MOLTO LUNGO DAVVERO"_s;
    // The house holds 99 copies of ESISTE and a different price. After the run the price must be
    // the house's 8, and the stock still the 4 copies held here.
    insertRow(*house, u"articoli"_s,
              {{u"codart"_s, u"ESISTE"_s}, {u"prezzo"_s, Currency::fromWhole(8).units()}, {u"costo"_s, 3000},
               {u"cosmp"_s, 2000}, {u"qgia"_s, 99}, {u"distrib"_s, longDistrib}, {u"sconto"_s, 5.0}});
    insertRow(*house, u"articoli"_s,
              {{u"codart"_s, u"NUOVO"_s}, {u"desart"_s, u"Nuovo"_s}, {u"qgia"_s, 99}, {u"qcont"_s, 5},
               {u"q1"_s, 4}, {u"qtatre"_s, 3}, {u"qtario"_s, 11}, {u"qtares"_s, 12}, {u"distrib"_s, u"ALI"_s}});
    const RunOutcome o = go(allineaArchivi);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 1);
    QCOMPARE(o.report.changed, 1);
    QCOMPARE(field(u"ESISTE"_s, u"prezzo"_s).toLongLong(), Currency::fromWhole(8).units());
    QCOMPARE(field(u"ESISTE"_s, u"costo"_s).toLongLong(), 3000);
    QCOMPARE(field(u"ESISTE"_s, u"cosmp"_s).toLongLong(), 2000);
    // Its 4 copies are worth the house's average cost from now on.
    QCOMPARE(field(u"ESISTE"_s, u"valgia"_s).toLongLong(), 8000);
    QCOMPARE(field(u"ESISTE"_s, u"sconto"_s).toDouble(), 5.0);
    QCOMPARE(field(u"ESISTE"_s, u"qgia"_s).toInt(), 4);
    QCOMPARE(field(u"ESISTE"_s, u"q3"_s).toInt(), 2);
    QCOMPARE(field(u"ESISTE"_s, u"qtatre"_s).toInt(), 6);
    QCOMPARE(dateFromVariant(field(u"ESISTE"_s, u"datacre"_s)), QDate(2020, 1, 1));
    QCOMPARE(field(u"ESISTE"_s, u"copertina"_s).toString(), u"x.jpg"_s);
    // The name is longer than 35 characters, so it is cut there. The short "ALI" of the new title
    // is stored without any padding.
    QCOMPARE(field(u"ESISTE"_s, u"distrib"_s).toString(), longDistrib.left(35));
    // The house's stock is not ours: of its 99 copies none come over, and qcont, q1 and qtatre
    // start at 0 as well. qtario and qtares are copied as they are, despite their similar names.
    QCOMPARE(field(u"NUOVO"_s, u"qgia"_s).toInt(), 0);
    QCOMPARE(field(u"NUOVO"_s, u"qcont"_s).toInt(), 0);
    QCOMPARE(field(u"NUOVO"_s, u"q1"_s).toInt(), 0);
    QCOMPARE(field(u"NUOVO"_s, u"qtatre"_s).toInt(), 0);
    QCOMPARE(field(u"NUOVO"_s, u"qtario"_s).toInt(), 11);
    QCOMPARE(field(u"NUOVO"_s, u"qtares"_s).toInt(), 12);
    QCOMPARE(field(u"NUOVO"_s, u"distrib"_s).toString(), u"ALI"_s);
    // The creation date of a new title is the date in the run's context, fixed by go(), not the
    // day on which the test is run.
    QCOMPARE(dateFromVariant(field(u"NUOVO"_s, u"datacre"_s)), QDate(2026, 5, 20));
    // The publishing house is only read.
    QCOMPARE(scalar(*house, u"SELECT COUNT(*) FROM articoli"_s).toInt(), 2);
    QCOMPARE(scalar(*house, u"SELECT qgia FROM articoli WHERE codart = 'NUOVO'"_s).toInt(), 99);
}

// --- Title-wide updates ---------------------------------------------------------------

void TestMaintenance::cogruSteps()
{
    // The three publishers start with 1, 0 and NULL in cogru. All must end at 1, and a bar step is
    // expected for the one that needs no change too.
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"cogru"_s, 1}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 2}, {u"cogru"_s, 0}});
    insertRow(db(), u"editori"_s, {{u"codeditore"_s, 3}});
    QList<Currency> positions;
    const RunOutcome o = go(scontoClientiEditori, &positions);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(positions.size(), 3);
    QCOMPARE(positions.first().toPlainText(), u"333.3333"_s);
    // A bar of 1000 over three publishers gives steps of 333.3333, so the last position is
    // 999.9999 and not a round 1000.
    QCOMPARE(positions.last().toPlainText(), u"999.9999"_s);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM editori WHERE cogru = 1"_s).toInt(), 3);
}

void TestMaintenance::distribEmptied()
{
    title(u"A"_s, {{u"distrib"_s, u"MORVELLA"_s}, {u"autore"_s, u"Tizio"_s}});
    title(u"B"_s);
    QCOMPARE(go(togliDistributore).report.changed, 2);
    // The distributor becomes an empty text and not NULL, also for title B, which never had one;
    // both count as changed. The author of A shows that the other columns are left alone.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM articoli WHERE distrib = ''"_s).toInt(), 2);
    QCOMPARE(field(u"A"_s, u"autore"_s).toString(), u"Tizio"_s);
}

// These tests need no window system, so a plain core application is enough. The moc file is
// included below because the class with Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
