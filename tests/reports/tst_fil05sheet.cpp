// The workbook of the sales by title and customer search, read back with
// openpyxl: one row per customer of a title (a customer whose quantities
// add up to 0 included), the title's row (not under "Solo editoria" for a
// code blank in characters 5 to 10), titles broken on the code's first 12
// characters, the final totals as the sums of the customer rows, numbers as
// numbers and codes as text, the opener called once.

#include "app/schema.h"
#include "core/currency.h"
#include "db/query.h"
#include "golden.h"
#include "reports/fil05sheet.h"
#include "testinstallation.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {

const QString kQui = u"POSTO1"_s;
// The only code with a row in articoli, so author and faculty appear just in title rows that carry
// this code.
const QString kEd1 = u"9788800000011"_s;

// "code;description;customer;name;quantity;value;price;discount"
void insert(Database& db, const QString& postazione, const QString& spec)
{
    // The spec must have eight fields and four amounts that parse, since the parts are read by
    // index and the parsed values used directly. Decimals take a comma: "18,5" is stored as the
    // units of 18.5.
    const QStringList f = spec.split(u';');
    insertRow(db, u"stati01"_s,
              {{u"postazione"_s, postazione}, {u"codcom"_s, 0}, {u"codart"_s, f[0]}, {u"desart"_s, f[1]},
               {u"cliente"_s, f[2].toInt()}, {u"dsccliente"_s, f[3]},
               {u"qua"_s, Currency::parse(f[4])->units()}, {u"valven"_s, Currency::parse(f[5])->units()},
               {u"przven"_s, Currency::parse(f[6])->units()}, {u"ricarica"_s, Currency::parse(f[7])->units()}});
}

// Only lengthens: text that already has n characters or more comes back whole.
QString pad(const QString& s, int n)
{
    return s.leftJustified(n, u' ');
}

} // namespace

