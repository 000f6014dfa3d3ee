/*
 * Reads title rows and selection positions by code, and decides from a title's recount mark and
 * date whether its monthly sales need counting again.
 */
#include "titles/titlerecord.h"

#include "core/fixedtext.h"
#include "db/query.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Titles {

std::optional<QVariantMap> readTitle(Database& db, const TitleCode& code)
{
    if (code.blank) return std::nullopt;
    Query q = run(db, u"SELECT * FROM articoli WHERE "_s + codeCondition(u"codart"_s), codeValues(code));
    if (!q.next()) return std::nullopt;
    const QSqlRecord record = q.raw().record();
    QVariantMap row;
    // Lower-case keys let callers look fields up by one spelling, whatever case the driver
    // reports.
    for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i).toLower(), q.value(i));
    return row;
}

std::optional<qint32> selectionPosition(Database& db, const TitleCode& code)
{
    if (code.blank) return std::nullopt;
    const QVariant cnt =
        scalar(db, u"SELECT MIN(cnt) FROM selart WHERE "_s + codeCondition(u"codart"_s), codeValues(code));
    // MIN over no rows still returns one row, holding NULL, so the null test is what detects a
    // title outside the selection.
    if (!cnt.isValid() || cnt.isNull()) return std::nullopt;
    return qint32(cnt.toLongLong());
}

bool salesRecountDue(const QString& tipges, QDate datval, QDate today)
{
    if (tipges.trimmed().isEmpty() || !datval.isValid()) return true;
    return tipges != u"H" || datval.month() != today.month() || datval.year() != today.year();
}

} // namespace Titles
