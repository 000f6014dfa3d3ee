// The import of a catalogue file: which records an update file applies and
// how it reports them, its register row and its one transaction; the first
// load's reading, its batches, a stop and the run that goes on after it;
// and the awkward files either mode may meet.

#include "catalogue.h"
#include "db/upgrade.h"
#include "titles/schema.h"
#include "workstations.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using namespace Exchange;

namespace {

using RunOutcome = ImportResult::Outcome;

// The code older imports stored a title by: the EAN without its check digit.
QString code12(const QByteArray& ean)
{
    // The older key is the first twelve characters, so "9780000000011" gives 978000000001. Tests
    // that plant a title under this shorter code and then send the full EAN check that the import
    // still finds it.
    return QString::fromLatin1(ean.left(12));
}

// A new title is stored by the record's whole code.
QString whole(const QByteArray& ean)
{
    return QString::fromLatin1(ean.trimmed());
}

// Every row of the tables a load writes, in a fixed order.
QList<QVariantList> rows(Database& db, const QString& sql, const QVariantMap& values = {})
{
    // Values are turned into text, so a NULL and an empty string come out alike, and so do the
    // number 5 and the text "5". A test that must tell them apart has to select the type as a
    // column of its own. The order of the rows is left to the ORDER BY of the caller's statement.
    QList<QVariantList> out;
    Query q = run(db, sql, values);
    // The width comes from the result itself, so SELECT * keeps working when a column is added to
    // a table.
    const int columns = q.raw().record().count();
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c) row.append(q.value(c).toString());
        out.append(row);
    }
    return out;
}

} // namespace

// Qt Test keeps data columns as QVariant values, and the macro makes the enum known to that
// system. It stands outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(ImportMode)

class TestCatalogueImport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the tests. A slot whose name ends in _data fills the
    // table for the slot of the same name without that ending, so the two must be renamed
    // together.
    void initTestCase();
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the titles of the row before it. A test that makes two runs in one function has to call
    // reset() itself between them.
    void init() { f_.reset(); }

    // Update import.
    void prefixes_data();
    void prefixes();
    void deletedRecords();
    void header_data();
    void header();
    void badPrices_data();
    void badPrices();
    void bookWithABlank();
    void commaCheck();
    void finalLineApplied();
    void cutFile_data();
    void cutFile();
    void newTitleNeedsPriceAndTitle();
    void tallyAndTotals();
    void failingLastRecordWritesNothing();
    void callerWritesInTheFileTransaction();
    void missingUpdateFile();
    void manyUpdatesAtOnce();
    void oneFileAtTwoWorkstations();

    // First load.
    void blankPath_data();
    void blankPath();
    void missingFile();
    void firstLineNeverApplied();
    void headerAndClosingOnly();
    void anyProductType();
    void repeatedCode_data();
    void repeatedCode();
    void unknownPublishers_data();
    void unknownPublishers();
    void notLoaded();
    void commaCheckFirstLoad();
    void emptyAndFilledCatalogueAlike_data();
    void emptyAndFilledCatalogueAlike();
    void catalogueFilledMeanwhile_data();
    void catalogueFilledMeanwhile();
    void otherWorkstationWaitsForTheBatch();

    // Either mode.
    void awkwardFiles_data();
    void awkwardFiles();
    void unreadableFile_data();
    void unreadableFile();
    void progressByBytes();
    void searchIndexesComeBack_data();
    void searchIndexesComeBack();
    void foldedAsTheDatabaseFolds();
    void aloneOrInGroupsAlike();

    // Stops and going on.
    void errorAtRecord15001();
    void stopAsked();

private:
    // The three tables a first load writes, read in key order, so that two runs can be compared
    // row by row.
    QList<QVariantList> snapshot();
    // Names of the search indexes, and on SQLite of their triggers, that exist at the moment of
    // the call. Comparing two calls shows whether the import took them away or put them back.
    QStringList searchObjects();
    QList<QByteArray> generated(int records);
    // One fixture serves the whole class: it holds the database and the sink that collects shown
    // lines, logged lines and progress. Hooks set on the sink stay there until they are cleared or
    // the sink is replaced.
    CatalogueFixture f_;
};

void TestCatalogueImport::initTestCase()
{
    // A skip raised in initTestCase() skips the whole class, so a machine without the database
    // reports a reason instead of a row of failures.
    if (!f_.setUp()) QSKIP(qPrintable(f_.skipReason()));
}

// --- Update import ----------------------------------------------------------

void TestCatalogueImport::prefixes_data()
{
    QTest::addColumn<QByteArray>("field5");
    QTest::addColumn<int>("nuovi");
    QTest::addColumn<int>("scartati");
    QTest::newRow("978") << "9788812345678"_ba << 1 << 0;
    QTest::newRow("979") << "9791254321098"_ba << 1 << 0;
    QTest::newRow("977") << "9771234567003"_ba << 1 << 0;
    // An 800 code is a well-formed number but no book or periodical prefix, so it counts as
    // discarded.
    QTest::newRow("800") << "8001234567890"_ba << 0 << 1;
    // The field is tested as it stands, without trimming: its first character is a blank and not a
    // 9, so the record is discarded although the digits after it are those of the accepted first
    // row.
    QTest::newRow("leading blank") << " 9788812345678"_ba << 0 << 1;
}

// Sends one record per row and expects it in exactly one of the two tallies. The count of stored
// titles can be compared with nuovi directly because the catalogue starts empty.
void TestCatalogueImport::prefixes()
{
    QFETCH(QByteArray, field5);
    QFETCH(int, nuovi);
    QFETCH(int, scartati);
    TitleLine t;
    t.ean = field5;
    const ImportResult r = f_.update({t.line()});
    QCOMPARE(r.riepilogo.nuovi, nuovi);
    QCOMPARE(r.riepilogo.scartati, scartati);
    QCOMPARE(f_.count(u"articoli"_s), nuovi);
    if (nuovi) QCOMPARE(f_.count(u"articoli"_s, u"codart = :c"_s, {{u"c"_s, whole(field5)}}), 1);
    // A discarded record names no publisher.
    QCOMPARE(f_.count(u"editori_arianna"_s), nuovi);
}

// A DELETED record neither changes a stored title nor adds a new one. The two records write the
// state in different cases, so the comparison must ignore case.
void TestCatalogueImport::deletedRecords()
{
    // Stored under the twelve-character code, which is what the EAN 9780000000011 shortens to. The
    // price 5 and type AN differ from what an applied record would leave, so any write would show.
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(5))}, {u"tipo"_s, u"AN"_s}});
    TitleLine found, missing;
    found.ean = "9780000000011";
    found.state = "deleted";
    found.price = "9.00";
    missing.ean = "9780000000028";
    missing.state = "DELETED";
    missing.codAri = "E2";
    const ImportResult r = f_.update({found.line(), missing.line()});
    QCOMPARE(r.riepilogo.aggiornati, 0);
    QCOMPARE(r.riepilogo.nuovi, 0);
    // Two records but one discard, and cancellati stays at zero: the tally does not count deleted
    // records as deletions.
    QCOMPARE(r.riepilogo.scartati, 1);
    QCOMPARE(r.riepilogo.cancellati, 0);
    QCOMPARE(f_.money(u"978000000001"_s, u"prezzo"_s), Currency::fromWhole(5));
    QCOMPARE(f_.field(u"978000000001"_s, u"tipo"_s).toString(), u"AN"_s);
    QCOMPARE(f_.count(u"articoli"_s), 1);
    // Their publishers were looked up all the same.
    QCOMPARE(f_.count(u"editori_arianna"_s), 2);
}

void TestCatalogueImport::header_data()
{
    QTest::addColumn<QByteArray>("header");
    // With stored true the row begins with state S, date 1 March 2025 and number 1. None of the
    // headers carries that date or number, so a kept value cannot be mistaken for one read from
    // the header.
    QTest::addColumn<bool>("stored");   // the register row is there before
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("shown");
    QTest::newRow("row added") << "PRICAT,57,20250314,"_ba << false << QDate(2025, 3, 14) << 57
                               << u"In elaborazione il file PRICAT N. 57 del 14/03/2025"_s;
    // The name is matched in any case. The number is stored as 58, while the shown line repeats
    // the field as written, 0058.
    QTest::newRow("row updated") << "pricat,0058,20250315,"_ba << true << QDate(2025, 3, 15) << 58
                                 << u"In elaborazione il file PRICAT N. 0058 del 15/03/2025"_s;
    // Field 3 needs a comma after it: without one there is no date.
    QTest::newRow("no date, new row") << "PRICAT,57,20250314"_ba << false << CatalogueFixture::kToday << 57
                                      << u"In elaborazione il file PRICAT N. 57 del //"_s;
    // The date and the number are judged apart: the row keeps its own 1 March, yet its number
    // still goes from 1 to 57.
    QTest::newRow("no date, row keeps its own") << "PRICAT,57,20250314"_ba << true << QDate(2025, 3, 1) << 57
                                                << u"In elaborazione il file PRICAT N. 57 del //"_s;
    // A number that is none leaves the register's own.
    QTest::newRow("no number, row keeps its own") << "PRICAT,,20250315,"_ba << true << QDate(2025, 3, 15) << 1
                                                  << u"In elaborazione il file PRICAT N.  del 15/03/2025"_s;
    // A minus sign makes the field no number at all for the register, which keeps its 1; the shown
    // line still repeats -58.
    QTest::newRow("negative number, row keeps its own") << "PRICAT,-58,20250315,"_ba << true << QDate(2025, 3, 15) << 1
                                                        << u"In elaborazione il file PRICAT N. -58 del 15/03/2025"_s;
    // With no earlier row there is nothing to keep, so a field that is no number is registered as
    // 0.
    QTest::newRow("letters, new row") << "PRICAT,5x,20250315,"_ba << false << QDate(2025, 3, 15) << 0
                                      << u"In elaborazione il file PRICAT N. 5x del 15/03/2025"_s;
}

