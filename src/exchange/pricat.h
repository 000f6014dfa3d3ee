#pragma once
// The catalogue service's price-catalogue files ("PRICAT"): comma-separated
// lines of 8-bit text in the Windows code page. A backslash makes the next
// character part of the field. A header line begins with "PRICAT" (any case)
// and gives the file's number and date; a title record begins with "LINE"
// and carries 44 fields before its 45th, unread one.
//
// Lines are handled as bytes; only the fields handed out are decoded, with
// their escaping backslashes dropped (the escaped character stays). No
// widgets, no database.

#include "core/currency.h"
#include "core/filevalues.h"
#include "core/outsidefields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <bitset>

namespace Exchange::Pricat {

// The fields a line holds, and the separating commas of a well-formed title record.
inline constexpr int kFields = 44;
inline constexpr int kCommas = 44;

enum class LineKind { Other, Header, Title };

// The kind of a line as the update import takes it: a header when field 1
// is "PRICAT" in any case; a title record when the line begins with "LINE"
// and the eighth element of a cut at every comma (escapes not honoured) is
// exactly "Book"; otherwise nothing.
LineKind lineKind(QByteArrayView line);

// The update import's first pass: a line that begins with "LINE" whose first
// and eighth elements of a cut at every comma are "LINE" and "Book" once
// their blanks are trimmed.
bool countedAsTitle(QByteArrayView line);

// The first load's count: a line whose first four characters are "LINE".
bool beginsWithLine(QByteArrayView line);

// One line split into its fields. Field n (1 to 44) is the text between the
// (n-1)-th and the n-th separating comma; the text after the last one is
// never read, and a field the line lacks is empty.
class Line {
public:
    Line() = default;
    explicit Line(QByteArray line) { split(std::move(line)); }

    // Splits `line` (without its end): the fields of an earlier line are gone.
    void split(QByteArray line);

    const QByteArray& bytes() const { return line_; }
    // Separating commas, also those beyond the 44th.
    qsizetype commas() const { return commas_; }
    // Characters: the code page has one byte a character.
    qsizetype length() const { return line_.size(); }

    // The field as in the file, escapes in.
    QByteArrayView raw(int n) const;
    // The field's text: escaping backslashes dropped, decoded from the code
    // page. NUL characters are dropped too: no text column keeps them on
    // every engine.
    QString field(int n) const;
    // Its first `count` characters.
    QString field(int n, qsizetype count) const { return field(n).left(count); }
    bool isEmpty(int n) const { return raw(n).isEmpty(); }
    // The whole line as text (NUL characters dropped), for the reports.
    QString text() const;

private:
    QByteArray line_;
    qsizetype commas_ = 0;
    std::array<qint32, kFields + 1> start_{};
    std::array<qint32, kFields + 1> end_{};
    std::bitset<kFields + 1> escaped_;
};

// --- Conversions of the fields ----------------------------------------------

// A field of the record by the rule the table of outside fields gives it
// (core/outsidefields.h; file "PRICAT", the field at its place): a text
// without control characters, cut to its length; a code as it stands.
QString fieldText(const Line& record, const OutsideField& field);
// The record's field named so in that table.
const OutsideField& recordField(QStringView name);

// Why the record cannot be applied for its codes: the first code field (a
// title's, a publisher's, a date) holding a control character, named with
// its text ("Codice non valido "97888<0x0D>" (carattere di controllo
// 0x0D)"); empty when none does.
QString damagedCode(const Line& record);

// A text with the blanks at both ends taken off (only blanks: other white
// space stays).
QString trimBlanks(QStringView text);

// The cover price (field 31), read as a price box reads it: a point (or a
// comma) the decimal sign, blanks and no-break spaces ignored; a sign, a
// letter or a number past the range of money refuses the record; four
// decimals are kept and a fifth rounds, ties to even. An empty field says
// nothing of the price (`kept()`): a stored title keeps its own, a new one
// has none.
FieldNumber coverPrice(const Line& record);
inline constexpr int kCoverPrice = 31;

// The number of pieces (field 9): a whole number not below 0; an empty
// field reads 1.
FieldNumber pieces(const Line& record);
inline constexpr int kPieces = 9;

// The header's progressive number (field 2): a whole number not below 0;
// an empty field keeps the number the register holds.
FieldNumber progressive(QStringView field2);

// The VAT code written for field 33: a field that reads as 0 (also an empty
// one) is "51"; a field that begins with "." gives its second and third
// characters; any other gives its first two characters read as a number,
// written with two digits ("4.00" -> "04", "22" -> "22"). The field is read
// as the catalogue's own rule reads a number (blanks ignored, reading stops
// at the first character that cannot continue the number, no number is 0),
// so a field that is no code still gives the code of no VAT.
QString vatCode(QStringView field33);

// The header's date (field 3, year month day) as "DD/MM/YYYY": characters
// 7-8, "/", 5-6, "/", 1-4.
QString headerDate(QStringView field3);

// A title's code: field 5 without its blanks, at most the 15 characters of
// a title code. The imports look a title up by it, then by its first 12
// characters (`codeForms`), and store a new title by it.
QString titleCode(QStringView field5);
inline constexpr int kTitleCodeLength = 15;
inline constexpr int kTitleCodeField = 5;

// The prefix test on field 5 as in the file (untrimmed): an EAN of a book
// (978, 979) or of a periodical (977).
bool eanPrefixAccepted(QStringView field5);

// A new title's creation date from the publication date (field 21): 1
// January of the year its first four characters give; 1 January 1900 when
// they give no year.
QDate creationDate(QStringView field21);

} // namespace Exchange::Pricat
