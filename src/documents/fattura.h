#pragma once
// Invoices and credit notes: the header `fatte` and its lines `fatmo`, as the
// invoice editor (fat02) reads and writes them. No widgets: each operation
// returns what the window shows, or a Refusal naming the column to correct.
//
// An invoice is named by company, year, number and series; the lines of the
// invoices of series "F1" of 2005 are stored under the series "FA" and are
// read and written there. Every write (header, line with its last price and
// stock movement, totals, line or whole-invoice deletion, lock) is one
// transaction; numbers are raised and released through NumberCounters.
// A save or deletion of what is stored holds the header, then its lines,
// before anything moves (`db/claim.h`): stock moves by what is stored at that
// moment, and a line gone meanwhile is refused (kModificatoAltrove). The
// editor names the invoice and the line it shows by number and identity
// (documentkey.h): an invoice or a line stored since under the same number
// is not the one shown, and is refused as gone.
//
// The marks of an invoice, one design for every writer:
//   `fl1ts`  the accounting mark: "F" open (written at creation, by a header
//            save and by the print of an open invoice; blank or Null in older
//            rows is open too), "T" passed to accounting (posting, or the
//            editor's lock command);
//   `Gxml`   the e-invoice mark: "S" once the e-invoice file was written
//            whole; that writer never writes `fl1ts`;
//   `trxsta` the print-centre mark: "S" when the editor creates the header,
//            "S" or "N" from the header confirmation, "T" once sent.
// An invoice is closed when `fl1ts` is "T" or `Gxml` is "S": no line is
// saved or deleted, no header saved, the invoice is not deleted and its
// totals are never rewritten; only the print-centre mark still changes.
// The lock command toggles `fl1ts` alone ("T" -> "F", anything else -> "T"),
// so an invoice whose e-invoice was written stays closed.

#include "core/currency.h"
#include "documents/documentkey.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "common/castelletto.h"
#include "common/stock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Documents::Fatture {

// The messages of the invoices.
inline const QString kNonModificabile = QStringLiteral("ATTENZIONE !!!! Fattura non modificabile già trasmessa in Contabilità ...");
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Fattura     è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kNumeroUsato = QStringLiteral("ATTENZIONE !!!! Numero Fattura immesso già esiste ...");
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kQuantita = QStringLiteral("La quantità non contiene dati validi !!!");
inline const QString kPrezzo = QStringLiteral("Il prezzo non contiene dati validi !!!");
inline const QString kSconto = QStringLiteral("Lo sconto non contiene dati validi !!!");
inline const QString kBolli = QStringLiteral("I bolli non contengono dati validi !!!");
inline const QString kInserireIva = QStringLiteral("Inserire il codice Iva !!!");
inline const QString kStato = QStringLiteral("ATTENZIONE !!!! Immettere solo V=Vendita,O=Omaggi,S=Sconto merci ...");
inline const QString kQuantitaZero = QStringLiteral("ATTENZIONE !!!! Quantità immessa è zero ...");
inline const QString kNegativo = QStringLiteral("ATTENZIONE !!!! Le Quantità devono essere immesse in negativo ...");
inline const QString kCliente = QStringLiteral("ATTENZIONE !!!! Il Cliente non è stato inserito ...");
inline const QString kIva = QStringLiteral("ATTENZIONE !!!! Il Codice Iva inserito non esiste in tabella ...");
inline const QString kArticoloInesistente = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
inline const QString kArticoloNonPresente = QStringLiteral("ATTENZIONE !!!! Articolo non presente Listino ...");
inline const QString kDaDdt = QStringLiteral("ATTENZIONE !!!! Operazione non possibile...La fattura è stata generata da "
                                             "DDT, è possibile cancellare tutta la fattura e ricrearla");
inline const QString kClienteInesistente = QStringLiteral("ATTENZIONE !!!! Codice Cliente non esistente in Archivio ...");
inline const QString kSedeInesistente = QStringLiteral("ATTENZIONE !!!! Codice Sede non esistente in Archivio ...");
inline const QString kClienteSospeso = QStringLiteral(" Il cliente selezionato è SOSPESO. Selezionare altro cliente.");
inline const QString kDistributoreSospeso = QStringLiteral(" Il distrib selezionato è SOSPESO. Selezionare altro cliente.");
inline const QString kTrasportatore = QStringLiteral("ATTENZIONE !!!! Codice Agente/Trasportatore non esiste in archivio ...");
inline const QString kChiaveDomanda =
    QStringLiteral("Attenzione!!! Sei sicuro di voler Bloccare/Sbloccare questa Fattura ?");
