#pragma once
// The credit-note editor "Gestione Note Credito" (fat04): one credit note of
// `fatte`/`fatmo` kept line by line. No widgets: each operation returns what
// the window shows, or a Refusal naming the column to correct.
//
// A credit note is named by company, year, number and series, as the
// invoices are (Documents::Fatture::RifFattura), and shares their marks: a closed note
// (Documents::Fatture::chiusa) refuses every change and the deletion, and its totals
// are shown, never stored.
//
// Sign: a credit note is entered in negative, as in the invoice editor; a
// positive quantity is refused, 0 is allowed. Amounts then come out
// negative, so a settlement or a recount reads them as money given back.
//
// Stock: every title line ("AR") moves its title as a sale (agg_vendita,
// whatever the type's stock switch; the value follows the average cost) and
// its variant in `codean` (`even`, `egia`) by the same quantity; a changed
// line moves the difference, a deleted one gives back what it moved. A line
// takes the title's costs (`cofart`, `cosmp`) and its variant's colour and
// size.
//
// Each line save (header, line, stock, totals), line deletion, whole
// deletion and settlement is one transaction: a refusal writes nothing. Each
// holds the stored header, then the stored lines, before anything moves
// (`db/claim.h`): stock moves by what is stored at that moment, a line gone
// meanwhile is refused (kModificatoAltrove). The editor names the note and
// the line it shows by number and identity (documentkey.h): a note or a line
// stored since under the same number is not the one shown, and is refused
// as gone.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "common/castelletto.h"
#include "documents/documentkey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

class Clock;
class Database;

namespace Documents::NoteCredito {

using RifNota = Documents::RifDocumento;

inline const QString kNumeroEsiste =
    QStringLiteral("ATTENZIONE !!!! Numero Fattura/Nota Credito immesso  già esiste ...");
inline const QString kDatiNumerici = QStringLiteral("Dati numerici non validi !!!");
inline const QString kGiaRegistrata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già registrata ...");
inline const QString kNonMemorizzata =
    QStringLiteral("ATTENZIONE !!!! La nota di credito non è ancora stata memorizzata ...");
inline const QString kCancellaDomanda = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Fattura ?");
inline const QString kCancellaTitolo = QStringLiteral("Cancellazione Fattura");
inline const QString kAllEditorFatture = QStringLiteral(
    "ATTENZIONE !!!! La nota di credito contiene bolli, spese di trasporto od omaggi: aprirla con la Gestione "
    "Fatture ...");

// --- Opening ------------------------------------------------------------------------

// Whether this editor can keep the stored note whole: no stamp duty, no
// transport charge and no free-copy or goods-discount lines (its totals
// would be rewritten without them). A note not stored can always be kept.
bool tenibile(Database& db, const RifNota& rif);

// The line view under the grid's names, in line order, each line with its
// identity ("id", no column of the grid).
const QStringList& colonneRighe();
QList<QVariantMap> leggiRighe(Database& db, const RifNota& rif);

// --- The header's party -----------------------------------------------------------------

struct Anagrafica {
    bool cliente = false;       // the customer was found
    QString dsccliente;
    double sconto = 0;
    qint32 codpagamento = 0;    // for company 2 the second terms when the customer has them
    QString codlis;             // the customer's price list ("" when none)
    bool sede = false;
    QString desede;
    QString cod_listino;        // the price list in force: the box's, else the customer's
    QString deslis;             // its description ("" when unknown)
};
// `anagr`: the customer, its site and the price list. A code typed in the
// price-list box wins over the customer's.
Anagrafica anagr(Database& db, qint16 codutente, qint32 cliente, qint16 sede, const QString& codlisBox,
                 const QString& cod_listino);

// --- Header -------------------------------------------------------------------------

struct Testata {
    RifNota rif;                // id: the header this editor stored or opened
    bool nuovo = true;          // this editor has stored no header under this number
    QString cod_tipo_doc;
    QDate dataor;               // invalid: the date box holds no date
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString codlis;
    qint32 codpagamento = 0;    // 0: the customer's terms (as `anagr` gives them)
};
// `creot`, inside the caller's transaction or its own: number 0, year 0, an
// empty or wrong date, no customer, a closed note, a number another document
// of the company, year and series holds, and a missing counter are refused.
// A new header is created open (`fl1ts` "F", `trxsta` "S", `regis` empty;
// its identity in rif.id) and raises the counter to its number, refused
// (kNumeroEsiste) when another workstation has just stored that number; a
// stored one has its fields rewritten, `regis` kept, while it is the one of
// `rif.id` (else kModificatoAltrove). The header carries its payment terms, which the
// posting run makes its instalments from: the customer's unless given.
std::optional<Refusal> creot(Database& db, Testata& t);

// --- Title defaults -----------------------------------------------------------------

// Refused with "Articolo inesistente" (the boxes stay).
struct Predefiniti : Outcome {
    bool trovato = false;       // the title has a row in the price list
    QString descrizione, prezzo, iva, unitam;
    QString cod_ean;            // the EAN to show: the typed one, or the title's first variant
};
// `dear`: the `listi01` row of the title in the price list `cod_listino`,
// then the title's first variant when the EAN box is not 13 blanks.
Predefiniti dear(Database& db, const QString& cod_articolo, const QString& cod_ean, const QString& cod_listino,
                 const QString& eanBox);

// --- Lines --------------------------------------------------------------------------

struct Riga {
    qint32 riga_sel = 0;                      // the line being changed; 0 for a new one
    qint64 id = 0;                            // that line's identity as the grid read it (0: none known)
    QString tipo_riga = QStringLiteral("AR"); // "AR" a title, "NO" a note line
    QString cod_articolo, cod_ean;
    QString descrizione, quantita, prezzo, iva, unitam;   // as typed
    double sconto = 0;          // the customer's discount; a grid edit keeps the line's own
    Currency przpro;            // kept by a grid edit, 0 from the boxes
};

struct Totali {
    std::array<SlotIva, CastellettoIva::Slots> slot;
    Currency imponibile, imposta, totale;
    qint64 quantita = 0;
    QString errore;             // the first line the VAT summary refused
    bool memorizzati = false;   // a closed note: the totals as stored
};

struct EsitoRiga : Outcome {
    // the refusal's column: a line column or "numero", "dataor", "cliente"
    qint32 bns = 0;
    qint64 id = 0;              // the identity of the line written
    Totali totali;
};
// `carica`: the checks in order (closed note, quantity, numbers, sign,
// customer, date, VAT code of a priced line, title and variant), then in one
// transaction the header, the line, the stock and the totals. A chosen line
// gone meanwhile is refused (kModificatoAltrove), nothing written.
EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const Riga& riga);

