/*
 * Stores and reads inventory documents: a head in invte, lines in invmo, and a number tied to a
 * counter by codutente, series and year. carica() saves a line in one transaction: it checks the
 * boxes, locks the head, has scriviTestata() create or update it, writes the line and lets
 * caltot() refresh the head's totals. creot() saves the head alone by the same route.
 * aggiornaCosti() brings the titles' costs onto the lines and, for confirmed ones, into stock.
 * Nothing is remembered between calls: Documento says which document the caller holds, and a
 * refusal is returned as a value with the transaction left uncommitted.
 */
#include "purchasing/inventory.h"
#include "purchasing/inventory_p.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/lookups.h"
#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Inventari {

using detail::chiave;
using detail::chiaveMostrata;
using detail::testataMostrata;

namespace {

// Title codes are looked up both padded to 15 characters and trimmed, so a title is found
// whichever way its code is stored: "ABC" is sought as "ABC" with twelve blanks and as "ABC". Only
// the padded form is cut at 15.
QVariantMap codice(const QString& code)
{
    return {{u"padded"_s, code.leftJustified(15, u' ', true)}, {u"trimmed"_s, code.trimmed()}};
}

// A box the save reads as a number of its kind: an empty one is 0.
std::optional<Currency> numero(const QString& text, NumberKind kind)
{
    return readNumber(text, {.kind = kind, .emptyIsZero = true});
}

// The identity of the head stored under the number; nullopt without one.
std::optional<qint64> testataSalvata(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    const QVariant id = scalar(db, u"SELECT id FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                               chiave(codutente, anno, numero));
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

// The date box: empty is no date; a text that is no date is refused.
std::optional<QDate> dataBox(const QString& text, QDate oggi, bool* errata)
{
    *errata = false;
    // An empty box gives a valid optional holding a null date, a bad text gives nullopt with
    // errata set. Callers must look at errata before they use the date.
    if (text.trimmed().isEmpty()) return QDate();
    const std::optional<QDate> d = typedDate(text.trimmed(), oggi);
    if (!d) *errata = true;
    return d;
}

// The head as the window's own values make it; refusals write nothing.
EsitoTestata scriviTestata(Database& db, const Documento& doc, const Intestazione& h, QDate data)
{
    // The counter, the new head and its update belong together, so the caller must hold the
    // transaction and commit only when no refusal comes back.
    Q_ASSERT(db.transactionDepth() > 0);
    EsitoTestata e;
    const qint64 n = valoreIntero(h.numerw);
    // The box is read in 64 bits and checked before it is narrowed: 3000000000 is refused here
    // instead of wrapping into another number.
    if (n <= 0 || n > std::numeric_limits<qint32>::max()) {
        e.refusal = Refusal{u"numerw"_s, kNumeroZero};
        return e;
    }
    e.numero = qint32(n);
    if (doc.anno == 0) {
        e.refusal = Refusal{QString(), kAnnoZero};
        return e;
    }
    // True while the number in the box is still the one the window holds. A changed number is
    // treated as a new document: it must be free, and the head under the old number is not
    // touched.
    const bool propria = e.numero == doc.numero;
    const std::optional<qint64> salvata = testataSalvata(db, doc.codutente, doc.anno, e.numero);
    if (salvata) {
        // The head stored under the number is this window's only when it
        // stored or opened it: by its identity, or by number for a caller
        // that holds none and did not open a new document. A new window's
        // proposed number another window stored first is that one's.
        const bool mia = propria && (doc.id != 0 ? *salvata == doc.id : !doc.nuovo);
        // With doc.id 12, a stored head 12 is updated; a stored head 15 under the same number
        // means the document was replaced. Under a changed number, a stored head is simply a
        // number in use.
        if (!mia) {
            // The document the window shows was deleted and its number given to another.
            const bool sostituita = propria && doc.id != 0;
            e.refusal = sostituita ? Refusal{QString(), kModificatoAltrove} : Refusal{u"numerw"_s, kNumeroInUso};
            return e;
        }
        e.id = *salvata;
    } else {
        // A document the window holds as stored, gone: another workstation
        // deleted it meanwhile; it is not made again.
        if (propria && (doc.memorizzato || doc.id != 0)) {
            e.refusal = Refusal{QString(), kModificatoAltrove};
            return e;
        }
        // The counter is raised at least to the number being stored, so that later proposals start
        // after it. If the insert below is then refused, the raise is undone with the caller's
        // uncommitted transaction.
        NumberCounters counters = NumberCounters::documents(db);
        const CounterKey key{doc.codutente, doc.serie.trimmed(), doc.anno};
        if (counters.raiseTo(key, e.numero) == NumberCounters::Outcome::NoCounter) {
            e.refusal = Refusal{QString(), counters.missingMessage(key)};
            return e;
        }
        // Another workstation storing a head of the same number at the same
        // moment is first: this window's document is not that one.
        const std::optional<qint64> id = insertIdentifiedUnlessTaken(
            db, u"invte"_s,
            {{u"codutente"_s, doc.codutente}, {u"anno"_s, doc.anno}, {u"numero"_s, e.numero},
             {u"codtra"_s, h.codtra}, {u"regis"_s, QVariant(QMetaType::fromType<QString>())}});
        if (!id) {
            e.refusal = Refusal{u"numerw"_s, kNumeroInUso};
            return e;
        }
        e.id = *id;
    }
    // New and existing heads both pass through this update. It leaves regis and the totals alone,
    // so saving a head again changes neither its confirmed state nor its sums.
    QVariantMap v = chiaveMostrata(doc.codutente, doc.anno, e.numero, e.id);
    // A null date is stored as NULL. It can only come from a line save, since creot() insists on a
    // date.
    v.insert(u"d"_s, data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>()));
    v.insert(u"t"_s, doc.tipodoc.trimmed());
    v.insert(u"c"_s, h.codtra);
    run(db,
        u"UPDATE invte SET dataor = :d, dsccliente = 'Inventario', cliente = 0, codsede = 0, dscsede = '', "
        "commesso = 0, codlis = '', tipodoc = :t, agente = 0, causa = 'INVENT', bolli = 0, codtra = :c WHERE "_s
            + testataMostrata(e.id),
        v);
    return e;
}

} // namespace

// Reads the number a text begins with and rounds halves to the even side: 2.5 gives 2, 3.5 gives
// 4. A value that is not finite or is beyond 1e15 counts as 0, which keeps the cast to qint64 in
// range.
qint64 valoreIntero(const QString& text)
{
    const double v = roundHalfEven(leadingDecimal(text), 0);
    if (!std::isfinite(v) || std::abs(v) > 1e15) return 0;
    return qint64(v);
}

// ---- The selection -----------------------------------------------------------------------

QList<TipoDocumento> tipiDocumento(Database& db)
{
    QList<TipoDocumento> out;
    Query q = run(db, u"SELECT coddoc, dscdoc, numeratore FROM tipodoc ORDER BY coddoc"_s);
    while (q.next())
        out.append({q.text(u"coddoc"_s).trimmed(), q.text(u"dscdoc"_s), q.text(u"numeratore"_s).trimmed()});
    return out;
}

std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).last({codutente, serie.trimmed(), anno});
}

