/*
 * Reads, proposes and saves rows of `fistini`, keyed by `codlis`. savePriceList wraps write, which
 * makes its checks and its one INSERT or UPDATE inside a single transaction and reports refusals
 * as PriceListSave values; database errors other than a duplicate key go on to the caller. The
 * code from proposePriceListCode is a suggestion that reserves nothing, so the save checks it
 * again.
 */
#include "tables/pricelists.h"

#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Tables {

namespace {

bool exists(Database& db, const QString& codlis)
{
    return scalar(db, u"SELECT 1 FROM fistini WHERE codlis = :c"_s, {{u"c"_s, codlis}}).isValid();
}

} // namespace

std::optional<PriceList> readPriceList(Database& db, const QString& codlis)
{
    Query q = run(db, u"SELECT * FROM fistini WHERE codlis = :c"_s, {{u"c"_s, codlis}});
    if (!q.next()) return std::nullopt;
    return PriceList{q.text(u"codlis"_s), q.text(u"dsclistino"_s), q.date(u"datval"_s), q.text(u"note"_s)};
}

QString proposePriceListCode(Database& db)
{
    const QVariant last = scalar(db, u"SELECT MAX(codlis) FROM fistini"_s);
    if (!last.isValid() || last.isNull()) return u"01"_s;
    // Padding guarantees a second character to look at. One that is not a digit counts as 0, so a
    // one-character "A" leads to "A1".
    const QString code = last.toString().leftJustified(2, u' ');
    const QChar first = code.at(0), second = code.at(1);
    const int n = second.isDigit() ? second.digitValue() : 0;
    QString proposal;
    if (n < 9)
        proposal = first + QString::number(n + 1);
    else if (first.isDigit() && first.digitValue() < 9)
        proposal = QString::number(first.digitValue() * 10 + n + 1);   // "09" -> "10"
    // "A9" and "99" fit neither branch, so the proposal is still empty here.
    if (proposal.isEmpty() || exists(db, proposal)) return QString();
    return proposal;
}

namespace {

PriceListSave write(Database& db, const Schema& schema, const std::optional<QString>& original, const PriceList& list)
{
    Transaction tx(db);
    const QVariantMap values{{u"codlis"_s, list.codlis},
                             {u"dsclistino"_s, list.dsclistino},
                             {u"perce"_s, 0},
                             {u"datval"_s, list.datval},
                             {u"note"_s, list.note}};
    if (!original) {
        if (exists(db, list.codlis)) return PriceListSave::Duplicate;
        QVariantMap row = values;
        // `sel` is set only on a new row; the UPDATE below leaves it as stored, while it does put
        // `perce` back to 0.
        row.insert(u"sel"_s, u"Si"_s);
        insertRow(db, u"fistini"_s, row);
        tx.commit();
        return PriceListSave::Saved;
    }
    if (!exists(db, *original)) return PriceListSave::Missing;
    if (list.codlis != *original) {
        if (exists(db, list.codlis)) return PriceListSave::Duplicate;
        // References matter only when the code changes: a list in use can still have its
        // description, date and note rewritten.
        if (referenceInUse(db, schema, u"fistini"_s, *original)) return PriceListSave::InUse;
    }
    QVariantMap bound = values;
    // The old code needs a placeholder of its own because :codlis already carries the new one.
    bound.insert(u"original"_s, *original);
    run(db, u"UPDATE fistini SET codlis = :codlis, dsclistino = :dsclistino, perce = :perce, datval = :datval, "
            "note = :note WHERE codlis = :original"_s,
        bound);
    tx.commit();
    return PriceListSave::Saved;
}

} // namespace

PriceListSave savePriceList(Database& db, const Schema& schema, const std::optional<QString>& original,
                            const PriceList& list)
{
    try {
        return write(db, schema, original, list);
    } catch (const DbError& e) {
        // Another workstation saved the same code a moment earlier.
        if (e.isDuplicateKey()) return PriceListSave::Duplicate;
        throw;
    }
}

} // namespace Tables
