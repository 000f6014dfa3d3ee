/*
 * Keeps the delivery notes: headers in `bolte`, rows in `bolmo`. The readers turn stored headers
 * and rows into view maps; `caltot` and `figureNota` work out figures from them. `salvaRiga`
 * checks the typed text, saves the header through `creot`, writes the row, moves the stock by the
 * change and stores the total anew, all in one transaction. `cancellaRiga` and `elimina` undo the
 * same effects, and `registra` claims a note and writes its paid due date. Code that changes a
 * stored note holds the header before its rows and tests the stored state again under that hold.
 */
#include "documents/ddt.h"

#include "documents/noteinvoice.h"

#include "documents/righe.h"
#include "documents/saleinvoice.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/castelletto.h"
#include "common/counters.h"
#include "common/lookups.h"
#include "tables/tipodoc.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Documents::Ddt {

namespace {

// The two conditions pick out a header and its rows by the document's number alone; statements
// using them bind the values of `chiaveDocumento`. Where the identity matters too, the code uses
// `Documents::chiaveTestata(rif)` instead.
const QString& kKey = Documents::kChiaveTestata;
const QString& kRowKey = Documents::kChiaveRighe;
using Documents::chiaveDocumento;

// Numbers run separately for each company, series and year. Raising, taking and releasing must all
// build the key here, or a deleted note would give its number back to another counter.
CounterKey counterKey(const RifBolla& r)
{
    return CounterKey{r.codutente, r.serie, r.anno};
}

// Ignores `rif.id` on purpose: to decide whether a number is free, a note of any identity under it
// counts as taken.
bool headerExists(Database& db, const RifBolla& r)
{
    return scalar(db, u"SELECT 1 FROM bolte WHERE "_s + kKey, chiaveDocumento(r)).isValid();
}

// Callers pass an empty `column` when no single box is to blame, as when the note's state forbids
// the change.
Refusal refusal(const QString& column, const QString& message, int style = Msg::Critical)
{
    return Refusal{column, message, style, -1};
}

// The selected row as stored: its code and delivered quantity.
struct Stored {
    // `tipmov` is "NO" for a text row, which never touched the stock, and `bflag2` is "F" once the
    // row is invoiced; both decide what may be undone.
    QString codice, tipmov, bflag2;
    // The quantity the stock was last moved by, so a later change or deletion must start from it
    // and not from what the editor shows.
    qint64 quantita = 0;
    qint64 id = 0;
};

// Held; nullopt when gone, or when `id` (0: none known) is not the identity
// of the row now stored under its number.
std::optional<Stored> storedRow(Database& db, const RifBolla& rif, qint32 bns, qint64 id)
{
    QVariantMap v = chiaveDocumento(rif);
    Documents::valoriRiga(v, bns, id);
    Query q = readHeld(db, u"SELECT articoli, tipmov, bflag2, quantita, id FROM bolmo WHERE "_s + kRowKey
                               + Documents::chiaveRiga(id),
                       v);
    if (!q.next()) return std::nullopt;
    // The identity comes from the stored row, not from the argument, so a caller that passed 0
    // still gets the real one; `salvaRiga` hands it back to the editor.
    return Stored{q.text(u"articoli"_s), q.text(u"tipmov"_s), q.text(u"bflag2"_s), q.integer(u"quantita"_s),
                  q.integer(u"id"_s)};
}

// The stored header held until the end of the transaction, so a workstation
// changing or deleting the same note meanwhile waits; its state (`flagfa`)
// as stored then, nullopt when the note is gone (or another note holds its
// number: `rif.id` is not its identity).
std::optional<QString> statoTenuto(Database& db, const RifBolla& rif)
{
    Query q = readHeld(db, u"SELECT flagfa FROM bolte WHERE "_s + Documents::chiaveTestata(rif), Documents::valoriTestata(rif));
    if (!q.next()) return std::nullopt;
    // Trimmed so that a state of blanks counts as empty, which `aperta` takes as open.
    return q.text(u"flagfa"_s).trimmed();
}

// A note is changed only while open: "B", or no state at all.
bool aperta(const QString& flagfa)
{
    return flagfa.isEmpty() || flagfa == u"B";
}

// Adds up all the stored rows again instead of adjusting the old total, so the header cannot drift
// from its rows. Call it after the row is written or deleted, inside the same transaction.
void recalcTotal(Database& db, const RifBolla& rif)
{
    salvaTotale(db, rif, caltot(leggiRighe(db, rif)).netto);
}

// The order lines the order run delivered into the note (all its rows, or
// row `bns`): each row keeps its order line's number and the remainder it
// left there; rows the editor added keep none.
QList<SaleInvoice::RigaPresa> righeDaOrdine(Database& db, const RifBolla& rif, qint32 bns = 0)
{
    // Reads `bolte.numord` and the rows' `bnsres`, so it must run before the rows or the header
    // are deleted; afterwards it would return an empty list and the order would get nothing back.
    QList<SaleInvoice::RigaPresa> out;
    const qint32 ordine = qint32(scalar(db, u"SELECT numord FROM bolte WHERE "_s + kKey, chiaveDocumento(rif)).toLongLong());
    // An order number of 0 means the note did not come from an order, so there is nothing to give
    // back.
    if (ordine == 0) return out;
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"b"_s, bns);
    Query q = run(db, u"SELECT bns, bnsres FROM bolmo WHERE "_s + kRowKey
                          + u" AND bnsres IS NOT NULL AND (:b = 0 OR bns = :b) ORDER BY bns"_s,
                  v);
    while (q.next())
        out.append(SaleInvoice::RigaPresa{SaleInvoice::kDaOrdine, ordine, qint32(q.integer(u"bns"_s)),
                                          qint32(q.integer(u"bnsres"_s)), u"O"_s});
    return out;
}

} // namespace

