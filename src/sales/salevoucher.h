#pragma once
// The store-credit voucher of a counter sale that closes below zero. The
// shop owes the customer the difference: its value is booked as a sale of
// its own (one line of the pseudo-title "ABBUONO", moving that title's
// counters and its reorder proposal) and recorded as an open voucher in
// `abbuoni`, numbered after the company's vouchers of the year, where a later
// sale can spend it.
//
// Both rows are written inside the caller's transaction. The voucher is
// recorded waiting for its print (`dastampare` "S") and the sale that issued
// it keeps its number (`numbuono`): a voucher whose print failed is owed, never
// lost, and is found again from its sale to be printed.

#include "sales/sale.h"

#include <QDateTime>

namespace Sales {

inline constexpr char16_t kCodiceAbbuono[] = u"ABBUONO";

struct RichiestaBuono {
    qint16 codute = 0;          // `cod_utente`
    qint16 anno = 0;            // `anno_contabile`
    QDate dataor;               // the sale's date box
    Currency valore;            // the voucher's value: minus the sale's net amount
    bool app = false;           // the box "App"
    ClienteVendita cliente;     // the sale's customer (its name goes on both rows)
    QString codlis;             // `cod_listino`
    qint16 commesso = 0;        // `cod_commesso`
    QDateTime ora;
    // The sale that issues the voucher (numero 0: none).
    SaleTables tabelle = SaleTables::per(1);
    SaleKey vendita;
};

struct EsitoBuono {
    enum class Esito {
        Emesso,
        AnnoDiverso,          // the date is not of the working year
        TitoloInesistente,    // no "ABBUONO" title in `articoli`
    };
    Esito esito = Esito::Emesso;
    SaleKey vendita;          // the sale that books the voucher's value
    qint32 numero = 0;        // the voucher's number among the company's of the year
};

// The clerk's message of a voucher refused; empty for Emesso.
QString messaggioBuono(EsitoBuono::Esito esito);

// What stops a voucher from being written, checked before anything is printed.
EsitoBuono::Esito controllaBuono(Database& db, const RichiestaBuono& r);

// Writes the voucher's sale (header, line, the title's counters and reorder
// proposal) and the open voucher; inside the caller's transaction.
EsitoBuono emettiBuono(Database& db, const RichiestaBuono& r);

// A voucher recorded and still open whose print was not confirmed.
struct BuonoDovuto {
    qint32 numero = 0;          // among the company's vouchers of the sale's year
    Currency valore;
    bool app = false;           // `app18`
    QString intestatario;       // the customer's name it was issued to
};

// The voucher the sale owes, if any.
std::optional<BuonoDovuto> buonoDovuto(Database& db, const SaleTables& tables, const SaleKey& key);

// The printer confirmed the voucher's print.
void buonoStampato(Database& db, qint16 codute, qint16 anno, qint32 numero);

} // namespace Sales
