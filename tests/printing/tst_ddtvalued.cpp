// The valued delivery note: its totals valued again from the lines, its
// rows, pages and last-page values as recordings, the heading and frame, and
// the run's paper, PDF and label passes with their messages.

#include "golden.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "recordedpages.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"
#include "printing/printutils.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

// Checks the printed note by recording what is drawn and looking up texts, fonts and boxes by
// position in that recording. The builders at the top make notes, lines and VAT rates in memory;
// record() prints a note through a Page onto a RecordingDevice and returns the text the checks
// search. The database tests call openDb() first and skip when it fails, store notes with
// storeDdt(), then go through leggiDdt() or the whole run with a fixed printer catalogue.
// cleanup() drops the installation after each test function. The metatype declarations let the
// line types travel as test data columns.
Q_DECLARE_METATYPE(Printing::RigaDdt)
Q_DECLARE_METATYPE(QList<Printing::RigaTotaliDdt>)

namespace {

// A fixed printer list, so the run does not depend on the machine's printers. The default,
// "Fatture", is not one the run test asks for, so a job opened on it would show that the request
// was ignored.
class Catalogue final : public PrinterCatalogue {
public:
    QStringList names() const override { return {u"Fatture"_s, u"HP Ufficio"_s, u"PDFCreator"_s, u"Etichette"_s}; }
    QString defaultName() const override { return u"Fatture"_s; }
};

// Takes a point as decimal sign and swaps it for the comma before parsing, so "8.50" is parsed as
// "8,50". The result is dereferenced at once: the text must be a valid amount.
Currency euro(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text).replace(u'.', u','));
}

// Cuts page n out of a recording, from its "page n" line up to the next page's. The line break in
// the search text keeps page 1 from matching page 10. On the last page there is no next marker,
// and a length of -1 takes the rest; a page that does not exist gives an empty string.
QString pagina(const QString& all, int n)
{
    const int from = all.indexOf(u"page %1\n"_s.arg(n));
    const int to = all.indexOf(u"page %1\n"_s.arg(n + 1));
    return from < 0 ? QString() : all.mid(from, to < 0 ? -1 : to - from);
}

SocietaDdt societa()
{
    return {u"LIBRERIA DI PROVA"_s, u"VIA ROMA 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s, u"051 1"_s, u"051 2"_s,
            u"01234567890"_s, u"IT60X0542811101000000123456"_s};
}

RigaDdt riga(int n)
{
    RigaDdt r;
    r.articoli = u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'));
    r.descrizione = u"TITOLO %1"_s.arg(n);
    r.unitam = u"PZ"_s;
    r.bflag1 = u"V"_s;
    r.quantita = 2;
    r.prezzo = euro("10.00");
    r.totrig = euro("20.00");
    r.iva = u"04"_s;
    return r;
}

// A note with the given number of lines, numbered from 1; 0 gives a note without lines. The stored
// total of 100,00 does not follow from the lines (3 lines make 60,00), so a check can tell a total
// valued from the lines from the stored one.
DdtStampa nota(int righe)
{
    DdtStampa d;
    d.numero = 57;
    d.cliente = 4;
    d.dataor = QDate(2026, 6, 15);
    d.causa = u"VENDITA"_s;
    d.piva = u"09876543210"_s;
    d.destinatario = {u"BIBLIOTECA COMUNALE"_s, u"PIAZZA GRANDE 1"_s, u"40100"_s, u"BOLOGNA"_s, u"BO"_s};
    d.pagamento = u"Contanti"_s;
    d.aspetto = u"SCATOLE"_s;
    d.colli = 3;
    d.porto = u"FRANCO"_s;
    d.acura = u"MITTENTE"_s;
    d.dataus = QDate(2026, 6, 16);
    // The type is padded with blanks, so the printing has to cope with trailing blanks when it
    // compares types.
    d.tipodoc = u"DDTVEN       "_s;
    d.testos = u"DOCUMENTO DI TRASPORTO"_s;
    d.totale = euro("100.00");
    d.spese = euro("8.50");
    // The flag, not an empty text, says that the note field is Null; lastPage() sets both to show
    // the difference.
    d.notaNulla = true;
    for (int n = 1; n <= righe; ++n) d.righe << riga(n);
    return d;
}

// Prints the note on a page of 520 by 680 units, the scale all positions in these tests refer to.
// A null s means no company; a default rie is an empty summary; pagine, when given, receives the
// number of pages printed. The text is read only after endDoc(), when the document is complete.
QString record(const DdtStampa& d, const SocietaDdt* s, const RiepilogoDdt& rie = {}, int* pagine = nullptr)
{
    RecordingDevice rec;
    Page page(rec);
    page.setScale(520, 680);
    const int n = stampaPagineDdtValorizzato(page, s, d, rie);
    if (pagine) *pagine = n;
    page.endDoc();
    return rec.text();
}

