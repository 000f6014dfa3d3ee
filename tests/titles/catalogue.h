#pragma once
// A small catalogue for the tests of the title lists and pick-lists: each
// title is a code, a description and whatever fields a test needs.

#include "db/query.h"

#include <QVariantMap>

namespace Catalogue {

using namespace Qt::StringLiterals;

inline void title(Database& db, const QString& code, const QString& desart, const QVariantMap& fields = {})
{
    QVariantMap row{{u"codart"_s, code}, {u"desart"_s, desart}, {u"autore"_s, u"AUTORE"_s},
                    {u"editore"_s, u"EDITORE"_s}, {u"distrib"_s, u"MESSAGGERIE"_s}, {u"umart"_s, u"PZ"_s},
                    {u"ivart"_s, u"51"_s}, {u"qgia"_s, 0}, {u"qven"_s, 0}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
    insertRow(db, u"articoli"_s, row);
}

} // namespace Catalogue
