#pragma once
// What the customer windows hand to other windows and what the customer list
// removes. No widgets here.

#include <QVariantMap>
#include <optional>

class Database;
class Schema;

namespace Parties {

// The customer a window receives, from the pick form (cli04) or from an
// editor's save: every field of the row by its column name, as
// customerFields() gives them (`codlis` empty when the customer has no price
// list), and beside them
//   `codsed`, `desede`  the delivery site picked: 0 and "" when none was;
//   `dsclistino`        the description of the customer's price list: "" when
//                       the customer has none or the price list is gone.
// These keys are always there, so a receiving window writes each into its box
// as it comes and nothing of the customer it held before stays (neither the
// old delivery site nor the old price list). nullopt when no customer has the
// code. Throws DbError.
std::optional<QVariantMap> customerChoice(Database& db, qint32 code, qint16 site = 0);

enum class CustomerRemoval {
    Deleted,
    Generic,       // customer 1: never deleted
    NotFound,
    HasDueDates,   // due dates (`scadenze`) name it
    InUse,         // other rows refer to it
};
// Deletes a customer from the customer list, with its delivery sites and
// sub-accounts (see deleteCustomer), telling its due dates apart from the
// other rows that keep it. Throws DbError.
CustomerRemoval removeCustomer(Database& db, const Schema& schema, qint32 code);

} // namespace Parties
