#pragma once
// What the inventory logic files share: the key of a head and its
// lines. Not for the windows.

#include "db/query.h"
#include "core/currency.h"

#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace Purchasing::Inventari::detail {

inline QVariantMap chiave(qint16 codutente, qint16 anno, qint32 numero)
{
    return {{QStringLiteral("u"), codutente}, {QStringLiteral("a"), anno}, {QStringLiteral("n"), numero}};
}

// The head a window shows: by its key over `chiave`'s values, and by its
// identity too when the window holds one (`id`, bound as ":i").
inline QString testataMostrata(qint64 id)
{
    return id != 0 ? QStringLiteral("codutente = :u AND anno = :a AND numero = :n AND id = :i")
                   : QStringLiteral("codutente = :u AND anno = :a AND numero = :n");
}

inline QVariantMap chiaveMostrata(qint16 codutente, qint16 anno, qint32 numero, qint64 id)
{
    QVariantMap v = chiave(codutente, anno, numero);
    if (id != 0) v.insert(QStringLiteral("i"), id);
    return v;
}

} // namespace Purchasing::Inventari::detail
