#pragma once
// The shared stock routines: a title's running counters and values in
// `articoli` moved by one line of a sale, a return, a load or a cost change.
// The caller loops over its lines and calls once per line; a movement is
// reversed by calling the same routine with the quantity negated.
//
// Everything the routine needs comes in as arguments. Each call writes inside
// the caller's transaction (its own guard becomes a savepoint), and takes the
// title's row for itself while it works, so two workstations moving the same
// title never lose each other's update. A blank code, a code not in
// `articoli` or a title whose `tipges` is "D" is passed over in silence: the
// routines return whether the title was written.

#include "common/titlecode.h"
#include "core/currency.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

class Clock;
class Database;
class Query;

// The stock switches of the current document type.
struct TipoMovimento {
    bool flag_magazzino = false;        // `maga` = "SI": documents of the type move stock
    bool flag_conto_deposito = false;   // `conto_dep` = "SI": a consignment type
    // From the type's fields as stored; anything but "SI" (Null included) is off.
    static TipoMovimento daTipoDoc(const QString& maga, const QString& conto_dep);
};

// A used copy at the counter: the shop buys it from the customer, or sells it.
enum class Usato { Nessuno, Acquisto, Vendita };

// What one line of a counter sale moves on its title. The counter sale
// moves the title itself, whatever its `tipges`, and marks it "M". A line is
// given back by the same routine with the movement inverted, which moves
// every counter back by the same amounts and leaves the last-sale fields.
// The stock value follows the copies left at the average cost (valoreGiacenza),
// a used copy sold or bought back too.
struct MovimentoBanco {
    qint32 venduto = 0;     // sold (`qven`) and sold this month (`qp`) rise by it
    qint32 giacenza = 0;    // stock (`qgia`) falls by it
    qint32 usato = 0;       // used copies in stock fall by it
    qint32 prenotate = 0;   // reserved copies (`qpreno`) fall by it
    struct UltimaVendita {
        QDate dultven;
        std::optional<qint32> qultven;   // unset: a copy bought back is no sale
    };
    std::optional<UltimaVendita> ultima; // set on a new line only
    MovimentoBanco inverso() const;
};

// The counters of a title a counter-sale movement changes, as the caller read
// them from the title's row, held in its own transaction (on SQLite the
// transaction's write lock holds it; on PostgreSQL a read FOR NO KEY UPDATE).
struct ContatoriBanco {
    QString codart;   // as stored: the row is written back by it
    qint32 qgia = 0, qven = 0, qp = 0, qultven = 0, usato = 0, qpreno = 0;
    Currency valgia, cosmp;
    QDate dultven;
    // The columns, in this order, that a read fills them from beside the
    // code, the stock and the average cost it reads anyway.
    static const QString kColonne;
    // From a row that holds kColonne from the column `first` on, and the
    // code (as stored), the stock and the average cost read from the same row.
    static ContatoriBanco letti(const Query& row, int first, const QString& codart, qint32 qgia, Currency cosmp);
};

// What a counter-sale movement did: the stock value it took off and the
// stock it left.
struct EsitoBanco {
    Currency valore;
    qint32 qgia = 0;
};

class AggiornaMagazzino {
public:
    // `clock` gives today's date for the last-movement fields.
    AggiornaMagazzino(Database& db, const Clock& clock);
    ~AggiornaMagazzino();
    AggiornaMagazzino(const AggiornaMagazzino&) = delete;
    AggiornaMagazzino& operator=(const AggiornaMagazzino&) = delete;

