#pragma once
// The store-credit voucher of a counter sale that closes below zero. The
// shop owes the customer the difference: its value is booked as a sale of
// its own (one line of the pseudo-title "ABBUONO", moving that title's
// counters and its reorder proposal) and recorded as an open voucher in
// `abbuoni`, numbered after the company's vouchers of the year, where a later
// sale can spend it.
//
// Both rows are written inside the caller's transaction: the counter sale
// prints the voucher while that transaction is open and commits it only
// once the printer confirmed the print.

#include "sales/sale.h"

#include <QDateTime>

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

// What stops a voucher from being written, checked before anything is printed.
EsitoBuono::Esito controllaBuono(Database& db, const RichiestaBuono& r);

// Writes the voucher's sale (header, line, the title's counters and reorder
// proposal) and the open voucher; inside the caller's transaction.
EsitoBuono emettiBuono(Database& db, const RichiestaBuono& r);
