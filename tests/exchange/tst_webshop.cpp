// The web-shop product file and the contacts file, byte for byte against
// golden files; which titles each selection writes and which marks it clears;
// an unwritable file that keeps every mark, a title changed while the file is
// written that keeps its own; the cover pictures taken over from the incoming
// folder (never over a cover given meanwhile) and the covers copied from the
// transfer database.

#include "app/schema.h"
#include "core/textconv.h"
#include "db/query.h"
#include "exchange/webshop.h"
#include "golden.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Exchange::WebShop;

namespace {

// Passed to the functions as the current date, so the expected files and dates don't depend on the
// day the tests run.
const QDate kOggi(2026, 3, 7);
const QString kSito = u"https://libreria.example.it"_s;

QByteArray readAll(const QString& file)
{
    QFile f(file);
    // A missing file gives a text of its own and not an empty array. emptySelection and
    // contactsFile expect a file of no bytes, and that comparison would otherwise pass with no
    // file at all.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The header as written, then the lines sorted: the engines return rows in
// their own order.
QByteArray sortedLines(const QByteArray& file)
{
    QList<QByteArray> lines = file.split('\n');
    // A file that ends in a line feed leaves one empty piece after the split. It has to go before
    // the sort, or it would come out as an empty line right after the header. The carriage returns
    // stay at the ends of the lines, so they are still compared.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return {};
    const QByteArray head = lines.takeFirst();
    std::sort(lines.begin(), lines.end());
    QByteArray out = head + '\n';
    for (const QByteArray& l : lines) out += l + '\n';
    return out;
}

// Byte-exact golden file (QUILLMAR_UPDATE_GOLDENS=1 writes it).
void compareBytes(const QByteArray& actual, const QString& relative)
{
    const QString path = fixturePath(relative);
    // In this mode the file is written and nothing is compared, so such a run says nothing about
    // the output. The variable has to be unset again for a real check.
    if (qEnvironmentVariableIntValue("QUILLMAR_UPDATE_GOLDENS") == 1) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    const QByteArray expected = readAll(path);
    if (actual != expected) {
        // The failure message names only the file, so the whole output is printed first as
        // Latin-1, in which each byte has a character.
        qWarning().noquote() << "actual:\n" << QString::fromLatin1(actual);
        QFAIL(qPrintable(u"differs from "_s + relative));
    }
}

// A picture (or any file) with these bytes.
void put(const QString& file, const QByteArray& body)
{
    QFile f(file);
    // QVERIFY in a helper returns from the helper only: the calling test goes on, though it is
    // already marked as failed. The file is closed when f goes out of scope, so the bytes are on
    // disk before the next step.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
}

} // namespace

// The tests share one installation, with its database and its folders, and each starts from empty
// tables and no kv folder. Most of them insert titles through title(), run one of the web-shop
// functions, and check three things: the result it returns, the file or folder it leaves, and the
// columns it changed. The mark in aggiornacopertina links them: taking over a picture sets it, a
// product file that was written clears it, and the next run sends the titles that still have it.
class TestWebShop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made once, since it builds the company's whole schema. If that isn't possible, the skip
        // here skips all the tests of the class.
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->ok()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanupTestCase() { inst_.reset(); }
    void init()
    {
        run(db(), u"DELETE FROM articoli"_s);
        run(db(), u"DELETE FROM clienti"_s);
        // The kv folder goes as well, with its csv files, pictures and transfer database.
        // noIncomingFolder and the first step of alignCovers need it to be missing.
        QDir(inst_->paths().file(u"kv"_s)).removeRecursively();
    }
    void headers();
    void numbers_data();
    void numbers();
    void productLines();
    void storedControlCharacters();
    void selections();
    void emptySelection();
    void unwritableKeepsMarks();
    void changedWhileWritten_data();
    void changedWhileWritten();
    void contactLines_data();
    void contactLines();
    void contactsFile();
    void takeOverPictures();
    void noIncomingFolder();
    void picturesBackWhenTheDatabaseFails();
    void coversFindWholeCodes();
    void coverGivenWhilePicturesTakenOver();
    void alignCovers();

private:
    Database& db() { return inst_->db(); }
    Paths paths() { return inst_->paths(); }
    void title(const QString& codart, const QVariantMap& more)
    {
        QVariantMap row = more;
        // The code is inserted last, so it replaces a codart that the map might hold.
        row.insert(u"codart"_s, codart);
        insertRow(db(), u"articoli"_s, row);
    }
    QString mark(const QString& codart)
    {
        // A cleared mark is null in the database and comes out here as an empty text, so the tests
        // compare it with QString().
        return scalar(db(), u"SELECT aggiornacopertina FROM articoli WHERE codart = :c"_s, {{u"c"_s, codart}})
            .toString();
    }
    std::unique_ptr<TestInstallation> inst_;
};

