/*
 * Lays named values out in fixed columns and writes the records to a file. The layout is checked
 * once in the constructor; compose() then passes each value through fitField, and RecordFile
 * encodes the finished line. A failed open or write is kept in ok_ and reported only by commit(),
 * so callers can write all their rows without checking each one.
 */
#include "accounting/fixedrecord.h"

#include "core/filetexts.h"
#include "core/textconv.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace Accounting {

FixedRecord::FixedRecord(int length, QList<Field> fields) : length_(length), fields_(std::move(fields))
{
    // `next` is where the following field must start: a field at 1 of width 5 asks for the next at
    // 6. A record of 400 characters is complete when `next` ends at 401.
    int next = 1;
    for (const Field& f : fields_) {
        if (f.position != next || f.width <= 0)
            throw std::logic_error("fixed record: field at " + std::to_string(f.position) + " expected at "
                                   + std::to_string(next));
        if (f.name.isEmpty() && f.fixed.size() != f.width)
            throw std::logic_error("fixed record: fixed text at " + std::to_string(f.position) + " is not its width");
        next += f.width;
    }
    if (next != length_ + 1)
        throw std::logic_error("fixed record: fields end at " + std::to_string(next - 1) + ", not at "
                               + std::to_string(length_));
}

QString fitField(const QString& value, const FixedRecord::Field& field)
{
    // A cut keeps the start of a left-aligned value and the end of a right-aligned one: "12345" in
    // width 4 gives "1234" or "2345".
    if (value.size() >= field.width) {
        if (field.overflow == FixedRecord::Overflow::Whole) return value;
        return field.align == FixedRecord::Align::Left ? value.left(field.width) : value.right(field.width);
    }
    // A right-aligned "7" in width 4 with fill '0' becomes "0007".
    const QString fill(field.width - value.size(), field.fill);
    return field.align == FixedRecord::Align::Left ? value + fill : fill + value;
}

QString FixedRecord::compose(const QHash<QString, QString>& values) const
{
    QString out;
    out.reserve(length_);
    // A line end inside a value would end the record there for its reader:
    // every value is written as a record's text (core/filetexts.h).
    for (const Field& f : fields_) out += f.name.isEmpty() ? f.fixed : fitField(recordText(values.value(f.name)), f);
    return out;
}

FixedRecord::Field FixedRecord::text(int position, int width, const QString& name, Overflow overflow)
{
    Field f;
    f.position = position;
    f.width = width;
    f.name = name;
    f.overflow = overflow;
    return f;
}

FixedRecord::Field FixedRecord::right(int position, int width, const QString& name, QChar fill)
{
    Field f = text(position, width, name);
    f.align = Align::Right;
    f.fill = fill;
    return f;
}

FixedRecord::Field FixedRecord::fixedText(int position, const QString& text)
{
    Field f;
    f.position = position;
    f.width = int(text.size());
    f.fixed = text;
    return f;
}

FixedRecord::Field FixedRecord::blanks(int position, int width)
{
    return fixedText(position, QString(width, u' '));
}

RecordFile::RecordFile(const QString& path) : file_(path)
{
    // Opened without text mode, so the CR LF added by write() is not translated on any platform.
    ok_ = QDir().mkpath(QFileInfo(path).absolutePath()) && file_.open(QIODevice::WriteOnly);
}

void RecordFile::write(const QString& record)
{
    if (!ok_) return;
    const QByteArray line = toWindows1252(record) + "\r\n";
    ok_ = file_.write(line) == line.size();
}

bool RecordFile::commit(QString& error)
{
    // QSaveFile writes to a temporary file and replaces the earlier one only in its commit();
    // cancelWriting() gives the new content up.
    if (ok_ && file_.commit()) return true;
    if (file_.isOpen()) file_.cancelWriting();
    error = QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(file_.fileName());
    return false;
}

} // namespace Accounting
