#pragma once
// The tables the statistics own: the work table of the purchase statistics.

class Schema;

void declareReportTables(Schema& s);
