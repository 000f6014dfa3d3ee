#pragma once
// The immediate invoice made from the open lines of one delivery note (the
// run of bol02a). No widgets: the run returns the invoice number, or a
// Refusal with the message to show, and the window stays open on a refusal.
//
// One transaction: header, counter, invoice lines, last prices, stock and
// consignment counters, remainder lines, the note's line and header marks
// and the totals are written whole or not at all. The note is claimed first
// (its header must not be invoiced, "F"), so a second workstation waits and
// then reads only the lines left open; a note that the deferred run invoiced
// meanwhile is refused with kPresoAltrove. The note lines taken are closed by
// a conditional update (only those not invoiced yet), so a line that another
// workstation invoiced meanwhile rolls the whole run back.
//
// A note line's quantity to invoice is `colli`, or its delivered `quantita`
// where `colli` is 0 or Null: a note made from an order is invoiced whole.
// What was delivered and not invoiced stays on the note as a new open line
// (priced, so the deferred run copies a true amount), numbered above the
// note's highest line, and the note's stored total takes it in. The deferred
// run invoices the lines of a note the same way: both invoice what remains.
//
// The invoice opens with the note's reference row ("Rif. DDT N° 57  Del
// 03/03/2024", Documents::InvoiceRun::rigaRiferimento), its lines follow;
// each names the note it came from: its number, its date and the note line
// (`numbo`, `databo`, `bnsbo`), so the prints and the electronic invoice
// name the note as a deferred invoice does. The stamp duty the window hands
// is charged only where the invoice owes it (common/bollo.h).
//
// Stock moves once: a note whose own type moves stock has already moved it;
// otherwise the invoice moves it when its type does. A consignment note's
// invoiced copies leave the consignment counter.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/documentkey.h"
#include "documents/invoicecreation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;

namespace Documents::FatturaBolla {

inline const QString kNienteDaElaborare = QStringLiteral("Attenzione !!! Non ci sono record da elaborare");
inline const QString kBollaMancante = QStringLiteral("ATTENZIONE !!!! La bolla non esiste in archivio ...");

// The quantity a note line invoices.
qint64 quantitaDaFatturare(const QVariant& colli, qint64 quantita);

// The open line a note line invoiced in part leaves on its note: the `resto`
// copies delivered and not invoiced at the line's price and costs as
// stored, nothing typed to invoice, its total on those copies, numbered
// `bns`. `l` holds the line's fields by lower-case names, its key and date
// among them.
QVariantMap rigaResto(const QVariantMap& l, qint64 resto, qint32 bns);

// The open lines of a note: neither invoiced nor without a state (the
// editor's text rows carry none). The condition follows the lines' key
// condition (Documents::kChiaveRighe) and binds nothing more.
inline const QString kRigheAperte = QStringLiteral(" AND bflag2 IS NOT NULL AND bflag2 <> 'F'");

// What the window hands the run.
struct Richiesta {
    Documents::RifDocumento bolla;   // the note: company, its year, number, series
    QString cod_tipo_doc;            // the invoice's type
    QString serie;                   // its numbering series
    qint16 anno = 0;                 // the invoice's year (the year box)
    bool magazzino = false;          // the invoice type moves stock
    Documents::FatturaCreazione::DatiFattura testata;   // the header as the window shows it, the customer's stamp duty asked
};

struct Esito : Outcome {
    // refused: nothing was written
    qint32 numero = 0;               // the invoice made
    Currency bolloNonDovuto;         // the stamp duty asked and not charged: the invoice owes none
};

Esito elabora(Database& db, const Clock& clock, const Richiesta& r);

// The open lines the run takes, in their order, by lower-case column names.
QList<QVariantMap> righeAperte(Database& db, const Documents::RifDocumento& bolla);

} // namespace Documents::FatturaBolla
