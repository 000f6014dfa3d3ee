/*
 * Sends one command at a time over TCP and blocks until its reply line, an error or a deadline. A
 * connection must be opened first; each exchange then discards stale input, writes the command,
 * reads one line and parses it, and the last-document query is such an exchange with its data
 * decoded. Failures come back as a status, with the explanation kept in detail_.
 */
#include "devices/fiscaltransport.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {
// A reply is one short line; anything longer is not a reply of this printer.
constexpr qint64 MaxReplyBytes = 4096;
}

TcpFiscalTransport::TcpFiscalTransport(int connectTimeoutMs, int replyTimeoutMs)
    : connectTimeoutMs_(connectTimeoutMs), replyTimeoutMs_(replyTimeoutMs)
{
}

TcpFiscalTransport::~TcpFiscalTransport() = default;

TransportStatus TcpFiscalTransport::open(const QString& host, quint16 port)
{
    close();
    detail_.clear();
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(host, port);
    if (socket_->waitForConnected(connectTimeoutMs_)) return TransportStatus::Ok;
    // Error and text are taken before the reset, because they live in the socket.
    const auto error = socket_->error();
    detail_ = socket_->errorString();
    socket_.reset();
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return TransportStatus::Refused;
    case QAbstractSocket::SocketTimeoutError: return TransportStatus::ConnectTimeout;
    default: return TransportStatus::Unreachable;
    }
}

TransportStatus TcpFiscalTransport::readLine(QString& line)
{
    // One deadline covers the whole reply, however many pieces it comes in: with 5000 ms, a first
    // piece after 4000 leaves 1000 for the rest.
    QDeadlineTimer deadline(replyTimeoutMs_);
    while (!socket_->canReadLine()) {
        if (socket_->bytesAvailable() > MaxReplyBytes) {
            detail_ = QStringLiteral("risposta troppo lunga");
            return TransportStatus::BadReply;
        }
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            detail_ = socket_->errorString();
            return TransportStatus::Dropped;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !socket_->waitForReadyRead(int(left))) {
            // The wait can fail although a whole line has arrived, for instance when the printer
            // answers and then closes, so the buffer is checked before reporting a failure.
            if (socket_->canReadLine()) break;
            detail_ = socket_->errorString();
            return socket_->error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired()
                       ? TransportStatus::ReplyTimeout
                       : TransportStatus::Dropped;
        }
    }
    const QByteArray raw = socket_->readLine(MaxReplyBytes);
    line = QString::fromUtf8(raw).trimmed();
    return TransportStatus::Ok;
}

TransportStatus TcpFiscalTransport::exchange(const QString& command, FiscalProtocol::Reply& reply)
{
    reply = {};
    if (!FiscalProtocol::isSendable(command)) {
        detail_ = QStringLiteral("comando vuoto o su più righe");
        return TransportStatus::BadCommand;
    }
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
        detail_ = QStringLiteral("connessione non aperta");
        return TransportStatus::NotConnected;
    }
    // A reply left over from an earlier command would be taken for this one's.
    if (socket_->bytesAvailable() > 0) socket_->readAll();
    const QByteArray data = command.toUtf8() + "\r\n";
    if (socket_->write(data) != data.size()) {
        detail_ = socket_->errorString();
        return TransportStatus::NotConnected;
    }
    // write() only queues the data; it goes out during these waits. Sending has its own deadline,
    // so one exchange may last up to twice the reply timeout, 10 seconds with the default.
    QDeadlineTimer deadline(replyTimeoutMs_);
    while (socket_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !socket_->waitForBytesWritten(int(left))) {
            detail_ = socket_->errorString();
            return socket_->state() == QAbstractSocket::ConnectedState ? TransportStatus::ReplyTimeout
                                                                       : TransportStatus::Dropped;
        }
    }
    QString line;
    const TransportStatus s = readLine(line);
    if (s != TransportStatus::Ok) return s;
    reply = FiscalProtocol::parseReply(line);
    if (!reply.valid) {
        detail_ = QStringLiteral("risposta non valida: ") + line.left(80);
        return TransportStatus::BadReply;
    }
    return TransportStatus::Ok;
}

TransportStatus TcpFiscalTransport::lastDocument(PrinterDocument& document)
{
    FiscalProtocol::Reply reply;
    const TransportStatus s = exchange(QString::fromLatin1(FiscalProtocol::LastDocumentQuery), reply);
    if (s != TransportStatus::Ok) return s;
    // An error reply and undecodable data are treated alike. The caller's document is written only
    // on success.
    const std::optional<PrinterDocument> d = reply.ok ? FiscalProtocol::parseLastDocument(reply.text) : std::nullopt;
    if (!d) {
        detail_ = QStringLiteral("risposta non valida alla richiesta dell'ultimo documento");
        return TransportStatus::BadReply;
    }
    document = *d;
    return TransportStatus::Ok;
}

// abort() drops unsent data and does not wait for the peer. detail_ is kept, so the failure can
// still be explained after closing.
void TcpFiscalTransport::close()
{
    if (!socket_) return;
    socket_->abort();
    socket_.reset();
}
