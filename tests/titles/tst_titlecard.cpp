// What the title editor makes for the outside world: the bar-code texts and
// the label, the title card (its lines, its page as recorded, the PDF read
// back) and the card's mails to the staff, the catalogue service and the
// newsletter shops.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "net/curlsmtpclient.h"
#include "../net/scriptserver.h"
#include "net/memorysmtpclient.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "print/recordingdevice.h"
#include "tables/ali05.h"
#include "titles/art03b.h"
#include "titles/art03bcard.h"
#include "titles/barcode.h"
#include "titles/titlecard.h"
#include "titles/titlemail.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

// Twelve digits, without the check digit. The weighted sum is 33 for the odd places plus 3 x 24
// for the even ones, 105, so the check digit is 5 and the bars read 9788812341245. The article
// key, the file name and the ISBN line of the card keep the twelve digits.
const QString kCode = u"978881234124"_s;
const QString kTitolo = u"STORIA DELLA LINGUA ITALIANA"_s;

// The position of the first recorded text that is exactly `text`; (-1, -1) when none.
QPointF textAt(const QStringList& lines, const QString& text)
{
    // The recorder writes a text as: text x y "words". The pattern takes digits and dots for the
    // two positions, so a negative one never matches and (-1, -1) cannot be mistaken for a real
    // place. The greedy group up to the last quote lets the text itself hold quotes.
    static const QRegularExpression item(u"^text ([\\d.]+) ([\\d.]+) \"(.*)\"$"_s);
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = item.match(l);
        if (m.hasMatch() && m.captured(3) == text) return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return {-1, -1};
}

// The y of every recorded text at x 20 drawn in the abstract's size.
QList<double> abstractRows(const QStringList& lines)
{
    // A font line holds for the texts after it until the next font line, so the loop carries the
    // state along. The x alone would not do: the adoptions heading and the teachers' names are
    // drawn at x 20 too.
    QList<double> ys;
    bool abstractFont = false;
    static const QRegularExpression item(u"^text 20 ([\\d.]+) \""_s);
    for (const QString& l : lines) {
        if (l.startsWith(u"font ")) abstractFont = l.contains(u" 9 bold");
        const QRegularExpressionMatch m = item.match(l);
        if (abstractFont && m.hasMatch()) ys.append(m.captured(1).toDouble());
    }
    return ys;
}

// The full path of a program found in PATH, or an empty string, which the callers take as the
// reason to skip.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs a program to its end and gives what it wrote on standard output. A program that does not
// start, or needs more than 60 seconds, gives an empty string; the exit code is not looked at, so
// callers judge by the text.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each run of blanks and line ends becomes one blank, so a text read back from the PDF can be
// searched whatever its layout. The card's "pagg.  1.250", with two blanks, is therefore looked
// for with one.
QString collapsed(QString text)
{
    return text.replace(QRegularExpression(u"\\s+"_s), u" "_s).trimmed();
}

} // namespace

// Each test runs against a database and session that the fixture starts once, while init() and
// cleanup() renew the articles, mail settings, messages and windows around every test row. Windows
// are opened through the registry and driven by their real buttons; mails end in mail_, files to
// be shown in shown_, and questions are answered from msgs_.answers.
class TestTitleCard : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The clock stands at 15 March 2026, so "today" and "this year" in the expected texts are
    // constants.
    TestTitleCard() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    // Labels.
    void barcodeTexts_data();
    void barcodeTexts();
    void label_data();
    void label();
    void labelScansBack();
    void labelButton();
    // The card.
    void titleLines_data();
    void titleLines();
    void abstractLines_data();
    void abstractLines();
    void pagesLine_data();
    void pagesLine();
    void cardPage_data();
    void cardPage();
    void cardStopsAboveTheFooter();
    void cardFromTheEditor_data();
    void cardFromTheEditor();
    void cardNotOnFocus();
    // Mails.
    void invioMail_data();
    void invioMail();
    void mailFailure_data();
    void mailFailure();
    void shopsMailing();
    void cardMailReachesAServer_data();
    void cardMailReachesAServer();

