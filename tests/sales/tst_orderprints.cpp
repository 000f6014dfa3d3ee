// The prints of the customer orders on a recording device, on both engines:
// the quote (every line, 27 to a page, its totals), the order sheet (open
// lines only, the foot of the sheet, its total of ordered copies) and the
// printed order list (50 to a page, the open copies of each order, the
// period); one PDF of each read back as text.

#include "app/schema.h"
#include "orderfixture.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "sales/orderprints.h"
#include "testinstallation.h"

#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;
using namespace OrderFixture;

namespace {

// User, year and number of the one order that is printed. init() and riga() write the same three
// values as literals, so they have to be changed together.
const OrderKey kOrdine{1, 2026, 5};

// Header data shared by the quote and the order sheet. The fixed time 9:41 makes the "09:41 n"
// text of each page predictable, the customer's name is padded to 45 characters, and the company
// name can be replaced to test how it is cut.
TestaStampa testa(const QString& azienda = u"EDIZIONI MORVELLA"_s)
{
    return {QDateTime(kOggi, QTime(9, 41)), u"5"_s, u"15/06/2026"_s, u"ROSSI MARIO"_s.leftJustified(45), azienda,
            u"MAGAZZINO NORD"_s, u"039111"_s, u"VIA NORD 5"_s, u"MONZA"_s};
}

// Inserts one line of order 5: open, 2 copies, quantity 1, price 10, with a code and description
// derived from its number, such as T3 and TITOLO 3. Entries in extra replace these defaults or add
// columns, and an empty QVariant leaves the column without a value.
void riga(Database& db, qint32 bns, const QVariantMap& extra = {})
{
    QVariantMap v{{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, bns}, {u"colli"_s, 2},
                  {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(1))},
                  {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))}, {u"bflag2"_s, u"O"_s},
                  {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, u"T%1"_s.arg(bns)}, {u"eanrig"_s, u"978000000000%1"_s.arg(bns % 10)},
                  {u"descrizione"_s, u"TITOLO %1"_s.arg(bns)}, {u"unitam"_s, u"PZ"_s}};
    // insert() overwrites a key that is already there, which is what lets extra win over the
    // defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    insertRow(db, u"movimenti"_s, v);
}

// Amounts in ten-thousandths: 125000 is 12,50 and 30000 is 3.
QVariant soldi(qint64 decimillesimi)
{
    return QVariant::fromValue(Currency::fromUnits(decimillesimi));
}

// The recorded lines page by page (the begin line before page 1 left out).
QList<QStringList> pagine(const RecordingDevice& rec)
{
    QList<QStringList> out;
    for (const QString& l : rec.lines()) {
        // A "page" line opens a new list and is not kept itself. The "end" line is dropped as
        // well, so each list holds only what was drawn or set on that page.
        if (l.startsWith(u"page "_s)) out.append(QStringList());
        else if (!out.isEmpty() && !l.startsWith(u"end"_s)) out.last().append(l);
    }
    return out;
}

// The top of the first box drawn from x1 to x2 whose top is at least `from`, or -1.
int boxTop(const QStringList& page, int x1, int x2, int from = 0)
{
    // Captures x1, y1, x2 and y2 of a recorded box. Column and foot boxes are told apart by their
    // left and right edges alone, so a changed cell width in a print has to be followed in the
    // calls to boxTop.
    static const QRegularExpression re(u"^box (\\S+) (\\S+) (\\S+) (\\S+) pen"_s);
    for (const QString& l : page) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(1).toDouble() == x1 && m.captured(3).toDouble() == x2
            && m.captured(2).toDouble() >= from)
            return int(m.captured(2).toDouble());
    }
    return -1;
}

