#pragma once
// Delivery notes ("DDT"): the header `bolte`, its rows `bolmo` and the last
// terms per customer and title `ultprezzo`, as the delivery-note editor
// (bol04) reads and writes them. No widgets: each operation returns what the
// window shows, or a Refusal naming the column to correct.
//
// A note is named by company, year, number and series; the same number may
// stand once in each series. Every write (header, row with its last price
// and stock movement, deletion, state change, payment registration) is one
// transaction. Numbers come from the counters (NumberCounters) inside it.
// A save or deletion of what is stored holds the header, then its rows,
// before anything moves (`db/claim.h`): stock moves by what is stored at that
// moment, a row gone meanwhile is refused (kModificatoAltrove), a note
// invoiced or blocked at another workstation meanwhile is not changed. The
// editor names the note and the row it shows by number and identity
// (documentkey.h): a note or a row stored since under the same number is
// not the one shown, and is refused as gone.

#include "core/currency.h"
#include "documents/documentkey.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "common/castelletto.h"
#include "common/stock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;

namespace Documents::Ddt {

// The messages of the delivery notes.
inline const QString kNonModificabile = QStringLiteral("ATTENZIONE !!!! Bolla non modificabile perchè fatturata ...");
inline const QString kDdtNonModificabile = QStringLiteral("ATTENZIONE !!!! DDT non modificabile perchè fatturata ...");
inline const QString kNumeroEsiste = QStringLiteral("ATTENZIONE !!!! Numero Bolla immesso  già esiste ...");
inline const QString kNumeroCreato = QStringLiteral("ATTENZIONE !!!! Il numero bolla inserito è già stato creato ...");
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero ordine è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kTrasportatore = QStringLiteral("ATTENZIONE !!!! Codice Agente/Trasportatore non esiste in archivio ...");
inline const QString kPagamento = QStringLiteral("ATTENZIONE !!!! Codice Pagamento non esiste in archivio ...");
inline const QString kNessunCliente = QStringLiteral("ATTENZIONE!!! Non è stato selezionato alcun Cliente ...");
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kPrezzo = QStringLiteral("Il prezzo di vendita non contiene dati validi !!!");
inline const QString kQuantita = QStringLiteral("La quantità non contiene dati validi !!!");
inline const QString kSconto = QStringLiteral("Lo sconto non contiene dati validi !!!");
inline const QString kStato = QStringLiteral("ATTENZIONE !!!! Immettere solo V=Vendita,O=Omaggi,S=Sconto merci ...");
inline const QString kCliente = QStringLiteral("ATTENZIONE !!!! Il Cliente non è stato inserito ...");
inline const QString kIva = QStringLiteral("ATTENZIONE !!!! Il Codice Iva inserito non esiste in tabella ...");
inline const QString kNegativo = QStringLiteral("ATTENZIONE !!!! Le Quantità devono essere immesse in negativo ...");
inline const QString kCodiciDiversi = QStringLiteral(
    "ATTENZIONE !!!! Codici articoli diversi. Devi prima cancellare il vecchio articolo e inserire il nuovo ...");
inline const QString kGiaRegistrata = QStringLiteral("ATTENZIONE !!!! La vendita è stata già registrata ...");
inline const QString kGiaFatturata = QStringLiteral("ATTENZIONE !!!! La bolla è già stata fatturata ...");
inline const QString kBloccaDomanda =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Bloccare o Sbloccare questa Bolla ?");
inline const QString kBloccata = QStringLiteral(" DDT Sbloccata/Bloccata ?");
inline const QString kTitoloBlocca = QStringLiteral("Blocca/Sblocca  Bolla");
inline const QString kEliminaDomanda = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Bolla ?");
inline const QString kTitoloElimina = QStringLiteral("Cancellazione Bolla");

// A date as the delivery-note windows take it: the Italian form with its
// separators ("15/06/2024", "1-6-24"); digits alone are no date.
std::optional<QDate> leggiData(const QString& text);

// Which note: company, year, number, series (2 characters, compared without
// trailing blanks).
using RifBolla = Documents::RifDocumento;

// The document type's switches the editor works with (empty for a type that
// is not found).
struct TipoBolla {
    bool trovato = false;
    QString coddoc, dscdoc, numeratore, segno;
    TipoMovimento movimento;
    qint32 causale = 0, porto = 0;
};
TipoBolla leggiTipo(Database& db, const QString& cod_tipo_doc);

// The stored header, by its column names (its identity `id` among them);
// nullopt when there is none (or, `rif.id` given, none of that identity).
std::optional<QVariantMap> leggiTestata(Database& db, const RifBolla& rif);
// The rows of the note under the names of the editor's row view (Ns,
// Codice, CodiceEan, Descrizione, Lotto, Q_cons, Q_fatt, Prezzo, Sconto,
// Totale, Stato, ..., PrezzoP, bdator, bflag2), in row order, each with its
// identity ("id", no column of the view). Money as qint64 ten-thousandths,
// quantities as qint64.
QList<QVariantMap> leggiRighe(Database& db, const RifBolla& rif);
// The columns of the row view, in order.
const QStringList& colonneRighe();

// `anagr`: the descriptions of the header's codes. Each part is set only
// when its code was found.
struct Anagrafica {
    bool cliente = false;
    QString dsccliente, codlis;
    double sconto = 0;
    qint32 agente = 0, codpagamento = 0, codpagamento2 = 0;
    bool sede = false;
    QString desede, indirizzo;
    QString dsclistino;
    bool trasportatore = true;   // false: a carrier code not in the table
    QString dsctraspo;
    bool pagamento = true;       // false: a payment code not in the table
    QString tdsc, tip_doc;
};
Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, const QString& codlis, qint32 codtra, qint32 codpag);
// The customer's price list, when the customer is found (anagr's part 1).
QString listinoDi(const Anagrafica& a, const QString& current);

