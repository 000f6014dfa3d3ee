// The mail client against a real server on 127.0.0.1 (aiosmtpd, read back by
// Python's own email package, so the message is checked by another
// implementation than ours), and the in-memory client on the same failures,
// so the windows' tests that use it see what the real one does.

#include "net/curlsmtpclient.h"
#include "net/memorysmtpclient.h"
#include "scriptserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// The servers are started with this login and setUp() gives it to the clients. It holds the same
// text as kSender but is a constant of its own: failures() changes the login while the sender
// stays as it is.
const QString kUser = QStringLiteral("libreria@morvella.it");
// Characters that would break a URL or a command line if the password
// travelled in one.
const QString kPassword = QStringLiteral("Pa:ss@w/rd è#1");
// The password the test server repeats in its refusal (it speaks ASCII only).
const QString kEchoed = QStringLiteral("Segreta-2025");
const QString kSender = QStringLiteral("libreria@morvella.it");
const QString kRecipient = QStringLiteral("novita@catalogo.it");
// Accents force this subject into encoded words, and its length into more than one, so the tests
// that send it also exercise splitting and joining.
const QString kSubject = QStringLiteral("Edizioni Morvella - Novità - Perché il mare è blu? Storie d'acqua e città");
// Values of the "backend" column in failures_data(). failures() picks the client by comparing with
// kReal, and the same text opens the row names.
const QString kReal = QStringLiteral("aiosmtpd");
const QString kMemory = QStringLiteral("memoria");

// A Qt message handler is a plain function without a context pointer, so what it collects has to
// live at file level. passwordNeverShown() empties the list before it installs the handler.
QStringList loggedMessages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    loggedMessages.append(text);
}

// The result is 70021 bytes: 10 of heading, 70000 generated and 11 of ending. The ending holds a
// dot alone on its line, which is the end mark of a message in SMTP and must not act as one here.
QByteArray pdfLikeBytes()
{
    // Every byte value and line ends of both kinds: a text-mode transfer or
    // an encoding slip would change them.
    QByteArray data("%PDF-1.4\r\n");
    // 37 is odd, so i * 37 % 256 runs through the 256 values before repeating: i = 1 gives 37, i =
    // 7 gives 259 % 256 = 3. Multiples of 251 become a bare line feed instead; they fall on
    // different values from one run to the next, so no value is lost.
    for (int i = 0; i < 70000; ++i)
        data.append(i % 251 == 0 ? '\n' : char(i * 37 % 256));
    return data + "\r\n.\r\n%%EOF\n";
}

// Seconds are plenty for a server on the same machine. The total stays above connect and response
// together, so a slow step is reported by its own limit first.
SmtpTimeouts quickTimeouts()
{
    SmtpTimeouts t;
    t.connect = std::chrono::seconds(5);
    t.response = std::chrono::seconds(5);
    t.total = std::chrono::seconds(30);
    return t;
}

// Decodes a header of RFC 2047 words back to text, word by word, each word
// having to hold whole UTF-8 characters.
std::optional<QString> decodeWords(const QByteArray& header)
{
    QString out;
    // A folded header has one word per line. Splitting at the line feed leaves the carriage return
    // and the folding blank on the pieces, and trimmed() takes them off.
    for (QByteArray word : header.split('\n')) {
        word = word.trimmed();
        if (!word.startsWith("=?UTF-8?B?") || !word.endsWith("?="))
            return std::nullopt;
        // The prefix is 10 characters and the suffix 2, hence size - 12. "=?UTF-8?B?w6g=?=" has 16
        // characters, so mid(10, 4) gives "w6g=", the bytes C3 A8, which are "è".
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        const QString text = QString::fromUtf8(bytes);
        // A character cut between two words leaves a broken sequence in each. fromUtf8() turns it
        // into U+FFFD, whose own bytes differ from those read, so the comparison fails. A text
        // that really contains U+FFFD is refused too.
        if (text.toUtf8() != bytes || text.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        // Words are joined with nothing between them, because the white space between neighbouring
        // encoded words is not part of the text.
        out += text;
    }
    return out;
}

} // namespace

// Lets addColumn() and QFETCH carry these enums as column types. The macro has to stand at global
// scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(SmtpClient::Error)
Q_DECLARE_METATYPE(SmtpRoute::Security)

class TestSmtp : public QObject {
    Q_OBJECT
private slots:
    // QTest runs the private slots by name: this one once before the tests, cleanupTestCase() once
    // after them, and a slot ending in _data ahead of its test to supply the rows.
    void initTestCase();
    void cleanupTestCase();
    // Runs before each data row, not just before each test function, so a row never sees the mail
    // of the one before.
    void init();

