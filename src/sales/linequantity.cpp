/*
 * Puts a new quantity on one stored line by undoing the line's stock movement as it was, then
 * booking it again with the new figures. The row is written from the same line record that went
 * through both movements, and the sale's totals are worked out afterwards, all before the one
 * commit. An archived sale is turned away before anything is read.
 */
#include "sales/linequantity.h"

#include "common/castelletto.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales {

SaleLock bloccoRiga(Database& db, const SaleTables& tables, const SaleKey& key)
{
    if (tables.archivio()) return SaleLock::Registrata;
    return bloccoVendita(leggiTestata(db, tables, key));
}

EsitoVariazione cambiaQuantita(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns,
                               qint32 quantita, const QDateTime& ora)
{
    using Esito = EsitoVariazione::Esito;
    EsitoVariazione out;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    if (tables.archivio()) {
        out.esito = Esito::Registrata;
        return out;
    }
    // The header held first: the line read below is the one stored, whoever
    // changed it a moment ago, and the sale stays as a receipt in doubt sent it.
    out.esito = mayChange(db, tables, key, false, LetturaTestata::Tenuta);
    if (out.esito != Esito::Fatto) return out;
    std::optional<SaleLine> found;
    for (const SaleLine& l : leggiRighe(db, tables, key))
        if (l.bns == bns) found = l;
    if (!found) {
        out.esito = Esito::NonTrovata;
        return out;
    }
    SaleLine l = *found;
    const FixedClock clock(ora);
    AggiornaMagazzino stock(db, clock);
    // No customer: a changed line closes no further reservation.
    movimentoRiga(db, stock, l, key.codutente, 0, Verso::Indietro, ora);
    // Set between the two movements: the backward one needs the old quantity, the forward one the
    // new. From 3 to 5, three copies are undone and five booked.
    l.quantita = quantita;
    l.totrig = importoRiga(l.przsco, quantita, 0);
    // A quantity of 0 counts here too. At -1 with a discounted price of 5.00, both costs become
    // 5.00.
    if (l.sconto == 50 && quantita < 1) l.costof = l.cosmp = l.przsco;
    movimentoRiga(db, stock, l, key.codutente, 0, Verso::Avanti, ora);
    QVariantMap v = keyValues(key);
    v.insert(u"bns"_s, bns);
    v.insert(u"quantita"_s, l.quantita);
    v.insert(u"totrig"_s, QVariant::fromValue(l.totrig));
    v.insert(u"costof"_s, QVariant::fromValue(l.costof));
    v.insert(u"cosmp"_s, QVariant::fromValue(l.cosmp));
    v.insert(u"vgia"_s, l.vgia);
    v.insert(u"valmov"_s, QVariant::fromValue(l.valmov));
    v.insert(u"statopren"_s, l.statopren);
    v.insert(u"acconto"_s, QVariant::fromValue(l.acconto));
    // No reservation is stored as a typed NULL, not as 0.
    v.insert(u"idpren"_s, l.idpren != 0 ? QVariant(l.idpren) : QVariant(QMetaType::fromType<qlonglong>()));
    run(db,
        tables.sql(u"UPDATE {righe} SET quantita = :quantita, totrig = :totrig, costof = :costof, cosmp = :cosmp, "
                   "vgia = :vgia, valmov = :valmov, statopren = :statopren, acconto = :acconto, idpren = :idpren "
                   "WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s),
        v);
    out.righe = 1;
    // Runs after the UPDATE so that the totals count the new quantity.
    out.totali = scriviTotali(db, tables, key);
    tx.commit();
    return out;
}

} // namespace Sales