// The title of a row code (`dear`): desart, ivart, prezzo (ten-thousandths),
// sconto; nullopt when missing.
std::optional<QVariantMap> titolo(Database& db, const QString& codice);
// `dear`: what a title's code brings into the row's boxes: its description,
// VAT, price, "PZ" and "V"; the discount typed stays, else the title's, else
// the customer's (`sconto_cliente`). Nothing when the title is missing.
struct PredefinitiRiga {
    QString descrizione, iva, unitam, stato, prezzo, sconto;
};
std::optional<PredefinitiRiga> dear(Database& db, const QString& codice, const QString& sconto, double sconto_cliente);
// The customer's note shown by the order-to-note window.
QString noteCliente(Database& db, qint32 cliente);

// --- Totals ---------------------------------------------------------------------
struct Totali {
    qint64 quantita = 0, qfatt = 0;   // delivered, to invoice (what the rows' invoices will take)
    Currency lordo, sconto, netto;    // rounded to cents
    int righe = 0;                    // rows counted ("S" rows are not)
};
// The totals of the rows: a row's price is PrezzoP when not zero, its
// quantity to invoice Q_fatt when not zero, else Q_cons (valued and counted
// so); "S" rows count for nothing.
Totali caltot(const QList<QVariantMap>& righe);
// The net total stored in the header of the note (0 for a note without rows).
// It is the goods' value the editor shows ("Importo Netto": the lines'
// amounts, free copies included, no VAT, no charge), not what the note asks
// to be paid: that is figureNota's.
void salvaTotale(Database& db, const RifBolla& rif, Currency netto);

// --- What the note says is to be paid ---------------------------------------------
//
// The one arithmetic of a note's figures (figureDocumento), from its stored
// lines: the valued print, its shipping label, the goods totals of the
// transport window, the payment registration and the posting read the same
// figures. `totale` is NETTO A PAGARE: the sold lines' taxable amount, every
// VAT (free copies' included) and the transport charge, which carries no VAT.

// A stored line as the figures take it: a Null kind is a sale, an empty one
// is summed nowhere; a Null amount counts as none.
RigaImporto importoNota(const QString& iva, const std::optional<QString>& bflag1, const std::optional<Currency>& totrig);
// The same from a row's stored values (`iva`, `bflag1`, `totrig`).
RigaImporto importoNota(const QVariant& iva, const QVariant& bflag1, const QVariant& totrig);
FigureDocumento figureNota(const AliquoteIva& aliquote, const QList<RigaImporto>& righe, Currency spese = Currency());
// A stored note's: its lines and its charge as stored now.
FigureDocumento figureNota(Database& db, const RifBolla& rif);
// The stored note's lines as its figures take them, in their order.
QList<RigaImporto> importiNota(Database& db, const RifBolla& rif);

// --- Header ---------------------------------------------------------------------
struct Testata {
    RifBolla rif;                 // numero 0: the next of the counter; id: the header stored
    bool nuovo = true;            // no header stored yet
    QString stato_bolla = QStringLiteral("B");   // flagfa when the editor opened
    QString cod_tipo_doc;
    QDate dataor;
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString codlis;
    qint32 agente = 0;
    qint16 commesso = 0;
    qint32 codtra = 0;
    qint32 codpagamento = 0;
};

