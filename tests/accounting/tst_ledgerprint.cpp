// "PARTITARIO CLIENTI": blocks per run of a customer, item, collection and
// note lines, totals, the amount cell's offsets, the page check, the heading,
// and one PDF read back.

#include "accounting/ledgerprint.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printextent.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Accounting::LedgerPrint;

namespace {

// Every print here carries this as its date, so the golden file depends on it, and so does the
// search for "20/03/2026    2 " in collectionAfterThePageCheck.
const QDate kToday(2026, 3, 20);

// One text of a recording, with the page it falls on and its position, in the units the recording
// uses.
struct Text {
    int page = 0;
    double x = 0, y = 0;
    QString text;
};

// Walks the recording in order. A "page" line sets the number that the text lines after it take,
// so the page of a text depends on where its line stands; a text before any page line gets page 0.
QList<Text> texts(const RecordingDevice& rec)
{
    QList<Text> out;
    int page = 0;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) page = l.mid(5).toInt();
        if (!l.startsWith(u"text "_s)) continue;
        // The fields end at the first quote: in a line such as text 262 140 "5,00", splitting the
        // left part gives 262 at index 1 and 140 at index 2. A field that is missing reads as 0.
        const int quote = int(l.indexOf(u'"'));
        const QStringList n = l.left(quote).split(u' ', Qt::SkipEmptyParts);
        // The length drops the opening quote and the last character of the line; spaces inside the
        // quotes stay, and some tests compare them.
        out << Text{page, n.value(1).toDouble(), n.value(2).toDouble(), l.mid(quote + 1, l.size() - quote - 2)};
    }
    return out;
}

// Matches by substring and keeps the order of the recording, which the callers using first() and
// at() rely on. A search for "20,00" would also find "120,00", so amounts in the tests have to be
// chosen with that in mind.
QList<Text> matching(const QList<Text>& all, const QString& part)
{
    QList<Text> out;
    for (const Text& t : all)
        if (t.text.contains(part)) out << t;
    return out;
}

Currency eur(double v)
{
    return Currency::fromDouble(v);
}

// Builds an item whose paid mark follows from the amounts: 100 due and 100 collected gives "Si",
// 100 and 30 gives "No", nothing collected gives "No". Customers other than 7 share one name, so
// tests tell 8 and 9 apart by their number.
Riga riga(qint32 cliente, const QString& numpa, double importo, double saldato = 0, qint32 agente = 0)
{
    Riga r;
    r.codclifor = cliente;
    r.agente = agente;
    r.cliente = cliente == 7 ? u"LIBRERIA BLU"_s : u"CARTOLERIA ROSSA"_s;
    r.annopa = 2026;
    r.numpa = numpa;
    r.nrdoc = numpa;
    r.datadoc = QDate(2026, 1, 10);
    r.tipodoc = u"FATTIMM"_s;
    r.pagato = saldato == 0 ? u"No"_s : saldato >= importo ? u"Si"_s : u"No"_s;
    r.datasca = QDate(2026, 2, 10);
    r.importo = eur(importo);
    r.saldato = eur(saldato);
    if (saldato != 0) r.datapag = QDate(2026, 2, 12);
    return r;
}