// One row's texts: every text on the row's Y, and the line below it at X 0.
QStringList riga1(const QString& all)
{
    // The heading leaves the position one line of size 10 below 212; the
    // first row is 4 below it.
    QStringList l = all.split(u'\n');
    // The first article code at X 4 marks the row. The pattern wants a whole-number Y, which rows
    // have because their position is rounded to whole units.
    const int at = l.indexOf(QRegularExpression(u"^text 4 \\d+ \"97888.*"_s));
    if (at < 0) return {};
    // Y stays a string here: texts of the same row are recorded with the same Y, so no number
    // comparison is needed. The output drops Y and keeps X and the quoted text, as in 72 "TITOLO
    // 1".
    const QString y = l[at].split(u' ').value(2);
    QStringList out;
    // Cutting from the fourth field on keeps the blanks inside the quoted text, so the padding of
    // the numbers is compared too.
    for (const QString& t : l)
        if (t.startsWith(u"text "_s) && t.split(u' ').value(2) == y) out << t.section(u' ', 1, 1) + u" "_s + t.section(u' ', 3);
    // The mark below the row, under its code.
    for (const QString& t : l)
        if (t.startsWith(u"text 4 "_s) && t.split(u' ').value(2).toDouble() > y.toDouble()
            && !t.contains(u"\"97888"_s))
            out << t.section(u' ', 1, 1) + u" "_s + t.section(u' ', 3);
    return out;
}

// Four codes with a rate and one exempt code, 50, at rate 0, which still takes a row of its own in
// the printed summary.
AliquoteIva aliquote()
{
    AliquoteIva a;
    a.aggiungi({u"22"_s, u"IVA 22%"_s, 22, u"22%"_s});
    a.aggiungi({u"10"_s, u"IVA 10%"_s, 10, u"10%"_s});
    a.aggiungi({u"05"_s, u"IVA 5%"_s, 5, u"5%"_s});
    a.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
    a.aggiungi({u"50"_s, u"Esente"_s, 0, u"Es."_s});
    return a;
}

// A line for the totals; by default a sold one at 22 % with no second price. A bflag1 of
// std::nullopt stands for a Null kind in the database, which is not the same as an empty text.
RigaTotaliDdt totaleRiga(const char* prezzo, double quantita, double sconto, const char* totrig,
                         std::optional<QString> bflag1 = u"V"_s, const char* przpro = "0", const char* iva = "22")
{
    RigaTotaliDdt r;
    r.prezzo = euro(prezzo);
    r.przpro = euro(przpro);
    r.quantita = quantita;
    r.sconto = sconto;
    r.totrig = euro(totrig);
    r.bflag1 = std::move(bflag1);
    r.iva = QString::fromLatin1(iva);
    return r;
}

// Stores a header and its lines. The entries in fields replace the defaults by name, and an empty
// QVariant stores a Null. The order date follows anno, so notes with the same number can be stored
// for different years.
void storeDdt(Database& db, qint32 numero, const QVariantMap& fields = {}, int lines = 1, qint16 anno = 2026)
{
    QVariantMap h{{u"codutente"_s, 1},  {u"anno"_s, anno},          {u"numero"_s, numero},
                  {u"codtipdoc"_s, u"BO"_s}, {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(anno, 6, 15)},
                  {u"cliente"_s, 4},    {u"causa"_s, u"VENDITA"_s}, {u"aspetto"_s, u"SCATOLE"_s},
                  {u"totale"_s, QVariant::fromValue(euro("100.00"))}, {u"spese"_s, QVariant::fromValue(euro("8.50"))}};
    for (auto it = fields.begin(); it != fields.end(); ++it) h.insert(it.key(), it.value());
    insertRow(db, u"bolte"_s, h);
    // Lines go in from the highest bns down, so the order of insertion is the reverse of the line
    // numbers.
    for (int n = lines; n >= 1; --n)
        insertRow(db, u"bolmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"BO"_s},
                   {u"bns"_s, n}, {u"articoli"_s, u"97888000%1"_s.arg(n, 5, 10, QChar(u'0'))},
                   {u"descrizione"_s, u"TITOLO %1"_s.arg(n)}, {u"quantita"_s, 2}, {u"unitam"_s, u"PZ"_s},
                   {u"prezzo"_s, QVariant::fromValue(euro("10.00"))}, {u"totrig"_s, QVariant::fromValue(euro("20.00"))},
                   {u"sconto"_s, 0.0}, {u"iva"_s, u"04"_s}, {u"bflag1"_s, u"V"_s}});
}

} // namespace

