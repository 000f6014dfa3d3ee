/*
 * Rewrites one column of `articoli` or `editori` over the whole table: the cover paths row by row,
 * the other fields with a single UPDATE. Each run asserts that the caller has opened a
 * transaction, then fills `read` and `changed` in the report. The question functions count the
 * rows concerned and write nothing.
 */
#include "titles/maintenance/titlewide.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

// The cut after two characters keeps the backslash: "C:\img\a.jpg" with prefix P gives
// "P\img\a.jpg", so the prefix should not end in one.
QString percorsoRete(const QString& copertina, const QString& prefisso)
{
    if (!copertina.startsWith(u"C:"_s)) return copertina;
    return prefisso + copertina.mid(2);
}

void percorsiCopertine(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const QString prefisso = ctx.settings.prefisso_rete_copertine.trimmed();
    // Checked before any row is touched: with an empty prefix "C:\img\a.jpg" would become
    // "\img\a.jpg" and lose its drive for good.
    if (prefisso.isEmpty())
        throw RunRefused(u"Prefisso di rete delle copertine non impostato (Società, pagina Archivi): nessun dato modificato"_s);
    // Counts the whole table, while `changed` counts just the paths rewritten.
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    // SUBSTR compares letter for letter on both engines ("c:" stays).
    Query q(ctx.db, u"SELECT codart, copertina FROM articoli WHERE SUBSTR(copertina, 1, 2) = 'C:'"_s);
    Query update(ctx.db, u"UPDATE articoli SET copertina = :copertina WHERE codart = :codart"_s);
    q.exec();
    while (q.next()) {
        const QString nuovo = percorsoRete(q.text(u"copertina"_s), prefisso);
        update.bind(u"copertina"_s, nuovo).bind(u"codart"_s, q.value(u"codart"_s)).exec();
        ++report.changed;
    }
}

void scontoClientiEditori(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM editori"_s).toLongLong();
    ctx.progress.start(1000, report.read);
    report.changed = run(ctx.db, u"UPDATE editori SET cogru = 1"_s).rowsAffected();
    // One statement gives no progress along the way, so the bar moves its full length in a single
    // step.
    ctx.progress.advance(report.read);
}

void togliDistributore(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    // The empty text, not a missing value: the searches compare it.
    report.changed = run(ctx.db, u"UPDATE articoli SET distrib = ''"_s).rowsAffected();
    // The UPDATE has no condition, so the rows it touches are the whole table and need no separate
    // count.
    report.read = report.changed;
}

QString domandaScontoClientiEditori(const RunContext& ctx)
{
    return domandaConteggio(u"La flag sconto clienti sarà impostata a tutti gli editori"_s, extentOf(ctx.db, u"editori"_s),
                            u"editori"_s);
}

QString domandaTogliDistributore(const RunContext& ctx)
{
    return domandaConteggio(u"Il distributore sarà tolto da tutti i testi"_s, extentOf(ctx.db, u"articoli"_s), u"testi"_s);
}

namespace {

// The titles azzeraUsato changes: those already at 0 are not written.
const QString kUsatoDaAzzerare = u"usato IS NULL OR usato <> 0"_s;

} // namespace

// Shares its condition with the question, so both speak of the same titles. NULL has a test of its
// own there because NULL <> 0 is not true in SQL.
void azzeraUsato(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    ctx.progress.start(kBarMaximum, report.read);
    report.changed = run(ctx.db, u"UPDATE articoli SET usato = 0 WHERE "_s + kUsatoDaAzzerare).rowsAffected();
    ctx.progress.advance(report.read);
}

QString domandaAzzeraUsato(const RunContext& ctx)
{
    const Extent e = extentOf(ctx.db, u"articoli"_s, kUsatoDaAzzerare);
    // An empty text means no question: the panel goes straight on to the run, which finds nothing
    // to change.
    if (e.rows == 0) return QString();
    return u"Attenzione!!! Sei sicuro di voler mettere a zero il campo usato di %1 testi ?"_s.arg(e.rows);
}

} // namespace Titles::Maintenance
