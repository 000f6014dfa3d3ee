/*
 * Reads, checks and writes the rows of `movimenti` that make up a customer order. The lookup fills
 * the entry row without writing; the save checks the typed texts again by itself, so it does not
 * depend on the lookup having run. Writes that concern a whole order or add to it hold its header
 * first, and a line's state flag `bflag2` decides what may still change: "O" is open, "F" is
 * closed. Amounts come from one shared rule, importoRiga, both when a line is saved and when the
 * order-wide discount rewrites it.
 */
#include "sales/orderlines.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Sales::OrdiniClienti {

namespace {

// The names u, a and n are the placeholders of kDellOrdine, so the two change together. Statements
// that add their own values must use other names.
QVariantMap keyValues(const OrderKey& k)
{
    return {{u"u"_s, k.codutente}, {u"a"_s, k.anno}, {u"n"_s, k.numero}};
}

const QString kDellOrdine = u"codute = :u AND bannoc = :a AND bnumer = :n"_s;

// Line `bns` of the order, and the line of identity `id` when it is known
// (bound into `k`): a line that took the number of the one shown is not it.
QString lineWhere(QVariantMap& k, qint32 bns, qint64 id)
{
    // The map gains only the names the returned condition uses: `idr` is bound when an identity is
    // given and left out otherwise. The condition and the map therefore go to the query as a pair.
    k.insert(u"b"_s, bns);
    if (id == 0) return kDellOrdine + u" AND bns = :b"_s;
    k.insert(u"idr"_s, id);
    return kDellOrdine + u" AND bns = :b AND id = :idr"_s;
}

QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}

// A percentage as a box shows it: "5", "12,5".
QString percentuale(double v)
{
    return boxText(v, NumberKind::Discount);
}

double comeNumero(Currency c)
{
    return c.toDouble();
}

// A box read as a number of its kind, an empty one as 0.
std::optional<Currency> numero(const QString& text, NumberKind kind = NumberKind::Price)
{
    return readNumber(text, {.kind = kind, .emptyIsZero = true});
}

} // namespace

std::optional<Refusal> quantitaNonIntera(qint64 bns, Currency quantita)
{
    // A quantity is whole when rounding to no decimals leaves it equal: 3 passes, 2.5 becomes a
    // different number and is refused with the line's number and "2.5" in its message, the decimal
    // sign being the format's.
    if (quantita == quantita.rounded(0)) return std::nullopt;
    return Refusal{QString(), kQuantitaNonIntera.arg(bns).arg(quantita.format(u"0.####")), Msg::Critical, -1};
}

RigaImporto importoRigaOrdine(const QString& iva, const QString& bflag1, Currency totrig, Currency prezzo,
                              Currency przpro, Currency quantita)
{
    RigaImporto r = RigaImporto::di(iva, bflag1, totrig);
    // Replaces only the gross; the line's amount stays the stored `totrig`. With price 10, second
    // price 8 and quantity 3 the gross is 24.00; with second price 0 it is 30.00.
    r.lordo = ((przpro.isZero() ? prezzo : przpro) * quantita).rounded(2);
    return r;
}

