#pragma once
// Supplier orders: the header `testao` and its lines `ordini`, as the
// selection (ord03), the list (ord05) and the editor (ord02) read and write
// them. No widgets: each operation returns what the window shows, or a
// Refusal with the message to show.
//
// An order is named by company, year and number; its lines carry the same
// three values and no document type, so a number is one order whatever its
// series. Every write (a header with its number, "Registra ", a deletion
// with its reservations and counter, the fulfilment) is one transaction.
// Orders never move stock.

#include "core/currency.h"
#include "core/outcome.h"
#include "purchasing/linecost.h"
#include "tables/tipodoc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Ordini {

// The messages of the supplier orders.
inline const QString kSospeso = QStringLiteral(" Il distrib selezionato è SOSPESO. Selezionare altro distrib.");
inline const QString kSenzaQuantita =
    QStringLiteral("ATTENZIONE !!! Devi cancellare l'oridine. E' stato creato senza quantità ...");
inline const QString kSelezionaDistrib = QStringLiteral("ATTENZIONE !!!! Selezionare il distrib  ...");
inline const QString kDomandaElimina = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Ordine ?");
inline const QString kTitoloElimina = QStringLiteral("Cancellazione Ordine");
inline const QString kNonCancellabile =
    QStringLiteral("ATTENZIONE !!!! L' Ordine non può essere cancellato perchè evaso  ...");
inline const QString kDomandaEvasione = QStringLiteral("Attenzione  !!  Sei sicuro di voler Evadere questo Ordine ?");
inline const QString kTitoloEvasione = QStringLiteral("Conferma Evasione Ordine");
inline const QString kGiaEvaso = QStringLiteral(" ATTENZIONE !!!! Ordine già evaso ...");
inline const QString kOrdineEvaso =
    QStringLiteral("ATTENZIONE !!!! L' ordine è stato evaso e non può essere modificato ...");
inline const QString kCodiceNonNumerico = QStringLiteral("Il codice Distributore non contiene dati validi !!!");
inline const QString kCodiceNonValido = QStringLiteral("ATTENZIONE !!!! Codice Distributore non valido ...");
inline const QString kAnnoZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kSelezionaFattura = QStringLiteral("Attenzione!    Devi prima selezionere una Fattura");
inline const QString kSelezionaOrdine = QStringLiteral("Attenzione!    Devi prima selezionere un Ordine");
// %1 the title code of a line that no title has.
inline const QString kTitoloMancante =
    QStringLiteral("ATTENZIONE !!!! L'articolo %1 dell'ordine non esiste in archivio: nessun titolo aggiornato ...");
// %1 number, %2 year, %3 the document type holding it.
inline const QString kNumeroOccupato =
    QStringLiteral("ATTENZIONE !!!! Il numero %1 dell'anno %2 è già del documento %3: controllare il numeratore ...");

// %1 the type stored, %2 the type asked for.
inline const QString kTipoNonModificabile = QStringLiteral(
    "ATTENZIONE !!!! L'ordine è già evaso o è diventato una Bolla: il tipo documento %1 non può essere cambiato in %2 ...");

// The type a new order takes unless the selection chooses another.
inline const QString kTipoOrdine = QStringLiteral("ORDFOR");

struct RifOrdine {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    // The identity of the header the window shows (`testao.id`), never handed
    // out again: a write from the window finds the header by it too, so an
    // order made under the number of one deleted meanwhile is not this one
    // (kModificatoAltrove). 0: no identity known, the order found by number.
    qint64 id = 0;
};

// --- Selection ------------------------------------------------------------------
using Tables::TipoOfferto;
// The types the supplier-order selection offers (`posi` "A").
inline QList<TipoOfferto> tipiOfferti(Database& db) { return Tables::tipiOfferti(db, QStringLiteral("A")); }
// The last number of the series in the year; nullopt without a counter row.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);

// --- Distributor ----------------------------------------------------------------
struct Distributore {
    bool trovato = false;
    bool sospeso = false;                 // `stato` "S"
    QString dscdistrib, codlif;
    QString indirizzo, cap, citta;
    QString piva;
};
Distributore distributore(Database& db, qint32 coddistrib);
// The distributor code box read: nullopt when it holds no whole number from
// 0 to the largest code (kCodiceNonNumerico).
std::optional<qint32> codiceDistributore(const QString& text);
// Why the editor refuses the distributor: suspended, or (with
// `refuseUnknown`) not found; nullopt when it takes it.
std::optional<Refusal> rifiutoDistributore(const Distributore& d, bool refuseUnknown);

// The distributor's publishers as the editor's grid lists them, by name.
struct Editore {
    QString dsceditore, sel;
    qint32 codeditore = 0;
};
QList<Editore> editoriDi(Database& db, qint32 coddistrib);
// A click on a publisher: its mark `sel` "S" when it was not, empty when it was.
void segnaEditore(Database& db, qint32 codeditore);
// `contro_s`: every mark of the distributor's publishers cleared.
void azzeraSegni(Database& db, qint32 coddistrib);

