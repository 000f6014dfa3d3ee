#pragma once
// The helper's own look at a legacy workbook, before the spreadsheet
// library returns any cell: the library trusts every record's length and
// hands back what a cut or stretched record leaves in its buffers (a number
// read from the next record's bytes, cells lost) as a good sheet. Here the
// "Workbook" stream is taken out of the compound document and its records
// walked one by one: each cell, row and dimension record must be of its
// type's size (fixed, or the size its own counts declare), a sheet gives
// its dimension once and before any cell, no cell lies outside it or is
// given twice, and no row is described twice. The first record that breaks
// a rule names its offset in the stream.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace XlsRecords {

// The stream named "Workbook" (or "Book", of the older files) of a
// compound document; nullopt when the file holds none that can be read.
std::optional<QByteArray> workbookStream(const QByteArray& file);

struct Damage {
    quint32 offset = 0;   // of the record in the stream
    QString why;          // for the helper's own error output
};

// Where each cell of a worksheet was found: (row << 16 | column) -> offset.
using CellOffsets = QHash<quint32, quint32>;

// A worksheet as its records give it: its name, the offset of its first
// record and where each of its cells was found.
struct WalkedSheet {
    QString name;
    quint32 start = 0;
    CellOffsets cells;
};

struct Walk {
    std::optional<Damage> damage;
    // The worksheets in the order the workbook lists them, charts and
    // other sheets left out.
    QList<WalkedSheet> sheets;
    // The first sheet of that name, whatever its case; nullptr when none.
    const WalkedSheet* sheet(const QString& name) const;
};

Walk walk(const QByteArray& stream);

inline quint32 cellKey(quint32 row, quint32 column)
{
    return (row << 16) | (column & 0xffff);
}

} // namespace XlsRecords
