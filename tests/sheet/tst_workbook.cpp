// Reading one sheet of a workbook: cells as text (numbers whole without
// decimals), an empty row, the sheet found whatever its case, and the
// errors for a missing file, a missing sheet and a file that is no workbook.
// Hostile files, made here: an .xlsx whose parts unpack past the limits, a
// cell reference past the last column, a damaged archive; a legacy .xls read
// by the helper program, and that program crashing, talking nonsense or
// talking on for ever.

#include "legacyxls.h"
#include "sheet/sheetwriter.h"
#include "sheet/workbook.h"
#include "sheet/xlsread.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>
#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace Sheet;

namespace {

constexpr char kNs[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A part of an .xlsx archive. With `stored` the bytes are written as they
// are, already deflated, and the archive states `declared` as their
// unpacked size.
struct Part {
    const char* name;
    QByteArray data;
    bool stored = false;
    quint64 declared = 0;
};

bool writeZip(const QString& path, const QList<Part>& parts)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const Part& p : parts) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip2(z, p.name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                                        p.stored ? 1 : 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(z, p.data.constData(), unsigned(p.data.size())) == ZIP_OK;
        ok = ok && (p.stored ? zipCloseFileInZipRaw64(z, p.declared, 0) : zipCloseFileInZip(z)) == ZIP_OK;
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// The unpacked size of a part as the archive states it.
quint64 partSize(const QString& path, const char* name)
{
    unzFile z = unzOpen64(QFile::encodeName(path).constData());
    if (!z) return 0;
    unz_file_info64 info{};
    const bool ok = unzLocateFile(z, name, 0) == UNZ_OK &&
                    unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    unzClose(z);
    return ok ? info.uncompressed_size : 0;
}

// Raw deflate, as a zip stores a part.
QByteArray deflated(const QByteArray& data)
{
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// The parts of a workbook whose one sheet, "Foglio1", holds `rows`.
QList<Part> workbookParts(const QByteArray& rows)
{
    return {
        {"xl/workbook.xml",
         QByteArray("<workbook ") + kNs +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", QByteArray("<worksheet ") + kNs + "><sheetData>" + rows + "</sheetData></worksheet>"},
    };
}

QByteArray inlineCell(const QByteArray& ref)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>x</t></is></c>";
}

// Some megabytes of blanks: a few kilobytes once deflated.
QByteArray blanks()
{
    return QByteArray(8 << 20, ' ');
}

// What a round trip writes in row `r` (from 1) and column `c` (from 1):
// a name, a code of digits kept as text, a number; in the other program's
// layout also a date as a serial number, a formula's value and a date as text.
QString sentText(int r, int c)
{
    switch (c) {
    case 1: return u"Cliente %1 & figli <srl>"_s.arg(r);
    case 2: return u"97888%1"_s.arg(r, 8, 10, QChar(u'0'));
    case 3: return numberText(r * 1.5);
    case 4: return QString::number(46000 + r % 365);
    case 5: return QString::number(r * 3);
    case 6: return u"2026-03-14"_s;
    }
    return QString();
}

// Rows 1 to `rows` of Foglio1 through this program's SheetWriter.
bool writeWithSheetWriter(const QString& path, int rows, int columns = 3)
{
    SheetWriter w(path, u"Foglio1"_s);
    for (int r = 1; r <= rows; ++r) {
        w.text(r - 1, 0, sentText(r, 1));
        if (columns > 1) w.text(r - 1, 1, sentText(r, 2));
        if (columns > 2) w.number(r - 1, 2, r * 1.5);
    }
    return w.close();
}

// Rows 1 to `rows` of Foglio1 as another spreadsheet program writes them:
// Foglio1 second among the sheets, an absolute target, names in shared
// strings (some in runs of formatting), codes in inline strings, dates as
// styled serial numbers and as ISO text, a formula with its value, a
// dimension, columns and margins around the data.
bool writeInOtherLayout(const QString& path, int rows)
{
    const QByteArray rel = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    QByteArray shared, sheet;
    shared.reserve(qsizetype(rows) * 60);
    sheet.reserve(qsizetype(rows) * 320);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        const QByteArray name = sentText(r, 1).toHtmlEscaped().toUtf8();
        if (r % 2)
            shared += "<si><t>" + name + "</t></si>";
        else   // the same text in two runs, the first in bold
            shared += "<si><r><rPr><b/><sz val=\"11\"/><rFont val=\"Calibri\"/></rPr><t>" + name.left(8) +
                      "</t></r><r><t xml:space=\"preserve\">" + name.mid(8) + "</t></r></si>";
        sheet += "<row r=\"" + n + "\" spans=\"1:6\" x14ac:dyDescent=\"0.25\">"
                 "<c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r - 1) + "</v></c>"
                 "<c r=\"B" + n + "\" s=\"2\" t=\"inlineStr\"><is><t>" + sentText(r, 2).toUtf8() + "</t></is></c>"
                 "<c r=\"C" + n + "\"><v>" + QByteArray::number(r * 1.5, 'g', 15) + "</v></c>"
                 "<c r=\"D" + n + "\" s=\"1\"><v>" + sentText(r, 4).toUtf8() + "</v></c>"
                 "<c r=\"E" + n + "\"><f>C" + n + "*2</f><v>" + sentText(r, 5).toUtf8() + "</v></c>"
                 "<c r=\"F" + n + "\" t=\"d\"><v>2026-03-14</v></c></row>";
    }
    const QByteArray count = QByteArray::number(rows);
    return writeZip(path, {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<workbook " + QByteArray(kNs) + " " + rel +
             "><fileVersion appName=\"xl\" lastEdited=\"7\"/><bookViews><workbookView activeTab=\"1\"/></bookViews>"
             "<sheets><sheet name=\"Riepilogo\" sheetId=\"2\" r:id=\"rId2\"/>"
             "<sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"191029\"/></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst " + QByteArray(kNs) + " count=\"" + count +
             "\" uniqueCount=\"" + count + "\">" + shared + "</sst>"},
        {"xl/worksheets/sheet2.xml",
         QByteArray("<worksheet ") + kNs + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>altro</t></is>"
                                        "</c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + QByteArray(kNs) + " " + rel +
             " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
             "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" mc:Ignorable=\"x14ac\">"
             "<dimension ref=\"A1:F" + count + "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
             "<selection activeCell=\"A1\" sqref=\"A1\"/></sheetView></sheetViews>"
             "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/><cols><col min=\"1\" max=\"1\" "
             "width=\"30.7109375\" customWidth=\"1\"/></cols><sheetData>" + sheet + "</sheetData>"
             "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
             "</worksheet>"},
    });
}

// Whether every cell of rows 1 to `rows` reads as sent, and nothing else.
QString readWhole(const SheetRead& r, int rows, int columns)
{
    if (!r.ok) return r.error;
    if (r.sheet.lastRow != rows) return u"ultima riga %1"_s.arg(r.sheet.lastRow);
    if (r.sheet.cells.size() != qsizetype(rows) * columns) return u"%1 celle"_s.arg(r.sheet.cells.size());
    for (int row = 1; row <= rows; ++row)
        for (int c = 1; c <= columns; ++c)
            if (r.sheet.cell(row, c) != sentText(row, c))
                return u"cella %1,%2: \"%3\""_s.arg(row).arg(c).arg(r.sheet.cell(row, c));
    return QString();
}

// A shell script standing for the .xls helper program.
QString script(const QString& path, const QByteArray& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Shell functions writing the helper's frames (sheet/xlsread.h).
constexpr char kFrames[] =
    "byte() { printf \"\\\\$(printf %03o $1)\"; }\n"
    "u32() { byte $(($1 & 255)); byte $((($1 >> 8) & 255)); byte $((($1 >> 16) & 255)); byte 0; }\n"
    "text() { printf T; u32 $1; u32 $2; u32 ${#3}; printf %s \"$3\"; }\n";

// The records a sheet may hold beside the shared texts and numbers, in
// row 3 (row index 2) of a sheet whose dimension covers it: an RK number, a
// MULRK of two, a LABEL, a BOOLERR, a FORMULA with its value, and the row's ROW.
QByteArray everyKindOfRecord()
{
    using namespace LegacyXls;
    QByteArray out;
    const auto rk = [](quint32 n) { return (n << 2) | 2; };   // a whole number
    QByteArray row;
    put16(row, 2);
    put16(row, 0);
    put16(row, 6);
    put16(row, 0x00FF);
    put16(row, 0);
    put16(row, 0);
    put32(row, 0x0100);
    record(out, 0x0208, row);
    QByteArray b;
    put16(b, 2), put16(b, 0), put16(b, 0), put32(b, rk(5));
    record(out, 0x027E, b);
    b.clear();
    put16(b, 2), put16(b, 1), put16(b, 0), put32(b, rk(6)), put16(b, 0), put32(b, rk(7)), put16(b, 2);
    record(out, 0x00BD, b);
    b.clear();
    put16(b, 2), put16(b, 3), put16(b, 0), put16(b, 3);
    b.append(char(0));
    b.append("abc");
    record(out, 0x0204, b);
    b.clear();
    put16(b, 2), put16(b, 4), put16(b, 0);
    b.append(char(1));
    b.append(char(0));
    record(out, 0x0205, b);
    b.clear();
    put16(b, 2), put16(b, 5), put16(b, 0);
    const double eight = 8;
    b.append(reinterpret_cast<const char*>(&eight), 8);
    put16(b, 0), put32(b, 0), put16(b, 3);
    b.append(char(0x1E)), put16(b, 8);   // the formula: the number 8
    record(out, 0x0006, b);
    return out;
}

// A stream with `records` put before its last record, the last sheet's end.
QByteArray beforeTheEnd(const QByteArray& stream, const QByteArray& records)
{
    return stream.left(stream.size() - 4) + records + stream.right(4);
}

// The last record of `type` in the stream.
LegacyXls::RecordAt lastOf(const QByteArray& stream, quint16 type)
{
    LegacyXls::RecordAt found{-1, 0, 0};
    for (const LegacyXls::RecordAt& r : LegacyXls::recordsOf(stream))
        if (r.type == type) found = r;
    return found;
}

// One damage done to a stream at random, told in `done`: a byte changed, a
// record's length changed, a record cut, lengthened, repeated or taken
// away, the stream cut short. Most fall on the sheets' records.
QByteArray mutated(QByteArray s, QRandomGenerator& rnd, QStringList& done)
{
    using namespace LegacyXls;
    const QList<RecordAt> all = recordsOf(s);
    if (all.isEmpty()) return s;
    QList<RecordAt> sheets;
    bool past = false;
    for (const RecordAt& r : all) {
        if (past) sheets.append(r);
        if (r.type == 0x000A) past = true;
    }
    const QList<RecordAt>& from = !sheets.isEmpty() && rnd.bounded(10) < 8 ? sheets : all;
    const RecordAt r = from.at(int(rnd.bounded(qsizetype(from.size()))));
    const QByteArray body = bodyOf(s, r);
    switch (rnd.bounded(7)) {
    case 0: {
        const qsizetype at = r.at + qsizetype(rnd.bounded(4 + r.length));
        s[at] = char(quint8(s[at]) ^ quint8(1 + rnd.bounded(255)));
        done << u"byte %1 cambiato"_s.arg(at);
        return s;
    }
    case 1: {
        const quint16 length = quint16(rnd.bounded(r.length + 33));
        s[r.at + 2] = char(length & 0xff);
        s[r.at + 3] = char(length >> 8);
        done << u"lunghezza del record a %1 da %2 a %3"_s.arg(r.at).arg(r.length).arg(length);
        return s;
    }
    case 2:
        done << u"record a %1 tagliato"_s.arg(r.at);
        return withBody(s, r, body.left(r.length > 0 ? qsizetype(rnd.bounded(r.length)) : 0));
    case 3: {
        QByteArray more = body;
        for (int i = 1 + int(rnd.bounded(8)); i > 0; --i) more.append(char(rnd.bounded(256)));
        done << u"record a %1 allungato"_s.arg(r.at);
        return withBody(s, r, more);
    }
    case 4:
        done << u"record a %1 ripetuto"_s.arg(r.at);
        return s.left(r.end()) + s.mid(r.at, r.end() - r.at) + s.mid(r.end());
    case 5:
        done << u"record a %1 tolto"_s.arg(r.at);
        return s.left(r.at) + s.mid(r.end());
    default: {
        const qsizetype at = qsizetype(rnd.bounded(s.size()));
        done << u"flusso tagliato a %1"_s.arg(at);
        return s.left(at);
    }
    }
}

} // namespace


class TestWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString xlsx_;
    QString xls_;

