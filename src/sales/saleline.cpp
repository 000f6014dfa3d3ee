#include "sales/saleline.h"

#include "common/castelletto.h"
#include "common/reservedcopies.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

const QString kAbbuono = u"ABBUONO"_s;

QString sql(const QString& text, const SaleTables& t)
{
    return t.sql(text);
}

// The two forms a code is stored in, bound as ":padded" and ":trimmed".
QVariantMap storedForms(const TitleCode& code)
{
    return {{u"padded"_s, code.padded()}, {u"trimmed"_s, code.trimmed}};
}

// A line's values bound to the statement that writes it (lineColumns).
void bindLine(Query& q, const SaleKey& key, const SaleLine& l)
{
    q.bind(u":codute"_s, key.codutente).bind(u":bannoc"_s, key.anno).bind(u":bnumer"_s, key.numero);
    q.bind(u":bns"_s, l.bns).bind(u":articoli"_s, l.articoli).bind(u":descrizione"_s, l.descrizione);
    q.bind(u":quantita"_s, l.quantita).bind(u":colli"_s, l.colli).bind(u":unitam"_s, l.unitam);
    q.bind(u":prezzo"_s, l.prezzo).bind(u":sconto"_s, l.sconto).bind(u":przsco"_s, l.przsco);
    q.bind(u":totrig"_s, l.totrig).bind(u":vgia"_s, l.vgia).bind(u":iva"_s, l.iva);
    q.bind(u":costof"_s, l.costof).bind(u":cosmp"_s, l.cosmp).bind(u":commesso"_s, l.commesso);
    q.bind(u":autorev"_s, l.autorev).bind(u":settorev"_s, l.settorev).bind(u":editorev"_s, l.editorev);
    q.bind(u":distribv"_s, l.distribv).bind(u":bdator"_s, l.bdator).bind(u":bora"_s, l.bora);
    q.bind(u":asterv"_s, l.asterv).bind(u":bflag1"_s, l.bflag1).bind(u":usato"_s, l.usato);
    q.bind(u":annabb"_s, l.annabb).bind(u":numabb"_s, l.numabb).bind(u":nseqabb"_s, l.nseqabb);
    q.bind(u":app18"_s, l.app18).bind(u":valmov"_s, l.valmov).bind(u":statopren"_s, l.statopren);
    q.bind(u":acconto"_s, l.acconto);
    q.bind(u":idpren"_s, l.idpren != 0 ? QVariant(l.idpren) : QVariant(QMetaType::fromType<qlonglong>()));
}

// The statement that writes a line into `table`; a line number another
// workstation took meanwhile writes nothing (the key keeps it).
QString insertLineSql(const QString& table)
{
    static const QString tail = [] {
        const QStringList columns{u"codute"_s,   u"bannoc"_s,   u"bnumer"_s,   u"bns"_s,      u"articoli"_s,
                                  u"descrizione"_s, u"quantita"_s, u"colli"_s, u"unitam"_s,   u"prezzo"_s,
                                  u"sconto"_s,   u"przsco"_s,   u"totrig"_s,   u"vgia"_s,     u"iva"_s,
                                  u"costof"_s,   u"cosmp"_s,    u"commesso"_s, u"autorev"_s,  u"settorev"_s,
                                  u"editorev"_s, u"distribv"_s, u"bdator"_s,   u"bora"_s,     u"asterv"_s,
                                  u"bflag1"_s,   u"usato"_s,    u"annabb"_s,   u"numabb"_s,   u"nseqabb"_s,
                                  u"app18"_s,    u"valmov"_s,   u"statopren"_s, u"acconto"_s,  u"idpren"_s};
        return u" (%1) VALUES (:%2) ON CONFLICT DO NOTHING"_s.arg(columns.join(u", "_s), columns.join(u", :"_s));
    }();
    return u"INSERT INTO "_s + table + tail;
}

// The publisher's customer-discount switch, matched by the title's
// publisher name; nullopt when no publisher has that name.
std::optional<qint32> cogru(Database& db, const QString& editore)
{
    const QString name = rightTrimmed(editore);
    if (name.isEmpty()) return std::nullopt;
    Query q = run(db, u"SELECT cogru FROM editori WHERE dsceditore IN (:trimmed, :stored)"_s,
                  {{u"trimmed"_s, name}, {u"stored"_s, editore}});
    if (!q.next()) return std::nullopt;
    return qint32(q.value(0).toLongLong());
}

