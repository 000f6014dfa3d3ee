#pragma once
// What every database benchmark shares: a fresh company installation on each
// engine in turn (SQLite, then PostgreSQL when QUILLMAR_TEST_PG names a
// server), an engine that cannot start here said and passed over, and
// milliseconds read from a timer.

#include "app/schema.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testinstallation.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>

inline double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs body(installation, engine name) once per engine; `label` names the
// benchmark in the line that says an engine was passed over.
template <class Body>
void forEachEngine(const char* label, Body&& body, const Schema& schema = App::companySchema())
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

// Rows made by row(0) to row(count - 1), many to a statement, in one
// transaction: how a benchmark fills its tables.
inline void insertMany(Database& db, const QString& table, const QStringList& columns, int count,
                       const std::function<QVariantList(int)>& row)
{
    const int batch = db.engine() == Engine::Postgres ? 2000 : 100;
    QStringList rows;
    for (int r = 0; r < batch; ++r) rows.append(u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')');
    Transaction tx(db);
    Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(u','), rows.join(u',')));
    for (int first = 0; first < count; first += batch) {
        for (int r = 0; r < batch; ++r) {
            const QVariantList values = row(first + r);
            for (int c = 0; c < values.size(); ++c) insert.raw().bindValue(r * int(columns.size()) + c, values.at(c));
        }
        insert.exec();
    }
    tx.commit();
}
