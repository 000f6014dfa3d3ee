/*
 * Runs FTP sessions over one libcurl easy handle that is kept from login to disconnect. A call
 * first passes admit() (or admitLogin() when connecting), then fills a Request with a URL and the
 * data its callbacks need, and hands it to perform(), which sets the curl options, runs the
 * exchange and turns the result code into success or an error for the operator. The current folder
 * is held in folder_, and the URLs of later calls are built from it. connectToHost() must succeed
 * before folder changes, listings and transfers, since perform() uses the handle without checking
 * it.
 */
#include "net/curlftpclient.h"
#include "net/ftpclientmaker.h"

#include "net/netsupport.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>


struct CurlFtpClient::Handle {
    Handle() : curl(curl_easy_init()) {}
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);   // sends QUIT on an open session
    }
    CURL* curl;
    // Kept beside the handle because both are passed together to setCallOptions() at each call. An
    // empty first character means that libcurl left no text of its own.
    char errorText[CURL_ERROR_SIZE] = {};
};

// One call to the server: a probe (login, change of folder, a command after
// it), a name listing, a download or an upload.
struct CurlFtpClient::Request {
    Call kind = Call::Probe;
    QByteArray url;
    QByteArray postCommand;   // sent after the folder change, as is
    QByteArray listing;
    QSaveFile* sink = nullptr;
    QFile* source = nullptr;
    // Set by the file callbacks when the local disk failed. libcurl reports only a generic write
    // error or abort, so perform() needs this flag to tell a local fault from another cause.
    bool localFailed = false;
    const FtpClient::ProgressHandler* progress = nullptr;
    // What the messages name.
    QString folder, file, local;

    static size_t toListing(char* data, size_t size, size_t count, void* self)
    {
        // A chunk can end in the middle of a name, so the bytes are only gathered here.
        // listFiles() splits them into lines once the transfer is over.
        static_cast<Request*>(self)->listing.append(data, qsizetype(size * count));
        return size * count;
    }
    static size_t toSink(char* data, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Request*>(self);
        const qint64 written = r->sink->write(data, qint64(size * count));
        if (written != qint64(size * count)) {
            r->localFailed = true;
            // Returning fewer bytes than were offered makes libcurl stop with CURLE_WRITE_ERROR,
            // which perform() reports as LocalWriteError because the flag is set.
            return 0;
        }
        return size * count;
    }
    static size_t fromSource(char* buffer, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Request*>(self);
        const qint64 read = r->source->read(buffer, qint64(size * count));
        if (read < 0) {
            r->localFailed = true;
            // The abort comes back as CURLE_ABORTED_BY_CALLBACK, the same code a cancelled
            // transfer gives; localFailed keeps the two apart. A read of 0 bytes is no error: it
            // marks the end of the upload.
            return CURL_READFUNC_ABORT;
        }
        return size_t(read);
    }
    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
    {
        auto* r = static_cast<Request*>(self);
        // A transfer moves file data in one direction, so the other pair of counters is zero and
        // the sums serve both downloads and uploads. A non-zero return makes libcurl abort, hence
        // the inverted result.
        return (*r->progress)(qint64(dlNow + ulNow), qint64(dlTotal + ulTotal)) ? 0 : 1;
    }
};

CurlFtpClient::CurlFtpClient(const FtpTimeouts& timeouts) : timeouts_(timeouts)
{
    NetSupport::initialiseCurl();
}

CurlFtpClient::~CurlFtpClient() = default;

bool CurlFtpClient::connectToHost(const QString& host, int port, const QString& user, const QString& password)
{
    // The old session ends before the new arguments are checked, so a refused host or port also
    // leaves the client disconnected.
    disconnectFromHost();
    QString name;
    if (!admitLogin(host, port, user, password, name))
        return false;
    host_ = name;
    port_ = port;
    user_ = user;
    password_ = password;
    // Must come before the login is tried: from here on fail() can mask the password in whatever
    // the server or libcurl says.
    setSecret(password);
    handle_ = std::make_unique<Handle>();
    if (!handle_->curl)
        return fail(Error::ProtocolError, QString(), QStringLiteral("libcurl non inizializzata"));

    Request login;
    login.url = folderUrl(QString());
    connected_ = perform(login);
    if (!connected_)
        handle_.reset();
    return connected_;
}

void CurlFtpClient::disconnectFromHost()
{
    handle_.reset();
    connected_ = false;
    folder_.clear();
    password_.clear();
    setSecret(QString());
}

