#pragma once
// Lines of a text file read through a fixed buffer, so a file of any size
// takes the same memory. A line ends at LF, with the CR before it (if any)
// left out; the last line needs no end. A line longer than the limit is
// handed out cut to its first `longest` bytes and marked: the rest of it is
// read past, never kept.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace Exchange {

class LineReader {
public:
    static constexpr qsizetype kLongestLine = 1024 * 1024;

    explicit LineReader(QIODevice& file, qsizetype longest = kLongestLine);

    // The next line; false at the end of the file or when the file cannot be read.
    bool next();
    // The line just read, without its end; valid until the next call.
    QByteArrayView line() const { return line_; }
    bool tooLong() const { return tooLong_; }
    // Whether a line end (LF, or a CR the file ends on) closed it: only the
    // file's last line may have none.
    bool ended() const { return ended_; }
    // Its number in the file, from 1.
    qint64 number() const { return number_; }
    // Bytes of the file read through the end of this line.
    qint64 offset() const { return offset_; }
    // The file failed to read (not its end): its error text.
    bool failed() const { return failed_; }
    QString errorString() const { return error_; }

    // Goes on from `offset` (just after the end of line `number`).
    bool seek(qint64 offset, qint64 number);

private:
    bool fill();

    QIODevice& file_;
    qsizetype longest_;
    QByteArray buffer_;
    qsizetype begin_ = 0, end_ = 0;
    QByteArray longLine_;
    QByteArrayView line_;
    bool tooLong_ = false;
    bool ended_ = false;
    bool atEnd_ = false;
    bool failed_ = false;
    QString error_;
    qint64 number_ = 0;
    qint64 offset_ = 0;
};

} // namespace Exchange
