/*
 * Turns a supplier order's header and lines into a delivery note, and takes the note's copies back
 * out of stock. leggiBolla fills the boxes, controllaBolla checks what was typed, and creaBolla
 * checks again, claims the header with a conditional UPDATE and only then touches lines, receipts
 * and stock, all in one transaction. The header's maga, written by that same UPDATE, is what
 * stornaBolla later goes by. Making and cancelling both get their copies from copieConsegnate and
 * copie, so a change to either function shifts both sides together.
 */
#include "purchasing/supplierddt.h"

#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/orderreceipts.h"
#include "purchasing/orders_p.h"
#include "tables/tipodoc.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

// Finds the header by number alone, without the identity that whereShown adds. creaBolla uses it
// to tell a renumbered or replaced order from a missing one, and for reads after the header has
// been claimed.
const QString kWhereHead = u" WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s;

// These placeholder names also serve the queries on ordini, where :anno is compared with bannoc
// and :numero with bnumer.
QVariantMap headKey(const RifOrdine& rif)
{
    return {{u"codutente"_s, rif.codutente}, {u"anno"_s, rif.anno}, {u"numero"_s, rif.numero}};
}

// The order the window shows: by its identity too when it holds one.
QString whereShown(const RifOrdine& rif)
{
    return u" WHERE "_s + detail::headWhere(rif);
}

QString shown(double v)
{
    return formatNumber(v, u"##0.####");
}

CausaleTrasporto causaleDa(const Query& q)
{
    return CausaleTrasporto{qint16(q.integer(u"codcau"_s)), q.text(u"dsccausale"_s), q.text(u"gestio"_s)};
}

// The stock switches of the note's type; a type missing moves nothing.
TipoMovimento movimentoBolla(Database& db)
{
    const std::optional<Tables::TipoDoc> tipo = Tables::leggiTipoDoc(db, kTipoBolla);
    return tipo ? tipo->movimento() : TipoMovimento{};
}

// A line as creaBolla needs it for all its steps: consegnate is already the resolved delivery, not
// the raw quanci.
struct RigaBolla {
    qint32 bns = 0;
    QString articoli;
    double consegnate = 0;
    Currency costob, costof;
};

// The note's lines in order, each with its delivered copies.
QList<RigaBolla> righeBolla(Database& db, const RifOrdine& rif)
{
    // The rows are copied into a list before anything is written, so the caller can update ordini
    // without a read still running on it.
    QList<RigaBolla> out;
    Query q = run(db,
                  u"SELECT bns, articoli, quantita, quanci, costob, costof FROM ordini WHERE codutente = :codutente "
                  "AND bannoc = :anno AND bnumer = :numero ORDER BY bannoc, bnumer, bns"_s,
                  headKey(rif));
    while (q.next()) {
        RigaBolla r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.articoli = q.text(u"articoli"_s);
        // With quanci 3 and quantita 5 this gives 3; with quanci 0 or empty it gives 5.
        r.consegnate = copieConsegnate(q.number(u"quanci"_s), q.number(u"quantita"_s));
        r.costob = q.currency(u"costob"_s);
        r.costof = q.currency(u"costof"_s);
        out.append(r);
    }
    return out;
}

// Stock moves in whole copies, halves rounded away from zero: 2.5 becomes 3, and 0.4 becomes 0,
// which moves nothing.
qint32 copie(double q)
{
    return qint32(std::llround(q));
}

} // namespace

QList<CausaleTrasporto> causaliTrasporto(Database& db)
{
    QList<CausaleTrasporto> out;
    Query q = run(db, u"SELECT codcau, dsccausale, gestio FROM causave ORDER BY dsccausale, codcau"_s);
    while (q.next()) out.append(causaleDa(q));
    return out;
}

std::optional<CausaleTrasporto> causaleTrasporto(Database& db, int codcau)
{
    Query q = run(db, u"SELECT codcau, dsccausale, gestio FROM causave WHERE codcau = :c"_s, {{u"c"_s, codcau}});
    if (!q.next()) return std::nullopt;
    return causaleDa(q);
}

BollaOrdine leggiBolla(Database& db, const Clock& clock, const RifOrdine& rif)
{
    BollaOrdine b;
    Query q = run(db, u"SELECT fl1ts, dataor, datbol, numbol, peso, colli, spese, note FROM testao"_s + whereShown(rif),
                  detail::headValues(rif));
    // An order not found leaves trovato false and the other fields at their defaults.
    if (!q.next()) return b;
    b.trovato = true;
    b.fl1ts = q.text(u"fl1ts"_s);
    b.dataor = q.date(u"dataor"_s);
    // An empty note date means no note has been made yet. State and order date are already filled
    // in by now, while number and notes stay blank.
    if (q.isNull(u"datbol"_s)) {
        b.datbol = clock.today();
        b.peso = b.colli = b.spese = u"0"_s;
        return b;
    }
    b.datbol = q.date(u"datbol"_s);
    b.numbol = q.text(u"numbol"_s).trimmed();
    b.peso = shown(q.number(u"peso"_s));
    b.colli = QString::number(q.integer(u"colli"_s));
    b.spese = shown(q.currency(u"spese"_s).toDouble());
    b.note = q.text(u"note"_s);
    return b;
}

