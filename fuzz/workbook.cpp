// The workbook reader on any bytes: an .xlsx read in this process, a legacy
// .xls through the helper program, and the helper's output as this process
// decodes it. A read gives cells within the sheet and no message, or a
// message naming the file and no cells; never a crash, a hang or memory
// without end. The seeds are workbooks as the tests of src/sheet make them
// (tests/sheet), hostile ones among them, and a sample of the helper's output.
//
// A refusal is no good outcome for a workbook this program wrote: the same
// bytes, read as cells (texts and numbers), go through SheetWriter and must
// read back whole, cell by cell.

#include "sheet/sheetwriter.h"
#include "sheet/workbook.h"
#include "sheet/xlsread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

// The files each input is written to, removed at the end.
struct Scratch {
    QString path = QDir::temp().filePath(u"quillmar-fuzz-workbook-%1"_s.arg(::getpid()));
    QString written = QDir::temp().filePath(u"quillmar-fuzz-workbook-%1.xlsx"_s.arg(::getpid()));
    ~Scratch()
    {
        QFile::remove(path);
        QFile::remove(written);
    }
};

// The input as the cells of a sheet: 0xFF starts a row, 0xFE the next cell,
// 0xFD followed by two bytes a number cell; every other byte a character of
// the texts a workbook holds (letters, digits, blanks, accents, markup).
struct Cells {
    QMap<std::pair<int, int>, QString> texts;   // rows and columns from 1
    QMap<std::pair<int, int>, int> numbers;
};

Cells cellsOf(QByteArrayView bytes)
{
    static const QString alphabet = u"abcXYZ019 .,;:-_/'\"<>&àèéìòù€°ß\u00a0\u4e2d"_s;
    Cells out;
    int row = 1, column = 1;
    QString text;
    const auto flush = [&] {
        if (!text.isEmpty()) out.texts.insert({row, column}, text);
        text.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        if (b == 0xFF) {
            flush();
            ++row;
            column = 1;
        } else if (b == 0xFE || text.size() >= 32000) {   // a cell holds at most 32,767 characters
            flush();
            if (++column > 16384) {
                ++row;
                column = 1;
            }
        } else if (b == 0xFD) {
            flush();
            const int hi = i + 1 < bytes.size() ? quint8(bytes[i + 1]) : 0;
            const int lo = i + 2 < bytes.size() ? quint8(bytes[i + 2]) : 0;
            i += 2;
            out.numbers.insert({row, column}, qint16((hi << 8) | lo));
        } else {
            text += alphabet.at(b % alphabet.size());
        }
    }
    flush();
    for (auto it = out.numbers.cbegin(); it != out.numbers.cend(); ++it) out.texts.remove(it.key());
    return out;
}

// The cells through SheetWriter and back: every one as written, nothing else.
void roundTrip(QByteArrayView bytes, const QString& file)
{
    const Cells cells = cellsOf(bytes);
    {
        SheetWriter w(file, u"Foglio1"_s);
        for (auto it = cells.texts.cbegin(); it != cells.texts.cend(); ++it)
            w.text(it.key().first - 1, it.key().second - 1, it.value());
        for (auto it = cells.numbers.cbegin(); it != cells.numbers.cend(); ++it)
            w.number(it.key().first - 1, it.key().second - 1, it.value());
        require(w.close());
    }
    const Sheet::SheetRead r = Sheet::readSheet(file, u"Foglio1"_s);
    require(r.ok);
    require(r.sheet.cells.size() == cells.texts.size() + cells.numbers.size());
    for (auto it = cells.texts.cbegin(); it != cells.texts.cend(); ++it)
        require(r.sheet.cell(it.key().first, it.key().second) == it.value());
    for (auto it = cells.numbers.cbegin(); it != cells.numbers.cend(); ++it)
        require(r.sheet.cell(it.key().first, it.key().second) == QString::number(it.value()));
}

void requireWithin(const Sheet::SheetData& sheet, int lastRow, int lastColumn)
{
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(it.key() & 0xffffffffu);
        require(row >= 0 && row <= lastRow && column >= 1 && column <= lastColumn && !it.value().isEmpty());
    }
    require(sheet.lastRow >= 0 && sheet.lastRow <= lastRow);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_workbook";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);   // for the helper's process
    static Scratch scratch;

    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    roundTrip(bytes, scratch.written);
    if (bytes.startsWith(QByteArrayView(Sheet::Xls::kMagic))) {
        Sheet::SheetData sheet;
        if (Sheet::Xls::decode(bytes, sheet) == Sheet::Xls::Outcome::Read)
            requireWithin(sheet, int(Sheet::Xls::kMaxRow), int(Sheet::Xls::kMaxColumn));
        return 0;
    }
    QFile f(scratch.path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(f.write(bytes.data(), bytes.size()) == bytes.size());
    f.close();
    const Sheet::SheetRead r = Sheet::readSheet(scratch.path, u"Foglio1"_s);
    require(r.ok == r.error.isEmpty());
    if (r.ok) {
        requireWithin(r.sheet, 1048576, 16384);
    } else {
        require(r.sheet.cells.isEmpty());
        require(r.error.contains(QDir(scratch.path).dirName()));
    }
    return 0;
}
