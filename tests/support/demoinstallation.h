#pragma once
// The demo company as a test starts from: filled once per test program, on a
// template, and copied for each test function (a copy costs a fraction of a
// fill). The test links quillmar_applogic.

#include "app/schema.h"
#include "app/setup.h"
#include "testinstallation.h"

#include <QDate>
#include <memory>

// The demo of `year`, dated as if made on `today`, its password "demo".
inline TestInstallation::Filling demoFilling(QDate today, int year = 2026)
{
    return {QStringLiteral("demo %1 %2").arg(year).arg(today.toString(Qt::ISODate)),
            [today, year](Database& db, const Paths& paths) { App::fillDemoCompany(db, paths, QStringLiteral("demo"), year, today); },
            [](Database& db, const Paths& paths) { App::placeDemoCompany(db, paths); }};
}

inline std::unique_ptr<TestInstallation> demoInstallation(QDate today, int year = 2026)
{
    return std::make_unique<TestInstallation>(App::companySchema(), demoFilling(today, year));
}
