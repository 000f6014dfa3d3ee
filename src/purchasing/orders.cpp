/*
 * Keeps supplier orders from numbering to fulfilment: a header in `testao`, its lines in `ordini`,
 * and their effects on titles, reservations and number counters. creot takes a number and puts the
 * header's row id into the key; later calls can match on that id, so another order under the same
 * number is not mistaken for the one shown. cancellaRiga, salvaRiga and elimina hold the header
 * and read its state before they touch lines, and a refusal returns before the commit. Box values
 * travel as text, checked by controllo and converted by salvaRiga with shared readers. evaso posts
 * one line's copies to stock, while evadi changes states alone.
 */
#include "purchasing/orders.h"
#include "purchasing/orders_p.h"

#include "common/castelletto.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/counters.h"

#include <QRegularExpression>
#include <QSet>
#include <limits>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace detail {

// Headers and lines name the year and number columns differently, but the two conditions share
// their placeholders, so keyValues serves both tables.
const QString kKey = u"codutente = :u AND anno = :a AND numero = :n"_s;
const QString kLineKey = u"codutente = :u AND bannoc = :a AND bnumer = :n"_s;

QVariantMap keyValues(const RifOrdine& r)
{
    return {{u"u"_s, r.codutente}, {u"a"_s, r.anno}, {u"n"_s, r.numero}};
}

QVariantMap lineKeyValues(const RifOrdine& r, qint32 bns)
{
    QVariantMap v = keyValues(r);
    v.insert(u"b"_s, bns);
    return v;
}

// An id of 0 means the caller does not know the row, and the number alone decides. With an id, an
// order deleted and replaced by another under the same number no longer matches.
QString headWhere(const RifOrdine& r)
{
    return r.id != 0 ? kKey + u" AND id = :i"_s : kKey;
}

// Must be paired with headWhere for the same key: `:i` is bound exactly when that condition
// contains it.
QVariantMap headValues(const RifOrdine& r)
{
    QVariantMap v = keyValues(r);
    if (r.id != 0) v.insert(u"i"_s, r.id);
    return v;
}

// Works like headWhere, for a line: the id guards against a line number that was freed and given
// out again. lineValues supplies the matching values and has to be given the same id.
QString lineWhere(qint64 idRiga)
{
    return kLineKey + (idRiga != 0 ? u" AND bns = :b AND id = :ir"_s : u" AND bns = :b"_s);
}

QVariantMap lineValues(const RifOrdine& r, qint32 bns, qint64 idRiga)
{
    QVariantMap v = lineKeyValues(r, bns);
    if (idRiga != 0) v.insert(u"ir"_s, idRiga);
    return v;
}

// Names no column, so the message belongs to no single box; controllo fills the first field when
// one box is at fault.
Refusal refusal(const QString& message, int style)
{
    return Refusal{QString(), message, style, -1};
}

// nullopt means the header is not there, while an empty text is an open order; callers have to
// keep the two apart. Call it inside a transaction, since the hold is meant to last until the
// writes that depend on the state are committed.
std::optional<QString> statoTenuto(Database& db, const RifOrdine& rif)
{
    Query q = readHeld(db, u"SELECT fl1ts FROM testao WHERE "_s + headWhere(rif), headValues(rif));
    if (!q.next()) return std::nullopt;
    return q.text(u"fl1ts"_s).trimmed();
}

// The gate for changing single lines: it refuses when the order is gone or fulfilled, and
// otherwise leaves the header held for the caller's transaction.
std::optional<Refusal> tieniPerRighe(Database& db, const RifOrdine& rif)
{
    const std::optional<QString> stato = statoTenuto(db, rif);
    if (!stato) return refusal(kModificatoAltrove);
    if (*stato == u"E") return refusal(kOrdineEvaso);
    return std::nullopt;
}

std::optional<double> numeroBox(const QString& text)
{
    // Read as every amount box is read (a point typed is the decimal sign).
    const std::optional<Currency> c = typedAmount(text);
    if (!c) return std::nullopt;
    return c->toDouble();
}

// Copies are read as whole numbers, whereas numeroBox reads amounts with decimals; the double is
// just the type the column is handled in.
std::optional<double> copieBox(const QString& text)
{
    const std::optional<qint64> q = readWhole(text);
    if (!q) return std::nullopt;
    return double(*q);
}

// Copies are rounded to a whole number first, halves away from zero: 2.5 counts as 3. The result
// is in Currency units, the form in which amounts are bound to statements here.
qint64 importoCosto(Currency costo, double copie)
{
    return ::importoRiga(costo, qint64(std::llround(copie)), 0).units();
}

} // namespace detail

using namespace detail;

// --- Selection ------------------------------------------------------------------

std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).last(CounterKey{codutente, serie, anno});
}

// --- Distributor ----------------------------------------------------------------

Distributore distributore(Database& db, qint32 coddistrib)
{
    Distributore d;
    Query q = run(db, u"SELECT dscdistrib, stato, codlif, indirizzo, cap, citta, piva FROM distributori WHERE coddistrib = :c"_s,
                  {{u"c"_s, coddistrib}});
    // For an unknown code the result goes back without `trovato` being set. That is not an error
    // here: rifiutoDistributore decides whether it is refused.
    if (!q.next()) return d;
    d.trovato = true;
    d.sospeso = q.text(u"stato"_s) == u"S"_s;
    d.dscdistrib = q.text(u"dscdistrib"_s);
    d.codlif = q.text(u"codlif"_s);
    d.indirizzo = q.text(u"indirizzo"_s);
    d.cap = q.text(u"cap"_s);
    d.citta = q.text(u"citta"_s);
    d.piva = q.text(u"piva"_s);
    return d;
}

std::optional<qint32> codiceDistributore(const QString& text)
{
    bool ok = false;
    // Parsed in 64 bits so that a number too large for the column is refused instead of wrapping:
    // 3000000000 gives nullopt. Empty text fails the parse too, while 0 is accepted.
    const qint64 code = text.trimmed().toLongLong(&ok);
    if (!ok || code < 0 || code > std::numeric_limits<qint32>::max()) return std::nullopt;
    return qint32(code);
}

