#pragma once
// Why the logic refuses a record or a document line: the message and its box
// style, and the column whose box the user is to correct. The logic names the
// column, never a widget; the form showing the record finds the box bound to
// that column (or the line's cell), brings it forward, puts the cursor there
// and marks it.

#include "core/messages.h"

#include <QString>

struct Refusal {
    QString column;            // empty: no box to correct (a company setting missing, numbers run out)
    QString message;
    int style = Msg::Critical;
    int line = -1;             // a document's line (0 is the first); -1: the header or a plain record
};
