#pragma once
// A legacy .xls workbook made in memory, as small as a reader accepts: a
// compound document holding one "Workbook" stream (BIFF8) with a shared
// string table, one worksheet per entry, text and number cells. Rows and
// columns count from 0, as in the file.
//
//   QByteArray xls = LegacyXls::workbook({{u"Foglio1"_s, {{0, 0, u"Rossi"_s}, {0, 1, 3.5}}}});

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <optional>
#include <utility>

namespace LegacyXls {

struct Cell {
    int row;
    int column;
    QVariant value;   // a QString or a double
};
using Sheet = std::pair<QString, QList<Cell>>;

inline void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
inline void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xffff));
    put16(b, quint16(v >> 16));
}
inline void putUtf16(QByteArray& b, const QString& s)
{
    for (QChar c : s) put16(b, c.unicode());
}
inline void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream += body;
}
inline QByteArray bof(quint16 kind)   // 0x0005 workbook globals, 0x0010 worksheet
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 6);
    return b;
}

// The BIFF8 "Workbook" stream.
inline QByteArray stream(const QList<Sheet>& sheets)
{
    QStringList strings;
    for (const Sheet& s : sheets)
        for (const Cell& c : s.second)
            if (c.value.typeId() == QMetaType::QString && !strings.contains(c.value.toString()))
                strings << c.value.toString();

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200);
    record(globals, 0x0042, codepage);
    QList<qsizetype> offsetAt;   // where each sheet's offset goes, patched below
    for (const Sheet& s : sheets) {
        QByteArray b;
        put32(b, 0);
        b.append(char(0));   // visible
        b.append(char(0));   // worksheet
        b.append(char(s.first.size()));
        b.append(char(1));   // UTF-16
        putUtf16(b, s.first);
        offsetAt << globals.size() + 4;
        record(globals, 0x0085, b);
    }
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        put16(sst, quint16(s.size()));
        sst.append(char(1));
        putUtf16(sst, s);
    }
    record(globals, 0x00FC, sst);
    // A stream under 4096 bytes would belong in the mini stream: a record of
    // no meaning to a reader makes it longer.
    record(globals, 0x0909, QByteArray(4096, '\0'));
    record(globals, 0x000A, {});

    QByteArray out = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        const quint32 at = quint32(out.size());
        std::memcpy(out.data() + offsetAt[i], &at, 4);   // little-endian machine
        QByteArray sheet;
        record(sheet, 0x0809, bof(0x0010));
        int rows = 0, columns = 0;
        for (const Cell& c : sheets[i].second) {
            rows = qMax(rows, c.row + 1);
            columns = qMax(columns, c.column + 1);
        }
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(rows));
        put16(dim, 0);
        put16(dim, quint16(columns));
        put16(dim, 0);
        record(sheet, 0x0200, dim);
        for (const Cell& c : sheets[i].second) {
            QByteArray b;
            put16(b, quint16(c.row));
            put16(b, quint16(c.column));
            put16(b, 0);
            if (c.value.typeId() == QMetaType::QString) {
                put32(b, quint32(strings.indexOf(c.value.toString())));
                record(sheet, 0x00FD, b);   // LABELSST
            } else {
                const double d = c.value.toDouble();
                b.append(reinterpret_cast<const char*>(&d), 8);
                record(sheet, 0x0203, b);   // NUMBER
            }
        }
        record(sheet, 0x000A, {});
        out += sheet;
    }
    return out;
}

