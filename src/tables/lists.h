#pragma once
// The master tables as other windows list them in their combos.

#include "ui/masterrecords.h"

class Database;

// Nations by code, showing the name and keeping the code (the customer editor).
QList<MasterItem> listaNazioni(Database& db);
