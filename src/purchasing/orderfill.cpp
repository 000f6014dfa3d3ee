#include "purchasing/orderfill.h"
#include "purchasing/orders_p.h"

#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

using namespace detail;

namespace {

// The title's publisher is marked for the order's own distributor. As a
// list of names, so the titles are reached through their publisher's index.
const QString kEditoreSegnato =
    u"%1 IN (SELECT e.dsceditore FROM editori e WHERE e.sel = 'S' AND e.coddistrib = :distrib)"_s;

// What a filled line takes from its title, whatever the road.
struct Titolo {
    QString codart, desart, autore, editore, umart, ivart, codafo, tipart;
    Currency prezzo, costo;
};

Titolo titoloDa(const Query& q)
{
    return {q.text(u"codart"_s), q.text(u"desart"_s), q.text(u"autore"_s), q.text(u"editore"_s), q.text(u"umart"_s),
            q.text(u"ivart"_s),  q.text(u"codafo"_s), q.text(u"tipart"_s), q.currency(u"prezzo"_s),
            q.currency(u"costo"_s)};
}

const QString kColonneTitolo =
    u"a.codart, a.desart, a.autore, a.editore, a.umart, a.ivart, a.codafo, a.tipart, a.prezzo, a.costo"_s;

// One line of a run: the title's data, cut to the line's widths, the cost
// as stored on the title (no discount cascade), the copies given.
QVariantMap rigaRiempita(const Clock& clock, const RifOrdine& rif, qint32 bns, const Titolo& t, qint64 copie)
{
    QVariantMap v{{u"codutente"_s, rif.codutente},
                  {u"bannoc"_s, rif.anno},
                  {u"bnumer"_s, rif.numero},
                  {u"bns"_s, bns},
                  {u"articoli"_s, t.codart.left(15)},
                  {u"eanrig"_s, t.codart.left(15)},
                  {u"descrizione"_s, t.desart.left(50)},
                  {u"autoreo"_s, t.autore.left(50)},
                  {u"editoreo"_s, t.editore.left(50)},
                  {u"unitam"_s, t.umart.left(2)},
                  {u"iva"_s, t.ivart.left(2)},
                  {u"codafo"_s, t.codafo.left(20)},
                  {u"bflag3"_s, t.tipart.left(1)},
                  {u"costob"_s, t.prezzo.units()},
                  {u"sc1ord"_s, 0},
                  {u"sc2ord"_s, 0},
                  {u"sc3ord"_s, 0},
                  {u"conai"_s, 0},
                  {u"costof"_s, t.costo.rounded(3).units()},
                  {u"quantita"_s, copie},
                  {u"quanci"_s, copie},
                  {u"colli"_s, copie},
                  {u"collic"_s, copie},
                  {u"bdator"_s, clock.today()},
                  {u"bflag1"_s, u"O"_s},
                  {u"tipmov"_s, u"AR"_s}};
    if (copie != 0) v.insert(u"totrig"_s, importoRiga(t.costo, double(copie)));
    return v;
}

} // namespace

EsitoRiempimento car_sce(Database& db, const Clock& clock, Testata& t, qint32 coddistrib)
{
    EsitoRiempimento e;
    if (coddistrib == 0) {
        e.refusal = refusal(kPrimaDistributore, Msg::Information);
        return e;
    }
    Transaction tx(db);
    // A stored order is held before its lines are numbered.
    if (t.rif.numero != 0 && !t.doc_nuovo)
        if (std::optional<Refusal> r = tieniPerRighe(db, t.rif)) {
            e.refusal = r;
            return e;
        }
    struct Proposta {
        Titolo titolo;
        qint64 qtario, qtatre;
    };
    QList<Proposta> proposte;
    for (Query q = run(db, u"SELECT "_s + kColonneTitolo + u", a.qtario, a.qtatre FROM articoli a WHERE a.qtario > 0 AND "_s
                               + kEditoreSegnato.arg(u"a.editore"_s) + u" ORDER BY a.desart, a.codart"_s,
                       {{u"distrib"_s, coddistrib}});
         q.next();)
        proposte.append({titoloDa(q), q.integer(u"qtario"_s), q.integer(u"qtatre"_s)});
    if (proposte.isEmpty()) return e;
    Testata nuova = t;
    if (nuova.rif.numero == 0 || nuova.doc_nuovo) {
        nuova.codfor = coddistrib;
        if (std::optional<Refusal> r = creot(db, clock, nuova)) {
            e.refusal = r;
            return e;
        }
    }
    qint32 bns = prossimaRiga(db, nuova.rif);
    for (const Proposta& p : proposte) {
        QVariantMap v = rigaRiempita(clock, nuova.rif, bns++, p.titolo, p.qtario);
        v.insert(u"qtredi"_s, p.qtatre);
        insertRow(db, u"ordini"_s, v);
        ++e.righe;
    }
    tx.commit();
    t = nuova;
    return e;
}

