// The catalogue import at national scale, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: a generated first-load
// file of 1,000,000 records (or the number given as the first argument)
// into an empty catalogue, then an update file of 50,000 records (the
// second argument); records per second and peak memory, the first load also
// at 100,000 records to show the memory flat. Beside the first load, its
// anchor: the same titles it loaded, written to a CSV file, put by the
// engine's own bulk loader into an empty catalogue of the same indexed
// schema: `sqlite3 .import` on SQLite (a prepared insert of each row in one
// transaction when the sqlite3 program is missing), COPY on PostgreSQL; with
// the search indexes dropped and built again at the end as the first load
// does, and at the first size once more with every index in place; on
// SQLite also with every index but the key dropped and built again (as the
// first load does there). The ratio is taken against the fastest of them,
// at each size, over BENCH_RUNS runs (3) with min / median / max; on SQLite
// also the ratio of processor times (the sqlite3 program's and this one's),
// which a busy machine moves less than the clock. Each run also says what
// it wrote and how often it waited (a sync, a read from the disk). The
// first load drops the titles' search indexes and builds them again at its
// end; with BENCH_KEEP_SEARCH_INDEX=1 it keeps them throughout, for
// comparison. BENCH_ENGINE=sqlite or postgresql runs that engine only.
// Prints figures; it is not a test and never fails on time.

#include "app/schema.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/upgrade.h"
#include "exchange/catalogueimport.h"
#include "pricatgen.h"
#include "testinstallation.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

#include <libpq-fe.h>

using Exchange::ImportMode;

namespace {

double cpuSeconds(int who = RUSAGE_SELF);

struct CountingSink final : Exchange::ImportSink {
    qint64 shown = 0;
    QElapsedTimer since;
    double rebuildFrom = -1;   // seconds into the run when the search indexes' rebuild began
    double rebuildCpu = 0;     // and the processor time then
    void lines(const QStringList& l) override
    {
        shown += l.size();
        for (const QString& line : l)
            if (line.startsWith(QStringLiteral("Ricostruzione degli indici"))) {
                rebuildFrom = double(since.nsecsElapsed()) / 1e9;
                rebuildCpu = cpuSeconds();
            }
    }
};

qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts a new measure of the peak resident memory.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void fillReferences(Database& db, const CatalogueShape& s)
{
    Transaction tx(db);
    Query p(db, QStringLiteral("INSERT INTO produttori (codice, descrizione) VALUES (:c, :d)"));
    for (int n = 0; n < s.publisherCodes; ++n)
        if (n % 5 != 0)   // a fifth of the codes unknown to the producers
            p.bind(QStringLiteral("c"), QString::fromLatin1(serviceCode(n)))
                .bind(QStringLiteral("d"), QStringLiteral("EDITORE %1").arg(n))
                .exec();
    Query q(db, QStringLiteral("INSERT INTO partecipanti (codice, descrizione) VALUES (:c, :d)"));
    for (int n = 0; n < s.participants; ++n)
        q.bind(QStringLiteral("c"), QString::fromLatin1(participantCode(n)))
            .bind(QStringLiteral("d"), QStringLiteral("PARTECIPANTE %1").arg(n))
            .exec();
    tx.commit();
}

// Processor time of the process so far, in seconds: on a busy machine it
// says more than the clock.
double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// This process's and its finished children's.
double allCpuSeconds()
{
    return cpuSeconds() + cpuSeconds(RUSAGE_CHILDREN);
}

// What a run asked of the disk beyond the processor: the megabytes it wrote
// (as the kernel counts them for this process and its finished children)
// and how often it waited (voluntary switches: a sync, a read from the disk).
struct Io {
    double writtenMb = 0;
    long waits = 0;
};

Io ioSoFar()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return Io{double(self.ru_oublock + children.ru_oublock) * 512 / 1048576, self.ru_nvcsw + children.ru_nvcsw};
}

Io ioSince(const Io& from)
{
    const Io now = ioSoFar();
    return Io{now.writtenMb - from.writtenMb, now.waits - from.waits};
}

struct Figures {
    double seconds = 0, cpu = 0;
    double rebuild = 0, rebuildCpu = 0;   // of which the indexes built again
    qint64 peakKb = 0, startKb = 0;
    Io io;
};