void setVoucherState(Database& db, qint16 codute, const SaleLine& l, const QString& state)
{
    run(db,
        u"UPDATE abbuoni SET bflag1 = :s WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero "
        "AND bns = :bns"_s,
        {{u"s"_s, state}, {u"codute"_s, codute}, {u"anno"_s, l.annabb}, {u"numero"_s, l.numabb}, {u"bns"_s, l.nseqabb}});
}

// The copies of a reservation a line sold or gave back, and the title they
// are reserved on (a code change since the sale leaves the line under the
// old code and takes the reservation to the new one).
struct Prenotate {
    qint32 copie = 0;
    QString articoli;
};

// Sells the reservation of identity `id` if it is still in the state `was`
// it was read in: false when another workstation sold it meanwhile (on
// PostgreSQL the update waits for that workstation and then finds the state
// changed).
bool sellIfStill(Database& db, qint64 id, const QString& was)
{
    return run(db, u"UPDATE prenotazioni SET bflag1 = 'V' WHERE id = :id AND bflag1 = :was"_s,
               {{u"id"_s, id}, {u"was"_s, was}})
               .rowsAffected()
        > 0;
}

// The reservation a line names: by its year and number, and by its identity
// when the line has one (a reservation that took the number of the one the
// line sold is not it).
QString reservationOfLine(const SaleLine& l, qint16 codute, QVariantMap& v)
{
    v = {{u"codute"_s, codute}, {u"anno"_s, l.annabb}, {u"numero"_s, l.numabb}};
    QString where = u"codute = :codute AND bannoc = :anno AND bnumer = :numero AND bns = 1"_s;
    if (l.idpren != 0) {
        where += u" AND id = :id"_s;
        v.insert(u"id"_s, l.idpren);
    }
    return where;
}

// The reservation a line sells forward: the one it took over (in any state
// but sold: whoever took it over checked its state), or the oldest of the
// title for the customer ready for sale. Only copies sold close a
// reservation: a copy bought back from the customer does not. A line that
// sold nothing keeps no state and takes off no deposit. The reservation is
// read held: its deposit and copies are those stored when the line sells it.
// The copies it held reserved on its title (none once sold): what that
// title's reserved copies fall by.
Prenotate sellReservation(Database& db, SaleLine& l, qint16 codute, qint32 cliente)
{
    l.acconto = Currency();
    if (l.presaDaPrenotazione()) {
        l.statopren.clear();
        QVariantMap v;
        const QString where = reservationOfLine(l, codute, v);
        Query q = run(db, u"SELECT id, bflag1, acconto, quantita, articoli FROM prenotazioni WHERE "_s + where + heldForChange(db), v);
        if (!q.next()) return {};
        const qint64 id = q.integer(u"id"_s);
        const QString state = q.text(u"bflag1"_s);
        const Currency acconto = q.currency(u"acconto"_s);
        const Prenotate copie{qint32(q.integer(u"quantita"_s)), q.text(u"articoli"_s)};
        q.raw().finish();
        if (state.trimmed().isEmpty() || state == u"V") return {};
        if (!sellIfStill(db, id, state)) return {};
        l.statopren = state;
        l.acconto = acconto;
        l.idpren = id;
        return contaTraLePrenotate(state) ? copie : Prenotate{};
    }
    // A quantity changed moves its line again with no customer: it closes no
    // further reservation.
    if (l.numabb != 0 || l.quantita <= 0 || l.buono() || cliente <= 0) return {};
    const auto code = TitleCode::of(l.articoli);
    QVariantMap where = storedForms(code);
    where.insert(u"codute"_s, codute);
    where.insert(u"cliente"_s, cliente);
    struct Candidate {
        qint16 anno;
        qint32 numero;
        QString state;
        Currency acconto;
        qint32 quantita;
        qint64 id;
    };
    QList<Candidate> ready;
    {
        Query q = run(db,
                      u"SELECT bannoc, bnumer, bflag1, acconto, quantita, id FROM prenotazioni WHERE codute = :codute "
                      "AND cliente = :cliente AND articoli IN (:padded, :trimmed) AND bflag1 IN ('A', 'I') AND bns = 1 "
                      "ORDER BY bannoc, bnumer"_s
                          + heldForChange(db),
                      where);
        while (q.next())
            ready.append({qint16(q.value(0).toLongLong()), qint32(q.value(1).toLongLong()), q.value(2).toString(),
                          currencyFromVariant(q.value(3)), qint32(q.value(4).toLongLong()), q.value(5).toLongLong()});
    }
    for (const Candidate& c : ready) {
        if (!sellIfStill(db, c.id, c.state)) continue;
        l.annabb = c.anno;
        l.numabb = c.numero;
        l.nseqabb = 1;
        l.statopren = c.state;
        l.acconto = c.acconto;
        l.idpren = c.id;
        return {c.quantita, l.articoli};
    }
    return {};
}

