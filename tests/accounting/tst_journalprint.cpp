// The journal's prints: the amount cell and the page estimate, the three
// layouts recorded (page breaks, separators, positions, totals), the lines
// read for each, and the print windows (printers, copies, openers).

#include "accounting/cashclosing.h"
#include "accounting/journalprint.h"
#include "accounting/journalprintwindows.h"
#include "accounting/pco05.h"
#include "golden.h"
#include "ledgerfixture.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "shell/printerlist.h"
#include "ui/entrymanners.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using Accounting::JournalPrint::Riga;

namespace {

// Fixed, so the printed dates and the golden files do not move with the clock. printWindowsOpeners
// expects 20/03/2026 where no date is handed over, so the session's today has to be this same day.
const QDate kToday(2026, 3, 20);

// What a recording drew: texts, boxes and lines, each on its page.
struct Drawn {
    QString kind;
    // Stays 0 for something drawn before the first page mark. firstOf's empty result has 0 here
    // too, so a comparison with page 1 or 2 fails when nothing was found.
    int page = 0;
    // The numbers in recorded order: x and y for a text; left, top, right and bottom for a box or
    // a line. Tests read them with value(), which gives 0 for a missing index instead of failing
    // on the access.
    QList<double> at;
    QString text;
};

// Parses the recording line by line. A "page" line only sets the current page, which is then
// stamped on each text, box and line until the next one; other lines, such as fonts, are passed
// over.
QList<Drawn> drawn(const RecordingDevice& rec)
{
    QList<Drawn> out;
    int page = 0;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) {
            page = l.mid(5).toInt();
            continue;
        }
        const QString kind = l.section(u' ', 0, 0);
        if (kind != u"text" && kind != u"box" && kind != u"line") continue;
        Drawn d{kind, page, {}, {}};
        const int quote = int(l.indexOf(u'"'));
        // A text's numbers end at its opening quote, a box's or a line's at the " pen" part.
        // Cutting there keeps digits inside the text or the pen out of the coordinates.
        const QString numbers = quote > 0 ? l.left(quote) : l.section(u" pen"_s, 0, 0);
        // mid(1) drops the leading word, the kind, which would otherwise become a coordinate of 0.
        for (const QString& n : numbers.split(u' ', Qt::SkipEmptyParts).mid(1)) d.at << n.toDouble();
        // Runs from after the first quote to before the last character, the closing quote, so
        // quotes inside the text survive. With text 5 9 "AB" the quote is at 9 and the size is 13:
        // mid(10, 2) gives AB.
        if (quote > 0) d.text = l.mid(quote + 1, l.size() - quote - 2);
        out << d;
    }
    return out;
}

// The texts drawn that contain `part`.
QList<Drawn> texts(const QList<Drawn>& all, const QString& part)
{
    // Matches any part of a text and keeps the drawing order: "5,00" also finds "45,00", and "RIGA
    // 1" finds "RIGA 10". A test that wants one row must make sure its match is drawn first, or is
    // the only one.
    QList<Drawn> out;
    for (const Drawn& d : all)
        if (d.kind == u"text" && d.text.contains(part)) out << d;
    return out;
}

// Builds a row in memory, with no database. Number, document and description all carry n, so a
// drawn "RIGA 7" leads back to row 7; the date serves as both registration and document date, and
// left-out amounts are default Currency values.
Riga rigaDi(int n, Currency dare = {}, Currency avere = {}, QDate data = kToday)
{
    Riga r;
    r.datare = data;
    r.codpnota = 1;
    r.nriga = qint16(n);
    r.numdocumento = u"D%1"_s.arg(n);
    r.datadocumento = data;
    r.causale = 1;
    // Group, account and sub-account print as 12.30.000001 in the selection, which
    // selectionSeparatorsAndBreaks looks for.
    r.gruppo = 12;
    r.conto = 30;
    r.sottoco = 1;
    r.descrizione = u"RIGA %1"_s.arg(n);
    r.importod = dare;
    r.importoa = avere;
    return r;
}

Currency eur(double v) { return Currency::fromDouble(v); }

// Causes 0 and 99 are missing on purpose: tests use them for rows whose cause must print blank.
// The first name is longer than 15 characters, so the registration's cut shows on it.
const Accounting::JournalPrint::Causali kCausali{{1, u"Fattura di vendita"_s}, {5, u"Pagamento"_s}, {51, u"DDT di vendita"_s}};

// Draws the registration layout into the caller's recording and returns it parsed. The caller
// keeps the recording because some checks need its page count or raw lines, such as the fonts.
// Registration number 7 and company ALFA are fixed for every call.
QList<Drawn> registrazione(const QList<Riga>& rows, RecordingDevice& rec)
{
    Page page(rec);
    Accounting::JournalPrint::stampaRegistrazione(page, {kToday, u"ALFA"_s, 7, kToday}, rows, kCausali);
    // The document is ended before the recording is read, so what is parsed is the finished print.
    page.endDoc();
    return drawn(rec);
}

// Same path for the selection layout. The two last dates are the header's from and to; they are
// printed as given and do not filter the rows.
QList<Drawn> selezione(const QList<Riga>& rows, RecordingDevice& rec)
{
    Page page(rec);
    Accounting::JournalPrint::stampaSelezione(page, {kToday, u"ALFA"_s, kToday, kToday}, rows, kCausali);
    page.endDoc();
    return drawn(rec);
}

// Same path for the cash layout, whose header carries a single day.
QList<Drawn> cassa(const QList<Riga>& rows, RecordingDevice& rec)
{
    Page page(rec);
    Accounting::JournalPrint::stampaCassa(page, {kToday, u"ALFA"_s, kToday}, rows, kCausali);
    page.endDoc();
    return drawn(rec);
}

// The first text drawn that contains `part`; an empty one (and a warning) when none.
Drawn firstOf(const QList<Drawn>& all, const QString& part)
{
    const QList<Drawn> found = texts(all, part);
    if (found.isEmpty()) qWarning("nothing drawn contains \"%s\"", qPrintable(part));
    // value(0) on an empty list gives a default Drawn, so a missing text makes the caller's
    // comparison fail instead of indexing past the end. The warning then tells which text was
    // sought.
    return found.value(0);
}

int pages(const RecordingDevice& rec)
{
    return rec.report().pages;
}

} // namespace

