#include "titles/codechange.h"

#include "db/query.h"
#include "db/transaction.h"
#include "titles/titlerecord.h"

using namespace Qt::StringLiterals;

CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo)
{
    CambioCodice result;
    const TitleCode from = TitleCode::of(vecchio);
    const TitleCode to = TitleCode::of(nuovo);
    if (from.nuovo || to.nuovo) return result;
    if (from.trimmed == to.trimmed) {
        result.esito = CambioCodice::Esito::Uguale;
        return result;
    }
    Transaction tx(db);
    std::optional<QVariantMap> title = readTitle(db, from);
    if (!title) return result;
    if (readTitle(db, to)) {
        result.esito = CambioCodice::Esito::InUso;
        return result;
    }
    // The whole record, as the database holds it, under the new code.
    title->insert(u"codart"_s, to.trimmed);
    insertRow(db, u"articoli"_s, *title);
    const QVariantMap old = codeValues(from);
    run(db, u"DELETE FROM articoli WHERE "_s + codeCondition(u"codart"_s), old);

    QVariantMap values = old;
    values.insert(u"nuovo"_s, to.trimmed);
    QVariantMap next = codeValues(to);
    // Rows left under the new code by a title deleted long ago belong to no
    // title; in the tables keyed by the code they would stand in the way.
    run(db, u"DELETE FROM scelta WHERE "_s + codeCondition(u"codart"_s), next);
    run(db, u"DELETE FROM adozioni WHERE "_s + codeCondition(u"codart"_s), next);
    result.prenotazioni =
        run(db, u"UPDATE prenotazioni SET articoli = :nuovo WHERE "_s + codeCondition(u"articoli"_s), values)
            .rowsAffected();
    for (const QString& table : {u"adozioni"_s, u"scelta"_s, u"selart"_s})
        run(db, u"UPDATE %1 SET codart = :nuovo WHERE "_s.arg(table) + codeCondition(u"codart"_s), values);
    tx.commit();
    result.esito = CambioCodice::Esito::Fatto;
    return result;
}
