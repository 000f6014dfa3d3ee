// The FTP client against a real server on 127.0.0.1 (pyftpdlib) and the
// in-memory client against the same cases, so the windows' tests that use
// the in-memory one see what the real one does.

#include "net/curlftpclient.h"
#include "net/memoryftpclient.h"
#include "ftptestserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The test server and the in-memory client are both set up with this account, so one login works
// for either backend.
const QString kUser = QStringLiteral("libreria");
// Characters that would break an address if the password travelled in one.
const QString kPassword = QStringLiteral("Pa:ss@w/rd è#1");
// Row labels that also select the backend: the helpers compare against kMemory, and a row with
// another value takes the path of the real server.
const QString kReal = QStringLiteral("pyftpdlib");
const QString kMemory = QStringLiteral("memoria");

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own. wrongPassword() clears it before installing the handler.
QStringList loggedMessages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    loggedMessages.append(text);
}

// Builds the same bytes on every run, so an expected value can be computed again. For i = 0 it
// appends CR LF, for i = 1 the byte 31, for i = 89 a lone LF and for i = 97 CR LF again. Since 31
// is odd, i * 31 % 256 passes through all 256 values before it repeats.
QByteArray sampleBytes(int size)
{
    // Every byte value, line ends of both kinds and NULs: a text-mode
    // transfer or a short read would change them.
    QByteArray data;
    data.reserve(size);
    // The loop ends on the bytes produced, not on i, because the CR LF steps add two bytes at a
    // time.
    for (int i = 0; data.size() < size; ++i) {
        if (i % 97 == 0)
            data.append("\r\n");
        else if (i % 89 == 0)
            data.append('\n');
        else
            data.append(char(i * 31 % 256));
    }
    // A CR LF added at the very end can overshoot by one byte: size 1 gives two bytes after the
    // first step and is cut back to one.
    data.truncate(size);
    return data;
}

// Limits for a server on the same machine: a call that hangs fails the test within a minute
// instead of blocking the run.
FtpTimeouts quickTimeouts()
{
    FtpTimeouts t;
    t.connect = std::chrono::seconds(5);
    t.response = std::chrono::seconds(5);
    t.total = std::chrono::seconds(60);
    return t;
}

} // namespace

// A client of the backend named in the row, logged in; skips the row when the
// real server is not running.
#define OPEN_CLIENT(ftp)                                                                       \
    QFETCH(QString, backend);                                                                  \
    FtpClient* ftp = client(backend);                                                          \
    if (!ftp)                                                                                  \
        QSKIP(qPrintable(skipReason_));                                                        \
    QVERIFY2(ftp->connectToHost(QStringLiteral("127.0.0.1"), portOf(backend), kUser, kPassword), \
             qPrintable(ftp->errorString()))

// Qt Test runs the private slots as tests, each once per row of its _data slot, with init() before
// every row. Most tests take a client from client() through OPEN_CLIENT, prepare files on the
// server side with put() and check the outcome with stored(). Those two go around the client, so a
// mistake in it cannot hide itself. The real server runs for the whole class, while its folder and
// the in-memory client are renewed for each row.
class TestFtp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void upload_data();
    void upload();
    void sessionKept();
    void folders_data();
    void folders();
    void wrongPassword_data();
    void wrongPassword();
    void listByPattern_data();
    void listByPattern();
    void downloadAndMove_data();
    void downloadAndMove();
    void missingFile_data();
    void missingFile();
    void namesWithSpaces_data();
    void namesWithSpaces();
    void lineBreakInName_data();
    void lineBreakInName();
    void notConnected_data();
    void notConnected();
    void cancelled_data();
    void cancelled();
    void hostUnreachable();
    void serverSilent();
    void memoryFailNext();

