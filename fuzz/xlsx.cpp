// The .xlsx reader on workbooks made from any bytes: the bytes describe a
// sheet (rows, cells of shared, inline and number values, phonetic readings,
// texts in runs) and, among them, damage the reader must refuse (a shared
// text past its table or no number, a cell of another row or outside any
// row, a cell or a row twice, the shared texts' part missing). A sound sheet
// must read back whole: every cell as made, none lost, none added, each row
// within 1..1048576. A damaged one must be refused, naming the file, with
// no cell at all.
//
// The bytes, one at a time: 0xF0 a row numbered after the last, 0xF1 a row
// without its number, 0xF2 a row numbered as the last (damage), 0xF3 n the
// next row's number some thousands further on; 0xE0 a shared-text cell,
// 0xE1 an inline-text cell, 0xE2 hi lo a number cell, 0xE3 a shared-text
// cell without its reference; 0xE4 a phonetic reading of the cell's text,
// 0xE5 the cell's text parted into two runs; 0xC0 n the next cell n columns
// further on; damage: 0xD0 n the cell's shared text n past the table, 0xD1
// the next cell's reference naming another row, 0xD2 the cell again, 0xD3 a
// cell after its row has closed, 0xD4 the shared texts' part left out, 0xD5
// the cell's shared text no whole number. Any other byte is a character of
// the cell's text.

#include "sheet/workbook.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <cstdlib>
#include <minizip/zip.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

QByteArray columnName(int column)
{
    QByteArray name;
    for (; column > 0; column = (column - 1) / 26) name.prepend(char('A' + (column - 1) % 26));
    return name;
}

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

enum class Kind { Shared, Inline, Number };

struct Cell {
    int column = 0;
    bool reference = true;
    QByteArray otherReference;   // damage: a reference naming another row
    Kind kind = Kind::Inline;
    QString text;
    int number = 0;
    bool phonetic = false;
    bool runs = false;
    QByteArray badIndex;         // damage: the shared text's index as written
    bool twice = false;          // damage: written again after itself
};

struct Row {
    int number = 0;
    bool numbered = true;
    QList<Cell> cells;
    bool strayCell = false;      // damage: a cell after the row's end
};

struct Made {
    QList<Row> rows;
    bool damaged = false;
    bool withoutShared = false;
    QMap<std::pair<int, int>, QString> expected;
};

Made sheetOf(QByteArrayView bytes)
{
    static const QString alphabet = u"abcXYZ019 .,;:-_/'\"<>&àèéìòù€°ß\u00a0\u4e2d"_s;
    Made s;
    int lastRow = 0, jump = 0, skip = 0;
    bool otherRow = false;
    Cell* cell = nullptr;
    const auto next = [&](qsizetype& i) { return ++i < bytes.size() ? quint8(bytes[i]) : 0; };
    const auto newCell = [&](Kind kind, bool reference) {
        cell = nullptr;
        if (s.rows.isEmpty()) return;
        Row& r = s.rows.last();
        const int column = (r.cells.isEmpty() ? 0 : r.cells.last().column) + 1 + (reference ? skip : 0);
        skip = 0;
        if (column > kMaxColumn) return;
        Cell c;
        c.column = column;
        c.reference = reference;
        c.kind = kind;
        if (otherRow && reference) {
            c.otherReference = columnName(column) + QByteArray::number(r.number == kMaxRow ? 1 : r.number + 1);
            otherRow = false;
        }
        r.cells.append(c);
        cell = &r.cells.last();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        switch (b) {
        case 0xF0:
        case 0xF1:
        case 0xF2: {
            if (lastRow >= kMaxRow && b != 0xF2) break;
            Row r;
            // A row without its number follows the one before it.
            r.number = b == 0xF2 && lastRow > 0 ? lastRow : b == 0xF1 ? lastRow + 1 : std::min(kMaxRow, lastRow + 1 + jump);
            if (b == 0xF0) jump = 0;
            r.numbered = b != 0xF1;
            s.rows.append(r);
            lastRow = r.number;
            cell = nullptr;
            break;
        }
        case 0xF3: jump += 1000 * next(i); break;
        case 0xE0: newCell(Kind::Shared, true); break;
        case 0xE1: newCell(Kind::Inline, true); break;
        case 0xE2: {
            newCell(Kind::Number, true);
            const int hi = next(i), lo = next(i);
            if (cell) cell->number = qint16((hi << 8) | lo);
            break;
        }
        case 0xE3: newCell(Kind::Shared, false); break;
        case 0xE4:
            if (cell && cell->kind != Kind::Number) cell->phonetic = true;
            break;
        case 0xE5:
            if (cell && cell->kind != Kind::Number) cell->runs = true;
            break;
        case 0xC0: skip = std::min(next(i), 200); break;
        case 0xD0: {
            const int past = next(i);
            if (cell && cell->kind == Kind::Shared) cell->badIndex = QByteArray("past") + QByteArray::number(past);
            break;
        }
        case 0xD1: otherRow = true; break;
        case 0xD2:
            if (cell) cell->twice = true;
            break;
        case 0xD3:
            if (!s.rows.isEmpty()) s.rows.last().strayCell = true;
            break;
        case 0xD4: s.withoutShared = true; break;
        case 0xD5:
            if (cell && cell->kind == Kind::Shared) cell->badIndex = "1.5";
            break;
        default:
            if (cell && cell->kind != Kind::Number && cell->text.size() < 200) cell->text += alphabet.at(b % alphabet.size());
        }
    }
    // What the reader must give back, and whether it must refuse.
    QSet<int> seen;
    bool shared = false;
    for (const Row& r : std::as_const(s.rows)) {
        if (seen.contains(r.number)) s.damaged = true;
        seen.insert(r.number);
        if (r.strayCell) s.damaged = true;
        for (const Cell& c : r.cells) {
            shared = shared || c.kind == Kind::Shared;
            if (!c.otherReference.isEmpty() || c.twice || !c.badIndex.isEmpty()) s.damaged = true;
            const QString value = c.kind == Kind::Number ? QString::number(c.number) : c.text;
            if (!value.isEmpty()) s.expected.insert({r.number, c.column}, value);
        }
    }
    if (s.withoutShared && shared) s.damaged = true;
    return s;
}

