#pragma once
// Rewrites the columns named in `fields` of the rows `where` selects; the
// keys `where` binds are in `keys` (fields bind as ":f_<column>").

#include "db/query.h"

#include <QStringList>

namespace Accounting {

inline void updateWhere(Database& db, const QString& table, const QVariantMap& fields, const QString& where,
                        QVariantMap keys)
{
    QStringList set;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        set.append(it.key() + QStringLiteral(" = :f_") + it.key());
        keys.insert(QStringLiteral("f_") + it.key(), it.value());
    }
    run(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ") + where,
        keys);
}

} // namespace Accounting