// --- Header ---------------------------------------------------------------------
struct Testata {
    RifOrdine rif;                        // numero 0 until the first save
    bool doc_nuovo = true;                // the next save takes a number
    QString serie;                        // numbering series of the type (2 characters)
    QString cod_tipo_doc = kTipoOrdine;
    qint32 codfor = 0;                    // 0: no distributor, nothing is written
    QString dscfornitore;                 // as the name box shows it; 35 characters are kept
};

// `creot`: a new order's header with the next number of its series (taken
// in the same transaction; no counter row or a number another document
// holds refuses and writes nothing), or the header rewritten with the
// distributor and type (number, date and states kept, `rifor` and `dataco`
// emptied). The type of an order fulfilled, with a line fulfilled, or
// turned into a note ("B", "F") is kept: another type is refused
// (kTipoNonModificabile, column "tipodoc") and nothing is written. The
// header rewritten is the one the window shows (`t.rif.id`): gone, or
// another order under its number, is refused with kModificatoAltrove and
// never made again. Sets t.rif.numero and t.rif.id and clears t.doc_nuovo.
std::optional<Refusal> creot(Database& db, const Clock& clock, Testata& t);

// The stored header: codfor, dscfornitore, fl1ts, fl2ts, tipodoc, dataor, ...
// by column name; nullopt when there is none.
std::optional<QVariantMap> leggiTestata(Database& db, const RifOrdine& rif);

// --- Lines ----------------------------------------------------------------------
// The names of the editor's line view, in order ("Ns", "Codice",
// "Descrizione", "Q_ord", "Q_Tre", "Editore", "Sco_Ex", "Cliente", ...).
const QStringList& colonneRighe();
// The lines under those names, in line order. Quantities (they may have
// decimals) and money as qint64 ten-thousandths (an empty amount stays an
// invalid QVariant), dates as QDate; and each line's identity under "id".
QList<QVariantMap> leggiRighe(Database& db, const RifOrdine& rif);

struct Totali {
    Currency copie;
    Currency importo;                     // quantity x final cost, lines with a cost
    int righe = 0;
};
// `caltot`: every line's copies; its amount only when its final cost is filled.
Totali caltot(const QList<QVariantMap>& righe);

// "Registra ": for every title line (a code neither empty nor beginning
// with a blank) the title's reorder proposal and second quantity go to 0
// and its last order takes the line's date and quantity. A line whose title
// is missing refuses the whole, naming the code; nothing is changed. The
// order's header is held first: gone, or another order under its number
// (`rif.id`), is refused with kModificatoAltrove.
std::optional<Refusal> registra(Database& db, const RifOrdine& rif);

// "Elimina ": header, lines (with the receipts recorded on them) and the
// reservations the lines served ("O" back to "P", one per line, by title and
// customer name), and the counter when the order held the series' last
// number; refused on a fulfilled order (its
// state read with the header held: fulfilled meanwhile at another
// workstation counts), and on an order gone meanwhile (`kModificatoAltrove`:
// another workstation deleted it, or another order took its number),
// nothing written.
std::optional<Refusal> elimina(Database& db, const RifOrdine& rif, const QString& serie);

// "SI" of the line deletion (Ord01d): the line (with the receipts recorded
// on it) and the reservation it served ("O" back to "P", at most one); the
// other lines keep their numbers. The
// order's header is held first: a fulfilled order is refused, nothing
// written; so are an order or a line another workstation deleted
// (`kModificatoAltrove`), and a line under the number that is not the one
// shown (`idRiga`, its identity; 0: found by number).
std::optional<Refusal> cancellaRiga(Database& db, const RifOrdine& rif, qint32 bns, qint64 idRiga = 0);

// "Cancella Ordini" (ord16): the orders of the company and year numbered
// from `dal` to `al` with their lines (and the receipts recorded on them),
// in one transaction. Supplier delivery notes (`fl2ts` "B" or "F": their
// copies are in stock) stay with their lines; `tenuti` says how many.
// Reservations and the counter are left.
inline const QString kDatiNonValidi = QStringLiteral("Dati numerici non validi !!!");
inline const QString kInizialeZero = QStringLiteral("Il numero iniziale ordini non può essere zero !!!");
inline const QString kFinaleZero = QStringLiteral("Il numero finale ordini non può essere zero !!!");
inline const QString kInizialeMaggiore = QStringLiteral("Il numero iniziale non può essere maggiore del numero finale !!!");
inline const QString kEseguita = QStringLiteral("Operazione eseguita con successo");
// %1 how many delivery notes were kept.
inline const QString kBolleTenute =
    QStringLiteral("ATTENZIONE !!!! %1 DDT di distributori nell'intervallo non sono stati cancellati ...");
