// The title catalogue rebuilt from the five text files of "c:\kv\": the line
// rules of each file, the progress steps, Italian prices and costs, the
// refusals before any write, and a failure halfway leaving every table as it was.

#include "app/schema.h"
#include "core/textconv.h"
#include "db/query.h"
#include "faults.h"
#include "testinstallation.h"
#include "titles/maintenance/textimport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

// The kind column of rigaTesti_data holds this type, and QTest keeps column values by their
// metatype. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Titles::Maintenance::FileTesti)

namespace {

// Windows paths as the import knows them; file() passes them through paths().map() to find where
// the test installation really keeps them.
const QString kTitoli = u"c:\\kv\\titoli.txt"_s;
const QString kEditore = u"c:\\kv\\editore.txt"_s;
const QString kAutori = u"c:\\kv\\testiF.txt"_s;
const QString kPrezzo = u"c:\\kv\\prezzo.txt"_s;
const QString kCosto = u"c:\\kv\\costo.txt"_s;

// A line of "editore.txt", "testiF.txt" or "costo.txt": the code in columns
// 1 to 12, one character not read, then the value.
QString fixedLine(const QString& code, const QString& value)
{
    // leftJustified pads but does not cut: "ABCDE" gets seven blanks, while a code over 12
    // characters would push the value to the right. An 11-character code leaves a blank in column
    // 12, which is how the tests make a short code.
    return code.leftJustified(12, u' ') + u'|' + value;
}

} // namespace

// Most tests follow one path: old titles go in with title(), the five files with files(), go()
// runs the import, and then the outcome, the report and the rows are compared. rigaTesti alone
// calls the line reader directly, without a run. All tests share one installation, which init()
// empties before each of them.
class TestTextImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Lets the installation go as soon as the last test is over, not when the test object itself
    // is destroyed.
    void cleanupTestCase() { inst_.reset(); }

    void rigaTesti_data();
    void rigaTesti();
    void rebuildsTheCatalogue();
    void stepsRunOnOverTheFiles();
    void shortCodeLeavesTheBarUnmoved();
    void manyLinesAcrossStatements();
    void refusedBeforeAnyWrite_data();
    void refusedBeforeAnyWrite();
    void referencedTitleRefuses_data();
    void referencedTitleRefuses();
    void failureLeavesEverythingAsItWas_data();
    void failureLeavesEverythingAsItWas();

private:
    // Usable only between initTestCase() and cleanupTestCase(), while inst_ holds an installation.
    Database& db() { return inst_->db(); }
    // Runs the import through runMaintenance and not by calling importaTestiKv itself, so the
    // tests see the state, message, report and commit flag of a whole run. When positions is
    // given, each position of the bar is appended to it in the order shown.
    RunOutcome go(QList<Currency>* positions = nullptr)
    {
        MaintenanceRun r;
        r.button = u"Command3"_s;
        r.caption = u"Testi"_s;
        r.bar = Bar::Advances;
        r.body = importaTestiKv;
        // The date is fixed, so a run does not depend on the day the tests are started.
        RunContext ctx{db(), schema_, inst_->paths(), CompanySettings(), QDate(2026, 12, 17),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }), {}, {}, {}, {}};
        return runMaintenance(r, ctx);
    }
    // Writes one file as Windows-1252 with CR LF after each line, replacing what was there. The
    // folder is made here because init() removes it. An empty list still leaves a file of zero
    // bytes, which is not the same case as a missing one.
    void file(const QString& windowsPath, const QStringList& lines)
    {
        const QString path = inst_->paths().map(windowsPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines) f.write(toWindows1252(l + u"\r\n"_s));
    }
    // The five files, each given its lines.
    void files(const QStringList& titoli, const QStringList& editore = {}, const QStringList& autori = {},
               const QStringList& prezzo = {}, const QStringList& costo = {})
    {
        // All five are written even when their lists are empty, since the run refuses when one of
        // them is missing.
        file(kTitoli, titoli);
        file(kEditore, editore);
        file(kAutori, autori);
        file(kPrezzo, prezzo);
        file(kCosto, costo);
    }
    // An old title. Its description is "VECCHIO" whatever the code, so a test can tell a row left
    // alone from one the import wrote.
    void title(const QString& code)
    {
        insertRow(db(), u"articoli"_s, {{u"codart"_s, code}, {u"desart"_s, u"VECCHIO"_s}});
    }
    // The whole row as a map, empty when the code is not in the catalogue. A null value() comes
    // both from an empty column and from a missing title, so absence is checked with isEmpty().
    QVariantMap row(const QString& code)
    {
        Query q(db(), u"SELECT * FROM articoli WHERE codart = :c"_s);
        q.bind(u"c"_s, code).exec();
        return q.next() ? q.row() : QVariantMap();
    }
    qint64 titles() { return scalar(db(), u"SELECT COUNT(*) FROM articoli"_s).toLongLong(); }

    // Declared before inst_ so that it is built first and destroyed last; initTestCase() hands it
    // to the installation and go() to each run.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