// Suspension is tested first and refused whatever the flag says; an unknown distributor passes
// unless the caller asks for it to be refused.
std::optional<Refusal> rifiutoDistributore(const Distributore& d, bool refuseUnknown)
{
    if (d.trovato && d.sospeso) return refusal(kSospeso, Msg::Information);
    if (!d.trovato && refuseUnknown) return refusal(kCodiceNonValido);
    return std::nullopt;
}

QList<Editore> editoriDi(Database& db, qint32 coddistrib)
{
    QList<Editore> out;
    // The code breaks ties between publishers of the same name, so the rows keep a stable order.
    Query q = run(db, u"SELECT dsceditore, sel, codeditore FROM editori WHERE coddistrib = :c ORDER BY dsceditore, codeditore"_s,
                  {{u"c"_s, coddistrib}});
    while (q.next())
        out.append({q.text(u"dsceditore"_s), q.text(u"sel"_s), qint32(q.integer(u"codeditore"_s))});
    return out;
}

void segnaEditore(Database& db, qint32 codeditore)
{
    // Toggles the mark inside the statement. A null `sel` is not equal to 'S', so it takes the
    // ELSE branch and becomes marked.
    run(db, u"UPDATE editori SET sel = CASE WHEN sel = 'S' THEN '' ELSE 'S' END WHERE codeditore = :c"_s,
        {{u"c"_s, codeditore}});
}

void azzeraSegni(Database& db, qint32 coddistrib)
{
    run(db, u"UPDATE editori SET sel = '' WHERE coddistrib = :c AND sel <> ''"_s, {{u"c"_s, coddistrib}});
}

// --- Header ---------------------------------------------------------------------

std::optional<Refusal> creot(Database& db, const Clock& clock, Testata& t)
{
    // Without a distributor nothing is stored and nothing is refused: the caller gets nullopt
    // while its header still has no new number.
    if (t.codfor == 0) return std::nullopt;
    Transaction tx(db);
    // The number and id are collected in a copy. `t` receives them after the commit, so a refusal
    // leaves the caller's header as it was.
    RifOrdine rif = t.rif;
    if (t.doc_nuovo || rif.numero == 0) {
        NumberCounters counters = NumberCounters::documents(db);
        const CounterKey key{rif.codutente, t.serie, rif.anno};
        // The number is taken inside this transaction, before the checks that may still refuse it.
        const std::optional<qint32> n = counters.take(key);
        if (!n) return refusal(counters.missingMessage(key));
        rif.numero = *n;
        // The key has no type: a number another series already gave is refused.
        const QVariant other = scalar(db, u"SELECT tipodoc FROM testao WHERE "_s + kKey, keyValues(rif));
        if (other.isValid())
            return refusal(kNumeroOccupato.arg(rif.numero).arg(rif.anno).arg(rightTrimmed(other.toString())));
        // A second guard behind the query above: another workstation may store the same number
        // between that check and this insert. The single blank in `fl1ts` marks an open order and
        // is the exact value elenco filters on.
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(
            db, u"testao"_s,
            {{u"codutente"_s, rif.codutente}, {u"anno"_s, rif.anno}, {u"numero"_s, rif.numero},
             {u"dataor"_s, clock.today()}, {u"fl2ts"_s, u"O"_s}, {u"fl1ts"_s, u" "_s}});
        if (!id) return refusal(kNumeroOccupato.arg(rif.numero).arg(rif.anno).arg(t.cod_tipo_doc.trimmed()));
        rif.id = *id;
    } else if (!statoTenuto(db, rif)) {
        // The order the window shows is gone, or another took its number: it is not made again.
        return refusal(kModificatoAltrove);
    }
    // Built after the branch above, so a header just inserted is already addressed by its new id.
    QVariantMap v = headValues(rif);
    // Texts are cut to 35 and 13 characters before they are bound. `tt` is the trimmed type,
    // because the statement compares it with the trimmed stored one.
    v.insert(u"d"_s, t.dscfornitore.left(35));
    v.insert(u"f"_s, t.codfor);
    v.insert(u"t"_s, t.cod_tipo_doc.left(13));
    v.insert(u"tt"_s, t.cod_tipo_doc.left(13).trimmed());
    // Once goods came (the order or a line fulfilled) or the order became a
    // note, its type stays: a note of another type would drop out of the
    // loads' import, its copies already in stock. Decided in the statement
    // itself, so a note made meanwhile at another workstation is kept too.
    const QString tipoLibero =
        u" AND (TRIM(COALESCE(tipodoc, '')) = :tt OR (COALESCE(fl1ts, '') <> 'E' AND COALESCE(fl2ts, '') NOT IN "
        "('B', 'F') AND NOT EXISTS (SELECT 1 FROM ordini o WHERE o.codutente = testao.codutente AND "
        "o.bannoc = testao.anno AND o.bnumer = testao.numero AND o.bflag1 = 'E')))"_s;
    // The header was inserted or held just above, so when no row is updated it is the type
    // condition that excluded it. The stored type is then read again to name it in the refusal.
    // Saving also clears `rifor` and `dataco`.
    if (run(db, u"UPDATE testao SET dscfornitore = :d, codfor = :f, rifor = NULL, dataco = NULL, tipodoc = :t WHERE "_s
                    + headWhere(rif) + tipoLibero,
            v)
            .rowsAffected()
        < 1) {
        const QVariant stored = scalar(db, u"SELECT tipodoc FROM testao WHERE "_s + kKey, keyValues(rif));
        return Refusal{u"tipodoc"_s, kTipoNonModificabile.arg(rightTrimmed(stored.toString()), v.value(u"tt"_s).toString()),
                       Msg::Critical, -1};
    }
    tx.commit();
    t.rif = rif;
    t.doc_nuovo = false;
    return std::nullopt;
}

