// The catalogue import at national scale, on SQLite and, when
// QUILLMAR_TEST_PG names a server, on PostgreSQL: a generated first-load
// file of 1,000,000 records (or the number given as the first argument)
// into an empty catalogue, then an update file of 50,000 records (the
// second argument); records per second and peak memory, the first load also
// at 100,000 records to show the memory flat; and the same final titles
// inserted by a bare multi-row INSERT (COPY on PostgreSQL) into an empty
// catalogue. The first load drops the titles' search indexes and builds
// them again at its end; with BENCH_KEEP_SEARCH_INDEX=1 it keeps them
// throughout, for comparison. BENCH_ENGINE=sqlite or postgresql runs that
// engine only. Prints figures; it is not a test and never
// fails on time.

#include "app/schema.h"
#include "db/query.h"
#include "db/transaction.h"
#include "exchange/catalogueimport.h"
#include "pricatgen.h"
#include "testinstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

#include <libpq-fe.h>

using Exchange::ImportMode;

namespace {

struct CountingSink final : Exchange::ImportSink {
    qint64 shown = 0;
    void lines(const QStringList& l) override { shown += l.size(); }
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
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double seconds = 0, cpu = 0;
    qint64 peakKb = 0, startKb = 0;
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
    const double cpu = cpuSeconds();
    const Exchange::ImportResult r = Exchange::elabora_file(db, o, sink);
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    f.cpu = cpuSeconds() - cpu;
    f.peakKb = statusKb("VmHWM:");
    if (r.outcome != Exchange::ImportResult::Outcome::Done) std::printf("  ESITO INATTESO %d\n", int(r.outcome));
    return f;
}

void print(const char* what, qint64 records, const Figures& f)
{
    std::printf("  %-36s %8lld record %7.1f s (CPU %6.1f s) %8.0f record/s  picco %5.0f MB (+%.0f MB)\n", what, records,
                f.seconds, f.cpu, double(records) / f.seconds, double(f.peakKb) / 1024,
                double(f.peakKb - f.startKb) / 1024);
    std::fflush(stdout);
}

// The bare insert: the titles of `from` into the empty catalogue of `to`,
// in chunks read from `from`; only the inserts are timed.
double bareInsert(Database& from, Database& to)
{
    constexpr int kRows = 100;
    Query all(from, QStringLiteral("SELECT * FROM articoli"));
    all.exec();
    const QSqlRecord rec = all.raw().record();
    QStringList columns;
    for (int c = 0; c < rec.count(); ++c) columns.append(rec.fieldName(c));
    double seconds = 0;
    QElapsedTimer t;
    QList<QVariantList> chunk;
    const bool copy = to.engine() == Engine::Postgres;
    PGconn* pg = nullptr;
    if (copy) {
        const QVariant h = to.connection().driver()->handle();
        pg = *static_cast<PGconn* const*>(h.data());
    }
    Transaction tx(to);
    std::optional<Query> insert;
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        t.start();
        if (copy) {
            QByteArray text;
            for (const QVariantList& row : std::as_const(chunk)) {
                for (int c = 0; c < row.size(); ++c) {
                    if (c) text += '\t';
                    const QVariant& v = row.at(c);
                    if (v.isNull()) {
                        text += "\\N";
                    } else {
                        QByteArray s = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8()
                                                                        : v.toString().toUtf8();
                        s.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
                        text += s;
                    }
                }
                text += '\n';
            }
            PQputCopyData(pg, text.constData(), int(text.size()));
        } else {
            if (chunk.size() == kRows && !insert) {
                const QString row = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
                insert.emplace(to, QStringLiteral("INSERT INTO articoli (%1) VALUES %2")
                                       .arg(columns.join(u','), QStringList(kRows, row).join(u',')));
            }
            if (chunk.size() == kRows) {
                int at = 0;
                for (const QVariantList& row : std::as_const(chunk))
                    for (const QVariant& v : row) insert->raw().bindValue(at++, v);
                insert->exec();
            } else {
                for (const QVariantList& row : std::as_const(chunk)) {
                    QVariantMap m;
                    for (int c = 0; c < columns.size(); ++c) m.insert(columns.at(c), row.at(c));
                    insertRow(to, QStringLiteral("articoli"), m);
                }
            }
        }
        seconds += double(t.nsecsElapsed()) / 1e9;
        chunk.clear();
    };
    if (copy) {
        t.start();
        PQclear(PQexec(pg, ("COPY articoli (" + columns.join(u',').toUtf8() + ") FROM STDIN").constData()));
        seconds += double(t.nsecsElapsed()) / 1e9;
    }
    while (all.next()) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c) row.append(all.value(c));
        chunk.append(row);
        if (chunk.size() == kRows) flush();
    }
    flush();
    if (copy) {
        t.start();
        PQputCopyEnd(pg, nullptr);
        PGresult* res = PQgetResult(pg);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) std::printf("  COPY non riuscito: %s\n", PQerrorMessage(pg));
        PQclear(res);
        seconds += double(t.nsecsElapsed()) / 1e9;
    }
    t.start();
    tx.commit();
    seconds += double(t.nsecsElapsed()) / 1e9;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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

    for (const QString& engine : engines) {
        qputenv("QUILLMAR_TEST_ENGINE", engine.toLatin1());
        std::printf("%s\n", qPrintable(engine));
        for (const qint64 size : sizes) {
            CatalogueShape shape;
            shape.records = size;
            const QString file = dir.filePath(QStringLiteral("primo%1.txt").arg(size));
            if (!QFile::exists(file)) writeCatalogue(file, shape);
            TestInstallation inst(schema);
            if (!inst.ok()) {
                std::printf("  %s\n", qPrintable(inst.skipReason()));
                break;
            }
            fillReferences(inst.db(), shape);
            print(keepSearch ? "primo impianto, indici di ricerca tenuti" : "primo impianto, catalogo vuoto", size,
                  timedImport(inst.db(), ImportMode::FirstLoad, file, QString(), keepSearch ? nullptr : &schema));
            const qint64 loaded = scalar(inst.db(), QStringLiteral("SELECT COUNT(*) FROM articoli")).toLongLong();
            if (size != sizes.last()) continue;

            TestInstallation bare(schema);
            const double seconds = bareInsert(inst.db(), bare.db());
            std::printf("  %-42s %8lld titoli %8.1f s %9.0f titoli/s\n",
                        engine == u"postgresql" ? "stessi titoli con COPY" : "stessi titoli con INSERT multiplo",
                        loaded, seconds, double(loaded) / seconds);

            CatalogueShape update;
            update.records = updates;
            update.firstTitle = size;   // new titles beyond the first load's
            update.known = 0.6;
            update.knownTitles = size;
            const QString updateFile = dir.filePath(QStringLiteral("aggiornamento.txt"));
            writeCatalogue(updateFile, update);
            print("aggiornamento", updates,
                  timedImport(inst.db(), ImportMode::Update, updateFile, QStringLiteral("pricat.std.20250314.0057.txt"),
                              &schema));
        }
    }
    return 0;
}
