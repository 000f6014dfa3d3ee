/*
 * Reads and writes the stored side of a distributor load: its header row in `testaof`, its lines
 * in `ordinif`, the document types, the distributor code and the filtered list of loads. A header
 * is found by company, year and number; writes to it also match its `id` when the caller holds
 * one, so another load that has taken the number is left alone. `leggiTestata` supplies that `id`,
 * which `riscriviTestata` and `bloccaSblocca` then use. The two totals functions work only on rows
 * already read and never touch the database.
 */
#include "purchasing/loaddoc.h"

#include "common/castelletto.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Carichi {

namespace {

// The keys must match the placeholders of `kWhereHead`. The lines in `ordinif` call the same year
// and number `bannoc` and `bnumer`, so `leggiRighe` builds its own map.
QVariantMap headKey(qint16 codutente, qint16 anno, qint32 numero)
{
    return {{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}};
}

// Starts with a space because it is appended straight to the end of a statement.
const QString kWhereHead = u" WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s;

// The header the window shows, by its identity too when it holds one.
QString whereShown(qint64 id)
{
    return id != 0 ? kWhereHead + u" AND id = :id"_s : kWhereHead;
}

// Adds `:id` under the same condition as `whereShown`, so the statement and its values agree only
// when both get the same `id`.
QVariantMap shownKey(qint16 codutente, qint16 anno, qint32 numero, qint64 id)
{
    QVariantMap v = headKey(codutente, anno, numero);
    if (id != 0) v.insert(u"id"_s, id);
    return v;
}

} // namespace

std::optional<TipoCarico> tipoCarico(Database& db, const QString& coddoc)
{
    Query q = run(db, u"SELECT coddoc, numeratore, maga FROM tipodoc WHERE coddoc = :c"_s,
                  {{u"c"_s, coddoc.trimmed()}});
    if (!q.next()) return std::nullopt;
    // Only a `maga` of "NO" turns the stock movement off; an empty or different mark leaves it on.
    return TipoCarico{q.text(u"coddoc"_s).trimmed(), q.text(u"numeratore"_s).trimmed(),
                      q.text(u"maga"_s).trimmed() != u"NO"};
}

std::optional<Testata> leggiTestata(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT codfor, tipodoc, numfa, datafa, dscfornitore, fl1ts, dataor, id FROM testaof"_s + kWhereHead,
                  headKey(codutente, anno, numero));
    if (!q.next()) return std::nullopt;
    Testata t;
    t.codfor = qint32(q.integer(u"codfor"_s));
    t.tipodoc = q.text(u"tipodoc"_s).trimmed();
    t.dscfornitore = q.text(u"dscfornitore"_s);
    t.fl1ts = q.text(u"fl1ts"_s).trimmed();
    // Kept as a variant instead of going through `integer` as `codfor` does, so that a missing
    // document number need not read as 0.
    t.numfa = q.value(u"numfa"_s);
    t.datafa = q.date(u"datafa"_s);
    t.dataor = q.date(u"dataor"_s);
    t.id = q.integer(u"id"_s);
    return t;
}