Figures timedImport(Database& db, ImportMode mode, const QString& path, const QString& name, const Schema* schema)
{
    CountingSink sink;
    Exchange::ImportOptions o;
    o.mode = mode;
    o.path = path;
    o.fileName = name;
    o.today = QDate(2025, 3, 20);
    o.schema = schema;
    Figures f;
    resetPeak();
    f.startKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    sink.since.start();
    const double cpu = cpuSeconds();
    const Io io = ioSoFar();
    const Exchange::ImportResult r = Exchange::elabora_file(db, o, sink);
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    f.io = ioSince(io);
    if (sink.rebuildFrom >= 0) {
        f.rebuild = f.seconds - sink.rebuildFrom;
        f.rebuildCpu = cpuSeconds() - sink.rebuildCpu;
    }
    f.cpu = cpuSeconds() - cpu;
    f.peakKb = statusKb("VmHWM:");
    if (r.outcome != Exchange::ImportResult::Outcome::Done) std::printf("  ESITO INATTESO %d\n", int(r.outcome));
    return f;
}

void print(const char* what, qint64 records, const Figures& f)
{
    std::printf("  %-36s %8lld record %7.1f s (CPU %6.1f s, indici %5.1f s, CPU %5.1f s) %8.0f record/s  picco %5.0f MB (+%.0f MB)"
                "  scritti %6.0f MB, attese %ld\n",
                what, records, f.seconds, f.cpu, f.rebuild, f.rebuildCpu, double(records) / f.seconds, double(f.peakKb) / 1024,
                double(f.peakKb - f.startKb) / 1024, f.io.writtenMb, f.io.waits);
    std::fflush(stdout);
}

