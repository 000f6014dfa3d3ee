#include "common/venduto.h"

#include "common/castelletto.h"

using namespace Qt::StringLiterals;

namespace {

// rigaImponibile as the database reads the kind: blank or Null is a sale,
// else its first letter in either case.
QString imponibileSql(const QString& bflag1)
{
    return u"UPPER(SUBSTR(TRIM(COALESCE(%1, '')), 1, 1)) IN ('', 'V')"_s.arg(bflag1);
}

QString abbuonoSql(const QString& articoli)
{
    return u"SUBSTR(COALESCE(%1, ''), 1, 7) = 'ABBUONO'"_s.arg(articoli);
}

} // namespace

bool rigaAbbuono(const QString& articoli)
{
    return articoli.startsWith(u"ABBUONO"_s);
}

QString nonAbbuonoSql(const QString& articoli)
{
    return u"NOT ("_s + abbuonoSql(articoli) + u')';
}

Currency valoreVenduto(const QString& articoli, const QString& bflag1, Currency totrig)
{
    return rigaAbbuono(articoli) || rigaImponibile(bflag1) ? totrig : Currency();
}

QString valoreVendutoSql(const QString& articoli, const QString& bflag1, const QString& totrig)
{
    return u"CASE WHEN %1 OR %2 THEN COALESCE(%3, 0) ELSE 0 END"_s.arg(abbuonoSql(articoli), imponibileSql(bflag1), totrig);
}