// Runs a file that is nothing but its header, which is enough to be Done and to be registered,
// then checks the register row, the returned number and both texts.
void TestCatalogueImport::header()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, stored);
    QFETCH(QDate, data);
    QFETCH(int, numero);
    QFETCH(QString, shown);
    if (stored)
        insertRow(f_.db(), u"aggiornamenti"_s, {{u"nome_file"_s, CatalogueFixture::kFileName}, {u"stato"_s, u"S"_s},
                                               {u"data"_s, QDate(2025, 3, 1)}, {u"numero"_s, 1}});
    const ImportResult r = f_.update({}, nullptr, header);
    QCOMPARE(r.outcome, RunOutcome::Done);
    // The result carries the number as the text of the header's second field, so "0058" keeps its
    // zeros and a missing number comes back empty.
    QCOMPARE(r.numeroTestata.value_or(QString()), header.split(',').at(1));
    Query q = run(f_.db(), u"SELECT stato, data, numero FROM aggiornamenti WHERE nome_file = :f"_s,
                  {{u"f"_s, CatalogueFixture::kFileName}});
    QVERIFY(q.next());
    // An existing row keeps its state. Only a row added by the import starts at N.
    QCOMPARE(q.text(u"stato"_s), stored ? u"S"_s : u"N"_s);
    QCOMPARE(q.date(u"data"_s), data);
    QCOMPARE(q.integer(u"numero"_s), numero);
    QVERIFY(f_.sink.shown.contains(shown));
    // The logged text is the shown one with the file name put in after "PRICAT ". The part taken
    // by mid() starts at the blank before "N.", so the blank between name and number is already
    // there.
    QVERIFY(f_.sink.logged.contains(u"In elaborazione il file PRICAT "_s + CatalogueFixture::kFileName +
                                    shown.mid(QStringLiteral("In elaborazione il file PRICAT").size())));
    // A header is in no tally.
    QCOMPARE(r.riepilogo.nuovi + r.riepilogo.aggiornati + r.riepilogo.scartati, 0);
}

// A price field that is no price, in either mode, on a stored title: the
// record is left out (its line named in the register, and in the update
// log), the stored title as it was and the tally saying so; an empty price
// applies the record and keeps the stored price; a no-break space is a blank.
void TestCatalogueImport::badPrices_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::addColumn<QByteArray>("price");
    // Units are ten-thousandths: 14.00 is 140000, and the 5 planted beforehand is 50000. A row
    // expecting 50000 therefore expects the stored price untouched.
    QTest::addColumn<qint64>("stored");   // the price afterwards, in units
    QTest::addColumn<QString>("why");     // empty: the record applied
    for (const ImportMode mode : {ImportMode::Update, ImportMode::FirstLoad}) {
        const char* m = mode == ImportMode::Update ? "update: " : "first load: ";
        const auto row = [m](const char* name) { return QByteArray(m) + name; };
        QTest::newRow(row("good")) << mode << "14.00"_ba << qint64(140000) << QString();
        QTest::newRow(row("negative")) << mode << "-14.00"_ba << qint64(50000) << u"negativo"_s;
        // Twenty digits before the point are more than a 64-bit count of units can hold, so the
        // value must be refused and not wrapped round.
        QTest::newRow(row("overflowing")) << mode << "99999999999999999999.00"_ba << qint64(50000)
                                          << u"fuori misura"_s;
        QTest::newRow(row("empty: price kept")) << mode << QByteArray() << qint64(50000) << QString();
        // The literal is split in two because a hex escape takes in as many hex digits as follow
        // it; written in one piece, the 14 would become part of the escape.
        QTest::newRow(row("no-break space")) << mode << "\xA0" "14.00"_ba << qint64(140000) << QString();
        QTest::newRow(row("letters")) << mode << "14.00EUR"_ba << qint64(50000) << u"non numerico"_s;
        // The fifth decimal lies below the smallest unit. It is dropped without making the record
        // wrong, and 140000 is stored.
        QTest::newRow(row("fifth decimal")) << mode << "14.00005"_ba << qint64(140000) << QString();
    }
}

void TestCatalogueImport::badPrices()
{
    QFETCH(ImportMode, mode);
    QFETCH(QByteArray, price);
    QFETCH(qint64, stored);
    QFETCH(QString, why);
    const QString code = u"978000000001"_s;
    f_.title(code, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(5))}, {u"tipo"_s, u"AN"_s}});
    TitleLine t, other;
    t.ean = "9780000000011";
    t.price = price;
    other.ean = "9788800000019";
    const ImportResult r = mode == ImportMode::Update ? f_.update({t.line(), other.line()})
                                                      : f_.firstLoad({t.line(), other.line()});
    QCOMPARE(r.outcome, RunOutcome::Done);
    QCOMPARE(f_.money(code, u"prezzo"_s).units(), stored);
    // The type tells whether the record was applied even where the price is the same before and
    // after: KV is what the import writes, AN what was planted. An empty price thus gives 50000
    // with KV, a refused one 50000 with AN.
    QCOMPARE(f_.field(code, u"tipo"_s).toString().trimmed(), why.isEmpty() ? u"KV"_s : u"AN"_s);
    QCOMPARE(f_.count(u"articoli"_s), 2);   // the other record applied all the same
    const QString line = u"Prezzo non valido \""_s + QString::fromLatin1(price) + u"\" ("_s + why +
                         u"): titolo non elaborato (riga 2)"_s;
    QCOMPARE(f_.sink.shown.contains(line), !why.isEmpty());
    QVERIFY(!f_.sink.shown.join(u'\n').contains(u"riga 3"_s));
    // The log line and the tallies of new, updated and discarded titles are checked for update
    // mode alone.
    if (mode == ImportMode::Update) {
        QCOMPARE(f_.sink.logged.contains(u"RECORD ERRATO "_s + line), !why.isEmpty());
        QCOMPARE(r.riepilogo.aggiornati, why.isEmpty() ? 1 : 0);
        QCOMPARE(r.riepilogo.scartati, why.isEmpty() ? 0 : 1);
        QCOMPARE(r.riepilogo.nuovi, 1);
    }
}

// An update file compares the product type with its trailing blank included. The record is counted
// in "Titoli in elaborazione" but then passed over, without being added as a title or counted as
// discarded.
void TestCatalogueImport::bookWithABlank()
{
    TitleLine t;
    const ImportResult r = f_.update({pricatRecord({{5, "9788812345678"}, {8, "Book "}, {10, "X"}, {31, "9"}})});
    QVERIFY(f_.sink.shown.contains(u"Titoli in elaborazione: 1"_s));
    QCOMPARE(r.riepilogo.nuovi + r.riepilogo.scartati, 0);
    QCOMPARE(f_.count(u"articoli"_s), 0);
}

// A whole record has 44 commas. One too few and one too many are both refused, and a wrong count
// costs the record but not the run.
void TestCatalogueImport::commaCheck()
{
    const QByteArray short43 = pricatRecord({{5, "9788812345678"}, {10, "Corto"}, {31, "9.00"}}, 43);
    const QByteArray long45 = pricatRecord({{5, "9788812345685"}, {10, "Lungo"}, {31, "9.00"}}, 45);
    const ImportResult r = f_.update({short43, long45});
    QCOMPARE(r.riepilogo.scartati, 2);
    QCOMPARE(f_.count(u"articoli"_s), 0);
    const QString first = u"Lunghezza ="_s + QString::number(short43.size()) + u"Numero di virgole = 43 (riga 2)"_s;
    // The record itself must be the very next shown line, so the test looks for the message's
    // position and not merely for its presence.
    const qsizetype at = f_.sink.shown.indexOf(first);
    QVERIFY2(at >= 0, qPrintable(f_.sink.shown.join(u'\n')));
    QCOMPARE(f_.sink.shown.value(at + 1), QString::fromLatin1(short43));
    QVERIFY(f_.sink.shown.contains(u"Lunghezza ="_s + QString::number(long45.size()) +
                                   u"Numero di virgole = 45 (riga 3)"_s));
    // The log puts into one line what the window shows in two: the record's text and its line
    // number.
    QVERIFY(f_.sink.logged.contains(u"RECORD ERRATO "_s + QString::fromLatin1(short43) + u" (riga 2)"_s));
    QVERIFY(f_.sink.logged.contains(u"RECORD ERRATO "_s + QString::fromLatin1(long45) + u" (riga 3)"_s));
}

// The last record has no line end after it, yet it has all its commas, so it is applied like any
// other.
void TestCatalogueImport::finalLineApplied()
{
    TitleLine t;
    const QString path = f_.file({"PRICAT,57,20250314,", t.line()}, "\r\n", false);
    const ImportResult r = f_.importFile(ImportMode::Update, path);
    QCOMPARE(r.riepilogo.nuovi, 1);
    QCOMPARE(f_.count(u"articoli"_s), 1);
}