// Back to the state the line found it in, if it is still the sale's: the
// copies it holds reserved again on its title.
Prenotate giveReservationBack(Database& db, const SaleLine& l, qint16 codute)
{
    if (!l.presaDaPrenotazione()) return {};
    const QString state = l.statopren.trimmed().isEmpty() ? u"A"_s : l.statopren;
    // The line's own reservation: one that took its number since the line
    // sold it is another customer's, and stays as it is.
    QVariantMap key;
    const QString where = reservationOfLine(l, codute, key);
    QVariantMap v = key;
    v.insert(u"s"_s, state);
    if (run(db, u"UPDATE prenotazioni SET bflag1 = :s WHERE "_s + where + u" AND bflag1 = 'V'"_s, v).rowsAffected() == 0)
        return {};
    // Held by the update: its copies and title as stored now.
    if (!contaTraLePrenotate(state)) return {};
    Query q = run(db, u"SELECT quantita, articoli FROM prenotazioni WHERE "_s + where, key);
    if (!q.next()) return {};
    return {qint32(q.integer(u"quantita"_s)), q.text(u"articoli"_s)};
}

void withdrawFromReorder(Database& db, const SaleLine& l, std::optional<qint32> qgia)
{
    QVariantMap v = storedForms(TitleCode::of(l.articoli));
    v.insert(u"q"_s, l.usata() ? 0 : l.quantita);
    v.insert(u"qgia"_s, qgia ? QVariant(*qgia) : QVariant());
    run(db,
        u"UPDATE scelta SET quantita = COALESCE(quantita, 0) - :q, qgia = COALESCE(:qgia, qgia) "
        "WHERE codart IN (:padded, :trimmed)"_s,
        v);
}

} // namespace

using Esito = EsitoVariazione::Esito;

namespace {

// A sale whose receipt is in doubt stays as it was sent to the printer: were
// it changed, the receipt found printed would no longer be its receipt.
Esito mayChangeHeader(const std::optional<SaleHeader>& h, bool header)
{
    if (!h) return header ? Esito::NonTrovata : Esito::Fatto;
    switch (bloccoVendita(h)) {
    case SaleLock::Registrata: return Esito::Registrata;
    case SaleLock::Fatturata: return Esito::Fatturata;
    case SaleLock::Nessuno: break;
    }
    if (h->inDubbio) return Esito::InDubbio;
    return Esito::Fatto;
}

// The totals after a line: those before moved by its own figures.
SaleTotals withLine(SaleTotals t, const SaleLine& l)
{
    t.quantita += l.quantita;
    t.lordo += importoRiga(l.prezzo, l.quantita, 0);
    t.netto += l.totrig;
    t.acconti += l.acconto;
    t.sconto = CastellettoIva::alCentesimo(t.lordo - t.netto);
    return t;
}

} // namespace

Esito mayChange(Database& db, const SaleTables& tables, const SaleKey& key, bool header, LetturaTestata lettura)
{
    return mayChangeHeader(leggiTestata(db, tables, key, lettura == LetturaTestata::Tenuta), header);
}

