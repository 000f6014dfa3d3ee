#include "purchasing/loadline.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/linecost.h"
#include "purchasing/loaddoc.h"
#include "purchasing/orderreceipts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Carichi {

namespace {

// The costs' boxes keep three decimals and part no thousands: a point typed is
// the decimal sign, so the box reads back what it shows.
const QString kShown = u"##0.000"_s;

double money(double v)
{
    return roundHalfEven(v, 4);
}

QVariantMap codeValues(const QString& code)
{
    const auto c = TitleCode::of(code);
    return {{u"padded"_s, c.padded()}, {u"trimmed"_s, c.trimmed}};
}

// A box's amount, an empty box (or one that holds none) reading 0.
Currency orZero(const QString& text)
{
    return typedAmount(text).value_or(Currency());
}

QString orZeroText(const QString& text)
{
    return text.trimmed().isEmpty() ? u"0"_s : text;
}

QVariantMap lineKey(const Carico& c, qint32 bns)
{
    return {{u"codutente"_s, c.codutente}, {u"bannoc"_s, c.anno}, {u"bnumer"_s, c.numero}, {u"bns"_s, bns}};
}

const QString kWhereLine =
    u" WHERE codutente = :codutente AND bannoc = :bannoc AND bnumer = :bnumer AND bns = :bns"_s;

// The load's header as the window shows it, over loadValues: by its
// identity too once the window holds one.
QString loadCondition(const Carico& c)
{
    return c.id != 0 ? u"codutente = :codutente AND anno = :bannoc AND numero = :bnumer AND id = :idcarico"_s
                     : u"codutente = :codutente AND anno = :bannoc AND numero = :bnumer"_s;
}

QVariantMap loadValues(const Carico& c)
{
    QVariantMap v = lineKey(c, 0);
    v.remove(u"bns"_s);
    if (c.id != 0) v.insert(u"idcarico"_s, c.id);
    return v;
}

// `creot`: the load's number from its counter and its header, with the
// header's identity. No number when the load has no distributor or its
// series has no counter this year. A number whose header is stored already
// (a counter behind its loads) is another load's: it is passed over for the
// next, and the new load's line never lands in it.
std::optional<std::pair<qint32, qint64>> creot(Database& db, const Carico& c, QDate oggi)
{
    if (c.cod_distributore == 0) return std::nullopt;
    NumberCounters counters = NumberCounters::documents(db);
    for (;;) {
        const std::optional<qint32> numero = counters.take(CounterKey{c.codutente, c.serie_num_doc, c.anno});
        if (!numero || *numero == 0) return std::nullopt;
        if (const std::optional<qint64> id = insertIdentifiedUnlessTaken(
                db, u"testaof"_s,
                {{u"codutente"_s, c.codutente},
                 {u"anno"_s, c.anno},
                 {u"numero"_s, *numero},
                 {u"dataor"_s, oggi},
                 {u"dscfornitore"_s, c.des_distributore.left(45)},
                 {u"codfor"_s, c.cod_distributore},
                 {u"rifor"_s, c.rif_carico_nuovo.left(30)},
                 {u"dataco"_s, c.data_carico_nuovo.isValid() ? QVariant(c.data_carico_nuovo) : QVariant()},
                 {u"tipodoc"_s, fixedText(c.cod_tipo_doc, 13)}}))
            return std::pair{*numero, *id};
    }
}

// The load's key and a title's code forms, as the two counts below bind them.
QVariantMap valoriTitoloCarico(const Carico& carico, const QString& code)
{
    QVariantMap v = codeValues(code);
    v.insert(u"codute"_s, carico.codutente);
    v.insert(u"anno"_s, carico.anno);
    v.insert(u"numero"_s, carico.numero);
    return v;
}

// The identity of the load's header: the one the editor shows, else as
// stored under its number (0: none). What a reservation given its copies
// names (`prenotazioni.idcarico`).
qint64 identitaCarico(Database& db, const Carico& carico)
{
    if (carico.id != 0) return carico.id;
    return scalar(db, u"SELECT id FROM testaof WHERE codutente = :codute AND anno = :anno AND numero = :numero"_s,
                  {{u"codute"_s, carico.codutente}, {u"anno"_s, carico.anno}, {u"numero"_s, carico.numero}})
        .toLongLong();
}

// The same values with the load's identity, for the counts of its
// reservations (`kDelCarico`).
QVariantMap valoriPrenotazioniCarico(Database& db, const Carico& carico, const QString& code)
{
    QVariantMap v = valoriTitoloCarico(carico, code);
    v.insert(u"idcarico"_s, identitaCarico(db, carico));
    return v;
}

// A reservation given copies by the load: its year and number in `annor`
// and `numor`, and the load's identity in `idcarico`; one given them before
// reservations named the load's identity (Null) by the year and number
// alone. A reservation of an earlier load that gave the number back names
// another identity.
const QString kDelCarico = u"p.codute = :codute AND p.numor = :numero AND p.annor = :anno "
                           "AND (p.idcarico = :idcarico OR p.idcarico IS NULL)"_s;

// A counter-sale line of the reservation: one naming its identity, or its
// year and number alone when written before lines named it. A line of an
// earlier reservation of that number, deleted since, names another identity.
QString righeDellaPrenotazione(const QString& table)
{
    return u"SELECT 1 FROM "_s + table
           + u" m WHERE m.codute = p.codute AND m.annabb = p.bannoc AND m.numabb = p.bnumer "
             "AND (m.idpren = p.id OR m.idpren IS NULL) AND SUBSTR(m.articoli, 1, 7) <> 'ABBUONO'"_s;
}

// The copies of the title the load brings, over all its lines.
double copieArrivate(Database& db, const QVariantMap& v)
{
    return scalar(db,
                  u"SELECT SUM(quanci) FROM ordinif WHERE codutente = :codute AND bannoc = :anno "
                  "AND bnumer = :numero AND articoli IN (:padded, :trimmed)"_s,
                  v)
        .toDouble();
}

// Holds the load's header and its lines of the title until the caller's
// transaction ends. False, nothing held, when the load the window shows
// (`carico.id`) is not stored: another load under its number has none of
// its lines.
bool tieniRigheDelTitolo(Database& db, const Carico& carico, const QString& code)
{
    if (carico.id != 0 && lockRows(db, u"testaof"_s, loadCondition(carico), loadValues(carico)) == 0) return false;
    lockRows(db, u"ordinif"_s,
             u"codutente = :codute AND bannoc = :anno AND bnumer = :numero AND articoli IN (:padded, :trimmed)"_s,
             valoriTitoloCarico(carico, code));
    return true;
}

// The reservations of the title arrived from the load ("A") and sold at the
// counter while so: a sale line of theirs that found them "A" (its
// `statopren`). One Toglie or a deletion put back to ordered and sold later
// holds none of the load's copies, though it keeps the load's number; nor
// does one that took the number of a reservation deleted since, whose sale
// line names the deleted one.
const QString kVenduteDalCarico = u"FROM prenotazioni p WHERE "_s + kDelCarico + u" AND p.bflag1 = 'V' AND (EXISTS ("_s
                                  + righeDellaPrenotazione(u"venmot"_s) + u" AND m.statopren = 'A') OR EXISTS ("_s
                                  + righeDellaPrenotazione(u"venmo"_s) + u" AND m.statopren = 'A'))"_s;

struct Vendute {
    qint64 colli = 0;
    QStringList prenotazioni;   // "numero/anno", in the order they were made
};

Vendute vendute(Database& db, const QVariantMap& v)
{
    Vendute out;
    for (Query q = run(db, u"SELECT p.bannoc, p.bnumer, p.colli "_s + kVenduteDalCarico
                               + u" AND p.articoli IN (:padded, :trimmed) ORDER BY p.bannoc, p.bnumer"_s,
                       v);
         q.next();) {
        out.colli += q.integer(u"colli"_s);
        out.prenotazioni.append(u"%1/%2"_s.arg(q.integer(u"bnumer"_s)).arg(q.integer(u"bannoc"_s)));
    }
    return out;
}

qint64 colliArrivati(Database& db, const QVariantMap& v)
{
    return scalar(db,
                  u"SELECT SUM(p.colli) FROM prenotazioni p WHERE "_s + kDelCarico
                      + u" AND p.bflag1 = 'A' AND p.articoli IN (:padded, :trimmed)"_s,
                  v)
        .toLongLong();
}

// The load may not bring fewer copies of the title than it gave to
// reservations since sold at the counter: they left the shop with them.
std::optional<Refusal> controllaVendute(Database& db, const QVariantMap& v, const QString& code, qint64 arrivate,
                                        Vendute* dati = nullptr)
{
    Vendute s = vendute(db, v);
    if (dati) *dati = s;
    if (s.colli <= arrivate) return std::nullopt;
    return Refusal{QString(),
                   kCopieVendute.arg(code.trimmed()).arg(s.colli).arg(s.prenotazioni.join(u", "_s)),
                   Msg::Critical, -1};
}

// After a line of the title has left the load, or brings fewer copies: the
// copies the load still brings of it, less those sold from it, serve its
// reservations in the order they were made, each as long as the copies left
// cover it whole; those no longer covered go back to ordered with their
// copies as reserved. Refused when fewer are left than were sold from it.
std::optional<Refusal> rendiPrenotazioni(Database& db, const Carico& carico, const QString& code)
{
    const QVariantMap v = valoriPrenotazioniCarico(db, carico, code);
    const qint64 arrivate = std::llround(copieArrivate(db, valoriTitoloCarico(carico, code)));
    Vendute sold;
    if (std::optional<Refusal> r = controllaVendute(db, v, code, arrivate, &sold)) return r;
    qint64 rimaste = arrivate - sold.colli;
    QList<QVariantMap> rese;
    {
        Query q = run(db,
                      u"SELECT p.bannoc, p.bnumer, p.bns, p.colli FROM prenotazioni p WHERE "_s + kDelCarico
                          + u" AND p.bflag1 = 'A' AND p.articoli IN (:padded, :trimmed) ORDER BY p.bannoc, p.bnumer, p.bns"_s,
                      v);
        while (q.next()) {
            const qint64 colli = q.integer(u"colli"_s);
            if (colli <= rimaste) {
                rimaste -= colli;
                continue;
            }
            rese.append({{u"codute"_s, carico.codutente},
                         {u"bannoc"_s, q.integer(u"bannoc"_s)},
                         {u"bnumer"_s, q.integer(u"bnumer"_s)},
                         {u"bns"_s, q.integer(u"bns"_s)}});
        }
    }
    // Given back: they hold none of the load's copies, and name no load.
    for (const QVariantMap& key : rese)
        run(db,
            u"UPDATE prenotazioni SET colli = quantita, bflag1 = 'O', idcarico = NULL WHERE codute = :codute "
            "AND bannoc = :bannoc AND bnumer = :bnumer AND bns = :bns"_s,
            key);
    return std::nullopt;
}

} // namespace