private:
    Art03b* open(const QString& code = kCode)
    {
        OpenRequest r;
        r.values.insert(u"cod_articolo"_s, code);
        auto* w = dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
        // The lambdas read mail_ and shown_ when they are called, not now, so they work on
        // whatever client the test holds at that moment. They capture this, which is sound because
        // cleanup() closes the windows while the test object still lives.
        if (w) w->scheda()->setServices({[this] { return std::shared_ptr<SmtpClient>(mail_); },
                                        [this](const QString& f) { shown_.append(f); return true; }});
        return w;
    }
    // Where the editor is expected to write the card: scheda_ plus the twelve digits, in the
    // folder kv of the installation.
    QString cardFile(const QString& code = kCode) const { return inst_->paths().file(u"kv/scheda_"_s + code + u".pdf"_s); }
    // Reads one column of the article back from the database, past the window. The column name is
    // put into the SQL text, since a name cannot be bound, and so must be a literal of the tests;
    // the code is bound.
    QString field(const QString& column, const QString& code = kCode)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}}).toString();
    }
    // A filled card for the drawing tests, with no database or window behind it. The creation date
    // is in 2025 while the clock says 2026, so the printed year shows which of the two was used;
    // the price 24,5 must come out as 24,50.
    SchedaTitolo card(int adoptions, const QString& abstract) const
    {
        SchedaTitolo c;
        c.titolo = kTitolo;
        c.autore = u"ROSSI MARIO"_s;
        c.codice = kCode;
        c.datacre = u"10/01/2025"_s;
        c.pagine = u"320"_s;
        c.prezzo = u"24,5"_s;
        c.formato = u"17x24"_s;
        c.collana = u"MANUALI"_s;
        c.abstract = abstract;
        // The names are numbered from 1, so a test can find the row of each adoption by its text.
        for (int i = 1; i <= adoptions; ++i) c.adozioni.append({u"DOCENTE %1"_s.arg(i), u"CORSO"_s, u"BOLOGNA"_s});
        c.indirizzo = u"Via dei Librai 12 - 40121 Bologna (BO)"_s;
        c.sito = u"www.morvella.it"_s;
        c.email = u"ordini@morvella.it"_s;
        return c;
    }

    // Made anew by init() and shared with the windows through the service given in open(), so the
    // test sees the mails the window sends.
    std::shared_ptr<MemorySmtpClient> mail_;
    // The files the window asked to have shown, in order; the test's handler opens none of them.
    QStringList shown_;
};

void TestTitleCard::initTestCase()
{
    // Without a database to start there is nothing to test: the whole class is skipped with the
    // fixture's reason instead of failing.
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    // The address, site and mailbox belong to user 1, the same number the session gets below. The
    // site and the mailbox are looked for later in the PDF and in the shops' mail.
    run(inst_->db(), u"UPDATE utenti SET indirizzo = 'Via dei Librai 12', cap = '40121', località = 'Bologna', "
                     "pr = 'BO', sito = 'www.morvella.it', email = 'ordini@morvella.it' WHERE codutente = 1"_s);
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
    QDir().mkpath(inst_->paths().file(u"kv"_s));
}