// Only customer 7 and agent 3 are on file. agentOfTheBlock needs customer 9 and agent 4 to be
// absent here.
const Anagrafiche kAnagrafiche{{{7, {u"VIA ROMA 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s, u"051 123456"_s}}},
                               {{3, u"VERDI"_s}}};

// Runs a whole print into the caller's device and ends the document before reading it back. The
// device stays with the caller, so its raw text can still be compared afterwards.
QList<Text> print(const QList<Riga>& rows, RecordingDevice& rec, QDate dal = QDate(2001, 1, 1), QDate al = {})
{
    Page page(rec);
    stampa(page, {kToday, u"ALFA"_s, dal, al}, rows, kAnagrafiche);
    page.endDoc();
    return texts(rec);
}

} // namespace

class TestLedgerPrint : public QObject {
    Q_OBJECT
private slots:
    void golden();
    void headingFieldsApart();
    void blocksFollowRunsOfACustomer();
    void agentOfTheBlock();
    void amountOffsets_data();
    void amountOffsets();
    void collectionAfterThePageCheck();
    void emptyPrint();
    void pdfReadBack();
};

// The rows cover an item paid in full, one paid in part, a "Re" item with a type and one without,
// and a second customer without an agent. Comparing the whole recording makes a changed position
// fail as well as a changed text.
void TestLedgerPrint::golden()
{
    Riga full = riga(7, u"F/1"_s, 100, 100, 3);
    full.note = u"BONIFICO"_s;
    Riga part = riga(7, u"F/2"_s, 100, 30, 3);
    Riga none = riga(7, u"F/3"_s, 50, 0, 3);
    // Set by hand, since riga() yields only "Si" or "No".
    none.pagato = u"Re"_s;
    none.note = u"RIBA"_s;
    Riga reSenzaTipo = riga(7, u"F/4"_s, 20, 0, 3);
    reSenzaTipo.pagato = u"Re"_s;
    reSenzaTipo.tipodoc.clear();
    Riga altro = riga(8, u"F/5"_s, 12.5);
    RecordingDevice rec;
    print({full, part, none, reSenzaTipo, altro}, rec, QDate(2026, 1, 1), QDate(2026, 3, 31));
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"accounting/partitario.txt"_s);
}

// The customer's heading: number, name, street, postcode and town each
// apart from the next ("Piazza Galvani 1" "40124", not "140124").
void TestLedgerPrint::headingFieldsApart()
{
    RecordingDevice rec;
    print({riga(7, u"A"_s, 10)}, rec);
    const RecordedPrint p = readRecording(rec.text());
    // From here on the name means this list and hides the helper function, so the rows have to be
    // built above it.
    QList<PrintedText> riga;
    for (const PrintedText& t : p.texts)
        if (t.text.contains(u"LIBRERIA BLU"_s)) riga = p.textsIn(t.page, 0, t.y, 450, t.y + 0.5);
    // Without this the loop below would pass on an empty list.
    QVERIFY(riga.size() >= 5);
    // Compares neighbours, so it needs the texts from left to right: one that ends at 100 wants
    // the next to begin at 101 or later.
    for (qsizetype i = 1; i < riga.size(); ++i)
        QVERIFY2(riga[i].left >= riga[i - 1].right + 1, qPrintable(riga[i - 1].text + u" | "_s + riga[i].text));
}

void TestLedgerPrint::blocksFollowRunsOfACustomer()
{
    RecordingDevice rec;
    // Listed by date, customer 7 comes back after customer 8: still one
    // block for 7 (10,00 + 30,00 = 40,00), then 8's (20,00).
    const QList<Text> t = print({riga(7, u"A"_s, 10), riga(8, u"B"_s, 20), riga(7, u"C"_s, 30)}, rec);
    const QList<Text> headers = matching(t, u"LIBRERIA BLU"_s);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(matching(t, u"Totale Cliente"_s).size(), 1);
    QCOMPARE(matching(t, u"Totali Cliente"_s).size(), 1);
    // "Totale Cliente" on its amounts' line; "Totali Cliente" 2 below it.
    const Text totale = matching(t, u"Totale Cliente"_s).first();
    const Text totali = matching(t, u"Totali Cliente"_s).first();
    // The same amount can stand on other lines too (20,00 is also B's item), so one match at the
    // right height is enough. The limit of 260 keeps to the amount columns.
    bool sameLine = false, twoBelow = false;
    for (const Text& a : matching(t, u"40,00"_s)) sameLine = sameLine || (a.y == totale.y && a.x > 260);
    for (const Text& a : matching(t, u"20,00"_s)) twoBelow = twoBelow || (a.y + 2 == totali.y && a.x > 260);
    QVERIFY(sameLine);
    QVERIFY(twoBelow);
    // A's row stands before C's inside the block.
    const auto rowOf = [&](const QString& number) {
        for (const Text& a : t)
            if (a.text.trimmed() == number) return a.y;
        return -1.0;
    };
    QVERIFY(rowOf(u"A"_s) > 0 && rowOf(u"A"_s) < rowOf(u"C"_s));
    // The print's totals: 60,00 due, nothing collected.
    const Text stampa = matching(t, u"TOTALI STAMPA"_s).first();
    // Collects the amounts level with the label in recording order: due 10 + 20 + 30 = 60,
    // collected 0, balance 60.
    QStringList amounts;
    for (const Text& a : t)
        if (a.y == stampa.y && a.x > 260) amounts << a.text.trimmed();
    QCOMPARE(amounts, (QStringList{u"60,00"_s, u"0,00"_s, u"60,00"_s}));
}

// Three blocks for three cases: 7 with an agent on file, 8 with agent 0 and so no mark at all, 9
// with an agent and a customer both not on file. Hence two marks for three customers.
void TestLedgerPrint::agentOfTheBlock()
{
    RecordingDevice rec;
    const QList<Text> t = print({riga(7, u"A"_s, 10, 0, 3), riga(8, u"B"_s, 20, 0, 0), riga(9, u"C"_s, 5, 0, 4)}, rec);
    const QList<Text> ag = matching(t, u"Ag.:"_s);
    QCOMPARE(ag.size(), 2);
    QCOMPARE(ag.at(0).text, u"  051 123456  Ag.:  VERDI"_s);   // apart from the town
    // An agent not on file: the mark with no name; a customer not on file: no telephone.
    QCOMPARE(ag.at(1).text, u"  Ag.:  "_s);
    // With an agent the header's line ends: the first item one line lower.
    const auto itemGap = [&](const QString& numpa, const QString& header) {
        double h = 0, i = 0;
        for (const Text& x : t) {
            if (x.text.trimmed() == header) h = x.y;
            if (x.text == numpa && x.x == 35) i = x.y;
        }
        return i - h;
    };
    QVERIFY(itemGap(u"A"_s, u"7"_s) > itemGap(u"B"_s, u"8"_s));
    QCOMPARE(itemGap(u"B"_s, u"8"_s), 10.0);
}

// The expected x is the base plus an offset that depends on the amount: 5,00 stands 2 to the right
// of 260, 12,00 on it, 1.234,56 stands 4 to the left, and -12,50 stands 3 to the left.
void TestLedgerPrint::amountOffsets_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("x");   // on the item line, base 260
    QTest::newRow("5,00") << 5.0 << u"5,00"_s << 262.0;
    QTest::newRow("12,00") << 12.0 << u"12,00"_s << 260.0;
    QTest::newRow("1.234,56") << 1234.56 << u"1.234,56"_s << 256.0;
    QTest::newRow("123.456,00") << 123456.0 << u"123.456,00"_s << 256.0;
    QTest::newRow("-12,50") << -12.5 << u"-12,50"_s << 257.0;
    QTest::newRow("1.234.567,89 whole") << 1234567.89 << u"1.234.567,89"_s << 260.0;
}

