/*
 * Wraps a libxlsxwriter workbook holding one sheet. The constructor creates it, cells go in
 * through the sheet pointer, and close() writes the file and reports the result. When the workbook
 * cannot be created both pointers stay null, so cell writes do nothing and the error appears at
 * close().
 */
#include "sheet/sheetwriter.h"

#include "core/filetexts.h"

#include <xlsxwriter.h>

struct SheetWriter::Impl {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
};

// "a.xls" becomes "a.xlsx"; a name with another ending is unchanged.
QString SheetWriter::xlsxName(const QString& file)
{
    return file.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? file + QStringLiteral("x") : file;
}

SheetWriter::SheetWriter(const QString& file, const QString& sheet) : d_(new Impl), file_(xlsxName(file))
{
    d_->book = workbook_new(file_.toUtf8().constData());
    if (d_->book) d_->sheet = workbook_add_worksheet(d_->book, sheet.toUtf8().constData());
}

SheetWriter::~SheetWriter()
{
    // Null after close(), so the workbook is not closed twice.
    if (d_->book) workbook_close(d_->book);
    delete d_;
}

void SheetWriter::text(int row, int column, const QString& value)
{
    // A cell of an export is one line of the record: a line end or another
    // control character a stored text holds is written as a record's text.
    const QString cell = recordText(value);
    // An empty text leaves its cell unwritten.
    if (d_->sheet && !cell.isEmpty())
        worksheet_write_string(d_->sheet, lxw_row_t(row), lxw_col_t(column), cell.toUtf8().constData(), nullptr);
}

void SheetWriter::number(int row, int column, double value)
{
    if (d_->sheet) worksheet_write_number(d_->sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
}

bool SheetWriter::close()
{
    if (!d_->book) {
        error_ = QStringLiteral("Impossibile creare il file ") + file_;
        return false;
    }
    // The library frees the workbook even when saving fails, so both pointers are dropped before
    // the result is checked.
    const lxw_error e = workbook_close(d_->book);
    d_->book = nullptr;
    d_->sheet = nullptr;
    if (e != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(e)) + QStringLiteral(": ") + file_;
        return false;
    }
    return true;
}
