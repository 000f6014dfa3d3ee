#pragma once
// An FTP server held in memory behind the FtpClient calls, for the tests of
// the windows that exchange files: the test lays out folders and files, runs
// the window, then looks at what arrived. It reads paths and gives errors and
// texts as CurlFtpClient does against a real server.

#include "net/ftpclient.h"

#include <QByteArray>
#include <QSet>
#include <map>

class MemoryFtpClient final : public FtpClient {
public:
    MemoryFtpClient();

    // Server side. Paths are from the server's root, which is also the
    // folder a login starts in: "/inbox", "/outbox/history/name.txt".
    // Without an account every login is accepted.
    void setAccount(const QString& user, const QString& password);
    void setReachable(bool reachable) { reachable_ = reachable; }
    void addFolder(const QString& path);   // makes its parents too
    void putFile(const QString& path, const QByteArray& data);
    std::optional<QByteArray> file(const QString& path) const;
    bool hasFolder(const QString& path) const;
    // The next call fails with `error`, changing nothing.
    void failNext(Error error) { pending_ = error; }
    int logins() const { return logins_; }

    using FtpClient::connectToHost;
    bool connectToHost(const QString& host, int port, const QString& user, const QString& password) override;
    void disconnectFromHost() override;
    bool isConnected() const override { return connected_; }
    bool changeFolder(const QString& path) override;
    QString currentFolder() const override { return folder_; }
    std::optional<QStringList> listFiles(const QString& pattern = QString(),
                                         Qt::CaseSensitivity cs = Qt::CaseInsensitive) override;
    bool download(const QString& remoteName, const QString& localPath) override;
    bool upload(const QString& localPath, const QString& remoteName) override;
    bool remove(const QString& remoteName) override;

private:
    // Checks the session and the name, and takes a failure set by failNext().
    bool begin(const QString& name, bool file, const QString& subject);
    bool reportDone(qint64 bytes);
    static QString serverPath(const QString& resolved);

    std::map<QString, QByteArray> files_;
    QSet<QString> folders_;
    std::optional<std::pair<QString, QString>> account_;
    bool reachable_ = true;
    Error pending_ = Error::NoError;
    bool connected_ = false;
    QString folder_;
    int logins_ = 0;
};
