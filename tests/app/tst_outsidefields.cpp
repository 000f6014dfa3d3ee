// Every field of every outside file, as the table of outside fields
// declares it (core/outsidefields.h), run through the reader that takes the
// file in: its contents made from the field's rule (each length up to one
// past the field, every control character inside it, a separator of the
// file inside it, a number running past its field), and each read exactly as
// the rule says (a text without its control characters, cut where the rule
// cuts it) or refused naming its line, never another value. A workbook with
// a shared text out of its table or a part missing is refused whole and its
// import writes nothing. The readers that write run on both engines.
//
// The table is the code's: a source that takes an outside file in and that
// no field of the table names as its reader fails `readersComplete`, as
// does a file of the table with no road here.

#include "app/schema.h"
#include "core/outsidefields.h"
#include "core/textconv.h"
#include "db/query.h"
#include "exchange/catalogueimport.h"
#include "exchange/editoriarianna.h"
#include "exchange/webshop.h"
#include "printing/masterlisting.h"
#include "stock/handheld/terminalfile.h"
#include "testinstallation.h"
#include "titles/maintenance/customerdbimport.h"
#include "titles/maintenance/partyimport.h"
#include "titles/maintenance/sheetimports.h"
#include "titles/maintenance/textfixes.h"
#include "titles/maintenance/textimport.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <minizip/zip.h>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// What the rule makes of a content: its text or number, or a refusal.
struct Expected {
    // The flag comes first so that "return {true}" in expected() makes a refusal, its text empty
    // and its units 0.
    bool refused = false;
    QString text;
    // A number in Currency's units, ten-thousandths of one: 12 is 120000. The roads bring stored
    // numbers to the same units before fields() compares them.
    qint64 units = 0;
};

// The rule, told again on its own: a text's line ends and tabs a blank,
// its other control characters dropped; a code or a number refused for
// one; blanks past the field dropped, then a text cut or refused past it;
// a number of a fixed field refused when it runs on past it.
Expected expected(const OutsideField& f, const QString& content)
{
    // Apart from readField, which judges a number's own form, nothing here calls the readers under
    // test, so a fault in a reader does not repeat itself in what is expected of it.
    Expected e;
    // The control characters meant here are 0x00 to 0x1F, DEL (0x7F) and the C1 codes up to 0x9F;
    // a blank and a no-break space (0xA0) are ordinary characters.
    const auto control = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); };
    const int length = f.text.length;
    if (f.isNumber()) {
        // A number is refused whichever control character it holds. Dropping one as a text does
        // would make "1", a control and "2" read 12, a number nobody wrote.
        if (std::any_of(content.cbegin(), content.cend(), control)) return {true};
        QString t = content;
        // What stands just past the field decides. With a field of 5, "12345,6" has a comma there
        // and is refused, since reading 12345 would give another value, while "12345 x" has a
        // blank there and is cut to 12345.
        if (length > 0 && t.size() > length) {
            const QChar next = t.at(length);
            if (next.isDigit() || next == u',' || next == u'.') return {true};
            t.truncate(length);
        }
        const FieldNumber n = readField(t, *f.number);
        if (n.refused()) return {true};
        e.units = n.value.units();
        e.text = n.kept() ? u"kept"_s : QString::number(e.units);
        return e;
    }
    // Control characters go first and the length is measured on what remains: in a field of 4,
    // "AB", a 0x01 and "CD" are five characters that end as "ABCD" and fit. Each line end or tab
    // counts as one blank, so a CR LF pair leaves two.
    QString t;
    for (const QChar c : content) {
        if (!control(c)) t += c;
        else if (f.text.kind == TextKind::Code) return {true};
        else if (c == u'\r' || c == u'\n' || c == u'\t') t += u' ';
    }
    while (length > 0 && t.size() > length && t.endsWith(u' ')) t.chop(1);
    // Reached with a text still too long once its trailing blanks are off. The blanks are dropped
    // down to the field's length and no further, so those inside the field stay and a text that is
    // too long by blanks alone is neither cut into nor refused.
    if (length > 0 && t.size() > length) {
        if (f.text.tooLong == TooLong::Refused) return {true};
        t.truncate(length);
    }
    e.text = t;
    return e;
}

// What a reader did with one content.
struct Outcome {
    // Nothing is the default, so a road that finds no trace of a content answers "Outcome{}" and
    // fields() reports it: a line passed over in silence counts as a failure, not as a refusal.
    enum { Stored, Refused, Nothing } kind = Nothing;
    QString value;   // stored, as text (trailing blanks off); a number as its units
    // Counted from 1. A refusal that keeps 0 here has named no line, and fields() reports it as
    // wrong.
    qint64 line = 0; // the line (record, row) a refusal names
};

// Trailing blanks are taken off because a fixed column may hand its text back padded; fields()
// trims the expected text the same way. A null value would come out as an empty text that was
// stored, so the callers that must tell the two apart test for null first.
Outcome stored(const QVariant& v)
{
    return {Outcome::Stored, rightTrimmed(v.toString()), 0};
}

Outcome refusedAt(qint64 line)
{
    return {Outcome::Refused, QString(), line};
}

// The contents of a field, by its rule.
struct Content {
    QString name;
    QString text;
};

// Makes the contents around the field's edges and leaves the verdict on each to expected(). A
// length of 0 means a field without a limit, which gets one long content in place of the lengths
// around the limit.
QList<Content> contentsOf(const OutsideField& f)
{
    QList<Content> out;
    const int length = f.text.length;
    const QString base = f.isNumber() ? u"1"_s : u"A"_s;
    if (f.isNumber()) {
        out << Content{u"a number"_s, u"12"_s};
        if (length == 0) {
            // A price or a cost runs to the line's end: as long as it is.
            out << Content{u"six characters"_s, u"123,45"_s} << Content{u"thousands"_s, u"1.234,56"_s};
        }
        // With a field of 5 this gives 1111, 11111 and 111111: one short, exactly full, and one
        // digit too many, which must be refused and not read as 11111. The test on the length sits
        // in the loop's condition, so an unlimited field gets none of them.
        for (int n = std::max(1, length - 1); length > 0 && n <= length + 1; ++n)
            out << Content{u"%1 digits"_s.arg(n), QString(n, u'1')};
        // One character more than the field holds: for a field of 6 it is "0,55555", whose seventh
        // character is a digit. Cutting it would read 0,5555 and lose a decimal without a word, so
        // the rule refuses it.
        if (length >= 4) out << Content{u"decimals running past"_s, u"0,"_s + QString(length - 1, u'5')};
        // The control stands between two digits, so a reader that drops it reads 12 and one that
        // stops at it reads 1; both are told apart from the refusal the rule asks for. The loop
        // starts at 1, leaving NUL out.
        for (char16_t c = 1; c < 0x20; ++c) out << Content{u"control 0x%1"_s.arg(int(c), 2, 16, QChar(u'0')), u"1"_s + QChar(c) + u"2"_s};
    } else {
        // A letter of its own for each length: codes stay apart once cut.
        for (int n = std::max(1, length - 1); length > 0 && n <= length + 1; ++n)
            out << Content{u"%1 characters"_s.arg(n), QString(n, QChar(u'A' + n - std::max(1, length - 1)))};
        // A text field without a limit has to come back whole, so 300 characters show a cut made
        // anywhere on the way, in the reader or in the column.
        if (length == 0) out << Content{u"300 characters"_s, QString(300, u'B')};
        // One content for each control character. By the rule a code is refused, a tab or a line
        // end gives "AB CD", and the others give "ABCD".
        for (char16_t c = 1; c < 0x20; ++c)
            out << Content{u"control 0x%1"_s.arg(int(c), 2, 16, QChar(u'0')), u"AB"_s + QChar(c) + u"CD"_s};
        // DEL and the C1 codes lie outside the loop above but under the same rule. The blanks make
        // a text too long by its padding alone: "AB" in a field of 10 is 15 characters and must
        // come down to 10, not be refused. The accented letters are one byte each in the Windows
        // code page and two in UTF-8, so a file read in the wrong encoding shows.
        out << Content{u"DEL"_s, u"AB\u007fCD"_s} << Content{u"C1 0x81"_s, u"AB\u0081CD"_s}
            << Content{u"C1 0x9D"_s, u"AB\u009dCD"_s} << Content{u"blanks past the field"_s, u"AB"_s + QString(length + 3, u' ')}
            << Content{u"letters beyond ASCII"_s, u"Città è"_s};
    }
    return out;
}

