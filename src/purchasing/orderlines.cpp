/*
 * Writes to the lines of a supplier order: one function adds a title as a new line, the other
 * changes the quantities of a line already there. Both follow the same path: checks that need no
 * database, the typed text turned into a number, then a transaction that holds the order's header
 * before the line is numbered or read. A refusal returns before the insert or update is reached.
 * The result carries the message, whether the window closes, and on success the line's number and
 * identity.
 */
#include "purchasing/orderlines.h"

#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/orders_p.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

using namespace detail;

namespace {

// The closing flag is passed at each call because a fresh EsitoLinea has it true, which would shut
// the window on a refusal the clerk can correct in place.
EsitoLinea rifiuta(const QString& message, int style, bool chiudi)
{
    EsitoLinea e;
    e.refusal = refusal(message, style);
    e.chiudi = chiudi;
    return e;
}

// The guards before any reading: a zero typed and confirmed with Enter, and
// an editor with no order yet (its lines would belong to no order).
std::optional<EsitoLinea> guardie(const RifOrdine& rif, const QString& testo, Via via)
{
    if (via == Via::Invio) {
        // A text that is not a number passes this guard and is refused by the caller with
        // kDatiNonValidi, after the order number and year have been checked.
        const std::optional<double> n = copieBox(testo);
        if (n && *n == 0) return rifiuta(kQuantitaZero, Msg::Critical, false);
    }
    if (rif.numero == 0) return rifiuta(kNumeroOrdineZero, Msg::Critical, false);
    if (rif.anno == 0) return rifiuta(kAnnoOrdineZero, Msg::Critical, false);
    return std::nullopt;
}

} // namespace

EsitoLinea inserisciArticolo(Database& db, const Clock& clock, const RifOrdine& rif, const QString& codart,
                             const QString& quantita, Via via)
{
    if (std::optional<EsitoLinea> g = guardie(rif, quantita, via)) return *g;
    const std::optional<double> q = copieBox(quantita);
    if (!q) return rifiuta(kDatiNonValidi, Msg::Information, true);
    Transaction tx(db);
    // A fulfilled order keeps the window open; whatever else tieniPerRighe refuses closes it.
    if (std::optional<Refusal> r = tieniPerRighe(db, rif)) return rifiuta(r->message, r->style, r->message != kOrdineEvaso);
    Query t = run(db, u"SELECT desart, autore, editore, umart, ivart, codafo, tipart, prezzo, costo FROM articoli "
                      u"WHERE codart = :c"_s,
                  {{u"c"_s, codart}});
    if (!t.next()) return rifiuta(kArticoloInesistente, Msg::Critical, true);
    // An empty price or cost in the title stays null in the line instead of turning into a zero
    // amount.
    const auto money = [&](const QString& col) {
        return t.isNull(col) ? QVariant() : QVariant(t.currency(col).units());
    };
    QVariantMap v{
        {u"codutente"_s, rif.codutente}, {u"bannoc"_s, rif.anno}, {u"bnumer"_s, rif.numero},
        {u"articoli"_s, codart.left(15)}, {u"eanrig"_s, codart.left(15)},
        {u"descrizione"_s, t.text(u"desart"_s).left(50)}, {u"autoreo"_s, t.text(u"autore"_s).left(50)},
        {u"editoreo"_s, t.text(u"editore"_s).left(50)}, {u"unitam"_s, t.text(u"umart"_s)},
        {u"iva"_s, t.text(u"ivart"_s)}, {u"codafo"_s, t.value(u"codafo"_s)}, {u"bflag3"_s, t.text(u"tipart"_s)},
        {u"costob"_s, money(u"prezzo"_s)}, {u"sc1ord"_s, 0}, {u"sc2ord"_s, 0}, {u"sc3ord"_s, 0},
        {u"bflag2"_s, QString()}, {u"costof"_s, money(u"costo"_s)}, {u"conai"_s, 0},
        {u"quantita"_s, *q}, {u"quanci"_s, *q}, {u"colli"_s, *q}, {u"collic"_s, *q},
        {u"bdator"_s, clock.today()}, {u"bflag1"_s, QString()}, {u"tipmov"_s, u"AR"_s},
    };
    // For a zero quantity the key is left out of the map, so the insert does not name totrig.
    if (*q != 0) v.insert(u"totrig"_s, importoCosto(t.currency(u"costo"_s), *q));
    // What the line needs from the title is already in the map, so the result set is released
    // before the next statements run in this transaction.
    t.raw().finish();
    EsitoLinea e;
    e.bns = prossimaRiga(db, rif);   // the header is held
    v.insert(u"bns"_s, e.bns);
    e.id = insertIdentified(db, u"ordini"_s, v);
    tx.commit();
    return e;
}

EsitoLinea cambiaQuantita(Database& db, const RifOrdine& rif, qint32 bns, QuantitaRiga quale, const QString& testo,
                          Via via, qint64 idRiga)
{
    if (std::optional<EsitoLinea> g = guardie(rif, testo, via)) return *g;
    const std::optional<double> q = copieBox(testo);
    if (!q) return rifiuta(kDatiNonValidi, Msg::Information, true);
    Transaction tx(db);
    if (std::optional<Refusal> r = tieniPerRighe(db, rif)) return rifiuta(r->message, r->style, r->message != kOrdineEvaso);
    // The condition and its values must be built from the same idRiga, or the placeholders would
    // not match. The pair serves both the read and the update, so the row checked is the row
    // changed.
    QVariantMap key = lineValues(rif, bns, idRiga);
    const QString where = u" WHERE "_s + lineWhere(idRiga);
    // Read afresh, held: a line deleted meanwhile, or another given its
    // number since, is not changed, and the clerk is told so.
    Query l = readHeld(db, u"SELECT costof, id FROM ordini"_s + where, key);
    if (!l.next()) return rifiuta(kModificatoAltrove, Msg::Critical, true);
    const Currency costof = l.isNull(u"costof"_s) ? Currency() : l.currency(u"costof"_s);
    // Taken from the row, so a caller that passed 0 and found the line by number still gets its
    // identity back.
    const qint64 id = l.integer(u"id"_s);
    l.raw().finish();
    key.insert(u"q"_s, *q);
    if (quale == QuantitaRiga::Ordinata) {
        // Unlike the quick entry, totrig is rewritten for a zero quantity too; otherwise the
        // amount of the earlier copies would stay on the line. A line without a cost is counted at
        // a zero cost.
        key.insert(u"t"_s, importoCosto(costof, *q));
        run(db, u"UPDATE ordini SET quantita = :q, quanci = :q, colli = :q, collic = :q, totrig = :t"_s + where, key);
    } else {
        // The extra copies leave totrig as it is.
        run(db, u"UPDATE ordini SET qtredi = :q, qtredic = :q"_s + where, key);
    }
    tx.commit();
    EsitoLinea e;
    e.bns = bns;
    e.id = id;
    return e;
}

} // namespace Purchasing::Ordini
