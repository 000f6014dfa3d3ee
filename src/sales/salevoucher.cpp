/*
 * Issues a voucher and later finds it for printing. emettiBuono checks the request, then in one
 * transaction books the value as a separate sale, updates the voucher title's counters, adds the
 * open voucher to abbuoni and notes its number on the sale it came from. buonoDovuto follows that
 * number back while the voucher is still marked for printing, and buonoStampato removes the mark.
 */
#include "sales/salevoucher.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "sales/saleline.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kAbbuono = QString::fromUtf16(kCodiceAbbuono);

QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}

} // namespace

// Emesso has no message, so an empty text means there is nothing to report.
QString messaggioBuono(EsitoBuono::Esito esito)
{
    switch (esito) {
    case EsitoBuono::Esito::AnnoDiverso: return u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
    case EsitoBuono::Esito::TitoloInesistente: return u"ATTENZIONE Codice  ABBUONO   non esiste in archivio !!!!"_s;
    case EsitoBuono::Esito::Emesso: break;
    }
    return QString();
}

// Writes nothing; Emesso here means only that the voucher may be issued. An invalid date counts as
// a different year.
EsitoBuono::Esito controllaBuono(Database& db, const RichiestaBuono& r)
{
    if (!r.dataor.isValid() || r.dataor.year() != r.anno) return EsitoBuono::Esito::AnnoDiverso;
    if (!leggiTitolo(db, kAbbuono)) return EsitoBuono::Esito::TitoloInesistente;
    return EsitoBuono::Esito::Emesso;
}

EsitoBuono emettiBuono(Database& db, const RichiestaBuono& r)
{
    EsitoBuono out;
    out.esito = controllaBuono(db, r);
    if (out.esito != EsitoBuono::Esito::Emesso) return out;
    Transaction tx(db);
    // The title is read again inside the transaction because it may have gone since the check.
    // Leaving here is harmless to the data, as nothing has been written yet.
    const std::optional<TitoloBanco> t = leggiTitolo(db, kAbbuono);
    if (!t) {
        out.esito = EsitoBuono::Esito::TitoloInesistente;
        return out;
    }
    // The sign is dropped, so a request for -7.50 and one for 7.50 both give a voucher of 7.50.
    const Currency valore = (r.valore < Currency() ? -r.valore : r.valore).rounded(2);
    const QString nome = r.cliente.des_cliente.left(50);

    // The voucher's value, booked as a sale of its own: never a line of the
    // sale that produced it.
    const SaleTables tables = SaleTables::per(1);
    // The number stays 0 until creot returns the new sale's own; everything written to this sale
    // below depends on it.
    SaleKey key{r.codute, r.anno, 0};
    key.numero = creot(db, tables, key, DatiTestata{r.dataor, r.cliente, r.codlis, r.commesso});

    SaleLine l;
    l.articoli = kAbbuono;
    l.descrizione = t->desart.left(50);
    l.quantita = l.colli = 1;
    l.unitam = u"PZ"_s;
    // Cover and discounted price are equal, so the line carries no discount.
    l.prezzo = l.przsco = valore;
    l.totrig = importoRiga(valore, l.colli, 0);
    l.iva = t->ivart;
    l.costof = t->costo;
    l.cosmp = t->cosmp;
    l.commesso = r.commesso;
    l.settorev = scalar(db, u"SELECT settore FROM articoli WHERE codart = :c"_s, {{u"c"_s, t->codart}})
                     .toString()
                     .left(50);
    // The customer's name fills author, publisher and distributor. In the abbuoni row the same
    // name in autorev is what buonoDovuto returns as the holder.
    l.autorev = l.editorev = l.distribv = nome;
    l.bdator = r.dataor;
    l.bora = r.ora;
    l.asterv = u"S"_s;
    l.bflag1 = u"A"_s;
    // The mark is neither 'U' nor 'N', so the used-only and new-only filters of soldLinesQuery
    // both pass over this line, and caltot leaves it out of the used totals.
    l.usato = u"A"_s;
    l.app18 = r.app ? 1 : 0;
    insertLine(db, tables, key, l);

    // The pseudo-title holds no stock: its sold counters grow, its stock
    // stays 0, and no stock has no value.
    run(db,
        u"UPDATE articoli SET qven = COALESCE(qven, 0) + 1, qp = COALESCE(qp, 0) + 1, qgia = 0, "
        "valgia = 0, dultven = :data, qultven = 1, dultora = :ora, tipges = 'M' "
        "WHERE codart = :codart"_s,
        {{u"data"_s, r.dataor}, {u"ora"_s, r.ora}, {u"codart"_s, t->codart}});
    proposeForReorder(db, l, *t, 0, r.ora);
    // Receives only the key and not the line, so the line must already be in the table.
    scriviTotali(db, tables, key);
    out.vendita = key;

    // The open voucher, numbered after the company's vouchers of the year.
    out.numero = insertNumbered(
        db, u"SELECT MAX(bnumer) FROM abbuoni WHERE codute = :codute AND bannoc = :anno"_s,
        {{u"codute"_s, r.codute}, {u"anno"_s, r.anno}}, [&](qint32 numero) {
            // Cost fields hold the voucher's value here, while the sale line above holds the
            // title's costs. bns 1, bflag1 'A' and dastampare 'S' are exactly what buonoDovuto
            // searches for; changing one here hides the voucher from it.
            insertRow(db, u"abbuoni"_s,
                      {{u"codute"_s, r.codute},       {u"bannoc"_s, r.anno},
                       {u"bnumer"_s, numero},         {u"bns"_s, 1},
                       {u"articoli"_s, kAbbuono},     {u"descrizione"_s, l.descrizione},
                       {u"quantita"_s, 1},            {u"colli"_s, 1},
                       {u"unitam"_s, u"PZ"_s},        {u"prezzo"_s, money(valore)},
                       {u"przsco"_s, money(valore)},  {u"costof"_s, money(valore)},
                       {u"cosmp"_s, money(valore)},   {u"sconto"_s, 0},
                       {u"totrig"_s, money(valore)},  {u"iva"_s, t->ivart},
                       {u"vgia"_s, 0},                {u"commesso"_s, r.commesso},
                       {u"settorev"_s, l.settorev},   {u"autorev"_s, nome},
                       {u"editorev"_s, nome},         {u"distribv"_s, nome},
                       {u"bdator"_s, r.dataor},       {u"bora"_s, r.ora},
                       {u"asterv"_s, u"S"_s},         {u"bflag1"_s, u"A"_s},
                       {u"app18"_s, r.app ? 1 : 0},   {u"dastampare"_s, u"S"_s}});
        });
    // Number 0 means no sale gave rise to the voucher, so there is nothing to link. The
    // originating sale may lie in other tables, hence r.tabelle, whereas the voucher's own sale
    // uses SaleTables::per(1).
    if (r.vendita.numero != 0) {
        QVariantMap v = keyValues(r.vendita);
        v.insert(u"buono"_s, out.numero);
        run(db,
            r.tabelle.sql(u"UPDATE {testata} SET numbuono = :buono WHERE anno = :anno AND numero = :numero "
                          "AND codutente = :codutente"_s),
            v);
    }
    // The booking, the voucher and the link take effect together; an exit before this point must
    // not leave one without the others.
    tx.commit();
    return out;
}

