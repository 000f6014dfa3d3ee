/*
 * Reads price list rows into maps keyed by field name, converts cells to and from text, works out
 * net costs and writes rows back. The table in colonneListino drives the SELECT list, the
 * conversion in leggi and the SET list of the save, so a field added there reaches all three.
 * Typed text goes through valoreCella into the row, calcola completes the row in memory, and
 * salvaRigaListino alone stores it. Money stays in integer ten-thousandths throughout, except
 * inside the cost calculation.
 */
#include "purchasing/supplierpricelist.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/linecost.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

// Membership here decides how a field is read and parsed: these are integer ten-thousandths, those
// of kSconti plain doubles. A money field left out would be read as text.
const QStringList kDenaro{u"cobart"_s, u"conan"_s, u"cofart"_s};
const QStringList kSconti{u"sc1art"_s, u"sc2art"_s, u"sc3art"_s};

QString campiSql()
{
    QStringList names;
    for (const ColonnaListino& c : colonneListino()) names << c.campo;
    return names.join(u", "_s);
}

QList<QVariantMap> leggi(Query& q)
{
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap r;
        for (const ColonnaListino& c : colonneListino()) {
            // Null is kept as an invalid QVariant rather than 0 or blank text, so an untouched
            // empty cell is saved back as null.
            const QVariant v = q.value(c.campo);
            if (v.isNull()) {
                r.insert(c.campo, QVariant());
            } else if (kDenaro.contains(c.campo)) {
                r.insert(c.campo, q.integer(c.campo));
            } else if (kSconti.contains(c.campo)) {
                r.insert(c.campo, q.number(c.campo));
            } else if (c.campo == u"datval") {
                r.insert(c.campo, q.date(c.campo));
            } else {
                r.insert(c.campo, q.text(c.campo));
            }
        }
        out.append(r);
    }
    return out;
}

// Gives both the code as passed and its trimmed form, so "A1 " finds rows stored as "A1 " and as
// "A1".
QVariantMap codici(const QString& cod_listino)
{
    return {{u"c"_s, cod_listino}, {u"t"_s, cod_listino.trimmed()}};
}

// Turns a cell into a number for the calculation: 125000 units become 12.5, while a discount
// passes unchanged and an empty cell counts 0.
double numero(const QVariant& v, bool denaro)
{
    if (!v.isValid() || v.isNull()) return 0;
    return denaro ? Currency::fromUnits(v.toLongLong()).toDouble() : v.toDouble();
}

