/*
 * Turns a message and the account settings into a finished MIME text and passes it to the
 * subclass. send() works in a fixed order: route() settles host, port and encryption, admit()
 * checks addresses and login, the attachment is read into memory, MailFormat::build() writes the
 * bytes, and deliver() transmits them. A failure at any step goes through fail(), which stores the
 * error number and the masked text that send()'s caller reads afterwards.
 */
#include "net/smtpclient.h"

#include "core/clock.h"
#include "net/netsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {

constexpr int ImplicitTlsPort = 465;

// An address that can go on the MAIL and RCPT lines and into a header as it
// is: printable ASCII, no blanks, nothing that would make it a list or close
// the angle brackets around it.
bool isSendableAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address) {
        const char16_t u = c.unicode();
        // The first two tests drop blanks, control characters and everything beyond ASCII. An "@"
        // is not required here; messageIdDomain() copes with a sender that has none.
        if (u <= 0x20 || u >= 0x7F || u == u'<' || u == u'>' || u == u',' || u == u';' || u == u'"')
            return false;
    }
    return true;
}

// Base64 cut into lines of 76 characters, each ending in CR LF.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Room for the text plus two bytes per line, the last, shorter line included: 100 encoded
    // characters make lines of 76 and 24 and take 104 bytes.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Any line break the caller wrote ("\r\n", "\n", "\r", and "\n\r" as one
// break) becomes CR LF, as a text part requires.
QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            // Only a different second character belongs to the same break. "\r\n" is skipped as a
            // pair, while "\n\n" stays two breaks and keeps the empty line between paragraphs.
            if ((next == u'\r' || next == u'\n') && next != c)
                ++i;
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

// Blanks pass, tabs and line breaks do not, and an empty text counts as plain.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// A MIME parameter: quoted when plain ASCII, otherwise in the RFC 2231 form
// (name*=UTF-8''...) that mail readers decode.
QByteArray mimeParameter(const char* name, const QString& value)
{
    // A quote or backslash would need escaping inside the quoted form, so such names take the
    // encoded form too. "è.pdf" becomes name*=UTF-8''%C3%A8.pdf.
    if (isPlainAscii(value) && !value.contains(u'"') && !value.contains(u'\\'))
        return QByteArray(name) + "=\"" + value.toLatin1() + '"';
    return QByteArray(name) + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
}

QByteArray messageIdDomain(const QString& sender)
{
    static const QRegularExpression domain(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const QString part = sender.mid(sender.lastIndexOf(u'@') + 1);
    if (sender.contains(u'@') && domain.match(part).hasMatch())
        return part.toLatin1();
    return "quillmar.localdomain";
}

} // namespace

std::optional<SmtpRoute> SmtpClient::route(const QString& server, int port, bool ssl, bool tls, QString* why)
{
    auto refuse = [why](const QString& reason) -> std::optional<SmtpRoute> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QString text = server.trimmed();
    QString host = text;
    QString portText;
    // Brackets separate an IPv6 address from its port: "[2001:db8::1]:587" gives host
    // "2001:db8::1" and port text "587". Anything but a colon after the bracket is refused.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return refuse(text);
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return refuse(text);
            portText = rest.mid(1);
        }
    } else if (text.count(u':') == 1) {
        // Exactly one colon means "host:port". With more colons and no brackets the whole text is
        // taken as an IPv6 address, and the caller's port applies.
        host = text.section(u':', 0, 0);
        portText = text.section(u':', 1);
    }
    // Only what a host name or an address is made of: nothing else can slip
    // into the address the client builds.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    if (host.isEmpty() || !hostChars.match(host).hasMatch())
        return refuse(text);
    if (!portText.isNull()) {
        bool ok = false;
        // This replaces the caller's port before the range check, so an unusable setPort() value
        // does no harm when the server text names a port. toInt() would accept "+587", hence the
        // test for signs.
        port = portText.toInt(&ok);
        if (!ok || portText.startsWith(u'+') || portText.startsWith(u'-'))
            return refuse(text);
    }
    if (port < 1 || port > 65535)
        return refuse(QString::number(port));

    SmtpRoute r;
    r.host = host;
    r.port = port;
    // A server on 465 speaks TLS from the first byte whatever the switches
    // say: nothing else could reach it.
    if (port == ImplicitTlsPort)
        r.security = SmtpRoute::Security::Implicit;
    else if (ssl || tls)
        r.security = SmtpRoute::Security::StartTls;
    else
        r.security = SmtpRoute::Security::Opportunistic;
    return r;
}

