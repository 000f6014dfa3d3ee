#pragma once
// Passwords of outside accounts (mail, certified mail, FTP, a company's
// PostgreSQL database) kept in the databases: encrypted with a key that lives
// in the installation folder, outside the databases, readable by its owner
// only. Workstations sharing a database must install the same key
// (quillmar-setup export-key / import-key). A value stored in the clear by an
// older installation is still read.
//
// A key is made only for an installation's first secret. Where encrypted
// values are present and the key file is missing, a new key would leave them
// unreadable for good: none is made, and the user is told which file is
// missing and how to import it.

#include "core/paths.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <stdexcept>

class Database;
class Schema;

// An encrypted value met, or a value to encrypt, without the key file.
class SecretKeyMissing : public std::runtime_error {
public:
    explicit SecretKeyMissing(const QString& keyFile);
    // What the user reads: the file missing and how to import the key.
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A database and the schema that names its secret columns; a store without
// a database is passed over.
struct SecretStore {
    Database* db;
    const Schema* schema;
};

// Whether any secret column of the schema holds an encrypted value (an
// address counts when its password is encrypted).
bool holdsEncryptedValues(Database& db, const Schema& schema);

class SecretBox {
public:
    // The installation's key as its file holds it. Without the file the box
    // has no key: clear values still read, and an encrypted value read or a
    // value to encrypt throws SecretKeyMissing. No key is made.
    static SecretBox forInstallation(const Paths& paths);
    // For storing secrets: the installation's key; when its file is missing
    // and none of `stores` holds an encrypted value, a new key is made now.
    static SecretBox forStoring(const Paths& paths, std::initializer_list<SecretStore> stores);
    static QString keyFile(const Paths& paths);

    bool hasKey() const { return !key_.isEmpty(); }

    // "" stays ""; anything else becomes "$sb1$" + base64(nonce + ciphertext).
    QString encrypt(const QString& plain) const;
    // A value without the prefix is a clear password of an older row and is
    // returned as it is; a value that does not decrypt (another key) gives "".
    QString decrypt(const QString& stored) const;
    static bool isEncrypted(const QString& stored);

    // The key as text, to install it on another workstation.
    QString exportKey() const;
    static void importKey(const Paths& paths, const QString& text);

private:
    SecretBox(QByteArray key, QString keyFile);
    QByteArray key_;
    QString keyFile_;
};

// A PostgreSQL address keeps its password encrypted in its password part:
//   postgresql://user:<encrypted password>@host/name
// A file path, or an address without a password, has nothing to protect.

// Whether the address carries a password in the clear.
bool hasClearPassword(const QString& address);
// The address as stored: its password encrypted.
QString protectedAddress(const SecretBox& box, const QString& address);
// The address to connect with: its password decrypted (in memory only).
QString clearAddress(const SecretBox& box, const QString& stored);