// A skip here keeps every test function from running, so none of them has to check for a usable
// installation.
void TestTextImport::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

// Runs before every test function and every data row. Rows left in listi01, codean or venmo would
// otherwise reach the next case: the listi01 row naming USATO would still refuse the import when
// the codean case expects its own table to be named.
void TestTextImport::init()
{
    for (const QString& t : {u"articoli"_s, u"listi01"_s, u"codean"_s, u"venmo"_s}) run(db(), u"DELETE FROM "_s + t);
    QDir(inst_->paths().map(u"c:\\kv"_s)).removeRecursively();
}

// Columns of the line reader's test. "used" means the line gives something to write, "advances"
// that it moves the bar. A null code is not compared at all, and text and amount are compared only
// for used lines, so refused rows leave them empty.
void TestTextImport::rigaTesti_data()
{
    QTest::addColumn<FileTesti>("kind");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("advances");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");   // plain text, empty: none
    // Descriptions come back filled to 75 characters: these 18 letters and blanks are followed by
    // 57 blanks.
    const QString d75 = u"IL NOME DELLA ROSA"_s.leftJustified(75, u' ');
    QTest::newRow("titoli, 5-character code") << FileTesti::Titoli << u"ABCDE\tIL NOME DELLA ROSA"_s << true << true
                                              << u"ABCDE"_s << d75 << QString();
    QTest::newRow("titoli, 12-character code") << FileTesti::Titoli << u"978880000001\tIL NOME DELLA ROSA"_s << true
                                               << true << u"978880000001"_s << d75 << QString();
    // A 13-character code puts the tab in column 14, one past the last place accepted, so the line
    // is refused as if it had no tab. The 12-character code above, with its tab in column 13, is
    // the longest that passes.
    QTest::newRow("titoli, tab at 14") << FileTesti::Titoli << u"9788800000012\tTROPPO LUNGO"_s << false << true
                                       << QString() << QString() << QString();
    QTest::newRow("titoli, no tab") << FileTesti::Titoli << u"ABCDE IL NOME"_s << false << true << QString()
                                    << QString() << QString();
    QTest::newRow("titoli, empty line") << FileTesti::Titoli << QString() << false << true << QString() << QString()
                                        << QString();
    // A tab in the first column leaves no code before it, so the line is refused although the tab
    // is there.
    QTest::newRow("titoli, empty code") << FileTesti::Titoli << u"\tSENZA CODICE"_s << false << true << QString()
                                        << QString() << QString();
    // 80 characters go in and 75 come out: a long description is cut and does not refuse the line.
    QTest::newRow("titoli, description cut at 75")
        << FileTesti::Titoli << u"A\t"_s + QString(80, u'x') << true << true << u"A"_s << QString(75, u'x') << QString();
    QTest::newRow("editore, 12 characters") << FileTesti::Editore << fixedLine(u"978880000001"_s, u"MONDADORI"_s)
                                            << true << true << u"978880000001"_s
                                            << u"MONDADORI"_s.leftJustified(35, u' ') << QString();
    // The one case here that does not move the bar. Other refused lines still count as a step.
    QTest::newRow("editore, 11 characters") << FileTesti::Editore << fixedLine(u"97888000000"_s, u"MONDADORI"_s)
                                            << false << false << QString() << QString() << QString();
    QTest::newRow("testiF, author cut at 35") << FileTesti::Autori << fixedLine(u"978880000001"_s, QString(40, u'y'))
                                              << true << true << u"978880000001"_s << QString(35, u'y') << QString();
    // The comma is the decimal sign in the file; toPlainText() writes a point and drops closing
    // zeros, hence 12.5 and not 12.50.
    QTest::newRow("prezzo 12,50") << FileTesti::Prezzo << u"ABCDE\t12,50"_s << true << true << u"ABCDE"_s << QString()
                                  << u"12.5"_s;
    QTest::newRow("prezzo 0,50") << FileTesti::Prezzo << u"ABCDE\t0,50"_s << true << true << u"ABCDE"_s << QString()
                                 << u"0.5"_s;
    // Nothing follows the amount: it runs to the line's end, read as a price
    // box reads it (blanks inside skipped), never cut to its first five characters.
    QTest::newRow("prezzo, the line's end read too") << FileTesti::Prezzo << u"ABCDE\t7    9"_s << true << true
                                                     << u"ABCDE"_s << QString() << u"79"_s;
    QTest::newRow("prezzo 123,45, six characters") << FileTesti::Prezzo << u"978880466823\t123,45"_s << true << true
                                                   << u"978880466823"_s << QString() << u"123.45"_s;
    // The point groups thousands and the comma starts the decimals, so 1.234,56 is read as
    // 1234.56.
    QTest::newRow("prezzo 1.234,56") << FileTesti::Prezzo << u"ABCDE\t1.234,56"_s << true << true << u"ABCDE"_s
                                     << QString() << u"1234.56"_s;
    QTest::newRow("prezzo, trailing blanks") << FileTesti::Prezzo << u"ABCDE\t12,50     "_s << true << true
                                             << u"ABCDE"_s << QString() << u"12.5"_s;
    // Five characters of code, the tab and 94 blanks make 100, so the amount starts at column 101
    // and must still be found.
    QTest::newRow("prezzo past the line's 100 characters")
        << FileTesti::Prezzo << u"ABCDE\t"_s + QString(94, u' ') + u"12,50"_s << true << true << u"ABCDE"_s << QString()
        << u"12.5"_s;
    // Three decimals are accepted and kept as they are, not rounded to two.
    QTest::newRow("prezzo, too many decimals") << FileTesti::Prezzo << u"ABCDE\t12,505"_s << true << true << u"ABCDE"_s
                                               << QString() << u"12.505"_s;
    // Blanks after the amount are harmless but a tab is not. The code is still returned, because
    // it was read before the amount was refused, and the report can name it.
    QTest::newRow("prezzo, a tab after it") << FileTesti::Prezzo << u"ABCDE\t12,50\t"_s << false << true << u"ABCDE"_s
                                            << QString() << QString();
    // The literal is split in two because C, D and E are hexadecimal digits: written in one piece,
    // the escape would swallow them.
    QTest::newRow("prezzo, a control character in the code") << FileTesti::Prezzo << u"AB\x1b" "CDE\t12,50"_s << false
                                                             << true << QString() << QString() << QString();
    QTest::newRow("titoli, a carriage return in the code") << FileTesti::Titoli << u"AB\rCDE\tTITOLO"_s << false << true
                                                           << QString() << QString() << QString();
    // Only the first tab separates code and description. The carriage return and the later tab
    // each come out as a blank, and the escape with the blank after it as a single one, so words
    // are neither joined nor spread apart.
    QTest::newRow("titoli, control characters in the description")
        << FileTesti::Titoli << u"ABCDE\tIL\rNOME\x1b DELLA\tROSA\x7f"_s << true << true << u"ABCDE"_s
        << u"IL NOME DELLA ROSA"_s.leftJustified(75, u' ') << QString();
    QTest::newRow("editore, a line feed in the name")
        << FileTesti::Editore << fixedLine(u"978880000001"_s, u"MONDA\nDORI\x01"_s) << true << true << u"978880000001"_s
        << u"MONDA DORI"_s.leftJustified(35, u' ') << QString();
    // Eight digits, the control character and three digits fill all 12 columns, so the line is
    // refused for its content and not its length, and the bar moves. The literal is split because
    // the zeros after the escape are hexadecimal digits too.
    QTest::newRow("editore, a control character in the code")
        << FileTesti::Editore << fixedLine(u"97888000\x01" "001"_s, u"MONDADORI"_s) << false << true << QString()
        << QString() << QString();
    QTest::newRow("prezzo, letters") << FileTesti::Prezzo << u"ABCDE\tabc"_s << false << true << u"ABCDE"_s
                                     << QString() << QString();
    QTest::newRow("prezzo, blank") << FileTesti::Prezzo << u"ABCDE\t"_s << false << true << u"ABCDE"_s << QString()
                                   << QString();
    QTest::newRow("prezzo, negative") << FileTesti::Prezzo << u"ABCDE\t-3,00"_s << false << true << u"ABCDE"_s
                                      << QString() << QString();
    // This is the layout of "costo.txt", with the amount from column 14. In "prezzo.txt" only a
    // tab ends the code, so no code is found.
    QTest::newRow("prezzo, no tab") << FileTesti::Prezzo << u"ABCDE        12,50"_s << false << true << QString()
                                    << QString() << QString();
    // The code of a cost line keeps its padding: always 12 characters, blanks included, unlike the
    // codes that end at a tab.
    QTest::newRow("costo 0,50, code with blanks") << FileTesti::Costo << fixedLine(u"ABCDE"_s, u"0,50"_s) << true
                                                  << true << u"ABCDE       "_s << QString() << u"0.5"_s;
    QTest::newRow("costo, letters") << FileTesti::Costo << fixedLine(u"ABCDE"_s, u"xy"_s) << false << true
                                    << u"ABCDE       "_s << QString() << QString();
    QTest::newRow("costo, negative") << FileTesti::Costo << fixedLine(u"ABCDE"_s, u"-3,00"_s) << false << true
                                     << u"ABCDE       "_s << QString() << QString();
    // Here column 13 is a blank and not the bar fixedLine() writes; whatever stands there is
    // skipped.
    QTest::newRow("costo 108,45, six characters") << FileTesti::Costo << u"978880466823 108,45"_s << true << true
                                                  << u"978880466823"_s << QString() << u"108.45"_s;
    // Even an empty line gives a code, made of 12 blanks, and moves the bar.
    QTest::newRow("costo, empty line") << FileTesti::Costo << QString() << false << true << QString(12, u' ')
                                       << QString() << QString();
}

