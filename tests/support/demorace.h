#pragma once
// An area's race test on the demo company (the installation set-up's own
// demonstration rows), each pair in a company of its own copied from it:
// what every tst_races does in initTestCase. Header only: the test links
// the app's logic.

#include "app/schema.h"
#include "app/setup.h"
#include "racetest.h"

#include <QDate>

inline const QDate kRaceDay(2026, 6, 15);

inline void startOnDemo(RaceRun& race, const Race::Table& table)
{
    race.schema(App::companySchema);
    race.start(
        table, [](Database& db, const Paths& paths) { App::fillDemoCompany(db, paths, QStringLiteral("demo"), 2026, kRaceDay); },
        QStringLiteral("9788804668237"),
        {QStringLiteral("utenti"), QStringLiteral("numeri"), QStringLiteral("pregistri"), QStringLiteral("pconti")});
    qInfo("%d writes, %d pairs run, %d pairs on disjoint rows left out", int(table.writes().size()), int(table.pairs().size()),
          table.disjoint());
}
