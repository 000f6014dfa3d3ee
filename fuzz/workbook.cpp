// The workbook reader on any bytes: an .xlsx read in this process, a legacy
// .xls through the helper program, and the helper's output as this process
// decodes it. A read gives cells within the sheet and no message, or a
// message naming the file and no cells; never a crash, a hang or memory
// without end. The seeds are workbooks as the tests of src/sheet make them
// (tests/sheet), hostile ones among them, and a sample of the helper's output.

#include "sheet/workbook.h"
#include "sheet/xlsread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

// The file each input is written to, removed at the end.
struct Scratch {
    QString path = QDir::temp().filePath(u"quillmar-fuzz-workbook-%1"_s.arg(::getpid()));
    ~Scratch() { QFile::remove(path); }
};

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
