#include "titles/codechange.h"

#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "titles/titlerecord.h"

using namespace Qt::StringLiterals;

namespace Titles {

QString domandaRigheSottoNuovo(const CambioCodice::RigheSottoNuovo& righe)
{
    const auto quante = [](int n, const QString& tabella) {
        return (n == 1 ? u"1 riga"_s : u"%1 righe"_s.arg(n)) + u" della tabella "_s + tabella;
    };
    QStringList parti;
    if (righe.scelta > 0) parti.append(quante(righe.scelta, u"scelta (proposte di riordino)"_s));
    if (righe.adozioni > 0) parti.append(quante(righe.adozioni, u"adozioni"_s));
    return u"ATTENZIONE !!!. Sotto il nuovo codice ci sono già %1 di un Testo non più in archivio: "
           "verranno cancellate. Vuoi proseguire ?"_s.arg(parti.join(u" e "_s));
}

CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo,
                          const CambioCodice::RigheSottoNuovo& accettate)
{
    CambioCodice result;
    const TitleCode from = TitleCode::of(vecchio);
    const TitleCode to = TitleCode::of(nuovo);
    if (from.blank || to.blank) return result;
    if (from.trimmed == to.trimmed) {
        result.esito = CambioCodice::Esito::Uguale;
        return result;
    }
    Transaction tx(db);
    // The title held before it is read: another workstation changing the
    // same code meanwhile is waited for, and then finds the old code gone.
    lockRows(db, u"articoli"_s, codeCondition(u"codart"_s), codeValues(from));
    std::optional<QVariantMap> title = readTitle(db, from);
    if (!title) return result;
    if (readTitle(db, to)) {
        result.esito = CambioCodice::Esito::InUso;
        return result;
    }
    const QVariantMap next = codeValues(to);
    // Rows left under the new code by a title deleted long ago belong to no
    // title; in the tables keyed by the code they would stand in the way. They
    // go only as the user was told.
    const auto count = [&](const QString& table) {
        return scalar(db, u"SELECT COUNT(*) FROM %1 WHERE "_s.arg(table) + codeCondition(u"codart"_s), next).toInt();
    };
    result.daTogliere = {count(u"scelta"_s), count(u"adozioni"_s)};
    if (result.daTogliere != accettate) {
        result.esito = CambioCodice::Esito::DaConfermare;
        return result;
    }
    // The whole record, as the database holds it, under the new code.
    title->insert(u"codart"_s, to.trimmed);
    insertRow(db, u"articoli"_s, *title);
    const QVariantMap old = codeValues(from);
    run(db, u"DELETE FROM articoli WHERE "_s + codeCondition(u"codart"_s), old);

    QVariantMap values = old;
    values.insert(u"nuovo"_s, to.trimmed);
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

} // namespace Titles
