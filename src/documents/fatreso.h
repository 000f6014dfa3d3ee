#pragma once
// An invoice being deleted gives the lines it made from delivery-note lines
// back to their notes, as lines still to invoice after each note's last
// line; the note is again to invoice and, when the invoice took the copies
// out of consignment, the title's consignment counter rises again. No
// widgets.

#include "db/query.h"
#include "tables/tipodoc.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

class AggiornaMagazzino;

namespace Documents::Fatture {

// The type of the note an invoice line was made from (the line's `annobo`,
// `numbo`, `codtipdocbo`, as leggiRighe names them); none when the note or
// its type is gone.
std::optional<Tables::TipoDoc> tipoNota(Database& db, qint16 codutente, const QVariantMap& riga);

// One per deleted invoice, inside its transaction: each note is looked up
// and marked once, and the statements are prepared once for all the lines.
class Restituzione {
public:
    Restituzione(Database& db, AggiornaMagazzino& stock, qint16 codutente);
    // A line as leggiRighe gives it, with its note line's key (`annobo`,
    // `numbo`, `codtipdocbo`, `bnsbo`); `deposito`: the invoice took its
    // copies out of the note's consignment. A note line the order run
    // delivered comes back under its own number with its order remainder
    // (`bnsres`), so the note still gives the order that line back.
    void restituisci(const QVariantMap& riga, bool deposito = true);
    // The line of a deferred invoice: the note line it closed is open again
    // as it stood (`bflag2` as the invoice line copied it), holding the
    // copies the invoice took (a line invoiced in part keeps those, its
    // remainder stays the open line it became); a line no longer there comes
    // back as restituisci gives it, without consignment.
    void riapri(const QVariantMap& riga, const QVariant& bflag2);
    // The note's own type moves stock: its copies left when the note was
    // made, not when it was invoiced (false for a note not found).
    bool notaMuove(const QVariantMap& riga);

private:
    struct Bolla {
        bool trovata = false;
        bool muove = false;
        bool contoDeposito = false;
        QSet<qint64> righe;   // the note's line numbers, as they stand
        qint64 ultima = 0;    // the highest of them
        QHash<qint64, qint64> daOrdine;   // lines the order run delivered: the remainder each left (`bnsres`)
    };
    Bolla& bolla(const QVariantMap& key);
    QVariantMap chiave(const QVariantMap& riga) const;

    Database& db_;
    AggiornaMagazzino& stock_;
    qint16 codutente_;
    QHash<QString, Bolla> bolle_;
    Query cancella_, aggiungi_, riapri_;
};

} // namespace Documents::Fatture