EsitoRiempimento solo_pre(Database& db, const Clock& clock, const RifOrdine& rif, qint32 coddistrib)
{
    EsitoRiempimento e;
    if (coddistrib == 0) {
        e.refusal = refusal(kPrimaDistributore, Msg::Information);
        return e;
    }
    if (rif.numero == 0) {
        e.refusal = refusal(kPrimaInvio, Msg::Information);
        return e;
    }
    Transaction tx(db);
    // The order held first, then the reservations, then its lines numbered.
    if (std::optional<Refusal> r = tieniPerRighe(db, rif)) {
        e.refusal = r;
        return e;
    }
    struct Prenotata {
        Titolo titolo;
        qint64 quantita;
        QString cliente;
        QVariant bannoc, bnumer, bns;
    };
    QList<Prenotata> prenotate;
    // A reservation whose title is not in the catalogue stays "P".
    for (Query q = run(db, u"SELECT "_s + kColonneTitolo
                               + u", p.quantita, p.dsccliente, p.bannoc, p.bnumer, p.bns FROM prenotazioni p "
                                 "JOIN articoli a ON a.codart = p.articoli WHERE p.codute = :u AND p.bflag1 = 'P' AND "_s
                               + kEditoreSegnato.arg(u"p.editorev"_s)
                               + u" ORDER BY p.descrizione, p.bannoc, p.bnumer, p.bns"_s,
                       {{u"u"_s, rif.codutente}, {u"distrib"_s, coddistrib}});
         q.next();)
        prenotate.append({titoloDa(q), q.integer(u"quantita"_s), q.text(u"dsccliente"_s), q.value(u"bannoc"_s),
                          q.value(u"bnumer"_s), q.value(u"bns"_s)});
    // Each reservation taken once, before any line is written: another
    // workstation ordering it meanwhile rolls this run back.
    for (const Prenotata& p : prenotate)
        if (!claim(db,
                   u"UPDATE prenotazioni SET bflag1 = 'O' WHERE codute = :u AND bannoc = :a AND bnumer = :n AND "
                   "bns = :s AND bflag1 = 'P'"_s,
                   {{u"u"_s, rif.codutente}, {u"a"_s, p.bannoc}, {u"n"_s, p.bnumer}, {u"s"_s, p.bns}})) {
            e.refusal = refusal(kPresoAltrove);
            return e;
        }
    qint32 bns = prossimaRiga(db, rif);
    for (const Prenotata& p : prenotate) {
        QVariantMap v = rigaRiempita(clock, rif, bns++, p.titolo, p.quantita);
        v.insert(u"desgru"_s, p.cliente.left(45));
        insertRow(db, u"ordini"_s, v);
        ++e.righe;
    }
    tx.commit();
    return e;
}

void segnaTutti(Database& db, qint32 coddistrib, bool segna)
{
    Transaction tx(db);
    run(db, u"UPDATE editori SET sel = :s WHERE coddistrib = :c"_s,
        {{u"s"_s, segna ? u"S"_s : QString(u""_s)}, {u"c"_s, coddistrib}});
    tx.commit();
}

// --- Sales of a period -----------------------------------------------------------

PeriodoVendite periodoVendite(const QString& data1w, const QString& data2w)
{
    PeriodoVendite p;
    const auto leggi = [&p](const QString& text, const QString& column, QDate& into) {
        if (p.refusal || text.trimmed().isEmpty()) return;
        const QDate d = QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s);
        if (d.isValid()) into = d;
        else p.refusal = Refusal{column, kDataErrata, Msg::Information, -1};
    };
    leggi(data1w, u"data1w"_s, p.dal);
    leggi(data2w, u"data2w"_s, p.al);
    if (p.refusal) p.dal = p.al = QDate();
    return p;
}

QList<RigaVendite> ric_ven(Database& db, const FiltroVendite& f, OrdineVendite ordine, bool discendente)
{
    // From the marked publishers' titles to their sales through the sales'
    // title index: CROSS JOIN keeps that order on SQLite, and the unary plus
    // keeps it off the company's key, which would walk every archived sale.
    QString sql = u"SELECT v.descrizione, v.autorev, SUM(v.quantita) AS ven, a.qgia, a.qtario, v.editorev, v.articoli, "
                  "a.qultord FROM articoli a CROSS JOIN venmo v WHERE v.articoli = a.codart AND +v.codute = :u AND "_s
                  + kEditoreSegnato.arg(u"a.editore"_s);
    QVariantMap values{{u"u"_s, f.codutente}, {u"distrib"_s, f.coddistrib}};
    if (f.dal.isValid()) {
        sql += u" AND v.bdator >= :dal"_s;
        values.insert(u"dal"_s, f.dal);
    }
    if (f.al.isValid()) {
        sql += u" AND v.bdator <= :al"_s;
        values.insert(u"al"_s, f.al);
    }
    // The sort column comes from a fixed list; the rest keeps rows in a steady order.
    static const QString colonne[] = {u"v.descrizione"_s, u"v.autorev"_s, u"a.qgia"_s, u"a.qtario"_s, u"v.editorev"_s};
    sql += u" GROUP BY v.descrizione, v.autorev, a.qgia, a.qtario, v.editorev, v.articoli, a.qultord ORDER BY "_s
           + colonne[int(ordine)] + (discendente ? u" DESC"_s : u" ASC"_s) + u", v.descrizione, v.articoli"_s;
    QList<RigaVendite> out;
    Query q = run(db, sql, values);
    while (q.next())
        out.append({q.text(u"descrizione"_s), q.text(u"autorev"_s), q.integer(u"ven"_s), q.integer(u"qgia"_s),
                    q.integer(u"qtario"_s), q.text(u"editorev"_s), q.text(u"articoli"_s), q.integer(u"qultord"_s)});
    return out;
}

QString versoSeguente(const QString& verso)
{
    return verso == u"DESC" ? u"ASC "_s : u"DESC"_s;
}

} // namespace Purchasing::Ordini
