#pragma once
// A loopback test server written in Python (Debian's /usr/bin/python3, where
// the Debian modules live), started for one test: it prints "PORT <n>" when
// it listens. When it cannot start, skipReason() says why and the test skips.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

class ScriptServer {
public:
    // `what` names the server in the skip reason ("server SMTP di prova (python3-aiosmtpd)").
    explicit ScriptServer(QString what) : what_(std::move(what)) {}
    ~ScriptServer() { stop(); }

    bool start(const QString& script, const QStringList& arguments)
    {
        stop();
        port_ = 0;
        process_.setProgram(QStringLiteral("/usr/bin/python3"));
        process_.setArguments(QStringList{script} + arguments);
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
        skipReason_ = what_ + QStringLiteral(" non avviato: ")
            + (err.isEmpty() ? process_.errorString() : err.last().trimmed());
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    int port() const { return port_; }
    const QString& skipReason() const { return skipReason_; }

private:
    QString what_;
    QProcess process_;
    int port_ = 0;
    QString skipReason_;
};

// A certificate for 127.0.0.1 made with openssl in `dir`, for a server
// offering STARTTLS; false when openssl is not there.
inline bool makeTestCertificate(const QString& dir, QString& cert, QString& key)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        return false;
    cert = dir + QStringLiteral("/cert.pem");
    key = dir + QStringLiteral("/key.pem");
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                      QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && QFile::exists(cert);
}
