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

} // namespace Purchasing::Inventari::detail
