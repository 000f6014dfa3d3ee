#include "db/servertime.h"

#include "db/database.h"
#include "db/query.h"

QString serverSecondsExpression(const Database& db)
{
    // PostgreSQL's clock_timestamp() is the moment of the call, not the
    // start of the transaction as now() is.
    return db.engine() == Engine::Postgres ? QStringLiteral("CAST(FLOOR(EXTRACT(EPOCH FROM clock_timestamp())) AS BIGINT)")
                                           : QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");
}

qint64 serverSeconds(Database& db)
{
    return scalar(db, QStringLiteral("SELECT ") + serverSecondsExpression(db)).toLongLong();
}