// ---- The finished cost ----------------------------------------------------------

EsitoCosto calcos(const BoxCosto& box)
{
    EsitoCosto out;
    out.costobw = box.costobw;
    const struct {
        const QString* text;
        const char* column;
        const QString* message;
    } boxes[] = {{&box.costobw, "costobw", &kCostoBase},
                 {&box.sco1w, "sco1w", &kSconto1},
                 {&box.sco2w, "sco2w", &kSconto2},
                 {&box.sco3w, "sco3w", &kSconto3}};
    double v[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The discounts run from 0 to 100, an empty box reading none.
        const std::optional<Currency> n = i == 0 ? readNumber(*boxes[i].text, {NumberKind::Price}) : typedDiscount(*boxes[i].text, true);
        if (!n) {
            out.refusal = Refusal{QString::fromLatin1(boxes[i].column), *boxes[i].message, Msg::Information, -1};
            out.costofw = Currency().format(kShown);
            return out;
        }
        v[i] = n->toDouble();
    }
    const double P = v[0], s1 = v[1], s2 = v[2], s3 = v[3];
    double F = leadingDecimal(QString(box.fisw).replace(u',', u'.'));
    // The net cover price of a rate of 50 or more is nothing: no such code is a de-taxation.
    if (F >= 50 || F < 0) F = 0;
    out.costobw = Currency::fromDouble(P).format(kShown);
    double c = money(P);
    if (F == 0) {
        for (double s : {s1, s2, s3}) c = c - money(c * s / 100);
    } else {
        const double N = roundHalfEven(P / (1 + F / 100), 3);
        double d = N * s1 / 100;
        c = money(P - d);
        if (s2 > 0) c = money(roundHalfEven(c / (1 + F / 100), 3));
        d = d + c * s2 / 100;
        c = c - money(c * s2 / 100);
        d = d + c * s3 / 100;
        c = money(P - d);
    }
    const QString first = box.smw.left(5);
    const qsizetype plus = first.indexOf(u'+');
    if (plus >= 0) {
        const double n = roundHalfEven(leadingDecimal(QStringView(first).left(plus)), 0);
        const double m = roundHalfEven(leadingDecimal(QStringView(first).mid(plus + 1)), 0);
        if (n != 0 && n + m <= 0) {
            out.refusal = Refusal{u"smw"_s, Purchasing::Ordini::kScontoMerce, Msg::Information, -1};
        } else if (n != 0) {
            c = money(roundHalfEven(money(n * c) / (n + m), 5));
        }
    }
    out.costo = Currency::fromDouble(c);
    out.costofw = out.costo.format(kShown);
    return out;
}

