#pragma once
// Lists loaded from spreadsheet workbooks into the data database.

#include "titles/maintenance/maintenancerun.h"

namespace Sheet {
struct SheetData;
}

namespace Maintenance {

// The sheet "foglio1" of the workbook named by its Windows path (the ".xlsx"
// of that name when the ".xls" is not there). A missing workbook or sheet
// refuses the run.
Sheet::SheetData foglio1(const Paths& paths, const QString& windowsPath);

// Whether the area import passes over a first-column cell: empty, three
// blanks first, or " Area" first (this case).
bool areaSaltata(const QString& cell);

// `aree` from rows 2-500 of "c:\kv\ssd.xls", numbered on from the last code.
void importaAree(RunContext& ctx, RunReport& report);

} // namespace Maintenance
