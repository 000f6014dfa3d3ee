#pragma once
// Tables of the parties: customers and teachers, sales agents, distributors and their
// agents, publishers, and the delivery sites of customers and distributors.

class Database;
class Schema;

namespace Parties {

void declarePartyTables(Schema& schema);
// The read-only code tables of the area, filled when still empty.
void seedPartyTables(Database& db);

} // namespace Parties
