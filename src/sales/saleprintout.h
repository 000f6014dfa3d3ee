#pragma once
// The printout of the sale on show ("Stampa" of ven07): a header with
// today's date, the sale's number and date, the company and the customer, a
// ruled table of the lines, 50 to a page, each page under the same header,
// and the totals row under the last line. 450 x 650 units, portrait.

#include "sales/sale.h"

#include <QDate>
#include <QList>
#include <QString>

class Page;

namespace Sales {

struct StampaVendita {
    QDate oggi;
    QString numero;          // `numerw` as shown
    QString data;            // `dataw` as shown
    QString des_utente;      // the company; its first 25 characters print
    QString des_cliente;     // the customer; its first 45 characters print
    // A used-copy purchase (`stampa_ricevuta_usato`): the first page is titled
    // " ACQUISTO USATO Nr.  ". The header ends that mode, so every page after
    // the first is titled " VENDITA Nr.  ".
    bool acquistoUsato = false;
    QList<SaleLine> righe;   // in the grid's order
    QString totcow, totscw, Txttot;   // the total boxes as shown
};

// Rows on one page.
inline constexpr int kRighePaginaVendita = 50;

// `stampa` with its page header `testap`. A sale without lines prints its
// header and the totals row.
void stampaVendita(Page& page, const StampaVendita& v);

} // namespace Sales