// The stored header (as leggiTestata reads it) into the editor's state: its
// identity, party, site, list, terms, agent and carrier; the state only when
// stored.
void caricaTestata(Testata& t, const QVariantMap& stored);

// A note not yet stored whose typed number another note has.
bool numeroUsato(Database& db, const RifBolla& rif);

// The header save: refused unless the note was "B"; a typed number raises
// the counter; a new note's number taken from the counter (a number another
// note already holds is passed over); the header created (with `trxsta` "S")
// or rewritten, always in "B". Sets t.rif.numero, t.rif.id (the header
// created) and t.nuovo. A stored note is rewritten only while it is the one
// of `t.rif.id`: one deleted meanwhile, or another note under its number, is
// refused (kModificatoAltrove).
std::optional<Refusal> creot(Database& db, Testata& t);

// --- Rows -----------------------------------------------------------------------
// A row as the frame "Riga selezionata" holds it (texts as typed).
struct Riga {
    qint32 riga_sel = 0;              // the grid's row being changed, 0 for a new one
    qint64 id = 0;                    // that row's identity as the grid read it (0: none known)
    QString tipo_riga = QStringLiteral("AR");
    QString codice, eanrig, descrizione, lotto;
    QString quantita, colli, prezzo, sconto, iva, unitam, stato;
};
// The text row as the editor's "Note" prepares it: no title, no copies, no
// price, VAT code 0, unit "..", the text typed as its description.
Riga rigaTesto(const QString& descrizione = QString());
struct EsitoRiga : Outcome {
    // the refusal's column: a row column or a header column
    qint32 bns = 0;                   // the row written
    qint64 id = 0;                    // its identity
};
// `carica`: checks, the header save, the row, its last price and its stock
// movement, the totals; all or nothing. The stored note is held first, then
// the row: a note deleted meanwhile at another workstation (or another note
// under its number), or a row shown that is gone, another row under its
// number, or invoiced since ("F", its frame closed), is refused with
// `kModificatoAltrove`; a note invoiced or blocked since with
// `kNonModificabile`.
EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoBolla& tipo, const Riga& riga);
// The row total of a title row: price x quantity (to invoice when not zero),
// rounded to cents, less the discount rounded to cents.
Currency totaleRiga(Currency prezzo, qint64 quantita, qint64 colli, double sconto);

// "Cancella": the row's copies back to stock, the row deleted; refused on an
// invoiced note or row, and (kModificatoAltrove) when the note or the row
// `bns` of identity `id` (0: none known) is gone.
std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifBolla& rif, const QString& stato_bolla,
                                    const TipoBolla& tipo, qint32 bns, qint64 id = 0);

// --- Document functions -----------------------------------------------------------
// "Elimina": every row's copies back, rows and header deleted, the counter
// lowered when the note held its last number. Refused unless "B", when a row
// is invoiced or the note was posted; a note no longer stored changes
// nothing, and another note given the number of the one of `rif.id` since
// is refused (kModificatoAltrove).
std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifBolla& rif, const QString& stato_bolla,
                               const TipoBolla& tipo);
// "B/S": blank and "F" become "B", "B" and "C" alternate, anything else
// stays. Returns whether a header was found (of `rif.id`, when given).
bool bloccaSblocca(Database& db, const RifBolla& rif);
QString statoDopoBS(const QString& flagfa);

// The payment registration: `regis` "R" and one paid due date for what the
// note says is to be paid (figureNota), coded the highest code of the due
// dates + 1. Refused when the note was registered already, when the note of
// `rif.id` is no longer stored (kModificatoAltrove), and with the VAT
// summary's message when a line's figures cannot be worked out.
struct Registrazione {
    qint32 cod_cliente = 0;
    qint16 cod_commesso = 0;
    qint32 cod_pagamento = 0;
    qint32 tipo_pag_scadenza = 0;
};
std::optional<Refusal> registra(Database& db, const Clock& clock, const RifBolla& rif, const Registrazione& r);
// `creocli` alone: the due-date row, paid today for `totale` (what the
// note asks, `figureNota(...).totale`); returns its code.
qint32 creocli(Database& db, const Clock& clock, const RifBolla& rif, const Registrazione& r, qint16 categoria,
               const QString& mezzo_pagamento, Currency totale);

} // namespace Documents::Ddt
