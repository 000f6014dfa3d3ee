#include "common/stock.h"

#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The fields of a title the routines read and write.
struct Titolo {
    QString codart;   // as stored: the row is written back by it
    QString tipges;
    qint32 qgia = 0, qven = 0, qp = 0, qultven = 0, usato = 0, qcont = 0, qres = 0, qacq = 0, qultord = 0, qultcar = 0,
           qpreno = 0, qinv = 0;
    Currency valgia, cosmp, prezzo, costo, przpub, addiziona;
    double sconto = 0, sco1 = 0;
    QDate dultven, dultcar, dultord;
    QDateTime dultora;   // time of the last counter sale
};

QVariant dateValue(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Stock value after a move that is not a purchase: the copies left at the
// average cost, which stays.
void valoreDopoUscita(Titolo& t)
{
    t.valgia = valoreGiacenza(t.cosmp, t.qgia);
}

// After goods came in at a cost (or went back out at it) or the cost
// changed: the value is never below 0 and none while there are no copies;
// the average cost follows the value whenever there are copies, also when
// the value came to 0 (free copies, or a load taken back that held more
// than the stock is worth), so that what a later move sets from it
// (copies x average cost) is what the purchase left.
void costoMedio(Titolo& t)
{
    if (t.qgia <= 0) {
        t.valgia = Currency();
        return;
    }
    if (t.valgia < Currency()) t.valgia = Currency();
    t.cosmp = t.valgia.mulDiv(1, t.qgia);
}

// Copies bought at unit cost `c` come into stock: the value left over on an
// empty or negative stock is replaced, not added to; the average cost follows.
void entraAcquisto(Titolo& t, qint32 q, Currency c)
{
    if (t.qgia <= 0) {
        t.qgia += q;
        t.valgia = (c * t.qgia).rounded(2);
    } else {
        t.qgia += q;
        t.valgia += c * q;
    }
    costoMedio(t);
}

} // namespace

Currency valoreGiacenza(Currency cosmp, qint64 qgia)
{
    return qgia > 0 ? (cosmp * qgia).rounded(2) : Currency();
}

QString valoreGiacenzaSql(const QString& qgia, const QString& cosmp)
{
    // In ten-thousandths: the product rounded to a multiple of 100, ties to
    // the even cent, on its magnitude so both engines' integer division
    // (which truncates) agree.
    // Both as 64-bit integers, a bound cost too: PostgreSQL would take a
    // bound value beside 0 for a 32-bit one.
    const QString p = u"(COALESCE(CAST(%1 AS BIGINT), 0) * CAST(%2 AS BIGINT))"_s.arg(cosmp, qgia);
    const QString a = u"ABS"_s + p;
    const QString intero = u"(%1 - %1 % 100 + CASE WHEN %1 % 100 > 50 OR (%1 % 100 = 50 AND (%1 / 100) % 2 = 1) "
                           "THEN 100 ELSE 0 END)"_s.arg(a);
    return u"(CASE WHEN COALESCE(%1, 0) > 0 THEN CASE WHEN %2 < 0 THEN -%3 ELSE %3 END ELSE 0 END)"_s.arg(qgia, p,
                                                                                                        intero);
}

MovimentoBanco MovimentoBanco::inverso() const
{
    MovimentoBanco m;
    m.venduto = -venduto;
    m.giacenza = -giacenza;
    m.usato = -usato;
    m.prenotate = -prenotate;
    return m;
}

TipoMovimento TipoMovimento::daTipoDoc(const QString& maga, const QString& conto_dep)
{
    return TipoMovimento{maga == u"SI", conto_dep == u"SI"};
}

// Statements prepared once per updater, so a document of many lines (or a
// run of thousands) does not prepare them again for every line.
struct AggiornaMagazzino::Statements {
    std::optional<Query> read, vendita, reso, carico, scelta, costo, valore, banco, bancoStorno, inventario,
        stornoInventario, ricalcolo;
};

AggiornaMagazzino::AggiornaMagazzino(Database& db, const Clock& clock)
    : db_(db), clock_(clock), st_(std::make_unique<Statements>())
{
}

AggiornaMagazzino::~AggiornaMagazzino() = default;