// Runs before every test and before every row of a data table, so no row sees the articles, mails
// or answers of the one before.
void TestTitleCard::init()
{
    Database& db = inst_->db();
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    run(db, u"DELETE FROM adozioni"_s);
    run(db, u"DELETE FROM email"_s);
    // 1250 pages make the thousands dot visible on the card. tipart starts as a blank, so the
    // tests can tell an untouched article from one marked "P" when the card is made or "E" when it
    // is mailed.
    insertRow(db, u"articoli"_s,
              {{u"codart"_s, kCode}, {u"desart"_s, kTitolo}, {u"autore"_s, u"ROSSI MARIO"_s}, {u"umart"_s, u"PZ"_s},
               {u"ivart"_s, u"51"_s}, {u"rivista"_s, 0}, {u"pagine"_s, 1250}, {u"tipart"_s, u" "_s},
               {u"abstract"_s, u"Prima riga\nSeconda riga"_s}});
    // A card left by an earlier row would let the checks on the file's existence pass with nothing
    // made.
    QFile::remove(cardFile());
    // The mail user and the configured sender differ on purpose: the card's mails must go out
    // under the user's address, and the sender setting must still be the same afterwards.
    CompanySettings& st = session_->settings;
    st.server_posta = u"smtp.morvella.it"_s;
    st.utente_posta = u"libreria@morvella.it"_s;
    st.password_posta = u"segreta"_s;
    st.mittente_posta = u"amministrazione@morvella.it"_s;
    run(db, u"UPDATE utenti SET postared = 'redazione@morvella.it', postacat = 'schede@catalogo.it' "
            "WHERE codutente = 1"_s);
    mail_ = std::make_shared<MemorySmtpClient>();
    shown_.clear();
    msgs_.shown.clear();
    msgs_.answers.clear();
    // Comes after the messages are cleared, so whatever the new registry and its windows ask is
    // counted from zero. It refers to the shared session and message objects and does not outlive
    // a test row.
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

// The windows go before the registry that knows them.
void TestTitleCard::cleanup()
{
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    // Objects released with deleteLater() are destroyed when their event is delivered, and plain
    // event processing may leave such events waiting. Sending them here makes sure the windows are
    // gone before the registry is reset and the next row begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

// ---- Labels ---------------------------------------------------------------------

void TestTitleCard::barcodeTexts_data()
{
    // A good code gives the font text and gains its check digit; a bad one gives an empty text and
    // stays as it was.
    QTest::addColumn<bool>("ean8");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codeAfter");
    // The first digit stands as itself and picks the letter sets of the left half. For 9 they are
    // A B B A B A, with A-J for set A and K-T for set B: 7 8 8 8 1 2 becomes H S S I L C. The
    // right half uses small letters, so 3 4 1 2 4 and the check digit 5 become debcef.
    QTest::newRow("ISBN") << false << kCode << u"9HSSILC*debcef+"_s << u"9788812341245"_s;
    QTest::newRow("twelve zeros") << false << u"000000000000"_s << u"0AAAAAA*aaaaaa+"_s << u"0000000000000"_s;
    // Sum 20 + 3 x 23 = 89, so the check digit is 1. The left digits 0 0 6 3 8 1 give A K G D S L:
    // the first is always in set A, the other five follow the pattern in the row's name.
    QTest::newRow("first digit 4: B A A B B") << false << u"400638133393"_s << u"4AKGDSL*dddjdb+"_s
                                                 << u"4006381333931"_s;
    QTest::newRow("a letter") << false << u"97888A234124"_s << QString() << u"97888A234124"_s;
    QTest::newRow("8 digits") << false << u"97888123"_s << QString() << u"97888123"_s;
    QTest::newRow("13 digits") << false << u"9788812341245"_s << QString() << u"9788812341245"_s;
    // EAN-8 weighs its digits 3, 1, 3 and so on: 3+2+9+4+15+6+21 = 60, a multiple of ten, so the
    // check digit is 0. The left four digits all use set A, and a colon opens the text.
    QTest::newRow("EAN-8") << true << u"1234567"_s << u":BCDE*fgha+"_s << u"12345670"_s;
    QTest::newRow("EAN-8 of 6") << true << u"123456"_s << QString() << u"123456"_s;
    QTest::newRow("EAN-8 of 8") << true << u"12345678"_s << QString() << u"12345678"_s;
    QTest::newRow("EAN-8 of 12") << true << kCode << QString() << kCode;
}

void TestTitleCard::barcodeTexts()
{
    QFETCH(bool, ean8);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(QString, codeAfter);
    // The call changes its argument by adding the check digit, so the text is compared first and
    // the code after it. QFETCH made code a local copy, and the table keeps its own value.
    QCOMPARE(ean8 ? EAN8(code) : ean13(code), text);
    QCOMPARE(code, codeAfter);
}

void TestTitleCard::label_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("bars");
    QTest::addColumn<QString>("isbn");
    // The number is cut into groups of 3, 2, 2 and 5 digits, then the check digit: 978, 88, 12,
    // 34124, 5. The rows below show that a box without a valid code is cut in the same way, ends
    // in 0 and leaves the bars empty.
    QTest::newRow("ISBN") << kCode << u"9788812341245"_s << u"ISBN 978-88-12-34124-5"_s;
    QTest::newRow("a letter") << u"97888A234124"_s << QString() << u"ISBN 978-88-A2-34124-0"_s;
    // Padding would make the bars of 978881230000, another number.
    QTest::newRow("short code: no bars") << u"97888123"_s << QString() << u"ISBN 978-88-12-3-0"_s;
    QTest::newRow("empty box: no bars") << QString() << QString() << u"ISBN ----0"_s;
}

void TestTitleCard::label()
{
    QFETCH(QString, box);
    QFETCH(QString, bars);
    QFETCH(QString, isbn);
    // The label is tested twice: the texts as computed, then the page as the recorder saw it.
    const Etichetta e = etichetta(box);
    QCOMPARE(e.codice, bars);
    QCOMPARE(e.isbn, isbn);
    RecordingDevice device;
    Page page(device);
    stampaEtichetta(page, e);
    page.endDoc();
    const QStringList lines = device.lines();
    QVERIFY2(lines.first().startsWith(u"begin 100x150"_s), qPrintable(lines.first()));
    QCOMPARE(textAt(lines, isbn), QPointF(2, 4));
    QVERIFY(lines.contains(u"font \"ms sans serif\" 6"_s));
    // A label without a code must leave the symbol out altogether, not draw an empty one. With a
    // code there is exactly one, and its record ends with all thirteen digits.
    const QStringList symbols = lines.filter(QRegularExpression(u"^ean13 "_s));
    QCOMPARE(symbols.size(), bars.isEmpty() ? 0 : 1);
    if (!bars.isEmpty()) QVERIFY(symbols.first().endsWith(u' ' + bars));
}

void TestTitleCard::labelScansBack()
{
    // The label is printed to a PDF, turned into a picture and read by a bar-code reader, so the
    // check does not rest on the program's own idea of the bars.
    if (tool(u"pdftoppm"_s).isEmpty() || tool(u"zbarimg"_s).isEmpty()) QSKIP("pdftoppm or zbarimg missing");
    const QString pdf = inst_->paths().file(u"etichetta.pdf"_s);
    {
        // The inner block ends the page and the device before another program opens the file.
        std::unique_ptr<PrinterDevice> device = PrinterDevice::toPdf(pdf);
        Page page(*device);
        stampaEtichetta(page, etichetta(kCode));
        QVERIFY(page.endDoc().ok);
    }
    // No extension here: with -singlefile pdftoppm adds .png to the name itself, which is why the
    // reader gets it with the ending.
    const QString png = inst_->paths().file(u"etichetta"_s);
    runTool(tool(u"pdftoppm"_s), {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    const QString read = runTool(tool(u"zbarimg"_s), {u"-q"_s, png + u".png"_s});
    QCOMPARE(read.trimmed(), u"EAN-13:9788812341245"_s);
}

void TestTitleCard::labelButton()
{
    Art03b* w = open();
    QAction* bar = w->toolButton(u"bar"_s);
    QVERIFY(bar->isEnabled());
    // With no printer installed the label becomes a PDF file in the print
    // folder, and the window says which.
    if (!session_->printers.names().isEmpty()) return;
    const QDir folder(session_->printers.pdfFolder());
    // The names are listed before and after the click, and the old ones are taken away from the
    // new list. What remains is the label's file, whatever it is called, and the message must give
    // its full path.
    const QStringList before = folder.entryList({u"*.pdf"_s});
    bar->trigger();
    QStringList after = QDir(session_->printers.pdfFolder()).entryList({u"*.pdf"_s});
    QCOMPARE(after.size(), before.size() + 1);
    for (const QString& f : before) after.removeOne(f);
    QCOMPARE(msgs_.shown.size(), 1);
    QVERIFY2(msgs_.lastPrompt().contains(u"Etichetta salvata nel file "_s + folder.filePath(after.value(0))),
             qPrintable(msgs_.lastPrompt()));
}

// ---- The card ---------------------------------------------------------------------

void TestTitleCard::titleLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString thirty = u"TRENTA CARATTERI PER IL TITOLO"_s;
    QTest::newRow("30 characters") << thirty << thirty << QString();
    const QString a = u"A"_s.repeated(44), b = u"B"_s.repeated(15);
    // 44 letters, a blank, 15 letters: the title is cut at the blank, which belongs to neither
    // line.
    QTest::newRow("blank at 45") << (a + u' ' + b) << (a) << b;
    // Of the blanks at 20 and 50 the second is where the line ends, so the first line has 49
    // characters: a blank in the early part does not cut a title.
    QTest::newRow("blank at 20 and 50") << (u"X"_s.repeated(19) + u' ' + u"Y"_s.repeated(29) + u' ' + u"Z"_s.repeated(10))
                                        << (u"X"_s.repeated(19) + u' ' + u"Y"_s.repeated(29)) << u"Z"_s.repeated(10);
    QTest::newRow("no blank: after the 40th") << u"W"_s.repeated(100) << u"W"_s.repeated(40) << u"W"_s.repeated(60);
    // 42 characters without a blank stay whole, while the 100 of the row above are cut hard into
    // 40 and 60.
    QTest::newRow("ends at 42") << u"Q"_s.repeated(42) << u"Q"_s.repeated(42) << QString();
}

void TestTitleCard::titleLines()
{
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const auto [one, two] = righeTitolo(title);
    QCOMPARE(one, first);
    QCOMPARE(two, second);
}

void TestTitleCard::abstractLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QStringList many;
    // Joined with carriage return and line feed below, while a later row uses line feeds alone;
    // both must split into the same kind of lines.
    for (int i = 1; i <= 35; ++i) many.append(u"riga %1"_s.arg(i));
    QTest::newRow("35 lines: 30") << many.join(u"\r\n"_s) << 30 << u"riga 1"_s << u"riga 30"_s;
    QTest::newRow("200 characters: 125") << u"x"_s.repeated(200) << 1 << u"x"_s.repeated(125) << u"x"_s.repeated(125);
    QTest::newRow("no line end") << u"Un riassunto breve"_s << 1 << u"Un riassunto breve"_s << u"Un riassunto breve"_s;
    // The empty line in the middle counts, the line end at the close does not open a fourth line:
    // three lines in all.
    QTest::newRow("line feeds, an empty line kept") << u"uno\n\ntre\n"_s << 3 << u"uno"_s << u"tre"_s;
    QTest::newRow("empty") << QString() << 0 << QString() << QString();
}

void TestTitleCard::abstractLines()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList lines = righeAbstract(text);
    QCOMPARE(lines.size(), count);
    // An empty list has no first or last line to ask for.
    if (count == 0) return;
    QCOMPARE(lines.first(), first);
    QCOMPARE(lines.last(), last);
}

