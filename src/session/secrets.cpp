/*
 * Encrypts stored passwords with one installation key kept in a file, using libsodium's secretbox.
 * A SecretBox is obtained from forInstallation, which only reads the key, or from forStoring,
 * which may also create it; encrypt and decrypt then work on single values. The address functions
 * apply the same treatment to the password inside a PostgreSQL address. A box may exist without a
 * key, and the lack shows only when a value really needs one.
 */
#include "session/secrets.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>
#include <stdexcept>

namespace {

// Marks a value as encrypted, both for isEncrypted and for the database search. Values already
// stored depend on it: with another prefix they would be taken for clear text.
const QString kPrefix = QStringLiteral("$sb1$");

void ensureSodium()
{
    // Repeated calls are harmless: libsodium answers 1 when it is already initialised, and only a
    // negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium non inizializzata");
}

void writeKeyFile(const QString& path, const QByteArray& key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("impossibile scrivere la chiave " + path).toStdString());
    // Permissions are narrowed while the file is still empty, before the key goes in.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(key.toBase64());
}

// Returns the name as the database spells it, because a quoted identifier must match in case; an
// empty result means it is absent.
QString findName(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

QString missingKeyText(const QString& keyFile)
{
    return QStringLiteral("ATTENZIONE !!! Manca il file della chiave delle password: %1\n"
                          "Le password memorizzate sono cifrate con quella chiave: senza di essa non si possono "
                          "leggere né cambiare, e una chiave nuova non viene creata.\n"
                          "Copiare la chiave da una postazione che la possiede: su quella \"quillmar-setup export-key\", "
                          "su questa \"quillmar-setup import-key\" (la chiave si dà sullo standard input).")
        .arg(QDir::toNativeSeparators(keyFile));
}

} // namespace

SecretKeyMissing::SecretKeyMissing(const QString& keyFile)
    : std::runtime_error(missingKeyText(keyFile).toStdString()), message_(missingKeyText(keyFile))
{
}

// Stops at the first encrypted value found. Tables and columns the database does not have are
// skipped, so a database older than the schema can be examined too.
bool holdsEncryptedValues(Database& db, const Schema& schema)
{
    if (schema.secrets().isEmpty()) return false;
    const QStringList tables = existingTables(db);
    for (const SecretColumn& c : schema.secrets()) {
        const QString table = findName(tables, c.table);
        if (table.isEmpty()) continue;
        const QString column = findName(existingColumns(db, table), c.column);
        if (column.isEmpty()) continue;
        // An address holds its encrypted password inside, so any place counts.
        if (scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIKE :p").arg(quoted(table), quoted(column)),
                   {{QStringLiteral("p"), QStringLiteral("%") + kPrefix + QStringLiteral("%")}})
                .isValid())
            return true;
    }
    return false;
}

QString SecretBox::keyFile(const Paths& paths)
{
    return paths.file(u"kv/chiave.key");
}

// A key file that cannot be opened gives a box without a key and no error. One that opens but does
// not decode to the right length throws, so a damaged key is not mistaken for a missing one. The
// 32 bytes of a key take 44 base64 characters.
SecretBox SecretBox::forInstallation(const Paths& paths)
{
    ensureSodium();
    const QString path = keyFile(paths);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
        if (key.size() == crypto_secretbox_KEYBYTES) return SecretBox(key, path);
        throw std::runtime_error(("chiave non valida in " + path).toStdString());
    }
    return SecretBox(QByteArray(), path);
}

// A new key is made only when there is none and no given store holds encrypted values, since it
// could not read those. Otherwise the box comes back without a key, and encrypt throws
// SecretKeyMissing for any text that is not empty.
SecretBox SecretBox::forStoring(const Paths& paths, std::initializer_list<SecretStore> stores)
{
    SecretBox box = forInstallation(paths);
    if (box.hasKey()) return box;
    for (const SecretStore& s : stores)
        if (s.db && holdsEncryptedValues(*s.db, *s.schema)) return box;
    QByteArray key(crypto_secretbox_KEYBYTES, 0);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    writeKeyFile(box.keyFile_, key);
    return SecretBox(key, box.keyFile_);
}

SecretBox::SecretBox(QByteArray key, QString keyFile) : key_(std::move(key)), keyFile_(std::move(keyFile)) {}

bool SecretBox::isEncrypted(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

// The result is the prefix and the base64 of nonce, authentication code and ciphertext in that
// order. A password of 8 bytes gives 24 + 16 + 8 = 48 bytes, hence 64 characters after the prefix.
// Empty text stays empty and needs no key.
QString SecretBox::encrypt(const QString& plain) const
{
    if (plain.isEmpty()) return QString();
    if (!hasKey()) throw SecretKeyMissing(keyFile_);
    ensureSodium();
    const QByteArray message = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), 0);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce for each call is essential, as reuse under one key would expose the texts. It
    // also means that equal passwords give different results, so stored values cannot be compared.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), nonce, reinterpret_cast<const unsigned char*>(key_.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

// Text without the prefix comes back as it is, even with no key. A wrong key or altered data gives
// an empty string, while a missing key throws.
QString SecretBox::decrypt(const QString& stored) const
{
    if (!isEncrypted(stored)) return stored;
    if (!hasKey()) throw SecretKeyMissing(keyFile_);
    ensureSodium();
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Anything shorter than nonce and authentication code together, 40 bytes, would make the
    // lengths computed below negative.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype cipherLen = raw.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, 0);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(cipherLen), nonce, reinterpret_cast<const unsigned char*>(key_.constData()))
        != 0)
        return QString();
    return QString::fromUtf8(plain);
}

QString SecretBox::exportKey() const
{
    return QString::fromLatin1(key_.toBase64());
}

// The length is checked before writing, so bad text leaves the present key file alone. A valid key
// replaces it without re-encrypting stored values, and boxes already built keep their old key.
void SecretBox::importKey(const Paths& paths, const QString& text)
{
    const QByteArray key = QByteArray::fromBase64(text.trimmed().toLatin1());
    if (key.size() != crypto_secretbox_KEYBYTES) throw std::runtime_error("chiave non valida");
    writeKeyFile(keyFile(paths), key);
}

bool hasClearPassword(const QString& address)
{
    if (!Database::isPostgresAddress(address)) return false;
    const QString password = QUrl(address).password(QUrl::FullyDecoded);
    return !password.isEmpty() && !SecretBox::isEncrypted(password);
}

// Can be applied repeatedly: an address whose password is already encrypted, or that has none,
// comes back unchanged.
QString protectedAddress(const SecretBox& box, const QString& address)
{
    if (!hasClearPassword(address)) return address;
    QUrl url(address);
    // Base64 may contain "+", "/" and "=", so the password is set as literal text and escaped when
    // the address is written out.
    url.setPassword(box.encrypt(url.password(QUrl::FullyDecoded)), QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

// Reverses protectedAddress for connecting. When decryption fails the password becomes empty, and
// a missing key throws from decrypt.
QString clearAddress(const SecretBox& box, const QString& stored)
{
    if (!Database::isPostgresAddress(stored)) return stored;
    QUrl url(stored);
    const QString password = url.password(QUrl::FullyDecoded);
    if (!SecretBox::isEncrypted(password)) return stored;
    url.setPassword(box.decrypt(password), QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}
