#pragma once
// Tables of purchasing: supplier orders and supplier delivery notes with
// their lines, the distributor price list and the working title selection.

class Schema;

namespace Purchasing {

void declarePurchasingTables(Schema& schema);

} // namespace Purchasing
