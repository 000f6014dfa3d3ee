#pragma once
// The files the handheld terminals' transfer programs leave: plain Windows-1252
// text, one fixed-position record a line. Reading is pure (bytes in, records
// or one located error out), so every terminal import shares it and a fuzzer
// can drive it.
//
// A line ends at CR, CR LF or a lone LF (a file written on another system
// ends its lines with LF alone and must not read as one record). A last line
// without its end counts; nothing after the last end is no line. Each record
// is padded with blanks or cut to the layout's width. What transfer programs
// and editors add around the text is not data: a UTF-8 byte-order mark at
// the start, and the DOS end-of-file mark Ctrl-Z (0x1A) with whatever ends
// of line follow it at the end.
//
// A file is whole when its last line ends (CR, LF) or the Ctrl-Z closes it.
// A last line with neither was cut on its way (a transfer stopped, a disk
// full): it is padded like any short line only as far as it reaches; a
// field it stops inside is refused, naming the line, so that a quantity cut
// after its first digits never reads as a smaller one.

#include "core/currency.h"
#include "core/filevalues.h"
#include "core/outsidefields.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace Stock::Terminale {

// A malformed field: which file, line (1-based) and field; or, with
// `carattere` set, a character no terminal writes and its 1-based column.
struct ErroreLettura {
    QString file;
    qint64 riga = 0;
    QString campo;
    int carattere = -1;
    qint64 colonna = 0;
    bool interrotta = false;   // the file's last line stops inside `campo`
    QString messaggio() const;
};

struct Record {
    qint64 riga = 0;   // 1-based line of the file
    QString testo;     // exactly the layout's width
    // The characters the file's last line holds when no end closes it and it
    // is shorter than the layout; -1 for every other line.
    int interrotta = -1;
    QString tipo() const { return testo.left(2); }
};

// Every line of the file, empty lines included, as records of `larghezza`
// characters.
QList<Record> leggiRecord(QByteArrayView bytes, int larghezza);

// A control character (C0, DEL, or a C1 code the code page leaves
// unassigned, such as 0x81 and 0x9D): a damaged file, never a terminal's text.
bool carattereDiControllo(QChar c);

// The file as the imports take it: the lines that hold something (a blank
// line, empty or all blanks and no-break spaces within the layout's width,
// is no record; the others keep their line numbers), the count of every
// line, and the first control character anywhere in a line, which refuses
// the whole file.
struct FileLetto {
    QList<Record> record;
    qint64 righe = 0;
    std::optional<ErroreLettura> errore;
};
FileLetto leggiFile(QByteArrayView bytes, int larghezza, const QString& file);

// Reads one record's fields one after another from position 3 (after the
// record kind). A malformed field gives 0 or an empty value and keeps the
// first error; the caller checks errore() once the record is read. A field
// that the file's cut last line does not reach to its end is malformed.
// Numbers go through the reader of outside files (core/filevalues.h).
//
// Given its layout (a file of core/outsidefields.h, "eacq.dat", "UPLOAD.D
// (TF)"), each field is read by the rule that table gives it, and a field
// the table does not declare, or reads past its length, is a program fault
// (std::logic_error).
class Campi {
public:
    Campi(const Record& record, QString file, QString tracciato = QString());

    // Text as it stands; a control character (carattereDiControllo) is malformed.
    QString testo(int lunghezza, const QString& campo);
    // Digits and blanks only (blanks ignored; all blank is 0): a whole
    // number within 32 bits.
    qint64 numero(int lunghezza, const QString& campo);
    // A whole number of 10^-decimali units, as currency (decimali <= 4).
    Currency decimali(int lunghezza, int decimali, const QString& campo);
    // DDMMYY, a real day; years 00-29 are 20xx, the others 19xx.
    QDate data(const QString& campo);
    // A field of `lunghezza` (>= 4) whose first four characters are a real
    // HHMM; gives "HH:MM".
    QString ora(int lunghezza, const QString& campo);
    void salta(int lunghezza);
    // Moves to a 1-based position of the record.
    void vai(int posizione) { pos_ = posizione - 1; }
    // The numeric reading of the terminals' quantity and code fields, by
    // the rule of the column the field goes to: digits with blanks anywhere
    // (skipped) and at most one point (or comma) as the decimal separator;
    // all blank is 0. Anything else is malformed (the terminals never write
    // it: a letter O for a zero is a damaged file, not 1), and so are
    // decimals a whole column cannot hold. More than four decimals round to
    // four, ties to even.
    Currency lettura(int lunghezza, const FieldRule& regola, const QString& campo);
    // The same by the rule the layout's table gives the field.
    Currency lettura(int lunghezza, const QString& campo);