EsitoDear dear(Database& db, qint16 codute, qint32 cliente, double sconto_cliente, const QString& cod_articolo,
               const QString& prezzow, const QString& scow)
{
    EsitoDear out;
    // An empty code ends here as well. This is no refusal: the caller tells it by `nulla`, and the
    // other fields stay empty.
    if (cod_articolo.isEmpty() || cod_articolo.startsWith(u' ')) {
        out.nulla = true;
        return out;
    }
    // An empty price box reads as 0, which below means that a price is to be proposed.
    const std::optional<Currency> typed = numero(prezzow);
    if (!typed) {
        out.refusal = Refusal{u"prezzow"_s, kNumerici, Msg::Information};
        return out;
    }
    // The code is cut to 15 characters here, in the last-price query and in the save, so that all
    // three look for the same title.
    Query t = run(db, u"SELECT desart, prezzo, ivart, umart FROM articoli WHERE codart = :c"_s,
                  {{u"c"_s, cod_articolo.left(15)}});
    if (!t.next()) {
        out.refusal = Refusal{u"colliw"_s, kNonInListino};
        return out;
    }
    // Without a row for this customer and title both stay 0, which the choices below take as no
    // last price and no last discount.
    Currency ultimoPrezzo;
    double ultimoSconto = 0;
    Query u = run(db, u"SELECT prezzo, sconto FROM ultprezzo WHERE codute = :u AND codcli = :c AND articoli = :a"_s,
                  {{u"u"_s, codute}, {u"c"_s, cliente}, {u"a"_s, cod_articolo.left(15)}});
    if (u.next()) {
        ultimoPrezzo = u.currency(u"prezzo"_s);
        ultimoSconto = u.number(u"sconto"_s);
    }
    out.descrw = t.text(u"desart"_s);
    if (typed->isZero()) {
        const Currency prezzo = !ultimoPrezzo.isZero() ? ultimoPrezzo : t.currency(u"prezzo"_s);
        out.prezzow = prezzo.isZero() ? u"0"_s : boxText(prezzo, NumberKind::Price);
    } else {
        // A typed price goes back as the text it was, not reformatted.
        out.prezzow = prezzow;
    }
    out.scow = scow;
    // With the box empty and a last discount of 10, the box gets 10 and the customer's own
    // discount is not looked at. With the box at 0 the last discount is passed over, and a
    // customer discount of 5 gives 5.
    if (ultimoSconto != 0 && scow.trimmed().isEmpty()) out.scow = percentuale(ultimoSconto);
    // Reads the box after the step above, so a last discount just put in counts as filled. A text
    // that is no number is left as typed here; the save refuses it.
    const std::optional<Currency> sconto = numero(out.scow, NumberKind::Discount);
    if (sconto && sconto->isZero() && sconto_cliente != 0) out.scow = percentuale(sconto_cliente);
    out.Ivaw = t.text(u"ivart"_s);
    out.umw = t.text(u"umart"_s);
    return out;
}