// ---- The title ------------------------------------------------------------------

std::optional<TitoloCarico> artico(Database& db, const Carico& carico, const QString& code)
{
    if (code.size() > 15 || code.trimmed().isEmpty()) return std::nullopt;
    Query q = run(db,
                  u"SELECT codart, desart, editore, autore, distrib, ivart, umart, tipart, scomag, prezzo, costo, "
                  "sco1, sco2, sco3, qgia FROM articoli WHERE codart IN (:padded, :trimmed)"_s,
                  codeValues(code));
    if (!q.next()) return std::nullopt;
    TitoloCarico t;
    t.codart = rightTrimmed(q.text(u"codart"_s));
    for (auto [field, into] : {std::pair{u"desart", &t.desart}, {u"editore", &t.editore}, {u"autore", &t.autore},
                               {u"distrib", &t.distrib}, {u"ivart", &t.ivart}, {u"umart", &t.umart},
                               {u"tipart", &t.tipart}, {u"scomag", &t.scomag}})
        *into = q.text(QString::fromUtf16(field));
    t.prezzo = q.value(u"prezzo"_s);
    t.costo = q.value(u"costo"_s);
    t.sco1 = q.value(u"sco1"_s);
    t.sco2 = q.value(u"sco2"_s);
    t.sco3 = q.value(u"sco3"_s);
    t.qgia = q.value(u"qgia"_s);
    const QString editore = q.text(u"editore"_s);
    if (!editore.isEmpty()) {
        const QVariant lif = scalar(db, u"SELECT codlif FROM editori WHERE dsceditore = :e"_s, {{u"e"_s, editore}});
        if (!lif.isNull()) t.codlif = lif.toString();
    }
    t.ordinata = Purchasing::Ordini::copieInOrdine(db, carico.codutente, carico.cod_distributore, code);
    return t;
}

