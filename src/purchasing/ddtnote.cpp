#include "purchasing/ddtnote.h"

#include "core/boxvalues.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/orders_p.h"
#include "purchasing/supplierddt.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

using detail::keyValues;

namespace {

// The note the window shows, by its identity too (built when first used:
// the key's text lives in another file).
QString whereHead(const RifOrdine& rif)
{
    return u" WHERE "_s + detail::headWhere(rif);
}

// What a window is told of a note it shows that is not stored: one it opened
// (its identity known) was changed at another workstation.
QString sparita(const RifOrdine& rif)
{
    return rif.id != 0 ? kModificatoAltrove : kBollaInesistente;
}

} // namespace

QString bollaInCarico(qint16 annofa, qint32 numfa)
{
    return u"ATTENZIONE !!!! La Bolla è nella Controfattura Nr. %1 dell'anno %2: cancellare prima la Controfattura ..."_s
        .arg(numfa)
        .arg(annofa);
}

AperturaNota apriNota(Database& db, qint16 codutente, const QString& numbol, QDate datbol)
{
    AperturaNota a;
    if (codutente == 0) {
        a.refusal = Refusal{QString(), kSocietaNonSelezionata, Msg::Critical, -1};
        return a;
    }
    Query q = run(db,
                  u"SELECT * FROM testao WHERE codutente = :codutente AND numbol IN (:nb, :np) AND datbol = :datbol "
                  "ORDER BY anno DESC, numero"_s,
                  {{u"codutente"_s, codutente}, {u"nb"_s, numbol.trimmed()}, {u"np"_s, numbol.leftJustified(10)},
                   {u"datbol"_s, datbol}});
    if (!q.next()) {
        a.refusal = Refusal{QString(), kBollaInesistente, Msg::Critical, -1};
        return a;
    }
    NotaFornitore& n = a.nota;
    n.rif = RifOrdine{codutente, qint16(q.integer(u"anno"_s)), qint32(q.integer(u"numero"_s)), q.integer(u"id"_s)};
    n.tipodoc = q.text(u"tipodoc"_s).trimmed();
    n.dscfornitore = q.text(u"dscfornitore"_s);
    n.rifor = q.text(u"rifor"_s);
    n.numbol = q.text(u"numbol"_s).trimmed();
    n.fl2ts = q.text(u"fl2ts"_s).trimmed();
    n.codfor = qint32(q.integer(u"codfor"_s));
    n.dataor = q.date(u"dataor"_s);
    n.dataco = q.date(u"dataco"_s);
    n.datbol = q.date(u"datbol"_s);
    n.datafa = q.date(u"datafa"_s);
    n.numfa = q.value(u"numfa"_s);
    n.annofa = qint16(q.integer(u"annofa"_s));
    n.magazzino = bollaHaMossoMagazzino(db, q.value(u"maga"_s));
    return a;
}

