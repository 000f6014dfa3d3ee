/*
 * Keeps the chosen archive's path in a fixed-size record of a text file, and copies databases. For
 * a copy, planArchiveCopy first settles source, destination and possible refusal without changing
 * anything; copyArchive then carries out an accepted plan. SQLite files go through the backup
 * interface into a temporary file that is renamed over the destination, while PostgreSQL databases
 * are cloned by the server itself. Failures travel as DbError, except a PostgreSQL database in
 * use, which is reported as false.
 */
#include "shell/archives.h"

#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>

// ---------------------------------------------------------------- path file

namespace Shell::ArchivePath {

QString file(const Paths& paths)
{
    return paths.file(u"kvdati.txt");
}

// An absent or unreadable file gives the empty path, the same as a blank record.
QString read(const Paths& paths)
{
    QFile f(file(paths));
    if (!f.exists()) {
        // First use on a workstation: the file is made, empty.
        QDir().mkpath(QFileInfo(f.fileName()).absolutePath());
        if (f.open(QIODevice::WriteOnly)) f.close();
        return QString();
    }
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QByteArray record = f.read(kRecordSize);
    // A record never written reads as NUL characters.
    const qsizetype nul = record.indexOf('\0');
    // A NUL in first place therefore gives an empty path.
    if (nul >= 0) record.truncate(nul);
    QString path = QString::fromUtf8(record).left(kPathLength);
    while (path.endsWith(u' ')) path.chop(1);
    return path;
}

// The path takes the first kRecordSize bytes, padded with spaces that read strips again; whatever
// follows them in the file is kept.
bool write(const Paths& paths, const QString& path, QString* error)
{
    QString field = path.left(kPathLength);
    // The cut at kPathLength counts UTF-16 units and can split a surrogate pair; half a pair has
    // no UTF-8 form.
    if (!field.isEmpty() && field.back().isHighSurrogate()) field.chop(1);
    QByteArray bytes = field.toUtf8();
    // The record is measured in bytes, and a letter such as "è" takes two, so a path within
    // kPathLength may still be too long. Whole characters are dropped, two units for a surrogate
    // pair.
    while (bytes.size() > kRecordSize) {
        field.chop(field.size() > 1 && field[field.size() - 2].isHighSurrogate() ? 2 : 1);
        bytes = field.toUtf8();
    }
    bytes.append(QByteArray(kRecordSize - bytes.size(), ' '));

    const QString name = file(paths);
    QByteArray whole;
    {
        QFile old(name);
        if (old.open(QIODevice::ReadOnly)) whole = old.readAll();
    }
    // A short or missing file is brought to one full record, so that the replacement below
    // overwrites bytes in place and does not change the size.
    if (whole.size() < kRecordSize) whole.resize(kRecordSize);
    whole.replace(0, kRecordSize, bytes);

    QDir().mkpath(QFileInfo(name).absolutePath());
    // QSaveFile writes aside and replaces the file at commit, so a failed write leaves the old
    // record as it was.
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly) || out.write(whole) != whole.size() || !out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace Shell::ArchivePath

namespace Shell {

// ---------------------------------------------------------------- copy

QString databaseExtension()
{
    return QStringLiteral(".db");
}

namespace {

// The database is the address's path without its leading slash: "/archivio" gives "archivio".
QString postgresName(const QString& address)
{
    QString name = QUrl(address).path(QUrl::FullyDecoded);
    if (name.startsWith(u'/')) name.remove(0, 1);
    return name;
}

QString withDatabase(const QString& address, const QString& name)
{
    QUrl url(address);
    url.setPath(u'/' + name);
    return url.toString();
}

// A connection to the server's maintenance database, from which databases
// are made (a database cannot be its own template's connection).
std::unique_ptr<Database> openServer(const QString& address)
{
    try {
        return Database::open(withDatabase(address, QStringLiteral("postgres")));
    } catch (const DbError&) {
        return Database::open(withDatabase(address, QStringLiteral("template1")));
    }
}

// The canonical path resolves links, so two names of one file compare equal. It is empty for a
// file that does not exist yet, and the cleaned absolute path then stands in.
QString sameFileKey(const QString& path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

// The name ends up in an address and in a CREATE DATABASE statement. With ASCII alone, 63
// characters are also 63 bytes, PostgreSQL's usual limit for a name.
bool validDatabaseName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
    return re.match(name).hasMatch();
}

// SQLite's message is copied into the exception before unwinding closes the handle it belongs to.
[[noreturn]] void sqliteFailure(const QString& message, sqlite3* db)
{
    throw DbError(message, QString(), db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
}

// Closes the connection on leaving scope, exceptions included; closing a null handle does nothing.
// Code that closes by hand must set db to null, or it would be closed twice.
struct SqliteHandle {
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close_v2(db); }
};

// Builds the copy under a temporary name and renames it only when complete, so a failed backup
// leaves an existing destination untouched.
void copySqlite(const QString& source, const QString& destination)
{
    const QFileInfo target(destination);
    if (!target.absoluteDir().exists())
        throw DbError(QStringLiteral("La cartella %1 non esiste.").arg(QDir::toNativeSeparators(target.absolutePath())));

    SqliteHandle from;
    const QByteArray sourceName = QFile::encodeName(source);
    // Read-write so that a database in WAL mode opens even when nobody holds
    // it open; the backup only reads.
    if (sqlite3_open_v2(sourceName.constData(), &from.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it is released before the
        // second attempt overwrites the pointer.
        sqlite3_close_v2(from.db);
        from.db = nullptr;
        if (sqlite3_open_v2(sourceName.constData(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            sqliteFailure(QStringLiteral("Impossibile aprire l'archivio %1.").arg(source), from.db);
    }
    sqlite3_busy_timeout(from.db, 15000);

    // The temporary file lies in the destination's folder, so the rename stays within one file
    // system. Eight random hex digits keep parallel copies apart.
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".tmp")
                              + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    {
        SqliteHandle to;
        if (sqlite3_open_v2(temporaryName.constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK) {
            // The message is read while the handle is still open, since it belongs to the
            // connection.
            const QString why = QString::fromUtf8(sqlite3_errmsg(to.db));
            QFile::remove(temporary);
            throw DbError(QStringLiteral("Impossibile creare il file %1.").arg(destination), QString(), why);
        }
        sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
        if (!backup) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(to.db));
            sqlite3_close_v2(to.db);
            to.db = nullptr;
            QFile::remove(temporary);
            throw DbError(QStringLiteral("Copia dell'archivio %1 non riuscita.").arg(source), QString(), why);
        }
        // All pages in one step: one read transaction, so the copy is the
        // database as it was at one moment even while others write to it.
        int rc = sqlite3_backup_step(backup, -1);
        // Up to 50 more attempts with 100 ms between them, so 5 seconds of sleep at most besides
        // any waiting inside the steps.
        for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 50; ++tries) {
            sqlite3_sleep(100);
            rc = sqlite3_backup_step(backup, -1);
        }
        // Called whatever the step returned, because it frees the backup object. The step's own
        // code is reported first; the finish code counts only when the step was done.
        const int finish = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE || finish != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finish));
            sqlite3_close_v2(to.db);
            to.db = nullptr;
            QFile::remove(temporary);
            throw DbError(QStringLiteral("Copia dell'archivio %1 non riuscita.").arg(source), QString(), why);
        }
    }
    // The journal files of a database being replaced belong to the old one.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(target.absoluteFilePath() + QString::fromLatin1(suffix));
    // The block above has already closed the new database. rename replaces an existing destination
    // in one step.
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        throw DbError(QStringLiteral("Impossibile scrivere il file %1.").arg(destination));
    }
}

