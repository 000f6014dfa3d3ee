#pragma once
// Where the title editor goes from the title it shows: the previous or next
// title of the working selection `selart`, and what it hands to the
// reservation window. No widgets here.

#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace Titles::Navigazione {

enum class Verso { Indietro, Avanti };

struct Posizione {
    QString codart;
    qint32 cnt = 0;
};

// The title to open from position `cnt_selezione`: the rows from that
// position back (or on), the first taken as the title shown and passed
// over, the next one opened; nullopt at the end of the selection.
std::optional<Posizione> prossimo(Database& db, qint32 cnt_selezione, Verso verso);

// The toolbar's guards: "Indietro" does nothing from position 1 or before,
// "Avanti" nothing without a position. The arrow keys have none.
bool toolbarMuove(Verso verso, qint32 cnt_selezione);

// --- Reservation window ------------------------------------------------------

enum class Apertura {
    Nuova,        // "Inserimento nuova prenotazione" and the toolbar's "Prenotazioni"
    Riquadro,     // double-click on "Prenotazioni Clienti": the reservation last handed
    Riga,         // a row of the reservations list
};

// What the editor shows of the title.
struct Riquadro {
    QString desarw, qgiaw, qtariow, distribw;
};

// What the editor last handed over; a double-click hands it again.
struct Consegna {
    qint32 num_documento = 0;   // 0: a new reservation
    qint16 anno = 0;            // the reservation's year (the session's working year stays)
    QString titolo_conferma;
};

// The hand-over for `apertura`, updating `ultima`; `bnumer` and `bannoc`
// are the clicked row's. The values: cod_articolo, titolo_conferma,
// giacenza_sel, qta_riordino_sel, des_distrib_sel.
QVariantMap consegna(Apertura apertura, const QString& codart, const Riquadro& r, Consegna& ultima,
                     qint32 bnumer = 0, qint16 bannoc = 0);

} // namespace Titles::Navigazione