// The text printed at x, whatever its y, in the order drawn.
QStringList testiA(const QStringList& page, int x)
{
    QStringList out;
    // The text runs up to the last quote of the line, so quotes inside a printed text are kept.
    // Blanks are kept too, which is why many expected values begin with one.
    static const QRegularExpression re(u"^text (\\S+) (\\S+) \"(.*)\"$"_s);
    for (const QString& l : page) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(1).toDouble() == x) out.append(m.captured(3));
    }
    return out;
}

// Compares whole recorded lines, so position, text and every blank have to match.
bool contiene(const QStringList& page, const QString& line)
{
    return page.contains(line);
}

} // namespace

// Each test draws through a Page on a RecordingDevice, which turns every font, text and box into
// one line of text. The checks then read positions and contents from those lines, in the units of
// the page's scale, without a printer.
class TestOrderPrints : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"ordini"_s, [](Database& d) { fillOrderData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        order(db(), 1, 2026, 5);
    }
    void cleanup() { inst_.reset(); }

    // --- Quote ----------------------------------------------------------------

    void quotePages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnLast");   // rows before the totals on the last page; -1: no totals
        QTest::newRow("no line: header page alone") << 0 << 1 << -1;
        QTest::newRow("26: totals after row 26") << 26 << 1 << 26;
        QTest::newRow("27: totals in the place of a first row") << 27 << 2 << 0;
        QTest::newRow("28: row 28 then totals") << 28 << 2 << 1;
    }
    void quotePages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QFETCH(int, rowsOnLast);
        for (int i = 1; i <= lines; ++i) riga(db(), i);
        RecordingDevice rec;
        Page page(rec);
        // The panel's totals are left empty, since only the layout is checked here.
        stampa_pre(page, db(), kOrdine, testa(), {});
        page.endDoc();
        QCOMPARE(rec.lines().first(), u"begin 450x650 portrait copies 1"_s);
        const QList<QStringList> p = pagine(rec);
        QCOMPARE(p.size(), pages);
        for (int n = 0; n < pages; ++n) {
            QVERIFY(contiene(p[n], u"text 60 30 \"09:41 %1\""_s.arg(n + 1)));
            QVERIFY(contiene(p[n], u"box 100 25 300 45 pen 3"_s));
        }
        const QStringList& last = p.last();
        // The column heads are found by their first cell, from 10 to 50, and the totals by a cell
        // from 10 to 40. All distances below are taken from the top of the heads.
        const int heads = boxTop(last, 10, 50);
        QVERIFY(heads > 45);
        // An order without lines still prints its header and column heads, but no totals.
        if (rowsOnLast < 0) {
            QCOMPARE(boxTop(last, 10, 40), -1);
            QVERIFY(!testiA(last, 12).contains(u" Totali "_s));
            return;
        }
        // Heads and rows are 20 high, so after 26 rows the totals start 27 x 20 = 540 below the
        // top of the heads. Their second row follows 20 further down.
        QCOMPARE(boxTop(last, 10, 40), heads + 20 * (rowsOnLast + 1));
        QCOMPARE(boxTop(last, 40, 120), heads + 20 * (rowsOnLast + 2));
        // Rows fill each page in line order: 27 on a full page.
        QCOMPARE(testiA(p.first(), 12).filter(QRegularExpression(u"^T\\d+$"_s)).size(), std::min(lines, 27));
        if (lines == 28) QCOMPARE(testiA(last, 12).mid(1, 1), QStringList{u"T28"_s});
    }

    void quoteValues()
    {
        // Five lines, each for one case: an ordinary one worth 3 x 12,50 = 37,50, one with
        // quantity 0, a note without code or EAN, a closed line, which the quote prints as well,
        // and one whose copies and quantity have no value.
        riga(db(), 1, {{u"colli"_s, 2}, {u"quantita"_s, soldi(30000)}, {u"prezzo"_s, soldi(125000)}});
        riga(db(), 2, {{u"colli"_s, 7}, {u"quantita"_s, soldi(0)}, {u"prezzo"_s, soldi(125000)}});
        const QString lunga = u"UNA DESCRIZIONE MOLTO LUNGA CHE PASSEREBBE OLTRE LA SUA CELLA E VIENE TAGLIATA"_s;
        riga(db(), 3, {{u"articoli"_s, u""_s}, {u"eanrig"_s, u""_s}, {u"tipmov"_s, u"NO"_s}, {u"descrizione"_s, lunga},
                       {u"colli"_s, 1}});
        riga(db(), 4, {{u"colli"_s, 5}, {u"bflag2"_s, u"F"_s}});
        riga(db(), 5, {{u"colli"_s, QVariant()}, {u"quantita"_s, QVariant()}});
        RecordingDevice rec;
        Page page(rec);
        // Italian numbers and dates whatever the machine's language.
        const QLocale before;
        // With an English default the decimal comma and the thousands point can only come from the
        // print itself.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        stampa_pre(page, db(), kOrdine, testa(u"CASA EDITRICE CON UN NOME LUNGO"_s),
                   {u"9"_s, u"1234,5"_s, u""_s, u"non numero"_s, u"48,98"_s, u"1.273,48"_s});
        // Put back before the first check, because a failing QCOMPARE leaves the function and
        // would carry the English default into the tests that follow.
        QLocale::setDefault(before);
        page.endDoc();
        const QStringList p = pagine(rec).value(0);
        QVERIFY(contiene(p, u"text 105 30 \"PREVENTIVO Nr.   5  Del  15/06/2026\""_s));
        // The company name is cut to 25 characters, which drops LUNGO.
        QVERIFY(contiene(p, u"text 305 30 \"CASA EDITRICE CON UN NOME\""_s));
        // The first box in the printer's own face, the rest in times new roman.
        QCOMPARE(p.mid(1, 2), (QStringList{u"font \"\" 10"_s, u"text 15 30 \"15/06/2026\""_s}));
        // The first text of each column is its heading, hence mid(1). T3 is absent because the
        // note has no code.
        QCOMPARE(testiA(p, 12).mid(1), (QStringList{u"T1"_s, u"T2"_s, u"T4"_s, u"T5"_s, u" Totali "_s}));
        QCOMPARE(testiA(p, 122).mid(1, 2), (QStringList{u"TITOLO 1"_s, u"TITOLO 2"_s}));
        // A long description is cut where its cell ends (120-250), not over the next cells.
        const QString tagliata = testiA(p, 122).value(3);
        QVERIFY(lunga.startsWith(tagliata) && tagliata.size() < lunga.size());
        // A second page with the same scale, font and size measures the cut text. It must end by
        // 249, just inside the cell, and one more character must pass that limit, so the cut is
        // neither too late nor too early.
        RecordingDevice probe;
        Page measure(probe);
        measure.setScale(450, 650);
        measure.setFontName(u"times new roman"_s);
        measure.setFontSize(10);
        QVERIFY(122 + measure.textWidth(tagliata.trimmed()) <= 249);
        QVERIFY(122 + measure.textWidth(lunga.left(tagliata.size() + 1)) > 249);
        // Copies, quantity and amount have four entries for five lines: the line without values
        // leaves those cells blank, while its price of 10,000 is still printed.
        QCOMPARE(testiA(p, 272).mid(1), (QStringList{u" 2"_s, u" 7"_s, u" 1"_s, u" 5"_s}));
        QCOMPARE(testiA(p, 312).mid(1), (QStringList{u" 3"_s, u" 0"_s, u" 1"_s, u" 1"_s}));
        QCOMPARE(testiA(p, 342).mid(1, 5),
                 (QStringList{u"12,500"_s, u"12,500"_s, u"10,000"_s, u"10,000"_s, u"10,000"_s}));
        QCOMPARE(testiA(p, 382).mid(1), (QStringList{u"37,50"_s, u"0,00"_s, u"10,00"_s, u"10,00"_s}));
        // Every printed line counts in Quantità (an empty one as 0); the rest is the panel's.
        QCOMPARE(testiA(p, 90), (QStringList{u"15,00"_s, u"1.234,50"_s}));
        QCOMPARE(testiA(p, 190), QStringList{u"9,00"_s});
        QVERIFY(testiA(p, 170).isEmpty());
        QCOMPARE(testiA(p, 250), QStringList{u"non numero"_s});
        QCOMPARE(testiA(p, 320), QStringList{u"48,98"_s});
        QCOMPARE(testiA(p, 390), QStringList{u"1.273,48"_s});
    }

    // --- Order sheet -----------------------------------------------------------

    void sheetOpenLines()
    {
        riga(db(), 1, {{u"colli"_s, 2}, {u"formato"_s, u"17X24"_s}, {u"fcol"_s, u"COL"_s}, {u"fdvd"_s, u"CD "_s}});
        // The 100 copies of the closed line would show at once if it slipped into the rows or the
        // total.
        riga(db(), 2, {{u"colli"_s, 100}, {u"bflag2"_s, u"F"_s}});
        riga(db(), 3, {{u"colli"_s, 3}, {u"quantita"_s, soldi(500000)}});
        RecordingDevice rec;
        Page page(rec);
        stampaOrdine(page, db(), kOrdine, testa());
        page.endDoc();
        QCOMPARE(rec.lines().first(), u"begin 650x450 landscape copies 1"_s);
        const QList<QStringList> p = pagine(rec);
        QCOMPARE(p.size(), 1);
        QVERIFY(contiene(p[0], u"text 200 30 \" ORDINE Nr.   5  Del  15/06/2026\""_s));
        QVERIFY(contiene(p[0], u"text 80 30 \"09:41    1\""_s));
        QCOMPARE(testiA(p[0], 12).mid(1), (QStringList{u"T1"_s, u"T3"_s, u" Totali "_s}));
        QCOMPARE(testiA(p[0], 332).mid(1), (QStringList{u" 2"_s, u" 3"_s}));
        QCOMPARE(testiA(p[0], 272).mid(1), QStringList{u"17X24"_s});
        QCOMPARE(testiA(p[0], 502).mid(1), QStringList{u"CD "_s});
        // The total sums the ordered copies of the open lines.
        QCOMPARE(testiA(p[0], 90), QStringList{u"5,00"_s});
        QCOMPARE(testiA(p[0], 442), QStringList{u"Controllo "_s});
        // Heads and rows share the edges 10 and 70, so the first row is searched for from just
        // below the heads. The foot starts 5 below the last row: 20 for the heads, 2 x 20 for the
        // rows and the gap of 5.
        const int heads = boxTop(p[0], 10, 70);
        QCOMPARE(boxTop(p[0], 10, 70, heads + 1), heads + 20);
        QCOMPARE(boxTop(p[0], 10, 40), heads + 20 + 2 * 20 + 5);
    }

    void sheetNoOpenLine()
    {
        riga(db(), 1, {{u"bflag2"_s, u"F"_s}});
        RecordingDevice rec;
        Page page(rec);
        stampaOrdine(page, db(), kOrdine, testa());
        page.endDoc();
        const QList<QStringList> p = pagine(rec);
        QCOMPARE(p.size(), 1);
        // Without rows the foot starts 7 below the top of the heads instead of following a last
        // row, and the total prints 0,00.
        QCOMPARE(boxTop(p[0], 10, 40), boxTop(p[0], 10, 70) + 7);
        QCOMPARE(testiA(p[0], 90), QStringList{u"0,00"_s});
    }

    void sheetPages_data()
    {
        QTest::addColumn<int>("lines");
        // Neighbouring counts move the end of the order one row at a time past the foot of the
        // sheet, and 40 adds a longer order.
        for (int n : {15, 16, 17, 40}) QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void sheetPages()
    {
        QFETCH(int, lines);
        for (int i = 1; i <= lines; ++i) riga(db(), i);
        // The second print must give the same pages and numbers as the first, so nothing may be
        // carried over from one print to the next.
        for (int run = 0; run < 2; ++run) {
            RecordingDevice rec;
            Page page(rec);
            stampaOrdine(page, db(), kOrdine, testa());
            page.endDoc();
            const QList<QStringList> p = pagine(rec);
            int printed = 0;
            for (int n = 0; n < p.size(); ++n) {
                // Every page repeats the header with its number, from 1 at each print.
                QVERIFY(contiene(p[n], u"text 80 30 \"09:41    %1\""_s.arg(n + 1)));
                const int heads = boxTop(p[n], 10, 70);
                QVERIFY(heads > 45);
                const int rows = testiA(p[n], 12).filter(QRegularExpression(u"^T\\d+$"_s)).size();
                printed += rows;
                // Bottom of the last row: one height of 20 for the heads and 20 for each row. With
                // 2 rows it lies 60 below the top of the heads.
                const int lastBottom = heads + 20 + 20 * rows;
                if (n + 1 < p.size()) {
                    // The page ends with the first row reaching the foot.
                    QVERIFY(rows > 0);
                    QVERIFY(lastBottom >= kFondoFoglio);
                    QVERIFY(lastBottom - 20 < kFondoFoglio);
                    QCOMPARE(boxTop(p[n], 10, 40), -1);
                } else {
                    // When the last line also fills its page, a further page is started that holds
                    // only the heads and the foot, so a last page without rows is allowed.
                    QVERIFY(lastBottom < kFondoFoglio || rows == 0);
                    QCOMPARE(boxTop(p[n], 10, 40), rows ? lastBottom + 5 : heads + 7);
                }
            }
            // Summed over the pages, the rows match the lines, so none is lost or printed twice
            // where a page breaks.
            QCOMPARE(printed, lines);
        }
    }

    // --- Order list --------------------------------------------------------------

    void listCopiesAndCells()
    {
        order(db(), 1, 2026, 57, kOggi, 11, u"LIBRERIA CON UN NOME DI QUARANTA CARATTERI"_s);
        // Only the open line counts, so order 57 has 6 copies and not 10. Order 5 has nothing but
        // a closed line and is missing from the result; the list then prints 0 for it.
        line(db(), 1, 2026, 57, 1, 4, u"F"_s);
        line(db(), 1, 2026, 57, 2, 6);
        line(db(), 1, 2026, 5, 1, 3, u"F"_s);
        run(db(), u"UPDATE testa SET dscsede = 'UNA SEDE DAL NOME PIUTTOSTO LUNGO' WHERE numero = 57"_s);
        // Selects by user and year alone, so both orders are found.
        Selezione s;
        s.codutente = 1;
        s.anno = 2026;
        s.modo_elenco = u" "_s;
        const QList<RigaOrdine> righe = elenco(db(), s);
        QCOMPARE(righe.size(), 2);
        const QHash<qint32, qint64> colli = colliPerOrdine(db(), s, righe);
        QCOMPARE(colli.value(57), 6);
        QVERIFY(!colli.contains(5));
        RecordingDevice rec;
        Page page(rec);
        // The two totals are handed over as ready texts and printed as they are, not added up from
        // the rows.
        stampaElencoOrdini(page, {kOggi, u"EDITORE CON UNA RAGIONE SOCIAL"_s, {}, {}}, righe, colli, u"6"_s, u"2"_s);
        page.endDoc();
        const QStringList p = pagine(rec).value(0);
        QCOMPARE(rec.lines().first(), u"begin 450x650 portrait copies 1"_s);
        QVERIFY(contiene(p, u"text 125 30 \"  ELENCO ORDINI \""_s));
        QVERIFY(contiene(p, u"text 305 30 \"EDITORE CON UNA RAGIONE S\""_s));
        QCOMPARE(p.mid(1, 2), (QStringList{u"font \"\" 10"_s, u"text 27 30 \"15/06/2026\""_s}));
        QCOMPARE(testiA(p, 4).mid(1, 2), (QStringList{u" 5"_s, u" 57"_s}));
        // Index 0 is the heading and 1 the customer of order 5. The name of order 57 is cut to 30
        // characters, its branch to 25 and the company name in the header to 25.
        QCOMPARE(testiA(p, 82).mid(2, 1), QStringList{u"LIBRERIA CON UN NOME DI QUARAN"_s});
        QCOMPARE(testiA(p, 192).mid(1), QStringList{u"UNA SEDE DAL NOME PIUTTOS"_s});
        QCOMPARE(testiA(p, 292).mid(1), (QStringList{u" 0"_s, u" 6"_s}));
        QCOMPARE(testiA(p, 332).mid(1), (QStringList{u"L"_s, u"L"_s}));
        QCOMPARE(testiA(p, 412).mid(1), (QStringList{u"L"_s, u"L"_s}));
        QVERIFY(testiA(p, 372).isEmpty());
        QCOMPARE(testiA(p, 190), QStringList{u"6"_s});
        QCOMPARE(testiA(p, 400), QStringList{u"2"_s});
        // No period without a lower bound.
        QVERIFY(testiA(p, 7).isEmpty());
    }

    // The last column is the distance from the top of the heads to the totals: 10 when no row
    // stands between them, 30 with one row. The totals do not fit under a full page of 50 and
    // start a new one.
    void listPages_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("totalsBelowHeads");
        QTest::newRow("none") << 0 << 1 << 10;
        QTest::newRow("50: totals alone on page 2") << 50 << 2 << 10;
        QTest::newRow("51: one row then totals") << 51 << 2 << 30;
    }
    void listPages()
    {
        QFETCH(int, orders);
        QFETCH(int, pages);
        QFETCH(int, totalsBelowHeads);
        QList<RigaOrdine> righe;
        // The rows are built in memory, since the print takes a ready list and reads no lines from
        // the database.
        for (int i = 1; i <= orders; ++i) righe.append({2026, kOggi, i, 7, u"ROSSI"_s, QString(), u"L"_s, 0, {}});
        QString first;
        for (int run = 0; run < 2; ++run) {
            RecordingDevice rec;
            Page page(rec);
            stampaElencoOrdini(page, {kOggi, u"EDITORE"_s, {}, {}}, righe, {}, QString(), QString());
            page.endDoc();
            const QList<QStringList> p = pagine(rec);
            QCOMPARE(p.size(), pages);
            for (const QStringList& pg : p) QVERIFY(contiene(pg, u"text 125 30 \"  ELENCO ORDINI \""_s));
            const int heads = boxTop(p.last(), 2, 40);
            QCOMPARE(boxTop(p.last(), 2, 70), heads + totalsBelowHeads);
            // 50 order numbers and the heading of their column.
            if (orders >= 50) QCOMPARE(testiA(p.first(), 4).size(), 51);
            // Printed twice: the same pages.
            if (run == 0) first = rec.text();
            else QCOMPARE(rec.text(), first);
        }
    }

    void listPeriod_data()
    {
        QTest::addColumn<QDate>("dal");
        QTest::addColumn<QDate>("al");
        QTest::addColumn<QString>("text");
        // The parts of the period are set apart by ten blanks, and the expected text has to
        // contain exactly that many.
        const QString g(10, u' ');
        QTest::newRow("both") << QDate(2026, 6, 1) << QDate(2026, 6, 30)
                              << u"Dal "_s + g + u"01/06/2026"_s + g + u"Al"_s + g + u"30/06/2026"_s;
        QTest::newRow("upper alone: empty") << QDate() << QDate(2026, 6, 30) << QString();
        // The lower bound decides whether a period is printed at all. With it alone, the missing
        // upper date prints as 30/12/1899, the day that counts as 0 in serial dates.
        QTest::newRow("lower alone: day 0") << QDate(2026, 6, 1) << QDate()
                                            << u"Dal "_s + g + u"01/06/2026"_s + g + u"Al"_s + g + u"30/12/1899"_s;
    }
    void listPeriod()
    {
        QFETCH(QDate, dal);
        QFETCH(QDate, al);
        QFETCH(QString, text);
        RecordingDevice rec;
        Page page(rec);
        stampaElencoOrdini(page, {kOggi, u"EDITORE"_s, dal, al}, {}, {}, QString(), QString());
        page.endDoc();
        // An empty expectation means that no text is drawn at x 7 at all, not that an empty text
        // is drawn there.
        QCOMPARE(testiA(pagine(rec).value(0), 7), text.isEmpty() ? QStringList() : QStringList{text});
    }

    // --- On paper -------------------------------------------------------------------

    void pdfText()
    {
        // The text is read back with an external tool, so the test is skipped where that is not
        // installed.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
        // 28 lines are enough to send both the quote and the order sheet to a second page. The
        // price is 411,50, which the quote shows with three decimals as 411,500.
        for (int i = 1; i <= 28; ++i)
            riga(db(), i, {{u"quantita"_s, soldi(30000)}, {u"prezzo"_s, soldi(4115000)}});
        QTemporaryDir dir;
        Printers printers(dir.path());
        // Draws on a PDF device, finishes the document and returns the page count with the text of
        // the file. endDoc() has to come before pdftotext starts, because the file is complete
        // only then.
        const auto leggi = [&](const QString& name, auto&& draw) {
            const QString file = dir.filePath(name);
            auto device = printers.openPdf(file);
            Page page(*device);
            draw(page);
            const PrintReport r = page.endDoc();
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"LANG"_s, u"C"_s);
            p.setProcessEnvironment(env);
            p.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
            p.waitForFinished();
            // simplified() turns each run of blanks and line breaks into one blank. That is why
            // the title is looked for below with single blanks although it is printed with
            // several.
            return std::pair{r.pages, QString::fromUtf8(p.readAllStandardOutput()).simplified()};
        };
        const auto [qPages, quote] = leggi(u"preventivo.pdf"_s, [&](Page& pg) {
            stampa_pre(pg, db(), kOrdine, testa(), {u"84"_s, u"1234,5"_s, u"0"_s, u"1234,5"_s, u"0"_s, u"1234,5"_s});
        });
        QCOMPARE(qPages, 2);
        QVERIFY2(quote.contains(u"411,500"_s), qPrintable(quote));
        QVERIFY(quote.contains(u"1.234,50"_s));
        QVERIFY(quote.contains(u"PREVENTIVO Nr. 5 Del 15/06/2026"_s));
        const auto [sPages, sheet] = leggi(u"ordine.pdf"_s, [&](Page& pg) { stampaOrdine(pg, db(), kOrdine, testa()); });
        QCOMPARE(sPages, 2);
        // 28 lines with the default 2 copies each make 56.
        QVERIFY2(sheet.contains(u"Quantità = 56,00"_s), qPrintable(sheet));
        QList<RigaOrdine> righe;
        // 51 orders are one more than a page holds, so the list needs two pages.
        for (int i = 1; i <= 51; ++i) righe.append({2026, kOggi, i, 7, u"ROSSI"_s, QString(), u"L"_s, 0, {}});
        const auto [lPages, list] = leggi(u"elenco.pdf"_s, [&](Page& pg) {
            stampaElencoOrdini(pg, {kOggi, u"EDITORE"_s, {}, {}}, righe, {}, u"1.234"_s, u"51"_s);
        });
        QCOMPARE(lPages, 2);
        QVERIFY2(list.contains(u"ELENCO ORDINI"_s), qPrintable(list));
        QVERIFY(list.contains(u"Totale Colli = 1.234"_s));
    }
};

// The moc output follows because the test class is declared in this source file.
QTEST_MAIN(TestOrderPrints)
#include "tst_orderprints.moc"
