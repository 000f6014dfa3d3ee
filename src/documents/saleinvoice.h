#pragma once
// The immediate invoice of one counter sale (window bol02): what the window
// loads (the invoice type, its series and number proposal) and the run that
// writes the invoice.
//
// A sale whose receipt is in doubt (sales/saleclosing.h) is not invoiced:
// the run is refused with venditaInDubbio and writes nothing.
//
// The run, in one transaction: the sale's open lines (`bflag2` not "F") are
// read and marked "F" at once, so a sale is invoiced once even when two
// workstations press at the same moment (the second finds them taken and
// writes nothing); the number is the counter + 1, refused when no counter
// row exists or when an invoice already holds it; the header, the lines
// (vouchers left out, amounts to the cent, half to even) and the remainder
// lines of copies not sold (kept open in the sale, numbered above its
// highest line); the totals from the lines' VAT summary; the sale "F" with
// the invoice number when nothing is left open; the counter raised. The
// invoice moves no stock: the sale moved it when each line was entered;
// titles invoiced are marked as managed (`tipges` "M"). Each invoice line
// records the line it took and the remainder it left (below), so that
// deleting the invoice gives back exactly what it took.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/invoicecreation.h"
#include "sales/sale.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Documents::SaleInvoice {

inline const QString kGiaFatturata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già fatturata !!!");
inline const QString kNessunaRiga = QStringLiteral("Attenzione !!! Non ci sono record da elaborare");
inline const QString kOrdineFatturato = QStringLiteral("Attenzione !!! L'ordine è stato tutto fatturato");

// The tables of a customer order, read where a sale's are.
Sales::SaleTables tabelleOrdine();

// The invoice type of the window: the customer's own type (`coddocu`) when
// it has one, else the type handed over ("FATTIMM"); its series, stock switch
// and description, and the number the window shows (counter + 1; none
// without a counter row).
struct Type {
    QString cod_tipo_doc;   // 13 characters
    bool found = false;     // a `tipodoc` row exists
    QString serie, maga, dscdoc;
    std::optional<qint32> proposta;
};
Type invoiceType(Database& db, qint16 codutente, qint16 anno, const QString& cod_tipo_doc,
                 const QString& cod_docente_txt);

// What the window hands to the run: the sale, the invoice's type and series
// (the year is the sale's key: the window's own, not the session's), and
// the header as the window read it.
struct Request {
    Sales::SaleTables tables = Sales::SaleTables::per(1);
    // A customer order (`testa`/`movimenti`) in place of the sale: its open
    // lines with something to deliver are invoiced, the rest stays open
    // under the order's next line numbers, the order is "F" once no line is
    // open, and the titles' stock moves when the invoice type moves stock
    // (the order moved none). `clock` dates the stock movements.
    bool ordine = false;
    // The identity (`testa.id`) of the order the opener shows; 0: none known.
    // Another order stored since under its number is not invoiced for it
    // (kModificatoAltrove).
    qint64 idOrdine = 0;
    const Clock* clock = nullptr;
    Sales::SaleKey sale;                 // anno: the invoice year, also the sale's
    QString cod_tipo_doc;         // 13 characters
    QString serie;                // the type's `numeratore`
    Documents::FatturaCreazione::DatiFattura testata;   // dates, transport, receipt, site, terms, charge, stamp duty
};

struct Result : Outcome {
    qint32 numero = 0;        // the invoice written
    int righe = 0;            // invoice lines
    int residui = 0;          // remainder lines left open in the sale
    bool venditaChiusa = false;
};

// The run. `step` hears each step's text as it is reached ("Leggo dati
// vendita" ... "Ho calcolato i totali"). A refusal or a DbError leaves
// nothing written.
Result crea(Database& db, const Request& request, const std::function<void(const QString&)>& step = {});

// --- What an invoice took, given back ------------------------------------------------
//
// An invoice line the run writes records the sale or order line it took:
// `fatmo.origve` (where from), `numve` (the sale's or order's number; its
// year is the invoice's), `bnsve` (the line) and `bnsres` (the remainder it
// left open there, 0 none). The daily closing carries the references of a
// day's sale over to its archived number and lines. Invoices written before
// carry none and give nothing back. The note the order run makes keeps the
// same of each order line it delivers (`bolte.numord`, `bolmo.bns`,
// `bolmo.bnsres`): deleting the note, or one of its rows, gives the order
// its lines back through `restituisci` too.

inline const QString kDaVendita = QStringLiteral("V");    // a day's counter sale (`ventet`/`venmot`)
inline const QString kDaArchivio = QStringLiteral("A");   // an archived counter sale (`vente`/`venmo`)
inline const QString kDaOrdine = QStringLiteral("O");     // a customer order (`testa`/`movimenti`)

// One invoice line's reference, with the state its line had before the
// run took it (the invoice line's own `bflag2`).
struct RigaPresa {
    QString origine;   // kDaVendita, kDaArchivio, kDaOrdine
    qint32 numero = 0, bns = 0, resto = 0;
    QVariant bflag2;
    // The copies of a counter sale left with the sale: its invoice moved none.
    bool daVendita() const { return origine == kDaVendita || origine == kDaArchivio; }
};

// The references of the invoice lines `where` selects from `fatmo` (bound
// from `values`), by invoice line number; lines with none are left out.
QHash<qint64, RigaPresa> righePrese(Database& db, const QString& where, const QVariantMap& values);

// Inside the caller's transaction, the invoice (or its line) held: each sale
// or order line taken is open again as it stood; the remainder it left goes
// while it is still as the run left it (open, nothing to deliver, the copies
// the line did not) and the line then holds its copies again; a remainder
// changed, invoiced or deleted since stays, and the line holds only the
// copies the invoice took. Each sale or order is held, header first. A sale
// with an open line is to invoice again ("L", no invoice number), and once
// none of its lines is taken its vouchers are open again too; an order
// with an open line is "L" again. A line no longer taken (changed or gone)
// is left as it is. `codutente` and `anno` are the invoice's.
void restituisci(Database& db, qint16 codutente, qint16 anno, const QList<RigaPresa>& righe);

} // namespace Documents::SaleInvoice