// Tests of the layouts build their rows with rigaDi and need no database; those on the rows read,
// the closing and the windows call startPrint first and skip when it fails. QObject has to stay
// the first base, as moc requires.
class TestJournalPrint : public QObject, LedgerFixture {
    Q_OBJECT
private slots:
    void initTestCase() { EntryManners::install(*qApp); }
    // Qt Test runs this after every test function and data row, also after those that never
    // started a ledger, so stop() is called with nothing running too.
    void cleanup() { stop(); }
    void amountCell_data();
    void amountCell();
    void estimatedPages_data();
    void estimatedPages();
    void goldenPages();
    void registrationPages();
    void registrationColumns();
    void registrationRowsRead();
    void selectionSeparatorsAndBreaks();
    void selectionTotalsNeverPassTheFoot();
    void cashLinesGathered();
    void cashBalanceIsTheClosings();
    void cashPrint();
    void cashTotalsNeverPassTheFoot();
    void printWindowsCopies_data();
    void printWindowsCopies();
    void printWindowsOpeners();
    void pdfReadBack();

private:
    // Sets up what the database tests share: a ledger, the workstation's printers and the code
    // tables. On false nothing more is set up, and the caller skips with the fixture's reason.
    bool startPrint()
    {
        // Comes first, since the next steps use the session and the database that it opens.
        if (!startLedger()) return false;
        // This workstation's list, as the main window writes it.
        Shell::listedWorkstationPrinters(session_->paths, {u"Adobe PDF"_s, u"adobe pdf"_s, u"My Adobe"_s, u"Laser"_s});
        App::seedCodeTables(db());
        return true;
    }
    // Picks a printer as a user would. QVERIFY in here returns from this helper only: the test is
    // marked failed but the caller runs on.
    void pick(JournalPrintWindow* w, const QString& printer)
    {
        // findText matches the whole text and its case by default, which keeps "Adobe PDF" and
        // "adobe pdf" apart.
        const int i = w->DBCombo1->findText(printer);
        QVERIFY(i >= 0);
        w->DBCombo1->setCurrentIndex(i);
        // Changing the index from code does not emit activated, which Qt sends for a user's choice
        // only; it is emitted by hand so that handlers of that signal run.
        emit w->DBCombo1->activated(i);
    }
};

// The cell is right-aligned to 11 characters, and the offset is what the layouts add to a column's
// x. In these rows it follows the length of the formatted number: 4 characters give 2, 5 give 0, 6
// give -3, 8 give -4, 9 give -5, 10 give -4 and 12 give 0.
void TestJournalPrint::amountCell_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("offset");
    QTest::newRow("7,50") << 7.5 << u"       7,50"_s << 2;
    QTest::newRow("45") << 45.0 << u"      45,00"_s << 0;
    QTest::newRow("123,40") << 123.4 << u"     123,40"_s << -3;
    QTest::newRow("1.234,56") << 1234.56 << u"   1.234,56"_s << -4;
    QTest::newRow("12.345") << 12345.0 << u"  12.345,00"_s << -5;
    QTest::newRow("123.456") << 123456.0 << u" 123.456,00"_s << -4;
    // A million keeps every digit: the cell widens.
    QTest::newRow("1.234.567,89") << 1234567.89 << u"1.234.567,89"_s << 0;
    // The minus sign counts as a character: -12,50 has six and shares the -3 of 123,40, while
    // -0,50 has five and shares the 0 of 45,00.
    QTest::newRow("-12,50") << -12.5 << u"     -12,50"_s << -3;
    QTest::newRow("-0,50") << -0.5 << u"      -0,50"_s << 0;
    QTest::newRow("0,50") << 0.5 << u"       0,50"_s << 2;
}

void TestJournalPrint::amountCell()
{
    QFETCH(double, amount);
    const Accounting::JournalPrint::AmountCell c = Accounting::JournalPrint::amountCell(eur(amount));
    QTEST(c.campo_importo_stampa, "cell");
    QTEST(c.offset, "offset");
}

void TestJournalPrint::estimatedPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // The expected values agree with rows / 30 rounded half to even, plus one. 15 rows give 0.5,
    // rounded to 0, so 1 page; 45 give 1.5, rounded to 2, so 3; 75 give 2.5, rounded to 2, so 3
    // again; 76 give 2.53, rounded to 3, so 4. Rounding halves upwards would break the rows for 15
    // and 75.
    for (auto [r, p] : {std::pair{0, 1}, {15, 1}, {16, 2}, {44, 2}, {45, 3}, {75, 3}, {74, 3}, {76, 4}})
        QTest::addRow("%d", r) << r << p;
}

void TestJournalPrint::estimatedPages()
{
    QFETCH(int, rows);
    QTEST(Accounting::JournalPrint::estimatedPages(rows), "pages");
}

void TestJournalPrint::goldenPages()
{
    // One set of rows for all three layouts: a debit with a note, a credit a day later with no
    // cause, and a negative debit beside a credit on that later day. The selection therefore meets
    // exactly one change of date.
    Riga a = rigaDi(1, eur(1234.5));
    a.note = u"SALDO FATTURA"_s;
    Riga b = rigaDi(2, {}, eur(1234.5), kToday.addDays(1));
    b.causale = 0;
    Riga c = rigaDi(3, eur(-0.5), eur(7), kToday.addDays(1));
    c.causale = 5;
    const QList<Riga> rows{a, b, c};
    {
        // Each layout gets its own recording, so each golden file holds one document.
        RecordingDevice rec;
        registrazione(rows, rec);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"accounting/prt08.txt"_s);
    }
    {
        RecordingDevice rec;
        selezione(rows, rec);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"accounting/prt09.txt"_s);
    }
    {
        RecordingDevice rec;
        cassa(rows, rec);
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"accounting/prt09a.txt"_s);
    }
}

void TestJournalPrint::registrationPages()
{
    // The two sides of the page break. Seventy rows fill page 1, and page 2 still opens with its
    // frame and the totals; the 71st row is the first to land on page 2.
    for (int n : {70, 71}) {
        QList<Riga> rows;
        for (int i = 1; i <= n; ++i) rows << rigaDi(i, eur(1));
        RecordingDevice rec;
        const QList<Drawn> d = registrazione(rows, rec);
        QCOMPARE(pages(rec), 2);
        QCOMPARE(texts(d, u"Pag. "_s).size(), 2);
        // The size is compared first, so at(1) is not reached when there is no second page number.
        QCOMPARE(texts(d, u"Pag. "_s).at(1).text, u"Pag.  2 "_s);
        QCOMPARE(texts(d, u"Pag. "_s).at(1).page, 2);
        // The frame's top F: the first column's box that is 550 high.
        double frame = -1;
        for (const Drawn& b : d)
            if (b.kind == u"box" && b.page == 2 && b.at.value(0) == 2 && b.at.value(3) - b.at.value(1) == 550)
                frame = b.at.value(1);
        QVERIFY(frame > 0);
        // Only the row texts of page 2, in drawing order; the lambda is called at once so that the
        // list can be const.
        const QList<Drawn> onTwo = [&] {
            QList<Drawn> l;
            for (const Drawn& t : texts(d, u"RIGA "_s))
                if (t.page == 2) l << t;
            return l;
        }();
        if (n == 70) {
            QVERIFY(onTwo.isEmpty());
        } else {
            QCOMPARE(onTwo.size(), 1);
            QCOMPARE(onTwo.first().text, u"RIGA 71"_s);
            // The first row of a later page sits 7 below the top of the frame, so the check
            // follows the frame and not a fixed height.
            QCOMPARE(onTwo.first().at.value(1), frame + 7);
        }
        // The totals band, on the last page, at 625 to 645.
        const QList<Drawn> totals = texts(d, u" T O T A L I "_s);
        // A single match also proves that page 1 prints no totals of its own.
        QCOMPARE(totals.size(), 1);
        QCOMPARE(totals.first().page, 2);
        QCOMPARE(totals.first().at.value(1), 627.0);
        // Each row has a debit of 1,00, so the total is 70,00 or 71,00 according to n. One of the
        // two searches finds nothing, the other finds the total once.
        QCOMPARE(texts(d, u"70,00"_s).size() + texts(d, u"71,00"_s).size(), 1);
    }
}

