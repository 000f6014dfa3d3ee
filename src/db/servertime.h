#pragma once
// The database's own clock, in whole seconds since 1970 (UTC): the one clock
// every workstation of a company shares (on SQLite, the computer's, which the
// programs sharing the file share), so that a time one workstation writes and
// another compares owes nothing to how far apart their clocks are.

#include <QString>

class Database;

qint64 serverSeconds(Database& db);
// The same as an expression of a statement's own, for a statement that reads
// the clock beside what it reads.
QString serverSecondsExpression(const Database& db);