// Checks run from the cheapest to those that query the database, and the first that fails ends the
// save. They finish before the transaction opens; only what another workstation may have changed
// is checked inside it.
EsitoCarica carica(Database& db, const Clock& clock, const OrderKey& key, const RigaDigitata& r)
{
    EsitoCarica out;
    const auto refuse = [&](const QString& box, const QString& message, int style = Msg::Critical) {
        out.refusal = Refusal{box, message, style};
        return out;
    };
    // Makes an empty customer box read "0", so it passes the whole-number test and is refused as a
    // missing customer, not as a bad number.
    const auto zero = [](const QString& s) { return s.trimmed().isEmpty() ? u"0"_s : s; };
    // The numbers, in the order the boxes are typed.
    std::optional<Currency> colli, quantita, prezzo, sconto, sconto2;
    const std::tuple<std::optional<Currency>*, QString, QString, NumberKind> boxes[] = {
        {&colli, u"colliw"_s, r.colliw, NumberKind::Quantity}, {&quantita, u"quanw"_s, r.quanw, NumberKind::Quantity},
        {&prezzo, u"prezzow"_s, r.prezzow, NumberKind::Price}, {&sconto, u"scow"_s, r.scow, NumberKind::Discount}};
    // Copies are whole in both quantities; the column keeps the quantity to
    // deliver with four decimals, as an amount.
    for (const auto& [value, box, text, kind] : boxes) {
        *value = numero(text, kind);
        if (!*value) return refuse(box, kNumerici, Msg::Information);
    }
    if (key.numero == 0) return refuse(QString(), kNumeroOrdineZero, Msg::Information);
    if (key.anno == 0) return refuse(QString(), kAnnoOrdineZero, Msg::Information);
    if (r.stato_cliente == u"S") return refuse(QString(), kSospeso);
    // A description whose first five characters are blank is refused even when text follows them.
    if (r.descrw.isEmpty() || r.descrw.left(5).trimmed().isEmpty()) return refuse(QString(), kArticoloInesistente);
    if (r.Statow != u"S" && r.Statow != u"O" && r.Statow != u"V") return refuse(QString(), kStato);
    const QString codcli = zero(r.codcliw).trimmed();
    if (!isWholeNumber(codcli)) return refuse(u"codcliw"_s, kNumerici, Msg::Information);
    if (codcli.toLongLong() == 0) return refuse(u"codcliw"_s, kClienteMancante);
    if (!r.dataw.trimmed().isEmpty() && !typedDate(r.dataw, clock.today()))
        return refuse(u"dataw"_s, kDataErrata, Msg::Information);
    const QString iva = r.nota ? r.Ivaw.left(2) : r.Ivaw.trimmed().left(2);
    // The VAT code must exist only on a line with a price; at price 0 it is stored without being
    // looked up.
    if (!prezzo->isZero()
        && !scalar(db, u"SELECT 1 FROM aliquote WHERE codali = :c"_s, {{u"c"_s, iva}}).isValid())
        return refuse(u"Ivaw"_s, kIvaMancante);
    sconto2 = numero(r.sco2w, NumberKind::Discount);
    if (!sconto2) return refuse(u"sco2w"_s, kNumerici, Msg::Information);

    const QString codice = r.codarw.trimmed().isEmpty() ? QString() : r.codarw.left(15);
    // The title's production fields, copied onto its line.
    const QStringList produzione{u"formato"_s, u"cartaco"_s, u"cartate"_s, u"fcol"_s, u"fdvd"_s};
    QVariantMap titolo;
    bool trovato = false;
    if (!codice.isEmpty()) {
        Query q = run(db, u"SELECT cosmp, formato, cartaco, cartate, fcol, fdvd FROM articoli WHERE codart = :c"_s,
                      {{u"c"_s, codice}});
        trovato = q.next();
        if (trovato) {
            titolo.insert(u"cosmp"_s, money(q.currency(u"cosmp"_s)));
            for (const QString& f : produzione) titolo.insert(f, q.text(f));
        }
    }
    // In note mode a code is refused only when it is in the catalogue. An unknown one passes, but
    // the note is stored with an empty code.
    if (r.nota && trovato) return refuse(u"codarw"_s, kNotaConCodice, Msg::Information);
    if (!r.nota && !trovato) return refuse(u"codarw"_s, kNonInListino);

    const double d1 = comeNumero(*sconto);
    // units() counts in parts of 1/Scale, so the division gives back copies: 3 copies are 3 x
    // Scale units. At price 10.00 and discount 10 the amount is 27.00. The second discount is
    // stored below but has no part in it.
    out.totrig = importoRiga(*prezzo, quantita->units() / Currency::Scale, d1);
    // The keys are column names and serve both the UPDATE and the INSERT. On a changed line, a
    // column absent from the map keeps what it held.
    QVariantMap v{{u"descrizione"_s, r.descrw.left(50)},
                  {u"colli"_s, colli->units() / Currency::Scale},
                  {u"quantita"_s, money(*quantita)},
                  {u"prezzo"_s, money(*prezzo)},
                  {u"sconto"_s, d1},
                  {u"sconto2"_s, comeNumero(*sconto2)},
                  {u"totrig"_s, money(out.totrig)},
                  {u"iva"_s, iva},
                  {u"bflag1"_s, r.Statow},
                  {u"bflag2"_s, u"O"_s},
                  {u"tipmov"_s, r.nota ? u"NO"_s : u"AR"_s}};
    if (r.nota) {
        v.insert(u"articoli"_s, QString());
        v.insert(u"unitam"_s, r.umw.left(2));
        // A note has no catalogue cost, so its own price stands as both costs.
        v.insert(u"costof"_s, money(*prezzo));
        v.insert(u"cosmp"_s, money(*prezzo));
    } else {
        v.insert(u"articoli"_s, codice);
        v.insert(u"eanrig"_s, r.eanw.left(13));
        v.insert(u"unitam"_s, r.umw.left(2));
        // A second price of 0 makes the totals take the line's gross from `prezzo`
        // (importoRigaOrdine).
        v.insert(u"przpro"_s, money(Currency()));
        v.insert(titolo);
        v.insert(u"commesso"_s, 0);
        v.insert(u"dsccolore"_s, QString());
        v.insert(u"taglia"_s, QString());
    }

    Transaction tx(db);
    // The header first, as the order's deletion and its delivery take it: an
    // order deleted meanwhile takes no line, and a window on it writes none
    // into the order that took its number since.
    if (!tieniOrdine(db, key)) return refuse(QString(), kModificatoAltrove);
    QVariantMap k = keyValues(key);
    if (r.riga_sel != 0) {
        // Changed only while still open, as stored when it is written: a line
        // another workstation delivered meanwhile stays delivered, one it
        // deleted is not written again, nor the line that took its number.
        const QString laRiga = lineWhere(k, r.riga_sel, r.id_riga);
        // Each column is bound under its own name. The key's short names (u, a, n, b, idr) match
        // none of these columns, so the two maps can be joined without one value replacing
        // another.
        QStringList sets;
        for (auto it = v.cbegin(); it != v.cend(); ++it) sets.append(it.key() + u" = :"_s + it.key());
        QVariantMap all = v;
        all.insert(k);
        // The state is tested in the UPDATE itself, so no delivery can slip in between a check and
        // the write. COALESCE lets a line with a NULL flag count as not closed; a bare comparison
        // would pass it over.
        if (!claim(db, u"UPDATE movimenti SET "_s + sets.join(u", "_s) + u" WHERE "_s + laRiga + u" AND COALESCE(bflag2, '') <> 'F'"_s,
                   all)) {
            // Tells why nothing was updated: the same line searched without the state test. If it
            // is there, its state stopped the change; if not, the line is gone or its number
            // belongs to another.
            const QVariant pos = scalar(db, u"SELECT bflag2 FROM movimenti WHERE "_s + laRiga, k);
            if (pos.isValid()) return refuse(QString(), kRigaChiusa, Msg::Information);
            return refuse(QString(), kModificatoAltrove);
        }
        out.num_riga = r.riga_sel;
        out.id = r.id_riga != 0 ? r.id_riga : scalar(db, u"SELECT id FROM movimenti WHERE "_s + laRiga, k).toLongLong();
    }
    // Still 0 only when no line was selected, since a changed line has set its number above and a
    // failed change has returned.
    if (out.num_riga == 0) {
        lockNumbering(db, u"movimenti", key.numero);
        out.num_riga = insertNumbered(db, u"SELECT MAX(bns) FROM movimenti WHERE "_s + kDellOrdine,
                                      keyValues(key), [&](qint32 bns) {
                                          // Filled into a copy, so `v` itself stays free of the
                                          // number being tried.
                                          QVariantMap row = v;
                                          row.insert(u"codute"_s, key.codutente);
                                          row.insert(u"bannoc"_s, key.anno);
                                          row.insert(u"bnumer"_s, key.numero);
                                          row.insert(u"bns"_s, bns);
                                          out.id = insertIdentified(db, u"movimenti"_s, row);
                                      });
        out.inserita = true;
    }
    tx.commit();
    return out;
}

