#pragma once
// Look-ups of the shared code tables: those the document windows call line by
// line, and the lists the windows offer.

#include "core/masteritem.h"

#include <QList>
#include <QString>

class Database;

// True when the VAT code exists in `aliquote`. The code is compared as the
// two-character code it is (a blank code is never found).
bool ctr_iva(Database& db, QStringView cod_iva);

// Description of a posting cause, or "" when the cause is not in `pcausa`.
QString des_causale(Database& db, int cod_causale);

// The payment terms (`tabsca`) by description: each as its code and its
// description.
QList<MasterItem> paymentTerms(Database& db);

// The years of the `anni` table, oldest first: each year as its number and
// its text. The company and the control database hold the same table.
QList<MasterItem> yearList(Database& db);