// Runs once for each row of the data function. A single item with nothing collected makes its
// balance and the totals equal to the item, so one search finds them all, in the order they were
// recorded.
void TestLedgerPrint::amountOffsets()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QFETCH(double, x);
    RecordingDevice rec;
    const QList<Text> t = print({riga(7, u"A"_s, amount)}, rec);
    const QList<Text> found = matching(t, shown);
    // Item, balance, the customer's three totals and the print's: all whole.
    QCOMPARE(found.size(), 6);
    QCOMPARE(found.first().x, x);
    QCOMPARE(found.first().text.trimmed(), shown);
    // The offset is the same in each column and only the base moves: 5,00 stands at 262 for the
    // item, 382 for the balance and 272 for the debit.
    QCOMPARE(found.at(1).x, x + 120);   // the balance, base 380
    QCOMPARE(found.at(2).x, x + 10);    // the customer's debit, base 270
}

// A first print with one item measures where the items begin; the second is then filled so that
// item k is the first at 620 or lower. That item still belongs to page 1, but its collection line
// has to go to page 2.
void TestLedgerPrint::collectionAfterThePageCheck()
{
    RecordingDevice probe;
    const QList<Text> p = print({riga(7, u"R0"_s, 1)}, probe);
    double y0 = 0;
    for (const Text& x : p)
        if (x.text == u"R0") y0 = x.y;
    QVERIFY(y0 > 0);
    // Items are taken to stand 10 apart. With a first item at 195, say, (620 - 195) / 10 = 42.5
    // rounds up to 43, and item 43 stands at 625.
    const int k = int(std::ceil((620 - y0) / 10));   // the first item at 620 or below
    QList<Riga> rows;
    for (int i = 0; i < k; ++i) rows << riga(7, u"R%1"_s.arg(i), 1);
    // The only item with something collected, so the only one to print an "INCASSO" line.
    rows << riga(7, u"R%1"_s.arg(k), 10, 4);
    Riga after = riga(7, u"R%1"_s.arg(k + 1), 1);
    rows << after;
    RecordingDevice rec;
    const QList<Text> t = print(rows, rec);
    // Returns an empty Text when nothing matches; its page 0 and y 0 then fail the checks below.
    const auto first = [&](const QString& text) {
        for (const Text& x : t)
            if (x.text == text) return x;
        return Text{};
    };
    QCOMPARE(first(u"R%1"_s.arg(k - 1)).page, 1);
    QVERIFY(first(u"R%1"_s.arg(k)).y >= 620);
    QCOMPARE(first(u"R%1"_s.arg(k)).page, 1);
    const Text incasso = matching(t, u"INCASSO"_s).first();
    QCOMPARE(incasso.page, 2);
    QCOMPARE(matching(t, u"PARTITARIO CLIENTI"_s).size(), 2);
    QCOMPARE(matching(t, u"20/03/2026    2 "_s).size(), 1);
    QVERIFY(incasso.y < 100);   // under the heading
    // Without a collection the balance stays on the item's page.
    rows[k] = riga(7, u"R%1"_s.arg(k), 10);
    RecordingDevice rec2;
    const QList<Text> t2 = print(rows, rec2);
    for (const Text& x : matching(t2, u"10,00"_s).mid(0, 2)) QCOMPARE(x.page, 1);
    for (const Text& x : t2)
        if (x.text == u"R%1"_s.arg(k + 1)) QCOMPARE(x.page, 2);
}

