#pragma once
// The one shape of a logic procedure's answer.
//
// A procedure that only says yes or no returns std::optional<Refusal>: empty
// when done. A procedure that also hands something back (the number it took,
// the lines it wrote, a total) returns a struct deriving from Outcome: its data
// beside `refusal`, which is set when the procedure stopped, and then it wrote
// nothing. A window shows the refusal through its form (the box to correct) or
// its message box; a test asserts ok() or the refusal's column and message.
//
//     struct EsitoRiga : Outcome {
//         qint32 bns = 0;   // the line written
//     };

#include "core/refusal.h"

#include <optional>

struct Outcome {
    std::optional<Refusal> refusal;
    bool ok() const { return !refusal; }
};