QList<CaricoPrecedente> vedo_car(Database& db, const QString& code, int limit)
{
    QVariantMap v = codeValues(code);
    v.insert(u"limit"_s, limit);
    Query q = run(db,
                  u"SELECT bdator, bnumer, distribv, quanci, costob, sc1ord, costof FROM ordinif "
                  "WHERE articoli IN (:padded, :trimmed) ORDER BY bannoc DESC, bnumer DESC LIMIT :limit"_s,
                  v);
    QList<CaricoPrecedente> out;
    while (q.next())
        out.append({q.date(u"bdator"_s), qint32(q.integer(u"bnumer"_s)), q.text(u"distribv"_s),
                    q.number(u"quanci"_s), q.currency(u"costob"_s), q.currency(u"costof"_s), q.number(u"sc1ord"_s)});
    return out;
}

// ---- The line --------------------------------------------------------------------

std::optional<Refusal> controllaQuantita(Avvio avvio, const QString& quanciw, bool rigaTitolo)
{
    const Refusal nonValida{u"quanciw"_s, kQuantitaNonValida, Msg::Information, -1};
    const Refusal zero{u"quanciw"_s, kQuantitaZero, Msg::Critical, -1};
    switch (avvio) {
    case Avvio::InvioQuantita: {
        const std::optional<Currency> q = readNumber(quanciw, {NumberKind::Quantity});
        if (quanciw.size() > 5 || !q) return nonValida;
        if (q->isZero() && rigaTitolo) return zero;
        return std::nullopt;
    }
    case Avvio::Bottone: {
        const std::optional<Currency> q = readNumber(quanciw, {NumberKind::Quantity, true});
        if (!q) return nonValida;
        if (q->isZero()) return zero;
        return std::nullopt;
    }
    case Avvio::InvioIva:
        if (!readNumber(quanciw, {NumberKind::Quantity, true})) return nonValida;
        return std::nullopt;
    }
    return std::nullopt;
}

QVariantMap leggiRiga(Database& db, const Carico& carico, qint32 bns, bool tenuta, qint64 id)
{
    QVariantMap v = lineKey(carico, bns);
    if (id != 0) v.insert(u"id"_s, id);
    const QString sql = u"SELECT * FROM ordinif"_s + kWhereLine + (id != 0 ? u" AND id = :id"_s : QString());
    Query q = tenuta ? readHeld(db, sql, v) : run(db, sql, v);
    if (!q.next()) return {};
    return q.row();
}

qint32 prossimaRiga(Database& db, const Carico& carico)
{
    QVariantMap v = lineKey(carico, 0);
    v.remove(u"bns"_s);
    return qint32(scalar(db,
                         u"SELECT MAX(bns) FROM ordinif WHERE codutente = :codutente AND bannoc = :bannoc "
                         "AND bnumer = :bnumer"_s,
                         v)
                      .toLongLong())
        + 1;
}