void TestWebShop::headers()
{
    const QByteArray prodotti = intestazioneProdotti();
    QVERIFY(prodotti.startsWith("ID;Tipo;COD;Nome;Pubblicato;"));
    QVERIFY(prodotti.endsWith("Meta: wpcf-edizione;Meta: _wpv_contains_gutenberg_views;\r\n"));
    // Each column name is followed by its separator, the last one too, so 63 separators mean 63
    // columns. productLines checks that each title's line has the same number.
    QCOMPARE(prodotti.count(';'), 63);
    QVERIFY(prodotti.contains("Visibilit\xE0 nel catalogo;"));
    // The same accented letter is a different byte in these two names: E0 is its place in Latin-1,
    // 85 its place in the DOS code pages 437 and 850. The header has to keep both bytes as they
    // are, so it can't be passed through one single conversion.
    QVERIFY(prodotti.contains(";Quantit\x85 in magazzino bassa;"));
    compareBytes(prodotti, u"exchange/anag_header.csv"_s);

    const QByteArray contatti = intestazioneContatti();
    QVERIFY(contatti.startsWith("Name,Given Name,Additional Name,"));
    QVERIFY(contatti.endsWith("Website 1 - Type,Website 1 - Value,\r\n"));
    QCOMPARE(contatti.count(','), 60);
    compareBytes(contatti, u"exchange/clienti_header.csv"_s);
}

void TestWebShop::numbers_data()
{
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<QString>("listino");
    QTest::addColumn<QString>("offerta");
    QTest::newRow("whole") << u"10"_s << u"10"_s << u"9,5"_s;
    QTest::newRow("half to even down") << u"12,30"_s << u"12,3"_s << u"11,68"_s;
    QTest::newRow("half to even up") << u"12,50"_s << u"12,5"_s << u"11,88"_s;   // 11,875
    QTest::newRow("thousands") << u"1234,56"_s << u"1234,56"_s << u"1172,83"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s << u"0"_s;
}

void TestWebShop::numbers()
{
    QFETCH(QString, prezzo);
    const Currency p = *Currency::parse(prezzo);
    QTEST(numeroTesto(p), "listino");
    // The offer is worked out from the amount and not from its text, so the two checks are
    // independent of each other.
    QTEST(numeroTesto(prezzoOfferta(p)), "offerta");
}

