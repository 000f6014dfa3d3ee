#include "purchasing/quickline.h"

#include "purchasing/orderlines.h"
#include "purchasing/orders_p.h"

#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "titles/titlerecord.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

using namespace detail;

EsitoProposta propostaInOrdine(Database& db, const Clock& clock, const RifOrdine& rif, const QString& code,
                               qint32 qtario, const QString& testo)
{
    EsitoProposta e;
    Transaction tx(db);
    // The header held first (the order the title editor was opened from,
    // by its identity): of two workstations proposing the same title at
    // once, the second finds the first one's line and changes it. (No order
    // yet: the quick entry says so.)
    if (rif.numero != 0 && rif.anno != 0)
        if (std::optional<Refusal> r = tieniPerRighe(db, rif)) {
            e.refusal = r;
            return e;
        }
    QVariantMap key = keyValues(rif);
    const TitleCode title = TitleCode::of(code);
    key.insert(codeValues(title));
    // The waiting order of this company: another company may hold the same year and number.
    const QVariant bns = scalar(db,
                                u"SELECT MIN(bns) FROM ordini WHERE codutente = :u AND bannoc = :a AND bnumer = :n AND "_s +
                                    codeCondition(u"articoli"_s),
                                key);
    if (!bns.isValid() || bns.isNull()) {
        const EsitoLinea r = inserisciArticolo(db, clock, rif, title.trimmed, testo, Via::Scheda);
        if (r.refusal) {
            e.refusal = r.refusal;
            return e;
        }
        tx.commit();
        e.aggiunta = true;
        return e;
    }
    QVariantMap v = keyValues(rif);
    v.insert(u"b"_s, qint32(bns.toLongLong()));
    v.insert(u"q"_s, double(qtario));
    run(db, u"UPDATE ordini SET quanci = :q, quantita = :q, collic = :q "
            u"WHERE codutente = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s,
        v);
    tx.commit();
    return e;
}

} // namespace Purchasing::Ordini
