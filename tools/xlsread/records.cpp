/*
 * Takes the workbook stream out of a compound document and checks its records one by one.
 * workbookStream() uses Compound, which follows chains of sectors through the allocation table to
 * put the stream back together. walk() gives such a stream to Walker, which reads the globals
 * first because they supply the sheet list and the string count that the worksheets are checked
 * against. The first damage found ends the walk and is reported with its offset in the stream.
 * Without damage the result gives, for each worksheet, the offset of the record behind each cell.
 */
#include "records.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace XlsRecords {

namespace {

// Reads two bytes, low byte first: 09 08 gives 0x0809. There is no bounds check here, so the
// caller must know that both bytes lie within b.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// --- The compound document ------------------------------------------------------

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxSector = 0xFFFFFFFA;

// One object serves one call of stream(): readFat() and readMiniFat() append to their tables
// without clearing them. The file's bytes are held by reference and must outlive the object.
class Compound {
public:
    explicit Compound(const QByteArray& file) : f_(file) {}

    // Returns the first stream entry in directory order whose name matches one of names, whatever
    // the order of names. The result is empty when the container is malformed or holds no such
    // stream.
    std::optional<QByteArray> stream(const QStringList& names)
    {
        if (f_.size() < 512 || !f_.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) return std::nullopt;
        const quint16 shift = u16(f_, 30), miniShift = u16(f_, 32);
        if ((shift != 9 && shift != 12) || miniShift != 6) return std::nullopt;
        sector_ = qsizetype(1) << shift;
        mini_ = qsizetype(1) << miniShift;
        cutoff_ = u32(f_, 56);
        if (!readFat()) return std::nullopt;
        const std::optional<QByteArray> directory = chain(u32(f_, 48), -1);
        if (!directory || directory->size() < 128) return std::nullopt;
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            // The length counts the closing null character: Book is stored as 10 bytes, and 10 / 2
            // - 1 gives its 4 characters.
            const qsizetype nameBytes = u16(*directory, at + 64);
            const quint8 type = quint8((*directory)[at + 66]);
            if (type != 2 || nameBytes < 2 || nameBytes > 64) continue;
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory->constData() + at),
                                                    nameBytes / 2 - 1);
            bool wanted = false;
            for (const QString& n : names) wanted = wanted || name.compare(n, Qt::CaseInsensitive) == 0;
            if (!wanted) continue;
            const quint32 start = u32(*directory, at + 116);
            const qsizetype size = qsizetype(u32(*directory, at + 120));
            if (size >= qsizetype(cutoff_)) return chain(start, size);
            // A small stream lives in the mini stream, held by the root entry.
            const std::optional<QByteArray> miniStream = chain(u32(*directory, 116), qsizetype(u32(*directory, 120)));
            if (!miniStream || !readMiniFat()) return std::nullopt;
            return miniChain(*miniStream, start, size);
        }
        return std::nullopt;
    }