// The format has no trailer: a last line with no line end that is not a
// whole record is a file cut short. It is refused before anything is
// written (no title, no publisher, the register row as it was, the caller's
// writes not made), naming the line. A last line that is whole, blank or
// ended is no cut.
void TestCatalogueImport::cutFile_data()
{
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<bool>("finalEnd");
    QTest::addColumn<bool>("cut");
    TitleLine c;
    c.ean = "9788800000026";
    QTest::newRow("inside a record") << c.line().left(110) << false << true;
    QTest::newRow("before its product type") << c.line().left(20) << false << true;
    // Two letters are not even the start of a known record, but unended text that is not blank
    // still counts as a cut.
    QTest::newRow("inside LINE") << "LI"_ba << false << true;
    QTest::newRow("one comma short") << pricatRecord({{5, "9788800000026"}, {10, "Corto"}, {31, "9.00"}}, 43) << false
                                     << true;
    QTest::newRow("whole record, no line end") << c.line() << false << false;
    // Unended blanks carry no data that could have been lost, so the file goes through.
    QTest::newRow("blanks, no line end") << "   "_ba << false << false;
    // The same 110 characters as in the first row, but with a line end. That makes it an ordinary
    // wrong record, which is left out while the rest of the file is applied.
    QTest::newRow("short record with its line end") << c.line().left(110) << true << false;
}

// Builds the options by hand and calls elabora_file() directly, because it needs both the caller's
// hook and the running totals. Each row puts its last line after a header and two good records.
void TestCatalogueImport::cutFile()
{
    QFETCH(QByteArray, last);
    QFETCH(bool, finalEnd);
    QFETCH(bool, cut);
    // The planted row says 56 and the header says 57, so finding 56 afterwards proves that the
    // header was not registered before the cut was noticed.
    insertRow(f_.db(), u"aggiornamenti"_s, {{u"nome_file"_s, CatalogueFixture::kFileName}, {u"stato"_s, u"N"_s},
                                             {u"data"_s, QDate(2025, 3, 14)}, {u"numero"_s, 56}});
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(5))}, {u"tipo"_s, u"AN"_s}});
    TitleLine a, b;
    a.ean = "9780000000011";
    b.ean = "9788800000019";
    ImportOptions o;
    o.mode = ImportMode::Update;
    o.path = f_.file({"PRICAT,57,20250314,", a.line(), b.line(), last}, "\r\n", finalEnd);
    o.fileName = CatalogueFixture::kFileName;
    o.today = CatalogueFixture::kToday;
    // The hook moves the state from N to S. Afterwards S means the caller's writes were made with
    // the file's, and N that the hook left no trace.
    o.beforeCommit = [](Database& db) {
        run(db, u"UPDATE aggiornamenti SET stato = 'S' WHERE nome_file = :f"_s, {{u"f"_s, CatalogueFixture::kFileName}});
    };
    TotaliAggiornamento totali;
    const ImportResult r = elabora_file(f_.db(), o, f_.sink, &totali);
    // For the rows that are no cut it is enough that the run ends and the hook's write is there.
    if (!cut) {
        QCOMPARE(r.outcome, RunOutcome::Done);
        QCOMPARE(f_.count(u"aggiornamenti"_s, u"stato = 'S'"_s), 1);
        return;
    }
    QCOMPARE(r.outcome, RunOutcome::Cut);
    QCOMPARE(r.message, Exchange::ImportMessages::kArchivioIncompleto.arg(CatalogueFixture::kFileName).arg(4));
    QVERIFY(f_.sink.logged.contains(u"ARCHIVIO INCOMPLETO "_s + CatalogueFixture::kFileName + u" (riga 4)"_s));
    QCOMPARE(f_.count(u"articoli"_s), 1);
    QCOMPARE(f_.money(u"978000000001"_s, u"prezzo"_s), Currency::fromWhole(5));
    QCOMPARE(f_.field(u"978000000001"_s, u"tipo"_s).toString(), u"AN"_s);
    QCOMPARE(f_.count(u"editori"_s) + f_.count(u"editori_arianna"_s), 0);
    QCOMPARE(f_.count(u"aggiornamenti"_s, u"stato = 'N' AND numero = 56"_s), 1);
    QCOMPARE(r.riepilogo.nuovi + r.riepilogo.aggiornati + r.riepilogo.scartati, 0);
    // The caller's totals run over several files, so a refused file must leave them as they were,
    // just like its own tally.
    QCOMPARE(totali.nuovi + totali.aggiornati + totali.scartati, 0);
    // A cut file reports no header number either, so a caller cannot take its number for one that
    // was imported.
    QVERIFY(!r.numeroTestata);
}

// A record without a usable price, here "0", or with a title of blanks cannot make a new title. It
// is skipped without counting as discarded, which is why scartati stays 0 with two of three
// records left out.
void TestCatalogueImport::newTitleNeedsPriceAndTitle()
{
    TitleLine free, blank, good;
    free.price = "0";
    blank.ean = "9788800000019";
    blank.title = "   ";
    good.ean = "9788800000026";
    const ImportResult r = f_.update({free.line(), blank.line(), good.line()});
    QCOMPARE(r.riepilogo.nuovi, 1);
    QCOMPARE(r.riepilogo.scartati, 0);
    QCOMPARE(f_.count(u"articoli"_s), 1);
    QCOMPARE(f_.count(u"editori_arianna"_s), 1);   // the publisher of all three was looked up
}

// Riepilogo belongs to one file, while the totals passed in are added to. The first file gives one
// new, one updated and one discarded; the second one new and one updated; the totals end at 2, 2
// and 1.
void TestCatalogueImport::tallyAndTotals()
{
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(5))}});
    TitleLine a, b, c;
    a.ean = "9780000000011";
    b.ean = "9788800000019";
    c.ean = "8000000000001";
    TotaliAggiornamento totali;
    ImportResult r = f_.update({a.line(), b.line(), c.line()}, &totali);
    QCOMPARE(r.riepilogo.nuovi, 1);
    QCOMPARE(r.riepilogo.aggiornati, 1);
    QCOMPARE(r.riepilogo.scartati, 1);
    TitleLine d;
    d.ean = "9788800000026";
    // The record b was new in the first file and is now found by its whole code, so the same line
    // counts as updated.
    r = f_.update({d.line(), b.line()}, &totali);
    QCOMPARE(r.riepilogo.nuovi, 1);
    QCOMPARE(r.riepilogo.aggiornati, 1);
    QCOMPARE(totali.nuovi, 2);
    QCOMPARE(totali.aggiornati, 2);
    QCOMPARE(totali.scartati, 1);
    QCOMPARE(totali.cancellati, 0);
}

// An update file is one transaction: when its second record fails, the first record's title and
// publisher and the register row must go too.
void TestCatalogueImport::failingLastRecordWritesNothing()
{
    f_.producer(u"E1"_s, u"EDITORE UNO"_s);
    TitleLine a, b;
    a.codAri = "E1";
    b.ean = "9788800000019";
    b.codAri = "E2";
    // The fault is tied to the code of the last record, so the one before it has been handled when
    // the error comes.
    f_.failOn(whole(b.ean));
    TotaliAggiornamento totali;
    const ImportResult r = f_.update({a.line(), b.line()}, &totali);
    // The fault is taken away before the checks, so that they read an ordinary database.
    f_.healed();
    QCOMPARE(r.outcome, RunOutcome::Failed);
    QCOMPARE(f_.count(u"articoli"_s), 0);
    QCOMPARE(f_.count(u"editori"_s), 0);
    QCOMPARE(f_.count(u"editori_arianna"_s), 0);
    QCOMPARE(f_.count(u"aggiornamenti"_s), 0);
    QCOMPARE(r.riepilogo.nuovi, 0);
    QCOMPARE(totali.nuovi, 0);
    QVERIFY(!r.numeroTestata);
    const auto namesLine3 = [](const QString& l) {
        return l.startsWith(u"Errore del database"_s) && l.endsWith(u"(riga 3)"_s);
    };
    QVERIFY2(std::any_of(f_.sink.shown.cbegin(), f_.sink.shown.cend(), namesLine3),
             qPrintable(f_.sink.shown.join(u'\n')));
    // What the database said is for the log, never for the window.
    QVERIFY2(!f_.sink.shown.join(u'\n').contains(u"guasto di prova"_s), qPrintable(f_.sink.shown.join(u'\n')));
    QVERIFY2(r.detail.contains(u"guasto di prova"_s), qPrintable(r.detail));
    QCOMPARE(f_.sink.shown.last(),
             u"Elaborazione interrotta: nessuna modifica registrata per l'archivio "_s + CatalogueFixture::kFileName);
}

// What beforeCommit writes is part of the file's own transaction: it sees the register row the
// import has just added, and both are kept or lost together.
void TestCatalogueImport::callerWritesInTheFileTransaction()
{
    TitleLine t;
    const QString path = f_.file({"PRICAT,57,20250314,", t.line()});
    ImportOptions o;
    o.mode = ImportMode::Update;
    o.path = path;
    o.fileName = CatalogueFixture::kFileName;
    o.today = CatalogueFixture::kToday;
    o.beforeCommit = [](Database& db) {
        run(db, u"UPDATE aggiornamenti SET stato = 'S' WHERE nome_file = :f"_s,
            {{u"f"_s, CatalogueFixture::kFileName}});
    };
    QCOMPARE(elabora_file(f_.db(), o, f_.sink).outcome, RunOutcome::Done);
    QCOMPARE(f_.count(u"aggiornamenti"_s, u"stato = 'S'"_s), 1);

    // The caller's failure takes the file's writes with it.
    f_.reset();
    // The other options are those of the first run. An error thrown by the hook leaves
    // elabora_file() as an exception, unlike a database error in a record, which comes back as a
    // Failed result.
    o.beforeCommit = [](Database&) { throw DbError(u"rifiutato"_s); };
    QVERIFY_THROWS_EXCEPTION(DbError, elabora_file(f_.db(), o, f_.sink));
    QCOMPARE(f_.count(u"articoli"_s), 0);
    QCOMPARE(f_.count(u"aggiornamenti"_s), 0);
}