// The first failing check decides the message. With date and number both blank the number is
// reported; with a malformed date and a blank number the date is, because a wrong date is tested
// before anything missing.
std::optional<Refusal> controllaBolla(const DatiBolla& d, const QString& stato_ordine, QDate today)
{
    const bool senzaData = d.datbol.trimmed().isEmpty();
    if (!senzaData && !typedDate(d.datbol, today))
        return Refusal{u"datbol"_s, kDataBollaErrata, Msg::Information, -1};
    if (d.numbol.trimmed().isEmpty()) return Refusal{u"numbol"_s, kNumeroBollaMancante, Msg::Critical, -1};
    if (senzaData) return Refusal{u"datbol"_s, kDataBollaMancante, Msg::Critical, -1};
    if (stato_ordine.trimmed() == u"E") return Refusal{QString(), kBollaGiaEvasa, Msg::Critical, -1};
    if (!typedCountOrZero(d.colli)) return Refusal{u"colli"_s, kColliNonValidi, Msg::Critical, -1};
    if (!typedAmountOrZero(d.peso)) return Refusal{u"peso"_s, kPesoNonValido, Msg::Critical, -1};
    if (!typedAmountOrZero(d.spese)) return Refusal{u"spese"_s, kSpeseNonValide, Msg::Critical, -1};
    return std::nullopt;
}

EsitoBolla creaBolla(Database& db, const Clock& clock, const RifOrdine& rif, const DatiBolla& d)
{
    EsitoBolla out;
    // The state is passed empty on purpose of the check: what the window read may be stale, so
    // whether the order is fulfilled is decided by the UPDATE below against the stored row.
    out.refusal = controllaBolla(d, QString(), clock.today());
    if (out.refusal) return out;
    Transaction tx(db);
    QVariantMap v = detail::headValues(rif);
    // The optionals are dereferenced without a test here and below because controllaBolla has
    // already refused texts that do not parse. Dropping that call would make these lines undefined
    // on bad input.
    v.insert(u"datbol"_s, *typedDate(d.datbol, clock.today()));
    v.insert(u"numbol"_s, d.numbol.trimmed().left(10));
    v.insert(u"peso"_s, typedAmountOrZero(d.peso)->toDouble());
    v.insert(u"colli"_s, *typedCountOrZero(d.colli));
    // Charges are stored in ten-thousandths, so 12.50 is written as 125000, while the weight above
    // goes in as a plain double.
    v.insert(u"spese"_s, typedAmountOrZero(d.spese)->units());
    v.insert(u"note"_s, d.note);
    v.insert(u"causa"_s, d.causa.left(25));
    v.insert(u"tipodoc"_s, kTipoBolla);
    // Read once, inside the transaction: the same value sets maga and steers the loading below, so
    // the header cannot disagree with what was done.
    const TipoMovimento tipo = movimentoBolla(db);
    // The note keeps what it did: its cancellation takes back that, whatever the type says by then.
    v.insert(u"maga"_s, tipo.flag_magazzino ? u"SI"_s : u"NO"_s);
    // ... and that its receipts are recorded: what it gives back.
    v.insert(u"ricevuta"_s, tipo.flag_magazzino ? QVariant(u"S"_s) : QVariant(QMetaType(QMetaType::QString)));
    // Taken only while it is not fulfilled: the run happens once, whoever runs it.
    const Query taken = run(db,
                            u"UPDATE testao SET datbol = :datbol, numbol = :numbol, peso = :peso, colli = :colli, "
                            "spese = :spese, note = :note, causa = :causa, fl1ts = 'E', fl2ts = 'B', tipodoc = :tipodoc, "
                            "maga = :maga, ricevuta = :ricevuta"_s
                                + whereShown(rif) + u" AND COALESCE(fl1ts, '') <> 'E'"_s,
                            v);
    // No row taken has three causes. If the shown order is still there, only the state condition
    // can have failed, so it is fulfilled; if its number now belongs to another identity, it was
    // changed elsewhere; otherwise it is gone.
    if (taken.rowsAffected() < 1) {
        const bool esiste = scalar(db, u"SELECT 1 FROM testao"_s + whereShown(rif), detail::headValues(rif)).isValid();
        // Another order under the number is not the one the window shows.
        const bool altro = !esiste && rif.id != 0 && scalar(db, u"SELECT 1 FROM testao"_s + kWhereHead, headKey(rif)).isValid();
        out.refusal = Refusal{QString(), esiste ? kBollaGiaEvasa : altro ? kModificatoAltrove : kOrdineNonTrovato,
                              Msg::Critical, -1};
        return out;
    }
    out.magazzino = tipo.flag_magazzino;
    // Without stock movement only the header changes: the lines keep their quanci as stored and no
    // receipts are recorded.
    if (!tipo.flag_magazzino) {
        tx.commit();
        return out;
    }
    Query scrivi(db, u"UPDATE ordini SET quanci = :quanci WHERE codutente = :codutente AND bannoc = :anno "
                     "AND bnumer = :numero AND bns = :bns"_s);
    const QList<RigaBolla> righe = righeBolla(db, rif);
    for (const RigaBolla& r : righe) {
        QVariantMap k = headKey(rif);
        k.insert(u"bns"_s, r.bns);
        // Fixes the delivery on the line. A line of quantita 5 with quanci 0 gets quanci 5, so a
        // later change of quantita to 8 still leaves 5 to be taken back.
        k.insert(u"quanci"_s, r.consegnate);
        scrivi.bind(k).exec();
    }
    // The copies delivered are in stock now: received, no longer on order,
    // each line's own first, then the distributor's oldest lines of the
    // title. The lines first, then the titles, as every posting takes them.
    QList<Arrivo> arrivi;
    for (const RigaBolla& r : righe)
        arrivi.append(Arrivo{r.bns, r.articoli, r.consegnate, RigaOrdine{rif.anno, rif.numero, r.bns}});
    const qint32 codfor = qint32(scalar(db, u"SELECT codfor FROM testao"_s + kWhereHead, headKey(rif)).toLongLong());
    out.fuoriOrdine = ricevi(db, rif.codutente, codfor, Ricevente{Fonte::Bolla, rif.anno, rif.numero, true}, arrivi)
                          .fuoriOrdine;
    AggiornaMagazzino stock(db, clock);
    for (const RigaBolla& r : righe) {
        // A line that rounds to no copies is skipped whole, so it changes neither the stock nor
        // the title's price.
        if (copie(r.consegnate) == 0) continue;
        if (stock.agg_carico(tipo, r.articoli, copie(r.consegnate), r.costof)) ++out.caricate;
        // The stock value stays; the title's price follows the base cost,
        // never the purchase cost.
        if (!r.costob.isZero()) stock.agg_costo(tipo, r.articoli, 0, r.costob, r.costof, r.costof);
    }
    tx.commit();
    return out;
}