inline const QString kSbloccata = QStringLiteral("La Fattura è stata Sbloccata ");
inline const QString kBloccata = QStringLiteral("* * * LA FATTURA E' STATA BLOCCATA  * * *");
inline const QString kEliminaDomanda = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Fattura ?");
inline const QString kTitoloElimina = QStringLiteral("Cancellazione Fattura");

// Which invoice: company, year, number, series (2 characters, compared
// without trailing blanks).
using RifFattura = Documents::RifDocumento;
// The series the invoice's lines are stored under.
QString serieRighe(const RifFattura& rif);

// --- Marks --------------------------------------------------------------------------
bool chiusa(const QString& fl1ts, const QString& gxml);
struct Marche {
    bool trovata = false;   // a header is stored (of `rif.id`, when given)
    QString fl1ts, gxml, trxsta, trxbloc;
    bool chiusa() const { return trovata && Documents::Fatture::chiusa(fl1ts, gxml); }
};
Marche leggiMarche(Database& db, const RifFattura& rif);
// The lock command: `fl1ts` toggled, `trxbloc` emptied. The new `fl1ts`, or
// nullopt when no header is stored.
std::optional<QString> bloccaSblocca(Database& db, const RifFattura& rif);
// The print of an invoice: "F" on an open one; a closed one keeps its marks.
void segnaStampata(Database& db, const RifFattura& rif);
// The posting: "T".
void segnaContabilizzata(Database& db, const RifFattura& rif);
// The e-invoice file written whole: `Gxml` "S".
void segnaXmlScritto(Database& db, const RifFattura& rif);
// The print-centre mark: the header confirmation's "S" (to send) or "N",
// the dispatch's "T" once sent; allowed on closed invoices too.
void segnaCentroStampa(Database& db, const RifFattura& rif, const QString& trxsta);

// --- Type ---------------------------------------------------------------------------
struct TipoFattura {
    bool trovato = false;
    QString coddoc, dscdoc, numeratore, segno, archi, bolli, stafi;
    TipoMovimento movimento;   // the type's stock switch; invoices move no consignment
};
TipoFattura leggiTipo(Database& db, const QString& cod_tipo_doc);

// --- Reading ------------------------------------------------------------------------
// The stored header by its column names (lower case, its identity `id`
// among them); nullopt when none (or, `rif.id` given, none of that identity).
std::optional<QVariantMap> leggiTestata(Database& db, const RifFattura& rif);
// The lines under the names of the editor's grid (Ns, Codice, Descrizione,
// Quantita, Prezzo, Sconto, Iva, UM, Totale, Stato, ..., CodiceEan, bdator,
// bnsbo, codafo), each with its identity ("id", no column of the grid), in
// line order.
QList<QVariantMap> leggiRighe(Database& db, const RifFattura& rif);
const QStringList& colonneRighe();

// --- Party --------------------------------------------------------------------------
struct Anagrafica {
    bool cliente = false, sospeso = false;
    QString dsccliente, codlis;
    double sconto = 0;
    qint32 agente = 0, codfat = 0;
    qint32 codpagamento = 0;   // the terms in force: the document's, or the customer's when it had none
    bool bolli = false;        // the customer pays stamp duty
    Currency impbol;
    bool sede = false;
    QString desede, indirizzo, citta;
    QString tdsc;              // the terms' description ("" when unknown)
    bool trasportatore = true; // false: a carrier code not in the table
    QString dsctraspo;
};
// `anagr`: the customer with its site, terms and carrier.
Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, qint32 codpagamento, qint32 codtra);
struct Distributore {
    bool trovato = false, sospeso = false;
    QString dscdistrib, codlif;
    qint32 agefor = 0;
};
// `anagrf`: the distributor of a document addressed to one.
Distributore anagrf(Database& db, qint32 coddistrib);

