#pragma once
// Operator and clerk passwords. Only the first ten characters of a password
// count, compared exactly (letter case included); trailing blanks within them
// do not. They are stored as salted Argon2id hashes; a row still holding a
// password in the clear (an installation made elsewhere) is accepted and the
// caller rewrites it as a hash.

#include <QString>

namespace Shell {

// The part of a typed password that counts.
QString passwordKey(QStringView typed);
// A new salted hash of the password's key.
QString hashPassword(QStringView typed);
bool isPasswordHash(QStringView stored);

enum class PasswordMatch { No, Yes, YesButClear };
// Compares a typed password with what is stored (a hash, or a clear password).
PasswordMatch verifyPassword(QStringView typed, QStringView stored);

} // namespace Shell