bool CurlFtpClient::changeFolder(const QString& path)
{
    if (!admit(path, false))
        return false;
    // With folder_ "inbox/old", the path ".." resolves to "inbox". The server is then asked for
    // that whole path, not for a step up.
    const QString target = FtpPath::resolve(folder_, path);
    Request probe;
    probe.url = folderUrl(target);
    probe.folder = target;
    if (!perform(probe))
        return false;
    // Updated only after the server has accepted the folder, so a failed change leaves later
    // relative names resolving as before.
    folder_ = target;
    return true;
}

std::optional<QStringList> CurlFtpClient::listFiles(const QString& pattern, Qt::CaseSensitivity cs)
{
    // There is no name to check here; "." is a valid one that lets admit() test the session alone.
    if (!admit(QStringLiteral("."), false))
        return std::nullopt;
    Request list;
    list.kind = Call::List;
    list.url = folderUrl(folder_);
    list.folder = folder_;
    if (!perform(list))
        return std::nullopt;
    QStringList names;
    // "a.txt\r\nb.txt\r\n" splits into "a.txt\r", "b.txt\r" and an empty tail. The carriage return
    // is cut first, so a line holding nothing else is skipped too. An empty list means no matching
    // name, while a failed call gives nullopt.
    for (QByteArray line : list.listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Some servers answer with a path: keep the name.
        names.append(FtpPath::nameOf(QString::fromUtf8(line)));
    }
    return FtpPath::filter(names, pattern, cs);
}

bool CurlFtpClient::download(const QString& remoteName, const QString& localPath)
{
    if (!admit(remoteName, true))
        return false;
    // QSaveFile writes to a temporary file, and only commit() puts it in place of localPath.
    // Opening it before the exchange means a path that can't be written costs no call to the
    // server.
    QSaveFile sink(localPath);
    if (!sink.open(QIODevice::WriteOnly))
        return fail(Error::LocalWriteError, localPath);
    Request get = fileRequest(Call::Download, remoteName, localPath);
    get.sink = &sink;
    if (!perform(get)) {
        sink.cancelWriting();
        return false;
    }
    // perform() has already recorded a success at this point; a failed commit replaces it with the
    // local error.
    if (!sink.commit())
        return fail(Error::LocalWriteError, localPath);
    return true;
}

bool CurlFtpClient::upload(const QString& localPath, const QString& remoteName)
{
    if (!admit(remoteName, true))
        return false;
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(Error::LocalReadError, localPath);
    Request put = fileRequest(Call::Upload, remoteName, localPath);
    put.source = &source;
    return perform(put);
}

bool CurlFtpClient::remove(const QString& remoteName)
{
    if (!admit(remoteName, true))
        return false;
    // No body, then DELE in the file's folder: the name travels as it is,
    // spaces included, on the control line.
    Request del = fileRequest(Call::Probe, remoteName, QString());
    // Replaces the file URL set by fileRequest(), so the probe enters the folder and doesn't look
    // at the file. From "outbox", "history/a b.txt" gives a URL ending in "/outbox/history/" and
    // the command "DELE a b.txt". admit() has refused line breaks, which would otherwise end the
    // command early.
    del.url = folderUrl(del.folder);
    del.postCommand = "DELE " + FtpPath::nameOf(del.file).toUtf8();
    return perform(del);
}

CurlFtpClient::Request CurlFtpClient::fileRequest(Call kind, const QString& remoteName, const QString& localPath) const
{
    Request r;
    r.kind = kind;
    // The order matters: folder and URL are both derived from the resolved path, so the messages
    // name the same place the URL points to.
    r.file = FtpPath::resolve(folder_, remoteName);
    r.folder = FtpPath::folderOf(r.file);
    r.url = fileUrl(r.file);
    r.local = localPath;
    return r;
}

// Builds the URL of a folder, percent-encoding each part by itself so that the slashes between
// them stay separators. On port 21, "inbox/a b" ends as ":21/inbox/a%20b/", "/outbox" as
// ":21/%2Foutbox/" and the root "/" as ":21/%2F/".
QByteArray CurlFtpClient::folderUrl(const QString& resolvedFolder) const
{
    QByteArray url = "ftp://";
    // A colon in the host means an IPv6 address, which needs brackets to keep its colons apart
    // from the one before the port.
    url += host_.contains(u':') ? '[' + host_.toUtf8() + ']' : host_.toUtf8();
    url += ':' + QByteArray::number(port_) + '/';
    // A leading %2F makes libcurl start from the server's root instead of the
    // login folder.
    if (resolvedFolder.startsWith(u'/'))
        url += "%2F";
    QByteArrayList parts;
    for (const QString& part : resolvedFolder.split(u'/', Qt::SkipEmptyParts))
        parts.append(QUrl::toPercentEncoding(part));
    // The closing slash tells libcurl that the last part is a folder; without it that part would
    // be taken for a file name.
    if (!parts.isEmpty() || resolvedFolder.startsWith(u'/'))
        url += parts.join('/') + '/';
    return url;
}

