/*
 * Saves, reads, deletes and lists customer orders, with headers in `testa` and lines in
 * `movimenti`. `creot` and `eliminaOrdine` open their own transaction, while `tieniOrdine` works
 * inside one its caller holds. Both the rewrite and the deletion find the header by number and, if
 * the key has one, by identity, so a window left open on a deleted order does not touch the order
 * that took its number. The list side builds its conditions from a selection, and the rows of
 * `elenco` then go back with that same selection to have their open copies added up.
 */
#include "sales/customerorders.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;

namespace Sales::OrdiniClienti {

namespace {

// Width of the stored customer name. The save pads to it and the list filter cuts to it, so a
// change in one place alone would stop long names from matching.
const int kNomeCliente = 45;

// Binds the number only and leaves `id` out, because the statements run with this map have no
// `:id` placeholder; `headerWhere` adds it where it is needed.
QVariantMap keyValues(const OrderKey& k)
{
    return {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}};
}

// The header's fields as the save writes them (state and creation time aside).
QVariantMap headerValues(const DatiTestata& d, QDate dataor)
{
    // The keys serve twice: as column names for the insert and as placeholder names in the update
    // of `creot`. A field added here needs its assignment in that update too, and must not be
    // called `u`, `a`, `n` or `id`, which the key already uses there.
    return {{u"dataor"_s, dataor},
            {u"dsccliente"_s, fixedText(d.des_cliente, kNomeCliente)},
            {u"cliente"_s, d.cod_cliente},
            {u"codsede"_s, d.cod_sede_sel},
            {u"dscsede"_s, d.dscsede.left(45)},
            {u"regis"_s, QString()},
            {u"commesso"_s, d.cod_commesso},
            {u"codlis"_s, d.cod_listino.left(2)},
            {u"agente"_s, d.cod_agente_sel},
            {u"codpagamento"_s, d.cod_pagamento},
            {u"codtra"_s, d.cod_trasp_sel}};
}

// Completes the header fields with the key, the state "L" and the creation time, and returns the
// new row's identity. `values` comes by copy, so the caller's map stays as it was if the callback
// runs again with another number.
qint64 insertHeader(Database& db, const OrderKey& key, QVariantMap values, const QString& oracreaz)
{
    // The number is only worth something if it is taken and stored in one transaction, so the
    // caller must have opened it.
    Q_ASSERT(db.transactionDepth() > 0);
    values.insert(u"codutente"_s, key.codutente);
    values.insert(u"anno"_s, key.anno);
    values.insert(u"numero"_s, key.numero);
    values.insert(u"flagfa"_s, u"L"_s);
    values.insert(u"oracreaz"_s, oracreaz);
    return insertIdentified(db, u"testa"_s, values);
}

// The header by its number, and by its identity when the key has one.
QString headerWhere(const OrderKey& key, QVariantMap& v)
{
    // Replaces whatever the map held, so other values have to be added after this call, as `creot`
    // does.
    v = keyValues(key);
    if (key.id == 0) return u"codutente = :u AND anno = :a AND numero = :n"_s;
    v.insert(u"id"_s, key.id);
    return u"codutente = :u AND anno = :a AND numero = :n AND id = :id"_s;
}

// The list's conditions, each a fixed text with its value bound.
QString whereOf(const Selezione& s, QVariantMap& v)
{
    // Year and company are fixed conditions; the rest join in only when the selection sets them.
    // The map is replaced here, not extended.
    QString where = u" WHERE anno = :a AND codutente = :u"_s;
    v = {{u"a"_s, s.anno}, {u"u"_s, s.codutente}};
    // The name given must be the placeholder written in the condition, without its colon, and must
    // differ from those already used.
    const auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        where += u" AND "_s + condition;
        v.insert(name, value);
    };
    if (!s.modo_elenco.trimmed().isEmpty()) add(u"flagfa = :f"_s, u"f"_s, s.modo_elenco.left(1));
    if (s.data_dal.isValid()) add(u"dataor >= :d1"_s, u"d1"_s, s.data_dal);
    if (s.data_al.isValid()) add(u"dataor <= :d2"_s, u"d2"_s, s.data_al);
    // Each end stands by itself: from 10 with an upper number of 0 lists order 10 and everything
    // after it.
    if (s.numero_dal != 0) add(u"numero >= :n1"_s, u"n1"_s, s.numero_dal);
    if (s.numero_al != 0) add(u"numero <= :n2"_s, u"n2"_s, s.numero_al);
    if (s.cod_cliente != 0) add(u"cliente = :c"_s, u"c"_s, s.cod_cliente);
    // Names are compared without their trailing blanks, on both engines.
    if (!s.des_cliente.isEmpty() && !s.des_cliente.startsWith(u' '))
        add(u"RTRIM(dsccliente) = :dc"_s, u"dc"_s, rightTrimmed(s.des_cliente.left(kNomeCliente)));
    return where;
}

} // namespace

