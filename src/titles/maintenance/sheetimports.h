#pragma once
// Lists loaded from spreadsheet workbooks into the data database. A value
// longer than the column it goes into (or than the part the list keeps of
// it) passes its row over, reported with the row's number: a cut name or
// address would be a wrong one.

#include "titles/maintenance/maintenancerun.h"

namespace Sheet {
struct SheetData;
}

namespace Titles::Maintenance {

// The sheet "foglio1" of the workbook named by its Windows path (the ".xlsx"
// of that name when the ".xls" is not there). A missing workbook or sheet
// refuses the run.
Sheet::SheetData foglio1(const Paths& paths, const QString& windowsPath);

// Whether the area import passes over a first-column cell: empty, three
// blanks first, or " Area" first (this case).
bool areaSaltata(const QString& cell);

// `aree` from rows 2-500 of "c:\kv\ssd.xls", numbered on from the last code.
void importaAree(RunContext& ctx, RunReport& report);

// Teachers from rows 2-4722 of "c:\kv\docenti.xls", numbered on from the
// last code, each with its mirrored customer (`codcliente` = code + 900000).
// A row whose ten columns are all empty is passed over and takes no code.
void importaDocenti(RunContext& ctx, RunReport& report);

// The mailing list `email` from rows 2-150 of "c:\kv\lista.xls": every row
// with a name appended.
void importaEmail(RunContext& ctx, RunReport& report);

} // namespace Titles::Maintenance