void TestJournalPrint::registrationColumns()
{
    Riga a = rigaDi(1, eur(1234.50), eur(5));
    a.causale = 1;
    // Thirty characters, more than the 27 that the layout keeps and wide enough for the column's
    // edge to cut it shorter still.
    a.descrizione = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s;
    // Thirty-three characters: the XYZ at the end lies past the cut at 30 and must not print.
    a.note = u"N123456789N123456789N123456789XYZ"_s;
    Riga b = rigaDi(2, eur(12.30));
    b.causale = 99;   // unknown: blank
    Riga c = rigaDi(3, eur(12345.67));
    Riga e = rigaDi(4, eur(123456.78));
    Riga f = rigaDi(5, eur(1234567.89));
    RecordingDevice rec;
    const QList<Drawn> d = registrazione({a, b, c, e, f}, rec);
    // The debit column starts at 395 and the cell's offset is added: 1.234,50 has offset -4, so
    // 391; 12,30 has 0, so 395; 12.345,67 has -5, so 390. The credit column starts at 450: 5,00
    // has offset 2, so 452.
    QCOMPARE(firstOf(d, u"1.234,50"_s).at.value(0), 391.0);
    QCOMPARE(firstOf(d, u"5,00"_s).at.value(0), 452.0);
    QCOMPARE(firstOf(d, u"12,30"_s).at.value(0), 395.0);
    QCOMPARE(firstOf(d, u"12.345,67"_s).at.value(0), 390.0);
    QCOMPARE(firstOf(d, u"123.456,78"_s).at.value(0), 391.0);
    QCOMPARE(firstOf(d, u"1.234.567,89"_s).text, u"1.234.567,89"_s);
    QCOMPARE(firstOf(d, u"1.234.567,89"_s).at.value(0), 395.0);
    // Cuts at 15, 27 and 30 characters, and where the column ends (185-290).
    QCOMPARE(firstOf(d, u"Fattura di vend"_s).text, u"Fattura di vend"_s);
    QCOMPARE(texts(d, u"Fattura di vend"_s).size(), 4);   // row 2's unknown cause prints nothing
    const QString descrizione = firstOf(d, u"ABCDEF"_s).text;
    // Shorter than 27 characters means that the width of the column made the cut, not the
    // character limit.
    QVERIFY(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0"_s.startsWith(descrizione) && descrizione.size() < 27);
    {
        // A second page on its own recording serves only to measure, and leaves the recording
        // under test as it is. Face and size are set before textWidth so that the widths are those
        // of the rows' text.
        RecordingDevice probeRec;
        Page probe(probeRec);
        probe.setFontName(u"times new roman"_s);
        probe.setFontSize(8);
        QVERIFY(185 + probe.textWidth(descrizione) <= 288);
        // With one more character the text would pass 288, so what printed is the longest start
        // that fits, not merely one that is short enough.
        QVERIFY(185 + probe.textWidth(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0"_s.left(descrizione.size() + 1)) > 288);
    }
    const QString note = firstOf(d, u"N123"_s).text;
    QVERIFY(u"N123456789N123456789N123456789"_s.startsWith(note));
    {
        RecordingDevice probeRec;
        Page probe(probeRec);
        probe.setFontName(u"times new roman"_s);
        probe.setFontSize(8);
        QVERIFY(295 + probe.textWidth(note) <= 388);
    }
    // Totals as formatted.
    QCOMPARE(firstOf(d, u"1.371.617,14"_s).at, (QList<double>{392, 627}));
    // The credit's 5,00 is drawn twice, first in its row and then in the totals, hence last(). The
    // debit total is 1.234,50 + 12,30 + 12.345,67 + 123.456,78 + 1.234.567,89 = 1.371.617,14. The
    // parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE(texts(d, u"5,00"_s).last().at, (QList<double>{447, 627}));
    // Header: the first page's date in the printer's own face, the title in Times.
    QVERIFY(rec.lines().contains(u"font \"\" 10"_s));
    QVERIFY(rec.lines().contains(u"font \"times new roman\" 14 bold"_s));
    QCOMPARE(firstOf(d, u"Registrazione Nr. "_s).text, u"Registrazione Nr.     7     Del 20/03/2026"_s);
}

void TestJournalPrint::registrationRowsRead()
{
    if (!startPrint()) QSKIP(qPrintable(skipReason()));
    // The arguments are date, registration number, row, then group, account and sub-account, then
    // columns to override. Journal amounts are stored in ten-thousandths: 100000 is 10,00, as the
    // last check of this test shows.
    journalRow(kToday, 7, 1, 12, 30, 1, {{u"importod"_s, 100000}, {u"descrizione"_s, u"PRIMA"_s}});
    journalRow(kToday, 7, 2, 40, 10, 1, {{u"importoa"_s, 100000}, {u"descrizione"_s, u"SECONDA"_s}});
    // A VAT-register row of the same number and day, another day's, another company's.
    journalRow(kToday, 7, 3, 40, 10, 1, {{u"tipoiva"_s, u"I"_s}, {u"descrizione"_s, u"IVA"_s}});
    journalRow(kToday.addDays(1), 7, 1, 40, 10, 1, {{u"descrizione"_s, u"DOMANI"_s}});
    journalRow(kToday, 7, 1, 40, 10, 1, {{u"codutente"_s, 2}, {u"descrizione"_s, u"ALTRA"_s}});
    // The key is company, date and number. Each of the three rows that must stay out differs from
    // the wanted ones in one respect that matters: the VAT mark, the day or the company.
    const QList<Riga> rows = Accounting::JournalPrint::righeRegistrazione(db(), {1, kToday, 7});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).descrizione, u"PRIMA"_s);
    QCOMPARE(rows.at(1).descrizione, u"SECONDA"_s);
    QCOMPARE(rows.at(1).importoa, eur(10));
}

void TestJournalPrint::selectionSeparatorsAndBreaks()
{
    // One date: no separator.
    {
        RecordingDevice rec;
        const QList<Drawn> d = selezione({rigaDi(1), rigaDi(2)}, rec);
        // Boxes are still allowed; only the kind "line" marks a separator.
        for (const Drawn& l : d) QVERIFY(l.kind != u"line");
    }
    // A change of date: a line 7 below the earlier row's top, the next row 17 below.
    {
        RecordingDevice rec;
        const QList<Drawn> d = selezione({rigaDi(1, eur(1234), eur(5)), rigaDi(2, {}, {}, kToday.addDays(1))}, rec);
        // Positions are taken relative to the first row, so a change in the header's height does
        // not break the check.
        const double first = firstOf(d, u"RIGA 1"_s).at.value(1);
        QList<Drawn> lines;
        for (const Drawn& l : d)
            if (l.kind == u"line") lines << l;
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().at, (QList<double>{5, first + 7, 440, first + 7}));
        // The usual step of 10 between rows plus 7 for the separator.
        QCOMPARE(firstOf(d, u"RIGA 2"_s).at.value(1), first + 17);
        // A four-digit debit at 361, a credit under ten at 412.
        QCOMPARE(firstOf(d, u"1.234,00"_s).at.value(0), 361.0);
        // The columns start at 365 and 410 here, with the same cell offsets: 1.234,00 gives 365 -
        // 4 = 361 and 5,00 gives 410 + 2 = 412.
        QCOMPARE(firstOf(d, u"5,00"_s).at.value(0), 412.0);
        QCOMPARE(texts(d, u"12.30.000001"_s).size(), 2);
        // The second row is dated the 21st, yet the heading ends on the 20th: it prints the dates
        // it was given, not the span of the rows.
        QCOMPARE(firstOf(d, u"Selezione Movimenti dal "_s).text,
                 u"Selezione Movimenti dal 20/03/2026 Al 20/03/2026"_s);
    }
    // A row whose top would pass 630 opens page 2: no row reaches the page's foot.
    {
        QList<Riga> rows;
        for (int i = 1; i <= 80; ++i) rows << rigaDi(i);
        RecordingDevice rec;
        const QList<Drawn> d = selezione(rows, rec);
        int last = 0;
        for (const Drawn& t : texts(d, u"RIGA "_s))
            if (t.page == 1) {
                // Rows come in order, so after the loop this is the number of the last row on page
                // 1. mid(5) skips "RIGA ".
                last = t.text.mid(5).toInt();
                QVERIFY(t.at.value(1) <= 630);
            }
        // One more row would have passed 630, so the page did not break too early either.
        QVERIFY(firstOf(d, u"RIGA %1"_s.arg(last)).at.value(1) + 10 > 630);
        QCOMPARE(firstOf(d, u"RIGA %1"_s.arg(last + 1)).page, 2);
        QCOMPARE(texts(d, u"Pag. "_s).at(1).text, u"Pag.  2 "_s);
    }
    // So does a row that a separator pushes past 630; the separator goes with it.
    {
        RecordingDevice probe;
        const int firstTop = int(firstOf(selezione({rigaDi(1)}, probe), u"RIGA 1"_s).at.value(1));
        // Rows are 10 apart and the division rounds down. If the first top were 100, (630 - 100) /
        // 10 + 1 = 54, and row 54 would sit at 100 + 53 * 10 = 630.
        const int n = (630 - firstTop) / 10 + 1;   // row n's top: the last at or above 630
        QList<Riga> rows;
        for (int i = 1; i <= n; ++i) rows << rigaDi(i);
        rows << rigaDi(n + 1, {}, {}, kToday.addDays(1));
        RecordingDevice rec;
        const QList<Drawn> d = selezione(rows, rec);
        QCOMPARE(firstOf(d, u"RIGA %1"_s.arg(n)).page, 1);
        // Row n lies less than 10 above 630, so a further row passes it with or without the
        // separator's 7.
        QVERIFY(firstOf(d, u"RIGA %1"_s.arg(n)).at.value(1) + 17 > 630);
        const Drawn next = firstOf(d, u"RIGA %1"_s.arg(n + 1));
        QCOMPARE(next.page, 2);
        // The 7 of the separator is spent on the new page, above the row, and not left behind at
        // the foot of page 1.
        QCOMPARE(next.at.value(1), firstTop + 7.0);
    }
    // Sixty lines reached at a separator break the page before its row: a
    // new date on every row makes a separator and a row, two lines each.
    {
        QList<Riga> rows;
        // Row 1 has no separator and counts as one line, rows 2 to 30 as two each: 59 lines. The
        // separator before row 31 is the sixtieth, so the page breaks there.
        for (int i = 1; i <= 32; ++i) rows << rigaDi(i, {}, {}, kToday.addDays(i));
        RecordingDevice rec;
        const QList<Drawn> d = selezione(rows, rec);
        const int firstTop = int(firstOf(d, u"RIGA 1"_s).at.value(1));
        QCOMPARE(firstOf(d, u"RIGA 30"_s).page, 1);
        QCOMPARE(firstOf(d, u"RIGA 30"_s).at.value(1), firstTop + 29 * 17.0);
        QVERIFY(firstOf(d, u"RIGA 30"_s).at.value(1) <= 630);
        // Row 31 opens page 2, 10 below the header's end, with no separator above.
        QCOMPARE(firstOf(d, u"RIGA 31"_s).page, 2);
        QCOMPARE(firstOf(d, u"RIGA 31"_s).at.value(1), firstTop - 2.0);
        // Separators resume after the break: the next change of date again costs 17.
        QCOMPARE(firstOf(d, u"RIGA 32"_s).at.value(1), firstTop - 2 + 17.0);
    }
}

