#pragma once
// Distributors and publishers: their tables as the windows name them, and
// the save of a distributor, which also keeps the distributor's ledger
// sub-account in the chart of the company in use.

#include "parties/subaccount.h"
#include "db/masterrecords.h"

#include <QVariantMap>

class Database;
class Schema;
class Session;

namespace Parties {

extern const MasterTable kDistributori;   // distributori: coddistrib, dscdistrib
extern const MasterTable kEditori;        // editori: codeditore, dsceditore

// Where the suppliers' sub-accounts lie in the chart of the company in use.
LedgerPlace supplierLedger(const Session& session);

// Why a distributor cannot be saved in this company: the settings leave the
// suppliers' group or account at 0, and the sub-account would land under
// group 0.
extern const QString kGruppoFornitoriZero;
extern const QString kContoFornitoriZero;

// Writes the distributor's row and its sub-account in one transaction:
// either both are written or neither. `code` and `known` as for
// MasterRecords::store; returns the code the distributor has. The caller
// has checked that the place has a group and an account.
qint32 saveDistributor(Database& db, const Schema& schema, qint32 code, bool known, const QVariantMap& values,
                       const LedgerPlace& place);

} // namespace Parties
