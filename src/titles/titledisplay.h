#pragma once
// How the title editor shows a stored title: which field goes into which box
// and in what form, and the catalogue-service frame ("Arianna"). No widgets
// here: the editor applies what these return to its boxes by their names.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace Titles {

enum class Shown {
    Text,          // the stored text
    Date,          // dd/mm/yyyy
    OrderDate,     // dd/mm/yyyy; the zero date (day 0, 30/12/1899) shows nothing
    Amount,        // currency through the pattern
    Number,        // a percentage through the pattern
    Plain,         // a percentage as stored, unformatted ("30", "32,5")
    Count,         // a whole number as text, zero included
    CountOrBlank,  // a whole number as text; zero shows as an empty box
};

// One field of `articoli` and the box (or label) of the editor showing it.
struct ShownField {
    QString field;
    QString box;
    Shown how;
    QString pattern;   // Amount and Number
};

// The boxes a stored title fills with text, in the order the editor fills
// them. The lists, switches, options, combos, abstract and cover follow their
// own rules (below and in the editor).
const QList<ShownField>& titleTextBoxes();

// The text of a box for a stored value; nullopt when the value is empty
// (the box keeps what it shows) or, for OrderDate, the zero date.
std::optional<QString> shownText(const ShownField& f, const QVariant& value);

// The item of a plain list (series number, semester, credits) for a stored
// value: the item of that number when above 0, the first item for 0 or
// less, none (-1) for an empty value or a number beyond the list.
int listIndex(const QVariant& value, int items);

// The attachment option of `fdvd`: "CD " (CD-ROM) and "DVD"; anything else
// is "Nessuno". Trailing blanks are not significant.
enum class Allegato { Nessuno, CdRom, Dvd };
Allegato allegatoOf(const QVariant& fdvd);
// `fdvd` of an option, blank padded to three characters: ".  ", "CD ", "DVD".
QString flagAllegato(Allegato a);

// --- Catalogue-service data ----------------------------------------------------

// A date text of the catalogue service shown the Italian way: 8 characters
// (yyyymmdd) as dd/mm/yyyy, 6 (yyyymm) as mm/yyyy; any other length, or a
// text that is not all digits, unchanged.
QString forma_data(const QString& text);

struct BoxText {
    QString box;
    QString text;
};
// The boxes of the frame "Arianna" for a title (nullopt: a title not in the
// catalogue): each field's text, or the box's default when the field is
// empty ("n.p.", "1" pieces, no date). "Tipo prodotto" always shows "Book".
QList<BoxText> vedo_arianna(const std::optional<QVariantMap>& row);

} // namespace Titles
