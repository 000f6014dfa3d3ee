#pragma once
// The runs of the archive maintenance panels (`lis03a`, and the older
// `lis03`), as logic.
//
// A run is a table row (`MaintenanceRun`): its button, caption and frame,
// what the panel shows before, during and after it, and a body. The body
// works through a `RunContext` (the company database, the installation's
// folders, the company settings, today, and callbacks that show progress)
// and fills a `RunReport`. `runMaintenance` runs the body inside one
// `Transaction`: a refusal (`RunRefused`, thrown before any write) or a
// database failure rolls everything back; work that must follow the commit
// (a second database's part) is queued in `RunContext::afterCommit`.
//
// Adding a run: write its body (a function taking RunContext& and
// RunReport&) in a file of its own and add one row to the panel's table in
// maintenanceruns.cpp (`lis03a`) or lis03runs.cpp (`lis03`). The window
// needs no change.

#include "core/currency.h"
#include "core/paths.h"
#include "core/refusal.h"
#include "session/settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

class Database;
class Schema;

namespace Titles::Maintenance {

// The bar's range on the panel `lis03a`.
constexpr qint64 kBarMaximum = 22000;

inline const QString kInCorso = QStringLiteral("Elaborazione in corso. Attendere ..... ");
inline const QString kTerminata = QStringLiteral("Elaborazione terminata ...");

// A line of an input file, or a row, that the run passed over, and why.
struct PassedOver {
    qint64 line = 0;   // line of the file (from 1) or row read (from 1)
    QString code;      // the code or name the line carried, when any
    QString reason;
};

// What a run did.
struct RunReport {
    qint64 read = 0;
    qint64 changed = 0;
    qint64 added = 0;
    qint64 deleted = 0;
    QList<PassedOver> passedOver;
    // The run found nothing to do and its button stays for another try.
    bool buttonStays = false;

    void pass(qint64 line, const QString& code, const QString& reason) { passedOver.append({line, code, reason}); }
    // "Letti 3, modificati 2, aggiunti 0, cancellati 0, scartati 1".
    QString summary() const;
    // One line per row passed over: "Riga 4 (L'ERMA): titolo non trovato".
    QStringList passedOverLines() const;
};

// Thrown by a body before it writes anything: the run does not take place
// and the panel shows the message.
class RunRefused : public std::runtime_error {
public:
    explicit RunRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The progress of a run: a position and a step, four-decimal amounts. The
// step is a fixed total divided by the rows to handle; each row adds it and
// the position is shown, kept within the bar's range.
class RunProgress {
public:
    explicit RunProgress(std::function<void(Currency)> show = {}) : show_(std::move(show)) {}
    // Position 0, step total / rows (0 when there are no rows).
    void start(qint64 total, qint64 rows);
    // Adds the step and shows the position.
    void advance();
    // Adds the step `times` times (a run that writes its rows in one statement).
    void advance(qint64 times);
    Currency position() const { return position_; }
    Currency step() const { return step_; }

private:
    std::function<void(Currency)> show_;
    Currency position_;
    Currency step_;
};

// What a body works with.
struct RunContext {
    Database& db;
    const Schema& schema;
    Paths paths;
    CompanySettings settings;
    QDate today;
    RunProgress progress;
    std::function<void(qint64)> showCount;        // the counter box `cntw`
    std::function<void(qint64)> showLine;         // the hidden box `numerow`
    std::function<void(const QString&)> showMessage;   // `Label3` while the run works
    // Done in order after the run's transaction has committed.
    QList<std::function<void()>> afterCommit;
    // The working year (`anno_contabile`); 0 takes today's year.
    int workingYear = 0;
    // The current company (`cod_utente`), for the runs that take its rows only.
    int company = 0;
    // The price list chosen on the panel, for the panels that offer one.
    QString priceList;

