// The counter sale's paper prints through the recording device: the sale
// printout (golden, pages of 50 rows, the title of a used-copy purchase), the
// used-copy receipt with its number and marks, the voucher receipt and the
// printer lookup; one used-copy receipt read back from a PDF file.

#include "app/schema.h"
#include "app/setup.h"
#include "common/counters.h"
#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "sales/paperreceipts.h"
#include "sales/receiptprinters.h"
#include "sales/saleprintout.h"
#include "salefixture.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SaleFixture;
using namespace Sales;

namespace {

// A printer list given by the test, so that the lookup of trovastampante() does not depend on the
// printers of the machine running it. The order of the names matters, because the test checks
// positions in it.
class Catalogue final : public PrinterCatalogue {
public:
    explicit Catalogue(QStringList names) : names_(std::move(names)) {}
    QStringList names() const override { return names_; }
    // The first name doubles as the default printer. QStringList::value() answers an empty string
    // for an empty list, where an index of 0 would be out of range.
    QString defaultName() const override { return names_.value(0); }

private:
    QStringList names_;
};

// A printer that refuses the job (out of paper, cancelled).
class RefusingDevice final : public PageDevice {
public:
    // The refusal shows twice: begin() answers false, and report() has ok false with an error
    // text. usedReceiptNumbers() looks for that text in the outcome's message, so the two places
    // must keep telling the same story.
    bool begin(const PageSetup&) override { return false; }
    void newPage() override {}
    void text(QPointF, const QString&, const PrintFont&, const QColor&) override {}
    void line(QPointF, QPointF, int, const QColor&) override {}
    void box(const QRectF&, int, const QColor&) override {}
    void fillBox(const QRectF&, const QColor&) override {}
    void picture(const QRectF&, const QImage&, const QString&) override {}
    void ean13(const QRectF&, const QString&) override {}
    void end() override {}
    void abort() override {}
    PrintReport report() const override
    {
        PrintReport r;
        r.ok = false;
        r.error = u"carta esaurita"_s;
        return r;
    }
};

// Builds a sale line without calculating anything. The price goes both into prezzo and into przsco
// with a discount of 0, while the line total is the caller's own and may differ: vendita() passes
// "20" and "19". Leave out the last argument for a copy that is not used ("N").
SaleLine line(const QString& code, const QString& description, const char* price, qint32 quantity, const char* total,
              const QString& usato = u"N"_s)
{
    SaleLine l;
    l.articoli = code;
    l.descrizione = description;
    l.prezzo = l.przsco = eur(price);
    l.sconto = 0;
    l.quantita = quantity;
    l.totrig = eur(total);
    l.iva = u"51"_s;
    l.usato = usato;
    return l;
}

// A sale printout with the given number of one-copy lines, titled "TITOLO 1", "TITOLO 2" and so
// on; salePages() finds the rows by that prefix. The three amounts are fixed texts that do not
// follow the lines, but the quantities do: 51 lines add up to 51 copies.
StampaVendita vendita(int lines, bool acquistoUsato = false)
{
    StampaVendita v{QDate(2026, 3, 17), u"12"_s, u"16/03/2026"_s, u"LIBRERIA ALFA DI ESEMPIO E FIGLI"_s,
                    u"ROSSI MARIO"_s, acquistoUsato, {}, u"20,00"_s, u"1,00"_s, u"19,00"_s};
    for (int i = 1; i <= lines; ++i) v.righe << line(kUno, u"TITOLO %1"_s.arg(i), "20", 1, "19");
    return v;
}

// The receipt's heading for the tests that print without reading the database. Its address,
// telephone and mail are those init() writes into the company's row, so both ways of printing show
// the same heading.
const IntestazioneRicevuta kFrame{QString(), u"Via dei Librai 12"_s, u"40121"_s, u"Bologna"_s, u"051 123456"_s,
                                  u"info@alfa.example"_s};

// The texts printed, page by page ("page:text").
QStringList texts(const RecordingDevice& rec)
{
    // The page number is carried along from the last "page" entry of the recording, so the entries
    // must be read in the order they were recorded. A text met before the first page would be
    // listed under page 0.
    QStringList out;
    int page = 0;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) page = l.section(u' ', 1, 1).toInt();
        // The text is cut between the first and the last quotation mark, so that quotes inside it
        // survive. An entry ending in "Codice" after the entry of page 2 comes out as 2:Codice.
        if (l.startsWith(u"text "_s)) out << u"%1:%2"_s.arg(page).arg(l.section(u'"', 1, -2));
    }
    return out;
}