EsitoRiga salvaRiga(Database& db, const Clock& clock, const RichiestaRiga& r)
{
    EsitoRiga out;
    out.carico = r.carico;
    BoxRiga b = r.box;
    // Step 1: the boxes the save reads as 0 when empty show it.
    for (QString* t : {&b.quanciw, &b.sco1w, &b.sco2w, &b.sco3w}) *t = orZeroText(*t);
    if (b.ivaw.trimmed().isEmpty()) b.ivaw = u"0"_s;
    out.box = b;
    const auto refuse = [&](const QString& column, const QString& message, int style = Msg::Critical) {
        EsitoRiga e;
        e.carico = r.carico;
        e.box = b;
        e.refusal = Refusal{column, message, style, -1};
        return e;
    };
    const std::optional<Currency> quanci = readNumber(b.quanciw, {NumberKind::Quantity});
    if (!quanci) return refuse(u"quanciw"_s, kQuantitaNonValida, Msg::Information);
    // The copies ordered are whole too; an empty box reads 0.
    const std::optional<Currency> ordinate = readNumber(b.colliw, {.kind = NumberKind::Quantity, .emptyIsZero = true});
    if (!ordinate) return refuse(u"colliw"_s, kQuantitaNonValida, Msg::Information);

    Transaction tx(db);
    Carico carico = r.carico;
    if (carico.numero == 0) {
        const std::optional<std::pair<qint32, qint64>> n = creot(db, carico, r.oggi);
        if (!n) return refuse(QString(), kNumeroZero);
        carico.numero = n->first;
        carico.id = n->second;
    }
    // The load's header held first, then its line: a load another
    // workstation deleted meanwhile takes no line (the next load would take
    // its number back, and the line with it), nor does another load under
    // its number. A load made just now is held alike, so that every line is
    // numbered under its load's hold.
    QString tipodoc;
    if (Query h = readHeld(db, u"SELECT tipodoc, id FROM testaof WHERE "_s + loadCondition(carico), loadValues(carico));
        h.next()) {
        tipodoc = h.text(u"tipodoc"_s);
        carico.id = h.integer(u"id"_s);
    } else {
        return refuse(QString(), kModificatoAltrove);
    }
    // A deferred invoice's lines are its notes' (the editor opens none of them).
    const std::optional<TipoCarico> tipo = tipoCarico(db, tipodoc);
    if (r.num_riga != 0 && r.esistente && tipo && !tipo->magazzino)
        return refuse(QString(), kDifferitaNonModificabile);
    if (leadingNumber(b.ivaw) == 0) return refuse(u"ivaw"_s, kIvaErrata);
    const QString code = b.codarw;
    const bool rigaTitolo = r.tipo_riga == u"AR" && !code.trimmed().isEmpty();
    std::optional<TitoloCarico> titolo;
    if (rigaTitolo && !code.startsWith(u' ')) titolo = artico(db, carico, code);
    if (rigaTitolo && !titolo) {
        out = refuse(u"codarw"_s, kTestoInesistente);
        out.box.colliw = u"0"_s;
        return out;
    }

    qint32 bns = r.num_riga;
    // The stored line is held until the save ends: a confirmation, a change
    // or a deletion at another workstation is waited for, and the stock moves
    // by what is stored once it is done.
    // The load's lines of its stored title are held first, as "Assegna" and
    // the deletion hold them: the copies the load keeps of it are counted
    // with no other line of it changing meanwhile.
    if (r.num_riga != 0)
        if (const QString prima = rightTrimmed(leggiRiga(db, carico, bns, false, r.id_riga).value(u"articoli"_s).toString());
            !prima.trimmed().isEmpty())
            tieniRigheDelTitolo(db, carico, prima);
    // A line opened as stored is found by its identity too: another line
    // given its number since is not the one shown.
    const bool aperta = r.esistente || r.id_riga != 0;
    const QVariantMap stored = r.num_riga != 0 ? leggiRiga(db, carico, bns, true, r.id_riga) : QVariantMap();
    if (stored.isEmpty() && aperta) return refuse(QString(), kModificatoAltrove);
    qint64 idRiga = stored.value(u"id"_s).toLongLong();
    const bool posted = !stored.isEmpty() && stored.value(u"bflag1"_s).toString().trimmed() == u"E";
    const QString storedCode = rightTrimmed(stored.value(u"articoli"_s).toString());
    // The stock correction would go to the new title alone.
    if (posted && storedCode != rightTrimmed(code)) return refuse(u"codarw"_s, kTitoloCaricato);

    const Currency costof = orZero(b.costofw);
    const Currency quantita = *ordinate;
    const bool nota = !rigaTitolo;
    QVariantMap row = lineKey(carico, bns);
    row.insert(u"articoli"_s, code.left(15));
    row.insert(u"eanrig"_s, code.left(13));
    row.insert(u"descrizione"_s, b.desarw.left(50));
    row.insert(u"unitam"_s, b.umw.left(2));
    row.insert(u"quantita"_s, quantita.toDouble());
    row.insert(u"quanci"_s, quanci->toDouble());
    row.insert(u"collic"_s, quanci->toDouble());
    row.insert(u"imballo"_s, nota ? QVariant(1.0) : QVariant());
    row.insert(u"colli"_s, nota ? quantita.toDouble() : 0.0);
    row.insert(u"costob"_s, QVariant::fromValue(orZero(b.costobw)));
    row.insert(u"sc1ord"_s, orZero(b.sco1w).toDouble());
    row.insert(u"sc2ord"_s, orZero(b.sco2w).toDouble());
    row.insert(u"sc3ord"_s, orZero(b.sco3w).toDouble());
    row.insert(u"costof"_s, QVariant::fromValue(costof));
    // The line's amount by the documents' line rule, on the copies arrived once there are any.
    row.insert(u"totrig"_s, QVariant::fromValue(importoRiga(costof, (quanci->isZero() ? quantita : *quanci).units() / Currency::Scale, 0)));
    row.insert(u"iva"_s, b.ivaw.left(2));
    row.insert(u"bflag2"_s, b.smw.left(5));
    row.insert(u"bflag3"_s, titolo ? titolo->tipart : u" "_s);
    row.insert(u"conai"_s, leadingDecimal(QString(b.fisw).replace(u',', u'.')));
    row.insert(u"desgru"_s, b.editorew.left(45));
    // The cover price and the publisher the purchase statistics value the
    // copies with: the line's cover cost (the title's price when the box
    // holds none) and the title's own publisher.
    const Currency copertina = orZero(b.costobw);
    row.insert(u"prezzo"_s, titolo ? QVariant::fromValue(copertina.isZero() ? currencyFromVariant(titolo->prezzo)
                                                                              : copertina)
                                   : QVariant(QMetaType::fromType<qlonglong>()));
    row.insert(u"editorev"_s, titolo ? QVariant(titolo->editore.left(50)) : QVariant(QMetaType(QMetaType::QString)));
    row.insert(u"distribv"_s, carico.des_distributore.left(45));
    row.insert(u"codfor"_s, carico.cod_distributore);
    row.insert(u"codafo"_s, QVariant());
    row.insert(u"tipmov"_s, code.startsWith(u' ') ? u"NO"_s : u"AR"_s);

    if (stored.isEmpty()) {
        // A new line (a number that finds no line is one too) takes the next
        // number under the key: a line another workstation added meanwhile
        // pushes it on, and is never the line written.
        row.insert(u"bdator"_s, r.oggi);
        QVariantMap where = lineKey(carico, 0);
        where.remove(u"bns"_s);
        bns = insertNumbered(db,
                             u"SELECT MAX(bns) FROM ordinif WHERE codutente = :codutente AND bannoc = :bannoc "
                             "AND bnumer = :bnumer"_s,
                             where, [&](qint32 n) {
                                 row.insert(u"bns"_s, n);
                                 idRiga = insertIdentified(db, u"ordinif"_s, row);
                             });
    } else {
        QStringList sets;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!lineKey(carico, bns).contains(it.key())) sets << it.key() + u" = :"_s + it.key();
        // The row is held since it was read: the update finds it.
        run(db, u"UPDATE ordinif SET "_s + sets.join(u", "_s) + kWhereLine, row);
    }
    // A line that brings fewer copies of its title, or another title, leaves
    // the reservations it served: those the load no longer covers go back to
    // ordered, before anything moves on the order lines or in stock (the
    // reservations before the titles, as at the counter).
    if (!stored.isEmpty() && stored.value(u"tipmov"_s).toString().trimmed() != u"NO" && !storedCode.trimmed().isEmpty()
        && !storedCode.startsWith(u' ')) {
        if (std::optional<Refusal> no = rendiPrenotazioni(db, carico, storedCode))
            return refuse(u"quanciw"_s, no->message);
    }
    // A posted line received its copies on the distributor's order lines:
    // more copies are received too (its note's line first), fewer give back
    // what it received last. The order lines before the stock.
    if (posted) {
        const double d = quanci->toDouble() - stored.value(u"quanci"_s).toDouble();
        const Purchasing::Ordini::RigaOrdine riga{carico.anno, carico.numero, bns};
        if (d > 0) {
            std::optional<Purchasing::Ordini::RigaOrdine> propria;
            if (stored.value(u"numord"_s).toLongLong() != 0)
                propria = Purchasing::Ordini::RigaOrdine{qint16(stored.value(u"annord"_s).toLongLong()),
                                                         qint32(stored.value(u"numord"_s).toLongLong()),
                                                         qint32(stored.value(u"bnsord"_s).toLongLong())};
            Purchasing::Ordini::ricevi(db, carico.codutente, carico.cod_distributore,
                                       Purchasing::Ordini::Ricevente{Purchasing::Ordini::Fonte::Carico, carico.anno,
                                                                     carico.numero, carico.flag_magazzino},
                                       {{bns, code, d, propria}});
        } else if (d < 0) {
            Purchasing::Ordini::restituisci(db, carico.codutente, Purchasing::Ordini::Fonte::Carico, riga, -d);
        }
    }
    // A posted line's copies are in stock: the change of them goes there now.
    if (posted && carico.flag_magazzino) {
        const qint32 prima = qint32(std::llround(stored.value(u"quanci"_s).toDouble()));
        const qint32 d = qint32(std::llround(quanci->toDouble())) - prima;
        const Currency costoPrima = currencyFromVariant(stored.value(u"costof"_s));
        AggiornaMagazzino stock(db, clock);
        TipoMovimento tipo;
        tipo.flag_magazzino = true;
        // The copies in stock take the line's new cost, so whatever leaves
        // later at the line's cost takes out what came in.
        if (costof != costoPrima && prima != 0) stock.agg_valore(tipo, code, prima, costoPrima, costof);
        if (d != 0) {
            stock.agg_carico(tipo, code, d, costof);
            out.movimento = d;
        }
    }
    out.prenotazioni = !code.trimmed().isEmpty() && prenotazioniInAttesa(db, carico.codutente, code);
    tx.commit();
    out.carico = carico;
    out.bns = bns;
    out.id_riga = idRiga;
    out.quantita_arrivata = qint32(std::llround(quanci->toDouble()));
    return out;
}