    // A legacy workbook around `stream`, written as `name` in the test's folder.
    QString legacyFile(const QString& name, const QByteArray& stream)
    {
        const QString file = dir_.filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        out.write(LegacyXls::compound(stream));
        return file;
    }

    // The shop's own workbook, the one the workbook fuzz target starts from.
    static QByteArray shopWorkbook()
    {
        QFile f(qEnvironmentVariable("QUILLMAR_FIXTURES") + u"/../../fuzz/seeds/workbook/vecchio.xls"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        xls_ = dir_.filePath(u"vecchio.xls"_s);
        QFile legacy(xls_);
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        legacy.write(LegacyXls::workbook(
            {{u"Altro"_s, {{0, 0, u"altro foglio"_s}}},
             {u"Foglio1"_s,
              {{0, 0, u"Cognome e nome"_s}, {1, 0, u"Rossi Mario"_s}, {1, 2, u"Via Roma, 1 \"interno\" & C."_s},
               {1, 3, 100.0}, {1, 4, 3.5}, {1, 5, -42.0}, {1, 6, u"Città"_s}, {3, 0, u"Bianchi"_s},
               {3, 27, u"colonna AB"_s}}}}));
        legacy.close();

        xlsx_ = dir_.filePath(u"etichette.xlsx"_s);
        lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx_).constData());
        worksheet_write_string(workbook_add_worksheet(wb, "Altro"), 0, 0, "altro foglio", nullptr);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        worksheet_write_string(ws, 0, 0, "Cognome e nome", nullptr);
        worksheet_write_string(ws, 1, 0, "Rossi Mario", nullptr);
        worksheet_write_string(ws, 1, 2, "Via Roma, 1 \"interno\" & C.", nullptr);
        worksheet_write_number(ws, 1, 3, 100, nullptr);
        worksheet_write_number(ws, 1, 4, 3.5, nullptr);
        worksheet_write_number(ws, 1, 5, -42, nullptr);
        worksheet_write_string(ws, 1, 6, "Città", nullptr);
        // Row 3 left empty.
        worksheet_write_string(ws, 3, 0, "Bianchi", nullptr);
        worksheet_write_string(ws, 3, 27, "colonna AB", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << u"Foglio1"_s << 1 << 1 << u"Cognome e nome"_s;
        QTest::newRow("text") << u"Foglio1"_s << 2 << 1 << u"Rossi Mario"_s;
        QTest::newRow("empty cell in a row") << u"Foglio1"_s << 2 << 2 << QString();
        QTest::newRow("markup characters") << u"Foglio1"_s << 2 << 3 << u"Via Roma, 1 \"interno\" & C."_s;
        QTest::newRow("whole number without .0") << u"Foglio1"_s << 2 << 4 << u"100"_s;
        QTest::newRow("fraction") << u"Foglio1"_s << 2 << 5 << u"3.5"_s;
        QTest::newRow("negative") << u"Foglio1"_s << 2 << 6 << u"-42"_s;
        QTest::newRow("accented") << u"Foglio1"_s << 2 << 7 << u"Città"_s;
        QTest::newRow("empty row") << u"Foglio1"_s << 3 << 1 << QString();
        QTest::newRow("row after the empty one") << u"Foglio1"_s << 4 << 1 << u"Bianchi"_s;
        QTest::newRow("two-letter column") << u"Foglio1"_s << 4 << 28 << u"colonna AB"_s;
        QTest::newRow("beyond the data") << u"Foglio1"_s << 50 << 1 << QString();
        QTest::newRow("sheet name in another case") << u"FOGLIO1"_s << 2 << 1 << u"Rossi Mario"_s;
        QTest::newRow("the other sheet") << u"altro"_s << 1 << 1 << u"altro foglio"_s;
    }
    void cells()
    {
        QFETCH(QString, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const SheetRead r = readSheet(xlsx_, sheet);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(row, column), text);
    }