void TestCatalogueImport::missingUpdateFile()
{
    const ImportResult r = f_.importFile(ImportMode::Update, u"/nessuna/cartella/pricat.txt"_s);
    QCOMPARE(r.outcome, RunOutcome::Missing);
    QCOMPARE(r.message, u"ARCHIVIO INESISTENTE"_s);
    // The file is announced before it is looked for, and nothing else is shown. An update names it
    // by its file name, where a first load shows the path.
    QCOMPARE(f_.sink.shown, QStringList{u"Elaborazione archivio "_s + CatalogueFixture::kFileName});
    QCOMPARE(r.riepilogo.nuovi + r.riepilogo.scartati, 0);
}

// Two workstations applying one update file at once: the second waits for
// the first, so the file is registered once, a new title inserted once and a
// title there updated from the file, as one import after the other leaves them.
void TestCatalogueImport::oneFileAtTwoWorkstations()
{
    if (f_.engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    f_.producer(u"E1"_s, u"UNO"_s);
    f_.publisher(7, u"UNO"_s, 30, 5.0);
    // The first record's title is stored under the older twelve-character code and the second is
    // new, so the two runs meet once over an update and once over an insert.
    const QString there = code12(titleEan(1));
    f_.title(there, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))}, {u"desart"_s, u"VECCHIO"_s}});
    const QString path = f_.file({"PRICAT,57,20250314,",
                                  pricatRecord({{5, titleEan(1)}, {10, "NUOVO UNO"}, {15, "E1"}, {31, "12.00"}, {33, "4"}}),
                                  pricatRecord({{5, titleEan(2)}, {10, "NUOVO DUE"}, {15, "E1"}, {31, "8.00"}, {33, "4"}})});
    // Each run has a result and a sink of its own, picked by its number, so the two never write to
    // the same object.
    ImportResult got[2];
    CollectingSink sinks[2];
    // The statement locks the row of the stored title with FOR UPDATE, so both runs come up
    // against the same held row and are really at work at one time, not by chance one after the
    // other.
    const auto errors = atOnceHeld(f_.installation().address(),
                                   u"SELECT 1 FROM articoli WHERE codart = '%1' FOR UPDATE"_s.arg(there),
                                   [&](Database& own, int which) {
                                       ImportOptions o;
                                       o.mode = ImportMode::Update;
                                       o.path = path;
                                       o.fileName = CatalogueFixture::kFileName;
                                       o.today = CatalogueFixture::kToday;
                                       got[which] = elabora_file(own, o, sinks[which], nullptr);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    for (const ImportResult& r : got) QVERIFY2(r.outcome == RunOutcome::Done, qPrintable(r.message + u' ' + r.detail));
    // One row found and one inserted make two. A third would mean that each workstation had added
    // the new title for itself.
    QCOMPARE(f_.count(u"articoli"_s), 2);
    QCOMPARE(f_.field(there, u"desart"_s).toString(), u"NUOVO UNO"_s);
    QCOMPARE(f_.money(there, u"prezzo"_s), Currency::fromWhole(12));
    QCOMPARE(f_.money(whole(titleEan(2)), u"prezzo"_s), Currency::fromWhole(8));
}

// Checks that updates sent in groups give each title its own values. The fields vary by k, so a
// value bound to the wrong row of a group would show up.
void TestCatalogueImport::manyUpdatesAtOnce()
{
    // Enough stored titles for whole groups of updates on either engine, of
    // both kinds: half with a new price, half without.
    f_.producer(u"E1"_s, u"UNO"_s);
    f_.publisher(7, u"UNO"_s, 30, 5.0);
    QList<QByteArray> records;
    for (int k = 1; k <= 240; ++k) {
        f_.title(code12(titleEan(k)), {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))},
                                  {u"costo"_s, QVariant::fromValue(Currency::fromWhole(9))},
                                  {u"sco1"_s, 5.0},
                                  {u"desart"_s, u"VECCHIO %1"_s.arg(k)},
                                  {u"ar_statoed"_s, u"Vecchio"_s},
                                  {u"tipo"_s, u"AN"_s}});
        // Odd titles go from 10 to 12, while even ones get the 10.00 they already have. Every
        // third record has no title, so both kinds of price also meet an empty description.
        const bool priced = k % 2 == 1;
        const QByteArray title = k % 3 == 0 ? QByteArray() : "NUOVO " + QByteArray::number(k);
        const QByteArray price = priced ? "12.00" : "10.00";
        records.append(
            pricatRecord({{5, titleEan(k)}, {10, title}, {15, "E1"}, {23, "Disponibile"}, {31, price}, {33, "4"}}));
    }
    const ImportResult r = f_.update(records);
    QCOMPARE(r.riepilogo.aggiornati, 240);
    for (int k = 1; k <= 240; ++k) {
        const QString c = code12(titleEan(k));
        const bool priced = k % 2 == 1;
        QCOMPARE(f_.money(c, u"prezzo"_s), Currency::fromWhole(priced ? 12 : 10));
        // A new price brings a new cost, 12.00 less the 5 per cent discount, which is 11.40. With
        // the price unchanged the stored cost of 9 stays.
        QCOMPARE(f_.money(c, u"costo"_s), priced ? *Currency::parse(u"11,40") : Currency::fromWhole(9));
        // The description changes only together with the price, and only when the file gives one:
        // title 1 becomes NUOVO 1, title 2 stays VECCHIO 2 although its record says NUOVO 2, and
        // title 3 stays because its record is empty there.
        QCOMPARE(f_.field(c, u"desart"_s).toString(),
                 priced && k % 3 != 0 ? u"NUOVO %1"_s.arg(k) : u"VECCHIO %1"_s.arg(k));
        // Type, publisher and availability are written whether or not the price changed; the
        // stored ar_statoed is left alone in both cases.
        QCOMPARE(f_.field(c, u"tipo"_s).toString(), u"KV"_s);
        QCOMPARE(f_.field(c, u"codedi"_s).toInt(), 7);
        QCOMPARE(f_.field(c, u"ar_statoed"_s).toString(), u"Vecchio"_s);
        QCOMPARE(f_.field(c, u"ar_dispo"_s).toString(), u"Disponibile"_s);
        QCOMPARE(f_.field(c, u"ar_numero"_s).toInt(), 1);
        // These fields are checked for the titles with a new price. Field 33 of the record is "4"
        // and is stored as 04.
        if (priced) {
            QCOMPARE(f_.money(c, u"przpub"_s), *Currency::parse(u"11,50"));
            QCOMPARE(f_.field(c, u"ivart"_s).toString(), u"04"_s);
            QCOMPARE(f_.field(c, u"sco1"_s).toDouble(), 5.0);
        }
    }
}

// --- First load ---------------------------------------------------------------

void TestCatalogueImport::blankPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_s;
}

// A path of blanks is treated like an empty one. Nothing is shown, not even the line naming the
// archive, since there is no name to show.
void TestCatalogueImport::blankPath()
{
    QFETCH(QString, path);
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path);
    QCOMPARE(r.outcome, RunOutcome::Missing);
    QCOMPARE(r.message, u"ARCHIVIO INESISTENTE"_s);
    QVERIFY(f_.sink.shown.isEmpty());
}

void TestCatalogueImport::missingFile()
{
    const QString path = u"/nessuna/cartella/primo impianto.txt"_s;
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path);
    QCOMPARE(r.outcome, RunOutcome::Missing);
    QCOMPARE(r.message, u"ARCHIVIO INESISTENTE"_s);
    // A real path that leads nowhere is announced first, which is the difference from a blank
    // path.
    QCOMPARE(f_.sink.shown, QStringList{u"Elaborazione archivio "_s + path});
}

void TestCatalogueImport::firstLineNeverApplied()
{
    TitleLine first, second;
    second.ean = "9788800000019";
    const QString path = f_.file({first.line(), second.line()});
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path);
    QCOMPARE(r.outcome, RunOutcome::Done);
    // The count shown takes in the first line as well, so it says 2 where one title is stored.
    QCOMPARE(f_.sink.shown.value(1), u"Titoli in elaborazione: 2"_s);
    QCOMPARE(f_.count(u"articoli"_s), 1);
    QCOMPARE(f_.count(u"articoli"_s, u"codart = :c"_s, {{u"c"_s, whole(second.ean)}}), 1);
}

// A closing line is no title record. It is reported by the comma check and the run still ends as
// Done.
void TestCatalogueImport::headerAndClosingOnly()
{
    const ImportResult r = f_.firstLoad({"END,0,"});
    QCOMPARE(r.outcome, RunOutcome::Done);
    QCOMPARE(f_.sink.shown.value(1), u"Titoli in elaborazione: 0"_s);
    QCOMPARE(f_.sink.shown.value(2), u"Lunghezza =6Numero di virgole = 2 (riga 2)"_s);
    QCOMPARE(f_.sink.shown.size(), 3);
    QCOMPARE(f_.count(u"articoli"_s), 0);
    QCOMPARE(f_.count(u"editori"_s), 0);
}

// A first load stores a record whatever its product type, here "Cd"; the update mode is the
// stricter one.
void TestCatalogueImport::anyProductType()
{
    const ImportResult r = f_.firstLoad({pricatRecord({{5, "9788812345678"}, {8, "Cd"}, {10, "Disco"}, {31, "9.90"}})});
    QCOMPARE(r.outcome, RunOutcome::Done);
    QCOMPARE(f_.field(u"9788812345678"_s, u"desart"_s).toString(), u"Disco"_s);
}

