#pragma once
// "PARTITARIO CLIENTI": the rows the customer due-date ledger lists, in its
// order, one block per run of a customer (header, items, collections,
// notes, the customer's totals), then the print's totals; 450 x 650,
// "courier new". Amounts sit in the journal prints' amount cell, whole.

#include "accounting/journal.h"
#include "core/currency.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class Database;
class Page;

namespace Accounting::LedgerPrint {

struct Riga {
    qint32 codclifor = 0;
    qint32 agente = 0;        // 0: none
    QString cliente;
    qint16 annopa = 0;
    QString numpa, nrdoc;
    QDate datadoc;
    QString tipodoc, pagato;
    QDate datasca;
    Currency importo, saldato;
    QDate datapag;
    QString note;
};

// The rows of a ledger query (its column names), in its order.
QList<Riga> righe(Database& db, const Accounting::Journal::RowsQuery& query);

struct Cliente {
    QString indirizzo, cap, citta, provincia, telefono1;
};
// The customers and agents the rows name, read once.
struct Anagrafiche {
    QHash<qint32, Cliente> clienti;
    QHash<qint32, QString> agenti;
};
Anagrafiche anagrafiche(Database& db, const QList<Riga>& rows);

struct Testata {
    QDate oggi;
    QString societa;
    QDate dal, al;            // invalid: blank
};

// Lines are checked against the page's foot (620) where the layout says so;
// a new page repeats the heading with the next page number.
void stampa(Page& page, const Testata& t, const QList<Riga>& rows, const Anagrafiche& a);

} // namespace Accounting::LedgerPrint