// "Cancella riga": the line deleted with what it moved given back, the totals
// rewritten; nothing asked. Refused on a closed note; a line (or note) gone
// meanwhile is refused with kModificatoAltrove: the line `bns` of identity
// `id` (0: none known).
std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifNota& rif, qint32 bns, qint64 id = 0);

// The whole note deleted: each title line gives back what it moved, the
// delivery notes its lines came from are again to invoice ("B"), lines and
// header deleted; the counter stays. Refused on a closed note, and
// (kModificatoAltrove) when another note holds the number of the one of
// `rif.id`, gone meanwhile.
std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifNota& rif);

// --- Totals -------------------------------------------------------------------------

// `caltot` on the lines (kind "V" for each; a line of total 0 adds nothing),
// by the documents' figures (figureDocumento): each slot to the cent, the
// totals their sums, `totale` taxable plus VAT.
Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe);
// The stored header's fields the totals go in.
QVariantMap campiTotali(const Totali& t);
// The totals of the stored note; with `scrivi` the header takes them (never
// on a closed note, whose stored totals are returned). Refused for a line
// the VAT summary cannot take.
struct EsitoTotali : Outcome {
    Totali totali;
};
EsitoTotali caltot(Database& db, const RifNota& rif, bool scrivi);
// The boxes the totals fill: slots 1 and 2, quantity, discount "0", taxable, VAT, total.
QVariantMap caselle(const Totali& t);

// --- Settlement ---------------------------------------------------------------------

struct Saldo {
    qint32 cod_scadenza = 0;
    qint32 num_pnota = 0;
};
// `salda_assegno`: the note paid by cheque in one transaction: `regis` "R",
// one paid due date (its code the next of the table) and one cash journal
// row (the company's next code), both carrying the note's `totale`. Refused
// on a note not stored (the one of `rif.id` gone meanwhile:
// kModificatoAltrove) and on one already registered.
struct EsitoSaldo : Outcome {
    Saldo saldo;
};
EsitoSaldo saldaAssegno(Database& db, const Clock& clock, const RifNota& rif, qint32 cod_cliente,
                        qint32 cod_pagamento);

} // namespace Documents::NoteCredito
