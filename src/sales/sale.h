#pragma once
// A counter sale without widgets: the tables it lives in (today's or the
// archive), its key, its header, its customer, its lines and its totals. The
// window ven07 shows what these return; the changes of a sale are written by
// saleline.h and saleclosing.h, one transaction for each action.
//
// A sale is keyed by year and number: numbers run per year over the whole
// table, whatever the company, so no two companies of a data database share
// a sale number.

#include "core/currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace Sales {

struct SaleTables {
    QString testata;   // `ventet`, or the archive `vente`
    QString righe;     // `venmot`, or the archive `venmo`

    // `archivio_vendite`: 2 is the archive, anything else today's tables.
    static SaleTables per(int archivio_vendite);
    bool archivio() const { return testata == QStringLiteral("vente"); }
    // A statement with "{testata}" and "{righe}" naming these tables (the
    // names come from here only, never from typed text).
    QString sql(QString text) const;
};

struct SaleKey {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;   // 0: a new sale that has no header yet
};

// The key bound as ":codutente", ":anno", ":numero".
QVariantMap keyValues(const SaleKey& key);

struct SaleHeader {
    qint16 codutente = 0;
    qint32 cliente = 0;
    QString dsccliente;
    QDate dataor;
    QString codlis;
    QString regis;     // "R" once its receipt was printed
    QString flagfa;    // "L" when made, "F" once invoiced
    qint32 numfa = 0;  // number of its invoice
    QString tipopag;
    Currency totale, totsconto;
    // Its receipt sent and the printer's answer lost (`dubbiodoc` set), or a
    // till closing it now (`dubbiopos` set).
    bool inDubbio = false;

    bool registrata() const { return !regis.trimmed().isEmpty(); }
    bool fatturata() const { return flagfa.trimmed() == u"F" || numfa != 0; }
};

// The header of the sale of this company, year and number. `held`: inside a
// transaction its row stays locked until the end of it, so that whatever the
// caller decides from it still stands when it writes (every change of a sale
// holds its header first, see saleline.h).
std::optional<SaleHeader> leggiTestata(Database& db, const SaleTables& tables, const SaleKey& key, bool held = false);

// The sale's customer as the window holds it.
struct ClienteVendita {
    qint32 cod_cliente = 1;
    QString des_cliente;            // at most 45 characters
    Currency sconto_cliente;        // discount percentage
    QString flag_bolla_fattura;     // `bofa`: "F" the customer may be invoiced
    QString flag_arrotondamento;    // `arro`: "N" keeps the prices out of the price bands
    QString cod_docente_txt;        // `coddocu`
    QString codlis;                 // the customer's price list, when it has one

    bool bande() const { return flag_arrotondamento.trimmed() != u"N"; }
};

// The generic counter customer of a new sale: no discount, not invoiced,
// the price bands of the company.
ClienteVendita clienteGenerico();

// The customer with that code, every value from its row: nothing of the
// customer the window held before survives. nullopt when there is none.
std::optional<ClienteVendita> anagr(Database& db, qint32 code);

// What the header of a sale is written with.
struct DatiTestata {
    QDate dataor;
    ClienteVendita cliente;
    QString codlis;          // `cod_listino`
    qint16 commesso = 0;     // `cod_commesso`, which no window sets
};

// Who rewrites a header: the sale window (its customer box, Enter on
// "Uscita", a customer saved for the sale), or "Fattura" for the invoice
// made from the sale.
enum class Riscrittura { Vendita, Fattura };

// Rewrites the customer, date, price list, company and clerk of an existing
// header (`creota`). Its registration mark stays: changing the customer of a
// sale whose receipt was printed does not open it again. A registered sale
// keeps the date and customer of its receipt; only "Fattura" records on it
// the customer it invoices (its date stays). False when nothing was written:
// no header, a registered sale outside "Fattura", or an invoiced sale (its
// customer is the invoice's).
bool creota(Database& db, const SaleTables& tables, const SaleKey& key, const DatiTestata& dati,
            Riscrittura per = Riscrittura::Vendita);