// The titles of `from` as CSV rows (no header; an empty field for Null), in
// the table's column order; returns the columns.
QStringList writeCsv(Database& from, const QString& path)
{
    Query all(from, QStringLiteral("SELECT * FROM articoli"));
    all.exec();
    const QSqlRecord rec = all.raw().record();
    QStringList columns;
    for (int c = 0; c < rec.count(); ++c) columns.append(rec.fieldName(c));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return columns;
    QByteArray out;
    while (all.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            const QVariant v = all.value(c);
            if (v.isNull()) continue;
            QByteArray t = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8();
            out += '"' + t.replace('"', "\"\"") + '"';
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    return columns;
}

// What the bulk loader finds in place.
enum class Indexes {
    Kept,           // every index
    SearchRebuilt,  // the search indexes dropped first and built again after
    AllRebuilt,     // SQLite: the plain indexes too (the key stays)
};

// The CSV rows into the empty catalogue of `to` by the engine's bulk loader,
// timed, the indexes dropped and built again inside the time.
double bulkLoad(TestInstallation& to, const Schema& schema, const QString& csv, const QStringList& columns,
                Indexes indexes, double* rebuilt = nullptr, double* cpu = nullptr, Io* io = nullptr)
{
    Database& db = to.db();
    const bool rebuild = indexes != Indexes::Kept;
    QElapsedTimer t;
    t.start();
    const double cpuFrom = allCpuSeconds();
    const Io ioFrom = ioSoFar();
    if (rebuild) dropEngineIndexes(db, schema, QStringLiteral("articoli"));
    QStringList plain;   // their statements, to build them again
    if (indexes == Indexes::AllRebuilt && db.engine() == Engine::Sqlite) {
        QStringList names;
        {
            Query q(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                       "AND tbl_name = 'articoli' AND sql IS NOT NULL"));
            q.exec();
            while (q.next()) {
                names.append(q.value(0).toString());
                plain.append(q.value(1).toString());
            }
        }
        for (const QString& name : names) db.execute(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    }
    if (db.engine() == Engine::Postgres) {
        const QVariant h = db.connection().driver()->handle();
        PGconn* pg = *static_cast<PGconn* const*>(h.data());
        PQclear(PQexec(pg, ("COPY articoli (" + columns.join(u',').toUtf8() + ") FROM STDIN WITH (FORMAT csv)").constData()));
        QFile f(csv);
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd()) {
                const QByteArray chunk = f.read(1 << 20);
                PQputCopyData(pg, chunk.constData(), int(chunk.size()));
            }
        PQputCopyEnd(pg, nullptr);
        PGresult* res = PQgetResult(pg);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) std::printf("  COPY non riuscito: %s\n", PQerrorMessage(pg));
        PQclear(res);
    } else if (const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3")); !cli.isEmpty()) {
        QProcess p;
        p.start(cli, {to.address()});
        p.write(".mode csv\n.import '" + csv.toUtf8() + "' articoli\n");
        p.closeWriteChannel();
        p.waitForFinished(-1);
        const QByteArray err = p.readAllStandardError();
        if (p.exitCode() != 0 || !err.isEmpty()) std::printf("  sqlite3 .import: %s\n", err.left(300).constData());
    } else {
        // No sqlite3 program: a bare prepared insert of each row, in one transaction.
        QFile f(csv);
        f.open(QIODevice::ReadOnly);
        Transaction tx(db);
        Query insert(db, QStringLiteral("INSERT INTO articoli (%1) VALUES (%2)")
                             .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().chopped(1);
            int c = 0;
            for (qsizetype at = 0; at <= line.size() && c < columns.size(); ++c) {
                if (at < line.size() && line[at] == '"') {
                    QByteArray v;
                    qsizetype i = at + 1;
                    for (; i < line.size(); ++i) {
                        if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') v += line[++i];
                        else if (line[i] == '"') break;
                        else v += line[i];
                    }
                    insert.raw().bindValue(c, QString::fromUtf8(v));
                    at = i + 2;
                } else {
                    insert.raw().bindValue(c, QVariant());
                    at += 1;
                }
            }
            insert.exec();
        }
        tx.commit();
    }
    const double loaded = double(t.nsecsElapsed()) / 1e9;
    for (const QString& sql : std::as_const(plain)) db.execute(sql);
    if (rebuild) buildEngineIndexes(db, schema, QStringLiteral("articoli"));
    if (rebuilt) *rebuilt = double(t.nsecsElapsed()) / 1e9 - loaded;
    if (cpu) *cpu = allCpuSeconds() - cpuFrom;
    if (io) *io = ioSince(ioFrom);
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    filesOnDisk();
    const qint64 records = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const qint64 updates = argc > 2 ? QByteArray(argv[2]).toLongLong() : 50000;
    const bool keepSearch = qEnvironmentVariableIntValue("BENCH_KEEP_SEARCH_INDEX") == 1;
    const Schema schema = App::companySchema();
    QTemporaryDir dir;

    QList<qint64> sizes{std::min<qint64>(100000, records)};
    if (records > 100000) sizes.append(records);
    QStringList engines{QStringLiteral("sqlite")};
    if (!qEnvironmentVariable("QUILLMAR_TEST_PG").isEmpty()) engines.append(QStringLiteral("postgresql"));
    // BENCH_ENGINE=sqlite or postgresql: that engine only.
    if (qEnvironmentVariableIsSet("BENCH_ENGINE")) engines = QStringList{qEnvironmentVariable("BENCH_ENGINE")};

    // BENCH_RUNS: the runs at each size (3 by default), each a first load and
    // its two anchors on fresh installations.
    const int runs = std::max(1, qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3);
    for (const QString& engine : engines) {
        qputenv("QUILLMAR_TEST_ENGINE", engine.toLatin1());
        std::printf("%s\n", qPrintable(engine));
        const char* loader = engine == u"postgresql" ? "COPY" : "sqlite3 .import";
        for (const qint64 size : sizes) {
            CatalogueShape shape;
            shape.records = size;
            const QString file = dir.filePath(QStringLiteral("primo%1.txt").arg(size));
            if (!QFile::exists(file)) writeCatalogue(file, shape);
            QList<double> loads, growth, anchors, ratios, cpuRatios;
            std::optional<TestInstallation> inst;   // the last run's, for the update
            for (int run = 0; run < runs; ++run) {
                inst.reset();
                inst.emplace(schema);
                if (!inst->ok()) {
                    std::printf("  %s\n", qPrintable(inst->skipReason()));
                    break;
                }
                fillReferences(inst->db(), shape);
                const Figures first =
                    timedImport(inst->db(), ImportMode::FirstLoad, file, QString(), keepSearch ? nullptr : &schema);
                print(keepSearch ? "primo impianto, indici di ricerca tenuti" : "primo impianto, catalogo vuoto", size,
                      first);
                // The anchor: the same titles by the engine's bulk loader.
                const QString csv = dir.filePath(QStringLiteral("titoli.csv"));
                const QStringList columns = writeCsv(inst->db(), csv);
                double best = 0, bestCpu = 0, allRebuilt = 0;
                // With every index in place the loader is some two and a half
                // times slower (the full-text triggers): shown at the first
                // size. On SQLite also the loader with every index but the key
                // built after the rows, as the first load builds them (at
                // 1,000,000 titles the fastest by far), its ratio also shown apart.
                for (const Indexes indexes : {Indexes::Kept, Indexes::SearchRebuilt, Indexes::AllRebuilt}) {
                    if (indexes == Indexes::Kept && (run > 0 || size != sizes.first())) continue;
                    if (indexes == Indexes::AllRebuilt && engine != u"sqlite") continue;
                    TestInstallation bare(schema);
                    double rebuilt = 0, cpu = 0;
                    Io io;
                    const double seconds = bulkLoad(bare, schema, csv, columns, indexes, &rebuilt, &cpu, &io);
                    const qint64 rows = scalar(bare.db(), QStringLiteral("SELECT COUNT(*) FROM articoli")).toLongLong();
                    std::printf("  stessi titoli con %s, %-28s %8lld titoli %8.1f s (indici %5.1f s) %9.0f titoli/s"
                                "  scritti %6.0f MB, attese %ld\n",
                                loader,
                                indexes == Indexes::Kept            ? "ogni indice al suo posto"
                                : indexes == Indexes::SearchRebuilt ? "indici di ricerca ricostruiti"
                                                                    : "ogni indice ricostruito",
                                rows, seconds, rebuilt, double(rows) / seconds, io.writtenMb, io.waits);
                    if (indexes == Indexes::AllRebuilt) allRebuilt = seconds;
                    if (best == 0 || seconds < best) {
                        best = seconds;
                        bestCpu = cpu;
                    }
                }
                QFile::remove(csv);
                // The server's processor time is not this program's to read.
                const bool cpuShown = engine == u"sqlite";
                std::printf("  primo impianto / %s: %.2fx", loader, first.seconds / best);
                if (cpuShown) std::printf(" (CPU %.1f / %.1f s: %.2fx)", first.cpu, bestCpu, first.cpu / bestCpu);
                if (allRebuilt > 0) std::printf("; al caricatore con ogni indice ricostruito: %.2fx", first.seconds / allRebuilt);
                std::printf("\n");
                if (cpuShown) cpuRatios.append(first.cpu / bestCpu);
                std::fflush(stdout);
                loads.append(first.seconds);
                growth.append(double(first.peakKb - first.startKb) / 1024);
                anchors.append(best);
                ratios.append(first.seconds / best);
            }
            if (loads.isEmpty()) break;
            std::printf("  %lld record, %d esecuzioni (min / mediana / max): primo impianto %s s, %s %s s, "
                        "rapporto %s, memoria +%s MB\n",
                        size, int(loads.size()), qPrintable(shown(spreadOf(loads), 1)), loader,
                        qPrintable(shown(spreadOf(anchors), 1)), qPrintable(shown(spreadOf(ratios))),
                        qPrintable(shown(spreadOf(growth), 0)));
            if (!cpuRatios.isEmpty())
                std::printf("  rapporto dei tempi di CPU (min / mediana / max): %s\n", qPrintable(shown(spreadOf(cpuRatios))));
            std::fflush(stdout);
            if (size != sizes.last()) continue;

            CatalogueShape update;
            update.records = updates;
            update.firstTitle = size;   // new titles beyond the first load's
            update.known = 0.6;
            update.knownTitles = size;
            const QString updateFile = dir.filePath(QStringLiteral("aggiornamento.txt"));
            writeCatalogue(updateFile, update);
            print("aggiornamento", updates,
                  timedImport(inst->db(), ImportMode::Update, updateFile, QStringLiteral("pricat.std.20250314.0057.txt"),
                              &schema));
        }
    }
    return 0;
}
