/*
 * Encrypts and decrypts texts with libsodium's secretbox under one key for the installation, kept
 * in a file. forInstallation reads that key, or makes and saves one, and returns the box that
 * holds it. encrypt writes a prefix followed by the Base64 of nonce, authentication tag and
 * ciphertext; decrypt takes these apart again. exportKey and importKey carry the key between
 * installations as Base64 text.
 */
#include "shell/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>
#include <stdexcept>

namespace {

// Marks encrypted values. If it changed, values already stored would be taken for clear text and
// returned as they are.
const QString kPrefix = QStringLiteral("$sb1$");

void ensureSodium()
{
    if (sodium_init() < 0) throw std::runtime_error("libsodium non inizializzata");
}

void writeKeyFile(const QString& path, const QByteArray& key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("impossibile scrivere la chiave " + path).toStdString());
    // Access is narrowed to the owner before the key is written, so the order of these two lines
    // matters.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(key.toBase64());
}

} // namespace

QString SecretBox::keyFile(const Paths& paths)
{
    return paths.file(u"kv/chiave.key");
}

SecretBox SecretBox::forInstallation(const Paths& paths)
{
    ensureSodium();
    const QString path = keyFile(paths);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
        if (key.size() == crypto_secretbox_KEYBYTES) return SecretBox(key);
        // A key of the wrong length is an error and is not replaced: a new key could not open the
        // values encrypted so far.
        throw std::runtime_error(("chiave non valida in " + path).toStdString());
    }
    QByteArray key(crypto_secretbox_KEYBYTES, 0);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    writeKeyFile(path, key);
    return SecretBox(key);
}

SecretBox::SecretBox(QByteArray key) : key_(std::move(key)) {}

bool SecretBox::isEncrypted(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QString SecretBox::encrypt(const QString& plain) const
{
    // Empty text stays empty and carries no prefix, so decrypt returns it unchanged.
    if (plain.isEmpty()) return QString();
    ensureSodium();
    const QByteArray message = plain.toUtf8();
    // Nonce (24 bytes), tag (16), then ciphertext as long as the message: 5 bytes of text give 45
    // bytes, or 60 Base64 characters after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), 0);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A nonce must not be reused with the same key. As it is random, equal texts encrypt
    // differently, and stored values cannot be compared to find equal ones.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          quint64(message.size()), nonce, reinterpret_cast<const unsigned char*>(key_.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::decrypt(const QString& stored) const
{
    if (!isEncrypted(stored)) return stored;
    ensureSodium();
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Ensures that the lengths computed below cannot become negative.
    if (raw.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype cipherLen = raw.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, 0);
    // A wrong key or altered data fails the tag check and gives an empty string, which callers
    // cannot tell from an empty value.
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

// The length is checked before writing, so bad text leaves the key file untouched. A SecretBox
// already built keeps its old key, and values encrypted under that key do not open with the new
// one.
void SecretBox::importKey(const Paths& paths, const QString& text)
{
    const QByteArray key = QByteArray::fromBase64(text.trimmed().toLatin1());
    if (key.size() != crypto_secretbox_KEYBYTES) throw std::runtime_error("chiave non valida");
    writeKeyFile(keyFile(paths), key);
}
