// The exports for the accounting package and the head office: the record
// encodings, the fixed-width declarations, and the runs on both engines
// against golden files (what is selected, left out, marked and written).
#include "accounting/fixedrecord.h"
#include "accounting/headoffice.h"
#include "accounting/journalexport.h"
#include "app/schema.h"
#include "core/textconv.h"
#include "db/query.h"
#include "golden.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Accounting::JournalExport;

namespace {

// The result of the parse is dereferenced unchecked, so the text must be a literal that parses,
// with a comma before the decimals as in "12,5".
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Wraps the amount so that it can stand as a column's value in the maps handed to insertRow.
QVariant money(const char* text)
{
    return QVariant::fromValue(eur(text));
}

// A file's lines, each checked to end with CR LF; the golden text joins them with "\n".
QStringList fileLines(const QString& path)
{
    // Trouble comes back as a one-line list in angle brackets instead of a failure here, so the
    // caller's comparison fails and shows the reason. An empty file gives an empty list, which is
    // how a run without lines reads.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {u"<manca "_s + path + u'>'};
    const QString text = fromWindows1252(f.readAll());
    if (text.isEmpty()) return {};
    if (!text.endsWith(u"\r\n")) return {u"<senza CR LF in fondo>"_s};
    // The last CR LF is cut before the split; left in, it would add an empty line at the end and
    // every line count would be one too high.
    QStringList lines = text.chopped(2).split(u"\r\n"_s);
    // The split has used up the proper CR LF pairs, so a CR or LF still inside a piece is one that
    // stands alone.
    for (const QString& l : lines)
        if (l.contains(u'\n') || l.contains(u'\r')) return {u"<riga senza CR LF>"_s};
    return lines;
}

} // namespace

// The encoding tests call the record functions directly on values built in memory. The run tests
// first call start(), fill the tables through customer(), invoice(), note() and subAccount(),
// export, and then read back the files and the marks in the customer table.
class TestJournalExport : public QObject {
    Q_OBJECT
private:
    // Null until start() has run and again after cleanup(). The helpers below that reach the
    // database or the folder dereference it, so a test must call start() before them.
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QString folder() const { return inst_->paths().file(u"fattureelettroniche"_s); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    // Inserts a customer with the few columns given here; the other columns are left to the table
    // unless `more` names them. Without "codconta" and "sel" the customer has no outside code and
    // no mark set by the test.
    void customer(int code, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap r{{u"codcliente"_s, code}, {u"dsccliente"_s, name}, {u"indirizzo"_s, u"VIA %1"_s.arg(code)},
                      {u"citta"_s, u"ROMA"_s}};
        // Inserting under a key already in the map replaces its value, so `more` can override a
        // default as well as add columns.
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), u"clienti"_s, r);
    }
    // A sub-account of the company's chart of class `clifo` ("C" a customer's).
    void subAccount(int company, int g, int c, int sub, const char* clifo)
    {
        insertRow(db(), u"pconti"_s,
                  {{u"codutente"_s, company}, {u"gruppo"_s, g}, {u"conto"_s, c}, {u"sottoco"_s, sub},
                   {u"descrizione"_s, u"CONTO %1"_s.arg(sub)}, {u"clifo"_s, QString::fromLatin1(clifo)},
                   {u"stato"_s, u"S"_s}});
    }
    // The year comes from the date, and the printed number "numfa" equals the internal one unless
    // `more` changes it. The customer name kept on the document, "DOC CLIENTE n", differs from the
    // one in the customer table on purpose: a test can tell from the output which of the two was
    // written.
    void invoice(int numero, const QString& tipodoc, QDate date, int cliente, const QVariantMap& more = {},
                 int company = 1)
    {
        QVariantMap r{{u"codutente"_s, company}, {u"anno"_s, date.year()},     {u"numero"_s, numero},
                      {u"codtipdoc"_s, u"  "_s}, {u"tipodoc"_s, tipodoc},      {u"dataor"_s, date},
                      {u"cliente"_s, cliente},   {u"dsccliente"_s, u"DOC CLIENTE %1"_s.arg(cliente)},
                      {u"numfa"_s, numero},      {u"codsede"_s, 0}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), u"fatte"_s, r);
    }
    // The same for a delivery note, in its own table and for company 1. No payment code is set by
    // default, which is the case where the run falls back to payment 12.
    void note(int numero, const QString& tipodoc, QDate date, int cliente, const QVariantMap& more = {})
    {
        QVariantMap r{{u"codutente"_s, 1},       {u"anno"_s, date.year()}, {u"numero"_s, numero},
                      {u"codtipdoc"_s, u"  "_s}, {u"tipodoc"_s, tipodoc},  {u"dataor"_s, date},
                      {u"cliente"_s, cliente},   {u"dsccliente"_s, u"BOLLA CLIENTE %1"_s.arg(cliente)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), u"bolte"_s, r);
    }
    // The request for company 1, year 2026 and the whole of March. Tests that need another period
    // change the two dates on the copy they get; `ddt` false leaves the delivery notes out.
    Request march(bool ddt = true)
    {
        return Request{1, 2026, QDate(2026, 3, 1), QDate(2026, 3, 31), ddt, folder()};
    }
    // The month of the goldens: every rule of the run once.
    void month();
    bool start();

private slots:
    // Qt Test calls this after each test function and after each of its data rows, also when one
    // fails or skips, so no row sees the tables or files of the one before.
    void cleanup() { inst_.reset(); }

    void amounts_data();
    void amounts();
    void payments_data();
    void payments();
    void vatCodes_data();
    void vatCodes();
    void counterAccounts_data();
    void counterAccounts();
    void declarationsChecked();
    void recordsByHand();
    void lineLengths();
    void unfitDocuments_data();
    void unfitDocuments();
    void customerRecords_data();
    void customerRecords();

    void run();
    void emptyPeriod();
    void twoRuns();
    void twoWorkstationsExportAtOnce();
    void unwritableFolder();
    void filesPutInPlaceTogether_data();
    void filesPutInPlaceTogether();
    void fileModes_data();
    void fileModes();
    void codcontaOfCustomersFile();
    void siteNotFound();
    void windows1252();

    void headOfficeRecords();
    void headOfficeCustomers();
    void headOfficeJournal();
    void headOfficeRowOutOfField_data();
    void headOfficeRowOutOfField();
    void headOfficeEmptyJournal();
};

// The encodings need no database: only the runs make one.
bool TestJournalExport::start()
{
    // Returns false when the installation gives a reason to skip. The caller has to issue QSKIP
    // itself, because that macro returns from the function it is written in and would not end the
    // test from here.
    inst_ = std::make_unique<TestInstallation>(App::companySchema());
    return inst_->skipReason().isEmpty();
}

// --- Encodings -----------------------------------------------------------------------

void TestJournalExport::amounts_data()
{
    // An amount takes ten characters: five for the whole part, a comma and four decimals. The
    // minus sign uses one of the five, so the range runs from -9999,9999 to 99999,9999. An empty
    // expected text stands for an amount that is refused.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("positive") << u"123,45"_s << u"00123,4500"_s;
    QTest::newRow("zero") << u"0"_s << u"00000,0000"_s;
    QTest::newRow("negative") << u"-123,45"_s << u"-0123,4500"_s;
    QTest::newRow("four decimals") << u"0,0001"_s << u"00000,0001"_s;
    QTest::newRow("largest") << u"99999,9999"_s << u"99999,9999"_s;
    QTest::newRow("too large") << u"100000"_s << QString();
    QTest::newRow("lowest") << u"-9999,9999"_s << u"-9999,9999"_s;
    QTest::newRow("too low") << u"-10000"_s << QString();
}