// Only proposes a number; the counter moves when scriviTestata() stores the head. Two windows can
// therefore be offered the same number, and the one that saves second is told it is in use.
EsitoNuovo nuovoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    EsitoNuovo e;
    const NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{codutente, serie.trimmed(), anno};
    const std::optional<qint32> p = counters.proposal(key);
    if (!p) e.refusal = Refusal{QString(), counters.missingMessage(key), Msg::Ok};
    else e.numero = *p;
    return e;
}

// ---- The list ----------------------------------------------------------------------------

QList<RigaElenco> elenco(Database& db, const Selezione& s)
{
    // Year, codutente and type are required, the four limits are optional: numero_dal 10 with
    // numero_al 0 lists from 10 upwards. Values are bound by name, and each condition adds its own
    // value, so text and map stay matched.
    QString sql = u"SELECT dataor, numero, totimp, totiva, totale, tipodoc, anno, regis FROM invte "
                  "WHERE anno = :a AND codutente = :u AND tipodoc = :t"_s;
    QVariantMap v{{u"a"_s, s.anno}, {u"u"_s, s.codutente}, {u"t"_s, s.tipodoc.trimmed()}};
    // Once either date limit is set, heads with a NULL date drop out, because SQL comparisons with
    // NULL do not hold.
    if (s.data_dal.isValid()) {
        sql += u" AND dataor >= :dd"_s;
        v.insert(u"dd"_s, s.data_dal);
    }
    if (s.data_al.isValid()) {
        sql += u" AND dataor <= :da"_s;
        v.insert(u"da"_s, s.data_al);
    }
    if (s.numero_dal != 0) {
        sql += u" AND numero >= :nd"_s;
        v.insert(u"nd"_s, s.numero_dal);
    }
    if (s.numero_al != 0) {
        sql += u" AND numero <= :na"_s;
        v.insert(u"na"_s, s.numero_al);
    }
    sql += u" ORDER BY numero"_s;
    QList<RigaElenco> out;
    Query q = run(db, sql, v);
    while (q.next()) {
        RigaElenco r;
        r.data = q.date(u"dataor"_s);
        r.numero = qint32(q.integer(u"numero"_s));
        // The amounts stay optional so that a NULL total can be told from a zero one;
        // totaliElenco() counts it as zero.
        r.imponibile = optionalCurrencyFromVariant(q.value(u"totimp"_s));
        r.iva = optionalCurrencyFromVariant(q.value(u"totiva"_s));
        r.totale = optionalCurrencyFromVariant(q.value(u"totale"_s));
        r.tipo = q.text(u"tipodoc"_s);
        r.anno = qint16(q.integer(u"anno"_s));
        r.stato = q.text(u"regis"_s);
        out.append(r);
    }
    return out;
}

