// The sales report for the catalogue service: which lines it reports and
// with which EAN, the file byte for byte, and its upload into "inbox" of a
// real FTP server on 127.0.0.1.

#include "golden.h"
#include "ftptestserver.h"
#include "net/curlftpclient.h"
#include "sales/dailyclosing.h"
#include "sales/slsrpt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QDate kDay(2026, 3, 16);
// A fixed moment, so that the file name (to the second) and the header record (to the minute) come
// out the same on every run.
const QDateTime kNow(kDay, QTime(18, 45, 30));
const QString kUser = u"libreria"_s;
// It contains a colon, the character that parts user and password when they are written together;
// the "sent" upload succeeds only if the server receives it whole.
const QString kPassword = u"Segreta:1"_s;

// An unreadable file gives an empty array, so callers check for that before they compare.
QByteArray fixture(const QString& relative)
{
    QFile f(fixturePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The report of the golden file: two titles reported, and a voucher, a used
// copy bought, a code with a wrong check digit and a short code counted only.
SlsrptReport sample(std::optional<SlsrptIdentity> identity)
{
    SlsrptReport r(kDay, kNow, std::move(identity));
    r.addLine(u"9788806301026"_s, 1);
    r.addLine(u"ABBUONO"_s, 1);
    r.addLine(u"200000000005  "_s, 2);
    // The same title with a negative quantity is not set off against the first line: its record
    // keeps quantity 1, and this line only raises the count of lines read.
    r.addLine(u"9788806301026"_s, -1);
    r.addLine(u"9788806301020"_s, 1);
    r.addLine(u"12345"_s, 1);
    return r;
}

} // namespace

class TestSlsrpt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ean_data();
    void ean();
    void fileName();
    void reportByteForByte();
    void withoutSettingsRow();
    void upload_data();
    void upload();
    void notSentWithoutSettings();

private:
    // Declared before the server, the directory is destroyed after it, so the server's folder
    // outlives the server.
    QTemporaryDir work_;
    FtpTestServer server_;
};

void TestSlsrpt::initTestCase()
{
    QVERIFY(work_.isValid());
    QVERIFY(QDir().mkpath(work_.filePath(u"server"_s)));
    // The start is not checked here: a server that did not come up has port 0, and upload skips
    // itself with the reason, while the other tests run without it.
    server_.start(QStringLiteral(FTP_SERVER_SCRIPT), work_.filePath(u"server"_s), kUser, kPassword,
                  work_.filePath(u"logins"_s));
}

void TestSlsrpt::ean_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("ean");   // empty: not reported
    QTest::newRow("valid EAN-13") << u"9788806301026"_s << u"9788806301026"_s;
    // The thirteenth digit is worked out with weights 1 and 3 in turn: 2 x 1 + 5 x 3 = 17, and 3
    // more reach 20, so 3 is appended.
    QTest::newRow("house code of 12 digits") << u"200000000005"_s << u"2000000000053"_s;
    QTest::newRow("blanks around") << u" 9788806301026  "_s << u"9788806301026"_s;
    // The weighted sum of the first twelve digits is 94, so only 6 is a right check digit; a wrong
    // one is refused, not corrected.
    QTest::newRow("wrong check digit") << u"9788806301020"_s << QString();
    QTest::newRow("10 characters") << u"8806301026"_s << QString();
    QTest::newRow("14 digits") << u"97888063010260"_s << QString();
    // The sixth character is a letter O in place of the zero, so the length is right and only the
    // content is wrong.
    QTest::newRow("letters") << u"97888O6301026"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestSlsrpt::ean()
{
    QFETCH(QString, code);
    QFETCH(QString, ean);
    QCOMPARE(eanReport(code).value_or(QString()), ean);
}

void TestSlsrpt::fileName()
{
    const QString name = SlsrptReport::fileName(kDay, kNow);
    QCOMPARE(name, u"slsrpt.std.20260316184530.001.txt"_s);
    QCOMPARE(name.size(), 33);
}

