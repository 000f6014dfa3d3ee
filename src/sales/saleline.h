#pragma once
// The lines of a counter sale: a title added at the counter (`carica`), with
// its price and discount; what a line moves (the title's counters, the
// reservation it sells or the voucher it spends, the reorder proposal in
// `scelta`) and the exact reversal of it; removing a line or the whole
// sale; re-pricing a line edited in the grid (`calcola`) and the sale
// discount of the box "% Sco.".
//
// Every action is one transaction: a failure leaves the sale, the titles,
// the reservations and the proposals as they were. A sale whose receipt
// was printed, or that was invoiced, is not changed; nor is a sale whose
// receipt is in doubt (sales/saleclosing.h), until closing it again settles
// the doubt.

#include "sales/sale.h"
#include "common/stock.h"
#include "db/transaction.h"

#include <QDateTime>
#include <functional>

namespace Sales {

// What a line reads of its title.
struct TitoloBanco {
    QString codart, desart, autore, docente, settore, editore, distrib, ivart;
    Currency prezzo, przpub, costo, cosmp;
    double sconto = 0;
    qint32 qgia = 0, qtario = 0, qultord = 0;
    // Read with the title by the line that moves it, in the same
    // transaction: its stock moves from them without reading the row again.
    std::optional<ContatoriBanco> contatori;
};

// The title with that code, looked up whole (up to 15 characters); inside a
// transaction its row stays locked until the end of it.
std::optional<TitoloBanco> leggiTitolo(Database& db, QStringView code);

// ---- Prices ---------------------------------------------------------------

// Discount and price of a title added at the counter. A customer discount
// applies when the title's publisher grants it (`cogru` 1) or the title's
// publisher is not among the publishers (`cogru` nullopt); a used copy has
// its fixed discount (75 bought, 50 sold). With no such discount the line
// takes the title's own discount and public price. No price bands here.
struct PrezzoRiga {
    double sconto = 0;
    Currency przsco;
    Currency totrig;   // przsco times the copies, to the cent
};
PrezzoRiga prezzoRiga(const TitoloBanco& titolo, std::optional<qint32> cogru, Currency sconto_cliente, Usato usato,
                      qint32 colli);

// The discounted price of a line recalculated or given the sale discount:
// the cover price less `sconto` percent; to the cent when the customer keeps
// out of the price bands (`bandeCliente` false), else with four decimals,
// moved up to the company's price bands when they are on (`bandeSocieta`,
// the setting "Arrotondamento Prezzo Vendita"); the cover price chooses the
// bands (10 or less, above 10).
Currency prezzoScontato(Currency prezzo, qint64 sconto, bool bandeCliente, bool bandeSocieta);

// ---- Writing a sale -----------------------------------------------------------
// Shared by the writers of sale rows (a title added, a voucher issued), each
// inside the caller's transaction.

// `creot`: the header of a new sale of `key`'s company and year, numbered
// after the highest number of the year in its table (1 when none). Tills
// numbering sales at the same moment wait for each other here (see
// lockNumbering), so a number is never lost to another till.
qint32 creot(Database& db, const SaleTables& tables, SaleKey key, const DatiTestata& d);
// The line goes in with the next line number of the sale (set into `l.bns`).
qint32 insertLine(Database& db, const SaleTables& tables, const SaleKey& key, SaleLine& l);
// The reorder proposal of the title: made when missing, brought up to date
// and counting the new copies the line sold.
void proposeForReorder(Database& db, const SaleLine& l, const TitoloBanco& t, qint32 qgia, const QDateTime& ora,
                       bool ultimoOrdine = true);

// ---- Adding a title ---------------------------------------------------------

struct RichiestaRiga {
    SaleTables tabelle;
    SaleKey chiave;          // numero 0: the line numbers the sale and writes its header
    DatiTestata testata;     // the date box, the customer, price list and clerk
    QString codice;          // the code typed or scanned
    Usato usato = Usato::Nessuno;
    QDateTime ora;
    // The sale's totals as the caller last had them (from the line before
    // or caltot): when the header still holds them, the line moves them by
    // its own figures rather than summing every line again.
    std::optional<SaleTotals> totali;
};

struct EsitoRiga {
    enum class Esito {
        Aggiunta,
        AnnoDiverso,          // the date is not of the sale's year
        TitoloInesistente,
        Registrata,           // the sale's receipt was printed
        Fatturata,
        InDubbio,             // the sale's receipt may have printed (venditaInDubbio)
    };
    Esito esito = Esito::Aggiunta;
    SaleKey chiave;           // with the number of a sale numbered by this line
    qint32 bns = 0;
    bool prezzoZero = false;  // the line's total is 0
    bool buono = false;       // a title whose code begins "ABBUONO"
    SaleTotals totali;
    SaleLine riga;            // the line as written
};

// Adds one copy (one bought back in the purchase mode) of the title as a line
// of the sale: numbers the sale when it has none, closes at most one
// reservation of the title for the customer, moves the title's counters,
// records the title among the reorder proposals and rewrites the totals.
// One transaction of sixteen statements on SQLite for a line of an open
// sale with the totals handed in, each prepared once per connection; the
// title is read once, with its counters (bench_ven07 counts them).
EsitoRiga carica(Database& db, const RichiestaRiga& richiesta);

// ---- What a line moves --------------------------------------------------------

enum class Verso { Avanti, Indietro };

// The one routine of a line's movement and of its exact reversal, inside the
// caller's transaction. Forward it sells the line's reservation (the one it
// took over, or else the oldest of the title for `cliente` in state "A" or
// "I", for copies sold), spends its voucher, moves the title and the reorder
// proposal, and records on the line what it moved (`valmov`, `statopren`,
// the reservation's year and number, `vgia`). Backward it gives all of that
// back from the line as stored. A quantity change is the line moved back,
// then forward with its new quantity. `titolo`, when given, saves reading it.
// A reservation taken over leaves the proposal's quantity last ordered alone
// (`ultimoOrdine` false); every other sale copies the title's.
void movimentoRiga(Database& db, AggiornaMagazzino& stock, SaleLine& riga, qint16 codute, qint32 cliente, Verso verso,
                   const QDateTime& ora, const TitoloBanco* titolo = nullptr, bool ultimoOrdine = true);

// ---- Changing a sale ---------------------------------------------------------

struct EsitoVariazione {
    // InDubbio: the sale's receipt may have printed (venditaInDubbio).
    enum class Esito { Fatto, Registrata, Fatturata, NonTrovata, ScontoNonValido, InDubbio };
    Esito esito = Esito::Fatto;
    int righe = 0;            // lines changed
    SaleTotals totali;
};

// Whether the sale may change (Fatto), or why not: its receipt printed, the
// sale invoiced, its receipt in doubt (InDubbio: frozen as it was sent to the
// printer, the clerk told venditaInDubbio), or its header gone (NonTrovata,
// only when `header` is wanted; else its lines may still be given back).
// Every run that adds to, changes or removes a sale asks this first; those
// that move what its lines hold read the header held (`Tenuta`), so a line
// they read next is the one stored and a till closing the sale waits for them.
enum class LetturaTestata { Libera, Tenuta };
EsitoVariazione::Esito mayChange(Database& db, const SaleTables& tables, const SaleKey& key, bool header,
                                 LetturaTestata lettura = LetturaTestata::Libera);

// Removes one line, giving back what it moved.
EsitoVariazione eliminaRiga(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns);

// Deletes the sale: every line given back and removed, then the header.
EsitoVariazione eliminaVendita(Database& db, const SaleTables& tables, const SaleKey& key);

// A line's cover price or discount edited in the grid: the discounted price
// and the total follow (whole percent; no discount counts as 0). Voucher
// lines keep their value.
EsitoVariazione calcola(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns, Currency prezzo,
                        std::optional<Currency> sconto, bool bandeCliente, bool bandeSocieta);

// A sale discount the box "% Sco." takes: 0 to 100 percent.
bool scontoAmmesso(Currency percentuale);

// The sale discount: every line of a new title takes the percentage (stored
// as typed, priced at the nearest whole percent); voucher and used-copy
// lines keep their prices. A percentage outside 0-100 changes nothing
// (ScontoNonValido).
EsitoVariazione applicaSconto(Database& db, const SaleTables& tables, const SaleKey& key, Currency percentuale,
                              bool bandeCliente, bool bandeSocieta);

} // namespace Sales
