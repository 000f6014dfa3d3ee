/*
 * Holds what FTP clients share whatever their transport: the checks made before a call, the record
 * of its outcome, the operator's messages and the path arithmetic. A client calls admitLogin() or
 * admit() first and ends in succeed() or fail(), which set the error code and its text together.
 * Both checks report through fail() themselves, so a caller only has to return false.
 */
#include "net/ftpclient.h"

#include "net/netsupport.h"

#include <QRegularExpression>

using NetSupport::printable;

bool FtpClient::admitLogin(const QString& host, int port, const QString& user, const QString& password,
                           QString& hostName)
{
    QString name = host.trimmed();
    if (name.startsWith(u"ftp://", Qt::CaseInsensitive))
        name = name.mid(6);
    while (name.endsWith(u'/'))
        name.chop(1);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    // Only what a host name or an address is made of: nothing else can slip
    // into the address the client builds.
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    if (!hostChars.match(name).hasMatch())
        return fail(Error::InvalidArgument, host);
    if (port < 1 || port > 65535)
        return fail(Error::InvalidArgument, QString::number(port));
    if (!FtpPath::isSafe(user))
        return fail(Error::InvalidArgument, QStringLiteral("nome utente"));
    // Names the field and not its value: the new password isn't yet known to setSecret(), so
    // fail() couldn't mask it.
    if (!FtpPath::isSafe(password))
        return fail(Error::InvalidArgument, QStringLiteral("password"));
    // Written only when every check has passed; on failure the caller's string is untouched.
    hostName = name;
    return true;
}

bool FtpClient::admit(const QString& name, bool file)
{
    if (!isConnected())
        return fail(Error::NotConnected);
    if (name.isEmpty() || !FtpPath::isSafe(name))
        return fail(Error::InvalidArgument, name);
    if (file) {
        // The name is judged after resolving, as its last part may vanish: "/" leaves an empty
        // name, and so does "." in the login folder, where ".." stays "..". None of these can be a
        // file.
        const QString last = FtpPath::nameOf(FtpPath::resolve(currentFolder(), name));
        if (last.isEmpty() || last == u"..")
            return fail(Error::InvalidArgument, name);
    }
    return true;
}

// Clears what an earlier failure left, so error() and errorString() speak of the latest call.
bool FtpClient::succeed()
{
    error_ = Error::NoError;
    errorString_.clear();
    return true;
}

// Returns false in every case, so a caller can record the error and leave in one statement.
bool FtpClient::fail(Error error, const QString& subject, const QString& detail)
{
    error_ = error;
    errorString_ = describe(error, printable(subject), printable(detail));
    // Masking the finished text covers subject and detail alike. The test for empty is needed:
    // replacing an empty string would put the asterisks between all the characters.
    if (!secret_.isEmpty())
        errorString_.replace(secret_, QStringLiteral("********"));
    return false;
}

QString FtpClient::describe(Error error, const QString& subject, const QString& detail)
{
    QString text;
    // There is no default branch, so an Error added without a case here would give the operator an
    // empty message.
    switch (error) {
    case Error::NoError:
        return QString();
    case Error::NotConnected:
        text = QStringLiteral("Collegamento al server FTP non attivo");
        break;
    case Error::InvalidArgument:
        text = QStringLiteral("Dato non valido per il server FTP: \"%1\"").arg(subject);
        break;
    case Error::HostNotFound:
        text = QStringLiteral("Server FTP \"%1\" non trovato: controllare il nome del sito").arg(subject);
        break;
    case Error::HostUnreachable:
        text = QStringLiteral("Server FTP %1 non raggiungibile: controllare il collegamento di rete").arg(subject);
        break;
    case Error::LoginFailed:
        text = QStringLiteral("Accesso al server FTP non riuscito per l'utente \"%1\": nome utente o password errati")
                   .arg(subject);
        break;
    case Error::Timeout:
        text = QStringLiteral("Il server FTP non ha risposto in tempo: riprovare più tardi");
        break;
    case Error::FolderNotFound:
        text = QStringLiteral("La cartella \"%1\" non esiste sul server FTP").arg(subject);
        break;
    case Error::FileNotFound:
        text = QStringLiteral("Il file \"%1\" non esiste sul server FTP").arg(subject);
        break;
    case Error::Refused:
        text = QStringLiteral("Il server FTP ha rifiutato l'operazione sul file \"%1\"").arg(subject);
        break;
    case Error::LocalReadError:
        text = QStringLiteral("Impossibile leggere il file \"%1\"").arg(subject);
        break;
    case Error::LocalWriteError:
        text = QStringLiteral("Impossibile scrivere il file \"%1\"").arg(subject);
        break;
    case Error::Cancelled:
        text = QStringLiteral("Trasferimento FTP interrotto");
        break;
    case Error::ProtocolError:
        text = QStringLiteral("Errore nello scambio con il server FTP");
        break;
    }
    // Added after arg() has run, so a "%1" inside the server's words stays as it is. A refused
    // upload reads: Il server FTP ha rifiutato l'operazione sul file "a.txt" (risposta 553).
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + u')';
    return text;
}

namespace FtpPath {

QString resolve(const QString& current, const QString& path)
{
    // Can't be read from the joined text: an empty current folder with "inbox" gives "/inbox",
    // which starts with a slash though the path is relative.
    const bool absolute = path.startsWith(u'/') || current.startsWith(u'/');
    const QString whole = path.startsWith(u'/') ? path : current + u'/' + path;
    QStringList parts;
    for (const QString& part : whole.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // From "outbox/history", "../a.txt" becomes "outbox/a.txt". A ".." already kept is
            // never removed by the next one, so "../.." stays whole in a relative path; in an
            // absolute path the surplus is dropped and the root remains.
            if (!parts.isEmpty() && parts.last() != u"..")
                parts.removeLast();
            else if (!absolute)
                parts.append(part);   // above the login folder: the server decides
            continue;
        }
        parts.append(part);
    }
    const QString joined = parts.join(u'/');
    return absolute ? u'/' + joined : joined;
}

QString folderOf(const QString& resolved)
{
    const qsizetype slash = resolved.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // "/a.txt" must give "/" and not an empty string, which stands for the login folder:
    // folderUrl() treats the two differently.
    return slash == 0 ? QStringLiteral("/") : resolved.left(slash);
}

QString nameOf(const QString& resolved)
{
    // Without a slash lastIndexOf() gives -1, so the cut starts at 0 and the whole text is the
    // name. A path ending in a slash, such as "/", gives an empty name.
    return resolved.mid(resolved.lastIndexOf(u'/') + 1);
}

bool isSafe(const QString& text)
{
    return NetSupport::fitsOnOneLine(text);
}

QStringList filter(const QStringList& names, const QString& pattern, Qt::CaseSensitivity cs)
{
    if (pattern.isEmpty() || pattern == u"*")
        return names;
    // The expression is anchored at both ends: "*.txt" keeps "a.txt" but not "a.txt.bak". Names
    // that match stay in the order they came, repeats included.
    const QRegularExpression re = QRegularExpression::fromWildcard(pattern, cs);
    QStringList kept;
    for (const QString& name : names) {
        if (re.match(name).hasMatch())
            kept.append(name);
    }
    return kept;
}

} // namespace FtpPath