// `creot`: the header of a new sale, numbered after the highest number of
// the year in its table (1 when none).
qint32 creot(Database& db, const SaleTables& tables, SaleKey key, const DatiTestata& d)
{
    lockNumbering(db, tables.testata, key.anno);
    return insertNumbered(db, sql(u"SELECT MAX(numero) FROM {testata} WHERE anno = :anno"_s, tables),
                          {{u"anno"_s, key.anno}}, [&](qint32 numero) {
                              insertRow(db, tables.testata,
                                        {{u"anno"_s, key.anno},
                                         {u"numero"_s, numero},
                                         {u"dataor"_s, d.dataor},
                                         {u"dsccliente"_s, fixedText(d.cliente.des_cliente, 45)},
                                         {u"cliente"_s, d.cliente.cod_cliente},
                                         {u"codlis"_s, d.codlis},
                                         {u"codutente"_s, key.codutente},
                                         {u"regis"_s, QString()},
                                         {u"commesso"_s, d.commesso},
                                         {u"flagfa"_s, u"L"_s},
                                         {u"numfa"_s, 0},
                                         {u"totale"_s, 0},
                                         {u"totsconto"_s, 0}});
                          });
}

// The line goes in with the next line number of the sale, past a number
// another workstation wrote meanwhile (as insertNumbered, with no savepoint:
// the one statement that finds the number taken writes nothing).
qint32 insertLine(Database& db, const SaleTables& tables, const SaleKey& key, SaleLine& l)
{
    Query last(db, sql(u"SELECT MAX(bns) FROM {righe} WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero"_s,
                       tables));
    last.bind(u":codutente"_s, key.codutente).bind(u":anno"_s, key.anno).bind(u":numero"_s, key.numero);
    Query insert(db, insertLineSql(tables.righe));
    constexpr int kAttempts = 20;
    qint32 tried = 0;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        last.exec();
        const qint32 n = std::max(qint32(last.next() ? last.value(0).toLongLong() : 0) + 1, tried + 1);
        tried = l.bns = n;
        bindLine(insert, key, l);
        if (insert.exec().rowsAffected() == 1) return n;
    }
    throw DbError(QStringLiteral("Errore del database."), insert.sql(),
                  QStringLiteral("numero di riga già preso da un'altra postazione (%1 tentativi)").arg(kAttempts));
}

// The reorder proposal of the title: made when missing, brought up to date
// and counting the new copies sold.
void proposeForReorder(Database& db, const SaleLine& l, const TitoloBanco& t, qint32 qgia, const QDateTime& ora,
                       bool ultimoOrdine)
{
    const auto code = TitleCode::of(t.codart);
    const auto bindValues = [&](Query& q) {
        q.bind(u":desart"_s, t.desart).bind(u":autore"_s, t.autore).bind(u":editore"_s, t.editore);
        q.bind(u":distrib"_s, t.distrib).bind(u":qtario"_s, t.qtario).bind(u":q"_s, l.usata() ? 0 : l.quantita);
        q.bind(u":bdator"_s, l.bdator).bind(u":bora"_s, ora).bind(u":qgia"_s, qgia).bind(u":prezzo"_s, t.prezzo);
        if (ultimoOrdine) q.bind(u":qultord"_s, t.qultord);
    };
    // The proposal as it stands, brought up to date; a title without one
    // gets it with the same values (its quantity from 0).
    Query update(db, u"UPDATE scelta SET desart = :desart, autore = :autore, editore = :editore, distrib = :distrib, "
                     "qtario = :qtario, quantita = COALESCE(quantita, 0) + :q, aster = 'S', bdator = :bdator, bora = :bora, "
                     "qgia = :qgia, prezzo = :prezzo"_s
                         + (ultimoOrdine ? u", qultord = :qultord"_s : QString()) + u" WHERE codart IN (:padded, :trimmed)"_s);
    bindValues(update);
    if (update.bind(u":padded"_s, code.padded()).bind(u":trimmed"_s, code.trimmed).exec().rowsAffected() > 0) return;
    Query insert(db, u"INSERT INTO scelta (codart, desart, autore, editore, distrib, qtario, quantita, aster, bdator, bora, "
                     "qgia, prezzo"_s
                         + (ultimoOrdine ? u", qultord) VALUES (:codart, :desart, :autore, :editore, :distrib, :qtario, :q, "
                                           "'S', :bdator, :bora, :qgia, :prezzo, :qultord)"_s
                                         : u") VALUES (:codart, :desart, :autore, :editore, :distrib, :qtario, :q, 'S', "
                                           ":bdator, :bora, :qgia, :prezzo)"_s));
    bindValues(insert);
    insert.bind(u":codart"_s, code.trimmed).exec();
}