void TestJournalPrint::selectionTotalsNeverPassTheFoot()
{
    // Rows 10 apart, a separator 7 more: put a last row's top at exactly 630.
    RecordingDevice probe;
    const QList<Drawn> p = selezione({rigaDi(1)}, probe);
    const int firstTop = int(firstOf(p, u"RIGA 1"_s).at.value(1));
    // Separators add 7 each and the rows 10, so some count from 0 to 9 makes the rest a multiple
    // of 10, since 7 and 10 share no factor. Were 630 - firstTop equal to 523, nine separators
    // would take 63 and leave 460: the row with index 46 would stand at 630.
    int seps = 0;
    while ((630 - firstTop - 7 * seps) % 10 != 0) ++seps;
    const int last = (630 - firstTop - 7 * seps) / 10;   // 0-based index of the row at 630
    // Each separator needs a row of its own after it; with fewer rows than separators the dates
    // could not change often enough.
    QVERIFY(last >= seps);
    QList<Riga> rows;
    // The date moves on by a day for the first seps rows after row 0 and then stays, which gives
    // exactly seps separators.
    for (int i = 0; i <= last; ++i) rows << rigaDi(i + 1, eur(1), {}, kToday.addDays(qMin(i, seps)));
    RecordingDevice rec;
    const QList<Drawn> d = selezione(rows, rec);
    QCOMPARE(firstOf(d, u"RIGA %1"_s.arg(last + 1)).at.value(1), 630.0);
    QCOMPARE(firstOf(d, u"RIGA %1"_s.arg(last + 1)).page, 1);
    const Drawn totals = firstOf(d, u" T O T A L I "_s);
    // The row at 630 is still allowed, but the totals below it no longer fit, so they open a new
    // page with its own page number.
    QCOMPARE(totals.page, 2);
    QCOMPARE(firstOf(d, u"Pag. "_s + numberItem(2)).page, 2);
    QVERIFY(totals.at.value(1) + 18 <= 650);
    // Each row has a debit of 1,00, so the total equals the number of rows, last + 1. The amount
    // is right-aligned to 14 characters.
    QCOMPARE(firstOf(d, u"D A R E = "_s).text, u"D A R E = "_s + QString(u"%1,00"_s.arg(last + 1)).rightJustified(14));
    // One row fewer: the totals stay on page 1, inside the page.
    rows.removeLast();
    RecordingDevice rec2;
    // With one row fewer there is room again, which shows that the break above comes from the last
    // row's position and not from the totals as such.
    const QList<Drawn> d2 = selezione(rows, rec2);
    QCOMPARE(pages(rec2), 1);
    QVERIFY(firstOf(d2, u" T O T A L I "_s).at.value(1) + 18 <= 650);
}

