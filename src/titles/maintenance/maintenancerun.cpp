/*
 * Carries out one row of a maintenance panel's table and words what came of it. A row first gets
 * its question through asksCounting or asksTrying; the second makes a trial of the body and undoes
 * it to learn the counts. runMaintenance asks nothing itself, so its caller must have put the
 * question before calling it. It then takes the row's check, the body in one transaction and the
 * queued work, in that order. The RunOutcome it returns is the input of outcomeText for the panel
 * and of logLines for the daily log.
 */
#include "titles/maintenance/maintenancerun.h"

#include "core/textconv.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

QString RunReport::summary() const
{
    return u"Letti %1, modificati %2, aggiunti %3, cancellati %4, scartati %5"_s.arg(read)
        .arg(changed)
        .arg(added)
        .arg(deleted)
        .arg(passedOver.size());
}

QStringList RunReport::passedOverLines() const
{
    QStringList out;
    for (const PassedOver& p : passedOver) {
        QString s = u"Riga %1"_s.arg(p.line);
        if (!p.code.trimmed().isEmpty()) s += u" ("_s + p.code.trimmed() + u')';
        out.append(s + u": "_s + p.reason);
    }
    return out;
}

// With total 22000 and 8 rows the step is 2750. No rows gives step 0, which also avoids a division
// by zero. The new position is not shown until the first advance.
void RunProgress::start(qint64 total, qint64 rows)
{
    position_ = Currency();
    step_ = rows > 0 ? Currency::fromWhole(total).mulDiv(1, rows) : Currency();
}

void RunProgress::advance()
{
    position_ += step_;
    // Held before it is shown, so extra calls or a total above the range cannot push the bar past
    // its end.
    if (position_ > Currency::fromWhole(kBarMaximum)) position_ = Currency::fromWhole(kBarMaximum);
    if (show_) show_(position_);
}

// Repeats the single step instead of multiplying it, so the limit holds and the callback fires at
// each one; zero or less does nothing.
void RunProgress::advance(qint64 times)
{
    for (qint64 i = 0; i < times; ++i) advance();
}

// The three texts go into the SQL as they are, so they must be constants of the code, never input.
// Without a company column, companies stays 0, which domandaConteggio words as an archive shared
// by the companies.
Extent extentOf(Database& db, const QString& table, const QString& where, const QString& company)
{
    const QString condition = where.isEmpty() ? QString() : u" WHERE "_s + where;
    Extent e;
    e.rows = scalar(db, u"SELECT COUNT(*) FROM %1%2"_s.arg(table, condition)).toLongLong();
    if (!company.isEmpty())
        e.companies = scalar(db, u"SELECT COUNT(DISTINCT %1) FROM %2%3"_s.arg(company, table, condition)).toLongLong();
    return e;
}

QString domandaConteggio(const QString& cosa, const Extent& e, const QString& righe)
{
    if (e.rows == 0) return QString();   // nothing would change: nothing to ask
    const QString where = e.companies == 0 ? u"(archivio comune a tutte le società)"_s
                                           : u"di %1 società"_s.arg(e.companies);
    // The arguments are filled in one after another, so cosa must not hold a percent sign followed
    // by a digit: the next one would be put there. A text ending in "5%" is fine, as a colon
    // follows it.
    return u"Attenzione!!! %1: %2 %3 %4. Sei sicuro di voler procedere ?"_s.arg(cosa).arg(e.rows).arg(righe, where);
}

MaintenanceRun asksCounting(MaintenanceRun run, std::function<QString(const RunContext&)> ask)
{
    // Called with an empty question only for the title, the style and the default button; the text
    // comes from ask.
    run = asksFirst(std::move(run), QString());
    run.ask = std::move(ask);
    return run;
}

