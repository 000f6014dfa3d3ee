#pragma once
// A text read from a field of a file another system wrote, and a stored text
// as a file the program writes holds it.
//
// A text field (a description, an author, a name) keeps its words: a line
// end or a tab inside it becomes a blank, any other control character is
// dropped, so nothing stored from outside holds one. A code field (a title's
// code, a publisher's code, a VAT code) is a key: a control character in it
// is damage, and refuses the record. A field has the length its layout
// gives: a longer text is cut there where the layout says the field is its
// first characters, and refused otherwise, never taken as another value.

#include <QString>
#include <QStringView>

enum class TextKind {
    Text,   // words: line ends and tabs a blank, other control characters dropped
    Code,   // a key: a control character refuses the record
};

// What a text longer than its field becomes.
enum class TooLong {
    Cut,       // the field is its first characters
    Refused,   // the record cannot be applied
};

struct TextRule {
    TextKind kind = TextKind::Text;
    int length = 0;   // characters the field holds; 0: no length of its own
    TooLong tooLong = TooLong::Refused;
};

// A field as read.
struct FieldText {
    QString text;   // the field's text by its rule; empty when refused
    // Why a field is refused, for the line that reports it: "carattere di
    // controllo 0x0D", "più lungo di 12 caratteri".
    QString why;
    bool refused() const { return !why.isEmpty(); }
};

// C0 controls, DEL and the C1 codes: what no text of a record holds.
bool controlCharacter(QChar c);

FieldText readText(QStringView text, const TextRule& rule);

// A stored text as a record of a file the program writes holds it: CR, LF
// and TAB a blank, other control characters dropped, so that a text can
// never end the record, or start another, inside a field.
QString recordText(QStringView text);

// The text without the characters XML 1.0 forbids (the C0 controls but TAB,
// LF and CR; U+FFFE, U+FFFF; a surrogate without its pair).
QString xmlText(QStringView text);

// The line a run reports about a refused text field: "<what> non valido
// "<text, control characters shown by their code>" (<why>)".
QString refusedText(const QString& what, QStringView text, const FieldText& read);
