#pragma once
// The invoice print run of the print window: the invoices of a number range
// of one year and series, in number order, read into the A4 layout's values
// and marked printed (an open invoice only: one passed to accounting or
// written as an e-invoice keeps its marks).

#include "core/outcome.h"
#include "core/refusal.h"
#include "printing/invoicea4.h"

#include <QString>
#include <optional>

class Database;

namespace Printing {

inline const QString kClienteGenerico =
    QStringLiteral("Questa fattura non può essere stampata perchè è del Cliente generico ...");
inline const QString kSocietaMancante =
    QStringLiteral("ATTENZIONE!!! Errore grave: impossibile trovare i dati della società ...");

struct IntervalloFatture {
    qint16 codutente = 0;
    qint16 anno = 0;        // the year the window shows
    QString serie;          // two characters
    qint32 dal = 0;
    qint32 al = 0;          // the last number, included
    bool segna = true;      // a mailed copy marks nothing
    // Only a first invoice of the generic customer stops the run; later
    // ones are read like the others.
    bool genericoSoloPrimo = false;
};

// Refused with no company row: nothing is read, marked or printed.
struct CorsaFatture : Outcome {
    SocietaA4 societa;
    QList<FatturaA4> fatture;      // the invoices to print, in number order
    // The run stopped at an invoice of the generic customer: marked like the
    // others, not printed, and no invoice after it is read.
    bool clienteGenerico = false;
    QString tipoPrimo;   // `tipodoc` of the first invoice read, refused or not
};

// Reads the range and marks what it read, in one transaction.
CorsaFatture preparaStampaFatture(Database& db, const IntervalloFatture& intervallo);

// The print centre's invoices: those of the range, year and series still
// waiting for it (`trxsta` "S"), in number order, with their lines; nothing
// is marked (the print centre marks each one as its file takes it).
QList<FatturaA4> leggiFattureInAttesa(Database& db, const IntervalloFatture& intervallo);

// One number of the older print window: invoice `numero` of the year in every
// series (in series order) that meets the other bounds, each with its own
// type's heading and registry and its own series' lines. Nothing is marked.
struct SelezionePrt10a {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QString tipodoc;                     // empty: any type
    std::optional<QDate> dal, al;        // none: no bound
    qint64 cliente = 0;                  // 0: any customer
};

struct FatturePrt10a : Outcome {
    // refused: no company row
    SocietaA4 societa;
    QList<FatturaA4> fatture;            // empty: the number is named as missing
};

FatturePrt10a leggiFatturePrt10a(Database& db, const SelezionePrt10a& selezione);

} // namespace Printing
