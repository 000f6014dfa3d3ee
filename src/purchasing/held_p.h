/*
 * Reads rows inside an open transaction, asking Postgres to lock them until it ends.
 */
#pragma once
// Stand-in for db/claim.h's held read until it lands there.
#include "db/claim.h"
#include "db/query.h"

#ifndef QUILLMAR_HELD_READ
inline const QString kModificatoAltrove =
    QStringLiteral("Il documento è stato modificato da un'altra postazione: riaprirlo e ripetere.");
inline Query readHeld(Database& db, const QString& select, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // FOR UPDATE is appended as text, so the select must allow it last.
    return run(db, db.engine() == Engine::Postgres ? select + QStringLiteral(" FOR UPDATE") : select, values);
}
#endif