QList<RigaCarico> leggiRighe(Database& db, const Carico& c, OrdineRighe ordine)
{
    // Year and number are fixed by the WHERE, so this default in effect sorts by line number; the
    // other two orders use `bns` to settle equal descriptions.
    QString order = u" ORDER BY bannoc, bnumer, bns"_s;
    if (ordine == OrdineRighe::DescrizioneAsc) order = u" ORDER BY descrizione ASC, bns"_s;
    if (ordine == OrdineRighe::DescrizioneDesc) order = u" ORDER BY descrizione DESC, bns"_s;
    Query q = run(db,
                  u"SELECT * FROM ordinif WHERE codutente = :codutente AND bnumer = :bnumer AND bannoc = :bannoc"_s +
                      order,
                  {{u"codutente"_s, c.codutente}, {u"bnumer"_s, c.numero}, {u"bannoc"_s, c.anno}});
    QList<RigaCarico> out;
    while (q.next()) {
        RigaCarico r;
        r.codice = q.text(u"articoli"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.um = q.text(u"unitam"_s);
        r.quanci = q.number(u"quanci"_s);
        r.quantita = q.number(u"quantita"_s);
        r.costob = q.currency(u"costob"_s);
        r.sco1 = q.number(u"sc1ord"_s);
        r.sco2 = q.number(u"sc2ord"_s);
        r.sco3 = q.number(u"sc3ord"_s);
        r.tre = q.text(u"bflag2"_s);
        r.costof = q.currency(u"costof"_s);
        r.totale = q.currency(u"totrig"_s);
        r.stato = q.text(u"bflag1"_s);
        r.bns = qint32(q.integer(u"bns"_s));
        r.annobo = qint16(q.integer(u"annobo"_s));
        r.iva = q.text(u"iva"_s);
        r.numbol = qint32(q.integer(u"numbol"_s));
        r.codafo = q.text(u"codafo"_s);
        r.tipmov = q.text(u"tipmov"_s).trimmed();
        r.eanrig = q.text(u"eanrig"_s);
        r.desgru = q.text(u"desgru"_s);
        r.id = q.integer(u"id"_s);
        out.append(r);
    }
    return out;
}

// Totals of the lines in hand, before any header discount or VAT. `vuoto` looks at every line
// while the sums take only "AR" ones, so a load holding only other kinds is not empty yet totals
// 0.
TotaliCarico caltot(const QList<RigaCarico>& righe)
{
    TotaliCarico t;
    t.vuoto = righe.isEmpty();
    for (const RigaCarico& r : righe) {
        if (r.tipmov != u"AR") continue;
        t.ordinate += r.quantita;
        // The quantity is summed as stored, but the amount below uses it rounded to whole copies:
        // 2.5 adds 2.5 here and is priced as 3.
        t.consegnate += r.quanci;
        // Each line's amount by the documents' line rule, as the load line stores it.
        t.imponibile += importoRiga(r.costof, qint64(std::llround(r.quanci)), 0);
    }
    return t;
}

// Checks run from the cheapest to the database lookup, and each failure returns at once with a
// refusal on `codforw`. `codice` and `nome` are filled only when the distributor exists.
EsitoCodiceDistributore controllaDistributore(Database& db, const QString& testo)
{
    EsitoCodiceDistributore e;
    const QString t = testo.trimmed();
    if (!isWholeNumber(t)) {
        e.refusal = Refusal{u"codforw"_s, kCodiceDistributore, Msg::Information, -1};
        return e;
    }
    const Refusal nonValido{u"codforw"_s, kDistributoreNonValido, Msg::Critical, -1};
    const qint64 code = leadingNumber(t);
    // Tested before the length, so a row of zeros opens the choice just as "0" does. The refusal
    // is set as well, so a caller has to look at `apriScelta` to tell this case apart.
    if (code == 0) {
        e.apriScelta = true;
        e.refusal = nonValido;
        return e;
    }
    // Counts characters, not value: "0000012" is refused although it reads 12. The limit also
    // keeps the code within `qint32` for the casts below.
    if (t.size() > 6) {
        e.refusal = nonValido;
        return e;
    }
    // An unknown code would end up on the header with another distributor's name.
    const QVariant nome =
        scalar(db, u"SELECT dscdistrib FROM distributori WHERE coddistrib = :c"_s, {{u"c"_s, qint32(code)}});
    if (!nome.isValid()) {
        e.refusal = nonValido;
        return e;
    }
    e.codice = qint32(code);
    e.nome = nome.toString();
    return e;
}

// Puts the distributor and type now chosen on the header, and clears `rifor` and `dataco` each
// time. False means nothing was written: no load number, no distributor, a distributor not in the
// table, or no header matching the key.
bool riscriviTestata(Database& db, const Carico& c, const QString& nomeMostrato)
{
    if (c.numero == 0 || c.cod_distributore == 0) return false;
    if (!scalar(db, u"SELECT 1 FROM distributori WHERE coddistrib = :c"_s, {{u"c"_s, c.cod_distributore}}).isValid())
        return false;
    QVariantMap v = shownKey(c.codutente, c.anno, c.numero, c.id);
    // The name stored is the one passed in, not the one in `distributori`, cut to 45 characters.
    v[u"dscfornitore"_s] = nomeMostrato.left(45);
    v[u"codfor"_s] = c.cod_distributore;
    // Written at the fixed width of 13, one of the two forms `elencoCarichi` searches for.
    v[u"tipodoc"_s] = fixedText(c.cod_tipo_doc, 13);
    Query q = run(db,
                  u"UPDATE testaof SET dscfornitore = :dscfornitore, codfor = :codfor, rifor = NULL, dataco = NULL, "
                  "tipodoc = :tipodoc"_s + whereShown(c.id),
                  v);
    // No row matches when the header has been deleted or, with an `id` given, when its number now
    // belongs to another load.
    return q.rowsAffected() > 0;
}

// Flips the lock mark that makes `elabora` refuse a load, and returns the mark now stored, or
// nullopt when the header shown is no longer there.
std::optional<QString> bloccaSblocca(Database& db, qint16 codutente, qint16 anno, qint32 numero, qint64 id)
{
    Transaction tx(db);
    // Held: a workstation pressing it at the same moment turns what this one
    // left, not what both read; another load under the number is not turned.
    Query fl = readHeld(db, u"SELECT fl1ts FROM testaof"_s + whereShown(id), shownKey(codutente, anno, numero, id));
    if (!fl.next()) return std::nullopt;
    // "T" becomes "E"; anything else, a blank included, becomes "T". A blank header locked and
    // then unlocked therefore ends as "E", the mark `elabora` also writes.
    const QString nuovo = fl.text(u"fl1ts"_s).trimmed() == u"T" ? u"E"_s : u"T"_s;
    // Ends the read before the UPDATE runs on the same connection.
    fl.raw().finish();
    QVariantMap v = shownKey(codutente, anno, numero, id);
    v[u"fl1ts"_s] = nuovo;
    run(db, u"UPDATE testaof SET fl1ts = :fl1ts"_s + whereShown(id), v);
    tx.commit();
    return nuovo;
}

} // namespace Purchasing::Carichi