// Returns false both when the line is gone and when it is closed, so the caller cannot tell the
// two apart from the result. The lines that remain keep their numbers; a gap is left.
bool eliminaRiga(Database& db, const OrderKey& key, qint32 bns, qint64 id)
{
    QVariantMap k = keyValues(key);
    const QString laRiga = lineWhere(k, bns, id);
    Transaction tx(db);
    Query q = run(db, u"DELETE FROM movimenti WHERE "_s + laRiga + u" AND COALESCE(bflag2, '') <> 'F'"_s, k);
    const bool tolta = q.rowsAffected() > 0;
    tx.commit();
    return tolta;
}

// The order is a contract with the `fields` list in righeGriglia and with ColonnaGriglia: 34
// names, `tipmov` at 25 and `id` at 33. A column added in the middle shifts the indexes after it,
// so all three change together.
const QStringList& colonneGriglia()
{
    static const QStringList names{
        u"Ns"_s,      u"Codice"_s,  u"CodiceEan"_s, u"Descrizione"_s, u"UM"_s,      u"Formato"_s, u"Ordine"_s,
        u"Evasa"_s,   u"Prezzo"_s,  u"Sco1"_s,      u"Sco2"_s,        u"Totale"_s,  u"Iva"_s,     u"St"_s,
        u"Pos"_s,     u"anno"_s,    u"numero"_s,    u"codute"_s,      u"przpro"_s,  u"costof"_s,  u"cosmp"_s,
        u"scopro"_s,  u"commesso"_s, u"colore"_s,   u"Taglia"_s,      u"tipmov"_s,  u"bdator"_s,  u"desgru"_s,
        u"desfor"_s,  u"cartaco"_s, u"cartate"_s,   u"fcol"_s,        u"fdvd"_s,    u"id"_s};
    return names;
}

