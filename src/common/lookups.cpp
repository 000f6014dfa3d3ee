/*
 * Reads the shared code tables, one query per call with nothing cached, so a change to a table
 * shows at the next call.
 */
#include "common/lookups.h"

#include "core/fixedtext.h"
#include "db/query.h"

bool ctr_iva(Database& db, QStringView cod_iva)
{
    // The code is brought to two characters before the comparison, so "4" is looked up as "4 ".
    return scalar(db, QStringLiteral("SELECT 1 FROM aliquote WHERE codali = :c"),
                  {{QStringLiteral("c"), fixedText(cod_iva, 2)}})
        .isValid();
}

QString des_causale(Database& db, int cod_causale)
{
    // A missing cause gives an invalid value, which becomes an empty string, so callers cannot
    // tell it from an empty description.
    return scalar(db, QStringLiteral("SELECT dsccausale FROM pcausa WHERE codcau = :c"),
                  {{QStringLiteral("c"), cod_causale}})
        .toString();
}

QList<MasterItem> paymentTerms(Database& db)
{
    QList<MasterItem> terms;
    Query q = run(db, QStringLiteral("SELECT tcod, tdsc FROM tabsca ORDER BY tdsc"));
    while (q.next()) terms.append(MasterItem{qint32(q.integer(QStringLiteral("tcod"))), q.text(QStringLiteral("tdsc"))});
    return terms;
}

QList<MasterItem> yearList(Database& db)
{
    QList<MasterItem> years;
    Query q = run(db, QStringLiteral("SELECT anno FROM anni ORDER BY anno"));
    while (q.next()) {
        const qint64 year = q.integer(QStringLiteral("anno"));
        years.append(MasterItem{year, QString::number(year)});
    }
    return years;
}