// Sums the rows handed in, not the table, so the totals agree with the list shown: totals of 100,
// none and 50 give 150.
TotaliElenco totaliElenco(const QList<RigaElenco>& righe)
{
    TotaliElenco t;
    for (const RigaElenco& r : righe) {
        t.imponibile += r.imponibile.value_or(Currency());
        t.iva += r.iva.value_or(Currency());
        t.totale += r.totale.value_or(Currency());
    }
    return t;
}

// ---- The document ------------------------------------------------------------------------

QString nomeAgente(Database& db, qint32 codage)
{
    // An unknown agent and an agent without a name both give an empty string.
    const QVariant v = scalar(db, u"SELECT dscagente FROM agenti WHERE codage = :c"_s, {{u"c"_s, codage}});
    return v.isValid() ? v.toString() : QString();
}

std::optional<Testata> leggiTestata(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT tipodoc, regis, dataor, codtra, id FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  chiave(codutente, anno, numero));
    if (!q.next()) return std::nullopt;
    Testata t;
    t.tipodoc = q.text(u"tipodoc"_s);
    t.regis = q.text(u"regis"_s);
    t.dataor = q.date(u"dataor"_s);
    t.id = q.integer(u"id"_s);
    // A NULL codtra leaves both the code and the agent's name unset; a stored 0 is a code like the
    // others and is looked up.
    if (!q.isNull(u"codtra"_s)) {
        t.codtra = qint32(q.integer(u"codtra"_s));
        t.dscagente = nomeAgente(db, *t.codtra);
    }
    return t;
}

// Unlike a line save, saving the head alone requires a date. The check comes before the
// transaction, so a refused date takes no lock.
EsitoTestata creot(Database& db, const Documento& doc, const Intestazione& h, QDate oggi)
{
    bool errata = false;
    const std::optional<QDate> data = dataBox(h.dataw, oggi, &errata);
    // The order matters: after a bad text the optional is empty and must not be dereferenced.
    if (errata || !data->isValid()) {
        EsitoTestata e;
        e.refusal = Refusal{u"dataw"_s, kDataErrata, Msg::Information};
        return e;
    }
    Transaction tx(db);
    // Held first, as a line save holds it.
    lockRows(db, u"invte"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, chiave(doc.codutente, doc.anno, doc.numero));
    EsitoTestata e = scriviTestata(db, doc, h, *data);
    if (!e.refusal) tx.commit();
    return e;
}