void TestTitleCard::pagesLine_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("line");
    // The year comes from the creation date, the thousands get a dot and the price always two
    // decimals after a comma.
    QTest::newRow("date") << u"1250"_s << u"10/01/2025"_s << u"24,5"_s << u"pagg.  1.250 - 2025 -  €  24,50"_s;
    // A date that cannot be read gives the year of the date passed in, here the clock's 2026.
    QTest::newRow("unreadable date: this year") << u"320"_s << u"31/02/20x"_s << u"1234,5"_s
                                                << u"pagg.  320 - 2026 -  €  1.234,50"_s;
    QTest::newRow("empty boxes") << QString() << QString() << QString() << u"pagg.  0 - 2026 -  €  0,00"_s;
}

void TestTitleCard::pagesLine()
{
    QFETCH(QString, pages);
    QFETCH(QString, date);
    QFETCH(QString, price);
    QFETCH(QString, line);
    QCOMPARE(rigaPagine(pages, date, price, clock_.today()), line);
}

void TestTitleCard::cardPage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("magazine");
    QTest::addColumn<int>("adoptions");
    QTest::addColumn<double>("authorY");
    QTest::addColumn<QList<double>>("adoptionYs");
    QTest::addColumn<double>("abstractY");
    QTest::newRow("one title line, no adoptions") << kTitolo << false << 0 << 170.0 << QList<double>{} << 308.0;
    // The second title line pushes the author down by 15, from 170 to 185. The abstract stays at
    // 308, since its place does not depend on the title.
    QTest::newRow("two title lines") << (u"A"_s.repeated(44) + u' ' + u"B"_s.repeated(15)) << false << 0 << 185.0
                                     << QList<double>{} << 308.0;
    // Adoption rows are 12 apart: 347, 359, 371. The abstract then starts 18 below the last one,
    // at 389, instead of at 308.
    QTest::newRow("three adoptions") << kTitolo << false << 3 << 170.0 << QList<double>{347, 359, 371} << 389.0;
    QTest::newRow("magazine") << kTitolo << true << 0 << 170.0 << QList<double>{} << 308.0;
}

