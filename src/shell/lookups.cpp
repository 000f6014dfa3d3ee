/*
 * Answers each lookup with one parameterised query on the caller's database; a missing row gives
 * an invalid value, which becomes false or empty text.
 */
#include "shell/lookups.h"

#include "core/fixedtext.h"
#include "db/query.h"

bool ctr_iva(Database& db, QStringView cod_iva)
{
    return scalar(db, QStringLiteral("SELECT 1 FROM aliquote WHERE codali = :c"),
                  {{QStringLiteral("c"), fixedText(cod_iva, 2)}})
        .isValid();
}

QString des_causale(Database& db, int cod_causale)
{
    return scalar(db, QStringLiteral("SELECT dsccausale FROM pcausa WHERE codcau = :c"),
                  {{QStringLiteral("c"), cod_causale}})
        .toString();
}