EsitoElimina eliminaRiga(Database& db, const Clock& clock, const Carico& carico, qint32 bns, qint64 idRiga)
{
    EsitoElimina e;
    const auto sparita = [&e] {
        e.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return e;
    };
    Transaction tx(db);
    // The load the window shows: another under its number has none of its lines.
    if (carico.id != 0 && lockRows(db, u"testaof"_s, loadCondition(carico), loadValues(carico)) == 0) return sparita();
    QVariantMap stored = leggiRiga(db, carico, bns, false, idRiga);
    if (stored.isEmpty()) return sparita();
    QString code = rightTrimmed(stored.value(u"articoli"_s).toString());
    if (!code.trimmed().isEmpty()) {
        // The load's lines of the title are held, as "Assegna" holds them, so
        // the copies left are counted with no assignment going on meanwhile;
        // the line is read again once held.
        if (!tieniRigheDelTitolo(db, carico, code)) return sparita();
        stored = leggiRiga(db, carico, bns, false, idRiga);
        if (stored.isEmpty()) return sparita();
        code = rightTrimmed(stored.value(u"articoli"_s).toString());
    }
    // The line read, by its identity: none other under its number.
    QVariantMap chiave = lineKey(carico, bns);
    chiave.insert(u"id"_s, stored.value(u"id"_s));
    if (!claim(db, u"DELETE FROM ordinif"_s + kWhereLine + u" AND id = :id"_s, chiave)) return sparita();
    // The reservations the line served go back first (refused when its
    // copies were sold), then its receipts and its copies.
    if (!code.trimmed().isEmpty() && !code.startsWith(u' '))
        if (std::optional<Refusal> no = rendiPrenotazioni(db, carico, code)) {
            e.refusal = no;
            return e;
        }
    // A posted line gives back what it received on the order lines, then its copies.
    const bool postata = stored.value(u"bflag1"_s).toString().trimmed() == u"E";
    if (postata)
        Purchasing::Ordini::restituisci(db, carico.codutente, Purchasing::Ordini::Fonte::Carico,
                                        {carico.anno, carico.numero, bns});
    if (carico.flag_magazzino && postata) {
        AggiornaMagazzino stock(db, clock);
        TipoMovimento tipo;
        tipo.flag_magazzino = true;
        stock.agg_carico(tipo, code, -qint32(std::llround(stored.value(u"quanci"_s).toDouble())),
                         currencyFromVariant(stored.value(u"costof"_s)));
    }
    tx.commit();
    e.eliminata = true;
    return e;
}

