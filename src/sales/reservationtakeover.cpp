#include "sales/reservationtakeover.h"

#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kAbbuono = u"ABBUONO"_s;

Prenotazione fromRow(const Query& q)
{
    Prenotazione p;
    p.id = q.integer(u"id"_s);
    p.codute = qint16(q.integer(u"codute"_s));
    p.bannoc = qint16(q.integer(u"bannoc"_s));
    p.bnumer = qint32(q.integer(u"bnumer"_s));
    p.bns = qint32(q.integer(u"bns"_s));
    p.bflag1 = q.text(u"bflag1"_s).trimmed();
    p.articoli = rightTrimmed(q.text(u"articoli"_s));
    p.descrizione = q.text(u"descrizione"_s);
    p.autorev = q.text(u"autorev"_s);
    p.editorev = q.text(u"editorev"_s);
    p.distribv = q.text(u"distribv"_s);
    p.sel = q.text(u"sel"_s);
    p.cliente = qint32(q.integer(u"cliente"_s));
    p.quantita = qint32(q.integer(u"quantita"_s));
    p.colli = qint32(q.integer(u"colli"_s));
    p.prezzo = q.currency(u"prezzo"_s);
    p.przsco = q.currency(u"przsco"_s);
    p.acconto = q.currency(u"acconto"_s);
    return p;
}

const QString kColumns = u"id, codute, bannoc, bnumer, bns, bflag1, articoli, descrizione, autorev, editorev, distribv, sel, "
                         "cliente, quantita, colli, prezzo, przsco, acconto"_s;


// Why the sale may not take a line (`ok`: it may), as mayChange answers. A
// sale whose header is gone (deleted from another workstation) starts again
// as a new one.
template <typename Esito>
Esito saleOpen(Database& db, const SaleTables& tables, SaleKey& key, Esito ok, Esito registrata, Esito fatturata,
               Esito inDubbio)
{
    if (key.numero == 0) return ok;
    switch (mayChange(db, tables, key, true, LetturaTestata::Tenuta)) {
    case EsitoVariazione::Esito::Registrata: return registrata;
    case EsitoVariazione::Esito::Fatturata: return fatturata;
    case EsitoVariazione::Esito::InDubbio: return inDubbio;
    case EsitoVariazione::Esito::NonTrovata: key.numero = 0; break;
    case EsitoVariazione::Esito::Fatto:
    case EsitoVariazione::Esito::ScontoNonValido: break;
    }
    return ok;
}

// What a taken-over line copies of its title, whichever way it came.
void fromTitle(SaleLine& l, const TitoloBanco& t, const DatiTestata& d)
{
    l.unitam = u"PZ"_s;
    l.iva = t.ivart;
    l.costof = t.costo;
    l.cosmp = t.cosmp;
    l.commesso = d.commesso;
    l.settorev = t.settore.left(50);
    l.asterv = u"S"_s;
    l.bflag1 = u"V"_s;
}

// The copies handed over: what the line is worth and what leaves the shop,
// at the reservation's own discounted price.
SaleLine lineaDaPrenotazione(const Prenotazione& p, const TitoloBanco& t, const DatiTestata& d, const QDateTime& ora)
{
    SaleLine l;
    fromTitle(l, t, d);
    l.articoli = p.articoli;
    l.descrizione = p.descrizione.left(50);
    l.quantita = l.colli = p.colli;
    l.prezzo = p.prezzo;
    l.sconto = 0;
    l.przsco = p.przsco;
    l.totrig = (p.przsco * p.colli).rounded(2);
    l.autorev = p.autorev.left(50);
    l.editorev = p.editorev.left(50);
    l.distribv = p.distribv.left(50);
    l.bdator = ora.date();
    l.bora = ora;
    l.annabb = p.bannoc;
    l.numabb = p.bnumer;
    l.nseqabb = p.bns;
    l.idpren = p.id;
    return l;
}