// The sheet's parts, as a spreadsheet program writes them.
QList<std::pair<QByteArray, QByteArray>> partsOf(const Made& s)
{
    constexpr char ns[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray strings, data;
    int count = 0;
    const auto text = [](const Cell& c) {
        const QByteArray t = escaped(c.text);
        QByteArray out = c.runs ? "<r><t>" + t.left(t.size() / 2) + "</t></r><r><t xml:space=\"preserve\">"
                                      + t.mid(t.size() / 2) + "</t></r>"
                                : "<t xml:space=\"preserve\">" + t + "</t>";
        if (c.phonetic) out += "<rPh sb=\"0\" eb=\"1\"><t>yomi</t></rPh>";
        return out;
    };
    for (const Row& r : s.rows) {
        data += r.numbered ? "<row r=\"" + QByteArray::number(r.number) + "\">" : QByteArray("<row>");
        for (const Cell& c : r.cells) {
            const QByteArray ref = c.otherReference.isEmpty() ? columnName(c.column) + QByteArray::number(r.number)
                                                              : c.otherReference;
            const QByteArray attr = c.reference ? " r=\"" + ref + "\"" : QByteArray();
            QByteArray one;
            switch (c.kind) {
            case Kind::Shared: {
                strings += "<si>" + text(c) + "</si>";
                const QByteArray index = c.badIndex == "1.5"          ? c.badIndex
                                         : c.badIndex.startsWith("past") ? QByteArray::number(
                                                                             count + 1 + c.badIndex.mid(4).toInt())
                                                                       : QByteArray::number(count);
                ++count;
                one = "<c" + attr + " t=\"s\"><v>" + index + "</v></c>";
                break;
            }
            case Kind::Inline: one = "<c" + attr + " t=\"inlineStr\"><is>" + text(c) + "</is></c>"; break;
            case Kind::Number: one = "<c" + attr + "><v>" + QByteArray::number(c.number) + "</v></c>"; break;
            }
            data += one;
            if (c.twice) data += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>again</t></is></c>";
        }
        data += "</row>";
        if (r.strayCell) data += "<c r=\"A" + QByteArray::number(r.number) + "\"><v>1</v></c>";
    }
    QList<std::pair<QByteArray, QByteArray>> parts{
        {"xl/workbook.xml",
         QByteArray("<workbook ") + ns + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", QByteArray("<worksheet ") + ns + "><sheetData>" + data + "</sheetData></worksheet>"},
    };
    if (!s.withoutShared) parts.append({"xl/sharedStrings.xml", QByteArray("<sst ") + ns + ">" + strings + "</sst>"});
    return parts;
}

bool writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& parts)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(z, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

struct Scratch {
    QString path = QDir::temp().filePath(u"quillmar-fuzz-xlsx-%1.xlsx"_s.arg(::getpid()));
    ~Scratch() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    const Made s = sheetOf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    QFile::remove(scratch.path);
    require(writeZip(scratch.path, partsOf(s)));
    const Sheet::SheetRead r = Sheet::readSheet(scratch.path, u"Foglio1"_s);
    if (s.damaged) {
        require(!r.ok);
        require(r.sheet.cells.isEmpty());
        require(r.error.contains(QDir(scratch.path).dirName()));
        return 0;
    }
    require(r.ok);
    require(r.sheet.cells.size() == s.expected.size());
    for (auto it = s.expected.cbegin(); it != s.expected.cend(); ++it) {
        require(it.key().first >= 1 && it.key().first <= kMaxRow);
        require(r.sheet.cell(it.key().first, it.key().second) == it.value());
    }
    for (auto it = r.sheet.cells.cbegin(); it != r.sheet.cells.cend(); ++it) {
        const int row = int(it.key() >> 32);
        require(row >= 1 && row <= kMaxRow);
    }
    return 0;
}
