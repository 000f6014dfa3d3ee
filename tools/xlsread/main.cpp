// quillmar-xlsread FILE SHEET: the cells of one sheet of a legacy .xls
// workbook on the standard output, in the frames sheet/xlsread.h describes.
// The program starts it for every .xls it reads, with its memory and time
// limited, so that a fault of the spreadsheet library on a hostile file
// ends this process only.
//
// The library takes a damaged record as a good one, so the workbook's
// records are checked here first (records.h); a damaged one, or a cell the
// library fails on, refuses the whole file naming the record's offset:
// nothing of a damaged file is returned, never part of a sheet.

#include "records.h"
#include "sheet/xlsread.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <freexl.h>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace Sheet::Xls;

std::string out(kMagic);

void flush()
{
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) std::exit(1);
    out.clear();
}

void u32(quint32 v)
{
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

void cellHead(char tag, unsigned row, unsigned column)
{
    out.push_back(tag);
    u32(row + 1);
    u32(column + 1);
}

int finish(char closing)
{
    out.push_back(closing);
    flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The file refused for the record at `offset` of its workbook stream.
int damaged(quint32 offset, const QString& why)
{
    std::fprintf(stderr, "record all'offset %u: %s\n", offset, why.toLocal8Bit().constData());
    out.push_back(kDamaged);
    u32(offset);
    flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Uso: quillmar-xlsread FILE FOGLIO\n", stderr);
        return 2;
    }
    const QString sheetName = QString::fromLocal8Bit(argv[2]);
    XlsRecords::Walk walk;
    {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) return finish(kNotWorkbook);
        const std::optional<QByteArray> stream = XlsRecords::workbookStream(file.readAll());
        if (!stream) return finish(kNotWorkbook);
        walk = XlsRecords::walk(*stream);
        if (walk.damage) return damaged(walk.damage->offset, walk.damage->why);
    }
    const void* h = nullptr;
    if (freexl_open(argv[1], &h) != FREEXL_OK) return finish(kNotWorkbook);
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    int index = -1;
    for (unsigned int i = 0; i < count && i <= 0xffff && index < 0; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, quint16(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
            index = int(i);
    }
    // Where the sheet's cells were found: a cell the library fails on names
    // its record, and one the records do not give is the library reading
    // what the records do not say.
    const XlsRecords::WalkedSheet* walked = walk.sheet(sheetName);
    const XlsRecords::CellOffsets cells = walked ? walked->cells : XlsRecords::CellOffsets();
    const quint32 sheetStart = walked ? walked->start : 0;
    if (index < 0 && !walked) {
        freexl_close(h);
        return finish(kNoSheet);
    }
    // A sheet the workbook names that the library cannot read is damaged, not missing.
    if (index < 0 || freexl_select_active_worksheet(h, quint16(index)) != FREEXL_OK) {
        freexl_close(h);
        return damaged(sheetStart, u"foglio non letto"_s);
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(h, &rows, &columns);
    if (rows > kMaxRow) rows = kMaxRow;
    if (columns > kMaxColumn) columns = kMaxColumn;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                freexl_close(h);
                return damaged(cells.value(XlsRecords::cellKey(r, c), sheetStart), u"cella non letta"_s);
            }
            if (v.type != FREEXL_CELL_NULL && !cells.contains(XlsRecords::cellKey(r, c))) {
                freexl_close(h);
                return damaged(sheetStart, u"cella senza il suo record"_s);
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
            case FREEXL_CELL_DOUBLE: {
                const double d = v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value;
                quint64 bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                cellHead(kNumber, r, c);
                u32(quint32(bits & 0xffffffffu));
                u32(quint32(bits >> 32));
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                if (!v.value.text_value) break;
                const size_t n = std::strlen(v.value.text_value);
                if (n == 0) break;
                if (n > kMaxText) {
                    freexl_close(h);
                    return 1;
                }
                cellHead(kText, r, c);
                u32(quint32(n));
                out.append(v.value.text_value, n);
                break;
            }
            default: break;
            }
            if (out.size() > (1 << 20)) flush();
        }
    freexl_close(h);
    return finish(kRead);
}