void TestJournalPrint::cashLinesGathered()
{
    if (!startPrint()) QSKIP(qPrintable(skipReason()));
    // The drawer's account: only amounts on 12/30/1 count as cash moved.
    const Accounting::CashClosing::Account cash{12, 30, 1, {}};
    // Today's registrations: a collection (the cash its first row), a
    // supplier paid in cash (the supplier's debit its first row), the float,
    // a supplier paid by bank (12/30/11: no cash); another day's, another
    // company's, a VAT register row.
    journalRow(kToday, 1, 1, 12, 30, 1, {{u"importod"_s, 50000}, {u"descrizione"_s, u"INCASSO"_s}, {u"causale"_s, 12}});
    journalRow(kToday, 1, 2, 12, 10, 7, {{u"importoa"_s, 50000}, {u"descrizione"_s, u"CONTRO"_s}, {u"da"_s, u"A"_s}});
    // The supplier's debit comes first and the cash credit second. The line must take its
    // description from the first row but its amount from the cash row, hence PAGATO with 2,00
    // going out.
    journalRow(kToday, 2, 1, 40, 10, 1, {{u"importod"_s, 20000}, {u"descrizione"_s, u"PAGATO"_s}, {u"causale"_s, 5}});
    journalRow(kToday, 2, 2, 12, 30, 1, {{u"importoa"_s, 20000}, {u"da"_s, u"A"_s}, {u"causale"_s, 5}});
    journalRow(kToday, 3, 1, 12, 30, 1, {{u"importod"_s, 30000}, {u"descrizione"_s, u"FONDO"_s}, {u"causale"_s, 11}});
    journalRow(kToday, 3, 2, 12, 30, 8, {{u"importoa"_s, 30000}, {u"da"_s, u"A"_s}, {u"causale"_s, 11}});
    journalRow(kToday, 4, 1, 40, 10, 1, {{u"importod"_s, 70000}, {u"descrizione"_s, u"BONIFICO"_s}, {u"causale"_s, 5}});
    // The bank shares group 12 and account 30 with the drawer and differs in the sub-account
    // alone, so a match on the first two would wrongly count it as cash.
    journalRow(kToday, 4, 2, 12, 30, 11, {{u"importoa"_s, 70000}, {u"da"_s, u"A"_s}, {u"causale"_s, 5}});
    journalRow(kToday.addDays(-1), 1, 1, 12, 30, 1, {{u"importod"_s, 1}, {u"descrizione"_s, u"IERI"_s}});
    journalRow(kToday, 1, 1, 12, 30, 1, {{u"codutente"_s, 2}, {u"descrizione"_s, u"SOCIETA 2"_s}});
    journalRow(kToday, 9, 1, 12, 30, 1,
               {{u"tipoiva"_s, u"I"_s}, {u"registro"_s, u"RV"_s}, {u"importod"_s, 990000}, {u"descrizione"_s, u"REGISTRO IVA"_s}});
    // Instalments: a delivery note of today, an invoice of today of the
    // other kind ("S"), another day's, a supplier's.
    instalment(1, 7, u"5"_s, 2026, 1, 100, 100, 40);
    instalment(2, 8, u"6"_s, 2026, 1, 60, 60, 0);
    instalment(3, 9, u"7"_s, 2026, 1, 70, 70, 0);
    instalment(4, 9, u"8"_s, 2026, 1, 80, 80, 0);
    // Sets the given columns of one instalment, one UPDATE per column. A column name cannot be a
    // bound parameter, so it goes into the statement's text; the value and the code are bound.
    const auto setI = [&](int code, const QVariantMap& v) {
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            run(db(), u"UPDATE scadenze SET %1 = :v WHERE codscadenza = :k"_s.arg(it.key()),
                {{u"v"_s, it.value()}, {u"k"_s, code}});
    };
    setI(1, {{u"datadocumento"_s, kToday}, {u"tipodoc"_s, u"DDTVEN01"_s}, {u"ragsoc"_s, u"ROSSI MARIO"_s},
             {u"numdocumento"_s, u"5"_s}, {u"tipo"_s, u"E"_s}});
    setI(2, {{u"datadocumento"_s, kToday}, {u"tipodoc"_s, u"FATVEN"_s}, {u"ragsoc"_s, u"BIANCHI"_s}, {u"tipo"_s, u"S"_s}});
    setI(3, {{u"datadocumento"_s, kToday.addDays(-1)}, {u"tipo"_s, u"E"_s}});
    setI(4, {{u"datadocumento"_s, kToday}, {u"tipmov"_s, u"F"_s}, {u"tipo"_s, u"E"_s}});

    Accounting::JournalPrint::Cassa c = Accounting::JournalPrint::righeCassa(db(), 1, kToday, cash);
    // The four registrations of company 1 on this day. The six lines are these plus the two
    // instalments that qualify; the one dated yesterday and the supplier's stay out.
    QCOMPARE(c.registrazioni, 4);
    QCOMPARE(c.righe.size(), 6);
    // Each registration's line is its first row, with what it moved in the drawer.
    const auto amounts = [](const Riga& r) {
        // Description, debit and credit in one string, so a failed comparison shows the whole line
        // at once.
        return u"%1 %2 %3"_s.arg(r.descrizione, r.importod.format(u"0.00"), r.importoa.format(u"0.00"));
    };
    QCOMPARE(amounts(c.righe.at(0)), u"INCASSO 5,00 0,00"_s);
    QCOMPARE(amounts(c.righe.at(1)), u"PAGATO 0,00 2,00"_s);
    QCOMPARE(amounts(c.righe.at(2)), u"FONDO 3,00 0,00"_s);
    // The bank payment still has its line, with both amounts at zero because nothing moved in the
    // drawer.
    QCOMPARE(amounts(c.righe.at(3)), u"BONIFICO 0,00 0,00"_s);
    // The day not closed yet: the instalments show without amounts.
    const Riga& ddt = c.righe.at(4);
    QCOMPARE(ddt.codpnota, 1);
    QCOMPARE(ddt.descrizione, u"ROSSI MARIO"_s);
    // The document type picks the cause: DDTVEN01 gives 51 here, and FATVEN gives 1 on the next
    // line. The sub-account is the customer's, 7.
    QCOMPARE(ddt.causale, qint16(51));
    QCOMPARE(ddt.sottoco, 7);
    QCOMPARE(amounts(ddt), u"ROSSI MARIO 0,00 0,00"_s);
    QCOMPARE(c.righe.at(5).causale, qint16(1));
    QCOMPARE(amounts(c.righe.at(5)), u"BIANCHI 0,00 0,00"_s);
    // The day's closing registered: its float entry and its publishing
    // entry move no cash; the float entry's line shows the float it stored
    // (4,00), the instalments still no amounts. The demo's own float
    // registration, cause 11 too but no closing's, keeps what it moved.
    insertRow(db(), u"cassab"_s, {{u"codutente"_s, 1}, {u"data"_s, kToday}, {u"fondoi"_s, 40000}, {u"registra"_s, u"S"_s}});
    // Writes the two rows of an entry as a closing leaves them. Neither row is given an amount, so
    // the 4,00 expected on the float entry can only come from the cassab row inserted above.
    const auto closing = [&](int number, int s, const char* descrizione, int causale) {
        journalRow(kToday, number, 1, 12, 30, s,
                   {{u"descrizione"_s, QString::fromLatin1(descrizione)}, {u"da"_s, u"A"_s}, {u"causale"_s, causale},
                    {u"tipodoc"_s, u"INCASSO"_s}});
        journalRow(kToday, number, 2, 12, 30, 1, {{u"causale"_s, 12}, {u"tipodoc"_s, u"INCASSO"_s}});
    };
    closing(5, 8, "Fondo Cassa Iniziale", 11);
    closing(6, 3, "INCASSI EDITORIA", 12);
    c = Accounting::JournalPrint::righeCassa(db(), 1, kToday, cash);
    // Four registrations plus the closing's two. The instalments follow all the registrations, so
    // they move from places 4 and 5 to places 6 and 7.
    QCOMPARE(c.registrazioni, 6);
    QCOMPARE(amounts(c.righe.at(2)), u"FONDO 3,00 0,00"_s);
    QCOMPARE(amounts(c.righe.at(4)), u"Fondo Cassa Iniziale 4,00 0,00"_s);
    QCOMPARE(amounts(c.righe.at(5)), u"INCASSI EDITORIA 0,00 0,00"_s);
    QCOMPARE(amounts(c.righe.at(6)), u"ROSSI MARIO 0,00 0,00"_s);
    QCOMPARE(amounts(c.righe.at(7)), u"BIANCHI 0,00 0,00"_s);
    // Company 2 gathers its own lines, and company 1's stay as gathered.
    const Accounting::JournalPrint::Cassa other = Accounting::JournalPrint::righeCassa(db(), 2, kToday, cash);
    QCOMPARE(other.righe.size(), 1);
    QCOMPARE(other.righe.first().descrizione, u"SOCIETA 2"_s);
    RecordingDevice rec;
    // Prints the lines of company 1 after those of company 2 were gathered: the second reading
    // must not have changed the first result.
    const QList<Drawn> d = cassa(c.righe, rec);
    QVERIFY(texts(d, u"SOCIETA 2"_s).isEmpty());
    QVERIFY(texts(d, u"REGISTRO IVA"_s).isEmpty());
    QCOMPARE(texts(d, u"ROSSI MARIO"_s).size(), 1);
    // 5,00 + 3,00 + the float's 4,00 in, 2,00 out.
    QCOMPARE(firstOf(d, u"Saldo Cassa Finale = "_s).text, u"Saldo Cassa Finale = "_s + u"10,00"_s.rightJustified(14));
}

