#pragma once
// A mail server held in memory behind the SmtpClient calls, for the tests
// of the windows that send mail: the test sets the account, runs the window,
// then looks at what was sent. It checks the settings and the attachment as
// CurlSmtpClient does and gives the same error numbers for the same cases.

#include "net/smtpclient.h"

#include <QList>
#include <optional>
#include <utility>

class MemorySmtpClient final : public SmtpClient {
public:
    struct Sent {
        SmtpRoute route;
        QString user;
        MailMessage message;      // addresses trimmed as they were sent
        QString attachmentName;   // empty: no attachment
        QByteArray attachment;
        QByteArray data;          // the whole message as it would travel
    };

    // Server side. Without an account every login (and no login) is accepted.
    void setAccount(const QString& user, const QString& password) { account_ = std::make_pair(user, password); }
    void setReachable(bool reachable) { reachable_ = reachable; }
    // Whether the server offers STARTTLS; a client that requires a
    // protected connection gets Error::TlsUnavailable from one that does not.
    void setOffersTls(bool offers) { offersTls_ = offers; }
    // The next sending fails with `error`, the server's reply being `reply`.
    void failNext(Error error, const QString& reply = QString())
    {
        pending_ = error;
        pendingReply_ = reply;
    }

    const QList<Sent>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

protected:
    bool deliver(const SmtpRoute& route, const MailMessage& message, const QByteArray& data) override;

private:
    QList<Sent> sent_;
    std::optional<std::pair<QString, QString>> account_;
    bool reachable_ = true;
    bool offersTls_ = true;
    Error pending_ = Error::NoError;
    QString pendingReply_;
};
