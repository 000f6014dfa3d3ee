/*
 * Reads one sheet of a legacy .xls by running a helper program and decoding the bytes it prints.
 * read starts the process under limits, gathers its output until it exits, the deadline passes or
 * the output grows too large, and only then hands the whole to decode. decode fills the sheet
 * record by record and learns from the closing byte how the reading ended. The sheet goes back
 * filled only when that outcome is Read; otherwise the caller gets an error text and an empty
 * sheet.
 */
#include "sheet/xlsread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <cstring>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace Sheet::Xls {

// Walks the output once with `at` as the next unread byte. A text cell of 3 bytes right after the
// magic moves it from 4 to 20: tag 1, row 4, column 4, length 4, text 3.
Outcome decode(QByteArrayView out, SheetData& sheet, quint32* damagedAt)
{
    if (!out.startsWith(QByteArrayView(kMagic))) return Outcome::Garbage;
    qsizetype at = qsizetype(std::strlen(kMagic));
    const auto u32 = [&](quint32& v) {
        // Compares what is left rather than at + 4, and leaves `at` in place on failure.
        if (out.size() - at < 4) return false;
        v = qFromLittleEndian<quint32>(out.data() + at);
        at += 4;
        return true;
    };
    while (at < out.size()) {
        const char tag = out[at++];
        if (tag == kRead || tag == kNoSheet || tag == kNotWorkbook) {
            // A closing byte must be the last one: bytes after it make the whole output Garbage.
            if (at != out.size()) return Outcome::Garbage;
            return tag == kRead ? Outcome::Read : tag == kNoSheet ? Outcome::NoSheet : Outcome::NotWorkbook;
        }
        if (tag == kDamaged) {
            quint32 offset = 0;
            if (!u32(offset) || at != out.size()) return Outcome::Garbage;
            if (damagedAt) *damagedAt = offset;
            return Outcome::Damaged;
        }
        quint32 row = 0, column = 0;
        // Checked before the casts to int below, so the cell key is built from values within
        // range.
        if (!u32(row) || !u32(column) || row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
            return Outcome::Garbage;
        if (tag == kText) {
            quint32 length = 0;
            // The length must fit in what is left, because sliced requires a range inside the
            // view.
            if (!u32(length) || length > kMaxText || out.size() - at < qsizetype(length)) return Outcome::Garbage;
            sheet.set(int(row), int(column), QString::fromUtf8(out.sliced(at, length)));
            at += length;
        } else if (tag == kNumber) {
            if (out.size() - at < 8) return Outcome::Garbage;
            const quint64 bits = qFromLittleEndian<quint64>(out.data() + at);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            at += 8;
            sheet.set(int(row), int(column), numberText(value));
        } else {
            return Outcome::Garbage;
        }
    }
    return Outcome::Garbage;   // no closing byte
}

QString damagedRecord(const QString& file, quint32 offset)
{
    return unreadable(file, u"record danneggiato alla posizione %1 del flusso Workbook"_s.arg(offset));
}

QString helperProgram()
{
    const QString env = qEnvironmentVariable("QUILLMAR_XLSREAD");
    if (!env.isEmpty()) return env;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u"/quillmar-xlsread"_s;
        if (QFileInfo(beside).isExecutable()) return beside;
    }
#ifdef QUILLMAR_XLSREAD_BUILD
    return QStringLiteral(QUILLMAR_XLSREAD_BUILD);
#else
    // A bare name: QProcess looks it up in PATH.
    return u"quillmar-xlsread"_s;
#endif
}

SheetRead read(const QString& file, const QString& sheetName)
{
    SheetRead out;
    QProcess helper;
    helper.setProgram(helperProgram());
    helper.setArguments({file, sheetName});
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    // In the child, before the helper starts: only calls safe after fork.
    helper.setChildProcessModifier([] {
        // The limits survive the exec. RLIMIT_CPU counts processor time, so a helper that merely
        // sleeps is stopped by the deadline below instead.
        const rlimit memory{rlim_t(kMemory), rlim_t(kMemory)};
        const rlimit seconds{rlim_t(kSeconds), rlim_t(kSeconds)};
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CPU, &seconds);
        setrlimit(RLIMIT_CORE, &noCore);
    });
    helper.start(QIODevice::ReadOnly);
    if (!helper.waitForStarted(kSeconds * 1000)) {
        out.error = unreadable(file, u"manca il programma quillmar-xlsread"_s);
        return out;
    }
    QByteArray output;
    bool stopped = false;   // past the time or the output allowed
    const QDeadlineTimer deadline(kSeconds * 1000);
    while (helper.state() != QProcess::NotRunning) {
        if (deadline.hasExpired() || output.size() > kMaxOutput) {
            stopped = true;
            helper.kill();
            helper.waitForFinished(-1);
            break;
        }
        // Waits at most a second at a time, so the deadline and the size are checked again even
        // when nothing arrives.
        helper.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        output += helper.readAllStandardOutput();
    }
    // Picks up what arrived between the last read and the exit.
    if (!stopped) output += helper.readAllStandardOutput();
    if (stopped || output.size() > kMaxOutput || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0) {
        out.error = unreadable(file);
        return out;
    }
    quint32 damagedAt = 0;
    switch (decode(output, out.sheet, &damagedAt)) {
    case Outcome::Read: out.ok = true; return out;
    case Outcome::Damaged: out.error = damagedRecord(file, damagedAt); break;
    case Outcome::NoSheet: out.error = missingSheet(file, sheetName); break;
    case Outcome::NotWorkbook: out.error = notWorkbook(file); break;
    case Outcome::Garbage: out.error = unreadable(file); break;
    }
    // Cells decoded before a damaged record or a malformed byte are dropped.
    out.sheet = {};
    return out;
}

} // namespace Sheet::Xls