void TestTextImport::rigaTesti()
{
    QFETCH(FileTesti, kind);
    QFETCH(QString, line);
    QFETCH(bool, used);
    QFETCH(bool, advances);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, amount);
    // The full name is needed: inside the class, rigaTesti alone would mean this test slot, which
    // hides the function of the namespace.
    const RigaTesti r = Titles::Maintenance::rigaTesti(kind, line);
    QCOMPARE(r.passedOver.isEmpty(), used);
    QCOMPARE(r.advances, advances);
    if (!code.isNull()) QCOMPARE(r.code, code);
    // For a refused line only the reason, the step and the code are fixed by the test; text and
    // amount are left open.
    if (!used) return;
    QCOMPARE(r.text, text);
    QCOMPARE(r.amount.has_value(), !amount.isEmpty());
    if (r.amount) QCOMPARE(r.amount->toPlainText(), amount);
}

// One run with good, refused, repeated and unmatched lines in the files, checked against the
// counters, the rows and the list of lines passed over.
void TestTextImport::rebuildsTheCatalogue()
{
    title(u"VECCHIO"_s);
    title(u"ABCDE"_s);
    files({u"ABCDE\tIL NOME DELLA ROSA"_s, u"9788800000012\tTAB AL 14"_s, u"978880000001\tPRIMA"_s, QString(),
           u"978880000001\tSECONDA"_s, u"Z\tSENZA NIENTE"_s},
          {fixedLine(u"978880000001"_s, u"MONDADORI"_s), fixedLine(u"97888000000"_s, u"CORTO"_s),
           fixedLine(u"978880000099"_s, u"NESSUNO"_s)},
          {fixedLine(u"978880000001"_s, u"ECO UMBERTO"_s)},
          {u"ABCDE\t12,50"_s, u"978880000001\t0,50"_s, u"Z\tabc"_s, u"NONCE\t3"_s},
          {fixedLine(u"ABCDE"_s, u"7,25"_s), fixedLine(u"978880000001"_s, u"0,30"_s), fixedLine(u"Z"_s, u""_s)});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.deleted, 2);
    // Six lines give three titles: the second has its tab too late, the fourth is empty, and two
    // share the code 978880000001.
    QCOMPARE(o.report.added, 3);
    // Every line counts as read, the empty and refused ones too: 17 in all.
    QCOMPARE(o.report.read, 6 + 3 + 1 + 4 + 3);
    // One publisher, one author, two prices and two costs found their title. Refused lines and
    // codes without a title are not counted.
    QCOMPARE(o.report.changed, 1 + 1 + 2 + 2);
    QCOMPARE(titles(), 3);
    QVERIFY(row(u"VECCHIO"_s).isEmpty());

    const QVariantMap a = row(u"ABCDE"_s);
    QCOMPARE(a.value(u"desart"_s).toString(), u"IL NOME DELLA ROSA"_s.leftJustified(75, u' '));
    // No line of the five files carries umart or ivart; the import sets them itself on the titles
    // it creates.
    QCOMPARE(a.value(u"umart"_s).toString(), u"PZ"_s);
    QCOMPARE(a.value(u"ivart"_s).toString(), u"20"_s);
    // Amounts are stored as whole ten-thousandths: 12,50 becomes 125000 and 7,25 becomes 72500.
    // The one price line fills both prezzo and przpub.
    QCOMPARE(a.value(u"prezzo"_s).toLongLong(), 125000);
    QCOMPARE(a.value(u"przpub"_s).toLongLong(), 125000);
    QCOMPARE(a.value(u"costo"_s).toLongLong(), 72500);
    // No line of "editore.txt" names ABCDE, so the column stays null and is not filled with
    // blanks.
    QVERIFY(a.value(u"editore"_s).isNull());

    // The later line of a repeated code gives the description.
    const QVariantMap b = row(u"978880000001"_s);
    QCOMPARE(b.value(u"desart"_s).toString().trimmed(), u"SECONDA"_s);
    QCOMPARE(b.value(u"editore"_s).toString(), u"MONDADORI"_s.leftJustified(35, u' '));
    QCOMPARE(b.value(u"autore"_s).toString(), u"ECO UMBERTO"_s.leftJustified(35, u' '));
    QCOMPARE(b.value(u"prezzo"_s).toLongLong(), 5000);
    QCOMPARE(b.value(u"przpub"_s).toLongLong(), 5000);
    QCOMPARE(b.value(u"costo"_s).toLongLong(), 3000);

    // A price or cost that is not a number leaves the title without one.
    const QVariantMap z = row(u"Z"_s);
    QVERIFY(z.value(u"prezzo"_s).isNull());
    QVERIFY(z.value(u"costo"_s).isNull());
    QVERIFY(row(u"NONCE"_s).isEmpty());
    QVERIFY(row(u"978880000099"_s).isEmpty());

    const QStringList passed = o.report.passedOverLines();
    // The list follows the order of the files, and line numbers start again at 1 in each. Lines
    // refused on reading and lines without a title are mixed in line order, and the code appears
    // in brackets only where one could be read.
    QCOMPARE(passed,
             (QStringList{u"Riga 2: titoli.txt: manca la tabulazione dopo il codice"_s,
                          u"Riga 4: titoli.txt: manca la tabulazione dopo il codice"_s,
                          u"Riga 2: editore.txt: codice di meno di 12 caratteri"_s,
                          u"Riga 3 (978880000099): editore.txt: titolo non trovato"_s,
                          u"Riga 3 (Z): prezzo.txt: prezzo non valido \"abc\" (non numerico)"_s,
                          u"Riga 4 (NONCE): prezzo.txt: titolo non trovato"_s,
                          u"Riga 3 (Z): costo.txt: costo non valido \"\" (vuoto)"_s}));
}

