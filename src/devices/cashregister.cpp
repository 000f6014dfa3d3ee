/*
 * Sends the text commands of a job to a cash register over a serial line and turns each failure
 * into an Italian message. CashRegister::run drives the line: it opens the port, writes the
 * commands in order, and closes it, with fail() as the shared way out once opening has been tried.
 * SerialPortLine does this on a real QSerialPort, while MemorySerialLine keeps the bytes in memory
 * and fails on request. Both report a SerialStatus, from which run picks the wording, and keep a
 * detail text that fail() copies into the result.
 */
#include "devices/cashregister.h"

#include "devices/registerport.h"

#include <QSerialPort>

// Called while the port is still closed: QSerialPort keeps these settings and applies them when it
// opens, so a device that refuses them makes the open itself fail.
void setRegisterLine(QSerialPort& port, const QString& portName)
{
    port.setPortName(portName);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

// ---- SerialPortLine -----------------------------------------------------------------

struct SerialPortLine::Port {
    // Kept behind a pointer so that the header needs no QSerialPort include.
    QSerialPort serial;
};

SerialPortLine::SerialPortLine(int writeTimeoutMs) : port_(std::make_unique<Port>()), writeTimeoutMs_(writeTimeoutMs)
{
}

// Defined here, where Port is complete, because unique_ptr cannot delete an incomplete type.
SerialPortLine::~SerialPortLine() = default;

SerialStatus SerialPortLine::open(const QString& portName)
{
    // Closing first lets an open line be reopened and clears the error of an earlier use.
    close();
    detail_.clear();
    if (portName.trimmed().isEmpty())
        return SerialStatus::NoPortName;
    QSerialPort& s = port_->serial;
    setRegisterLine(s, portName.trimmed());
    if (!s.open(QIODevice::WriteOnly)) {
        detail_ = s.errorString();
        // The code is copied before clearError, which resets it to NoError and would send every
        // failure to the default case.
        const QSerialPort::SerialPortError error = s.error();
        s.clearError();
        switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return SerialStatus::NotFound;
        case QSerialPort::PermissionError:
            return SerialStatus::Busy;
        default:
            return SerialStatus::OpenFailed;
        }
    }
    // The register waits for DTR. A pseudo-terminal has no modem lines and
    // refuses: the line works all the same.
    if (!s.setDataTerminalReady(true))
        s.clearError();
    return SerialStatus::Ok;
}

SerialStatus SerialPortLine::write(const QByteArray& bytes)
{
    QSerialPort& s = port_->serial;
    if (!s.isOpen())
        return SerialStatus::NotOpen;
    // QSerialPort only queues the bytes here; the loop below is what waits for them to leave.
    const qint64 taken = s.write(bytes);
    if (taken != bytes.size()) {
        detail_ = s.errorString();
        s.clearError();
        return SerialStatus::WriteFailed;
    }
    // The timeout applies to each wait, not to the whole command: a command that leaves in several
    // pieces may take longer than writeTimeoutMs_ as long as no single wait does.
    while (s.bytesToWrite() > 0) {
        if (!s.waitForBytesWritten(writeTimeoutMs_)) {
            // A failed wait that left no error code is counted as a timeout too.
            const bool timedOut = s.error() == QSerialPort::TimeoutError || s.error() == QSerialPort::NoError;
            detail_ = s.errorString();
            s.clearError();
            return timedOut ? SerialStatus::WriteTimeout : SerialStatus::WriteFailed;
        }
    }
    if (s.error() != QSerialPort::NoError) {
        detail_ = s.errorString();
        s.clearError();
        return SerialStatus::WriteFailed;
    }
    return SerialStatus::Ok;
}

void SerialPortLine::close()
{
    // Closing a QSerialPort that is not open would itself set an error.
    if (port_->serial.isOpen())
        port_->serial.close();
    port_->serial.clearError();
}

bool SerialPortLine::isOpen() const
{
    return port_->serial.isOpen();
}

// ---- MemorySerialLine ------------------------------------------------------------------

