#include "purchasing/inventorystock.h"
#include "purchasing/inventory_p.h"

#include "common/counters.h"
#include "common/stock.h"
#include "core/dates.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Inventari {

using detail::chiave;
using detail::chiaveMostrata;
using detail::testataMostrata;

// ---- Confirmation into stock -----------------------------------------------------------

namespace {

// A line's copies as a whole number of copies.
qint32 copie(double quantita)
{
    return qint32(roundHalfEven(quantita, 0));
}

struct RigaStock {
    qint32 bns = 0;
    QString articoli, descrizione, tipmov, bflag1;
    double quantita = 0;
    Currency prezzo;
    std::optional<Currency> costof;
};

// The lines, held until the end of the transaction when `tenute`.
QList<RigaStock> righeStock(Database& db, const QVariantMap& k, const QString& extra = QString(), bool tenute = false)
{
    const QString sql = u"SELECT bns, articoli, descrizione, tipmov, bflag1, quantita, prezzo, costof FROM invmo "
                        "WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s
                        + extra + u" ORDER BY bns"_s;
    Query q = tenute ? readHeld(db, sql, k) : run(db, sql, k);
    QList<RigaStock> all;
    while (q.next()) {
        RigaStock r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.articoli = q.text(u"articoli"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.tipmov = q.text(u"tipmov"_s);
        r.bflag1 = q.text(u"bflag1"_s);
        r.quantita = q.number(u"quantita"_s);
        r.prezzo = q.currency(u"prezzo"_s);
        r.costof = optionalCurrencyFromVariant(q.value(u"costof"_s));
        all.append(r);
    }
    return all;
}

// `evaso`: a confirmed line taken off its title at its finished cost, or at
// the cost the confirmation posted when it has none yet; a stock
// variation's line (its head of type `VARINVE`) as the variation moved it,
// at the average cost.
void evaso(AggiornaMagazzino& stock, const RigaStock& r, bool variazione)
{
    if (r.articoli.isEmpty() || r.articoli.startsWith(u' ')) return;
    stock.storno_inventario(r.articoli, copie(r.quantita), r.costof.value_or(r.prezzo), variazione);
}

bool tipoVariazione(const QString& tipodoc)
{
    return tipodoc.trimmed() == u"VARINVE";
}

void cancellaRigaDb(Database& db, const QVariantMap& k, qint32 bns)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap v = k;
    v.insert(u"b"_s, bns);
    run(db, u"DELETE FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s, v);
}

} // namespace

EsitoConferma conferma(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero, bool usati,
                       const Avanzamento& avanzamento, qint64 id)
{
    EsitoConferma e;
    Transaction tx(db);
    const QVariantMap k = chiave(codutente, anno, numero);
    const QVariantMap mostrata = chiaveMostrata(codutente, anno, numero, id);
    const QVariant regis = scalar(db, u"SELECT COALESCE(regis, '') FROM invte WHERE "_s + testataMostrata(id), mostrata);
    if (!regis.isValid()) {
        // The document shown was deleted, and another may have its number.
        e.refusal = Refusal{QString(), id != 0 ? kModificatoAltrove : kInventarioInesistente};
        return e;
    }
    if (regis.toString() == u"R") {
        e.refusal = Refusal{QString(), kGiaConfermato};
        return e;
    }
    // The head is claimed before any line is posted: another workstation
    // confirming it at the same moment has marked it first when no row changes.
    if (!claim(db, u"UPDATE invte SET regis = 'R' WHERE "_s + testataMostrata(id) + u" AND COALESCE(regis, '') <> 'R'"_s,
               mostrata)) {
        e.refusal = Refusal{QString(), kPresoAltrove};
        return e;
    }
    const QList<RigaStock> all = righeStock(db, k);
    AggiornaMagazzino stock(db, clock);
    qint64 mancanti = 0;
    for (const RigaStock& r : all) {
        ++e.righe;
        if (avanzamento) avanzamento(e.righe, int(all.size()), r.descrizione);
        const qint32 q = copie(r.quantita);
        const std::optional<Currency> costo = stock.agg_inventario(r.articoli, q, r.prezzo, usati);
        if (!costo) {
            if (TitleCode::of(r.articoli).blank) continue;   // a note line counts nothing
            mancanti += q;
            e.mancanti.append({r.articoli, r.descrizione, q, mancanti});
        } else if (*costo != r.prezzo) {
            e.differenze.append({r.articoli, r.prezzo, *costo});
        }
    }
    run(db, u"UPDATE invmo SET bflag1 = 'E' WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k);
    tx.commit();
    return e;
}

EsitoCancellaRiga cancellaRiga(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero,
                               qint32 bns, qint64 idTestata, qint64 idRiga)
{
    EsitoCancellaRiga e;
    Transaction tx(db);
    const QVariantMap k = chiave(codutente, anno, numero);
    // The head first, then the line, as the confirmation takes them: a
    // confirmation or a deletion at another workstation is waited for, and
    // the line is then read as it left it. Another head under the number
    // has none of the lines the window shows.
    if (lockRows(db, u"invte"_s, testataMostrata(idTestata), chiaveMostrata(codutente, anno, numero, idTestata)) == 0
        && idTestata != 0) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    const bool variazione =
        tipoVariazione(scalar(db, u"SELECT tipodoc FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s, k)
                           .toString());
    QVariantMap v = k;
    v.insert(u"b"_s, bns);
    QString riga = u" AND bns = :b"_s;
    if (idRiga != 0) {
        riga += u" AND id = :ir"_s;
        v.insert(u"ir"_s, idRiga);
    }
    const QList<RigaStock> found = righeStock(db, v, riga, true);
    if (found.isEmpty()) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    const RigaStock& r = found.first();
    if (r.tipmov == u"AR" && r.bflag1 == u"E") {
        AggiornaMagazzino stock(db, clock);
        evaso(stock, r, variazione);
    }
    cancellaRigaDb(db, k, bns);
    caltot(db, codutente, anno, numero);
    tx.commit();
    e.cancellata = true;
    return e;
}

EsitoCancellazione cancellaDocumento(Database& db, const Clock& clock, const Documento& doc)
{
    EsitoCancellazione e;
    Transaction tx(db);
    const QVariantMap k = chiave(doc.codutente, doc.anno, doc.numero);
    // Head, then lines, held until the end: a second workstation deleting
    // the same document waits, then finds nothing left to take back. A head
    // under the number that is not the one shown is another document's,
    // with its lines.
    const qint64 testate =
        lockRows(db, u"invte"_s, testataMostrata(doc.id), chiaveMostrata(doc.codutente, doc.anno, doc.numero, doc.id));
    if (testate == 0 && doc.id != 0) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    const QList<RigaStock> righe = righeStock(db, k, QString(), true);
    if (testate == 0 && righe.isEmpty()) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    AggiornaMagazzino stock(db, clock);
    for (const RigaStock& r : righe)
        if (r.bflag1 == u"E") evaso(stock, r, tipoVariazione(doc.tipodoc));
    run(db, u"DELETE FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k);
    QVariantMap v = k;
    v.insert(u"t"_s, doc.tipodoc.trimmed());
    if (scalar(db,
               u"SELECT 1 FROM invte WHERE codutente = :u AND anno = :a AND numero = :n AND TRIM(tipodoc) = :t"_s, v)
            .isValid()) {
        run(db, u"DELETE FROM invte WHERE codutente = :u AND anno = :a AND numero = :n AND TRIM(tipodoc) = :t"_s, v);
        e.testata = true;
        NumberCounters counters = NumberCounters::documents(db);
        e.contatore = counters.release(CounterKey{doc.codutente, doc.serie.trimmed(), doc.anno}, doc.numero)
                      == NumberCounters::Outcome::Changed;
    }
    tx.commit();
    return e;
}

// ---- Zeroing -----------------------------------------------------------------------------

qint64 azzeraQuantita(Database& db, const SceltaAzzeramento& scelta)
{
    Transaction tx(db);
    const qint64 titoli = scalar(db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    if (scelta.usati) {
        run(db, u"UPDATE articoli SET qgia = CASE WHEN usato IS NULL THEN qgia ELSE qgia - usato END, usato = 0"_s);
    } else {
        QStringList sets;
        if (scelta.inventario) sets << u"qinv = 0"_s;
        if (scelta.movimenti) sets << u"qacq = 0"_s << u"qven = 0"_s << u"qres = 0"_s << u"qgia = 0"_s;
        if (!sets.isEmpty()) run(db, u"UPDATE articoli SET "_s + sets.join(u", "_s));
    }
    // The cost is the title's own from now on; the value is the copies at
    // it, to the cent, and none while the stock is 0 or below.
    run(db, u"UPDATE articoli SET cosmp = costo, valgia = "_s + valoreGiacenzaSql(u"qgia"_s, u"costo"_s));
    tx.commit();
    return titoli;
}

// ---- Recount of moved quantities --------------------------------------------------------

namespace {

// One pass posted: the copies of its lines (`righe`, a FROM ... WHERE over
// lines `l`) summed per title and per EAN and added with one statement each;
// `segno` +1 for purchases (`qacq`, `eacq`), -1 for sales (`qven`, `even`).
// Codes are matched without their trailing blanks, whichever way they were stored.
void posta(Database& db, const QString& righe, const QVariantMap& v, bool vendite)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QString contatore = vendite ? u"qven"_s : u"qacq"_s;
    const QString contatoreEan = vendite ? u"even"_s : u"eacq"_s;
    const QString segno = vendite ? u"-"_s : u"+"_s;
    // The stock value is not moved here: the recount sets it from the
    // stock it ends with.
    run(db,
        u"UPDATE articoli SET %1 = COALESCE(%1, 0) + s.q, qgia = COALESCE(qgia, 0) %2 s.q "
        "FROM (SELECT TRIM(l.articoli) AS c, CAST(SUM(ROUND(l.quantita)) AS BIGINT) AS q %3 "
        "AND TRIM(COALESCE(l.articoli, '')) <> '' GROUP BY TRIM(l.articoli)) s "
        "WHERE TRIM(articoli.codart) = s.c"_s.arg(contatore, segno, righe),
        v);
    run(db,
        u"UPDATE codean SET %1 = COALESCE(%1, 0) + s.q, egia = COALESCE(egia, 0) %2 s.q "
        "FROM (SELECT TRIM(l.eanrig) AS c, CAST(SUM(ROUND(l.quantita)) AS BIGINT) AS q %3 "
        "AND TRIM(COALESCE(l.eanrig, '')) <> '' GROUP BY TRIM(l.eanrig)) s "
        "WHERE TRIM(codean.eanare) = s.c"_s.arg(contatoreEan, segno, righe),
        v);
}

} // namespace

EsitoRiconteggio ricontaMovimenti(Database& db, const SceltaRiconteggio& s, const Fase& fase)
{
    EsitoRiconteggio e;
    if (!s.data_dal.isValid()) {
        e.refusal = Refusal{u"data1w"_s, kInserireData, Msg::Information};
        return e;
    }
    const qint16 anno = qint16(s.data_dal.year());
    const bool filtro = !TitleCode::of(s.codice).blank;
    QVariantMap v{{u"u"_s, s.codutente}, {u"y"_s, anno}};
    QString filtroRighe;
    if (filtro) {
        v.insert(u"padded"_s, s.codice.trimmed().leftJustified(15, u' ', true));
        v.insert(u"trimmed"_s, s.codice.trimmed());
        filtroRighe = u" AND l.articoli IN (:padded, :trimmed)"_s;
    }
    const auto avvisa = [&fase](const QString& f) {
        if (fase) fase(f);
    };
    Transaction tx(db);
    if (s.vendite) {
        avvisa(u"Elaborazione Vendita"_s);
        QVariantMap sv = v;
        QString periodo;
        if (s.data_dal.isValid()) periodo += u" AND h.dataor >= :dal"_s, sv.insert(u"dal"_s, s.data_dal);
        if (s.data_al.isValid()) periodo += u" AND h.dataor <= :al"_s, sv.insert(u"al"_s, s.data_al);
        const QString righe = u"FROM venmo l "
                              "JOIN vente h ON h.codutente = :u AND h.anno = l.bannoc AND h.numero = l.bnumer "
                              "AND h.flagfa = 'B' AND h.codtipdoc = l.codtipdoc"_s
                              + periodo
                              + u" LEFT JOIN tipodoc t ON TRIM(t.coddoc) = TRIM(h.tipodoc) "
                                "WHERE l.codute = :u AND l.bannoc = :y"_s
                              + filtroRighe;
        e.nrecw = scalar(db, u"SELECT COUNT(*) "_s + righe, sv).toLongLong();
        // Only the types that move stock are posted.
        const QString muovono = righe + u" AND t.maga = 'SI'"_s;
        e.vendite = scalar(db, u"SELECT COUNT(*) "_s + muovono, sv).toLongLong();
        if (e.vendite > 0) posta(db, muovono, sv, true);
    }
    // One supplier pass: the heads taken are counted first, and with none the pass is skipped.
    const auto acquisti = [&](const QString& testate, const QString& righe_, const QString& condizione) {
        const qint64 n = scalar(db, u"SELECT COUNT(*) FROM %1 h %2"_s.arg(testate, condizione), v).toLongLong();
        if (n == 0) return n;
        const QString righe = u"FROM %1 l JOIN %2 h "
                              "ON h.codutente = l.codutente AND h.anno = l.bannoc AND h.numero = l.bnumer %3 "
                              "AND l.codutente = :u AND l.bannoc = :y"_s.arg(righe_, testate, condizione)
                              + filtroRighe;
        e.righe += scalar(db, u"SELECT COUNT(*) "_s + righe, v).toLongLong();
        posta(db, righe, v, false);
        return n;
    };
    // The supplier orders and delivery notes confirmed; the immediate purchase invoices have their loads.
    avvisa(u"Elaborazione DDT distributori"_s);
    e.ordini = acquisti(u"testao"_s, u"ordini"_s,
                        u"WHERE h.codutente = :u AND h.anno = :y AND h.fl1ts = 'E' "
                        "AND TRIM(COALESCE(h.tipodoc, '')) <> 'FATTACQIMM'"_s);
    avvisa(u"Elaborazione Fatture distributori"_s);
    e.carichi = acquisti(u"testaof"_s, u"ordinif"_s,
                         u"JOIN tipodoc t ON TRIM(t.coddoc) = TRIM(h.tipodoc) AND t.maga = 'SI' "
                         "WHERE h.codutente = :u AND h.anno = :y"_s);
    // The stock is counted again, costs are not: the value follows the
    // copies at the average cost, as after any move that is not a purchase.
    const QString giacenza = u"COALESCE(qinv, 0) + COALESCE(qacq, 0) - COALESCE(qven, 0)"_s;
    run(db, u"UPDATE articoli SET qgia = "_s + giacenza + u", valgia = "_s + valoreGiacenzaSql(giacenza));
    tx.commit();
    return e;
}

// ---- Stock-value snapshots ---------------------------------------------------------------

QList<Fotografia> fotografie(Database& db, qint16 codutente, QDate dal, QDate al)
{
    QVariantMap v{{u"u"_s, codutente}};
    QString sql = u"SELECT dataor, ora, nrtitoli, giacenza, valpc, valcos, tipo FROM invtot WHERE codutente = :u"_s;
    if (dal.isValid()) sql += u" AND dataor >= :dal"_s, v.insert(u"dal"_s, dal);
    if (al.isValid()) sql += u" AND dataor <= :al"_s, v.insert(u"al"_s, al);
    QList<Fotografia> out;
    for (Query q = run(db, sql + u" ORDER BY dataor, ora"_s, v); q.next();) {
        Fotografia f;
        f.data = dateFromVariant(q.value(u"dataor"_s));
        f.ora = q.value(u"ora"_s).toDateTime();
        f.nrtitoli = q.integer(u"nrtitoli"_s);
        f.giacenza = q.integer(u"giacenza"_s);
        f.valpc = q.currency(u"valpc"_s);
        f.valcos = q.currency(u"valcos"_s);
        f.tipo = q.text(u"tipo"_s);
        out.append(f);
    }
    return out;
}

} // namespace Purchasing::Inventari