// Takes only a full day, month and year in digits; anything else, including an empty box, gives
// nullopt before the date parser sees it.
std::optional<QDate> leggiData(const QString& text)
{
    static const QRegularExpression form(u"^\\s*\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{1,4}\\s*$"_s);
    if (!form.match(text).hasMatch()) return std::nullopt;
    QString t = text.trimmed();
    // The separators may be mixed: "5-3.2010" becomes "5/3/2010", the one form passed on to
    // `parseItalianDate`.
    t.replace(u'-', u'/').replace(u'.', u'/');
    return parseItalianDate(t);
}

// For an unknown type `trovato` stays false and the other fields keep their defaults. `movimento`
// later steers the stock moves, and a `segno` of "M" makes `salvaRiga` refuse quantities above 0.
TipoBolla leggiTipo(Database& db, const QString& cod_tipo_doc)
{
    TipoBolla t;
    const std::optional<Tables::TipoDoc> d = Tables::leggiTipoDoc(db, cod_tipo_doc);
    if (!d) return t;
    t.trovato = true;
    t.coddoc = d->coddoc;
    t.dscdoc = d->dscdoc;
    t.numeratore = d->numeratore;
    t.segno = d->segno;
    t.movimento = d->movimento();
    t.causale = d->causale;
    t.porto = d->porto;
    return t;
}

std::optional<QVariantMap> leggiTestata(Database& db, const RifBolla& rif)
{
    return Documents::leggiTestata(db, u"bolte"_s, Documents::chiaveTestata(rif), Documents::valoriTestata(rif));
}

// The order is binding: `leggiRighe` pairs these names by position with its own list of fields, so
// a column added, moved or removed here needs the same change there. For example the sixth,
// "Q_cons", is `quantita` and the seventh, "Q_fatt", is `colli`.
const QStringList& colonneRighe()
{
    static const QStringList c{u"Ns"_s,      u"Codice"_s,  u"CodiceEan"_s, u"Descrizione"_s, u"Lotto"_s,  u"Q_cons"_s,
                               u"Q_fatt"_s,  u"Prezzo"_s,  u"Sconto"_s,    u"Totale"_s,      u"Stato"_s,  u"anno"_s,
                               u"numero"_s,  u"codute"_s,  u"Iva"_s,       u"unitam"_s,      u"costof"_s, u"cosmp"_s,
                               u"scopro"_s,  u"commesso"_s, u"colore"_s,   u"Taglia"_s,      u"tipmov"_s, u"codtipdoc"_s,
                               u"imballo"_s, u"PrezzoP"_s, u"bdator"_s,    u"bflag2"_s};
    return c;
}

QList<QVariantMap> leggiRighe(Database& db, const RifBolla& rif)
{
    // The fields behind the view's names, in the view's order.
    static const QStringList fields{u"bns"_s,     u"articoli"_s, u"eanrig"_s,  u"descrizione"_s, u"lotto"_s,  u"quantita"_s,
                                    u"colli"_s,   u"prezzo"_s,   u"sconto"_s,  u"totrig"_s,      u"bflag1"_s, u"bannoc"_s,
                                    u"bnumer"_s,  u"codute"_s,   u"iva"_s,     u"unitam"_s,      u"costof"_s, u"cosmp"_s,
                                    u"scopro"_s,  u"commesso"_s, u"dsccolore"_s, u"taglia"_s,    u"tipmov"_s, u"codtipdoc"_s,
                                    u"imballo"_s, u"przpro"_s,   u"bdator"_s,  u"bflag2"_s, u"id"_s};
    // The rows come in `bns` order within the note, the number `salvaRiga` gives them as they are
    // added.
    static const QString sql = u"SELECT "_s + fields.join(u", "_s) + u" FROM bolmo WHERE "_s + kRowKey
                               + u" ORDER BY bannoc, bnumer, bns"_s;
    // Each row with its identity, which the view does not show.
    static const QStringList names = colonneRighe() + QStringList{u"id"_s};
    // `names` has one entry more than the view, the trailing "id", matching the last of `fields`;
    // the two lists must stay equally long.
    return Documents::leggiVista(db, sql, chiaveDocumento(rif), fields, names);
}