// The day's cash journal and the cash closing count the drawer alike. The
// float (200,00), "Salda" of FA/2 (26,00 in cash), FA/3 (30,00) marked
// settled 10,00 by no registration of the day (not cash), FA/4 (15,00)
// collected by a transfer to the bank, a supplier paid 40,00 by bank and
// one paid 12,00 in cash. Before the closing: in 200,00 + 26,00, out 12,00:
// 214,00, the closing's CASSA CONTANTI with nothing typed (documents 71,00
// less 45,00 not in cash, plus 200,00, less 12,00). Registered with
// photocopies 5,00, card payments 3,00 and a deposit of 100,00: in 5,00
// more, out 3,00 + 100,00 (the float and the publishing entries at 0):
// 116,00, CASSA CONTANTI 216,00 less the deposit.
void TestJournalPrint::cashBalanceIsTheClosings()
{
    if (!startPrint()) QSKIP(qPrintable(skipReason()));
    const Accounting::CashClosing::Account cash{12, 30, 1, {}};
    journalRow(kToday, 1, 1, 12, 30, 1, {{u"importod"_s, 2000000}, {u"descrizione"_s, u"FONDO"_s}, {u"causale"_s, 11}});
    journalRow(kToday, 1, 2, 12, 30, 8, {{u"importoa"_s, 2000000}, {u"da"_s, u"A"_s}, {u"causale"_s, 11}});
    // A collection in two rows: the debit on the account that received the money, and the
    // customer's credit, which carries the instalment's code, number, year and document. Those
    // columns tie the collection to its instalment; the account in the first row tells cash from
    // bank.
    const auto collected = [&](int number, int g, int c, int s, qint64 units, int code, const char* numpa) {
        journalRow(kToday, number, 1, g, c, s, {{u"importod"_s, units}, {u"descrizione"_s, u"INCASSO"_s}, {u"causale"_s, 12}});
        journalRow(kToday, number, 2, 12, 10, 3,
                   {{u"importoa"_s, units}, {u"da"_s, u"A"_s}, {u"causale"_s, 12}, {u"codscadenza"_s, code},
                    {u"nrata"_s, 1}, {u"annopa"_s, 2026}, {u"numpa"_s, QString::fromLatin1(numpa)}});
    };
    collected(2, 12, 30, 1, 260000, 6, "FA/2");
    collected(3, 12, 30, 11, 150000, 8, "FA/4");
    // A supplier's payment: the supplier's debit first, then the credit on the account that paid,
    // either the drawer (12/30/1) or the bank (12/30/11).
    const auto paid = [&](int number, int g, int c, int s, qint64 units) {
        journalRow(kToday, number, 1, 40, 10, 1, {{u"importod"_s, units}, {u"descrizione"_s, u"FORNITORE"_s}, {u"causale"_s, 5}});
        journalRow(kToday, number, 2, g, c, s, {{u"importoa"_s, units}, {u"da"_s, u"A"_s}, {u"causale"_s, 5}});
    };
    paid(4, 12, 30, 11, 400000);
    paid(5, 12, 30, 1, 120000);
    // Instalments are in hundredths, journal rows in ten-thousandths: 2600 here and 260000 above
    // are both 26,00. Mixing the two scales would put the totals out by a factor of 100.
    instalment(6, 3, u"FA/2"_s, 2026, 1, 2600, 2600, 2600);
    instalment(7, 3, u"FA/3"_s, 2026, 1, 3000, 3000, 1000);
    instalment(8, 3, u"FA/4"_s, 2026, 1, 1500, 1500, 1500);
    // Gives the three documents today's date and a type and kind, so they belong to the day being
    // closed.
    for (int code : {6, 7, 8})
        run(db(), u"UPDATE scadenze SET datadocumento = :d, tipodoc = 'FATTIMM', tipo = 'E' WHERE codscadenza = :k"_s,
            {{u"d"_s, kToday}, {u"k"_s, code}});
    // Gathers and prints anew on each call, so the second call sees the entries that
    // registerClosing wrote in between. mid(21) skips the label "Saldo Cassa Finale = ", which is
    // 21 characters long, and trimmed() the padding of the amount.
    const auto saldo = [&] {
        RecordingDevice rec;
        const QList<Drawn> d = cassa(Accounting::JournalPrint::righeCassa(db(), 1, kToday, cash).righe, rec);
        return firstOf(d, u"Saldo Cassa Finale = "_s).text.mid(21).trimmed();
    };
    Accounting::CashClosing::Loaded l = Accounting::CashClosing::load(db(), 1, kToday, cash);
    QCOMPARE(Accounting::CashClosing::totals(l.figures).saldocassa.format(u"0.00"), u"214,00"_s);
    QCOMPARE(saldo(), u"214,00"_s);

    // Typed into the figures already loaded, as in the closing's window, so the float and the
    // documents found by load() stay in them.
    l.figures.fotocopie = Currency::fromDouble(5);
    l.figures.bancomat = Currency::fromDouble(3);
    l.figures.versamento = Currency::fromDouble(100);
    Accounting::CashClosing::Accounts a;
    a.cassa = cash;
    QVERIFY(Accounting::CashClosing::registerClosing(db(), 1, l.figures, a).ok());
    // Loaded again, the closing gives the same; the print is it less the deposit.
    l = Accounting::CashClosing::load(db(), 1, kToday, cash);
    QCOMPARE(Accounting::CashClosing::totals(l.figures).saldocassa.format(u"0.00"), u"216,00"_s);
    // The printed balance counts the deposit as money out, while the closing's figure does not:
    // 216,00 - 100,00 = 116,00.
    QCOMPARE(saldo(), u"116,00"_s);
}

