// The mail to the print centre through the real mail client, over STARTTLS
// to a loopback server (python3-aiosmtpd) with a test certificate: each file
// to each address, one message a file, the files byte for byte, one status
// line per send, a refused address said and the rest sent.

#include "../net/scriptserver.h"
#include "net/curlsmtpclient.h"
#include "printing/centrebodies.h"
#include "printing/pdfmail.h"
#include "session/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {
// The same pair goes to the server script as its login and to the client's settings, and kUtente
// is also the sender expected in each stored message.
const QString kUtente = u"libreria@prova.it"_s;
const QString kPassword = u"Segreta-1"_s;
} // namespace

// One server runs for the whole class. initTestCase leaves a reason in skip_ when it can't be set
// up, and the test skips on it.
class TestCentreMail : public QObject {
    Q_OBJECT
private:
    QTemporaryDir work_;
    ScriptServer tls_{u"server SMTP con STARTTLS di prova (python3-aiosmtpd)"_s};
    QString skip_, cert_;

    // Reads back the messages stored as JSON files in the mail folder, in number order, so that
    // the test can pair message i with file i.
    QList<QJsonObject> arrived() const
    {
        QDir dir(work_.filePath(u"mail"_s));
        QList<QJsonObject> out;
        QStringList names = dir.entryList({u"*.json"_s}, QDir::Files);
        // The names are compared by the number before the first point; as text, "10.json" would
        // come before "2.json".
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
        });
        for (const QString& n : names) {
            QFile f(dir.filePath(n));
            // A file that can't be opened is left out, which the count in the test then shows.
            if (f.open(QIODevice::ReadOnly)) out.append(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(work_.path()).mkpath(u"mail"_s));
        QString key;
        // The server needs the certificate and key, so it is started only once both have been
        // made.
        if (!makeTestCertificate(work_.path(), cert_, key))
            skip_ = u"openssl non disponibile per il certificato di prova"_s;
        else if (!tls_.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work_.filePath(u"mail"_s), kUtente, kPassword, cert_, key}))
            skip_ = tls_.skipReason();
    }
    void cleanupTestCase() { tls_.stop(); }

    void filesToEveryAddress()
    {
        if (!skip_.isEmpty()) QSKIP(qPrintable(skip_));
        CompanySettings s;
        s.server_posta = u"127.0.0.1:%1"_s.arg(tls_.port());
        s.utente_posta = kUtente;
        s.password_posta = kPassword;
        QStringList files;
        for (const QString& n : {u"ACMEF16122026_1005.pdf"_s, u"ACMED16122026_1005.pdf"_s, u"resoconto.xlsx"_s}) {
            QFile f(work_.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes = n.toUtf8();
            // Each file holds its own name and then all 256 byte values, so both a swapped
            // attachment and a text conversion would show.
            for (int i = 0; i < 256; ++i) bytes.append(char(i));
            f.write(bytes);
            files << f.fileName();
        }
        const QString oggetto = oggettoCentroStampa(QDate(2026, 12, 16), u"ACME"_s);
        CurlSmtpClient client;
        // The client must be given the test certificate as its authority, since the connection is
        // made over STARTTLS.
        client.setCaFile(cert_);
        QStringList righe;
        // email1 and email3; the second address refused by the server.
        inviaCentroStampa(client, s, {u"centro@stampa.it"_s, QString(), u"rifiuta@stampa.it"_s, QString()}, files,
                          oggetto, [&righe](const QString& t) { righe << t; });
        // Three files to two filled addresses make six lines; the two empty addresses add none.
        QCOMPARE(righe.size(), 6);
        for (int i = 0; i < 6; ++i) {
            // The lines go file by file, with the addresses in order inside each: index 2 is the
            // second file accepted, index 3 the same file refused with 550.
            if (i % 2 == 0) QCOMPARE(righe[i], kInviato);
            else QVERIFY2(righe[i].startsWith(u"Error 10. "_s) && righe[i].contains(u"550"_s), qPrintable(righe[i]));
        }
        const QList<QJsonObject> m = arrived();
        QCOMPARE(m.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(m[i].value(u"tls"_s).toBool());
            QCOMPARE(m[i].value(u"rcpt_tos"_s).toArray().first().toString(), u"centro@stampa.it"_s);
            QCOMPARE(m[i].value(u"mail_from"_s).toString(), kUtente);
            QCOMPARE(m[i].value(u"subject"_s).toString().trimmed(), oggetto.trimmed());
            QCOMPARE(m[i].value(u"body"_s).toString().trimmed(), kCorpoCentroStampa);
            const QJsonArray a = m[i].value(u"attachments"_s).toArray();
            QCOMPARE(a.size(), 1);
            QFile f(files[i]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The stored attachment is base64 text and is decoded before it is compared with the
            // file on disk.
            QCOMPARE(QByteArray::fromBase64(a.first().toObject().value(u"data"_s).toString().toLatin1()), f.readAll());
        }
    }
};

QTEST_MAIN(TestCentreMail)
#include "tst_centremail.moc"
