#include "stock/handheld/terminaltitle.h"

#include "common/titlecode.h"

using namespace Qt::StringLiterals;

namespace Stock::Terminale {

QStringList formeCodice(const QString& codice)
{
    QStringList forme;
    for (const QString& f : {codice, codice.left(12)}) {
        const TitleCode code = TitleCode::of(f);
        if (!code.blank && !forme.contains(code.trimmed)) forme.append(code.trimmed);
    }
    return forme;
}

CercaTitolo::CercaTitolo(Database& db, const QString& colonne)
    : q_(db, u"SELECT "_s + colonne + u" FROM articoli WHERE "_s + codeCondition(u"codart"_s))
{
}

bool CercaTitolo::trova(const QString& codice)
{
    const TitleCode code = TitleCode::of(codice);
    if (code.blank) return false;
    q_.bind(codeValues(code)).exec();
    return q_.next();
}

std::optional<QString> CercaTitolo::cerca(const QString& codice)
{
    for (const QString& forma : formeCodice(codice))
        if (trova(forma)) return forma;
    return std::nullopt;
}

} // namespace Stock::Terminale