void TestJournalPrint::cashPrint()
{
    Riga in = rigaDi(1, eur(7.5));
    // A negative credit, to show that the sign is kept in the cell and in the sum of the
    // outgoings.
    Riga out = rigaDi(2, {}, eur(-12.5));
    Riga both = rigaDi(3, eur(1234.56), eur(45));
    Riga none = rigaDi(4);
    none.causale = 0;
    RecordingDevice rec;
    const QList<Drawn> d = cassa({in, out, both, none}, rec);
    // The columns start at 335 and 400: 7,50 gives 335 + 2, -12,50 gives 400 - 3, 1.234,56 gives
    // 335 - 4 and 45,00 gives 400 + 0.
    QCOMPARE(firstOf(d, u"7,50"_s).at.value(0), 337.0);
    QCOMPARE(firstOf(d, u"-12,50"_s).at.value(0), 397.0);
    QCOMPARE(firstOf(d, u"1.234,56"_s).at.value(0), 331.0);
    QCOMPARE(firstOf(d, u"45,00"_s).at.value(0), 400.0);
    QCOMPARE(texts(d, u"RIGA 4"_s).size(), 1);
    // Three of the four rows, since cause 0 prints blank. The name is matched whole: this layout
    // does not cut it at 15 characters as the registration does.
    QCOMPARE(texts(d, u"Fattura di vendita"_s).size(), 3);
    // Income 1.242,06, outgoings 32,50: the balance is their difference.
    QCOMPARE(firstOf(d, u"ENTRATE = "_s).text, u"ENTRATE = "_s + u"1.242,06"_s.rightJustified(14));
    // 45,00 - 12,50 = 32,50: the negative amount lowers the outgoings. The income is 7,50 +
    // 1.234,56.
    QCOMPARE(firstOf(d, u"USCITE  = "_s).text, u"USCITE  = "_s + u"32,50"_s.rightJustified(14));
    QCOMPARE(firstOf(d, u"Saldo Cassa Finale = "_s).text,
             u"Saldo Cassa Finale = "_s + u"1.209,56"_s.rightJustified(14));
    QCOMPARE(firstOf(d, u"PRIMA NOTA  DEL "_s).text, u"  PRIMA NOTA  DEL 20/03/2026"_s);
    QCOMPARE(firstOf(d, u" P. "_s).text, u"20/03/2026 P.  1 "_s);
}

void TestJournalPrint::cashTotalsNeverPassTheFoot()
{
    RecordingDevice probe;
    const QList<Drawn> p = cassa({rigaDi(1)}, probe);
    const int firstTop = int(firstOf(p, u"RIGA 1"_s).at.value(1));
    const int n = (630 - firstTop) / 10 + 1;
    // The test rests on a row landing exactly on 630. There are no separators here to adjust with,
    // so a header whose height breaks this shows up at once.
    QCOMPARE((630 - firstTop) % 10, 0);
    QList<Riga> rows;
    for (int i = 1; i <= n; ++i) rows << rigaDi(i);
    RecordingDevice rec;
    const QList<Drawn> d = cassa(rows, rec);
    QCOMPARE(firstOf(d, u"RIGA %1"_s.arg(n)).at.value(1), 630.0);
    // No row is left for page 2; the totals alone open it.
    QCOMPARE(firstOf(d, u" T O T A L I "_s).page, 2);
    // A row whose top would pass 630 opens the next page.
    rows << rigaDi(n + 1) << rigaDi(n + 2);
    RecordingDevice rec2;
    const QList<Drawn> d2 = cassa(rows, rec2);
    QCOMPARE(firstOf(d2, u"RIGA %1"_s.arg(n + 1)).page, 2);
    // Later pages start their rows at the same height as the first.
    QCOMPARE(firstOf(d2, u"RIGA %1"_s.arg(n + 1)).at.value(1), double(firstTop));
    QCOMPARE(firstOf(d2, u"RIGA %1"_s.arg(n + 2)).page, 2);
}

// An empty typed value leaves the window's preset number; 0 expected copies stands for a refusal.
// The printer names test how exactly the one-copy rule for "Adobe PDF" matches.
void TestJournalPrint::printWindowsCopies_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("copies");
    // Only this exact name brings the registration print down to one copy, whatever is typed. The
    // next two rows, with another case and with a longer name, keep the typed number.
    QTest::newRow("prt08 Adobe PDF") << u"prt08"_s << u"Adobe PDF"_s << u"3"_s << 1;
    QTest::newRow("prt08 adobe pdf") << u"prt08"_s << u"adobe pdf"_s << u"3"_s << 3;
    QTest::newRow("prt08 My Adobe") << u"prt08"_s << u"My Adobe"_s << u"4"_s << 4;
    QTest::newRow("prt08 preset") << u"prt08"_s << u"Laser"_s << QString() << 2;
    // The selection and the cash print have no such rule: the typed number stands.
    QTest::newRow("prt09 Adobe PDF") << u"prt09"_s << u"Adobe PDF"_s << u"3"_s << 3;
    QTest::newRow("prt09a Adobe PDF") << u"prt09a"_s << u"Adobe PDF"_s << u"2"_s << 2;
    QTest::newRow("prt09a preset") << u"prt09a"_s << u"Laser"_s << QString() << 1;
    // Zero, digits followed by a letter and a decimal are all refused; the window accepts only a
    // positive whole number.
    QTest::newRow("zero refused") << u"prt09"_s << u"Laser"_s << u"0"_s << 0;
    QTest::newRow("text refused") << u"prt08"_s << u"Laser"_s << u"2a"_s << 0;
    QTest::newRow("fraction refused") << u"prt09a"_s << u"Laser"_s << u"1,5"_s << 0;
}