std::optional<QVariantMap> leggiTestata(Database& db, const RifOrdine& rif)
{
    Query q = run(db, u"SELECT * FROM testao WHERE "_s + headWhere(rif), headValues(rif));
    if (!q.next()) return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.raw().record();
    // Keys are lower-cased, so callers find a column by its lower-case name whatever case the
    // driver reports.
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

// --- Lines ----------------------------------------------------------------------

namespace {

// The line view: each name over its field of `ordini`.
const QList<std::pair<QString, QString>>& lineView()
{
    // The first name of each pair is a key in the rows of leggiRighe, and case counts: caltot
    // looks up "Q_ord" and "costof". `editoreo` is listed twice, as "Editore" and under its own
    // name.
    static const QList<std::pair<QString, QString>> v{
        {u"Ns"_s, u"bns"_s},          {u"Codice"_s, u"articoli"_s}, {u"Descrizione"_s, u"descrizione"_s},
        {u"Q_ord"_s, u"quantita"_s},  {u"Q_Tre"_s, u"qtredi"_s},    {u"Editore"_s, u"editoreo"_s},
        {u"Sco_Ex"_s, u"scoex"_s},    {u"Cliente"_s, u"desgru"_s},  {u"CostoB"_s, u"costob"_s},
        {u"sc1Ord"_s, u"sc1ord"_s},   {u"sc2ord"_s, u"sc2ord"_s},   {u"sc3ord"_s, u"sc3ord"_s},
        {u"conai"_s, u"conai"_s},     {u"quanci"_s, u"quanci"_s},   {u"anno"_s, u"bannoc"_s},
        {u"numero"_s, u"bnumer"_s},   {u"codutente"_s, u"codutente"_s}, {u"datbol"_s, u"datbol"_s},
        {u"numbol"_s, u"numbol"_s},   {u"codafo"_s, u"codafo"_s},   {u"collic"_s, u"collic"_s},
        {u"colli"_s, u"colli"_s},     {u"costof"_s, u"costof"_s},   {u"iva"_s, u"iva"_s},
        {u"bflag3"_s, u"bflag3"_s},   {u"autoreo"_s, u"autoreo"_s}, {u"editoreo"_s, u"editoreo"_s},
        {u"eanrig"_s, u"eanrig"_s},   {u"totrig"_s, u"totrig"_s},   {u"unitam"_s, u"unitam"_s},
        {u"tipmov"_s, u"tipmov"_s},   {u"bdator"_s, u"bdator"_s},   {u"bflag1"_s, u"bflag1"_s},
        {u"commesso"_s, u"commesso"_s}};
    return v;
}

} // namespace

const QStringList& colonneRighe()
{
    // Built once from lineView, in the same order, so the column list cannot drift from the rows
    // that leggiRighe fills.
    static const QStringList names = [] {
        QStringList n;
        for (const auto& [name, field] : lineView()) n.append(name);
        return n;
    }();
    return names;
}

QList<QVariantMap> leggiRighe(Database& db, const RifOrdine& rif)
{
    // The statement is built on the first call and reused. Duplicates are removed because one
    // field may stand behind two names; both names are still filled from the single selected
    // column.
    static const QString sql = [] {
        QStringList fields;
        for (const auto& [name, field] : lineView()) fields.append(field);
        fields.removeDuplicates();
        return u"SELECT "_s + fields.join(u", "_s) + u", id FROM ordini WHERE "_s + kLineKey
               + u" ORDER BY bannoc, bnumer, bns"_s;
    }();
    // These sets decide how a field is converted. Amounts and quantities both leave as integer
    // Currency units, and a null amount stays null so that caltot can tell "no cost" from a cost
    // of 0. A field added to lineView and put in none of the sets is read as text, unless it is
    // one of the two dates.
    static const QSet<QString> money{u"costob"_s, u"sc1ord"_s, u"sc2ord"_s, u"sc3ord"_s,
                                     u"conai"_s,  u"costof"_s, u"totrig"_s};
    static const QSet<QString> numbers{u"quantita"_s, u"qtredi"_s, u"scoex"_s, u"quanci"_s,
                                       u"collic"_s,   u"colli"_s};
    static const QSet<QString> whole{u"bns"_s, u"bannoc"_s, u"bnumer"_s, u"codutente"_s, u"commesso"_s};
    QList<QVariantMap> rows;
    Query q = run(db, sql, keyValues(rif));
    while (q.next()) {
        QVariantMap row;
        for (const auto& [name, f] : lineView()) {
            QVariant v;
            if (money.contains(f))
                v = q.isNull(f) ? QVariant() : QVariant(q.currency(f).units());
            else if (numbers.contains(f))
                v = Currency::fromDouble(q.number(f)).units();
            else if (whole.contains(f))
                v = q.integer(f);
            else if (f == u"bdator" || f == u"datbol")
                v = q.date(f);
            else
                v = q.text(f);
            row.insert(name, v);
        }
        // The row id is not part of the view; it is added so that a later save or delete can name
        // exactly this row.
        row.insert(u"id"_s, q.integer(u"id"_s));
        rows.append(row);
    }
    return rows;
}

// Expects the units that leggiRighe produces. A line without a cost still counts as a line and
// adds its copies, but no amount: 3 copies at 10.00 and 2 without a cost give 2 lines, 5 copies
// and 30.00.
Totali caltot(const QList<QVariantMap>& righe)
{
    Totali t;
    for (const QVariantMap& r : righe) {
        ++t.righe;
        const Currency q = Currency::fromUnits(r.value(u"Q_ord"_s).toLongLong());
        t.copie += q;
        const QVariant costo = r.value(u"costof"_s);
        if (costo.isValid() && !costo.isNull()) t.importo += q * Currency::fromUnits(costo.toLongLong());
    }
    return t;
}

std::optional<Refusal> registra(Database& db, const RifOrdine& rif)
{
    Transaction tx(db);
    // The order the window shows, held: one deleted or replaced meanwhile registers nothing.
    if (!statoTenuto(db, rif)) return refusal(kModificatoAltrove);
    // The lines are read whole first: a connection runs one statement at a time.
    struct Line {
        QString code;
        QDate date;
        double quantity;
    };
    QList<Line> lines;
    for (Query q = run(db, u"SELECT articoli, bdator, quantita FROM ordini WHERE "_s + kLineKey + u" ORDER BY bns"_s,
                       keyValues(rif));
         q.next();)
        lines.append({q.text(u"articoli"_s), q.date(u"bdator"_s), q.number(u"quantita"_s)});
    Query exists(db, u"SELECT 1 FROM articoli WHERE codart = :c"_s);
    Query update(db, u"UPDATE articoli SET qtario = 0, qtatre = 0, dultord = :d, qultord = :q WHERE codart = :c"_s);
    // A missing title returns before the commit, so the updates made for earlier lines are not
    // committed either. When a title occurs twice, the line with the higher number is written last
    // and its date and quantity remain.
    for (const Line& l : lines) {
        // Note lines and lines without a code name no title.
        if (l.code.isEmpty() || l.code.startsWith(u' ')) continue;
        const QString codart = rightTrimmed(l.code);
        exists.bind(u"c"_s, codart).exec();
        if (!exists.next()) return refusal(kTitoloMancante.arg(codart));
        // Frees the connection before the update runs.
        exists.raw().finish();
        // An invalid date is stored as null. The quantity is rounded half to even, so 2.5 is
        // stored as 2.
        update.bind(u"d"_s, l.date.isValid() ? QVariant(l.date) : QVariant())
            .bind(u"q"_s, qint64(roundHalfEven(l.quantity, 0)))
            .bind(u"c"_s, codart)
            .exec();
    }
    tx.commit();
    return std::nullopt;
}

namespace {

// A line deleted gives back one reservation it served: the first of its
// title and customer still "O" goes back to "P".
void restituisciPrenotazione(Database& db, qint16 codutente, const QString& code, const QString& name)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The order line's customer text is compared with the reservation's, a null one counting as
    // empty. LIMIT 1 in key order gives back a single reservation, the lowest in key, even when
    // several match.
    Query find = run(db, u"SELECT bannoc, bnumer, bns FROM prenotazioni WHERE articoli = :c AND codute = :u AND "
                         "bflag1 = 'O' AND COALESCE(dsccliente, '') = :d ORDER BY bannoc, bnumer, bns LIMIT 1"_s,
                     {{u"c"_s, code}, {u"u"_s, codutente}, {u"d"_s, name}});
    if (!find.next()) return;
    // The key is copied out before the query is finished, since its values cannot be read
    // afterwards.
    const QVariantMap key{{u"u"_s, codutente}, {u"a"_s, find.value(u"bannoc"_s)}, {u"n"_s, find.value(u"bnumer"_s)},
                          {u"s"_s, find.value(u"bns"_s)}};
    find.raw().finish();
    run(db, u"UPDATE prenotazioni SET bflag1 = 'P' WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :s"_s, key);
}

} // namespace

