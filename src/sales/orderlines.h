#pragma once
// The lines of a customer order (`movimenti`): the amount of a line, the
// title lookup of the entry row (`dear`), the save of a line (`carica`), the
// removal of a line, the pages of the line grid, the order's totals with
// their VAT summary (`caltot`), the discount put on every open line at once,
// and the checks of the buttons that hand the order on. Every write is one
// transaction; a refusal writes nothing. No widgets.

#include "common/castelletto.h"
#include "core/currency.h"
#include "core/outcome.h"
#include "sales/customerorders.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Clock;
class Database;

namespace Sales::OrdiniClienti {

inline const QString kNumerici = QStringLiteral("Sono stati immessi dati numerici non validi !!!");
inline const QString kNumeroOrdineZero = QStringLiteral("Attenzione !!! Il numero ordine non può essere zero");
inline const QString kAnnoOrdineZero = QStringLiteral("Attenzione !!! L'anno contabile non può essere zero");
inline const QString kArticoloInesistente = QStringLiteral("ATTENZIONE !!!! Articolo inesistente .......");
inline const QString kNonInListino = QStringLiteral("ATTENZIONE !!!! Articolo non presente in Listino ...");
inline const QString kStato = QStringLiteral("ATTENZIONE !!!! Immettere solo V=Vendita, O=Omaggio, S=Sconto merci ...");
inline const QString kClienteMancante = QStringLiteral("ATTENZIONE !!!! Il Cliente non è stato inserito ...");
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kIvaMancante = QStringLiteral("ATTENZIONE !!!! Il Codice Iva inserito non esiste in tabella ...");
inline const QString kNotaConCodice =
    QStringLiteral("ATTENZIONE !!!! Per inserire una Nota il codice articolo deve essere blank !!!");
inline const QString kRigaChiusa = QStringLiteral("La Riga è stata fatturata e quindi non modificabile !!!");
inline const QString kNienteDaEvadere = QStringLiteral(
    "Attenzione !!! L'ordine è stato tutto fatturato o tutte le quantità da evadere sono nulle");
inline const QString kTuttoFatturato = QStringLiteral("Attenzione !!! L'ordine è stato tutto fatturato");
inline const QString kConFattura = QStringLiteral("ATTENZIONE !!!! Il Cliente va consegnato con Fattura Immediata !!!");
inline const QString kConBolla = QStringLiteral("ATTENZIONE !!!! Il Cliente va consegnato con Bolla !!!");

// Lines are shown in pages of this many line numbers.
constexpr qint32 kPagina = 14;
// The first line number of the page holding line `bns`.
constexpr qint32 paginaDi(qint32 bns) { return bns / kPagina * kPagina; }
// After a removal: the first page up to line 14, else the page of the line.
constexpr qint32 paginaDopoEliminazione(qint32 bns) { return bns <= kPagina ? 0 : paginaDi(bns); }

// A line's amount is the documents' (importoRiga): price x quantity to
// deliver to the cent, less its discount to the cent, for a title line and a
// note alike; the second discount is never applied. A line stored before
// with four decimals keeps them and counts to the cent (its amount as the
// figures take it), wherever it is totalled, printed or carried.

// Copies are whole. A line stored before with a fractional quantity to
// deliver is carried into no note or invoice, and takes no order-wide
// discount, until it is corrected: the refusal names it.
inline const QString kQuantitaNonIntera = QStringLiteral(
    "ATTENZIONE !!!! La riga %1 dell'ordine ha una quantità da evadere con decimali (%2): correggere la riga ...");
std::optional<Refusal> quantitaNonIntera(qint64 bns, Currency quantita);

// A stored line as the figures take it: an empty kind is a sale; its gross
// at its second price (`przpro`) when that is not 0, else at its price.
RigaImporto importoRigaOrdine(const QString& iva, const QString& bflag1, Currency totrig, Currency prezzo,
                              Currency przpro, Currency quantita);

// `dear`: what the title lookup puts in the entry row.
struct EsitoDear : Outcome {
    // refusal: code not in the catalogue, or a price that is no number
    bool nulla = false;               // a code beginning with a blank: nothing looked up
    QString descrw, prezzow, scow, Ivaw, umw;
};
// Price: the one typed (not 0), else the customer's last price for the title,
// else the catalogue's. Discount: the one in the box; an empty box takes the
// last discount; a box still at 0 the customer's.
EsitoDear dear(Database& db, qint16 codute, qint32 cliente, double sconto_cliente, const QString& cod_articolo,
               const QString& prezzow, const QString& scow);

// The entry row as the save reads it.
struct RigaDigitata {
    bool nota = false;          // note mode (`tipo_riga` "NO")
    qint32 riga_sel = 0;        // the selected line; 0: a new line
    qint64 id_riga = 0;         // the selected line's identity as the grid showed it (0: not known)
    QString codarw, eanw, descrw, umw, colliw, quanw, prezzow, scow, sco2w, Ivaw, Statow;
    QString codcliw, dataw;
    QString stato_cliente;
};
struct EsitoCarica : Outcome {
    // the refusal's column: the box to correct (its objectName)
    qint32 num_riga = 0;              // the line written
    qint64 id = 0;                    // its identity
    bool inserita = false;
    Currency totrig;
};
// `carica`: the checks of the entry row, then the line inserted (numbered
// after the order's highest line) or changed, in one transaction, the
// order's header held first: an order deleted meanwhile, or one that took the
// number of the one shown (the key's identity), takes no line
// (kModificatoAltrove). A line is changed only while still open as stored
// then: one delivered meanwhile is refused with kRigaChiusa, one deleted
// meanwhile with kModificatoAltrove, and so is a line that took the number
// of the one shown (its identity).
EsitoCarica carica(Database& db, const Clock& clock, const OrderKey& key, const RigaDigitata& r);

// "Cancella riga": the open line `bns` goes, alone, when it is still the line
// of identity `id` (0: whatever line holds the number). Returns whether it
// was there.
bool eliminaRiga(Database& db, const OrderKey& key, qint32 bns, qint64 id = 0);

// The grid's columns, in the order the lines are shown.
const QStringList& colonneGriglia();
// The lines from line number `prima` on, one row of texts per line.
QList<QStringList> righeGriglia(Database& db, const OrderKey& key, qint32 prima);
// Column indexes of the grid rows (0 is the first field, `Ns`).
// The last, `id`, is the line's identity, which the window keeps for the
// line it selects and does not show.
enum ColonnaGriglia {
    cNs = 0, cCodice, cCodiceEan, cDescrizione, cUM, cFormato, cOrdine, cEvasa, cPrezzo, cSco1, cSco2, cTotale,
    cIva, cSt, cPos, cTipmov = 25, cId = 33
};

// `caltot`: the panel of the open lines, with their VAT summary. Its
// amounts are the figures a note or an invoice of these lines carries
// (figureDocumento): "Importo" the sold lines' gross, "Importo Netto" their
// taxable amount, "Totale Iva" every VAT (free copies' included),
// "Importo Totale" the two; a goods discount is in none of them.
struct Totali {
    bool righe = false;             // the order has lines
    qint64 totcol = 0;              // "Q.ordinate"
    Currency quanti, totimp, totsc, impnew, totiva, totale;
    std::array<SlotIva, CastellettoIva::Slots> iva, omaggi;
    QString errore;                 // a line the summary cannot take: the amounts are not the order's
};
Totali caltot(Database& db, const OrderKey& key);

// The order-wide discount typed in `perscow`: every open line takes it and
// its amount again by the line's rule; a closed line keeps what it was
// delivered with. A text that is no number is refused, and so is an open
// line of fractional copies (kQuantitaNonIntera), and an order the key's
// identity no longer finds (kModificatoAltrove).
std::optional<Refusal> scontoOrdine(Database& db, const OrderKey& key, const QString& perscow);

// The lines the hand-over buttons take: open with something to deliver.
int righeDaEvadere(Database& db, const OrderKey& key);

} // namespace Sales::OrdiniClienti
