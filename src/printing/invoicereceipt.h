#pragma once
// The invoice's total rung up on the serial cash register after a print run
// (`sta_sco`): one department-1 line for the invoice, left open on the
// register for the clerk (no closing command is sent).

#include "devices/registercommands.h"
#include "printing/shippinglabel.h"

#include <optional>

class Database;

namespace Printing {

// The job for the invoice with all four keys; nullopt when there is none
// (nothing to send). A total the register's field cannot hold gives a job
// with its refusal and no command.
std::optional<RegisterJob> scontrinoFattura(Database& db, const FatturaStampata& fattura);

} // namespace Printing
