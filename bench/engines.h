#pragma once
// What every database benchmark shares: a fresh company installation on each
// engine in turn (SQLite, then PostgreSQL when QUILLMAR_TEST_PG names a
// server), an engine that cannot start here said and passed over, the
// database files on a disk file system as a shop has them, milliseconds read
// from a timer and the spread of several runs.

#include "app/schema.h"
#include "db/query.h"
#include "db/transaction.h"
#include "testinstallation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/vfs.h>

inline double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The spread of a figure over several runs.
struct Spread {
    double min = 0, median = 0, max = 0;
    int runs = 0;
};
inline Spread spreadOf(QList<double> v)
{
    Spread s;
    if (v.isEmpty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.first();
    s.max = v.last();
    s.median = v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
    s.runs = int(v.size());
    return s;
}
// "min / median / max" with `decimals`.
inline QString shown(const Spread& s, int decimals = 2)
{
    return QStringLiteral("%1 / %2 / %3").arg(s.min, 0, 'f', decimals).arg(s.median, 0, 'f', decimals).arg(s.max, 0, 'f', decimals);
}
// The ratio of two medians.
inline double ratio(const Spread& ours, const Spread& anchor)
{
    return anchor.median > 0 ? ours.median / anchor.median : 0.0;
}

// A file system held in memory (tmpfs, ramfs): its writes never reach a disk.
inline bool inMemory(const QString& folder)
{
    struct statfs fs {};
    if (statfs(QFile::encodeName(folder).constData(), &fs) != 0) return false;
    return fs.f_type == 0x01021994 /* tmpfs */ || fs.f_type == 0x858458f6 /* ramfs */;
}

// The benchmark's files (SQLite databases, written files) go to a folder on
// a disk file system: BENCH_DIR when set, else the temporary folder unless it
// is held in memory, else /var/tmp, else the current folder. Said once.
inline void filesOnDisk()
{
    static bool done = false;
    if (done) return;
    done = true;
    QString folder = qEnvironmentVariable("BENCH_DIR");
    if (folder.isEmpty()) {
        for (const QString& f : {QDir::tempPath(), QStringLiteral("/var/tmp"), QDir::currentPath()})
            if (QFileInfo(f).isDir() && QFileInfo(f).isWritable() && !inMemory(f)) {
                folder = f;
                break;
            }
    }
    if (folder.isEmpty()) folder = QDir::currentPath();
    qputenv("TMPDIR", QFile::encodeName(folder));
    std::printf("file e database SQLite in %s%s\n", qPrintable(folder),
                inMemory(folder) ? " (ATTENZIONE: in memoria, non su disco)" : " (su disco)");
}

// Where the PostgreSQL server keeps its data and how it syncs, said once.
inline void describeServer(Database& db)
{
    static bool done = false;
    if (done || db.engine() != Engine::Postgres) return;
    done = true;
    const auto setting = [&db](const char* name) {
        try {
            return scalar(db, QStringLiteral("SELECT current_setting('%1')").arg(QLatin1String(name))).toString();
        } catch (const DbError&) {
            return QStringLiteral("?");
        }
    };
    const QString data = setting("data_directory");
    std::printf("server PostgreSQL: dati in %s%s, fsync %s, synchronous_commit %s\n", qPrintable(data),
                QFileInfo(data).isDir() ? (inMemory(data) ? " (in memoria)" : " (su disco)") : "",
                qPrintable(setting("fsync")), qPrintable(setting("synchronous_commit")));
}

// Runs body(installation, engine name) once per engine; `label` names the
// benchmark in the line that says an engine was passed over.
template <class Body>
void forEachEngine(const char* label, Body&& body, const Schema& schema = App::companySchema())
{
    filesOnDisk();
    for (const char* engine : {"sqlite", "postgresql"}) {
        // BENCH_ENGINE=sqlite or postgresql: that engine only.
        if (qEnvironmentVariableIsSet("BENCH_ENGINE") && qEnvironmentVariable("BENCH_ENGINE") != QLatin1String(engine))
            continue;
        qputenv("QUILLMAR_TEST_ENGINE", engine);
        TestInstallation inst(schema);
        if (!inst.skipReason().isEmpty()) {
            std::printf("%s %-10s saltato: %s\n", label, engine, qPrintable(inst.skipReason()));
            continue;
        }
        describeServer(inst.db());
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
