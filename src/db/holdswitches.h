#pragma once
// The holds of claim.cpp, each to be switched off at a workstation's thread.
//
// Only the race tests have these: they link claim.cpp compiled a second time
// with QUILLMAR_SWITCHABLE_HOLDS (the object library quillmar_db_switchable),
// so that they can show that every hold a write takes is needed, by taking it
// out and seeing two workstations go wrong. The program and every other test
// link the library's own claim.cpp, which knows nothing of them.
//
// A hold is known by its statement, digits made '#' (numbers that differ
// from one run to the next, a company's code in a series, stay out of it):
//   "readHeld: <the SELECT>"
//   "lockRows: <table> WHERE <condition>"
//   "claim: <the UPDATE or DELETE>"           off: its count not checked
//   "lockNumbering: <series>"
//   "insertNumbered: <the SELECT of the last number>"   off: a number another
//   workstation took meanwhile is not tried past, the key's refusal goes on
//   "heldForChange in <library>+0x<place>", the same for "heldForUpdate": a
//   clause by the code that asks for it (the loaded library, the program's
//   own file included, and the place in it), whichever write runs it
// Off, a hold reads or locks without holding and a claim goes on whatever it
// changed; everything else runs as it does.

#include <QSet>
#include <QString>
#include <QStringList>

namespace HoldSwitches {

// What one workstation's write meets and runs without.
struct Context {
    QSet<QString> off;      // the holds switched off
    QStringList met;        // every hold met, in order, as often as met
    QStringList skipped;    // the holds met while off
};

// Puts `context` in place for the calling thread until it is put in place
// again (nullptr: none; the holds then hold and nothing is recorded).
void use(Context* context);

} // namespace HoldSwitches
