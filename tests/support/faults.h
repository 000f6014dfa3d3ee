#pragma once
// A database failure injected into a test: a trigger that refuses the rows
// of one table matching a condition, on both engines, so a run stopped
// halfway can be shown to leave everything as it was.
//
//   injectFailure(db, "bolmo", "INSERT", "NEW.bns = 4");   // NEW./OLD. as the event gives
//   ... the run fails ...
//   removeFailure(db, "bolmo");

#include "db/database.h"

#include <QString>

// `event` is INSERT, UPDATE or DELETE; `condition` an SQL condition on the
// row (fixed by the test, never typed text).
inline void injectFailure(Database& db, const QString& table, const QString& event, const QString& condition)
{
    if (db.engine() == Engine::Sqlite) {
        db.execute(QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 WHEN %3 "
                                  "BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END")
                       .arg(table, event, condition));
        return;
    }
    const QString row = event == QStringLiteral("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    db.execute(QStringLiteral("CREATE FUNCTION guasto_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF %3 THEN RAISE EXCEPTION 'guasto di prova'; END IF; RETURN %2; END $$")
                   .arg(table, row, condition));
    db.execute(QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_%1()")
                   .arg(table, event));
}

inline void removeFailure(Database& db, const QString& table)
{
    if (db.engine() == Engine::Sqlite) {
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS guasto_%1").arg(table));
        return;
    }
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS guasto_%1 ON %1").arg(table));
    db.execute(QStringLiteral("DROP FUNCTION IF EXISTS guasto_%1()").arg(table));
}