// Each lookup stands alone: a missing customer, branch, carrier or payment leaves its flag false
// and its texts empty without stopping the others.
Anagrafica anagr(Database& db, qint32 cliente, qint16 sede, const QString& codlis, qint32 codtra, qint32 codpag)
{
    Anagrafica a;
    Query c = run(db, u"SELECT dsccliente, sconto, codlis, agente, codpagamento, codpagamento2 FROM clienti "
                      "WHERE codcliente = :c"_s, {{u"c"_s, cliente}});
    if (c.next()) {
        a.cliente = true;
        a.dsccliente = c.text(u"dsccliente"_s);
        a.sconto = c.currency(u"sconto"_s).toDouble();   // stored in ten-thousandths
        a.codlis = c.text(u"codlis"_s);
        a.agente = qint32(c.integer(u"agente"_s));
        a.codpagamento = qint32(c.integer(u"codpagamento"_s));
        a.codpagamento2 = qint32(c.integer(u"codpagamento2"_s));
    }
    Query s = run(db, u"SELECT desede, indirizzo FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                  {{u"c"_s, cliente}, {u"s"_s, sede}});
    if (s.next()) {
        a.sede = true;
        a.desede = s.text(u"desede"_s);
        a.indirizzo = s.text(u"indirizzo"_s);
    }
    // A customer found decides the price list even when his own is empty; the caller's `codlis`
    // serves only when the customer is not stored. `listinoDi` follows the same rule.
    const QString lis = a.cliente ? a.codlis : codlis;
    a.dsclistino = scalar(db, u"SELECT dsclistino FROM listini WHERE codlis = :l"_s, {{u"l"_s, lis}}).toString();
    // Code 0 means none chosen, so `trasportatore` stays false both for no carrier and for an
    // unknown one; the caller tells them apart by the code. The payment below works the same way.
    if (codtra != 0) {
        const QVariant t = scalar(db, u"SELECT dsctraspo FROM trasportatori WHERE codtra = :t"_s, {{u"t"_s, codtra}});
        a.trasportatore = t.isValid();
        a.dsctraspo = t.toString();
    }
    if (codpag != 0) {
        Query p = run(db, u"SELECT tdsc, tip_doc FROM tabsca WHERE tcod = :p"_s, {{u"p"_s, codpag}});
        a.pagamento = p.next();
        if (a.pagamento) {
            a.tdsc = p.text(u"tdsc"_s);
            a.tip_doc = p.text(u"tip_doc"_s);
        }
    }
    return a;
}

std::optional<QVariantMap> titolo(Database& db, const QString& codice)
{
    const auto c = TitleCode::of(codice);
    // The code may be stored trimmed or padded with blanks, so both forms are looked for.
    Query q = run(db, u"SELECT desart, ivart, prezzo, sconto FROM articoli WHERE codart = :c OR codart = :p"_s,
                  {{u"c"_s, c.trimmed}, {u"p"_s, c.padded()}});
    if (!q.next()) return std::nullopt;
    // The price travels as whole `Currency` units, not as a decimal number, and `dear` turns it
    // back with `fromUnits`; reading it as a plain amount would give a wrong price.
    return QVariantMap{{u"desart"_s, q.text(u"desart"_s)}, {u"ivart"_s, q.text(u"ivart"_s)},
                       {u"prezzo"_s, q.currency(u"prezzo"_s).units()}, {u"sconto"_s, q.number(u"sconto"_s)}};
}

// Proposes the values of a new row for a title; nullopt when the title is not in the catalogue, so
// the editor can tell that from a title with empty fields.
std::optional<PredefinitiRiga> dear(Database& db, const QString& codice, const QString& sconto, double sconto_cliente)
{
    const std::optional<QVariantMap> t = titolo(db, codice);
    if (!t) return std::nullopt;
    PredefinitiRiga p;
    p.descrizione = t->value(u"desart"_s).toString();
    p.iva = t->value(u"ivart"_s).toString();
    p.unitam = u"PZ"_s;
    p.stato = u"V"_s;
    p.sconto = sconto;
    // The first discount that is not zero wins: the typed one, then the title's, then the
    // customer's. With "0" typed, 0 on the title and 10 for the customer the row gets 10; with "5"
    // typed it stays 5.
    if (readsZero(p.sconto)) p.sconto = boxText(t->value(u"sconto"_s).toDouble(), NumberKind::Discount);
    if (readsZero(p.sconto) && sconto_cliente != 0) p.sconto = boxText(sconto_cliente, NumberKind::Discount);
    p.prezzo = boxText(Currency::fromUnits(t->value(u"prezzo"_s).toLongLong()), NumberKind::Price);
    return p;
}

QString noteCliente(Database& db, qint32 cliente)
{
    return scalar(db, u"SELECT note FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, cliente}}).toString();
}

QString listinoDi(const Anagrafica& a, const QString& current)
{
    return a.cliente ? a.codlis : current;
}

// Sums the rows by their view names. A row with 10 delivered, 4 to invoice, price 5, discount 10
// and a stored total of 18 adds 18 to `netto`, 5 x 4 = 20 to `lordo`, 2 to `sconto`, 10 to
// `quantita` and 4 to `qfatt`.
Totali caltot(const QList<QVariantMap>& righe)
{
    Totali t;
    Currency netto, lordo, sconto;
    for (const QVariantMap& r : righe) {
        // Older rows may hold the letter in lower case.
        if (r.value(u"Stato"_s).toString().trimmed().toUpper() == u"S") continue;
        // Goods-discount rows were skipped above, so they enter neither this count nor the sums;
        // rows of the other kinds do.
        ++t.righe;
        const Currency totale = Currency::fromUnits(r.value(u"Totale"_s).toLongLong());
        netto += totale;
        const Currency pp = Currency::fromUnits(r.value(u"PrezzoP"_s).toLongLong());
        // `PrezzoP` replaces the row's price only in the gross value and only when it is not 0;
        // the net always comes from the stored row total.
        const Currency p = pp.isZero() ? Currency::fromUnits(r.value(u"Prezzo"_s).toLongLong()) : pp;
        const qint64 qcons = r.value(u"Q_cons"_s).toLongLong();
        // The copies the row invoices: those typed, else all those delivered,
        // as its amount and its invoice take them.
        const qint64 qfatt = Documents::FatturaBolla::quantitaDaFatturare(r.value(u"Q_fatt"_s), qcons);
        t.quantita += qcons;
        t.qfatt += qfatt;
        const Currency valore = importoRiga(p, qfatt, 0);
        lordo += valore;
        // Without a discount on the row, a difference between gross and total, such as one caused
        // by `PrezzoP`, is not counted as discount.
        if (r.value(u"Sconto"_s).toDouble() != 0) sconto += valore - totale;
    }
    // Rounded once, after the loop: rounding inside it would let the cents lost on each row pile
    // up.
    t.netto = CastellettoIva::alCentesimo(netto);
    t.lordo = CastellettoIva::alCentesimo(lordo);
    t.sconto = CastellettoIva::alCentesimo(sconto);
    return t;
}

void salvaTotale(Database& db, const RifBolla& rif, Currency netto)
{
    // The total must be stored together with the row change it reflects, so a caller needs an open
    // transaction; the assertion checks this in debug builds only.
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"t"_s, QVariant::fromValue(netto));
    run(db, u"UPDATE bolte SET totale = :t WHERE "_s + kKey, v);
}

RigaImporto importoNota(const QString& iva, const std::optional<QString>& bflag1, const std::optional<Currency>& totrig)
{
    // A missing letter and an empty one differ: NULL counts as a sale, "V", while an empty text
    // becomes a blank. Otherwise the first character is the kind.
    const QChar tipo = !bflag1 ? QChar(u'V') : bflag1->isEmpty() ? QChar(u' ') : bflag1->at(0);
    return RigaImporto{iva, tipo, totrig.value_or(Currency())};
}

RigaImporto importoNota(const QVariant& iva, const QVariant& bflag1, const QVariant& totrig)
{
    // NULL is tested before the conversion because `toString` would turn it into an empty text,
    // and the row would be taken as blank instead of "V".
    return importoNota(iva.toString(), bflag1.isNull() ? std::nullopt : std::optional<QString>(bflag1.toString()),
                       totrig.isNull() ? std::nullopt : std::optional<Currency>(currencyFromVariant(totrig)));
}

FigureDocumento figureNota(const AliquoteIva& aliquote, const QList<RigaImporto>& righe, Currency spese)
{
    // The transport charge `spese` is the only amount added to the rows; the other charge is
    // passed as zero.
    return figureDocumento(aliquote, righe, OneriDocumento{Currency(), QString(), spese, QString(), std::nullopt});
}

// Rows of each kind go in with their letter, goods discounts too, unlike `caltot`, which skips
// those; what a kind does to the figures is settled in `figureDocumento`.
QList<RigaImporto> importiNota(Database& db, const RifBolla& rif)
{
    QList<RigaImporto> righe;
    Query q = run(db, u"SELECT iva, bflag1, totrig FROM bolmo WHERE "_s + kRowKey + u" ORDER BY bns"_s, chiaveDocumento(rif));
    while (q.next()) righe.append(importoNota(q.value(u"iva"_s), q.value(u"bflag1"_s), q.value(u"totrig"_s)));
    return righe;
}

FigureDocumento figureNota(Database& db, const RifBolla& rif)
{
    // Works from the stored charge and rows, not from an editor's boxes, so within a transaction
    // it sees what was just written.
    const Currency spese = currencyFromVariant(scalar(db, u"SELECT spese FROM bolte WHERE "_s + kKey, chiaveDocumento(rif)));
    return figureNota(AliquoteIva::carica(db), importiNota(db, rif), spese);
}

// Copies a header read by `leggiTestata` into the editor's one. It leaves the number, year, series
// and `nuovo` alone, so the caller sets those.
void caricaTestata(Testata& t, const QVariantMap& s)
{
    // The identity must come along: later saves use it to notice that the note was deleted and its
    // number given to another.
    t.rif.id = s.value(u"id"_s).toLongLong();
    t.cliente = qint32(s.value(u"cliente"_s).toLongLong());
    t.codsede = qint16(s.value(u"codsede"_s).toInt());
    t.codlis = s.value(u"codlis"_s).toString();
    // An empty stored state keeps the one `t` already has, since `creot` and `salvaRiga` accept
    // only "B" there.
    if (!s.value(u"flagfa"_s).toString().isEmpty()) t.stato_bolla = s.value(u"flagfa"_s).toString();
    t.dataor = s.value(u"dataor"_s).toDate();
    t.codpagamento = qint32(s.value(u"codpagamento"_s).toLongLong());
    t.agente = qint32(s.value(u"agente"_s).toLongLong());
    t.codtra = qint32(s.value(u"codtra"_s).toLongLong());
    t.dsccliente = s.value(u"dsccliente"_s).toString();
    t.dscsede = s.value(u"dscsede"_s).toString();
}

bool numeroUsato(Database& db, const RifBolla& rif)
{
    // Number 0 means that none is chosen yet and `creot` will assign one, so it is never in use.
    return rif.numero != 0 && headerExists(db, rif);
}

// Creates or updates the header and brings `t` up to date: its number, its identity and `nuovo`.
// `salvaRiga` calls it for each row saved, so the first row of a new note creates the header and
// later ones update it.
std::optional<Refusal> creot(Database& db, Testata& t)
{
    // This tests the state the editor shows; the stored one is tested again below once the header
    // is held, because it may have changed since.
    if (t.stato_bolla != u"B") return refusal(QString(), kNonModificabile);
    NumberCounters counters = NumberCounters::documents(db);
    Transaction tx(db);
    // A stored note is held first; one invoiced or blocked at another
    // workstation meanwhile is not changed (nor made "B" again), one deleted
    // meanwhile is not written again.
    if (!t.nuovo) {
        const std::optional<QString> stato = statoTenuto(db, t.rif);
        if (!stato) return refusal(QString(), kModificatoAltrove);
        if (!aperta(*stato)) return refusal(QString(), kNonModificabile);
    }
    if (t.rif.numero != 0) {
        // Raised for a typed number so that the counter does not lag behind it and offer the same
        // number later.
        counters.raiseTo(counterKey(t.rif), t.rif.numero);
        if (t.nuovo && headerExists(db, t.rif)) {
            // The raise stands: the number is taken anyway.
            tx.commit();
            return refusal(u"numero"_s, kNumeroCreato);
        }
    } else {
        // The year is part of the counter's key, so it is checked before a number is taken from
        // it.
        if (t.rif.anno == 0) return refusal(QString(), kAnnoZero);
        // A counter lagging behind the stored notes would give a taken
        // number: the next free one is given instead.
        for (;;) {
            // With notes 8 and 9 stored and the counter at 7, the loop draws 8 and 9, finds both
            // taken and stops at 10. It ends with a refusal when the counter gives no number.
            const std::optional<qint32> n = counters.take(counterKey(t.rif));
            if (!n) return refusal(u"numero"_s, kNumeroZero);
            t.rif.numero = *n;
            if (!headerExists(db, t.rif)) break;
        }
    }
    // Catches year 0 with a typed number, which skipped the branch above. Returning before the
    // commit leaves the counter's raise unconfirmed.
    if (t.rif.anno == 0) return refusal(QString(), kAnnoZero);

    QVariantMap v = Documents::valoriTestata(t.rif);
    // An invalid date is bound as a null of type QDate, so the column gets NULL and the parameter
    // still has its type.
    v.insert(u"dataor"_s, t.dataor.isValid() ? QVariant(t.dataor) : QVariant(QMetaType::fromType<QDate>()));
    v.insert(u"dsccliente"_s, fixedText(t.dsccliente, 45));
    v.insert(u"cliente"_s, t.cliente);
    v.insert(u"codsede"_s, t.codsede);
    v.insert(u"dscsede"_s, t.dscsede.left(45));
    v.insert(u"commesso"_s, t.commesso);
    v.insert(u"tipodoc"_s, fixedText(t.cod_tipo_doc, 13));
    v.insert(u"codlis"_s, t.codlis.left(2));
    v.insert(u"agente"_s, t.agente);
    v.insert(u"codtra"_s, t.codtra);
    v.insert(u"codpagamento"_s, t.codpagamento);
    // The update also blanks `regis`, which lets `registra` claim the note again after a change,
    // and leaves `totale` alone, since `recalcTotal` looks after it.
    if (!t.nuovo) {
        // The note held above, the one this editor shows.
        run(db,
            u"UPDATE bolte SET dataor = :dataor, dsccliente = :dsccliente, cliente = :cliente, codsede = :codsede, "
            "dscsede = :dscsede, regis = '', commesso = :commesso, tipodoc = :tipodoc, codlis = :codlis, "
            "flagfa = 'B', agente = :agente, codtra = :codtra, codpagamento = :codpagamento WHERE "_s
                + Documents::chiaveTestata(t.rif),
            v);
    } else {
        // A new header starts with total 0 and state "B"; the total is filled in when a row is
        // saved.
        QVariantMap row{{u"codutente"_s, t.rif.codutente}, {u"anno"_s, t.rif.anno},   {u"numero"_s, t.rif.numero},
                        {u"codtipdoc"_s, fixedText(t.rif.serie, 2)}, {u"trxsta"_s, u"S"_s}, {u"regis"_s, QString()},
                        {u"flagfa"_s, u"B"_s},  {u"totale"_s, QVariant::fromValue(Currency())}};
        // Takes the values prepared above by column name, so insert and update store the same
        // ones. A column added to the update must be added to this list as well.
        for (const char* c : {"dataor", "dsccliente", "cliente", "codsede", "dscsede", "commesso", "tipodoc", "codlis",
                              "agente", "codtra", "codpagamento"})
            row.insert(QString::fromLatin1(c), v.value(QString::fromLatin1(c)));
        // The earlier `headerExists` test cannot see a note that another workstation stores
        // between that test and this insert, so the insert itself must report a taken number.
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(db, u"bolte"_s, row);
        if (!id) {
            // Another workstation stored the same typed number meanwhile.
            tx.rollback();
            return refusal(u"numero"_s, kNumeroCreato);
        }
        t.rif.id = *id;
    }
    tx.commit();
    // Changed only after the commit, so that a refused attempt is still treated as a new note when
    // tried again.
    t.nuovo = false;
    return std::nullopt;
}

// Uses the copies to invoice when there are any, else those delivered. At price 10 with 5
// delivered, `colli` 0 gives 50, and `colli` 3 with discount 10 gives 27.
Currency totaleRiga(Currency prezzo, qint64 quantita, qint64 colli, double sconto)
{
    return importoRiga(prezzo, colli != 0 ? colli : quantita, sconto);
}

// The kind "NO" sends the row down the text branch of `salvaRiga`. Price 0 spares it the VAT code
// check, and quantity 0 passes the sign check of any document type.
Riga rigaTesto(const QString& descrizione)
{
    Riga r;
    r.tipo_riga = u"NO"_s;
    r.descrizione = descrizione;
    r.iva = u"0"_s;
    r.prezzo = u"0"_s;
    r.quantita = u"0"_s;
    r.unitam = u".."_s;
    return r;
}

// Boxes are read and checked before the transaction opens, so a typing mistake is refused without
// holding anything. After that any refusal returns before the commit, and header, row, last price,
// stock and total are stored together or not at all.
EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoBolla& tipo, const Riga& r)
{
    EsitoRiga out;
    const auto refuse = [&](const QString& column, const QString& message, int style = Msg::Critical) {
        out.refusal = refusal(column, message, style);
        return out;
    };
    if (t.stato_bolla != u"B") return refuse(QString(), kNonModificabile);
    const std::optional<Currency> prezzo = readNumber(r.prezzo, {.kind = NumberKind::Price, .emptyIsZero = true});
    if (!prezzo) return refuse(u"prezzo"_s, kPrezzo, Msg::Information);
    const std::optional<qint64> quantita = readWhole(r.quantita);
    if (!quantita) return refuse(u"quantita"_s, kQuantita, Msg::Information);
    // A percentage from 0 to 100; an empty box is none.
    const std::optional<Currency> scontoC = typedDiscount(r.sconto, true);
    if (!scontoC) return refuse(u"sconto"_s, kSconto, Msg::Information);
    const double sconto = scontoC->toDouble();
    // The copies to invoice: none to all those delivered, with their sign.
    const std::optional<qint64> colli =
        readWhole(r.colli, {.kind = NumberKind::Quantity,
                            .emptyIsZero = true,
                            .lowest = Currency::fromWhole(std::min<qint64>(0, *quantita)),
                            .highest = Currency::fromWhole(std::max<qint64>(0, *quantita))});
    // With 10 delivered the box accepts 0 to 10, with -3 delivered it accepts -3 to 0. A 0 is
    // stored as it is and later read by `totaleRiga` as all the copies.
    if (!colli) return refuse(u"colli"_s, kQuantita, Msg::Information);
    const QString iva = r.iva.trimmed().isEmpty() ? u"0"_s : r.iva;
    // The row kinds: V sale, O free copy, S goods discount; upper-cased.
    const QString stato = r.stato.trimmed().isEmpty() ? u"V"_s : r.stato.trimmed().toUpper();
    if (stato != u"V" && stato != u"O" && stato != u"S") return refuse(u"stato"_s, kStato);
    if (t.cliente == 0) return refuse(u"cliente"_s, kCliente);
    if (!t.dataor.isValid()) return refuse(u"dataor"_s, kDataErrata, Msg::Information);
    // The VAT code must exist only when the row has a price, so a row at price 0 passes with any
    // code.
    if (!prezzo->isZero() && !ctr_iva(db, iva)) return refuse(u"iva"_s, kIva);
    // Such a document type takes only returns: zero and negative quantities pass, positive ones do
    // not.
    if (*quantita > 0 && tipo.segno == u"M") return refuse(u"quantita"_s, kNegativo);

    Transaction tx(db);
    // Runs inside this transaction so that a new header is not left behind without its row if a
    // later step refuses.
    if (std::optional<Refusal> h = creot(db, t)) {
        out.refusal = h;
        return out;
    }
    // A reference into `t`, so it carries the number and identity that `creot` has just assigned;
    // the row must be keyed with those.
    const RifBolla& rif = t.rif;
    // The row as stored now, held: the stock moves by the change from it.
    std::optional<Stored> before = r.riga_sel != 0 ? storedRow(db, rif, r.riga_sel, r.id) : std::nullopt;
    if (r.riga_sel != 0 && !before) return refuse(QString(), kModificatoAltrove);
    // A row invoiced since the editor showed it (its frame is closed to an
    // invoiced row) stays as the invoice took it.
    if (before && before->bflag2 == u"F") return refuse(QString(), kModificatoAltrove);
    // Numbering a new row by the highest `bns` works because `creot` holds the header: a second
    // workstation adding a row to the same note waits instead of getting the same number.
    qint32 bns = r.riga_sel;
    if (!before) {
        // A new row: the highest number + 1.
        bns = qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) + 1 FROM bolmo WHERE "_s + kRowKey, chiaveDocumento(rif))
                         .toLongLong());
    }
    const bool titolo = r.tipo_riga != u"NO";
    const auto codice = TitleCode::of(r.codice);
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"b"_s, bns);
    v.insert(u"bflag1"_s, stato);
    v.insert(u"articoli"_s, codice.trimmed);
    v.insert(u"prezzo"_s, QVariant::fromValue(*prezzo));
    v.insert(u"quantita"_s, *quantita);
    v.insert(u"unitam"_s, r.unitam.left(2));
    v.insert(u"iva"_s, iva.left(2));
    v.insert(u"descrizione"_s, r.descrizione.left(100));
    QString columns;
    if (titolo) {
        Currency costof, cosmp;
        if (codice.blank) {
            // Without a code there is no title to take a cost from, so the typed price serves as
            // both costs. A code the catalogue lacks leaves both at 0.
            costof = cosmp = *prezzo;
        } else {
            Query c = run(db, u"SELECT costo, cosmp FROM articoli WHERE codart = :c OR codart = :p"_s,
                          {{u"c"_s, codice.trimmed}, {u"p"_s, codice.padded()}});
            if (c.next()) {
                costof = c.currency(u"costo"_s);
                cosmp = c.currency(u"cosmp"_s);
            }
        }
        v.insert(u"bdator"_s, t.dataor);
        // Kept at 0 so that `caltot` values the row at its own price.
        v.insert(u"przpro"_s, QVariant::fromValue(Currency()));
        v.insert(u"colli"_s, *colli);
        v.insert(u"lotto"_s, r.lotto.left(15));
        v.insert(u"totrig"_s, QVariant::fromValue(totaleRiga(*prezzo, *quantita, *colli, sconto)));
        v.insert(u"sconto"_s, sconto);
        v.insert(u"eanrig"_s, r.eanrig.left(13));
        v.insert(u"bflag2"_s, u"B"_s);
        v.insert(u"costof"_s, QVariant::fromValue(costof));
        v.insert(u"cosmp"_s, QVariant::fromValue(cosmp));
        v.insert(u"commesso"_s, 0);
        v.insert(u"dsccolore"_s, QString());
        v.insert(u"taglia"_s, QString());
        v.insert(u"tipmov"_s, u"AR"_s);
    } else {
        // A text row's amount by the line rule too, to the cent.
        const Currency totale = importoRiga(*prezzo, *quantita, sconto);
        // A text row has no separate count of copies to invoice, so the typed quantity fills both
        // columns, and the price stands for both costs.
        v.insert(u"colli"_s, *quantita);
        v.insert(u"costof"_s, QVariant::fromValue(*prezzo));
        v.insert(u"cosmp"_s, QVariant::fromValue(*prezzo));
        v.insert(u"totrig"_s, QVariant::fromValue(totale));
        // This mark is what later keeps `cancellaRiga`, `elimina` and the next save from moving
        // stock for the row, even if it carries a code.
        v.insert(u"tipmov"_s, u"NO"_s);
    }
    // The key columns are written only on insert; an update finds the row by them and leaves them
    // as they are.
    if (!before) {
        v.insert(u"codute"_s, rif.codutente);
        v.insert(u"bannoc"_s, rif.anno);
        v.insert(u"bnumer"_s, rif.numero);
        v.insert(u"codtipdoc"_s, fixedText(rif.serie, 2));
        v.insert(u"bns"_s, bns);
    }
    const qint64 scritta = Documents::scriviRiga(db, u"bolmo"_s, kRowKey + u" AND bns = :b"_s, v, before.has_value());

    if (titolo) {
        // The last terms, unless a newer note set them.
        if (!codice.blank)
            Documents::aggiornaUltimoPrezzo(db, {rif.codutente, t.cliente, codice.trimmed, t.dataor, *quantita,
                                                 r.descrizione.left(100), iva, r.eanrig, r.unitam, sconto, *prezzo});
        AggiornaMagazzino stock(db, clock);
        // The old code, kind and quantity let the stock move by the difference: 10 stored and 7
        // typed on the same title gives 3 back. A new row has no earlier state and moves its whole
        // quantity.
        const auto prima = before ? std::optional<Documents::RigaPrecedente>({before->codice, before->tipmov, before->quantita})
                                  : std::nullopt;
        Documents::muoviRiga(stock, tipo.movimento, prima, codice.trimmed, *quantita, t.dataor);
    } else if (before && before->tipmov != u"NO" && !TitleCode::of(before->codice).blank) {
        // A title row turned into a text row gives back the copies it took.
        AggiornaMagazzino(db, clock).agg_vendita(tipo.movimento, before->codice, qint32(-before->quantita), t.dataor);
    }
    // Comes after the row is written, because the sum is read back from the table.
    recalcTotal(db, rif);
    tx.commit();
    out.bns = bns;
    // An existing row keeps its identity; for a new one it is what the insert returned. The editor
    // needs it for its next save or deletion.
    out.id = before ? before->id : scritta;
    return out;
}