// --- Header -------------------------------------------------------------------------
struct Testata {
    RifFattura rif;
    bool nuovo = true;        // no header stored yet
    QString cod_tipo_doc;
    QDate dataor;             // invalid: the date box holds no date
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString codlis;
    qint32 agente = 0;
    qint32 codtra = 0;
    qint32 codpagamento = 0;
    QString bolli;            // the stamp-duty box as typed ("" reads 0)
};
// `creot`: the header created (with `trxsta` "S", raising a lower counter;
// its identity in t.rif.id) or rewritten, `fl1ts` "F". Refused on a closed
// invoice, for number or year 0, a date that is no date, a stamp duty that
// is no amount and a number another invoice holds (a new invoice's number,
// proposed at "Nuovo", that another workstation has just stored: never
// taken as this one). A stored invoice is rewritten only while it is the one
// of `t.rif.id`, else refused (kModificatoAltrove). With no party nothing is
// written (t.nuovo stays).
std::optional<Refusal> creot(Database& db, Testata& t);
// The stored header (as leggiTestata reads it) into the editor's state: its
// identity, party, site, list, agent, date, carrier and terms (a stored empty one
// left as it was) and the stamp duty as the box shows it.
void caricaTestata(Testata& t, const QVariantMap& stored);
// "Nuovo": the number after the series' counter for the company and year;
// the invoice's own number when the series has no counter.
qint32 numeroNuovo(Database& db, const RifFattura& rif);

// --- Title defaults -----------------------------------------------------------------
// `dear`: the line boxes for the title `cod_articolo` and the customer. A
// price or discount already typed stays; then the last ones to the customer;
// then the title's own; for the discount, last of all the customer's.
struct Predefiniti {
    QString prezzo, sconto;   // the price and discount boxes' new texts
    QString cod_ean;          // the first 13 characters of the code
    bool cercato = false;     // the code was looked up (it was not blank)
    bool trovato = false;     // ... and found: the three boxes below are set
    QString descrizione, iva, unitam;
};
Predefiniti dear(Database& db, qint16 codutente, qint32 cliente, const QString& cod_articolo, const QString& prezzo,
                 const QString& sconto, double sconto_cliente);

// The decimal comma of the price and quantity boxes: the first 15 characters
// with "." as ",", padded with blanks to 15.
QString virgolaDecimale(const QString& text);

// The date a new document of the year `anno` proposes: today in its own
// year, else the last day of an earlier year or the first of a later one.
QDate dataProposta(qint16 anno, QDate oggi);

// --- Lines --------------------------------------------------------------------------
struct Riga {
    qint32 riga_sel = 0;                      // the line being changed; 0 for a new one
    qint64 id = 0;                            // that line's identity as the grid read it (0: none known)
    QString tipo_riga = QStringLiteral("AR"); // "AR" a title, "NO" a text line
    QString cod_articolo;                     // the title last confirmed
    QString cod_ean;
    QString descrizione, quantita, prezzo, sconto, iva, unitam, stato;   // as typed
};
struct EsitoRiga : Outcome {
    // the refusal's column: a line column or a header column ("numero", "dataor", "cliente", "bolli")
    qint32 bns = 0;                   // the line written
    qint64 id = 0;                    // its identity
};
// `carica`: the checks, then in one transaction the header save, the line,
// its last price and its stock movement, and the totals. A stored line
// changed moves stock only as this invoice moved its copies, as its
// deletion gives them back (a line taken from a counter sale, one of a
// deferred invoice or of a note whose type moved stock: none). A chosen
// line gone meanwhile (another line under its number) is refused
// (kModificatoAltrove), nothing written.
EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoFattura& tipo, const Riga& riga,
                    const QString& iva_bolli);
// The line amount as every document stores it (importoRiga): price x
// quantity to the cent, less the discount to the cent.
Currency totaleRiga(Currency prezzo, qint64 colli, double sconto);

// The selected line deleted, its copies given back, the totals rewritten;
// refused on a closed invoice and for a title line made from a delivery
// note. A line (or invoice) gone meanwhile is refused (kModificatoAltrove):
// the line `bns` of identity `id` (0: none known).
std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifFattura& rif, const TipoFattura& tipo,
                                    qint32 bns, const QString& bolli, const QString& iva_bolli, qint64 id = 0);