std::optional<Refusal> cancellaRiga(Database& db, const RifOrdine& rif, qint32 bns, qint64 idRiga)
{
    Transaction tx(db);
    // The header held first, its state read then: a line of an order
    // fulfilled or deleted meanwhile is left as it is.
    if (std::optional<Refusal> r = tieniPerRighe(db, rif)) return r;
    const QVariantMap key = lineValues(rif, bns, idRiga);
    Query q = run(db, u"SELECT articoli, desgru FROM ordini WHERE "_s + lineWhere(idRiga), key);
    if (!q.next()) return refusal(kModificatoAltrove);
    // Title and customer are read before the delete, because restituisciPrenotazione needs them
    // once the row is gone.
    const QString code = q.text(u"articoli"_s), name = q.text(u"desgru"_s);
    q.raw().finish();
    // The line goes first: a second workstation deleting it meanwhile gives
    // back no reservation of its own.
    if (!claim(db, u"DELETE FROM ordini WHERE "_s + lineWhere(idRiga), key)) return refusal(kModificatoAltrove);
    // Its receipts go with it: left, they would be the receipts of the next
    // line under its number, and a load line deleted later would take its
    // copies back from that one.
    run(db, u"DELETE FROM ricezioni WHERE codutente = :u AND annord = :a AND numord = :n AND bnsord = :b"_s,
        {{u"u"_s, rif.codutente}, {u"a"_s, rif.anno}, {u"n"_s, rif.numero}, {u"b"_s, bns}});
    restituisciPrenotazione(db, rif.codutente, code, name);
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> elimina(Database& db, const RifOrdine& rif, const QString& serie)
{
    Transaction tx(db);
    // The header held before its state is read, and deleted first: an order
    // fulfilled meanwhile at another workstation is not deleted, and a
    // second workstation deleting the same order waits, then finds it gone.
    const std::optional<QString> stato = statoTenuto(db, rif);
    // Another order under the number is not the one shown: its lines are not this order's.
    if (!stato && rif.id != 0) return refusal(kModificatoAltrove);
    // A missing header gives an empty optional, which never equals "E", so this test lets it
    // through.
    if (stato == u"E"_s) return refusal(kNonCancellabile);
    // With no id in the key a missing header is tolerated, so lines left without one can still be
    // deleted; the refusal further down comes when neither header nor lines were found.
    const bool testata = run(db, u"DELETE FROM testao WHERE "_s + headWhere(rif), headValues(rif)).rowsAffected() > 0;
    // Each line gives back one reservation it served: the first of its title
    // and customer still "O" goes back to "P".
    QList<std::pair<QString, QString>> lines;   // title code, customer name
    // The lines are collected before any reservation is changed, so that this read is finished
    // when the updates start.
    for (Query q = run(db, u"SELECT articoli, desgru FROM ordini WHERE "_s + kLineKey + u" ORDER BY bns"_s, keyValues(rif));
         q.next();)
        lines.append({q.text(u"articoli"_s), q.text(u"desgru"_s)});
    if (!testata && lines.isEmpty()) return refusal(kModificatoAltrove);
    for (const auto& [code, name] : lines) restituisciPrenotazione(db, rif.codutente, code, name);
    run(db, u"DELETE FROM ordini WHERE "_s + kLineKey, keyValues(rif));
    // The lines' receipts with them, as a line's (cancellaRiga).
    run(db, u"DELETE FROM ricezioni WHERE codutente = :u AND annord = :a AND numord = :n"_s, keyValues(rif));
    // Released in the same transaction as the delete, so the counter and the stored orders change
    // together.
    NumberCounters::documents(db).release(CounterKey{rif.codutente, serie, rif.anno}, rif.numero);
    tx.commit();
    return std::nullopt;
}

EsitoCancellazione cancellaOrdini(Database& db, qint16 codutente, const QString& anno, const QString& dal,
                                  const QString& al)
{
    EsitoCancellazione e;
    // Accepts whole numbers from 0 up to the 32-bit limit. Zero passes on purpose: the range ends
    // are tested for it afterwards and get a message of their own.
    const auto whole = [](const QString& t) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = t.trimmed().toLongLong(&ok);
        return ok && n >= 0 && n <= std::numeric_limits<qint32>::max() ? std::optional<qint64>(n) : std::nullopt;
    };
    const std::optional<qint64> a = whole(anno), n1 = whole(dal), n2 = whole(al);
    // Fills the result with the box at fault; all these checks run before the transaction starts.
    const auto refuse = [&](const QString& column, const QString& message) {
        e.refusal = Refusal{column, message, Msg::Information, -1};
        return e;
    };
    if (!a || *a > 9999) return refuse(u"annow"_s, kDatiNonValidi);
    if (!n1) return refuse(u"num1w"_s, kDatiNonValidi);
    if (!n2) return refuse(u"num2w"_s, kDatiNonValidi);
    if (*n1 == 0) return refuse(u"num1w"_s, kInizialeZero);
    if (*n2 == 0) return refuse(u"num2w"_s, kFinaleZero);
    if (*n1 > *n2) return refuse(u"num1w"_s, kInizialeMaggiore);
    const QVariantMap v{{u"u"_s, codutente}, {u"a"_s, *a}, {u"d"_s, *n1}, {u"l"_s, *n2}};
    const QString range = u"codutente = :u AND anno = :a AND numero BETWEEN :d AND :l"_s;
    // Orders with these marks are kept. The same test is written out in the two NOT EXISTS
    // conditions below, and the three must stay equal, or a kept header could lose its lines or
    // its receipts.
    const QString kept = u"COALESCE(fl2ts, '') IN ('B', 'F')"_s;
    Transaction tx(db);
    // Counted with the same range and condition the delete uses, so `tenuti` and `cancellati`
    // split the headers of the range between them.
    e.tenuti = int(scalar(db, u"SELECT COUNT(*) FROM testao WHERE "_s + range + u" AND "_s + kept, v).toLongLong());
    // NOT EXISTS is also true for a line that has no header at all, so such lines in the range are
    // deleted too.
    run(db, u"DELETE FROM ordini WHERE codutente = :u AND bannoc = :a AND bnumer BETWEEN :d AND :l AND NOT EXISTS "
            "(SELECT 1 FROM testao t WHERE t.codutente = ordini.codutente AND t.anno = ordini.bannoc AND "
            "t.numero = ordini.bnumer AND COALESCE(t.fl2ts, '') IN ('B', 'F'))"_s,
        v);
    // The deleted lines' receipts with them, as a line's (cancellaRiga).
    run(db, u"DELETE FROM ricezioni WHERE codutente = :u AND annord = :a AND numord BETWEEN :d AND :l AND NOT EXISTS "
            "(SELECT 1 FROM testao t WHERE t.codutente = ricezioni.codutente AND t.anno = ricezioni.annord AND "
            "t.numero = ricezioni.numord AND COALESCE(t.fl2ts, '') IN ('B', 'F'))"_s,
        v);
    e.cancellati = run(db, u"DELETE FROM testao WHERE "_s + range + u" AND NOT "_s + kept, v).rowsAffected();
    tx.commit();
    return e;
}