// Returns false only for a source in use; other server errors go on to the caller. Names cannot be
// bound as parameters in CREATE DATABASE, so they are quoted into the text.
bool copyPostgres(const QString& source, const QString& newName)
{
    auto server = openServer(source);
    try {
        // The server copies a database only while nobody is connected to it
        // (it waits a few seconds for sessions that are closing).
        server->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoted(newName), quoted(postgresName(source))));
    } catch (const DbError& e) {
        if (e.nativeCode() == u"55006") return false;   // object in use
        throw;
    }
    return true;
}

// Why a copy is refused, in the archive window's words.
Refusal refused(const QString& message)
{
    return Refusal{{}, message, Msg::Critical};
}

const QString kNoSource = QStringLiteral("Attenzione !!! Selezionare l'archivio da copiare.");
const QString kSameAsSource = QStringLiteral("Attenzione !!! Il nuovo archivio coincide con quello da copiare.");

} // namespace

// Returns at the first reason to refuse. For a PostgreSQL source it connects to the server and may
// throw DbError. Typing "copie/anno" with the folder "/dati" and a file source gives
// "/dati/copie/anno.db".
ArchiveCopy planArchiveCopy(const QString& source, const QString& typed, const QString& folder, const QString& inUse)
{
    ArchiveCopy plan;
    plan.source = source;
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        plan.refusal = refused(QStringLiteral("Attenzione il nuovo nome non può essere in bianco"));
        return plan;
    }
    if (source.trimmed().isEmpty()) {
        plan.refusal = refused(kNoSource);
        return plan;
    }

    if (Database::isPostgresAddress(source)) {
        plan.postgres = true;
        plan.newName = name;
        if (!validDatabaseName(name)) {
            plan.refusal = refused(QStringLiteral("Attenzione !!! Il nome del nuovo archivio può contenere solo "
                                                  "lettere, cifre e il segno _ (al massimo 63 caratteri)."));
            return plan;
        }
        plan.destination = withDatabase(source, name);
        // Compared with case, because the quoted name in CREATE DATABASE keeps its case.
        if (name == postgresName(source)) {
            plan.refusal = refused(kSameAsSource);
            return plan;
        }
        // Needs a server connection, so the checks that need none come first.
        auto server = openServer(source);
        if (scalar(*server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :d"), {{QStringLiteral("d"), name}})
                .isValid())
            plan.refusal =
                refused(QStringLiteral("Attenzione !!! L'archivio %1 esiste già: scegliere un altro nome.").arg(name));
        return plan;
    }

    if (!QFileInfo(source).isFile()) {
        plan.refusal = refused(kNoSource);
        return plan;
    }
    QString path = QDir::fromNativeSeparators(name);
    if (QFileInfo(path).isRelative()) path = QDir(folder).filePath(path);
    // An extension typed in capitals is accepted, so "anno.DB" does not become "anno.DB.db".
    if (!path.endsWith(databaseExtension(), Qt::CaseInsensitive)) path += databaseExtension();
    plan.destination = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // An existing file is no refusal: the caller reads this flag and asks the user before
    // replacing it.
    plan.destinationExists = QFileInfo::exists(plan.destination);
    // Compared by file, not by spelling, so a link to the source is refused too. The archive in
    // use is then protected in the same way, unless it is on PostgreSQL.
    if (sameFileKey(plan.destination) == sameFileKey(source))
        plan.refusal = refused(kSameAsSource);
    else if (!inUse.isEmpty() && !Database::isPostgresAddress(inUse) && sameFileKey(plan.destination) == sameFileKey(inUse))
        plan.refusal = refused(QStringLiteral("Attenzione !!! %1 è l'archivio in uso: non può essere sostituito.")
                                   .arg(Database::shownAddress(plan.destination)));
    return plan;
}

// False stands for a refused plan as well as for a database in use, so callers check the plan
// first to tell them apart. A file copy either returns true or throws.
bool copyArchive(const ArchiveCopy& plan)
{
    if (!plan.ok()) return false;
    if (plan.postgres) return copyPostgres(plan.source, plan.newName);
    copySqlite(plan.source, plan.destination);
    return true;
}

} // namespace Shell