// Deletes one row and gives back its stock and its order line. The header stays even when its last
// row goes.
std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifBolla& rif, const QString& stato_bolla,
                                    const TipoBolla& tipo, qint32 bns, qint64 id)
{
    // A quick refusal on the state the editor shows; the stored state is tested again below, once
    // the header is held.
    if (stato_bolla == u"F") return refusal(QString(), kDdtNonModificabile);
    Transaction tx(db);
    // The header, then the row, held: of two workstations deleting the row,
    // the second finds it gone and gives nothing back.
    const std::optional<QString> stato = statoTenuto(db, rif);
    if (!stato) return refusal(QString(), kModificatoAltrove);
    if (*stato == u"F") return refusal(QString(), kDdtNonModificabile);
    const std::optional<Stored> row = storedRow(db, rif, bns, id);
    if (!row) return refusal(QString(), kModificatoAltrove);
    if (row->bflag2 == u"F") return refusal(QString(), kDdtNonModificabile);
    if (row->tipmov != u"NO") {
        QDate date;
        // The copies go back under the note's own date, read from the header because the row query
        // does not fetch it.
        if (const auto h = leggiTestata(db, rif)) date = h->value(u"dataor"_s).toDate();
        AggiornaMagazzino(db, clock).agg_vendita(tipo.movimento, row->codice, qint32(-row->quantita), date);
    }
    // A row the order run delivered gives its order line back.
    SaleInvoice::restituisci(db, rif.codutente, rif.anno, righeDaOrdine(db, rif, bns));
    // The row goes only now, since `righeDaOrdine` above still had to read its `bnsres`.
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"b"_s, bns);
    run(db, u"DELETE FROM bolmo WHERE "_s + kRowKey + u" AND bns = :b"_s, v);
    recalcTotal(db, rif);
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifBolla& rif, const QString& stato_bolla,
                               const TipoBolla& tipo)
{
    if (stato_bolla != u"B") return refusal(QString(), kNonModificabile);
    Transaction tx(db);
    // The header, then the rows, held: a second workstation deleting the same
    // note waits, then finds no rows to give back. The note an editor shows,
    // deleted meanwhile, leaves alone another note given its number since.
    const std::optional<QString> stato = statoTenuto(db, rif);
    // The note this editor shows is gone. If no other note has its number, the deletion counts as
    // done; if another has, it is refused and that note is untouched. With no identity known the
    // code goes on and clears any rows left under the number.
    if (!stato && rif.id != 0)
        return Documents::altraTestata(db, u"bolte"_s, rif) ? std::optional(refusal(QString(), kModificatoAltrove))
                                                             : std::nullopt;
    if (stato && !aperta(*stato)) return refusal(QString(), kNonModificabile);
    const std::optional<QVariantMap> header = leggiTestata(db, rif);
    if (header && header->value(u"fl1ts"_s).toString() == u"T") return refusal(QString(), kNonModificabile);
    // A single invoiced row blocks the whole deletion, even while the header is still open,
    // because an invoice already rests on it.
    if (scalar(db, u"SELECT 1 FROM bolmo WHERE "_s + kRowKey + u" AND bflag2 = 'F'"_s, chiaveDocumento(rif)).isValid())
        return refusal(QString(), kNonModificabile);
    const QDate date = header ? header->value(u"dataor"_s).toDate() : QDate();
    AggiornaMagazzino stock(db, clock);
    Query rows = readHeld(db, u"SELECT articoli, quantita, tipmov FROM bolmo WHERE "_s + kRowKey + u" ORDER BY bns"_s,
                          chiaveDocumento(rif));
    // The rows are read to the end before the first stock move, so the open query and the stock's
    // own statements do not overlap.
    QList<std::pair<QString, qint64>> moves;
    // A text row took nothing, whatever code it carries: it gives nothing back.
    while (rows.next())
        if (!rows.text(u"articoli"_s).trimmed().isEmpty() && rows.text(u"tipmov"_s) != u"NO")
            moves.append({rows.text(u"articoli"_s), rows.integer(u"quantita"_s)});
    // The quantity is negated to undo the delivery: 5 copies delivered are moved as -5, and a
    // return of -2 as 2.
    for (const auto& [code, q] : moves) stock.agg_vendita(tipo.movimento, code, qint32(-q), date);
    // A note of the order run gives the order the lines it delivered.
    SaleInvoice::restituisci(db, rif.codutente, rif.anno, righeDaOrdine(db, rif));
    run(db, u"DELETE FROM bolmo WHERE "_s + kRowKey, chiaveDocumento(rif));
    // The number is released only if a header was really deleted; clearing leftover rows frees no
    // number.
    if (header) {
        run(db, u"DELETE FROM bolte WHERE "_s + kKey, chiaveDocumento(rif));
        NumberCounters::documents(db).release(counterKey(rif), rif.numero);
    }
    tx.commit();
    return std::nullopt;
}