private:
    // The sector's bytes, or nullopt past the file's end.
    std::optional<qsizetype> sectorAt(quint32 id) const
    {
        if (id > kMaxSector) return std::nullopt;
        // The header fills the space of one sector, so numbering starts after it: with 512-byte
        // sectors, sector 0 is at 512 and sector 3 at 2048. The id is widened before the addition
        // so that it cannot wrap.
        const qsizetype at = (qsizetype(id) + 1) * sector_;
        if (at + sector_ > f_.size()) return std::nullopt;
        return at;
    }

    // Loads the table in which fat_[id] is the sector that follows id. The numbers of the table's
    // own sectors come from the header, at most 109 of them, and beyond that from a chain of
    // further sectors. chain() looks sectors up here, so this must run before the directory is
    // read.
    bool readFat()
    {
        QList<quint32> fatSectors;
        const quint32 count = u32(f_, 44);
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < count; ++i) fatSectors.append(u32(f_, 76 + 4 * i));
        quint32 difat = u32(f_, 68);
        QSet<quint32> seen;
        while (quint32(fatSectors.size()) < count) {
            const std::optional<qsizetype> at = sectorAt(difat);
            // The count comes from the file and may be absurdly large. Each turn must reach a
            // sector inside the file not seen before, so the loop ends even then.
            if (!at || seen.contains(difat)) return false;
            seen.insert(difat);
            // The last four bytes of the sector hold the number of the next one: 512 bytes give
            // 127 entries and a link.
            const qsizetype entries = sector_ / 4 - 1;
            for (qsizetype i = 0; i < entries && quint32(fatSectors.size()) < count; ++i)
                fatSectors.append(u32(f_, *at + 4 * i));
            difat = u32(f_, *at + 4 * entries);
        }
        for (const quint32 s : std::as_const(fatSectors)) {
            const std::optional<qsizetype> at = sectorAt(s);
            if (!at) return false;
            for (qsizetype i = 0; i < sector_; i += 4) fat_.append(u32(f_, *at + i));
        }
        return !fat_.isEmpty();
    }

    bool readMiniFat()
    {
        const std::optional<QByteArray> bytes = chain(u32(f_, 60), -1);
        if (!bytes) return false;
        for (qsizetype i = 0; i + 4 <= bytes->size(); i += 4) miniFat_.append(u32(*bytes, i));
        return true;
    }

    // The sectors of a chain; `size` bytes of them (-1: the whole chain).
    std::optional<QByteArray> chain(quint32 id, qsizetype size) const
    {
        QByteArray out;
        QSet<quint32> seen;
        // With a size, the walk stops once enough bytes are gathered, and what follows in the
        // chain is not looked at; without one it must reach the end marker.
        while (id != kEndOfChain && (size < 0 || out.size() < size)) {
            const std::optional<qsizetype> at = sectorAt(id);
            if (!at || seen.contains(id) || qsizetype(id) >= fat_.size()) return std::nullopt;
            seen.insert(id);
            out += f_.mid(*at, sector_);
            id = fat_[id];
        }
        if (size >= 0) {
            // A chain that ends early is refused. Otherwise the last sector's surplus is cut: 5000
            // bytes take ten 512-byte sectors, 5120 bytes, of which 120 go.
            if (out.size() < size) return std::nullopt;
            out.truncate(size);
        }
        return out;
    }

    // Works like chain() with miniFat_, but offsets count from the start of the mini stream, with
    // no header to skip: mini sector 3 is at 192.
    std::optional<QByteArray> miniChain(const QByteArray& miniStream, quint32 id, qsizetype size) const
    {
        QByteArray out;
        QSet<quint32> seen;
        while (id != kEndOfChain && out.size() < size) {
            const qsizetype at = qsizetype(id) * mini_;
            if (id > kMaxSector || seen.contains(id) || qsizetype(id) >= miniFat_.size() ||
                at + mini_ > miniStream.size())
                return std::nullopt;
            seen.insert(id);
            out += miniStream.mid(at, mini_);
            id = miniFat_[id];
        }
        if (out.size() < size) return std::nullopt;
        out.truncate(size);
        return out;
    }

    const QByteArray& f_;
    qsizetype sector_ = 512, mini_ = 64;
    quint32 cutoff_ = 4096;
    QList<quint32> fat_, miniFat_;
};

// --- The records ------------------------------------------------------------------

enum Type : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kDimension = 0x0200,
    kRow = 0x0208,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula = 0x0006,
    kRString = 0x00D6,
};

// Whether a formula's tokens may hold one that keeps data after them (a
// constant array, a memory area): any byte of those tokens' codes, so that
// no good formula is taken for a stretched one.
bool mayCarryData(QByteArrayView tokens)
{
    // Operand bytes are looked at too, so the answer can be yes without such a token: the integer
    // 32 is stored as 1E 20 00, and its 20 matches. That errs towards accepting the longer record.
    for (const char c : tokens)
        switch (quint8(c)) {
        case 0x20: case 0x40: case 0x60:   // an array
        case 0x26: case 0x46: case 0x66:   // a memory area
        case 0x27: case 0x47: case 0x67:
        case 0x28: case 0x48: case 0x68:
        case 0x29: case 0x49: case 0x69:
        case 0x2E: case 0x4E: case 0x6E:
            return true;
        default: break;
        }
    return false;
}

