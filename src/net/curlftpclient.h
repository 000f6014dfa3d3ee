#pragma once
// The FTP client on the network, through libcurl. One curl handle holds the
// session: its control connection is reused from call to call, and reopened
// (with the same account and folder) when the server has dropped it.

#include "net/ftpclient.h"

#include <chrono>
#include <memory>

struct FtpTimeouts {
    // Reaching the server (name lookup and TCP connection).
    std::chrono::milliseconds connect{15000};
    // Each answer of the server, and the longest a transfer may stall.
    std::chrono::milliseconds response{30000};
    // One whole call, transfer included.
    std::chrono::milliseconds total{600000};
};

class CurlFtpClient final : public FtpClient {
public:
    explicit CurlFtpClient(const FtpTimeouts& timeouts = FtpTimeouts());
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient&) = delete;
    CurlFtpClient& operator=(const CurlFtpClient&) = delete;

    void setTimeouts(const FtpTimeouts& timeouts) { timeouts_ = timeouts; }
    FtpTimeouts timeouts() const { return timeouts_; }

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
    enum class Call { Probe, List, Download, Upload };
    struct Request;
    bool perform(Request& request);
    // A call on one remote file: its path resolved, its URL and the names
    // its messages use.
    Request fileRequest(Call kind, const QString& remoteName, const QString& localPath) const;
    QByteArray folderUrl(const QString& resolvedFolder) const;
    QByteArray fileUrl(const QString& resolvedPath) const;

    struct Handle;
    std::unique_ptr<Handle> handle_;
    FtpTimeouts timeouts_;
    QString host_, user_, password_;
    int port_ = 21;
    QString folder_;
    bool connected_ = false;
};