void TestTitleCard::cardPage()
{
    QFETCH(QString, title);
    QFETCH(bool, magazine);
    QFETCH(int, adoptions);
    QFETCH(double, authorY);
    QFETCH(QList<double>, adoptionYs);
    QFETCH(double, abstractY);
    // Two lines, so that the distance between abstract rows can be checked as well as their start.
    SchedaTitolo c = card(adoptions, u"Prima riga\r\nSeconda riga"_s);
    c.titolo = title;
    c.rivista = magazine;
    RecordingDevice device;
    Page page(device);
    disegnaScheda(page, c, clock_.today());
    page.endDoc();
    const QStringList lines = device.lines();
    QCOMPARE(lines.first(), u"begin 520x680 portrait copies 1"_s);
    QCOMPARE(lines.last(), u"end pages 1"_s);
    QVERIFY(lines.contains(u"fill 25 95 160 305 #7f7f7f"_s));
    QCOMPARE(textAt(lines, u"EDIZIONI MORVELLA"_s), QPointF(170, 40));
    QCOMPARE(textAt(lines, u"ROSSI MARIO"_s), QPointF(170, authorY));
    // How far the second title line moved the block beside the cover: 0 or 15. The code, pages,
    // format and series lines must all move by the same amount, so the code stands at 200 or at
    // 215.
    const double h = authorY - 170;
    QCOMPARE(textAt(lines, (magazine ? u"ISSN  "_s : u"ISBN  "_s) + kCode), QPointF(170, 200 + h));
    QCOMPARE(textAt(lines, u"pagg.  320 - 2025 -  €  24,50"_s), QPointF(170, 212 + h));
    QCOMPARE(textAt(lines, u"f.to  17x24"_s), QPointF(170, 224 + h));
    QCOMPARE(textAt(lines, u"Collana  <<MANUALI>>"_s), QPointF(170, 239 + h));
    // With no adoptions the heading is missing too, which textAt() reports as (-1, -1).
    QCOMPARE(textAt(lines, u"ADOZIONI"_s), adoptions ? QPointF(20, 310) : QPointF(-1, -1));
    for (int i = 0; i < adoptionYs.size(); ++i) {
        QCOMPARE(textAt(lines, u"DOCENTE %1"_s.arg(i + 1)), QPointF(20, adoptionYs.at(i)));
        QVERIFY(lines.contains(u"text 390 %1 \"BOLOGNA\""_s.arg(adoptionYs.at(i))));
    }
    // Exactly two rows, 8 apart: nothing else at x 20 may be drawn in the abstract's font.
    QCOMPARE(abstractRows(lines), (QList<double>{abstractY, abstractY + 8}));
    // The footer has fixed places, whatever stands above it, so the same values hold for every row
    // of the table.
    QCOMPARE(textAt(lines, u"www.morvella.it"_s), QPointF(325, 650));
    QCOMPARE(textAt(lines, u"ordini@morvella.it"_s), QPointF(202, 660));
    QCOMPARE(textAt(lines, u"EDIZIONI MORVELLA - Via dei Librai 12 - 40121 Bologna (BO) - Per info visitare il sito:"_s),
             QPointF(50, 650));
    // No cover file, no logo: the shadow alone.
    QVERIFY(lines.filter(QRegularExpression(u"^picture "_s)).isEmpty());
}

void TestTitleCard::cardStopsAboveTheFooter()
{
    // 30 lines of 125 characters after 20 adoptions would run past the footer.
    QStringList text;
    // Each line is one digit repeated 200 times, so a line shows its number and both limits are
    // passed: more than 30 lines, more than 125 characters.
    for (int i = 1; i <= 35; ++i) text.append(QString::number(i % 10).repeated(200));
    SchedaTitolo c = card(30, text.join(u'\n'));
    // An empty series must leave its line out, not print empty brackets.
    c.collana.clear();
    RecordingDevice device;
    Page page(device);
    disegnaScheda(page, c, clock_.today());
    page.endDoc();
    const QStringList lines = device.lines();
    QCOMPARE(lines.last(), u"end pages 1"_s);
    QVERIFY(lines.filter(u"Collana"_s).isEmpty());
    static const QRegularExpression item(u"^text [\\d.]+ ([\\d.]+) \""_s);
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = item.match(l);
        // Texts from 645 down are the footer and are passed over. Any other needs 8 units of
        // height above that limit: one at 637 just fits, one at 640 would fail.
        if (m.hasMatch() && m.captured(1).toDouble() < 645) QVERIFY2(m.captured(1).toDouble() + 8 <= 645, qPrintable(l));
    }
    // Without adoptions the 30 lines fit, each cut to 125 characters.
    c = card(0, text.join(u'\n'));
    // A new device and page, so the second card's record does not follow on the first one's.
    RecordingDevice again;
    Page second(again);
    disegnaScheda(second, c, clock_.today());
    second.endDoc();
    const QList<double> rows = abstractRows(again.lines());
    // 30 rows of 8 from 308 put the last one at 540, well above the footer, so here the limit of
    // 30 lines decides and not the space.
    QCOMPARE(rows.size(), 30);
    QCOMPARE(rows.first(), 308.0);
    QVERIFY(again.lines().contains(u"text 20 308 \"%1\""_s.arg(u"1"_s.repeated(125))));
}

