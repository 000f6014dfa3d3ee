#pragma once
// Tables of the counter sale: today's sales and their archive, the reorder
// proposals of titles sold, vouchers, and the customer
// orders (`testa`, `movimenti`).

class Schema;

namespace Sales {

void declareSalesTables(Schema& schema);

} // namespace Sales
