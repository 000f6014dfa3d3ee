/*
 * Looks up a title with one query, built once and bound again for each code form tried, so a later
 * search replaces the row riga() shows.
 */
#include "stock/handheld/terminaltitle.h"

#include "common/titlecode.h"

using namespace Qt::StringLiterals;

namespace Stock::Terminale {

CercaTitolo::CercaTitolo(Database& db, const QString& colonne)
    : q_(db, u"SELECT "_s + colonne + u" FROM articoli WHERE "_s + codeCondition(u"codart"_s))
{
}

bool CercaTitolo::trova(const QString& codice)
{
    const TitleCode code = TitleCode::of(codice);
    // A blank code names no title and returns before the query is touched.
    if (code.blank) return false;
    q_.bind(codeValues(code)).exec();
    return q_.next();
}

std::optional<QString> CercaTitolo::cerca(const QString& codice)
{
    for (const QString& forma : codeForms(codice))
        if (trova(forma)) return forma;
    return std::nullopt;
}

} // namespace Stock::Terminale
