/*
 * Builds the SQL of the open-voucher lists, adds up their amounts, and spends or deletes single
 * vouchers in `abbuoni`. The list functions only return query text and bound values; running them
 * is left to the caller. Spending and deleting each run in one transaction and put the state test
 * on `bflag1` inside the writing statement, so the number of rows affected tells whether this call
 * won. Both address the voucher through keyValues and kWhereKey.
 */
#include "sales/vouchers.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/listquery.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/saleline.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// The list's columns, under the names the grid shows.
const QString kColumns =
    u"SELECT bannoc AS Anno, bdator AS Data, articoli AS Codice, descrizione AS Descrizione, autorev AS Cliente, "
    "editorev AS Sede, prezzo AS Prezzo, przsco AS Przsco, quantita, totrig AS Totale, bnumer AS Numero, bns, "
    "codute, bflag1, distribv, colli, numabb, annabb, nseqabb, autorev, app18 FROM abbuoni"_s;

// Rows equal on the chosen column keep one place.
const QString kTieBreak = u", codute, bannoc, bnumer, bns"_s;

// These names must match the placeholders of kWhereKey; a change to one needs the same change in
// the other.
QVariantMap keyValues(const VoucherKey& k)
{
    return {{u"codute"_s, k.codute}, {u"anno"_s, k.bannoc}, {u"numero"_s, k.bnumer}, {u"bns"_s, k.bns}};
}

const QString kWhereKey = u" WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s;

} // namespace

ListQuery openVouchersQuery(qint16 codute, VoucherOrder order, bool descending)
{
    ListQuery q;
    // Only the first seven characters are compared, so blanks or other text after the word do not
    // hide a voucher.
    q.sql = kColumns + u" WHERE SUBSTR(articoli, 1, 7) = 'ABBUONO' AND bflag1 = 'A'"_s;
    // With company 0 neither the condition nor its value is added, which keeps placeholders and
    // bound values in step.
    if (codute != 0) {
        q.sql += u" AND codute = :codute"_s;
        q.values.insert(u"codute"_s, codute);
    }
    // A column name cannot be bound as a value, so it is picked from this fixed set. A new
    // VoucherOrder needs its case here, or the ORDER BY is left without a column.
    QString column;
    switch (order) {
    case VoucherOrder::Data: column = u"bdator"_s; break;
    case VoucherOrder::Descrizione: column = u"descrizione"_s; break;
    case VoucherOrder::Cliente: column = u"autorev"_s; break;
    case VoucherOrder::Sede: column = u"editorev"_s; break;
    }
    // The direction applies to the chosen column alone; the tie-break columns stay ascending, as
    // in "bdator DESC, codute, bannoc, bnumer, bns".
    q.sql += u" ORDER BY "_s + column + (descending ? u" DESC"_s : u" ASC"_s) + kTieBreak;
    return q;
}

ListQuery voucherSearchQuery(const QString& typed)
{
    SearchRule rule;
    rule.match = SearchRule::Match::Contains;
    rule.field = u"autorev"_s;
    const SearchCondition c = searchCondition(rule, typed.trimmed());
    // When the typed text yields no condition, the test for a non-null name takes its place and
    // keeps the SQL valid after AND.
    ListQuery q;
    q.sql = kColumns + u" WHERE bflag1 = 'A' AND "_s
            + (c.condition.isEmpty() ? u"autorev IS NOT NULL"_s : c.condition)
            + u" ORDER BY autorev ASC, bdator DESC"_s + kTieBreak;
    q.values = c.values;
    return q;
}

VoucherTotals voucherTotals(const QList<VoucherAmounts>& rows)
{
    VoucherTotals t;
    for (const VoucherAmounts& r : rows) {
        const qint64 q = r.quantita.toLongLong();
        const Currency net = importoRiga(amountOf(r.przsco), q, 0);
        const Currency gross = importoRiga(amountOf(r.prezzo), q, 0);
        // The discount is accumulated per row, so it equals gross less net at the end too: rows of
        // 10 gross and 8 net, then 5 and 5, give 15, 13 and 2.
        t.sconto += gross - net;
        t.netto += net;
        t.lordo += gross;
    }
    return t;
}