// The y of each text line with exactly this text.
QList<double> placesOf(const RecordingDevice& rec, const QString& text)
{
    // The comparison includes both quotation marks, so " Totali " does not match a longer text
    // that merely ends the same way. The y is the third field of the entry, counted by blanks; the
    // list keeps the order of printing, which salePages() uses to take the last one.
    QList<double> out;
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s) && l.endsWith(u'"' + text + u'"')) out << l.section(u' ', 2, 2).toDouble();
    return out;
}


} // namespace

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// a row starts on a new installation and cannot see the numbers taken or the lines marked by
// another.
class TestPaperPrints : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { inst_.reset(); }

    void saleMatchesGolden();
    void salePages_data();
    void salePages();
    void usedReceiptMatchesGolden();
    void usedReceiptAmounts_data();
    void usedReceiptAmounts();
    void usedReceiptNumbers();
    void usedReceiptAtTwoWorkstations();
    void usedReceiptWithoutItsSeries_data();
    void usedReceiptWithoutItsSeries();
    void usedReceiptPastThePageBottom();
    void logoWhenPresent_data();
    void logoWhenPresent();
    void usedReceiptReadBackFromPdf();
    void voucherReceipt_data();
    void voucherReceipt();
    void trovastampante_data();
    void trovastampante();

private:
    void usedSale(const QString& words);
    // Empty between two tests: init() fills it and cleanup() drops it, so helpers such as
    // usedSale() may be called only from inside a test.
    std::unique_ptr<TestInstallation> inst_;
    Schema schema_;
};

void TestPaperPrints::init()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // Must come before the first use of db(). QSKIP leaves init(), and Qt Test then does not run
    // the test function of that row.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    reset(db);
    run(db, u"UPDATE utenti SET indirizzo = 'Via dei Librai 12', cap = '40121', località = 'Bologna', "
            "tel1 = '051 123456', email = 'info@alfa.example' WHERE codutente = 1"_s);
    // Opens the document counters of 2026. The receipts take their number from the row of type
    // 'US', and the tests count on the first one being 1.
    NumberCounters::documents(db).createYear(1, 2026);
}

// Sale 1 of 2026 with one line per word, "U:-5.00" (`usato`, line total).
void TestPaperPrints::usedSale(const QString& words)
{
    int bns = 0;
    // Empty parts are skipped, so a doubled blank in a test row adds no line and leaves no gap in
    // the line numbers, which run from 1.
    for (const QString& w : words.split(u' ', Qt::SkipEmptyParts)) {
        ++bns;
        // The first line's description is longer than 30 characters, so that a sale built here
        // also tries the cut on the receipt; the others stay short and carry their line number.
        const QString description = bns == 1 ? u"UN TITOLO CHE SUPERA DI MOLTO I TRENTA CARATTERI"_s : u"USATO %1"_s.arg(bns);
        // The word's first character is the `usato` mark and the part from the third on is the
        // amount, its point turned into the comma handed to Currency::parse. "U:-12.50" stores "U"
        // and -12,50. The parsed amount is taken without a check, so the words must be well
        // formed. The quantity is -1 whatever the sign of the amount.
        insertRow(inst_->db(), u"venmot"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, bns}, {u"articoli"_s, kUno},
                   {u"descrizione"_s, description}, {u"quantita"_s, -1},
                   {u"totrig"_s, QVariant::fromValue(*Currency::parse(w.mid(2).replace(u'.', u',')))},
                   {u"usato"_s, QString(w[0])}});
    }
}

