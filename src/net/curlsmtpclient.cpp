/*
 * Sends one mail message per call through libcurl. deliver() creates a fresh easy handle, builds
 * the URL and envelope from the route and the message, and lets Exchange feed the prepared bytes
 * to the upload while it collects the server's replies from the debug trace. When the exchange
 * fails, the curl code selects the error, and the last refusal heard from the server supplies the
 * wording where there is one.
 */
#include "net/curlsmtpclient.h"

#include "net/netsupport.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace {

// The name this machine gives in its greeting; "localhost" when its own
// name is not a plain host name.
QByteArray greetingName()
{
    // An empty name or one with another character, such as the underscore in "PC_1", doesn't match
    // and gives "localhost". The result goes into the URL as it is, so it must need no encoding.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString name = QSysInfo::machineHostName();
    return plain.match(name).hasMatch() ? name.toLatin1() : QByteArray("localhost");
}

// One sending: the message to upload and what the server said.
struct Exchange {
    const QByteArray* data = nullptr;
    // Bytes already handed over; it stays between 0 and the size of data, which keeps the
    // subtraction in read() from going negative.
    qsizetype sent = 0;
    // The server's replies, line by line as they come; only what the server
    // says is kept (never what the client sends, which holds the login).
    QStringList reply;
    // Starts true so that the first line received opens a new reply.
    bool replyComplete = true;

    static size_t read(char* buffer, size_t size, size_t count, void* self)
    {
        auto* x = static_cast<Exchange*>(self);
        // Takes the smaller of the buffer and what is left: 10 bytes through a buffer of 4 go out
        // as 4, 4 and 2. The next call returns 0, which tells libcurl that the message has ended.
        const size_t n = std::min(size * count, size_t(x->data->size() - x->sent));
        std::copy_n(x->data->constData() + x->sent, n, buffer);
        x->sent += qsizetype(n);
        return n;
    }

    static int trace(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto* x = static_cast<Exchange*>(self);
        // The size must be passed along, since libcurl doesn't end the trace data with a null.
        const QString text = QString::fromUtf8(data, qsizetype(size));
        for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            // The finished reply is kept until the next one begins, and dropped only then.
            if (x->replyComplete)
                x->reply.clear();
            x->reply.append(line);
            // "250-..." goes on, "250 ..." ends the reply.
            x->replyComplete = line.size() < 4 || line.at(3) != u'-';
            // Judged only at the last line, so that a reply of several lines is kept whole.
            // "550-Unknown user" followed by "550 Check the address" gives both lines joined by a
            // space; a later "221 Bye" starts with 2 and leaves the refusal as it is.
            if (x->replyComplete && (x->reply.first().startsWith(u'4') || x->reply.first().startsWith(u'5')))
                x->refusal = x->reply.join(u' ').trimmed();
        }
        return 0;
    }

    // The last reply that said no; the goodbye after it says nothing useful.
    QString refusal;
};

// With these deleters deliver() can return from any of its branches without freeing the handle or
// the recipient list by hand.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

CurlSmtpClient::CurlSmtpClient(const SmtpTimeouts& timeouts) : timeouts_(timeouts)
{
    NetSupport::initialiseCurl();
}

bool CurlSmtpClient::deliver(const SmtpRoute& route, const MailMessage& message, const QByteArray& data)
{
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return fail(Error::ProtocolError, QString(), QStringLiteral("libcurl non inizializzata"));
    CURL* curl = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const bool implicit = route.security == SmtpRoute::Security::Implicit;
    const QString where = route.host + u':' + QString::number(route.port);
    QByteArray url = implicit ? "smtps://" : "smtp://";
    url += route.host.contains(u':') ? '[' + route.host.toLatin1() + ']' : route.host.toLatin1();
    url += ':' + QByteArray::number(route.port) + '/' + greetingName();

    const QByteArray user = this->user().toUtf8();
    const QByteArray password = this->password().toUtf8();
    const QByteArray from = '<' + message.sender.toLatin1() + '>';
    // libcurl keeps a pointer to this list and not a copy, so it must outlive the transfer.
    std::unique_ptr<curl_slist, ListDeleter> recipients(
        curl_slist_append(nullptr, ('<' + message.recipient.toLatin1() + '>').constData()));
    const QByteArray caFile = caFile_.toLocal8Bit();

    Exchange exchange;
    exchange.data = &data;

    NetSupport::setCallOptions(curl, url.constData(), "smtp,smtps", errorText, timeouts_.connect, timeouts_.response,
                               timeouts_.total);
    switch (route.security) {
    case SmtpRoute::Security::Opportunistic:
        // TRY goes on without TLS when the server doesn't offer it. ALL, used for the other two
        // modes, stops with CURLE_USE_SSL_FAILED, reported below as TlsUnavailable.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    case SmtpRoute::Security::StartTls:
    case SmtpRoute::Security::Implicit:
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    }
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // With no user name libcurl is given no account and skips authentication.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    // UPLOAD is what makes libcurl send a mail; without it a recipient list leads to a different
    // SMTP command.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Exchange::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &exchange);
    // Lets libcurl announce the size with MAIL FROM to servers that support it, so that one too
    // large can be refused before the data is sent.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
    // The trace is how the server's reply text reaches the message; nothing
    // of it is printed.
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Exchange::trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &exchange);
    // The debug function is called only while VERBOSE is on.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return true;

    const QString reply = exchange.refusal;
    // Not every failure fills the buffer; the general text for the code stands in when it is
    // empty.
    const QString library = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
    // Failures to connect, to agree on TLS or to log in are settled by the curl code. A refused
    // sender or recipient has no case of its own and reaches the test of the reply after the
    // switch.
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(Error::HostNotFound, route.host);
    case CURLE_COULDNT_CONNECT:
        return fail(Error::HostUnreachable, where);
    case CURLE_OPERATION_TIMEDOUT:
        return fail(Error::Timeout, QString(), library);
    case CURLE_USE_SSL_FAILED:
        return fail(Error::TlsUnavailable, where);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return fail(Error::TlsFailed, where, library);
    case CURLE_LOGIN_DENIED:
        // The server's own words come first, as they may give a reason that the library's text
        // lacks.
        return fail(Error::LoginFailed, this->user(), reply.isEmpty() ? library : reply);
    default:
        break;
    }
    // The server said no to the sender, the recipient or the message: its
    // own words tell the operator why.
    if (!reply.isEmpty())
        return fail(Error::Refused, QString(), reply);
    // Reached when no reply began with 4 or 5, for example when the connection broke off, so only
    // the library can say what happened.
    return fail(Error::ProtocolError, QString(), library);
}
