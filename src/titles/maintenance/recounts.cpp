#include "titles/maintenance/recounts.h"

#include "common/stock.h"
#include "core/clock.h"
#include "db/database.h"
#include "db/query.h"


using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// A line's key, to name it in the report.
QString lineKey(const Query& q)
{
    return u"%1/%2/%3/%4"_s.arg(q.integer(u"codute"_s)).arg(q.integer(u"bannoc"_s)).arg(q.integer(u"bnumer"_s))
        .arg(q.integer(u"bns"_s));
}

QString yearOf(const Database& db, const QString& column)
{
    return db.engine() == Engine::Postgres ? u"CAST(EXTRACT(YEAR FROM %1) AS INTEGER)"_s.arg(column)
                                           : u"CAST(strftime('%Y', %1) AS INTEGER)"_s.arg(column);
}

QString monthOf(const Database& db, const QString& column)
{
    return db.engine() == Engine::Postgres ? u"CAST(EXTRACT(MONTH FROM %1) AS INTEGER)"_s.arg(column)
                                           : u"CAST(strftime('%m', %1) AS INTEGER)"_s.arg(column);
}

const QString kBuckets = u"q1, q2, q3, q4, q5, q6, q7, q8, q9, q10, q11, q12, qp"_s;

const QString kGiacenzaCalcolata =
    u"(COALESCE(qinv, 0) + COALESCE(qacq, 0) - COALESCE(qres, 0) - COALESCE(qven, 0))"_s;
// The titles whose stock disagrees with their counters: the only ones written.
const QString kGiacenzaDiversa = u"COALESCE(qgia, 0) <> "_s + kGiacenzaCalcolata;

// Posts again the lines of one day of `table` into their titles' counters,
// through the shared stock routine: a load's copies at the line's cost, a
// sale's at the average cost.
void ripostaGiorno(RunContext& ctx, RunReport& report, const QString& table, const QString& company,
                   const QString& quantity, bool load)
{
    const QVariantMap day{{u"d"_s, giornoRicarico()}};
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM %1 WHERE bdator = :d"_s.arg(table), day).toLongLong();
    ctx.progress.start(20000, report.read);
    Query q(ctx.db, u"SELECT %3 AS codute, bannoc, bnumer, bns, articoli, %1 AS quantita, bflag1%4 FROM %2 "
                    "WHERE bdator = :d ORDER BY %3, bannoc, bnumer, bns"_s.arg(quantity, table, company,
                                                                             load ? u", costof"_s : QString()));
    q.bind(day).exec();
    const FixedClock clock(ctx.today);
    AggiornaMagazzino stock(ctx.db, clock);
    qint64 row = 0;
    while (q.next()) {
        ++row;
        ctx.progress.advance();
        if (load && q.text(u"bflag1"_s) != u"E"_s) continue;
        const QString code = q.text(u"articoli"_s);
        if (code.trimmed().isEmpty()) {
            report.pass(row, lineKey(q), u"riga senza titolo"_s);
            continue;
        }
        // A quantity left empty moves nothing; quantities are whole copies.
        const qint32 n = qint32(qRound64(q.number(u"quantita"_s)));
        const bool moved = load ? stock.agg_ricalcolo(code, n, n, 0, q.currency(u"costof"_s))
                                : stock.agg_ricalcolo(code, -n, 0, n);
        if (moved) ++report.changed;
        else report.pass(row, code, u"titolo non trovato"_s);
    }
}

} // namespace

QDate giornoRicarico()
{
    return QDate(2010, 11, 18);
}

int bucketOf(int year, int month, int workingYear, int currentMonth)
{
    if (year == workingYear && month >= currentMonth) return 0;
    return month;
}