// With no rows there is no customer block, so the three zeros can only be the print's own due,
// collected and balance.
void TestLedgerPrint::emptyPrint()
{
    RecordingDevice rec;
    const QList<Text> t = print({}, rec, {}, {});
    QCOMPARE(matching(t, u"TOTALI STAMPA"_s).size(), 1);
    QCOMPARE(matching(t, u"0,00"_s).size(), 3);
    // No bounds: blank dates.
    QCOMPARE(matching(t, u"Periodo dal:"_s).first().text, u"Periodo dal:    Al:  "_s);
}

void TestLedgerPrint::pdfReadBack()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
    QTemporaryDir dir;
    Printers printers(dir.path());
    const QString file = dir.filePath(u"partitario.pdf"_s);
    {
        // Page and device go out of scope at the end of this block, before pdftotext reads the
        // file.
        auto device = printers.openPdf(file);
        Page page(*device);
        stampa(page, {kToday, u"ALFA"_s, QDate(2026, 1, 1), QDate(2026, 3, 31)},
               {riga(7, u"F/1"_s, 1234.56, 34.56, 3)}, kAnagrafiche);
        page.endDoc();
    }
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    p.waitForFinished();
    // The -layout option pads columns with spaces; simplified() reduces each run to one, which is
    // why the expected period line has single spaces.
    const QString r = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // 1.200,00 is the balance, 1234.56 less the 34.56 collected.
    for (const QString& part : {u"PARTITARIO CLIENTI"_s, u"Periodo dal: 01/01/2026 Al: 31/03/2026"_s, u"INCASSO"_s,
                                u"TOTALI STAMPA"_s, u"1.234,56"_s, u"1.200,00"_s, u"VERDI"_s})
        QVERIFY2(r.contains(part), qPrintable(part + u" in: "_s + r));
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestLedgerPrint)
#include "tst_ledgerprint.moc"