// ---- Writing files ----

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The folder is made anew each time because clear() removes the whole "kv" folder between
    // fields. A failed or short write ends the test program: going on would blame the reader for a
    // file that was not there.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) qFatal("file");
}

// A text in the Windows code page; a C1 code as its own byte, as the
// code page leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unassigned.
QByteArray windows(const QString& text)
{
    // The text is converted one character at a time so that a C1 code can go in as its raw byte,
    // while its neighbours still pass through the code page.
    QByteArray out;
    for (const QChar c : text)
        out += c.unicode() >= 0x80 && c.unicode() <= 0x9F ? QByteArray(1, char(c.unicode())) : toWindows1252(QString(c));
    return out;
}

QByteArray linesOf(const QStringList& lines)
{
    // The last line ends in CR LF like the others, and no lines at all give an empty file, which
    // maintenanceText uses for the files that are present but not under test.
    QByteArray out;
    for (const QString& l : lines) out += windows(l) + "\r\n";
    return out;
}

// A text as a workbook's cell writes it: a character XML cannot hold as "_xHHHH_".
QByteArray cellXml(const QString& text)
{
    // The control character 0x01 becomes "_x0001_", the form a workbook uses for characters XML
    // 1.0 does not allow. Tab, LF and CR are allowed and pass through this loop.
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') out += u"_x%1_"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else out += c;
    }
    // The order matters: the carriage return is replaced after the escaping, or the ampersand of
    // its reference would itself be escaped. It needs the reference because an XML parser turns a
    // bare CR into LF.
    return out.toHtmlEscaped().replace(u"\r"_s, u"&#13;"_s).toUtf8();
}

// Writes the parts in the order given, each compressed, and answers false if any step failed. The
// callers stop the test on false, so a broken archive is not taken for a workbook the reader
// refused.
bool writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& parts)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    // Once a step fails, the "ok &&" in front of each call skips the remaining ones, but the loop
    // falls through to the close below, so the archive's handle is released in either case.
    bool ok = true;
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(z, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    // The close is called before "ok" is looked at; the other way round, a failed part would leave
    // the archive open.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// A workbook whose sheet "foglio1" holds `rows` (row -> column -> text),
// every text shared; `damage` 1 names a shared text past the table, 2
// leaves the shared texts' part out.
bool writeWorkbook(const QString& path, const QMap<int, QMap<int, QString>>& rows, int damage = 0)
{
    constexpr char ns[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray strings, data;
    // The index of the next shared text. Each cell adds one entry to the string table and takes
    // the count as its value, so the two stay in step; equal texts get an entry each.
    int count = 0;
    for (auto r = rows.cbegin(); r != rows.cend(); ++r) {
        data += "<row r=\"" + QByteArray::number(r.key()) + "\">";
        for (auto c = r->cbegin(); c != r->cend(); ++c) {
            QByteArray ref;
            // Column numbers from 1 into letters, last letter first: 1 is A and 26 is Z. For 27
            // the first turn gives A and leaves (27 - 1) / 26 = 1, the second puts another A in
            // front: AA. Taking 1 off before dividing is what makes up for the lack of a zero
            // letter.
            for (int k = c.key(); k > 0; k = (k - 1) / 26) ref.prepend(char('A' + (k - 1) % 26));
            strings += "<si><t xml:space=\"preserve\">" + cellXml(c.value()) + "</t></si>";
            data += "<c r=\"" + ref + QByteArray::number(r.key()) + "\" t=\"s\"><v>" + QByteArray::number(count++) + "</v></c>";
        }
        data += "</row>";
    }
    // Index 0 belongs to the first cell written, the heading in A1, which is why damagedWorkbooks
    // looks for that cell in the message. With 31 texts the valid indexes are 0 to 30 and the cell
    // is made to ask for 36.
    if (damage == 1) data.replace("<v>0</v>", "<v>" + QByteArray::number(count + 5) + "</v>");
    // The three parts lead to one another: the workbook names its sheet by a relationship id, the
    // relationships turn that id into a path, and the path is the third part's name. A change to
    // one has to be made in the others.
    QList<std::pair<QByteArray, QByteArray>> parts{
        {"xl/workbook.xml", QByteArray("<workbook ") + ns
                                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                  "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", QByteArray("<worksheet ") + ns + "><sheetData>" + data + "</sheetData></worksheet>"},
    };
    // With damage 2 the cells still hold their indexes while the table they point into is absent.
    if (damage != 2) parts.append({"xl/sharedStrings.xml", QByteArray("<sst ") + ns + ">" + strings + "</sst>"});
    return writeZip(path, parts);
}

// The sources under src/ that take an outside file in (or read one the
// program did not write), and those that match the same signs for another
// reason.
const QRegularExpression kTakesIn(
    u"QIODevice::ReadOnly|\\breadSheet\\(|\\binputLines\\(|\\bLineReader\\b|QSQLITE_OPEN_READONLY|\\bleggiFile\\(|"
    "\\bentryList\\(|\\bdividi_campi\\("_s);
// Keyed by path under src/, with the reason as a note for whoever reads the list; readersComplete
// looks at the keys alone. It checks them both ways, so an entry whose source no longer shows any
// of the signs above fails the test and has to be taken out.
const QMap<QString, QString>& notReaders()
{
    static const QMap<QString, QString> m{
        {u"accounting/journalexport.cpp"_s, u"reads back its own earlier export"_s},
        {u"devices/registersimulator.cpp"_s, u"the cash register's simulator"_s},
        {u"net/curlftpclient.cpp"_s, u"sends a file the program made"_s},
        {u"net/memoryftpclient.cpp"_s, u"the FTP client of the tests"_s},
        {u"net/memorysmtpclient.cpp"_s, u"the mail client of the tests"_s},
        {u"net/smtpclient.cpp"_s, u"attaches a file the program made"_s},
        {u"session/secrets.cpp"_s, u"the workstation's own secrets"_s},
        {u"sheet/workbook.cpp"_s, u"the workbook reader the imports call, with its own tests"_s},
        {u"sheet/xlsread.cpp"_s, u"the legacy workbook helper's runner"_s},
        {u"shell/archives.cpp"_s, u"the program's own record of the data folder"_s},
        {u"shell/folderlists.cpp"_s, u"lists folders, reads no file"_s},
        {u"titles/titlecover.cpp"_s, u"lists a title's pictures, reads none"_s},
    };
    return m;
}

} // namespace

// One installation serves every field. fields() makes the contents, sends them through the road of
// the field's file, and compares what each road found afterwards with expected(). Since the
// database and the folder are shared, clear() must run before each pass, or a field would find the
// rows of the one before it.
class TestOutsideFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readersComplete();
    void fields_data();
    void fields();
    void damagedWorkbooks_data();
    void damagedWorkbooks();

private:
    Database& db() { return inst_->db(); }
    QString home() const { return inst_->paths().base(); }
    // The day is fixed, so what a run writes does not depend on when the test is started.
    RunContext context(CompanySettings settings = {})
    {
        return RunContext{db(), schema_, inst_->paths(), settings, QDate(2026, 6, 1), RunProgress({}), {}, {}, {}, {}};
    }
    // A maintenance run's body; its report, or the refusal that stopped it.
    RunOutcome go(const RunBody& body)
    {
        // The body goes through runMaintenance and is not called directly, so a refusal of the
        // whole file comes back as an outcome with its message, beside the lines passed over.
        MaintenanceRun r;
        r.button = u"Command1"_s;
        r.caption = u"prova"_s;
        r.body = body;
        RunContext ctx = context();
        return runMaintenance(r, ctx);
    }
    // The roads depend on these tables being empty. Titles are sought by descriptions such as
    // "T0", which each field uses again, and teachers, areas and distributors by codes expected to
    // start at 1; rows left behind would answer for the new ones. The "kv" folder goes as well, so
    // no earlier input file is read again.
    void clear()
    {
        for (const char* t : {"articoli", "editori", "distributori", "docenti", "aree", "email", "editori_arianna",
                              "produttori", "partecipanti", "aggiornamenti"})
            run(db(), u"DELETE FROM "_s + QString::fromLatin1(t));
        // Customers with codes up to 1 are kept, so a check on this table has to compare with a
        // count taken beforehand and not with zero.
        run(db(), u"DELETE FROM clienti WHERE codcliente > 1"_s);
        QDir(home() + u"/kv"_s).removeRecursively();
    }
    QVariant value(const QString& sql, const QVariantMap& binds = {}) { return scalar(db(), sql, binds); }
    // The passed-over line of a maintenance report, by line.
    static QMap<qint64, QString> passed(const RunOutcome& o)
    {
        // Should a line be passed over twice, the later reason replaces the earlier. The callers
        // ask whether a line is there, not why.
        QMap<qint64, QString> m;
        for (const PassedOver& p : o.report.passedOver) m.insert(p.line, p.reason);
        return m;
    }

    // The roads share one contract: the contents come as a list and the answer holds one Outcome
    // for each, in the same order, whether stored, refused or lost. fields() pairs them by
    // position, so a road that left one out would shift the others.
    QList<Outcome> maintenanceText(const OutsideField& f, const QStringList& contents);
    QList<Outcome> maintenanceFix(const OutsideField& f, const QStringList& contents);
    QList<Outcome> parties(const OutsideField& f, const QStringList& contents);
    QList<Outcome> outsideCustomers(const OutsideField& f, const QStringList& contents);
    QList<Outcome> workbooks(const OutsideField& f, const QStringList& contents);
    QList<Outcome> labels(const OutsideField& f, const QStringList& contents);
    QList<Outcome> pricat(const OutsideField& f, const QStringList& contents, Exchange::ImportMode mode);
    QList<Outcome> service(const OutsideField& f, const QStringList& contents);
    QList<Outcome> shop(const OutsideField& f, const QStringList& contents);
    QList<Outcome> terminals(const OutsideField& f, const QStringList& contents);
    // The road of each file of the table; empty for a file with none.
    std::function<QList<Outcome>(const OutsideField&, const QStringList&)> road(const QString& file);
    // Whether a content reaches the field through its file at all (a line
    // end ends a line of a text file, a separator parts the field).
    static bool carried(const OutsideField& f, const QString& content);

    // Declared before the installation that is built from it, and so destroyed after it.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
};