// Each file starts the bar again from its own step, which is 1000 divided by the lines of all
// files read so far, that file included. The five files have 100, 50, 50, 100 and 100 lines, so
// the divisors are 100, 150, 200, 300 and 400.
void TestTextImport::stepsRunOnOverTheFiles()
{
    auto lines = [](int n, const std::function<QString(int)>& line) {
        QStringList out;
        for (int i = 0; i < n; ++i) out.append(line(i));
        return out;
    };
    // Five fixed digits and a number padded to seven make 12 characters, the length the
    // fixed-column files need.
    auto code = [](int i) { return u"97888%1"_s.arg(i, 7, 10, QLatin1Char('0')); };
    files(lines(100, [&](int i) { return code(i) + u"\tTITOLO"_s; }),
          lines(50, [&](int i) { return fixedLine(code(i), u"EDITORE"_s); }),
          lines(50, [&](int i) { return fixedLine(code(i), u"AUTORE"_s); }),
          lines(100, [&](int i) { return code(i) + u"\t2,5"_s; }),
          lines(100, [&](int i) { return fixedLine(code(i), u"1"_s); }));
    QList<Currency> shown;
    const RunOutcome o = go(&shown);
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(shown.size(), 400);
    // The first position of each file is its step.
    QCOMPARE(shown.at(0).toPlainText(), u"10"_s);
    QCOMPARE(shown.at(99).toPlainText(), u"1000"_s);
    // 1000 / (100 + 50), rounded to four decimals.
    QCOMPARE(shown.at(100).toPlainText(), u"6.6667"_s);
    QCOMPARE(shown.at(150).toPlainText(), u"5"_s);
    QCOMPARE(shown.at(200).toPlainText(), u"3.3333"_s);
    QCOMPARE(shown.at(300).toPlainText(), u"2.5"_s);
    // The last file makes 100 steps of 2.5 and so ends at 250, far from the 1000 reached by the
    // first.
    QCOMPARE(shown.last().toPlainText(), u"250"_s);
    // 50 publishers, 50 authors, 100 prices and 100 costs; the titles themselves count as added,
    // not changed.
    QCOMPARE(o.report.changed, 300);
}

