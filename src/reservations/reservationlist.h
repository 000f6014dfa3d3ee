#pragma once
// The reservation list without widgets: what the selection (ven03c) hands to
// the list (ven01c), the list's query and sorts, its totals, and the printed
// list (450 x 650, 50 rows a page).
//
// Typed values (dates, numbers, the customer) are bound; the sort columns
// come from a fixed list.

#include "core/currency.h"
#include "print/boxedlist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Page;

namespace Reservations {

struct Selection {
    qint16 anno_vendita_sel = 0;   // the year listed, also the year of the windows opened from the list
    QString modo_vendita = QStringLiteral("P");   // "P" in progress, "S" expired, "X" not ordered, "V" sold, "T" all
    QDate data_dal, data_al;       // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;   // 0: no bound
    qint32 num_vendita_sel = 0;    // one reservation picked beforehand: both number bounds
    qint32 cod_cliente = 0;        // 0 and 1 (the counter's customer): every customer
    QString des_cliente;

    QVariantMap toValues() const;
    static Selection fromValues(const QVariantMap& values);
};

struct ListQuery {
    QString sql;
    QVariantMap values;
};

// The columns of the list, in order, as the grid heads them.
const QStringList& listHeadings();

// The order of the list: by number, or by the heading clicked (columns 4 to 6).
enum class ListOrder { Numero, Descrizione, Cliente, Editore };
ListQuery listQuery(const Selection& sel, qint16 codutente, ListOrder order = ListOrder::Numero,
                    bool descending = false);

// "Calcola Totali": copies x discounted price, each rounded to 2 decimals
// (the stored total is at cover price), and the deposits.
struct ListTotals {
    Currency acconti;   // timpw
    Currency importo;   // totaw
    void add(const QVariant& quantita, const QVariant& przsco, const QVariant& acconto);
    QString timpw() const;
    QString totaw() const;
};

// One listed row as the printed list reads it.
struct PrintedRow {
    QString codice;
    QDate data;
    QString descrizione, cliente;
    QVariant quantita, przsco, totale, acconto;   // stored values; null prints nothing
};

// "Stampa Elenco": the rows in the order listed, the totals boxes' texts as they stand.
void stampaElenco(Page& page, const ListHeading& heading, const QList<PrintedRow>& rows, const QString& timpw,
                  const QString& totaw);

} // namespace Reservations
