#pragma once
// A number read from a field of a file another system wrote: a catalogue
// record, a handheld terminal's line, a text file of the maintenance panel.
// It is read by the rules of the box of its kind (boxvalues.h), so that a
// file puts into a column nothing a clerk could not type into that column's
// box: no sign where the column cannot be negative, nothing outside its
// range, no letters; what an empty field means is the column's own rule.
//
// Beside the box's rules a file's field keeps a few of its own: a no-break
// space (what Windows programs write for a blank) is a blank; a money column
// rounds decimals past its fourth, ties to even, as every conversion into
// money does; a whole-number column refuses decimals other than zeros, as
// its box does; and a file that writes amounts the Italian way keeps its
// points parting thousands.

#include "core/boxvalues.h"

#include <QString>
#include <QStringView>

// What an empty field (nothing, or blanks only) means for its column.
enum class EmptyField {
    Zero,      // the column takes 0
    Kept,      // the field says nothing: what the column holds stays
    Refused,   // the record cannot be applied without it
};

struct FieldRule {
    NumberRule number;                       // the box's kind, range, sign and bounds
    EmptyField empty = EmptyField::Refused;
    // The file writes amounts the Italian way, as the workstation's regional
    // format converts them: points part groups of three digits ("1.250",
    // "1.250,00"); a point before the last one or two digits alone is the
    // decimal sign, as in a box ("12.50").
    bool italian = false;
};

// A field as read.
struct FieldNumber {
    enum class Reading { Number, Empty, Refused };
    Reading reading = Reading::Refused;
    Currency value;   // the number; 0 for an empty field the column takes as 0
    // Why a field is refused, for the line that reports it: "negativo",
    // "fuori misura", "con decimali", "non numerico", "vuoto".
    QString why;

    bool refused() const { return reading == Reading::Refused; }
    // An empty field whose column keeps what it holds.
    bool kept() const { return reading == Reading::Empty; }
    qint64 whole() const { return value.units() / Currency::Scale; }
};

FieldNumber readField(QStringView text, const FieldRule& rule);

// The rules the files' columns share.
namespace FieldRules {
// A price or a cost: not below 0.
FieldRule price(EmptyField empty);
// A whole number not below 0 (copies, a code, a document's number), within
// the range of a 32-bit column.
FieldRule count(EmptyField empty);
// A quantity kept with decimals (a real or money column), not below 0.
FieldRule decimalQuantity(EmptyField empty);
// A discount percentage, 0 to 100.
FieldRule discount(EmptyField empty);
// The same rule for a file that writes amounts the Italian way.
FieldRule italian(FieldRule rule);
} // namespace FieldRules

// The line a run reports about a refused field: "<what> non valido
// "<text as in the file, without the blanks around it>" (<why>)".
QString refusedField(const QString& what, QStringView text, const FieldNumber& read);
