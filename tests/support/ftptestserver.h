#pragma once
// The loopback FTP server of the tests (tests/net/ftpserver.py on pyftpdlib,
// run by Debian's /usr/bin/python3): one account, a root folder, a free port.
// When it cannot start, skipReason() says why and the test skips.

#include <QProcess>
#include <QString>
#include <QStringList>

class FtpTestServer {
public:
    ~FtpTestServer() { stop(); }

    // `logins` is the file where every login is counted; with
    // `anonymousRoot` an anonymous login reads that folder.
    bool start(const QString& script, const QString& root, const QString& user, const QString& password,
               const QString& logins, const QString& anonymousRoot = QString())
    {
        process_.setProgram(QStringLiteral("/usr/bin/python3"));
        QStringList arguments{script, root, user, password, logins};
        if (!anonymousRoot.isEmpty()) arguments << anonymousRoot;
        process_.setArguments(arguments);
        process_.start();
        QByteArray said;
        if (process_.waitForStarted(5000)) {
            while (!said.contains('\n') && process_.state() == QProcess::Running && process_.waitForReadyRead(10000))
                said += process_.readAllStandardOutput();
        }
        if (said.startsWith("PORT ")) {
            port_ = said.mid(5).trimmed().toInt();
            return true;
        }
        process_.kill();
        process_.waitForFinished(2000);
        // The last line of a Python failure names it ("ModuleNotFoundError: ...").
        const QStringList err =
            QString::fromLocal8Bit(process_.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        skipReason_ = QStringLiteral("server FTP di prova (python3-pyftpdlib) non avviato: ")
            + (err.isEmpty() ? process_.errorString() : err.last().trimmed());
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    int port() const { return port_; }
    const QString& skipReason() const { return skipReason_; }

private:
    QProcess process_;
    int port_ = 0;
    QString skipReason_;
};