int SmtpClient::send(const MailMessage& given)
{
    // Cleared first, so that the test after deliver() sees only errors from this sending.
    error_ = Error::NoError;
    errorString_.clear();

    QString why;
    const std::optional<SmtpRoute> where = route(server_, port_, ssl_, tls_, &why);
    if (!where) {
        fail(Error::InvalidArgument, why);
        return errorNumber();
    }
    // The caller's message stays as it is; the trimmed copy is what gets checked, built and
    // delivered.
    MailMessage message = given;
    // Settings and name boxes come with trailing blanks.
    message.sender = message.sender.trimmed();
    message.recipient = message.recipient.trimmed();
    if (!admit(message))
        return errorNumber();

    QByteArray attachment;
    QString attachmentName;
    if (!message.attachmentPath.isEmpty()) {
        const QFileInfo info(message.attachmentPath);
        if (!info.exists()) {
            fail(Error::AttachmentMissing, message.attachmentPath);
            return errorNumber();
        }
        QFile file(message.attachmentPath);
        // A folder passes exists() but is no file, so it counts as unreadable rather than missing.
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            fail(Error::AttachmentUnreadable, message.attachmentPath);
            return errorNumber();
        }
        attachment = file.readAll();
        // readAll() returns whatever it got, and only error() reveals a read that broke off.
        // Without this test a truncated file could be sent.
        if (file.error() != QFileDevice::NoError) {
            fail(Error::AttachmentUnreadable, message.attachmentPath, file.errorString());
            return errorNumber();
        }
        // The name, not the content, tells build() that there is an attachment, so an empty file
        // is still attached.
        attachmentName = info.fileName();
    }

    // The clock belongs to the caller and must still exist when send() runs.
    const QDateTime now = clock_ ? clock_->now() : QDateTime::currentDateTime();
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + messageIdDomain(message.sender);
    // Both identifiers are new for every message. Base64 has no "-", so no line of an encoded part
    // can be mistaken for a "--" boundary line.
    const QByteArray boundary = "=_qm_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray data = MailFormat::build(message, attachmentName, attachment, now, id, boundary);
    if (!deliver(*where, message, data)) {
        // A subclass that returns false without calling fail() still yields a nonzero number.
        if (error_ == Error::NoError)
            fail(Error::ProtocolError);
        return errorNumber();
    }
    // deliver() may have recorded an error on its way to success; a result of 0 must come with an
    // empty errorString().
    error_ = Error::NoError;
    errorString_.clear();
    return 0;
}

bool SmtpClient::admit(const MailMessage& message)
{
    if (!isSendableAddress(message.sender))
        return fail(Error::InvalidArgument, QStringLiteral("mittente ") + message.sender);
    if (!isSendableAddress(message.recipient))
        return fail(Error::InvalidArgument, QStringLiteral("destinatario ") + message.recipient);
    // Line breaks or NUL in the user name or password would break up the login commands. The error
    // names the field and not its value.
    if (!NetSupport::fitsOnOneLine(user_))
        return fail(Error::InvalidArgument, QStringLiteral("nome utente"));
    if (!NetSupport::fitsOnOneLine(password_))
        return fail(Error::InvalidArgument, QStringLiteral("password"));
    return true;
}

// Always returns false, so callers can record the error and leave in one statement. The texts pass
// printable() before they are put into the sentence.
bool SmtpClient::fail(Error error, const QString& subject, const QString& detail)
{
    error_ = error;
    errorString_ = describe(error, NetSupport::printable(subject), NetSupport::printable(detail));
    // Replacing an empty string would scatter the mask through the text, so an empty password is
    // skipped.
    if (!password_.isEmpty()) {
        // The password as typed, and as it travels in the login exchange.
        const QString mask = QStringLiteral("********");
        errorString_.replace(password_, mask);
        const QByteArray utf8 = password_.toUtf8();
        // The first form is the password alone in base64, the second the PLAIN login, NUL user NUL
        // password. For user "a" and password "b" they are "Yg==" and "AGEAYg==".
        for (const QByteArray& form : {utf8.toBase64(), (QByteArray(1, '\0') + user_.toUtf8() + '\0' + utf8).toBase64()})
            errorString_.replace(QString::fromLatin1(form), mask);
    }
    return false;
}