// offset is where the four-byte header starts; body leaves the header out, so the next record is
// at offset + 4 + body.size().
struct Record {
    quint32 offset;
    quint16 type;
    QByteArray body;
};

class Walker {
public:
    explicit Walker(const QByteArray& s) : s_(s) {}

    // After damage the sheets gathered so far are still in the result, and the last may be
    // incomplete, so damage has to be tested before they are used.
    Walk run()
    {
        globals();
        if (!out_.damage)
            for (const Sheet& sheet : std::as_const(sheets_)) {
                worksheet(sheet);
                if (out_.damage) break;
            }
        return out_;
    }

private:
    struct Sheet {
        quint32 listedAt;   // the BOUNDSHEET record that names it
        quint32 start;
        QString name;
    };

    // A sheet's name as its BOUNDSHEET gives it (BIFF8: a count, a flag and
    // Latin-1 or UTF-16 characters; BIFF5: a count and bytes).
    QString sheetName(const QByteArray& b) const
    {
        if (b.size() < 7) return {};
        const int chars = quint8(b[6]);
        QString name;
        if (biff8_ && b.size() >= 8) {
            const bool wide = quint8(b[7]) & 1;
            for (int i = 0; i < chars && 8 + (i + 1) * (wide ? 2 : 1) <= b.size(); ++i)
                name += QChar(wide ? u16(b, 8 + 2 * i) : quint8(b[8 + i]));
        } else {
            for (int i = 0; i < chars && 7 + i < b.size(); ++i) name += QChar(quint8(b[7 + i]));
        }
        return name;
    }

    // Keeps the first damage and ignores later ones. The false it returns lets a check report and
    // fail in one expression.
    bool fail(quint32 offset, const QString& why)
    {
        if (!out_.damage) out_.damage = Damage{offset, why};
        return false;
    }

    // The record at `at`, whole within the stream.
    std::optional<Record> record(quint32 at)
    {
        if (qsizetype(at) + 4 > s_.size()) {
            fail(at, u"record oltre la fine del flusso"_s);
            return std::nullopt;
        }
        const quint16 type = u16(s_, at), length = u16(s_, at + 2);
        if (qsizetype(at) + 4 + length > s_.size()) {
            fail(at, u"record più lungo del flusso"_s);
            return std::nullopt;
        }
        return Record{at, type, s_.mid(at + 4, length)};
    }

    bool bof(const Record& r)
    {
        if (r.type != kBof || r.body.size() < 4) return fail(r.offset, u"manca l'inizio del flusso"_s);
        const quint16 version = u16(r.body, 0);
        if (version != 0x0600 && version != 0x0500) return fail(r.offset, u"versione non letta"_s);
        // Set again by each sheet's BOF, so the record layouts follow the sheet's own version and
        // not that of the globals.
        biff8_ = version == 0x0600;
        return true;
    }

    void globals()
    {
        quint32 at = 0;
        std::optional<Record> first = record(at);
        if (!first || !bof(*first)) return;
        at += 4 + quint32(first->body.size());
        int depth = 1;
        while (depth > 0) {
            const std::optional<Record> r = record(at);
            if (!r) return;
            // A BOF inside the substream opens a nested one. Its records are stepped over until
            // its EOF brings the depth back to 1.
            if (r->type == kBof) ++depth;
            if (r->type == kEof) --depth;
            if (depth == 1 && r->type == kBoundSheet) {
                if (r->body.size() < 6) {
                    fail(r->offset, u"foglio elencato troppo corto"_s);
                    return;
                }
                // Worksheets only: the other kinds (charts, macros) hold no cells to read.
                if (quint8(r->body[5]) == 0) sheets_.append({r->offset, u32(r->body, 0), sheetName(r->body)});
            }
            if (depth == 1 && r->type == kSst) {
                if (r->body.size() < 8) {
                    fail(r->offset, u"tabella dei testi troppo corta"_s);
                    return;
                }
                // The second count in the record, that of distinct strings. If there is no such
                // record strings_ stays 0, and a cell pointing into the table is damage.
                strings_ = u32(r->body, 4);
            }
            at += 4 + quint32(r->body.size());
        }
    }