void TestOutsideFields::initTestCase()
{
    // Made once for the whole run. A skip at this point, when no database can be had, skips the
    // test functions that follow as well.
    inst_ = std::make_unique<TestInstallation>(schema_);
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

// Compares three lists: the readers named by the table, the sources that show a sign of taking a
// file in, and those set aside. A new source that opens a file must be named by a field of the
// table or given a reason in notReaders(). The findings are gathered and shown together at the
// end.
void TestOutsideFields::readersComplete()
{
    QStringList wrong;
    QSet<QString> named;
    for (const OutsideField& f : outsideFields()) {
        for (const QString& r : f.readers) named.insert(r);
        if (!road(f.file)) wrong << u"%1 / %2: no road runs the file through its reader"_s.arg(f.file, f.field);
    }
    // The sources are read from the tree the test was built from, so that tree has to be in place
    // when the test runs.
    const QString src = QStringLiteral(QUILLMAR_SOURCE_DIR) + u"/src/"_s;
    QSet<QString> readers;
    for (QDirIterator it(src, {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The signs are sought in the plain text of the source, so one that stands in a comment or
        // in a string counts as well.
        if (!QString::fromUtf8(file.readAll()).contains(kTakesIn)) continue;
        const QString rel = path.mid(src.size());
        readers.insert(rel);
        if (!named.contains(rel) && !notReaders().contains(rel))
            wrong << u"%1 takes a file in, and no field of the outside table names it"_s.arg(rel);
    }
    // Catches a source that was renamed or removed while the table still names it.
    for (const QString& n : std::as_const(named))
        if (!QFileInfo::exists(src + n)) wrong << u"%1: named as a reader, no such source"_s.arg(n);
    for (auto it = notReaders().cbegin(); it != notReaders().cend(); ++it)
        if (!readers.contains(it.key())) wrong << u"%1: set aside as no reader, and it takes nothing in"_s.arg(it.key());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// A content the file cannot carry is left out before the road is called, so it is neither sent nor
// expected. Each test here must match how the road writes its file: letting through a character
// that parts fields or lines would test another field or shift the line numbers.
bool TestOutsideFields::carried(const OutsideField& f, const QString& content)
{
    const QString& file = f.file;
    // True for the files made of lines. Workbooks, databases, labels, the producers' records and
    // pictures' names have no line ends of their own, so a line end inside a content can reach
    // their reader.
    const bool lines = !file.endsWith(u".xls"_s) && file != u"etichette" && file != u"database clienti"
                       && file != u"produttori" && file != u"datitemp.db" && file != u"copertine";
    // A line end ends a line; a lone CR stays inside one where the reader
    // ends lines at LF only.
    const bool crEnds = file.startsWith(u"eacq.dat"_s) || file == u"dati.txt" || file.startsWith(u"UPLOAD.D"_s);
    // Where a lone CR does not end the line, the content with a CR is still sent, and a text has
    // to come back with a blank in its place.
    if (lines && (content.contains(u'\n') || (crEnds && content.contains(u'\r')))) return false;
    // A tab parts the fields of a separated line; a NUL no text file carries.
    const bool tabs = file.startsWith(u"editori.txt"_s) || file == u"partecipanti"
                      || (file.endsWith(u".txt"_s) && f.at == 1 && !file.startsWith(u"editore") && !file.startsWith(u"testiF")
                          && file != u"costo.txt" && file != u"dati.txt");
    if (tabs && content.contains(u'\t')) return false;
    // In the first field a tab would end it early: "AB", a tab and "CD" would read as the field
    // "AB" with "CD" in the field after it.
    if (file.endsWith(u".txt"_s) && f.at == 1 && content.contains(u'\t')) return false;
    if (file == u"sconto.txt" && content.contains(u'\t')) return false;
    if (content.contains(QChar(0)) && file != u"etichette") return false;
    // A picture's name holds no path separator; a fixed field of a
    // terminal's record no more than its columns.
    if (file == u"copertine" && (content.contains(u'/') || content.size() > 200)) return false;
    // PRICAT's type is "Book" in every title record: any other makes the line no record.
    if (file == u"PRICAT" && f.field == u"tipo") return false;
    // These roads write the content over the columns of a fixed record. One character too many
    // would land in the next field, not test this one, so for them the contents longer than the
    // field are left out.
    if ((crEnds || file == u"produttori") && content.size() > f.text.length) return false;
    // PRICAT's comma parts its fields (a backslash keeps one in).
    if (file == u"PRICAT" && (content.contains(u',') || content.contains(u'\\'))) return false;
    // A code of the maintenance files is looked up as a title's code.
    return true;
}

void TestOutsideFields::fields_data()
{
    // Each row carries the field's place in the table, and fields() looks it up there again.
    QTest::addColumn<int>("field");
    const QList<OutsideField>& all = outsideFields();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].file + u" / "_s + all[i].field)) << i;
}

void TestOutsideFields::fields()
{
    QFETCH(int, field);
    const OutsideField& f = outsideFields().at(field);
    // An empty function means that road() does not know the file; calling it would throw.
    const auto reader = road(f.file);
    QVERIFY2(reader, "no road");
    QList<Content> cases;
    for (const Content& c : contentsOf(f))
        if (carried(f, c.text)) cases << c;
    QStringList texts;
    for (const Content& c : cases) texts << c.text;
    clear();
    QList<Outcome> got;
    // An exception is turned into the failure of this row with its message, so the fields that
    // follow are still tried.
    try {
        got = reader(f, texts);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    // Checked before the loop, which reads both lists at the same index.
    QCOMPARE(got.size(), cases.size());
    QStringList wrong;
    for (int i = 0; i < cases.size(); ++i) {
        const Expected e = expected(f, cases[i].text);
        const Outcome& o = got[i];
        // The content is shown percent-encoded, blanks excepted, because a control character would
        // be invisible in the report: a 0x01 appears as %01.
        const QString what = u"%1 (%2): "_s.arg(cases[i].name, cases[i].text.toUtf8().toPercentEncoding(" "));
        if (e.refused) {
            if (o.kind != Outcome::Refused) wrong << what + u"read as \"%1\", the rule refuses it"_s.arg(o.value);
            else if (o.line <= 0) wrong << what + u"refused without naming its line"_s;
        } else if (o.kind == Outcome::Stored) {
            // The texts are compared without their trailing blanks, as stored() returns them, and
            // the numbers by their units, so 12 is expected as "120000".
            const QString want = f.isNumber() ? QString::number(e.units) : rightTrimmed(e.text);
            if (o.value != want) wrong << what + u"read as \"%1\", the rule reads \"%2\""_s.arg(o.value, want);
        } else if (o.kind == Outcome::Nothing) {
            wrong << what + u"neither read nor refused"_s;
        } else if (o.line <= 0) {
            // This is a content the rule accepts and the reader refused. That is let pass when the
            // refusal names its line: a reader may be stricter than the rule, but it may not store
            // another value or lose the line in silence.
            wrong << what + u"refused without naming its line"_s;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// ---- The maintenance panel's files ----

QList<Outcome> TestOutsideFields::maintenanceText(const OutsideField& f, const QStringList& contents)
{
    // Titles of 12-character codes; the field's file holds one line a content.
    const auto code = [](int i) { return u"9788800%1"_s.arg(i, 5, 10, QChar(u'0')); };
    // The import takes five files in one run: "titoli.txt" makes the titles and the others
    // complete them. When another file is under test, its titles have to be made here as well, one
    // for each content, in the same order.
    QStringList titoli, other;
    const bool codeField = f.field == u"codice";
    for (int i = 0; i < contents.size(); ++i) {
        const QString c = contents[i];
        if (f.file == u"titoli.txt") {
            titoli << (codeField ? c + u"\tT"_s + QString::number(i) : code(i) + u'\t' + c);
            continue;
        }
        // The completing files name a title "titoli.txt" made.
        const Expected e = expected(f, c);
        // The title is made under the code as the rule reads it, so the completing line finds it
        // if its reader follows the rule. For a code the rule refuses, an ordinary one takes its
        // place, and the refusal is expected from the line itself.
        const QString titleCode = codeField ? (e.refused ? code(i) : e.text) : code(i);
        titoli << titleCode + u"\tT"_s + QString::number(i);
        const QString lineCode = codeField ? c : code(i);
        // "prezzo.txt" parts its two fields with a tab. The other files are fixed: the code is
        // filled to 12 columns, one blank follows, and the value starts in column 14.
        if (f.file == u"prezzo.txt") other << lineCode + u'\t' + (codeField ? u"1,00"_s : c);
        else other << lineCode.leftJustified(12, u' ') + u' ' + (codeField ? f.file == u"costo.txt" ? u"1,00"_s : u"VALORE"_s : c);
    }
    // The five files are written every time, those not under test empty, so a run depends on the
    // file in question and, where that one completes titles, on "titoli.txt".
    for (const QString& name : {u"titoli.txt"_s, u"editore.txt"_s, u"testiF.txt"_s, u"prezzo.txt"_s, u"costo.txt"_s})
        writeFile(home() + u"/kv/"_s + name, linesOf(name == u"titoli.txt" ? titoli : name == f.file ? other : QStringList()));
    const RunOutcome o = go(importaTestiKv);
    if (o.state != RunOutcome::Done) qWarning() << o.message;
    QList<Outcome> out;
    QMap<qint64, QString> refused;
    for (const PassedOver& p : o.report.passedOver)
        if (p.reason.startsWith(f.file + u':')) refused.insert(p.line, p.reason);
    const QString column = f.file == u"titoli.txt" ? u"desart"_s : f.file == u"editore.txt" ? u"editore"_s
                           : f.file == u"testiF.txt"                                         ? u"autore"_s
                           : f.file == u"prezzo.txt"                                         ? u"prezzo"_s
                                                                                             : u"costo"_s;
    for (int i = 0; i < contents.size(); ++i) {
        const qint64 line = i + 1;
        if (refused.contains(line)) {
            out << refusedAt(line);
            continue;
        }
        // The code is what is being tested, so the title cannot be sought by it; its description
        // "T0", "T1" and so on leads to it. The description is filled to 75 characters here,
        // unlike in maintenanceFix, which inserts its titles itself without the padding.
        if (f.file == u"titoli.txt" && codeField) {
            Query q(db(), u"SELECT codart FROM articoli WHERE desart = :d"_s);
            q.bind(u"d"_s, (u"T"_s + QString::number(i)).leftJustified(75, u' ')).exec();
            out << (q.next() ? stored(q.value(0)) : Outcome{});
            continue;
        }
        Query q(db(), f.file == u"titoli.txt" ? u"SELECT desart FROM articoli WHERE codart = :c"_s
                                              : u"SELECT %1 FROM articoli WHERE desart = :d"_s.arg(codeField ? u"codart"_s : column));
        q.bind(f.file == u"titoli.txt" ? QVariantMap{{u"c"_s, code(i)}}
                                       : QVariantMap{{u"d"_s, (u"T"_s + QString::number(i)).leftJustified(75, u' ')}})
            .exec();
        // A missing title or an empty column is Nothing and not an empty text: the line was
        // neither refused nor taken.
        if (!q.next() || q.value(0).isNull()) {
            out << Outcome{};
            continue;
        }
        out << stored(q.value(0));
    }
    return out;
}

QList<Outcome> TestOutsideFields::maintenanceFix(const OutsideField& f, const QStringList& contents)
{
    const bool codeField = f.field == u"codice";
    QStringList lines;
    for (int i = 0; i < contents.size(); ++i) {
        const QString titleCode = u"9788811%1"_s.arg(i, 5, 10, QChar(u'0'));
        const Expected e = expected(f, contents[i]);
        // These runs change titles that exist, so one is inserted beforehand for each content,
        // under the code the rule makes of it. A code that comes out blank gets no title.
        const QString stored = codeField && !e.refused ? e.text : titleCode;
        if (!stored.trimmed().isEmpty())
            insertRow(db(), u"articoli"_s, {{u"codart"_s, stored}, {u"desart"_s, u"T"_s + QString::number(i)},
                                            {u"prezzo"_s, Currency::fromWhole(10).units()}});
        const QString value = f.file == u"sconto.txt" ? u"10"_s : f.file == u"sielte.txt" ? u"1,00"_s : u"X"_s;
        // Either the code or the value is the content under test and the other is plain, so a
        // refusal can be laid to the one field.
        lines << (codeField ? contents[i] : titleCode) + u'\t' + (codeField ? value : contents[i]);
    }
    writeFile(home() + u"/kv/"_s + f.file, linesOf(lines));
    const RunBody body = f.file == u"situazione.txt"   ? RunBody(situazione)
                         : f.file == u"distributore.txt" ? RunBody(distributore)
                         : f.file == u"autore.txt"       ? RunBody(autore)
                         : f.file == u"sconto.txt"       ? RunBody(sconto)
                                                         : RunBody(costo);
    const RunOutcome o = go(body);
    const QMap<qint64, QString> refused = passed(o);
    const QString column = f.file == u"situazione.txt"   ? u"situazione"_s
                           : f.file == u"distributore.txt" ? u"distrib"_s
                           : f.file == u"autore.txt"       ? u"autore"_s
                           : f.file == u"sconto.txt"       ? u"sconto"_s
                                                           : u"costo"_s;
    QList<Outcome> out;
    for (int i = 0; i < contents.size(); ++i) {
        if (refused.contains(i + 1)) {
            out << refusedAt(i + 1);
            continue;
        }
        Query q(db(), u"SELECT codart, %1 FROM articoli WHERE desart = :d"_s.arg(column));
        q.bind(u"d"_s, u"T"_s + QString::number(i)).exec();
        if (!q.next()) {
            out << Outcome{};
        } else if (codeField) {
            out << stored(q.value(0));
        } else if (f.file == u"sconto.txt") {
            // The discount is stored as a plain number and the cost below already in
            // ten-thousandths, so this one is converted: a 12 in the column becomes 120000, the
            // form fields() expects.
            out << Outcome{Outcome::Stored, QString::number(Currency::fromDouble(q.value(1).toDouble()).units()), 0};
        } else if (f.file == u"sielte.txt") {
            out << Outcome{Outcome::Stored, QString::number(q.value(1).toLongLong()), 0};
        } else {
            out << stored(q.value(1));
        }
    }
    return out;
}

QList<Outcome> TestOutsideFields::parties(const OutsideField& f, const QStringList& contents)
{
    const bool publishers = f.file.endsWith(u"(editori)"_s);
    QStringList lines;
    for (int i = 0; i < contents.size(); ++i) {
        // Each field gets a harmless text, different on each line. For publishers the second and
        // eighth fields are then given numbers, because those are read as numbers and a text there
        // would have the line refused for the wrong field.
        QStringList fields(9, u"V%1"_s.arg(i));
        if (publishers) {
            fields[1] = u"10"_s;
            fields[7] = u"1"_s;
        }
        fields[f.at - 1] = contents[i];
        QString name = fields[0];
        if (publishers) {
            const Expected e = expected(f, contents[i]);
            if (f.at == 1) name = e.refused ? QString() : e.text;
            // The publisher has to exist under the name the line will be read with. Its code, 100
            // plus the content's index, is how the outcome is found again whatever became of the
            // name.
            if (!name.isEmpty())
                insertRow(db(), u"editori"_s, {{u"codeditore"_s, 100 + i}, {u"dsceditore"_s, name}, {u"stato"_s, u"A"_s}});
        }
        lines << fields.join(u'\t');
    }
    writeFile(home() + u"/kv/editori.txt"_s, linesOf(lines));
    const RunOutcome o = go(publishers ? RunBody(editori) : RunBody(distributori));
    const QMap<qint64, QString> refused = passed(o);
    QList<Outcome> out;
    for (int i = 0; i < contents.size(); ++i) {
        if (refused.contains(i + 1)) {
            out << refusedAt(i + 1);
            continue;
        }
        QString column;
        if (publishers) {
            column = f.at == 1 ? u"dsceditore"_s : f.at == 2 ? u"sconto"_s : f.at == 3 ? u"dscdistrib"_s
                     : f.at == 4 ? u"indirizzo"_s : f.at == 6 ? u"fax"_s : u"codpagamento"_s;
            const QVariant v = value(u"SELECT %1 FROM editori WHERE codeditore = :c"_s.arg(column), {{u"c"_s, 100 + i}});
            // The columns hold different forms of number: the discount is a plain decimal, the
            // payment code a whole number. Both are brought to Currency's units, so a payment code
            // 12 becomes 120000.
            if (f.at == 2) out << Outcome{Outcome::Stored, QString::number(Currency::fromDouble(v.toDouble()).units()), 0};
            else if (f.at == 8) out << Outcome{Outcome::Stored, QString::number(v.toLongLong() * Currency::Scale), 0};
            else out << (v.isNull() ? Outcome{} : stored(v));
        } else {
            column = f.at == 1 ? u"dscdistrib"_s : f.at == 2 ? u"indirizzo"_s : f.at == 3 ? u"telefono1"_s : u"fax"_s;
            // A distributor is sought by its line number as its code, which holds because clear()
            // emptied the table before the run.
            const QVariant v = value(u"SELECT %1 FROM distributori WHERE coddistrib = :c"_s.arg(column), {{u"c"_s, i + 1}});
            out << (v.isNull() ? Outcome{} : stored(v));
        }
    }
    return out;
}

QList<Outcome> TestOutsideFields::outsideCustomers(const OutsideField& f, const QStringList& contents)
{
    const QString file = home() + u"/clienti.db"_s;
    QFile::remove(file);
    const QString name = u"esterno-prova"_s;
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        side.setDatabaseName(file);
        side.open();
        QSqlQuery q(side);
        QStringList defs, marks;
        // The columns are made as plain text, in the order of the list the import itself uses, so
        // a content reaches the reader as it was written and SQLite does not turn it into a
        // number.
        for (const QString& c : colonneClientiEsterni()) {
            defs << u'"' + c + u"\" TEXT"_s;
            marks << u"?"_s;
        }
        q.exec(u"CREATE TABLE clienti ("_s + defs.join(u", "_s) + u')');
        q.prepare(u"INSERT INTO clienti VALUES ("_s + marks.join(u", "_s) + u')');
        const int at = int(colonneClientiEsterni().indexOf(f.field));
        for (int i = 0; i < contents.size(); ++i) {
            // The first column gets a customer code of its own, 1000 plus the index, by which the
            // row is found afterwards; the rest get a plain "V" before the content takes its place
            // in the column under test.
            for (int c = 0; c < colonneClientiEsterni().size(); ++c)
                q.bindValue(c, c == 0 ? QString::number(1000 + i) : u"V"_s);
            q.bindValue(at, at == 0 ? contents[i] : contents[i]);
            q.exec();
        }
        side.close();
    }
    // Done after the block above has closed: Qt wants the connection's database and query objects
    // gone before the connection is removed. The file is then free for the import.
    QSqlDatabase::removeDatabase(name);
    const RunOutcome o = go(trasferisciClienti);
    const QMap<qint64, QString> refused = passed(o);
    // Paired by position with colonneClientiEsterni(): the two lists must keep the same order and
    // length, or a content would be looked for in another customer's column or past the end of
    // this list.
    const QStringList columns{u"codcliente"_s, u"dsccliente"_s, u"piva"_s, u"indirizzo"_s, u"cap"_s,
                              u"citta"_s,      u"provincia"_s,  u"telefono1"_s, u"telefono2"_s, u"fax"_s};
    const int at = int(colonneClientiEsterni().indexOf(f.field));
    QList<Outcome> out;
    for (int i = 0; i < contents.size(); ++i) {
        if (refused.contains(i + 1)) {
            out << refusedAt(i + 1);
            continue;
        }
        // Here the code itself is under test, so the customer is sought by the number the rule
        // reads: 120000 units divided by 10000 is customer 12. What is found is multiplied back
        // for the comparison.
        if (at == 0) {
            const Expected e = expected(f, contents[i]);
            const QVariant v = e.refused ? QVariant() : value(u"SELECT codcliente FROM clienti WHERE codcliente = :c"_s,
                                                              {{u"c"_s, e.units / Currency::Scale}});
            out << (v.isNull() ? Outcome{} : Outcome{Outcome::Stored, QString::number(v.toLongLong() * Currency::Scale), 0});
            continue;
        }
        const QVariant v = value(u"SELECT %1 FROM clienti WHERE codcliente = :c"_s.arg(columns[at]), {{u"c"_s, 1000 + i}});
        out << (v.isNull() ? Outcome{} : stored(v));
    }
    return out;
}

QList<Outcome> TestOutsideFields::workbooks(const OutsideField& f, const QStringList& contents)
{
    // Row 1 a heading; each content in row 2 onwards, the other cells plain.
    QMap<int, QMap<int, QString>> rows;
    rows[1][1] = u"INTESTAZIONE"_s;
    for (int i = 0; i < contents.size(); ++i) {
        // Content 0 goes to row 2, under the heading, and a refusal is expected to name that sheet
        // row.
        QMap<int, QString>& r = rows[i + 2];
        const int columns = f.file == u"docenti.xls" ? 10 : f.file == u"lista.xls" ? 2 : 1;
        for (int c = 1; c <= columns; ++c) r[c] = u"V"_s + QString::number(i);
        if (f.at > 0) {
            r[f.at] = contents[i];
        } else {
            // The description: its first part, the second left empty.
            r[2] = contents[i];
            // The cell is removed and not set to an empty text, so the workbook holds no such cell
            // at all.
            r.remove(1);
        }
    }
    // The table names the file with the older ending, and the workbook is written with an "x"
    // added: "docenti.xls" becomes "docenti.xlsx", the zipped form that writeWorkbook makes.
    if (!writeWorkbook(home() + u"/kv/"_s + f.file + u'x', rows)) qFatal("workbook");
    const RunBody body = f.file == u"ssd.xls" ? RunBody(importaAree) : f.file == u"lista.xls" ? RunBody(importaEmail)
                                                                                             : RunBody(importaDocenti);
    const RunOutcome o = go(body);
    const QMap<qint64, QString> refused = passed(o);
    QList<Outcome> out;
    for (int i = 0; i < contents.size(); ++i) {
        const int row = i + 2;
        if (refused.contains(row)) {
            out << refusedAt(row);
            continue;
        }
        QVariant v;
        // Codes are given in turn to the rows taken.
        qint64 before = 0;
        // Counts the rows taken before this one. If row 3 is refused, row 2 has code 1 and row 4
        // has one row before it, so it is sought under code 2 and not 3.
        for (int k = 0; k < i; ++k) before += refused.contains(k + 2) ? 0 : 1;
        if (f.file == u"ssd.xls") {
            v = value(u"SELECT descrizione FROM aree WHERE codice = :c"_s, {{u"c"_s, before + 1}});
        } else if (f.file == u"lista.xls") {
            // The rows stored in order; the n-th stored is the n-th row not refused.
            Query q(db(), u"SELECT libreria, email FROM email WHERE email = :e OR libreria = :l"_s);
            // The row is found by whichever of its two cells is not under test, which still holds
            // "V" and the index; the other is then read for the outcome.
            q.bind({{u"e"_s, u"V"_s + QString::number(i)}, {u"l"_s, u"V"_s + QString::number(i)}}).exec();
            if (q.next()) v = q.value(f.at == 1 ? 0 : 1);
        } else {
            Query q(db(), u"SELECT descrizione, tipo, dipartimento, indirizzo, nazione, telefono1, fax FROM docenti "
                          "WHERE codice = :c"_s);
            q.bind(u"c"_s, before + 1).exec();
            if (q.next()) {
                const QString column = f.field == u"nome" || f.field == u"cognome" || f.field == u"descrizione"
                                           ? u"descrizione"_s : f.field;
                v = q.value(column);
                // The stored description is the surname, a blank and the first name. The part not
                // under test is a single word such as "V3", so the first name is what follows the
                // first blank and the surname what precedes the last one. Blanks inside the
                // content are kept that way.
                if (f.field == u"nome") v = v.toString().section(u' ', 1);
                if (f.field == u"cognome") v = v.toString().section(u' ', 0, -2);
            }
        }
        out << (v.isNull() ? Outcome{} : stored(v));
    }
    return out;
}

QList<Outcome> TestOutsideFields::labels(const OutsideField& f, const QStringList& contents)
{
    QList<Outcome> out;
    for (const QString& c : contents) {
        // Labels have no file and no refusal: seven cells go straight to the function that makes a
        // label's columns, and the column in the same place comes back.
        QStringList cells(7, u"X"_s);
        cells[f.at - 1] = c;
        out << stored(Printing::colonneEtichetta(cells).value(f.at - 1));
    }
    return out;
}

// ---- The catalogue service ----

QList<Outcome> TestOutsideFields::pricat(const OutsideField& f, const QStringList& contents, Exchange::ImportMode mode)
{
    QList<Outcome> out;
    if (f.at < Exchange::Pricat::kTitleCodeField) {
        // The header's own fields: its number and date as the register reads them.
        for (const QString& c : contents) {
            if (f.isNumber()) {
                const FieldNumber n = Exchange::Pricat::progressive(c);
                out << (n.refused() ? refusedAt(1) : Outcome{Outcome::Stored, n.kept() ? u"kept"_s : QString::number(n.value.units()), 0});
            } else {
                const FieldText t = readText(c, f);
                out << (t.refused() ? refusedAt(1) : stored(t.text));
            }
        }
        return out;
    }
    const bool update = mode == Exchange::ImportMode::Update;
    QList<QByteArray> lines{"PRICAT,7,20260101,"};
    for (int i = 0; i < contents.size(); ++i) {
        QList<QByteArray> fields(45);
        fields[0] = "LINE";
        // The fixed start and eight digits make a code of 13 characters, one for each content, by
        // which the record's title is found later.
        fields[4] = "97888" + QByteArray::number(i).rightJustified(8, '0');
        fields[7] = "Book";
        fields[8] = "1";
        fields[9] = "T" + QByteArray::number(i);
        fields[30] = "10.00";
        fields[32] = "4.00";
        fields[14] = "E1";
        QByteArray c = windows(contents[i]);
        if (f.at == Exchange::Pricat::kTitleCodeField) c = "97888" + c;
        if (f.isNumber() && f.field == u"prezzo") c.replace(',', '.');
        // Written after the plain values, so the content replaces whatever its field held. With
        // the code under test, the record can still be found by its title, "T" and the index.
        fields[f.at - 1] = c;
        lines << fields.join(',');
    }
    QByteArray bytes;
    for (const QByteArray& l : lines) bytes += l + "\r\n";
    const QString path = home() + u"/kv/catalogo.txt"_s;
    writeFile(path, bytes);
    // Keeps the lines the import shows, which is where its refusals are read from. It never asks
    // for a stop, so the import runs to the end of the file.
    struct Sink final : Exchange::ImportSink {
        QStringList shown;
        void lines(const QStringList& l) override { shown += l; }
        void logLines(const QStringList&) override {}
        void progress(qint64, qint64) override {}
        bool stopRequested() const override { return false; }
    } sink;
    Exchange::ImportOptions o;
    o.mode = mode;
    o.path = path;
    o.fileName = u"catalogo.txt"_s;
    o.today = QDate(2026, 6, 1);
    Exchange::elabora_file(db(), o, sink);
    const QString column = f.field == u"titolo" ? u"desart"_s : f.field == u"autore" ? u"autore"_s
                           : f.field == u"collana"              ? u"collana"_s
                           : f.field == u"prezzo"               ? u"prezzo"_s
                           : f.field == u"codice"               ? u"codart"_s
                           : f.field == u"stato editoriale"     ? u"ar_statoed"_s
                           : f.field == u"data di pubblicazione" ? u"ar_datapub"_s
                           : f.field == u"data fuori catalogo"  ? u"ar_datafuoricat"_s
                           : f.field == u"disponibilità"        ? u"ar_dispo"_s
                           : f.field == u"dettagli"             ? u"ar_dettagli"_s
                           : f.field == u"ordinabilità"         ? u"ar_ordina"_s
                           : f.field == u"data prevista"        ? u"ar_dataprev"_s
                           : f.field == u"ristampa"             ? u"ar_ristampa"_s
                           : f.field == u"numero pezzi"         ? u"ar_numero"_s
                           : f.field == u"tipo"                 ? u"ar_tipo"_s
                                                                : QString();
    for (int i = 0; i < contents.size(); ++i) {
        const qint64 line = i + 2;
        const QString named = u"(riga %1)"_s.arg(line);
        // Both parts have to stand in the same message, because a message may name the line for
        // another reason than leaving it out.
        const bool refused = std::any_of(sink.shown.cbegin(), sink.shown.cend(),
                                         [&](const QString& s) { return s.contains(named) && s.contains(u"non elaborato"_s); });
        if (refused) {
            out << refusedAt(line);
            continue;
        }
        const QString code = f.at == Exchange::Pricat::kTitleCodeField
                                 ? QString()
                                 : u"97888"_s + QString::number(i).rightJustified(8, u'0');
        Query q(db(), u"SELECT codart, desart, autore, collana, prezzo FROM articoli WHERE "_s
                          + (code.isEmpty() ? u"desart = :d"_s : u"codart = :c"_s));
        q.bind(code.isEmpty() ? QVariantMap{{u"d"_s, u"T"_s + QString::number(i)}} : QVariantMap{{u"c"_s, code}}).exec();
        if (!q.next()) {
            out << Outcome{};
            continue;
        }
        // No column of the title holds this field, so there is no value to read back; that the
        // record's title was made or found is what this checks.
        if (column.isEmpty()) {
            // A code only looked up: the record applied as the rule reads it.
            out << stored(expected(f, contents[i]).text);
        } else if (column == u"codart") {
            // The record's code is "97888" and the content: as the rule reads that whole field.
            const Expected whole = expected(f, u"97888"_s + contents[i]);
            const QString got = q.value(0).toString();
            // When the stored code is the one the rule makes of the whole field, the content's own
            // expected text is returned, since that is what fields() compares. Otherwise the code
            // as found goes back, and the report shows it.
            out << (got == whole.text.trimmed() ? stored(expected(f, contents[i]).text) : stored(got));
        } else if (column == u"prezzo") {
            out << Outcome{Outcome::Stored, QString::number(q.value(4).toLongLong()), 0};
        } else if (column.startsWith(u"ar_"_s)) {
            // In a first load there is no stored value to compare for these fields, so the rule's
            // own text is returned once the title exists.
            if (!update) {
                out << stored(expected(f, contents[i]).text);   // the first load writes no service fields
                continue;
            }
            const QVariant v = value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}});
            if (f.isNumber()) out << Outcome{Outcome::Stored, QString::number(v.toLongLong() * Currency::Scale), 0};
            else out << stored(v);
        } else {
            out << stored(q.value(column));
        }
    }
    return out;
}

QList<Outcome> TestOutsideFields::service(const OutsideField& f, const QStringList& contents)
{
    QList<Outcome> out;
    for (const QString& c : contents) {
        if (f.file == u"produttori") {
            QString rec = u"  PRD0000000001"_s.leftJustified(490, u' ');
            // The field is blanked over its full width before the content goes in, so that a
            // content shorter than the field is not followed by what is left of the plain record,
            // such as the end of its code.
            rec.replace(f.at - 1, f.text.length, QString(f.text.length, u' '));
            rec.replace(f.at - 1, c.size(), c);
            const Exchange::EditoriArianna::RigheFile r = Exchange::EditoriArianna::righeProduttori(windows(rec));
            if (!r.rifiuto.isEmpty()) {
                // The call holds a single record, so its refusal must name record 1. One that
                // names anything else comes back as Nothing and fails, even though the record was
                // refused.
                out << (r.rifiuto.startsWith(u"record 1 "_s) ? refusedAt(1) : Outcome{});
                continue;
            }
            const QString key = f.field == u"codice" ? u"codice"_s : f.field;
            out << (r.righe.isEmpty() ? Outcome{} : stored(r.righe.first().value(key)));
        } else {
            QStringList cols(17, u"V"_s);
            cols[1] = u"PA"_s;
            cols[3] = u"8000000000001"_s;
            cols[11] = u"01234567890"_s;
            cols[f.at - 1] = c;
            const Exchange::EditoriArianna::RigheFile r =
                Exchange::EditoriArianna::righePartecipanti(windows(cols.join(u'\t') + u"\r\n"_s));
            if (!r.rifiuto.isEmpty()) {
                out << (r.rifiuto.startsWith(u"riga 1"_s) ? refusedAt(1) : Outcome{});
                continue;
            }
            const QString key = f.field == u"città" ? u"citta"_s : f.field == u"partita iva" ? u"piva"_s
                                : f.field == u"telefono"                                   ? u"telefono1"_s
                                                                                           : f.field;
            out << (r.righe.isEmpty() ? Outcome{} : stored(r.righe.first().value(key)));
        }
    }
    return out;
}

QList<Outcome> TestOutsideFields::shop(const OutsideField& f, const QStringList& contents)
{
    QList<Outcome> out;
    if (f.file == u"copertine") {
        // Only a picture whose name begins with 9 is taken: the content's first character is that 9.
        const auto nameOf = [&](int i) { return u"9"_s + contents[i].mid(1); };
        for (int i = 0; i < contents.size(); ++i) {
            const QString code = nameOf(i);
            const Expected e = expected(f, code);
            // A title is made under the code the rule reads from the picture's name, so the
            // picture has a title to go to. For a refused or blank name there is none.
            if (!e.refused && !e.text.trimmed().isEmpty())
                insertRow(db(), u"articoli"_s, {{u"codart"_s, e.text.trimmed()}, {u"desart"_s, u"T"_s + QString::number(i)}});
            writeFile(home() + u"/kv/copertine/"_s + code + u".jpg"_s, "jpg");
        }
        const Exchange::WebShop::EsitoImmagini e = Exchange::WebShop::caricaImmagini(db(), inst_->paths(), QDate(2026, 6, 1));
        for (int i = 0; i < contents.size(); ++i) {
            const QString code = nameOf(i);
            // The refusals of pictures carry no line number, so they are known by their text. The
            // message is built with a stand-by reason "x" and cut before it, leaving the part that
            // names the code, whatever reason the import gave.
            const bool refused = std::any_of(e.scartate.cbegin(), e.scartate.cend(), [&](const QString& s) {
                return s.contains(refusedText(u"codice"_s, code, FieldText{{}, u"x"_s}).section(u" (x)"_s, 0, 0));
            });
            const QVariant v = value(u"SELECT copertina FROM articoli WHERE desart = :d"_s, {{u"d"_s, u"T"_s + QString::number(i)}});
            // The picture's name is its line: it names the title it would have been given to.
            out << (refused ? refusedAt(i + 1) : v.toString().isEmpty() ? Outcome{} : stored(contents[i]));
        }
        return out;
    }
    const QString file = Exchange::WebShop::fileTrasferimento(inst_->paths());
    // The file is removed first, because creating the table would fail on one that already has it,
    // and the rows of the field before would be counted among the lines.
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).path());
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"datitemp-prova"_s);
        side.setDatabaseName(file);
        side.open();
        QSqlQuery q(side);
        q.exec(u"CREATE TABLE articoli (codart TEXT, copertina TEXT)"_s);
        q.prepare(u"INSERT INTO articoli VALUES (?, ?)"_s);
        for (int i = 0; i < contents.size(); ++i) {
            const QString code = u"97888"_s + QString::number(i).rightJustified(7, u'0');
            const Expected e = expected(f, contents[i]);
            // With the code under test, the title is made under the code as the rule reads it;
            // otherwise, or when that code is refused or blank, under a plain one of 12
            // characters.
            const QString given = f.field == u"codart" && !e.refused && !e.text.trimmed().isEmpty() ? e.text.trimmed() : code;
            insertRow(db(), u"articoli"_s, {{u"codart"_s, given},
                                            {u"desart"_s, u"T"_s + QString::number(i)}});
            q.bindValue(0, f.field == u"codart" ? contents[i] : code);
            q.bindValue(1, f.field == u"copertina" ? contents[i] : u"/p/"_s + code);
            q.exec();
        }
        side.close();
    }
    QSqlDatabase::removeDatabase(u"datitemp-prova"_s);
    const Exchange::WebShop::EsitoAllinea e = Exchange::WebShop::allineaImmagini(db(), inst_->paths());
    for (int i = 0; i < contents.size(); ++i) {
        // The colon closes the number, so "Riga 1: " is not found at the start of a message on row
        // 10.
        const QString named = u"Riga %1: "_s.arg(i + 1);
        if (std::any_of(e.scartate.cbegin(), e.scartate.cend(), [&](const QString& s) { return s.startsWith(named); })) {
            out << refusedAt(i + 1);
            continue;
        }
        const QVariant v = value(u"SELECT %1 FROM articoli WHERE desart = :d"_s.arg(f.field == u"codart" ? u"codart"_s : u"copertina"_s),
                                 {{u"d"_s, u"T"_s + QString::number(i)}});
        // The row was applied if its title now has a cover. With the code under test this is the
        // proof that the row reached the right title, since the title's own code was put there by
        // this test.
        const bool given = !value(u"SELECT copertina FROM articoli WHERE desart = :d"_s, {{u"d"_s, u"T"_s + QString::number(i)}})
                                .toString()
                                .isEmpty();
        out << (given || contents[i].trimmed().isEmpty() ? stored(f.field == u"codart" ? QVariant(contents[i]) : v) : Outcome{});
    }
    return out;
}

