/*
 * Builds the session from its services and takes ownership of the company database.
 */
#include "shell/session.h"

#include "db/database.h"

Session::Session(Paths p, MessageService& m, const Clock& c) : paths(std::move(p)), messages(m), clock(c) {}

Session::~Session() = default;

void Session::setDati(std::unique_ptr<Database> db)
{
    dati_ = std::move(db);
}