void TestTitleCard::cardFromTheEditor_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No: nothing shown") << int(Msg::AnswerNo);
    QTest::newRow("Yes: the PDF handler shows it") << int(Msg::AnswerYes);
}

void TestTitleCard::cardFromTheEditor()
{
    QFETCH(int, answer);
    Art03b* w = open();
    // Emptied by hand to make the editor fill in today's date, which is checked after the click.
    w->datacrew->clear();
    QVERIFY(w->Command2->isEnabled());
    // The answer must be waiting before the click, since the question is asked and answered inside
    // it.
    msgs_.answers = {answer};
    w->Command2->click();
    QCOMPARE(msgs_.lastPrompt(), u"La Scheda libro è stata creata, la vuoi visualizzare ? ..."_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo));
    QVERIFY(w->txtStatus->toPlainText().endsWith(u": Inizio creazione pdf ..."_s));
    QCOMPARE(w->scheda()->nomefile->text(), cardFile());
    QVERIFY(QFile::exists(cardFile()));
    // Making the card marks the article "P", whether or not the user wants to see it.
    QCOMPARE(field(u"tipart"_s), u"P"_s);
    // An empty creation date is today's, and the card prints its year.
    QCOMPARE(w->datacrew->text(), u"15/03/2026"_s);
    // The handler gets the card's path after a Yes and is not called after a No.
    QCOMPARE(shown_, answer == Msg::AnswerYes ? QStringList{cardFile()} : QStringList{});
    // The card is a PDF, and making it must leave the default printer chosen, or later printing
    // would go elsewhere.
    QCOMPARE(session_->printers.current(), session_->printers.defaultName());

    // The checks above need no outside program and have run by now; what is skipped is reading the
    // file back.
    if (tool(u"pdftotext"_s).isEmpty()) QSKIP("pdftotext missing");
    const QString text = collapsed(runTool(tool(u"pdftotext"_s), {u"-layout"_s, cardFile(), u"-"_s}));
    for (const QString& expected : {u"EDIZIONI MORVELLA"_s, kTitolo, u"ISBN "_s + kCode, u"pagg. 1.250 - 2026"_s,
                                    u"Prima riga"_s, u"Seconda riga"_s, u"www.morvella.it"_s, u"ordini@morvella.it"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" in: "_s + text));
    // The text alone would not show an extra page, so the page count is read as well.
    const QString info = runTool(tool(u"pdfinfo"_s), {cardFile()});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
}

void TestTitleCard::cardNotOnFocus()
{
    Art03b* w = open();
    w->show();
    w->activateWindow();
    // A window that is not active gives its button no real focus, and the test would then prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Reaching the button with the Tab key must not start anything: no status line and no file.
    w->Command2->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QVERIFY(w->txtStatus->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(cardFile()));
    // Enter on the button makes the card, as a click does.
    msgs_.answers = {Msg::AnswerNo};
    QTest::keyClick(w->Command2, Qt::Key_Return);
    QVERIFY(QFile::exists(cardFile()));
}

// ---- Mails ------------------------------------------------------------------------

void TestTitleCard::invioMail_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("shops");
    // The first answer is for sending at all, the second for the list of shops. After a No to the
    // first the second is not asked, so that row has a single answer.
    QTest::newRow("No to the first question: nothing") << QList<int>{Msg::AnswerNo} << false << false;
    QTest::newRow("No to the shops: still sent") << QList<int>{Msg::AnswerYes, Msg::AnswerNo} << true << false;
    QTest::newRow("Yes to the shops: the list opens too") << QList<int>{Msg::AnswerYes, Msg::AnswerYes} << true << true;
}

void TestTitleCard::invioMail()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, sent);
    QFETCH(bool, shops);
    Art03b* w = open();
    QVERIFY(w->Command4->isEnabled());
    msgs_.answers = answers;
    w->Command4->click();
    QCOMPARE(msgs_.shown.first().prompt, u"Sei sicuro di voler inviare la scheda via E-mail ? ..."_s);
    if (answers.size() > 1) QCOMPARE(msgs_.shown.at(1).prompt, u"La Vuoi inviare anche a un elenco di Librerie ? ..."_s);
    // As many messages as answers: a successful sending shows no box of its own, it reports in the
    // status field.
    QCOMPARE(msgs_.shown.size(), answers.size());
    QCOMPARE(isOpen(u"ali05"_s), shops);
    QCOMPARE(session_->settings.mittente_posta, u"amministrazione@morvella.it"_s);
    if (!sent) {
        QVERIFY(mail_->sent().isEmpty());
        QVERIFY(w->txtStatus->toPlainText().isEmpty());
        // Not even the card was made, so the article keeps its blank mark.
        QCOMPARE(field(u"tipart"_s), u" "_s);
        return;
    }
    const QList<MemorySmtpClient::Sent>& mails = mail_->sent();
    // Two mails also when the shops are wanted: that answer opens their list, which sends nothing
    // until its own button is pressed.
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails.at(0).message.recipient, u"redazione@morvella.it"_s);
    QCOMPARE(mails.at(1).message.recipient, u"schede@catalogo.it"_s);
    QFile pdf(cardFile());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The attachment must be byte for byte the file on disk.
    const QByteArray bytes = pdf.readAll();
    for (const MemorySmtpClient::Sent& m : mails) {
        // The address of the mail user, not the sender setting.
        QCOMPARE(m.message.sender, u"libreria@morvella.it"_s);
        QCOMPARE(m.message.subject, u"Edizioni Morvella - Novità - "_s + kTitolo);
        QCOMPARE(m.message.body, u"Questo è un messaggio creato da programmi VANDREL SAS"_s);
        QCOMPARE(m.attachmentName, u"scheda_"_s + kCode + u".pdf"_s);
        QCOMPARE(m.attachment, bytes);
        QCOMPARE(m.route.host, u"smtp.morvella.it"_s);
        // The server setting names no port, so the usual 25 is taken.
        QCOMPARE(m.route.port, 25);
        QCOMPARE(m.user, u"libreria@morvella.it"_s);
    }
    const QString status = w->txtStatus->toPlainText();
    QVERIFY(status.contains(u"Messaggio è stato inviato con successo a redazione@morvella.it"_s));
    QVERIFY(status.endsWith(u"Il documento è stato inviato con successo..."_s));
    // The sending replaces the mark "P" with "E".
    QCOMPARE(field(u"tipart"_s), u"E"_s);
}

