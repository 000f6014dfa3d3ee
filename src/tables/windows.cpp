/*
 * Fills the registry with windows of the table area, pairing a window name with a factory that
 * builds the window from a session and the registry. No window is constructed during registration;
 * that happens when a factory is called.
 */
#include "tables/windows.h"

#include "tables/aliquote.h"
#include "tables/ali05.h"
#include "tables/ban01.h"
#include "tables/ord07.h"
#include "tables/payments.h"
#include "tables/picklists.h"
#include "tables/tab01.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

namespace {

// Fits classes whose constructor takes just the session and the registry; those with a further
// argument get their own lambda below.
template <class W>
WindowRegistry::Factory make()
{
    return [](Session& s, WindowRegistry& r) { return new W(s, r); };
}

} // namespace

void registerTablesWindows(WindowRegistry& registry)
{
    registerAliquoteWindows(registry);
    registry.add(u"pag01"_s, make<Pag01>());
    registry.add(u"pag01a"_s, make<Pag01a>());
    registry.add(u"pag02"_s, make<Pag02>());
    registry.add(u"pag02a"_s, make<Pag02a>());
    registry.add(u"ban01"_s, make<Ban01>());
    registry.add(u"ban01a"_s, make<Ban01a>());
    registry.add(u"tab01"_s, make<Tab01>());
    registry.add(u"tab05"_s, [](Session& s, WindowRegistry& r) { return new TableGridWindow(s, r, tab05Config()); });
    // One class serves both ord07 and ord07a, told apart by the mode passed in.
    registry.add(u"ord07"_s, [](Session& s, WindowRegistry& r) { return new Ord07(s, r, Ord07::Mode::Modifica); });
    registry.add(u"ord07a"_s, [](Session& s, WindowRegistry& r) { return new Ord07(s, r, Ord07::Mode::Creazione); });
    registry.add(u"ali05"_s, make<Ali05>());
    registry.add(u"ali04"_s, make<Ali04>());
    registry.add(u"tab04"_s, make<Tab04>());
    registry.add(u"tra04"_s, make<Tra04>());
}
