#pragma once
// Fixed-width text: always exactly N characters. A shorter value is filled with
// blanks on the right, a longer one is cut, so a cleared code is N blanks and
// never the empty text. Comparisons with a shorter value trim it first.

#include <QString>
#include <QStringView>

// s cut to n characters or filled with blanks on the right up to n.
QString fixedText(QStringView s, qsizetype n);
// s cut to n characters (its last n when longer) or filled with blanks on the left.
QString rightAligned(QStringView s, qsizetype n);
// s with its trailing blanks removed (the width-free value of a fixed text).
QString rightTrimmed(QStringView s);

template <int N>
class FixedText {
    static_assert(N > 0);
public:
    FixedText() : value_(N, u' ') {}
    FixedText(QStringView s) : value_(fixedText(s, N)) {}
    FixedText(const QString& s) : value_(fixedText(s, N)) {}
    FixedText(const char16_t* s) : value_(fixedText(QStringView(s), N)) {}
    FixedText& operator=(QStringView s) { value_ = fixedText(s, N); return *this; }
    FixedText& operator=(const QString& s) { value_ = fixedText(s, N); return *this; }
    FixedText& operator=(const char16_t* s) { value_ = fixedText(QStringView(s), N); return *this; }

    static constexpr int width() { return N; }
    const QString& str() const { return value_; }           // all N characters
    QString trimmed() const { return rightTrimmed(value_); }
    bool isBlank() const { return value_.trimmed().isEmpty(); }
    void clear() { value_ = QString(N, u' '); }

    // Compared as the system compares fixed texts: the other side padded to N.
    bool operator==(QStringView other) const { return value_ == fixedText(other, N); }

private:
    QString value_;
};