std::optional<RunReport> trialRun(const RunBody& body, const RunContext& ctx)
{
    // The copy still refers to the same database, so only the rollback undoes what the body
    // writes. Work that must not happen in a trial belongs in afterCommit, which is dropped here
    // with the copy.
    RunContext trial = ctx;
    trial.progress = RunProgress();
    trial.showCount = {};
    trial.showLine = {};
    trial.showMessage = {};
    trial.afterCommit.clear();
    RunReport report;
    Transaction t(ctx.db);
    try {
        body(trial, report);
    } catch (const RunRefused&) {
        return std::nullopt;
    } catch (const DbError& e) {
        // A lost session is the panel's to tell; any other failure the run's own.
        if (e.isConnectionLost()) throw;
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    t.rollback();
    return report;
}

// The noun goes with the first count only: 0 changed, 4 added and 2 deleted with "righe" give "4
// righe da aggiungere, 2 da cancellare".
QString conteggioProva(const RunReport& r, const QString& righe)
{
    QStringList parts;
    for (const auto& [n, what] : {std::pair{r.changed, u"da modificare"_s}, {r.added, u"da aggiungere"_s},
                                  {r.deleted, u"da cancellare"_s}})
        if (n != 0) parts.append(parts.isEmpty() ? u"%1 %2 %3"_s.arg(n).arg(righe, what) : u"%1 %2"_s.arg(n).arg(what));
    return parts.join(u", "_s);
}

QString domandaProva(const QString& cosa, const RunReport& r, const QString& righe)
{
    const QString n = conteggioProva(r, righe);
    if (n.isEmpty()) return QString();   // nothing would change: nothing to ask
    return u"Attenzione!!! %1: %2. Sei sicuro di voler procedere ?"_s.arg(cosa, n);
}

MaintenanceRun asksTrying(MaintenanceRun run, const QString& cosa, const QString& righe)
{
    // Copied before the row is moved away. The trial keeps this copy, so a body put in the row
    // later would not be the one counted.
    const RunBody body = run.body;
    return asksCounting(std::move(run), [body, cosa, righe](const RunContext& ctx) {
        const std::optional<RunReport> r = trialRun(body, ctx);
        return r ? domandaProva(cosa, *r, righe) : QString();
    });
}

RunOutcome runMaintenance(const MaintenanceRun& run, RunContext& ctx)
{
    RunOutcome out;
    if (!run.body) return out;
    if (run.check) {
        if (const std::optional<Refusal> refused = run.check(ctx)) {
            out.state = RunOutcome::Refused;
            out.message = refused->message;
            return out;
        }
    }
    // Drops work left by an earlier run with the same context, which would otherwise be done
    // again.
    ctx.afterCommit.clear();
    try {
        // Opened inside the try, so the transaction has already ended, uncommitted, when a handler
        // below builds its message.
        Transaction t(ctx.db);
        // One maintenance run at a time in a company: a run started at a
        // second workstation meanwhile waits, then works on what the first
        // left (the codes it gave, the titles it brought in).
        lockNumbering(ctx.db, u"manutenzione", 0);
        run.body(ctx, out.report);
        t.commit();
    } catch (const RunRefused& r) {
        out.state = RunOutcome::Refused;
        out.message = r.message();
        return out;
    } catch (const DbError& e) {
        out.state = RunOutcome::Failed;
        out.message = e.userText();
        out.detail = e.fullText();
        out.outcomeUnknown = e.outcomeUnknown();
        return out;
    } catch (const std::exception& e) {
        // RunRefused is itself a std::exception, so this handler must stay after the one for
        // refusals.
        out.state = RunOutcome::Failed;
        out.message = QString::fromUtf8(e.what());
        return out;
    }
    // From here on a failure no longer means that nothing was written; outcomeText chooses its
    // wording by this flag.
    out.committed = true;
    try {
        for (const auto& work : ctx.afterCommit) work();
    } catch (const DbError& e) {
        out.state = RunOutcome::Failed;
        out.message = e.userText();
        out.detail = e.fullText();
        return out;
    }
    return out;
}

// With 8 rows passed over, the panel gets the summary, five of them and "... altre 3 righe
// scartate"; logLines writes them all.
QString outcomeText(const RunOutcome& o)
{
    switch (o.state) {
    case RunOutcome::Done: {
        QStringList lines{o.report.summary()};
        const QStringList passed = o.report.passedOverLines();
        constexpr int shown = 5;
        lines += passed.mid(0, shown);
        if (passed.size() > shown) lines.append(u"... altre %1 righe scartate (vedi il log del giorno)"_s.arg(passed.size() - shown));
        return lines.join(u'\n');
    }
    case RunOutcome::Declined: return u"Nessuna modifica"_s;
    case RunOutcome::Refused: return o.message;
    case RunOutcome::Failed:
        // Neither "salvata" nor "annullata" can be claimed when the commit's result is unknown.
        if (o.outcomeUnknown) return o.message;
        return o.committed ? u"Elaborazione salvata, ma il completamento non è riuscito: "_s + o.message
                           : u"Elaborazione annullata, nessun dato modificato: "_s + o.message;
    }
    return QString();
}

QStringList logLines(const MaintenanceRun& run, const RunOutcome& o, const QString& panel)
{
    const QString head = u"- "_s + panel + u' ' + run.button + u" \""_s + run.caption.trimmed() + u"\": "_s;
    switch (o.state) {
    case RunOutcome::Done: {
        QStringList out{head + o.report.summary()};
        for (const QString& l : o.report.passedOverLines()) out.append(u"-   "_s + l);
        return out;
    }
    case RunOutcome::Declined: return {head + u"non eseguita"_s};
    case RunOutcome::Refused: return {head + u"rifiutata: "_s + o.message};
    case RunOutcome::Failed: {
        QStringList out{head + outcomeText(o)};
        // Line breaks become blanks so that the database's text stays one log entry.
        if (!o.detail.isEmpty()) out.append(u"-   "_s + QString(o.detail).replace(u'\n', u' '));
        return out;
    }
    }
    return {};
}

QStringList inputLines(const Paths& paths, const QString& windowsPath)
{
    const QString path = paths.map(windowsPath);
    QFile f(path);
    if (!QFileInfo::exists(path) || !f.open(QIODevice::ReadOnly))
        throw RunRefused(u"File %1 non trovato: nessun dato modificato"_s.arg(path));
    const QByteArray bytes = f.readAll();
    QStringList lines = fromWindows1252(bytes).split(u'\n');
    // "a\r\nb\r\n" splits into three entries, the last one empty. Only that one is dropped: blank
    // lines elsewhere stay, so an entry's index plus 1 is its line number in the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();   // the last line's end
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    if (lines.isEmpty()) throw RunRefused(u"Il file %1 è vuoto: nessun dato modificato"_s.arg(path));
    return lines;
}

} // namespace Titles::Maintenance