namespace {

Query& prepared(std::optional<Query>& slot, Database& db, const QString& sql)
{
    if (!slot) slot.emplace(db, sql);
    return *slot;
}

// Writes the named fields of the title back to its row.
void scrivi(std::optional<Query>& slot, Database& db, const Titolo& t, const QStringList& fields)
{
    Q_ASSERT(db.transactionDepth() > 0);
    if (!slot) {
        QStringList sets;
        for (const QString& f : fields) sets.append(f + QStringLiteral(" = :") + f);
        slot.emplace(db, QStringLiteral("UPDATE articoli SET %1 WHERE codart = :codart").arg(sets.join(u", ")));
    }
    const QVariantMap values{
        {QStringLiteral("qgia"), t.qgia},       {QStringLiteral("qven"), t.qven},
        {QStringLiteral("qp"), t.qp},           {QStringLiteral("qultven"), t.qultven},
        {QStringLiteral("usato"), t.usato},     {QStringLiteral("qcont"), t.qcont},
        {QStringLiteral("qres"), t.qres},       {QStringLiteral("qacq"), t.qacq},
        {QStringLiteral("qultord"), t.qultord}, {QStringLiteral("qultcar"), t.qultcar},
        {QStringLiteral("qpreno"), t.qpreno},   {QStringLiteral("tipges"), t.tipges},
        {QStringLiteral("qinv"), t.qinv},
        {QStringLiteral("valgia"), QVariant::fromValue(t.valgia)},
        {QStringLiteral("cosmp"), QVariant::fromValue(t.cosmp)},
        {QStringLiteral("prezzo"), QVariant::fromValue(t.prezzo)},
        {QStringLiteral("costo"), QVariant::fromValue(t.costo)},
        {QStringLiteral("przpub"), QVariant::fromValue(t.przpub)},
        {QStringLiteral("addiziona"), QVariant::fromValue(t.addiziona)},
        {QStringLiteral("dultven"), dateValue(t.dultven)},
        {QStringLiteral("dultcar"), dateValue(t.dultcar)},
        {QStringLiteral("dultord"), dateValue(t.dultord)},
        {QStringLiteral("dultora"), t.dultora.isValid() ? QVariant(t.dultora) : QVariant(QMetaType::fromType<QDateTime>())},
    };
    for (const QString& f : fields) slot->bind(f, values.value(f));
    slot->bind(QStringLiteral("codart"), t.codart).exec();
}

// The title's row, locked until the caller's transaction ends where the
// engine locks rows (SQLite's write transaction already holds the whole
// database). The key is not changed, so the lighter update lock will do.
// A title marked "D" is left out of the shared routines, not of the counter.
std::optional<Titolo> leggi(Database& db, std::optional<Query>& slot, const TitleCode& code,
                            bool ancheEsclusi = false)
{
    if (code.blank) return std::nullopt;
    Query& q = prepared(
        slot, db,
        QStringLiteral("SELECT codart, tipges, qgia, qven, qp, qultven, usato, qcont, qres, qacq, qultord, qultcar, qpreno, qinv, "
                       "valgia, cosmp, prezzo, costo, przpub, addiziona, sconto, sco1, dultven, dultcar, dultord "
                       "FROM articoli WHERE codart IN (:padded, :trimmed)")
            + heldForChange(db));
    q.bind(QStringLiteral("padded"), code.padded()).bind(QStringLiteral("trimmed"), code.trimmed).exec();
    std::optional<Titolo> found;
    if (q.next()) {
        // By position, in the order of the select list: a line of a long
        // document should not look its columns up by name.
        int c = 0;
        const auto next = [&q, &c] { return q.value(c++); };
        const auto count = [&next] { return qint32(next().toLongLong()); };
        Titolo t;
        t.codart = next().toString();
        t.tipges = next().toString();
        for (qint32* f : {&t.qgia, &t.qven, &t.qp, &t.qultven, &t.usato, &t.qcont, &t.qres, &t.qacq, &t.qultord,
                          &t.qultcar, &t.qpreno, &t.qinv})
            *f = count();
        for (Currency* f : {&t.valgia, &t.cosmp, &t.prezzo, &t.costo, &t.przpub, &t.addiziona})
            *f = currencyFromVariant(next());
        t.sconto = next().toDouble();
        t.sco1 = next().toDouble();
        for (QDate* f : {&t.dultven, &t.dultcar, &t.dultord}) *f = dateFromVariant(next());
        found = t;
    }
    q.raw().finish();
    if (found && found->tipges == u"D" && !ancheEsclusi) return std::nullopt;
    return found;
}

} // namespace

