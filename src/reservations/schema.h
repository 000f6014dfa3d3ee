#pragma once
// Tables of the reservations: `prenotazioni`, one row per reservation of a
// title by a customer of the shop.

class Schema;

namespace Reservations {

void declareReservationTables(Schema& schema);

} // namespace Reservations