// A toggle: blank, "F" and "C" all become "B", and "B" becomes "C". Any other state comes back
// unchanged, so the button has no effect on it.
QString statoDopoBS(const QString& flagfa)
{
    if (flagfa.trimmed().isEmpty() || flagfa == u"F" || flagfa == u"C") return u"B"_s;
    if (flagfa == u"B") return u"C"_s;
    return flagfa;
}

bool bloccaSblocca(Database& db, const RifBolla& rif)
{
    Transaction tx(db);
    // Held: the state changes from what is stored when it is changed.
    const std::optional<QString> stato = statoTenuto(db, rif);
    // False tells the caller that the note is gone and nothing was changed.
    if (!stato) return false;
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"f"_s, statoDopoBS(*stato));
    // Only the header's state changes. Rows already marked "F" keep that mark, so `salvaRiga` and
    // `cancellaRiga` go on refusing them in an unblocked note.
    run(db, u"UPDATE bolte SET flagfa = :f WHERE "_s + kKey, v);
    tx.commit();
    return true;
}

// Writes one due date already paid: a single instalment with all its dates set to today and the
// whole amount in both `importo` and `timporto`. Returns its code.
qint32 creocli(Database& db, const Clock& clock, const RifBolla& rif, const Registrazione& r, qint16 categoria,
               const QString& mezzo_pagamento, Currency totale)
{
    // The code is the key of the whole table, whatever the company: taken
    // under the due dates' numbering lock, as every writer of due dates does.
    Transaction tx(db);
    // Must come before the MAX below: two workstations reading the same highest code would
    // otherwise write the same key. The 0 stands in the company's place because the codes are
    // shared by all companies.
    lockNumbering(db, u"scadenze", 0);
    const qint32 code = qint32(scalar(db, u"SELECT COALESCE(MAX(codscadenza), 0) + 1 FROM scadenze"_s).toLongLong());
    const QDate today = clock.today();
    insertRow(db, u"scadenze"_s,
              {{u"codscadenza"_s, code},
               {u"numdocumento"_s, QString::number(code)},
               {u"codclifor"_s, r.cod_cliente},
               {u"codutente"_s, rif.codutente},
               {u"commesso"_s, r.cod_commesso},
               {u"codpagamento"_s, r.cod_pagamento},
               {u"codcategoria"_s, categoria},
               {u"datapagamento"_s, today},
               {u"datadocumento"_s, today},
               {u"datascadenza"_s, today},
               {u"finescadenza"_s, today},
               {u"dtscpa"_s, today},
               {u"tipopagamento"_s, r.tipo_pag_scadenza},
               {u"pagato"_s, u"Si"_s},
               {u"tipo"_s, u"F"_s},
               {u"tipmov"_s, u"C"_s},
               {u"nrata"_s, 1},
               {u"riferimento"_s, QString()},
               {u"note"_s, fixedText(mezzo_pagamento, 30)},
               {u"importo"_s, QVariant::fromValue(totale)},
               {u"timporto"_s, QVariant::fromValue(totale)}});
    tx.commit();
    return code;
}