// The tests write rows straight into stati01, without running a search, then call exce and read
// the saved workbook back through dump. The layout is thus checked apart from the selection, and
// the input is exactly what a test inserts.
class TestFil05Sheet : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;

    // Returns one string for each line the script prints, such as "5|B=sTOTALI FINALI
    // ------>|F=n2|K=n20": the row number, then the filled cells, with n before a number and s
    // before a text. If the script fails or takes over a minute, the single string returned makes
    // the caller's comparison fail, and the script's error output goes to the log.
    QStringList dump(const QString& file)
    {
        QProcess p;
        p.start(u"/usr/bin/python3"_s, {fixturePath(u"../reports/sheetdump.py"_s), file, u"Foglio1"_s});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning() << p.readAllStandardError();
            return {u"openpyxl failed"_s};
        }
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        // Stored padded to 15 characters while the rows in stati01 carry 13, so the lookup of
        // author and faculty has to allow for the blanks.
        insertRow(inst_->db(), u"articoli"_s,
                  {{u"codart"_s, pad(kEd1, 15)}, {u"desart"_s, u"LIBRO"_s}, {u"autore"_s, u"MANZONI"_s},
                   {u"facolta"_s, u"LETTERE"_s}});
    }
    void cleanup() { inst_.reset(); }

    void rows_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("soloEditoria");
        QTest::addColumn<QStringList>("expected");
        const QString head1 = u"1|A=sSTATISTICHE VENDITE DAL  01/01/2026 AL  15/06/2026"_s;
        const QString head2 = u"2|A=sCODICE|B=sDESCRIZIONE|C=sAUTORE|D=sFACOLTA|E=sADOTTATO|F=sQUANTITA|G=sPREZZO_CO|"
                              "H=sSCONTO|I=sVEN_CLIENTE|J=sDESCRIZIONE CLIENTE|K=sTOT_VEND_ART"_s;
        // Builds the expected customer row: quantity, price, discount, value and name in columns F
        // to J. Numbers are written with a decimal point, as in 9.25, though the input specs use a
        // comma.
        const auto cust = [](int r, const QString& q, const QString& p, const QString& s, const QString& v,
                             const QString& name) {
            return u"%1|F=n%2|G=n%3|H=n%4|I=n%5|J=s%6#45"_s.arg(r).arg(q, p, s, v, name);
        };
        // Builds the expected title row. autfac brings its own closing bar, so an empty string
        // leaves out columns C and D together for a code that articoli doesn't hold. The suffix is
        // #15 for 13-digit and four-character codes alike.
        const auto title = [](int r, const QString& code, const QString& des, const QString& autfac, const QString& q,
                              const QString& v) {
            return u"%1|A=s%2#15|B=s%3|%4F=n%5|K=n%6"_s.arg(r).arg(code, des, autfac, q, v);
        };
        const QString mf = u"C=sMANZONI|D=sLETTERE|"_s;
        QTest::newRow("one row") << QStringList{kEd1 + u";LIBRO;5;ROSSI;2;20;10;0"_s} << true
                                 << QStringList{head1, head2, cust(3, u"2"_s, u"10"_s, u"0"_s, u"20"_s, u"ROSSI"_s),
                                                title(4, kEd1, u"LIBRO"_s, mf, u"2"_s, u"20"_s),
                                                u"5|B=sTOTALI FINALI ------>|F=n2|K=n20"_s};
        // ROSSI's two lines become one row: quantity 1 + 2 = 3 and value 10 + 18.5 = 28.5, while
        // price 9.25 and discount 7.5 are those of the second line, neither summed nor averaged.
        // With BIANCHI's 3 and 30 the title reaches 6 and 58.5.
        QTest::newRow("customers 5 and 7")
            << QStringList{kEd1 + u";LIBRO;5;ROSSI;1;10;10;0"_s, kEd1 + u";LIBRO;5;ROSSI;2;18,5;9,25;7,5"_s,
                           kEd1 + u";LIBRO;7;BIANCHI;3;30;10;0"_s}
            << true
            << QStringList{head1, head2, cust(3, u"3"_s, u"9.25"_s, u"7.5"_s, u"28.5"_s, u"ROSSI"_s),
                           cust(4, u"3"_s, u"10"_s, u"0"_s, u"30"_s, u"BIANCHI"_s),
                           title(5, kEd1, u"LIBRO"_s, mf, u"6"_s, u"58.5"_s),
                           u"6|B=sTOTALI FINALI ------>|F=n6|K=n58.5"_s};
        // BIANCHI's 1 and -1 cancel out, yet the row stays, with quantity and value 0, and still
        // shows the price of 10. The title's totals are ROSSI's 2 and 20.
        QTest::newRow("zero-quantity last customer")
            << QStringList{kEd1 + u";LIBRO;5;ROSSI;2;20;10;0"_s, kEd1 + u";LIBRO;7;BIANCHI;1;10;10;0"_s,
                           kEd1 + u";LIBRO;7;BIANCHI;-1;-10;10;0"_s}
            << true
            << QStringList{head1, head2, cust(3, u"2"_s, u"10"_s, u"0"_s, u"20"_s, u"ROSSI"_s),
                           cust(4, u"0"_s, u"10"_s, u"0"_s, u"0"_s, u"BIANCHI"_s),
                           title(5, kEd1, u"LIBRO"_s, mf, u"2"_s, u"20"_s),
                           u"6|B=sTOTALI FINALI ------>|F=n2|K=n20"_s};
        QTest::newRow("zero-sum customer, then another")
            << QStringList{kEd1 + u";LIBRO;5;ROSSI;1;10;10;0"_s, kEd1 + u";LIBRO;5;ROSSI;-1;-10;10;0"_s,
                           kEd1 + u";LIBRO;7;BIANCHI;4;40;10;0"_s}
            << true
            << QStringList{head1, head2, cust(3, u"0"_s, u"10"_s, u"0"_s, u"0"_s, u"ROSSI"_s),
                           cust(4, u"4"_s, u"10"_s, u"0"_s, u"40"_s, u"BIANCHI"_s),
                           title(5, kEd1, u"LIBRO"_s, mf, u"4"_s, u"40"_s),
                           u"6|B=sTOTALI FINALI ------>|F=n4|K=n40"_s};
        // The two codes differ only in the 13th character, so they share one customer row and one
        // title row. The title row shows the second code and description, and no author, because
        // articoli holds only the first code.
        QTest::newRow("same first 12 characters: one title")
            << QStringList{u"9788800000011;LIBRO;5;ROSSI;1;10;10;0"_s, u"9788800000012;LIBRO BIS;5;ROSSI;1;10;10;0"_s}
            << true
            << QStringList{head1, head2, cust(3, u"2"_s, u"10"_s, u"0"_s, u"20"_s, u"ROSSI"_s),
                           title(4, u"9788800000012"_s, u"LIBRO BIS"_s, QString(), u"2"_s, u"20"_s),
                           u"5|B=sTOTALI FINALI ------>|F=n2|K=n20"_s};
        // Description and customer are the same in both lines, so the code alone must break the
        // title and the customer's sums. The final totals add up both: 1 + 2 = 3 copies and 10 +
        // 30 = 40.
        QTest::newRow("two titles, one customer across them")
            << QStringList{u"1111111111111;UNO;5;ROSSI;1;10;10;0"_s, u"2222222222222;UNO;5;ROSSI;2;30;15;0"_s}
            << true
            << QStringList{head1, head2, cust(3, u"1"_s, u"10"_s, u"0"_s, u"10"_s, u"ROSSI"_s),
                           title(4, u"1111111111111"_s, u"UNO"_s, QString(), u"1"_s, u"10"_s),
                           cust(5, u"2"_s, u"15"_s, u"0"_s, u"30"_s, u"ROSSI"_s),
                           title(6, u"2222222222222"_s, u"UNO"_s, QString(), u"2"_s, u"30"_s),
                           u"7|B=sTOTALI FINALI ------>|F=n3|K=n40"_s};
        // Only the title row goes: the customer row stays and its amounts still enter the final
        // totals. The next case has the same input with the switch off and gets one row more.
        QTest::newRow("solo editoria, a four-character code: no title row")
            << QStringList{u"1234;CARTOLERIA;5;ROSSI;1;10;10;0"_s} << true
            << QStringList{head1, head2, cust(3, u"1"_s, u"10"_s, u"0"_s, u"10"_s, u"ROSSI"_s),
                           u"4|B=sTOTALI FINALI ------>|F=n1|K=n10"_s};
        QTest::newRow("totale, a four-character code: its title row")
            << QStringList{u"1234;CARTOLERIA;5;ROSSI;1;10;10;0"_s} << false
            << QStringList{head1, head2, cust(3, u"1"_s, u"10"_s, u"0"_s, u"10"_s, u"ROSSI"_s),
                           title(4, u"1234"_s, u"CARTOLERIA"_s, QString(), u"1"_s, u"10"_s),
                           u"5|B=sTOTALI FINALI ------>|F=n1|K=n10"_s};
    }
    void rows()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, soloEditoria);
        QFETCH(QStringList, expected);
        for (const QString& r : rows) insert(inst_->db(), kQui, r);
        // Another workstation's 100 copies, worth 1000, would upset the rows and the totals if the
        // export didn't keep to its own.
        insert(inst_->db(), u"ALTRO"_s, u"9999999999999;ALTRUI;9;VERDI;100;1000;10;0"_s);
        int opened = 0;
        QString openedFile;
        const QString file = inst_->paths().file(kFileVendite);
        const EsitoFoglio e = exce(inst_->db(), kQui, file, u"01/01/2026"_s, u"15/06/2026"_s, soloEditoria,
                                   [&](const QString& f) { ++opened; openedFile = f; });
        QVERIFY(!e.errore);
        QVERIFY(e.file.endsWith(u"/kv/vendite.xlsx"_s));
        QCOMPARE(opened, 1);
        QCOMPARE(openedFile, e.file);
        // The count covers the whole sheet, with the two heading rows, the title rows and the
        // totals.
        QCOMPARE(e.righe, qint64(expected.size()));
        QCOMPARE(dump(e.file), expected);
    }

    void emptyDatesAndFreshFile()
    {
        const QString file = inst_->paths().file(kFileVendite);
        insert(inst_->db(), kQui, kEd1 + u";LIBRO;5;ROSSI;1;10;10;0"_s);
        insert(inst_->db(), kQui, kEd1 + u";LIBRO;6;NERI;1;10;10;0"_s);
        QVERIFY(!exce(inst_->db(), kQui, file, u""_s, u""_s, true).errore);
        // Two headings, two customers, one title and the totals make six rows. The second export,
        // with one customer less, must come to five.
        QCOMPARE(dump(SheetWriter_xlsx(file)).size(), 6);
        // A second export with fewer rows leaves nothing of the first.
        run(inst_->db(), u"DELETE FROM stati01 WHERE cliente = 6"_s);
        const EsitoFoglio e = exce(inst_->db(), kQui, file, u""_s, u""_s, true);
        const QStringList d = dump(e.file);
        // Both dates are empty but the blanks around them stay: 23 characters up to DAL, three
        // blanks, AL and two more blanks make 30, the number after the #.
        QCOMPARE(d.first(), u"1|A=sSTATISTICHE VENDITE DAL   AL#30"_s);
        QCOMPARE(d.size(), 5);
    }

    void folderNotWritable()
    {
        insert(inst_->db(), kQui, kEd1 + u";LIBRO;5;ROSSI;1;10;10;0"_s);
        int opened = 0;
        // A folder standing where the file should be: the file cannot be written.
        const QString file = inst_->paths().file(u"kv/vendite.xls"_s);
        // The directory takes the name with the added x, because that is the path the export
        // writes to.
        QDir().mkpath(file + u"x"_s);
        const EsitoFoglio e = exce(inst_->db(), kQui, file, u""_s, u""_s, true, [&](const QString&) { ++opened; });
        QVERIFY(e.errore);
        // Only the beginning is compared, so the message may go on with further detail. The opener
        // must not be called for a file that wasn't written.
        QVERIFY(e.errore->startsWith(kFileNonScritto));
        QCOMPARE(opened, 0);
    }

private:
    // Gives the path the export really writes: the name passed to exce with an x added, so
    // vendite.xls becomes vendite.xlsx.
    static QString SheetWriter_xlsx(const QString& f) { return f + u"x"_s; }
};

// Runs without a GUI application; the workbook is checked by the Python script, so no spreadsheet
// program is opened.
QTEST_GUILESS_MAIN(TestFil05Sheet)
#include "tst_fil05sheet.moc"