// Moves the line forward (selling its reservation) and writes it; false,
// with nothing kept, when the reservation was sold meanwhile elsewhere or is
// not in a state `ammessi` allows (empty: any but sold). A line taken from
// the pick-list records no stock (`vgia` 0).
bool takeOver(Database& db, const SaleTables& tables, SaleKey& key, const DatiTestata& d, SaleLine& l,
              const TitoloBanco& t, const QDateTime& ora, QStringView ammessi, bool daElenco = false)
{
    Transaction row(db);
    SaleKey k = key;
    if (k.numero == 0) k.numero = creot(db, tables, k, d);
    const FixedClock clock(ora);
    AggiornaMagazzino stock(db, clock);
    movimentoRiga(db, stock, l, k.codutente, d.cliente.cod_cliente, Verso::Avanti, ora, &t, false);
    if (l.statopren.isEmpty() || (!ammessi.isEmpty() && !ammessi.contains(l.statopren))) return false;
    if (daElenco) l.vgia = 0;
    insertLine(db, tables, k, l);
    row.commit();
    key = k;
    return true;
}

} // namespace

std::optional<Prenotazione> leggiPrenotazione(Database& db, qint16 codute, qint16 anno, qint32 numero, bool tenuta)
{
    Query q = run(db,
                  u"SELECT "_s + kColumns
                      + u" FROM prenotazioni WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
                        "ORDER BY bns"_s
                      + (tenuta ? heldForChange(db) : QString()),
                  {{u"codute"_s, codute}, {u"anno"_s, anno}, {u"numero"_s, numero}});
    if (!q.next()) return std::nullopt;
    return fromRow(q);
}

bool presaNellaVendita(Database& db, const SaleTables& tables, const SaleKey& key, qint16 anno, qint32 numero)
{
    if (key.numero == 0) return false;
    QVariantMap v = keyValues(key);
    v.insert(u"annabb"_s, anno);
    v.insert(u"numabb"_s, numero);
    return scalar(db,
                  tables.sql(u"SELECT 1 FROM {righe} WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero "
                             "AND annabb = :annabb AND numabb = :numabb AND SUBSTR(articoli, 1, 7) <> 'ABBUONO'"_s),
                  v)
        .isValid();
}

EsitoPrenotazione caricap(Database& db, const RichiestaPrenotazione& r)
{
    using Esito = EsitoPrenotazione::Esito;
    EsitoPrenotazione out;
    out.chiave = r.chiave;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    // What the reservation says, read plain to answer at once; read again
    // held once the sale is.
    const auto nonDisponibile = [&](const std::optional<Prenotazione>& p) -> std::optional<Esito> {
        if (!p) return Esito::Inesistente;
        if (r.id != 0 && p->id != r.id) return Esito::Modificata;
        if (!p->disposta())
            return presaNellaVendita(db, r.tabelle, r.chiave, r.anno, r.numero) ? Esito::GiaPresa : Esito::NonDisposta;
        return std::nullopt;
    };
    std::optional<Prenotazione> p = leggiPrenotazione(db, r.chiave.codutente, r.anno, r.numero);
    if (const std::optional<Esito> no = nonDisponibile(p)) {
        out.esito = *no;
        return out;
    }
    if (!r.testata.dataor.isValid() || r.testata.dataor.year() != r.chiave.anno) {
        out.esito = Esito::AnnoDiverso;
        return out;
    }
    // The sale held first, then the reservation, then the title: the order
    // every road of the counter takes them in, so two tills taking the same
    // reservation (or selling its title) never wait on each other crosswise.
    SaleKey key = r.chiave;
    out.esito = saleOpen(db, r.tabelle, key, Esito::Aggiunta, Esito::Registrata, Esito::Fatturata, Esito::InDubbio);
    if (out.esito != Esito::Aggiunta) return out;
    p = leggiPrenotazione(db, r.chiave.codutente, r.anno, r.numero, true);
    if (const std::optional<Esito> no = nonDisponibile(p)) {
        out.esito = *no;
        return out;
    }
    const std::optional<TitoloBanco> t = leggiTitolo(db, p->articoli);
    if (!t) {
        out.esito = Esito::TitoloInesistente;
        return out;
    }

    // One copy priced as a scanned one for a customer whatever the publisher.
    const PrezzoRiga prezzo = prezzoRiga(*t, std::nullopt, r.testata.cliente.sconto_cliente, Usato::Nessuno, 1);
    SaleLine l;
    fromTitle(l, *t, r.testata);
    l.articoli = t->codart;
    l.descrizione = t->desart.left(50);
    l.quantita = l.colli = 1;
    l.prezzo = t->prezzo;
    l.sconto = prezzo.sconto;
    l.przsco = prezzo.przsco;
    l.totrig = prezzo.totrig;
    l.autorev = t->autore.left(50);
    l.editorev = t->editore.left(50);
    l.distribv = t->distrib.left(50);
    l.bdator = r.testata.dataor;
    l.bora = r.ora;
    l.usato = u"N"_s;
    if (t->codart.startsWith(kAbbuono)) {
        l.bflag1 = u"B"_s;
        l.usato = u"A"_s;
        out.buono = true;
    }
    l.vgia = t->qgia - 1;
    l.annabb = p->bannoc;
    l.numabb = p->bnumer;
    l.idpren = p->id;
    if (!takeOver(db, r.tabelle, key, r.testata, l, *t, r.ora, u"AI")) {
        out.esito = Esito::NonDisposta;
        return out;
    }
    out.totali = scriviTotali(db, r.tabelle, key);
    tx.commit();
    out.chiave = key;
    out.prezzoZero = l.totrig.isZero();
    out.riga = l;
    return out;
}

