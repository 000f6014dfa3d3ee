#pragma once
// The EAN codes of title variants (`codean`): the check, the completion of
// an in-house code, and the renewal of every code that fails the check.

#include "titles/maintenance/maintenancerun.h"

namespace Titles::Maintenance {

// Whether the code (its characters before the first blank) passes: its last
// character is the check digit of the others weighed 3, 1, 3, ... from the
// right (EAN-13, EAN-8 and UPC-12 alike), a character that is not a digit
// weighing as 9; a code whose weighed sum is 0 (empty, one character, all
// zeros) fails.
bool ctrbar(const QString& cod_ean);

// The in-house code of 1 to 12 characters: "2" and zeros in front to twelve,
// then the check digit.
QString ctrean(const QString& cod_ean);

// Renews the variants' codes: a code that passes is kept; one that fails
// takes the next in-house code "2", zeros, n and its check digit, n counted
// from 1 in each run and skipping any code already held by a variant or
// given in this run. Every variant with a code is written back with
// `Neti` 1 and `flagean` "S"; the work table `codeanvec` keeps each with its
// former code in `eanvec`. A variant without a code is left as it is.
void elabo(RunContext& ctx, RunReport& report);

} // namespace Titles::Maintenance