    int posizione() const { return pos_; }
    const std::optional<ErroreLettura>& errore() const { return errore_; }

private:
    QString prendi(int lunghezza, const QString& campo);
    void sbaglia(const QString& campo);
    // The field of the layout (none without one).
    const OutsideField* regola(int lunghezza, const QString& campo) const;

    Record record_;
    QString file_;
    QString tracciato_;
    int pos_ = 2;   // 0-based: position 3
    std::optional<ErroreLettura> errore_;
};

// ---- The METEOR file eacq.dat and the PDT3100 file dati.txt ----------------------------
//
// METEOR, 57 columns: the title record (code 1-13, quantity 36-40) and the
// order record (customer 6-9, EAN 10-22, quantity 53-57); the addition to an
// order reads 40 columns only (EAN 1-13, quantity 36-40). PDT3100, 57
// columns: code 18-30, quantity 31-36.

inline constexpr int kLarghezzaMeteor = 57;
inline constexpr int kLarghezzaAggiunta = 40;
inline constexpr int kLarghezzaPdt = 57;

// The files under the installation's base folder.
inline const QString kFileMeteorInventario = QStringLiteral("meteor/eacq.dat");
inline const QString kFileMeteorKv = QStringLiteral("kv/eacq.dat");
inline const QString kFilePdt = QStringLiteral("PDT3100/dati.txt");

// METEOR's EAN: the first blank at position n (2-13) of the 13 characters
// gives 14 - n zeros and the first n - 1 characters; no blank, or a blank
// first character, leaves the code unchanged.
QString eanMeteor(const QString& codice13);
// PDT3100's: the same from position 1, so a code beginning with a blank is
// 13 zeros.
QString eanPdt(const QString& codice13);

struct LetturaTitolo {
    QString codice;      // the 13 characters as read (PDT3100, the EAN normalised)
    QString titolo;      // the first 12 characters, trailing blanks off (terminaltitle.h)
    Currency quantita;
    qint32 cliente = 0;  // the order record's customer
    std::optional<ErroreLettura> errore;
};
// How the copies of a record are kept: with their decimals (inventory and
// order lines), or whole (return lines: decimals are refused).
enum class Copie { Decimali, Intere };

// METEOR's title record (inventory and returns).
LetturaTitolo titoloMeteor(const Record& record, const QString& file, Copie copie);
inline LetturaTitolo titoloMeteor(const Record& record, const QString& file)
{
    return titoloMeteor(record, file, Copie::Decimali);
}
// METEOR's order record: customer (a whole number), EAN normalised, quantity.
LetturaTitolo ordineMeteor(const Record& record, const QString& file);
// METEOR's addition to an order, from a record of kLarghezzaAggiunta: EAN normalised, quantity.
LetturaTitolo aggiuntaMeteor(const Record& record, const QString& file);
// PDT3100's record: EAN normalised, title code its first 12 characters, quantity.
LetturaTitolo titoloPdt(const Record& record, const QString& file);

// METEOR's progress bar (0 to 1200): the step 1000 / lines in ten-thousandths
// (ties to even), and the next position: the nearest whole to position +
// step (ties to even), back to 0 above 1200.
qint64 passoMeteor(qint64 righe);
qint32 avanzaMeteor(qint32 posizione, qint64 passo);

// The run's progress step: 1000 / lines, halves to even (0 lines: 0).
qint32 passoAvanzamento(qint64 righe);

} // namespace Stock::Terminale