// The lock lasts as long as the caller's transaction, so calling this without one would protect
// nothing afterwards.
bool tieniOrdine(Database& db, const OrderKey& key)
{
    QVariantMap v;
    const QString where = headerWhere(key, v);
    return lockRows(db, u"testa"_s, where, v) > 0;
}

// Looks the order up by number alone, whatever `key.id` holds; the identity comes back in the
// result for the caller to keep in its key.
std::optional<OrderHeader> leggiOrdine(Database& db, const OrderKey& key)
{
    Query q = run(db, u"SELECT id, dataor, dsccliente, cliente, codsede, dscsede, commesso, codlis, agente, flagfa, "
                      "codpagamento, codtra, oracreaz FROM testa WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  keyValues(key));
    if (!q.next()) return std::nullopt;
    OrderHeader h;
    h.id = q.integer(u"id"_s);
    h.dataor = q.date(u"dataor"_s);
    h.dsccliente = q.text(u"dsccliente"_s);
    h.cliente = qint32(q.integer(u"cliente"_s));
    h.codsede = qint16(q.integer(u"codsede"_s));
    h.dscsede = q.text(u"dscsede"_s);
    h.commesso = qint16(q.integer(u"commesso"_s));
    h.codlis = q.text(u"codlis"_s);
    h.agente = qint32(q.integer(u"agente"_s));
    h.flagfa = q.text(u"flagfa"_s);
    h.codpagamento = qint32(q.integer(u"codpagamento"_s));
    h.codtra = qint32(q.integer(u"codtra"_s));
    h.oracreaz = q.text(u"oracreaz"_s);
    return h;
}

// Refusals that need no database come first, before the transaction opens. After that a new order
// is numbered and inserted, an existing one is updated in place, and both ways end with `key`
// holding the number and identity returned.
SavedHeader creot(Database& db, const Clock& clock, OrderKey key, bool nuovo, const DatiTestata& d)
{
    const QDateTime now = clock.now();
    // The typed date is checked against today's date, and it is the normalized text, not the typed
    // one, that gets parsed. Should that text still not parse, the message of a default `CtrData`
    // is used.
    const CtrData date = ctr_data(d.dataw, now.date());
    if (date.esito != CtrData::Valida) return {{Refusal{u"dataor"_s, date.messaggio(), Msg::Information}}};
    const std::optional<QDate> dataor = parseItalianDate(date.normalizzata);
    if (!dataor) return {{Refusal{u"dataor"_s, CtrData{}.messaggio(), Msg::Information}}};
    if (d.stato_cliente == u"S") return {{Refusal{QString(), kSospeso, Msg::Critical}}};
    if (key.anno == 0) return {{Refusal{QString(), kAnnoZero, Msg::Critical}}};
    if (!nuovo && key.numero == 0) return {{Refusal{QString(), kNumeroZero, Msg::Critical}}};

    const QVariantMap values = headerValues(d, *dataor);
    Transaction tx(db);
    if (nuovo) {
        const QString ora = now.time().toString(u"HH:mm"_s);
        // One lock per company and year: company 3 in 2024 gives 32024. The pairs cannot collide
        // while the year stays below 10000. Held up to the commit, it keeps two saves from reading
        // the same highest number.
        lockNumbering(db, u"testa", key.codutente * 10000 + key.anno);
        // The callback receives the number to try and writes the header under it in a copy of the
        // key. It also sets `key.id`, so number and identity both belong to the row that went in.
        key.numero = insertNumbered(db, u"SELECT MAX(numero) FROM testa WHERE codutente = :u AND anno = :a"_s,
                                    {{u"u"_s, key.codutente}, {u"a"_s, key.anno}}, [&](qint32 numero) {
                                        OrderKey k = key;
                                        k.numero = numero;
                                        key.id = insertHeader(db, k, values, ora);
                                    });
    } else {
        QVariantMap v;
        const QString where = headerWhere(key, v);
        // Adds the field values to the key values, since the one statement uses both sets of
        // placeholders.
        v.insert(values);
        // A delivered or invoiced order returns to "L" only while a line of it is still open.
        Query q = run(db, u"UPDATE testa SET dataor = :dataor, dsccliente = :dsccliente, cliente = :cliente, "
                          "codsede = :codsede, dscsede = :dscsede, regis = :regis, commesso = :commesso, "
                          "codlis = :codlis, agente = :agente, codpagamento = :codpagamento, codtra = :codtra, "
                          "flagfa = CASE WHEN flagfa IN ('B', 'F') AND NOT EXISTS (SELECT 1 FROM movimenti WHERE codute = :u "
                          "AND bannoc = :a AND bnumer = :n AND bflag2 = 'O') THEN flagfa ELSE 'L' END WHERE "_s
                          + where,
                      v);
        // The header gone meanwhile: another workstation deleted the order
        // with its lines, and a header alone is not made again under its
        // number; nor is the order that took the number since written over.
        if (q.rowsAffected() == 0) return {{Refusal{QString(), kModificatoAltrove}}};
        // A key without identity gets it now, inside the same transaction, so the row read is the
        // one just updated. The condition has no `:id` in this case, which is why `keyValues` is
        // enough.
        if (key.id == 0) key.id = scalar(db, u"SELECT id FROM testa WHERE "_s + where, keyValues(key)).toLongLong();
    }
    tx.commit();
    SavedHeader saved;
    saved.numero = key.numero;
    saved.id = key.id;
    return saved;
}

// A key with an identity is refused when its header is gone. A key without one carries on, so
// lines left under the number without a header are removed as well.
std::optional<Refusal> eliminaOrdine(Database& db, const OrderKey& key)
{
    Transaction tx(db);
    // The header first, as the delivery of the order takes it, so the two
    // never wait on each other crosswise; another order under its number
    // now is not this one, and stays with its lines.
    if (!tieniOrdine(db, key) && key.id != 0) return Refusal{QString(), kModificatoAltrove};
    // The number alone is enough from here on: the header locked above ties it to the right order
    // until the commit.
    run(db, u"DELETE FROM movimenti WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, keyValues(key));
    run(db, u"DELETE FROM testa WHERE codutente = :u AND anno = :a AND numero = :n"_s, keyValues(key));
    tx.commit();
    return std::nullopt;
}

// The site, carrier and terms are looked up even when the customer is not found. An unknown
// carrier returns early, with `pagamentoUsato` still 0 and `pagamento` still true, so the caller
// has to look at `trasportatore` first.
Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, qint32 codtra, qint32 codpag)
{
    Anagrafica a;
    Query c = run(db, u"SELECT dsccliente, sconto, codlis, agente, codpagamento, stato, bofa FROM clienti "
                      "WHERE codcliente = :c"_s,
                  {{u"c"_s, cliente}});
    if (c.next()) {
        a.cliente = true;
        a.dsccliente = c.text(u"dsccliente"_s);
        a.sconto = c.currency(u"sconto"_s).toDouble();   // stored in ten-thousandths
        a.codlis = c.text(u"codlis"_s);
        a.agente = qint32(c.integer(u"agente"_s));
        a.codpagamento = qint32(c.integer(u"codpagamento"_s));
        a.stato = c.text(u"stato"_s);
        a.bofa = c.text(u"bofa"_s);
    }
    Query s = run(db, u"SELECT desede, indirizzo, citta, telefono1 FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                  {{u"c"_s, cliente}, {u"s"_s, sede}});
    if (s.next()) {
        a.sede = true;
        a.desede = s.text(u"desede"_s);
        a.indirizzo = s.text(u"indirizzo"_s);
        a.citta = s.text(u"citta"_s);
        a.telefono1 = s.text(u"telefono1"_s);
    }
    // Code 0 means no carrier: nothing is looked up and `trasportatore` keeps its default of true.
    if (codtra != 0) {
        const QVariant t = scalar(db, u"SELECT dsctraspo FROM trasportatori WHERE codtra = :t"_s, {{u"t"_s, codtra}});
        a.trasportatore = t.isValid();
        a.dsctraspo = t.toString();
        if (!a.trasportatore) return a;
    }
    // An order's own terms stand; without them the customer's.
    a.pagamentoUsato = codpag != 0 ? codpag : a.codpagamento;
    // With neither the order nor the customer giving terms there is nothing to find, and
    // `pagamento` stays true instead of reporting an unknown code. With `codpag` 0 and a customer
    // on 12, code 12 is looked up.
    if (a.pagamentoUsato != 0) {
        Query p = run(db, u"SELECT tdsc, tip_doc FROM tabsca WHERE tcod = :p"_s, {{u"p"_s, a.pagamentoUsato}});
        a.pagamento = p.next();
        if (a.pagamento) {
            a.tdsc = p.text(u"tdsc"_s);
            a.tip_doc = p.text(u"tip_doc"_s);
        }
    }
    return a;
}

QList<RigaOrdine> elenco(Database& db, const Selezione& s)
{
    QVariantMap v;
    const QString where = whereOf(s, v);
    Query q = run(db, u"SELECT anno, dataor, numero, cliente, dsccliente, dscsede, flagfa, agente, codlis FROM testa"_s
                          + where + u" ORDER BY numero"_s,
                  v);
    QList<RigaOrdine> out;
    while (q.next()) {
        RigaOrdine r;
        r.anno = qint16(q.integer(u"anno"_s));
        r.data = q.date(u"dataor"_s);
        r.numero = qint32(q.integer(u"numero"_s));
        r.cliente = qint32(q.integer(u"cliente"_s));
        r.ragsoc = q.text(u"dsccliente"_s);
        r.sede = q.text(u"dscsede"_s);
        r.stato = q.text(u"flagfa"_s);
        r.agente = qint32(q.integer(u"agente"_s));
        r.codlis = q.text(u"codlis"_s);
        out.append(r);
    }
    return out;
}

// Adds up the per-order figures, so the total cannot differ from what `colliPerOrdine` gives for
// the same rows.
qint64 colliAperti(Database& db, const Selezione& s, const QList<RigaOrdine>& righe)
{
    qint64 total = 0;
    for (const qint64 c : colliPerOrdine(db, s, righe)) total += c;
    return total;
}

// Company and year come from the selection, not from the rows, so the rows must be those listed
// for that selection.
QHash<qint32, qint64> colliPerOrdine(Database& db, const Selezione& s, const QList<RigaOrdine>& righe)
{
    QHash<qint32, qint64> out;
    if (righe.isEmpty()) return out;
    // The open copies of each order of the year, grouped once: a short list
    // names its orders, a long one reads the numbers between its first and
    // its last; those of the listed orders are added.
    constexpr int kNamed = 200;
    QVariantMap v{{u"u"_s, s.codutente}, {u"a"_s, s.anno}};
    QSet<qint32> listed;
    // Needs at least one row, which the check for an empty list guarantees.
    qint32 low = righe.first().numero, high = low;
    for (const RigaOrdine& r : righe) {
        listed.insert(r.numero);
        low = std::min(low, r.numero);
        high = std::max(high, r.numero);
    }
    QString numbers;
    // Counts distinct numbers: 200 of them become `:n0` to `:n199`, while 201 switch to the range
    // with two bound values.
    if (listed.size() <= kNamed) {
        QStringList names;
        int i = 0;
        for (const qint32 n : std::as_const(listed)) {
            names.append(u":n%1"_s.arg(i));
            v.insert(u"n%1"_s.arg(i++), n);
        }
        numbers = u"bnumer IN (%1)"_s.arg(names.join(u", "_s));
    } else {
        numbers = u"bnumer BETWEEN :lo AND :hi"_s;
        v.insert(u"lo"_s, low);
        v.insert(u"hi"_s, high);
    }
    Query q = run(db, u"SELECT bnumer, SUM(colli) AS colli FROM movimenti WHERE codute = :u AND bannoc = :a AND "_s
                          + numbers + u" AND bflag2 = 'O' GROUP BY bnumer"_s,
                  v);
    while (q.next()) {
        const qint32 n = qint32(q.integer(u"bnumer"_s));
        // The range also brings in orders the list left out. With 1 to 500 listed except 7, the
        // open copies of 7 are read and dropped here.
        if (listed.contains(n)) out.insert(n, q.integer(u"colli"_s));
    }
    return out;
}

TypedYear annoDigitato(const QString& text)
{
    TypedYear typed;
    // Kept in 64 bits until the range is checked: 70000 narrowed first would turn into year 4464
    // and pass. A 0 is accepted here and refused by `creot`.
    const qint64 n = leadingNumber(text);
    if (n < 0 || n > 9999) typed.refusal = Refusal{u"Annow"_s, kAnnoTroppoGrande, Msg::Ok};
    else typed.anno = qint16(n);
    return typed;
}

TypedNumber numeroDigitato(const QString& text)
{
    TypedNumber typed;
    const qint64 n = leadingNumber(text);
    // Checked before narrowing as well: 2147483648 is refused instead of wrapping to a negative
    // number.
    if (n < 0 || n > std::numeric_limits<qint32>::max()) typed.refusal = Refusal{QString(), kNumeroTroppoGrande, Msg::Ok};
    else typed.numero = qint32(n);
    return typed;
}

} // namespace Sales::OrdiniClienti
