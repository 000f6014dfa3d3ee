/*
 * Stands in for the delivery step of SmtpClient::send(): settings, addresses and attachment have
 * been checked and the message built before deliver() runs. It either fails with a queued or
 * configured error or appends a record to sent_.
 */
#include "net/memorysmtpclient.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

bool MemorySmtpClient::deliver(const SmtpRoute& route, const MailMessage& message, const QByteArray& data)
{
    const QString where = route.host + u':' + QString::number(route.port);
    // Error and reply are cleared together, so they affect one delivery only. A send() refused
    // before deliver() leaves them queued.
    const Error failure = std::exchange(pending_, Error::NoError);
    const QString reply = std::exchange(pendingReply_, QString());
    if (failure == Error::HostUnreachable || (failure == Error::NoError && !reachable_))
        return fail(Error::HostUnreachable, where);
    // Tested ahead of a queued login failure, as encryption comes before the login.
    if (route.security == SmtpRoute::Security::StartTls && !offersTls_)
        return fail(Error::TlsUnavailable, where);
    if (failure == Error::LoginFailed
        || (failure == Error::NoError && account_ && (account_->first != user() || account_->second != password())))
        return fail(Error::LoginFailed, user(), reply);
    if (failure != Error::NoError)
        return fail(failure, QString(), reply);

    Sent s;
    s.route = route;
    s.user = user();
    s.message = message;
    s.data = data;
    if (!message.attachmentPath.isEmpty()) {
        // The base class has read it already; read again for the record.
        QFile file(message.attachmentPath);
        if (file.open(QIODevice::ReadOnly))
            s.attachment = file.readAll();
        s.attachmentName = QFileInfo(message.attachmentPath).fileName();
    }
    sent_.append(s);
    return true;
}
