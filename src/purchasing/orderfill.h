#pragma once
// The order filled in one run, and the sales of a period to order from: the
// editor's "Cerca Scelta" (reorder proposals), "Solo prenotati" (pending
// reservations), "Tutti" (every publisher of the distributor marked) and
// "Cerca" (what the marked titles sold). No widgets.
//
// Only the marked publishers of the order's own distributor count: marks
// left on other distributors' publishers (another workstation's, or a
// session that ended without clearing them) never bring their titles in.
// Each run is one transaction: a refusal or a failure leaves the order, its
// counter and the reservations as they were. A stored order is held before
// its lines are numbered; one another workstation deleted or fulfilled
// meanwhile takes none (kModificatoAltrove, kOrdineEvaso). The runs move no
// stock.

#include "core/outcome.h"
#include "purchasing/orders.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Ordini {

inline const QString kPrimaDistributore = QStringLiteral(" Devi prima selezionare un distributore ...");
inline const QString kPrimaInvio = QStringLiteral(" Devi prima battere INVIO sul distributore ...");
inline const QString kCercaScelta = QStringLiteral("Cerca Scelta");
inline const QString kAttendere = QStringLiteral("Attendere prego");
inline const QString kSceltaTerminata = QStringLiteral("Scelta terminata");

struct EsitoRiempimento : Outcome {
    // refusal: nothing written
    int righe = 0;                    // lines added
};

// `car_sce`: one line per title with a reorder proposal (`qtario` > 0) of a
// marked publisher of `coddistrib`, in description order, numbered after the
// order's last line. An order without a number first gets its header
// through creot (t.rif and t.doc_nuovo follow); without a counter row the
// run is refused naming series and year. The titles keep their proposals.
EsitoRiempimento car_sce(Database& db, const Clock& clock, Testata& t, qint32 coddistrib);

// `solo_pre`: one line per pending reservation ("P") of the company whose
// publisher is marked for `coddistrib`, in description order, each turned
// "O". The order must already have its number. A reservation another
// workstation orders first while this one runs refuses the run
// (`kPresoAltrove`), nothing written.
EsitoRiempimento solo_pre(Database& db, const Clock& clock, const RifOrdine& rif, qint32 coddistrib);

// "Tutti": every publisher of the distributor marked ("S") or cleared ("").
void segnaTutti(Database& db, qint32 coddistrib, bool segna);

// --- Sales of a period -----------------------------------------------------------
// The columns that sort ("Titolo", "Autore", "Gia", "Pre", "Editore").
enum class OrdineVendite { Titolo, Autore, Gia, Pre, Editore };

struct FiltroVendite {
    qint16 codutente = 0;
    qint32 coddistrib = 0;
    QDate dal, al;                    // invalid: no bound
};

struct RigaVendite {
    QString titolo, autore;
    qint64 ven = 0, gia = 0, pre = 0;
    QString editore, codice;
    qint64 qord = 0;
};

// The two date boxes as typed: an empty box sets no bound; a text that is
// not a date refuses (kDataErrata, column "data1w" or "data2w").
struct PeriodoVendite : Outcome {
    QDate dal, al;
};
PeriodoVendite periodoVendite(const QString& data1w, const QString& data2w);

// `ric_ven`: archived counter sales of the period, one row per title, with
// the title's stock, proposal and last order once each.
QList<RigaVendite> ric_ven(Database& db, const FiltroVendite& f, OrdineVendite ordine = OrdineVendite::Gia,
                           bool discendente = false);

// The shared sort direction turned: "DESC" becomes "ASC ", anything else "DESC".
QString versoSeguente(const QString& verso);

} // namespace Purchasing::Ordini