std::optional<BuonoDovuto> buonoDovuto(Database& db, const SaleTables& tables, const SaleKey& key)
{
    // A sale without a number has not been stored yet and can have no voucher.
    if (key.numero == 0) return std::nullopt;
    Query q = run(db,
                  tables.sql(u"SELECT a.bnumer, a.prezzo, a.app18, a.autorev FROM {testata} t JOIN abbuoni a "
                             "ON a.codute = t.codutente AND a.bannoc = t.anno AND a.bnumer = t.numbuono AND a.bns = 1 "
                             "WHERE t.anno = :anno AND t.numero = :numero AND t.codutente = :codutente "
                             "AND a.dastampare = 'S' AND a.bflag1 = 'A'"_s),
                  keyValues(key));
    // No row covers several cases: the sale has no voucher number, its voucher is already printed,
    // or its bflag1 is no longer 'A'.
    if (!q.next()) return std::nullopt;
    BuonoDovuto b;
    b.numero = qint32(q.integer(u"bnumer"_s));
    b.valore = q.currency(u"prezzo"_s);
    b.app = q.integer(u"app18"_s) == 1;
    b.intestatario = q.text(u"autorev"_s);
    return b;
}

// Clearing the mark makes buonoDovuto stop returning this voucher, so call it only once the print
// has succeeded. A repeated call changes nothing further.
void buonoStampato(Database& db, qint16 codute, qint16 anno, qint32 numero)
{
    run(db,
        u"UPDATE abbuoni SET dastampare = NULL WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
        "AND bns = 1"_s,
        {{u"codute"_s, codute}, {u"anno"_s, anno}, {u"numero"_s, numero}});
}

} // namespace Sales