void TestJournalExport::amounts()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    // A refusal comes back as no value; turning it into an empty text lets one column hold both
    // outcomes.
    QCOMPARE(amountText(*Currency::parse(value)).value_or(QString()), text);
}

void TestJournalExport::payments_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("text");
    // The journal writes code 32 as 31, so 31 and 32 can't be told apart in it. The customers file
    // keeps 32 (see customerRecords_data).
    QTest::newRow("32 is 31") << qint64(32) << u"31"_s;
    QTest::newRow("7") << qint64(7) << u"07"_s;
    QTest::newRow("5") << qint64(5) << u"05"_s;
    QTest::newRow("none") << qint64(0) << u"00"_s;
    QTest::newRow("31") << qint64(31) << u"31"_s;
}

void TestJournalExport::payments()
{
    QFETCH(qint64, code);
    QFETCH(QString, text);
    QCOMPARE(paymentText(code), text);
}

void TestJournalExport::vatCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("package");
    QTest::addColumn<int>("percentage");
    // The package's code is padded on the right to five characters, the width of its field in the
    // VAT line.
    QTest::newRow("22") << u"22"_s << u"22   "_s << 22;
    QTest::newRow("21") << u"21"_s << u"21   "_s << 21;
    QTest::newRow("20") << u"20"_s << u"20   "_s << 20;
    QTest::newRow("10") << u"10"_s << u"10   "_s << 10;
    // A "4" with a trailing blank and "04" are the same rate and must give the same code; both
    // spellings are tested because the stored column is text.
    QTest::newRow("4") << u"4 "_s << u"4    "_s << 4;
    QTest::newRow("04") << u"04"_s << u"4    "_s << 4;
    // Code 51 has a package code of its own but percentage 0, while an unknown or absent code
    // gives five blanks and also 0. The percentage alone therefore can't tell a known code from an
    // unknown one.
    QTest::newRow("51") << u"51"_s << u"ASS74"_s << 0;
    QTest::newRow("other") << u"99"_s << u"     "_s << 0;
    QTest::newRow("none") << QString() << u"     "_s << 0;
}

void TestJournalExport::vatCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, package);
    QFETCH(int, percentage);
    QCOMPARE(packageVatCode(code), package);
    QCOMPARE(vatPercentage(code), percentage);
}

void TestJournalExport::counterAccounts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("account");
    for (int c : {0, 1, 12, 23, 26, 31, 32}) QTest::addRow("%d", c) << c << u"0106027"_s;
    for (int c : {2, 5, 13, 30, 99}) QTest::addRow("%d", c) << c << u"0104023"_s;
    // -1 stands for a document without a payment code, since the column is a plain int. It must
    // stay distinct from code 0, which gives the other account.
    QTest::newRow("none") << -1 << u"0104023"_s;
}

void TestJournalExport::counterAccounts()
{
    QFETCH(int, code);
    QFETCH(QString, account);
    QCOMPARE(counterAccount(code < 0 ? std::nullopt : std::optional<qint64>(code)), account);
}

void TestJournalExport::declarationsChecked()
{
    using F = Accounting::FixedRecord;
    // Fields are given as first position and length, counted from 1, and must cover the record
    // without a break. Here positions 1-4 and 6-10 leave 5 uncovered.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, F(10, {F::text(1, 4, u"a"_s), F::text(6, 5, u"b"_s)}));
    // The second field starts at 4, which the first one already holds.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, F(10, {F::text(1, 4, u"a"_s), F::text(4, 7, u"b"_s)}));
    // The fields end at 9, so position 10 of the declared ten is uncovered.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, F(10, {F::text(1, 4, u"a"_s), F::text(5, 5, u"b"_s)}));
    // Three fixed characters from position 2 would end at 4, past the record's three.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, F(3, {F::text(1, 1, u"a"_s), F::fixedText(2, u"XYZ"_s)}));
    // One field of each sort: `n` right-aligned and filled with zeros, `t` written whole even when
    // too long, a constant, and `c`, which is cut to its width. With the values below, "42"
    // becomes 0042, "x" gets two blanks and "abcdef" loses its last three letters.
    const Accounting::FixedRecord r(12, {F::right(1, 4, u"n"_s, u'0'), F::text(5, 3, u"t"_s, F::Overflow::Whole),
                             F::fixedText(8, u"AB"_s), F::text(10, 3, u"c"_s)});
    QCOMPARE(r.compose({{u"n"_s, u"42"_s}, {u"t"_s, u"x"_s}, {u"c"_s, u"abcdef"_s}}), u"0042x  ABabc"_s);
    // A value written whole moves the later fields right.
    QCOMPARE(r.compose({{u"t"_s, u"wxyz"_s}}), u"0000wxyzAB   "_s);
    // A line end or another control character a stored text holds never
    // ends the record inside a field: a blank, or nothing.
    QCOMPARE(r.compose({{u"n"_s, u"4\r2"_s}, {u"t"_s, u"\nx"_s}, {u"c"_s, u"a\x1b\tb"_s}}), u"04 2 x ABa b"_s);
}

// The positions the layout fixes, checked by hand on one document of each kind.
void TestJournalExport::recordsByHand()
{
    // In the checks below mid() counts from 0 and the layout from 1, so mid(16, 15) reads
    // positions 17-31.
    Document d;
    d.recordNumber = 4;
    d.code = u"123"_s;
    d.date = QDate(2026, 3, 2);
    d.description = QString(60, u'D');
    d.number = 17;
    d.payment = 32;
    d.total = eur("122");
    const QString customerLine = record(d, Line{LineKind::Customer, 10, d.total, {}, {}, {}});
    // Six digits of record number, the year twice, then 03. That 03 is not the month: the credit
    // note further down has the same date and gets 04 there.
    QCOMPARE(customerLine.left(16), u"00000420262026" "03"_s);
    QCOMPARE(customerLine.mid(16, 15), QString(12, u' ') + u"123"_s);
    QCOMPARE(customerLine.mid(36, 8), u"20260302"_s);
    // The description of 60 letters is cut to 50 at 68-117. The customer line repeats those 50 at
    // its end, which the last check on this line covers.
    QCOMPARE(customerLine.mid(67, 50), QString(50, u'D'));
    QCOMPARE(customerLine.mid(118, 6), u"000017"_s);
    // From 183: line number 0010, payment 32 as 31, the code in seven characters, C, then two
    // amounts of ten characters. An invoice's customer line carries its total in the second
    // amount; the unused first one is ten zeros without a comma.
    QCOMPARE(customerLine.mid(182, 35), u"001031123    C0000000000" "00122,0000C"_s);
    QCOMPARE(customerLine.mid(244), QString(50, u'D'));

    d.description = u"ft. 17 - ROS"_s;   // 12 characters: 38 blanks after them
    const QString vat = record(d, Line{LineKind::Vat, 20, eur("22"), eur("100"), u"22   "_s, {}});
    QCOMPARE(vat.mid(67, 50), u"ft. 17 - ROS"_s + QString(38, u' '));
    // The VAT line has the tax in the first amount and closes it with 00000,0000, not bare zeros.
    // After the N come a blank, the five-character VAT code at 219-223, a blank, the taxable
    // amount and a zero amount, ending at 244.
    QCOMPARE(vat.mid(182), u"0020310207013G00022,000000000,0000N 22    00100,000000000,0000"_s);

    d.kind = Kind::CreditNote;
    d.total = eur("-40");
    // A credit note is stored negative but written without the sign: -40 becomes 00040,0000 and
    // moves to the first amount, the opposite side from an invoice's customer line.
    QCOMPARE(record(d, Line{LineKind::Customer, 10, d.total, {}, {}, {}}).mid(196, 21), u"00040,00000000000000C"_s);
    // The revenue line is turned round in the same way: its 40 stands in the second amount and the
    // first is zero.
    QCOMPARE(record(d, Line{LineKind::Revenue, 30, eur("-40"), {}, {}, {}}).mid(182),
             u"003031050120 G00000,000000040,0000N"_s + QString(26, u' '));
    // The taxable amount loses its sign too but keeps its place, as that pair does not change
    // sides.
    QCOMPARE(record(d, Line{LineKind::Vat, 20, eur("-8,8"), eur("-40"), u"22   "_s, {}}).mid(196),
             u"00000,000000008,8000N 22    00040,000000000,0000"_s);
    const QString credit = record(d, Line{LineKind::Customer, 10, d.total, {}, {}, {}});
    QCOMPARE(credit.mid(14, 2), u"04"_s);
    QCOMPARE(credit.mid(124, 17), u"  2NNNNC000000FAV"_s);
    QCOMPARE(credit.mid(180, 2), u"04"_s);

    d.kind = Kind::DeliveryNote;
    // An empty code is how a delivery note of a customer not on file is written: fifteen blanks at
    // 17-31.
    d.code.clear();
    d.total = eur("61");
    d.payment = 12;
    const QString revenue = record(d, Line{LineKind::DeliveryRevenue, 10, d.total, {}, {}, {}});
    QCOMPARE(revenue.mid(16, 15), QString(15, u' '));
    QCOMPARE(revenue.mid(124, 17), u"CS5NNACC000000NOV"_s);
    QCOMPARE(revenue.mid(182), u"001012050120 G00061,00000000000000C"_s + QString(27, u' '));
    // The counter account is written as the line gives it. Payment 12 would lead counterAccount()
    // to 0106027, yet 0104023 is expected here because record() doesn't derive it from the
    // payment.
    const QString counter = record(d, Line{LineKind::DeliveryCounter, 20, d.total, {}, {}, u"0104023"_s});
    QCOMPARE(counter.mid(182), u"0020120104023G00000,000000061,0000N"_s + QString(27, u' '));
    // The first 182 characters describe the document, so each of its lines repeats them unchanged.
    QCOMPARE(revenue.left(182), counter.left(182));
}