bool bolleMuovonoMagazzino(Database& db)
{
    return movimentoBolla(db).flag_magazzino;
}

bool bollaHaMossoMagazzino(Database& db, const QVariant& maga)
{
    // Null, blank or any text other than the two kept values falls through to the type's present
    // switch.
    const QString kept = maga.isNull() ? QString() : maga.toString().trimmed();
    if (kept == u"SI") return true;
    if (kept == u"NO") return false;
    return bolleMuovonoMagazzino(db);
}

bool bollaHaMossoMagazzino(Database& db, const RifOrdine& rif)
{
    const QVariant maga = scalar(db, u"SELECT maga FROM testao"_s + kWhereHead, headKey(rif));
    return bollaHaMossoMagazzino(db, maga.isValid() ? maga : QVariant());
}

// Must run while the header and its lines are still stored, since maga and the copies are read
// from them. It makes no call that undoes the receipts or restores the prices set by agg_costo.
int stornaBolla(Database& db, const Clock& clock, const RifOrdine& rif)
{
    if (!bollaHaMossoMagazzino(db, rif)) return 0;
    // Built by hand with the stock switch on, so a type switched off since the note was made does
    // not block the return.
    TipoMovimento tipo;
    tipo.flag_magazzino = true;
    AggiornaMagazzino stock(db, clock);
    int n = 0;
    struct Resa {
        QString articoli;
        qint32 copie;
        Currency costof;
    };
    QList<Resa> rese;
    Query q = run(db,
                  u"SELECT articoli, quanci, quantita, costof FROM ordini WHERE codutente = :codutente AND bannoc = :anno "
                  "AND bnumer = :numero ORDER BY bns"_s,
                  headKey(rif));
    while (q.next())
        rese.append({q.text(u"articoli"_s), copie(copieConsegnate(q.number(u"quanci"_s), q.number(u"quantita"_s))),
                     q.currency(u"costof"_s)});
    // The copies are negated to unload: a line that loaded 5 is posted as -5 at the same costof.
    for (const Resa& r : rese)
        if (r.copie != 0 && stock.agg_carico(tipo, r.articoli, -r.copie, r.costof)) ++n;
    return n;
}

} // namespace Purchasing::Ordini
