#pragma once
// Moving a title to a new code (its ISBN/EAN or house code), in one
// transaction: the whole record is copied under the new code and the old
// record deleted; the customer reservations, the adoptions, the reorder
// proposal (`scelta`) and the working selection (`selart`) follow the title
// to its new code. Document lines keep the old code: they are the history of
// what was sold and bought under it.
//
// A new code that already belongs to a title is refused: the title would
// otherwise lose its own record, stock and sales to the other.

#include <QString>

class Database;

struct CambioCodice {
    enum class Esito {
        Fatto,
        NonTrovato,   // no title has the old code: nothing happens
        Uguale,       // the new code is the old one
        InUso,        // another title has the new code
    };
    Esito esito = Esito::NonTrovato;
    int prenotazioni = 0;   // reservations moved
};

// Throws DbError (nothing is then changed).
CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo);