// The 11-character code is good for "titoli.txt", where a tab ends it, but not for "editore.txt",
// where all 12 columns must be filled. That title is therefore imported and stays without a
// publisher.
void TestTextImport::shortCodeLeavesTheBarUnmoved()
{
    files({u"978880000001\tTITOLO"_s, u"97888000000\tTITOLO CORTO"_s},
          {fixedLine(u"97888000000"_s, u"CORTO"_s), fixedLine(u"978880000001"_s, u"GIUSTO"_s)});
    QList<Currency> shown;
    const RunOutcome o = go(&shown);
    QCOMPARE(o.state, RunOutcome::Done);
    // Two titles' lines, then one publisher's: the short code moved nothing.
    QCOMPARE(shown.size(), 3);
    // The short line still counts in the divisor: 1000 / (2 + 2) = 250, reached by the one
    // publisher's line that moves the bar.
    QCOMPARE(shown.at(2).toPlainText(), u"250"_s);
    QVERIFY(row(u"97888000000"_s).value(u"editore"_s).isNull());
    QCOMPARE(row(u"978880000001"_s).value(u"editore"_s).toString().trimmed(), u"GIUSTO"_s);
}

// More lines than one statement carries: a code repeated across statements
// keeps its later value, and every unknown code is reported by its line.
void TestTextImport::manyLinesAcrossStatements()
{
    const int n = 1234;
    auto code = [](int i) { return u"97888%1"_s.arg(i, 7, 10, QLatin1Char('0')); };
    QStringList titoli, editore, prezzo;
    for (int i = 0; i < n; ++i) titoli.append(code(i) + u"\tTITOLO %1"_s.arg(i));
    titoli.append(code(3) + u"\tTITOLO RIPETUTO"_s);
    // Every seventh line, from the first, gets a code raised by 1000000. It still has seven digits
    // after the prefix, so it reads well but matches no title.
    for (int i = 0; i < n; ++i) editore.append(fixedLine(code(i % 7 == 0 ? i + 1000000 : i), u"EDITORE %1"_s.arg(i)));
    for (int i = 0; i < n; ++i) prezzo.append(code(i) + u"\t%1"_s.arg(i % 100));
    // The last price line repeats code 1, whose first line far above gave 1; the later 99,99 has
    // to win.
    prezzo.append(code(1) + u"\t99,99"_s);
    files(titoli, editore, {}, prezzo, {});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    // The repeated title line adds nothing to the count: n + 1 lines, n titles.
    QCOMPARE(o.report.added, n);
    QCOMPARE(titles(), n);
    QCOMPARE(row(code(3)).value(u"desart"_s).toString().trimmed(), u"TITOLO RIPETUTO"_s);
    QCOMPARE(row(code(1)).value(u"prezzo"_s).toLongLong(), 999900);
    QCOMPARE(row(code(1200)).value(u"prezzo"_s).toLongLong(), 0);
    // 1233 is not a multiple of 7 (7 * 176 = 1232), so its publisher's line kept the real code; 7
    // below is one, so its line went to an unknown code.
    QCOMPARE(row(code(1233)).value(u"editore"_s).toString().trimmed(), u"EDITORE 1233"_s);
    QVERIFY(row(code(7)).value(u"editore"_s).isNull());
    const int unknown = (n + 6) / 7;
    QCOMPARE(o.report.passedOver.size(), unknown);
    QCOMPARE(o.report.passedOver.last().line, qint64(1233));
    // Publishers that found their title, 1234 - 177 = 1057, plus all 1235 price lines. The
    // repeated price counts twice, because lines are counted here and not titles.
    QCOMPARE(o.report.changed, (n - unknown) + n + 1);
}