QList<RigaInventario> righe(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    QList<RigaInventario> out;
    Query q = run(db,
                  u"SELECT bns, articoli, eanrig, descrizione, quantita, colli, prezzo, totrig, iva, unitam, tipmov, "
                  "costof, cosmp, bflag1, bflag2, dsccolore, taglia, id FROM invmo "
                  "WHERE codute = :u AND bannoc = :a AND bnumer = :n ORDER BY bannoc, bnumer, bns"_s,
                  chiave(codutente, anno, numero));
    while (q.next()) {
        RigaInventario r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.articoli = q.text(u"articoli"_s);
        r.eanrig = q.text(u"eanrig"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.quantita = q.number(u"quantita"_s);
        r.colli = q.number(u"colli"_s);
        r.prezzo = q.currency(u"prezzo"_s);
        r.totrig = q.currency(u"totrig"_s);
        r.iva = q.text(u"iva"_s);
        r.unitam = q.text(u"unitam"_s);
        r.tipmov = q.text(u"tipmov"_s);
        r.costof = q.currency(u"costof"_s);
        r.cosmp = q.currency(u"cosmp"_s);
        r.bflag1 = q.text(u"bflag1"_s);
        r.bflag2 = q.text(u"bflag2"_s);
        r.dsccolore = q.text(u"dsccolore"_s);
        r.taglia = q.text(u"taglia"_s);
        r.id = q.integer(u"id"_s);
        out.append(r);
    }
    return out;
}

// The boxes are checked first, in a fixed order and without locks, and the first failure names the
// box to return to. What other workstations can change is checked again once the transaction holds
// the head.
EsitoRiga carica(Database& db, const Documento& doc, const Intestazione& h, const RigaBox& r, QDate oggi)
{
    EsitoRiga e;
    const bool nota = r.tipo_riga == u"NO";
    // An early answer only, taken without a lock; the check that counts is the one repeated under
    // the lock. A confirmed head with another identity does not stop this one here, since
    // scriviTestata() deals with it.
    const std::optional<Testata> t = leggiTestata(db, doc.codutente, doc.anno, doc.numero);
    if (t && t->confermato() && (doc.id == 0 || t->id == doc.id)) {
        e.refusal = Refusal{QString(), kConfermato};
        return e;
    }
    // A note line ("NO") may leave the quantity empty; it is then read as 0.
    if (!nota && r.quanw.trimmed().isEmpty()) {
        e.refusal = Refusal{u"quanw"_s, kQuantitaZero};
        return e;
    }
    bool errata = false;
    const std::optional<QDate> data = dataBox(h.dataw, oggi, &errata);
    if (errata) {
        e.refusal = Refusal{u"dataw"_s, kDataErrata, Msg::Information};
        return e;
    }
    const std::optional<Currency> costo = numero(r.prezzow, NumberKind::Price);
    if (!costo) {
        e.refusal = Refusal{u"prezzow"_s, kDatiNonValidi, Msg::Information};
        return e;
    }
    const std::optional<Currency> quantita = numero(r.quanw, NumberKind::Quantity);
    if (!quantita) {
        e.refusal = Refusal{u"quanw"_s, kDatiNonValidi, Msg::Information};
        return e;
    }
    // The VAT code must exist only when there is a cost for it to apply to.
    if (!costo->isZero() && !ctr_iva(db, r.ivaw)) {
        e.refusal = Refusal{u"ivaw"_s, kIvaInesistente};
        return e;
    }

    Transaction tx(db);
    // Held until the end: a confirmation under way elsewhere is waited for and
    // then seen, so no line lands in a document already posted.
    if (lockRows(db, u"invte"_s, u"codutente = :u AND anno = :a AND numero = :n"_s,
                 chiave(doc.codutente, doc.anno, doc.numero)) > 0) {
        // The window's own head, when it holds one: another's state is none of its.
        const bool confermato =
            scalar(db, u"SELECT 1 FROM invte WHERE "_s + testataMostrata(doc.id) + u" AND regis = 'R'"_s,
                   chiaveMostrata(doc.codutente, doc.anno, doc.numero, doc.id))
                .isValid();
        if (confermato) {
            e.refusal = Refusal{QString(), kConfermato};
            return e;
        }
    }
    // The head goes first because the line needs its final number, which may differ from
    // doc.numero, and because a first line may have to create it.
    const EsitoTestata head = scriviTestata(db, doc, h, *data);
    if (head.refusal) {
        e.refusal = head.refusal;
        return e;
    }
    e.numero = head.numero;
    e.id = head.id;
    const QVariantMap k = chiave(doc.codutente, doc.anno, e.numero);
    if (r.riga_sel != 0) {
        // The line picked, held: one another workstation deleted since, or
        // another under its number, is not written again as a new line; the
        // clerk is told to reopen.
        QVariantMap v = k;
        v.insert(u"b"_s, r.riga_sel);
        QString sql = u"SELECT id FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s;
        if (r.id_riga != 0) {
            sql += u" AND id = :ir"_s;
            v.insert(u"ir"_s, r.id_riga);
        }
        Query picked = readHeld(db, sql, v);
        if (!picked.next()) {
            e.refusal = Refusal{QString(), kModificatoAltrove};
            return e;
        }
        e.num_riga = r.riga_sel;
        e.id_riga = picked.integer(u"id"_s);
    } else {
        // A new line: after the last, the head held, never a number in use.
        e.num_riga = qint32(scalar(db, u"SELECT MAX(bns) FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k)
                                .toLongLong()) + 1;
        e.id_riga = insertIdentified(
            db, u"invmo"_s,
            {{u"codute"_s, doc.codutente}, {u"bannoc"_s, doc.anno}, {u"bnumer"_s, e.numero}, {u"bns"_s, e.num_riga}});
    }

    const Currency totrig = importoRiga(*costo, quantita->units() / Currency::Scale, 0);
    // The bar code is 13 blanks when empty and is cut at 13 characters otherwise; the other texts
    // are cut the same way to the lengths given below.
    const QString ean = r.eanw.isEmpty() ? QString(13, u' ') : r.eanw.left(13);
    QVariantMap v = k;
    v.insert(u"b"_s, e.num_riga);
    v.insert(u"art"_s, r.codarw.left(15));
    v.insert(u"ean"_s, ean);
    v.insert(u"des"_s, r.descrw);
    v.insert(u"q"_s, quantita->toDouble());
    v.insert(u"p"_s, QVariant::fromValue(*costo));
    v.insert(u"tot"_s, QVariant::fromValue(totrig));
    v.insert(u"um"_s, r.umw.left(2));
    v.insert(u"tm"_s, r.tipo_riga);
    QString sql;
    // A note keeps its VAT code as typed, "0" when blank, and takes its cost into costof and cosmp
    // too. Bar code, colour and size are not written for it.
    if (nota) {
        v.insert(u"iva"_s, r.ivaw.trimmed().isEmpty() ? u"0"_s : r.ivaw.left(2));
        sql = u"UPDATE invmo SET articoli = :art, descrizione = :des, quantita = :q, colli = :q, prezzo = :p, "
              "costof = :p, cosmp = :p, totrig = :tot, iva = :iva, unitam = :um, tipmov = :tm, bflag1 = 'V', "
              "numbo = 0 WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s;
    } else {
        // The code is stored as a plain number, so "04" becomes "4". calcolaTotali() compares
        // codes as text and would otherwise put the two spellings in separate slots.
        v.insert(u"iva"_s, QString::number(valoreIntero(r.ivaw)).left(2));
        v.insert(u"f1"_s, r.tipo_vendita_riga.left(1));
        v.insert(u"col"_s, r.colore_art.left(15));
        v.insert(u"tg"_s, r.taglia_art.left(3));
        sql = u"UPDATE invmo SET articoli = :art, eanrig = :ean, descrizione = :des, quantita = :q, colli = :q, "
              "prezzo = :p, totrig = :tot, iva = :iva, unitam = :um, tipmov = :tm, bflag1 = :f1, commesso = 0, "
              "dsccolore = :col, taglia = :tg, numbo = 0 "
              "WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s;
    }
    run(db, sql, v);
    // Done before the commit, so other workstations never see the new line with the old totals on
    // the head.
    caltot(db, doc.codutente, doc.anno, e.numero);
    tx.commit();
    return e;
}

// ---- Totals ------------------------------------------------------------------------------

TotaliInventario calcolaTotali(const QList<VoceTotali>& voci, Currency bolli)
{
    // Works on the lines given, without the database. Codes fill the seven slots in the order they
    // first appear: 4, 22, 4 use two slots, and the third line adds to the first. A code below 50
    // is itself the VAT rate, so 100.00 under "22" bears 22.00; codes from 50 up bear none.
    TotaliInventario t;
    for (const VoceTotali& v : voci) {
        t.quantita += v.quantita;
        // The quantity is already counted here: a line without an amount adds its copies but takes
        // up no slot.
        if (v.totrig.isZero()) continue;
        // Codes are compared at two characters, so "4" is held as "4" and a blank. Two blanks mark
        // a free slot.
        const QString code = v.iva.left(2).leftJustified(2, u' ');
        SlotInventario* slot = nullptr;
        for (SlotInventario& s : t.slot)
            if (s.codice == code) slot = &s;
        if (!slot) {
            for (SlotInventario& s : t.slot)
                if (s.codice == u"  ") {
                    slot = &s;
                    s.codice = code;
                    break;
                }
        }
        if (!slot) continue;   // an eighth code: left out of the summary
        slot->imponibile += v.totrig;
    }
    // Each code's VAT on the sum of its lines, to the cent, as every document's.
    for (SlotInventario& s : t.slot)
        if (s.codice != u"  " && valoreIntero(s.codice) < 50)
            s.imposta = CastellettoIva::impostaAlCentesimo(s.imponibile, valoreIntero(s.codice));
    Currency imp, iva;
    for (const SlotInventario& s : t.slot) {
        imp += s.imponibile;
        iva += s.imposta;
    }
    // The two sums are rounded before they are added, so the total equals the parts stored beside
    // it: 100.00 and 22.00 with 2.00 of bolli give 124.00.
    t.totimp = CastellettoIva::alCentesimo(imp);
    t.totiva = CastellettoIva::alCentesimo(iva);
    t.totale = t.totimp + t.totiva + bolli;
    return t;
}

// Recomputes from all the stored lines instead of adjusting the old totals, so it can be repeated
// after each change. It opens no transaction; callers that change lines run it in theirs.
TotaliInventario caltot(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    QList<VoceTotali> voci;
    const QVariantMap k = chiave(codutente, anno, numero);
    Query q = run(db,
                  u"SELECT iva, quantita, totrig FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n "
                  "ORDER BY bannoc, bnumer, bns"_s,
                  k);
    while (q.next()) voci.append({q.text(u"iva"_s), q.number(u"quantita"_s), q.currency(u"totrig"_s)});
    TotaliInventario t = calcolaTotali(voci);
    QVariantMap v = k;
    v.insert(u"timp"_s, QVariant::fromValue(t.totimp));
    v.insert(u"tiva"_s, QVariant::fromValue(t.totiva));
    v.insert(u"tot"_s, QVariant::fromValue(t.totale));
    QString set = u"totimp = :timp, totiva = :tiva, totale = :tot"_s;
    // Slots 0 to 6 go to the columns numbered 01 to 07. Empty slots are written as well, which
    // clears a code whose last line is gone.
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1).rightJustified(2, u'0');
        set += u", imp%1 = :imp%1, ims%1 = :ims%1, iva%1 = :iva%1"_s.arg(n);
        v.insert(u"imp"_s + n, QVariant::fromValue(t.slot[i].imponibile));
        v.insert(u"ims"_s + n, QVariant::fromValue(t.slot[i].imposta));
        v.insert(u"iva"_s + n, t.slot[i].codice);
    }
    t.testata = run(db, u"UPDATE invte SET "_s + set + u" WHERE codutente = :u AND anno = :a AND numero = :n"_s, v)
                    .rowsAffected() > 0;
    // Without a head the three totals are returned as zero, while the quantity and the slots still
    // describe the lines found.
    if (!t.testata) t.totimp = t.totiva = t.totale = Currency();
    return t;
}