// `elimina`: the header and every line with the copies this invoice moved
// given back; a line made from a delivery-note line (`numbo` and `bnsbo` not
// 0) goes back to its note as a line still to invoice with its quantity and
// amount, the note again "B" and, for a consignment note, the consignment
// counter raised; the column-sheet lines it took to invoice again; the
// counter lowered when it held the number. All or nothing; refused on a
// closed invoice; an invoice no longer stored changes nothing, and another
// invoice given the number of the one of `rif.id` since is refused
// (kModificatoAltrove). `avanzamento`
// hears each line done (done, of).
std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifFattura& rif, const TipoFattura& tipo,
                               const std::function<void(int, int)>& avanzamento = {});

// --- Totals -------------------------------------------------------------------------
struct RigaPannello {
    QString codice, descrizione;
    Currency imponibile, imposta;
};
struct Totali {
    std::array<SlotIva, CastellettoIva::Slots> vendite, omaggi;
    Currency lordo;          // sale lines before their discounts
    Currency sconti, omaggiTotale, imponibile, imposta, totale;
    Currency bolli, imsbol;  // stamp duty and its VAT
    Currency spese, imspes;  // transport charge and its VAT, as stored
    Currency senzaIva;       // the amounts the stamp duty is reckoned on (common/bollo.h)
    qint64 quantita = 0;
    std::array<RigaPannello, 5> pannello;
    qint32 prossimaRiga = 1;
    QString errore;          // the first line the VAT summary refused
    FigureDocumento figure;  // the figures all of the above come from
};
// `caltot` on the lines: the document's figures (figureDocumento: each line
// to the cent as stored, each code's taxable amount the sum of its lines and
// its VAT to the cent, free copies' VAT charged), the stamp duty with its VAT
// (code `iva_bolli`), the transport charge and its VAT as stored. Every
// invoice total comes from here: the editor's, the header confirmation's,
// the returns'; the runs store the same figures. With `omaggiDedotti` each
// free-copy amount is taken off the taxable amount of the sale code it
// shares (none when no sale line has its code) before that code's VAT is
// worked out.
Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe, Currency bolli, const QString& iva_bolli,
               Currency spese, Currency imspes, bool omaggiDedotti = false);
// The header fields the totals are stored in (imp01.., ims01.., iva01..,
// impom1.., totale, totimp, totiva, sconto, bolli, ivabol, imsbol).
QVariantMap campiTotali(const Totali& t, const QString& iva_bolli);
// The totals of the stored invoice; with `scrivi` the header takes them
// (never on a closed invoice; the invoice of `rif.id` gone, refused:
// kModificatoAltrove). Refused for a stamp duty that is no amount and for a
// line the VAT summary cannot take. An invoice that owes no stamp
// duty (common/bollo.h) is charged none, whatever `bolli` says.
struct EsitoTotali : Outcome {
    Totali totali;
    // The stamp duty asked and not charged: the invoice owes none
    // (ImpostaBollo::nonDovuta says so).
    Currency bolloNonDovuto;
};
EsitoTotali caltot(Database& db, const RifFattura& rif, const QString& bolli, const QString& iva_bolli, bool scrivi);
// The same with the stamp duty as an amount.
EsitoTotali caltot(Database& db, const RifFattura& rif, Currency bolli, const QString& iva_bolli, bool scrivi);
// The editor's stamp-duty box after a recalculation `t`: "0" for an invoice
// that owes no stamp duty (it is charged none); for one that owes it, the
// customer's amount `delCliente` (0: the customer is not charged) while the
// box holds nothing, 0 or what the last preset left there (`proposto`), an
// amount typed staying. nullopt: the box stays as it is.
std::optional<QString> bolliPreimpostati(const Totali& t, Currency delCliente, const QString& casella,
                                         const QString& proposto);
// An invoice whose stored totals are final (`trxbloc` "S"), as stored.
Totali memorizzati(const QVariantMap& testata, const QList<QVariantMap>& righe);
// The panel's boxes (iva1w..iva5w, divaw1.., impo1w.., imps1w.., timplw,
// tsconw, totscw, timpw, tivaw, spesew, totalew, quantiw) and the next line
// number (bnsw) with their texts.
QVariantMap caselle(const Totali& t);

} // namespace Documents::Fatture