    void route_data();
    void route();
    void headerText_data();
    void headerText();
    void dateHeader();
    void messageShape();

    void delivered_data();
    void delivered();
    void failures_data();
    void failures();
    void memoryRecords();
    void serverSilent();
    void protectedConnection_data();
    void protectedConnection();
    void passwordNeverShown();

private:
    // The helpers are kept out of the slots section, otherwise QTest would take those without
    // arguments for tests.
    QList<QJsonObject> arrived(const QString& folder) const;
    QString writeFile(const QString& name, const QByteArray& data);
    void setUp(SmtpClient& client, int port) const;
    // A certificate for 127.0.0.1 made with openssl; false when there is none.
    bool makeCertificate(QString& cert, QString& key);

    // Declared before the two servers and therefore destroyed after them: the folder they were
    // given still exists while they go away.
    QTemporaryDir work_;
    ScriptServer server_{QStringLiteral("server SMTP di prova (python3-aiosmtpd)")};
    ScriptServer tlsServer_{QStringLiteral("server SMTP con STARTTLS di prova (python3-aiosmtpd)")};
    // Empty when the STARTTLS server is running; otherwise the reason protectedConnection() gives
    // for skipping.
    QString tlsSkip_;
    // Used on both sides: the TLS server is started with it, and the client gets it as its list of
    // authorities in the rows where the certificate is trusted.
    QString certFile_;
};

void TestSmtp::initTestCase()
{
    QVERIFY(work_.isValid());
    // The folders are made before the servers that receive their paths. Each server has its own,
    // so mail sent in clear cannot be counted as mail sent over TLS.
    for (const char* folder : {"mail", "tlsmail"})
        QVERIFY(QDir(work_.path()).mkpath(QString::fromLatin1(folder)));
    // The result is not looked at here: a test that needs this server asks for its port and skips
    // when that is 0, while the tests without a server still run.
    server_.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work_.filePath(QStringLiteral("mail")), kUser, kPassword});
    QString key;
    // The TLS server is started only once there is a certificate. Either failure leaves a text in
    // tlsSkip_ and does not fail the run.
    if (!makeCertificate(certFile_, key))
        tlsSkip_ = QStringLiteral("openssl non disponibile per il certificato di prova");
    else if (!tlsServer_.start(QStringLiteral(SMTP_SERVER_SCRIPT),
                               {work_.filePath(QStringLiteral("tlsmail")), kUser, kPassword, certFile_, key}))
        tlsSkip_ = tlsServer_.skipReason();
}

void TestSmtp::cleanupTestCase()
{
    server_.stop();
    tlsServer_.stop();
}