// "missing" names the file taken away after all five are written; null means none. Only
// "titoli.txt" is refused for being empty: the other four are empty in each of these cases.
void TestTextImport::refusedBeforeAnyWrite_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("emptyTitoli");
    QTest::addColumn<QString>("message");
    QTest::newRow("no costo.txt") << u"costo.txt"_s << false << u"costo.txt non trovato"_s;
    QTest::newRow("no titoli.txt") << u"titoli.txt"_s << false << u"titoli.txt non trovato"_s;
    QTest::newRow("no testiF.txt") << u"testiF.txt"_s << false << u"testiF.txt non trovato"_s;
    QTest::newRow("empty titoli.txt") << QString() << true << u"titoli.txt è vuoto"_s;
}

void TestTextImport::refusedBeforeAnyWrite()
{
    QFETCH(QString, missing);
    QFETCH(bool, emptyTitoli);
    QFETCH(QString, message);
    // This old title is the witness: the run must refuse before deleting it, so both its number
    // and its description are checked afterwards.
    title(u"VECCHIO"_s);
    files(emptyTitoli ? QStringList() : QStringList{u"NUOVO\tNUOVO"_s});
    if (!missing.isEmpty()) QVERIFY(QFile::remove(inst_->paths().map(u"c:\\kv\\"_s + missing)));
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(message), qPrintable(o.message));
    QCOMPARE(titles(), 1);
    QCOMPARE(row(u"VECCHIO"_s).value(u"desart"_s).toString(), u"VECCHIO"_s);
}

