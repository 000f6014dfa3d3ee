#pragma once
// The whole schema of a company database, gathered from every area.

#include "db/schema.h"

Schema companySchema();