namespace Purchasing::Carichi {

// Each filter adds its condition and its bound value together, so the statement never names a
// placeholder without a value. A 0 or an invalid date means no limit on that side, and the limits
// are inclusive.
QList<RigaElencoCarichi> elencoCarichi(Database& db, const SelezioneCarichi& s, OrdineElenco ordine,
                                       bool discendente)
{
    QString sql = u"SELECT datafa, numfa, dscfornitore, dataor, numero, totimp, totiva, totale, tipodoc, anno "
                  "FROM testaof WHERE anno = :anno AND codutente = :codutente AND tipodoc IN (:tipodoc, :tipo)"_s;
    // The type is stored padded to its width; a row written unpadded is the same type.
    QVariantMap v{{u"anno"_s, s.anno}, {u"codutente"_s, s.codutente}, {u"tipodoc"_s, fixedText(s.tipodoc, 13)},
                  {u"tipo"_s, s.tipodoc.trimmed()}};
    // Either date limit also drops loads without a document date, since a comparison with NULL
    // never holds.
    if (s.data_dal.isValid()) {
        sql += u" AND datafa >= :dal"_s;
        v[u"dal"_s] = s.data_dal;
    }
    if (s.data_al.isValid()) {
        sql += u" AND datafa <= :al"_s;
        v[u"al"_s] = s.data_al;
    }
    if (s.numero_dal != 0) {
        sql += u" AND numero >= :ndal"_s;
        v[u"ndal"_s] = s.numero_dal;
    }
    if (s.numero_al != 0) {
        sql += u" AND numero <= :nal"_s;
        v[u"nal"_s] = s.numero_al;
    }
    if (s.cod_distributore != 0) {
        sql += u" AND codfor = :codfor"_s;
        v[u"codfor"_s] = s.cod_distributore;
    }
    // Applies to every order but `Numero`, which runs from the highest number down whatever
    // `discendente` says. In the others equal values follow the load number upwards.
    const QString verso = discendente ? u" DESC"_s : u" ASC"_s;
    switch (ordine) {
    case OrdineElenco::Numero: sql += u" ORDER BY numero DESC"_s; break;
    case OrdineElenco::DataDoc: sql += u" ORDER BY datafa"_s + verso + u", numero"_s; break;
    case OrdineElenco::NumDoc: sql += u" ORDER BY numfa"_s + verso + u", numero"_s; break;
    case OrdineElenco::Distrib: sql += u" ORDER BY dscfornitore"_s + verso + u", numero"_s; break;
    case OrdineElenco::Data: sql += u" ORDER BY dataor"_s + verso + u", numero"_s; break;
    }
    Query q = run(db, sql, v);
    // Holds `q` by reference and so reads the row the loop stands on. A null amount stays nullopt,
    // distinct from a stored 0, and `totaliElenco` relies on this.
    auto amount = [&q](const QString& c) -> std::optional<Currency> {
        if (q.isNull(c)) return std::nullopt;
        return q.currency(c);
    };
    QList<RigaElencoCarichi> out;
    while (q.next()) {
        RigaElencoCarichi r;
        r.datadoc = q.date(u"datafa"_s);
        r.numdoc = q.value(u"numfa"_s);
        r.distrib = q.text(u"dscfornitore"_s);
        r.data = q.date(u"dataor"_s);
        r.numero = qint32(q.integer(u"numero"_s));
        r.imponibile = amount(u"totimp"_s);
        r.iva = amount(u"totiva"_s);
        r.totale = amount(u"totale"_s);
        r.tipodoc = q.text(u"tipodoc"_s);
        r.anno = qint16(q.integer(u"anno"_s));
        out.append(r);
    }
    return out;
}

TotaliElencoCarichi totaliElenco(const QList<RigaElencoCarichi>& righe)
{
    TotaliElencoCarichi t;
    for (const RigaElencoCarichi& r : righe) {
        // A row without a taxable amount is left out whole, even if it has VAT or a total; in the
        // rows counted, a missing VAT or total adds 0.
        if (!r.imponibile) continue;
        t.imponibile += *r.imponibile;
        t.iva += r.iva.value_or(Currency());
        t.totale += r.totale.value_or(Currency());
    }
    return t;
}

} // namespace Purchasing::Carichi

namespace Purchasing::Carichi {
// The document types whose `posi` is "D", by description. `maga` is handed on as its trimmed text,
// not turned into a yes or no as `tipoCarico` does.
QList<TipoOffertoCarico> tipiCarico(Database& db)
{
    QList<TipoOffertoCarico> out;
    Query q = run(db, u"SELECT coddoc, dscdoc, numeratore, maga FROM tipodoc WHERE posi = 'D' ORDER BY dscdoc"_s);
    while (q.next())
        out.append({q.text(u"coddoc"_s).trimmed(), q.text(u"dscdoc"_s), q.text(u"numeratore"_s).trimmed(),
                    q.text(u"maga"_s).trimmed()});
    return out;
}
} // namespace Purchasing::Carichi
