#include "titles/maintenance/oldrepairs.h"

#include "common/titlecode.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// The invoices the print centre has not had ("T"): queued again.
const QString kFatteNonStampate = u"trxsta IS NULL OR RTRIM(trxsta) <> 'T'"_s;

} // namespace

void correggoFatmo(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM fatmo"_s).toLongLong();
    ctx.progress.start(20000, report.read);
    // The series is part of a document's key: a line moved without its
    // header would belong to no invoice, and one whose number the "FA"
    // invoice already holds would take that line's place.
    const QString header = u"SELECT 1 FROM fatte f WHERE f.codutente = fatmo.codute AND f.anno = fatmo.bannoc "
                           "AND f.numero = fatmo.bnumer AND f.codtipdoc = 'FA'"_s;
    const QString taken = u"SELECT 1 FROM fatmo m WHERE m.codute = fatmo.codute AND m.bannoc = fatmo.bannoc "
                          "AND m.bnumer = fatmo.bnumer AND m.codtipdoc = 'FA' AND m.bns = fatmo.bns"_s;
    report.changed = run(ctx.db, u"UPDATE fatmo SET codtipdoc = 'FA' WHERE codtipdoc = 'C2' AND EXISTS (%1) "
                                 "AND NOT EXISTS (%2)"_s.arg(header, taken))
                         .rowsAffected();
    ctx.progress.advance(report.read);

    Query left(ctx.db, u"SELECT codute, bannoc, bnumer, bns, CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END AS testata "
                       "FROM fatmo WHERE codtipdoc = 'C2' ORDER BY codute, bannoc, bnumer, bns"_s.arg(header));
    left.exec();
    qint64 n = 0;
    while (left.next()) {
        const QString line = u"C2 %1/%2 ditta %3 riga %4"_s.arg(left.integer(u"bnumer"_s))
                                 .arg(left.integer(u"bannoc"_s))
                                 .arg(left.integer(u"codute"_s))
                                 .arg(left.integer(u"bns"_s));
        report.pass(++n, line,
                    left.integer(u"testata"_s) ? u"la fattura FA ha già una riga con questo numero"_s
                                               : u"nessuna fattura FA con questo numero"_s);
    }
}

void correggoArticoli(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM listi01"_s).toLongLong();
    ctx.progress.start(20000, report.read);
    // Every stored form of a code (no blanks up to blanks to 15 characters)
    // sorts between the code and the code followed by 15 blanks: the range
    // keeps the look-up of each row on the titles' index.
    report.changed = run(ctx.db, u"UPDATE listi01 SET cofart = a.cofart FROM articoli a "
                                 "WHERE a.codart >= RTRIM(listi01.codart) AND a.codart <= RTRIM(listi01.codart) || :pad "
                                 "AND RTRIM(a.codart) = RTRIM(listi01.codart)"_s,
                         {{u"pad"_s, QString(kTitleCodeLength, u' ')}})
                         .rowsAffected();
    ctx.progress.advance(report.read);
}

void aggiornaFatte(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM fatte"_s).toLongLong();
    // "T" stays: queuing again what the print centre already had would send
    // every invoice ever printed a second time.
    report.changed = run(ctx.db, u"UPDATE fatte SET trxsta = 'S' WHERE "_s + kFatteNonStampate).rowsAffected();
}

QString domandaAggiornaFatte(const RunContext& ctx)
{
    return domandaConteggio(u"Le fatture saranno rimesse in coda per il centro stampa"_s,
                            extentOf(ctx.db, u"fatte"_s, kFatteNonStampate, u"codutente"_s), u"fatture"_s);
}

QString domandaClientiDisk(const RunContext& ctx)
{
    return domandaConteggio(u"La marca disco sarà impostata a tutti i clienti"_s, extentOf(ctx.db, u"clienti"_s),
                            u"clienti"_s);
}

void clientiDisk(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM clienti"_s).toLongLong();
    if (report.read == 0) {
        report.buttonStays = true;
        return;
    }
    report.changed = run(ctx.db, u"UPDATE clienti SET disk = 'S'"_s).rowsAffected();
}

} // namespace Titles::Maintenance
