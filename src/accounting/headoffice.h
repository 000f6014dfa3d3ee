#pragma once
// The files for the head office, left in the installation's "kv" folder for
// it to take: the customers that are not suspended ("ADCLIFOR.COOP", 897
// characters a record) and the journal rows of customers ("adprinot.txt", 400
// characters a record), of every company of the database. Windows-1252 text,
// CR LF, each file made anew. Nothing is written in the database.

#include "core/currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Database;

namespace Accounting::HeadOffice {

inline constexpr int kCustomerLength = 897;
inline constexpr int kJournalLength = 400;

inline const QString kCustomersFile = QStringLiteral("ADCLIFOR.COOP");
inline const QString kJournalFile = QStringLiteral("adprinot.txt");

struct Customer {
    qint64 code = 0;   // codconta when not 0, else codcliente
    QString dsccliente, indirizzo, citta, cap, provincia, telefono1, telefono2, fax, codfis;
};
QString customerRecord(const Customer& customer);

struct JournalRow {
    qint64 codpnota = 0;
    QDate datare;
    qint64 sottoco = 0;
    Currency importod, importoa;
};
// The record, or nullopt when an amount does not fit its ten characters
// (100.000 or more, -10.000 or less).
std::optional<QString> journalRecord(const JournalRow& row);

struct Outcome {
    qint64 written = 0;
    bool empty = false;    // the journal has no row of a customer
    // What stopped the run, for the window to show: a journal row whose
    // amount does not fit its field (named by its registration and row), or
    // the file that could not be written. The earlier file is then left as
    // it was and `written` is 0.
    QString errore;
};

// The refusal of a journal row whose amount does not fit the record.
QString importoFuoriFormato(qint16 company, qint64 codpnota, QDate datare, qint64 nriga, qint64 sottoco, Currency importo);

// "Clienti": every customer whose `stato` is not "S", by codcliente.
Outcome esportaClienti(Database& db, const QString& folder);

// "Movimenti": every journal row of a customer (its account a customer's
// sub-account in the company's chart, its sub-account the customer's code).
// `progress`
// gets the bar's value (0 to 1100 over the rows) after each row written. A
// row that does not fit refuses the whole run: the head office gets every
// row or none.
Outcome trx_cli(Database& db, const QString& folder, const std::function<void(int)>& progress = {});

} // namespace Accounting::HeadOffice