// With a batch of 10000 the second record meets a title still waiting in its own batch; with a
// batch of 1 it meets a row already committed. Both must end in the same single row.
void TestCatalogueImport::repeatedCode_data()
{
    QTest::addColumn<qint64>("batch");
    QTest::newRow("in one batch") << qint64(10000);
    QTest::newRow("across batches") << qint64(1);
}

// Both records carry the same default EAN. The later one wins, so the row ends with price 12 and
// the title Seconda.
void TestCatalogueImport::repeatedCode()
{
    QFETCH(qint64, batch);
    TitleLine a, b;
    b.price = "12.00";
    b.title = "Seconda";
    const QString path = f_.file({"PRICAT,1,20250101,", a.line(), b.line()});
    QCOMPARE(f_.importFile(ImportMode::FirstLoad, path, nullptr, batch).outcome, RunOutcome::Done);
    QCOMPARE(f_.count(u"articoli"_s), 1);
    const QString c = whole(a.ean);
    QCOMPARE(f_.field(c, u"tipo"_s).toString(), u"KV"_s);
    QCOMPARE(f_.money(c, u"prezzo"_s), Currency::fromWhole(12));
    QCOMPARE(f_.field(c, u"desart"_s).toString(), u"Seconda"_s);
}

void TestCatalogueImport::unknownPublishers_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("line");
    // The number counts distinct publisher codes and not titles, whatever the wording suggests:
    // five titles sharing one code give 1.
    QTest::newRow("five codes") << false << u"TITOLI CON CODICE EDITORE SENZA CORRISPONDENZA: 5"_s;
    QTest::newRow("one code") << true << u"TITOLI CON CODICE EDITORE SENZA CORRISPONDENZA: 1"_s;
}

void TestCatalogueImport::unknownPublishers()
{
    QFETCH(bool, shared);
    QFETCH(QString, line);
    // The distributor is registered, so the records are incomplete in their publisher alone and no
    // line about distributors may appear.
    f_.participant(u"8000000000009"_s, u"DISTRIBUTORE"_s);
    QList<QByteArray> records;
    for (int k = 1; k <= 5; ++k) {
        TitleLine t;
        t.ean = titleEan(k);
        t.codAri = shared ? "IGNOTO" : "IGNOTO" + QByteArray::number(k);
        t.distributor = "8000000000009";
        records.append(t.line());
    }
    const ImportResult r = f_.firstLoad(records);
    QCOMPARE(f_.sink.shown.last(), line);
    QVERIFY(!f_.sink.shown.join(u'\n').contains(u"DISTRIBUTORE SENZA"_s));
    QCOMPARE(r.riepilogo.senzaEditore, shared ? 1 : 5);
    // An unknown publisher does not keep a title out: the five are stored all the same.
    QCOMPARE(f_.count(u"articoli"_s), 5);
}

// Of five records only the 979 one is stored; with the title planted before, that makes two. The
// deleted record that matches the planted title must leave its type and its price of 5 alone,
// although it carries 8.00.
void TestCatalogueImport::notLoaded()
{
    f_.title(u"978000000001"_s, {{u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(5))}, {u"tipo"_s, u"AN"_s}});
    TitleLine deletedFound, deletedNew, blank, free, isbn979;
    deletedFound.ean = "9780000000011";
    deletedFound.state = "DELETED";
    deletedFound.price = "8.00";
    deletedNew.ean = "9780000000028";
    deletedNew.state = "DELETED";
    blank.ean = "9780000000035";
    blank.title = "";
    free.ean = "9780000000042";
    free.price = "";
    isbn979.ean = "9791254321098";
    f_.firstLoad({deletedFound.line(), deletedNew.line(), blank.line(), free.line(), isbn979.line()});
    QCOMPARE(f_.count(u"articoli"_s), 2);
    QCOMPARE(f_.field(u"978000000001"_s, u"tipo"_s).toString(), u"AN"_s);
    QCOMPARE(f_.money(u"978000000001"_s, u"prezzo"_s), Currency::fromWhole(5));
    QCOMPARE(f_.count(u"articoli"_s, u"codart = '9791254321098'"_s), 1);
}

// A first load reports a wrong comma count by its message alone: it neither shows the record's
// text nor logs it, as an update does.
void TestCatalogueImport::commaCheckFirstLoad()
{
    const QByteArray short43 = pricatRecord({{5, "9788812345678"}, {10, "Corto"}, {31, "9.00"}}, 43);
    f_.firstLoad({"NOTA,senza,titolo", short43});
    // "NOTA,senza,titolo" is 17 characters with two commas.
    QCOMPARE(f_.sink.shown.value(2), u"Lunghezza =17Numero di virgole = 2 (riga 2)"_s);
    QCOMPARE(f_.sink.shown.value(3),
             u"Lunghezza ="_s + QString::number(short43.size()) + u"Numero di virgole = 43 (riga 3)"_s);
    // The four lines are the archive, the count of titles and one message for each of the two
    // wrong lines.
    QCOMPARE(f_.sink.shown.size(), 4);   // no line shown, and nothing applied
    QVERIFY(f_.sink.logged.isEmpty());
    QCOMPARE(f_.count(u"articoli"_s), 0);
}

namespace {

// The records of the cases below: `ean` of the n-th title, a price and a
// title of the record's own, and its service publisher code.
QByteArray loadRecord(const QByteArray& ean, int k, const QByteArray& codAri)
{
    TitleLine t;
    t.ean = ean;
    t.codAri = codAri;
    // Price and title follow k and not the EAN, so a repeated code still brings values of its own:
    // k = 30 gives 8.50 and "Titolo 30". That shows which of the records was the last to be
    // applied.
    t.price = QByteArray::number(5 + k % 9) + ".50";
    t.title = "Titolo " + QByteArray::number(k);
    t.distributor = k % 2 == 0 ? "8000000000009" : "";
    return t.line();
}

} // namespace

void TestCatalogueImport::emptyAndFilledCatalogueAlike_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<qint64>("batch");
    QList<QByteArray> fresh, repeated, publisher;
    for (int k = 1; k <= 12; ++k) fresh.append(loadRecord(titleEan(k), k, "E" + QByteArray::number(k % 3)));
    // Twelve records in batches of five make two full batches and a last one of two.
    QTest::newRow("new titles") << fresh << qint64(5);
    // A code met again in its batch, in a later batch, and by its first 12
    // characters once stored under them.
    for (int k = 1; k <= 12; ++k) repeated.append(loadRecord(titleEan(k), k, "E1"));
    // Becomes the fourth record, so the second title returns within the first batch of four.
    repeated.insert(3, loadRecord(titleEan(2), 30, "E1"));
    // The fourteenth record, three batches after the title was first met. It also names another
    // publisher, so the update has to change more than the price.
    repeated.append(loadRecord(titleEan(1), 31, "E2"));
    // The short code comes twice in a row: these are records 15 and 16, both in the fourth batch,
    // and they name different publishers.
    repeated.append(loadRecord(titleEan(3).left(12), 32, "E1"));
    repeated.append(loadRecord(titleEan(3).left(12), 33, "E2"));
    // Here the short code comes first and the whole one after it, in the last batch. The second
    // record has to find a title that is not yet committed and is stored under twelve characters.
    repeated.append(loadRecord(titleEan(40).left(12), 34, "E1"));
    repeated.append(loadRecord(titleEan(40), 35, "E1"));
    QTest::newRow("repeated codes") << repeated << qint64(4);
    // A service code the archive has no row for, known to the producers, in
    // many records of every batch; and one known nowhere.
    for (int k = 1; k <= 15; ++k)
        publisher.append(loadRecord(titleEan(k), k, k % 4 == 0 ? "IGNOTO" : k % 5 == 0 ? "E1" : "NUOVO"));
    // Batches of three over fifteen records: IGNOTO takes 4, 8 and 12, E1 takes 5, 10 and 15, and
    // NUOVO the other nine, with at least one in each batch. A publisher added by one batch must
    // be found again by the next ones.
    QTest::newRow("publisher new to the archive") << publisher << qint64(3);
}

// A first load onto an empty catalogue and onto one that holds another
// title write the same rows for the same file.
void TestCatalogueImport::emptyAndFilledCatalogueAlike()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(qint64, batch);
    // An 800 code that no record carries, so the extra title changes nothing but the catalogue's
    // being empty or not.
    const QString other = u"8000000000017"_s;
    QList<QByteArray> lines{"PRICAT,1,20250101,"};
    lines += records;
    const QString path = f_.file(lines);
    QList<QVariantList> loaded[2];
    QStringList shown[2];
    for (const bool filled : {false, true}) {
        // Each turn starts from the same tables and plants the same publishers, so the extra title
        // is the one difference between the runs.
        f_.reset();
        f_.producer(u"E1"_s, u"EDITRICE UNO"_s);
        f_.producer(u"NUOVO"_s, u"EDITRICE NUOVA"_s);
        f_.publisher(1, u"EDITRICE UNO"_s, 20, 5.0);
        f_.mapping(u"E2"_s, u"EDITRICE DUE"_s, 0);
        f_.participant(u"8000000000009"_s, u"DISTRIBUTORE"_s);
        if (filled)
            f_.title(other, {{u"desart"_s, u"Altro"_s}, {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(3))}});
        const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, batch);
        QCOMPARE(r.outcome, RunOutcome::Done);
        // The extra title is left out of the comparison, and the fixed order lets rows be compared
        // by position.
        loaded[filled] = rows(f_.db(), u"SELECT * FROM articoli WHERE codart <> :o ORDER BY codart"_s, {{u"o"_s, other}});
        loaded[filled] += rows(f_.db(), u"SELECT * FROM editori ORDER BY codeditore"_s);
        loaded[filled] += rows(f_.db(), u"SELECT * FROM editori_arianna ORDER BY cod_ari"_s);
        shown[filled] = f_.sink.shown;
    }
    // Guards against two empty results being found equal. The database now holds the second run,
    // extra title included, so more than one means that the file added something.
    QVERIFY(f_.count(u"articoli"_s) > 1);
    // The sizes are compared first, so the loop below cannot reach past the end of the second
    // list.
    QCOMPARE(loaded[1].size(), loaded[0].size());
    for (qsizetype k = 0; k < loaded[0].size(); ++k) QCOMPARE(loaded[1].at(k), loaded[0].at(k));
    QCOMPARE(shown[1], shown[0]);
}

