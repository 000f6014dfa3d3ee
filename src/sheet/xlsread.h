#pragma once
// Legacy .xls workbooks are read by a helper program of their own,
// quillmar-xlsread, never in the program's process: the spreadsheet library
// meets files from anywhere, and a fault in it (a crash, a read past a
// buffer, a loop, memory without end) must stay in a process that can die.
// The helper runs with its memory and time limited; whatever goes wrong
// there reads here as a file that cannot be read.
//
//   quillmar-xlsread FILE SHEET
//
// writes on its standard output, integers little-endian:
//   "QXL1"                                      once, first
//   'T' row:u32 column:u32 length:u32 UTF-8     a text cell
//   'N' row:u32 column:u32 value:f64            a number cell
//   and last of all one byte: 'K' the sheet was read, 'S' there is no sheet
//   of that name, 'W' the file is no workbook; or 'D' offset:u32, the file
//   is damaged at the record at that offset of its workbook stream (a record
//   not of its type's size, a cell outside the sheet's dimension or given
//   twice, a cell the spreadsheet library fails on), whatever cells came
//   before it.
// Rows and columns count from 1, within the limits of the format.

#include "sheet/workbook.h"

#include <QByteArrayView>

namespace Sheet {

// The reader's messages, each naming the file.
QString missingSheet(const QString& file, const QString& sheetName);
QString notWorkbook(const QString& file);
QString unreadable(const QString& file, const QString& why = {});

} // namespace Sheet

namespace Sheet::Xls {

inline constexpr char kMagic[] = "QXL1";
inline constexpr char kText = 'T';
inline constexpr char kNumber = 'N';
inline constexpr char kRead = 'K';
inline constexpr char kNoSheet = 'S';
inline constexpr char kNotWorkbook = 'W';
inline constexpr char kDamaged = 'D';
inline constexpr quint32 kMaxRow = 65536;
inline constexpr quint32 kMaxColumn = 256;
inline constexpr quint32 kMaxText = 1 << 17;   // 32767 characters of UTF-8

// The helper's limits: address space, processor seconds, and the time and
// the output the caller waits for.
inline constexpr quint64 kMemory = quint64(1) << 30;
inline constexpr int kSeconds = 10;
inline constexpr qint64 kMaxOutput = qint64(32) << 20;

enum class Outcome { Read, NoSheet, NotWorkbook, Damaged, Garbage };

// The helper's output decoded into `sheet`; anything but a whole, well
// formed output is Garbage (and `sheet` may hold part of it). A damaged
// file's offset goes to `damagedAt`.
Outcome decode(QByteArrayView output, SheetData& sheet, quint32* damagedAt = nullptr);

// The reader's message for a file damaged at `offset` of its workbook stream.
QString damagedRecord(const QString& file, quint32 offset);

// The helper program: $QUILLMAR_XLSREAD, else the one beside the program,
// else the one the build made.
QString helperProgram();

// One sheet of a legacy .xls, read through the helper.
SheetRead read(const QString& file, const QString& sheetName);

} // namespace Sheet::Xls
