#pragma once
// Archives: the workstation's archive path file and the copy of a company
// database into a new archive.
//
// The archive path file "kvdati.txt" in the base folder is a random-access
// file of 256-byte records, of which record 1 holds the archive path last
// chosen, as a text of 128 characters filled with blanks (UTF-8). Only the
// archive selection reads it; the database in use stays the login's.
//
// A copy of a SQLite database is made with SQLite's online backup, so it is
// consistent even while the database is open and written; a database on
// PostgreSQL is copied into a new database of the same server
// (CREATE DATABASE ... TEMPLATE), which the server allows only while no other
// session is connected to the source.

#include "core/outcome.h"
#include "core/paths.h"

#include <QString>

namespace Shell::ArchivePath {

constexpr int kRecordSize = 256;
constexpr int kPathLength = 128;

QString file(const Paths& paths);
// The path held in record 1, without its trailing blanks; empty when the
// record was never written. Creates the file when it is missing.
QString read(const Paths& paths);
// Stores the path (cut to 128 characters) as record 1; false with the reason
// when the file cannot be written. The rest of the file is kept.
bool write(const Paths& paths, const QString& path, QString* error = nullptr);

} // namespace Shell::ArchivePath

namespace Shell {

// The extension of a SQLite company database.
QString databaseExtension();   // ".db"

// What a copy would do, or why it is refused (nothing then is copied): the
// name is empty or not a PostgreSQL database name, no source is chosen, the
// copy would replace its own source or the database in use, or a PostgreSQL
// database of that name exists already.
struct ArchiveCopy : Outcome {
    QString source;         // file path or postgresql:// address
    QString destination;    // file path, or the address of the new database
    QString newName;        // PostgreSQL: the new database's name
    bool postgres = false;
    bool destinationExists = false;   // SQLite: a file will be replaced (ask first)
};

// What copying `source` to the name typed would do. For a SQLite source the
// typed text is a path (relative to `folder` when it names no folder) to
// which the database extension is added unless it ends with it already; for
// a PostgreSQL source it is the name of the new database on the same server.
// `inUse` is the company database the program works on, never replaced.
ArchiveCopy planArchiveCopy(const QString& source, const QString& typed, const QString& folder,
                            const QString& inUse = QString());

// Makes the copy; throws DbError when it fails. A SQLite copy is written to a
// temporary file beside the destination and put in place only when whole.
// Returns false, copying nothing, when a PostgreSQL source is in use by other
// sessions.
bool copyArchive(const ArchiveCopy& plan);

} // namespace Shell
