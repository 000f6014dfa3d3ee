/*
 * Reads the nations into combo items, sorted by code; an empty table gives an empty list.
 */
#include "tables/lists.h"

#include "db/query.h"

QList<MasterItem> listaNazioni(Database& db)
{
    QList<MasterItem> out;
    Query q = run(db, QStringLiteral("SELECT sigla, descrizione FROM nazioni ORDER BY sigla"));
    while (q.next()) out.append(MasterItem{q.value(0), q.value(1).toString()});
    return out;
}