// Text made only of blanks is empty too, but a number 0 is not: it reads as "0".
bool vuoto(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// The list is built once and lives until the program ends, so callers may hold the reference. In
// each entry the first flag is modificabile and the second visibile; the hidden columns are still
// read and saved with the rest.
const QList<ColonnaListino>& colonneListino()
{
    static const QString kCosto = u"###,##0.0000"_s;
    static const QList<ColonnaListino> c{
        {u"codart"_s, u"Codice"_s, 1900},
        {u"desart"_s, u"Descrizione"_s, 3800, false},
        {u"umart"_s, u"UM"_s, 400, false},
        {u"cobart"_s, u"CostoB"_s, 1000, true, true, kCosto},
        {u"sc1art"_s, u"Sc1"_s, 600},
        {u"sc2art"_s, u"Sc2"_s, 600},
        {u"sc3art"_s, u"Sc3"_s, 600},
        {u"scomag"_s, u"SM"_s, 500},
        {u"conan"_s, u"Conai"_s, 900},
        {u"cofart"_s, u"CostoF"_s, 1000, true, true, kCosto},
        {u"ivart"_s, u"Iva"_s, 500},
        {u"datval"_s, u"Datav"_s, 1200},
        {u"codafo"_s, u"ArtFor"_s, 0, true, false},
        {u"desfor"_s, u"distrib"_s, 0, true, false},
        {u"desgru"_s, u"desgru"_s, 1000, true, false},
        {u"codlis"_s, u"codlis"_s, 400, true, false},
    };
    return c;
}

bool listinoScelto(const QString& cod_listino)
{
    return !cod_listino.trimmed().isEmpty();
}

QList<QVariantMap> righeListino(Database& db, const QString& cod_listino)
{
    const QString sql = u"SELECT "_s + campiSql() + u" FROM listi02"_s;
    Query q = listinoScelto(cod_listino)
                  ? run(db, sql + u" WHERE codlis IN (:c, :t) ORDER BY codart"_s, codici(cod_listino))
                  : run(db, sql + u" ORDER BY codart, codlis"_s);
    return leggi(q);
}

QList<QVariantMap> cercaListino(Database& db, const QString& cod_listino, Ricerca campo, const QString& testo)
{
    // The field comes from this fixed list, never from typed text.
    static const QStringList campi{u"codart"_s, u"desart"_s, u"desfor"_s, u"codafo"_s};
    // The position in the list must follow the order of Ricerca: Fornitore is 2 and picks desfor.
    // An enumerator inserted in the middle would shift the searches after it.
    const QString f = campi.at(int(campo));
    QVariantMap v = codici(cod_listino);
    v.insert(u"x"_s, testo);
    Query q = run(db,
                  u"SELECT "_s + campiSql() + u" FROM listi02 WHERE "_s + f + u" >= :x AND codlis IN (:c, :t) ORDER BY "_s
                      + f + u", codart"_s,
                  v);
    return leggi(q);
}

// Two kinds of nothing are told apart: nullopt means the text is not acceptable, an invalid
// QVariant inside the optional means the cell was emptied.
std::optional<QVariant> valoreCella(const QString& campo, const QString& testo)
{
    const QString t = testo.trimmed();
    const bool denaro = kDenaro.contains(campo), sconto = kSconti.contains(campo);
    // Text fields leave here untrimmed, and a blank one stays a text instead of becoming an
    // invalid value.
    if (!denaro && !sconto && campo != u"datval") return QVariant(testo);
    if (t.isEmpty()) return QVariant();
    if (campo == u"datval") {
        const std::optional<QDate> d = parseItalianDate(t);
        if (!d) return std::nullopt;
        return QVariant(*d);
    }
    const std::optional<Currency> c = readNumber(t, {denaro ? NumberKind::Price : NumberKind::Discount});
    if (!c) return std::nullopt;
    // 12.5 is kept as 125000 for a price and as 12.5 for a discount.
    return denaro ? QVariant(c->units()) : QVariant(c->toDouble());
}

QString testoCella(const QString& campo, const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull()) return QString();
    if (campo == u"cobart" || campo == u"cofart")
        return Currency::fromUnits(valore.toLongLong()).format(u"##0.0000");   // read back as typed
    if (campo == u"conan") return formatNumber(Currency::fromUnits(valore.toLongLong()).toDouble(), u"##0.####");
    if (kSconti.contains(campo)) return formatNumber(valore.toDouble(), u"##0.####");
    if (campo == u"datval") return valore.toDate().toString(u"dd/MM/yyyy"_s);
    return valore.toString();
}

// Base cost 100 with discounts 10, 5 and 0 goes 100, 90, 85.5, 85.5, not the 85 that a summed 15
// percent would give; with no goods discount and a levy of 0.5 the result is 86. The levy is added
// last, so no discount reduces it.
Currency costoNetto(double costob, double sc1, double sc2, double sc3, const QString& scomag, double conai)
{
    double x = costob;
    // Each percentage is rounded to four decimals before use, but the running cost is not: it is
    // rounded once, at the end.
    for (double s : {sc1, sc2, sc3}) x = x - roundHalfEven(s, 4) * x / 100;
    if (const std::optional<ScontoMerce> sm = scontoMerce(scomag)) x = sm->applica(x);
    return Currency::fromDouble(roundHalfEven(conai + x, 4));
}

