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

namespace HeadOffice {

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
// The record, or nullopt when an amount does not fit its ten characters.
std::optional<QString> journalRecord(const JournalRow& row);

struct Outcome {
    qint64 written = 0;
    qint64 leftOut = 0;    // journal rows whose amounts do not fit
    bool empty = false;    // the journal has no row of a customer
    QString errore;        // the file that could not be written
};

// "Clienti": every customer whose `stato` is not "S", by codcliente.
Outcome esportaClienti(Database& db, const QString& folder);

// "Movimenti": every journal row whose sub-account is a customer. `progress`
// gets the bar's value (0 to 1100 over the rows) after each row written.
Outcome trx_cli(Database& db, const QString& folder, const std::function<void(int)>& progress = {});

} // namespace HeadOffice