namespace {

// The title, and when `contatori` its counters for the movement (ContatoriBanco).
std::optional<TitoloBanco> leggi(Database& db, QStringView code, bool contatori)
{
    if (code.size() > 15) return std::nullopt;   // no title code is longer
    const auto c = TitleCode::of(code);
    if (c.blank) return std::nullopt;
    Query q(db, u"SELECT codart, desart, autore, docente, settore, editore, distrib, ivart, prezzo, przpub, costo, cosmp, "
                "sconto, qgia, qtario, qultord"_s
                    + (contatori ? u", "_s + ContatoriBanco::kColonne : QString())
                    + u" FROM articoli WHERE codart IN (:padded, :trimmed)"_s + heldForChange(db));
    q.bind(u":padded"_s, c.padded()).bind(u":trimmed"_s, c.trimmed).exec();
    if (!q.next()) return std::nullopt;
    // By position, in the order of the select list.
    TitoloBanco t;
    const QString stored = q.value(0).toString();
    t.codart = rightTrimmed(stored);
    t.desart = q.value(1).toString();
    t.autore = q.value(2).toString();
    t.docente = q.value(3).toString();
    t.settore = q.value(4).toString();
    t.editore = q.value(5).toString();
    t.distrib = q.value(6).toString();
    t.ivart = q.value(7).toString();
    t.prezzo = currencyFromVariant(q.value(8));
    t.przpub = currencyFromVariant(q.value(9));
    t.costo = currencyFromVariant(q.value(10));
    t.cosmp = currencyFromVariant(q.value(11));
    t.sconto = q.value(12).toDouble();
    t.qgia = qint32(q.value(13).toLongLong());
    t.qtario = qint32(q.value(14).toLongLong());
    t.qultord = qint32(q.value(15).toLongLong());
    if (contatori) t.contatori = ContatoriBanco::letti(q, 16, stored, t.qgia, t.cosmp);
    return t;
}

} // namespace

std::optional<TitoloBanco> leggiTitolo(Database& db, QStringView code)
{
    return leggi(db, code, false);
}

PrezzoRiga prezzoRiga(const TitoloBanco& t, std::optional<qint32> cogru, Currency sconto_cliente, Usato usato,
                      qint32 colli)
{
    std::optional<Currency> speciale;
    if (!sconto_cliente.isZero() && (!cogru || *cogru == 1)) speciale = sconto_cliente;
    if (usato == Usato::Acquisto) speciale = Currency::fromWhole(75);
    if (usato == Usato::Vendita) speciale = Currency::fromWhole(50);
    PrezzoRiga p;
    if (!speciale || speciale->isZero()) {
        p.sconto = t.sconto;
        p.przsco = t.przpub;
    } else {
        p.sconto = speciale->toDouble();
        p.przsco = t.prezzo - t.prezzo.mulDiv(speciale->units(), Currency::Scale * 100);
    }
    p.totrig = importoRiga(p.przsco, colli, 0);
    return p;
}

Currency prezzoScontato(Currency prezzo, qint64 sconto, bool bandeCliente, bool bandeSocieta)
{
    const Currency p = prezzo - prezzo.percent(sconto);
    if (!bandeCliente) return p.rounded(2);
    if (!bandeSocieta) return p;
    return priceEnding(p, prezzo > Currency::fromWhole(10));
}