    // A sale or delivery: stock out, sold counters (not for consignment types
    // or a used copy bought), the consignment counter for consignment types
    // (also when the type moves no stock).
    bool agg_vendita(const TipoMovimento& tipo, QStringView cod_articolo, qint32 quantita_mov, QDate data_doc,
                     Usato usato = Usato::Nessuno);
    // A return to a distributor: stock out.
    bool agg_reso(const TipoMovimento& tipo, QStringView cod_articolo, qint32 quantita_mov);
    // A purchase load at unit cost `prezzo_mov`: stock in, new average cost;
    // the title's reorder proposal in `scelta` takes the quantity off.
    bool agg_carico(const TipoMovimento& tipo, QStringView cod_articolo, qint32 quantita_mov, Currency prezzo_mov);
    // A change of the unit cost from `costo_prec` to `costo_nuovo` on
    // `quantita_mov` copies, and the new cover price `prezzo_mov` with the
    // finished cost and public price that follow from it. A finished cost
    // worked out afresh carries no transport charge, so `addiziona` (the
    // charge per copy held in `costo`) goes to 0 with it.
    bool agg_costo(const TipoMovimento& tipo, QStringView cod_articolo, qint32 quantita_mov, Currency prezzo_mov,
                   Currency costo_prec, Currency costo_nuovo);
    // The stock value of `quantita_mov` copies already in stock moved from
    // the unit cost `costo_prec` to `costo_nuovo` (a posted line's cost
    // corrected); the average cost follows. Nothing else of the title changes.
    bool agg_valore(const TipoMovimento& tipo, QStringView cod_articolo, qint32 quantita_mov, Currency costo_prec,
                    Currency costo_nuovo);
    // Copies the archive maintenance posts again outside any document (a
    // day's loads or sales posted once more): the stock moves by `giacenza`,
    // the purchased and sold counters by `acquistati` and `venduti`. Copies
    // bought at `costo` come in as a load's do (agg_carico's value and
    // average cost); any other move keeps the average cost, the value being
    // the stock at it (none below zero). Nothing else of the title changes.
    // Every title is moved, one kept out of the other routines ("D") too;
    // false when the title is not in `articoli`.
    bool agg_ricalcolo(QStringView cod_articolo, qint32 giacenza, qint32 acquistati, qint32 venduti,
                       std::optional<Currency> costo = std::nullopt);
    // The stock worked out again from the title's counters (inventory plus
    // bought, less returned and sold), the value with it at the average cost
    // (none below zero), as agg_ricalcolo moves it. True when the stock
    // differed and the title was written.
    bool agg_giacenza(QStringView cod_articolo);
    // A line of a counter sale, or its reversal; nullopt when the title is
    // not in `articoli`.
    std::optional<EsitoBanco> agg_banco(QStringView cod_articolo, const MovimentoBanco& movimento);
    // The same on the counters the caller holds (read inside its transaction,
    // nothing written to the title since): one statement, the row not read again.
    EsitoBanco agg_banco(const ContatoriBanco& letti, const MovimentoBanco& movimento);
    // A counted line of an inventory posted: counted and on-hand copies rise
    // by `quantita_mov` (the used ones too when `usati`), the stock value by
    // `costo_mov` x quantity with the average cost following, as after a
    // load; copies found missing (a negative quantity) leave as after a
    // sale, the average cost staying. The title's `costo`, or nullopt when
    // the title is not in `articoli`. Counted copies exist, so a title kept
    // out of the other routines ("D") is posted too.
    std::optional<Currency> agg_inventario(QStringView cod_articolo, qint32 quantita_mov, Currency costo_mov,
                                           bool usati);
    // A posted inventory line taken off again: counted and on-hand copies
    // fall by `quantita_mov`, the value with them at `costo_mov`, the average
    // cost following as after a load taken back; copies found missing come
    // back as after a sale, at the average cost. Used copies stay. The line
    // of a stock variation (`variazione`) moved copies at the average cost
    // whatever its sign, and goes back the same way.
    bool storno_inventario(QStringView cod_articolo, qint32 quantita_mov, Currency costo_mov, bool variazione = false);

private:
    struct Statements;
    Database& db_;
    const Clock& clock_;
    std::unique_ptr<Statements> st_;
};

// The stock value of `qgia` copies after a move that is not a purchase (a
// sale, a return, a variation, a count's missing copies, a recount): the
// copies at the average cost `cosmp`, to the cent, while there are copies;
// none at 0 or below. The average cost stays. A purchase (agg_carico, a
// counted line) moves the value by its cost and the average cost follows it.
Currency valoreGiacenza(Currency cosmp, qint64 qgia);
// The same rule in SQL over two expressions of the row (the stock as the
// statement leaves it, the average cost held as ten-thousandths), for the
// runs that set many titles' stock in one statement.
QString valoreGiacenzaSql(const QString& qgia, const QString& cosmp = QStringLiteral("cosmp"));

// A movement forward from an open order line (a delivery note or an
// invoice made from a customer order) must find its title: the routines
// pass a code no title has over in silence, which would deliver copies
// without moving them. The first of `codici` that no title has (blank codes,
// text lines, are none; a title marked "D" is a title), nullopt when every
// one names a title; its message names the code.
std::optional<QString> codiceSenzaTitolo(Database& db, const QStringList& codici);
QString rigaSenzaTitolo(const QString& codice);

// The house's price bands: the ending a price whose fraction of a unit is
// `fraction` moves up to (0.30, 0.50, 0.80 or 1), or nullopt when it stays.
//   cover price above 10:  (0, 0.50) -> .50; above 0.50 -> next whole;
//   otherwise: (0, 0.30) -> .30; (0.31, 0.50) -> .50; (0.51, 0.80) -> .80;
//              (0.81, 1) -> next whole.
// Every bound is left out. Which bands apply is the caller's rule.
std::optional<double> priceBand(double fraction, bool aboveTen);

// The house's price endings. `unrounded` is a public price worked out from
// the cover price `coverPrice` less the sale discount, in double precision;
// the whole part of the cover price chooses the band (above 10 or not).
// Every comparison is strict on the fraction as double arithmetic leaves it,
// so a price on an ending or a hair above it (9,30 whose fraction is
// 0.3000000000000007) stays as it is; any other fraction leaves it unchanged.
double publicPriceEnding(double unrounded, double coverPrice);

// The same bands on a four-decimal price, its fraction compared exactly:
// `aboveTen` chooses the table (the caller's rule on its cover price).
Currency priceEnding(Currency price, bool aboveTen);
