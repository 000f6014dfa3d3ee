#pragma once
// Dates as the system types and stores them.

#include <QDate>
#include <QString>
#include <optional>

class MessageService;

// Serial day number: whole days counted from 30 December 1899 (day 0), the form
// some file layouts and old databases carry dates in.
qint64 toSerialDay(QDate d);
QDate fromSerialDay(qint64 serial);

// A year typed with one or two digits: 00-29 are read as 2000-2029 and 30-99
// as 1930-1999, the window the system has always used. Larger years are kept.
int expandYear(int typed, int digits);

// Reads "d/m/y" (day and month of one or two digits, year of one to four;
// blanks around it ignored) as a calendar date; nullopt when it is not one.
std::optional<QDate> parseItalianDate(QStringView text);

// The date check of every date box.
//  - ten blanks (nothing typed): refused with "Inserire la data !!!";
//  - typed with its slashes (a first "/" and another from the 4th character
//    on): taken exactly as typed when it is a valid date;
//  - otherwise read as digits: characters 1-2 day, 3-4 month, 5-8 year, joined
//    with "/"; day and month alone get the year of `today`;
//  - anything that is not a valid date: "La data inserita non è corretta !!!".
// A six-digit entry keeps its two-digit year: "150324" gives "15/03/24  ".
struct CtrData {
    enum Esito { Valida, Vuota, NonValida };
    Esito esito = NonValida;
    QString normalizzata;        // ten characters, when valid
    bool azzeraDigitata = false; // a digit entry was accepted: the typed text goes to blanks
    QString messaggio() const;   // the message to show, empty when valid
};
CtrData ctr_data(QStringView data_digitata, QDate today);

// The same, with the in/out fields of a date box and the message shown: on
// success data_normalizzata takes the date (and data_digitata the blanks of a
// digit entry); on refusal both keep their values. Returns whether it was valid.
bool ctr_data(MessageService& messages, QDate today, QString& data_digitata, QString& data_normalizzata);
