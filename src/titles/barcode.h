#pragma once
// Bar-code labels of a title: the texts a bar-code font draws for an EAN-13
// or EAN-8 code, and the label itself (bars drawn by the page layer, the
// hyphenated ISBN line above them). No widgets here.

#include <QString>

class Page;

namespace Titles {

// The EAN-13 font text of a 12-digit code ("978881234124" ->
// "9HSSILC*debcef+"); on success the check digit is appended to `code`.
// Anything but 12 digits gives an empty text and leaves `code` alone.
QString ean13(QString& code);
// The same for a 7-digit code ("1234567" -> ":BCDE*fgha+").
QString EAN8(QString& code);

// What one label carries, worked out from the text of the code box.
struct Etichetta {
    QString codice;   // the 13 digits drawn as bars; empty: the ISBN line only
    QString isbn;     // "ISBN 978-88-12-34124-5"
};
// A code of 12 digits gets its bars; anything else (a letter, fewer digits:
// padding a short code with zeros would make the bars of another number)
// prints the ISBN line alone, its check group "0".
Etichetta etichetta(const QString& codeBox);

// One label on a page of 100 x 150 units.
void stampaEtichetta(Page& page, const Etichetta& label);

} // namespace Titles
