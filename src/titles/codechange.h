#pragma once
// Moving a title to a new code (its ISBN/EAN or house code), in one
// transaction: the whole record is copied under the new code and the old
// record deleted; every stored row that names the title follows it to the
// new code, each updated in place (its identity stays): the customer
// reservations, the variant bar codes (`codean`), the working selection
// (`selart`), every supplier-order, customer-order and load line, the lines
// of every document made (delivery notes, invoices and credit notes,
// returns, counter sales of the day and of the archive, vouchers, inventory
// and variation lines), the adoptions, the reorder proposal (`scelta`), the
// customer price-list rows (`listi01`), the last prices (`ultprezzo`) and
// the agents' commissions on the title (`provviart`). So whatever is
// counted or undone later by the code (stock, free copies of a load,
// statistics, commissions) finds the title as before the change. Only the
// distributor's price list as it came and the work tables their runs make
// again keep the old code. `tabelleDelCodice` is that list, table by table.
//
// A new code that already belongs to a title is refused: the title would
// otherwise lose its own record, stock and sales to the other.
//
// The tables keyed by the code may already hold rows under the new code,
// left by a title deleted earlier (its adoptions are kept on purpose). They
// are in the way of the title's own rows and go, but only once the user has
// been told how many of which table: the change first answers DaConfermare
// with the counts, changing nothing, and is run again with those counts
// accepted.

#include <QList>
#include <QMap>
#include <QString>

class Database;

namespace Titles {

// What the code change does with a table that names a title by its code.
enum class Trasloco {
    Tutte,      // every row follows the title
    Chiave,     // every row follows; rows already under the new code go first, as told
    Resta,      // the rows keep the old code (made again, or as they came)
};
struct TabellaDelCodice {
    QString tabella, colonna;
    Trasloco trasloco = Trasloco::Resta;
    QString descrizione;   // Chiave: how the question names the table
};
// Every table and column of the company schema that holds a title's code,
// with what the change does with it.
const QList<TabellaDelCodice>& tabelleDelCodice();

struct CambioCodice {
    enum class Esito {
        Fatto,
        NonTrovato,   // no title has the old code: nothing happens
        Uguale,       // the new code is the old one
        InUso,        // another title has the new code
        DaConfermare, // rows under the new code would go: nothing changed yet
    };
    // The rows already under the new code, by table (the tables keyed by
    // the code that hold some).
    using RigheSottoNuovo = QMap<QString, int>;
    Esito esito = Esito::NonTrovato;
    int prenotazioni = 0;        // reservations moved
    RigheSottoNuovo daTogliere;  // DaConfermare: what would go; Fatto: what went
    RigheSottoNuovo spostate;    // Fatto: the rows moved, by table
};

// The question that names the rows a change would remove.
QString domandaRigheSottoNuovo(const CambioCodice::RigheSottoNuovo& righe);

// `accettate`: the rows under the new code the user agreed to remove; when
// the rows there are not exactly these, nothing changes and the answer is
// DaConfermare with what is there. Throws DbError (nothing is then changed).
CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo,
                          const CambioCodice::RigheSottoNuovo& accettate = {});

} // namespace Titles
