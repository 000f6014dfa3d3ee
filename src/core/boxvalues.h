#pragma once
// What the boxes of the windows hold, read the way the windows read them: one
// function per rule. Most rules read an empty box as holding no number; where
// an empty box deliberately reads otherwise, the function says so.

#include "core/currency.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// --- Whole numbers -------------------------------------------------------------

// The whole number a text begins with: its leading digits, after blanks and a
// sign ("30gg" is 30); 0 when it begins with none, an empty box included.
qint64 leadingNumber(const QString& text);

// leadingNumber, kept within the range of a stored whole number of `bits` bits.
qint64 leadingWhole(const QString& text, int bits = 32);

// The number a search box's text stands for: the whole text when it is a
// number (rounded), else the number it begins with, else 0.
qint64 typedNumber(const QString& typed);

// A count typed in a box: a whole number not below 0; nullopt for any other
// text. An empty box deliberately reads 0: the count is optional.
std::optional<qint32> typedCountOrZero(const QString& text);

// Whether the box holds digits only (blanks around them aside); an empty box
// holds no number.
bool isWholeNumber(const QString& text);

// --- Amounts -------------------------------------------------------------------

// The amount a box holds. A comma is the decimal sign and dots before it part
// thousands ("1.234,50", "12,5", "-3"). With no comma a point is the decimal
// sign, as the number boxes turn a typed "." into "," ("12.50" is 12,5; "1.5"
// is 1,5), except where the dots part whole thousands the way the windows
// show whole numbers ("1.250", "1.234.567"): a typed dot never reaches a box
// so, the number box writing it as a comma. Any other text is no amount
// (nullopt), never another number: "1.2.3", "12.5,0", "1,234.5", an empty
// box.
std::optional<Currency> typedAmount(QStringView text);

// typedAmount, except that an empty box deliberately reads 0: the amount is
// optional. Any other text that is no amount is still nullopt.
std::optional<Currency> typedAmountOrZero(QStringView text);

// Whether the box reads 0: its amount is 0, and an empty box deliberately
// reads 0 too.
bool readsZero(QStringView text);

// A discount percentage, read as typedAmount reads amounts: nullopt when the
// box holds no number or one outside 0-100. With `emptyIsZero` an empty box
// reads 0 (the editors whose empty discount box means no discount).
std::optional<Currency> typedDiscount(QStringView text, bool emptyIsZero);

// The text with each decimal point written as the decimal comma, read as
// typedAmount reads it; dots that part thousands, and any text that is no
// amount, stay as they are.
QString decimalComma(const QString& text);

// The number a text's leading characters form, with a point as decimal sign;
// blanks are skipped, and any other character ends the number. A text that
// does not begin with a number (an empty box included) is 0.
double leadingDecimal(QStringView text);

// --- Dates ---------------------------------------------------------------------

// A date typed in a date box, with its slashes ("15/03/2026", "15/3/26") or
// as digits ("150326"); nullopt when the box holds no valid date (an empty
// box holds none).
std::optional<QDate> typedDate(QStringView text, QDate today);