// Each group of tests covers one step: valuing the totals, printing from memory, then reading and
// running from the database. Only the last group needs openDb().
class TestDdtValued : public QObject {
    Q_OBJECT
private:
    // Empty until openDb() has run, so db() must not be called before it. The tests that print
    // from memory leave it empty.
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    // Builds a new installation and fills it with the shared print data plus three document types.
    // False means that no database can be used, and the caller must skip. DDTDIS differs from the
    // others in archi, 'F' instead of 'C'; readNote() expects a distributor for that type.
    bool openDb()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) return false;
        fillPrintData(db());
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, archi, testos, stafi, posi) VALUES "
                  "('DDTVEN', 'Ddt vendita', 'BO', 'C', 'DOCUMENTO DI TRASPORTO', 'NO', 'V'), "
                  "('DDTCONDEP', 'Ddt conto deposito', 'BO', 'C', 'DDT CONTO DEPOSITO', 'NO', 'V'), "
                  "('DDTDIS', 'Ddt distributore', 'BO', 'F', 'DDT DISTRIBUTORE', 'NO', 'V')"_s);
        return true;
    }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed, so
    // no stored note reaches the next test. Resetting an empty pointer does nothing.
    void cleanup() { inst_.reset(); }

    // ---- caltoti ----

    void caltoti_data()
    {
        QTest::addColumn<QList<RigaTotaliDdt>>("righe");
        QTest::addColumn<Currency>("venduto");    // slot 1's taxable
        QTest::addColumn<Currency>("omaggio");    // free copies' slot 1
        // 10,00 x 3 is 30,00, less 10 % gives 27,00.
        QTest::newRow("discount") << QList{totaleRiga("10.00", 3, 10, "30.00")} << euro("27.00") << Currency();
        // A second price other than 0 wins over the first: 8,00 x 3 less 10 % is 21,60. The stored
        // 99,00 does not enter the sum.
        QTest::newRow("second price first") << QList{totaleRiga("10.00", 3, 10, "99.00", u"V"_s, "8.00")}
                                            << euro("21.60") << Currency();
        // The stored total decides whether a line counts at all: 10,00 x 3 would be 30,00, but a
        // stored 0 leaves it out. The next row is the reverse case: a stored 5,00 does not stand
        // in for missing prices.
        QTest::newRow("stored total 0: nothing") << QList{totaleRiga("10.00", 3, 0, "0")} << Currency() << Currency();
        QTest::newRow("both prices 0") << QList{totaleRiga("0", 3, 0, "5.00")} << Currency() << Currency();
        QTest::newRow("free copy") << QList{totaleRiga("10.00", 1, 0, "10.00", u"O"_s)} << Currency() << euro("10.00");
        QTest::newRow("goods discount: nothing") << QList{totaleRiga("10.00", 1, 0, "10.00", u"S"_s)} << Currency()
                                                 << Currency();
        // A line with no kind is valued as a sale, not skipped.
        QTest::newRow("Null kind sold") << QList{totaleRiga("10.00", 1, 0, "10.00", std::nullopt)} << euro("10.00")
                                        << Currency();
        QTest::newRow("same code, one slot")
            << QList{totaleRiga("10.00", 1, 0, "10.00"), totaleRiga("5.00", 1, 0, "5.00")} << euro("15.00") << Currency();
        // 12,345 lies halfway between 12,34 and 12,35 and goes to the even cent, 12,34; 12,355
        // goes to 12,36. The stored total is 1, which only lets the line count.
        QTest::newRow("half to even down") << QList{totaleRiga("12.345", 1, 0, "1")} << euro("12.34") << Currency();
        QTest::newRow("half to even up") << QList{totaleRiga("12.355", 1, 0, "1")} << euro("12.36") << Currency();
    }
    // Sales and free copies are summed in separate slots, so each row checks both sides. The check
    // on the second slot shows that lines with the same VAT code do not spread over two.
    void caltoti()
    {
        QFETCH(QList<RigaTotaliDdt>, righe);
        QFETCH(Currency, venduto);
        QFETCH(Currency, omaggio);
        const AliquoteIva a = aliquote();
        CastellettoIva c(a);
        const RiepilogoDdt r = Printing::caltoti(c, righe);
        QCOMPARE(r.vendite[0].imponibile, venduto);
        QCOMPARE(r.omaggi[0].imponibile, omaggio);
        QCOMPARE(r.vendite[1].imponibile, Currency());
    }

    void caltotiRounding()
    {
        const AliquoteIva a = aliquote();
        CastellettoIva c(a);
        // Sold slots rounded to cents, VAT too; free copies keep 4 decimals.
        RiepilogoDdt r = Printing::caltoti(c, {totaleRiga("10.05", 1, 0, "1"), totaleRiga("0.0125", 1, 0, "1", u"O"_s, "0", "04")});
        // 22 % of 10,05 is 2,211, rounded to 2,21. The free copy's 4 % of 0,0125 is 0,0005 and
        // would be lost if it were rounded to cents.
        QCOMPARE(r.vendite[0].imposta, euro("2.21"));
        QCOMPARE(r.omaggi[0].imponibile, euro("0.0125"));
        QCOMPARE(r.omaggi[0].imposta, euro("0.0005"));
        // The total taxable leaves the free copy out, but the total VAT includes its share: 2,21 +
        // 0,0005 = 2,2105.
        QCOMPARE(r.imponibile(), euro("10.05"));
        QCOMPARE(r.imposta(), euro("2.2105"));
        // No header: not rounded.
        r = Printing::caltoti(c, {totaleRiga("10.05", 1, 0, "1")}, false);
        QCOMPARE(r.vendite[0].imposta, euro("2.211"));
        // No lines: all slots clear.
        r = Printing::caltoti(c, {});
        // The same c has just been used for other lines, so this also shows that nothing is
        // carried over from one call to the next.
        QVERIFY(r.vendite[0].libero() && r.omaggi[0].libero());
    }

    // ---- rows ----

    void rows_data()
    {
        QTest::addColumn<RigaDdt>("riga");
        QTest::addColumn<QStringList>("printed");
        RigaDdt r = riga(1);
        // The expected texts fix the formats: quantity padded to 10 characters with two decimals,
        // price with three decimals, amount padded to 13. A discount of 0 prints as a bare "0".
        QTest::newRow("sale") << r
                              << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s,
                                             u"300 \"      2,00\""_s, u"348 \"10,000\""_s, u"402 \"0\""_s,
                                             u"430 \"        20,00\""_s, u"492 \"04\""_s};
        r = riga(1);
        r.quantita = 0;
        // With quantity 0 only the code, title and unit are printed; price, discount, amount and
        // VAT code are left out although the line has them.
        QTest::newRow("quantity 0") << r
                                    << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s};
        r = riga(1);
        r.sconto = 10;
        r.prezzo = euro("12.5");
        r.quantita = 1200;
        r.totrig = euro("13500");
        // 1.200 x 12,50 is 15.000,00, less 10 % gives 13.500,00. A discount other than 0 prints
        // with two decimals.
        QTest::newRow("discount, price, thousands")
            << r << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s,
                                u"300 \"  1.200,00\""_s, u"348 \"12,500\""_s, u"402 \"10,00\""_s,
                                u"430 \"    13.500,00\""_s, u"492 \"04\""_s};
        r = riga(1);
        r.bflag1 = u"O"_s;
        r.quantita = 3;
        // The word takes the place of the amount, though totrig still holds 20,00, and a second
        // mark is printed at X 4 below the row.
        QTest::newRow("free copy") << r
                                   << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s,
                                                  u"300 \"      3,00\""_s, u"348 \"10,000\""_s, u"402 \"0\""_s,
                                                  u"430 \"OMAGGIO\""_s, u"492 \"04\""_s, u"4 \"Omaggio\""_s};
        r = riga(1);
        r.bflag1 = u"S"_s;
        QTest::newRow("goods discount")
            << r << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s, u"300 \"      2,00\""_s,
                                u"348 \"10,000\""_s, u"402 \"0\""_s, u"430 \"Sconto Merce\""_s, u"492 \"04\""_s,
                                u"4 \"Sconto Merce\""_s};
        r = riga(1);
        r.totrig = Currency();
        r.prezzo = Currency();
        // With price and amount both 0 the price text is missing and the VAT code becomes two
        // blanks, while the quantity and the amount of 0,00 are still printed.
        QTest::newRow("amount 0: blank VAT")
            << r << QStringList{u"4 \"9788800000001\""_s, u"72 \"TITOLO 1\""_s, u"272 \"PZ\""_s, u"300 \"      2,00\""_s,
                                u"402 \"0\""_s, u"430 \"         0,00\""_s, u"492 \"  \""_s};
    }
    void rows()
    {
        QFETCH(RigaDdt, riga);
        QFETCH(QStringList, printed);
        DdtStampa d = nota(0);
        // The line is added to a note without lines, because riga1() takes marks below the first
        // row as its own; further rows could add theirs.
        d.righe << riga;
        const SocietaDdt s = societa();
        QCOMPARE(riga1(record(d, &s)), printed);
    }

    void rowPlaces()
    {
        DdtStampa d = nota(3);
        // Only the exact spelling "Rif." turns a row bold: "RIF." does not, and neither does an
        // empty description, whose row still prints its code.
        d.righe[0].descrizione = u"Rif. ordine 12"_s;
        d.righe[1].descrizione = u"RIF. ordine 13"_s;
        d.righe[2].descrizione.clear();
        const SocietaDdt s = societa();
        const QString all = record(d, &s);
        const QStringList rows = all.split(u'\n').filter(QRegularExpression(u"^text 4 \\d+ \"97888"_s));
        QCOMPARE(rows.size(), 3);
        const int y1 = rows[0].split(u' ')[2].toInt();
        const int y2 = rows[1].split(u' ')[2].toInt();
        // Below 212 by a line of size 10, then 4; rows a line of size 8 and 4 apart.
        RecordingDevice probe;
        Page measure(probe);
        measure.setFontName(u"times new roman"_s);
        measure.setFontSize(10);
        QCOMPARE(y1, wholeUnits(212 + measure.lineHeight()) + 4);
        measure.setFontSize(8);
        QCOMPARE(y2, wholeUnits(y1 + measure.lineHeight()) + 4);
        QVERIFY(fontAt(all, 72, y1).endsWith(u" bold"_s));
        QVERIFY(!fontAt(all, 72, y2).endsWith(u" bold"_s));
        QVERIFY(!fontAt(all, 4, rows[2].split(u' ')[2].toInt()).endsWith(u" bold"_s));
    }

    // A free copy's or goods discount's mark below its row: the next row
    // starts below the mark, not on it.
    void markBelowRow()
    {
        DdtStampa d = nota(3);
        d.righe[0].bflag1 = u"O"_s;
        d.righe[1].bflag1 = u"S"_s;
        const SocietaDdt s = societa();
        const QStringList l = record(d, &s).split(u'\n');
        // Finds the Y of an exact text at X 4. The X matters: "Sconto Merce" is also printed at X
        // 430 in the row itself. Y may have decimals here, since a mark lies one line height below
        // its row without rounding. A text not found gives 0.
        const auto yOf = [&](const QString& text) {
            const QString line = l.filter(QRegularExpression(u"^text 4 \\S+ \""_s + text + u"\"$"_s)).value(0);
            return line.split(u' ').value(2).toDouble();
        };
        RecordingDevice probe;
        Page measure(probe);
        measure.setFontName(u"times new roman"_s);
        measure.setFontSize(8);
        const double riga1 = yOf(u"9788800000001"_s), omaggio = yOf(u"Omaggio"_s), riga2 = yOf(u"9788800000002"_s);
        const double merce = yOf(u"Sconto Merce"_s), riga3 = yOf(u"9788800000003"_s);
        // Positions are recorded to two decimals.
        const auto vicino = [](double a, double b) { return qAbs(a - b) < 0.01; };
        // Guards the lookup: without it, a row that was not found would count as position 0.
        QVERIFY(riga1 > 0);
        QVERIFY(vicino(omaggio, riga1 + measure.lineHeight()));
        // A marked row takes two line heights, one for the row and one for the mark; then comes
        // the usual rounding to whole units and the gap of 4.
        QVERIFY(vicino(riga2, wholeUnits(riga1 + 2 * measure.lineHeight()) + 4));
        QVERIFY(vicino(merce, riga2 + measure.lineHeight()));
        QVERIFY(vicino(riga3, wholeUnits(riga2 + 2 * measure.lineHeight()) + 4));
    }

    void pages_data()
    {
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("pagine");
        QTest::addColumn<int>("ultima");   // rows on the last page
        QTest::newRow("no lines") << 0 << 1 << 0;
        QTest::newRow("22") << 22 << 1 << 22;
        // A page holds 23 rows, and the break comes right after the 23rd. So 23 lines make a
        // second page without rows, 24 put one row there, and 46 fill two pages and leave a third
        // with only the frame and the closing values.
        QTest::newRow("23: frame and footer alone") << 23 << 2 << 0;
        QTest::newRow("24") << 24 << 2 << 1;
        QTest::newRow("46") << 46 << 3 << 0;
    }
    void pages()
    {
        QFETCH(int, righe);
        QFETCH(int, pagine);
        QFETCH(int, ultima);
        const SocietaDdt s = societa();
        int n = 0;
        const QString all = record(nota(righe), &s, {}, &n);
        QCOMPARE(n, pagine);
        const QString last = pagina(all, pagine);
        QCOMPARE(last.split(u'\n').filter(QRegularExpression(u"^text 4 \\d+ \"97888"_s)).size(), ultima);
        // The heading is printed on each page, but the closing values, such as "SCATOLE", appear
        // once, on the last page.
        QCOMPARE(all.count(u"\"DOCUMENTO DI TRASPORTO\""_s), pagine);
        QCOMPARE(linesAt(last, 485, 177), QStringList{u"\" %1 \""_s.arg(pagine)});
        QCOMPARE(all.count(u"\"SCATOLE\""_s), 1);
        QCOMPARE(linesAt(last, 10, 578), QStringList{u"\"SCATOLE\""_s});
        // No summary handed over: the amount to pay is the charge alone.
        QCOMPARE(linesAt(last, 410, 556), QStringList{u"\"8,50\""_s});
        QVERIFY(last.contains(u"\"NETTO A PAGARE\""_s));
    }

    void lastPage()
    {
        const AliquoteIva a = aliquote();
        CastellettoIva c(a);
        // The lines use one code each, plus a free copy at 22 %. The stored totals of 1 only let
        // the lines count; the amounts come from price x quantity.
        const RiepilogoDdt rie = Printing::caltoti(
            c, {totaleRiga("100.00", 1, 0, "1", u"V"_s, "0", "22"), totaleRiga("10.00", 1, 0, "1", u"V"_s, "0", "10"),
                totaleRiga("20.00", 1, 0, "1", u"V"_s, "0", "05"), totaleRiga("50.00", 1, 0, "1", u"V"_s, "0", "04"),
                totaleRiga("5.00", 1, 0, "1", u"V"_s, "0", "50"), totaleRiga("10.00", 1, 0, "1", u"O"_s, "0", "22")});
        DdtStampa d = nota(1);
        d.oraus = QDateTime(QDate(2026, 6, 16), QTime(8, 5));
        d.notaNulla = false;
        // 60 characters, too long for one line of the box. Two different letters make a lost or
        // reordered piece visible when the lines are joined again.
        d.note = QString(45, u'A') + QString(15, u'B');
        const SocietaDdt s = societa();
        const QString all = record(d, &s, rie);
        // Compares the whole recording with the stored one. The checks below pin single values,
        // each tied to its place on the page.
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/ddt_valorizzato.txt"_s);
        // Five codes
        // with the free copies' row after them, marked: six rows, 7 apart.
        QCOMPARE(linesAt(all, 5, 520), QStringList{u"\"22\""_s});
        QCOMPARE(linesAt(all, 5, 534), QStringList{u"\"05\""_s});
        QCOMPARE(linesAt(all, 5, 541), QStringList{u"\"04\""_s});
        QCOMPARE(linesAt(all, 5, 548), QStringList{u"\"50\""_s});
        QCOMPARE(linesAt(all, 141, 548), QStringList{u"\"5,00\""_s});
        QCOMPARE(linesAt(all, 241, 548), QStringList{u"\"0,00\""_s});
        QCOMPARE(linesAt(all, 35, 555), QStringList{u"\"Omaggio\""_s});
        QCOMPARE(linesAt(all, 241, 555), QStringList{u"\"2,20\""_s});
        QCOMPARE(linesAt(all, 141, 520), QStringList{u"\"100,00\""_s});
        QCOMPARE(linesAt(all, 241, 520), QStringList{u"\"22,00\""_s});
        // Totals: taxable 185,00; VAT 22 + 1 + 1 + 2 + 0 and the free copy's 2,20.
        QCOMPARE(linesAt(all, 410, 516), QStringList{u"\"185,00\""_s});
        QCOMPARE(linesAt(all, 380, 536), QStringList{u"\"28,20\""_s});
        QCOMPARE(linesAt(all, 471, 520), QStringList{u"\"8,50\""_s});
        // To pay: 185,00 + 28,20 + the charge 8,50, whatever the stored total.
        QCOMPARE(linesAt(all, 410, 556), QStringList{u"\"221,70\""_s});
        QVERIFY(fontAt(all, 410, 556).endsWith(u" bold"_s));
        QVERIFY(!fontAt(all, 205, 618).endsWith(u" bold"_s));
        // The 60 characters of the notes over the lines of their box, from 618.
        QCOMPARE(linesAt(all, 205, 618).size(), 1);
        QCOMPARE(linesFrom(all, 205, 618, 652).join(QString()), QString(45, u'A') + QString(15, u'B'));
        QCOMPARE(linesAt(all, 350, 598), QStringList{u"\"08:05\""_s});
        QCOMPARE(linesAt(all, 320, 578), QStringList{u"\"FRANCO\""_s});

        // A Null charge counts 0; a Null note prints nothing.
        d.spese.reset();
        // The text of the note is still set, so the flag alone keeps it from printing. Without the
        // charge the amount to pay is 185,00 + 28,20 = 213,20.
        d.notaNulla = true;
        const QString senza = record(d, &s, rie);
        QCOMPARE(linesAt(senza, 410, 556), QStringList{u"\"213,20\""_s});
        QCOMPARE(linesAt(senza, 471, 520), QStringList{u"\"0,00\""_s});
        QVERIFY(linesAt(senza, 205, 618).isEmpty() && linesAt(senza, 205, 628).isEmpty());
    }

    void heading()
    {
        // 24 lines give two pages, so the loop can check that the heading and the frame repeat in
        // full on the second.
        DdtStampa d = nota(24);
        const SocietaDdt s = societa();
        const QString all = record(d, &s);
        for (int n : {1, 2}) {
            const QString p = pagina(all, n);
            QCOMPARE(linesAt(p, 300, 45), QStringList{u"\"DOCUMENTO DI TRASPORTO\""_s});
            QCOMPARE(linesAt(p, 300, 60), QStringList{u"\"(D.P.R. 472 del 14/08/1996 - D.P.R. del 21/12/1996)\""_s});
            QCOMPARE(linesAt(p, 15, 112), QStringList{u"\"I D E M\""_s});
            QVERIFY(fontAt(p, 15, 112).endsWith(u" bold"_s));
            QCOMPARE(linesAt(p, 5, 197), QStringList{u"\"Contanti\""_s});
            QCOMPARE(linesAt(p, 175, 197), QStringList{u"\"IBAN: IT60X0542811101000000123456\""_s});
            QVERIFY(p.contains(u"box 2 210 70 220 pen 4 #010000"_s));
            QVERIFY(p.contains(u"text 331 554 \"NETTO A PAGARE\""_s));
            QVERIFY(p.contains(u"box 490 220 510 510 pen 4"_s));
        }
        QCOMPARE(linesAt(pagina(all, 2), 485, 177), QStringList{u"\" 2 \""_s});
        // Consignment: the six months instead of the terms.
        d.tipodoc = u"DDTCONDEP    "_s;
        // The note has two pages and so two texts at this place; value(0) takes the first. The
        // type matches despite its trailing blanks.
        QCOMPARE(linesAt(record(d, &s), 5, 197).value(0), u"\"Scadenza a 6 mesi dalla data consegna\""_s);
        // A distributor's note: its name and address, "I D E M" even with a site.
        d.sede = IndirizzoDdt{u"SEDE"_s, u"VIA VERDI 7"_s, QString(), QString(), QString()};
        d.distributore = IndirizzoDdt{u"DISTRIBUZIONE NORD"_s, u"VIA PO 2"_s, u"10100"_s, u"TORINO"_s, u"TO"_s};
        const QString f = record(d, &s);
        QCOMPARE(linesAt(f, 280, 112).value(0), u"\"DISTRIBUZIONE NORD\""_s);
        QCOMPARE(linesAt(f, 15, 112).value(0), u"\"I D E M\""_s);
        // No company: no frame, the rows still print.
        const QString nessuna = record(nota(2), nullptr);
        QVERIFY(!nessuna.contains(u"box "_s));
        QCOMPARE(nessuna.split(u'\n').filter(u"\"97888"_s).size(), 2);
    }

    // ---- read and run ----

    void readNote()
    {
        if (!openDb()) QSKIP("no database");
        // Charge and note are stored as Null; the checks below expect an empty optional for the
        // charge and the flag set for the note.
        storeDdt(db(), 57, {{u"spese"_s, QVariant()}, {u"note"_s, QVariant()}});
        auto d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(d);
        QCOMPARE(d->testos, u"DOCUMENTO DI TRASPORTO"_s);
        QVERIFY(!d->distributore && d->notaNulla);
        QCOMPARE(d->totale, std::optional<Currency>(euro("100.00")));
        QVERIFY(!d->spese);
        QCOMPARE(d->righe[0].prezzo, euro("10.00"));
        QCOMPARE(d->righe[0].iva, u"04"_s);
        // The same note with another type: its cliente, 4, now leads to a distributor. The note
        // text is no longer Null, so the flag must go off.
        run(db(), u"UPDATE bolte SET tipodoc = 'DDTDIS', note = 'X' WHERE numero = 57"_s);
        d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        QVERIFY(d->distributore && d->distributore->nome == u"DISTRIBUZIONE NORD"_s);
        QCOMPARE(d->distributore->citta, u"TORINO"_s);
        QVERIFY(!d->notaNulla);
        // A distributor not found: empty cells; a type not found: no heading text.
        run(db(), u"UPDATE bolte SET cliente = 99 WHERE numero = 57"_s);
        d = leggiDdt(db(), 1, 57, 2026, u"BO"_s);
        // The distributor is present but has an empty name. That differs from having none, which
        // is what a customer's note gives.
        QVERIFY(d->distributore && d->distributore->nome.isEmpty());
        run(db(), u"UPDATE bolte SET tipodoc = 'NESSUNO' WHERE numero = 57"_s);
        QVERIFY(leggiDdt(db(), 1, 57, 2026, u"BO"_s)->testos.isEmpty());
    }

    void runs()
    {
        if (!openDb()) QSKIP("no database");
        storeDdt(db(), 57, {}, 2);
        // Its one line makes another amount than the two lines of 2026, so the amount to pay shows
        // which year's note was printed.
        storeDdt(db(), 57, {{u"totale"_s, QVariant::fromValue(euro("1.00"))}}, 1, 2025);   // same number, another year
        QTemporaryDir tmp;
        Printers printers(tmp.path(), std::make_unique<Catalogue>());
        QStringList messages, opened, texts;
        RichiestaStampaDdt r{1, 57, 2026, u"BO"_s};
        r.copie = 3;
        // Written in lower case on purpose of the check: the printer must be found without regard
        // to case and opened under the catalogue's spelling, "HP Ufficio".
        r.stampante = u"hp ufficio"_s;
        r.stampante2 = u"Etichette"_s;
        r.etichetta = true;
        r.nomefile = nomeFilePdfDdt(tmp.path() + u"/"_s, u"ABCD"_s, 57);
        r.messaggio = [&](const QString& m) { messages << m; };
        // Takes the place of opening a real printer: it notes the name and hands back a device
        // whose recording ends up in texts. Both lists are captured by reference and must outlive
        // the runs.
        r.apri = [&](const QString& name) {
            opened << name;
            return std::make_unique<KeptRecording>(texts);
        };
        EsitoStampaDdt e = stampaDdtValorizzato(db(), printers, r);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(e.stampato && e.pdf && e.etichetta);
        // The order matters below: texts[0] is the paper note, texts[1] the label.
        QCOMPARE(opened, QStringList({u"HP Ufficio"_s, u"Etichette"_s}));
        QVERIFY(texts[0].startsWith(u"begin 520x680 portrait copies 3"_s));
        // Two lines of 20,00 at 4 %: 40,00 + 1,60 + the charge 8,50.
        QCOMPARE(linesAt(texts[0], 410, 556), QStringList{u"\"50,10\""_s});
        QCOMPARE(linesAt(texts[0], 141, 520), QStringList{u"\"40,00\""_s});   // slot 1: 04
        // The label asks for what the note says is to be paid (its stored
        // total, 100,00 with the charge, would be 108,50).
        QCOMPARE(linesAt(texts[1], 55, 60), QStringList{u"\"€  50,10\""_s});
        // The label went to another printer, but the note's printer is the current one afterwards.
        QCOMPARE(printers.current(), u"HP Ufficio"_s);
        QCOMPARE(QFileInfo(r.nomefile).fileName(), u"ABCDD57.pdf"_s);
        const QString pdf = pdfText(r.nomefile);
        QVERIFY2(pdf.contains(u"NETTO A PAGARE"_s) && pdf.contains(u"50,10"_s), qPrintable(pdf));

        // The other year's note when that year is handed over.
        texts.clear();
        r.anno = 2025;
        r.etichetta = false;
        e = stampaDdtValorizzato(db(), printers, r);
        // One line of 20,00 at 4 %: 20,00 + 0,80 + 8,50.
        QCOMPARE(linesAt(texts.value(0), 410, 556), QStringList{u"\"29,30\""_s});

        // No note: the message, nothing printed, no PDF.
        texts.clear();
        // The PDF of the earlier runs has to go first, or the check that no file exists would find
        // the old one.
        QFile::remove(r.nomefile);
        r.numero = 58;
        e = stampaDdtValorizzato(db(), printers, r);
        QVERIFY(!e.stampato && !e.pdf);
        // The list has not been cleared since the first run, so a single message here also shows
        // that the run for 2025 gave none.
        QCOMPARE(messages, QStringList{kDdtNonEsiste});
        QVERIFY(texts.isEmpty());
        QVERIFY(!QFile::exists(r.nomefile));

        // No company row: the message; the PDF still made.
        messages.clear();
        r.numero = 57;
        r.anno = 2026;
        // Removes the company but keeps the note, so the run passes a note that exists and reaches
        // the missing company.
        run(db(), u"DELETE FROM utenti WHERE codutente = 1"_s);
        e = stampaDdtValorizzato(db(), printers, r);
        QCOMPARE(messages, QStringList{kSocietaNonPresente});
        QVERIFY(!texts.value(0).contains(u"box "_s));
        QVERIFY(e.pdf);
    }

    void noPrinter()
    {
        if (!openDb()) QSKIP("no database");
        storeDdt(db(), 57);
        QTemporaryDir tmp;
        // A catalogue without printers and without a default. The request also sets no apri, so
        // the run opens its own device.
        struct Nessuna final : PrinterCatalogue {
            QStringList names() const override { return {}; }
            QString defaultName() const override { return {}; }
        };
        Printers printers(tmp.path(), std::make_unique<Nessuna>());
        QStringList messages;
        RichiestaStampaDdt r{1, 57, 2026, u"BO"_s};
        r.nomefile = tmp.filePath(u"x.pdf"_s);
        r.messaggio = [&](const QString& m) { messages << m; };
        const EsitoStampaDdt e = stampaDdtValorizzato(db(), printers, r);
        // The paper job is a file in the PDF folder, named for the window to say so.
        QVERIFY(e.stampato && e.pdf);
        QVERIFY(messages.isEmpty());
        QVERIFY(e.carta.pdfFile.startsWith(printers.pdfFolder()));
        QVERIFY(pdfText(e.carta.pdfFile).contains(u"NETTO A PAGARE"_s));
        // The requested PDF is made as well, besides the file that stands in for the paper job;
        // both hold the full note.
        QVERIFY(pdfText(r.nomefile).contains(u"NETTO A PAGARE"_s));
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated .moc has to be
// included here, after the class, for the program to link.
QTEST_MAIN(TestDdtValued)
#include "tst_ddtvalued.moc"