void TestTitleCard::mailFailure_data()
{
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("says");
    // No row expects a mail sent. A missing catalogue address stops the staff's mail as well, and
    // so does a refusal of the first mail stop the second.
    QTest::newRow("server refuses") << u"redazione@morvella.it"_s << u"schede@catalogo.it"_s << true << 0
                                    << u"Error!"_s << u"Error 10. Il server di posta ha rifiutato"_s;
    QTest::newRow("no staff mailbox") << QString() << u"schede@catalogo.it"_s << false << 0 << QString()
                                      << u"Indirizzo e-mail della redazione non impostato"_s;
    QTest::newRow("no catalogue mailbox") << u"redazione@morvella.it"_s << QString() << false << 0 << QString()
                                          << u"Indirizzo e-mail del servizio catalogo non impostato"_s;
}

void TestTitleCard::mailFailure()
{
    QFETCH(QString, staff);
    QFETCH(QString, catalogue);
    QFETCH(bool, refuse);
    QFETCH(int, sent);
    QFETCH(QString, title);
    QFETCH(QString, says);
    run(inst_->db(), u"UPDATE utenti SET postared = :r, postacat = :c WHERE codutente = 1"_s,
        {{u"r"_s, staff}, {u"c"_s, catalogue}});
    // The refusal is prepared before the click and meets the first mail sent.
    if (refuse) mail_->failNext(SmtpClient::Error::Refused, u"550 casella sconosciuta"_s);
    Art03b* w = open();
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerNo};
    w->Command4->click();
    QCOMPARE(mail_->sent().size(), sent);
    // The two questions and then the error: the question about the shops is asked before the
    // sending is tried.
    QCOMPARE(msgs_.shown.size(), 3);
    QVERIFY2(msgs_.lastPrompt().startsWith(says), qPrintable(msgs_.lastPrompt()));
    // Compares whether both titles are "Error!". Rows with an empty title ask just that the box
    // has some other title.
    QCOMPARE(msgs_.shown.last().title == u"Error!", title == u"Error!");
    QVERIFY(!msgs_.lastPrompt().contains(u"segreta"_s));
    // The card was made; no status line of a sending, no "E".
    QVERIFY(!w->txtStatus->toPlainText().contains(u"successo"_s));
    QCOMPARE(field(u"tipart"_s), u"P"_s);
}

void TestTitleCard::shopsMailing()
{
    Database& db = inst_->db();
    // One row for each state: SI is waiting, NO is excluded, OK was already served. Shops A and D
    // are the ones to get a mail.
    run(db, u"INSERT INTO email (libreria, email, invia) VALUES ('LIBRERIA A', 'a@librerie.it', 'SI'), "
            "('LIBRERIA B', 'b@librerie.it', 'NO'), ('LIBRERIA C', 'c@librerie.it', 'OK'), "
            "('LIBRERIA D', 'd@librerie.it', 'SI')"_s);
    Art03b* w = open();
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerYes};
    w->Command4->click();
    auto* shops = dynamic_cast<Ali05*>(registry_->find(u"ali05"_s));
    QVERIFY(shops);
    // The mails to the staff and the catalogue are in the client by now; without them the shops'
    // mails count from 0.
    mail_->clearSent();
    shops->Command3->click();
    QCOMPARE(mail_->sent().size(), 2);
    QCOMPARE(mail_->sent().at(0).message.recipient, u"a@librerie.it"_s);
    QCOMPARE(mail_->sent().at(1).message.recipient, u"d@librerie.it"_s);
    const MailMessage& m = mail_->sent().at(0).message;
    QCOMPARE(m.subject, u"Edizioni Morvella - Novità - "_s + kTitolo);
    QVERIFY(m.body.contains(u"196/2003"_s));
    QVERIFY(m.body.contains(u"ordini@morvella.it"_s));
    QVERIFY(m.body.contains(u"\n\rUnder Legislative Decree"_s));
    QCOMPARE(mail_->sent().at(0).attachmentName, u"scheda_"_s + kCode + u".pdf"_s);
    // A and D changed from SI to OK and join C, which makes three; a second run would therefore
    // not mail them again. B keeps its NO.
    QCOMPARE(value(u"SELECT COUNT(*) FROM email WHERE invia = 'OK'"_s).toInt(), 3);
    QCOMPARE(value(u"SELECT invia FROM email WHERE libreria = 'LIBRERIA B'"_s).toString(), u"NO"_s);
    // The result of the shops' mails is written in the editor the list was opened from, and the
    // list closes itself.
    QVERIFY(w->txtStatus->toPlainText().contains(u"Messaggio è stato inviato con successo a d@librerie.it"_s));
    QVERIFY(!isOpen(u"ali05"_s));
    QCOMPARE(session_->settings.mittente_posta, u"amministrazione@morvella.it"_s);

    // Opened from the menu, "Invia" only closes.
    OpenRequest none;
    auto* again = dynamic_cast<Ali05*>(registry_->open(u"ali05"_s, none));
    mail_->clearSent();
    // All four shops are set waiting again, so an empty result comes from the way the window was
    // opened and not from a lack of addresses.
    run(db, u"UPDATE email SET invia = 'SI'"_s);
    again->Command3->click();
    QVERIFY(mail_->sent().isEmpty());
}