void movimentoRiga(Database& db, AggiornaMagazzino& stock, SaleLine& l, qint16 codute, qint32 cliente, Verso verso,
                   const QDateTime& ora, const TitoloBanco* titolo, bool ultimoOrdine)
{
    // Inside the caller's transaction, which a failure rolls back whole.
    const bool avanti = verso == Verso::Avanti;
    // The copies of the reservation the line sells, or gives back, leave the
    // title's reserved copies, or come back to them.
    Prenotate prenotate;
    if (avanti) {
        if (l.presaDaBuono())
            setVoucherState(db, codute, l, u"B"_s);
        else
            prenotate = sellReservation(db, l, codute, cliente);
    } else {
        if (l.presaDaBuono())
            setVoucherState(db, codute, l, u"A"_s);
        else
            prenotate = giveReservationBack(db, l, codute);
    }

    MovimentoBanco m;
    m.venduto = l.acquistoUsato() ? 0 : l.quantita;
    m.giacenza = l.quantita;
    m.usato = l.usata() ? l.quantita : 0;
    // On the line's title with the rest of its movement, or on the title the
    // reservation has now.
    if (TitleCode::of(prenotate.articoli).trimmed == TitleCode::of(l.articoli).trimmed) {
        m.prenotate = prenotate.copie;
    } else {
        muoviPrenotate(db, prenotate.articoli, avanti ? -prenotate.copie : prenotate.copie);
    }
    if (avanti) {
        m.ultima = MovimentoBanco::UltimaVendita{
            l.bdator, l.acquistoUsato() ? std::nullopt : std::optional<qint32>(l.quantita)};
        const std::optional<EsitoBanco> done =
            titolo && titolo->contatori ? std::optional(stock.agg_banco(*titolo->contatori, m)) : stock.agg_banco(l.articoli, m);
        l.valmov = done ? done->valore : Currency();
        if (done) l.vgia = done->qgia;
        std::optional<TitoloBanco> read;
        if (!titolo) {
            read = leggiTitolo(db, l.articoli);
            titolo = read ? &*read : nullptr;
        }
        if (titolo) proposeForReorder(db, l, *titolo, done ? done->qgia : titolo->qgia, ora, ultimoOrdine);
    } else {
        const std::optional<EsitoBanco> done = stock.agg_banco(l.articoli, m.inverso());
        withdrawFromReorder(db, l, done ? std::optional<qint32>(done->qgia) : std::nullopt);
    }
}

