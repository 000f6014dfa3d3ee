#pragma once
// What every run that makes invoices shares (the invoice from a counter
// sale, from a note, from a column sheet, the deferred invoicing): the
// numbering of a series and year, the writing of the header `fatte` and its
// lines `fatmo`, the totals from the VAT summary, the marks a new invoice is
// born with, and the "take it once" mark of the document being invoiced.
//
// Every function works inside the caller's Transaction: a run opens one,
// calls these, and commits only when nothing refused, so a refusal or a
// DbError leaves nothing written.
//
// The order of a run:
//   Transaction tx(db);
//   Documents::InvoiceRun::Numbers n = Documents::InvoiceRun::reserveNumbers(db, key, count);   // refused: return it
//   Documents::InvoiceRun::InvoiceWriter w(db);
//   w.header(fields); w.line(fields) ...;                                  // born marks applied
//   if (auto r = Documents::InvoiceRun::markOnce(db, ...)) return r;                  // taken elsewhere
//   Documents::InvoiceRun::TotalsResult t = Documents::InvoiceRun::totals(lines, charges, rates);   // refused: return it
//   w.update(rif, Documents::InvoiceRun::totalFields(t.totals));
//   Documents::InvoiceRun::raiseCounter(db, key, n.last);
//   tx.commit();

#include "common/castelletto.h"
#include "common/counters.h"
#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/documentkey.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

class Database;
class Query;

namespace Documents::InvoiceRun {

inline const QString kNumeroGiaCreato =
    QStringLiteral("ATTENZIONE !!!! Il numero Fattura inserito è già stato creato. Riprovare  ...");
inline const QString kPresoDaAltraPostazione =
    QStringLiteral("ATTENZIONE !!!! Il documento è stato appena fatturato da un'altra postazione: "
                   "nessuna fattura è stata creata ...");

// --- Numbering ------------------------------------------------------------------------

// The numbers a run gives, or why it may give none.
struct Numbers : Outcome {
    qint32 first = 0;
    qint32 last = 0;
};

// Holds the series and year for this transaction: a second workstation
// numbering the same series waits here until this one has committed, so it
// reads the counter this one leaves. Every function below calls it.
void holdSeries(Database& db, const CounterKey& key);

// The next number: the counter + 1. No counter row for the series and year:
// refused with NumberCounters::missingMessage; no row is ever created.
Numbers nextNumber(Database& db, const CounterKey& key);
// A number typed in the window: kept when it is 1 .. the counter (a gap
// being filled), otherwise the counter + 1. Refused without a counter row.
Numbers typedOrNextNumber(Database& db, const CounterKey& key, qint32 typed);
// Refused with kNumeroGiaCreato when an invoice of the company, year and
// series holds any number first .. last.
std::optional<Refusal> checkFree(Database& db, const CounterKey& key, qint32 first, qint32 last);
// `count` numbers from the next one, every one of them free: nextNumber then
// checkFree.
Numbers reserveNumbers(Database& db, const CounterKey& key, int count = 1);
// The counter raised to `last` (a higher counter stays), inside the caller's
// transaction; never creates the row.
void raiseCounter(Database& db, const CounterKey& key, qint32 last);

// --- Writing --------------------------------------------------------------------------

// The marks of a new invoice: `fl1ts` "F" (open), `Gxml` empty (no
// e-invoice yet), no `trxsta` (the print-centre tick is the confirmation's).
QVariantMap bornMarks();

// Writes invoice headers and lines from field maps (column -> value; the
// columns are fixed by the code). The statement of each set of columns is
// prepared once and reused for every row of a run.
class InvoiceWriter {
public:
    explicit InvoiceWriter(Database& db);
    ~InvoiceWriter();
    InvoiceWriter(const InvoiceWriter&) = delete;
    InvoiceWriter& operator=(const InvoiceWriter&) = delete;

    // A header; the born marks replace whatever the map says of them.
    void header(QVariantMap fields);
    // A line.
    void line(const QVariantMap& fields);
    // Further fields of a header written before (its totals).
    void update(const Documents::RifDocumento& rif, const QVariantMap& fields);
    // Any other row of the run (a remainder line of the source document).
    void insert(const QString& table, const QVariantMap& fields);

private:
    Query& prepared(const QString& sql);
    Database& db_;
    QHash<QString, std::shared_ptr<Query>> statements_;
};

// The text row that opens the lines a delivery note (or another document
// the goods travelled with) gives an invoice, as every run that invoices one
// writes it: `testo` (testoRiferimentoBolla for a note), no title, copies,
// price or VAT (`tipmov` "NO"), so that no total, summary or statistic
// counts it; the prints show it bold and the e-invoice as a note of the
// lines after it. It names the document as those lines do (`annobo`,
// `numbo`, `codtipdocbo`, `databo`) and no line of it (`bnsbo`).
QVariantMap rigaRiferimento(const Documents::RifDocumento& fattura, qint32 bns, const QDate& dataFattura,
                            const Documents::RifDocumento& documento, const QDate& dataDocumento, const QString& testo);
// "Rif. DDT N° 57  Del  03/03/2024"
QString testoRiferimentoBolla(qint32 numero, const QDate& data);

// --- Totals ---------------------------------------------------------------------------

// Added to the lines: the customer's stamp duty (charged only where the
// invoice owes it, common/bollo.h) with the company's stamp-duty VAT code,
// and the transport charge with its VAT code ("  " or empty: no VAT).
struct Charges {
    Currency bolli;
    Currency spese;
    QString ivaspe = QStringLiteral("  ");
    QString ivaBolli = QStringLiteral("  ");
};

// An invoice's figures, as its editor works them out (figureDocumento):
// sold slots and free-copy slots to the cent, every VAT in `imposta`, the
// total with the charge and the stamp duty.
using Totals = FigureDocumento;
struct TotalsResult : Outcome {
    // refused: a line the VAT summary could not take (its message)
    Totals totals;
    Currency bolloNonDovuto;   // the customer's stamp duty not charged: the invoice owes none
};

// The invoice's figures from its lines (as stored: each line's amount, VAT
// code, kind, price and quantity) and the charges; a code unknown to
// `aliquote` refuses the run.
TotalsResult totals(const QList<RigaImporto>& righe, const Charges& charges, const AliquoteIva& aliquote);
// A line added to an invoice's lines; a line of an amount whose VAT code
// `aliquote` does not hold is refused at once (CastellettoIva's message).
std::optional<Refusal> addToSummary(QList<RigaImporto>& righe, const AliquoteIva& aliquote, const RigaImporto& riga);
// The header fields of the figures: imp01..imp07, ims01..ims07,
// iva01..iva07, impom1..impom3, imsm1..imsm3, ivam1..ivam3, totimp, totiva,
// totale, sconto, bolli, ivabol, imsbol, spese, ivaspe, imspes.
QVariantMap totalFields(const Totals& t);

// --- The document being invoiced ------------------------------------------------------

// Marks the rows of `table` matching `where` (bound with `values`) with
// `flag` = "F" where it is not "F" already, setting `also` with it (e.g. the
// invoice number). When fewer than `expected` rows changed another
// workstation took them first: the refusal kPresoDaAltraPostazione, and
// the caller returns without committing. Table, columns and condition are
// fixed by the code.
std::optional<Refusal> markOnce(Database& db, const QString& table, const QString& flag, const QString& where,
                                const QVariantMap& values, int expected, const QVariantMap& also = {});

} // namespace Documents::InvoiceRun