// ---- The handheld terminals ----

QList<Outcome> TestOutsideFields::terminals(const OutsideField& f, const QStringList& contents)
{
    using namespace Stock::Terminale;
    const bool carriers = f.file.startsWith(u"UPLOAD.D"_s);
    const int width = carriers ? 206 : f.file == u"eacq.dat (aggiunte)" ? kLarghezzaAggiunta : kLarghezzaMeteor;
    QList<Outcome> out;
    for (const QString& c : contents) {
        QString rec = QString(width, u' ');
        if (carriers) rec.replace(0, 2, f.file.mid(10, 2));
        // The content takes the place of as many blanks as it has characters. carried() let
        // through none longer than the field, so the record keeps its width and the next field
        // stays blank.
        rec.replace(f.at - 1, c.size(), c);
        // A control character anywhere refuses the file, naming its line.
        const FileLetto file = leggiFile(windows(u"\r\n"_s + rec + u"\r\n"_s), width, u"f"_s);
        if (file.errore) {
            // Any other line number becomes 0, which fields() reports as a refusal that names no
            // line: a reader that counted records and not lines would say 1 here.
            out << refusedAt(file.errore->riga == 2 ? 2 : 0);
            continue;
        }
        if (file.record.isEmpty()) {
            out << stored(QString());   // a blank record: nothing a field reads
            continue;
        }
        const Record& r = file.record.first();
        QString value;
        std::optional<ErroreLettura> errore;
        if (carriers) {
            Campi campi(r, u"f"_s, f.file);
            // The reader is moved straight to the field's column, so the blank fields before it
            // are not read and cannot raise an error of their own.
            campi.vai(f.at);
            if (f.isNumber()) value = QString::number(campi.numero(f.text.length, f.field) * Currency::Scale);
            else if (f.field == u"Data documento") value = campi.data(f.field).toString(u"ddMMyy"_s);
            else if (f.field == u"Ora") value = campi.ora(f.text.length, f.field).remove(u':') + c.mid(4);
            else value = campi.testo(f.text.length, f.field);
            // Asked after the reading above, since it is the reading that finds the error; the
            // value is then put aside.
            errore = campi.errore();
        } else {
            const LetturaTitolo l = f.file == u"eacq.dat"          ? titoloMeteor(r, u"f"_s)
                                    : f.file == u"eacq.dat (resi)" ? titoloMeteor(r, u"f"_s, Copie::Intere)
                                    : f.file == u"eacq.dat (ordini)" ? ordineMeteor(r, u"f"_s)
                                    : f.file == u"dati.txt"        ? titoloPdt(r, u"f"_s)
                                                                   : aggiuntaMeteor(r, u"f"_s);
            errore = l.errore;
            // The quantity and the customer are taken as the reader understood them, the
            // customer's whole number multiplied up to units. The other fields are read from the
            // record's text by their columns, so for those it is the text after leggiFile that is
            // checked.
            value = f.field == u"quantità" ? QString::number(l.quantita.units())
                    : f.field == u"cliente" ? QString::number(qint64(l.cliente) * Currency::Scale)
                                            : r.testo.mid(f.at - 1, f.text.length);
        }
        if (errore) {
            out << refusedAt(errore->riga);
            continue;
        }
        out << stored(value);
    }
    return out;
}

