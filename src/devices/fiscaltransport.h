#pragma once
// How commands reach a fiscal printer. FiscalPrinter runs jobs over this small
// interface, so another framing or another device can be added beside the TCP
// line framing of devices/fiscalprotocol.h.

#include "devices/fiscalprotocol.h"

#include <QString>
#include <memory>

class QTcpSocket;

enum class TransportStatus {
    Ok,
    Refused,          // connection refused: nothing listens at the address
    Unreachable,      // address unknown or network unreachable
    ConnectTimeout,   // no connection within the time allowed
    NotConnected,     // no open connection: the command was not sent
    ReplyTimeout,     // the command went out but no reply came in time
    Dropped,          // the connection ended while the command or its reply travelled
    BadReply,         // the reply could not be read
    BadCommand,       // the command cannot be framed (empty, or holds CR or LF)
};

// A reply may have been lost: the printer may have carried out the command.
inline bool replyMayBeLost(TransportStatus s)
{
    return s == TransportStatus::ReplyTimeout || s == TransportStatus::Dropped
        || s == TransportStatus::BadReply || s == TransportStatus::NotConnected;
}

class FiscalTransport {
public:
    virtual ~FiscalTransport() = default;
    virtual TransportStatus open(const QString& host, quint16 port) = 0;
    // Sends one command and waits for its reply.
    virtual TransportStatus exchange(const QString& command, FiscalProtocol::Reply& reply) = 0;
    // The last document the printer completed: its number, kind and a receipt's total.
    virtual TransportStatus lastDocument(PrinterDocument& document) = 0;
    virtual void close() = 0;
    // The system's own words for the last failure, for the detail of a message.
    virtual QString errorDetail() const = 0;
};

// The line framing over TCP. Blocking with bounded waits: the program has a
// single user-interface thread, so every wait is short and has a deadline.
class TcpFiscalTransport final : public FiscalTransport {
public:
    explicit TcpFiscalTransport(int connectTimeoutMs = 3000, int replyTimeoutMs = 5000);
    ~TcpFiscalTransport() override;

    TransportStatus open(const QString& host, quint16 port) override;
    TransportStatus exchange(const QString& command, FiscalProtocol::Reply& reply) override;
    TransportStatus lastDocument(PrinterDocument& document) override;
    void close() override;
    QString errorDetail() const override { return detail_; }

private:
    TransportStatus readLine(QString& line);

    std::unique_ptr<QTcpSocket> socket_;
    int connectTimeoutMs_;
    int replyTimeoutMs_;
    QString detail_;
};