EsitoRiga carica(Database& db, const RichiestaRiga& r)
{
    EsitoRiga out;
    out.chiave = r.chiave;
    if (!r.testata.dataor.isValid() || r.testata.dataor.year() != r.chiave.anno) {
        out.esito = EsitoRiga::Esito::AnnoDiverso;
        return out;
    }
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    SaleKey key = r.chiave;
    std::optional<SaleHeader> header;
    if (key.numero != 0) {
        // Held first, as every change of a sale holds it: a till closing the
        // sale meanwhile prints it with this line or not at all. A sale
        // deleted meanwhile from another workstation has no header: the line
        // starts a new sale rather than lines with no sale.
        header = leggiTestata(db, r.tabelle, key, true);
        switch (mayChangeHeader(header, true)) {
        case Esito::NonTrovata: key.numero = 0; break;
        case Esito::Registrata: out.esito = EsitoRiga::Esito::Registrata; return out;
        case Esito::Fatturata: out.esito = EsitoRiga::Esito::Fatturata; return out;
        case Esito::InDubbio: out.esito = EsitoRiga::Esito::InDubbio; return out;
        case Esito::Fatto:
        case Esito::ScontoNonValido: break;
        }
    }
    // The customer's reservations of the title the line may sell, held
    // before the title: the sale's header, its reservations, then its
    // titles, as a reservation taken over by number or from a list takes
    // them, so two tills never wait on each other crosswise.
    if (r.usato != Usato::Acquisto && r.testata.cliente.cod_cliente > 0 && !TitleCode::of(r.codice).blank) {
        QVariantMap where = storedForms(TitleCode::of(r.codice));
        where.insert(u"codute"_s, key.codutente);
        where.insert(u"cliente"_s, r.testata.cliente.cod_cliente);
        lockRows(db, u"prenotazioni"_s,
                 u"codute = :codute AND cliente = :cliente AND articoli IN (:padded, :trimmed) "
                 "AND bflag1 IN ('A', 'I') AND bns = 1"_s,
                 where);
    }
    // The counters too: the line moves them from this read, held until it commits.
    const std::optional<TitoloBanco> t = leggi(db, r.codice, true);
    if (!t) {
        out.esito = EsitoRiga::Esito::TitoloInesistente;
        return out;
    }
    // The totals the line moves: none for a sale it numbers, those handed
    // in while the header still holds them, else every line summed.
    std::optional<SaleTotals> before;
    if (key.numero == 0) {
        key.numero = creot(db, r.tabelle, key, r.testata);
        before = SaleTotals{};
    } else if (r.totali && header && header->totale == r.totali->netto && header->totsconto == r.totali->sconto) {
        before = r.totali;
    }

    const qint32 q = r.usato == Usato::Acquisto ? -1 : 1;
    const PrezzoRiga p = prezzoRiga(*t, cogru(db, t->editore), r.testata.cliente.sconto_cliente, r.usato, q);
    SaleLine l;
    l.articoli = t->codart;
    l.descrizione = t->desart.left(50);
    l.quantita = q;
    l.colli = q;
    l.unitam = u"PZ"_s;
    l.prezzo = t->prezzo;
    l.sconto = p.sconto;
    l.przsco = p.przsco;
    l.totrig = p.totrig;
    l.iva = t->ivart;
    l.costof = t->costo;
    l.cosmp = t->cosmp;
    if (r.usato != Usato::Nessuno) l.costof = l.cosmp = t->prezzo.mulDiv(1, 4);
    l.commesso = r.testata.commesso;
    l.autorev = t->autore.left(50);
    l.settorev = t->docente.left(50);
    l.editorev = t->editore.left(50);
    l.distribv = t->distrib.left(50);
    l.bdator = r.testata.dataor;
    l.bora = r.ora;
    l.asterv = u"S"_s;
    l.bflag1 = u"V"_s;
    l.usato = r.usato == Usato::Nessuno ? u"N"_s : u"U"_s;
    if (t->codart.startsWith(kAbbuono)) {
        l.bflag1 = u"B"_s;
        l.usato = u"A"_s;
        out.buono = true;
    }
    l.vgia = t->qgia - q;

    const FixedClock clock(r.ora);
    AggiornaMagazzino stock(db, clock);
    movimentoRiga(db, stock, l, key.codutente, r.testata.cliente.cod_cliente, Verso::Avanti, r.ora, &*t);
    out.bns = insertLine(db, r.tabelle, key, l);
    if (before) {
        out.totali = withLine(*before, l);
        scriviTotali(db, r.tabelle, key, out.totali);
    } else {
        out.totali = scriviTotali(db, r.tabelle, key);
    }
    tx.commit();
    out.chiave = key;
    out.prezzoZero = l.totrig.isZero();
    out.riga = l;
    return out;
}

namespace {

std::optional<SaleLine> findLine(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns)
{
    for (const SaleLine& l : leggiRighe(db, tables, key))
        if (l.bns == bns) return l;
    return std::nullopt;
}

// Gives lines back, the last first: each onto the title as it left it.
void giveBack(Database& db, const SaleKey& key, QList<SaleLine>& lines)
{
    const FixedClock clock{QDateTime()};   // a reversal writes no date
    AggiornaMagazzino stock(db, clock);
    for (auto l = lines.rbegin(); l != lines.rend(); ++l)
        movimentoRiga(db, stock, *l, key.codutente, 0, Verso::Indietro, QDateTime());
}

// Writes a line's new price and discount.
void reprice(Database& db, const SaleTables& tables, const SaleKey& key, const SaleLine& l, Currency prezzo,
             double sconto, Currency przsco)
{
    QVariantMap v = keyValues(key);
    v.insert(u"bns"_s, l.bns);
    v.insert(u"prezzo"_s, QVariant::fromValue(prezzo));
    v.insert(u"sconto"_s, sconto);
    v.insert(u"przsco"_s, QVariant::fromValue(przsco));
    v.insert(u"totrig"_s, QVariant::fromValue(importoRiga(przsco, l.quantita, 0)));
    run(db,
        sql(u"UPDATE {righe} SET prezzo = :prezzo, sconto = :sconto, przsco = :przsco, totrig = :totrig "
            "WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s,
            tables),
        v);
}

bool keepsItsValue(const SaleLine& l)
{
    return l.usato == u"A" || l.buono() || l.presaDaBuono();
}

} // namespace