// --- Line editor (Ord01) -------------------------------------------------------

namespace {

// Unreadable text becomes a null column, not 0. controllo has already refused bad text in the
// amount boxes by the time salvaRiga calls this.
QVariant denaro(const QString& text)
{
    const std::optional<double> v = numeroBox(text);
    return v ? QVariant(Currency::fromDouble(*v).units()) : QVariant();
}

QVariant quantita(const QString& text)
{
    const std::optional<double> v = copieBox(text);
    return v ? QVariant(*v) : QVariant();
}

// A null shows as an empty box, which keeps "not entered" distinct from 0.
QString mostra(const QVariant& v, QStringView pattern)
{
    return v.isNull() ? QString() : formatShown(v.toDouble(), pattern);
}

} // namespace

// Brings a code to the fixed 15-character form, with points turned into commas: "AB.12" becomes
// "AB,12" followed by ten blanks. Longer text is cut.
QString normalizza(const QString& text)
{
    QString out = text.left(15).leftJustified(15, u' ');
    out.replace(u'.', u',');
    return out;
}

// Stops at the first box that fails, in the order below, and names it in the refusal. salvaRiga
// runs it before opening its transaction, so what follows there can rely on readable costs and
// discounts.
std::optional<Refusal> controllo(const BoxRiga& box)
{
    const auto info = [](const QString& column, const QString& message) {
        return Refusal{column, message, Msg::Information, -1};
    };
    const BoxCosto& c = box.costo;
    if (!numeroBox(c.costobw)) return info(u"costobw"_s, kCostoBase);
    // A discount from 0 to 100; an empty box is none.
    if (!typedDiscount(c.sco1w, true)) return info(u"sco1w"_s, kSconto);
    if (!typedDiscount(c.sco2w, true)) return info(u"sco2w"_s, kSconto);
    if (!typedDiscount(c.sco3w, true)) return info(u"sco3w"_s, kSconto);
    if (!numeroBox(c.costofw)) return info(u"costofw"_s, kCostoFinito);
    if (!copieBox(box.colliw)) return info(u"colliw"_s, kCampo);
    // Left empty the levy counts 0; typed, it must be a number.
    if (!c.conaiw.trimmed().isEmpty() && !numeroBox(c.conaiw)) return info(u"conaiw"_s, kConai);
    return std::nullopt;
}