namespace {

// "Aggiorno costi" on the head `id` (0: whatever head the number has), in
// the caller's transaction; nullopt, nothing changed, when the head under
// the number is not that one.
std::optional<int> aggiornaCostiDi(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero,
                                   qint64 id)
{
    // The lines, the stock and the head's totals change together here, so a caller must commit all
    // of it or nothing.
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap k = chiave(codutente, anno, numero);
    // The head, then the lines, as the confirmation takes them: a
    // confirmation under way is waited for, and its lines are then seen
    // posted.
    if (lockRows(db, u"invte"_s, testataMostrata(id), chiaveMostrata(codutente, anno, numero, id)) == 0 && id != 0)
        return std::nullopt;
    Query lines = readHeld(db,
                           u"SELECT bns, articoli, quantita, prezzo, costof, tipmov, bflag1 FROM invmo "
                           "WHERE codute = :u AND bannoc = :a AND bnumer = :n ORDER BY bns"_s,
                           k);
    // Both statements are prepared once and bound again for each line.
    Query title(db, u"SELECT costo FROM articoli WHERE codart IN (:padded, :trimmed)"_s);
    Query update(db, u"UPDATE invmo SET costof = :c, prezzo = :c, totrig = :t, bflag2 = 'A' "
                     "WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s);
    struct Line {
        qint32 bns;
        QString code;
        double q;
        Currency postato;     // what a confirmed line takes back: its finished cost, else its cost
        bool confermata;
    };
    // All lines are read into memory before the first update, so the loop does not walk a result
    // whose rows it is changing.
    QList<Line> all;
    while (lines.next()) {
        const std::optional<Currency> costof = optionalCurrencyFromVariant(lines.value(u"costof"_s));
        all.append({qint32(lines.integer(u"bns"_s)), lines.text(u"articoli"_s), lines.number(u"quantita"_s),
                    costof.value_or(lines.currency(u"prezzo"_s)),
                    lines.text(u"tipmov"_s) == u"AR" && lines.text(u"bflag1"_s) == u"E"});
    }
    AggiornaMagazzino stock(db, clock);
    int changed = 0;
    for (const Line& l : all) {
        // A line without a code, or whose title no longer exists, keeps its cost and is not
        // counted.
        if (l.code.trimmed().isEmpty()) continue;
        title.bind(codice(l.code)).exec();
        if (!title.next()) continue;
        const Currency costo = title.currency(u"costo"_s);
        // Closes the result so the statement can be bound again for the next line.
        title.raw().finish();
        // A confirmed count's copies are in stock at the cost it posted:
        // they take the new one, so taking them back later takes out what
        // the stock holds of them. Copies found missing left at the average
        // cost and come back at it, whatever the line's cost.
        const qint32 copie = qint32(roundHalfEven(l.q, 0));
        // For 3 copies posted at 5.00 and a title now at 6.00, three leave at 5.00 and three enter
        // at 6.00: the number of copies stays, only their cost changes. At an equal cost there is
        // nothing to move.
        if (l.confermata && copie > 0 && costo != l.postato) {
            stock.storno_inventario(l.code, copie, l.postato);
            stock.agg_inventario(l.code, copie, costo, false);
        }
        // The amount uses the rounded copies, the same number that moves in stock, so a quantity
        // of 2.5 is valued as 2.
        const Currency totale = importoRiga(costo, copie, 0);
        update.bind(k).bind(u"c"_s, costo).bind(u"t"_s, totale).bind(u"b"_s, l.bns).exec();
        // Counts the lines rewritten, including those whose cost was already right.
        ++changed;
    }
    caltot(db, codutente, anno, numero);
    return changed;
}

} // namespace

int aggiornaCosti(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero)
{
    Transaction tx(db);
    // With identity 0 the result is never empty, because only a given identity can fail to match;
    // that is why it is dereferenced unchecked.
    const int righe = *aggiornaCostiDi(db, clock, codutente, anno, numero, 0);
    tx.commit();
    return righe;
}

EsitoCosti aggiornaCosti(Database& db, const Clock& clock, const Documento& doc)
{
    EsitoCosti e;
    Transaction tx(db);
    const std::optional<int> righe = aggiornaCostiDi(db, clock, doc.codutente, doc.anno, doc.numero, doc.id);
    // The number no longer belongs to the caller's document. The transaction ends uncommitted and
    // the clerk gets the same message as for a line changed elsewhere.
    if (!righe) {
        e.refusal = Refusal{QString(), kModificatoAltrove};
        return e;
    }
    tx.commit();
    e.righe = *righe;
    return e;
}

// Looks up the title for a typed code. nullopt covers both a code not worth asking for and a title
// that is not there.
std::optional<TitoloInventario> dear(Database& db, const QString& codice_)
{
    // A leading blank must stop here: the trimmed form would turn " ABC" into "ABC" and find a
    // title that was not typed.
    if (codice_.isEmpty() || codice_.startsWith(u' ')) return std::nullopt;
    Query q = run(db, u"SELECT desart, ivart, umart, costo, qgia FROM articoli WHERE codart IN (:padded, :trimmed)"_s,
                  codice(codice_));
    if (!q.next()) return std::nullopt;
    TitoloInventario t;
    t.desart = q.text(u"desart"_s);
    t.ivart = q.text(u"ivart"_s);
    t.umart = q.text(u"umart"_s);
    // A NULL cost or stock quantity stays unset, so the caller can tell it from 0.
    t.costo = optionalCurrencyFromVariant(q.value(u"costo"_s));
    if (!q.isNull(u"qgia"_s)) t.qgia = q.number(u"qgia"_s);
    return t;
}


} // namespace Purchasing::Inventari