// Names the road for a file of the table. A new file needs a line here: without one the empty
// function at the end comes back, and both readersComplete and the field's own row fail.
std::function<QList<Outcome>(const OutsideField&, const QStringList&)> TestOutsideFields::road(const QString& file)
{
    using namespace std::placeholders;
    if (file == u"titoli.txt" || file == u"editore.txt" || file == u"testiF.txt" || file == u"prezzo.txt"
        || file == u"costo.txt")
        return std::bind(&TestOutsideFields::maintenanceText, this, _1, _2);
    if (file == u"situazione.txt" || file == u"distributore.txt" || file == u"autore.txt" || file == u"sconto.txt"
        || file == u"sielte.txt")
        return std::bind(&TestOutsideFields::maintenanceFix, this, _1, _2);
    // The start of the name is compared because the table lists this one file twice, once for each
    // of the runs that read it; parties() tells them apart by the ending.
    if (file.startsWith(u"editori.txt"_s)) return std::bind(&TestOutsideFields::parties, this, _1, _2);
    if (file == u"database clienti") return std::bind(&TestOutsideFields::outsideCustomers, this, _1, _2);
    if (file.endsWith(u".xls"_s)) return std::bind(&TestOutsideFields::workbooks, this, _1, _2);
    if (file == u"etichette") return std::bind(&TestOutsideFields::labels, this, _1, _2);
    if (file == u"PRICAT")
        return [this](const OutsideField& f, const QStringList& c) {
            // The first load reads the same records: both roads must agree with the rule.
            const QList<Outcome> update = pricat(f, c, Exchange::ImportMode::Update);
            // Without this the first load would meet the titles the update has just made, and its
            // outcomes would not be its own. The input file goes too, and pricat() writes it
            // again.
            clear();
            const QList<Outcome> first = pricat(f, c, Exchange::ImportMode::FirstLoad);
            QList<Outcome> out = update;
            // The first load writes none of the service's own fields.
            const bool service = f.field == u"numero pezzi" || f.field == u"stato editoriale" || f.field == u"disponibilità"
                                 || f.field == u"dettagli" || f.field == u"ordinabilità";
            // Where the two passes differ in kind or in value, the outcome is replaced by Nothing,
            // so fields() reports the content even if the update alone agreed with the rule.
            for (int i = 0; i < out.size() && !service; ++i)
                if (first[i].kind != update[i].kind || first[i].value != update[i].value) out[i] = Outcome{};
            return out;
        };
    if (file == u"produttori" || file == u"partecipanti") return std::bind(&TestOutsideFields::service, this, _1, _2);
    if (file == u"copertine" || file == u"datitemp.db") return std::bind(&TestOutsideFields::shop, this, _1, _2);
    if (file.startsWith(u"eacq.dat"_s) || file == u"dati.txt" || file.startsWith(u"UPLOAD.D"_s))
        return std::bind(&TestOutsideFields::terminals, this, _1, _2);
    return {};
}