bool AggiornaMagazzino::agg_vendita(const TipoMovimento& tipo, QStringView cod_articolo, qint32 q, QDate data_doc,
                                    Usato usato)
{
    if (!tipo.flag_magazzino && !tipo.flag_conto_deposito) return false;
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo));
    if (!t) return false;
    const QDate today = clock_.today();
    if (tipo.flag_magazzino) {
        if (!tipo.flag_conto_deposito && usato != Usato::Acquisto) {
            t->qven += q;
            // The month alone, whatever the year.
            if (data_doc.isValid() && data_doc.month() == today.month()) t->qp += q;
            t->dultven = today;
            t->qultven += q;
        }
        t->qgia -= q;
        valoreDopoUscita(*t);
        if (usato != Usato::Nessuno) t->usato -= q;
    }
    if (tipo.flag_conto_deposito) t->qcont += q;
    scrivi(st_->vendita, db_, *t,
           {u"qven"_s, u"qp"_s, u"dultven"_s, u"qultven"_s, u"qgia"_s, u"valgia"_s, u"usato"_s, u"qcont"_s});
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_reso(const TipoMovimento& tipo, QStringView cod_articolo, qint32 q)
{
    if (!tipo.flag_magazzino) return false;
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo));
    if (!t) return false;
    t->qres += q;
    t->qgia -= q;
    valoreDopoUscita(*t);
    scrivi(st_->reso, db_, *t, {u"qres"_s, u"qgia"_s, u"valgia"_s});
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_carico(const TipoMovimento& tipo, QStringView cod_articolo, qint32 q, Currency c)
{
    if (!tipo.flag_magazzino) return false;
    Transaction tx(db_);
    const auto code = TitleCode::of(cod_articolo);
    std::optional<Titolo> t = leggi(db_, st_->read, code);
    if (!t) return false;
    entraAcquisto(*t, q, c);
    t->qacq += q;
    t->dultord = QDate();   // no order pending once the goods are in
    t->qultord = 0;
    t->dultcar = clock_.today();
    t->qultcar = q;
    scrivi(st_->carico, db_, *t,
           {u"qgia"_s, u"valgia"_s, u"qacq"_s, u"cosmp"_s, u"dultord"_s, u"qultord"_s, u"dultcar"_s, u"qultcar"_s});
    prepared(st_->scelta, db_,
             QStringLiteral("UPDATE scelta SET qultord = COALESCE(qultord, 0) - :q WHERE codart IN (:padded, :trimmed)"))
        .bind(QStringLiteral("q"), q)
        .bind(QStringLiteral("padded"), code.padded())
        .bind(QStringLiteral("trimmed"), code.trimmed)
        .exec();
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_costo(const TipoMovimento& tipo, QStringView cod_articolo, qint32 q, Currency p,
                                  Currency costo_prec, Currency costo_nuovo)
{
    if (!tipo.flag_magazzino) return false;
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo));
    if (!t) return false;
    t->valgia += (costo_nuovo - costo_prec) * q;
    t->prezzo = p;
    if (!p.isZero()) {
        const double price = p.toDouble();
        t->costo = Currency::fromDouble(roundHalfEven(price - t->sco1 / 100 * price, 3));
        // A cost worked out afresh holds no transport charge: `addiziona` says
        // what charge `costo` carries, and the next load takes it off again.
        t->addiziona = Currency();
        t->przpub = Currency::fromDouble(publicPriceEnding(price - t->sconto / 100 * price, price));
    } else {
        t->przpub = Currency();   // no cover price, no public price
    }
    costoMedio(*t);
    scrivi(st_->costo, db_, *t, {u"valgia"_s, u"prezzo"_s, u"costo"_s, u"addiziona"_s, u"przpub"_s, u"cosmp"_s});
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_ricalcolo(QStringView cod_articolo, qint32 giacenza, qint32 acquistati, qint32 venduti,
                                      std::optional<Currency> costo)
{
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo), true);
    if (!t) return false;
    if (costo) {
        entraAcquisto(*t, giacenza, *costo);
    } else {
        t->qgia += giacenza;
        valoreDopoUscita(*t);
    }
    t->qacq += acquistati;
    t->qven += venduti;
    scrivi(st_->ricalcolo, db_, *t, {u"qgia"_s, u"valgia"_s, u"cosmp"_s, u"qacq"_s, u"qven"_s});
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_giacenza(QStringView cod_articolo)
{
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo), true);
    if (!t) return false;
    const qint32 giacenza = t->qinv + t->qacq - t->qres - t->qven;
    if (giacenza == t->qgia) return false;
    t->qgia = giacenza;
    valoreDopoUscita(*t);
    scrivi(st_->ricalcolo, db_, *t, {u"qgia"_s, u"valgia"_s, u"cosmp"_s, u"qacq"_s, u"qven"_s});
    tx.commit();
    return true;
}

