#pragma once
// The code of a title. Codes are held and written without trailing blanks;
// stored codes carry whatever trailing blanks their writer gave them (the
// old editor padded them to 15 characters, imports did not), so every
// look-up compares codes without their trailing blanks.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

constexpr int kTitleCodeLength = 15;

struct TitleCode {
    // Without trailing blanks, cut to 15 characters.
    QString trimmed;
    // Empty or beginning with a blank: it names no stored title (an editor
    // opens on a new one, a stock routine moves nothing).
    bool blank = true;

    static TitleCode of(QStringView given);
    // The code filled with blanks to 15 characters.
    QString padded() const;
};

// The forms a given code (a scanned EAN, a catalogue record's) names a title
// by, in the order to look them up: the code without trailing blanks, as the
// title editor stores a scanned bar code; then its first 12 characters, the
// EAN without its check digit, as handheld terminals and the older catalogue
// imports stored titles. A form named twice or beginning with a blank is left out.
QStringList codeForms(QStringView given);

// The condition that finds `column` equal to the code whatever trailing
// blanks it was stored with; it binds ":code", ":codepad" and ":codetrim"
// (codeValues). The range keeps the look-up on the column's index.
QString codeCondition(const QString& column);
QVariantMap codeValues(const TitleCode& code);