void TestPaperPrints::saleMatchesGolden()
{
    RecordingDevice rec;
    Page page(rec);
    // A purchase of used copies with two different rows: a plain title, and a voucher line with a
    // negative quantity and total. The golden file so covers the special title, the signs and a
    // discount with decimals.
    StampaVendita v = vendita(1, true);
    v.righe << line(u"ABBUONO"_s, u"ABBUONO"_s, "12,5", -1, "-12,5", u"A"_s);
    // Set afterwards because line() stores a discount of 0.
    v.righe.last().sconto = 7.5;
    stampaVendita(page, v);
    QVERIFY(page.endDoc().ok);
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/stampa_vendita.txt"_s);
}

void TestPaperPrints::salePages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("acquistoUsato");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // One entry for each expected page, holding its number of titles. A page is left as soon as
    // its 50th row is printed, without looking whether more follow: 50 lines give a second page
    // with no rows, 51 give 50 and 1, and 100 end on a third page with none.
    QTest::newRow("no lines: header and totals") << 0 << false << QList<int>{0};
    QTest::newRow("50: a page of header and totals only") << 50 << false << QList<int>{50, 0};
    QTest::newRow("51 used purchase") << 51 << true << QList<int>{50, 1};
    QTest::newRow("100") << 100 << false << QList<int>{50, 50, 0};
}

void TestPaperPrints::salePages()
{
    QFETCH(int, lines);
    QFETCH(bool, acquistoUsato);
    QFETCH(QList<int>, rowsPerPage);
    RecordingDevice rec;
    Page page(rec);
    stampaVendita(page, vendita(lines, acquistoUsato));
    const PrintReport report = page.endDoc();
    QCOMPARE(report.pages, rowsPerPage.size());
    QCOMPARE(rec.lines().first(), u"begin 450x650 portrait copies 1"_s);
    QList<int> counted(rowsPerPage.size(), 0);
    QStringList titles;
    for (const QString& t : texts(rec)) {
        const int p = t.section(u':', 0, 0).toInt();
        // The pages are numbered from 1 and the list from 0. The page count was compared with the
        // list's size above, so a page number read from the recording stays inside the list.
        if (t.section(u':', 1).startsWith(u"TITOLO "_s)) ++counted[p - 1];
        // Keeps the page and the title's words up to the number. On page 1 a text starting "
        // VENDITA Nr." is noted as "1: VENDITA ", blanks included, which is the form
        // expectedTitles is built in.
        if (t.contains(u" Nr.  "_s)) titles << t.section(u':', 0, 0) + u':' + t.section(u':', 1).section(u"Nr."_s, 0, 0);
    }
    QCOMPARE(counted, rowsPerPage);
    // Only the first page of a purchase is titled so: the header ends the mode.
    QStringList expectedTitles;
    for (int p = 1; p <= rowsPerPage.size(); ++p)
        expectedTitles << u"%1:%2"_s.arg(p).arg(p == 1 && acquistoUsato ? u" ACQUISTO USATO "_s : u" VENDITA "_s);
    QCOMPARE(titles, expectedTitles);
    // The totals once, on the last page: under the last row, or 10 below the
    // top of the column heads on a page without rows.
    const QList<double> totals = placesOf(rec, u" Totali "_s);
    QCOMPARE(totals.size(), 1);
    // Texts are drawn 2 below the top of their row, so 2 is taken off here and from the totals
    // below to compare tops with tops. The last "Codice" belongs to the last page, because the
    // column heads are repeated there.
    const double headsTop = placesOf(rec, u"Codice"_s).last() - 2;
    const int last = rowsPerPage.last();
    // The first row starts 20 below the top of the heads, the rows are 10 high, and the totals
    // follow 10 below the last row's top. With 51 lines the last page has one row, giving 20 + 0 +
    // 10 = 30 below the heads; with 50 it has none, giving 10.
    QCOMPARE(totals.first() - 2, last == 0 ? headsTop + 10 : headsTop + 20 + 10 * (last - 1) + 10);
    // The quantity total is the plain sum of the lines.
    QVERIFY(rec.text().contains(u"\"%1\""_s.arg(lines)));
}

