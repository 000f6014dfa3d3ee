#pragma once
// Tables of the parties: customers and teachers, sales agents, distributors and their
// agents, publishers, and the delivery sites of customers and distributors.

class Database;
class Schema;

namespace Parties {

// The characters a customer's VAT number holds (`clienti.piva`): a foreign
// one whole, as the electronic invoice's IdCodice takes it.
constexpr int kPivaWidth = 28;

void declarePartyTables(Schema& schema);
// The read-only code tables of the area, filled when still empty.
void seedPartyTables(Database& db);

} // namespace Parties
