#pragma once
// The import of a catalogue file (`elabora_file`): an update file of the
// catalogue service, or the first load of a whole catalogue from a file on
// disk. One reader and one set of writes serve both; they differ in which
// lines they take and what they report. No widgets here: the run reports
// through an ImportSink and returns its outcome, the window shows both.
//
// The file is read twice, through a fixed buffer: a count of its title
// records, then the records applied in batches, so memory does not grow
// with the file. The format has no trailer: an update file whose last line
// has no line end and is not a whole record was cut short, and is refused
// before anything is written. An update file is applied in one transaction with its
// register row, which the caller may also write into before it commits; a
// first load commits every batch of records, and a stop (a database error,
// the window closing) keeps nothing of the batch in progress and tells
// where the run can go on.
//
// Every line reported about a record ends with " (riga " + its line number + ")".

#include "exchange/titlewrites.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Schema;

namespace Exchange::ImportMessages {
inline const QString kArchivioInesistente = QStringLiteral("ARCHIVIO INESISTENTE");
// %1: the path.
inline const QString kArchivioVuoto =
    QStringLiteral("ATTENZIONE !!! L'archivio %1 non contiene righe da elaborare ...");
// %1: the path, %2: the system's reason.
inline const QString kArchivioIlleggibile = QStringLiteral("ATTENZIONE !!! Impossibile leggere l'archivio %1: %2");
// %1: the file's name, %2: the line.
inline const QString kArchivioIncompleto =
    QStringLiteral("ATTENZIONE !!! L'archivio %1 è incompleto: la riga %2 è interrotta. Nessun titolo modificato ...");
} // namespace Exchange::ImportMessages

namespace Exchange {

// The tally of one file (update import).
struct RiepilogoFile {
    qint64 nuovi = 0;
    qint64 aggiornati = 0;
    qint64 cancellati = 0;   // the import deletes no title
    qint64 scartati = 0;
    qint64 senzaEditore = 0;
    qint64 senzaDistributore = 0;
};

// The totals of the files an update window applied since it opened.
struct TotaliAggiornamento {
    qint64 nuovi = 0;
    qint64 aggiornati = 0;
    qint64 cancellati = 0;
    qint64 scartati = 0;
};

// Where a run reports, on the thread it runs on.
class ImportSink {
public:
    virtual ~ImportSink() = default;
    // Lines for the activity register, in order, a batch at a time.
    virtual void lines(const QStringList& lines) = 0;
    // Lines for the update log (update import only).
    virtual void logLines(const QStringList& lines) { Q_UNUSED(lines); }
    // Bytes of the file handled so far, of `total`: at the start of the pass
    // that applies the records, then at most four times a second.
    virtual void progress(qint64 done, qint64 total) { Q_UNUSED(done); Q_UNUSED(total); }
    // Asked before each record: true stops the run there.
    virtual bool stopRequested() const { return false; }
};

// Where a first load that stopped can go on: after `line`, the last line
// of the last batch committed, at byte `offset` of the file as it was then.
struct ImportResume {
    QString path;
    qint64 line = 0;
    qint64 offset = 0;
    qint64 size = 0;
    QDateTime modified;
    // The counts of the batches committed.
    qint64 senzaEditore = 0, senzaDistributore = 0;
};

struct ImportOptions {
    ImportMode mode = ImportMode::Update;
    // The file on disk; for the first load, the path as the user typed it.
    QString path;
    // Update import: the file's name as the service lists it (register and log).
    QString fileName;
    QDate today;
    // First load: goes on after a stop instead of from the start.
    std::optional<ImportResume> resume;
    // Update import: the caller's own writes, in the file's transaction.
    std::function<void(Database&)> beforeCommit;
    // First load: records per committed batch.
    qint64 batch = 10000;
    // The company database as declared: a first load into an empty
    // catalogue drops the titles' search indexes and builds them again at
    // its end (when it stops too). Without it they are kept throughout.
    const Schema* schema = nullptr;
};

struct ImportResult {
    enum class Outcome {
        Done,
        Missing,      // no path, or no file at the path
        Empty,        // nothing to apply
        Unreadable,   // the file cannot be read
        Cut,          // an update file cut short: its last record is not whole
        Stopped,      // the window asked to stop
        Failed,       // the database refused a record, or the file failed to read
    };
    Outcome outcome = Outcome::Done;
    // For a message box: Missing, Empty, Unreadable, Cut.
    QString message;
    // What the database said of a failure, for the daily log: never shown.
    QString detail;
    RiepilogoFile riepilogo;
    // The number of the last header read (update import).
    std::optional<QString> numeroTestata;
    // A first load stopped after a committed batch.
    std::optional<ImportResume> resume;
};

// Whether `resume` still fits the file at its path (same size and time).
bool resumeFits(const ImportResume& resume);

// Runs the import. `totali` (update import) is raised by the file's tally
// once the file is committed. Throws only what the caller's `beforeCommit`
// throws; every other failure is an outcome.
ImportResult elabora_file(Database& db, const ImportOptions& options, ImportSink& sink,
                          TotaliAggiornamento* totali = nullptr);

} // namespace Exchange