// ---- Reservations ---------------------------------------------------------------------

QString prenotazioniSql()
{
    return u"SELECT bdator, dsccliente, quantita, bflag1, colli, bnumer, bannoc, id FROM prenotazioni "
           "WHERE codute = :codute AND articoli IN (:padded, :trimmed) AND bflag1 IS NOT NULL "
           "AND bflag1 NOT IN (' ', '', 'A', 'V') ORDER BY bannoc DESC, bnumer DESC"_s;
}

QVariantMap prenotazioniValori(qint16 codute, const QString& code)
{
    QVariantMap v = codeValues(code);
    v.insert(u"codute"_s, codute);
    return v;
}

bool prenotazioniInAttesa(Database& db, qint16 codute, const QString& code)
{
    Query q = run(db, prenotazioniSql(), prenotazioniValori(codute, code));
    return q.next();
}

qint32 copieLibere(Database& db, const Carico& carico, const QString& code)
{
    const QVariantMap v = valoriPrenotazioniCarico(db, carico, code);
    const qint64 arrivate = std::llround(copieArrivate(db, valoriTitoloCarico(carico, code)));
    return qint32(arrivate - colliArrivati(db, v) - vendute(db, v).colli);
}

std::optional<Prenotata> leggiPrenotata(Database& db, qint16 codute, qint16 anno, qint32 numero, bool tenuta, qint64 id)
{
    QString sql = u"SELECT id, bannoc, bnumer, quantita, colli, bflag1, numor, annor, idcarico, articoli FROM prenotazioni "
                  "WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero AND bns = 1"_s;
    QVariantMap v{{u"codute"_s, codute}, {u"anno"_s, anno}, {u"numero"_s, numero}};
    if (id != 0) {
        sql += u" AND id = :id"_s;
        v.insert(u"id"_s, id);
    }
    Query q = tenuta ? readHeld(db, sql, v) : run(db, sql, v);
    if (!q.next()) return std::nullopt;
    Prenotata p{qint16(q.integer(u"bannoc"_s)), qint32(q.integer(u"bnumer"_s)), qint32(q.integer(u"quantita"_s)),
                qint32(q.integer(u"colli"_s)), q.text(u"bflag1"_s).trimmed(), qint32(q.integer(u"numor"_s)),
                qint16(q.integer(u"annor"_s)), rightTrimmed(q.text(u"articoli"_s))};
    p.id = q.integer(u"id"_s);
    p.idcarico = q.integer(u"idcarico"_s);
    return p;
}

