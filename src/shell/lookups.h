#pragma once
// Lookups of the shared code tables that document windows call line by line.

#include <QString>

class Database;

// True when the VAT code exists in `aliquote`. The code is compared as the
// two-character code it is (a blank code is never found).
bool ctr_iva(Database& db, QStringView cod_iva);

// Description of a posting cause, or "" when the cause is not in `pcausa`.
QString des_causale(Database& db, int cod_causale);
