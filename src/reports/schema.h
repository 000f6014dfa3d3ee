#pragma once
// The tables the statistics own: the work table of the purchase statistics.

class Schema;

namespace Reports {

void declareReportTables(Schema& s);

} // namespace Reports
