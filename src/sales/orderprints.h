#pragma once
// The prints of the customer orders: the quote of an order (every line,
// priced, with the totals panel and a box for the customer's signature), the
// production sheet of its open lines (landscape) and the printed order list.
// They read with their own queries and write nothing. No widgets.

#include "core/currency.h"
#include "print/boxedlist.h"
#include "sales/customerorders.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class Database;
class Page;

namespace Sales::OrdiniClienti {

// What the page headers of an order print, as the order window shows it.
struct TestaStampa {
    QDateTime adesso;                 // date, time of the header
    QString numerw, dataw;            // the order's number and date boxes
    QString des_cliente;              // the customer's name (45, blank-filled)
    QString des_utente;               // the company's name (30)
    QString desedew, telefonow, indsedw, locsedw;   // the delivery site
};

// The totals panel as it stands when the quote is printed.
struct PannelloPreventivo {
    QString totcolw, totimpw, totscw, impnew, totivaw, totalew;
};

// "Preventivo": every line of the order in line order, 27 to a page, then
// the totals (the ordered quantities of the printed lines, the rest from the
// panel). An order with no line prints its header page alone.
void stampa_pre(Page& page, Database& db, const OrderKey& key, const TestaStampa& t, const PannelloPreventivo& p);

// "Stampa": the open lines of the order, a new page when a row reaches the
// foot of the sheet, then the row of the total ordered quantity.
void stampaOrdine(Page& page, Database& db, const OrderKey& key, const TestaStampa& t);
// The foot of the sheet: a row whose bottom reaches it ends the page.
constexpr double kFondoFoglio = 420;

// "Stampa Elenco" of the order list: one row per order with its open copies,
// 50 to a page, then the window's totals boxes as they stand.
void stampaElencoOrdini(Page& page, ListHeading heading, const QList<RigaOrdine>& rows,
                        const QHash<qint32, qint64>& colli, const QString& timpw, const QString& totaw);

// A number as printed without a pattern: plain decimals with a comma, a
// blank in place of a plus sign.
QString numeroSemplice(Currency value);

} // namespace Sales::OrdiniClienti
