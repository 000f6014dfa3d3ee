#pragma once
// FTP exchanges with the catalogue service: the sales-report upload and the
// catalogue and producers downloads. Callers hold an FtpClient, so their tests
// can run on MemoryFtpClient instead of a network server.
//
// Every call is synchronous and bounded by time-outs (see CurlFtpClient): the
// windows call it from their own thread and keep a progress bar moving through
// setProgressHandler().
//
// Remote paths: "inbox" or "outbox/history" are relative to the current folder,
// "/outbox" starts from the server's root; ".." goes up one folder. A remote
// file name may carry a folder part ("history/name.txt").

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

class FtpClient {
public:
    enum class Error {
        NoError,
        NotConnected,     // no connectToHost() yet, or it failed
        InvalidArgument,  // empty host, bad port, a name with a line break
        HostNotFound,     // the host name does not resolve
        HostUnreachable,  // refused or no route
        LoginFailed,      // wrong user name or password
        Timeout,          // the server did not answer in time
        FolderNotFound,
        FileNotFound,
        Refused,          // the server refused to store or delete the file
        LocalReadError,
        LocalWriteError,
        Cancelled,        // the progress handler asked to stop
        ProtocolError,    // anything else: the detail says what
    };

    // Bytes moved so far and the expected total (0 when unknown). Returning
    // false stops the transfer, which then fails with Error::Cancelled.
    using ProgressHandler = std::function<bool(qint64 done, qint64 total)>;

    virtual ~FtpClient() = default;

    // Opens the session and logs in. A second call replaces the session.
    virtual bool connectToHost(const QString& host, int port, const QString& user,
                               const QString& password) = 0;
    bool connectToHost(const QString& host, const QString& user, const QString& password)
    {
        return connectToHost(host, 21, user, password);
    }
    // Closes the session; harmless when none is open.
    virtual void disconnectFromHost() = 0;
    virtual bool isConnected() const = 0;

    // Makes `path` the current folder; a missing folder leaves the current one
    // as it was and fails with Error::FolderNotFound.
    virtual bool changeFolder(const QString& path) = 0;
    // The current folder: "" right after login, "inbox", or "/outbox/history".
    virtual QString currentFolder() const = 0;

    // Names in the current folder (files and subfolders, in the server's
    // order) that match the wildcard `pattern` ("pricat.*", "*.txt"; an empty
    // pattern matches all). Matching is done here: servers differ on it.
    virtual std::optional<QStringList> listFiles(const QString& pattern = QString(),
                                                 Qt::CaseSensitivity cs = Qt::CaseInsensitive) = 0;

    // Copies a remote file to `localPath`. The local file is replaced only when
    // the whole file arrived.
    virtual bool download(const QString& remoteName, const QString& localPath) = 0;
    // Stores a local file under `remoteName`, byte for byte, replacing a
    // remote file of that name.
    virtual bool upload(const QString& localPath, const QString& remoteName) = 0;
    virtual bool remove(const QString& remoteName) = 0;

    Error error() const { return error_; }
    // The last failure in plain Italian for the operator; empty after a
    // success. Never holds the password.
    QString errorString() const { return errorString_; }

    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }

protected:
    // The password of the session: wiped from every error text.
    void setSecret(const QString& secret) { secret_ = secret; }
    // Checks the account of a login; `hostName` gets the host as it goes in
    // an address (a typed "ftp://ftp.example.it/" becomes "ftp.example.it").
    bool admitLogin(const QString& host, int port, const QString& user, const QString& password,
                    QString& hostName);
    // Checks a call before it goes out: an open session, and a name that can
    // travel on the control line (naming a file, not a folder, when `file`).
    bool admit(const QString& name, bool file);
    bool succeed();
    bool fail(Error error, const QString& subject = QString(), const QString& detail = QString());
    // The operator's text for an error; `subject` is the host, folder or file
    // concerned, `detail` what the server or the library said.
    static QString describe(Error error, const QString& subject, const QString& detail);

    ProgressHandler progress_;

private:
    Error error_ = Error::NoError;
    QString errorString_;
    QString secret_;
};

// Path arithmetic shared by the clients, so both read a path the same way.
namespace FtpPath {
// Joins `path` to the folder `current` and tidies it: "." and empty parts
// dropped, ".." taken back. Absolute results start with "/", the root is "/".
QString resolve(const QString& current, const QString& path);
// The folder part and the last part of a resolved path.
QString folderOf(const QString& resolved);
QString nameOf(const QString& resolved);
// A name or path that can travel on the FTP control line: no CR, LF or NUL.
bool isSafe(const QString& text);
// The names that match a wildcard pattern; an empty pattern keeps all.
QStringList filter(const QStringList& names, const QString& pattern, Qt::CaseSensitivity cs);
} // namespace FtpPath