// Fills the line's boxes from the title. A code that starts with a blank, or one not stored,
// returns false and leaves the boxes untouched.
bool artico(Database& db, const QString& code, BoxRiga& box)
{
    if (code.startsWith(u' ')) return false;
    Query q = run(db, u"SELECT desart, sco1, sco2, sco3, ivart, prezzo, costo, qgia, editore, scomag, umart "
                      u"FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    if (!q.next()) return false;
    const auto money = [&](const QString& col) {
        return q.isNull(col) ? QString() : formatShown(q.currency(col).toDouble(), u"##0.00");   // read back
    };
    box.desarw = q.text(u"desart"_s);
    box.costo.sco1w = mostra(q.value(u"sco1"_s), u"##0.00");
    box.costo.sco2w = mostra(q.value(u"sco2"_s), u"##0.00");
    box.costo.sco3w = mostra(q.value(u"sco3"_s), u"##0.00");
    box.ivaw = q.text(u"ivart"_s);
    box.costo.costobw = money(u"prezzo"_s);
    box.costo.costofw = money(u"costo"_s);
    box.quanciw = mostra(q.value(u"qgia"_s), u"###,##0");
    box.editorew = q.text(u"editore"_s);
    // Unlike the other boxes, this one keeps its present content when the title has no value for
    // it.
    if (!q.isNull(u"scomag"_s)) box.costo.smw = q.text(u"scomag"_s);
    box.umw = q.text(u"umart"_s);
    return true;
}

// The first line gets 1, so 0 stays free to mean a new line in salvaRiga. Deleting the last line
// frees its number for the next one, which is why cancellaRiga removes the receipts as well. Call
// it with the header held, or two workstations could compute the same number.
qint32 prossimaRiga(Database& db, const RifOrdine& rif)
{
    return qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) FROM ordini WHERE "_s + kLineKey, keyValues(rif)).toLongLong()) + 1;
}

std::optional<qint64> leggiRiga(Database& db, const RifOrdine& rif, qint32 bns, BoxRiga& box)
{
    // Looked up by number alone; the id returned at the end is what the caller passes to salvaRiga
    // so that the same row is changed.
    Query q = run(db, u"SELECT * FROM ordini WHERE "_s + kLineKey + u" AND bns = :b"_s, lineKeyValues(rif, bns));
    if (!q.next()) return std::nullopt;
    const auto money = [&](const QString& col) {
        // No points parting thousands: the box is read back.
        return q.isNull(col) ? QString() : formatShown(q.currency(col).toDouble(), u"##0.00000");
    };
    const auto plain = [&](const QString& col) {
        // Trailing zeros are dropped for discounts and the levy, while the costs above keep five
        // decimals.
        return q.isNull(col) ? QString() : formatShown(q.currency(col).toDouble(), u"##0.####");
    };
    box.codarw = q.text(u"articoli"_s);
    box.umw = q.text(u"unitam"_s);
    box.costo.costobw = money(u"costob"_s);
    box.costo.sco1w = plain(u"sc1ord"_s);
    box.costo.sco2w = plain(u"sc2ord"_s);
    box.costo.sco3w = plain(u"sc3ord"_s);
    box.costo.costofw = money(u"costof"_s);
    box.costo.conaiw = plain(u"conai"_s);
    box.colliw = mostra(q.value(u"quantita"_s), u"##0.####");
    box.quanciw = mostra(q.value(u"quanci"_s), u"##0.####");
    box.ivaw = q.text(u"iva"_s);
    box.eanw = q.text(u"eanrig"_s);
    box.desarw = q.text(u"descrizione"_s);
    return q.integer(u"id"_s);
}