void TestSlsrpt::reportByteForByte()
{
    // The accented letter in the account makes the comparison cover the encoding of the file as
    // well.
    const SlsrptReport r = sample(SlsrptIdentity{u"libreria_è"_s, u"8012345678907"_s});
    QCOMPARE(r.linesRead(), 6);
    QCOMPARE(r.linesReported(), 2);
    const QString path = work_.filePath(r.fileName());
    QVERIFY(r.write(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray golden = fixture(u"sales/slsrpt.std.20260316184530.001.txt"_s);
    QVERIFY(!golden.isEmpty());
    QCOMPARE(f.readAll(), golden);
    // Rewritten whole, not appended to.
    QVERIFY(sample(SlsrptIdentity{u"libreria_è"_s, u"8012345678907"_s}).write(path));
    // Had the second write appended, the file would be twice as long as the golden one.
    QCOMPARE(QFileInfo(path).size(), golden.size());
}

void TestSlsrpt::withoutSettingsRow()
{
    // Without an identity the SLSRPT header is left out and the rest stays. The END record carries
    // the lines read, 6, not the 2 reported.
    QCOMPARE(sample(std::nullopt).records(), (QStringList{u"LINE,PublicUniqueEAN,9788806301026,1,"_s,
                                                         u"LINE,PublicUniqueEAN,2000000000053,2,"_s, u"END,6"_s}));
    const SlsrptReport empty(kDay, kNow, SlsrptIdentity{u"u"_s, u"e"_s});
    // With no lines the report is still header and END. Every record ends in CR LF, the last one
    // included.
    QCOMPARE(empty.bytes(), QByteArray("SLSRPT,NUM-0001,202603161845,u,e,Original,20260316,20260316,u\r\nEND,0\r\n"));
}

void TestSlsrpt::upload_data()
{
    QTest::addColumn<bool>("inbox");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QStringList>("log");
    // Said once the login has worked, so it comes before the missing folder but not with a wrong
    // password. The messages are compared exactly, double and trailing blanks included.
    const QString ready = u"Server pronto per la trasmissione  "_s;
    QTest::newRow("sent") << true << kPassword << int(EsitoInvio::Stato::Inviato)
                          << QStringList{ready, u"Il File è stato  trasmesso con successo "_s};
    QTest::newRow("no inbox") << false << kPassword << int(EsitoInvio::Stato::Cartella)
                              << QStringList{ready, u"La Directory INBOX non esiste sul server "_s};
    QTest::newRow("wrong password") << true << u"sbagliata"_s << int(EsitoInvio::Stato::Collegamento)
                                    << QStringList{u"Collegamento non riuscito,riprovare .... "_s};
}

void TestSlsrpt::upload()
{
    QFETCH(bool, inbox);
    QFETCH(QString, password);
    QFETCH(int, stato);
    QFETCH(QStringList, log);
    if (server_.port() == 0) QSKIP(qPrintable(server_.skipReason()));

    QDir root(work_.filePath(u"server"_s));
    // The server's folder is rebuilt for each row: the inbox and file left by "sent" would
    // otherwise spoil the rows that expect neither.
    QVERIFY(root.removeRecursively());
    QVERIFY(QDir().mkpath(root.path()));
    if (inbox) QVERIFY(root.mkpath(u"inbox"_s));
    const SlsrptReport r = sample(SlsrptIdentity{kUser, u"8012345678907"_s});
    const QString path = work_.filePath(r.fileName());
    QVERIFY(r.write(path));

    Exchange::ParametriArianna p;
    p.sito_ftp = u"127.0.0.1:"_s + QString::number(server_.port());
    p.utenza_ftp = kUser;
    p.password = password;
    // Short limits keep a server that stops answering from holding up the run: 30 seconds at most
    // for the whole transfer.
    FtpTimeouts quick;
    quick.connect = std::chrono::seconds(5);
    quick.response = std::chrono::seconds(5);
    quick.total = std::chrono::seconds(30);
    CurlFtpClient ftp(quick);
    QStringList said;
    const EsitoInvio e = via_ftp(ftp, p, path, [&](const QString& t) { said.append(t); });
    QCOMPARE(int(e.stato), stato);
    QCOMPARE(said, log);
    // The outcome's message must be the last one told to the caller along the way.
    QCOMPARE(e.messaggio, log.last());
    // Checked for every outcome: the detail must not contain the password that was tried, right or
    // wrong.
    QVERIFY(!e.dettaglio.contains(password));
    QFile sent(root.filePath(u"inbox/"_s + r.fileName()));
    if (e.inviato()) {
        QVERIFY(e.dettaglio.isEmpty());
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), r.bytes());
    } else {
        QVERIFY(!e.dettaglio.isEmpty());
        // After a failure nothing may be left in the inbox, not even a partial file.
        QVERIFY(!sent.exists());
    }
    // Whatever the outcome, via_ftp has to leave the client disconnected.
    QVERIFY(!ftp.isConnected());
}

void TestSlsrpt::notSentWithoutSettings()
{
    // No settings row: no account, and the report would lack its header.
    CurlFtpClient ftp;
    QStringList said;
    // This test never creates x.txt and needs no server: the missing settings alone decide the
    // outcome, and a single message is told.
    const EsitoInvio e = via_ftp(ftp, std::nullopt, work_.filePath(u"x.txt"_s), [&](const QString& t) { said.append(t); });
    QCOMPARE(int(e.stato), int(EsitoInvio::Stato::SenzaParametri));
    QCOMPARE(said, QStringList{e.messaggio});
}

QTEST_GUILESS_MAIN(TestSlsrpt)
#include "tst_slsrpt.moc"