// Marks the note as registered and writes its payment in one transaction, so neither is stored
// without the other.
std::optional<Refusal> registra(Database& db, const Clock& clock, const RifBolla& rif, const Registrazione& r)
{
    Transaction tx(db);
    if (const auto h = leggiTestata(db, rif)) {
        // Claimed: of two workstations registering the same note, one does.
        if (!claim(db,
                   u"UPDATE bolte SET regis = 'R' WHERE "_s + Documents::chiaveTestata(rif)
                       + u" AND TRIM(COALESCE(regis, '')) = ''"_s,
                   Documents::valoriTestata(rif)))
            return refusal(QString(), kGiaRegistrata);
    } else if (rif.id != 0) {
        // The note shown is gone: another under its number is not registered in its place.
        return refusal(QString(), kModificatoAltrove);
    }
    // A payment of a figure the note cannot show is not registered.
    const FigureDocumento f = figureNota(db, rif);
    // Leaving here comes before the commit, so the claim on `regis` is not kept and the note can
    // be registered once its figures work out.
    if (!f.ok()) return refusal(QString(), f.errore);
    // What the note asks to be paid, as its valued print says it.
    creocli(db, clock, rif, r, 1, u"ASSEGNO"_s, f.totale);
    tx.commit();
    return std::nullopt;
}

} // namespace Documents::Ddt
