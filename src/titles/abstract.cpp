/*
 * Reads, saves and clears the `abstract` text of a title in `articoli`. Saving and clearing share
 * update, whose result tells whether a row was affected, and each calls it inside its own
 * transaction.
 */
#include "titles/abstract.h"

#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles {

namespace {

bool update(Database& db, const TitleCode& code, const QString& text)
{
    QVariantMap values = codeValues(code);
    values.insert(u"abstract"_s, text);
    return run(db, u"UPDATE articoli SET abstract = :abstract WHERE "_s + codeCondition(u"codart"_s), values)
               .rowsAffected()
        > 0;
}

} // namespace

QString leggiAbstract(Database& db, const TitleCode& code)
{
    if (code.blank) return QString();
    return scalar(db, u"SELECT abstract FROM articoli WHERE "_s + codeCondition(u"codart"_s), codeValues(code))
        .toString();
}

void salvaAbstract(Database& db, const TitleCode& code, const QString& desart, const QString& text)
{
    Transaction tx(db);
    // When no row was affected the title is added: `desart` is used only then, cut to 50
    // characters, and `q1` to `q12` start at 0.
    if (!update(db, code, text)) {
        QVariantMap row{{u"codart"_s, code.trimmed}, {u"desart"_s, desart.left(50)}, {u"abstract"_s, text}};
        for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), 0);
        insertRow(db, u"articoli"_s, row);
    }
    tx.commit();
}

bool svuotaAbstract(Database& db, const TitleCode& code)
{
    if (code.blank) return false;
    Transaction tx(db);
    // Unlike saving, clearing adds no row when none matches; it returns false.
    const bool found = update(db, code, QString(u""_s));
    tx.commit();
    return found;
}

} // namespace Titles