EsitoPrelievo carica_pre(Database& db, const RichiestaPrelievo& r)
{
    using Esito = EsitoPrelievo::Esito;
    EsitoPrelievo out;
    out.chiave = r.chiave;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    // The customer's reservations marked in the list; `lock` holds them.
    const auto segnate = [&](const QString& lock) {
        QList<Prenotazione> out;
        Query q = run(db,
                      u"SELECT "_s + kColumns
                          + u" FROM prenotazioni WHERE codute = :codute AND bannoc = :anno AND cliente = :cliente "
                            "AND sel = 'X' ORDER BY bnumer, bns"_s
                          + lock,
                      {{u"codute"_s, r.chiave.codutente},
                       {u"anno"_s, r.anno},
                       {u"cliente"_s, r.testata.cliente.cod_cliente}});
        while (q.next()) out.append(fromRow(q));
        return out;
    };
    if (segnate(QString()).isEmpty()) {
        out.esito = Esito::NienteSelezionato;
        return out;
    }
    SaleKey key = r.chiave;
    out.esito = saleOpen(db, r.tabelle, key, Esito::Fatto, Esito::Registrata, Esito::Fatturata, Esito::InDubbio);
    if (out.esito != Esito::Fatto) return out;
    // A sale numbered here takes its header's date from the date box.
    if (key.numero == 0 && (!r.testata.dataor.isValid() || r.testata.dataor.year() != key.anno)) {
        out.esito = Esito::AnnoDiverso;
        return out;
    }
    // Read again held, after the sale's header.
    const QList<Prenotazione> marked = segnate(heldForChange(db));
    for (const Prenotazione& p : marked) {
        RigaPrelievo done;
        done.numero = p.bnumer;
        const std::optional<TitoloBanco> t = p.venduta() ? std::nullopt : leggiTitolo(db, p.articoli);
        if (p.venduta() || !t) {
            done.esito = p.venduta() ? RigaPrelievo::Esito::GiaVenduta : RigaPrelievo::Esito::TitoloInesistente;
            out.righe.append(done);
            continue;
        }
        SaleLine l = lineaDaPrenotazione(p, *t, r.testata, r.ora);
        if (!takeOver(db, r.tabelle, key, r.testata, l, *t, r.ora, QStringView(), true)) {
            done.esito = RigaPrelievo::Esito::GiaVenduta;
            out.righe.append(done);
            continue;
        }
        run(db,
            u"UPDATE prenotazioni SET sel = ' ' WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
            "AND bns = :bns"_s,
            {{u"codute"_s, p.codute}, {u"anno"_s, p.bannoc}, {u"numero"_s, p.bnumer}, {u"bns"_s, p.bns}});
        done.prezzoZero = l.totrig.isZero();
        out.righe.append(done);
    }
    if (key.numero != 0) out.totali = scriviTotali(db, r.tabelle, key);
    tx.commit();
    out.chiave = key;
    return out;
}