void TestSmtp::init()
{
    // Empties the two mail folders, so that arrived() counts just what the current row delivered.
    // Files made by writeFile() lie one level up and stay until a file of the same name replaces
    // them.
    for (const char* folder : {"mail", "tlsmail"}) {
        QDir dir(work_.filePath(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
}

bool TestSmtp::makeCertificate(QString& cert, QString& key)
{
    return makeTestCertificate(work_.path(), cert, key);
}

// Reads back the messages a server stored, one JSON object per file, ordered by the number in the
// file name.
QList<QJsonObject> TestSmtp::arrived(const QString& folder) const
{
    QDir dir(work_.filePath(folder));
    QList<QJsonObject> out;
    QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Sorted as numbers, since by name "10.json" would come before "2.json". The part before the
    // first dot is what counts; a name that is not a number sorts as 0.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
    });
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        // A file that cannot be opened is left out and a broken one gives an empty object, so the
        // caller's check on the count or on a value fails.
        if (f.open(QIODevice::ReadOnly))
            out.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

// Replaces a file of the same name and returns its full path. The file is closed on return, so the
// data is on disk before a client reads it. Empty data still makes a file, which the "empty file"
// and untrusted certificate rows need.
QString TestSmtp::writeFile(const QString& name, const QByteArray& data)
{
    const QString path = work_.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return path;
}

// Gives the client a state that works on the plain server: right login, both protection switches
// off. Call it first and change single settings afterwards, because it overwrites them; failures()
// calls it a second time to undo a row's settings.
void TestSmtp::setUp(SmtpClient& client, int port) const
{
    client.setServer(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.setSsl(false);
    client.setTls(false);
    client.setUser(kUser);
    client.setPassword(kPassword);
}

// ---- Settings and message text -------------------------------------------------------

void TestSmtp::route_data()
{
    using S = SmtpRoute::Security;
    // The first four columns are what the operator sets, the others what route() must make of
    // them. Port 465 means implicit TLS whatever the switches say; on another port either switch
    // demands STARTTLS, and with both off it is used when offered.
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("routePort");
    QTest::addColumn<S>("security");

    const QString h = QStringLiteral("smtp.morvella.it");
    QTest::newRow("both off: STARTTLS when offered") << h << 25 << false << false << true << h << 25 << S::Opportunistic;
    QTest::newRow("ssl on, port 25: STARTTLS required") << h << 25 << true << false << true << h << 25 << S::StartTls;
    QTest::newRow("second switch on: STARTTLS required") << h << 25 << false << true << true << h << 25 << S::StartTls;
    QTest::newRow("ssl on, port 465: implicit TLS") << h << 465 << true << false << true << h << 465 << S::Implicit;
    QTest::newRow("465 with both off still TLS") << h << 465 << false << false << true << h << 465 << S::Implicit;
    // A port written in the server text replaces the setting before the protection is chosen: 587
    // here gives STARTTLS, while ":465" in the next row gives implicit TLS although the setting
    // says 25.
    QTest::newRow("host:port wins over the port") << h + QStringLiteral(":587") << 25 << true << true << true << h << 587
                                                  << S::StartTls;
    QTest::newRow("host:465 wins over 25") << h + QStringLiteral(":465") << 25 << true << false << true << h << 465
                                           << S::Implicit;
    QTest::newRow("blanks around") << QStringLiteral("  smtp.morvella.it  ") << 25 << false << false << true << h << 25
                                   << S::Opportunistic;
    // The brackets separate the address from the port and are not part of the host. Without them,
    // as in the next row, the colons of "::1" belong to the address and the port setting applies.
    QTest::newRow("IPv6 with port") << QStringLiteral("[::1]:2525") << 25 << false << false << true
                                    << QStringLiteral("::1") << 2525 << S::Opportunistic;
    QTest::newRow("IPv6 without port") << QStringLiteral("::1") << 25 << false << false << true << QStringLiteral("::1")
                                       << 25 << S::Opportunistic;
    // A port must be a number from 1 to 65535, which rules out text, 0, 70000 and -25. The others
    // fail on the host: blank, with a blank or a slash inside, with a bracket left open or
    // followed by something other than a port.
    for (const char* bad : {"", "   ", "smtp.morvella.it:posta", "smtp.morvella.it:0", "smtp.morvella.it:70000",
                            "smtp.morvella.it:-25", "smtp morvella.it", "smtp.morvella.it/x", "[::1", "[::1]x"}) {
        // Host, port and security are fillers in the refused rows: route() returns before it
        // fetches them.
        QTest::addRow("refused: \"%s\"", bad) << QString::fromLatin1(bad) << 25 << false << false << false << QString()
                                              << 0 << S::Opportunistic;
    }
    QTest::newRow("refused: line break") << QStringLiteral("smtp.morvella.it\r\nRCPT") << 25 << false << false << false
                                         << QString() << 0 << S::Opportunistic;
    // With no port in the server text and 0 in the setting there is nothing left to connect to,
    // and no default is put in its place.
    QTest::newRow("refused: port 0 unset") << h << 0 << false << false << false << QString() << 0 << S::Opportunistic;
}

void TestSmtp::route()
{
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(bool, ssl);
    QFETCH(bool, tls);
    QFETCH(bool, valid);
    QString why;
    const std::optional<SmtpRoute> r = SmtpClient::route(server, port, ssl, tls, &why);
    QCOMPARE(r.has_value(), valid);
    if (!valid) {
        // A reason is required for a refusal, except for a blank server, where an empty one is
        // accepted.
        QVERIFY(!why.isEmpty() || server.trimmed().isEmpty());
        // The refusal reaches the operator through send(), before any connection.
        MemorySmtpClient client;
        client.setServer(server);
        client.setPort(port);
        QCOMPARE(client.send(kSender, kRecipient, QStringLiteral("x"), QStringLiteral("x"), QString()),
                 int(SmtpClient::Error::InvalidArgument));
        QVERIFY(client.errorString().startsWith(QStringLiteral("Dato non valido")));
        // A refused route must leave no trace among the sent messages either.
        QVERIFY(client.sent().isEmpty());
        return;
    }
    QFETCH(QString, host);
    QFETCH(int, routePort);
    QFETCH(SmtpRoute::Security, security);
    QCOMPARE(r->host, host);
    QCOMPARE(r->port, routePort);
    QCOMPARE(r->security, security);
}

void TestSmtp::headerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    // "plain" means the text comes back byte for byte, the double blank included.
    QTest::newRow("plain ASCII stays") << QStringLiteral("Documento nr. 12  Rossi Mario") << true;
    QTest::newRow("accents") << kSubject << false;
    QTest::newRow("euro and quotes") << QStringLiteral("Fattura «acconto» di 12,50 €") << false;
    // Each book is four bytes in UTF-8 and two QChars. A line of 76 characters has room for 64 of
    // base64, which is 48 bytes, so this text needs several words and the cut must not fall inside
    // a book.
    QTest::newRow("characters outside the basic plane") << QStringLiteral("Novità 📚📚📚📚📚📚📚📚📚📚📚📚📚📚📚") << false;
    // Pure ASCII, but a mail reader would decode it if it were sent as it is, so it has to be
    // encoded itself.
    QTest::newRow("looks like an encoded word") << QStringLiteral("=?UTF-8?B?abc?=") << false;
    // There is no blank where 260 characters could be folded, so the text goes out as encoded
    // words, at least six of them at 48 bytes each.
    QTest::newRow("long ASCII") << QString(260, u'x') << false;
}

void TestSmtp::headerText()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    const QByteArray encoded = MailFormat::encodeHeaderText(text);
    if (plain) {
        QCOMPARE(encoded, text.toLatin1());
        return;
    }
    // The limit is checked on each folded line without its leading blank; the header's name is not
    // part of the encoded text.
    for (const QByteArray& line : encoded.split('\n'))
        QVERIFY2(line.trimmed().size() <= 76, line.constData());
    QCOMPARE(decodeWords(encoded), std::optional<QString>(text));
}

void TestSmtp::dateHeader()
{
    // A fixed offset from UTC keeps the expected text the same whatever time zone the machine is
    // set to.
    const QDateTime winter(QDate(2025, 3, 14), QTime(18, 30, 5), QTimeZone(3600));
    QCOMPARE(MailFormat::dateHeader(winter), QByteArray("Fri, 14 Mar 2025 18:30:05 +0100"));
    // The offset is -12600 seconds, 3 hours and 30 minutes west. The sign must appear once, in
    // front of "0330", and the day keeps its leading zero.
    const QDateTime west(QDate(2024, 12, 1), QTime(7, 5, 9), QTimeZone(-(3 * 3600 + 1800)));
    QCOMPARE(MailFormat::dateHeader(west), QByteArray("Sun, 01 Dec 2024 07:05:09 -0330"));
}

void TestSmtp::messageShape()
{
    // A subject with a line break cannot add a header; every line ends in CR LF.
    MailMessage m{kSender, kRecipient, QStringLiteral("Prova\r\nBcc: altri@example.it"),
                  QStringLiteral("Gentile Cliente \n\rIn allegato\nla fattura"), QString()};
    const QDateTime when(QDate(2025, 3, 14), QTime(9, 0), QTimeZone(3600));
    // Date, identifier and boundary are passed in, so the output is predictable and can be
    // searched for exact text.
    const QByteArray data = MailFormat::build(m, QStringLiteral("Scheda Novità.pdf"), "x", when, "id@morvella.it", "BND");
    QVERIFY(!data.contains("\r\nBcc:"));
    // The two blanks are the carriage return and the line feed, each replaced by one.
    QVERIFY(data.contains("\r\nSubject: Prova  Bcc: altri@example.it\r\n"));
    // The counts agree only if each line feed has a carriage return before it.
    QCOMPARE(data.count('\n'), data.count("\r\n"));
    QVERIFY(data.contains("\r\nMessage-ID: <id@morvella.it>\r\n"));
    // The extended form of the parameter carries the character set and percent-encoded bytes: a
    // blank is %20 and "à" is the two bytes C3 A0.
    QVERIFY(data.contains("filename*=UTF-8''Scheda%20Novit%C3%A0.pdf"));
    QVERIFY(data.contains("Content-Type: application/pdf;"));
    // The first part with this ending is the text of the message. "base64" and two line ends make
    // 10 characters, so start is the first character of the encoded body.
    const qsizetype start = data.indexOf("base64\r\n\r\n") + 10;
    const QByteArray body = QByteArray::fromBase64(data.mid(start, data.indexOf("--BND", start) - start));
    // "\n\r" counts as one line break and so does a single "\n"; the blank before the first break
    // is kept.
    QCOMPARE(body, QByteArray("Gentile Cliente \r\nIn allegato\r\nla fattura"));
}

// ---- Against the server --------------------------------------------------------------

void TestSmtp::delivered_data()
{
    QTest::addColumn<QString>("attachmentName");
    QTest::addColumn<QByteArray>("attachment");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("bodyArrived");
    // The line with a lone dot would end the message early if it reached the server unprotected,
    // and the text after it would be missing from what arrives.
    const QString body = QStringLiteral("Gentile Cliente \n\rIn allegato le inviamo la scheda della novità.\n"
                                        ".\nUna riga con un punto solo, qui sopra: non chiude il messaggio.");
    // Line breaks arrive as CR LF, "\n\r" as a single one.
    const QString arrived = QStringLiteral("Gentile Cliente \r\nIn allegato le inviamo la scheda della novità.\r\n"
                                           ".\r\nUna riga con un punto solo, qui sopra: non chiude il messaggio.");
    QTest::newRow("PDF attached") << QStringLiteral("scheda_9788812341245.pdf") << pdfLikeBytes() << body << arrived;
    QTest::newRow("name with accents") << QStringLiteral("Novità più.pdf") << QByteArray("%PDF-1.4\n%%EOF\n") << body
                                       << arrived;
    // An empty file must still arrive as an attachment with its name and no bytes, unlike the next
    // row, which has no attachment at all.
    QTest::newRow("empty file") << QStringLiteral("vuoto.txt") << QByteArray() << body << arrived;
    QTest::newRow("no attachment") << QString() << QByteArray() << QStringLiteral("Questo è un messaggio")
                                   << QStringLiteral("Questo è un messaggio");
}

void TestSmtp::delivered()
{
    if (!server_.port())
        QSKIP(qPrintable(server_.skipReason()));
    QFETCH(QString, attachmentName);
    QFETCH(QByteArray, attachment);
    QFETCH(QString, body);
    QFETCH(QString, bodyArrived);
    const QString path = attachmentName.isEmpty() ? QString() : writeFile(attachmentName, attachment);

    CurlSmtpClient client(quickTimeouts());
    setUp(client, server_.port());
    // Settings come from fixed-width fields with trailing blanks.
    QCOMPARE(client.send(kSender + QStringLiteral("   "), kRecipient + u' ', kSubject, body, path), 0);
    QCOMPARE(client.errorNumber(), 0);
    QCOMPARE(client.errorString(), QString());

    // The folder is read at once, without waiting or retrying, so the server must have stored the
    // message by the time send() returns.
    const QList<QJsonObject> mail = arrived(QStringLiteral("mail"));
    QCOMPARE(mail.size(), 1);
    const QJsonObject m = mail.first();
    // mail_from and rcpt_tos come from the SMTP dialogue, "from" and "to" further down from the
    // message headers. Both must have lost the trailing blanks given to send().
    QCOMPARE(m.value(u"mail_from").toString(), kSender);
    QCOMPARE(m.value(u"rcpt_tos").toArray(), QJsonArray{kRecipient});
    QCOMPARE(m.value(u"login").toString(), kUser);
    QCOMPARE(m.value(u"tls").toBool(), false);
    QCOMPARE(m.value(u"from").toString(), kSender);
    QCOMPARE(m.value(u"to").toString(), kRecipient);
    QCOMPARE(m.value(u"subject").toString(), kSubject);
    QVERIFY(m.value(u"date_ok").toBool());
    // The part after the at sign is the sender's domain.
    QVERIFY(m.value(u"message_id").toString().endsWith(QStringLiteral("@morvella.it>")));
    QCOMPARE(m.value(u"mime_version").toString(), QStringLiteral("1.0"));
    QCOMPARE(m.value(u"charset").toString(), QStringLiteral("utf-8"));
    QCOMPARE(m.value(u"body").toString(), bodyArrived);
    // Counts what Python's parser found malformed in the message; a structure that is merely
    // tolerated would show up here.
    QCOMPARE(m.value(u"defects").toInt(), 0);
    const QJsonArray files = m.value(u"attachments").toArray();
    if (attachmentName.isEmpty()) {
        QVERIFY(files.isEmpty());
        return;
    }
    QCOMPARE(files.size(), 1);
    const QJsonObject file = files.first().toObject();
    QCOMPARE(file.value(u"filename").toString(), attachmentName);
    // The expected type comes from the same function the client has at hand, so this checks that
    // it reaches the recipient, not which type belongs to which extension.
    QCOMPARE(file.value(u"content_type").toString(),
             QString::fromLatin1(MailFormat::contentTypeFor(attachmentName)));
    QCOMPARE(QByteArray::fromBase64(file.value(u"data").toString().toLatin1()), attachment);
}

void TestSmtp::failures_data()
{
    using E = SmtpClient::Error;
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("attachment");   // "" none, "missing", "folder"
    QTest::addColumn<E>("error");
    QTest::addColumn<QStringList>("textHas");

    const QString user = kUser;
    const QString right = kPassword;
    const QString wrong = QStringLiteral("sbagliata-Segreta");
    // The rows in this loop run once per client and expect the same error and words from both. A
    // change in what one client reports needs the same change in the other.
    for (const QString& b : {kReal, kMemory}) {
        const QByteArray name = b.toLatin1();
        // n points into name, which has to live until the last addRow() of the round.
        const char* n = name.constData();
        QTest::addRow("%s: wrong password", n) << b << user << wrong << kRecipient << false << false << false << QString()
                                               << E::LoginFailed << QStringList{user, QStringLiteral("password errati")};
        QTest::addRow("%s: server down", n) << b << user << right << kRecipient << false << false << true << QString()
                                            << E::HostUnreachable << QStringList{QStringLiteral("non raggiungibile")};
        QTest::addRow("%s: SSL switch on, plain server", n)
            << b << user << right << kRecipient << true << false << false << QString() << E::TlsUnavailable
            << QStringList{QStringLiteral("connessione protetta")};
        QTest::addRow("%s: second switch on, plain server", n)
            << b << user << right << kRecipient << false << true << false << QString() << E::TlsUnavailable
            << QStringList{QStringLiteral("connessione protetta")};
        QTest::addRow("%s: missing attachment", n) << b << user << right << kRecipient << false << false << false
                                                   << QStringLiteral("missing") << E::AttachmentMissing
                                                   << QStringList{QStringLiteral("manca.pdf"), QStringLiteral("non inviato")};
        // Two causes at once: the attachment is checked before connecting, so its error wins over
        // the unreachable server.
        QTest::addRow("%s: missing attachment, server down", n)
            << b << user << right << kRecipient << false << false << true << QStringLiteral("missing")
            << E::AttachmentMissing << QStringList{QStringLiteral("manca.pdf")};
        // The path exists, so it is not reported as missing, but it cannot be read as a file.
        QTest::addRow("%s: attachment is a folder", n) << b << user << right << kRecipient << false << false << false
                                                       << QStringLiteral("folder") << E::AttachmentUnreadable
                                                       << QStringList{QStringLiteral("Impossibile leggere")};
        QTest::addRow("%s: empty recipient", n) << b << user << right << QStringLiteral("  ") << false << false << false
                                                << QString() << E::InvalidArgument
                                                << QStringList{QStringLiteral("destinatario")};
        // The recipient is a single address; a list is refused before anything is sent.
        QTest::addRow("%s: two recipients in one", n)
            << b << user << right << QStringLiteral("a@x.it, b@y.it") << false << false << false << QString()
            << E::InvalidArgument << QStringList{QStringLiteral("destinatario")};
    }
    // What only a real server says: its reply reaches the operator.
    QTest::newRow("aiosmtpd: recipient refused") << kReal << user << right << QStringLiteral("rifiuta@catalogo.it")
                                                 << false << false << false << QString() << E::Refused
                                                 << QStringList{QStringLiteral("550"), QStringLiteral("sconosciuto")};
    // With an empty user the client does not log in, and the server answers the sending itself
    // with 530. The error is therefore Refused and not LoginFailed.
    QTest::newRow("aiosmtpd: no login where one is required")
        << kReal << QString() << QString() << kRecipient << false << false << false << QString() << E::Refused
        << QStringList{QStringLiteral("530")};
    // The server's 535 reply contains the password; the operator must see the reply with asterisks
    // in that place.
    QTest::newRow("aiosmtpd: server repeats the password") << kReal << QStringLiteral("eco") << kEchoed << kRecipient
                                                           << false << false << false << QString() << E::LoginFailed
                                                           << QStringList{QStringLiteral("535"), QStringLiteral("********")};
}

void TestSmtp::failures()
{
    QFETCH(QString, backend);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, recipient);
    QFETCH(bool, ssl);
    QFETCH(bool, tls);
    QFETCH(bool, serverDown);
    QFETCH(QString, attachment);
    QFETCH(SmtpClient::Error, error);
    QFETCH(QStringList, textHas);

    std::unique_ptr<SmtpClient> client;
    // Enough for the in-memory client, which needs a valid port but opens no connection.
    int port = 25;
    if (backend == kReal) {
        if (!server_.port())
            QSKIP(qPrintable(server_.skipReason()));
        client = std::make_unique<CurlSmtpClient>(quickTimeouts());
        port = server_.port();
        if (serverDown) {
            // A port nothing listens on.
            QTcpServer probe;
            // Listening makes the system assign a free port. The probe closes at the end of this
            // block, so the number is left with nobody behind it.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
    } else {
        auto memory = std::make_unique<MemorySmtpClient>();
        // Same account and no TLS, like the plain server, so that the shared rows can expect the
        // same outcome.
        memory->setAccount(kUser, kPassword);
        memory->setOffersTls(false);
        memory->setReachable(!serverDown);
        client = std::move(memory);
    }
    // Defaults first, then the row's own values; in the other order setUp() would wipe them out.
    setUp(*client, port);
    client->setSsl(ssl);
    client->setTls(tls);
    client->setUser(user);
    client->setPassword(password);
    QString path;
    if (attachment == u"missing")
        path = work_.filePath(QStringLiteral("manca.pdf"));
    else if (attachment == u"folder")
        path = work_.path();

    const int result = client->send(kSender, recipient, kSubject, QStringLiteral("Testo"), path);
    QVERIFY2(result == int(error), qPrintable(client->errorString()));
    QCOMPARE(client->error(), error);
    const QString text = client->errorString();
    for (const QString& part : textHas)
        QVERIFY2(text.contains(part, Qt::CaseInsensitive), qPrintable(text));
    // An empty password has to be let through, because contains() is true for an empty string
    // whatever the text.
    QVERIFY2(password.isEmpty() || !text.contains(password), qPrintable(text));
    QVERIFY(arrived(QStringLiteral("mail")).isEmpty());
    if (auto* memory = dynamic_cast<MemorySmtpClient*>(client.get()))
        QVERIFY(memory->sent().isEmpty());

    // The same client sends once the cause is gone, and its text is cleared.
    if (backend == kReal && !serverDown && error != SmtpClient::Error::TlsUnavailable) {
        setUp(*client, port);
        QCOMPARE(client->send(kSender, kRecipient, kSubject, QStringLiteral("Testo"), QString()), 0);
        QCOMPARE(client->errorString(), QString());
        // Exactly one message: the second sending arrived and the failed one left nothing behind.
        QCOMPARE(arrived(QStringLiteral("mail")).size(), 1);
    }
}

void TestSmtp::memoryRecords()
{
    MemorySmtpClient client;
    client.setAccount(kUser, kPassword);
    setUp(client, 25);
    // The port in the text wins over the 25 from setUp(). With the SSL switch on and a port other
    // than 465, the recorded route must say 587 and StartTls.
    client.setServer(QStringLiteral("smtp.morvella.it:587"));
    client.setSsl(true);
    const QString path = writeFile(QStringLiteral("scheda_X.pdf"), "%PDF-1.4");
    QCOMPARE(client.send(kSender, kRecipient + u' ', kSubject, QStringLiteral("Testo"), path), 0);
    QCOMPARE(client.sent().size(), 1);
    // A reference into the client's list, used only before the next send() adds to it.
    const MemorySmtpClient::Sent& s = client.sent().first();
    QCOMPARE(s.route, (SmtpRoute{QStringLiteral("smtp.morvella.it"), 587, SmtpRoute::Security::StartTls}));
    QCOMPARE(s.user, kUser);
    QCOMPARE(s.message.recipient, kRecipient);
    QCOMPARE(s.message.subject, kSubject);
    QCOMPARE(s.attachmentName, QStringLiteral("scheda_X.pdf"));
    QCOMPARE(s.attachment, QByteArray("%PDF-1.4"));
    QVERIFY(s.data.contains("Subject: =?UTF-8?B?"));

    // A failure set for the next sending carries the server's words, once.
    client.failNext(SmtpClient::Error::Refused, QStringLiteral("552 5.3.4 Messaggio troppo grande"));
    // The empty body is not an error in itself: the same call succeeds two lines below.
    QCOMPARE(client.send(kSender, kRecipient, kSubject, QString(), path), int(SmtpClient::Error::Refused));
    QVERIFY(client.errorString().contains(QStringLiteral("552 5.3.4 Messaggio troppo grande")));
    QCOMPARE(client.send(kSender, kRecipient, kSubject, QString(), path), 0);
    // The first and the third sending; the failed one is not recorded.
    QCOMPARE(client.sent().size(), 2);
}

void TestSmtp::serverSilent()
{
    // A server that takes the connection and never greets: the client gives
    // up within its time-outs.
    QTcpServer silent;
    // No accept() is needed: the system completes the connection for a listening socket. The
    // client therefore gets past connecting and waits for a greeting. This needs no Python server
    // and runs without one.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    SmtpTimeouts t;
    t.connect = std::chrono::seconds(2);
    t.response = std::chrono::seconds(1);
    t.total = std::chrono::seconds(3);
    CurlSmtpClient client(t);
    setUp(client, silent.serverPort());
    QCOMPARE(client.send(kSender, kRecipient, kSubject, QStringLiteral("Testo"), QString()),
             int(SmtpClient::Error::Timeout));
    QVERIFY(client.errorString().contains(QStringLiteral("non ha risposto in tempo")));
}

void TestSmtp::protectedConnection_data()
{
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("result");
    QTest::newRow("both off: STARTTLS offered, taken") << false << true << 0;
    QTest::newRow("SSL switch on") << true << true << 0;
    QTest::newRow("certificate not trusted") << true << false << int(SmtpClient::Error::TlsFailed);
    // Encryption is optional with both switches off, but once the server offers it a bad
    // certificate stops the sending. Going on in clear would expose the login.
    QTest::newRow("not trusted, switches off: no fallback to plain") << false << false
                                                                      << int(SmtpClient::Error::TlsFailed);
}

void TestSmtp::protectedConnection()
{
    if (!tlsSkip_.isEmpty())
        QSKIP(qPrintable(tlsSkip_));
    QFETCH(bool, ssl);
    QFETCH(bool, trusted);
    QFETCH(int, result);
    CurlSmtpClient client(quickTimeouts());
    setUp(client, tlsServer_.port());
    // The other switch stays off from setUp(), so this one alone decides between required and
    // opportunistic STARTTLS.
    client.setSsl(ssl);
    // Only the test's own certificate is trusted, or an empty list.
    client.setCaFile(trusted ? certFile_ : writeFile(QStringLiteral("nessuna.pem"), QByteArray()));
    const QString path = writeFile(QStringLiteral("scheda.pdf"), pdfLikeBytes());
    QCOMPARE(client.send(kSender, kRecipient, kSubject, QStringLiteral("Testo"), path), result);
    const QList<QJsonObject> mail = arrived(QStringLiteral("tlsmail"));
    if (result != 0) {
        // A certificate that fails the check must stop the client before any message is handed
        // over.
        QVERIFY(mail.isEmpty());
        QVERIFY(client.errorString().contains(QStringLiteral("SSL/TLS")));
        return;
    }
    QCOMPARE(mail.size(), 1);
    // The server's own record that the message came over TLS. With both switches off, send()
    // returning 0 would not prove it.
    QCOMPARE(mail.first().value(u"tls").toBool(), true);
    QCOMPARE(mail.first().value(u"login").toString(), kUser);
    QCOMPARE(QByteArray::fromBase64(
                 mail.first().value(u"attachments").toArray().first().toObject().value(u"data").toString().toLatin1()),
             pdfLikeBytes());
}

void TestSmtp::passwordNeverShown()
{
    if (!server_.port())
        QSKIP(qPrintable(server_.skipReason()));
    // Whatever the library or the program print while logging in, on
    // success and on refusal, never holds the password.
    loggedMessages.clear();
    const QString errFile = work_.filePath(QStringLiteral("stderr.txt"));
    // The library can write straight to descriptor 2, past Qt's message handler, so both ways are
    // captured. The duplicate keeps the real stderr for putting it back.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before anything is redirected, as a failing QVERIFY leaves the function on the spot.
    QVERIFY(saved >= 0 && file >= 0);
    ::dup2(file, STDERR_FILENO);
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    QStringList texts;
    // An accepted login, one whose refusal repeats the password, and a user the server was not
    // started with.
    const QList<std::pair<QString, QString>> logins = {
        {kUser, kPassword}, {QStringLiteral("eco"), kEchoed}, {QStringLiteral("altro"), kPassword}};
    for (const auto& [user, password] : logins) {
        CurlSmtpClient client(quickTimeouts());
        setUp(client, server_.port());
        client.setUser(user);
        client.setPassword(password);
        // The result is not checked here; the texts are compared after the loop, when stderr is
        // back in place.
        client.send(kSender, kRecipient, kSubject, QStringLiteral("Testo"), QString());
        texts << client.errorString();
    }
    // Handler and stderr are restored before the next check. A QVERIFY failing earlier would
    // return with both still diverted, and the report of later tests would be lost.
    qInstallMessageHandler(previous);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    QFile written(errFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(written.readAll());
    for (const QString& seen : texts + loggedMessages + QStringList{printed}) {
        for (const QString& secret : {kPassword, kEchoed}) {
            QVERIFY2(!seen.contains(secret), qPrintable(seen));
            // Base64 is how SMTP logins carry a password, and it can be read back at once, so that
            // form counts as showing it too.
            QVERIFY2(!seen.contains(QString::fromLatin1(secret.toUtf8().toBase64())), qPrintable(seen));
        }
    }
    // These two prove that the checks above had something to look at: the first login was
    // accepted, and the second was refused with the server's reply passed on.
    QCOMPARE(texts.first(), QString());
    QVERIFY(texts.at(1).contains(QStringLiteral("535")));
}

// Runs on a QCoreApplication, so no display is needed. The class is declared in a source file,
// hence the include of the generated moc code below it.
QTEST_GUILESS_MAIN(TestSmtp)
#include "tst_smtp.moc"
