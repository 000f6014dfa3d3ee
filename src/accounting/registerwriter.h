#pragma once
// The sales VAT register's lines of a document in the general journal
// (`pnota`, `tipoiva` "I", register "RV"): for an invoice or credit note the
// customer line with the total in debit and a credit line per amount
// (revenue and VAT of every slot, free-copy VAT, stamp duty and its VAT,
// transport charges and their VAT); for a delivery note the customer line
// alone. Each call is one transaction.
//
// A document's registration is found by its type (`tipodoc`), year and
// number. A first posting takes the register's next protocol number (or the
// document number, `ugua`) and raises the register's counter; a later posting keeps
// the registration's number and rewrites its rows: the lines with an amount
// at consecutive row numbers from 1, the rows above the last one written
// deleted, so a line that lost its amount leaves no gap and no row twice.

#include "core/currency.h"
#include "core/outcome.h"

#include <QString>
#include <QVariantMap>

class Database;
struct CompanySettings;

namespace Accounting::RegisterWriter {

struct Parametri {
    qint16 codutente = 0;
    qint16 annoContabile = 0;   // the register's ledger year
    bool ugua = false;          // protocol number = document number on a first posting
};

struct Esito : Outcome {
    qint32 numero = 0;          // the registration's number
    int righe = 0;              // rows written
    Currency totale;            // the document total, for the caller's running totals
};

// `documento`: the header row of `fatte` (or `bolte` for the delivery note),
// by its column names. Refused when the company has no "RV" register for the
// year or no number can be taken; nothing is written then.
Esito scriviFattura(Database& db, const Parametri& p, const CompanySettings& conti, const QVariantMap& documento);
Esito scriviBolla(Database& db, const Parametri& p, const CompanySettings& conti, const QVariantMap& documento);

} // namespace Accounting::RegisterWriter