void TestCatalogueImport::catalogueFilledMeanwhile_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("titles");
    // The planted title is also record 25 of the file, so the total stays at 30 whichever code it
    // is stored under. A total of 31 would mean that the record had not found it.
    QTest::newRow("by the whole code") << whole(titleEan(25)) << qint64(30);
    QTest::newRow("by its first 12 characters") << code12(titleEan(25)) << qint64(30);
}

// A title stored while the load runs (as by another workstation between two
// batches) is found by a later batch's record like any title stored before.
void TestCatalogueImport::catalogueFilledMeanwhile()
{
    QFETCH(QString, stored);
    QFETCH(qint64, titles);
    const QString path = f_.file(firstLoadLines(30));
    // The hook runs before each record. Its first call plants the title, during the first batch,
    // while record 25 belongs to the third; the later calls see it there and return.
    f_.sink.beforeRecord = [&] {
        if (f_.count(u"articoli"_s, u"codart = :c"_s, {{u"c"_s, stored}}) > 0) return;
        f_.title(stored, {{u"desart"_s, u"Altrove"_s}, {u"tipo"_s, u"AN"_s},
                          {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(3))}});
    };
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, 10);
    // The hook refers to local variables, so it is removed before they go out of scope.
    f_.sink.beforeRecord = nullptr;
    QCOMPARE(r.outcome, RunOutcome::Done);
    QCOMPARE(f_.count(u"articoli"_s), titles);
    // KV and the file's price of 10 in place of AN and 3 show that the later batch updated the
    // planted row and did not leave it as it was.
    QCOMPARE(f_.field(stored, u"tipo"_s).toString(), u"KV"_s);
    QCOMPARE(f_.money(stored, u"prezzo"_s), Currency::fromWhole(10));
}

// Another workstation's new title waits for the batch in progress to
// commit: it never comes in between the batch's reading of the catalogue
// and the batch's own titles.
void TestCatalogueImport::otherWorkstationWaitsForTheBatch()
{
    const QString path = f_.file(firstLoadLines(30));
    const std::unique_ptr<Database> other = f_.installation().openAnother();
    // The other connection writes from inside the import's own hook, on the same thread. Without a
    // short limit it would wait for a batch that cannot end until the hook returns, and the test
    // would hang.
    other->execute(f_.engine() == Engine::Sqlite ? u"PRAGMA busy_timeout = 200"_s : u"SET lock_timeout = '200ms'"_s);
    const QString code = whole(titleEan(18));
    int records = 0;
    bool waited = false;
    f_.sink.beforeRecord = [&] {
        // With batches of ten, records 11 to 20 form the second. The twelfth call falls inside it,
        // before the title of record 18 has been reached.
        if (++records != 12) return;   // in the second batch, before its record 18
        try {
            // The write must run out of time: the error is the proof that the batch keeps others
            // out while it runs.
            insertRow(*other, u"articoli"_s, {{u"codart"_s, code}, {u"desart"_s, u"Altrove"_s}});
        } catch (const DbError&) {
            waited = true;
        }
    };
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, 10);
    f_.sink.beforeRecord = nullptr;
    QVERIFY(waited);
    QCOMPARE(r.outcome, RunOutcome::Done);
    QCOMPARE(f_.count(u"articoli"_s), 30);
    // The text is the file's own, so the title came from record 18 and not from the other
    // connection.
    QCOMPARE(f_.field(code, u"desart"_s).toString(), u"Titolo"_s);
}

// --- Either mode ----------------------------------------------------------------

void TestCatalogueImport::awkwardFiles_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("finalEnd");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("titles");
    QTest::addColumn<QString>("shown");   // a line the register must hold

    TitleLine a, b;
    b.ean = "9788800000019";
    const QByteArray header = "PRICAT,57,20250314,";
    QByteArray withNul = b.line();
    // The length is given because a literal read up to its first NUL would end after "Tit". The
    // seven bytes are those of "Tit", the NUL and "olo".
    withNul.replace("Titolo", QByteArray("Tit\0olo", 7));
    // Ten megabytes in one field of an otherwise whole record. The line must be refused for its
    // length and the reading must go on correctly with the next line.
    const QByteArray huge = pricatRecord({{5, "9788800000026"}, {10, QByteArray(10 * 1024 * 1024, 'x')}, {31, "9"}});
    for (ImportMode mode : {ImportMode::Update, ImportMode::FirstLoad}) {
        const char* m = mode == ImportMode::Update ? "update: " : "first load: ";
        const auto row = [m](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(m) + QString::fromLatin1(name)));
        };
        // Not even a header: the outcome is Empty, yet the count of titles is still shown, as 0.
        row("empty file") << mode << QList<QByteArray>{} << "\r\n"_ba << true << int(RunOutcome::Empty) << 0
                          << u"Titoli in elaborazione: 0"_s;
        row("CR LF") << mode << QList<QByteArray>{header, a.line(), b.line()} << "\r\n"_ba << true << int(RunOutcome::Done)
                     << 2 << u"Titoli in elaborazione: 2"_s;
        row("LF") << mode << QList<QByteArray>{header, a.line(), b.line()} << "\n"_ba << true << int(RunOutcome::Done) << 2
                  << u"Titoli in elaborazione: 2"_s;
        row("no final line end") << mode << QList<QByteArray>{header, a.line(), b.line()} << "\r\n"_ba << false
                                 << int(RunOutcome::Done) << 2 << u"Titoli in elaborazione: 2"_s;
        row("NUL bytes") << mode << QList<QByteArray>{header, a.line(), withNul} << "\r\n"_ba << true
                         << int(RunOutcome::Done) << 2 << u"Titoli in elaborazione: 2"_s;
        // The long line is the third, and the record after it is still stored, which gives the two
        // titles.
        row("a 10 MB line") << mode << QList<QByteArray>{header, a.line(), huge, b.line()} << "\r\n"_ba << true
                            << int(RunOutcome::Done) << 2 << u"Riga troppo lunga (oltre 1 MB), non elaborata (riga 3)"_s;
    }
    // For an update a header alone is a complete file that happens to bring no titles, so it is
    // Done.
    QTest::newRow("update: only a header") << ImportMode::Update << QList<QByteArray>{header} << "\r\n"_ba << true
                                           << int(RunOutcome::Done) << 0 << u"Titoli in elaborazione: 0"_s;
    // For a first load the only line is the header that is never applied. The line is counted as
    // 1, but the outcome is Empty.
    QTest::newRow("first load: one line") << ImportMode::FirstLoad << QList<QByteArray>{a.line()} << "\r\n"_ba << false
                                          << int(RunOutcome::Empty) << 0 << u"Titoli in elaborazione: 1"_s;
}

void TestCatalogueImport::awkwardFiles()
{
    QFETCH(ImportMode, mode);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, end);
    QFETCH(bool, finalEnd);
    QFETCH(int, outcome);
    QFETCH(int, titles);
    QFETCH(QString, shown);
    const QString path = f_.file(lines, end, finalEnd);
    const ImportResult r = f_.importFile(mode, path);
    QCOMPARE(int(r.outcome), outcome);
    QVERIFY2(f_.sink.shown.contains(shown), qPrintable(f_.sink.shown.join(u'\n')));
    QCOMPARE(f_.count(u"articoli"_s), titles);
    if (outcome == int(RunOutcome::Empty)) {
        // An empty file is named in the message by its path and leaves no row in the register.
        QCOMPARE(r.message, Exchange::ImportMessages::kArchivioVuoto.arg(path));
        QCOMPARE(f_.count(u"aggiornamenti"_s), 0);
    }
    // The row with NUL bytes is checked here too: its title must read "Titolo", with the NUL gone
    // and no character lost after it.
    if (titles > 0) QCOMPARE(f_.field(u"9788800000019"_s, u"desart"_s).toString(), u"Titolo"_s);
}

void TestCatalogueImport::unreadableFile_data()
{
    QTest::addColumn<ImportMode>("mode");
    QTest::newRow("update") << ImportMode::Update;
    QTest::newRow("first load") << ImportMode::FirstLoad;
}

void TestCatalogueImport::unreadableFile()
{
    QFETCH(ImportMode, mode);
    // A folder is there but cannot be read as a file, so it gives Unreadable and not Missing in
    // either mode.
    QTemporaryDir folder;
    const ImportResult r = f_.importFile(mode, folder.path());
    QCOMPARE(r.outcome, RunOutcome::Unreadable);
    QVERIFY(r.message.startsWith(u"ATTENZIONE !!! Impossibile leggere l'archivio "_s + folder.path()));
    QCOMPARE(f_.count(u"articoli"_s), 0);
}

