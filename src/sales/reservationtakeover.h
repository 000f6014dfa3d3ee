#pragma once
// Reservations collected at the counter, each taken over as a line of the
// open sale: one typed by its number (`caricap`, priced from the title like
// a scanned copy), or every reservation of the sale's customer marked in the
// pick-list ven07p (`carica_pre`, priced from the reservation, for the copies
// handed over). The line records its reservation (`annabb`, `numabb`,
// `statopren`), so that removing the line or the sale gives it back.
//
// Each takeover is one transaction. A reservation turns "V" only if no one
// sold it meanwhile: two workstations never sell it twice. A sale that may
// not change (saleline.h, mayChange: its receipt printed or in doubt, the
// sale invoiced) takes no reservation, and nothing is written.

#include "sales/saleline.h"
#include "sales/saleslists.h"

namespace Sales {

// One reservation as the counter reads it.
struct Prenotazione {
    qint64 id = 0;           // its identity, which the line that sells it keeps (`idpren`)
    qint16 codute = 0, bannoc = 0;
    qint32 bnumer = 0, bns = 1;
    QString bflag1, articoli, descrizione, autorev, editorev, distribv, sel;
    qint32 cliente = 0, quantita = 0, colli = 0;
    Currency prezzo, przsco, acconto;

    // "A" arrived or "I" committed: ready to be sold by its number.
    bool disposta() const { return bflag1 == u"A" || bflag1 == u"I"; }
    bool venduta() const { return bflag1 == u"V"; }
};

// The reservation of that company, year and number (its line 1);
// `tenuta`: held until the caller's transaction ends.
std::optional<Prenotazione> leggiPrenotazione(Database& db, qint16 codute, qint16 anno, qint32 numero,
                                              bool tenuta = false);

// A line of the sale sold that reservation (taken over, or by a title scanned).
bool presaNellaVendita(Database& db, const SaleTables& tables, const SaleKey& key, qint16 anno, qint32 numero);

// ---- By number --------------------------------------------------------------

struct RichiestaPrenotazione {
    SaleTables tabelle;
    SaleKey chiave;          // the sale shown (numero 0: the line numbers it)
    DatiTestata testata;     // the date box and the customer, already the reservation's
    qint16 anno = 0;         // `anno_vendita_sel`
    qint32 numero = 0;       // `num_vendita_sel`
    QDateTime ora;
    // The identity of the reservation the window read under that number (0:
    // not known): one that took its number since is refused (Modificata).
    qint64 id = 0;
};

struct EsitoPrenotazione {
    enum class Esito {
        Aggiunta,
        Inesistente,
        NonDisposta,          // not "A" or "I" (sold meanwhile included)
        GiaPresa,             // sold by a line of this very sale
        AnnoDiverso,
        TitoloInesistente,
        Registrata,
        Fatturata,
        InDubbio,             // the sale's receipt may have printed (venditaInDubbio)
        Modificata,           // another reservation holds the number the window read (kModificatoAltrove)
    };
    Esito esito = Esito::Aggiunta;
    SaleKey chiave;           // with the number of a sale numbered by this line
    bool prezzoZero = false;
    bool buono = false;       // a title whose code begins "ABBUONO"
    SaleTotals totali;
    SaleLine riga;
};

// One copy of the reserved title, at the customer's discount (none: the
// title's own discount and public price), whatever the publisher or the
// used-copy modes. The reservation's deposit comes off what the customer
// pays (SaleTotals::acconti), once.
EsitoPrenotazione caricap(Database& db, const RichiestaPrenotazione& richiesta);

// ---- From the pick-list -------------------------------------------------------

struct RichiestaPrelievo {
    SaleTables tabelle;
    SaleKey chiave;          // the sale shown
    DatiTestata testata;     // the sale's date box and customer
    qint16 anno = 0;         // `anno_vendita_sel`: the reservations' year
    QDateTime ora;           // also the lines' date
};

struct RigaPrelievo {
    enum class Esito { Presa, TitoloInesistente, GiaVenduta };
    Esito esito = Esito::Presa;
    qint32 numero = 0;
    bool prezzoZero = false;
};

struct EsitoPrelievo {
    // InDubbio: the sale's receipt may have printed (venditaInDubbio).
    enum class Esito { Fatto, NienteSelezionato, AnnoDiverso, Registrata, Fatturata, InDubbio };
    Esito esito = Esito::Fatto;
    SaleKey chiave;
    QList<RigaPrelievo> righe;   // one per marked reservation, in number order
    SaleTotals totali;
};

// Every reservation of the sale's customer and the year marked "X": each a
// line of its copies handed over (`colli`) at its own discounted price, sold
// and unmarked. A reservation whose title is gone, or already sold, keeps
// its state and its mark; the others go on.
EsitoPrelievo carica_pre(Database& db, const RichiestaPrelievo& richiesta);

// ---- From the reservation list ----------------------------------------------------

struct RichiestaPresa {
    qint16 codute = 0;
    qint16 anno_contabile = 0;   // the login's working year: the sale's year
    qint32 num_doc_nuovo = 0;    // the sale to join (0, or one registered, invoiced or gone: a new one)
    qint16 anno = 0;             // the reservation's year, number and line
    qint32 numero = 0;
    qint32 bns = 1;
    qint64 id = 0;               // its identity as the list showed it (0: not known)
    qint16 commesso = 0;
    QString codlis;              // the price list a new sale's header records
    QDateTime ora;               // now: the year check, the line's date and time
};

struct EsitoPresa {
    // InDubbio: the sale to join has its receipt in doubt (venditaInDubbio).
    // Modificata: another reservation holds the number the list showed (kModificatoAltrove).
    enum class Esito { Presa, Inesistente, AnnoDiverso, TitoloInesistente, NonDisposta, InDubbio, Modificata };
    Esito esito = Esito::Presa;
    SaleKey chiave;              // the sale the line joined (numero: `num_doc_nuovo`)
    SaleLine riga;               // the line as written (its `bns`: `num_riga`)
    bool prezzoZero = false;     // the line's total is 0: a warning, the line stays
};

// The reservation chosen in the reservation list taken into today's counter
// sale as one line, in one transaction: the copies handed over (`colli`) at
// the reservation's discounted price, moved out of stock and into the
// reorder proposal by the sale's own line movement, the reservation sold and
// recorded on the line so that removing the line gives it all back. A new
// sale is numbered with its header (the generic customer, today); so is
// one when the sale to join was registered, invoiced or deleted meanwhile.
// Refused, with nothing written, when the working year is not today's, the
// title is not in the catalogue (its code looked up whole), the reservation
// was already sold, its number is another reservation's now or the sale to
// join has its receipt in doubt.
EsitoPresa carica_pre(Database& db, const RichiestaPresa& richiesta);

// ---- The pick-list ---------------------------------------------------------------

// The headings that sort the pick-list, after the state.
enum class OrdinePrenotazioni { Numero, Descrizione, Editore, Prezzo };

// The reservations of the company and year, of the customer unless it is the
// generic one (or none), by state and then the order chosen.
ListQuery elencoPrenotazioni(qint16 codute, qint16 anno, qint32 cliente, OrdinePrenotazioni ordine,
                             bool discendente);

// Stores the mark of a reservation at once; false when it is gone, or when
// its number is another reservation's now (`id`, the one the list showed; 0:
// whichever holds the number).
bool segnaPrenotazione(Database& db, qint16 codute, qint16 anno, qint32 numero, bool segnata, qint64 id = 0);

} // namespace Sales
