#pragma once
// The companies kept in a company data database: their settings rows
// `utenti` as the company editor and the companies list read, write and
// delete them. Column names come from the code (checked against the declared
// table); every value is bound.

#include "core/masteritem.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Paths;
class Schema;
class SecretBox;

namespace Shell {

// The certified-mail address of the national exchange system for electronic
// invoices, proposed when a company has none.
QString indirizzoPecSdi();

// The company's row, column name -> value; nullopt when it has none.
std::optional<QVariantMap> loadCompany(Database& db, qint16 codutente);

// The code "Nuovo" proposes: the highest code + 1, 1 on an empty table.
qint16 nextCompanyCode(Database& db);

// Stores the company's row in one transaction. A new company takes its code
// inside the transaction (another workstation may have taken the proposed one
// meanwhile); an existing company's row is updated, or added again under its
// code when it has gone. Returns the company's code.
qint16 saveCompany(Database& db, const Schema& schema, qint16 codutente, bool nuova, const QVariantMap& columns);

// What a password box of the editor stores: the typed password protected,
// or, when nothing was typed, the stored value (protected now if an older row
// held it in the clear).
QString protectedSecret(const SecretBox& box, const QString& stored, const std::optional<QString>& typed);

// The printers of a company: written where the main window reads them, the
// workstation's `società` (kv/stampanti.db), and into the control database's
// `società` row of the company when it has one.
void saveCompanyPrinters(const Paths& paths, const QString& percorso_client, qint16 codutente,
                         const QString& stampante1, const QString& stampante2);

// The first table other than `utenti` that holds rows of the company (a
// column `codutente` or `codute` equal to its code): its name, or nullopt.
// Every declared table is looked at, so tables of later areas count too.
std::optional<QString> companyDataTable(Database& db, const Schema& schema, qint16 codutente);

struct CompanyDeletion {
    enum Outcome {
        Deleted,        // its `utenti` row is gone
        LoginDeleted,   // it had no row; its last login choice is gone
        InUse,          // refused: `table` holds rows of it
        NotFound,       // nothing to delete
    };
    Outcome outcome = NotFound;
    QString table;
};
// Deletes a company that holds no data: its `utenti` row, or when it has
// none, one login choice of it in the control database's `inizio`.
CompanyDeletion deleteCompany(Database& db, const Schema& schema, Database& client, qint16 codutente);

// The rows of a fixed query whose first column is the value and the second
// the text shown.
QList<MasterItem> codeTexts(Database& db, const QString& sql);

// The description of a sub-account of the company's chart of accounts, or
// nullopt when the account is not a sub-account of it.
std::optional<QString> subAccountDescription(Database& db, qint16 codutente, int gruppo, int conto, qint64 sottoco);

} // namespace Shell