void TestJournalExport::lineLengths()
{
    Document d;
    d.recordNumber = 1;
    d.code = u"05"_s;
    d.date = QDate(2026, 3, 2);
    d.description = u"x"_s;
    // The customer line is 294 long because the 50 characters of description follow position 244.
    // Amounts left at their default are written as zeros, so the lengths don't depend on the
    // values.
    QCOMPARE(record(d, Line{LineKind::Customer, 10, {}, {}, {}, {}}).size(), 294);
    QCOMPARE(record(d, Line{LineKind::Vat, 20, {}, {}, u"ASS74"_s, {}}).size(), 244);
    // One shorter than the VAT line: 217 characters and 26 blanks, where the delivery-note lines
    // have 27.
    QCOMPARE(record(d, Line{LineKind::Revenue, 30, {}, {}, {}, {}}).size(), 243);
    d.kind = Kind::DeliveryNote;
    QCOMPARE(record(d, Line{LineKind::DeliveryRevenue, 10, {}, {}, {}, {}}).size(), 244);
    QCOMPARE(record(d, Line{LineKind::DeliveryCounter, 20, {}, {}, {}, u"0106027"_s}).size(), 244);
    // The delivery-note lines keep the blank at 218 that the revenue line has not.
    QCOMPARE(record(d, Line{LineKind::DeliveryRevenue, 10, {}, {}, {}, {}}).mid(217), QString(27, u' '));
}

void TestJournalExport::unfitDocuments_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("fits");
    // Each pair stands on both sides of a limit: six digits for the record and document numbers,
    // two for the payment, seven for the code, and the range of amountText() for money. The code
    // has fifteen characters at 17-31, but the seven at 189-195 set the limit.
    const QList<std::pair<const char*, bool>> cases{
        {"ok", true},           {"record 999999", true},    {"record 1000000", false}, {"number 999999", true},
        {"number 1000000", false}, {"payment 99", true},    {"payment 100", false},    {"code 7", true},
        {"code 8", false},      {"amount 99999,99", true},  {"amount 100000", false},  {"amount -9999,99", true},
        {"amount -10000", false}, {"taxable 99999", true},  {"taxable 100000", false}};
    for (const auto& [w, fits] : cases) QTest::newRow(w) << QString::fromLatin1(w) << fits;
}

void TestJournalExport::unfitDocuments()
{
    QFETCH(QString, what);
    QFETCH(bool, fits);
    Document d;
    d.recordNumber = 1;
    d.code = u"725"_s;
    d.number = 1;
    d.date = QDate(2026, 3, 2);
    QList<Line> lines{Line{LineKind::Customer, 10, {}, {}, {}, {}}};
    // The row's name is its input, as "payment 100". For "ok" there is no second word, so value(1)
    // gives an empty text and the number 0, which no branch below uses.
    const QStringList w = what.split(u' ');
    const qint64 n = w.value(1).toLongLong();
    if (w[0] == u"record") d.recordNumber = n;
    if (w[0] == u"number") d.number = n;
    if (w[0] == u"payment") d.payment = n;
    // For the code the number is a length: "code 8" is a code made of eight nines.
    if (w[0] == u"code") d.code = QString(int(n), u'9');
    // Set on the document while the customer line keeps its default amount, so the total itself
    // must be tested and not just the lines.
    if (w[0] == u"amount") d.total = *Currency::parse(w[1]);
    // The taxable amount exists on a VAT line, so this case adds one whose tax stays at zero.
    if (w[0] == u"taxable") lines.append(Line{LineKind::Vat, 20, {}, *Currency::parse(w[1]), u"22   "_s, {}});
    // An empty answer means that the document fits; otherwise it must be left out whole.
    QCOMPARE(unfit(d, lines).isEmpty(), fits);
}

void TestJournalExport::customerRecords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("length");
    // Positions count from 1, as in the layout. The code is right-aligned in the fifteen
    // characters after the initial C.
    QTest::newRow("code 725") << "code" << "725" << 2 << QString(12, u' ') + u"725"_s << 200;
    QTest::newRow("name 45") << "name" << QString(40, u'N') + u"CUTME"_s << 17 << QString(40, u'N') << 200;
    QTest::newRow("name 10") << "name" << "ROSSI MARI" << 17 << u"ROSSI MARI"_s + QString(30, u' ') << 200;
    // Given 36 letters, the field keeps 35 and ITA follows at once at position 92, which shows
    // that the excess neither stays nor pushes the next field.
    QTest::newRow("address 35") << "address" << QString(36, u'A') << 57 << QString(35, u'A') + u"ITA"_s << 200;
    QTest::newRow("tax code 11") << "codfis" << "01234567890" << 95 << u"01234567890     "_s << 200;
    QTest::newRow("tax code 17") << "codfis" << "RSSMRA80A01H501UX" << 95 << u"RSSMRA80A01H501UX"_s << 201;
    QTest::newRow("cap 00100") << "cap" << "00100" << 162 << u"00100"_s << 200;
    // A postal code of digits is filled with zeros on the left; one with a letter, or an empty
    // one, becomes 00000 instead of being copied.
    QTest::newRow("cap 187") << "cap" << "187" << 162 << u"00187"_s << 200;
    QTest::newRow("cap letter") << "cap" << "0010A" << 162 << u"00000"_s << 200;
    QTest::newRow("cap empty") << "cap" << "" << 162 << u"00000"_s << 200;
    QTest::newRow("payment 5") << "pay" << "5" << 160 << u"05"_s << 200;
    // Unlike the journal, this file writes 32 as it is.
    QTest::newRow("payment 32") << "pay" << "32" << 160 << u"32"_s << 200;
    QTest::newRow("payment none") << "pay" << "" << 160 << u"00"_s << 200;
    QTest::newRow("town") << "town" << "ROMA" << 167 << u"ROMA"_s + QString(26, u' ') + u"EURS"_s << 200;
}

