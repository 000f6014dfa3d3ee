#include "titles/titlerecord.h"

#include "core/fixedtext.h"
#include "db/query.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

TitleCode TitleCode::of(QStringView given)
{
    TitleCode c;
    c.trimmed = rightTrimmed(given.left(kTitleCodeLength));
    c.nuovo = c.trimmed.isEmpty() || c.trimmed.front().isSpace();
    return c;
}

QString TitleCode::padded() const
{
    return fixedText(trimmed, kTitleCodeLength);
}

QString codeCondition(const QString& column)
{
    // Every stored form of the code (no blanks up to 15 characters with
    // blanks) sorts between the code and the code filled with blanks; the
    // last test keeps only those forms.
    return u"%1 >= :code AND %1 <= :codepad AND rtrim(%1) = :codetrim"_s.arg(column);
}

QVariantMap codeValues(const TitleCode& code)
{
    return {{u"code"_s, code.trimmed}, {u"codepad"_s, code.padded()}, {u"codetrim"_s, code.trimmed}};
}

std::optional<QVariantMap> readTitle(Database& db, const TitleCode& code)
{
    if (code.nuovo) return std::nullopt;
    Query q = run(db, u"SELECT * FROM articoli WHERE "_s + codeCondition(u"codart"_s), codeValues(code));
    if (!q.next()) return std::nullopt;
    const QSqlRecord record = q.raw().record();
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i).toLower(), q.value(i));
    return row;
}

std::optional<qint32> selectionPosition(Database& db, const TitleCode& code)
{
    if (code.nuovo) return std::nullopt;
    const QVariant cnt =
        scalar(db, u"SELECT MIN(cnt) FROM selart WHERE "_s + codeCondition(u"codart"_s), codeValues(code));
    if (!cnt.isValid() || cnt.isNull()) return std::nullopt;
    return qint32(cnt.toLongLong());
}

bool salesRecountDue(const QString& tipges, QDate datval, QDate today)
{
    if (tipges.trimmed().isEmpty() || !datval.isValid()) return true;
    return tipges != u"H" || datval.month() != today.month() || datval.year() != today.year();
}
