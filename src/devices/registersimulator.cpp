/*
 * Plays the register's side of the serial line and records what it would print. Bytes go from the
 * port through poll to feed, wait in pending_, and are taken off by readOne one command at a time;
 * a finished receipt or text block ends in complete, an unreadable stretch in refuse, and both
 * write the journal. No thread or signal drives this: the port is read when poll, waitForBytes or
 * settle is called. Where a pseudo-terminal pair serves as the line, it must be started before the
 * simulator opens its end.
 */
#include "devices/registersimulator.h"

#include "devices/registerport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QString amountText(Currency c)
{
    return c.format(u"#,###,##0.00");
}

} // namespace

// ---- SimulatedRegister ------------------------------------------------------------------

SimulatedRegister::SimulatedRegister(QString journalPath) : journalPath_(std::move(journalPath)) {}

void SimulatedRegister::feed(const QByteArray& bytes)
{
    received_ += bytes;
    // received_ keeps the whole stream, which waitForBytes and settle measure; pending_ holds just
    // the part not read yet.
    pending_ += bytes;
    // Each true from readOne has removed at least one byte, which is what ends this loop; a new
    // branch there must do the same.
    while (!pending_.isEmpty() && readOne()) {
    }
}

// A false return leaves pending_ and the flags untouched, so the command is read again from its
// first byte when more has arrived.
bool SimulatedRegister::readOne()
{
    if (textOpen_) {
        const char c = pending_.at(0);
        if (c == 'J') {
            pending_.remove(0, 1);
            textOpen_ = false;
            RegisterDocument d;
            d.kind = RegisterDocument::Text;
            d.number = ++texts_;
            // The exchange empties text_ for the next block.
            d.text = std::exchange(text_, {});
            complete(d);
            return true;
        }
        if (c != '"') {
            refuse(QStringLiteral("carattere inatteso nel testo"), 1);
            return true;
        }
        const qsizetype close = pending_.indexOf('"', 1);
        // The byte after the closing quote must be there too. For "AB"@ close is 3: two characters
        // are kept and five bytes removed.
        if (close < 0 || close + 1 >= pending_.size())
            return false;
        if (pending_.at(close + 1) != '@') {
            // Drops up to the closing quote; the byte found in place of "@" is read next.
            refuse(QStringLiteral("riga di testo senza \"@\""), close + 1);
            return true;
        }
        text_ << QString::fromLatin1(pending_.mid(1, close - 1));
        pending_.remove(0, close + 2);
        return true;
    }

    const char c = pending_.at(0);
    if (c == 'j') {
        // Zero bytes: the error is noted, then the block opens all the same and the receipt stays
        // open.
        if (receiptOpen_)
            refuse(QStringLiteral("testo con lo scontrino aperto"), 0);
        pending_.remove(0, 1);
        textOpen_ = true;
        return true;
    }
    if (!isDigit(c)) {
        refuse(QStringLiteral("comando sconosciuto"), 1);
        return true;
    }
    qsizetype n = 0;
    while (n < pending_.size() && isDigit(pending_.at(n)))
        ++n;
    // The number may go on in the next call: "12" now, "50H1R" later.
    if (n == pending_.size())
        return false;
    const QByteArray digits = pending_.left(n);
    const char code = pending_.at(n);
    // The sign waits in negative_ for the line that follows. A second "9M", or a "1T", while it
    // waits falls through to the unknown command at the end, which clears it.
    if (code == 'M' && digits == "9" && !negative_) {
        negative_ = true;
        pending_.remove(0, n + 1);
        return true;
    }
    if (code == 'T' && digits == "1" && !negative_) {
        pending_.remove(0, n + 1);
        if (!receiptOpen_) {
            refuse(QStringLiteral("chiusura senza scontrino aperto"), 0);
            return true;
        }
        RegisterDocument d;
        d.kind = RegisterDocument::Receipt;
        d.number = ++receipts_;
        d.lines = std::exchange(lines_, {});
        for (const RegisterLine& l : d.lines)
            d.total += l.amount;
        receiptOpen_ = false;
        complete(d);
        return true;
    }
    if (code == 'H') {
        // The department digit and the "R" must both have arrived before the line is judged.
        if (pending_.size() < n + 3)
            return false;
        const char department = pending_.at(n + 1);
        if (!isDigit(department) || department == '0' || pending_.at(n + 2) != 'R') {
            refuse(QStringLiteral("riga di reparto non valida"), n + 1);
            negative_ = false;
            return true;
        }
        // Even a zero amount is written with three digits, "000".
        if (textOpen_ || digits.size() < 3) {
            refuse(QStringLiteral("importo non valido"), n + 3);
            negative_ = false;
            return true;
        }
        // The digits are hundredths and a Currency unit is a ten-thousandth: 1250 becomes 125000
        // units, 12,50.
        const Currency amount = Currency::fromUnits(digits.toLongLong() * 100);
        // The exchange resets the sign, so one "9M" covers one line.
        lines_.append({department - '0', std::exchange(negative_, false) ? -amount : amount});
        receiptOpen_ = true;
        pending_.remove(0, n + 3);
        return true;
    }
    negative_ = false;
    refuse(QStringLiteral("comando sconosciuto"), n + 1);
    return true;
}

