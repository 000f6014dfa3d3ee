#pragma once
// EAN-13 symbols drawn as bars (in place of a bar-code font).

#include <QString>

namespace Ean13 {
// The 13 digits a code is drawn with: 12 digits get their check digit, 13
// digits are taken when their check digit is right. Anything else is not
// drawable: the result is empty.
QString code(QStringView digits);
// The 95 modules of the symbol of a 13-digit code, '1' a bar and '0' a space:
// start guard, six left digits (L or G set as the first digit chooses),
// centre guard, six right digits (R set), end guard.
QString modules(QStringView code13);
// Modules of the whole drawing: quiet zone left (where the first digit
// prints), the symbol, quiet zone right.
constexpr int quietLeft = 11;
constexpr int quietRight = 7;
constexpr int totalModules = quietLeft + 95 + quietRight;
} // namespace Ean13
