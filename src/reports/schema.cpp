#include "reports/schema.h"

#include "db/schema.h"

using namespace Qt::StringLiterals;

namespace Reports {

// The purchase statistics' rows, one per title code, per workstation: two
// workstations running the statistics never empty each other's rows.
void declareReportTables(Schema& s)
{
    s.add(Table(u"stati03"_s)
              .text(u"postazione"_s, 64)
              .text(u"codart"_s, 15)
              .text(u"desart"_s, 100)
              .text(u"umart"_s, 5)
              .text(u"desgru"_s, 45)
              .currency(u"cofart"_s)
              .currency(u"qua"_s)
              .currency(u"valven"_s)
              .currency(u"valcos"_s)
              .int16(u"codutente"_s)
              .currency(u"przven"_s)
              .currency(u"cosmp"_s)
              .currency(u"ricarica"_s)
              .primaryKey({u"postazione"_s, u"codart"_s})
              .index(u"desart"_s, {u"postazione"_s, u"desart"_s}));
    s.reference(u"stati03"_s, u"codart"_s, u"articoli"_s, u"codart"_s);
}

} // namespace Reports
