#pragma once
// Tables of the exchange with the catalogue service.

class Schema;

void declareExchangeTables(Schema& schema);
