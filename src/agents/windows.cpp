/*
 * Enters the agent windows in the registry under the names that callers pass to open(), each tied
 * to a factory that builds the window with its session and registry.
 */
#include "agents/windows.h"

#include "agents/age03.h"
#include "agents/ute02.h"
#include "agents/ute03.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

namespace {

template <class W>
WindowRegistry::Factory make()
{
    return [](Session& s, WindowRegistry& r) { return new W(s, r); };
}

} // namespace

void registerAgentWindows(WindowRegistry& registry)
{
    registry.add(u"ute02"_s, make<Ute02>());
    registry.add(u"ute02a"_s, make<Ute02a>());
    registry.add(u"Ute03"_s, make<Ute03>());
    registry.add(u"Ute04"_s, make<Ute04>());
    registry.add(u"age03"_s, make<Age03>());
    registry.add(u"age01"_s, make<Age01>());
}