void TestJournalExport::customerRecords()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, position);
    QFETCH(QString, expected);
    QFETCH(int, length);
    Customer c;
    c.code = 1;
    if (field == u"code") c.code = value.toLongLong();
    if (field == u"name") c.dsccliente = value;
    if (field == u"address") c.indirizzo = value;
    if (field == u"codfis") c.codfis = value;
    if (field == u"cap") c.cap = value;
    // An empty value leaves the payment unset, the case that must come out as 00.
    if (field == u"pay" && !value.isEmpty()) c.codpagamento = value.toLongLong();
    if (field == u"town") c.citta = value;
    const QString r = customerRecord(c);
    QCOMPARE(r.mid(position - 1, expected.size()), expected);
    QCOMPARE(r.size(), length);
    QVERIFY(r.startsWith(u'C'));
    QVERIFY(r.endsWith(u"EURS"));
}

// --- The run -------------------------------------------------------------------------

void TestJournalExport::month()
{
    customer(101, u"ROSSI MARIO"_s,
             {{u"codconta"_s, 725}, {u"codpagamento"_s, 5}, {u"cap"_s, u"00100"_s}, {u"codfis"_s, u"01234567890"_s},
              {u"piva"_s, u"01234567890"_s}, {u"telefono1"_s, u"06 1234567"_s}});
    // This customer has no outside code, so its own code 102 is written. A code of 0 counts as
    // none as well, which customer 104 below covers.
    customer(102, u"BIANCHI SRL"_s, {{u"codpagamento"_s, 32}, {u"cap"_s, u"187"_s}});
    customer(103, u"LIBRERIA CENTRALE"_s, {{u"codconta"_s, 5}, {u"cap"_s, u"A0100"_s}});
    customer(104, QString(45, u'N'), {{u"codconta"_s, 0}});
    // Has a mark from an earlier run and no document in the month: a good run must take the mark
    // away, and a failed one must leave it.
    customer(106, u"MAI ESPORTATO"_s, {{u"sel"_s, u"X"_s}});
    insertRow(db(), u"sedi"_s, {{u"codcliente"_s, 103}, {u"codsed"_s, 1}, {u"desede"_s, u"FILIALE NORD"_s}});

    // One rate, charges with another VAT code: the VAT line without them, the revenue line with them.
    invoice(1, u"FATTIMM"_s, QDate(2026, 3, 2), 101,
            {{u"codpagamento"_s, 5}, {u"imp01"_s, money("100")}, {u"iva01"_s, u"22"_s}, {u"spese"_s, money("10")},
             {u"ivaspe"_s, u"4"_s}, {u"totale"_s, money("132,40")}});
    // Two rates, charges with neither code: an anomaly, the charges on the second revenue line.
    invoice(2, u"FATTIMM"_s, QDate(2026, 3, 3), 102,
            {{u"codpagamento"_s, 32}, {u"imp01"_s, money("50")}, {u"iva01"_s, u"4"_s}, {u"imp02"_s, money("200")},
             {u"iva02"_s, u"22"_s}, {u"spese"_s, money("5")}, {u"ivaspe"_s, u"10"_s}, {u"totale"_s, money("302,50")}});
    // A credit note of outside code 5: the site's name; negative total; VAT code 51.
    invoice(3, u"NCREDCLI"_s, QDate(2026, 3, 4), 103,
            {{u"numfa"_s, 1}, {u"codsede"_s, 1}, {u"codpagamento"_s, 7}, {u"imp01"_s, money("-40")},
             {u"iva01"_s, u"51"_s}, {u"totale"_s, money("-40")}});
    // Customer 999 is not on file: the invoice is left out and reported. A delivery note in the
    // same position is written with a blank code instead (note 2).
    invoice(4, u"FATTIMM"_s, QDate(2026, 3, 4), 999, {{u"imp01"_s, money("10")}, {u"iva01"_s, u"22"_s}});
    // A document type the journal doesn't take. It is passed over without an anomaly, unlike the
    // ones that are refused.
    invoice(5, u"FATTDIFF"_s, QDate(2026, 3, 5), 101, {{u"imp01"_s, money("10")}, {u"iva01"_s, u"22"_s}});
    // Three VAT codes, one more than the run accepts for a document.
    invoice(6, u"FATTIMM"_s, QDate(2026, 3, 5), 101,
            {{u"imp01"_s, money("10")}, {u"iva01"_s, u"22"_s}, {u"imp02"_s, money("10")}, {u"iva02"_s, u"4"_s},
             {u"imp03"_s, money("10")}, {u"iva03"_s, u"10"_s}});
    // 123456,78 is above the 99999,9999 that an amount can hold. Customer 104 is still exported,
    // but on the strength of invoice 10.
    invoice(7, u"FATTIMM"_s, QDate(2026, 3, 6), 104,
            {{u"imp01"_s, money("123456,78")}, {u"iva01"_s, u"22"_s}, {u"totale"_s, money("150617,27")}});
    // Belongs to company 2, so a request for company 1 must not pick it up.
    invoice(8, u"FATTIMM"_s, QDate(2026, 3, 6), 102, {{u"imp01"_s, money("10")}, {u"iva01"_s, u"22"_s}}, 2);
    // Outside March; it is the one invoice that the April run of twoRuns finds.
    invoice(9, u"FATTIMM"_s, QDate(2026, 4, 1), 104, {{u"imp01"_s, money("10")}, {u"iva01"_s, u"22"_s}});
    // No payment code, a VAT code the package does not know, a name that is cut.
    invoice(10, u"FATTIMM"_s, QDate(2026, 3, 10), 104,
            {{u"numfa"_s, 5}, {u"imp01"_s, money("10,005")}, {u"iva01"_s, u"99"_s}, {u"totale"_s, money("10,01")},
             {u"dsccliente"_s, QString(45, u'N')}});

    // No payment code: written as payment 12, but with the counter account for a note without one.
    note(1, u"DDTVEN"_s, QDate(2026, 3, 3), 102, {{u"totale"_s, money("61")}});
    note(2, u"DDTVEN"_s, QDate(2026, 3, 9), 998, {{u"totale"_s, money("12,5")}, {u"codpagamento"_s, 1}});
    note(3, u"DDTCONDEP"_s, QDate(2026, 3, 9), 102, {{u"totale"_s, money("7")}});
    // A delivery note whose total is zero is left out. Together with the other type above and the
    // April note below, this leaves two of the five.
    note(4, u"DDTVEN"_s, QDate(2026, 3, 9), 102, {{u"totale"_s, money("0")}});
    note(5, u"DDTVEN"_s, QDate(2026, 4, 9), 102, {{u"totale"_s, money("8")}});
}

