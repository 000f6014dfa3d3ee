/*
 * Plays an FTP server and its client in one object: files_ and folders_ are the server's disk,
 * folder_ and connected_ the session. A test fills the disk and may queue a failure. The window
 * then logs in through connectToHost() and works through the session calls. Each of these passes
 * begin() first, looks its path up under the rooted key that serverPath() gives, and changes the
 * disk or folder_ only after its checks have passed.
 */
#include "net/memoryftpclient.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

MemoryFtpClient::MemoryFtpClient()
{
    // The root has to exist from the start: addFolder() climbs until it meets a known folder.
    folders_.insert(QStringLiteral("/"));
}

void MemoryFtpClient::setAccount(const QString& user, const QString& password)
{
    account_ = std::make_pair(user, password);
}

void MemoryFtpClient::addFolder(const QString& path)
{
    // On a new server "/outbox/history" adds itself, then "/outbox", and stops at "/". Stopping at
    // the first known folder is enough, because a folder is never stored without its parents.
    for (QString folder = serverPath(path); !folders_.contains(folder); folder = FtpPath::folderOf(folder))
        folders_.insert(folder);
}

void MemoryFtpClient::putFile(const QString& path, const QByteArray& data)
{
    const QString where = serverPath(path);
    addFolder(FtpPath::folderOf(where));
    files_[where] = data;
}

std::optional<QByteArray> MemoryFtpClient::file(const QString& path) const
{
    const auto it = files_.find(serverPath(path));
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

bool MemoryFtpClient::hasFolder(const QString& path) const
{
    return folders_.contains(serverPath(path));
}

bool MemoryFtpClient::connectToHost(const QString& host, int port, const QString& user, const QString& password)
{
    // Ending the old session first means a refused login leaves the client disconnected. It also
    // clears the secret, so setSecret() has to come after it.
    disconnectFromHost();
    setSecret(password);
    QString name;
    if (!admitLogin(host, port, user, password, name))
        return false;
    // The queued failure is taken once and outranks reachable_ and account_, which count only when
    // nothing is queued. A login refused by admitLogin() leaves it queued.
    const Error failure = std::exchange(pending_, Error::NoError);
    if (failure == Error::HostUnreachable || (failure == Error::NoError && !reachable_))
        return fail(Error::HostUnreachable, name + u':' + QString::number(port));
    if (failure == Error::LoginFailed
        || (failure == Error::NoError && account_ && (account_->first != user || account_->second != password)))
        return fail(Error::LoginFailed, user);
    if (failure != Error::NoError)
        return fail(failure, name);
    connected_ = true;
    ++logins_;
    return reportDone(0) && succeed();
}

void MemoryFtpClient::disconnectFromHost()
{
    connected_ = false;
    // An empty folder_ stands for the login folder, which serverPath() maps to the root. Files,
    // folders, the account and a queued failure outlive the session.
    folder_.clear();
    setSecret(QString());
}

bool MemoryFtpClient::changeFolder(const QString& path)
{
    const QString target = FtpPath::resolve(folder_, path);
    if (!begin(path, false, target))
        return false;
    if (!folders_.contains(serverPath(target)))
        return fail(Error::FolderNotFound, target);
    // Set only after the folder was found, so a failed change leaves the session where it was.
    folder_ = target;
    return succeed();
}

std::optional<QStringList> MemoryFtpClient::listFiles(const QString& pattern, Qt::CaseSensitivity cs)
{
    if (!begin(QStringLiteral("."), false, folder_))
        return std::nullopt;
    const QString here = serverPath(folder_);
    if (!folders_.contains(here)) {
        fail(Error::FolderNotFound, folder_);
        return std::nullopt;
    }
    // Files and folders share one map, so the names come out in a single sorted run.
    std::map<QString, bool> entries;   // sorted, as a server lists them
    for (const auto& [path, data] : files_) {
        // Only direct children match: "/inbox/old/a.txt" is not listed in "/inbox".
        if (FtpPath::folderOf(path) == here)
            entries[FtpPath::nameOf(path)] = true;
    }
    for (const QString& folder : folders_) {
        if (folder != u"/" && FtpPath::folderOf(folder) == here)
            entries[FtpPath::nameOf(folder)] = true;
    }
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.first);
    succeed();
    return FtpPath::filter(names, pattern, cs);
}

bool MemoryFtpClient::download(const QString& remoteName, const QString& localPath)
{
    const QString path = FtpPath::resolve(folder_, remoteName);
    if (!begin(remoteName, true, path))
        return false;
    if (!folders_.contains(serverPath(FtpPath::folderOf(path))))
        return fail(Error::FolderNotFound, FtpPath::folderOf(path));
    const auto it = files_.find(serverPath(path));
    if (it == files_.end())
        return fail(Error::FileNotFound, path);
    // QSaveFile replaces localPath only on commit(), so a failed write or a cancelled transfer
    // leaves an existing local file untouched.
    QSaveFile sink(localPath);
    if (!sink.open(QIODevice::WriteOnly) || sink.write(it->second) != it->second.size())
        return fail(Error::LocalWriteError, localPath);
    if (!reportDone(it->second.size()))
        return false;
    if (!sink.commit())
        return fail(Error::LocalWriteError, localPath);
    return succeed();
}

bool MemoryFtpClient::upload(const QString& localPath, const QString& remoteName)
{
    const QString path = FtpPath::resolve(folder_, remoteName);
    if (!begin(remoteName, true, path))
        return false;
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(Error::LocalReadError, localPath);
    if (!folders_.contains(serverPath(FtpPath::folderOf(path))))
        return fail(Error::FolderNotFound, FtpPath::folderOf(path));
    const QByteArray data = source.readAll();
    // Progress is reported before the file is stored, so cancelling leaves the server's copy as it
    // was.
    if (!reportDone(data.size()))
        return false;
    files_[serverPath(path)] = data;
    return succeed();
}

bool MemoryFtpClient::remove(const QString& remoteName)
{
    const QString path = FtpPath::resolve(folder_, remoteName);
    if (!begin(remoteName, true, path))
        return false;
    if (!folders_.contains(serverPath(FtpPath::folderOf(path))))
        return fail(Error::FolderNotFound, FtpPath::folderOf(path));
    // Only files_ is searched, so the name of a folder gives FileNotFound.
    if (files_.erase(serverPath(path)) == 0)
        return fail(Error::FileNotFound, path);
    return succeed();
}

bool MemoryFtpClient::begin(const QString& name, bool file, const QString& subject)
{
    if (!admit(name, file))
        return false;
    // Taken after admit(), so a call refused for its session or name does not use up the queued
    // failure.
    if (pending_ != Error::NoError)
        return fail(std::exchange(pending_, Error::NoError), subject);
    return true;
}

bool MemoryFtpClient::reportDone(qint64 bytes)
{
    // One report covers the whole transfer, with done equal to total. Without a callback nothing
    // can cancel.
    if (progress_ && !progress_(bytes, bytes))
        return fail(Error::Cancelled);
    return true;
}

QString MemoryFtpClient::serverPath(const QString& resolved)
{
    return FtpPath::resolve(QStringLiteral("/"), resolved);
}