struct EsitoCancellazione : Outcome {
    // refusal: column "annow", "num1w" or "num2w"
    int cancellati = 0, tenuti = 0;
};
// The boxes' texts as typed: each must be a whole number.
EsitoCancellazione cancellaOrdini(Database& db, qint16 codutente, const QString& anno, const QString& dal,
                                  const QString& al);

// --- Line editor (Ord01) -------------------------------------------------------
inline const QString kArticoloInesistente = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
inline const QString kQuantitaZero = QStringLiteral("ATTENZIONE !!!! La Quantità ordinata è zero ...");
inline const QString kCostoBase = QStringLiteral("Il costo base non contiene dati validi !!!");
inline const QString kSconto = QStringLiteral("Lo sconto non contiene dati validi !!!");
inline const QString kCampo = QStringLiteral("Il campo non contiene dati validi !!!");
inline const QString kConai = QStringLiteral("Il Conai non contiene dati validi !!!");

// The line editor's boxes as typed (the cost boxes as calcos reads them).
struct BoxRiga {
    BoxCosto costo;
    QString codarw, eanw, editorew, desarw, colliw, ivaw, quanciw, umw;
};

// A number box after Enter: its first 15 positions, "." read as ",", blanks
// filling up to 15.
QString normalizza(const QString& text);

// `controllo`: the first box that is not a number (column = the box), in the
// order base cost, discounts, finished cost, quantity; a CONAI that is typed
// and is not a number too.
std::optional<Refusal> controllo(const BoxRiga& box);

// `artico`: the title's values in the boxes; false (boxes unchanged) when no
// title has the code. A code beginning with a blank is not looked up.
bool artico(Database& db, const QString& code, BoxRiga& box);

// The number a new line takes: the highest of the order + 1, or 1. Read
// with the order's header held, so no other workstation takes it meanwhile.
qint32 prossimaRiga(Database& db, const RifOrdine& rif);

// The line `bns` of the order, shown in the boxes: its identity, which the
// window keeps; nullopt when there is none.
std::optional<qint64> leggiRiga(Database& db, const RifOrdine& rif, qint32 bns, BoxRiga& box);

// `carica`: checks, then writes line `bns` (0: a new line numbered inside
// the transaction, after the order's header is held) from the boxes.
// Refused, nothing written, on a fulfilled order, a failed check, an empty
// quantity or a code no title has, and with `kModificatoAltrove` when
// another workstation deleted the order or line `bns` meanwhile (a line
// shown is never written again as a new one), or when what is stored under
// their numbers is another order or line than the one shown (`rif.id`,
// `idRiga`: a number given out again). Returns the line number written and
// its identity. Never moves stock.
struct EsitoRiga : Outcome {
    qint32 bns = 0;
    qint64 id = 0;
};
EsitoRiga salvaRiga(Database& db, const Clock& clock, const RifOrdine& rif, qint32 bns, const BoxRiga& box,
                    qint64 idRiga = 0);

// `evaso`: the received copies of line `bns` into stock, in one
// transaction: the title's bought and stock counters, stock value and
// average cost (whenever the new stock is not 0), its last purchase
// conditions from the line, and the counters of the line's EAN row in
// `codean` when it has one. A code beginning with a blank or no title:
// nothing. The line editor never runs it (its stock switch is blank).
void evaso(Database& db, const RifOrdine& rif, qint32 bns);

// "Evaso": header and every line "E"; refused when already fulfilled, or
// deleted or another order under its number (`kModificatoAltrove`). The header is held before its state is
// read, so the answer tells the state another workstation left it in.
// An order already turned into a delivery note has its open lines closed:
// the rest they wait for will not come (refused as fulfilled when none is open).
std::optional<Refusal> evadi(Database& db, const RifOrdine& rif);

// --- List -----------------------------------------------------------------------
enum class Stato { InCorso, Evasi, Tutti };

struct Selezione {
    qint16 codutente = 0;
    qint16 anno = 0;
    QDate data_dal, data_al;              // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0; // 0: no bound
    qint32 cod_distributore = 0;          // 0: any distributor
    Stato stato = Stato::InCorso;
};

struct RigaElenco {
    QDate data;
    qint32 numero = 0;
    QString distrib;
    QDate databo;
    QString numbol;
    QDate datafa;
    qint32 numfa = 0;
    std::optional<Currency> imponibile, totale;
    QString sta, evaso, tipodoc;
    qint16 anno = 0;
    QString selezione;
};
// The headers of the selection in ascending number, whatever their type.
QList<RigaElenco> elenco(Database& db, const Selezione& s);

struct TotaliElenco {
    Currency imponibile, iva, totale;
};
// "Calcola Totali": the rows whose taxable amount is filled; the VAT is
// what their totals hold beyond it.
TotaliElenco totaliElenco(const QList<RigaElenco>& righe);

} // namespace Purchasing::Ordini