    bool size(const Record& r, qsizetype expected)
    {
        return r.body.size() == expected || fail(r.offset, u"lunghezza %1 invece di %2"_s.arg(r.body.size()).arg(expected));
    }

    // The last step for each kind of cell record checked here. The limits are half-open: with rows
    // 0 to 10, row 9 is inside and row 10 is not. A position given twice is damage, so each key in
    // cells has one record.
    bool cell(const Record& r, quint32 row, quint32 column, CellOffsets& cells)
    {
        if (!dimension_) return fail(r.offset, u"cella prima delle dimensioni del foglio"_s);
        const auto& [rowFirst, rowLast, columnFirst, columnLast] = *dimension_;
        if (row < rowFirst || row >= rowLast || column < columnFirst || column >= columnLast)
            return fail(r.offset, u"cella fuori dalle dimensioni del foglio"_s);
        const quint32 key = cellKey(row, column);
        if (cells.contains(key)) return fail(r.offset, u"cella ripetuta"_s);
        cells.insert(key, r.offset);
        return true;
    }

    // A worksheet's records to its end, those within its own substream.
    void worksheet(const Sheet& sheet)
    {
        // No record exists at start to blame, so the damage names the entry that lists the sheet.
        if (qsizetype(sheet.start) >= s_.size()) {
            fail(sheet.listedAt, u"foglio oltre la fine del flusso"_s);
            return;
        }
        std::optional<Record> first = record(sheet.start);
        if (!first || !bof(*first)) return;
        CellOffsets cells;
        QSet<quint32> rows;
        // The member outlives the sheet, so without this the previous sheet's limits would serve
        // cells that come before their own.
        dimension_.reset();
        bool dimensioned = false;
        quint32 at = sheet.start + 4 + quint32(first->body.size());
        int depth = 1;
        while (depth > 0 && !out_.damage) {
            const std::optional<Record> r = record(at);
            if (!r) return;
            at += 4 + quint32(r->body.size());
            if (r->type == kBof) ++depth;
            if (r->type == kEof) --depth;
            if (depth != 1) continue;
            const QByteArray& b = r->body;
            switch (r->type) {
            case kDimension: {
                if (dimensioned) {
                    fail(r->offset, u"dimensioni ripetute"_s);
                    break;
                }
                dimensioned = true;
                if (!size(*r, biff8_ ? 14 : 10)) break;
                const quint32 rowFirst = biff8_ ? u32(b, 0) : u16(b, 0), rowLast = biff8_ ? u32(b, 4) : u16(b, 2);
                const quint32 columnFirst = u16(b, biff8_ ? 8 : 4), columnLast = u16(b, biff8_ ? 10 : 6);
                // The last values are one past the end, which is why 65536 and 256 are allowed.
                // Equal first and last values mean an empty sheet, and a cell in it is then
                // refused.
                if (rowFirst > rowLast || rowLast > 65536 || columnFirst > columnLast || columnLast > 256) {
                    fail(r->offset, u"dimensioni fuori dai limiti del formato"_s);
                    break;
                }
                dimension_ = {rowFirst, rowLast, columnFirst, columnLast};
                break;
            }
            case kRow:
                if (!size(*r, 16)) break;
                if (rows.contains(u16(b, 0))) fail(r->offset, u"riga descritta due volte"_s);
                rows.insert(u16(b, 0));
                break;
            case kNumber:
                // Row, column and format take 6 bytes and an 8-byte number follows, 14 in all. The
                // same head explains 10 for a 4-byte RK and 8 for the two bytes of a boolean or
                // error.
                if (size(*r, 14)) cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            case kRk:
                if (size(*r, 10)) cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            case kBoolErr:
                if (size(*r, 8)) cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            case kLabelSst:
                if (!size(*r, 10)) break;
                if (u32(b, 6) >= strings_) {
                    fail(r->offset, u"testo fuori dalla tabella dei testi"_s);
                    break;
                }
                cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            case kLabel: {
                if (b.size() < (biff8_ ? 9 : 8)) {
                    fail(r->offset, u"lunghezza %1 troppo corta"_s.arg(b.size()));
                    break;
                }
                const qsizetype chars = u16(b, 6);
                const qsizetype wide = biff8_ && (quint8(b[8]) & 1) ? 2 : 1;
                // Three UTF-16 characters in BIFF8 make 9 + 3 * 2 = 15 bytes; in BIFF5, without
                // the flag byte, three characters make 8 + 3 = 11.
                if (size(*r, (biff8_ ? 9 : 8) + chars * wide)) cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            }
            case kMulRk: {
                if (b.size() < 12) {
                    fail(r->offset, u"lunghezza %1 troppo corta"_s.arg(b.size()));
                    break;
                }
                const quint32 columnFirst = u16(b, 2), columnLast = u16(b, b.size() - 2);
                if (columnLast < columnFirst) {
                    fail(r->offset, u"colonne in ordine inverso"_s);
                    break;
                }
                // Row, first and last column take 6 bytes, and each column adds 6: columns 2 to 4
                // need 6 + 6 * 3 = 24.
                if (!size(*r, 6 + 6 * qsizetype(columnLast - columnFirst + 1))) break;
                for (quint32 c = columnFirst; c <= columnLast && !out_.damage; ++c) cell(*r, u16(b, 0), c, cells);
                break;
            }
            case kFormula: {
                if (b.size() < 22) {
                    fail(r->offset, u"lunghezza %1 troppo corta"_s.arg(b.size()));
                    break;
                }
                const qsizetype tokens = u16(b, 20);
                if (b.size() < 22 + tokens) {
                    fail(r->offset, u"lunghezza %1 più corta della formula"_s.arg(b.size()));
                    break;
                }
                // Past its tokens a formula holds only what an array or an
                // area of its tokens needs: without one it is of its size.
                if (b.size() > 22 + tokens && !mayCarryData(QByteArrayView(b).sliced(22, tokens))) {
                    fail(r->offset, u"lunghezza %1 invece di %2"_s.arg(b.size()).arg(22 + tokens));
                    break;
                }
                cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            }
            case kRString:
                // A text with its formatting runs: its cell is named, its runs are the library's.
                if (b.size() < 8) {
                    fail(r->offset, u"lunghezza %1 troppo corta"_s.arg(b.size()));
                    break;
                }
                cell(*r, u16(b, 0), u16(b, 2), cells);
                break;
            default: break;
            }
        }
        out_.sheets.append({sheet.name, sheet.start, cells});
    }

    const QByteArray& s_;
    Walk out_;
    QList<Sheet> sheets_;
    quint32 strings_ = 0;
    bool biff8_ = true;
    struct Dimension {
        quint32 rowFirst, rowLast, columnFirst, columnLast;
    };
    std::optional<Dimension> dimension_;
};

} // namespace

// Names are compared without regard to case and the first match wins. The pointer goes into
// sheets, so it is valid while the Walk lives and its list is unchanged.
const WalkedSheet* Walk::sheet(const QString& name) const
{
    for (const WalkedSheet& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

std::optional<QByteArray> workbookStream(const QByteArray& file)
{
    return Compound(file).stream({u"Workbook"_s, u"Book"_s});
}

Walk walk(const QByteArray& stream)
{
    return Walker(stream).run();
}

} // namespace XlsRecords
