#pragma once
// Fixed-width records of the files other programs read: a record is declared
// as its fields (position, width, alignment, fill, fixed text), and the
// declaration is checked once, when it is made, so that the fields follow one
// another without gap or overlap and add up to the record's length.

#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>

namespace Accounting {

class FixedRecord {
public:
    enum class Align { Left, Right };
    // What a value longer than its field becomes: cut to the field, or written
    // whole with every later field moved right by the extra characters.
    enum class Overflow { Cut, Whole };

    struct Field {
        int position = 0;   // first character, counted from 1
        int width = 0;
        QString name;       // the value's name; empty for a fixed text
        QString fixed;      // the fixed text, written as it is
        Align align = Align::Left;
        QChar fill = u' ';
        Overflow overflow = Overflow::Cut;
    };

    // Throws std::logic_error when the fields leave a gap, overlap, or do not
    // end at `length`: a layout mistake shows at the first use, not in a file.
    FixedRecord(int length, QList<Field> fields);

    int length() const { return length_; }
    const QList<Field>& fields() const { return fields_; }

    // The record with the given values (by field name; a missing value is the
    // empty text). Fields that cut their values give exactly length()
    // characters; a field written whole may make it longer.
    QString compose(const QHash<QString, QString>& values) const;

    // Field helpers for the declarations.
    static Field text(int position, int width, const QString& name, Overflow overflow = Overflow::Cut);
    static Field right(int position, int width, const QString& name, QChar fill = u' ');
    static Field fixedText(int position, const QString& text);
    static Field blanks(int position, int width);

private:
    int length_;
    QList<Field> fields_;
};

// One value in its field: cut or filled to `width` as the field says.
QString fitField(const QString& value, const FixedRecord::Field& field);

// A file of records for another program: Windows-1252, each record ended by
// CR LF, made anew in a folder created when missing. The earlier file stays
// as it was until commit() succeeds.
class RecordFile {
public:
    explicit RecordFile(const QString& path);
    void write(const QString& record);
    // False, with the message naming the file, when it could not be written.
    bool commit(QString& error);

private:
    QSaveFile file_;
    bool ok_ = false;
};

} // namespace Accounting