void TestPaperPrints::usedReceiptMatchesGolden()
{
    RecordingDevice rec;
    Page page(rec);
    // Printed directly from a filled structure, so number 7 comes from here and no counter is
    // touched. The amounts are stored negative, as in a purchase, and the second one passes a
    // thousand, so that the golden file shows its format too.
    RicevutaUsato r{7, u"16/03/2026"_s, u"ROSSI MARIO"_s, {}};
    r.righe << line(kUno, u"UN TITOLO CHE SUPERA DI MOLTO I TRENTA CARATTERI"_s, "5", -1, "-5", u"U"_s)
            << line(kZero, u"IL GATTOPARDO"_s, "1234,5", -1, "-1234,5", u"U"_s);
    stampaRicevutaUsato(page, kFrame, r);
    QVERIFY(page.endDoc().ok);
    QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/ricevuta_usato.txt"_s);
}

void TestPaperPrints::usedReceiptAmounts_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("total");
    QTest::newRow("bought at 5,00 and 12,50") << "U:-5.00 U:-12.50" << QStringList{u"5,00 € "_s, u"12,50 € "_s}
                                              << " Totale ....... 17,50 € ";
    // The stored amounts change sign on the receipt: -12.50, 3.00 and -5.00 are expected as 12,50,
    // -3,00 and 5,00, with a total of 14,50. The expected order is that of the printed amounts,
    // smallest first, and not the order of the lines in the sale.
    QTest::newRow("a used copy sold lowers the total") << "U:-12.50 U:3.00 U:-5.00"
                                                       << QStringList{u"-3,00 € "_s, u"5,00 € "_s, u"12,50 € "_s}
                                                       << " Totale ....... 14,50 € ";
    QTest::newRow("new copies are not on it") << "N:20.00 U:-5.00" << QStringList{u"5,00 € "_s}
                                              << " Totale ....... 5,00 € ";
}

void TestPaperPrints::usedReceiptAmounts()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, printed);
    QFETCH(QString, total);
    usedSale(lines);
    RecordingDevice rec;
    // This form reads the sale from the database, takes the number and marks the lines by itself.
    // The key is company 1, year 2026, sale 1, the one usedSale() writes.
    const EsitoRicevuta e = stampaRicevutaUsato(inst_->db(), rec, {1, 2026, 1}, QString(), u"16/03/2026"_s,
                                                u"ROSSI MARIO"_s);
    QCOMPARE(int(e.esito), int(EsitoRicevuta::Esito::Stampata));
    QStringList amounts;
    QString totalShown;
    for (const QString& t : texts(rec)) {
        const QString s = t.section(u':', 1);
        // The text ends in a blank, so its last three fields are the amount, the euro sign and an
        // empty one: whatever stands before it, "12,50 € " is what remains. The total has the same
        // ending and is kept apart by its first word.
        if (s.endsWith(u" € "_s) && !s.startsWith(u" Totale"_s)) amounts << s.section(u' ', -3);
        if (s.startsWith(u" Totale"_s)) totalShown = s;
        // Descriptions cut at 30 characters.
        if (s.startsWith(u"UN TITOLO"_s)) QCOMPARE(s.left(31), u"UN TITOLO CHE SUPERA DI MOLTO  "_s);
    }
    QCOMPARE(amounts, printed);
    QCOMPARE(totalShown, total);
}