// "values" is the row that refers to the title, under the column names of its own table, and
// "named" is how the message must begin, with the title, the table and the column.
void TestTextImport::referencedTitleRefuses_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("named");
    QTest::newRow("price list") << u"listi01"_s
                                << QVariantMap{{u"codart"_s, u"USATO"_s}, {u"codlis"_s, u"01"_s}}
                                << u"Il titolo USATO è ancora usato in listi01 (codart)"_s;
    // Ten blanks follow the code here, yet it must still be recognised as the title USATO.
    QTest::newRow("EAN variant, padded code")
        << u"codean"_s << QVariantMap{{u"eanare"_s, u"2000000000015"_s}, {u"codare"_s, u"USATO          "_s}}
        << u"Il titolo USATO è ancora usato in codean (codare)"_s;
    QTest::newRow("counter sale line") << u"venmo"_s
                                       << QVariantMap{{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1},
                                                      {u"bns"_s, 1}, {u"articoli"_s, u"USATO"_s}}
                                       << u"Il titolo USATO è ancora usato in venmo (articoli)"_s;
}

// One title in use stops the whole run: LIBERO, which nothing refers to, must stay as well, and
// NUOVO must not be written.
void TestTextImport::referencedTitleRefuses()
{
    QFETCH(QString, table);
    QFETCH(QVariantMap, values);
    QFETCH(QString, named);
    title(u"LIBERO"_s);
    title(u"USATO"_s);
    insertRow(db(), table, values);
    files({u"NUOVO\tNUOVO"_s});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.startsWith(named), qPrintable(o.message));
    QCOMPARE(titles(), 2);
    QVERIFY(row(u"NUOVO"_s).isEmpty());
    // A row naming a code the catalogue lacks is no use of a title.
    run(db(), u"DELETE FROM articoli WHERE codart = :c"_s, {{u"c"_s, u"USATO"_s}});
    // The files and the referring row are still in place; only USATO has gone. The run now
    // replaces LIBERO with NUOVO, which leaves one title.
    QCOMPARE(go().state, RunOutcome::Done);
    QCOMPARE(titles(), 1);
}