private:
    // The helpers from here on are not slots, so Qt Test does not run them as tests.
    static void backends();
    FtpClient* client(const QString& backend);
    // The in-memory client opens no socket but still refuses port 0 as an invalid argument, so it
    // needs some valid number here.
    int portOf(const QString& backend) const { return backend == kMemory ? 21 : port_; }
    void put(const QString& backend, const QString& path, const QByteArray& data);
    // No value means the file is not there, which keeps a missing file distinct from an empty one.
    std::optional<QByteArray> stored(const QString& backend, const QString& path);
    QString writeLocal(const QString& name, const QByteArray& data);
    int loginCount() const;

    // Declared before server_, so it is destroyed after it: the folder being served is not deleted
    // while the server object still exists. Local files written by the tests stay in it from one
    // row to the next.
    QTemporaryDir work_;
    FtpTestServer server_;
    // Stays 0 when the real server did not start. client() and sessionKept() read 0 as the sign to
    // skip.
    int port_ = 0;
    QString skipReason_;
    // Holds the client of the current row. client() replaces it, so a pointer returned by an
    // earlier call is dangling afterwards.
    std::unique_ptr<CurlFtpClient> curl_;
    std::unique_ptr<MemoryFtpClient> memory_;
};

// Starts the real server once for all tests. The served root is a subfolder of work_, so the login
// record and the local files beside it are neither visible over FTP nor wiped by init().
void TestFtp::initTestCase()
{
    QVERIFY(work_.isValid());
    const QString root = work_.filePath(QStringLiteral("server"));
    QVERIFY(QDir().mkpath(root));
    // A server that does not start is not a failure here: the reason is kept, the rows of the real
    // server skip with it, and the in-memory rows still run.
    if (server_.start(QStringLiteral(FTP_SERVER_SCRIPT), root, kUser, kPassword, work_.filePath(QStringLiteral("logins"))))
        port_ = server_.port();
    else
        skipReason_ = server_.skipReason();
}

void TestFtp::cleanupTestCase()
{
    // Drops the client while the server is still running, so that its session ends before the
    // other side goes away.
    curl_.reset();
    server_.stop();
}

// Gives each row an empty server with just an inbox folder, the same on both backends, so that no
// test depends on files left by another.
void TestFtp::init()
{
    // The session of the previous row goes first, before the folders it may be standing in are
    // deleted.
    curl_.reset();
    QDir root(work_.filePath(QStringLiteral("server")));
    QVERIFY(root.removeRecursively());
    // The root itself was just removed. mkpath creates it again together with inbox, at the path
    // the running server was started with.
    QVERIFY(root.mkpath(QStringLiteral("inbox")));
    memory_ = std::make_unique<MemoryFtpClient>();
    memory_->setAccount(kUser, kPassword);
    memory_->addFolder(QStringLiteral("/inbox"));
}

// Adds the column only. It must be called before a test adds columns of its own, because the rows
// stream the backend name first.
void TestFtp::backends()
{
    QTest::addColumn<QString>("backend");
}

// Returns a client that is not logged in yet and stays owned by the fixture. Null means that the
// real server is not running, and callers turn it into a skip.
FtpClient* TestFtp::client(const QString& backend)
{
    if (backend == kMemory)
        return memory_.get();
    if (port_ == 0)
        return nullptr;
    curl_ = std::make_unique<CurlFtpClient>(quickTimeouts());
    return curl_.get();
}

// Places a file on the server without using the client under test. `path` has no leading slash:
// "inbox/c.txt" becomes "/inbox/c.txt" in memory and "server/inbox/c.txt" below work_ on disk.
void TestFtp::put(const QString& backend, const QString& path, const QByteArray& data)
{
    if (backend == kMemory) {
        memory_->putFile(u'/' + path, data);
        return;
    }
    const QString full = work_.filePath(QStringLiteral("server/") + path);
    // Creates the parent folders, so putting "outbox/history/old.txt" is also how a test makes
    // those two folders.
    QVERIFY(QDir().mkpath(QFileInfo(full).path()));
    QFile f(full);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is closed when f leaves scope, so the data is on disk before the test sends its
    // next FTP command.
    f.write(data);
}