std::optional<Refusal> copieVendute(Database& db, const Carico& carico)
{
    QVariantMap v{{u"codute"_s, carico.codutente}, {u"anno"_s, carico.anno}, {u"numero"_s, carico.numero},
                  {u"idcarico"_s, identitaCarico(db, carico)}};
    Query q = run(db, u"SELECT p.articoli "_s + kVenduteDalCarico + u" ORDER BY p.bannoc, p.bnumer"_s, v);
    if (!q.next()) return std::nullopt;
    const QString code = rightTrimmed(q.text(u"articoli"_s));
    q.raw().finish();
    return controllaVendute(db, valoriPrenotazioniCarico(db, carico, code), code, 0);
}

namespace {

// The load's lines of the title held, then the reservation read held: what
// the window showed of it must still be so (the row itself, its title and
// state, and for one it gave copies, this load), else another window or
// workstation changed it, or another reservation took its number.
std::optional<Prenotata> tieniComeMostrata(Database& db, const Carico& carico, const Mostrata& m, qint64 idcarico)
{
    if (!tieniRigheDelTitolo(db, carico, m.articoli)) return std::nullopt;
    std::optional<Prenotata> p = leggiPrenotata(db, carico.codutente, m.anno, m.numero, true, m.id);
    if (!p || p->stato != m.stato.trimmed() || TitleCode::of(p->articoli).trimmed != TitleCode::of(m.articoli).trimmed)
        return std::nullopt;
    if (p->stato == u"A"
        && (p->numor != carico.numero || p->annor != carico.anno || (p->idcarico != 0 && p->idcarico != idcarico)))
        return std::nullopt;
    return p;
}

} // namespace

EsitoAssegna assegna(Database& db, const Carico& carico, const Mostrata& m, const QString& conta, qint32 libere)
{
    EsitoAssegna out;
    out.libere = libere;
    // An empty or negative count, or one that is no whole number, is no count of copies.
    if (!isWholeNumber(conta) || conta.trimmed().size() > 9) {
        out.refusal = Refusal{u"quanciw"_s, kDatiNonValidi, Msg::Information, -1};
        return out;
    }
    const qint32 copie = conta.trimmed().toInt();
    if (copie == 0) {
        out.refusal = Refusal{u"quanciw"_s, kQuantitaZero, Msg::Critical, -1};
        return out;
    }
    Transaction tx(db);
    // The load's lines of the title are held until the assignment is written,
    // so another window (here or on another workstation) handing out the same
    // copies waits and then counts what this one gave. The reservation and the
    // free copies are read again now, not taken from when the window opened.
    const qint64 idcarico = identitaCarico(db, carico);
    const std::optional<Prenotata> p = tieniComeMostrata(db, carico, m, idcarico);
    if (!p) {
        out.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return out;
    }
    out.libere = copieLibere(db, carico, p->articoli);
    // The reservation gives back the copies it holds from this load.
    const qint32 dopo = out.libere - (copie - p->assegnate());
    if (dopo < 0) {
        out.refusal = Refusal{u"quanciw"_s, kSuperata, Msg::Critical, -1};
        return out;
    }
    // The load named by its number and by its identity, which no later load
    // under the same number shares.
    run(db,
        u"UPDATE prenotazioni SET colli = :colli, bflag1 = 'A', numor = :numor, annor = :annor, idcarico = :idcarico "
        "WHERE id = :id"_s,
        {{u"colli"_s, copie}, {u"numor"_s, carico.numero}, {u"annor"_s, carico.anno},
         {u"idcarico"_s, idcarico != 0 ? QVariant(idcarico) : QVariant(QMetaType::fromType<qlonglong>())},
         {u"id"_s, p->id}});
    tx.commit();
    out.libere = dopo;
    return out;
}

EsitoToglie toglie(Database& db, const Carico& carico, const Mostrata& m)
{
    EsitoToglie out;
    Transaction tx(db);
    const std::optional<Prenotata> p = tieniComeMostrata(db, carico, m, identitaCarico(db, carico));
    if (!p) {
        out.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return out;
    }
    // Taken back it keeps the load's number, and holds none of its copies:
    // it names no load's identity.
    run(db, u"UPDATE prenotazioni SET colli = quantita, bflag1 = 'O', idcarico = NULL WHERE id = :id"_s, {{u"id"_s, p->id}});
    out.libere = copieLibere(db, carico, p->articoli);
    out.quantita = p->quantita;
    tx.commit();
    return out;
}

} // namespace Purchasing::Carichi
