#pragma once
// Two workstations on one company may press the same button on the same
// document at the same moment. A run that posts (moves stock, costs,
// receivables, journal rows, vouchers or a document's state) first claims
// what it is about to post, inside its transaction and before anything moves:
//
//     Transaction tx(db);
//     if (!claim(db, u"UPDATE invte SET regis = 'R' WHERE ... AND regis <> 'R'"_s, key))
//         return refusal(kPresoAltrove);           // nothing written: tx rolls back
//     ... read again the counts that decide, then post ...
//
// The claim is a conditional update of the document's (or its lines') state
// that changes exactly the rows expected when nobody else got there first. On
// PostgreSQL the update of a row another run has changed waits until that run
// commits, then looks at the row as committed, so the second run changes
// fewer rows and stops; on SQLite the write lock taken when the transaction
// began already serialises the runs. Where a document has no state to change,
// `lockRows` holds its header until the end of the transaction instead.
//
// A save or deletion that moves stock, money or a state by what a stored row
// holds (a line changed from 3 to 5 copies moves 2) reads that row held, in
// its transaction, and moves by what `readHeld` gives:
//
//     Query prima = readHeld(db, u"SELECT articoli, quantita FROM resmo WHERE ... AND bns = :b"_s, key);
//     if (!prima.next()) return refusal(kModificatoAltrove);   // gone meanwhile: nothing written
//     ... move by quantita - prima.integer(u"quantita"_s), then write ...

#include "db/database.h"
#include "db/query.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// What the second workstation is told: the run wrote nothing.
inline const QString kPresoAltrove = QStringLiteral("Documento già registrato da un'altra postazione");

// What a workstation is told when the rows it changes or deletes were changed
// or deleted by another meanwhile: it wrote nothing.
inline const QString kModificatoAltrove =
    QStringLiteral("Il documento è stato modificato da un'altra postazione: riaprirlo e ripetere.");

// What a workstation is told when its write failed because another
// workstation's write met it and the server gave this one up (PostgreSQL
// broke a deadlock, or could not serialise the transaction): nothing of it
// was written, so it is the refusal kModificatoAltrove, shown Critical.
// Any other failure is none of that (nullopt).
std::optional<QString> conflictRefusal(const DbError& e);

// Runs `update` (a conditional UPDATE over values the code fixes, bound from
// `values`) in the caller's transaction and tells whether it changed exactly
// `expected` rows.
bool claim(Database& db, const QString& update, const QVariantMap& values, qint64 expected = 1);

// Locks the rows of `table` that `where` selects (`SELECT ... FOR UPDATE` on
// PostgreSQL; nothing more on SQLite, whose transaction already holds the
// write lock) until the end of the caller's transaction, and returns how many
// there are. A second run locking the same rows waits until the first commits
// and then reads what it wrote. `table` and `where` are fixed by the code.
qint64 lockRows(Database& db, const QString& table, const QString& where, const QVariantMap& values);

// Runs `select` (a SELECT of stored rows over values the code fixes, bound
// from `values`; no aggregate, DISTINCT, GROUP BY or outer join) in the
// caller's transaction and holds the rows it reads until the end of it
// (`FOR UPDATE` on PostgreSQL; SQLite's transaction already holds the write
// lock). A second workstation reading the same rows held waits until the
// first commits, then reads what it wrote; a row it deleted is not read.
Query readHeld(Database& db, const QString& select, const QVariantMap& values);

// The clause a caller's own SELECT ends with to hold the rows it reads and
// will change without touching their keys: " FOR NO KEY UPDATE" on
// PostgreSQL (rows that refer to them may still be written meanwhile),
// nothing on SQLite, whose transaction already holds the write lock.
QString heldForChange(const Database& db);

// The same for rows the caller deletes, or holds only to take them in a
// fixed order: " FOR UPDATE" on PostgreSQL (" FOR UPDATE OF <of>", the rows
// of one table of a join), nothing on SQLite.
QString heldForUpdate(const Database& db, const QString& of = QString());

// `lockNumbering` (transaction.h) is a hold too, and lives beside these: the
// race tests switch each of them off in turn (holdswitches.h).