QList<QStringList> righeGriglia(Database& db, const OrderKey& key, qint32 prima)
{
    QVariantMap k = keyValues(key);
    k.insert(u"p"_s, prima);
    Query q = run(db, u"SELECT bns, articoli, eanrig, descrizione, unitam, formato, colli, quantita, prezzo, sconto, "
                      "sconto2, totrig, iva, bflag1, bflag2, bannoc, bnumer, codute, przpro, costof, cosmp, scopro, "
                      "commesso, dsccolore, taglia, tipmov, bdator, desgru, desfor, cartaco, cartate, fcol, fdvd, id "
                      "FROM movimenti WHERE "_s
                          + kDellOrdine + u" AND bns >= :p ORDER BY bannoc, bnumer, bns"_s,
                  k);
    // These lists choose how a field becomes text. A field in neither, and not handled by name
    // below, is shown as the database text.
    const QStringList money{u"quantita"_s, u"prezzo"_s, u"totrig"_s, u"przpro"_s, u"costof"_s, u"cosmp"_s};
    const QStringList reals{u"sconto"_s, u"sconto2"_s, u"scopro"_s};
    const QStringList fields{u"bns"_s,     u"articoli"_s, u"eanrig"_s,   u"descrizione"_s, u"unitam"_s,  u"formato"_s,
                             u"colli"_s,   u"quantita"_s, u"prezzo"_s,   u"sconto"_s,      u"sconto2"_s, u"totrig"_s,
                             u"iva"_s,     u"bflag1"_s,   u"bflag2"_s,   u"bannoc"_s,      u"bnumer"_s,  u"codute"_s,
                             u"przpro"_s,  u"costof"_s,   u"cosmp"_s,    u"scopro"_s,      u"commesso"_s, u"dsccolore"_s,
                             u"taglia"_s,  u"tipmov"_s,   u"bdator"_s,   u"desgru"_s,      u"desfor"_s,  u"cartaco"_s,
                             u"cartate"_s, u"fcol"_s,     u"fdvd"_s,     u"id"_s};
    QList<QStringList> out;
    while (q.next()) {
        QStringList row;
        row.reserve(fields.size());
        for (const QString& f : fields) {
            // Must come before the test on `money`, which contains this field too and would show
            // the stored four decimals. An old amount of 12.3456 is shown as the 12.35 it counts
            // for.
            if (f == u"totrig")
                row.append(boxText(CastellettoIva::alCentesimo(q.currency(f)), NumberKind::Amount));   // as it counts
            else if (money.contains(f))
                row.append(q.currency(f).format(f == u"quantita" ? u"0.####" : u"0.00##"));
            else if (reals.contains(f))
                row.append(percentuale(q.number(f)));
            else if (f == u"bdator")
                row.append(q.date(f).isValid() ? q.date(f).toString(u"dd/MM/yyyy"_s) : QString());
            else
                row.append(q.text(f));
        }
        out.append(row);
    }
    return out;
}