bool AggiornaMagazzino::agg_valore(const TipoMovimento& tipo, QStringView cod_articolo, qint32 q, Currency costo_prec,
                                   Currency costo_nuovo)
{
    if (!tipo.flag_magazzino) return false;
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo));
    if (!t) return false;
    t->valgia += (costo_nuovo - costo_prec) * q;
    costoMedio(*t);
    scrivi(st_->valore, db_, *t, {u"valgia"_s, u"cosmp"_s});
    tx.commit();
    return true;
}

namespace {

// A counter-sale movement on the title as read, written back in one statement.
EsitoBanco banco(std::optional<Query>& avanti, std::optional<Query>& indietro, Database& db, const Clock& clock,
                 Titolo& t, const MovimentoBanco& m)
{
    t.qven += m.venduto;
    t.qp += m.venduto;
    t.qgia -= m.giacenza;
    t.usato -= m.usato;
    t.qpreno -= m.prenotate;
    // As any move that is not a purchase: the copies left at the average
    // cost, a copy bought back or given back too.
    const Currency prima = t.valgia;
    valoreDopoUscita(t);
    if (m.ultima) {
        t.dultven = m.ultima->dultven;
        if (m.ultima->qultven) t.qultven = *m.ultima->qultven;
        t.tipges = QStringLiteral("M");
        t.dultora = clock.now();
        scrivi(avanti, db, t,
               {u"qven"_s, u"qp"_s, u"qgia"_s, u"usato"_s, u"qpreno"_s, u"valgia"_s, u"dultven"_s, u"qultven"_s,
                u"tipges"_s, u"dultora"_s});
    } else {
        scrivi(indietro, db, t, {u"qven"_s, u"qp"_s, u"qgia"_s, u"usato"_s, u"qpreno"_s, u"valgia"_s});
    }
    return EsitoBanco{prima - t.valgia, t.qgia};
}

} // namespace

const QString ContatoriBanco::kColonne = QStringLiteral("qven, qp, qultven, usato, qpreno, valgia, dultven");

ContatoriBanco ContatoriBanco::letti(const Query& row, int first, const QString& codart, qint32 qgia, Currency cosmp)
{
    int c = first;
    const auto count = [&] { return qint32(row.value(c++).toLongLong()); };
    ContatoriBanco k;
    k.codart = codart;
    k.qgia = qgia;
    k.cosmp = cosmp;
    for (qint32* f : {&k.qven, &k.qp, &k.qultven, &k.usato, &k.qpreno}) *f = count();
    k.valgia = currencyFromVariant(row.value(c++));
    k.dultven = dateFromVariant(row.value(c++));
    return k;
}

std::optional<EsitoBanco> AggiornaMagazzino::agg_banco(QStringView cod_articolo, const MovimentoBanco& m)
{
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo), true);
    if (!t) return std::nullopt;
    const EsitoBanco e = banco(st_->banco, st_->bancoStorno, db_, clock_, *t, m);
    tx.commit();
    return e;
}

