#pragma once
// Deletion of old data: the due dates and journal lines of a year for one
// company, and the distributors or customers that nothing refers to. Each
// kind is deleted in one transaction: all of it or nothing.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class Schema;

namespace Shell {

enum class DeletionKind {
    ScadenzeFornitori,   // supplier due dates of a year
    ScadenzeClienti,     // customer due dates of a year
    PrimaNota,           // journal lines whose due date falls in the year
    Fornitori,           // distributors, of every company
    Clienti,             // customers, of every company
};

// The kind works on one year of one company.
bool isDated(DeletionKind kind);
// The operator's right a kind needs (empty: none).
QString deletionRight(DeletionKind kind);

struct DeletionResult {
    int deleted = 0;
    int kept = 0;   // rows left because other rows refer to them
};

// Deletes one kind: for a dated kind the company's rows of the year, for
// distributors and customers every row that no registered reference uses.
// Throws DbError; then nothing of the kind is deleted.
DeletionResult deleteData(Database& db, const Schema& schema, DeletionKind kind, qint16 cod_utente, int year);

// What else keeps a master row, beyond the registered references.
struct UnreferencedRules {
    struct Use {
        QStringList tables;   // the rule applies when these tables exist
        QString select;       // fixed SQL; %1 is the master row's key
    };
    QVariantList keptKeys;    // rows never deleted
    QList<Use> alsoUsedBy;    // a row is kept when this select finds a row
    // Statements run first on the rows that go; %1 is a select of their keys.
    QList<Use> ownRows;
};

// Deletes the rows of `table` whose `key` no registered reference to the
// table uses, nor a rule.
DeletionResult deleteUnreferenced(Database& db, const Schema& schema, const QString& table, const QString& key,
                                  const UnreferencedRules& rules = {});

// The years offered: those of `anni` from 2000 on.
QList<int> deletionYears(Database& db);

} // namespace Shell