// Two workstations printing the used copies' receipt of one sale at once:
// two receipts under two numbers from the counter, the lines marked once.
void TestPaperPrints::usedReceiptAtTwoWorkstations()
{
    // The test needs two connections waiting on one locked row, for which it uses the SELECT ...
    // FOR UPDATE of PostgreSQL.
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    usedSale(u"U:-5.00 N:10.00"_s);
    EsitoRicevuta got[2];
    // The statement locks the counter row both receipts need for their number, so that the two
    // meet there. Each side prints on its own connection and device and writes its own element of
    // `got`, so the sides share nothing but the database.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM numeri WHERE tipo = 'US' AND anno = 2026 FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       RecordingDevice rec;
                                       got[which] = stampaRicevutaUsato(own, rec, {1, 2026, 1}, QString(), u"16/03/2026"_s,
                                                                        QString());
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    for (const EsitoRicevuta& e : got) QCOMPARE(int(e.esito), int(EsitoRicevuta::Esito::Stampata));
    // Compared as sets because either workstation may come first. One number given twice would
    // leave a set of one element and fail.
    QCOMPARE((QSet<qint32>{got[0].numero, got[1].numero}), (QSet<qint32>{1, 2}));
    QCOMPARE(scalar(inst_->db(), u"SELECT ultnum FROM numeri WHERE tipo = 'US' AND anno = 2026"_s).toInt(), 2);
    QCOMPARE(scalar(inst_->db(), u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C'"_s).toInt(), 1);
}

void TestPaperPrints::usedReceiptNumbers()
{
    Database& db = inst_->db();
    usedSale(u"U:-5.00 N:10.00"_s);
    const auto ultnum = [&] { return scalar(db, u"SELECT ultnum FROM numeri WHERE tipo = 'US' AND anno = 2026"_s).toInt(); };
    // Two prints, two numbers; only the used lines marked.
    for (int n : {1, 2}) {
        RecordingDevice rec;
        const EsitoRicevuta e = stampaRicevutaUsato(db, rec, {1, 2026, 1}, QString(), u"16/03/2026"_s, QString());
        QCOMPARE(e.numero, n);
        QVERIFY(rec.text().contains(u"\"ACQUISTO USATO  Nr.   %1  Del  16/03/2026\""_s.arg(n)));
    }
    QCOMPARE(ultnum(), 2);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C'"_s).toInt(), 1);
    QCOMPARE(scalar(db, u"SELECT usato FROM venmot WHERE bflag2 = 'C'"_s).toString(), u"U"_s);
    // The printer refuses: the number is given back and the lines stay unmarked.
    run(db, u"UPDATE venmot SET bflag2 = NULL"_s);
    RefusingDevice refusing;
    const EsitoRicevuta refused = stampaRicevutaUsato(db, refusing, {1, 2026, 1}, QString(), u"16/03/2026"_s, QString());
    QCOMPARE(int(refused.esito), int(EsitoRicevuta::Esito::StampaFallita));
    QVERIFY2(refused.message.contains(u"carta esaurita"_s), qPrintable(refused.message));
    QCOMPARE(ultnum(), 2);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C'"_s).toInt(), 0);
    // A sale without used copies: nothing printed, the counter unchanged.
    RecordingDevice none;
    // usedSale() writes sale 1 and no other, so sale 2 has no lines at all.
    const EsitoRicevuta e = stampaRicevutaUsato(db, none, {1, 2026, 2}, QString(), u"16/03/2026"_s, QString());
    QCOMPARE(int(e.esito), int(EsitoRicevuta::Esito::NienteDaStampare));
    QVERIFY(none.lines().isEmpty());
    QCOMPARE(ultnum(), 2);
}

void TestPaperPrints::usedReceiptWithoutItsSeries_data()
{
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("message");
    QTest::newRow("no type USATO") << "DELETE FROM tipodoc WHERE coddoc = 'USATO'" << "Manca il tipo documento USATO";
    // The expected message is only a fragment, the name of the missing series, searched inside the
    // whole message.
    QTest::newRow("no counter of its series") << "DELETE FROM numeri WHERE tipo = 'US'" << "US";
}

void TestPaperPrints::usedReceiptWithoutItsSeries()
{
    QFETCH(QString, remove);
    QFETCH(QString, message);
    Database& db = inst_->db();
    usedSale(u"U:-5.00"_s);
    run(db, remove);
    RecordingDevice rec;
    const EsitoRicevuta e = stampaRicevutaUsato(db, rec, {1, 2026, 1}, QString(), u"16/03/2026"_s, QString());
    QCOMPARE(int(e.esito), int(EsitoRicevuta::Esito::NumeroMancante));
    QVERIFY2(e.message.contains(message), qPrintable(e.message));
    QVERIFY(rec.lines().isEmpty());
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM venmot WHERE bflag2 = 'C'"_s).toInt(), 0);
    // In the row that deletes the 'US' counter MAX() finds no rows and yields NULL, which COALESCE
    // turns into 0. In the other row the counter still exists and must not have moved.
    QCOMPARE(scalar(db, u"SELECT COALESCE(MAX(ultnum), 0) FROM numeri WHERE tipo = 'US'"_s).toInt(), 0);
}

void TestPaperPrints::usedReceiptPastThePageBottom()
{
    // Lines below the page's bottom go on to a new page, with no second
    // header and no second number.
    RecordingDevice rec;
    Page page(rec);
    RicevutaUsato r{3, u"16/03/2026"_s, u"ROSSI MARIO"_s, {}};
    // Forty lines of 1,00 do not fit on one page and add up to the 40,00 looked for on page 2.
    for (int i = 0; i < 40; ++i) r.righe << line(kUno, u"USATO %1"_s.arg(i), "1", -1, "-1", u"U"_s);
    stampaRicevutaUsato(page, kFrame, r);
    QCOMPARE(page.endDoc().pages, 2);
    const QStringList all = texts(rec);
    QCOMPARE(all.filter(u"ACQUISTO USATO"_s).size(), 1);
    QVERIFY(all.contains(u"2: Totale ....... 40,00 € "_s));
    for (const QString& l : rec.lines())
        if (l.startsWith(u"text "_s)) QVERIFY2(l.section(u' ', 2, 2).toDouble() < 650, qPrintable(l));
}

void TestPaperPrints::logoWhenPresent_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("logo present") << true;
    QTest::newRow("no logo file: nothing drawn, no warning") << false;
}

void TestPaperPrints::logoWhenPresent()
{
    QFETCH(bool, present);
    QTemporaryDir dir;
    // The path is passed in both rows. Without the image saved below it names a file that does not
    // exist, which is the case the second row tries.
    const QString logo = dir.filePath(u"logo.png"_s);
    if (present) {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(logo));
    }
    usedSale(u"U:-5.00"_s);
    RecordingDevice rec;
    const EsitoRicevuta e = stampaRicevutaUsato(inst_->db(), rec, {1, 2026, 1}, logo, u"16/03/2026"_s, QString());
    QVERIFY(e.report.warnings.isEmpty());
    QCOMPARE(rec.text().contains(u"picture 10 2 300 80 "_s), present);
    QVERIFY(!rec.text().contains(u" missing"_s));
}