std::optional<QByteArray> TestFtp::stored(const QString& backend, const QString& path)
{
    if (backend == kMemory)
        return memory_->file(u'/' + path);
    QFile f(work_.filePath(QStringLiteral("server/") + path));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// WriteOnly truncates, so writing the same name again replaces the former content. The returned
// path is absolute and lies outside the served folder.
QString TestFtp::writeLocal(const QString& name, const QByteArray& data)
{
    const QString path = work_.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return path;
}

// Counts the lines in the file handed to the server at start, or 0 while that file does not exist.
// The count grows over the whole run, so callers compare two readings.
int TestFtp::loginCount() const
{
    QFile f(work_.filePath(QStringLiteral("logins")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// Three contents for each of the two backends make six rows. The empty one checks that a file of
// no bytes is still created, since stored() would give no value for a missing file.
void TestFtp::upload_data()
{
    backends();
    QTest::addColumn<QByteArray>("data");
    for (const QString& b : {kReal, kMemory}) {
        QTest::addRow("%s, 300 KB binary", qPrintable(b)) << b << sampleBytes(300 * 1024);
        QTest::addRow("%s, CR LF text", qPrintable(b)) << b << QByteArray("SLSRPT,NUM-0001\r\nEND,0\r\n");
        QTest::addRow("%s, empty", qPrintable(b)) << b << QByteArray();
    }
}

void TestFtp::upload()
{
    QFETCH(QByteArray, data);
    OPEN_CLIENT(ftp);
    const QString remote = QStringLiteral("slsrpt.std.20250314183005.001.txt");
    QVERIFY(ftp->changeFolder(QStringLiteral("inbox")));
    const QString local = writeLocal(QStringLiteral("report.txt"), data);
    QVERIFY2(ftp->upload(local, remote), qPrintable(ftp->errorString()));
    QCOMPARE(ftp->error(), FtpClient::Error::NoError);
    QCOMPARE(ftp->errorString(), QString());
    // The expected bytes are wrapped in an optional because QCOMPARE needs the same type on both
    // sides. A missing file then fails the comparison even in the empty row.
    QCOMPARE(stored(backend, QStringLiteral("inbox/") + remote), std::optional<QByteArray>(data));

    // A second upload under the same name replaces the file, also when shorter.
    writeLocal(QStringLiteral("report.txt"), "END,0\r\n");
    // The same local path now holds 7 bytes. After the 300 KB row, a server file that was
    // overwritten but not truncated would keep its old tail and fail the next check.
    QVERIFY(ftp->upload(local, remote));
    QCOMPARE(stored(backend, QStringLiteral("inbox/") + remote), std::optional<QByteArray>("END,0\r\n"));

    // A local file that is not there fails before anything is sent.
    QVERIFY(!ftp->upload(work_.filePath(QStringLiteral("manca.txt")), QStringLiteral("manca.txt")));
    QCOMPARE(ftp->error(), FtpClient::Error::LocalReadError);
    QVERIFY(ftp->errorString().contains(QStringLiteral("manca.txt")));
    // Not even an empty file may appear on the server: the local file has to be opened before the
    // transfer starts.
    QCOMPARE(stored(backend, QStringLiteral("inbox/manca.txt")), std::nullopt);
}

// Checks that one login serves a whole series of commands. It builds its own curl client because
// the count comes from the real server's record, which the in-memory client does not touch.
void TestFtp::sessionKept()
{
    if (port_ == 0)
        QSKIP(qPrintable(skipReason_));
    CurlFtpClient ftp(quickTimeouts());
    const int before = loginCount();
    QVERIFY(ftp.connectToHost(QStringLiteral("127.0.0.1"), port_, kUser, kPassword));
    const QString local = writeLocal(QStringLiteral("one.txt"), "1");
    QVERIFY(ftp.changeFolder(QStringLiteral("inbox")));
    QVERIFY(ftp.upload(local, QStringLiteral("one.txt")));
    QVERIFY(ftp.listFiles().has_value());
    QVERIFY(ftp.download(QStringLiteral("one.txt"), work_.filePath(QStringLiteral("back.txt"))));
    QVERIFY(ftp.remove(QStringLiteral("one.txt")));
    // Five operations of different kinds have run since connecting, and a client that reconnected
    // for one of them would show more than one login.
    QCOMPARE(loginCount() - before, 1);

    ftp.disconnectFromHost();
    QVERIFY(!ftp.isConnected());
    QVERIFY(ftp.connectToHost(QStringLiteral("127.0.0.1"), port_, kUser, kPassword));
    // The folder was "inbox" before disconnecting. A new session starts in the login folder and
    // must not inherit the old position.
    QCOMPARE(ftp.currentFolder(), QString());
    QCOMPARE(loginCount() - before, 2);
}

// One row per backend and no other column. Several other _data slots call this one.
void TestFtp::folders_data()
{
    backends();
    QTest::newRow(qPrintable(kReal)) << kReal;
    QTest::newRow(qPrintable(kMemory)) << kMemory;
}

void TestFtp::folders()
{
    OPEN_CLIENT(ftp);
    put(backend, QStringLiteral("outbox/history/old.txt"), "x");
    // The message gives the path as resolved from the current folder, hence "inbox/manca" for a
    // change to "manca" made inside inbox.
    const QString missing = QStringLiteral("La cartella \"inbox/manca\" non esiste sul server FTP");
    struct Step { const char* to; bool ok; const char* after; };
    // The steps run in one session, each starting where the one before ended, so their order
    // matters. From "/outbox", "history/../.." goes down to "/outbox/history" and up twice to "/".
    // "outbox/./history/" then shows that the dot and the final slash are dropped from the folder
    // reported.
    const Step steps[] = {
        {"inbox", true, "inbox"},
        {"manca", false, "inbox"},
        {"..", true, ""},
        {"/outbox/history", true, "/outbox/history"},
        {"..", true, "/outbox"},
        {"history/../..", true, "/"},
        {"outbox/./history/", true, "/outbox/history"},
    };
    for (const Step& s : steps) {
        const bool ok = ftp->changeFolder(QString::fromUtf8(s.to));
        // The step's target is the failure message, because the line number alone would not tell
        // which step failed.
        QVERIFY2(ok == s.ok, s.to);
        QCOMPARE(ftp->currentFolder(), QString::fromUtf8(s.after));
        if (!ok) {
            QCOMPARE(ftp->error(), FtpClient::Error::FolderNotFound);
            QCOMPARE(ftp->errorString(), missing);
        }
    }
    // The folder stays usable after a refused change.
    QCOMPARE(ftp->listFiles(), std::optional<QStringList>(QStringList{QStringLiteral("old.txt")}));

    // An upload into a folder that is not there fails as the folder, and
    // creates nothing.
    QVERIFY(ftp->changeFolder(QStringLiteral("/")));
    // The remote name carries a folder part. It is resolved against the current folder "/", so the
    // error below names "/manca" and not the file.
    QVERIFY(!ftp->upload(writeLocal(QStringLiteral("r.txt"), "r"), QStringLiteral("manca/r.txt")));
    QCOMPARE(ftp->error(), FtpClient::Error::FolderNotFound);
    QCOMPARE(ftp->errorString(), QStringLiteral("La cartella \"/manca\" non esiste sul server FTP"));
    QCOMPARE(stored(backend, QStringLiteral("manca/r.txt")), std::nullopt);
}

void TestFtp::wrongPassword_data()
{
    folders_data();
}

// Does not use OPEN_CLIENT, which would log in with the right password and fail the test if that
// did not succeed.
void TestFtp::wrongPassword()
{
    QFETCH(QString, backend);
    FtpClient* ftp = client(backend);
    if (!ftp)
        QSKIP(qPrintable(skipReason_));
    const QString wrong = QStringLiteral("segreta-sbagliata");
    loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    const bool ok = ftp->connectToHost(QStringLiteral("127.0.0.1"), portOf(backend), kUser, wrong);
    // The former handler is restored before the first check. A failing QVERIFY returns from the
    // function at once and would otherwise leave the collector installed for the later tests.
    qInstallMessageHandler(previous);
    QVERIFY(!ok);
    QVERIFY(!ftp->isConnected());
    QCOMPARE(ftp->error(), FtpClient::Error::LoginFailed);
    QCOMPARE(ftp->errorString(),
             QStringLiteral("Accesso al server FTP non riuscito per l'utente \"libreria\": "
                            "nome utente o password errati"));
    // Searches the error string and everything logged during the attempt, both for the password
    // that was sent and for the real one.
    for (const QString& line : loggedMessages + QStringList{ftp->errorString()}) {
        QVERIFY2(!line.contains(wrong), qPrintable(line));
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }
    // Nothing can be done on a failed login...
    QVERIFY(!ftp->changeFolder(QStringLiteral("inbox")));
    QCOMPARE(ftp->error(), FtpClient::Error::NotConnected);
    // ...and the right password is accepted at once after it.
    QVERIFY2(ftp->connectToHost(QStringLiteral("127.0.0.1"), portOf(backend), kUser, kPassword),
             qPrintable(ftp->errorString()));
    QVERIFY(ftp->changeFolder(QStringLiteral("inbox")));
}

// Each row gives a pattern and the names it must find. Two names differ in case to tell the two
// matching modes apart; "history" is a folder and is expected in the "everything" row alone.
void TestFtp::listByPattern_data()
{
    backends();
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("names");
    const QString a = QStringLiteral("pricat.std.00000001.txt");
    const QString b = QStringLiteral("PRICAT.STD.00000002.TXT");
    const QString c = QStringLiteral("altro.txt");
    const QString d = QStringLiteral("history");
    for (const QString& k : {kReal, kMemory}) {
        const QByteArray tag = k.toUtf8();
        // Points into `tag`, which has to stay alive while the rows below are being added.
        const char* n = tag.constData();
        QTest::addRow("%s, pricat.*", n) << k << "pricat.*" << false << QStringList{a, b};
        QTest::addRow("%s, pricat.* exact case", n) << k << "pricat.*" << true << QStringList{a};
        QTest::addRow("%s, *.txt", n) << k << "*.txt" << false << QStringList{a, b, c};
        // The question mark stands for exactly one character, here the last digit: 1 in the first
        // name and 2 in the second.
        QTest::addRow("%s, ? and *", n) << k << "pricat.std.0000000?.*" << false << QStringList{a, b};
        QTest::addRow("%s, everything", n) << k << "" << false << QStringList{a, b, c, d};
        QTest::addRow("%s, nothing", n) << k << "nessuno.*" << false << QStringList{};
    }
}

void TestFtp::listByPattern()
{
    QFETCH(QString, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, names);
    OPEN_CLIENT(ftp);
    for (const char* name : {"pricat.std.00000001.txt", "PRICAT.STD.00000002.TXT", "altro.txt"})
        put(backend, QStringLiteral("outbox/") + QString::fromUtf8(name), "x");
    // Makes "history" appear as an entry of outbox. The file inside it must not be listed, because
    // a listing does not descend into subfolders.
    put(backend, QStringLiteral("outbox/history/vecchio.txt"), "x");
    QVERIFY(ftp->changeFolder(QStringLiteral("outbox")));
    std::optional<QStringList> listed =
        ftp->listFiles(pattern, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // An empty list is a valid answer, as in the "nothing" row, so failure is recognised by the
    // missing value and not by the length.
    QVERIFY2(listed.has_value(), qPrintable(ftp->errorString()));
    // The order of a listing is not part of what is tested, so both lists are sorted the same way
    // before comparing.
    listed->sort();
    names.sort();
    QCOMPARE(*listed, names);
}

void TestFtp::downloadAndMove_data()
{
    folders_data();
}

void TestFtp::downloadAndMove()
{
    OPEN_CLIENT(ftp);
    const QString name = QStringLiteral("pricat.std.00000007.txt");
    const QByteArray data = sampleBytes(150 * 1024);
    put(backend, QStringLiteral("outbox/") + name, data);
    // Creates the history folder beforehand: an upload does not create missing folders, as
    // folders() checks.
    put(backend, QStringLiteral("outbox/history/.keep"), "");

    // Fetch it, then move it into the history folder as the catalogue update
    // does: upload the local copy there, delete it from the folder above.
    QVERIFY(ftp->changeFolder(QStringLiteral("/outbox")));
    const QString local = work_.filePath(name);
    QVERIFY2(ftp->download(name, local), qPrintable(ftp->errorString()));
    QFile got(local);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), data);

    QVERIFY(ftp->changeFolder(QStringLiteral("/outbox/history")));
    QVERIFY2(ftp->upload(local, name), qPrintable(ftp->errorString()));
    QVERIFY(ftp->changeFolder(QStringLiteral("/outbox")));
    // Names are resolved from the current folder, so without going back to /outbox first this
    // would delete the copy just uploaded to history.
    QVERIFY2(ftp->remove(name), qPrintable(ftp->errorString()));

    QCOMPARE(stored(backend, QStringLiteral("outbox/") + name), std::nullopt);
    QCOMPARE(stored(backend, QStringLiteral("outbox/history/") + name), std::optional<QByteArray>(data));
    // The copy in history must not show up here. The expected value is a list with no names, which
    // differs from a failed listing.
    QCOMPARE(ftp->listFiles(QStringLiteral("pricat.*")), std::optional<QStringList>(QStringList()));
    // A path with a folder part works from where we are.
    QVERIFY(ftp->download(QStringLiteral("history/") + name, work_.filePath(QStringLiteral("again.txt"))));
}

void TestFtp::missingFile_data()
{
    folders_data();
}

void TestFtp::missingFile()
{
    OPEN_CLIENT(ftp);
    QVERIFY(ftp->changeFolder(QStringLiteral("inbox")));
    // A failed download leaves the local file as it was.
    const QString local = writeLocal(QStringLiteral("keep.txt"), "older copy");
    QVERIFY(!ftp->download(QStringLiteral("manca.txt"), local));
    QCOMPARE(ftp->error(), FtpClient::Error::FileNotFound);
    // The path in the message starts from the login folder and includes the current one, so a user
    // can tell which folder was searched.
    QCOMPARE(ftp->errorString(), QStringLiteral("Il file \"inbox/manca.txt\" non esiste sul server FTP"));
    QFile kept(local);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older copy"));
    // work_ is shared by all rows, so this first makes sure the file is absent. Otherwise the same
    // check after the download would prove nothing.
    QVERIFY(!QFileInfo::exists(work_.filePath(QStringLiteral("nuovo.txt"))));
    QVERIFY(!ftp->download(QStringLiteral("manca.txt"), work_.filePath(QStringLiteral("nuovo.txt"))));
    QVERIFY(!QFileInfo::exists(work_.filePath(QStringLiteral("nuovo.txt"))));

    QVERIFY(!ftp->remove(QStringLiteral("manca.txt")));
    QCOMPARE(ftp->error(), FtpClient::Error::FileNotFound);

    // A download into a local folder that is not there.
    put(backend, QStringLiteral("inbox/c.txt"), "c");
    QVERIFY(!ftp->download(QStringLiteral("c.txt"), work_.filePath(QStringLiteral("manca/c.txt"))));
    // The remote file exists this time, so the error must point to the local side and not to the
    // server.
    QCOMPARE(ftp->error(), FtpClient::Error::LocalWriteError);

    // The session goes on after every failure.
    QVERIFY(ftp->remove(QStringLiteral("c.txt")));
    // A successful call clears the message left by the failure before it.
    QCOMPARE(ftp->errorString(), QString());
}

void TestFtp::namesWithSpaces_data()
{
    folders_data();
}

// Spaces and the percent sign have a special meaning in a URL, so these names show whether a path
// reaches the server exactly as given, in the folder, the file name and the pattern.
void TestFtp::namesWithSpaces()
{
    OPEN_CLIENT(ftp);
    const QString folder = QStringLiteral("cartella con spazi");
    const QString name = QStringLiteral("vendite del giorno 100%.txt");
    put(backend, folder + QStringLiteral("/.keep"), "");
    QVERIFY2(ftp->changeFolder(folder), qPrintable(ftp->errorString()));
    QVERIFY2(ftp->upload(writeLocal(QStringLiteral("v.txt"), "LINE\r\n"), name), qPrintable(ftp->errorString()));
    QCOMPARE(stored(backend, folder + u'/' + name), std::optional<QByteArray>("LINE\r\n"));
    QCOMPARE(ftp->listFiles(QStringLiteral("vendite *")), std::optional<QStringList>(QStringList{name}));
    const QString local = work_.filePath(QStringLiteral("scaricato.txt"));
    QVERIFY2(ftp->download(name, local), qPrintable(ftp->errorString()));
    // "LINE" and CR LF make 6 bytes; a transfer that converted line ends would change the size.
    QCOMPARE(QFileInfo(local).size(), 6);
    QVERIFY2(ftp->remove(name), qPrintable(ftp->errorString()));
    QCOMPARE(stored(backend, folder + u'/' + name), std::nullopt);
}

void TestFtp::lineBreakInName_data()
{
    folders_data();
}

void TestFtp::lineBreakInName()
{
    // A name must not smuggle a second command onto the control line.
    OPEN_CLIENT(ftp);
    put(backend, QStringLiteral("inbox/vittima.txt"), "v");
    QVERIFY(ftp->changeFolder(QStringLiteral("inbox")));
    // Sent as it is, this would be read by a server as two lines, the second one deleting
    // vittima.txt.
    const QString evil = QStringLiteral("x.txt\r\nDELE vittima.txt");
    QVERIFY(!ftp->remove(evil));
    QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
    // The rejected name must not carry its line break into a message that may be logged or shown.
    QVERIFY(!ftp->errorString().contains(u'\n'));
    QVERIFY(!ftp->upload(writeLocal(QStringLiteral("e.txt"), "e"), evil));
    QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
    // A lone LF is refused as well, not just the CR LF pair.
    QVERIFY(!ftp->changeFolder(QStringLiteral("a\nb")));
    QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
    // The file named in the second line is still there with its content, after both the remove and
    // the upload were refused.
    QCOMPARE(stored(backend, QStringLiteral("inbox/vittima.txt")), std::optional<QByteArray>("v"));
    // Names that are folders, not files.
    QVERIFY(!ftp->remove(QStringLiteral("..")));
    QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
    QVERIFY(!ftp->remove(QString()));
    QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
}

// Has its own rows because no server is needed: the curl client is tested even where the real
// server could not start.
void TestFtp::notConnected_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("curl") << QStringLiteral("curl");
    QTest::newRow(qPrintable(kMemory)) << kMemory;
}

void TestFtp::notConnected()
{
    QFETCH(QString, backend);
    CurlFtpClient curl;
    // The cast gives both branches the type FtpClient, so the reference binds to one of the two
    // existing objects without a copy. memory_ is fresh from init() and has not been connected.
    FtpClient& ftp = backend == kMemory ? static_cast<FtpClient&>(*memory_) : curl;
    QVERIFY(!ftp.isConnected());
    QVERIFY(!ftp.changeFolder(QStringLiteral("inbox")));
    QCOMPARE(ftp.error(), FtpClient::Error::NotConnected);
    QCOMPARE(ftp.errorString(), QStringLiteral("Collegamento al server FTP non attivo"));
    QVERIFY(!ftp.listFiles().has_value());
    QVERIFY(!ftp.upload(writeLocal(QStringLiteral("n.txt"), "n"), QStringLiteral("n.txt")));
    QCOMPARE(ftp.error(), FtpClient::Error::NotConnected);
    ftp.disconnectFromHost();   // harmless without a session
}

void TestFtp::cancelled_data()
{
    folders_data();
}

void TestFtp::cancelled()
{
    OPEN_CLIENT(ftp);
    put(backend, QStringLiteral("inbox/grande.txt"), sampleBytes(200 * 1024));
    QVERIFY(ftp->changeFolder(QStringLiteral("inbox")));
    int calls = 0;
    // Returning false from the handler stops the transfer. The counter goes to 1 on the first
    // call, so the comparison is false from the start, and the count proves that the handler was
    // called.
    ftp->setProgressHandler([&calls](qint64, qint64) { return ++calls < 0; });
    const QString local = work_.filePath(QStringLiteral("interrotto.txt"));
    // The row before this one ends by downloading the file completely, and work_ is not emptied
    // between rows. Without this the check that nothing is left would fail.
    QFile::remove(local);
    QVERIFY(!ftp->download(QStringLiteral("grande.txt"), local));
    QCOMPARE(ftp->error(), FtpClient::Error::Cancelled);
    QVERIFY(calls > 0);
    QVERIFY(!QFileInfo::exists(local));

    // Also drops the handler that refers to the local counter, since the client lives longer than
    // this function. The download that follows uses the same session, so cancelling must not have
    // ended it.
    ftp->setProgressHandler([](qint64, qint64) { return true; });
    QVERIFY2(ftp->download(QStringLiteral("grande.txt"), local), qPrintable(ftp->errorString()));
    QCOMPARE(QFileInfo(local).size(), 200 * 1024);
}

void TestFtp::hostUnreachable()
{
    // A port nobody listens on: taken free, then released.
    QTcpServer probe;
    // With no port given, the system picks a free one.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();
    CurlFtpClient curl(quickTimeouts());
    QVERIFY(!curl.connectToHost(QStringLiteral("127.0.0.1"), closedPort, kUser, kPassword));
    QCOMPARE(curl.error(), FtpClient::Error::HostUnreachable);
    QCOMPARE(curl.errorString(),
             QStringLiteral("Server FTP 127.0.0.1:%1 non raggiungibile: controllare il collegamento di rete")
                 .arg(closedPort));
    QVERIFY(!curl.isConnected());

    memory_->setReachable(false);
    QVERIFY(!memory_->connectToHost(QStringLiteral("127.0.0.1"), closedPort, kUser, kPassword));
    // Both clients were given the same closed port, so the two messages can be compared whole,
    // port number included.
    QCOMPARE(memory_->errorString(), curl.errorString());

    // A host setting that is not a host name never becomes part of an address.
    for (FtpClient* ftp : {static_cast<FtpClient*>(&curl), static_cast<FtpClient*>(memory_.get())}) {
        // A slash and a question mark would start a path and a query in a URL. The in-memory
        // client is still set as unreachable here, so arguments must be checked before any attempt
        // to connect.
        QVERIFY(!ftp->connectToHost(QStringLiteral("evil.example/x?y"), 21, kUser, kPassword));
        QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
        QVERIFY(!ftp->connectToHost(QStringLiteral("127.0.0.1"), 0, kUser, kPassword));
        QCOMPARE(ftp->error(), FtpClient::Error::InvalidArgument);
    }
}

void TestFtp::memoryFailNext()
{
    // The windows' tests make one call fail; it changes nothing and the
    // session goes on.
    MemoryFtpClient& ftp = *memory_;
    // The failure applies to the next call alone, and the same connect succeeds right after it.
    ftp.failNext(FtpClient::Error::LoginFailed);
    QVERIFY(!ftp.connectToHost(QStringLiteral("ftp.example.it"), kUser, kPassword));
    QCOMPARE(ftp.error(), FtpClient::Error::LoginFailed);
    QVERIFY(ftp.connectToHost(QStringLiteral("ftp.example.it"), kUser, kPassword));
    QVERIFY(ftp.changeFolder(QStringLiteral("inbox")));
    ftp.failNext(FtpClient::Error::Refused);
    const QString local = writeLocal(QStringLiteral("f.txt"), "f");
    QVERIFY(!ftp.upload(local, QStringLiteral("f.txt")));
    QCOMPARE(ftp.errorString(), QStringLiteral("Il server FTP ha rifiutato l'operazione sul file \"inbox/f.txt\""));
    QCOMPARE(ftp.file(QStringLiteral("/inbox/f.txt")), std::nullopt);
    QVERIFY(ftp.upload(local, QStringLiteral("f.txt")));
    QCOMPARE(ftp.file(QStringLiteral("/inbox/f.txt")), std::optional<QByteArray>("f"));
    // Two connects were made, but the one that was told to fail does not count as a login.
    QCOMPARE(ftp.logins(), 1);
}

void TestFtp::serverSilent()
{
    // Accepts the connection and never greets: the client gives up with a
    // time-out instead of waiting for ever.
    QTcpServer silent;
    // The system completes incoming connections for a listening socket even though nothing here
    // accepts them, so the client connects and then waits for a greeting.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    FtpTimeouts t;
    t.connect = std::chrono::seconds(1);
    // This is the limit that should end the wait, after about one second; the total of five is the
    // outer bound.
    t.response = std::chrono::seconds(1);
    t.total = std::chrono::seconds(5);
    CurlFtpClient curl(t);
    // The host is given with a scheme and a final slash, and this form is accepted: a refusal
    // would show as InvalidArgument instead of the time-out expected below.
    QVERIFY(!curl.connectToHost(QStringLiteral("ftp://127.0.0.1/"), silent.serverPort(), kUser, kPassword));
    QCOMPARE(curl.error(), FtpClient::Error::Timeout);
    QCOMPARE(curl.errorString(), QStringLiteral("Il server FTP non ha risposto in tempo: riprovare più tardi"));
}

// Runs without a GUI, so no display is needed. The moc include that follows is required because a
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFtp)
#include "tst_ftp.moc"
