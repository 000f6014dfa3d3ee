#pragma once
// Conversions of number texts and the text filters of the export files.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Currency;

// Italian number text to dotted text: dots removed, commas turned into dots.
// "1.234,56" -> "1234.56". A number is written plainly ("12.5"), Null gives "".
QString togli_punti(const QVariant& value);
QString togli_punti(const Currency& value);

// The "." typed in an amount or quantity box becomes ",": the first fifteen
// characters are kept, dots turned into commas, blanks dropped.
QString punto_virgola(QStringView importo_testo);

// Reduces a text to what the electronic invoice accepts: upper-case letters
// A-Z, digits and blanks. Quotes and common punctuation become blanks first.
// An empty or blank argument is set to "ABCD" (and "ABCD" is returned).
QString filtra_testo(QString& testo);

// A text for the electronic invoice's Latin fields, in capitals, without
// losing a letter: the letters of Latin-1 (accented ones included) and the
// plain marks stay; typographic quotes, dashes, the ellipsis and the euro sign
// become their plain forms ("'", "\"", "-", "...", "EUR"); a letter outside
// Latin-1 becomes its base letter ("Ł" -> "L", "Œ" -> "OE"); control
// characters become blanks. A character it cannot turn into Latin-1 (a Greek
// or Cyrillic letter, a symbol) is kept as it is, so that the writer can
// refuse the text rather than lose it. The argument is left as it is.
QString testo_fattura(QStringView testo);

// Cleans a text for the web-shop product file: grave-accented vowels lose
// their accent, quotes, "/", "?", brackets and angle brackets become blanks.
// The result is written back into the argument and returned; a blank text
// gives "" and leaves the argument as it was.
QString pulisci_testo(QString& testo);

// Text in the single-byte Windows code page of the files other systems read
// (1252: Latin-1 plus the euro sign and the typographic marks in 0x80-0x9F).
// A character outside it becomes "?".
QByteArray toWindows1252(QStringView text);
// The other way: bytes of that code page as text. The bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own values.
QString fromWindows1252(QByteArrayView bytes);

// The searches' folding of a text: ASCII letters and every letter of
// Latin-1 Supplement and Latin Extended-A in upper case, as PostgreSQL's
// UPPER() gives them ("ñ" -> "Ñ", "ł" -> "Ł", "ÿ" -> "Ÿ", "ı" -> "I",
// "µ" -> "Μ"); accents stay ("città" -> "CITTÀ", "ß" stays), every other
// character is left as it is. The stored folded texts of the titles are
// this folding, made by the database (db/schema.h), and a word typed is
// folded by it before it is looked for.
QString searchFold(QStringView text);

// The letters beyond ASCII that searchFold turns, each with its upper
// case, in the order of their codes.
const QList<std::pair<QChar, QChar>>& foldedLetters();
