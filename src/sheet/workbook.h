#pragma once
// One sheet of a workbook read into memory, its cells as text: a legacy
// ".xls" or an ".xlsx" file, told apart by their content. The sheet is found
// by name whatever its case; a whole number reads without ".0".
//
//   SheetRead r = readSheet(path, "Foglio1");
//   if (!r.ok) show(r.error);  else r.sheet.cell(2, 1);

#include <QHash>
#include <QString>

namespace Sheet {

struct SheetData {
    QHash<quint64, QString> cells;
    int lastRow = 0;
    // Row and column from 1; an empty or missing cell is the empty text.
    QString cell(int row, int column) const
    {
        return cells.value((quint64(quint32(row)) << 32) | quint32(column));
    }
    void set(int row, int column, const QString& text)
    {
        if (text.isEmpty()) return;
        cells.insert((quint64(quint32(row)) << 32) | quint32(column), text);
        lastRow = qMax(lastRow, row);
    }
};

struct SheetRead {
    bool ok = false;
    QString error;   // names the file or the sheet
    SheetData sheet;
};

SheetRead readSheet(const QString& file, const QString& sheetName);

// A number as a cell's text: whole numbers without decimals.
QString numberText(double value);

} // namespace Sheet