SerialStatus MemorySerialLine::open(const QString& portName)
{
    open_ = false;
    // The name is recorded even when the opening then fails; opens_ counts successful openings
    // only.
    portName_ = portName.trimmed();
    if (portName_.isEmpty())
        return SerialStatus::NoPortName;
    if (openFailure_ != SerialStatus::Ok) {
        detail_ = QStringLiteral("porta simulata non disponibile");
        return openFailure_;
    }
    open_ = true;
    ++opens_;
    return SerialStatus::Ok;
}

SerialStatus MemorySerialLine::write(const QByteArray& bytes)
{
    if (!open_)
        return SerialStatus::NotOpen;
    // -1 means no failure is planned. After failWriteAfter(2) the count goes 2, 1, 0 over two good
    // writes; the third fails, adds nothing to written_ and sets -1 again, so the fourth succeeds.
    if (writesLeft_ == 0) {
        writesLeft_ = -1;
        detail_ = QStringLiteral("scrittura simulata rifiutata");
        return writeFailure_;
    }
    if (writesLeft_ > 0)
        --writesLeft_;
    written_ += bytes;
    return SerialStatus::Ok;
}

// ---- CashRegister -----------------------------------------------------------------------

CashRegister::CashRegister(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}

// Takes the result by value so that the count in `sent` survives into the failure. The detail is
// read before the line is closed, since SerialLine does not promise to keep it afterwards.
RegisterResult CashRegister::fail(RegisterResult r, const QString& message)
{
    r.ok = false;
    r.message = message;
    r.detail = line_->errorDetail();
    line_->close();
    return r;
}

QString CashRegister::openFailureText(SerialStatus s) const
{
    switch (s) {
    case SerialStatus::NoPortName:
        return QStringLiteral("Porta seriale del registratore di cassa non impostata: indicarla nei dati della "
                              "società");
    case SerialStatus::NotFound:
        return QStringLiteral("Porta seriale \"%1\" del registratore di cassa non trovata: controllare la porta "
                              "impostata e il collegamento")
            .arg(portName_);
    case SerialStatus::Busy:
        return QStringLiteral("Porta seriale \"%1\" del registratore di cassa occupata da un altro programma o non "
                              "accessibile")
            .arg(portName_);
    default:
        return QStringLiteral("Impossibile aprire la porta seriale \"%1\" del registratore di cassa").arg(portName_);
    }
}

RegisterResult CashRegister::run(const RegisterJob& job)
{
    RegisterResult r;
    // Tested before emptiness, so a refused job without commands still fails instead of counting
    // as an empty success.
    if (!job.refusal.isEmpty()) {
        r.message = job.refusal;
        return r;
    }
    if (job.isEmpty()) {
        r.ok = true;
        return r;
    }
    // A port left open by an earlier failure is opened afresh.
    const SerialStatus opened = line_->open(portName_);
    if (opened != SerialStatus::Ok)
        return fail(r, openFailureText(opened) + QStringLiteral(" (%1 non inviato)").arg(job.name));
    for (const QString& command : job.commands) {
        const SerialStatus s = line_->write(registerBytes(command));
        if (s != SerialStatus::Ok) {
            const QString what = s == SerialStatus::WriteTimeout
                ? QStringLiteral("il registratore di cassa non riceve dati sulla porta \"%1\"").arg(portName_)
                : QStringLiteral("errore di scrittura sulla porta \"%1\" del registratore di cassa").arg(portName_);
            // Both values go through one arg call, so a percent sign and digit inside the job name
            // are not taken for a placeholder.
            QString text = QStringLiteral("Invio al registratore di cassa interrotto (%1): %2").arg(job.name, what);
            // Tells the clerk that the register already holds part of the job: if the third of 5
            // commands fails, the text says 2 of 5 were sent.
            if (r.sent > 0)
                text += QStringLiteral(" (inviati %1 comandi su %2; controllare il registratore)")
                            .arg(r.sent)
                            .arg(job.commands.size());
            return fail(r, text);
        }
        // Counted only after the whole command has left, so one cut off halfway is not included.
        ++r.sent;
    }
    line_->close();
    r.ok = true;
    return r;
}
