#pragma once
// Tables of the parties: customers and teachers, sales agents, distributors and their
// agents, publishers, and the delivery sites of customers and distributors.

class Schema;

void declarePartyTables(Schema& schema);