// Progress is measured in bytes of the file, so at the end the amount done equals the total. The
// total is more than the one record because the header and the line ends count as well.
void TestCatalogueImport::progressByBytes()
{
    TitleLine a;
    const ImportResult r = f_.firstLoad({a.line()});
    QCOMPARE(r.outcome, RunOutcome::Done);
    QVERIFY(f_.sink.progressCalls >= 2);   // the start of the pass, and its end
    QCOMPARE(f_.sink.lastDone, f_.sink.lastTotal);
    QVERIFY(f_.sink.lastTotal > a.line().size());
}

// The titles' search indexes as the database holds them: the objects the
// schema declares for this engine, and the triggers that feed them.
QStringList TestCatalogueImport::searchObjects()
{
    QStringList found;
    const QStringList objects = existingObjects(f_.db());
    for (const EngineIndex& i : f_.schema().table(u"articoli"_s)->engineIndexes()) {
        // Indexes declared for the other engine are passed over, and so are those not there at the
        // moment. The list therefore shrinks when the import drops them.
        if (i.engine != f_.engine() || !objects.contains(i.name, Qt::CaseInsensitive)) continue;
        found.append(i.name);
        if (f_.engine() == Engine::Sqlite) {
            // A trigger is known by its text: one that mentions the index's name is taken to feed
            // it, so triggers need no list of their own here.
            Query q = run(f_.db(), u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND instr(sql, :n) > 0 "
                                   "ORDER BY name"_s, {{u"n"_s, i.name}});
            while (q.next()) found.append(q.text(u"name"_s));
        }
    }
    return found;
}

void TestCatalogueImport::searchIndexesComeBack_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("run ends") << false;
    QTest::newRow("run stops") << true;
}

// Follows one load through the hooks: what exists before the run, at its first record, at the
// rebuild and after the end. The indexes and settings must come back even when the run fails
// halfway.
void TestCatalogueImport::searchIndexesComeBack()
{
    QFETCH(bool, fails);
    const QStringList before = searchObjects();
    // With nothing to begin with, the comparisons below would hold without proving anything.
    QVERIFY(!before.isEmpty());
    const QString path = f_.file(firstLoadLines(30));
    // Record 25 lies in the third batch of ten, so two batches are already committed when the run
    // fails.
    if (fails) f_.failOn(whole(titleEan(25)));
    QStringList during;
    // SQLite: the batches keep their temporary store in memory and write
    // their journal back seldom, and all but the last commit without a sync
    // (the last one syncs them all); the rebuild of the indexes (sorts as
    // large as the catalogue) has its own settings again, syncs included.
    const bool sqlite = f_.engine() == Engine::Sqlite;
    const auto settings = [&] {
        return QList<int>{scalar(f_.db(), u"PRAGMA temp_store"_s).toInt(),
                          scalar(f_.db(), u"PRAGMA wal_autocheckpoint"_s).toInt(),
                          scalar(f_.db(), u"PRAGMA synchronous"_s).toInt()};
    };
    const QList<int> own = sqlite ? settings() : QList<int>{};
    QList<int> inBatches, atRebuild, syncs;
    // The titles' other indexes: on SQLite away too but for the key, built again after the rows.
    const auto plainIndexes = [&] {
        QStringList found;
        for (const Index& i : f_.schema().table(u"articoli"_s)->indexes())
            if (existingIndexes(f_.db()).contains(u"articoli_"_s + i.name, Qt::CaseInsensitive)) found.append(i.name);
        return found;
    };
    const QStringList plain = plainIndexes();
    QVERIFY(plain.size() > 4);
    QStringList plainDuring;
    f_.sink.beforeRecord = [&] {
        // The first call alone is recorded, and an empty list is the sign of it. The plain indexes
        // have to be read first, because the next line makes the list non-empty; the "-" does so
        // even when no search object is left.
        if (during.isEmpty()) plainDuring = plainIndexes();
        if (during.isEmpty()) during = searchObjects() << u"-"_s;
        if (sqlite && inBatches.isEmpty()) inBatches = settings();
        if (sqlite) syncs.append(scalar(f_.db(), u"PRAGMA synchronous"_s).toInt());
    };
    // The settings are read once, as soon as the rebuild has been announced, which is after the
    // batches and before the run gives its result.
    f_.sink.onLines = [&] {
        if (sqlite && atRebuild.isEmpty() &&
            f_.sink.shown.contains(u"Ricostruzione degli indici di ricerca dei titoli ..."_s))
            atRebuild = settings();
    };
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, 10, true);
    f_.sink.onLines = nullptr;
    f_.healed();
    if (sqlite) {
        QCOMPARE(own.last(), 2);   // FULL
        QCOMPARE(inBatches, (QList<int>{2, 65536, 1}));   // MEMORY, NORMAL
        // Thirty readings, one a record. They are the same in the run that fails at record 25, so
        // the last batch has already gone over to full syncs by its first record.
        QCOMPARE(syncs, QList<int>(20, 1) + QList<int>(10, 2));   // three batches of ten, the last one FULL
        QCOMPARE(atRebuild, own);
        QCOMPARE(settings(), own);
    }
    QCOMPARE(r.outcome, fails ? RunOutcome::Failed : RunOutcome::Done);
    // Away while the titles went in; on PostgreSQL the function that folds
    // them stays, its trigger folding them as they come in.
    const QStringList stays = f_.engine() == Engine::Postgres ? QStringList{Titles::kTitleFold} : QStringList{};
    QCOMPARE(during, stays + QStringList{u"-"_s});
    // Same names in the same order as before the run, whether it ended or failed.
    QCOMPARE(searchObjects(), before);
    QCOMPARE(plainDuring, sqlite ? QStringList{} : plain);
    QCOMPARE(plainIndexes(), plain);
    // The failing run keeps its two committed batches, 20 titles, and the indexes are rebuilt over
    // those.
    QCOMPARE(f_.count(u"articoli"_s), fails ? 20 : 30);
    QVERIFY(f_.sink.shown.contains(u"Ricostruzione degli indici di ricerca dei titoli ..."_s));
    if (fails) QCOMPARE(f_.sink.shown.last(), u"Elaborazione interrotta: registrati i titoli fino alla riga 21"_s);
    // Built from the titles there: a later title is kept in step again.
    if (f_.engine() == Engine::Sqlite)
        QCOMPARE(scalar(f_.db(), u"SELECT COUNT(*) FROM articoli_fts WHERE articoli_fts MATCH 'Titolo'"_s).toLongLong(),
                 f_.count(u"articoli"_s));

    // A catalogue that is not empty keeps them throughout.
    during.clear();
    // A new sink drops the lines, counters and hooks of the first run, so what is recorded next
    // belongs to the second load.
    f_.sink = CollectingSink();
    f_.sink.beforeRecord = [&] { if (during.isEmpty()) during = searchObjects() << u"-"_s; };
    f_.importFile(ImportMode::FirstLoad, path, nullptr, 10, true);
    // The catalogue now holds the titles of the first run, and the search objects are still all
    // there when the first record comes.
    QCOMPARE(during, before + QStringList{u"-"_s});
}

// The titles go in with their folded description and author as the
// database folds them (ASCII and the Latin letters beyond it, each case):
// the rebuild of the search indexes, which folds every row again by the
// database's own expressions, finds nothing to change.
void TestCatalogueImport::foldedAsTheDatabaseFolds()
{
    // Bytes of the files' code page (Windows-1252).
    const QList<std::pair<QByteArray, QByteArray>> texts{{"Perch\xe9 l\xe0 cos\xec", "Niccol\xf2 Tommaseo"},
                                                         {"stra\xdf" "e \xff \xb5 \x9c \x9a \x9e", "\xd8ystein \xc6r\xf8"},
                                                         {"titolo minuscolo", ""},
                                                         {"\xc0\xc9\xcc gi\xe0 maiuscole", "d'Annunzio"}};
    QList<QByteArray> lines{"PRICAT,1,20250101,"};
    for (int k = 0; k < texts.size(); ++k) {
        TitleLine t;
        t.ean = titleEan(k + 1);
        t.title = texts.at(k).first;
        t.author = texts.at(k).second;
        lines.append(t.line());
    }
    const QString path = f_.file(lines);
    // Codes, texts and their folded forms side by side. The folding expressions are the ones the
    // schema's own code names, so the test does not repeat their rules.
    const QString folded =
        u"SELECT codart, desart, %1, autore, %2 FROM articoli ORDER BY codart"_s.arg(Titles::kFoldedTitle,
                                                                                   Titles::kFoldedAuthor);
    QList<QVariantList> written;
    // Takes the rows when the rebuild is announced, which is what the import itself has written,
    // before the rebuild can fold them again.
    f_.sink.onLines = [&] {
        if (written.isEmpty() && f_.sink.shown.contains(u"Ricostruzione degli indici di ricerca dei titoli ..."_s))
            written = rows(f_.db(), folded);
    };
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, 3, true);
    f_.sink.onLines = nullptr;
    QCOMPARE(r.outcome, RunOutcome::Done);
    QVERIFY2(written.size() == texts.size(), qPrintable(f_.sink.shown.join(u'\n')));
    // The same question after the rebuild: any row folded differently by the database would differ
    // here.
    QCOMPARE(written, rows(f_.db(), folded));
    // The third row by code, since the codes follow the order of the texts, and its third column,
    // the folded title. It makes sure that folding took place at all and that two unfolded results
    // were not compared.
    QCOMPARE(written.at(2).at(2).toString(), u"TITOLO MINUSCOLO"_s);
}

