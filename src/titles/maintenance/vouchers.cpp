/*
 * Copies the voucher lines of `venmo` into `abbuoni` with one INSERT ... SELECT, after counting
 * them and reporting those that already have their voucher. The three statements are built from
 * the same two conditions, so the lines read are the lines passed over plus those added.
 */
#include "titles/maintenance/vouchers.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// The fields a voucher takes from its sale line, one by one.
const QString kFields = u"bns, bannoc, bnumer, bdator, bora, asterv, vgia, articoli, prezzo, sconto, przsco, "
                        "quantita, unitam, colli, totrig, descrizione, iva, codute, costof, cosmp, commesso, "
                        "settorev, autorev, editorev, distribv, bflag1"_s;

// SUBSTR compares letter for letter on both engines: "abbuono" is no voucher.
const QString kVoucher = u"SUBSTR(v.articoli, 1, 7) = 'ABBUONO'"_s;

// Refers to the outer row as `v`, so a statement using it must give `venmo` that alias.
const QString kAlready = u"EXISTS (SELECT 1 FROM abbuoni a WHERE a.codute = v.codute AND a.bannoc = v.bannoc "
                         "AND a.bnumer = v.bnumer AND a.bns = v.bns)"_s;

} // namespace

void abbuoniDaVendite(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM venmo v WHERE "_s + kVoucher).toLongLong();
    // Must come before the INSERT: afterwards the lines just copied would also be found as already
    // present.
    Query already(ctx.db, u"SELECT v.codute, v.bannoc, v.bnumer, v.bns FROM venmo v WHERE %1 AND %2 "
                          "ORDER BY v.codute, v.bannoc, v.bnumer, v.bns"_s.arg(kVoucher, kAlready));
    already.exec();
    qint64 n = 0;
    while (already.next())
        report.pass(++n, u"%1/%2/%3/%4"_s.arg(already.integer(u"codute"_s)).arg(already.integer(u"bannoc"_s))
                             .arg(already.integer(u"bnumer"_s)).arg(already.integer(u"bns"_s)),
                    u"abbuono già presente"_s);
    QStringList source;
    // Columns and sources come from one list, so each field is filled from its namesake. The
    // separator must stay exactly ", " for the split to find each name.
    for (const QString& f : kFields.split(u", "_s)) source.append(u"v."_s + f);
    report.added = run(ctx.db, u"INSERT INTO abbuoni (%1) SELECT %2 FROM venmo v WHERE %3 AND NOT %4"_s
                                   .arg(kFields, source.join(u", "_s), kVoucher, kAlready))
                       .rowsAffected();
}

} // namespace Titles::Maintenance