void TestTitleCard::cardMailReachesAServer_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("arrived");
    // The server below knows a single password. The right one brings both mails, the wrong one
    // none.
    QTest::newRow("delivered") << u"Segreta-1"_s << 2;
    QTest::newRow("wrong password") << u"Sbagliata-2"_s << 0;
}

void TestTitleCard::cardMailReachesAServer()
{
    QFETCH(QString, password);
    QFETCH(int, arrived);
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath(u"mail"_s));
    // The whole way through the real SMTP client: a small server on this machine writes each mail
    // it accepts as a JSON file in the work folder. The test is skipped when the server cannot be
    // started.
    ScriptServer server(u"server SMTP di prova (python3-aiosmtpd)"_s);
    if (!server.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work.filePath(u"mail"_s), u"libreria@morvella.it"_s,
                                                           u"Segreta-1"_s}))
        QSKIP(qPrintable(server.skipReason()));
    // The server setting names its port, which takes the place of 25.
    CompanySettings& st = session_->settings;
    st.server_posta = u"127.0.0.1:%1"_s.arg(server.port());
    st.password_posta = password;
    Art03b* w = open();
    w->scheda()->setServices({[] {
                                  SmtpTimeouts quick;
                                  quick.connect = std::chrono::seconds(5);
                                  quick.response = std::chrono::seconds(5);
                                  quick.total = std::chrono::seconds(20);
                                  return std::shared_ptr<SmtpClient>(std::make_shared<CurlSmtpClient>(quick));
                              },
                              {}});
    msgs_.answers = {Msg::AnswerYes, Msg::AnswerNo};
    w->Command4->click();

    QDir mail(work.filePath(u"mail"_s));
    // Counted straight after the click, so the sending has to be finished when the click returns.
    QStringList names = mail.entryList({u"*.json"_s}, QDir::Files);
    QCOMPARE(names.size(), arrived);
    if (!arrived) {
        QCOMPARE(msgs_.shown.last().title, u"Error!"_s);
        QVERIFY2(msgs_.lastPrompt().contains(u"password errati"_s), qPrintable(msgs_.lastPrompt()));
        // The message may name the cause but must not show the password that was tried.
        QVERIFY(!msgs_.lastPrompt().contains(password));
        // The card itself was made before the login failed, so the article is marked "P" and not
        // "E".
        QCOMPARE(field(u"tipart"_s), u"P"_s);
        return;
    }
    // The files are numbered, and by name 10 would come before 2. Sorting by the number before the
    // first dot gives the order of arrival, which the list of recipients below relies on.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
    });
    QFile pdf(cardFile());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    const QStringList to{u"redazione@morvella.it"_s, u"schede@catalogo.it"_s};
    for (int i = 0; i < 2; ++i) {
        QFile f(mail.filePath(names.at(i)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject m = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(m.value(u"mail_from").toString(), u"libreria@morvella.it"_s);
        // One recipient in each mail: the staff first, then the catalogue service, and neither
        // sees the other's address.
        QCOMPARE(m.value(u"rcpt_tos").toArray(), QJsonArray{to.at(i)});
        QCOMPARE(m.value(u"subject").toString(), u"Edizioni Morvella - Novità - "_s + kTitolo);
        QCOMPARE(m.value(u"body").toString(), u"Questo è un messaggio creato da programmi VANDREL SAS"_s);
        const QJsonArray files = m.value(u"attachments").toArray();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().toObject().value(u"filename").toString(), u"scheda_"_s + kCode + u".pdf"_s);
        // JSON holds text, so the attachment is stored in base64 and decoded before it is compared
        // with the file.
        QCOMPARE(QByteArray::fromBase64(files.first().toObject().value(u"data").toString().toLatin1()), bytes);
    }
    QCOMPARE(field(u"tipart"_s), u"E"_s);
}

// The main function makes the QApplication that the windows need. The moc file has to follow
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestTitleCard)
#include "tst_titlecard.moc"