void TestJournalExport::run()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    Request request = march();
    QList<qint64> counts;
    // Called during the run with a running count, first of journal lines and then of customers.
    // The repeated 11 checked below is invoice 7, which is reached but adds no lines; the four
    // delivery-note lines are not reported, so the count stops at 14 and not at 18.
    request.avanzamento = [&](qint64 n) { counts.append(n); };
    const Outcome o = esporta(db(), request);
    QVERIFY2(o.errore.isEmpty(), qPrintable(o.errore));
    // Journal lines after each document with a customer and two rates at most
    // (written or left out), then the customer records.
    QCOMPARE(counts, QList<qint64>({3, 8, 11, 11, 14, 1, 2, 3, 4}));
    // The documents written: invoices 1, 2 and 10 (4 has no customer, 6
    // three rates, 7 an amount out of field) and the credit note.
    QCOMPARE(o.fatture, 3);
    QCOMPARE(o.noteCredito, 1);
    QCOMPARE(o.ddt, 2);
    QCOMPARE(o.righe, 18);
    QCOMPARE(o.clienti, 4);
    // An anomaly doesn't always mean a document left out: invoice 2 is reported for the VAT code
    // of its charges and is written all the same.
    QCOMPARE(o.anomalie, u"FATTIMM NR. 2 con IVA spese di trasporto errata 10\r\n"
                         " IL CODICE CLIENTE 999 NON PRESENTE IN ARCHIVIO \r\n"
                         "FATTIMM NR. 6 non esportato: più di due aliquote IVA\r\n"
                         "FATTIMM NR. 7 non esportato: importo fuori formato\r\n"_s);

    const QStringList journal = fileLines(QDir(folder()).filePath(kJournalFile));
    QUILLMAR_COMPARE_GOLDEN(journal.join(u'\n') + u'\n', u"accounting/priman.txt"_s);
    // A new file is its owner's alone (fileModes).
    QVERIFY(!QFileInfo(QDir(folder()).filePath(kJournalFile)).permissions().testFlag(QFile::ReadOther));
    // Checked before the loop, which reads `lengths` and the journal by the same index.
    QCOMPARE(journal.size(), 18);
    // Customer 294, VAT 244, revenue 243, delivery-note lines 244.
    const QList<int> lengths{294, 244, 243, 294, 244, 244, 243, 243, 294, 244, 243, 294, 244, 243, 244, 244, 244, 244};
    // Within a document the customer line comes first, then the VAT lines, then the revenue lines.
    // Invoice 2 with its two rates gives 294, 244, 244, 243, 243 at places 3 to 7.
    for (int i = 0; i < journal.size(); ++i) QCOMPARE(journal.at(i).size(), lengths.at(i));
    // Record numbers: 000001, then 000004 after a three-line invoice.
    QCOMPARE(journal.at(0).left(6), u"000001"_s);
    QCOMPARE(journal.at(3).left(6), u"000004"_s);
    // The three lines of the first invoice share the document's part, record number included; what
    // differs begins at 183.
    for (int i = 0; i < 3; ++i) QCOMPARE(journal.at(i).left(182), journal.at(0).left(182));
    // Outside code 725 at 17-31 and at 189-195; outside code 5 written 05 with the site's name.
    QCOMPARE(journal.at(0).mid(16, 15), QString(12, u' ') + u"725"_s);
    QCOMPARE(journal.at(0).mid(188, 7), u"725    "_s);
    // The journal fills the outside code to two digits. The customers file doesn't: there a code 4
    // is a single digit (codcontaOfCustomersFile).
    QCOMPARE(journal.at(8).mid(16, 15), QString(13, u' ') + u"05"_s);
    QCOMPARE(journal.at(8).mid(67, 50).trimmed(), u"nc. 1 - FILIALE NORD"_s);
    QCOMPARE(journal.at(9).mid(218, 5), u"ASS74"_s);
    // Code 51 has percentage 0, so the tax is zero, but the VAT line is written because it still
    // has to carry the code and the taxable amount.
    QCOMPARE(journal.at(9).mid(206, 10), u"00000,0000"_s);
    // Payment 32 written 31, 7 written 07, none 00.
    QCOMPARE(journal.at(3).mid(186, 2), u"31"_s);
    QCOMPARE(journal.at(8).mid(186, 2), u"07"_s);
    QCOMPARE(journal.at(11).mid(186, 2), u"00"_s);
    // VAT code 99 is unknown to the package: the invoice is still written, with the five
    // characters of the code blank.
    QCOMPARE(journal.at(12).mid(218, 5), u"     "_s);
    // Delivery notes: the missing customer's fifteen blanks, payment 12 when none.
    QCOMPARE(journal.at(14).mid(182, 14), u"001012050120 G"_s);
    // Payment 12 was filled in for the note, yet the account is the one for no payment code; a
    // real code 12 would give 0106027. The account must be chosen from the stored value, before
    // the fallback.
    QCOMPARE(journal.at(15).mid(182, 14), u"0020120104023G"_s);
    QCOMPARE(journal.at(16).mid(16, 15), QString(15, u' '));
    QCOMPARE(journal.at(17).mid(182, 14), u"0020010106027G"_s);

    QUILLMAR_COMPARE_GOLDEN(fileLines(QDir(folder()).filePath(kCustomersFile)).join(u'\n') + u'\n',
                            u"accounting/clienti.txt"_s);
    // Marked once each; the customer of no exported document loses its old mark.
    QCOMPARE(value(u"SELECT COUNT(*) FROM clienti WHERE sel = 'X'"_s).toInt(), 4);
    // The cleared mark is a blank, not null, and the customer comes back as a text of one
    // character.
    QCOMPARE(value(u"SELECT sel FROM clienti WHERE codcliente = 106"_s).toString(), u" "_s);
}

void TestJournalExport::emptyPeriod()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    Request r = march();
    // A period of one day on which month() puts no document.
    r.dal = r.al = QDate(2026, 3, 31);
    const Outcome o = esporta(db(), r);
    QCOMPARE(o.righe, 0);
    QCOMPARE(o.clienti, 0);
    // Asked separately because QFileInfo::size() is 0 for a file that doesn't exist, too. A run
    // without documents must still leave an empty file in place of an older one.
    QVERIFY(QFile::exists(QDir(folder()).filePath(kJournalFile)));
    QCOMPARE(QFileInfo(QDir(folder()).filePath(kJournalFile)).size(), 0);
    QCOMPARE(QFileInfo(QDir(folder()).filePath(kCustomersFile)).size(), 0);
}

void TestJournalExport::twoRuns()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    QCOMPARE(esporta(db(), march()).clienti, 4);
    // The delivery notes are left out here because the April one belongs to customer 102, who
    // would otherwise be a second customer in the file.
    Request april = march(false);
    april.dal = QDate(2026, 4, 1);
    april.al = QDate(2026, 4, 30);
    const Outcome o = esporta(db(), april);
    // The first run marked four customers. One in the second file shows that the marks are set
    // afresh on each run and don't add up.
    QCOMPARE(o.clienti, 1);
    QCOMPARE(o.righe, 3);
    const QStringList customers = fileLines(QDir(folder()).filePath(kCustomersFile));
    QCOMPARE(customers.size(), 1);
    // Customer 104 has an outside code of 0, so the file shows its own code.
    QCOMPARE(customers.at(0).mid(1, 15), QString(12, u' ') + u"104"_s);
}