QList<RigaNota> righeNota(Database& db, const RifOrdine& rif)
{
    Query q = run(db,
                  u"SELECT * FROM ordini WHERE "_s + detail::kLineKey + u" ORDER BY bannoc, bnumer, bns"_s, keyValues(rif));
    QList<RigaNota> out;
    while (q.next()) {
        RigaNota r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.codice = q.text(u"articoli"_s);
        r.ean = q.text(u"eanrig"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.um = q.text(u"unitam"_s);
        r.quantita = q.number(u"quantita"_s);
        r.quanci = q.number(u"quanci"_s);
        r.conQuanci = !q.isNull(u"quanci"_s);
        r.costob = q.currency(u"costob"_s);
        r.sco1 = q.currency(u"sc1ord"_s).toDouble();
        r.sco2 = q.currency(u"sc2ord"_s).toDouble();
        r.sco3 = q.currency(u"sc3ord"_s).toDouble();
        r.costof = q.currency(u"costof"_s);
        r.totale = q.currency(u"totrig"_s);
        r.iva = q.text(u"iva"_s);
        r.stato = q.text(u"bflag1"_s);
        r.sm = q.text(u"bflag2"_s);
        r.codafo = q.text(u"codafo"_s);
        r.desgru = q.text(u"desgru"_s);
        out.append(r);
    }
    return out;
}

TotaliNota totaliNota(const QList<RigaNota>& righe)
{
    TotaliNota t;
    for (const RigaNota& r : righe) {
        t.ordinate += r.quantita;
        t.consegnate += r.quanci;
    }
    return t;
}

std::optional<Refusal> salvaNota(Database& db, const RifOrdine& rif, qint32 codfor, const QString& dscfornitore,
                                 const QString& rifor, const QString& dataco, QDate today)
{
    QVariant data{QMetaType(QMetaType::QDate)};
    if (!dataco.trimmed().isEmpty()) {
        const std::optional<QDate> d = typedDate(dataco, today);
        if (!d) return Refusal{u"datacow"_s, kDataNonCorretta, Msg::Information, -1};
        data = *d;
    }
    QVariantMap v = detail::headValues(rif);
    v.insert(u"codfor"_s, codfor);
    v.insert(u"dsc"_s, dscfornitore.left(35));
    v.insert(u"rifor"_s, rifor.left(30));
    v.insert(u"dataco"_s, data);
    const Query q = run(db,
                        u"UPDATE testao SET codfor = :codfor, dscfornitore = :dsc, rifor = :rifor, dataco = :dataco"_s +
                            whereHead(rif),
                        v);
    if (q.rowsAffected() < 1) return Refusal{QString(), sparita(rif), Msg::Critical, -1};
    return std::nullopt;
}

EsitoCancellaNota cancellaNota(Database& db, const Clock& clock, const RifOrdine& rif)
{
    EsitoCancellaNota e;
    Transaction tx(db);
    // The note the window shows, by its identity: another under its number is none of its.
    Query q = run(db, u"SELECT fl2ts, annofa, numfa FROM testao"_s + whereHead(rif), detail::headValues(rif));
    if (!q.next()) {
        e.refusal = Refusal{QString(), sparita(rif), Msg::Critical, -1};
        return e;
    }
    const QString stato = q.text(u"fl2ts"_s).trimmed();
    const qint16 annofa = qint16(q.integer(u"annofa"_s));
    const qint32 numfa = qint32(q.integer(u"numfa"_s));
    q.raw().finish();
    if (stato == u"F") {
        e.refusal = Refusal{QString(), bollaInCarico(annofa, numfa), Msg::Critical, -1};
        return e;
    }
    // An open order ("O"): the note has been cancelled already, or never was one.
    if (stato == u"O") {
        e.refusal = Refusal{QString(), kBollaInesistente, Msg::Critical, -1};
        return e;
    }
    // The note turns back into an order before any copy leaves the stock:
    // when another workstation has just cancelled it (or taken it into a
    // load) no row changes, and nothing moves.
    if (!claim(db,
               u"UPDATE testao SET datbol = NULL, numbol = ' ', fl1ts = ' ', fl2ts = 'O'"_s + whereHead(rif) +
                   u" AND COALESCE(fl2ts, '') NOT IN ('O', 'F')"_s,
               detail::headValues(rif))) {
        e.refusal = Refusal{QString(), kPresoAltrove, Msg::Critical, -1};
        return e;
    }
    // What the note's making put in, read once the note is held; an open
    // order keeps no note's switch.
    // Copies taken back out of stock are owed again: the lines give back
    // what they received at the note's making, before the titles move.
    if (bollaHaMossoMagazzino(db, rif)) restituisciBolla(db, rif);
    e.stornate = stornaBolla(db, clock, rif);
    run(db, u"UPDATE testao SET maga = NULL, ricevuta = NULL"_s + whereHead(rif), detail::headValues(rif));
    tx.commit();
    return e;
}

} // namespace Purchasing::Ordini
