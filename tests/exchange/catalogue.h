/*
 * Gives import tests a company database, builds small catalogue files for them and records what
 * the import reports. A test calls setUp to open the installation, then reset, seeds rows with the
 * small insert helpers, and runs update, firstLoad or importFile. All three end in
 * Exchange::elabora_file, which gets the fixture's sink. The test then checks the returned result,
 * the sink's lists and the stored rows. The sink's callbacks and the failing triggers let a test
 * step in while a run is under way.
 */
#pragma once
// One company database per test program, emptied of titles, publishers and
// the service's tables before each test; catalogue files written to a
// temporary folder and imported with a sink that keeps what it is told.

#include "app/schema.h"
#include "db/query.h"
#include "exchange/catalogueimport.h"
#include "pricatlines.h"
#include "testinstallation.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <QTest>
#include <memory>

// One sink serves every import until reset, so two imports in one test add up in its lists and
// counters.
struct CollectingSink final : Exchange::ImportSink {
    QStringList shown;    // the activity register
    QStringList logged;   // the update log
    int progressCalls = 0;
    qint64 lastDone = 0, lastTotal = 0;
    // Counted from 0: with 2, the first two calls answer false and the third true. A negative
    // value means never stop.
    qint64 stopAtCall = -1;   // stopRequested answers true from this call on
    // Mutable because stopRequested is const yet has to count its calls.
    mutable qint64 stopCalls = 0;
    std::function<void()> beforeRecord;   // runs before each record, on the run's connection
    std::function<void()> onLines;        // runs as lines come, on the run's connection

    void lines(const QStringList& l) override
    {
        shown += l;
        // Called after the append, so the callback already finds the new lines in shown.
        if (onLines) onLines();
    }
    void logLines(const QStringList& l) override { logged += l; }
    void progress(qint64 done, qint64 total) override
    {
        ++progressCalls;
        lastDone = done;
        lastTotal = total;
    }
    bool stopRequested() const override
    {
        if (beforeRecord) beforeRecord();
        // The && leaves stopCalls at 0 while stopAtCall is negative, so it counts calls only in
        // tests that ask for a stop.
        return stopAtCall >= 0 && ++stopCalls > stopAtCall;
    }
};

// A database failure on the title of `code` when it is written.
inline void failOn(Database& db, const QString& code)
{
    // A SQLite trigger answers to a single event, so insert and update each need their own. The
    // code is pasted into the SQL text because a trigger body takes no bound parameters; it must
    // hold no single quote.
    if (db.engine() == Engine::Sqlite) {
        db.execute(QStringLiteral("CREATE TRIGGER guasto_prova BEFORE INSERT ON articoli WHEN NEW.codart = '%1' "
                                  "BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END").arg(code));
        db.execute(QStringLiteral("CREATE TRIGGER guasto_prova_u BEFORE UPDATE ON articoli WHEN NEW.codart = '%1' "
                                  "BEGIN SELECT RAISE(ABORT, 'guasto di prova'); END").arg(code));
    } else {
        // PostgreSQL keeps the body in a function, which must exist before the trigger naming it.
        // Neither engine's statements replace an existing trigger, so call healed before failing
        // on another code.
        db.execute(QStringLiteral("CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "IF NEW.codart = '%1' THEN RAISE EXCEPTION 'guasto di prova'; END IF; "
                                  "RETURN NEW; END $$").arg(code));
        db.execute(QStringLiteral("CREATE TRIGGER guasto_prova BEFORE INSERT OR UPDATE ON articoli "
                                  "FOR EACH ROW EXECUTE FUNCTION guasto_prova()"));
    }
}

// IF EXISTS makes this harmless when no failure was set up.
inline void healed(Database& db)
{
    if (db.engine() == Engine::Sqlite) {
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS guasto_prova"));
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS guasto_prova_u"));
    } else {
        // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still
        // depends on.
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS guasto_prova ON articoli"));
        db.execute(QStringLiteral("DROP FUNCTION IF EXISTS guasto_prova()"));
    }
}

class CatalogueFixture {
public:
    // False means the tests should be skipped, with skipReason telling why. db, installation and
    // engine dereference what is built here, so call this before them.
    bool setUp()
    {
        schema_ = std::make_unique<Schema>(App::companySchema());
        inst_ = std::make_unique<TestInstallation>(*schema_);
        return inst_->skipReason().isEmpty();
    }
    QString skipReason() const { return inst_ ? inst_->skipReason() : QString(); }
    Database& db() { return inst_->db(); }
    TestInstallation& installation() { return *inst_; }
    const Schema& schema() const { return *schema_; }
    Engine engine() const { return inst_->engine(); }

