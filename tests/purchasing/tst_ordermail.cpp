// The order file's records byte for byte, and the order mailed to a loopback
// SMTP server with STARTTLS: subject, body, attachment, then the order
// marked sent; a refused login or an order without lines marks nothing.

#include "orderfixture.h"
#include "purchasing/ordermail.h"
#include "net/curlsmtpclient.h"
#include "../net/scriptserver.h"
#include "workstations.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {
// Checks the fixed-width order record first as a pure function, then as the attachment of a mail
// sent through a local SMTP server. initTestCase makes a certificate and starts the server once;
// the server leaves a JSON file per message in the mail directory, which init empties and arrived
// reads. The tests that need a database call apri themselves, because the record and subject tests
// need none. Sending is judged from three sides: the result of inviaOrdine, the messages that
// arrived, and the stampato flag of order 7.
const QString kUser = u"ordini@libreria.test"_s;
const QString kPassword = u"segreta"_s;
const QString kDesk = u"ufficio.ordini@distributore.test"_s;
} // namespace

class TestOrderMail : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // Holds the mail directory, the certificate with its key and the order files. It is declared
    // before server_, so it is destroyed after it.
    QTemporaryDir work_;
    ScriptServer server_{u"server SMTP con STARTTLS di prova (python3-aiosmtpd)"_s};
    // An empty skip_ means that the server is running. The reason is kept here instead of being
    // raised in initTestCase, where a skip would also drop the tests that need no server.
    QString skip_, cert_;

    // Reads the received messages in file name order. The tests take the size of this list as the
    // number of mails delivered.
    QList<QJsonObject> arrived()
    {
        QDir dir(work_.filePath(u"mail"_s));
        QList<QJsonObject> out;
        for (const QString& name : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out.append(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }
    // Settings for the local server. The password can be replaced to provoke a refused login; the
    // user name is also the sender that mailedThenMarked expects.
    PostaOrdini posta(const QString& password = kPassword)
    {
        return {u"127.0.0.1:"_s + QString::number(server_.port()), kUser, password, kDesk};
    }
    // Null and empty both read as not sent. The query is fixed on order 7, so the mailing tests
    // have to use that number.
    QString stampato() { return value(u"SELECT COALESCE(stampato, '') FROM testao WHERE numero = 7"_s).toString(); }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QVERIFY(QDir(work_.path()).mkpath(u"mail"_s));
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        cert_ = work_.filePath(u"cert.pem"_s);
        const QString key = work_.filePath(u"key.pem"_s);
        QProcess p;
        if (!openssl.isEmpty())
            p.start(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, key,
                              u"-out"_s, cert_, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                              u"subjectAltName=IP:127.0.0.1"_s});
        // The order of the conditions matters: without openssl the process was never started and
        // must not be waited for. The server starts only once the certificate exists.
        if (openssl.isEmpty() || !p.waitForFinished(30000) || p.exitCode() != 0)
            skip_ = u"openssl non disponibile per il certificato di prova"_s;
        else if (!server_.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work_.filePath(u"mail"_s), kUser, kPassword, cert_, key}))
            skip_ = server_.skipReason();
    }
    void cleanupTestCase() { server_.stop(); }
    void init()
    {
        // Mails from an earlier slot would otherwise be counted by arrived.
        QDir dir(work_.filePath(u"mail"_s));
        for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
    }
    void cleanup() { inst_.reset(); }

    // The fields are year 4, number 5, code 15, copies 5 and description 50, closed by CR LF: 4 +
    // 5 + 15 + 5 + 50 + 2 = 81 bytes. Numbers are filled with zeros on the left, texts with blanks
    // on the right. The expected values are split into one literal per field to keep the widths
    // readable.
    void records_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("copie");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("13-character code") << 7 << u"9788804668237"_s << 3 << u"DIECI CARA"_s
                                           << QByteArray("2024" "00007" "9788804668237  " "00003" "DIECI CARA"
                                                         + QByteArray(40, ' ') + "\r\n");
        // The 17-character code loses its last two characters and the description is cut from 60
        // to 50, so the fields after them keep their places.
        QTest::newRow("code and description cut")
            << 12 << u"1234567890ABCDEFG"_s << 120 << QString(60, u'X')
            << QByteArray("2024" "00012" "1234567890ABCDE" "00120" + QByteArray(50, 'X') + "\r\n");
        // The number is the exception: it is not cut, so six digits make the record one byte
        // longer, 82 in all.
        QTest::newRow("six-digit number") << 123456 << u"A1"_s << 1 << u"LIBRO"_s
                                          << QByteArray("2024" "123456" "A1" + QByteArray(13, ' ') + "00001" "LIBRO"
                                                        + QByteArray(45, ' ') + "\r\n");
        // É is the single byte C9 and € the single byte 80, as in Windows-1252. The 8 characters
        // therefore take 8 bytes and need 42 blanks; UTF-8 would take more bytes and shift the
        // padding.
        QTest::newRow("single-byte accents") << 7 << u"A1"_s << 2 << u"PERCHÉ €"_s
                                             << QByteArray("2024" "00007" "A1" + QByteArray(13, ' ') + "00002"
                                                           "PERCH\xC9 \x80" + QByteArray(42, ' ') + "\r\n");
        // A stored text holding a line end never ends the record inside its field.
        QTest::newRow("control characters in the description")
            << 7 << u"A1"_s << 1 << u"PRIMA\r\nSECONDA\tTERZA\x1b"_s
            << QByteArray("2024" "00007" "A1" + QByteArray(13, ' ') + "00001" "PRIMA  SECONDA TERZA" + QByteArray(30, ' ')
                          + "\r\n");
    }
    void records()
    {
        QFETCH(int, numero);
        QFETCH(QString, codice);
        QFETCH(int, copie);
        QFETCH(QString, descrizione);
        QFETCH(QByteArray, record);
        // In the control character row CR and LF each become a blank, which gives the two blanks
        // between the words, and the tab becomes one. The visible text is 20 characters long, so
        // 30 blanks fill the field.
        QCOMPARE(recordOrdine(2024, numero, codice, copie, descrizione), record);
    }

    void subjectField()
    {
        // The 17-character name is not padded to its field: the subject ends with the name.
        QCOMPARE(oggettoOrdine(QDate(2026, 6, 15), u"LIBRERIA DI PROVA"_s),
                 u"Ordine inviato il 15/06/2026 LIBRERIA DI PROVA"_s);
        // The name's field is 30 characters.
        QCOMPARE(oggettoOrdine(QDate(2026, 6, 15), u"LIBRERIA UNIVERSITARIA DI BOLOGNA"_s),
                 u"Ordine inviato il 15/06/2026 LIBRERIA UNIVERSITARIA DI BOLO"_s);
    }

    // Two workstations mailing one order at once: each mails it from its own
    // file and the order carries the one flag both set.
    void mailedAtTwoWorkstations()
    {
        // apri has to come first, since the engine check below reads inst_.
        if (const QString s = apri(); !s.isEmpty()) QSKIP(qPrintable(s));
        if (!skip_.isEmpty()) QSKIP(qPrintable(skip_));
        if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
        scriviOrdine(db(), 7, {{u"9788804668237"_s, 3}});
        // Each call writes only the element of its own index, so the two do not touch the same
        // result.
        EsitoInvioOrdine got[2];
        // The statement locks the header row of order 7, the row that carries the flag both calls
        // want to set. Each call receives a connection of its own.
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM testao WHERE numero = 7 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           CurlSmtpClient client;
                                           client.setCaFile(cert_);
                                           got[which] = inviaOrdine(own, client, posta(), ordine(7),
                                                                    work_.filePath(u"kv%1/ordineKV.txt"_s.arg(which)), kOggi,
                                                                    u"LIBRERIA DI PROVA"_s);
                                       });
        // Checked before the results, because a call that failed may have left its element of got
        // unset.
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        for (const EsitoInvioOrdine& e : got) QVERIFY2(e.inviato, qPrintable(e.stato));
        QCOMPARE(stampato(), u"S"_s);
        // Both mails go out even though there is only one flag: the flag does not keep the second
        // workstation from sending.
        QCOMPARE(arrived().size(), 2);
    }

    void mailedThenMarked()
    {
        if (const QString s = apri(); !s.isEmpty()) QSKIP(qPrintable(s));
        if (!skip_.isEmpty()) QSKIP(qPrintable(skip_));
        scriviOrdine(db(), 7, {{u"9788804668237"_s, 3}, {u"9788806219352"_s, 2}});
        // The kv directory is not created by the test, so inviaOrdine has to make it before
        // writing.
        const QString path = work_.filePath(u"kv/ordineKV.txt"_s);
        CurlSmtpClient client;
        client.setCaFile(cert_);
        const EsitoInvioOrdine e = inviaOrdine(db(), client, posta(), ordine(7), path, kOggi, u"LIBRERIA DI PROVA"_s);
        QVERIFY2(e.inviato, qPrintable(e.stato));
        QCOMPARE(e.stato, kInviatoOk);
        QCOMPARE(stampato(), u"S"_s);
        // The file is the plain joining of the records in line order, with no heading and nothing
        // between them. The year is the order's, and TITOLO is the description of the seeded
        // lines.
        const QByteArray expected = recordOrdine(2026, 7, u"9788804668237"_s, 3, u"TITOLO"_s)
            + recordOrdine(2026, 7, u"9788806219352"_s, 2, u"TITOLO"_s);
        QFile file(path);
        // The order file is still there after a successful sending.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
        const QList<QJsonObject> mails = arrived();
        // Must stay ahead of first(), which may not be called on an empty list.
        QCOMPARE(mails.size(), 1);
        const QJsonObject& m = mails.first();
        QVERIFY(m.value(u"tls"_s).toBool());
        QCOMPARE(m.value(u"mail_from"_s).toString(), kUser);
        QCOMPARE(m.value(u"rcpt_tos"_s).toArray().first().toString(), kDesk);
        QCOMPARE(m.value(u"subject"_s).toString(), oggettoOrdine(kOggi, u"LIBRERIA DI PROVA"_s));
        // Trimmed because the mail format may add a line end after the body.
        QCOMPARE(m.value(u"body"_s).toString().trimmed(), kCorpoOrdine);
        const QJsonObject att = m.value(u"attachments"_s).toArray().first().toObject();
        QCOMPARE(att.value(u"filename"_s).toString(), u"ordineKV.txt"_s);
        // The bytes come back as base64 because JSON cannot carry them raw. Comparing with the
        // same expected records shows that the line ends survived the mailing too.
        QCOMPARE(QByteArray::fromBase64(att.value(u"data"_s).toString().toLatin1()), expected);
    }

    void refusedLoginMarksNothing()
    {
        if (const QString s = apri(); !s.isEmpty()) QSKIP(qPrintable(s));
        if (!skip_.isEmpty()) QSKIP(qPrintable(skip_));
        scriviOrdine(db(), 7, {{u"9788804668237"_s, 3}});
        CurlSmtpClient client;
        client.setCaFile(cert_);
        // The certificate is accepted as in the successful case, so the wrong password is the only
        // thing that can be refused.
        const EsitoInvioOrdine e = inviaOrdine(db(), client, posta(u"sbagliata"_s), ordine(7),
                                               work_.filePath(u"kv/ordineKV.txt"_s), kOggi, u"LIBRERIA"_s);
        QVERIFY(!e.inviato);
        // The status text joins the number of the error and the client's own message, so client
        // must still hold that message after the call returns.
        QCOMPARE(e.stato, u"Error "_s + QString::number(int(SmtpClient::Error::LoginFailed)) + u". "_s
                              + client.errorString());
        QVERIFY(!client.errorString().isEmpty());
        QCOMPARE(stampato(), QString());
        QVERIFY(arrived().isEmpty());
    }

    // There is no check of skip_ here: both calls must stop before any connection, so neither the
    // server nor a CA file is needed.
    void noLinesOrNoDeskSendsNothing()
    {
        if (const QString s = apri(); !s.isEmpty()) QSKIP(qPrintable(s));
        scriviOrdine(db(), 7, {});
        const QString path = work_.filePath(u"vuoto/ordineKV.txt"_s);
        CurlSmtpClient client;
        EsitoInvioOrdine e = inviaOrdine(db(), client, posta(), ordine(7), path, kOggi, u"LIBRERIA"_s);
        QVERIFY(e.nessunaRiga);
        QVERIFY(e.stato.isEmpty());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(stampato(), QString());
        // Lines, but no order desk set: nothing goes.
        run(db(), u"DELETE FROM testao"_s);
        // The old header was deleted just above so that order 7 can be written again, this time
        // with a line.
        scriviOrdine(db(), 7, {{u"9788804668237"_s, 3}});
        PostaOrdini p = posta();
        // An address of blanks only counts as not set.
        p.indirizzo_ordini = u"  "_s;
        e = inviaOrdine(db(), client, p, ordine(7), path, kOggi, u"LIBRERIA"_s);
        QVERIFY(e.daImpostare);
        // Both calls use the same path, so the file must still be missing after the second one:
        // the address is checked before anything is written.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(stampato(), QString());
        // Covers both calls, since the mail directory was last emptied before this slot began.
        QVERIFY(arrived().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrderMail)
#include "tst_ordermail.moc"
