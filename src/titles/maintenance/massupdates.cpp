/*
 * Rewrites inventory quantities, title discounts and the costs of sold lines in bulk, and counts
 * the first two beforehand for their questions. The three bodies need a transaction already open,
 * which runMaintenance or trialRun provides, and they leave committing to it. The discount
 * question shares its condition with the update, while the inventory one repeats in SQL the test
 * its body makes row by row, so those two must be kept equal.
 */
#include "titles/maintenance/massupdates.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// The names must match the placeholders of kWhereKey; invmo and venmo are both addressed by these
// four columns.
QVariantMap lineKey(const Query& q)
{
    return {{u"codute"_s, q.value(u"codute"_s)}, {u"bannoc"_s, q.value(u"bannoc"_s)},
            {u"bnumer"_s, q.value(u"bnumer"_s)}, {u"bns"_s, q.value(u"bns"_s)}};
}

QString keyText(const Query& q)
{
    return u"%1/%2/%3/%4"_s.arg(q.integer(u"codute"_s)).arg(q.integer(u"bannoc"_s)).arg(q.integer(u"bnumer"_s))
        .arg(q.integer(u"bns"_s));
}

const QString kWhereKey = u" WHERE codute = :codute AND bannoc = :bannoc AND bnumer = :bnumer AND bns = :bns"_s;

// The 2012 inventory lines counted above zero: the only ones written.
const QString kInventario2012 = u"bannoc = 2012 AND quantita IS NOT NULL AND quantita > 0"_s;
// The titles with a discount other than 5.
const QString kScontoDiverso = u"sconto IS NOT NULL AND sconto <> 0 AND sconto <> 5"_s;

} // namespace

// The result is rounded down: 10 gives 14, 3 gives 4 (from 4.2), and 1 stays 1 though the run
// still counts it as changed.
qint64 quantitaPiu40(double quantita)
{
    // In ten-thousandths, so that whole quantities give exact results.
    const Currency q = Currency::fromDouble(quantita);
    return Currency::fromUnits(q.units() * 14 / 10).wholeFloor();
}

// A quarter of the price: 20.00 less 15.00 leaves 5.00.
Currency costoUsato(Currency prezzo)
{
    return prezzo - prezzo.mulDiv(75, 100);
}

// Price less its discount in percent: 20.00 at 30 gives 600 / 100 = 6.00 off, so 14.00.
Currency costoNuovo(Currency prezzo, double sco1)
{
    return prezzo - (prezzo * Currency::fromDouble(sco1)).mulDiv(1, 100);
}

QDate costiDal()
{
    return QDate(2011, 7, 1);
}

QDate costiAl()
{
    return QDate(2011, 9, 30);
}

void inventarioPiu40(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    Query q(ctx.db, u"SELECT codute, bannoc, bnumer, bns, quantita, prezzo FROM invmo WHERE bannoc = 2012 "
                    "ORDER BY codute, bannoc, bnumer, bns"_s);
    q.exec();
    Query update(ctx.db, u"UPDATE invmo SET quantita = :quantita, totrig = :totrig"_s + kWhereKey);
    while (q.next()) {
        ++report.read;
        // Lines counted zero, below zero or not at all stay as they are.
        if (q.isNull(u"quantita"_s) || q.number(u"quantita"_s) <= 0) continue;
        const qint64 nuova = quantitaPiu40(q.number(u"quantita"_s));
        // The line total is made from the rounded quantity, so both agree: 3 pieces at 2.50 become
        // 4 and 10.00.
        update.bind(lineKey(q))
            .bind(u"quantita"_s, nuova)
            .bind(u"totrig"_s, q.currency(u"prezzo"_s) * nuova)
            .exec();
        ++report.changed;
    }
}

void sconto5(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.read = scalar(ctx.db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    ctx.count(report.read);
    // Titles without a discount, or with 0, keep it. Those already at 5 are left out, so a second
    // run changes nothing.
    report.changed = run(ctx.db, u"UPDATE articoli SET sconto = 5 WHERE "_s + kScontoDiverso).rowsAffected();
}

QString domandaInventarioPiu40(const RunContext& ctx)
{
    return domandaConteggio(u"Le quantità degli inventari del 2012 aumenteranno del 40%"_s,
                            extentOf(ctx.db, u"invmo"_s, kInventario2012, u"codute"_s), u"righe"_s);
}

QString domandaSconto5(const RunContext& ctx)
{
    return domandaConteggio(u"Lo sconto dei testi che ne hanno uno diventerà 5%"_s,
                            extentOf(ctx.db, u"articoli"_s, kScontoDiverso), u"testi"_s);
}

void ricalcoloCosti(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    // One reading with the titles beside the lines, not a look-up per line.
    Query q(ctx.db, u"SELECT v.codute, v.bannoc, v.bnumer, v.bns, v.articoli, v.usato, v.przsco, v.costof, "
                    "a.codart, a.prezzo, a.sco1 FROM venmo v LEFT JOIN articoli a ON a.codart = v.articoli "
                    "WHERE v.bdator >= :dal AND v.bdator <= :al ORDER BY v.codute, v.bannoc, v.bnumer, v.bns"_s);
    q.bind(u"dal"_s, costiDal()).bind(u"al"_s, costiAl()).exec();
    Query update(ctx.db, u"UPDATE venmo SET costof = :costof, cosmp = :cosmp"_s + kWhereKey);
    while (q.next()) {
        ++report.read;
        if (q.text(u"articoli"_s).trimmed().isEmpty()) {
            report.pass(report.read, keyText(q), u"riga senza titolo"_s);
            continue;
        }
        if (q.isNull(u"codart"_s)) {
            report.pass(report.read, q.text(u"articoli"_s), u"titolo non trovato"_s);
            continue;
        }
        // A line that does not tell used from new is left alone.
        if (q.isNull(u"usato"_s)) continue;
        const Currency prezzo = q.currency(u"prezzo"_s);
        Currency costo;
        if (q.text(u"usato"_s) == u"U"_s) {
            // A used line is rewritten only when its discounted price is below its cost. Otherwise
            // it is skipped without being reported, so the summary's counts need not add up to the
            // lines read.
            if (!(q.currency(u"przsco"_s) < q.currency(u"costof"_s))) continue;
            costo = costoUsato(prezzo);
        } else {
            costo = costoNuovo(prezzo, q.number(u"sco1"_s));
        }
        update.bind(lineKey(q)).bind(u"costof"_s, costo).bind(u"cosmp"_s, costo).exec();
        ++report.changed;
    }
}

} // namespace Titles::Maintenance