void SimulatedRegister::complete(RegisterDocument document)
{
    QString line;
    if (document.kind == RegisterDocument::Receipt) {
        QStringList parts;
        for (const RegisterLine& l : document.lines)
            parts << QStringLiteral("reparto %1 %2").arg(l.department).arg(amountText(l.amount));
        line = QStringLiteral("SCONTRINO %1: %2; TOTALE %3")
                   .arg(document.number)
                   .arg(parts.join(QStringLiteral("; ")), amountText(document.total));
    } else {
        line = QStringLiteral("TESTO %1: %2").arg(document.number).arg(document.text.join(QStringLiteral(" | ")));
    }
    documents_.append(document);
    writeJournal(line);
}

// With bytes at 0 nothing is dropped and the message carries no quoted stretch; callers use this
// when they remove the command themselves.
void SimulatedRegister::refuse(const QString& what, qsizetype bytes)
{
    const QByteArray dropped = pending_.left(bytes);
    pending_.remove(0, bytes);
    const QString text = dropped.isEmpty() ? what : what + QStringLiteral(" \"%1\"").arg(QString::fromLatin1(dropped));
    errors_ << text;
    writeJournal(QStringLiteral("ERRORE: ") + text);
}

void SimulatedRegister::writeJournal(const QString& line) const
{
    if (journalPath_.isEmpty())
        return;
    QFile f(journalPath_);
    // A journal that cannot be opened loses the line, but documents_ and errors_ still hold the
    // entry.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss") << ' ' << line << '\n';
}

// ---- RegisterSimulator ---------------------------------------------------------------------

struct RegisterSimulator::Port {
    QSerialPort serial;
};

RegisterSimulator::RegisterSimulator(const QString& journalPath)
    : port_(std::make_unique<Port>()), register_(journalPath)
{
}

// Has to be defined where Port is complete, since unique_ptr deletes it here.
RegisterSimulator::~RegisterSimulator()
{
    stop();
}

bool RegisterSimulator::start(const QString& portName)
{
    // Closes a port left open. The register keeps its bytes and documents across a restart, so
    // counts go on from there.
    stop();
    QSerialPort& s = port_->serial;
    setRegisterLine(s, portName);
    if (!s.open(QIODevice::ReadOnly)) {
        error_ = s.errorString();
        return false;
    }
    error_.clear();
    return true;
}

void RegisterSimulator::stop()
{
    if (port_->serial.isOpen())
        port_->serial.close();
}

bool RegisterSimulator::isRunning() const
{
    return port_->serial.isOpen();
}

void RegisterSimulator::poll(int timeoutMs)
{
    QSerialPort& s = port_->serial;
    if (!s.isOpen())
        return;
    if (s.bytesAvailable() == 0 && timeoutMs > 0)
        s.waitForReadyRead(timeoutMs);
    const QByteArray bytes = s.readAll();
    if (!bytes.isEmpty())
        register_.feed(bytes);
}

// The count runs from construction, not from this call: after a job of 20 bytes, waiting for 10
// more means asking for 30.
bool RegisterSimulator::waitForBytes(qsizetype count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (register_.received().size() < count) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !isRunning())
            return false;
        // Slices of at most 100 ms, so the deadline and the port are looked at again between
        // reads.
        poll(int(std::min<qint64>(left, 100)));
    }
    return true;
}

void RegisterSimulator::settle(int quietMs)
{
    // No size equals -1, so at least one poll runs. The loop ends after a poll that adds nothing;
    // a stream that never pauses keeps it going.
    qsizetype before = -1;
    while (before != register_.received().size()) {
        before = register_.received().size();
        poll(quietMs);
    }
}

// ---- SerialPtyPair -------------------------------------------------------------------------

QString SerialPtyPair::socat()
{
    return QStandardPaths::findExecutable(QStringLiteral("socat"));
}

bool SerialPtyPair::start(const QString& programEnd, const QString& deviceEnd, int timeoutMs)
{
    stop();
    const QString program = socat();
    if (program.isEmpty()) {
        error_ = QStringLiteral("socat non installato");
        return false;
    }
    // Raw mode without echo passes the bytes on unchanged; link gives the pseudo-terminal its
    // fixed path.
    auto end = [](const QString& link) { return QStringLiteral("pty,raw,echo=0,link=") + link; };
    process_.setProgram(program);
    process_.setArguments({end(programEnd), end(deviceEnd)});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = process_.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // A started process does not mean the links exist yet, so both are polled for, until the time
    // runs out or socat ends.
    while (!(QFileInfo::exists(programEnd) && QFileInfo::exists(deviceEnd))) {
        if (clock.elapsed() > timeoutMs || process_.state() != QProcess::Running) {
            error_ = QStringLiteral("socat non ha creato le porte %1 e %2").arg(programEnd, deviceEnd);
            stop();
            return false;
        }
        QThread::msleep(20);
    }
    error_.clear();
    return true;
}

void SerialPtyPair::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks socat to end by itself and kills it after 3 seconds; the caller may be blocked for
    // about 5 in all.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}
