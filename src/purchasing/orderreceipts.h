#pragma once
// What arrived of the supplier-order lines (`ordini`), without widgets: one
// receiving rule for the loads and the supplier notes. A line is received by
// the copies that came of it and keeps the rest open with the copies
// received so far (`ricevute`); it is closed ("E") once all it ordered came;
// "Evaso" closes a rest that will not come. The copies on order are what the
// open lines still wait for.
//
// Which document receives: the one that put the copies into stock. A note
// whose making moved stock receives its delivered copies; a load line
// imported from a note receives only when that note moved no stock; a load
// line typed by hand receives when the load moves stock, or when supplier
// notes ("DDTACQ") move none (they then never stand for the arrival). So a
// distributor's deferred invoice typed after its stock-moving notes
// receives nothing twice.
//
// What it receives: each line's copies on the open lines of that company,
// distributor and title, the order line it stands for first (a note's own
// line, or the note line a load line came from), then the oldest; a line
// takes at most what it still waits for, the rest passes on, and copies
// beyond every open line are nobody's (returned, so the caller can say so).
//
// Each receipt is recorded (`ricezioni`: the document line, by its kind,
// the order line, the copies, and the state of an order line it closed), so
// that deleting the document or the line, lowering its copies or cancelling
// the note gives back exactly what it received. Loads confirmed before
// receipts were recorded give nothing back; notes made before give back by
// their delivered copies, as they did.
//
// Every routine writes inside the caller's transaction, the order lines held
// in the order of their key before the caller moves any title.

#include "purchasing/orders.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

namespace Purchasing::Ordini {

// One line of an order or a note, within the company.
struct RigaOrdine {
    qint16 anno = 0;
    qint32 numero = 0;
    qint32 bns = 0;
};

// The kind of document a receipt came with, as `ricezioni.fonte` holds it.
enum class Fonte { Carico, Bolla };

// The copies of the title the distributor still owes the company: over its
// open lines, what each ordered less what came of it.
double copieInOrdine(Database& db, qint16 codutente, qint32 codfor, const QString& code);

// The document that brought the copies.
struct Ricevente {
    Fonte fonte = Fonte::Carico;
    qint16 anno = 0;
    qint32 numero = 0;
    // A load: its type moves stock. A note: its making put its copies into stock.
    bool magazzino = false;
};

// One line of it: the title and the copies that came.
struct Arrivo {
    qint32 bns = 0;              // the document's line the receipts are recorded under
    QString articoli;
    double copie = 0;
    // The order line it stands for, received first: a note's own line, or
    // the note line a load line was imported from.
    std::optional<RigaOrdine> propria;
};

// Copies no open order line waited for.
struct FuoriOrdine {
    QString articoli;            // without trailing blanks
    double copie = 0;
};

struct Ricevute {
    int chiuse = 0;              // order lines closed
    QList<FuoriOrdine> fuoriOrdine;   // by title, in the order they came
};

// The document's lines from distributor `codfor` received by the rule above.
Ricevute ricevi(Database& db, qint16 codutente, qint32 codfor, const Ricevente& documento, const QList<Arrivo>& righe);

// The receipts of line `riga` of the document of kind `fonte` (of every
// line of it when its `bns` is 0) taken back, the newest first, for `copie`
// copies (all of them when none): each order line gives back what it
// received of them, and a line a receipt closed that falls short of what it
// ordered is open again in the state it had; one closed by "Evaso" stays
// closed. Returns the copies taken back.
double restituisci(Database& db, qint16 codutente, Fonte fonte, const RigaOrdine& riga,
                   std::optional<double> copie = std::nullopt);

// A note cancelled: what its making received given back, by its receipts;
// a note made before they were recorded takes its delivered copies back off
// its own lines, reopening ("O") a line that then falls short. Only for a
// note whose making moved stock.
void restituisciBolla(Database& db, const RifOrdine& rif);

// The sentence a confirmation adds for copies no order line waited for; empty when none.
QString avvisoFuoriOrdine(const QList<FuoriOrdine>& fuori);

} // namespace Purchasing::Ordini