EsitoVariazione eliminaRiga(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns)
{
    EsitoVariazione out;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    out.esito = mayChange(db, tables, key, false, LetturaTestata::Tenuta);
    std::optional<SaleLine> l;
    if (out.esito == Esito::Fatto && !(l = findLine(db, tables, key, bns))) out.esito = Esito::NonTrovata;
    if (out.esito != Esito::Fatto) return out;
    QList<SaleLine> lines{*l};
    giveBack(db, key, lines);
    QVariantMap where = keyValues(key);
    where.insert(u"bns"_s, bns);
    run(db,
        sql(u"DELETE FROM {righe} WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero AND bns = :bns"_s,
            tables),
        where);
    out.totali = scriviTotali(db, tables, key);
    out.righe = 1;
    tx.commit();
    return out;
}

EsitoVariazione eliminaVendita(Database& db, const SaleTables& tables, const SaleKey& key)
{
    EsitoVariazione out;
    out.esito = Esito::NonTrovata;
    if (key.numero == 0) return out;
    Transaction tx(db);
    const std::optional<SaleHeader> h = leggiTestata(db, tables, key, true);
    out.esito = mayChangeHeader(h, false);
    if (out.esito != Esito::Fatto) return out;
    const bool header = h.has_value();
    QList<SaleLine> lines = leggiRighe(db, tables, key);
    giveBack(db, key, lines);
    run(db, sql(u"DELETE FROM {righe} WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero"_s, tables),
        keyValues(key));
    run(db, sql(u"DELETE FROM {testata} WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s, tables),
        keyValues(key));
    out.righe = int(lines.size());
    if (!header && lines.isEmpty()) out.esito = Esito::NonTrovata;
    tx.commit();
    return out;
}

EsitoVariazione calcola(Database& db, const SaleTables& tables, const SaleKey& key, qint32 bns, Currency prezzo,
                        std::optional<Currency> sconto, bool bandeCliente, bool bandeSocieta)
{
    EsitoVariazione out;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    out.esito = mayChange(db, tables, key, true, LetturaTestata::Tenuta);
    std::optional<SaleLine> l;
    if (out.esito == Esito::Fatto && (!(l = findLine(db, tables, key, bns)) || keepsItsValue(*l)))
        out.esito = Esito::NonTrovata;
    if (out.esito != Esito::Fatto) return out;
    const Currency s = sconto.value_or(Currency());
    // The whole part of the percentage.
    const qint64 whole = s.units() / Currency::Scale;
    reprice(db, tables, key, *l, prezzo, s.toDouble(), prezzoScontato(prezzo, whole, bandeCliente, bandeSocieta));
    out.righe = 1;
    out.totali = scriviTotali(db, tables, key);
    tx.commit();
    return out;
}

bool scontoAmmesso(Currency percentuale)
{
    return Currency() <= percentuale && percentuale <= Currency::fromWhole(100);
}

EsitoVariazione applicaSconto(Database& db, const SaleTables& tables, const SaleKey& key, Currency percentuale,
                              bool bandeCliente, bool bandeSocieta)
{
    EsitoVariazione out;
    if (!scontoAmmesso(percentuale)) {
        out.esito = Esito::ScontoNonValido;
        return out;
    }
    if (key.numero == 0) return out;
    Transaction tx(db, Durability::UntilNextFull);   // the sale is still being rung up
    out.esito = mayChange(db, tables, key, false, LetturaTestata::Tenuta);
    if (out.esito != Esito::Fatto) return out;
    // The nearest whole percent, halves to the even one.
    const qint64 s = percentuale.rounded(0).units() / Currency::Scale;
    for (const SaleLine& l : leggiRighe(db, tables, key)) {
        if (l.usata() || keepsItsValue(l)) continue;
        reprice(db, tables, key, l, l.prezzo, percentuale.toDouble(), prezzoScontato(l.prezzo, s, bandeCliente, bandeSocieta));
        ++out.righe;
    }
    out.totali = scriviTotali(db, tables, key);
    tx.commit();
    return out;
}

} // namespace Sales
