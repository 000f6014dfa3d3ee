#include "accounting/schema.h"

#include "db/schema.h"

void declareLedgerTables(Schema& schema)
{
    // Posting causes, common to every company of the database; read only.
    schema.add(Table(QStringLiteral("pcausa"))
                   .int16(QStringLiteral("codcau"))
                   .text(QStringLiteral("dsccausale"), 60)
                   .primaryKey({QStringLiteral("codcau")}));
}
