#pragma once
// An invoice being deleted gives the lines it made from delivery-note lines
// back to their notes, as lines still to invoice after each note's last
// line; the note is again to invoice and, on consignment, the title's
// consignment counter rises again. No widgets.

#include "db/query.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

class AggiornaMagazzino;

namespace Documents::Fatture {

// One per deleted invoice, inside its transaction: each note is looked up
// and marked once, and the statements are prepared once for all the lines.
class Restituzione {
public:
    Restituzione(Database& db, AggiornaMagazzino& stock, qint16 codutente);
    // A line as leggiRighe gives it, with its note line's key (`annobo`,
    // `numbo`, `codtipdocbo`, `bnsbo`).
    void restituisci(const QVariantMap& riga);

private:
    struct Bolla {
        bool trovata = false;
        bool contoDeposito = false;
        QSet<qint64> righe;   // the note's line numbers, as they stand
        qint64 ultima = 0;    // the highest of them
    };
    Bolla& bolla(const QVariantMap& key);

    Database& db_;
    AggiornaMagazzino& stock_;
    qint16 codutente_;
    QHash<QString, Bolla> bolle_;
    Query cancella_, aggiungi_;
};

} // namespace Documents::Fatture