QByteArray CurlFtpClient::fileUrl(const QString& resolvedPath) const
{
    return folderUrl(FtpPath::folderOf(resolvedPath)) + QUrl::toPercentEncoding(FtpPath::nameOf(resolvedPath));
}

bool CurlFtpClient::perform(Request& request)
{
    CURL* curl = handle_->curl;
    // Reset drops the options of the previous call but keeps its connection.
    curl_easy_reset(curl);
    // Cleared because libcurl doesn't write a text for every failure, and an old one would be
    // shown for the new error.
    handle_->errorText[0] = 0;
    const QByteArray user = user_.toUtf8();
    const QByteArray password = password_.toUtf8();
    NetSupport::setCallOptions(curl, request.url.constData(), "ftp", handle_->errorText, timeouts_.connect,
                               timeouts_.response, timeouts_.total);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());

    switch (request.kind) {
    case Call::Probe:
        // Without a body libcurl logs in and walks the folders of the URL but transfers nothing.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case Call::List:
        // Asks for bare names (NLST) in place of the long listing, whose layout differs between
        // servers.
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::toListing);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
        break;
    case Call::Download:
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::toSink);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
        break;
    case Call::Upload:
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Request::fromSource);
        curl_easy_setopt(curl, CURLOPT_READDATA, &request);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.source->size()));
        break;
    }
    curl_slist* commands = nullptr;
    if (!request.postCommand.isEmpty()) {
        commands = curl_slist_append(commands, request.postCommand.constData());
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, commands);
    }
    if (progress_) {
        request.progress = &progress_;
        // libcurl leaves the progress callback uncalled until NOPROGRESS is turned off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Request::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    }

    const CURLcode result = curl_easy_perform(curl);
    // libcurl doesn't copy the command list, so it can be freed only after the exchange. Freeing a
    // null list does nothing.
    curl_slist_free_all(commands);
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    // The code stays 0 when no reply came, and the detail is then left empty.
    const QString replyText = reply ? QStringLiteral("risposta %1").arg(reply) : QString();

    switch (result) {
    case CURLE_OK:
        return succeed();
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(Error::HostNotFound, host_);
    case CURLE_COULDNT_CONNECT:
        return fail(Error::HostUnreachable, host_ + u':' + QString::number(port_));
    case CURLE_LOGIN_DENIED:
        // The server can drop the connection between calls, and libcurl then logs in again on its
        // own. When that login is refused the session is over: later calls stop in admit() until
        // connectToHost() succeeds.
        connected_ = false;
        return fail(Error::LoginFailed, user_);
    case CURLE_OPERATION_TIMEDOUT:
        return fail(Error::Timeout);
    case CURLE_REMOTE_ACCESS_DENIED:   // a CWD on the way was refused
        return fail(Error::FolderNotFound, request.folder);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return fail(Error::FileNotFound, request.file);
    case CURLE_UPLOAD_FAILED:
        return fail(Error::Refused, request.file, replyText);
    case CURLE_QUOTE_ERROR:
        // Here the failed command is the DELE of remove(). A 550 is read as a missing file;
        // another code, such as 450, becomes Refused with "risposta 450" as its detail.
        if (reply == 550)
            return fail(Error::FileNotFound, request.file);
        return fail(Error::Refused, request.file, replyText);
    case CURLE_WRITE_ERROR:
        return fail(request.localFailed ? Error::LocalWriteError : Error::ProtocolError, request.local);
    case CURLE_READ_ERROR:
        return fail(Error::LocalReadError, request.local);
    case CURLE_ABORTED_BY_CALLBACK:
        if (request.localFailed)
            return fail(Error::LocalReadError, request.local);
        return fail(Error::Cancelled);
    default:
        break;
    }
    const QString detail = handle_->errorText[0] ? QString::fromUtf8(handle_->errorText)
                                                  : QString::fromUtf8(curl_easy_strerror(result));
    return fail(Error::ProtocolError, QString(), detail);
}

FtpClientMaker networkFtp()
{
    // Each call of the maker builds a separate client with the default time-outs and no session
    // open.
    return [] { return std::make_unique<CurlFtpClient>(); };
}