// A workbook naming a shared text its table lacks, or without the part its
// cells need, is refused whole: the import stores nothing of it.
void TestOutsideFields::damagedWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("damage");
    for (const QString& f : {u"docenti.xls"_s, u"ssd.xls"_s, u"lista.xls"_s}) {
        QTest::newRow(qPrintable(f + u", a shared text past the table"_s)) << f << 1;
        QTest::newRow(qPrintable(f + u", the shared texts missing"_s)) << f << 2;
    }
}

void TestOutsideFields::damagedWorkbooks()
{
    QFETCH(QString, file);
    QFETCH(int, damage);
    // The counts of zero below rest on this: they show that the refused import stored nothing only
    // if the tables were empty before it.
    clear();
    QMap<int, QMap<int, QString>> rows;
    rows[1][1] = u"INTESTAZIONE"_s;
    // Rows 2 to 4 are sound and could be imported. The damage shows at the heading's cell, so the
    // checks below prove that the whole workbook is refused and not one row of it.
    for (int r = 2; r <= 4; ++r)
        for (int c = 1; c <= 10; ++c) rows[r][c] = r == 2 && c == 2 ? u"ROSSI"_s : r == 2 && c == 1 ? u"MARIO"_s : u"V"_s;
    QVERIFY(writeWorkbook(home() + u"/kv/"_s + file + u'x', rows, damage));
    // Taken before the run, because clear() may leave customers in this table; the last check
    // compares with this number.
    const qint64 customers = value(u"SELECT COUNT(*) FROM clienti"_s).toLongLong();
    const RunOutcome o = go(file == u"ssd.xls" ? RunBody(importaAree) : file == u"lista.xls" ? RunBody(importaEmail)
                                                                                          : RunBody(importaDocenti));
    QCOMPARE(o.state, RunOutcome::Refused);
    // The message has to name both the workbook and the cell. In either kind of damage that is A1,
    // the first cell that needs a shared text.
    QVERIFY2(o.message.contains(file + u'x') && o.message.contains(u"cella A1"_s), qPrintable(o.message));
    QCOMPARE(value(u"SELECT COUNT(*) FROM docenti"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM aree"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM email"_s).toLongLong(), 0);
    QCOMPARE(value(u"SELECT COUNT(*) FROM clienti"_s).toLongLong(), customers);
}

// Runs without a graphical application, so the roads here cannot open a window.
QTEST_GUILESS_MAIN(TestOutsideFields)
#include "tst_outsidefields.moc"