// Two workstations export at once, one March (customer 201), the other
// April (customer 202); the marks live in the customer table, shared by
// every company and workstation. April's run is inside its documents when
// March's runs whole: each customers file still lists its own run's
// customers alone, and the marks left are the last run's.
void TestJournalExport::twoWorkstationsExportAtOnce()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    customer(201, u"MARZO"_s, {{u"sel"_s, u" "_s}});
    customer(202, u"APRILE"_s, {{u"sel"_s, u" "_s}});
    invoice(1, u"FATTIMM"_s, QDate(2026, 3, 2), 201, {{u"imp01"_s, money("100")}, {u"iva01"_s, u"22"_s}});
    invoice(2, u"FATTIMM"_s, QDate(2026, 4, 2), 202, {{u"imp01"_s, money("100")}, {u"iva01"_s, u"22"_s}});
    // A folder of its own for April, so that neither run replaces the other's files and both can
    // be read at the end.
    const QString aprileCartella = inst_->paths().file(u"altra/fattureelettroniche"_s);
    Request aprile{1, 2026, QDate(2026, 4, 1), QDate(2026, 4, 30), false, aprileCartella};
    // A third connection, for watching: the other two are busy with the runs it has to look at.
    std::unique_ptr<Database> watcher = inst_->openAnother();
    std::atomic<bool> marzoFatto = false, inMezzo = false;
    Outcome marzo, april;
    // April waits inside its documents until March is done, or waits for it.
    aprile.avanzamento = [&](qint64) {
        // The exchange returns the old value, so the wait happens at the first progress call alone
        // and later calls pass straight through. It also tells the main thread that April is now
        // inside its documents.
        if (!inMezzo.exchange(true)) untilOneWaits(*watcher, [&] { return bool(marzoFatto); });
    };
    std::thread altra([&] {
        // Each run has its own connection, as two workstations would; on a shared one they would
        // also share a transaction and could not get in each other's way.
        std::unique_ptr<Database> own = inst_->openAnother();
        april = esporta(*own, aprile);
    });
    // March starts once April has reported progress. The wait is limited to 500 times 10 ms, about
    // five seconds, so an April run that fails early can't hang the test.
    for (int i = 0; i < 500 && !inMezzo; ++i) QThread::msleep(10);
    {
        std::unique_ptr<Database> own = inst_->openAnother();
        marzo = esporta(*own, march(false));
        // Set after the export has returned; it is the condition that lets April's callback go on.
        marzoFatto = true;
    }
    // The join comes before any check. `april` is written by the other thread and may be read
    // after it ends, and a check that failed earlier would return from the test with the thread
    // still running, which ends the program.
    altra.join();
    QVERIFY2(marzo.errore.isEmpty() && april.errore.isEmpty(), qPrintable(marzo.errore + april.errore));
    QCOMPARE(marzo.clienti, 1);
    QCOMPARE(april.clienti, 1);
    const QStringList clientiMarzo = fileLines(QDir(folder()).filePath(kCustomersFile));
    const QStringList clientiAprile = fileLines(QDir(aprileCartella).filePath(kCustomersFile));
    QCOMPARE(clientiMarzo.size(), 1);
    QCOMPARE(clientiAprile.size(), 1);
    QCOMPARE(clientiMarzo.at(0).mid(1, 15).trimmed(), u"201"_s);
    QCOMPARE(clientiAprile.at(0).mid(1, 15).trimmed(), u"202"_s);
    // One mark and not two: the later run has removed the other's.
    QCOMPARE(value(u"SELECT COUNT(*) FROM clienti WHERE sel = 'X'"_s).toInt(), 1);
}

void TestJournalExport::unwritableFolder()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    QVERIFY(QDir().mkpath(inst_->paths().base()));
    // A plain file with the folder's name makes creating the folder impossible for any account,
    // whereas permission bits would not stop an administrator.
    QFile blocker(folder());   // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome o = esporta(db(), march());
    QVERIFY(o.errore.contains(kJournalFile));
    QVERIFY(o.errore.startsWith(u"Impossibile scrivere il file "));
    // The marks stay as they were before the run.
    QCOMPARE(value(u"SELECT sel FROM clienti WHERE codcliente = 106"_s).toString(), u"X"_s);
    QCOMPARE(value(u"SELECT COUNT(*) FROM clienti WHERE sel = 'X'"_s).toInt(), 1);
}

// A new pair of files is readable by its owner alone, as every file the
// program makes; a pair it replaces keeps the mode it had, which the
// package may rely on to read it under another account.
void TestJournalExport::fileModes_data()
{
    QTest::addColumn<int>("earlier");   // the mode of an earlier run's files; 0: none
    QTest::addColumn<int>("expected");
    // With no earlier files the pair must be readable and writable by its owner and closed to
    // everyone else.
    QTest::newRow("new pair") << 0 << 0600;
    QTest::newRow("replaced pair readable by all") << 0644 << 0644;
    QTest::newRow("replaced pair readable by the group") << 0640 << 0640;
}

void TestJournalExport::fileModes()
{
    QFETCH(int, earlier);
    QFETCH(int, expected);
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    const QDir dir(folder());
    QVERIFY(QDir().mkpath(folder()));
    // Qt's bits for a Unix mode: the owner's twice (as owner and as user).
    const auto qtMode = [](int mode) {
        QFile::Permissions p;
        if (mode & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
        if (mode & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
        if (mode & 0040) p |= QFile::ReadGroup;
        if (mode & 0020) p |= QFile::WriteGroup;
        if (mode & 0004) p |= QFile::ReadOther;
        if (mode & 0002) p |= QFile::WriteOther;
        return p;
    };
    for (const QString& name : {kJournalFile, kCustomersFile}) {
        // In the "new pair" row no files are prepared, so the run creates both.
        if (earlier == 0) continue;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PRECEDENTE\r\n");
        f.close();
        // Set after the file is made because the process's umask may take bits away at creation.
        QVERIFY(f.setPermissions(qtMode(earlier)));
    }
    const Outcome o = esporta(db(), march());
    QVERIFY2(o.errore.isEmpty(), qPrintable(o.errore));
    for (const QString& name : {kJournalFile, kCustomersFile}) {
        // Shows that the content was really replaced; the mode would also match if the run had
        // left the old files alone.
        QVERIFY(fileLines(dir.filePath(name)).value(0) != u"PRECEDENTE"_s);
        QCOMPARE(QFileInfo(dir.filePath(name)).permissions(), qtMode(expected));
    }
}

// The two files are written aside and put in place together: when either
// cannot take its place, both stay as the earlier run left them (or absent),
// no file of the run is left behind, and the marks are rolled back.
void TestJournalExport::filesPutInPlaceTogether_data()
{
    QTest::addColumn<QString>("blocked");   // the file a folder stands in place of
    QTest::addColumn<bool>("earlier");      // an earlier run's files are there
    for (const QString& f : {kJournalFile, kCustomersFile}) {
        QTest::addRow("%s, earlier files", qPrintable(f)) << f << true;
        QTest::addRow("%s, first run", qPrintable(f)) << f << false;
    }
}

void TestJournalExport::filesPutInPlaceTogether()
{
    QFETCH(QString, blocked);
    QFETCH(bool, earlier);
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    month();
    const QDir dir(folder());
    QVERIFY(QDir().mkpath(folder()));
    const QString other = blocked == kJournalFile ? kCustomersFile : kJournalFile;
    // A file can't be renamed over a folder, so writing goes well and the failure comes at the
    // last step, when the files take their places.
    QVERIFY(dir.mkdir(blocked));
    if (earlier) {
        // The file is closed by its destructor at the end of this block, so its text is on disk
        // before the run starts.
        QFile f(dir.filePath(other));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PRECEDENTE\r\n");
    }
    const Outcome o = esporta(db(), march());
    // The message must name the file that was blocked, whichever of the two it is, with the
    // platform's own separators.
    QCOMPARE(o.errore, u"Impossibile scrivere il file "_s + QDir::toNativeSeparators(dir.filePath(blocked)));
    if (earlier)
        QCOMPARE(fileLines(dir.filePath(other)), QStringList{u"PRECEDENTE"_s});
    else
        QVERIFY(!QFile::exists(dir.filePath(other)));
    // Hidden entries are listed as well, so a temporary file left under a name with a leading dot
    // would be found.
    QStringList left = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected{blocked};
    if (earlier) expected.append(other);
    expected.sort();
    QCOMPARE(left, expected);
    // The one mark is the one customer 106 had before the run; those set for March's customers are
    // gone.
    QCOMPARE(value(u"SELECT COUNT(*) FROM clienti WHERE sel = 'X'"_s).toInt(), 1);
    QCOMPARE(value(u"SELECT sel FROM clienti WHERE codcliente = 106"_s).toString(), u"X"_s);
}

void TestJournalExport::codcontaOfCustomersFile()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(1, u"A"_s, {{u"sel"_s, u"X"_s}});
    customer(2, u"B"_s, {{u"sel"_s, u"X"_s}, {u"codconta"_s, 0}});
    customer(3, u"C"_s, {{u"sel"_s, u"X"_s}, {u"codconta"_s, 4}});
    // Not marked, so neither this customer nor its code 9 may appear in the file.
    customer(4, u"D"_s, {{u"sel"_s, u" "_s}, {u"codconta"_s, 9}});
    // Builds the file from the marks as they stand in the table, without a period or documents,
    // and returns the bytes and the number of customers.
    const CustomersFile f = esporta_clienti(db());
    QCOMPARE(f.count, 3);
    // The bytes end with CR LF, so the split leaves an empty last piece, which is skipped.
    const QStringList lines = fromWindows1252(f.bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // No outside code gives the customer's own 1, and a zero gives 2; the third customer is
    // written under its outside code 4.
    QCOMPARE(lines.at(0).mid(1, 15).trimmed(), u"1"_s);
    QCOMPARE(lines.at(1).mid(1, 15).trimmed(), u"2"_s);
    QCOMPARE(lines.at(2).mid(1, 15).trimmed(), u"4"_s);
    for (const QString& l : lines) QCOMPARE(l.size(), 200);
}

void TestJournalExport::siteNotFound()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(103, u"LIBRERIA CENTRALE"_s, {{u"codconta"_s, 5}});
    // Site 1 exists with a blank name, and invoice 1 below asks for site 2, which doesn't exist.
    // These are two ways of having no site name to write.
    insertRow(db(), u"sedi"_s, {{u"codcliente"_s, 103}, {u"codsed"_s, 1}, {u"desede"_s, u" "_s}});
    invoice(1, u"FATTIMM"_s, QDate(2026, 3, 2), 103, {{u"codsede"_s, 2}, {u"imp01"_s, money("1")}, {u"iva01"_s, u"22"_s}});
    invoice(2, u"FATTIMM"_s, QDate(2026, 3, 3), 103, {{u"codsede"_s, 1}, {u"imp01"_s, money("1")}, {u"iva01"_s, u"22"_s}});
    QVERIFY(esporta(db(), march(false)).errore.isEmpty());
    const QStringList journal = fileLines(QDir(folder()).filePath(kJournalFile));
    // Three lines for each invoice, so the second one's customer line is at place 3.
    QCOMPARE(journal.size(), 6);
    // No such site, and a site whose name is blank: the document's customer name.
    QCOMPARE(journal.at(0).mid(67, 50).trimmed(), u"ft. 1 - DOC CLIENTE 103"_s);
    QCOMPARE(journal.at(3).mid(67, 50).trimmed(), u"ft. 2 - DOC CLIENTE 103"_s);
}

void TestJournalExport::windows1252()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(1, u"PERCHÉ €"_s, {{u"sel"_s, u"X"_s}});
    const QByteArray bytes = esporta_clienti(db()).bytes;
    // The name starts at byte 16, position 17. É is C9 and the euro sign 80, a byte that Latin-1
    // does not give to that sign, so the two encodings can't be mistaken for each other.
    QCOMPARE(bytes.mid(16, 8), QByteArray("PERCH\xC9 \x80"));
    // 200 characters and the CR LF, one byte each. In UTF-8 the É would take two bytes and the
    // euro sign three, and the fixed positions after them would move.
    QCOMPARE(bytes.size(), 202);
    QVERIFY(bytes.endsWith("\r\n"));
}

