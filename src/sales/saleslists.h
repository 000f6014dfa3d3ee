#pragma once
// The lists of counter sales without widgets: what the sales selection
// (ven03) hands to the lists, the queries of the header list (ven01) and of
// the sold-lines list (ven01a), and their totals.
//
// Values typed by the user (names, dates, numbers) are always bound; the
// tables and the sort columns come from fixed lists here.

#include "core/currency.h"
#include "sales/sale.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Sales {

// What the sales selection chose; handed to a list in OpenRequest::values.
struct SalesSelection {
    int archivio_vendite = 1;        // 1 today's tables, 2 the archive
    qint16 anno_sel = 0;
    QDate data_dal, data_al;         // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;   // 0: no bound
    qint32 cod_cliente = 0;          // 0: every customer
    QString des_cliente;             // empty (or beginning with a blank): every customer
    qint32 cod_distributore = 0;     // the publisher chosen; 0: every publisher
    QString des_editore_filtro;      // its name
    bool usato_acquisto = false;     // used copies only
    bool solo_testi_nuovi = false;   // new copies only
    bool statistiche = false;        // the statistics form of the sold lines

    SaleTables tables() const { return SaleTables::per(archivio_vendite); }
    QVariantMap toValues() const;
    static SalesSelection fromValues(const QVariantMap& values);
};

struct ListQuery {
    QString sql;
    QVariantMap values;
};

// The headers of the chosen sales by number. A publisher chosen keeps the
// sales that sold one of its titles (headers carry no publisher).
ListQuery salesHeaderQuery(const SalesSelection& sel, qint16 codutente);

// The order of the sold-lines list: sale number, or the heading clicked.
enum class SoldLinesOrder { Numero, Descrizione, Autore, Editore };

// The sold lines of the chosen sales; the last column, bns, tells lines of
// one sale apart. The statistics form keeps every line that is neither a
// voucher nor a used copy, and the used copies sold; every filter of the
// selection applies to both.
ListQuery soldLinesQuery(const SalesSelection& sel, qint16 codutente, SoldLinesOrder order, bool descending);

// "Calcola Totali" of the header list. An empty field adds nothing.
struct HeaderTotals {
    Currency sconto;   // "Totale Sconto"
    Currency totale;   // "Totale Importo"
    void add(const QVariant& totsconto, const QVariant& totale);
    // "Contanti": the listed sales at cover price.
    Currency contanti() const { return sconto + totale; }
};

// One listed sold line as the totals read it (stored values; null counts 0).
struct SoldLineAmounts {
    QVariant prezzo, przsco, quantita, totale;
    QString usato;
    QString editore;
    qint64 app18 = 0;
};

struct SoldLinesTotals {
    Currency copertina;      // "Importo Copertina"
    Currency sconto;         // "Totale Sconto"
    Currency netto;          // "Importo netto"
    Currency usatoVendita;   // "Usato Vendita"
    Currency usatoAcquisto;  // "Usato Acquisto" (negative)
    Currency uscitaCassa;    // "Uscita Cassa"
    qint64 copie = 0;
    // The running cover amount of each line's publisher, line by line in the
    // order given: shown in the list, never written.
    QList<Currency> progressivi;
};

// The totals and progressive column of the sold lines, in sale-number order.
SoldLinesTotals caltot(const QList<SoldLineAmounts>& lines);

// Stored money as an amount (null: 0).
Currency amountOf(const QVariant& stored);

} // namespace Sales
