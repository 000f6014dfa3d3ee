#pragma once
// Tables of the exchange with the catalogue service.

class Schema;

namespace Exchange {

void declareExchangeTables(Schema& schema);

} // namespace Exchange