EsitoBanco AggiornaMagazzino::agg_banco(const ContatoriBanco& letti, const MovimentoBanco& m)
{
    // Held by the caller: the row is not read again, and its one statement
    // needs no savepoint of its own.
    Titolo t;
    t.codart = letti.codart;
    t.qgia = letti.qgia;
    t.qven = letti.qven;
    t.qp = letti.qp;
    t.qultven = letti.qultven;
    t.usato = letti.usato;
    t.qpreno = letti.qpreno;
    t.valgia = letti.valgia;
    t.cosmp = letti.cosmp;
    t.dultven = letti.dultven;
    return banco(st_->banco, st_->bancoStorno, db_, clock_, t, m);
}

std::optional<Currency> AggiornaMagazzino::agg_inventario(QStringView cod_articolo, qint32 q, Currency c, bool usati)
{
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo), true);
    if (!t) return std::nullopt;
    t->qinv += q;
    t->qgia += q;
    if (usati) t->usato += q;
    if (q <= 0) {
        // Copies found missing leave as any copy going out: the average cost stays.
        valoreDopoUscita(*t);
    } else {
        t->valgia += c * q;
        costoMedio(*t);
    }
    scrivi(st_->inventario, db_, *t, {u"qinv"_s, u"qgia"_s, u"usato"_s, u"valgia"_s, u"cosmp"_s});
    tx.commit();
    return t->costo;
}

bool AggiornaMagazzino::storno_inventario(QStringView cod_articolo, qint32 q, Currency c, bool variazione)
{
    Transaction tx(db_);
    std::optional<Titolo> t = leggi(db_, st_->read, TitleCode::of(cod_articolo), true);
    if (!t) return false;
    t->qinv -= q;
    t->qgia -= q;
    if (q <= 0 || variazione) {
        // Copies found missing come back as they left, at the average cost.
        valoreDopoUscita(*t);
    } else {
        // Counted copies go back out at the cost they came in at.
        t->valgia -= c * q;
        costoMedio(*t);
    }
    scrivi(st_->stornoInventario, db_, *t, {u"qinv"_s, u"qgia"_s, u"valgia"_s, u"cosmp"_s});
    tx.commit();
    return true;
}

std::optional<QString> codiceSenzaTitolo(Database& db, const QStringList& codici)
{
    Query q(db, u"SELECT 1 FROM articoli WHERE codart IN (:padded, :trimmed)"_s);
    for (const QString& c : codici) {
        const TitleCode code = TitleCode::of(c);
        if (code.blank) continue;
        q.bind(u"padded"_s, code.padded()).bind(u"trimmed"_s, code.trimmed).exec();
        const bool found = q.next();
        q.raw().finish();
        if (!found) return code.trimmed;
    }
    return std::nullopt;
}

QString rigaSenzaTitolo(const QString& codice)
{
    return u"ATTENZIONE !!!! Il codice testo %1 della riga d'ordine non esiste in archivio: correggere la riga "
           "prima di consegnarla ..."_s.arg(codice);
}

std::optional<double> priceBand(double f, bool aboveTen)
{
    if (aboveTen) {
        if (0 < f && f < 0.50) return 0.50;
        if (0.50 < f && f < 1) return 1.0;
        return std::nullopt;
    }
    if (0 < f && f < 0.30) return 0.30;
    if (0.31 < f && f < 0.50) return 0.50;
    if (0.51 < f && f < 0.80) return 0.80;
    if (0.81 < f && f < 1) return 1.0;
    return std::nullopt;
}

double publicPriceEnding(double pp, double coverPrice)
{
    const double whole = std::floor(pp);
    const std::optional<double> band = priceBand(pp - whole, std::trunc(coverPrice) > 10);
    return band ? whole + *band : pp;
}

Currency priceEnding(Currency p, bool aboveTen)
{
    // The whole part, taken downwards, and the fraction left over.
    const Currency base = Currency::fromWhole(p.wholeFloor());
    const std::optional<double> band = priceBand((p - base).toDouble(), aboveTen);
    return band ? base + Currency::fromDouble(*band) : p;
}
