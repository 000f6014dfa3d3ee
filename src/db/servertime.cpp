#include "db/servertime.h"

#include "db/database.h"
#include "db/query.h"

qint64 serverSeconds(Database& db)
{
    // PostgreSQL's clock_timestamp() is the moment of the call, not the
    // start of the transaction as now() is.
    const QString sql = db.engine() == Engine::Postgres
                            ? QStringLiteral("SELECT CAST(FLOOR(EXTRACT(EPOCH FROM clock_timestamp())) AS BIGINT)")
                            : QStringLiteral("SELECT CAST(strftime('%s', 'now') AS INTEGER)");
    return scalar(db, sql).toLongLong();
}