// Gathers the open lines and leaves the VAT arithmetic to figureDocumento, fed with the same kind
// of records a document would use.
Totali caltot(Database& db, const OrderKey& key)
{
    Totali t;
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    QList<RigaImporto> importi;
    Query q = run(db, u"SELECT bflag2, totrig, quantita, przpro, prezzo, colli, iva, bflag1 FROM movimenti WHERE "_s
                          + kDellOrdine + u" ORDER BY bannoc, bnumer, bns"_s,
                  keyValues(key));
    while (q.next()) {
        // Set before closed lines are skipped: an order with every line delivered has lines but
        // zero totals, which differs from an empty order.
        t.righe = true;
        if (q.text(u"bflag2"_s) != u"O") continue;
        const Currency quantita = q.currency(u"quantita"_s);
        // Both quantity sums take open lines of every kind, free copies and goods discounts
        // included; the kind matters only to the amounts.
        t.quanti += quantita;
        t.totcol += q.integer(u"colli"_s);
        importi.append(importoRigaOrdine(q.text(u"iva"_s), q.text(u"bflag1"_s), q.currency(u"totrig"_s),
                                         q.currency(u"prezzo"_s), q.currency(u"przpro"_s), quantita));
    }
    // The figures a note or an invoice of these lines carries.
    const FigureDocumento f = figureDocumento(aliquote, importi);
    t.errore = f.errore;
    t.totimp = f.lordo;
    t.totsc = f.sconti;
    t.impnew = f.imponibile;
    t.totiva = f.imposta;
    t.totale = f.totale;
    t.iva = f.vendite;
    t.omaggi = f.omaggi;
    return t;
}

// Sets the first discount only; `sconto2` stays as stored. An empty box reads as 0 and so takes
// the discount off all open lines.
std::optional<Refusal> scontoOrdine(Database& db, const OrderKey& key, const QString& perscow)
{
    const std::optional<Currency> d = numero(perscow, NumberKind::Discount);
    if (!d) return Refusal{u"perscow"_s, kNumerici, Msg::Information};
    const double sconto = comeNumero(*d);
    Transaction tx(db);
    // The header held first: an order deleted meanwhile lends its number to
    // no other order's lines.
    if (!tieniOrdine(db, key)) return Refusal{QString(), kModificatoAltrove};
    // Read whole before rewriting: one connection runs one statement at a time.
    struct Open {
        qint64 bns;
        Currency prezzo, quantita;
    };
    QList<Open> open;
    // Held: a line delivered meanwhile at another workstation keeps the terms it was delivered with.
    Query lines = readHeld(db, u"SELECT bns, prezzo, quantita FROM movimenti WHERE "_s + kDellOrdine + u" AND bflag2 = 'O'"_s,
                           keyValues(key));
    while (lines.next())
        open.append({lines.integer(u"bns"_s), lines.currency(u"prezzo"_s), lines.currency(u"quantita"_s)});
    lines.raw().finish();
    // All lines are checked before the first is rewritten, so one line of 2.5 copies refuses the
    // discount for the whole order. It also keeps the whole-copy division below from dropping a
    // fraction.
    for (const Open& l : std::as_const(open))
        if (std::optional<Refusal> r = quantitaNonIntera(l.bns, l.quantita)) return r;
    // Each line's amount by the line's own rule, as its entry saves it.
    Query update(db, u"UPDATE movimenti SET sconto = :s, totrig = :t WHERE "_s + kDellOrdine + u" AND bns = :b"_s);
    // One prepared statement is bound again for each line. A line of 3 copies at 10.00 with
    // discount 20 gets an amount of 24.00.
    for (const Open& l : std::as_const(open)) {
        QVariantMap v = keyValues(key);
        v.insert(u"b"_s, l.bns);
        v.insert(u"s"_s, sconto);
        v.insert(u"t"_s, money(importoRiga(l.prezzo, l.quantita.units() / Currency::Scale, sconto)));
        update.bind(v).exec();
    }
    tx.commit();
    return std::nullopt;
}

int righeDaEvadere(Database& db, const OrderKey& key)
{
    // A negative quantity counts as something to deliver, as only 0 is left out. With no such line
    // COUNT gives 0, not an empty result.
    return scalar(db, u"SELECT COUNT(*) FROM movimenti WHERE "_s + kDellOrdine + u" AND bflag2 = 'O' AND quantita <> 0"_s,
                  keyValues(key))
        .toInt();
}

} // namespace Sales::OrdiniClienti
