#pragma once
// The confirmation of an invoice header (bol02e): what the window shows of
// the stored header, and the run of "Conferma" that rewrites it. The invoice
// confirmed is always the one handed over by the invoice editor.
//
// The run rewrites the header's dates, transport, shipping, payment, notes,
// receipt, order and public-contract codes, its charge (with its VAT) and
// stamp duty, and marks it open ("F") with its print-centre mark; then the
// invoice's totals are worked out again from its lines by the editor's own
// routine (Documents::Fatture::caltot), so a confirmed invoice carries the totals its
// editor gives it. The window shows the same figures (Documents::FatturaCreazione::caltot
// on the invoice). A closed invoice (passed to accounting, or with its
// e-invoice written; see documents/fattura.h) keeps everything but its
// print-centre mark, which the run still writes. The check of the
// marks and the write are one statement, so an invoice closed meanwhile on
// another workstation is never reopened. The invoice is the one the editor
// shows (`rif.id`): another stored since under its number is not written
// (kModificatoAltrove).

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/fattura.h"
#include "documents/invoicecreation.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

namespace Documents::ConfermaFattura {

// What the window shows of the stored header (of `rif.id`, when given);
// every text as its box shows it.
struct Scheda {
    bool trovata = false;
    qint64 id = 0;                // the identity of the header read
    bool chiusa = false;          // only the print-centre mark may change
    qint32 cliente = 0;
    QString dsccliente;
    qint32 codpagamento = 0;
    qint16 codsede = 0;
    QString dscsede;
    QDate dataor, dataus, datasco;   // invalid: none stored
    QString oraus;
    QString colli, peso;
    // The transport texts; nullopt where the header holds none (the combo
    // then opens on its default row).
    std::optional<QString> causa, aspetto, porto, acura;
    std::optional<Currency> spese;
    Currency bolli;               // the stamp duty the invoice carries (0: none)
    QString note, notec, scontrino, numord, cig, cup;
    bool tras = true;             // "Trasmetti al Centro stampa": ticked unless trxsta says otherwise
};
Scheda leggi(Database& db, const Documents::Fatture::RifFattura& rif);

// What "Conferma" writes.
struct Conferma {
    Documents::Fatture::RifFattura rif;
    Documents::FatturaCreazione::DatiFattura dati;
    QString iva_bolli;            // the company's stamp-duty VAT code, as the editor totals with it
    // The window opened the invoice closed: its boxes were not read, only
    // the print-centre mark is written.
    bool soloCentroStampa = false;
};
enum class Esito { Confermata, SoloCentroStampa };
// The stamp duty the window proposes: the one the invoice carries, else the
// customer's when the customer pays stamp duty.
Currency bolliProposti(const Scheda& s, const Documents::FatturaCreazione::ClienteFattura& c);

struct EsitoConferma : Outcome {
    // refused when the invoice is not there, or when a line's VAT code
    // refuses the totals: nothing written
    Esito esito = Esito::Confermata;
};
EsitoConferma conferma(Database& db, const Conferma& c);

} // namespace Documents::ConfermaFattura