EsitoRiga salvaRiga(Database& db, const Clock& clock, const RifOrdine& rif, qint32 bns, const BoxRiga& box, qint64 idRiga)
{
    EsitoRiga e;
    // Checked first because it needs no database: a badly typed box costs neither a transaction
    // nor a hold on the header.
    if (std::optional<Refusal> r = controllo(box)) {
        e.refusal = r;
        return e;
    }
    Transaction tx(db);
    if (std::optional<Refusal> r = tieniPerRighe(db, rif)) {
        e.refusal = r;
        return e;
    }
    const QString& code = box.codarw;
    // A code that starts with a blank marks a note line, which may go without a quantity.
    if (!code.startsWith(u' ') && box.colliw.trimmed().isEmpty()) {
        e.refusal = refusal(kQuantitaZero);
        return e;
    }
    QString unitam = u" "_s, bflag3 = u" "_s, desgru = u"."_s;
    // An empty code skips the title lookup, so the unit and type stay blank and the customer text
    // is a blank instead of a point.
    if (!code.isEmpty()) {
        Query t = run(db, u"SELECT umart, tipart FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
        if (!t.next()) {
            e.refusal = refusal(kArticoloInesistente);
            return e;
        }
        unitam = t.text(u"umart"_s);
        bflag3 = t.text(u"tipart"_s);
    } else {
        desgru = u" "_s;
    }
    // A line shown is changed only while it is stored: one another
    // workstation deleted meanwhile is not written again as a new one, and
    // another line given its number since is not it.
    const bool nuova = bns == 0;
    double quanci = 0;
    if (!nuova) {
        // Held, so the delivered copies read here cannot change before the update. With an unknown
        // id the line is found by number, and the stored id is then adopted so that the update
        // addresses that very row.
        Query stored = readHeld(db, u"SELECT quanci, id FROM ordini WHERE "_s + lineWhere(idRiga), lineValues(rif, bns, idRiga));
        if (!stored.next()) {
            e.refusal = refusal(kModificatoAltrove);
            return e;
        }
        quanci = stored.number(u"quanci"_s);
        idRiga = stored.integer(u"id"_s);
    }
    const QVariant qta = quantita(box.colliw);
    // The keys are column names and serve as placeholders too: the UPDATE below builds its SET
    // list from them, so an entry that is not a column of `ordini` would break the statement.
    QVariantMap v{
        {u"unitam"_s, unitam}, {u"bflag3"_s, bflag3}, {u"articoli"_s, code.left(15)},
        {u"imballo"_s, QVariant()}, {u"codafo"_s, QVariant()},
        {u"costob"_s, denaro(box.costo.costobw)}, {u"sc1ord"_s, denaro(box.costo.sco1w)},
        {u"sc2ord"_s, denaro(box.costo.sco2w)}, {u"sc3ord"_s, denaro(box.costo.sco3w)},
        {u"bflag2"_s, box.costo.smw.left(5)}, {u"costof"_s, denaro(box.costo.costofw)},
        {u"conai"_s, denaro(box.costo.conaiw)}, {u"quantita"_s, qta}, {u"colli"_s, qta},
        {u"descrizione"_s, box.desarw.left(50)}, {u"iva"_s, box.ivaw.left(2)}, {u"bflag1"_s, QString()},
        {u"desgru"_s, desgru}, {u"eanrig"_s, box.eanw.left(15)}, {u"editoreo"_s, box.editorew.left(50)},
        {u"bdator"_s, clock.today()}, {u"tipmov"_s, code.startsWith(u' ') ? u"NO"_s : u"AR"_s},
    };
    // The amount follows the copies received once there are any.
    const double costof = numeroBox(box.costo.costofw).value_or(0);
    // With 10 ordered and 4 delivered the amount is worked out on 4 copies; while nothing has been
    // delivered, on 10.
    const double base = quanci != 0 ? quanci : qta.toDouble();
    if (base != 0) v.insert(u"totrig"_s, importoCosto(Currency::fromDouble(costof), base));
    if (nuova) {
        // Numbered with the header held: after the last line stored now.
        bns = prossimaRiga(db, rif);
        // The key columns are added for a new line alone. A stored line keeps its own, since the
        // update must not move it to another order.
        v.insert(u"codutente"_s, rif.codutente);
        v.insert(u"bannoc"_s, rif.anno);
        v.insert(u"bnumer"_s, rif.numero);
        v.insert(u"bns"_s, bns);
        idRiga = insertIdentified(db, u"ordini"_s, v);
    } else {
        QStringList sets;
        for (auto it = v.cbegin(); it != v.cend(); ++it) sets << it.key() + u" = :"_s + it.key();
        // Added after the SET list is built: these values belong to the WHERE clause and would
        // otherwise be taken for columns.
        v.insert(lineValues(rif, bns, idRiga));
        run(db, u"UPDATE ordini SET "_s + sets.join(u", "_s) + u" WHERE "_s + lineWhere(idRiga), v);
    }
    tx.commit();
    // Number and id go back to the caller so that its next save of this line is an update and not
    // a second insert.
    e.bns = bns;
    e.id = idRiga;
    return e;
}

// Posts the delivered copies of one line (`quanci`) to the title: stock, stock value, average cost
// and the latest purchase terms, then the count of its barcode. It returns without a word when the
// line is missing, is a note line or names an unknown title.
void evaso(Database& db, const RifOrdine& rif, qint32 bns)
{
    Transaction tx(db);
    QVariantMap key = keyValues(rif);
    key.insert(u"b"_s, bns);
    Query l = run(db, u"SELECT articoli, eanrig, quanci, costob, costof, sc1ord, sc2ord, sc3ord, conai, bflag2 "
                      u"FROM ordini WHERE "_s + kLineKey + u" AND bns = :b"_s, key);
    if (!l.next()) return;
    const QString code = l.text(u"articoli"_s);
    const QString ean = rightTrimmed(l.text(u"eanrig"_s).left(13));
    const qint64 q = qRound64(l.number(u"quanci"_s));
    const Currency costof = l.currency(u"costof"_s);
    // All the line's values are copied here, before the query is finished and the connection is
    // used for the title.
    QVariantMap v{{u"c"_s, code}, {u"q"_s, q}, {u"cobart"_s, l.currency(u"costob"_s).units()},
                  {u"cofart"_s, costof.units()}, {u"sc1"_s, l.currency(u"sc1ord"_s).toDouble()},
                  {u"sc2"_s, l.currency(u"sc2ord"_s).toDouble()}, {u"sc3"_s, l.currency(u"sc3ord"_s).toDouble()},
                  {u"conai"_s, l.currency(u"conai"_s).units()}, {u"scomag"_s, l.text(u"bflag2"_s).left(5)}};
    l.raw().finish();
    if (code.startsWith(u' ')) return;
    Query t = run(db, u"SELECT qgia, valgia, cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    if (!t.next()) return;
    // A stock of 10 worth 100.00 that receives 5 copies at 16.00 becomes 15 worth 180.00, so the
    // average cost is 12.00.
    const qint64 qgia = t.integer(u"qgia"_s) + q;
    const Currency valgia = Currency::fromUnits(t.currency(u"valgia"_s).units() + costof.units() * q);
    // The average cost follows whenever the stock is not 0, whatever its sign.
    const Currency cosmp = qgia != 0 ? Currency::fromDouble(valgia.toDouble() / double(qgia)) : t.currency(u"cosmp"_s);
    t.raw().finish();
    v.insert(u"valgia"_s, valgia.units());
    v.insert(u"cosmp"_s, cosmp.units());
    run(db, u"UPDATE articoli SET qacq = COALESCE(qacq, 0) + :q, qgia = COALESCE(qgia, 0) + :q, valgia = :valgia, "
            u"cosmp = :cosmp, cobart = :cobart, cofart = :cofart, sc1art = :sc1, sc2art = :sc2, sc3art = :sc3, "
            u"conai = :conai, scomag = :scomag WHERE codart = :c"_s, v);
    // Lines without a barcode change the title alone.
    if (!ean.isEmpty())
        run(db, u"UPDATE codean SET eacq = COALESCE(eacq, 0) + :q, egia = COALESCE(egia, 0) + :q, flagean = 'S' "
                u"WHERE eanare = :e"_s, {{u"q"_s, q}, {u"e"_s, ean}});
    tx.commit();
}

std::optional<Refusal> evadi(Database& db, const RifOrdine& rif)
{
    Transaction tx(db);
    // The header held before its state is read: a note cancelled meanwhile
    // at another workstation is an open order again by then, and is
    // fulfilled as one; one cancelled later waits for this run.
    QString stato, nota;
    if (Query h = readHeld(db, u"SELECT fl1ts, fl2ts FROM testao WHERE "_s + headWhere(rif), headValues(rif)); h.next()) {
        stato = h.text(u"fl1ts"_s).trimmed();
        nota = h.text(u"fl2ts"_s).trimmed();
    } else {
        return refusal(kModificatoAltrove);   // deleted meanwhile
    }
    if (stato == u"E"_s) {
        // An order turned into a note is fulfilled already; what it still
        // waits for of its lines will not come: the rest is closed.
        const bool inNota = nota == u"B"_s || nota == u"F"_s;
        // The update runs only for an order that became a note. If it closes nothing, no line was
        // still waiting, and the request is refused as already fulfilled.
        if (inNota && run(db, u"UPDATE ordini SET bflag1 = 'E' WHERE "_s + kLineKey + u" AND (bflag1 IS NULL OR bflag1 <> 'E')"_s,
                          keyValues(rif))
                              .rowsAffected()
                          > 0) {
            tx.commit();
            return std::nullopt;
        }
        return refusal(kGiaEvaso, Msg::Information);
    }
    // Open as it is held: a second workstation pressing "Evaso" meanwhile
    // waits, then finds it fulfilled.
    run(db, u"UPDATE testao SET fl1ts = 'E' WHERE "_s + kKey, keyValues(rif));
    // Closes the lines without recording a receipt. That absence is how restituisci later
    // recognises a line closed by hand and leaves it closed.
    run(db, u"UPDATE ordini SET bflag1 = 'E' WHERE "_s + kLineKey, keyValues(rif));
    tx.commit();
    return std::nullopt;
}

// --- List -----------------------------------------------------------------------

QList<RigaElenco> elenco(Database& db, const Selezione& s)
{
    // Each filter is a fixed condition; its value is bound.
    QString sql = u"SELECT dataor, numero, dscfornitore, datbol, numbol, datafa, numfa, totimp, totale, stampato, fl1ts, "
                  "tipodoc, anno, selezione FROM testao WHERE anno = :a AND codutente = :u"_s;
    QVariantMap v{{u"a"_s, s.anno}, {u"u"_s, s.codutente}};
    // Adds a condition and its value together, so the text never holds a placeholder without a
    // binding.
    const auto add = [&](const QString& condition, const QString& name, const QVariant& value) {
        sql += u" AND "_s + condition;
        v.insert(name, value);
    };
    // The two states can share `:f` because `s.stato` holds one value at a time; for another value
    // no state condition is added and both kinds are listed.
    if (s.stato == Stato::InCorso) add(u"fl1ts = :f"_s, u"f"_s, u" "_s);
    if (s.stato == Stato::Evasi) add(u"fl1ts = :f"_s, u"f"_s, u"E"_s);
    // Both ends of a range are included. An invalid date, or a number or distributor of 0, means
    // that limit was not set.
    if (s.data_dal.isValid()) add(u"dataor >= :d1"_s, u"d1"_s, s.data_dal);
    if (s.data_al.isValid()) add(u"dataor <= :d2"_s, u"d2"_s, s.data_al);
    if (s.numero_dal != 0) add(u"numero >= :n1"_s, u"n1"_s, s.numero_dal);
    if (s.numero_al != 0) add(u"numero <= :n2"_s, u"n2"_s, s.numero_al);
    if (s.cod_distributore != 0) add(u"codfor = :c"_s, u"c"_s, s.cod_distributore);
    sql += u" ORDER BY numero"_s;
    QList<RigaElenco> out;
    Query q = run(db, sql, v);
    while (q.next()) {
        RigaElenco r;
        r.data = q.date(u"dataor"_s);
        r.numero = qint32(q.integer(u"numero"_s));
        r.distrib = q.text(u"dscfornitore"_s);
        r.databo = q.date(u"datbol"_s);
        r.numbol = q.text(u"numbol"_s);
        r.datafa = q.date(u"datafa"_s);
        r.numfa = qint32(q.integer(u"numfa"_s));
        // Null amounts stay unset, which totaliElenco relies on to leave out orders that have no
        // taxable amount yet.
        if (!q.isNull(u"totimp"_s)) r.imponibile = q.currency(u"totimp"_s);
        if (!q.isNull(u"totale"_s)) r.totale = q.currency(u"totale"_s);
        r.sta = q.text(u"stampato"_s);
        r.evaso = q.text(u"fl1ts"_s);
        r.tipodoc = q.text(u"tipodoc"_s);
        r.anno = qint16(q.integer(u"anno"_s));
        r.selezione = q.text(u"selezione"_s);
        out.append(r);
    }
    return out;
}

TotaliElenco totaliElenco(const QList<RigaElenco>& righe)
{
    TotaliElenco t;
    for (const RigaElenco& r : righe) {
        // An order without a taxable amount is skipped whole, its total included, so that it
        // cannot inflate the tax worked out below.
        if (!r.imponibile) continue;
        t.imponibile += *r.imponibile;
        if (r.totale) t.totale += *r.totale;
    }
    // The tax is the difference of the two sums, not read from the rows: 100.00 taxable and 104.00
    // in total give 4.00.
    t.iva = t.totale - t.imponibile;
    return t;
}

} // namespace Purchasing::Ordini
