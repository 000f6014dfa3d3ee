#include "tables/schema.h"

#include "db/schema.h"

void declareMasterTables(Schema& schema)
{
    // VAT codes, common to every company of the database.
    schema.add(Table(QStringLiteral("aliquote"))
                   .text(QStringLiteral("codali"), 2)
                   .text(QStringLiteral("dscaliquo"), 45)
                   .int16(QStringLiteral("perce"))
                   .text(QStringLiteral("dscbreve"), 20)
                   .primaryKey({QStringLiteral("codali")}));
}