void ricalcolaVenduto(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const int year = ctx.today.year();
    const int month = ctx.today.month();
    const int working = ctx.workingYear > 0 ? ctx.workingYear : year;
    const QVariantMap since{{u"y"_s, year - 1}};

    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM venmo WHERE bannoc >= :y"_s, since).toLongLong();
    ctx.count(report.read);

    Query blank(ctx.db, u"SELECT codute, bannoc, bnumer, bns, articoli, bdator FROM venmo WHERE bannoc >= :y "
                        "AND (articoli IS NULL OR TRIM(articoli) = '' OR bdator IS NULL) "
                        "ORDER BY codute, bannoc, bnumer, bns"_s);
    blank.bind(since).exec();
    qint64 passed = 0;
    while (blank.next())
        report.pass(++passed, lineKey(blank),
                    blank.isNull(u"bdator"_s) ? u"riga senza data"_s : u"riga senza titolo"_s);

    // The figures are rebuilt from the lines: a second run gives the same.
    QStringList zero;
    for (const QString& b : kBuckets.split(u", "_s)) zero.append(b + u" = 0"_s);
    run(ctx.db, u"UPDATE articoli SET "_s + zero.join(u", "_s));

    // One grouping by title and bucket (the rule of bucketOf), then one
    // update per title from it. Codes are compared without their trailing
    // blanks, as the counter sale looks them up: a title padded to 15
    // characters and its lines written without the padding (or the other way
    // round, or both kinds of line) are one title.
    const QString y = yearOf(ctx.db, u"bdator"_s);
    const QString m = monthOf(ctx.db, u"bdator"_s);
    const QStringList names = kBuckets.split(u", "_s);
    QStringList sums, sets;
    for (int i = 0; i < names.size(); ++i) {
        const int bucket = i < 12 ? i + 1 : 0;
        sums.append(u"SUM(CASE WHEN b = %1 THEN q ELSE 0 END) AS %2"_s.arg(bucket).arg(names[i]));
        sets.append(u"%1 = s.%1"_s.arg(names[i]));
    }
    const QString grouped =
        u"SELECT articoli, %1 FROM (SELECT RTRIM(articoli) AS articoli, COALESCE(quantita, 0) AS q, "
        "CASE WHEN %2 = :w AND %3 >= :m THEN 0 ELSE %3 END AS b FROM venmo "
        "WHERE bannoc >= :y AND articoli IS NOT NULL AND TRIM(articoli) <> '' AND bdator IS NOT NULL) g "
        "GROUP BY articoli"_s.arg(sums.join(u", "_s), y, m);
    report.changed = run(ctx.db, u"UPDATE articoli SET %1 FROM (%2) s WHERE RTRIM(articoli.codart) = s.articoli"_s
                                     .arg(sets.join(u", "_s), grouped),
                         {{u"w"_s, working}, {u"m"_s, month}, {u"y"_s, year - 1}})
                         .rowsAffected();
}

void ricaricaCarichi(RunContext& ctx, RunReport& report)
{
    ripostaGiorno(ctx, report, u"ordinif"_s, u"codutente"_s, u"quanci"_s, true);
}

void scaricaVendite(RunContext& ctx, RunReport& report)
{
    ripostaGiorno(ctx, report, u"venmo"_s, u"codute"_s, u"quantita"_s, false);
}

void sistemaGiacenze(RunContext& ctx, RunReport& report)
{
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    ctx.count(report.read);
    // Titles that already agree are not written; the others' value follows
    // the stock at their average cost, as the shared stock routine moves it.
    Query q(ctx.db, u"SELECT codart FROM articoli WHERE "_s + kGiacenzaDiversa + u" ORDER BY codart"_s);
    q.exec();
    QStringList codes;
    while (q.next()) codes.append(q.text(u"codart"_s));
    const FixedClock clock(ctx.today);
    AggiornaMagazzino stock(ctx.db, clock);
    for (const QString& code : std::as_const(codes))
        if (stock.agg_giacenza(code)) ++report.changed;
}

QString domandaRicalcolaVenduto(const RunContext& ctx)
{
    return domandaConteggio(u"Le vendite mensili di ogni testo saranno azzerate e ricalcolate dal file vendite"_s,
                            extentOf(ctx.db, u"articoli"_s), u"testi"_s);
}

QString domandaSistemaGiacenze(const RunContext& ctx)
{
    return domandaConteggio(u"La giacenza sarà riscritta da inventario, acquisti, rese e vendite"_s,
                            extentOf(ctx.db, u"articoli"_s, kGiacenzaDiversa), u"testi"_s);
}

} // namespace Titles::Maintenance
