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

// A code or a number typed in a box that takes one (a customer's code, a
// document's number, a year, a ledger account): its digits, blanks around
// them aside, within a whole number of `bits` bits; nullopt for any other
// text, an empty box included. A window that reads such a box as 0 when it
// holds none says so with value_or(0).
std::optional<qint64> typedCode(QStringView text, int bits = 32);

// --- Typed numbers -------------------------------------------------------------
//
// One reader for every box that takes a number. A point typed is the decimal
// sign as a comma is (the point-to-comma rule of the number boxes), so
// "12.50", "12,50" and "12.500" all read 12,50, and a text with two decimal
// signs ("1.250,50", "1.2.3") is no number; blanks are dropped; a sign may
// lead. A number is refused, never read as another one: letters, more
// decimals than the kind keeps, a value outside the kind's range.

// What a box takes.
enum class NumberKind {
    Amount,       // money: four decimals, as stored
    Price,        // a unit price: four decimals, as stored
    Quantity,     // copies: a whole number a 32-bit column holds
    Discount,     // a discount percentage: 0 to 100, four decimals
    Percentage,   // any other percentage (a commission rate): 0 to 100, four decimals
};

struct NumberRule {
    NumberKind kind = NumberKind::Amount;
    bool emptyIsZero = false;   // an empty box reads 0 (else it holds no number)
    bool negative = true;       // a number below 0 is taken (never for percentages)
    // Bounds of the box's own, within the kind's range (a quantity to invoice
    // at most the quantity delivered).
    std::optional<Currency> lowest, highest;
};

// The decimals a kind keeps and its range.
int decimalsOf(NumberKind kind);
Currency lowestOf(NumberKind kind);
Currency highestOf(NumberKind kind);

// The number a box holds under its rule; nullopt when the box holds none.
std::optional<Currency> readNumber(QStringView text, const NumberRule& rule);

// readNumber for a kind whose numbers are whole (a quantity), as a whole
// number; a text with decimals other than zeros is no number.
std::optional<qint64> readWhole(QStringView text, const NumberRule& rule = {NumberKind::Quantity});

// A stored figure as a box shows it to be edited: a decimal comma, no points
// parting thousands, so that the reader reads back what was stored. Amounts
// and prices keep two decimals at least and every decimal stored ("12,50",
// "12,5556"); quantities are whole; percentages show the decimals they have
// ("10", "12,5").
QString boxText(Currency stored, NumberKind kind);
// The same for a figure stored as a plain number (a percentage in a real
// column), rounded to the kind's decimals.
QString boxText(double stored, NumberKind kind);

// A figure as a grid or a read-only box shows it: thousands parted, amounts
// with two decimals ("1.250,50"), prices with two and up to the four stored
// ("8,40", "8,4567"), quantities whole ("1.200"), percentages with the
// decimals they have. Where a window has a pattern of its own, it keeps it.
QString shownFigure(Currency value, NumberKind kind);

// A figure a window showed (a total in a read-only box), read back: points
// part its thousands, a comma is its decimal sign. Not for typed text.
std::optional<Currency> shownAmount(QStringView text);

// --- Amounts -------------------------------------------------------------------

// The amount a box holds: readNumber of an amount.
std::optional<Currency> typedAmount(QStringView text);

// typedAmount, except that an empty box deliberately reads 0: the amount is
// optional. Any other text that is no amount is still nullopt.
std::optional<Currency> typedAmountOrZero(QStringView text);

// Whether the box reads 0: its amount is 0, and an empty box deliberately
// reads 0 too.
bool readsZero(QStringView text);

// A discount percentage: readNumber of a discount. With `emptyIsZero` an empty
// box reads 0 (the editors whose empty discount box means no discount).
std::optional<Currency> typedDiscount(QStringView text, bool emptyIsZero);

// The text with each decimal point written as the decimal comma when it reads
// as a number; any other text stays as it is.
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