EsitoPresa carica_pre(Database& db, const RichiestaPresa& r)
{
    using Esito = EsitoPresa::Esito;
    const SaleTables day = SaleTables::per(1);
    EsitoPresa out;
    out.chiave = SaleKey{r.codute, r.anno_contabile, r.num_doc_nuovo};
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    std::optional<Prenotazione> p;
    const auto read = [&](const QString& lock) {
        p.reset();
        Query q = run(db,
                      u"SELECT "_s + kColumns
                          + u" FROM prenotazioni WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
                            "AND bns = :bns"_s
                          + lock,
                      {{u"codute"_s, r.codute}, {u"anno"_s, r.anno}, {u"numero"_s, r.numero}, {u"bns"_s, r.bns}});
        if (q.next()) p = fromRow(q);
    };
    read(QString());
    const auto refused = [&out](Esito e) {
        out.esito = e;
        return out;
    };
    if (!p) return refused(Esito::Inesistente);
    if (r.id != 0 && p->id != r.id) return refused(Esito::Modificata);
    if (r.ora.date().year() != r.anno_contabile) return refused(Esito::AnnoDiverso);
    if (p->venduta()) return refused(Esito::NonDisposta);
    // A sale closed, invoiced or deleted meanwhile is not joined: a new one
    // starts. One whose receipt is in doubt is left as it was sent, and the
    // reservation waits until the doubt is settled. The sale is held first,
    // then the reservation, read again as stored now, then the title.
    SaleKey key = out.chiave;
    if (key.numero != 0) {
        switch (mayChange(db, day, key, true, LetturaTestata::Tenuta)) {
        case EsitoVariazione::Esito::InDubbio: return refused(Esito::InDubbio);
        case EsitoVariazione::Esito::Fatto:
        case EsitoVariazione::Esito::ScontoNonValido: break;
        case EsitoVariazione::Esito::Registrata:
        case EsitoVariazione::Esito::Fatturata:
        case EsitoVariazione::Esito::NonTrovata: key.numero = 0; break;
        }
    }
    read(heldForChange(db));
    if (!p) return refused(Esito::Inesistente);
    if (r.id != 0 && p->id != r.id) return refused(Esito::Modificata);
    if (p->venduta()) return refused(Esito::NonDisposta);
    const std::optional<TitoloBanco> t = leggiTitolo(db, p->articoli);
    if (!t) return refused(Esito::TitoloInesistente);
    DatiTestata d;
    d.dataor = r.ora.date();
    d.cliente = clienteGenerico();
    d.codlis = r.codlis;
    d.commesso = r.commesso;
    SaleLine l = lineaDaPrenotazione(*p, *t, d, r.ora);
    if (!takeOver(db, day, key, d, l, *t, r.ora, QStringView(), true)) return refused(Esito::NonDisposta);
    scriviTotali(db, day, key);
    tx.commit();
    out.chiave = key;
    out.riga = l;
    out.prezzoZero = l.totrig.isZero();
    return out;
}

ListQuery elencoPrenotazioni(qint16 codute, qint16 anno, qint32 cliente, OrdinePrenotazioni ordine, bool discendente)
{
    ListQuery q;
    q.sql = u"SELECT sel, bannoc, bdator, articoli, descrizione, dsccliente, editorev, prezzo, przsco, quantita, "
            "totrig, bnumer, bns, codute, bflag1, distribv, colli, acconto, id FROM prenotazioni "
            "WHERE codute = :codute AND bannoc = :anno"_s;
    q.values = {{u"codute"_s, codute}, {u"anno"_s, anno}};
    if (cliente > 1) {
        q.sql += u" AND cliente = :cliente"_s;
        q.values.insert(u"cliente"_s, cliente);
    }
    // The state first: arrived reservations come first whatever the sort.
    QString by;
    switch (ordine) {
    case OrdinePrenotazioni::Numero: break;
    case OrdinePrenotazioni::Descrizione: by = u"descrizione"_s; break;
    case OrdinePrenotazioni::Editore: by = u"editorev"_s; break;
    case OrdinePrenotazioni::Prezzo: by = u"prezzo"_s; break;
    }
    q.sql += u" ORDER BY bflag1"_s;
    if (!by.isEmpty()) q.sql += u", "_s + by + (discendente ? u" DESC"_s : QString());
    q.sql += u", bnumer"_s;
    return q;
}

bool segnaPrenotazione(Database& db, qint16 codute, qint16 anno, qint32 numero, bool segnata, qint64 id)
{
    QVariantMap v{{u"sel"_s, segnata ? u"X"_s : u" "_s}, {u"codute"_s, codute}, {u"anno"_s, anno}, {u"numero"_s, numero}};
    QString sql = u"UPDATE prenotazioni SET sel = :sel WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero"_s;
    if (id != 0) {
        sql += u" AND id = :id"_s;
        v.insert(u"id"_s, id);
    }
    return run(db, sql, v).rowsAffected() > 0;
}

} // namespace Sales
