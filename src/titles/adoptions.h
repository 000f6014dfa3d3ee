#pragma once
// The adoptions of a title (`adozioni`): a teacher of a faculty adopts it for
// a course in an academic year. Numbered 1, 2, 3 ... within the title in
// order of entry; the list shows them by teacher. No widgets here.

#include "titles/titlerecord.h"

#include <QString>
#include <QVariantMap>

class Database;

namespace Titles {

// What the entry boxes hold when an adoption is confirmed, as typed.
struct AdozioneBoxes {
    QString docente, facolta, insegna, corsodl, universita;
    QString annoacc;   // stored cut to 10 characters
    QString cfu, sem;  // the number the text begins with, 0 when none
};

// The list of the title's adoptions, by teacher, with its headings:
// "Docente", "Facolta", "Insegnamento", "Corso_DL", "Anno_Acc", "CFU", "Sem",
// codart, desart, codins, codfac, codcor, universita, id. Binds codeValues().
QString adozioniSql();
// Columns of that list the row click reads.
constexpr int kAdozioneCodins = 9;
constexpr int kAdozioneUniversita = 12;
constexpr int kAdozioneId = 13;

// An adoption as the editor knows it: its number within the title and its
// row identity, which a deleted last adoption never gives to the next.
struct Adozione {
    qint32 codins = 0;
    qint64 id = 0;
};

// Adds an adoption: its number is the title's last plus one, taken inside
// the writing transaction (another workstation adding at the same time gets
// the next one). Throws DbError.
Adozione aggiungiAdozione(Database& db, const TitleCode& code, const QString& desart, const AdozioneBoxes& boxes);

// Deletes the title's adoption the editor shows (by its number and, when
// known, its identity: another adoption that took the number meanwhile is
// not it). None deletes nothing: false. Throws DbError.
bool eliminaAdozione(Database& db, const TitleCode& code, const Adozione& adozione);

// The teacher, course and university of the title's adoptions, by teacher
// (what the title card prints). Throws DbError.
struct AdozioneScheda {
    QString docente, insegna, universita;
};
QList<AdozioneScheda> adozioniScheda(Database& db, const TitleCode& code);

} // namespace Titles
