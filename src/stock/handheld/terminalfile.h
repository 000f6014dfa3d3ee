#pragma once
// The files the handheld terminals' transfer programs leave: plain Windows-1252
// text, one fixed-position record a line. Reading is pure (bytes in, records
// or one located error out), so every terminal import shares it and a fuzzer
// can drive it.
//
// A line ends at CR, CR LF or a lone LF (a file written on another system
// ends its lines with LF alone and must not read as one record). A last line
// without its end counts; nothing after the last end is no line. Each record
// is padded with blanks or cut to the layout's width.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace Terminale {

// A malformed field: which file, line (1-based) and field.
struct ErroreLettura {
    QString file;
    qint64 riga = 0;
    QString campo;
    QString messaggio() const;
};

struct Record {
    qint64 riga = 0;   // 1-based line of the file
    QString testo;     // exactly the layout's width
    QString tipo() const { return testo.left(2); }
};

// Every line of the file, empty lines included, as records of `larghezza`
// characters.
QList<Record> leggiRecord(QByteArrayView bytes, int larghezza);

// Reads one record's fields one after another from position 3 (after the
// record kind). A malformed field gives 0 or an empty value and keeps the
// first error; the caller checks errore() once the record is read.
class Campi {
public:
    Campi(const Record& record, QString file);

    // Text as it stands; a control character is malformed.
    QString testo(int lunghezza, const QString& campo);
    // Digits and blanks only (blanks ignored; all blank is 0).
    qint64 numero(int lunghezza, const QString& campo);
    // A whole number of 10^-decimali units, as currency (decimali <= 4).
    Currency decimali(int lunghezza, int decimali, const QString& campo);
    // DDMMYY, a real day; years 00-29 are 20xx, the others 19xx.
    QDate data(const QString& campo);
    // A field of `lunghezza` (>= 4) whose first four characters are a real
    // HHMM; gives "HH:MM".
    QString ora(int lunghezza, const QString& campo);
    void salta(int lunghezza);

    int posizione() const { return pos_; }
    const std::optional<ErroreLettura>& errore() const { return errore_; }

private:
    QString prendi(int lunghezza);
    void sbaglia(const QString& campo);

    Record record_;
    QString file_;
    int pos_ = 2;   // 0-based: position 3
    std::optional<ErroreLettura> errore_;
};

// The run's progress step: 1000 / lines, halves to even (0 lines: 0).
qint32 passoAvanzamento(qint64 righe);

} // namespace Terminale