void TestPaperPrints::usedReceiptReadBackFromPdf()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ricevuta.pdf"_s);
    usedSale(u"U:-5.00 U:-12.50"_s);
    // The Printers object is a temporary and is gone after this statement; the device it opened is
    // used on its own from here.
    auto device = Printers(dir.path()).openPdf(file);
    const EsitoRicevuta e =
        stampaRicevutaUsato(inst_->db(), *device, {1, 2026, 1}, QString(), u"16/03/2026"_s, u"ROSSI MARIO"_s);
    QVERIFY2(e.report.ok, qPrintable(e.report.error));
    // simplified() turns line breaks and runs of blanks into single blanks, which is why the
    // expected texts below have single ones. The first line's description is cut after "MOLTO", so
    // its amount follows that word directly.
    const QString text = pdfText(file).simplified();
    for (const QString& expected : {u"Via dei Librai 12"_s, u"40121 Bologna"_s, u"Tel. 051 123456 info@alfa.example"_s,
                                    u"ACQUISTO USATO Nr. 1 Del 16/03/2026"_s, u"Cliente : ROSSI MARIO"_s,
                                    u"USATO 2 12,50 €"_s, u"MOLTO 5,00 €"_s, u"Totale ....... 17,50 €"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" non trovato in: "_s + text));
}

void TestPaperPrints::voucherReceipt_data()
{
    QTest::addColumn<QVariant>("acconto");
    QTest::addColumn<QString>("dovuto");
    // An invalid QVariant stores NULL as the deposit, and the whole price of 10,00 stays due; with
    // 4,00 recorded, 6,00 is left.
    QTest::newRow("no deposit recorded") << QVariant() << "10,00 €";
    QTest::newRow("deposit 4,00") << QVariant::fromValue(eur("4")) << "6,00 €";
}

