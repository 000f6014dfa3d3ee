/*
 * Pairs window names with factories in the registry, so that other code can open a window by its
 * name without knowing its class. Each factory receives the session and the registry as arguments
 * and captures nothing, so this function needs neither a session nor a database. Several names
 * share one class and differ only in the arguments fixed here.
 */
#include "accounting/windows.h"

#include "accounting/calend.h"
#include "accounting/chartedit.h"
#include "accounting/chartlists.h"
#include "accounting/journalprintwindows.h"
#include "accounting/lookups.h"
#include "accounting/pco03.h"
#include "accounting/pco04.h"
#include "accounting/pco05.h"
#include "accounting/pco06.h"
#include "accounting/sca06.h"
#include "accounting/sca07.h"
#include "accounting/sca09.h"
#include "accounting/trxdat.h"
#include "accounting/zucc01.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;
using Accounting::Chart::Level;

void registerAccountingWindows(WindowRegistry& registry)
{
    registry.add(u"pco01"_s, [](Session& s, WindowRegistry& r) { return new Pco01(s, r); });
    // One editor class serves accounts and groups, told apart by the level; sub-accounts have
    // their own window, Pco01.
    registry.add(u"pco01c"_s, [](Session& s, WindowRegistry& r) { return new ChartNodeEditor(s, r, Level::Account); });
    registry.add(u"pco01g"_s, [](Session& s, WindowRegistry& r) { return new ChartNodeEditor(s, r, Level::Group); });
    // The list class covers all three levels of the chart, one name for each.
    registry.add(u"pco02"_s, [](Session& s, WindowRegistry& r) { return new ChartList(s, r, Level::SubAccount); });
    registry.add(u"pco02c"_s, [](Session& s, WindowRegistry& r) { return new ChartList(s, r, Level::Account); });
    registry.add(u"pco02g"_s, [](Session& s, WindowRegistry& r) { return new ChartList(s, r, Level::Group); });
    registry.add(u"pco03"_s, [](Session& s, WindowRegistry& r) { return new Pco03(s, r); });
    registry.add(u"pco04"_s, [](Session& s, WindowRegistry& r) { return new Pco04(s, r); });
    registry.add(u"pco05"_s, [](Session& s, WindowRegistry& r) { return new Pco05(s, r); });
    registry.add(u"pco06"_s, [](Session& s, WindowRegistry& r) { return new Pco06(s, r); });
    registry.add(u"pco07a"_s, [](Session& s, WindowRegistry& r) { return new Pco07a(s, r); });
    // A ready factory function is passed here in place of a lambda.
    registry.add(u"pco08"_s, makePco08);
    registry.add(u"prt08"_s, [](Session& s, WindowRegistry& r) { return new Prt08(s, r); });
    registry.add(u"prt09"_s, [](Session& s, WindowRegistry& r) { return new Prt09(s, r); });
    registry.add(u"prt09a"_s, [](Session& s, WindowRegistry& r) { return new Prt09a(s, r); });
    registry.add(u"sca06"_s, [](Session& s, WindowRegistry& r) { return new Sca06(s, r); });
    // Calend is given its window name and title because it serves two agendas; the last argument
    // tells suppliers (F) from customers (C). The name inside the factory repeats the key, so
    // change both together.
    registry.add(u"calend"_s, [](Session& s, WindowRegistry& r) {
        return new Calend(s, r, u"calend"_s, u"Agenda Scadenza Fornitori"_s, u"F"_s);
    });
    registry.add(u"calendf"_s, [](Session& s, WindowRegistry& r) { return new CalendGiorno(s, r); });
    registry.add(u"calendc"_s, [](Session& s, WindowRegistry& r) {
        return new Calend(s, r, u"calendc"_s, u"Agenda Scadenza Clienti"_s, u"C"_s);
    });
    registry.add(u"sca07"_s, [](Session& s, WindowRegistry& r) { return new Sca07(s, r); });
    registry.add(u"sca09"_s, [](Session& s, WindowRegistry& r) { return new Sca09(s, r); });
    // The capital letter matches the name that the Zucc01 constructor hands to FormWindow.
    registry.add(u"Zucc01"_s, [](Session& s, WindowRegistry& r) { return new Zucc01(s, r); });
    registry.add(u"trxdat"_s, [](Session& s, WindowRegistry& r) { return new Trxdat(s, r); });
}