    // A text is its runs, shared or inline, without the phonetic readings
    // that annotate them; cells without a reference follow the one before.
    void phonetic()
    {
        const QString file = dir_.filePath(u"yomi.xlsx"_s);
        QFile::remove(file);
        QList<Part> parts = workbookParts(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>IS</t></r><r><t>BN</t></r>"
            "<rPh sb=\"0\" eb=\"4\"><t>yomi</t></rPh></is></c><c t=\"s\"><v>1</v></c></row><row><c t=\"s\"><v>1</v></c></row>");
        parts.append({"xl/sharedStrings.xml", "<sst " + QByteArray(kNs) + "><si><t>ISBN</t><rPh sb=\"0\" eb=\"4\"><t>yomi</t>"
                                              "</rPh><phoneticPr fontId=\"1\"/></si><si><r><t>TI</t></r><r><t>TOLO</t></r></si></sst>"});
        QVERIFY(writeZip(file, parts));
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(1, 1), u"ISBN"_s);
        QCOMPARE(r.sheet.cell(1, 2), u"ISBN"_s);
        QCOMPARE(r.sheet.cell(1, 3), u"TITOLO"_s);
        QCOMPARE(r.sheet.cell(2, 1), u"TITOLO"_s);
        QCOMPARE(r.sheet.cells.size(), 4);
    }

    // An export's cell is one line: a line end or a control character a
    // stored text holds is written as a blank, or not at all.
    void writtenTextsHoldNoControlCharacter()
    {
        const QString file = dir_.filePath(u"esportato.xlsx"_s);
        {
            SheetWriter w(file, u"Foglio1"_s);
            w.text(0, 0, u"IL NOME\r\nDELLA\tROSA\x1b\x01"_s);
            w.text(1, 0, u"\x02"_s);
            QVERIFY(w.close());
        }
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(1, 1), u"IL NOME  DELLA ROSA"_s);
        QCOMPARE(r.sheet.cells.size(), 1);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("named");   // what the message names
        QTest::newRow("missing file") << u"nessuno.xlsx"_s << u"Foglio1"_s << u"nessuno.xlsx"_s;
        QTest::newRow("missing sheet") << u"etichette.xlsx"_s << u"Foglio2"_s << u"Foglio2"_s;
        QTest::newRow("not a workbook") << u"testo.xls"_s << u"Foglio1"_s << u"testo.xls"_s;
        QTest::newRow("a compound file that is no workbook") << u"ole.xls"_s << u"Foglio1"_s << u"ole.xls"_s;
        QTest::newRow("a zip that is no workbook") << u"archivio.xlsx"_s << u"Foglio1"_s << u"archivio.xlsx"_s;
    }
    void errors()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, named);
        QFile t(dir_.filePath(u"testo.xls"_s));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("Cognome;Ente\nRossi;Scuola\n");
        t.close();
        QFile z(dir_.filePath(u"archivio.xlsx"_s));
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));   // an empty zip archive
        z.close();
        QFile o(dir_.filePath(u"ole.xls"_s));
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01'));
        o.close();
        const SheetRead r = readSheet(dir_.filePath(file), sheet);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(named), qPrintable(r.error));
        QVERIFY(r.sheet.cells.isEmpty());
    }

    // A legacy .xls, read by the helper program: the same cells as the .xlsx.
    void legacyCells_data() { cells_data(); }
    void legacyCells()
    {
        QFETCH(QString, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const SheetRead r = readSheet(xls_, sheet);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(row, column), text);
    }

    void legacyErrors_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing sheet") << u"Foglio2"_s << u"Il foglio \"Foglio2\" non c'è nel file vecchio.xls"_s;
    }
    void legacyErrors()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, message);
        const SheetRead r = readSheet(xls_, sheet);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QVERIFY(r.sheet.cells.isEmpty());
    }

    // Every kind of record a sheet holds, read as its cells.
    void legacyRecordKinds()
    {
        QFile f(xls_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray stream = beforeTheEnd(LegacyXls::streamOf(f.readAll()), everyKindOfRecord());
        const SheetRead r = readSheet(legacyFile(u"tipi.xls"_s, stream), u"Foglio1"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(3, 1), u"5"_s);
        QCOMPARE(r.sheet.cell(3, 2), u"6"_s);
        QCOMPARE(r.sheet.cell(3, 3), u"7"_s);
        QCOMPARE(r.sheet.cell(3, 4), u"abc"_s);
        QCOMPARE(r.sheet.cell(3, 5), u"1"_s);
        // The formula reads as the library reads formulas: its record is checked all the same.
        QCOMPARE(r.sheet.cell(2, 4), u"100"_s);
    }

    // A record of each kind cut by a byte, lengthened by one or given twice:
    // the file is refused naming the record's offset, and no cell comes back.
    void damagedRecords_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<qsizetype>("offset");
        QFile f(xls_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray sound = beforeTheEnd(LegacyXls::streamOf(f.readAll()), everyKindOfRecord());
        const QList<std::pair<quint16, const char*>> kinds{
            {0x0203, "NUMBER"},  {0x027E, "RK"},      {0x00BD, "MULRK"},   {0x00FD, "LABELSST"}, {0x0204, "LABEL"},
            {0x0205, "BOOLERR"}, {0x0006, "FORMULA"}, {0x0208, "ROW"},     {0x0200, "DIMENSION"}};
        for (const auto& [type, name] : kinds) {
            const LegacyXls::RecordAt r = lastOf(sound, type);
            QVERIFY2(r.at >= 0, name);
            const QByteArray body = LegacyXls::bodyOf(sound, r);
            QTest::addRow("%s cut", name) << LegacyXls::withBody(sound, r, body.chopped(1)) << r.at;
            QTest::addRow("%s lengthened", name) << LegacyXls::withBody(sound, r, body + '\0') << r.at;
            QTest::addRow("%s repeated", name)
                << sound.left(r.end()) + sound.mid(r.at, r.end() - r.at) + sound.mid(r.end()) << r.end();
        }
        // The shared texts' table declaring one more text than it holds: the
        // library fails on the sheet, which is refused at its first record.
        const LegacyXls::RecordAt sst = lastOf(sound, 0x00FC), label = lastOf(sound, 0x00FD);
        QByteArray strings = LegacyXls::bodyOf(sound, sst);
        const quint32 more = LegacyXls::get32(strings, 4) + 1;
        strings = LegacyXls::bodyOf(sound, sst);
        for (int i = 0; i < 4; ++i) strings[i] = strings[4 + i] = char((more >> (8 * i)) & 0xff);
        QByteArray beyond = LegacyXls::bodyOf(sound, label);
        for (int i = 0; i < 4; ++i) beyond[6 + i] = char(((more - 1) >> (8 * i)) & 0xff);
        const QByteArray withLabel = LegacyXls::withBody(sound, label, beyond);
        QTest::newRow("a text the shared table does not hold")
            << LegacyXls::withBody(withLabel, sst, strings) << lastOf(sound, 0x0809).at;
    }
    void damagedRecords()
    {
        QFETCH(QByteArray, stream);
        QFETCH(qsizetype, offset);
        const QString file = legacyFile(u"danneggiato.xls"_s, stream);
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, Sheet::Xls::damagedRecord(file, quint32(offset)));
        QVERIFY(r.sheet.cells.isEmpty());
    }

    // The shop's own workbook with one NUMBER record cut to 4 bytes, as a
    // damaged copy of it came: refused at that record, 100 never read as a
    // number from the next record's bytes.
    void shopWorkbookCutNumber()
    {
        const QByteArray stream = LegacyXls::streamOf(shopWorkbook());
        const LegacyXls::RecordAt number = lastOf(stream, 0x0203);
        QVERIFY(number.at >= 0);
        QByteArray cut = LegacyXls::withBody(stream, number, LegacyXls::bodyOf(stream, number).left(4));
        cut.append(QByteArray(number.length - 4, '\0'));   // the stream keeps its length
        const QString file = legacyFile(u"vecchio-tagliato.xls"_s, cut);
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, Sheet::Xls::damagedRecord(file, quint32(number.at)));
    }

    // 300 damaged copies of the shop's workbook, from a fixed seed: the
    // helper answers every one (no crash, no hang past its time limit), and
    // either refuses the file or gives cells only within the dimension the
    // damaged sheet declares.
    void shopWorkbookMutations()
    {
        const QByteArray stream = LegacyXls::streamOf(shopWorkbook());
        QVERIFY(LegacyXls::declaredDimension(stream, u"Foglio1"_s));
        QRandomGenerator rnd(143);
        int refused = 0;
        for (int n = 0; n < 300; ++n) {
            QByteArray s = stream;
            QStringList done;
            for (int k = 1 + int(rnd.bounded(3)); k > 0; --k) s = mutated(s, rnd, done);
            const QString file = legacyFile(u"mutato.xls"_s, s);
            const SheetRead r = readSheet(file, u"Foglio1"_s);
            const QString what = u"copia %1 (%2): %3"_s.arg(n).arg(done.join(u", "_s), r.error);
            QVERIFY2(r.ok == r.error.isEmpty(), qPrintable(what));
            // The bare message is the helper's death, its time limit or its nonsense.
            QVERIFY2(r.error != Sheet::unreadable(file), qPrintable(what));
            if (!r.ok) {
                QVERIFY2(r.sheet.cells.isEmpty(), qPrintable(what));
                ++refused;
                continue;
            }
            if (r.sheet.cells.isEmpty()) continue;
            const std::optional<LegacyXls::Dimension> d = LegacyXls::declaredDimension(s, u"Foglio1"_s);
            QVERIFY2(d, qPrintable(what));
            for (auto it = r.sheet.cells.cbegin(); it != r.sheet.cells.cend(); ++it) {
                const quint32 row = quint32(it.key() >> 32), column = quint32(it.key() & 0xffffffffu);
                QVERIFY2(row >= 1 && row <= d->rows && column >= 1 && column <= d->columns, qPrintable(what));
            }
        }
        qInfo("%d copie rifiutate su 300", refused);
    }

    // Hostile .xlsx files: each is refused as a file that cannot be read,
    // naming what is wrong, with no cells.
    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("rows");     // the rows of Foglio1
        QTest::addColumn<QByteArray>("shared");   // xl/sharedStrings.xml, if any
        QTest::addColumn<int>("damage");          // 1 sheet size stated past the limit, 2 sheet data broken, 3 no zip
        QTest::addColumn<QString>("detail");
        const QByteArray row4 = "<row r=\"4\">";
        const QString large = u"troppo grande"_s;
        // About 8 MB of blanks deflate to some 8 KB: past the unpacked-to-packed ratio.
        QTest::newRow("sheet unpacking past the limit")
            << row4 + inlineCell("A4") + "</row>" + blanks() << QByteArray() << 0 << large;
        QTest::newRow("shared strings unpacking past the limit")
            << QByteArray() << "<sst " + QByteArray(kNs) + "><si><t>x</t></si>" + blanks() + "</sst>" << 0 << large;
        QTest::newRow("sheet size stated past the limit") << QByteArray() << QByteArray() << 1 << large;
        QTest::newRow("twelve letters") << row4 + inlineCell("ZZZZZZZZZZZZ4") + "</row>" << QByteArray() << 0
                                        << u"ZZZZZZZZZZZZ4"_s;
        QTest::newRow("four letters") << row4 + inlineCell("AAAA4") + "</row>" << QByteArray() << 0 << u"AAAA4"_s;
        QTest::newRow("a letter outside A-Z")
            << row4 + inlineCell("\xc3\x84" "4") + "</row>" << QByteArray() << 0 << u"\u00c44"_s;
        QTest::newRow("a row past the last") << "<row r=\"2000000000\">" + inlineCell("A2000000000") + "</row>"
                                             << QByteArray() << 0 << u"2000000000"_s;
        // A sheet read whole or refused: the shared texts' table holds two.
        const QByteArray two = "<sst " + QByteArray(kNs) + "><si><t>ROSSI</t></si><si><t>MARIO</t></si></sst>";
        const auto shared = [](const QByteArray& ref, const QByteArray& v) {
            return "<c r=\"" + ref + "\" t=\"s\"><v>" + v + "</v></c>";
        };
        const QByteArray row1 = "<row r=\"1\">" + shared("A1", "0") + shared("B1", "1");
        QTest::newRow("a shared text past the table") << row1 + shared("C1", "7") + "</row>" << two << 0
                                                      << u"cella C1: testo condiviso \"7\" assente (la tabella ne ha 2)"_s;
        QTest::newRow("a shared text one past the last") << row1 + shared("C1", "2") + "</row>" << two << 0
                                                         << u"cella C1: testo condiviso \"2\""_s;
        QTest::newRow("a negative shared text") << row1 + shared("C1", "-1") + "</row>" << two << 0
                                                << u"cella C1: testo condiviso \"-1\""_s;
        QTest::newRow("a shared text that is no number") << row1 + shared("C1", "x") + "</row>" << two << 0
                                                         << u"cella C1: testo condiviso \"x\""_s;
        QTest::newRow("a shared text not whole") << row1 + shared("C1", "1.5") + "</row>" << two << 0
                                                 << u"cella C1: testo condiviso \"1.5\""_s;
        QTest::newRow("an empty shared text") << row1 + shared("C1", "") + "</row>" << two << 0
                                              << u"cella C1: testo condiviso \"\""_s;
        QTest::newRow("a shared text without its table") << row1 + "</row>" << QByteArray() << 0
                                                         << u"cella A1: manca la tabella dei testi condivisi"_s;
        QTest::newRow("a cell outside any row") << shared("A1", "0") << two << 0 << u"cella A1 fuori da una riga"_s;
        QTest::newRow("a cell after its row") << row1 + "</row>" + inlineCell("C1") << two << 0
                                              << u"cella C1 fuori da una riga"_s;
        QTest::newRow("a cell of another row") << QByteArray("<row r=\"3\">") + inlineCell("B5") + "</row>" << two << 0
                                               << u"cella B5 nella riga 3"_s;
        QTest::newRow("a cell twice") << row1 + shared("A1", "1") + "</row>" << two << 0 << u"cella A1 ripetuta"_s;
        QTest::newRow("a cell twice by its place") << QByteArray("<row r=\"2\">") + inlineCell("A2")
                                                          + "<c t=\"inlineStr\"><is><t>y</t></is></c>" + inlineCell("B2")
                                                          + "</row>"
                                                   << two << 0 << u"cella B2 ripetuta"_s;
        QTest::newRow("a row twice") << row1 + "</row><row r=\"1\">" + shared("C1", "0") + "</row>" << two << 0
                                     << u"riga 1 descritta due volte"_s;
        QTest::newRow("a row number not whole") << QByteArray("<row r=\"1.5\">") + inlineCell("A1") + "</row>" << two
                                                << 0 << u"1.5"_s;
        QTest::newRow("sheet data broken") << QByteArray() << QByteArray() << 2 << QString();
        QTest::newRow("sheet not XML") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><<<") << QByteArray()
                                       << 0 << QString();
        QTest::newRow("archive without its directory") << QByteArray() << QByteArray() << 3 << QString();
    }
    void unreadable()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, shared);
        QFETCH(int, damage);
        QFETCH(QString, detail);
        const QString file = dir_.filePath(u"ostile.xlsx"_s);
        QFile::remove(file);
        QList<Part> parts = workbookParts(rows);
        if (!shared.isEmpty()) parts.append({"xl/sharedStrings.xml", shared});
        if (damage == 1) parts[2] = {"xl/worksheets/sheet1.xml", deflated(parts[2].data), true, quint64(1) << 30};
        if (damage == 2) parts[2] = {"xl/worksheets/sheet1.xml", QByteArray(16, '\xff'), true, 200};
        if (damage == 3) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("PK\x03\x04", 4) + QByteArray(200, '\x01'));
        } else {
            QVERIFY(writeZip(file, parts));
        }
        QVERIFY2(QFileInfo(file).size() < 64 * 1024, "a hostile file of a few kilobytes");
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(u"Il file ostile.xlsx non è leggibile"_s), qPrintable(r.error));
        QVERIFY2(r.error.contains(detail), qPrintable(r.error));
        QVERIFY(r.sheet.cells.isEmpty());
    }

    // A workbook is read whole, every cell as its writer wrote it, whatever
    // the size of its sheet: by this program's SheetWriter, and in another
    // spreadsheet program's layout.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("other");
        QTest::addColumn<int>("rows");
        for (const int rows : {100, 150, 10000}) {
            QTest::addRow("SheetWriter, %d rows", rows) << false << rows;
            QTest::addRow("another program, %d rows", rows) << true << rows;
        }
    }
    void roundTrip()
    {
        QFETCH(bool, other);
        QFETCH(int, rows);
        const QString file = dir_.filePath(u"giro.xlsx"_s);
        QFile::remove(file);
        QVERIFY(other ? writeInOtherLayout(file, rows) : writeWithSheetWriter(file, rows));
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        const QString fault = readWhole(r, rows, other ? 6 : 3);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (other) QCOMPARE(readSheet(file, u"Riepilogo"_s).sheet.cell(1, 1), u"altro"_s);
    }

    // A sheet as large as the reader takes (its part unpacking to just under
    // 64 MB: 145,000 rows of 16 numbers, 2.3 million cells) is read whole; a
    // thousand rows more refuse it. Half a minute: among the slow tests only.
    void limitsRoundTrip()
    {
        if (qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") != 1)
            QSKIP("lento: solo con QUILLMAR_SLOW_TESTS=1 (ctest -L slow)");
        const QString file = dir_.filePath(u"limite.xlsx"_s);
        const auto write = [&](int rows) {
            QFile::remove(file);
            SheetWriter w(file, u"Foglio1"_s);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 16; ++c) w.number(r, c, c + 1);
            return w.close();
        };
        constexpr int kRows = 145000;
        QVERIFY(write(kRows));
        const quint64 unpacked = partSize(file, "xl/worksheets/sheet1.xml");
        QVERIFY2(unpacked > (quint64(63) << 20) && unpacked <= (quint64(64) << 20), qPrintable(QString::number(unpacked)));
        const SheetRead r = readSheet(file, u"Foglio1"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.lastRow, kRows);
        QCOMPARE(r.sheet.cells.size(), qsizetype(kRows) * 16);
        for (const int row : {1, 77777, kRows})
            for (int c = 1; c <= 16; ++c) QCOMPARE(r.sheet.cell(row, c), QString::number(c));

        QVERIFY(write(kRows + 1000));
        QVERIFY(partSize(file, "xl/worksheets/sheet1.xml") > (quint64(64) << 20));
        const SheetRead over = readSheet(file, u"Foglio1"_s);
        QVERIFY(!over.ok);
        QVERIFY2(over.error.contains(u"troppo grande"_s), qPrintable(over.error));
        QVERIFY(over.sheet.cells.isEmpty());
    }

    // The helper program failing in every way the parent can see: each is a
    // file that cannot be read, with no cells (the .xls itself is sound).
    void legacyHelperFaults_data()
    {
        QTest::addColumn<QByteArray>("body");   // the script standing for the helper; empty: no program
        QTest::addColumn<QString>("detail");
        const QByteArray frames(kFrames);
        QTest::newRow("no program") << QByteArray() << u"quillmar-xlsread"_s;
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QString();
        QTest::newRow("nonsense") << QByteArray("echo 'Segmentation fault'") << QString();
        QTest::newRow("a frame cut short") << QByteArray("printf 'QXL1T'; printf '\\001\\000'") << QString();
        QTest::newRow("no closing byte") << frames + "printf QXL1; text 1 1 Rossi" << QString();
        QTest::newRow("bytes after the closing one") << frames + "printf QXL1; text 1 1 Rossi; printf KK" << QString();
        QTest::newRow("a cell past the last row") << frames + "printf QXL1; text 70000 1 Rossi; printf K" << QString();
        QTest::newRow("a cell past the last column") << frames + "printf QXL1; text 1 300 Rossi; printf K" << QString();
        QTest::newRow("failure after a sound output") << QByteArray("printf QXL1K; exit 3") << QString();
        QTest::newRow("endless output") << QByteArray("printf QXL1; exec yes") << QString();
    }
    void legacyHelperFaults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, detail);
        const QString helper = body.isEmpty() ? dir_.filePath(u"nessun-programma"_s)
                                              : script(dir_.filePath(u"helper.sh"_s), body);
        qputenv("QUILLMAR_XLSREAD", QFile::encodeName(helper));
        const SheetRead r = readSheet(xls_, u"Foglio1"_s);
        qunsetenv("QUILLMAR_XLSREAD");
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(u"Il file vecchio.xls non è leggibile"_s), qPrintable(r.error));
        QVERIFY2(r.error.contains(detail), qPrintable(r.error));
        QVERIFY(r.sheet.cells.isEmpty());
    }

    // The helper runs with its memory and processor time limited, and is
    // given the file and the sheet.
    void legacyHelperLimits()
    {
        const QString helper = script(dir_.filePath(u"limits.sh"_s),
                                      QByteArray(kFrames) + "printf QXL1; text 1 1 \"$(ulimit -v)\"; "
                                                            "text 1 2 \"$(ulimit -t)\"; text 1 3 \"$1\"; "
                                                            "text 1 4 \"$2\"; text 9 2 3.5; printf K");
        qputenv("QUILLMAR_XLSREAD", QFile::encodeName(helper));
        const SheetRead r = readSheet(xls_, u"Foglio1"_s);
        qunsetenv("QUILLMAR_XLSREAD");
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(1, 1), u"1048576"_s);   // kilobytes: 1 GB
        QCOMPARE(r.sheet.cell(1, 2), u"10"_s);        // seconds
        QCOMPARE(r.sheet.cell(1, 3), xls_);
        QCOMPARE(r.sheet.cell(1, 4), u"Foglio1"_s);
        QCOMPARE(r.sheet.cell(9, 2), u"3.5"_s);
        QCOMPARE(r.sheet.lastRow, 9);
    }
};

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