// A batch's new titles go in by groups of one statement (on SQLite bound
// through its own interface), a title alone by the driver's statement: the
// same rows either way, each value of the same type.
void TestCatalogueImport::aloneOrInGroupsAlike()
{
    QList<QByteArray> lines{"PRICAT,1,20250101,"};
    for (int k = 1; k <= 57; ++k) {
        TitleLine t;
        t.ean = titleEan(k);
        // The optional fields are left empty at different intervals, so one group holds many
        // mixtures of empty and filled values. The price for k = 7 is 12.57.
        t.codAri = k % 5 == 0 ? "IGNOTO" : "E" + QByteArray::number(k % 3);
        t.title = "Titolo \xe8 " + QByteArray::number(k);
        t.author = k % 4 == 0 ? "" : "Autore " + QByteArray::number(k);
        t.distributor = k % 2 == 0 ? "8000000000009" : "";
        t.published = k % 6 == 0 ? "" : "20150315";
        t.price = QByteArray::number(5 + k % 9) + ".5" + QByteArray::number(k % 10);
        lines.append(t.line());
    }
    const QString path = f_.file(lines);
    QList<QVariantList> loaded[2];
    // A batch of 1 leaves each title alone in its statement; a batch of 1000 takes in all 57 at
    // once and so uses the groups.
    for (const qint64 batch : {qint64(1), qint64(1000)}) {
        f_.reset();
        f_.producer(u"E1"_s, u"EDITRICE UNO"_s);
        f_.publisher(1, u"EDITRICE UNO"_s, 20, 5.0);
        f_.participant(u"8000000000009"_s, u"DISTRIBUTORE"_s);
        QCOMPARE(f_.importFile(ImportMode::FirstLoad, path, nullptr, batch).outcome, RunOutcome::Done);
        // Every value with its type (SQLite keeps a type a value, PostgreSQL a type a column).
        QStringList columns;
        {
            // A condition that is never true gives the column names without reading a row.
            Query q = run(f_.db(), u"SELECT * FROM articoli WHERE 1 = 0"_s);
            for (int c = 0; c < q.raw().record().count(); ++c) columns.append(q.raw().record().fieldName(c));
        }
        QStringList typed = columns;
        // Text alone would make the number 5 and the string "5" look the same, so on SQLite the
        // stored type of each value is added as a column of its own.
        if (f_.engine() == Engine::Sqlite)
            for (const QString& c : std::as_const(columns)) typed.append(u"typeof(%1)"_s.arg(c));
        loaded[batch > 1] = rows(f_.db(), u"SELECT %1 FROM articoli ORDER BY codart"_s.arg(typed.join(u", "_s)));
    }
    QCOMPARE(loaded[0].size(), 57);
    QCOMPARE(loaded[1].size(), loaded[0].size());
    for (qsizetype k = 0; k < loaded[0].size(); ++k) QCOMPARE(loaded[1].at(k), loaded[0].at(k));
}

// --- Stops and going on ---------------------------------------------------------

// 20,000 records over 40 service publisher codes (half of them known to the
// producers), some repeated codes and DELETED records.
QList<QByteArray> TestCatalogueImport::generated(int records)
{
    QList<QByteArray> lines{"PRICAT,1,20250101,"};
    for (int k = 1; k <= records; ++k) {
        TitleLine t;
        // Record 997 brings back the code of record 497, and so on: in 20,000 records this happens
        // twenty times, always with a code met 500 records earlier.
        t.ean = titleEan(k % 997 == 0 ? k - 500 : k);   // now and then a code met before
        t.codAri = "E" + QByteArray::number(k % 40);
        // The cents are padded to two digits, so k = 7 gives 12.07 and not 12.7.
        t.price = QByteArray::number(5 + k % 30) + "." + QByteArray::number(k % 100).rightJustified(2, '0');
        t.title = "Titolo " + QByteArray::number(k);
        t.state = k % 211 == 0 ? "DELETED" : "";
        t.distributor = k % 3 == 0 ? "8000000000009" : "";
        lines.append(t.line());
    }
    return lines;
}

// The publisher tables belong in the comparison because a load adds to them as it goes, and a
// resumed run might add one twice or leave one out.
QList<QVariantList> TestCatalogueImport::snapshot()
{
    QList<QVariantList> all = rows(f_.db(), u"SELECT * FROM articoli ORDER BY codart"_s);
    all += rows(f_.db(), u"SELECT * FROM editori ORDER BY codeditore"_s);
    all += rows(f_.db(), u"SELECT * FROM editori_arianna ORDER BY cod_ari"_s);
    return all;
}

// Stops a load in its second batch, goes on from the point it returned, and compares tables and
// closing lines with those of a run that was never stopped.
void TestCatalogueImport::errorAtRecord15001()
{
    // The even codes from E0 to E38 are known to the producers, the odd ones are not, so both
    // kinds of publisher occur before and after the stop.
    for (int k = 0; k < 40; k += 2) f_.producer(u"E%1"_s.arg(k), u"PRODUTTORE %1"_s.arg(k));
    f_.participant(u"8000000000009"_s, u"DISTRIBUTORE"_s);
    const QString path = f_.file(generated(20000));

    // Record 15001 is neither one of the deleted records nor one with a repeated code, so it
    // really writes the title that the fault is tied to.
    f_.failOn(whole(titleEan(15001)));
    ImportResult r = f_.importFile(ImportMode::FirstLoad, path);
    f_.healed();
    QCOMPARE(r.outcome, RunOutcome::Failed);
    // Records 1 to 10,000 (lines 2 to 10,001) are in, nothing of the next batch.
    QCOMPARE(f_.count(u"articoli"_s, u"codart <= :c"_s, {{u"c"_s, whole(titleEan(10000))}}),
             f_.count(u"articoli"_s));
    // The last record of the first batch is there, which shows that the batch was kept whole up to
    // its end.
    QCOMPARE(f_.count(u"articoli"_s, u"codart = :c"_s, {{u"c"_s, whole(titleEan(10000))}}), 1);
    const QStringList& shown = f_.sink.shown;
    QVERIFY2(shown.value(shown.size() - 2).startsWith(u"Errore del database"_s), qPrintable(shown.join(u'\n')));
    QVERIFY(shown.value(shown.size() - 2).endsWith(u"(riga 15002)"_s));
    QCOMPARE(shown.last(), u"Elaborazione interrotta: registrati i titoli fino alla riga 10001"_s);
    QVERIFY(r.resume);
    // The point to go on from is the last committed line and not the failing one: 10,000 records
    // and the header. Records 10,001 to 15,000 were rolled back and have to be read again.
    QCOMPARE(r.resume->line, 10001);
    QVERIFY(resumeFits(*r.resume));

    // Going on from there.
    ImportOptions o;
    o.mode = ImportMode::FirstLoad;
    o.path = path;
    o.today = CatalogueFixture::kToday;
    o.resume = r.resume;
    // A new sink, so that the lines checked below are those of the resumed run alone.
    f_.sink = CollectingSink();
    r = elabora_file(f_.db(), o, f_.sink);
    QCOMPARE(r.outcome, RunOutcome::Done);
    QVERIFY(f_.sink.shown.contains(u"Elaborazione ripresa dalla riga 10002"_s));
    const QList<QVariantList> resumed = snapshot();
    // The last two lines of the run are kept for comparison. They have to cover the whole file,
    // the part loaded before the stop included.
    const QString endLines = f_.sink.shown.mid(f_.sink.shown.size() - 2).join(u'\n');

    // The tables of a run that never stopped.
    f_.reset();
    for (int k = 0; k < 40; k += 2) f_.producer(u"E%1"_s.arg(k), u"PRODUTTORE %1"_s.arg(k));
    f_.participant(u"8000000000009"_s, u"DISTRIBUTORE"_s);
    QCOMPARE(f_.importFile(ImportMode::FirstLoad, path).outcome, RunOutcome::Done);
    // From here on this local hides the function whole(), which can no longer be called in the
    // rest of the test.
    const QList<QVariantList> whole = snapshot();
    QCOMPARE(resumed.size(), whole.size());
    QVERIFY(resumed == whole);
    QCOMPARE(f_.sink.shown.mid(f_.sink.shown.size() - 2).join(u'\n'), endLines);
}

// A stop asked for by the user follows the same rule as an error: a first load keeps its committed
// batches and can go on, an update file keeps nothing.
void TestCatalogueImport::stopAsked()
{
    const QList<QByteArray> lines = firstLoadLines(30);
    const QString path = f_.file(lines);
    f_.sink.stopAtCall = 25;   // during the third batch of ten
    const ImportResult r = f_.importFile(ImportMode::FirstLoad, path, nullptr, 10);
    QCOMPARE(r.outcome, RunOutcome::Stopped);
    QCOMPARE(f_.count(u"articoli"_s), 20);
    QCOMPARE(f_.sink.shown.last(), u"Elaborazione interrotta: registrati i titoli fino alla riga 21"_s);
    QVERIFY(r.resume);
    QCOMPARE(r.resume->line, 21);

    // An update file stopped keeps nothing.
    f_.reset();
    f_.sink.stopAtCall = 2;
    // The first line is left out because it is the header of the first load, and update() is given
    // the records alone.
    const ImportResult u = f_.update(lines.mid(1));
    QCOMPARE(u.outcome, RunOutcome::Stopped);
    QCOMPARE(f_.count(u"articoli"_s), 0);
    QCOMPARE(f_.count(u"aggiornamenti"_s), 0);
    // With nothing committed there is no place to go on from, so the file must be run again from
    // its start.
    QVERIFY(!u.resume);
}

// Supplies main() without a graphical application. The .moc file is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueImport)
#include "tst_catalogueimport.moc"
