#pragma once
// A long reading loop's columns by name, their positions taken once per
// statement: a look-up by name through the query rebuilds the result's
// record, with every column's value, at each call.

#include "db/query.h"

#include <QSqlRecord>

namespace Accounting {

class ResultColumns {
public:
    explicit ResultColumns(Query& q) : q_(q), record_(q.raw().record()) {}

    QVariant value(const QString& column) const
    {
        const int i = record_.indexOf(column);
        if (i < 0) throw DbError(QStringLiteral("Colonna %1 assente nel risultato.").arg(column), q_.sql());
        return q_.value(i);
    }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const { return value(column).toString(); }      // NULL reads as ""
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }  // NULL reads as 0
    Currency currency(const QString& column) const { return currencyFromVariant(value(column)); }
    QDate date(const QString& column) const { return dateFromVariant(value(column)); }

private:
    Query& q_;
    QSqlRecord record_;
};

} // namespace Accounting
