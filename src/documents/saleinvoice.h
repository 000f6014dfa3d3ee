#pragma once
// The immediate invoice of one counter sale (window bol02): what the window
// loads (the invoice type, its series and number proposal) and the run that
// writes the invoice.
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
// titles invoiced are marked as managed (`tipges` "M").

#include "core/currency.h"
#include "core/refusal.h"
#include "sales/sale.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace SaleInvoice {

inline const QString kGiaFatturata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già fatturata !!!");
inline const QString kNessunaRiga = QStringLiteral("Attenzione !!! Non ci sono record da elaborare");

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

// What the window hands to the run: the sale, the invoice's type and series,
// the year (the window's own, not the session's), and the header boxes.
struct Request {
    SaleTables tables = SaleTables::per(1);
    SaleKey sale;                 // anno: the invoice year, also the sale's
    QString cod_tipo_doc;         // 13 characters
    QString serie;                // the type's `numeratore`
    QDate dataDoc;                // "Data Doc."
    QDate dataUscita;             // "Data Uscita"
    QString oraUscita;
    double peso = 0;
    qint32 colli = 0;
    Currency spese;               // transport charge
    QString ivaTrasporto = QStringLiteral("  ");   // the company's VAT code of transport charges
    Currency bolli;               // stamp duty
    QString note, scontrino, numord, cig, cup;
    QDate dataScontrino;
    QString causa, aspetto, porto, acura;           // the combos' texts
    qint16 codsede = 0;
    QString dscsede;
    qint32 codpagamento = 0;
};

struct Result {
    std::optional<Refusal> refusal;
    qint32 numero = 0;        // the invoice written
    int righe = 0;            // invoice lines
    int residui = 0;          // remainder lines left open in the sale
    bool venditaChiusa = false;
    bool ok() const { return !refusal; }
};

// The run. `step` hears each step's text as it is reached ("Leggo dati
// vendita" ... "Ho calcolato i totali"). A refusal or a DbError leaves
// nothing written.
Result crea(Database& db, const Request& request, const std::function<void(const QString&)>& step = {});

// A status-box line: the time of day, ": " and the text ("10:15:30: 2 Step").
QString statusLine(const Clock& clock, const QString& text);

} // namespace SaleInvoice