// The compound document around one stream: header, one FAT sector, the
// stream's sectors, one directory sector.
inline QByteArray compound(const QByteArray& workbook)
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFat = 0xFFFFFFFD;
    const quint32 n = quint32((workbook.size() + 511) / 512);
    QByteArray h;
    h += QByteArray::fromHex("d0cf11e0a1b11ae1");
    h += QByteArray(16, '\0');
    put16(h, 0x003E);
    put16(h, 0x0003);
    put16(h, 0xFFFE);
    put16(h, 9);
    put16(h, 6);
    h += QByteArray(6, '\0');
    put32(h, 0);        // directory sectors (version 3)
    put32(h, 1);        // FAT sectors
    put32(h, n + 1);    // first directory sector
    put32(h, 0);
    put32(h, 4096);     // mini stream cut-off
    put32(h, kEnd);     // no mini FAT
    put32(h, 0);
    put32(h, kEnd);     // no DIFAT sectors
    put32(h, 0);
    put32(h, 0);        // the FAT is sector 0
    for (int i = 1; i < 109; ++i) put32(h, kFree);

    QByteArray fat;
    put32(fat, kFat);
    for (quint32 i = 1; i < n; ++i) put32(fat, i + 1);
    put32(fat, kEnd);   // last sector of the stream
    put32(fat, kEnd);   // the directory
    while (fat.size() < 512) put32(fat, kFree);

    QByteArray data = workbook;
    data.append(QByteArray(qsizetype(n) * 512 - workbook.size(), '\0'));

    auto entry = [](const QString& name, char type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        putUtf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(type);
        e.append(char(1));   // black
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                     entry(QStringLiteral("Workbook"), 2, kFree, 1, quint32(workbook.size())) +
                     entry(QString(), 0, kFree, 0, 0) + entry(QString(), 0, kFree, 0, 0);
    return h + fat + data + dir;
}

inline QByteArray workbook(const QList<Sheet>& sheets)
{
    return compound(stream(sheets));
}

// --- Records of a stream, for the tests that damage one -------------------------

inline quint16 get16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
inline quint32 get32(const QByteArray& b, qsizetype at)
{
    return quint32(get16(b, at)) | (quint32(get16(b, at + 2)) << 16);
}

// A record of a stream: where it starts, its type and its length.
struct RecordAt {
    qsizetype at;
    quint16 type;
    quint16 length;
    qsizetype end() const { return at + 4 + length; }
};

// The records one after the other from the stream's start, as far as each
// one's length keeps within the stream.
inline QList<RecordAt> recordsOf(const QByteArray& stream)
{
    QList<RecordAt> out;
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const RecordAt r{at, get16(stream, at), get16(stream, at + 2)};
        if (r.end() > stream.size()) break;
        out.append(r);
        at = r.end();
    }
    return out;
}

// The workbook stream of a file laid out as compound() lays it out.
inline QByteArray streamOf(const QByteArray& file)
{
    const qsizetype directory = (qsizetype(get32(file, 48)) + 1) * 512;
    return file.mid(1024, get32(file, directory + 128 + 120));
}

// The stream with the record `r` given a new body.
inline QByteArray withBody(const QByteArray& stream, const RecordAt& r, const QByteArray& body)
{
    QByteArray head;
    put16(head, r.type);
    put16(head, quint16(body.size()));
    return stream.left(r.at) + head + body + stream.mid(r.end());
}

inline QByteArray bodyOf(const QByteArray& stream, const RecordAt& r)
{
    return stream.mid(r.at + 4, r.length);
}

// The dimension a worksheet of the stream declares (last row and column + 1),
// found by the sheet's entry in the workbook's list; nullopt when the
// stream does not lead to it.
struct Dimension {
    quint32 rows = 0, columns = 0;
};
inline std::optional<Dimension> declaredDimension(const QByteArray& stream, const QString& sheet)
{
    const QList<RecordAt> records = recordsOf(stream);
    std::optional<qsizetype> start;
    for (const RecordAt& r : records) {
        if (r.type == 0x000A) break;   // the end of the workbook's globals
        if (r.type != 0x0085 || r.length < 8) continue;
        const QByteArray b = bodyOf(stream, r);
        const int chars = quint8(b[6]);
        const bool wide = quint8(b[7]) & 1;
        if (b.size() < 8 + chars * (wide ? 2 : 1)) continue;
        QString name;
        for (int i = 0; i < chars; ++i) name += QChar(wide ? get16(b, 8 + 2 * i) : quint8(b[8 + i]));
        if (name.compare(sheet, Qt::CaseInsensitive) == 0) start = get32(b, 0);
    }
    if (!start) return std::nullopt;
    bool inSheet = false;
    for (const RecordAt& r : records) {
        if (r.at == *start) inSheet = true;
        if (!inSheet) continue;
        if (r.type == 0x000A) break;
        if (r.type == 0x0200 && r.length == 14) {
            const QByteArray b = bodyOf(stream, r);
            return Dimension{get32(b, 4), get16(b, 10)};
        }
    }
    return std::nullopt;
}

} // namespace LegacyXls
