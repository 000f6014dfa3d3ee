#include "titles/maintenance/documentlines.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// Sets `assignments` (each a column and the field of the matched row of
// `source` it takes) on every row of `table` that finds its row; the bar
// goes from 0 to 20000 over the table's rows.
void fromSource(RunContext& ctx, RunReport& report, const QString& table, const QString& source,
                const QString& match, const QList<std::pair<QString, QString>>& assignments)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    ctx.progress.start(20000, report.read);
    // One join, not a look-up per line: both engines update from a join.
    QStringList sets;
    for (const auto& [column, field] : assignments) sets.append(u"%1 = s.%2"_s.arg(column, field));
    report.changed =
        run(ctx.db, u"UPDATE %1 SET %2 FROM %3 s WHERE %4"_s.arg(table, sets.join(u", "_s), source, match))
            .rowsAffected();
    ctx.progress.advance(report.read);
}

// The invoices whose mark the run writes: "T" (passed to accounting) stays.
const QString kFatteDaMarcare = u"fl1ts IS NULL OR fl1ts <> 'T'"_s;

} // namespace

void costiFatmo(RunContext& ctx, RunReport& report)
{
    fromSource(ctx, report, u"fatmo"_s, u"articoli"_s, u"s.codart = fatmo.articoli"_s,
               {{u"costof"_s, u"cofart"_s}, {u"cosmp"_s, u"cosmp"_s}});
}

void dateFatmo(RunContext& ctx, RunReport& report)
{
    // The header of the line's own company and series: numbers repeat
    // across them.
    fromSource(ctx, report, u"fatmo"_s, u"fatte"_s,
               u"s.codutente = fatmo.codute AND s.codtipdoc = fatmo.codtipdoc AND s.anno = fatmo.bannoc "
               "AND s.numero = fatmo.bnumer"_s,
               {{u"bdator"_s, u"dataor"_s}});
}

void fornitoriOrdinif(RunContext& ctx, RunReport& report)
{
    fromSource(ctx, report, u"ordinif"_s, u"testaof"_s,
               u"s.codutente = ordinif.codutente AND s.anno = ordinif.bannoc AND s.numero = ordinif.bnumer"_s,
               {{u"distribv"_s, u"dscfornitore"_s}, {u"codfor"_s, u"codfor"_s}});
}

void righeMovimenti(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM movimenti"_s).toLongLong();
    // Quantity and price are both in ten-thousandths: the product is brought
    // back to four decimals, halves away from zero. No discount is applied.
    report.changed = run(ctx.db, u"UPDATE movimenti SET tipmov = 'AR', totrig = CASE "
                                 "WHEN quantita * prezzo >= 0 THEN (quantita * prezzo + 5000) / 10000 "
                                 "ELSE (quantita * prezzo - 5000) / 10000 END"_s)
                         .rowsAffected();
}

void marcaFatte(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM fatte"_s).toLongLong();
    // "T" (passed to accounting) stays: marking it "F" would let a posted
    // invoice be changed and posted again.
    report.changed = run(ctx.db, u"UPDATE fatte SET fl1ts = 'F' WHERE "_s + kFatteDaMarcare).rowsAffected();
}

QString domandaRigheMovimenti(const RunContext& ctx)
{
    return domandaConteggio(u"Tipo movimento e totale saranno riscritti su ogni riga dei movimenti"_s,
                            extentOf(ctx.db, u"movimenti"_s, QString(), u"codute"_s), u"righe"_s);
}

QString domandaMarcaFatte(const RunContext& ctx)
{
    return domandaConteggio(u"Le fatture non passate in contabilità saranno marcate \"F\""_s,
                            extentOf(ctx.db, u"fatte"_s, kFatteDaMarcare, u"codutente"_s), u"fatture"_s);
}

} // namespace Titles::Maintenance