// --- Head office ---------------------------------------------------------------------

void TestJournalExport::headOfficeRecords()
{
    Accounting::HeadOffice::Customer c;
    c.code = 725;
    c.dsccliente = QString(45, u'N');
    c.indirizzo = QString(35, u'A');
    const QString r = Accounting::HeadOffice::customerRecord(c);
    QCOMPARE(r.size(), 897);
    // Here the code is left-aligned in twenty characters from position 3, where the package's own
    // record has it right-aligned in fifteen.
    QCOMPARE(r.left(22), u"CN725"_s + QString(17, u' '));
    // 45 letters are cut to 40, and a blank follows before the next field.
    QCOMPARE(r.mid(22, 41), QString(40, u'N') + u' ');
    QCOMPARE(r.mid(102, 36), QString(35, u'A') + u' ');
    QCOMPARE(r.mid(263, 10), u"NM00000000"_s);
    QCOMPARE(r.mid(333, 20), u"010401"_s + QString(14, u' '));
    QCOMPARE(r.mid(509, 5), u"NNNNN"_s);

    Accounting::HeadOffice::JournalRow row{42, QDate(2026, 3, 15), 5, eur("12,5"), {}};
    const QString j = *Accounting::HeadOffice::journalRecord(row);
    QCOMPARE(j.size(), 400);
    // The number 42 is filled to five digits at 6-10 and the sub-account 5 to four digits at
    // 21-24. The amounts use the same ten characters as the journal for the package, and the
    // absent credit is written as zero.
    QCOMPARE(j.left(50), u"    100042" "15/03/2026" "0005      " "00012,5000" "00000,0000"_s);
    row.sottoco = 123456;
    row.codpnota = 1234567;
    const QString k = *Accounting::HeadOffice::journalRecord(row);
    QCOMPARE(k.size(), 400);
    // A number of seven digits keeps its first five, so 1234567 is written as 12345.
    QCOMPARE(k.mid(5, 5), u"12345"_s);
    // A sub-account longer than four digits is not cut: 123456 takes six, and the amounts after it
    // start two places later, at 33 instead of 31. The line still ends at 400.
    QCOMPARE(k.mid(20, 12), u"123456      "_s);
    QCOMPARE(k.mid(32, 10), u"00012,5000"_s);
    row.importoa = eur("100000");
    // An amount over the ten characters gives no record at all, as a cut figure would pass for a
    // valid one.
    QVERIFY(!Accounting::HeadOffice::journalRecord(row));
}

void TestJournalExport::headOfficeCustomers()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(5, u"CLIENTE ATTIVO"_s, {{u"stato"_s, u"A"_s}, {u"cap"_s, u"00100"_s}, {u"provincia"_s, u"RM"_s},
                                      {u"telefono1"_s, u"06 1"_s}, {u"telefono2"_s, u"06 2"_s}, {u"fax"_s, u"06 3"_s},
                                      {u"codfis"_s, u"RSSMRA80A01H501U"_s}});
    // Left out because of its state S. A customer whose state is null or empty, like the two
    // below, is written along with the active one.
    customer(6, u"CLIENTE SOSPESO"_s, {{u"stato"_s, u"S"_s}});
    customer(7, u"CLIENTE SENZA STATO"_s, {{u"codconta"_s, 725}});
    customer(8, u"CONTA ZERO"_s, {{u"codconta"_s, 0}, {u"stato"_s, u""_s}});
    const QString folder = inst_->paths().file(u"kv"_s);
    const Accounting::HeadOffice::Outcome o = Accounting::HeadOffice::esportaClienti(db(), folder);
    QVERIFY2(o.errore.isEmpty(), qPrintable(o.errore));
    QCOMPARE(o.written, 3);
    const QStringList lines = fileLines(QDir(folder).filePath(Accounting::HeadOffice::kCustomersFile));
    QUILLMAR_COMPARE_GOLDEN(lines.join(u'\n') + u'\n', u"accounting/adclifor.txt"_s);
    QCOMPARE(lines.size(), 3);
    for (const QString& l : lines) QCOMPARE(l.size(), 897);
    QCOMPARE(lines.at(0).mid(2, 20), u"5"_s + QString(19, u' '));
    QCOMPARE(lines.at(1).mid(2, 20), u"725"_s + QString(17, u' '));
    // An outside code of 0 counts as none, as in the package's customers file.
    QCOMPARE(lines.at(2).mid(2, 20), u"8"_s + QString(19, u' '));
}

