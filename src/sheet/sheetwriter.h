#pragma once
// One worksheet of a new workbook file, written cell by cell and saved on
// close. Rows and columns count from 0 (A1 is 0, 0). A name ending ".xls"
// is written as ".xlsx" beside it.
//
//   SheetWriter w(file, u"Foglio1"_s);
//   w.text(0, 0, u"TITOLO"_s);  w.number(1, 3, 10);
//   if (!w.close()) ... w.error()

#include <QString>

class SheetWriter {
public:
    SheetWriter(const QString& file, const QString& sheet);
    ~SheetWriter();
    SheetWriter(const SheetWriter&) = delete;
    SheetWriter& operator=(const SheetWriter&) = delete;

    // A text cell: a code stays text even when it is all digits.
    void text(int row, int column, const QString& value);
    void number(int row, int column, double value);
    // Saves the file; false with error() when it cannot be written.
    bool close();
    const QString& error() const { return error_; }
    const QString& file() const { return file_; }

    static QString xlsxName(const QString& file);

private:
    struct Impl;
    Impl* d_;
    QString file_;
    QString error_;
};