// OLD is the row being deleted and NEW the row being inserted, so each condition strikes one title
// among several handled by the same kind of statement.
void TestTextImport::failureLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");
    QTest::newRow("second old title deleted") << u"DELETE"_s << u"OLD.codart = 'VECCHIO2'"_s;
    QTest::newRow("second new title written") << u"INSERT"_s << u"NEW.codart = 'B'"_s;
}

void TestTextImport::failureLeavesEverythingAsItWas()
{
    QFETCH(QString, event);
    QFETCH(QString, condition);
    title(u"VECCHIO"_s);
    title(u"VECCHIO2"_s);
    files({u"A\tPRIMO"_s, u"B\tSECONDO"_s, u"C\tTERZO"_s}, {}, {}, {u"A\t1"_s}, {fixedLine(u"A"_s, u"2"_s)});
    injectFailure(db(), u"articoli"_s, event, condition);
    const RunOutcome o = go();
    // Removed before the first check, because a failed QCOMPARE leaves the function at once. A
    // fault left behind would hit the second run below and the later tests, even the DELETE in
    // init().
    removeFailure(db(), u"articoli"_s);
    // Failed and not Refused: the files and the old titles passed the checks, and the error came
    // while writing.
    QCOMPARE(o.state, RunOutcome::Failed);
    QVERIFY(!o.committed);
    // What the server said goes to the daily log, never to the user.
    QVERIFY2(!o.message.contains(u"guasto di prova"_s), qPrintable(o.message));
    QVERIFY2(o.detail.contains(u"guasto di prova"_s), qPrintable(o.detail));
    QCOMPARE(titles(), 2);
    QCOMPARE(row(u"VECCHIO"_s).value(u"desart"_s).toString(), u"VECCHIO"_s);
    QCOMPARE(row(u"VECCHIO2"_s).value(u"desart"_s).toString(), u"VECCHIO"_s);
    // The work table went with the rollback: the next run makes it again.
    const RunOutcome again = go();
    QCOMPARE(again.state, RunOutcome::Done);
    QCOMPARE(titles(), 3);
    // The cost of 2 is stored as 20000, which shows that the second run went on to the last file.
    QCOMPARE(row(u"A"_s).value(u"costo"_s).toLongLong(), 20000);
}

// The tests open no window, so the application object is made without the GUI. The moc file is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