// Reads the voucher, checks the years, settles which sale receives it, marks it spent, then writes
// the line and the totals. Every return before the commit rolls back all of it, a header just
// created included.
SpendResult spendVoucher(Database& db, const SpendRequest& r)
{
    using Esito = SpendResult::Esito;
    SpendResult out;
    const QDate today = r.ora.date();
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    Query v = run(db,
                  u"SELECT articoli, descrizione, prezzo, przsco, quantita, colli, autorev, editorev, distribv, "
                  "bflag1 FROM abbuoni"_s
                      + kWhereKey,
                  keyValues(r.buono));
    // The result starts as NonTrovato, so it can be returned untouched.
    if (!v.next()) return out;
    SaleLine l;
    l.articoli = fixedText(v.text(u"articoli"_s).left(13), 15);
    l.descrizione = v.text(u"descrizione"_s);
    // Prices change sign and quantities do not: a voucher of 20.00 becomes a line of -20.00 that
    // lowers the sale's total.
    l.prezzo = -v.currency(u"prezzo"_s);
    l.przsco = -v.currency(u"przsco"_s);
    l.quantita = qint32(v.integer(u"quantita"_s));
    l.colli = qint32(v.integer(u"colli"_s));
    l.autorev = v.text(u"autorev"_s);
    l.editorev = v.text(u"editorev"_s);
    l.distribv = v.text(u"distribv"_s);
    const bool open = v.text(u"bflag1"_s) == u"A";
    // Everything needed has been copied out by now; the row cannot be read after this, and the
    // statement is released before the writes begin.
    v.raw().finish();
    if (!open) {
        out.esito = Esito::GiaSpeso;
        return out;
    }
    if (today.year() != r.anno_contabile) {
        out.esito = Esito::AnnoDiverso;
        return out;
    }
    // A year of 0 is stopped before it can become part of a sale's key.
    if (r.anno_contabile == 0 || r.anno_sel == 0) {
        out.esito = Esito::ChiaveZero;
        return out;
    }

    // Only into a sale that may change: a new one when the sale has no header.
    SaleKey key{r.buono.codute, r.anno_sel, r.numero};
    if (key.numero != 0) {
        // Three answers refuse the voucher. A sale not found falls through to the creation of a
        // new header below, and the last two cases go on with the existing sale.
        switch (mayChange(db, r.tabelle, key, true, LetturaTestata::Tenuta)) {
        case EsitoVariazione::Esito::Registrata: out.esito = Esito::Registrata; return out;
        case EsitoVariazione::Esito::Fatturata: out.esito = Esito::Fatturata; return out;
        case EsitoVariazione::Esito::InDubbio: out.esito = Esito::InDubbio; return out;
        case EsitoVariazione::Esito::NonTrovata: key.numero = 0; break;   // deleted meanwhile
        case EsitoVariazione::Esito::Fatto:
        case EsitoVariazione::Esito::ScontoNonValido: break;
        }
    }
    if (key.numero == 0) {
        // Applies only to a new header, which would otherwise carry today's date under another
        // year's key.
        if (today.year() != r.anno_sel) {
            out.esito = Esito::AnnoVenditaDiverso;
            return out;
        }
        // The header date is forced to today, whatever date the request's header data holds.
        DatiTestata d = r.testata;
        d.dataor = today;
        key.numero = creot(db, r.tabelle, key, d);
    }

    // The state read above may have changed since: only an open voucher is spent.
    if (run(db, u"UPDATE abbuoni SET bflag1 = 'B'"_s + kWhereKey + u" AND bflag1 = 'A'"_s, keyValues(r.buono))
            .rowsAffected()
        != 1) {
        // Another workstation spent or removed the voucher after it was read; leaving here also
        // takes back a header written by creot.
        out.esito = Esito::GiaSpeso;
        return out;
    }

    l.sconto = 0;
    // The total comes from `colli` and the already negative price, so it must follow the sign
    // change above.
    l.totrig = importoRiga(l.przsco, l.colli, 0);
    l.unitam = u"PZ"_s;
    l.iva = u"51"_s;
    l.commesso = r.testata.commesso;
    l.settorev = u"ABBUONO"_s;
    l.bdator = today;
    l.bora = r.ora;
    l.asterv = u"S"_s;
    l.bflag1 = u"B"_s;
    // These three fields tie the sale line to its voucher, the link needed to find the voucher
    // again from the sale.
    l.numabb = r.buono.bnumer;
    l.annabb = r.buono.bannoc;
    l.nseqabb = r.buono.bns;
    out.bns = insertLine(db, r.tabelle, key, l);
    // Runs after the insert so that the stored totals include the new line.
    scriviTotali(db, r.tabelle, key);
    tx.commit();
    out.esito = Esito::Speso;
    out.vendita = key;
    out.prezzoZero = l.totrig.isZero();
    out.rif_buono = l.autorev;
    return out;
}

DeleteResult deleteVoucher(Database& db, const VoucherKey& key)
{
    Transaction tx(db);
    // Null needs its own test because in SQL a null compared with 'B' is not true, and such a row
    // would never be deleted.
    const int deleted = run(db,
                            u"DELETE FROM abbuoni"_s + kWhereKey + u" AND (bflag1 IS NULL OR bflag1 <> 'B')"_s,
                            keyValues(key))
                            .rowsAffected();
    DeleteResult out = DeleteResult::Eliminato;
    // No row deleted has two causes: if the key still exists the voucher is reported as spent,
    // otherwise as not found.
    if (deleted == 0)
        out = scalar(db, u"SELECT 1 FROM abbuoni"_s + kWhereKey, keyValues(key)).isValid() ? DeleteResult::Speso
                                                                                        : DeleteResult::NonTrovato;
    tx.commit();
    return out;
}

} // namespace Sales