// Changes the row in memory only. The title is consulted just while the description is empty, so
// later recalculations keep the prices and discounts typed by the user.
void calcola(Database& db, QVariantMap& r, const QString& cod_listino, QDate datval)
{
    if (!vuoto(r.value(u"codart"_s)) && vuoto(r.value(u"desart"_s))) {
        Query q = run(db,
                      u"SELECT desart, umart, cobart, sc1art, sc2art, sc3art, scomag, conai, cofart, ivart FROM articoli "
                      "WHERE codart = :c"_s,
                      {{u"c"_s, r.value(u"codart"_s).toString()}});
        // An unknown code leaves the row as typed, and the net cost is still worked out below.
        if (q.next()) {
            r.insert(u"codlis"_s, cod_listino);
            for (const auto& [from, to] : {std::pair{u"desart"_s, u"desart"_s}, std::pair{u"umart"_s, u"umart"_s},
                                           std::pair{u"scomag"_s, u"scomag"_s}, std::pair{u"ivart"_s, u"ivart"_s}})
                if (!q.text(from).trimmed().isEmpty()) r.insert(to, q.text(from));
            // Each pair is the title's column and then the row's field; the levy is conai in
            // articoli but conan in the list. A zero in the title leaves the row's own value
            // standing.
            for (const auto& [from, to] : {std::pair{u"cobart"_s, u"cobart"_s}, std::pair{u"conai"_s, u"conan"_s},
                                           std::pair{u"cofart"_s, u"cofart"_s}})
                if (q.integer(from) != 0) r.insert(to, q.integer(from));
            for (const QString& s : kSconti)
                if (q.number(s) != 0) r.insert(s, q.number(s));
        }
    }
    const Currency c = costoNetto(numero(r.value(u"cobart"_s), true), numero(r.value(u"sc1art"_s), false),
                                  numero(r.value(u"sc2art"_s), false), numero(r.value(u"sc3art"_s), false),
                                  r.value(u"scomag"_s).toString(), numero(r.value(u"conan"_s), true));
    // Overwrites whatever cofart held, typed or taken from the title, so the stored net cost
    // follows from the other cells.
    r.insert(u"cofart"_s, c.units());
    if (vuoto(r.value(u"datval"_s)) && datval.isValid()) r.insert(u"datval"_s, datval);
}

std::optional<Refusal> salvaRigaListino(Database& db, const QVariantMap& chiave, const QVariantMap& riga)
{
    // Returns the same empty result as a successful save, so the caller cannot tell from it that
    // nothing was stored.
    if (vuoto(riga.value(u"codart"_s))) return std::nullopt;
    QVariantMap v;
    QStringList sets;
    for (const ColonnaListino& c : colonneListino()) {
        // A field absent from the row is bound as an invalid value, so callers must pass the
        // complete row, not just the changed cells.
        v.insert(c.campo, riga.value(c.campo));
        sets << c.campo + u" = :"_s + c.campo;
    }
    Transaction tx(db);
    if (vuoto(chiave.value(u"codart"_s))) {
        // Another workstation has just stored a row of this code and list: its row stands.
        if (!insertUnlessTaken(db, u"listi02"_s, v)) return Refusal{QString(), kModificatoAltrove};
    } else {
        // The key as read gets its own names because SET may change the code itself: a row read as
        // A1 and saved as A2 is found by k_codart A1 and given codart A2.
        v.insert(u"k_codart"_s, chiave.value(u"codart"_s));
        // toString turns an empty list code into blank text, which the COALESCE below matches to
        // rows whose codlis is null.
        v.insert(u"k_codlis"_s, chiave.value(u"codlis"_s).toString());
        // A row deleted at another workstation meanwhile is not stored again.
        // One changed there and still stored takes this save over it.
        const Query q = run(db,
                            u"UPDATE listi02 SET "_s + sets.join(u", "_s)
                                + u" WHERE codart = :k_codart AND COALESCE(codlis, '') = :k_codlis"_s,
                            v);
        if (q.rowsAffected() == 0) return Refusal{QString(), kModificatoAltrove};
    }
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> eliminaTitolo(Database& db, const QString& cod_listino, const QString& cod_articolo)
{
    // The code is not trimmed: one that starts with a blank counts as no selection.
    if (cod_articolo.isEmpty() || cod_articolo.startsWith(u' '))
        return Refusal{QString(), kSelezionaArticolo, Msg::Critical, -1};
    // Needed before the DELETE: a blank code would otherwise be bound as a list code and could
    // remove the title's rows stored under a blank one.
    if (!listinoScelto(cod_listino)) return Refusal{QString(), kListinoNonSelezionato, Msg::Critical, -1};
    QVariantMap v = codici(cod_listino);
    v.insert(u"a"_s, cod_articolo);
    run(db, u"DELETE FROM listi02 WHERE codart = :a AND codlis IN (:c, :t)"_s, v);
    return std::nullopt;
}

} // namespace Purchasing::Ordini