void TestJournalExport::headOfficeJournal()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(5, u"CINQUE"_s);
    customer(123456, u"SEI CIFRE"_s);
    // The customers' sub-accounts of the charts (12/10) and the cash
    // accounts 12/30/5 and 12/30/1 sharing customer codes.
    subAccount(1, 12, 10, 5, "C");
    // Company 2 has customer 123456 in its chart. Company 3 gets no sub-accounts, so its row below
    // has nothing to match.
    subAccount(2, 12, 10, 123456, "C");
    subAccount(1, 12, 30, 5, "E");
    subAccount(1, 12, 30, 1, "E");
    customer(1, u"UNO"_s);
    // Inserts one ledger row, with debit before credit. `sottoco` is a QVariant so that a row
    // without a sub-account can pass a null.
    const auto row = [&](int company, QDate date, int number, int nriga, int g, int c, const QVariant& sottoco,
                         const char* d, const char* a) {
        insertRow(db(), u"pnota"_s,
                  {{u"codutente"_s, company}, {u"tipoiva"_s, u" "_s}, {u"datare"_s, date}, {u"codpnota"_s, number},
                   {u"nriga"_s, nriga}, {u"gruppo"_s, g}, {u"conto"_s, c}, {u"sottoco"_s, sottoco},
                   {u"importod"_s, money(d)}, {u"importoa"_s, money(a)}});
    };
    row(1, QDate(2026, 3, 15), 42, 1, 12, 10, 5, "12,5", "0");
    row(1, QDate(2026, 3, 15), 42, 2, 12, 10, 777, "0", "12,5");      // not a customer
    row(1, QDate(2026, 3, 15), 42, 3, 0, 0, QVariant(), "0", "1");    // no sub-account
    row(1, QDate(2026, 3, 15), 44, 1, 12, 30, 5, "3", "0");           // cash: not the customer's
    row(1, QDate(2026, 3, 15), 44, 2, 12, 30, 1, "0", "3");           // the cash-closing's cash row
    row(3, QDate(2026, 3, 15), 1, 1, 12, 10, 5, "7", "0");            // a company whose chart has no customer 5
    // The year plays no part in the choice: this row of 2024 is written. 99999,99 is within what
    // an amount can hold, and -9999,99 in the next row is close to the lower limit.
    row(2, QDate(2024, 1, 9), 1234567, 1, 12, 10, 123456, "0", "99999,99");
    row(1, QDate(2026, 3, 16), 43, 1, 12, 10, 5, "-9999,99", "0");
    const QString folder = inst_->paths().file(u"kv"_s);
    QList<int> progress;
    const Accounting::HeadOffice::Outcome o = Accounting::HeadOffice::trx_cli(db(), folder, [&](int v) { progress.append(v); });
    QVERIFY2(o.errore.isEmpty(), qPrintable(o.errore));
    QCOMPARE(o.written, 3);
    QVERIFY(!o.empty);
    // The progress runs to 1100 over the rows written. With three rows the steps are 1100/3,
    // 2200/3 and 1100, rounded to 367, 733 and 1100.
    QCOMPARE(progress, QList<int>({367, 733, 1100}));
    const QStringList lines = fileLines(QDir(folder).filePath(Accounting::HeadOffice::kJournalFile));
    QUILLMAR_COMPARE_GOLDEN(lines.join(u'\n') + u'\n', u"accounting/adprinot.txt"_s);
    QCOMPARE(lines.size(), 3);
    for (const QString& l : lines) QCOMPARE(l.size(), 400);
    QCOMPARE(lines.at(0).mid(5, 5), u"00042"_s);
    QCOMPARE(lines.at(0).mid(20, 4), u"0005"_s);
    // The row of 2024 comes last although its date is the earliest, so the file is not in plain
    // date order.
    QCOMPARE(lines.at(2).mid(20, 12), u"123456      "_s);
}

// A row whose amount does not fit its ten characters refuses the run by its
// registration and row: the earlier file stays, nothing of this run is kept.
void TestJournalExport::headOfficeRowOutOfField_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("shown");
    // The last column is the amount as the message shows it, with points between the thousands and
    // two decimals.
    QTest::newRow("debit 100.000") << u"100000"_s << u"0"_s << u"100.000,00"_s;
    QTest::newRow("credit 123.456,78") << u"0"_s << u"123456,78"_s << u"123.456,78"_s;
    QTest::newRow("debit -10.000") << u"-10000"_s << u"0"_s << u"-10.000,00"_s;
}

void TestJournalExport::headOfficeRowOutOfField()
{
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(QString, shown);
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(5, u"CINQUE"_s);
    subAccount(1, 12, 10, 5, "C");
    const auto row = [&](int number, int nriga, const QString& d, const QString& a) {
        insertRow(db(), u"pnota"_s,
                  {{u"codutente"_s, 1}, {u"tipoiva"_s, u" "_s}, {u"datare"_s, QDate(2026, 3, 16)}, {u"codpnota"_s, number},
                   {u"nriga"_s, nriga}, {u"gruppo"_s, 12}, {u"conto"_s, 10}, {u"sottoco"_s, 5},
                   {u"importod"_s, QVariant::fromValue(*Currency::parse(d))},
                   {u"importoa"_s, QVariant::fromValue(*Currency::parse(a))}});
    };
    // The rows before and after the bad one both fit, so the checks below show that one row
    // refuses the whole file and is not just skipped.
    row(42, 1, u"12,5"_s, u"0"_s);
    row(43, 2, debit, credit);
    row(44, 1, u"0"_s, u"99999,99"_s);
    const QString folder = inst_->paths().file(u"kv"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile earlier(QDir(folder).filePath(Accounting::HeadOffice::kJournalFile));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // Stands for the file of an earlier run; finding it unchanged at the end shows that the
    // refusal came before anything was replaced.
    earlier.write("PRECEDENTE\r\n");
    earlier.close();
    const Accounting::HeadOffice::Outcome o = Accounting::HeadOffice::trx_cli(db(), folder);
    // The message has to lead the user to the row, so it gives the number, date, row, company and
    // customer as well as the amount.
    QCOMPARE(o.errore, u"ATTENZIONE !!! Il movimento n. 43 del 16/03/2026, riga 2 (società 1, cliente 5) ha un importo "
                       "fuori formato ("_s + shown + u"): il file non è stato preparato"_s);
    QCOMPARE(o.written, 0);
    QCOMPARE(fileLines(earlier.fileName()), QStringList{u"PRECEDENTE"_s});
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{Accounting::HeadOffice::kJournalFile});
}

void TestJournalExport::headOfficeEmptyJournal()
{
    if (!start()) QSKIP(qPrintable(inst_->skipReason()));
    customer(5, u"CINQUE"_s);
    const QString folder = inst_->paths().file(u"kv"_s);
    const Accounting::HeadOffice::Outcome o = Accounting::HeadOffice::trx_cli(db(), folder);
    // With no rows to send the run sets `empty` and writes 0 rows; in headOfficeJournal, where
    // three rows are written, the flag stays false.
    QVERIFY(o.empty);
    QCOMPARE(o.written, 0);
    QCOMPARE(QFileInfo(QDir(folder).filePath(Accounting::HeadOffice::kJournalFile)).size(), 0);
}

// Gives the test a main() with a QCoreApplication, so it runs without a display. The include after
// it brings in the meta-object code that Q_OBJECT needs when the class is declared in a source
// file.
QTEST_GUILESS_MAIN(TestJournalExport)
#include "tst_journalexport.moc"
