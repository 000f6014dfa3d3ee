/*
 * Hashes and checks passwords with libsodium, first reducing each one to the same ten-character
 * key. The stored text's prefix decides whether verifyPassword checks a hash or compares clear
 * text.
 */
#include "shell/passwords.h"

#include "core/fixedtext.h"

#include <sodium.h>
#include <stdexcept>

namespace Shell {

namespace {

void ensureSodium()
{
    // sodium_init returns 1 when already initialised, so only a negative result is a failure and
    // repeated calls do no harm.
    if (sodium_init() < 0) throw std::runtime_error("libsodium non inizializzata");
}

} // namespace

QString passwordKey(QStringView typed)
{
    // The cut comes before the trim: nine letters, two blanks and an "x" become nine letters and
    // one blank, then nine letters.
    return rightTrimmed(typed.left(10));
}

QString hashPassword(QStringView typed)
{
    ensureSodium();
    const QByteArray key = passwordKey(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The random salt is part of the result, so hashing the same password twice gives different
    // texts.
    if (crypto_pwhash_str(out, key.constData(), quint64(key.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("memoria insufficiente per il calcolo della password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(QStringView stored)
{
    return stored.startsWith(u"$argon2id$");
}

PasswordMatch verifyPassword(QStringView typed, QStringView stored)
{
    const QString key = passwordKey(typed);
    if (isPasswordHash(stored)) {
        ensureSodium();
        const QByteArray hash = stored.toLatin1();
        const QByteArray k = key.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), k.constData(), quint64(k.size())) == 0 ? PasswordMatch::Yes
                                                                                                  : PasswordMatch::No;
    }
    const QString clear = passwordKey(stored);
    // An empty stored password matches nothing, not even an empty typed one.
    if (clear.isEmpty()) return PasswordMatch::No;
    return clear == key ? PasswordMatch::YesButClear : PasswordMatch::No;
}

} // namespace Shell