    void count(qint64 n) const { if (showCount) showCount(n); }
    void line(qint64 n) const { if (showLine) showLine(n); }
    void message(const QString& text) const { if (showMessage) showMessage(text); }
};

using RunBody = std::function<void(RunContext&, RunReport&)>;

enum class Frame { TuttiITesti, Trasferimento, Outside };
enum class Bar {
    None,      // not shown
    Shown,     // shown while the run works, not advanced
    Advances,  // shown and advanced by the body
};

struct MaintenanceRun {
    QString button;              // "Command1"
    QString caption;
    Frame frame = Frame::Outside;
    RunBody body;                // empty: a click does nothing (unless `window`)
    QString window;              // a window to open instead of a run
    bool closesPanel = false;    // after opening `window`
    Bar bar = Bar::None;
    bool barStays = false;       // the bar stays shown after the run
    bool hidesButton = true;     // the button is hidden once the run has ended
    QString startText;           // `Label3` as the run starts; empty: not set
    QString endText = kTerminata;   // `Label3` at the end; empty: not set
    QString busyCaption;         // the button's caption while the run works
    // A Yes/No question asked first; No is no run: nothing written, and the
    // panel as it was (the button, the bar and the message line).
    QString question;
    QString questionTitle;
    int questionStyle = 0;
    // The question made from what the run would change, counted first (in
    // place of `question`): what it writes, in how many rows or companies.
    // Every run that writes has one (an empty answer: nothing would change,
    // nothing is asked).
    std::function<QString(const RunContext&)> ask;
    // Checked after the question and before the run starts: a refusal is
    // shown in a message box of its style and the click ends there.
    std::function<std::optional<Refusal>(const RunContext&)> check;
    // A label beside the button (its description), hidden with it.
    QString label;

    bool inert() const { return !body && window.isEmpty(); }
};

// `run` asking `question` first: Yes/No with the stop icon, No the default,
// titled "Aggiorna archivi"; No leaves the panel as it was.
inline MaintenanceRun asksFirst(MaintenanceRun run, const QString& question)
{
    run.question = question;
    run.questionTitle = QStringLiteral("Aggiorna archivi");
    run.questionStyle = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;
    return run;
}

// What a run rewrites or deletes, counted before it is asked: rows of a
// table, and the companies they belong to (0: a table all the companies
// share, the titles say).
struct Extent {
    qint64 rows = 0;
    qint64 companies = 0;
};
// The rows of `table` that `where` (fixed by the code; empty: every row)
// selects, and their distinct `company` column's values (empty: a shared table).
Extent extentOf(Database& db, const QString& table, const QString& where = QString(),
                const QString& company = QString());
// "Attenzione!!! Lo sconto dei testi diventa 5%: 3 testi (archivio comune a
// tutte le società). Sei sicuro di voler procedere ?"; with companies,
// "...: 12 fatture di 2 società. ..."; empty (nothing asked) when no row
// would change.
QString domandaConteggio(const QString& cosa, const Extent& e, const QString& righe);

// `run` asking first, as every run that writes does: Yes/No with the stop
// icon, No the default, titled "Aggiorna archivi", the question made by
// `ask` from what it counts; No leaves the panel as it was.
MaintenanceRun asksCounting(MaintenanceRun run, std::function<QString(const RunContext&)> ask);

// What `body` would write now: the body run in a transaction rolled back at
// once, nothing shown, nothing queued for after the commit. None when the
// body refuses or fails (made for real, the run says so the same way).
std::optional<RunReport> trialRun(const RunBody& body, const RunContext& ctx);
// "3 testi da modificare, 1 da aggiungere, 2 da cancellare", the counts that
// are not 0; empty when the report writes nothing.
QString conteggioProva(const RunReport& r, const QString& righe);
// "Attenzione!!! Il costo dei testi sarà letto da costo.txt: 3 testi da
// modificare. Sei sicuro di voler procedere ?"; empty when nothing would change.
QString domandaProva(const QString& cosa, const RunReport& r, const QString& righe);
// `run` asking first (asksCounting), its question made from a trial of its
// body (domandaProva): what it would change or add now, counted by doing it.
MaintenanceRun asksTrying(MaintenanceRun run, const QString& cosa, const QString& righe);

struct RunOutcome {
    enum State { Done, Declined, Refused, Failed };
    State state = Done;
    RunReport report;
    QString message;   // the refusal, or the error that rolled the run back, as a user is told it
    // What the database said of that error, for the daily log only (logLines).
    QString detail;
    // The run's writes reached the database (a failure after the commit,
    // in the work queued for afterwards, leaves them there).
    bool committed = false;
    // The session was lost at the commit: whether they did is not known.
    bool outcomeUnknown = false;
};

// Runs `run`'s body in one transaction on ctx.db, then the queued work;
// a refusal of the run's check stops it before anything is read.
RunOutcome runMaintenance(const MaintenanceRun& run, RunContext& ctx);

// What the panel shows under its message line, and what the daily log gets.
QString outcomeText(const RunOutcome& outcome);
// `panel` names the window in the log ("lis03a").
QStringList logLines(const MaintenanceRun& run, const RunOutcome& outcome,
                     const QString& panel = QStringLiteral("lis03a"));

// The text of an input file named by its Windows path ("c:\kv\autore.txt",
// under the installation's base folder), one entry per line without its
// line end, read in the Windows code page. A missing or empty file refuses
// the run.
QStringList inputLines(const Paths& paths, const QString& windowsPath);

} // namespace Titles::Maintenance