    void reset()
    {
        for (const char* table :
             {"articoli", "editori", "editori_arianna", "produttori", "partecipanti", "aggiornamenti"})
            run(db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // A fresh sink also drops beforeRecord, onLines and stopAtCall, so set those after reset.
        // Triggers made by failOn are not removed here.
        sink = CollectingSink();
    }

    void publisher(int code, const QString& name, double sconto = 0, const QVariant& scoven = QVariant(),
                   const QString& dscdistrib = QString())
    {
        insertRow(db(), QStringLiteral("editori"),
                  {{QStringLiteral("codeditore"), code},
                   {QStringLiteral("dsceditore"), name},
                   {QStringLiteral("stato"), QStringLiteral("A")},
                   {QStringLiteral("sconto"), sconto},
                   {QStringLiteral("scoven"), scoven.isValid() ? scoven : QVariant(QMetaType::fromType<double>())},
                   {QStringLiteral("dscdistrib"), dscdistrib}});
    }
    void producer(const QString& code, const QString& name)
    {
        insertRow(db(), QStringLiteral("produttori"),
                  {{QStringLiteral("codice"), code}, {QStringLiteral("descrizione"), name}});
    }
    void participant(const QString& code, const QString& name)
    {
        insertRow(db(), QStringLiteral("partecipanti"),
                  {{QStringLiteral("codice"), code}, {QStringLiteral("descrizione"), name}});
    }
    void mapping(const QString& codAri, const QString& name, int codiceKv)
    {
        insertRow(db(), QStringLiteral("editori_arianna"),
                  {{QStringLiteral("cod_ari"), codAri}, {QStringLiteral("dsceditore"), name},
                   {QStringLiteral("codice_arianna"), codAri}, {QStringLiteral("codice_kv"), codiceKv}});
    }
    void title(const QString& code, QVariantMap values)
    {
        // The code argument wins over any codart already in values.
        values.insert(QStringLiteral("codart"), code);
        insertRow(db(), QStringLiteral("articoli"), values);
    }
    QVariant field(const QString& code, const QString& column)
    {
        // The column name is pasted into the statement, since only values can be bound; the
        // title's code is bound.
        return scalar(db(), QStringLiteral("SELECT %1 FROM articoli WHERE codart = :c").arg(column),
                      {{QStringLiteral("c"), code}});
    }
    Currency money(const QString& code, const QString& column) { return currencyFromVariant(field(code, column)); }
    qint64 count(const QString& table, const QString& where = QString(), const QVariantMap& values = {})
    {
        return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table) +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      values)
            .toLongLong();
    }

    // Writes the lines as a file, each ended by `end` (none after the last when `finalEnd` is false).
    QString file(const QList<QByteArray>& lines, const QByteArray& end = "\r\n", bool finalEnd = true)
    {
        // The counter goes up with each file and reset leaves it alone, so an earlier file is
        // never overwritten.
        const QString path = dir_.filePath(QStringLiteral("pricat%1.txt").arg(++files_));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("file di prova non scritto");
        for (qsizetype i = 0; i < lines.size(); ++i) {
            f.write(lines.at(i));
            // With three lines and finalEnd false, the ending follows the first and second only,
            // leaving the last record unterminated.
            if (finalEnd || i + 1 < lines.size()) f.write(end);
        }
        return path;
    }

    // An update file: its name as the service lists it, its header, its records.
    Exchange::ImportResult update(const QList<QByteArray>& records, Exchange::TotaliAggiornamento* totali = nullptr,
                                  const QByteArray& header = "PRICAT,57,20250314,")
    {
        QList<QByteArray> lines{header};
        lines += records;
        return importFile(Exchange::ImportMode::Update, file(lines), totali);
    }
    // A first-load file: a first line that is never applied, then the records.
    Exchange::ImportResult firstLoad(const QList<QByteArray>& records)
    {
        QList<QByteArray> lines{"PRICAT,1,20250101,"};
        lines += records;
        return importFile(Exchange::ImportMode::FirstLoad, file(lines));
    }
    Exchange::ImportResult importFile(Exchange::ImportMode mode, const QString& path,
                                      Exchange::TotaliAggiornamento* totali = nullptr, qint64 batch = 10000,
                                      bool withSchema = false)
    {
        Exchange::ImportOptions o;
        if (withSchema) o.schema = schema_.get();
        o.mode = mode;
        o.path = path;
        // The import is told this fixed name whatever the file on disk is called, such as
        // pricat1.txt.
        o.fileName = kFileName;
        o.today = kToday;
        o.batch = batch;
        return Exchange::elabora_file(db(), o, sink, totali);
    }

    // The :: is needed: inside the class the plain name finds this one-argument member and hides
    // the free function.
    void failOn(const QString& code) { ::failOn(db(), code); }
    void healed() { ::healed(db()); }

    static inline const QString kFileName = QStringLiteral("pricat.std.20250314.0057.txt");
    static inline const QDate kToday{2025, 3, 20};
    CollectingSink sink;

private:
    // Declared before inst_, so it is destroyed after the installation that was built from it.
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    QTemporaryDir dir_;
    int files_ = 0;
};