void TestJournalPrint::printWindowsCopies()
{
    if (!startPrint()) QSKIP(qPrintable(skipReason()));
    QFETCH(QString, window);
    QFETCH(QString, printer);
    QFETCH(QString, typed);
    QFETCH(int, copies);
    journalRow(kToday, 1, 1, 12, 30, 1, {{u"importod"_s, 10000}, {u"descrizione"_s, u"RIGA"_s}});
    Accounting::Journal::Opening o;
    o.num_pnota = 1;
    o.data_registrazione = kToday;
    // The registration print needs to be told which registration to show; the other two windows
    // open without values.
    auto* w = open<JournalPrintWindow>(window.toLatin1().constData(), window == u"prt08" ? o.toValues() : QVariantMap{});
    QVERIFY(w);
    RecordingDevice rec;
    QString used;
    // Puts the recording in the printer's place and notes which name was asked for. The return
    // type is written out because a lambda would otherwise return by value, and the window has to
    // draw on this very object. Both captures are by reference and must outlive the click.
    w->setDeviceOpener([&](const QString& p) -> PageDevice& {
        used = p;
        return rec;
    });
    // Disabled until a printer is picked.
    QVERIFY(!w->Command1->isEnabled());
    pick(w, printer);
    QVERIFY(w->Command1->isEnabled());
    if (!typed.isEmpty()) w->copiew->setText(typed);
    w->Command1->click();
    // A refusal shows the message, draws nothing and leaves the window open for another try.
    if (copies == 0) {
        QCOMPARE(msgs_.lastPrompt(), kCopieNonValide);
        QVERIFY(rec.lines().isEmpty());
        QVERIFY(isOpen(window));
        return;
    }
    QCOMPARE(used, printer);
    QCOMPARE(w->num_copie(), copies);
    // The number of copies travels with the start of the document, so it is on the recording's
    // first line.
    QVERIFY(rec.lines().first().endsWith(u"copies %1"_s.arg(copies)));
    QVERIFY(rec.text().contains(u"\"RIGA\""_s));
    QVERIFY(!isOpen(window));
}

void TestJournalPrint::printWindowsOpeners()
{
    if (!startPrint()) QSKIP(qPrintable(skipReason()));
    // Sixteen is the smallest count that is estimated at two pages, so the page field differs from
    // its value for a short day.
    for (int i = 1; i <= 16; ++i)
        journalRow(kToday, i, 1, 12, 30, 1, {{u"importod"_s, 10000}, {u"descrizione"_s, u"OGGI %1"_s.arg(i)}});
    journalRow(kToday.addDays(-2), 1, 1, 12, 30, 1, {{u"importod"_s, 10000}, {u"descrizione"_s, u"CHIUSURA"_s}});
    // prt09a: today's lines, or the day a cash closing hands.
    auto* a = open<Prt09a>("prt09a");
    QCOMPARE(a->cntw->text(), u"16"_s);
    QCOMPARE(a->npagiw->text(), u"2"_s);
    QCOMPARE(a->datarew->text(), u"20/03/2026"_s);
    QCOMPARE(a->copiew->text(), u"1"_s);
    QCOMPARE(a->Label4->text().trimmed(), u"ALFA"_s);
    a->close();
    // The day handed over replaces today, which is how a closing prints its own date: only the row
    // of two days before is gathered.
    a = open<Prt09a>("prt09a", {{u"data_registrazione"_s, kToday.addDays(-2)}});
    QCOMPARE(a->righe().size(), 1);
    QCOMPARE(a->righe().first().descrizione, u"CHIUSURA"_s);
    RecordingDevice rec;
    a->setDeviceOpener([&](const QString&) -> PageDevice& { return rec; });
    pick(a, u"Laser"_s);
    a->Command1->click();
    QVERIFY(rec.text().contains(u"\"  PRIMA NOTA  DEL 18/03/2026\""_s));

    // pco05's "Stampa Selezione" hands its selection to prt09; no dates: today both sides.
    Accounting::Journal::Selection sel;
    auto* l = open<Pco05>("pco05", sel.toValues());
    QVERIFY(l);
    l->Command7->click();
    // The registry finds a window by name; the cast gives null if what is open under that name is
    // not a Prt09.
    auto* p = dynamic_cast<Prt09*>(registry_->find(u"prt09"_s));
    QVERIFY(p);
    // Today's sixteen rows plus the one of two days before: a selection without dates filters none
    // out, although the heading prints today on both sides.
    QCOMPARE(p->cntw->text(), u"17"_s);
    QCOMPARE(p->npagiw->text(), u"2"_s);
    RecordingDevice rec9;
    p->setDeviceOpener([&](const QString&) -> PageDevice& { return rec9; });
    pick(p, u"Laser"_s);
    p->Command1->click();
    QVERIFY(rec9.text().contains(u"\"Selezione Movimenti dal 20/03/2026 Al 20/03/2026\""_s));
    QVERIFY(rec9.text().contains(u"\"CHIUSURA\""_s));

    // pco05's "Stampa" opens prt09a.
    l = open<Pco05>("pco05", sel.toValues());
    // Checks only that the window opens; its contents are tested above.
    l->Command1->click();
    QVERIFY(isOpen(u"prt09a"_s));
}

void TestJournalPrint::pdfReadBack()
{
    // The prints' faces are installed, not stood in for.
    for (const char* name : {"times new roman", "MS sans serif"})
        QVERIFY2(PrintFonts::installed(PrintFonts::face(QString::fromLatin1(name))), name);
    // Comes after the check of the fonts, so that one runs even where the tool is missing.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
    QTemporaryDir dir;
    Printers printers(dir.path());
    QList<Riga> rows{rigaDi(1, eur(1234.5)), rigaDi(2, {}, eur(7.5))};
    // Draws a layout into a real PDF and returns its text as pdftotext reads it, which shows that
    // the file can be read back and not just that the calls were made.
    const auto readBack = [&](const QString& name, const std::function<void(Page&)>& draw) {
        const QString file = dir.filePath(name);
        {
            // The inner block destroys the page and then the device before the file is read, so
            // nothing is still being written when pdftotext opens it.
            auto device = printers.openPdf(file);
            Page page(*device);
            draw(page);
            page.endDoc();
        }
        QProcess p;
        // -layout keeps texts of the same height on one line, so neighbouring columns can be
        // matched together; the final dash sends the result to standard output.
        p.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        p.waitForFinished();
        // simplified() turns each run of blanks into one, so expected strings have single spaces:
        // "PRIMA NOTA DEL" here, with two before DEL in cashPrint. If the tool fails, the text is
        // empty and the checks on it fail.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    };
    const QString r = readBack(u"prt08.pdf"_s, [&](Page& page) {
        Accounting::JournalPrint::stampaRegistrazione(page, {kToday, u"ALFA"_s, 7, kToday}, rows, kCausali);
    });
    // "Fattura di vend RIGA 1" covers two columns at once: the cause cut at 15 characters, then
    // the description to its right.
    QVERIFY2(r.contains(u"PRIMA NOTA NON IVA"_s) && r.contains(u"1.234,50"_s) && r.contains(u"Fattura di vend RIGA 1"_s), qPrintable(r));
    const QString s = readBack(u"prt09.pdf"_s, [&](Page& page) {
        Accounting::JournalPrint::stampaSelezione(page, {kToday, u"ALFA"_s, kToday, kToday}, rows, kCausali);
    });
    QVERIFY2(s.contains(u"Selezione Movimenti dal 20/03/2026 Al 20/03/2026"_s) && s.contains(u"12.30.000001"_s),
             qPrintable(s));
    const QString c = readBack(u"prt09a.pdf"_s, [&](Page& page) {
        Accounting::JournalPrint::stampaCassa(page, {kToday, u"ALFA"_s, kToday}, rows, kCausali);
    });
    QVERIFY2(c.contains(u"PRIMA NOTA DEL 20/03/2026"_s) && c.contains(u"Saldo Cassa Finale"_s), qPrintable(c));
}

// Supplies main() with the application object that the windows and initTestCase's qApp need. The
// include below it is required because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestJournalPrint)
#include "tst_journalprint.moc"
