#pragma once
// Money: a signed 64-bit count of ten-thousandths (four decimal places).
// Every conversion and every rounding to n decimals rounds to the nearest
// value, ties to even, so sums are exact and repeatable on every engine.

#include <QString>
#include <QStringView>
#include <QMetaType>
#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units) { Currency c; c.units_ = units; return c; }
    static constexpr Currency fromWhole(qint64 whole) { return fromUnits(whole * Scale); }
    // Nearest four-decimal value of v, reading v as its shortest decimal text
    // (so 2.00005 is a tie and goes to 2.0000). Out of range gives nullopt.
    static std::optional<Currency> tryFromDouble(double v);
    static Currency fromDouble(double v);   // 0 when out of range
    // Italian number text: "1.234,56", "12,5", "-3". Dots are thousands
    // separators and are ignored; the comma is the decimal mark.
    static std::optional<Currency> parse(QStringView text);

    constexpr qint64 units() const { return units_; }
    // The whole part, taken downwards (-9,31 gives -10).
    constexpr qint64 wholeFloor() const { return units_ / Scale - (units_ < 0 && units_ % Scale != 0 ? 1 : 0); }
    double toDouble() const { return double(units_) / Scale; }
    bool isZero() const { return units_ == 0; }

    // Rounded to n decimals (0..4), ties to even.
    Currency rounded(int decimals) const;
    // Rounded to n decimals (0..4), ties away from zero (10,125 -> 10,13;
    // -10,125 -> -10,13). Document totals round half to even instead
    // (CastellettoIva::alCentesimo).
    Currency roundedAwayFromZero(int decimals) const;
    // units * num / den, rounded to four decimals, ties to even.
    Currency mulDiv(qint64 num, qint64 den) const;
    // This amount times a percentage, / 100: the VAT of a taxable amount.
    Currency percent(qint64 p) const { return mulDiv(p, 100); }

    // Text in the Italian form through a numeric pattern:
    // "#,###,##0.00" -> "1.234,50", "###,##0.000", "###,##0", "00".
    QString format(QStringView pattern) const;
    // Plain text with a dot decimal mark and no trailing zeros: "12.5".
    QString toPlainText() const;

    friend constexpr Currency operator+(Currency a, Currency b) { return fromUnits(a.units_ + b.units_); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromUnits(a.units_ - b.units_); }
    friend constexpr Currency operator-(Currency a) { return fromUnits(-a.units_); }
    friend constexpr Currency operator*(Currency a, qint64 n) { return fromUnits(a.units_ * n); }
    friend constexpr Currency operator*(qint64 n, Currency a) { return fromUnits(a.units_ * n); }
    // Product of two amounts (a price times a quantity), rounded to four decimals.
    friend Currency operator*(Currency a, Currency b);
    Currency& operator+=(Currency o) { units_ += o.units_; return *this; }
    Currency& operator-=(Currency o) { units_ -= o.units_; return *this; }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    qint64 units_ = 0;
};
Q_DECLARE_METATYPE(Currency)

// Rounds v to n decimals, ties to even, reading v as its shortest decimal text.
double roundHalfEven(double v, int decimals);

// Formats a double through the same numeric patterns as Currency::format.
QString formatNumber(double v, QStringView pattern);

// A number as a box shows it through a pattern: its last digit shown is
// rounded with a half away from zero (2,125 through "0.00" shows 2,13),
// reading v as its shortest decimal text.
QString formatShown(double v, QStringView pattern);