struct SaleTotals {
    qint64 quantita = 0;
    Currency lordo;    // cover prices times copies
    Currency netto;    // sum of the line totals
    Currency sconto;   // gross less net, to the cent (halves to even)
    // The deposits of the reservations the sale's lines sold: paid already,
    // they come off what the customer pays ("Importo Netto"), never off a
    // line or the receipt.
    Currency acconti;

    Currency daPagare() const { return netto - acconti; }
};

// The sale's totals from its lines (`caltot`), read only.
SaleTotals caltot(Database& db, const SaleTables& tables, const SaleKey& key);
// The same, written into the header's `totale` and `totsconto`; inside the
// caller's transaction.
SaleTotals scriviTotali(Database& db, const SaleTables& tables, const SaleKey& key);
// The totals given, written in the header (a line that moved them by its own figures).
void scriviTotali(Database& db, const SaleTables& tables, const SaleKey& key, const SaleTotals& t);

// One line of a sale, every column of `venmot`/`venmo`.
struct SaleLine {
    qint32 bns = 0;
    QString articoli, descrizione;
    qint32 quantita = 0, colli = 0;
    QString unitam;
    Currency prezzo;
    double sconto = 0;
    Currency przsco, totrig;
    qint32 vgia = 0;
    QString iva;
    Currency costof, cosmp;
    qint16 commesso = 0;
    QString autorev, settorev, editorev, distribv;
    QDate bdator;
    QDateTime bora;
    QString asterv, bflag1, usato, bflag2;
    qint16 annabb = 0;
    qint32 numabb = 0, nseqabb = 0;
    qint16 app18 = 0;
    Currency valmov;      // the stock value the line took off its title
    QString statopren;    // the state of the reservation the line sold, before it did
    Currency acconto;     // the deposit of the reservation the line sold
    // The identity of the reservation the line sold (`idpren`): its year and
    // number go to the next reservation once it is deleted. 0: none, or a
    // line written before lines named it (its number alone finds it).
    qint64 idpren = 0;

    bool usata() const { return usato == u"U"; }
    bool acquistoUsato() const { return usata() && quantita < 0; }
    bool buono() const { return articoli.trimmed() == u"ABBUONO"; }
    // A line that spent a voucher, or took over a reservation.
    bool presaDaBuono() const { return numabb != 0 && buono(); }
    bool presaDaPrenotazione() const { return numabb != 0 && !buono(); }
};

// A deposit the sale takes off, as the sale shows it and the balance print
// prints it: "Acconto prenotazione n. 1  5,00".
struct AccontoVendita {
    qint16 anno = 0;
    qint32 numero = 0;    // the reservation's
    Currency importo;
};
QList<AccontoVendita> acconti(const QList<SaleLine>& lines);
QString testoAcconto(const AccontoVendita& a);
// What the sale's fiscal receipt covers, from "Importo Netto" (what the
// customer pays, the deposits off): the lines' net with the deposits of
// their reservations, which were paid against a receipt that is not fiscal
// and never reduce the sale. Every receipt of a sale, whichever button or
// device prints it, covers this.
Currency nettoScontrino(Currency importoNetto, const QList<SaleLine>& lines);

// The lines of a sale, by line number.
QList<SaleLine> leggiRighe(Database& db, const SaleTables& tables, const SaleKey& key);

// Why a sale may not change: its receipt was printed, or it was invoiced.
enum class SaleLock { Nessuno, Registrata, Fatturata };
SaleLock bloccoVendita(const std::optional<SaleHeader>& header);

// The checks of "Fattura", in their order.
enum class InvoiceCheck { Ok, NumeroZero, SocietaZero, ClienteNonFatturabile, GiaFatturata };
InvoiceCheck controllaFattura(const SaleKey& key, const ClienteVendita& cliente,
                              const std::optional<SaleHeader>& header);

} // namespace Sales
