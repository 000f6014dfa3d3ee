#pragma once
// The serial cash register client: sends register jobs
// (devices/registercommands.h) over a SerialLine.
//
// Each job opens the port, writes its commands one write each, checking that
// every byte went out, and closes the port again, also after a failure, so
// the port is never left held between jobs. A failure (port missing or busy,
// a write refused or stalled) stops the job at once: what was written stays
// on the register, nothing after it is sent, and the result says how far it
// got. The register answers nothing, so nothing is read.

#include "devices/registercommands.h"

#include <QByteArray>
#include <QString>
#include <memory>

enum class SerialStatus {
    Ok,
    NoPortName,     // the port setting is empty
    NotFound,       // no such device
    Busy,           // held by another program, or not accessible
    OpenFailed,     // any other refusal to open or to take the line settings
    NotOpen,        // a write without an open port
    WriteFailed,    // the device refused the bytes
    WriteTimeout,   // the bytes did not leave in time
};

// How bytes reach the register: a serial port at 9600 baud, 8 data bits, no
// parity, one stop bit, no flow control.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // The port name is the device as the system names it ("/dev/ttyUSB0",
    // "COM3"); opening an open line reopens it.
    virtual SerialStatus open(const QString& portName) = 0;
    // Writes every byte or fails.
    virtual SerialStatus write(const QByteArray& bytes) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The system's words for the last failure, for the detail of a message.
    virtual QString errorDetail() const = 0;
};

// The serial line through QSerialPort. Writes wait at most `writeTimeoutMs`
// for the bytes to leave. DTR is raised as the register expects; a line that
// cannot set it (a pseudo-terminal) is still used.
class SerialPortLine final : public SerialLine {
public:
    explicit SerialPortLine(int writeTimeoutMs = 3000);
    ~SerialPortLine() override;

    SerialStatus open(const QString& portName) override;
    SerialStatus write(const QByteArray& bytes) override;
    void close() override;
    bool isOpen() const override;
    QString errorDetail() const override { return detail_; }

private:
    struct Port;
    std::unique_ptr<Port> port_;
    int writeTimeoutMs_;
    QString detail_;
};

// A line held in memory, for the tests of the windows that use the
// register: it keeps every byte written and can be told to fail.
class MemorySerialLine final : public SerialLine {
public:
    SerialStatus open(const QString& portName) override;
    SerialStatus write(const QByteArray& bytes) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QString errorDetail() const override { return detail_; }

    QByteArray written() const { return written_; }
    void clearWritten() { written_.clear(); }
    QString portName() const { return portName_; }
    int opens() const { return opens_; }
    // Opening fails with `status` until set back to Ok.
    void setOpenFailure(SerialStatus status) { openFailure_ = status; }
    // The write after `writes` more successful ones fails with `status`.
    void failWriteAfter(int writes, SerialStatus status = SerialStatus::WriteFailed)
    {
        writesLeft_ = writes;
        writeFailure_ = status;
    }

private:
    bool open_ = false;
    QString portName_;
    QByteArray written_;
    int opens_ = 0;
    SerialStatus openFailure_ = SerialStatus::Ok;
    int writesLeft_ = -1;
    SerialStatus writeFailure_ = SerialStatus::Ok;
    QString detail_;
};

struct RegisterResult {
    bool ok = false;
    QString message;   // for the clerk, Italian; empty when ok
    QString detail;    // the system's words, when there are some
    int sent = 0;      // commands of the job written in full
};

class CashRegister {
public:
    explicit CashRegister(std::unique_ptr<SerialLine> line);

    void setPortName(const QString& portName) { portName_ = portName.trimmed(); }
    QString portName() const { return portName_; }

    // Sends a job over a port opening of its own. A refused job sends
    // nothing and fails with its refusal; an empty job opens nothing and
    // succeeds.
    RegisterResult run(const RegisterJob& job);

    SerialLine& line() { return *line_; }

private:
    RegisterResult fail(RegisterResult r, const QString& message);
    QString openFailureText(SerialStatus s) const;

    std::unique_ptr<SerialLine> line_;
    QString portName_;
};
