/*
 * Cuts a device's bytes into lines with one buffer that is sized once. next() looks for a line
 * feed in the held bytes between begin_ and end_; when there is none it calls fill(), which shifts
 * those bytes to the front and reads more behind them. line_ usually points straight into that
 * buffer, so the next call may overwrite it. A failure stays set until seek() succeeds.
 */
#include "exchange/linereader.h"

#include <QIODevice>

#include <cstring>

namespace Exchange {

namespace {

// What one read of the file asks for at least.
constexpr qsizetype kChunk = 256 * 1024;

} // namespace

LineReader::LineReader(QIODevice& file, qsizetype longest) : file_(file), longest_(longest)
{
    // next() calls fill() with at most `longest_` bytes held, so after the shift at least kChunk
    // bytes are free. A read asked for 0 bytes would return 0 and pass for the end of the file.
    buffer_.resize(longest_ + kChunk);
}

bool LineReader::fill()
{
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.constData() + begin_, size_t(end_ - begin_));
        end_ -= begin_;
        begin_ = 0;
    }
    const qint64 got = file_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += qsizetype(got);
    return true;
}

bool LineReader::next()
{
    line_ = {};
    tooLong_ = false;
    ended_ = true;
    if (failed_) return false;
    qsizetype scanned = 0;   // bytes after `begin_` that hold no line end
    for (;;) {
        const QByteArrayView held(buffer_.constData(), end_);
        const qsizetype nl = held.indexOf('\n', begin_ + scanned);
        if (nl >= 0) {
            qsizetype length = nl - begin_;
            if (length > longest_) break;   // a long line: below
            if (length > 0 && held[nl - 1] == '\r') --length;
            line_ = held.sliced(begin_, length);
            offset_ += nl + 1 - begin_;
            begin_ = nl + 1;
            ++number_;
            return true;
        }
        if (end_ - begin_ > longest_) break;
        if (atEnd_) {
            if (begin_ == end_) return false;
            qsizetype length = end_ - begin_;
            ended_ = held[end_ - 1] == '\r';   // cut between CR and LF: the line itself is whole
            if (ended_) --length;
            line_ = held.sliced(begin_, length);
            offset_ += end_ - begin_;
            begin_ = end_;
            ++number_;
            return true;
        }
        // Relative to begin_, so it still holds after fill() has moved the bytes.
        scanned = end_ - begin_;
        // At the end of the file fill() is false but failed_ is not set: the loop goes round once
        // more and hands out the rest.
        if (!fill() && failed_) return false;
    }
    // Too long: its first bytes are kept, the rest is read past up to its end.
    longLine_ = QByteArray(buffer_.constData() + begin_, longest_);
    for (;;) {
        const qsizetype nl = QByteArrayView(buffer_.constData(), end_).indexOf('\n', begin_);
        if (nl >= 0) {
            offset_ += nl + 1 - begin_;
            begin_ = nl + 1;
            break;
        }
        offset_ += end_ - begin_;
        // The copy in longLine_ is already taken, so the whole buffer can be reused.
        begin_ = end_ = 0;
        if (!fill()) {
            if (failed_) return false;
            ended_ = false;
            break;
        }
    }
    line_ = longLine_;
    tooLong_ = true;
    ++number_;
    return true;
}

bool LineReader::seek(qint64 offset, qint64 number)
{
    begin_ = end_ = 0;
    atEnd_ = false;
    failed_ = false;
    if (!file_.seek(offset)) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    offset_ = offset;
    number_ = number;
    return true;
}

} // namespace Exchange