void TestPaperPrints::voucherReceipt()
{
    QFETCH(QVariant, acconto);
    QFETCH(QString, dovuto);
    Database& db = inst_->db();
    insertRow(db, u"abbuoni"_s,
              {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 4}, {u"bns"_s, 1}, {u"articoli"_s, u"ABBUONO"_s},
               {u"descrizione"_s, u"ABBUONO LIBRO"_s}, {u"autorev"_s, u"ROSSI MARIO"_s},
               {u"editorev"_s, u"ROSSI MARIO"_s}, {u"quantita"_s, 1},
               {u"prezzo"_s, QVariant::fromValue(eur("10"))}, {u"przsco"_s, QVariant::fromValue(eur("10"))},
               {u"acconto"_s, acconto}, {u"settorev"_s, u"NOTA"_s}, {u"bflag1"_s, u"A"_s}});
    // Not found: nothing printed.
    RecordingDevice none;
    const EsitoRicevuta missing = stampaRicevutaBuono(db, none, 1, 2026, 5, QString(), u"16/03/2026"_s, u"X"_s);
    QCOMPARE(int(missing.esito), int(EsitoRicevuta::Esito::NienteDaStampare));
    QVERIFY(none.lines().isEmpty());

    // The voucher is read first and its date and customer are then filled in by hand; the call
    // that does the whole job, further down, receives them as arguments.
    std::optional<RicevutaBuono> r = leggiRicevutaBuono(db, 1, 2026, 4);
    QVERIFY(r);
    r->data = u"16/03/2026"_s;
    r->cliente = u"ROSSI MARIO"_s;
    RecordingDevice rec;
    Page page(rec);
    stampaRicevutaBuono(page, kFrame, *r);
    QCOMPARE(page.endDoc().pages, 1);
    // The golden file belongs to the row without a deposit. The other row prints a different
    // amount due and is checked by its texts alone.
    if (!acconto.isValid()) QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/ricevuta_buono.txt"_s);
    const QString all = texts(rec).join(u'\n');
    for (const QString& expected : {u" Prenotazione Nr.   4  Del  16/03/2026"_s, u"Totale Importo...:"_s,
                                    u"10,00 € "_s, u"Totale da saldare:"_s, u"Nr.copie............:"_s, u" 1 "_s})
        QVERIFY2(all.contains(expected), qPrintable(expected));
    // The amount due must be a whole text of page 1, followed by a line break or the end of the
    // list. A plain search would also accept the total, "10,00 € ", which differs from the amount
    // due of the first row only by its last blank.
    QVERIFY2(all.contains(u"1:"_s + dovuto + u'\n') || all.endsWith(u"1:"_s + dovuto), qPrintable(all));

    // Read back from a PDF file.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"buono.pdf"_s);
    auto device = Printers(dir.path()).openPdf(file);
    const EsitoRicevuta printed =
        stampaRicevutaBuono(db, *device, 1, 2026, 4, QString(), u"16/03/2026"_s, u"ROSSI MARIO"_s);
    QCOMPARE(int(printed.esito), int(EsitoRicevuta::Esito::Stampata));
    QVERIFY(pdfText(file).simplified().contains(u"Totale da saldare: "_s + dovuto));
}

void TestPaperPrints::trovastampante_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    // The expected value is the position in the list given to Catalogue, where "Etichette" is
    // second and so has position 1. Position 0 stands both for the first printer and for a name
    // that was not found.
    QTest::newRow("same name") << "Etichette" << 1;
    QTest::newRow("letter case apart") << "eTICHETTE" << 1;
    QTest::newRow("no such printer: the first") << "Nessuna" << 0;
    QTest::newRow("empty: the first") << "" << 0;
}

void TestPaperPrints::trovastampante()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    Printers printers(QDir::tempPath(), std::make_unique<Catalogue>(QStringList{u"Ufficio"_s, u"Etichette"_s}));
    // The leading colons reach the function under test; without them the name would mean this test
    // method.
    QCOMPARE(::trovastampante(printers, name), position);
}

QTEST_MAIN(TestPaperPrints)
#include "tst_paperprints.moc"
