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
//
// Reorder proposals (`scelta`) and adoptions (`adozioni`) may already stand
// under the new code, left by a title deleted earlier (its adoptions are kept
// on purpose). They are in the way of the title's own rows and go, but only
// once the user has been told how many: the change first answers DaConfermare
// with the counts, changing nothing, and is run again with those counts
// accepted.

#include <QString>

class Database;

namespace Titles {

struct CambioCodice {
    enum class Esito {
        Fatto,
        NonTrovato,   // no title has the old code: nothing happens
        Uguale,       // the new code is the old one
        InUso,        // another title has the new code
        DaConfermare, // rows under the new code would go: nothing changed yet
    };
    // The rows already under the new code, by table.
    struct RigheSottoNuovo {
        int scelta = 0;
        int adozioni = 0;
        bool operator==(const RigheSottoNuovo&) const = default;
    };
    Esito esito = Esito::NonTrovato;
    int prenotazioni = 0;      // reservations moved
    RigheSottoNuovo daTogliere;  // DaConfermare: what would go; Fatto: what went
};

// The question that names the rows a change would remove.
QString domandaRigheSottoNuovo(const CambioCodice::RigheSottoNuovo& righe);

// `accettate`: the rows under the new code the user agreed to remove; when
// the rows there are not exactly these, nothing changes and the answer is
// DaConfermare with what is there. Throws DbError (nothing is then changed).
CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo,
                          const CambioCodice::RigheSottoNuovo& accettate = {});

} // namespace Titles
