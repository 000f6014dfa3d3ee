#pragma once
// The mail client on the network, through libcurl: one connection per
// message, closed when the message has gone. The server's certificate is
// checked against the system's authorities (or the file set here).

#include "net/smtpclient.h"

#include <chrono>

struct SmtpTimeouts {
    // Reaching the server (name lookup, TCP connection, TLS handshake).
    std::chrono::milliseconds connect{15000};
    // Each answer of the server, and the longest the upload may stall.
    std::chrono::milliseconds response{30000};
    // The whole sending.
    std::chrono::milliseconds total{300000};
};

class CurlSmtpClient final : public SmtpClient {
public:
    explicit CurlSmtpClient(const SmtpTimeouts& timeouts = SmtpTimeouts());

    void setTimeouts(const SmtpTimeouts& timeouts) { timeouts_ = timeouts; }
    SmtpTimeouts timeouts() const { return timeouts_; }
    // Certificates of the authorities to trust, in PEM; empty: the system's.
    void setCaFile(const QString& path) { caFile_ = path; }

protected:
    bool deliver(const SmtpRoute& route, const MailMessage& message, const QByteArray& data) override;

private:
    SmtpTimeouts timeouts_;
    QString caFile_;
};