void TestWebShop::productLines()
{
    // The path goes through the installation's mapping from its Windows form. The title of
    // yesterday further down keeps the Windows form, so both kinds of stored path are covered.
    const QString cover = paths().map(u"c:\\kv\\copertineh\\9788800000040.jpg");
    // Each title stands for one difficult case. This one has separators, quotes and an accent in
    // its texts. The others have a description of 62 characters, no data but the code, a cover
    // loaded today and a cover loaded yesterday. Prices are inserted as whole numbers of
    // ten-thousandths, so 100000 is 10 and 123000 is 12.30.
    title(u"978880000001"_s, {{u"desart"_s, u"L'arte; del \"restauro\" è qui"_s}, {u"prezzo"_s, 100000LL},
                              {u"datacre"_s, QDate(2025, 5, 6)}, {u"editore"_s, u"Ed/Uno; Srl"_s},
                              {u"autore"_s, u"Rossi; Mario"_s}, {u"collana"_s, u"Saggi;Brevi"_s},
                              {u"settore"_s, u"M-STO;01"_s}, {u"pagine"_s, 320}, {u"ar_numero"_s, 7},
                              {u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000002"_s, {{u"desart"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s},
                              {u"prezzo"_s, 123000LL}, {u"aggiornacopertina"_s, u"A"_s}});
    title(u"9788800000039"_s, {{u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000004"_s, {{u"desart"_s, u"Con copertina di oggi"_s}, {u"prezzo"_s, 185000LL},
                              {u"datacre"_s, QDate(2024, 12, 31)}, {u"copertina"_s, cover},
                              {u"datacaricocopertina"_s, kOggi}, {u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000005"_s, {{u"desart"_s, u"Con copertina di ieri"_s}, {u"prezzo"_s, 93500LL},
                              {u"copertina"_s, u"C:\\kv\\copertineh\\9788800000057.jpg"_s},
                              {u"datacaricocopertina"_s, kOggi.addDays(-1)}, {u"aggiornacopertina"_s, u"A"_s}});

    // The dates are left empty because this selection goes by the mark alone. All five titles have
    // it, hence the five lines.
    const Esito e = creaFileProdotti(db(), paths(), Selezione::SoloModificati, {}, {}, kOggi, kSito);
    QCOMPARE(e.stato, Esito::Scritto);
    QCOMPARE(e.righe, 5);
    QCOMPARE(e.file, paths().file(u"kv/anag.csv"_s));
    const QByteArray file = readAll(e.file);
    QVERIFY(file.startsWith(intestazioneProdotti()));
    for (const QByteArray& line : file.split('\n'))
        if (!line.isEmpty()) QCOMPARE(line.count(';'), 63);   // no separator shifts a column
    // The lines are sorted first because the order of the rows depends on the engine; the bytes
    // within each line still have to match exactly.
    compareBytes(sortedLines(file), u"exchange/anag_edge.csv"_s);
}

// Whatever a stored text holds (a line end, a tab, an escape), each title
// is one record of the file: a reader that ends a line at CR or at LF finds
// the header and one line a title, each of its columns.
void TestWebShop::storedControlCharacters()
{
    title(u"978880000001"_s, {{u"desart"_s, u"IL NOME\rDELLA\nROSA\x1b"_s}, {u"prezzo"_s, 100000LL},
                              {u"editore"_s, u"ED\r\nUNO"_s}, {u"autore"_s, u"ECO\tUMBERTO"_s},
                              {u"collana"_s, u"SAGGI\r"_s}, {u"settore"_s, u"M-STO\x01"_s},
                              {u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000002"_s, {{u"desart"_s, u"SECONDO"_s}, {u"prezzo"_s, 100000LL}, {u"aggiornacopertina"_s, u"A"_s}});
    const Esito e = creaFileProdotti(db(), paths(), Selezione::SoloModificati, {}, {}, kOggi, kSito);
    QCOMPARE(e.stato, Esito::Scritto);
    const QByteArray file = readAll(e.file);
    QList<QByteArray> records = file.split('\n');
    // The file ends in a line feed, so the last piece is empty and is taken off here. What remains
    // is the header and two titles.
    QCOMPARE(records.takeLast(), QByteArray());
    QCOMPARE(records.size(), 3);
    for (const QByteArray& r : std::as_const(records)) {
        // The one carriage return has to be the last byte. A second one would be a line end inside
        // a title's text.
        QVERIFY2(r.endsWith('\r') && r.count('\r') == 1, r.constData());
        QCOMPARE(r.count(';'), 63);
        // The cast is needed because char may be signed: an accented letter such as E0 would then
        // be negative and fail the comparison with 0x20.
        for (const char c : r.chopped(1)) QVERIFY2(uchar(c) >= 0x20, r.constData());
    }
    QVERIFY(file.contains(";IL NOME DELLA ROSA"));
    // Each control character becomes a blank of its own, so the pair CR LF leaves two blanks.
    QVERIFY(file.contains(";ED  UNO;"));
    QVERIFY(file.contains(";ECO UMBERTO;"));
}

void TestWebShop::selections()
{
    // Six titles combine mark, stock and date. The full selection takes those with a date in the
    // range and a stock other than 0, marked or not, and a stock of -2 counts. The selection of
    // changed titles takes those with the mark and ignores stock and dates.
    const QVariantMap stock{{u"qgia"_s, 3}, {u"datreg"_s, kOggi}};
    title(u"MARKEDNOSTOCK"_s, {{u"aggiornacopertina"_s, u"A"_s}, {u"qgia"_s, 0}, {u"datreg"_s, kOggi}});
    title(u"PLAININRANGE"_s, stock);
    title(u"MARKEDINRANGE"_s, {{u"aggiornacopertina"_s, u"A"_s}, {u"qgia"_s, -2}, {u"datreg"_s, kOggi}});
    title(u"MARKEDOUTSIDE"_s, {{u"aggiornacopertina"_s, u"A"_s}, {u"qgia"_s, 4}, {u"datreg"_s, kOggi.addDays(-1)}});
    title(u"PLAINNOSTOCK"_s, {{u"qgia"_s, 0}, {u"datreg"_s, kOggi}});
    title(u"PLAINAFTER"_s, {{u"qgia"_s, 1}, {u"datreg"_s, kOggi.addDays(1)}});

    Esito e = creaFileProdotti(db(), paths(), Selezione::Tutti, kOggi, kOggi, kOggi, kSito);
    QCOMPARE(e.righe, 2);
    QByteArray file = readAll(e.file);
    QVERIFY(file.contains(";PLAININRANGE"));
    // The file is searched for the first 12 characters of the code, so MARKEDINRANGE is looked for
    // without its last letter.
    QVERIFY(file.contains(";MARKEDINRANG"));
    // The full selection clears the mark too, but only of the titles it wrote. The two marked ones
    // it left out keep theirs.
    QCOMPARE(mark(u"MARKEDINRANGE"_s), QString());
    QCOMPARE(mark(u"MARKEDNOSTOCK"_s), u"A"_s);
    QCOMPARE(mark(u"MARKEDOUTSIDE"_s), u"A"_s);

    // Depends on the run before: MARKEDINRANGE lost its mark there, so only two marked titles are
    // left. The range is today alone, and MARKEDOUTSIDE, dated yesterday, is written all the same.
    e = creaFileProdotti(db(), paths(), Selezione::SoloModificati, kOggi, kOggi, kOggi, kSito);
    QCOMPARE(e.righe, 2);
    file = readAll(e.file);
    QVERIFY(file.contains(";MARKEDNOSTOC"));
    QVERIFY(file.contains(";MARKEDOUTSID"));
    QVERIFY(!file.contains(";PLAININRANGE"));
    QCOMPARE(mark(u"MARKEDNOSTOCK"_s), QString());
    QCOMPARE(mark(u"MARKEDOUTSIDE"_s), QString());
}

void TestWebShop::emptySelection()
{
    // A stock of 0 keeps the title out of the full selection although its date is in the range.
    title(u"978880000001"_s, {{u"qgia"_s, 0}, {u"datreg"_s, kOggi}});
    QDir().mkpath(paths().file(u"kv"_s));
    QFile old(paths().file(u"kv/anag.csv"_s));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old file\r\n");
    old.close();
    const Esito e = creaFileProdotti(db(), paths(), Selezione::Tutti, kOggi, kOggi, kOggi, kSito);
    QCOMPARE(e.stato, Esito::Vuoto);
    QCOMPARE(e.righe, 0);
    // An empty selection leaves a file of no bytes, without even the header. The old content has
    // to go, or the products of an earlier run could be taken for the current ones.
    QVERIFY(QFile::exists(e.file));
    QCOMPARE(readAll(e.file), QByteArray());
}

void TestWebShop::unwritableKeepsMarks()
{
    title(u"978880000001"_s, {{u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000002"_s, {{u"aggiornacopertina"_s, u"A"_s}});
    // A folder of that name can't be opened as a file, whatever rights the user running the tests
    // has. Taking away a write permission would not stop an administrator.
    QVERIFY(QDir().mkpath(paths().file(u"kv/anag.csv"_s)));   // a folder where the file should go
    const Esito e = creaFileProdotti(db(), paths(), Selezione::SoloModificati, {}, {}, kOggi, kSito);
    QCOMPARE(e.stato, Esito::NonScrivibile);
    QCOMPARE(e.file, paths().file(u"kv/anag.csv"_s));
    // Had the marks been cleared before the file was known to be written, these titles would be
    // missing from the next run as well.
    QCOMPARE(mark(u"978880000001"_s), u"A"_s);
    QCOMPARE(mark(u"978880000002"_s), u"A"_s);
}

void TestWebShop::changedWhileWritten_data()
{
    // Both selections clear the marks of what they wrote, so both have to leave out the titles
    // that changed meanwhile. The enumeration travels as an int and is cast back in the test.
    QTest::addColumn<int>("selezione");
    QTest::newRow("Solo Modificati") << int(Selezione::SoloModificati);
    QTest::newRow("Tutti") << int(Selezione::Tutti);
}

// While the file of 300 marked titles is being written, another workstation
// changes the price of two of them and marks them again (as the title editor
// does). The file holds what was read; the two keep their mark, so the next
// run sends them at their new price; the others lose it.
void TestWebShop::changedWhileWritten()
{
    QFETCH(int, selezione);
    // Five fixed digits and the number padded to seven give codes of 12 characters, such as
    // 978880000299.
    const auto codice = [](int i) { return u"97888%1"_s.arg(i, 7, 10, QChar(u'0')); };
    for (int i = 0; i < 300; ++i)
        title(codice(i), {{u"desart"_s, u"TITOLO %1"_s.arg(i)}, {u"prezzo"_s, 100000LL}, {u"aggiornacopertina"_s, u"A"_s},
                          {u"datreg"_s, kOggi}, {u"qgia"_s, 1}});
    // The first and the last code, so that one changed title comes early in the codes and the
    // other at the very end.
    const QStringList cambiati{codice(0), codice(299)};
    // The other workstation is a second connection to the same database. Its update runs inside
    // the progress callback, so the function must not be holding a lock on these rows while it
    // writes the file.
    std::unique_ptr<Database> altra = Database::open(inst_->address());
    bool fatto = false;
    const Esito e = creaFileProdotti(db(), paths(), Selezione(selezione), kOggi, kOggi, kOggi, kSito,
                                     [&](qint64 scritte, qint64) {
                                         // The change is made once, at the first report that comes
                                         // before the last title. A report at 300 would be too
                                         // late, as the file would already be complete.
                                         if (fatto || scritte >= 300) return;
                                         fatto = true;
                                         for (const QString& c : cambiati)
                                             run(*altra, u"UPDATE articoli SET prezzo = 150000, aggiornacopertina = 'A' "
                                                         "WHERE codart = :c"_s,
                                                 {{u"c"_s, c}});
                                     });
    // Without this the test could pass with no change made at all, for example if the progress
    // were reported only at the end.
    QVERIFY(fatto);
    QCOMPARE(e.stato, Esito::Scritto);
    QCOMPARE(e.righe, 300);
    QCOMPARE(e.cambiati, 2);
    const QByteArray file = readAll(e.file);
    // All 300 lines have the price of 10 and its offer of 9,5, also the two that changed: the file
    // holds one state of the data and not a mixture.
    QCOMPARE(file.count(";9,5;10;"), 300);   // offer and list price as read
    for (int i : {0, 1, 150, 298, 299})
        QCOMPARE(mark(codice(i)), cambiati.contains(codice(i)) ? u"A"_s : QString());
    // The loop above looks at five titles only. The count shows that the other 295 have lost their
    // marks too.
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM articoli WHERE aggiornacopertina = 'A'"_s).toInt(), 2);
    // The next run of the marked titles sends the two as they are now.
    const Esito dopo = creaFileProdotti(db(), paths(), Selezione::SoloModificati, {}, {}, kOggi, kSito);
    QCOMPARE(dopo.righe, 2);
    QCOMPARE(dopo.cambiati, 0);
    // The new price of 15 less 5% is 14.25.
    QCOMPARE(readAll(dopo.file).count(";14,25;15;"), 2);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM articoli WHERE aggiornacopertina = 'A'"_s).toInt(), 0);
}

void TestWebShop::contactLines_data()
{
    QTest::addColumn<QVariant>("nome");
    QTest::addColumn<QString>("telefono");
    QTest::addColumn<QByteArray>("riga");
    const QByteArray tail27(27, ','), tail6(6, ','), tail26(26, ',');
    const auto line = [&](const QByteArray& n, const QByteArray& t) {
        // The commas add up to the 60 of the header: 1 between the two names, 27 before the group,
        // 6 before the phone and 26 after it.
        return n + ',' + n + tail27 + "* myContacts" + tail6 + t + tail26 + "\r\n";
    };
    QTest::newRow("short, padded") << QVariant(u"Libreria Rossi"_s) << u"06 1234567"_s
                                   << line(QByteArray("Libreria Rossi").leftJustified(45, ' '), "06 1234567");
    // The name has 52 characters and is cut to 45, so Y and Z are lost along with five of the X.
    QTest::newRow("long, cut") << QVariant(QString(50, u'X') + u"YZ"_s) << u"333"_s
                               << line(QByteArray(45, 'X'), "333");
    // The comma turns into a blank and the blank after it stays, which leaves two. A comma kept as
    // it was would add a column.
    QTest::newRow("comma in name and phone") << QVariant(u"Rossi, Mario"_s) << u"06,123"_s
                                             << line(QByteArray("Rossi  Mario").leftJustified(45, ' '), "06 123");
    QTest::newRow("no name") << QVariant() << u"1"_s << line(QByteArray(45, ' '), "1");
    // The accented letter is one byte in Latin-1, so the name still fills exactly 45 bytes.
    QTest::newRow("accent") << QVariant(u"Città"_s) << u"2"_s
                            << line(QByteArray("Citt\xE0").leftJustified(45, ' '), "2");
}

void TestWebShop::contactLines()
{
    QFETCH(QVariant, nome);
    QFETCH(QString, telefono);
    const QByteArray r = rigaContatto(nome, telefono);
    QTEST(r, "riga");
    // A check of its own besides the comparison: it also holds the expected lines built above to
    // the number of columns of the header.
    QCOMPARE(r.count(','), 60);
}

void TestWebShop::contactsFile()
{
    // Both days belong to the range: the customers of the 1st and of the 31st are written, those
    // of the day before and the day after are not.
    const QDate dal(2026, 1, 1), al(2026, 1, 31);
    int code = 0;
    const auto customer = [&](const QVariant& name, const QVariant& phone, const QVariant& dtatti) {
        insertRow(db(), u"clienti"_s,
                  {{u"codcliente"_s, ++code}, {u"dsccliente"_s, name}, {u"telefono1"_s, phone}, {u"dtatti"_s, dtatti}});
    };
    customer(u"Prima del mese"_s, u"1"_s, dal.addDays(-1));
    customer(u"Primo giorno"_s, u"0612345"_s, dal);
    customer(u"Ultimo giorno, Srl"_s, u"333,444"_s, al);
    customer(u"Dopo il mese"_s, u"2"_s, al.addDays(1));
    // An empty phone, one of blanks only and a null one all keep a customer out, and so does a
    // missing date. Of the ten customers four remain.
    customer(u"Telefono vuoto"_s, QString(), dal);
    customer(u"Telefono blank"_s, u"   "_s, dal);
    customer(u"Telefono null"_s, QVariant(QMetaType(QMetaType::QString)), dal);
    customer(u"Senza data"_s, u"3"_s, QVariant(QMetaType(QMetaType::QDate)));
    customer(QString(45, u'N'), u"4"_s, dal.addDays(10));
    // A missing name doesn't keep the customer out; contactLines_data shows the 45 blanks written
    // for it.
    customer(QVariant(QMetaType(QMetaType::QString)), u"5"_s, dal.addDays(11));

    const Esito e = creaFileContatti(db(), paths(), dal, al);
    QCOMPARE(e.stato, Esito::Scritto);
    QCOMPARE(e.righe, 4);
    QCOMPARE(e.file, paths().file(u"kv/clienti.csv"_s));
    compareBytes(sortedLines(readAll(e.file)), u"exchange/clienti_edge.csv"_s);

    // Runs after a file with four contacts was written, so the empty result also shows that the
    // old content was removed.
    const Esito vuoto = creaFileContatti(db(), paths(), al.addDays(30), al.addDays(40));
    QCOMPARE(vuoto.stato, Esito::Vuoto);
    QCOMPARE(readAll(vuoto.file), QByteArray());
}

void TestWebShop::takeOverPictures()
{
    const QString in = paths().file(u"kv/copertine"_s), out = paths().file(u"kv/copertineh"_s);
    QVERIFY(QDir().mkpath(in));
    QVERIFY(QDir().mkpath(out));
    // Four files try the cases: a picture whose title has no cover, one without a title, one with
    // a long name whose title already has a cover, and a text file. The title is found by the
    // first 12 characters of the file name, so what follows them doesn't matter.
    put(in + u"/9788812345678.jpg"_s, "new");
    put(in + u"/9790000000001.jpg"_s, "orphan");
    put(in + u"/9788899999999_a_rather_long_file_name_for_a_cover_picture_of_this_title.jpg"_s, "second");
    put(in + u"/readme.txt"_s, "text");
    put(out + u"/9788899999999_a_rather_long_file_name_for_a_cover_picture_of_this_title.jpg"_s, "old");
    title(u"978881234567"_s, {{u"datreg"_s, QDate(2020, 1, 1)}});
    title(u"978889999999"_s, {{u"copertina"_s, u"C:\\kv\\copertineh\\978889999999.jpg"_s},
                              {u"datreg"_s, QDate(2020, 1, 1)}});

    QStringList shown;
    const EsitoImmagini e = caricaImmagini(db(), paths(), kOggi, [&](const QString& s) { shown << s; });
    QCOMPARE(e.stato, EsitoImmagini::Fatto);
    // The three pictures all move, also the one without a title; the text file stays. Only one
    // title is updated, because the second already has a cover. Its picture replaces the old file
    // of the same name, so the folder ends with three files.
    QCOMPARE(e.spostate, 3);
    QCOMPARE(e.titoliAggiornati, 1);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(QDir(in).entryList(QDir::Files), QStringList{u"readme.txt"_s});
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 3);
    QCOMPARE(readAll(out + u"/9788899999999_a_rather_long_file_name_for_a_cover_picture_of_this_title.jpg"_s),
             QByteArray("second"));

    Query q = run(db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, u"978881234567"_s}});
    QVERIFY(q.next());
    QCOMPARE(q.text(u"copertina"_s), out + u"/9788812345678.jpg"_s);
    QCOMPARE(q.date(u"datacaricocopertina"_s), kOggi);
    // The registration date moves from 2020 to the day of the run. With the mark below, the title
    // is then chosen by the changed titles and, if it has stock, by the full selection for that
    // day.
    QCOMPARE(q.date(u"datreg"_s), kOggi);
    QCOMPARE(q.text(u"aggiornacopertina"_s), u"A"_s);

    q = run(db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, u"978889999999"_s}});
    QVERIFY(q.next());
    // A title with a cover keeps its path, dates and missing mark, even though the picture file
    // beside it was replaced.
    QCOMPARE(q.text(u"copertina"_s), u"C:\\kv\\copertineh\\978889999999.jpg"_s);
    QCOMPARE(q.date(u"datreg"_s), QDate(2020, 1, 1));
    QVERIFY(q.isNull(u"datacaricocopertina"_s));
    QCOMPARE(q.text(u"aggiornacopertina"_s), QString());
}

// "Carica Immagini" takes over a picture of a title without a cover while
// another workstation gives the title a cover (its row held by a third
// connection until both wait; the run starts once the other waits, so the
// other's cover is stored first): the title keeps that cover, and the run
// does not count it as one it updated. PostgreSQL: on SQLite the run holds
// the database from its start.
void TestWebShop::coverGivenWhilePicturesTakenOver()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
    const QString in = paths().file(u"kv/copertine"_s);
    QVERIFY(QDir().mkpath(in));
    put(in + u"/9788812345678.jpg"_s, "new");
    title(u"978881234567"_s, {{u"datreg"_s, QDate(2020, 1, 1)}});
    const QString suaCopertina = u"C:\\kv\\copertineh\\scelta.jpg"_s;
    EsitoImmagini e;
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = '978881234567' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       // Number 1 is the workstation that gives the cover. Each
                                       // side works on its own connection, as a single shared one
                                       // could not wait for itself.
                                       if (which == 1) {
                                           run(own, u"UPDATE articoli SET copertina = :p WHERE codart = '978881234567'"_s,
                                               {{u"p"_s, suaCopertina}});
                                           return;
                                       }
                                       untilOneWaits(own);
                                       e = caricaImmagini(own, paths(), kOggi);
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    QCOMPARE(e.stato, EsitoImmagini::Fatto);
    QCOMPARE(e.spostate, 1);
    // The picture file has moved, but the update of the title found a cover there and changed
    // nothing. The count follows the rows really changed and not the pictures moved.
    QCOMPARE(e.titoliAggiornati, 0);
    Query q = run(db(), u"SELECT copertina, aggiornacopertina FROM articoli WHERE codart = '978881234567'"_s);
    QVERIFY(q.next());
    QCOMPARE(q.text(u"copertina"_s), suaCopertina);
    QCOMPARE(q.text(u"aggiornacopertina"_s), QString());
}

void TestWebShop::noIncomingFolder()
{
    // The title exists, so the only thing missing is the folder, which init() removed. The result
    // names the folder so that the user can be told which one.
    title(u"978881234567"_s, {});
    const EsitoImmagini e = caricaImmagini(db(), paths(), kOggi);
    QCOMPARE(e.stato, EsitoImmagini::CartellaMancante);
    QCOMPARE(e.file, paths().file(u"kv/copertine"_s));
}

// The database refuses the second title after both pictures moved (the
// second replacing a picture of the same name): nothing of the run stays,
// on disk or in the titles, so a rerun finds every picture where it was.
void TestWebShop::picturesBackWhenTheDatabaseFails()
{
    const QString in = paths().file(u"kv/copertine"_s), out = paths().file(u"kv/copertineh"_s);
    QVERIFY(QDir().mkpath(in));
    QVERIFY(QDir().mkpath(out));
    put(in + u"/9788812345678.jpg"_s, "first");
    put(in + u"/9788899999999.jpg"_s, "second");
    // The second picture replaces this one, so undoing the run means more than moving files back:
    // the old picture has to be restored as well.
    put(out + u"/9788899999999.jpg"_s, "old");
    title(u"978881234567"_s, {{u"datreg"_s, QDate(2020, 1, 1)}});
    title(u"978889999999"_s, {{u"datreg"_s, QDate(2020, 1, 1)}});

    // The fault is a trigger that refuses only the second title, so the first update has already
    // gone through and has to be undone too. PostgreSQL needs a separate function for the trigger,
    // while SQLite takes the statement in the trigger itself.
    const bool sqlite = db().engine() == Engine::Sqlite;
    if (sqlite) {
        db().execute(u"CREATE TRIGGER guasto_prova BEFORE UPDATE ON articoli WHEN NEW.codart = '978889999999' "
                  "BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END"_s);
    } else {
        db().execute(u"CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "IF NEW.codart = '978889999999' THEN RAISE EXCEPTION 'guasto di prova'; END IF; "
                  "RETURN NEW; END $$"_s);
        db().execute(u"CREATE TRIGGER guasto_prova BEFORE UPDATE ON articoli FOR EACH ROW "
                  "EXECUTE FUNCTION guasto_prova()"_s);
    }
    bool thrown = false;
    try {
        caricaImmagini(db(), paths(), kOggi);
    } catch (const DbError&) {
        thrown = true;
    }
    // Dropped before the check on thrown: QVERIFY leaves the test when it fails, and the trigger
    // would then break the tests that follow on the same database.
    db().execute(sqlite ? u"DROP TRIGGER guasto_prova"_s : u"DROP TRIGGER guasto_prova ON articoli"_s);
    if (!sqlite) db().execute(u"DROP FUNCTION guasto_prova()"_s);
    QVERIFY(thrown);

    QCOMPARE(QDir(in).entryList(QDir::Files), QStringList({u"9788812345678.jpg"_s, u"9788899999999.jpg"_s}));
    QCOMPARE(readAll(in + u"/9788812345678.jpg"_s), QByteArray("first"));
    QCOMPARE(readAll(in + u"/9788899999999.jpg"_s), QByteArray("second"));
    // Hidden files are listed too, and the next line does the same for folders, so that anything
    // the run put aside for the old picture would show up here.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{u"9788899999999.jpg"_s});
    QCOMPARE(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(readAll(out + u"/9788899999999.jpg"_s), QByteArray("old"));
    Query q = run(db(), u"SELECT * FROM articoli WHERE codart = :c"_s, {{u"c"_s, u"978881234567"_s}});
    QVERIFY(q.next());
    // The first title was updated before the failure. It has to be without a cover again, or the
    // rerun below would skip it.
    QVERIFY(q.text(u"copertina"_s).trimmed().isEmpty());
    QCOMPARE(q.date(u"datreg"_s), QDate(2020, 1, 1));
    QCOMPARE(mark(u"978881234567"_s), QString());

    // The rerun takes both over.
    const EsitoImmagini e = caricaImmagini(db(), paths(), kOggi);
    QCOMPARE(e.stato, EsitoImmagini::Fatto);
    // Counts both pictures and both titles again, which needs the files back in the incoming
    // folder and the titles still without a cover.
    QCOMPARE(e.spostate, 2);
    QCOMPARE(e.titoliAggiornati, 2);
    QCOMPARE(readAll(out + u"/9788899999999.jpg"_s), QByteArray("second"));
    QCOMPARE(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A title stored by its whole EAN, as the title editor and the catalogue
// imports store one, takes the picture and the transfer row its first 12
// characters name; it goes before a title stored by the 12 characters.
void TestWebShop::coversFindWholeCodes()
{
    const QString in = paths().file(u"kv/copertine"_s);
    QVERIFY(QDir().mkpath(in));
    put(in + u"/9788812345678.jpg"_s, "intera");
    put(in + u"/9788800000019.jpg"_s, "entrambi");
    title(u"9788812345678"_s, {});
    // This EAN and the next title's code share the same 12 characters, so the picture fits both.
    // Only the one stored by the whole EAN is changed, which makes two updated titles and not
    // three.
    title(u"9788800000019"_s, {});
    title(u"978880000001"_s, {});
    const EsitoImmagini e = caricaImmagini(db(), paths(), kOggi);
    QCOMPARE(e.stato, EsitoImmagini::Fatto);
    QCOMPARE(e.titoliAggiornati, 2);
    QCOMPARE(mark(u"9788812345678"_s), u"A"_s);
    QCOMPARE(mark(u"9788800000019"_s), u"A"_s);
    QCOMPARE(mark(u"978880000001"_s), QString());

    QVERIFY(QDir().mkpath(paths().file(u"kv"_s)));
    {
        // The transfer database is an SQLite file of its own, whatever engine the installation
        // uses. The braces matter: t and q have to be gone before removeDatabase, since Qt warns
        // about a connection still in use and leaves its queries invalid.
        QSqlDatabase t = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"transfer"_s);
        t.setDatabaseName(paths().file(u"kv/datitemp.db"_s));
        QVERIFY(t.open());
        QSqlQuery q(t);
        QVERIFY(q.exec(u"CREATE TABLE articoli (codart TEXT, copertina TEXT)"_s));
        QVERIFY(q.exec(u"INSERT INTO articoli VALUES ('9788812345678', 'allineata.jpg')"_s));
        t.close();
    }
    QSqlDatabase::removeDatabase(u"transfer"_s);
    const EsitoAllinea a = allineaImmagini(db(), paths());
    // This title already got a cover from the picture above. Unlike the taking over of pictures,
    // the alignment replaces a cover that is there.
    QCOMPARE(a.titoliAggiornati, 1);
    QCOMPARE(scalar(db(), u"SELECT copertina FROM articoli WHERE codart = '9788812345678'"_s).toString(),
             u"allineata.jpg"_s);
}

void TestWebShop::alignCovers()
{
    title(u"978881234567"_s, {{u"copertina"_s, u"vecchia"_s}, {u"aggiornacopertina"_s, u"A"_s}});
    title(u"978880000001"_s, {{u"copertina"_s, u"resta"_s}});

    // Has to come first, because opening the SQLite connection below creates the file. The path in
    // the result is then used to make the file exactly where the function looked for it.
    EsitoAllinea e = allineaImmagini(db(), paths());
    QCOMPARE(e.stato, EsitoAllinea::FileMancante);
    QCOMPARE(e.file, paths().file(u"kv/datitemp.db"_s));

    QVERIFY(QDir().mkpath(paths().file(u"kv"_s)));
    {
        QSqlDatabase t = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"transfer"_s);
        t.setDatabaseName(e.file);
        QVERIFY(t.open());
        QSqlQuery q(t);
        QVERIFY(q.exec(u"CREATE TABLE articoli (codart TEXT, copertina TEXT)"_s));
        t.close();
    }
    QSqlDatabase::removeDatabase(u"transfer"_s);
    e = allineaImmagini(db(), paths());
    // A transfer table without rows is a finished run with nothing updated, and not an error like
    // the missing file.
    QCOMPARE(e.stato, EsitoAllinea::Fatto);
    QCOMPARE(e.titoliAggiornati, 0);

    {
        QSqlDatabase t = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"transfer"_s);
        t.setDatabaseName(e.file);
        QVERIFY(t.open());
        QSqlQuery q(t);
        // Three rows for three cases: a cover for a stored title, a cover of blanks only, and a
        // cover for a code no title has. The codes have 13 characters and the stored titles the
        // first 12.
        QVERIFY(q.exec(u"INSERT INTO articoli VALUES ('9788812345678', 'C:\\kv\\copertineh\\nuova.jpg'), "
                       "('9788800000019', '   '), ('9790000000001', 'nessuno.jpg')"_s));
        t.close();
    }
    QSqlDatabase::removeDatabase(u"transfer"_s);
    QStringList shown;
    e = allineaImmagini(db(), paths(), [&](const QString& s) { shown << s; });
    QCOMPARE(e.stato, EsitoAllinea::Fatto);
    QCOMPARE(e.titoliAggiornati, 1);
    // The progress names the three rows by their 12 characters, also the two that change nothing,
    // while only one title counts as updated.
    QCOMPARE(shown, (QStringList{u"978881234567"_s, u"978880000001"_s, u"979000000000"_s}));
    QCOMPARE(scalar(db(), u"SELECT copertina FROM articoli WHERE codart = '978881234567'"_s).toString(),
             u"C:\\kv\\copertineh\\nuova.jpg"_s);
    // The mark was set before the run and is still there, so the next file of changed titles
    // includes this one with its new cover.
    QCOMPARE(mark(u"978881234567"_s), u"A"_s);
    // A cover of blanks counts as none and must not wipe out the one the title has.
    QCOMPARE(scalar(db(), u"SELECT copertina FROM articoli WHERE codart = '978880000001'"_s).toString(),
             u"resta"_s);
}

QTEST_GUILESS_MAIN(TestWebShop)
#include "tst_webshop.moc"
