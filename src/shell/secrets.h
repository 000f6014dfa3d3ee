#pragma once
// Passwords of outside accounts (mail, certified mail, FTP) kept in the
// company database: encrypted with a key that lives in the installation
// folder, outside the database, readable by its owner only. Workstations
// sharing a company database must install the same key (quillmar-setup
// export-key / import-key). A value stored in the clear by an older
// installation is still read.

#include "core/paths.h"

#include <QByteArray>
#include <QString>

class SecretBox {
public:
    // The installation's key, made on first use.
    static SecretBox forInstallation(const Paths& paths);
    static QString keyFile(const Paths& paths);
    explicit SecretBox(QByteArray key);

    // "" stays ""; anything else becomes "$sb1$" + base64(nonce + ciphertext).
    QString encrypt(const QString& plain) const;
    // A value without the prefix is a clear password of an older row and is
    // returned as it is; a value that does not decrypt gives "".
    QString decrypt(const QString& stored) const;
    static bool isEncrypted(const QString& stored);

    // The key as text, to install it on another workstation.
    QString exportKey() const;
    static void importKey(const Paths& paths, const QString& text);

private:
    QByteArray key_;
};
