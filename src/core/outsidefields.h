#pragma once
// Every field of every file another system writes and the program takes in,
// with the rule it is read by: one table, so that a reader never keeps a
// rule of its own and a test can run every field of every file through its
// reader (tests/app/tst_outsidefields.cpp).
//
// A reader asks for its fields by the file's and the field's names, once a
// run:
//
//   static const OutsideField& descrizione = outsideField(u"titoli.txt", u"descrizione");
//   const FieldText d = readText(text, descrizione);
//   if (d.refused()) report.pass(line, code, refusedText(u"descrizione"_s, text, d));
//
// A number field is read by readField (core/filevalues.h) with its rule; a
// control character in it refuses it, as one in a code field does.

#include "core/filetexts.h"
#include "core/filevalues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

struct OutsideField {
    QString file;    // the file (or layout of one) as its run names it
    QString field;
    // The sources under src/ that take the file in and read the field.
    QStringList readers;
    // Where the field stands: its first column in a fixed-width layout, its
    // place (from 1) in a separated line, its column in a workbook; 0 when
    // the reader finds it otherwise (a name, a tag).
    int at = 0;
    TextRule text;                    // Text or Code; for a number its field's length
    std::optional<FieldRule> number;  // a number field

    bool isNumber() const { return number.has_value(); }
};

const QList<OutsideField>& outsideFields();

// The field of `file`; throws std::logic_error when the table has none
// (a reader asking for a field nobody declared is a program fault).
const OutsideField& outsideField(QStringView file, QStringView field);

FieldText readText(QStringView text, const OutsideField& field);
FieldNumber readField(QStringView text, const OutsideField& field);
// A number of a field of fixed length, `text` running from the field's
// first character to the next separator or the line's end: the field's
// characters read, unless the number runs on past them (a digit or a
// decimal sign follows), which is refused, never read as its first digits.
FieldNumber readFixedField(QStringView text, const OutsideField& field);
