/*
 * Declares the columns and the index of the document search's work table in the schema.
 */
#include "reports/worktables.h"

#include "db/schema.h"

using namespace Qt::StringLiterals;

namespace Reports {

void declareSearchTables(Schema& s)
{
    // All workstations share the table, so the index starts with `postazione`: one workstation's
    // rows can be reached in `numero` order without going through the others'.
    s.add(Table(u"stati02"_s)
              .rowId(u"riga"_s)
              .text(u"postazione"_s, 64)
              .int16(u"codutente"_s)
              .int16(u"anno"_s)
              .int32(u"numero"_s)
              .date(u"dataor"_s)
              .text(u"tipodoc"_s, 13)
              .text(u"codtipdoc"_s, 2)
              .text(u"origine"_s, 1)
              .int32(u"cliente"_s)
              .text(u"dsccliente"_s, 45)
              .text(u"dscsede"_s, 45)
              .currency(u"totale"_s)
              .currency(u"totimp"_s)
              .currency(u"totiva"_s)
              .text(u"codlis"_s, 2)
              .index(u"postazione"_s, {u"postazione"_s, u"numero"_s}));
}

} // namespace Reports
