/*
 * Checks EAN codes and moves the variants in `codean` onto valid ones. elabo loads the variants
 * that have a code into memory and settles each new code through ctrbar and ctrean. It then copies
 * the rows to `codeanvec` while deleting them from `codean`, and last inserts them again under the
 * new codes. The stages depend on their order and need the caller's transaction, since between the
 * second and the third the variants are missing from `codean`.
 */
#include "titles/maintenance/variantean.h"

#include "core/codes.h"
#include "db/query.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// "12345678 A" gives "12345678"; a code that starts with a blank gives an empty text. The result
// is cut to 13 characters.
QString beforeBlank(const QString& code)
{
    const qsizetype blank = code.indexOf(u' ');
    return (blank < 0 ? code : code.left(blank)).left(13);
}

// The fields of a variant, as `codean` and the work table share them.
const QStringList& variantFields()
{
    static const QStringList fields{u"codare"_s, u"colare"_s, u"tagliare"_s, u"codlis"_s, u"desart"_s,
                                    u"desfor"_s, u"codafo"_s, u"einv"_s,     u"eres"_s,   u"even"_s,
                                    u"egia"_s,   u"eacq"_s,   u"qtaord"_s,   u"stato"_s};
    return fields;
}

// With prefix ":" the same list gives the placeholders, in the order of the columns.
QString joined(const QStringList& fields, const QString& prefix = QString())
{
    QStringList out;
    for (const QString& f : fields) out.append(prefix + f);
    return out.join(u", "_s);
}

} // namespace

bool ctrbar(const QString& cod_ean)
{
    const QString code = beforeBlank(cod_ean);
    const qsizetype length = code.size();
    if (length == 0) return false;
    int sum = 0;
    // Starts left of the check digit, and 4 - weight swaps 3 and 1. For "96385074" the sum is 21 +
    // 0 + 15 + 8 + 9 + 6 + 27 = 86, so the check digit is 10 - 6 = 4 and the code passes.
    for (qsizetype i = length - 2, weight = 3; i >= 0; --i, weight = 4 - weight) {
        const QChar c = code.at(i);
        sum += int(weight) * (c.isDigit() ? c.digitValue() : 9);
    }
    // Without this a code of zeros would pass, its computed check digit being 0 as well.
    if (sum == 0) return false;
    const QChar last = code.at(length - 1);
    const int given = last.isDigit() ? last.digitValue() : 0;
    // The outer % 10 turns 10 into 0 when the sum is a multiple of ten.
    return given == (10 - sum % 10) % 10;
}

// Twelve characters at most go in, leaving the thirteenth place to the check digit.
QString ctrean(const QString& cod_ean)
{
    return crea_ean_interno(beforeBlank(cod_ean).left(12));
}

void elabo(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    ctx.message(u"Attendere. Controllo Codici EAN ..."_s);
    const QString fields = joined(variantFields());
    // The fixed order hands out the new numbers in the same sequence for the same data.
    Query variants(ctx.db, u"SELECT eanare, neti, flagean, "_s + fields
                               + u" FROM codean WHERE eanare IS NOT NULL AND TRIM(eanare) <> '' ORDER BY eanare"_s);
    variants.exec();
    struct Variant {
        QString vecchio;
        QString nuovo;
        QVariantMap values;
        QVariant neti, flagean;
    };
    QList<Variant> rows;
    QSet<QString> held;
    while (variants.next()) {
        Variant v{variants.text(u"eanare"_s), QString(), {}, variants.value(u"neti"_s), variants.value(u"flagean"_s)};
        for (const QString& f : variantFields()) v.values.insert(f, variants.value(f));
        // Codes that fail are held too, so a new code never equals a former one. They are trimmed
        // to compare with generated codes, which carry no blanks.
        held.insert(v.vecchio.trimmed());
        rows.append(std::move(v));
    }
    report.read = rows.size();
    // Leaves before `codeanvec` is emptied, so the rows of an earlier run stay there.
    if (rows.isEmpty()) return;
    // The step shares the bar among every variant, those without a code too.
    const qint64 everyVariant = scalar(ctx.db, u"SELECT COUNT(*) FROM codean"_s).toLongLong();
    ctx.progress.start(20000, everyVariant);

    // New codes: the next number whose in-house code nobody holds.
    qint64 n = 0;
    for (Variant& v : rows) {
        if (ctrbar(v.vecchio)) {
            v.nuovo = v.vecchio.trimmed();
            continue;
        }
        QString code;
        // The first number tried is 1, which gives "2000000000015": the weighed sum is 1 x 3 + 2 x
        // 1 = 5, and 10 - 5 = 5.
        do code = ctrean(QString::number(++n));
        while (held.contains(code));
        held.insert(code);
        v.nuovo = code;
        ctx.progress.advance();
    }

    run(ctx.db, u"DELETE FROM codeanvec"_s);
    Query work(ctx.db, u"INSERT INTO codeanvec (eanare, eanvec, neti, flagean, "_s + fields + u") VALUES (:nuovo, "
                           ":vecchio, :neti, :flagean, "_s + joined(variantFields(), u":"_s) + u')');
    Query remove(ctx.db, u"DELETE FROM codean WHERE eanare = :vecchio"_s);
    for (const Variant& v : rows) {
        work.bind(v.values).bind(u"nuovo"_s, v.nuovo).bind(u"vecchio"_s, v.vecchio).bind(u"neti"_s, v.neti)
            .bind(u"flagean"_s, v.flagean).exec();
        // Removes every row with this code at once. Variants sharing one are already in memory,
        // and the second DELETE finds none, so `deleted` still counts real rows.
        remove.bind(u"vecchio"_s, v.vecchio).exec();
        report.deleted += remove.rowsAffected();
    }

    // Write back from the work rows.
    ctx.message(u"Creazione EAN mancanti ..........."_s);
    ctx.progress.start(20000, everyVariant);
    // The fixed `neti` and `flagean` go to `codean`; the values read before are kept in the work
    // table alone.
    Query back(ctx.db, u"INSERT INTO codean (eanare, neti, flagean, "_s + fields + u") VALUES (:nuovo, 1, 'S', "_s
                           + joined(variantFields(), u":"_s) + u')');
    for (const Variant& v : rows) {
        back.bind(v.values).bind(u"nuovo"_s, v.nuovo).exec();
        ++report.added;
        // A code that merely lost its surrounding blanks does not count as changed.
        if (v.nuovo != v.vecchio.trimmed()) ++report.changed;
        ctx.progress.advance();
    }
}

} // namespace Titles::Maintenance
