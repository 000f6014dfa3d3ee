#pragma once
// What every database benchmark shares: a fresh company installation on each
// engine in turn (SQLite, then PostgreSQL when QUILLMAR_TEST_PG names a
// server), an engine that cannot start here said and passed over, and
// milliseconds read from a timer.

#include "app/schema.h"
#include "testinstallation.h"

#include <QElapsedTimer>
#include <cstdio>

inline double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs body(installation, engine name) once per engine; `label` names the
// benchmark in the line that says an engine was passed over.
template <class Body>
void forEachEngine(const char* label, Body&& body, const Schema& schema = companySchema())
{
    for (const char* engine : {"sqlite", "postgresql"}) {
        qputenv("QUILLMAR_TEST_ENGINE", engine);
        TestInstallation inst(schema);
        if (!inst.skipReason().isEmpty()) {
            std::printf("%s %-10s saltato: %s\n", label, engine, qPrintable(inst.skipReason()));
            continue;
        }
        body(inst, engine);
    }
}

// Window benchmarks draw nowhere unless a platform is asked for.
inline void offscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}
