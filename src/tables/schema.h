#pragma once
// Tables of the master-table area.

class Schema;

void declareMasterTables(Schema& schema);
