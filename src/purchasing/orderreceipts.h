#pragma once
// What arrived of the supplier-order lines (`ordini`), without widgets. A
// line is received by the copies that came of it: a load line of its
// distributor and title when the load is confirmed, or its own delivered
// copies when the note it became put them into stock. It keeps the rest open
// with the copies received so far (`ricevute`) and is closed ("E") once all
// it ordered came; "Evaso" closes a rest that will not come. The copies on
// order are what the open lines still wait for.
//
// Each receipt by a load line is recorded (`ricezioni`: the load line, the
// order line, the copies, and the state of an order line it closed), so
// that deleting the load or the line, or lowering its copies, gives back
// exactly what it received. Loads confirmed before their receipts were
// recorded give nothing back.
//
// Every routine writes inside the caller's transaction.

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

// The copies of the title the distributor still owes the company: over its
// open lines, what each ordered less what came of it.
double copieInOrdine(Database& db, qint16 codutente, qint32 codfor, const QString& code);

// Copies of a title that came from a distributor: one load line posted.
struct Arrivo {
    QString articoli;
    double copie = 0;
    // The note's line the load line was imported from: received first. A
    // note that put its copies into stock received them when it was made, so
    // a load line of it receives nothing again.
    std::optional<RigaOrdine> propria;
    // The load line they came with (year, number, line of the load): what
    // it receives is recorded under it. None: nothing recorded.
    std::optional<RigaOrdine> carico;
};

// The arrivals from `codfor`, in their order, received by the open lines of
// that distributor and title, oldest first (each arrival its own line
// first); a line that has all it ordered is closed, copies beyond every open
// line are nobody's. The lines taken are held first, all in one statement in
// the order of their key, so two postings never wait on each other
// crosswise; the caller moves the stock after it. Returns the lines closed.
int ricevi(Database& db, qint16 codutente, qint32 codfor, const QList<Arrivo>& arrivi);

// The receipts of the load line `carico` (of every line of the load when
// its `bns` is 0) taken back, the newest first, for `copie` copies (all of
// them when none): each order line gives back what it received of them, and
// a line a receipt closed that falls short of what it ordered is open again
// in the state it had; one closed by "Evaso" stays closed. The order lines
// are held first, in the order of their key, before the caller moves the
// stock. Returns the copies taken back.
double restituisci(Database& db, qint16 codutente, const RigaOrdine& carico, std::optional<double> copie = std::nullopt);

// A note whose making put its copies into stock: every line of it receives
// the copies it delivered (`segno` 1); its cancellation takes them back
// (`segno` -1), reopening ("O") a line that then falls short.
void riceviNota(Database& db, const RifOrdine& rif, int segno);

} // namespace Purchasing::Ordini