QString SmtpClient::describe(Error error, const QString& subject, const QString& detail)
{
    QString text;
    switch (error) {
    case Error::NoError:
        // Returns at once, so no detail is appended to an empty text.
        return QString();
    case Error::InvalidArgument:
        text = QStringLiteral("Dato non valido per l'invio della posta: \"%1\"").arg(subject);
        break;
    case Error::AttachmentMissing:
        text = QStringLiteral("Il file da allegare \"%1\" non esiste: messaggio non inviato").arg(subject);
        break;
    case Error::AttachmentUnreadable:
        text = QStringLiteral("Impossibile leggere il file da allegare \"%1\": messaggio non inviato").arg(subject);
        break;
    case Error::HostNotFound:
        text = QStringLiteral("Server di posta \"%1\" non trovato: controllare il nome del server").arg(subject);
        break;
    case Error::HostUnreachable:
        text = QStringLiteral("Server di posta %1 non raggiungibile: controllare il server, la porta e il "
                              "collegamento di rete")
                   .arg(subject);
        break;
    case Error::Timeout:
        text = QStringLiteral("Il server di posta non ha risposto in tempo: riprovare più tardi");
        break;
    case Error::TlsUnavailable:
        text = QStringLiteral("Il server di posta %1 non offre una connessione protetta (SSL/TLS), "
                              "richiesta dalle impostazioni: messaggio non inviato")
                   .arg(subject);
        break;
    case Error::TlsFailed:
        text = QStringLiteral("Connessione protetta (SSL/TLS) con il server di posta %1 non riuscita").arg(subject);
        break;
    case Error::LoginFailed:
        text = QStringLiteral("Accesso al server di posta non riuscito per l'utente \"%1\": nome utente o "
                              "password errati")
                   .arg(subject);
        break;
    case Error::Refused:
        text = QStringLiteral("Il server di posta ha rifiutato il messaggio");
        break;
    case Error::ProtocolError:
        text = QStringLiteral("Errore nello scambio con il server di posta");
        break;
    }
    // Appended rather than passed through arg(), so a "%1" in a server's reply stays as it is.
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + u')';
    return text;
}

namespace MailFormat {

QByteArray encodeHeaderText(const QString& given)
{
    QString text = given;
    // With CR and LF turned into blanks, a subject cannot end its header line and start another
    // one.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    // Text containing "=?" is encoded even when plain, or a mail reader might decode it as an
    // encoded word.
    if (isPlainAscii(text) && text.size() <= 200 && !text.contains(QStringLiteral("=?")))
        return text.toLatin1();

    // Whole characters, 42 bytes of UTF-8 at most per encoded word: each
    // word stays within 76 characters and no character is split.
    constexpr qsizetype MaxBytes = 42;
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        // A surrogate pair is taken as one character, since half of it has no valid UTF-8 form.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // 42 bytes give 56 base64 characters, and the 12 around them make 68. Fifty "è" of two
        // bytes each split into words of 21, 21 and 8 letters.
        if (chunk.size() + bytes.size() > MaxBytes) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (const QByteArray& word : words) {
        // Words are joined by a folded line. Readers drop the white space between adjacent encoded
        // words, so the text comes back unbroken.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

QByteArray dateHeader(const QDateTime& when)
{
    // The header needs English day and month names, whatever language the system uses.
    const QLocale c = QLocale::c();
    const int offset = when.offsetFromUtc() / 60;
    // The sign is written separately from the digits: an offset of -210 minutes gives 3 and 30, so
    // "-0330". Dividing the signed value would lose the sign for offsets under an hour.
    const int magnitude = offset < 0 ? -offset : offset;
    return c.toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1()
        + (offset < 0 ? '-' : '+')
        + QByteArray::number(magnitude / 60).rightJustified(2, '0')
        + QByteArray::number(magnitude % 60).rightJustified(2, '0');
}

QByteArray contentTypeFor(const QString& fileName)
{
    // Only the last extension counts, in either case: "fattura.xml.P7M" is sent as
    // application/pkcs7-mime.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf") return "application/pdf";
    if (suffix == u"xml") return "application/xml";
    if (suffix == u"p7m") return "application/pkcs7-mime";
    if (suffix == u"txt") return "text/plain";
    if (suffix == u"csv") return "text/csv";
    if (suffix == u"xls") return "application/vnd.ms-excel";
    if (suffix == u"xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == u"png") return "image/png";
    if (suffix == u"jpg" || suffix == u"jpeg") return "image/jpeg";
    if (suffix == u"zip") return "application/zip";
    return "application/octet-stream";
}

// Expects addresses that passed admit(), as they go into the headers unencoded, and an id without
// angle brackets, which are added here.
QByteArray build(const MailMessage& message, const QString& attachmentName, const QByteArray& attachment,
                 const QDateTime& when, const QByteArray& messageId, const QByteArray& boundary)
{
    QByteArray out;
    out += "From: " + message.sender.toLatin1() + "\r\n";
    out += "To: " + message.recipient.toLatin1() + "\r\n";
    out += "Subject: " + encodeHeaderText(message.subject) + "\r\n";
    out += "Date: " + dateHeader(when) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    // The part begins with its own headers, so it serves in both layouts: directly after the main
    // headers it completes them, and after a boundary line it is the first part.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
        + base64Lines((message.keepLineBreaks ? message.body : withCrLf(message.body)).toUtf8());
    if (attachmentName.isEmpty())
        return out + textPart;

    // The boundary contains "=", which is only allowed inside quotes.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + contentTypeFor(attachmentName) + "; " + mimeParameter("name", attachmentName) + "\r\n";
    out += "Content-Disposition: attachment; " + mimeParameter("filename", attachmentName) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(attachment);
    // The two trailing hyphens mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace MailFormat
