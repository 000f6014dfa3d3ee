#pragma once
// Mail sending: every e-mail the program sends (title cards and novelties,
// invoice and delivery-note PDFs, the electronic invoice by certified mail,
// supplier orders, arrival notices) goes through one SmtpClient. Callers
// hold the interface, so their tests run on MemorySmtpClient while
// CurlSmtpClient talks to a real server.
//
// A client is set up like the mail component the windows know: server,
// port, the two security switches, user name and password; then one send()
// per message, which returns 0 when the server took the message and
// otherwise an error number, with errorString() saying why in Italian (the
// server's own reply, or what went wrong on the way). The password never
// appears in an error text and is never logged.
//
// Security: with either switch on the connection must be encrypted (TLS from
// the first byte on port 465, STARTTLS on any other port) and the message is
// not sent otherwise. With both off the client still uses STARTTLS when the
// server offers it. A server setting "host:port" names its own port, which
// takes the place of the one the caller sets (the windows always set 25).
//
// Every call is synchronous and bounded by time-outs (see CurlSmtpClient).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

class Clock;

// One message: plain UTF-8 text with at most one attached file.
struct MailMessage {
    QString sender;           // address of the account the message leaves from
    QString recipient;        // one address
    QString subject;
    QString body;
    QString attachmentPath;   // empty: no attachment
    // The body's line breaks go exactly as written (the transfer encoding
    // keeps them off the wire), rather than as CR LF.
    bool keepLineBreaks = false;
};

// Where a message goes and how the connection is protected, as worked out
// from the settings.
struct SmtpRoute {
    enum class Security {
        Opportunistic,   // STARTTLS when offered, plain otherwise
        StartTls,        // STARTTLS or no sending
        Implicit,        // TLS from the first byte (port 465)
    };
    QString host;        // name or address, without brackets
    int port = 25;
    Security security = Security::Opportunistic;

    friend bool operator==(const SmtpRoute&, const SmtpRoute&) = default;
};

class SmtpClient {
public:
    // The numbers send() returns; stable, so a message naming one stays true.
    enum class Error {
        NoError = 0,
        InvalidArgument = 1,        // empty server, bad port, an address or name that cannot travel
        AttachmentMissing = 2,      // the file to attach does not exist
        AttachmentUnreadable = 3,   // it exists but cannot be read
        HostNotFound = 4,           // the server name does not resolve
        HostUnreachable = 5,        // refused or no route
        Timeout = 6,                // the server did not answer in time
        TlsUnavailable = 7,         // a protected connection is required and the server offers none
        TlsFailed = 8,              // the protected connection could not be set up (certificate, handshake)
        LoginFailed = 9,            // user name or password refused
        Refused = 10,               // the server refused the sender, the recipient or the message
        ProtocolError = 11,         // anything else: the detail says what
    };

    virtual ~SmtpClient() = default;

    // The outgoing server: "smtp.example.it", "smtp.example.it:587",
    // "[2001:db8::1]:587". A port written here wins over setPort().
    void setServer(const QString& server) { server_ = server; }
    void setPort(int port) { port_ = port; }
    void setSsl(bool on) { ssl_ = on; }
    // The second security switch: like the first, it asks for a protected
    // connection (the windows set it for the certified-mail account).
    void setTls(bool on) { tls_ = on; }
    // No user name: no login.
    void setUser(const QString& user) { user_ = user; }
    void setPassword(const QString& password) { password_ = password; }
    // Where "now" comes from for the Date header; the system clock when unset.
    void setClock(const Clock* clock) { clock_ = clock; }

    QString server() const { return server_; }
    int port() const { return port_; }
    bool ssl() const { return ssl_; }
    bool tls() const { return tls_; }
    QString user() const { return user_; }

    // Sends one message. 0 when the server accepted it; otherwise the
    // number of error() and the text of errorString(). A file to attach that
    // is missing or unreadable fails before any connection is made.
    int send(const MailMessage& message);
    int send(const QString& sender, const QString& recipient, const QString& subject, const QString& body,
             const QString& attachmentPath)
    {
        return send(MailMessage{sender, recipient, subject, body, attachmentPath});
    }

    Error error() const { return error_; }
    int errorNumber() const { return int(error_); }
    // The last failure for the operator, in Italian; empty after a success.
    QString errorString() const { return errorString_; }

    // Works out the route from the settings; nullopt with the reason in
    // *why when the server or the port cannot be used.
    static std::optional<SmtpRoute> route(const QString& server, int port, bool ssl, bool tls,
                                          QString* why = nullptr);

protected:
    // Hands the built message to the server. `data` is the whole message,
    // headers included, with CR LF line ends. Returns false after fail().
    virtual bool deliver(const SmtpRoute& route, const MailMessage& message, const QByteArray& data) = 0;

    QString password() const { return password_; }
    bool fail(Error error, const QString& subject = QString(), const QString& detail = QString());
    // The operator's text for an error; `subject` is the server, file,
    // address or user concerned, `detail` what the server or library said.
    static QString describe(Error error, const QString& subject, const QString& detail);

private:
    // Checks the addresses and the account before anything goes out.
    bool admit(const MailMessage& message);

    QString server_;
    int port_ = 25;
    bool ssl_ = false;
    bool tls_ = false;
    QString user_;
    QString password_;
    const Clock* clock_ = nullptr;
    Error error_ = Error::NoError;
    QString errorString_;
};

// Building the message text, shared by the clients so both send the same bytes.
namespace MailFormat {
// A header text as it may travel: plain when it is short printable ASCII,
// otherwise RFC 2047 encoded words (UTF-8, base64) folded onto lines of at
// most 76 characters. Control characters become blanks first.
QByteArray encodeHeaderText(const QString& text);
// The Date header's value: "Fri, 14 Mar 2025 18:30:05 +0100".
QByteArray dateHeader(const QDateTime& when);
// The MIME type sent for an attached file, chosen by its extension.
QByteArray contentTypeFor(const QString& fileName);
// The whole message: headers (From, To, Subject, Date, Message-ID,
// MIME-Version), the UTF-8 body, and the attachment as a named part when
// `attachmentName` is not empty. Line ends are CR LF throughout.
QByteArray build(const MailMessage& message, const QString& attachmentName, const QByteArray& attachment,
                 const QDateTime& when, const QByteArray& messageId, const QByteArray& boundary);
} // namespace MailFormat
