#include "purchasing/inventory.h"

#include "common/counters.h"
#include "common/lookups.h"
#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/query.h"
#include "db/transaction.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace Inventari {

namespace {

Refusal rifiuto(const QString& column, const QString& message, int style = Msg::Critical)
{
    return Refusal{column, message, style, -1};
}

QVariantMap chiave(qint16 codutente, qint16 anno, qint32 numero)
{
    return {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}};
}

QVariantMap codice(const QString& code)
{
    return {{u"padded"_s, code.leftJustified(15, u' ', true)}, {u"trimmed"_s, code.trimmed()}};
}

std::optional<Currency> facoltativo(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return currencyFromVariant(v);
}

// A box the save reads as a number: an empty one is 0.
std::optional<Currency> numero(const QString& text)
{
    return typedAmountOrZero(text.trimmed());
}

bool testataEsiste(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    return scalar(db, u"SELECT 1 FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  chiave(codutente, anno, numero))
        .isValid();
}

// The date box: empty is no date; a text that is no date is refused.
std::optional<QDate> dataBox(const QString& text, QDate oggi, bool* errata)
{
    *errata = false;
    if (text.trimmed().isEmpty()) return QDate();
    const std::optional<QDate> d = typedDate(text.trimmed(), oggi);
    if (!d) *errata = true;
    return d;
}

// The head as the window's own values make it; refusals write nothing.
EsitoTestata scriviTestata(Database& db, const Documento& doc, const Intestazione& h, QDate data)
{
    EsitoTestata e;
    const qint64 n = valoreIntero(h.numerw);
    if (n <= 0 || n > std::numeric_limits<qint32>::max()) {
        e.rifiuto = rifiuto(u"numerw"_s, kNumeroZero);
        return e;
    }
    e.numero = qint32(n);
    if (doc.anno == 0) {
        e.rifiuto = rifiuto(QString(), kAnnoZero);
        return e;
    }
    const bool esiste = testataEsiste(db, doc.codutente, doc.anno, e.numero);
    if (esiste && e.numero != doc.numero) {
        e.rifiuto = rifiuto(u"numerw"_s, kNumeroInUso);
        return e;
    }
    QVariantMap v = chiave(doc.codutente, doc.anno, e.numero);
    v.insert(u"d"_s, data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>()));
    v.insert(u"t"_s, doc.tipodoc.trimmed());
    v.insert(u"c"_s, h.codtra);
    if (!esiste) {
        NumberCounters counters = NumberCounters::documents(db);
        const CounterKey key{doc.codutente, doc.serie.trimmed(), doc.anno};
        if (counters.raiseTo(key, e.numero) == NumberCounters::Outcome::NoCounter) {
            e.rifiuto = rifiuto(QString(), counters.missingMessage(key));
            return e;
        }
        insertRow(db, u"invte"_s,
                  {{u"codutente"_s, doc.codutente}, {u"anno"_s, doc.anno}, {u"numero"_s, e.numero},
                   {u"codtra"_s, h.codtra}, {u"regis"_s, QVariant(QMetaType::fromType<QString>())}});
    }
    run(db,
        u"UPDATE invte SET dataor = :d, dsccliente = 'Inventario', cliente = 0, codsede = 0, dscsede = '', "
        "commesso = 0, codlis = '', tipodoc = :t, agente = 0, causa = 'INVENT', bolli = 0, codtra = :c "
        "WHERE codutente = :u AND anno = :a AND numero = :n"_s,
        v);
    return e;
}

} // namespace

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

EsitoNuovo nuovoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    EsitoNuovo e;
    const NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{codutente, serie.trimmed(), anno};
    const std::optional<qint32> p = counters.proposal(key);
    if (!p) e.rifiuto = rifiuto(QString(), counters.missingMessage(key), Msg::Ok);
    else e.numero = *p;
    return e;
}

// ---- The list ----------------------------------------------------------------------------

QList<RigaElenco> elenco(Database& db, const Selezione& s)
{
    QString sql = u"SELECT dataor, numero, totimp, totiva, totale, tipodoc, anno, regis FROM invte "
                  "WHERE anno = :a AND codutente = :u AND tipodoc = :t"_s;
    QVariantMap v{{u"a"_s, s.anno}, {u"u"_s, s.codutente}, {u"t"_s, s.tipodoc.trimmed()}};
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
        r.imponibile = facoltativo(q.value(u"totimp"_s));
        r.iva = facoltativo(q.value(u"totiva"_s));
        r.totale = facoltativo(q.value(u"totale"_s));
        r.tipo = q.text(u"tipodoc"_s);
        r.anno = qint16(q.integer(u"anno"_s));
        r.stato = q.text(u"regis"_s);
        out.append(r);
    }
    return out;
}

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
    const QVariant v = scalar(db, u"SELECT dscagente FROM agenti WHERE codage = :c"_s, {{u"c"_s, codage}});
    return v.isValid() ? v.toString() : QString();
}

std::optional<Testata> leggiTestata(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT tipodoc, regis, dataor, codtra FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  chiave(codutente, anno, numero));
    if (!q.next()) return std::nullopt;
    Testata t;
    t.tipodoc = q.text(u"tipodoc"_s);
    t.regis = q.text(u"regis"_s);
    t.dataor = q.date(u"dataor"_s);
    if (!q.isNull(u"codtra"_s)) {
        t.codtra = qint32(q.integer(u"codtra"_s));
        t.dscagente = nomeAgente(db, *t.codtra);
    }
    return t;
}

EsitoTestata creot(Database& db, const Documento& doc, const Intestazione& h, QDate oggi)
{
    bool errata = false;
    const std::optional<QDate> data = dataBox(h.dataw, oggi, &errata);
    if (errata || !data->isValid()) {
        EsitoTestata e;
        e.rifiuto = rifiuto(u"dataw"_s, kDataErrata, Msg::Information);
        return e;
    }
    Transaction tx(db);
    EsitoTestata e = scriviTestata(db, doc, h, *data);
    if (!e.rifiuto) tx.commit();
    return e;
}

QList<RigaInventario> righe(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    QList<RigaInventario> out;
    Query q = run(db,
                  u"SELECT bns, articoli, eanrig, descrizione, quantita, colli, prezzo, totrig, iva, unitam, tipmov, "
                  "costof, cosmp, bflag1, bflag2, dsccolore, taglia FROM invmo "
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
        out.append(r);
    }
    return out;
}

EsitoRiga carica(Database& db, const Documento& doc, const Intestazione& h, const RigaBox& r, QDate oggi)
{
    EsitoRiga e;
    const bool nota = r.tipo_riga == u"NO";
    const std::optional<Testata> t = leggiTestata(db, doc.codutente, doc.anno, doc.numero);
    if (t && t->confermato()) {
        e.rifiuto = rifiuto(QString(), kConfermato);
        return e;
    }
    if (!nota && r.quanw.trimmed().isEmpty()) {
        e.rifiuto = rifiuto(u"quanw"_s, kQuantitaZero);
        return e;
    }
    bool errata = false;
    const std::optional<QDate> data = dataBox(h.dataw, oggi, &errata);
    if (errata) {
        e.rifiuto = rifiuto(u"dataw"_s, kDataErrata, Msg::Information);
        return e;
    }
    const std::optional<Currency> costo = numero(r.prezzow);
    if (!costo) {
        e.rifiuto = rifiuto(u"prezzow"_s, kDatiNonValidi, Msg::Information);
        return e;
    }
    const std::optional<Currency> quantita = numero(r.quanw);
    if (!quantita) {
        e.rifiuto = rifiuto(u"quanw"_s, kDatiNonValidi, Msg::Information);
        return e;
    }
    if (!costo->isZero() && !ctr_iva(db, r.ivaw)) {
        e.rifiuto = rifiuto(u"ivaw"_s, kIvaInesistente);
        return e;
    }

    Transaction tx(db);
    const EsitoTestata head = scriviTestata(db, doc, h, *data);
    if (head.rifiuto) {
        e.rifiuto = head.rifiuto;
        return e;
    }
    e.numero = head.numero;
    const QVariantMap k = chiave(doc.codutente, doc.anno, e.numero);
    bool esiste = false;
    if (r.riga_sel != 0) {
        QVariantMap v = k;
        v.insert(u"b"_s, r.riga_sel);
        esiste = scalar(db, u"SELECT 1 FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s, v)
                     .isValid();
    }
    if (esiste) {
        e.num_riga = r.riga_sel;
    } else {
        // A new line, or a picked one since deleted: after the last, never a number in use.
        e.num_riga = qint32(scalar(db, u"SELECT MAX(bns) FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k)
                                .toLongLong()) + 1;
        insertRow(db, u"invmo"_s,
                  {{u"codute"_s, doc.codutente}, {u"bannoc"_s, doc.anno}, {u"bnumer"_s, e.numero}, {u"bns"_s, e.num_riga}});
    }

    const Currency totrig = *costo * *quantita;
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
    if (nota) {
        v.insert(u"iva"_s, r.ivaw.trimmed().isEmpty() ? u"0"_s : r.ivaw.left(2));
        sql = u"UPDATE invmo SET articoli = :art, descrizione = :des, quantita = :q, colli = :q, prezzo = :p, "
              "costof = :p, cosmp = :p, totrig = :tot, iva = :iva, unitam = :um, tipmov = :tm, bflag1 = 'V', "
              "numbo = 0 WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s;
    } else {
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
    caltot(db, doc.codutente, doc.anno, e.numero);
    tx.commit();
    return e;
}

// ---- Totals ------------------------------------------------------------------------------

TotaliInventario calcolaTotali(const QList<VoceTotali>& voci, Currency bolli)
{
    TotaliInventario t;
    for (const VoceTotali& v : voci) {
        t.quantita += v.quantita;
        if (v.totrig.isZero()) continue;
        const QString code = v.iva.left(2).leftJustified(2, u' ');
        const qint64 aliquota = valoreIntero(code);
        const bool imposta = aliquota < 50;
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
        if (imposta) slot->imposta += v.totrig.percent(aliquota);
    }
    Currency imp, iva;
    for (const SlotInventario& s : t.slot) {
        imp += s.imponibile;
        iva += s.imposta;
    }
    t.totimp = imp.rounded(2);
    t.totiva = iva.rounded(2);
    t.totale = t.totimp + t.totiva + bolli;
    return t;
}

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
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1).rightJustified(2, u'0');
        set += u", imp%1 = :imp%1, ims%1 = :ims%1, iva%1 = :iva%1"_s.arg(n);
        v.insert(u"imp"_s + n, QVariant::fromValue(t.slot[i].imponibile));
        v.insert(u"ims"_s + n, QVariant::fromValue(t.slot[i].imposta));
        v.insert(u"iva"_s + n, t.slot[i].codice);
    }
    t.testata = run(db, u"UPDATE invte SET "_s + set + u" WHERE codutente = :u AND anno = :a AND numero = :n"_s, v)
                    .rowsAffected() > 0;
    if (!t.testata) t.totimp = t.totiva = t.totale = Currency();
    return t;
}

int aggiornaCosti(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    Transaction tx(db);
    const QVariantMap k = chiave(codutente, anno, numero);
    Query lines = run(db,
                      u"SELECT bns, articoli, quantita FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n "
                      "ORDER BY bns"_s,
                      k);
    Query title(db, u"SELECT costo FROM articoli WHERE codart IN (:padded, :trimmed)"_s);
    Query update(db, u"UPDATE invmo SET costof = :c, prezzo = :c, totrig = :t, bflag2 = 'A' "
                     "WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s);
    struct Line {
        qint32 bns;
        QString code;
        double q;
    };
    QList<Line> all;
    while (lines.next())
        all.append({qint32(lines.integer(u"bns"_s)), lines.text(u"articoli"_s), lines.number(u"quantita"_s)});
    int changed = 0;
    for (const Line& l : all) {
        if (l.code.trimmed().isEmpty()) continue;
        title.bind(codice(l.code)).exec();
        if (!title.next()) continue;
        const Currency costo = title.currency(u"costo"_s);
        const Currency totale = (costo * Currency::fromDouble(l.q)).rounded(2);
        update.bind(k).bind(u"c"_s, costo).bind(u"t"_s, totale).bind(u"b"_s, l.bns).exec();
        ++changed;
    }
    caltot(db, codutente, anno, numero);
    tx.commit();
    return changed;
}

std::optional<TitoloInventario> dear(Database& db, const QString& codice_)
{
    if (codice_.isEmpty() || codice_.startsWith(u' ')) return std::nullopt;
    Query q = run(db, u"SELECT desart, ivart, umart, costo, qgia FROM articoli WHERE codart IN (:padded, :trimmed)"_s,
                  codice(codice_));
    if (!q.next()) return std::nullopt;
    TitoloInventario t;
    t.desart = q.text(u"desart"_s);
    t.ivart = q.text(u"ivart"_s);
    t.umart = q.text(u"umart"_s);
    t.costo = facoltativo(q.value(u"costo"_s));
    if (!q.isNull(u"qgia"_s)) t.qgia = q.number(u"qgia"_s);
    return t;
}

// ---- Confirmation into stock -----------------------------------------------------------

namespace {

// A line's copies as a whole number of copies.
qint32 copie(double quantita)
{
    return qint32(roundHalfEven(quantita, 0));
}

struct RigaStock {
    qint32 bns = 0;
    QString articoli, descrizione, tipmov, bflag1;
    double quantita = 0;
    Currency prezzo;
    std::optional<Currency> costof;
};

QList<RigaStock> righeStock(Database& db, const QVariantMap& k, const QString& extra = QString())
{
    Query q = run(db,
                  u"SELECT bns, articoli, descrizione, tipmov, bflag1, quantita, prezzo, costof FROM invmo "
                  "WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s
                      + extra + u" ORDER BY bns"_s,
                  k);
    QList<RigaStock> all;
    while (q.next()) {
        RigaStock r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.articoli = q.text(u"articoli"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.tipmov = q.text(u"tipmov"_s);
        r.bflag1 = q.text(u"bflag1"_s);
        r.quantita = q.number(u"quantita"_s);
        r.prezzo = q.currency(u"prezzo"_s);
        r.costof = facoltativo(q.value(u"costof"_s));
        all.append(r);
    }
    return all;
}

// `evaso`: a confirmed line taken off its title at its finished cost, or at
// the cost the confirmation posted when it has none yet.
void evaso(AggiornaMagazzino& stock, const RigaStock& r)
{
    if (r.articoli.isEmpty() || r.articoli.startsWith(u' ')) return;
    stock.storno_inventario(r.articoli, copie(r.quantita), r.costof.value_or(r.prezzo));
}

void cancellaRigaDb(Database& db, const QVariantMap& k, qint32 bns)
{
    QVariantMap v = k;
    v.insert(u"b"_s, bns);
    run(db, u"DELETE FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bns = :b"_s, v);
}

} // namespace

EsitoConferma conferma(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero, bool usati,
                       const Avanzamento& avanzamento)
{
    EsitoConferma e;
    Transaction tx(db);
    const QVariantMap k = chiave(codutente, anno, numero);
    const QVariant regis =
        scalar(db, u"SELECT COALESCE(regis, '') FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s, k);
    if (!regis.isValid()) {
        e.rifiuto = rifiuto(QString(), kInventarioInesistente);
        return e;
    }
    if (regis.toString() == u"R") {
        e.rifiuto = rifiuto(QString(), kGiaConfermato);
        return e;
    }
    run(db, u"UPDATE invte SET regis = 'R' WHERE codutente = :u AND anno = :a AND numero = :n"_s, k);
    const QList<RigaStock> all = righeStock(db, k);
    AggiornaMagazzino stock(db, clock);
    qint64 mancanti = 0;
    for (const RigaStock& r : all) {
        ++e.righe;
        if (avanzamento) avanzamento(e.righe, int(all.size()), r.descrizione);
        const qint32 q = copie(r.quantita);
        const std::optional<Currency> costo = stock.agg_inventario(r.articoli, q, r.prezzo, usati);
        if (!costo) {
            if (TitleCode::of(r.articoli).blank) continue;   // a note line counts nothing
            mancanti += q;
            e.mancanti.append({r.articoli, r.descrizione, q, mancanti});
        } else if (*costo != r.prezzo) {
            e.differenze.append({r.articoli, r.prezzo, *costo});
        }
    }
    run(db, u"UPDATE invmo SET bflag1 = 'E' WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k);
    tx.commit();
    return e;
}

bool cancellaRiga(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero, qint32 bns)
{
    Transaction tx(db);
    const QVariantMap k = chiave(codutente, anno, numero);
    QVariantMap v = k;
    v.insert(u"b"_s, bns);
    const QList<RigaStock> found = righeStock(db, v, u" AND bns = :b"_s);
    if (found.isEmpty()) return false;
    const RigaStock& r = found.first();
    if (r.tipmov == u"AR" && r.bflag1 == u"E") {
        AggiornaMagazzino stock(db, clock);
        evaso(stock, r);
    }
    cancellaRigaDb(db, k, bns);
    caltot(db, codutente, anno, numero);
    tx.commit();
    return true;
}

EsitoCancellazione cancellaDocumento(Database& db, const Clock& clock, const Documento& doc)
{
    EsitoCancellazione e;
    Transaction tx(db);
    const QVariantMap k = chiave(doc.codutente, doc.anno, doc.numero);
    AggiornaMagazzino stock(db, clock);
    for (const RigaStock& r : righeStock(db, k))
        if (r.bflag1 == u"E") evaso(stock, r);
    run(db, u"DELETE FROM invmo WHERE codute = :u AND bannoc = :a AND bnumer = :n"_s, k);
    QVariantMap v = k;
    v.insert(u"t"_s, doc.tipodoc.trimmed());
    if (scalar(db,
               u"SELECT 1 FROM invte WHERE codutente = :u AND anno = :a AND numero = :n AND TRIM(tipodoc) = :t"_s, v)
            .isValid()) {
        run(db, u"DELETE FROM invte WHERE codutente = :u AND anno = :a AND numero = :n AND TRIM(tipodoc) = :t"_s, v);
        e.testata = true;
        NumberCounters counters = NumberCounters::documents(db);
        e.contatore = counters.release(CounterKey{doc.codutente, doc.serie.trimmed(), doc.anno}, doc.numero)
                      == NumberCounters::Outcome::Changed;
    }
    tx.commit();
    return e;
}

// ---- Zeroing -----------------------------------------------------------------------------

qint64 azzeraQuantita(Database& db, const SceltaAzzeramento& scelta)
{
    Transaction tx(db);
    const qint64 titoli = scalar(db, u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
    if (scelta.usati) {
        run(db, u"UPDATE articoli SET qgia = CASE WHEN usato IS NULL THEN qgia ELSE qgia - usato END, usato = 0"_s);
    } else {
        QStringList sets;
        if (scelta.inventario) sets << u"qinv = 0"_s;
        if (scelta.movimenti) sets << u"qacq = 0"_s << u"qven = 0"_s << u"qres = 0"_s << u"qgia = 0"_s;
        if (!sets.isEmpty()) run(db, u"UPDATE articoli SET "_s + sets.join(u", "_s));
    }
    run(db, u"UPDATE articoli SET cosmp = costo, valgia = qgia * costo"_s);
    tx.commit();
    return titoli;
}

// ---- Recount of moved quantities --------------------------------------------------------

namespace {

// One pass posted: the copies of its lines (`righe`, a FROM ... WHERE over
// lines `l`) summed per title and per EAN and added with one statement each;
// `segno` +1 for purchases (`qacq`, `eacq`), -1 for sales (`qven`, `even`).
// Codes are matched without their trailing blanks, whichever way they were stored.
void posta(Database& db, const QString& righe, const QVariantMap& v, bool vendite)
{
    const QString contatore = vendite ? u"qven"_s : u"qacq"_s;
    const QString contatoreEan = vendite ? u"even"_s : u"eacq"_s;
    const QString segno = vendite ? u"-"_s : u"+"_s;
    run(db,
        u"UPDATE articoli SET %1 = COALESCE(%1, 0) + s.q, qgia = COALESCE(qgia, 0) %2 s.q, "
        "valgia = COALESCE(valgia, 0) %2 COALESCE(articoli.cofart, 0) * s.q "
        "FROM (SELECT TRIM(l.articoli) AS c, CAST(SUM(ROUND(l.quantita)) AS BIGINT) AS q %3 "
        "AND TRIM(COALESCE(l.articoli, '')) <> '' GROUP BY TRIM(l.articoli)) s "
        "WHERE TRIM(articoli.codart) = s.c"_s.arg(contatore, segno, righe),
        v);
    run(db,
        u"UPDATE codean SET %1 = COALESCE(%1, 0) + s.q, egia = COALESCE(egia, 0) %2 s.q "
        "FROM (SELECT TRIM(l.eanrig) AS c, CAST(SUM(ROUND(l.quantita)) AS BIGINT) AS q %3 "
        "AND TRIM(COALESCE(l.eanrig, '')) <> '' GROUP BY TRIM(l.eanrig)) s "
        "WHERE TRIM(codean.eanare) = s.c"_s.arg(contatoreEan, segno, righe),
        v);
}

} // namespace

EsitoRiconteggio ricontaMovimenti(Database& db, const SceltaRiconteggio& s, const Fase& fase)
{
    EsitoRiconteggio e;
    if (!s.data_dal.isValid()) {
        e.rifiuto = rifiuto(u"data1w"_s, kInserireData, Msg::Information);
        return e;
    }
    const qint16 anno = qint16(s.data_dal.year());
    const bool filtro = !TitleCode::of(s.codice).blank;
    QVariantMap v{{u"u"_s, s.codutente}, {u"y"_s, anno}};
    QString filtroRighe;
    if (filtro) {
        v.insert(u"padded"_s, s.codice.trimmed().leftJustified(15, u' ', true));
        v.insert(u"trimmed"_s, s.codice.trimmed());
        filtroRighe = u" AND l.articoli IN (:padded, :trimmed)"_s;
    }
    const auto avvisa = [&fase](const QString& f) {
        if (fase) fase(f);
    };
    Transaction tx(db);
    if (s.vendite) {
        avvisa(u"Elaborazione Vendita"_s);
        QVariantMap sv = v;
        QString periodo;
        if (s.data_dal.isValid()) periodo += u" AND h.dataor >= :dal"_s, sv.insert(u"dal"_s, s.data_dal);
        if (s.data_al.isValid()) periodo += u" AND h.dataor <= :al"_s, sv.insert(u"al"_s, s.data_al);
        const QString righe = u"FROM venmo l "
                              "JOIN vente h ON h.codutente = :u AND h.anno = l.bannoc AND h.numero = l.bnumer "
                              "AND h.flagfa = 'B' AND h.codtipdoc = l.codtipdoc"_s
                              + periodo
                              + u" LEFT JOIN tipodoc t ON TRIM(t.coddoc) = TRIM(h.tipodoc) "
                                "WHERE l.codute = :u AND l.bannoc = :y"_s
                              + filtroRighe;
        e.nrecw = scalar(db, u"SELECT COUNT(*) "_s + righe, sv).toLongLong();
        // Only the types that move stock are posted.
        const QString muovono = righe + u" AND t.maga = 'SI'"_s;
        e.vendite = scalar(db, u"SELECT COUNT(*) "_s + muovono, sv).toLongLong();
        if (e.vendite > 0) posta(db, muovono, sv, true);
    }
    // One supplier pass: the heads taken are counted first, and with none the pass is skipped.
    const auto acquisti = [&](const QString& testate, const QString& righe_, const QString& condizione) {
        const qint64 n = scalar(db, u"SELECT COUNT(*) FROM %1 h %2"_s.arg(testate, condizione), v).toLongLong();
        if (n == 0) return n;
        const QString righe = u"FROM %1 l JOIN %2 h "
                              "ON h.codutente = l.codutente AND h.anno = l.bannoc AND h.numero = l.bnumer %3 "
                              "AND l.codutente = :u AND l.bannoc = :y"_s.arg(righe_, testate, condizione)
                              + filtroRighe;
        e.righe += scalar(db, u"SELECT COUNT(*) "_s + righe, v).toLongLong();
        posta(db, righe, v, false);
        return n;
    };
    // The supplier orders and delivery notes confirmed; the immediate purchase invoices have their loads.
    avvisa(u"Elaborazione DDT distributori"_s);
    e.ordini = acquisti(u"testao"_s, u"ordini"_s,
                        u"WHERE h.codutente = :u AND h.anno = :y AND h.fl1ts = 'E' "
                        "AND TRIM(COALESCE(h.tipodoc, '')) <> 'FATTACQIMM'"_s);
    avvisa(u"Elaborazione Fatture distributori"_s);
    e.carichi = acquisti(u"testaof"_s, u"ordinif"_s,
                         u"JOIN tipodoc t ON TRIM(t.coddoc) = TRIM(h.tipodoc) AND t.maga = 'SI' "
                         "WHERE h.codutente = :u AND h.anno = :y"_s);
    run(db, u"UPDATE articoli SET qgia = COALESCE(qinv, 0) + COALESCE(qacq, 0) - COALESCE(qven, 0)"_s);
    tx.commit();
    return e;
}

// ---- Stock-value snapshots ---------------------------------------------------------------

QList<Fotografia> fotografie(Database& db, qint16 codutente, QDate dal, QDate al)
{
    QVariantMap v{{u"u"_s, codutente}};
    QString sql = u"SELECT dataor, ora, nrtitoli, giacenza, valpc, valcos, tipo FROM invtot WHERE codutente = :u"_s;
    if (dal.isValid()) sql += u" AND dataor >= :dal"_s, v.insert(u"dal"_s, dal);
    if (al.isValid()) sql += u" AND dataor <= :al"_s, v.insert(u"al"_s, al);
    QList<Fotografia> out;
    for (Query q = run(db, sql + u" ORDER BY dataor, ora"_s, v); q.next();) {
        Fotografia f;
        f.data = dateFromVariant(q.value(u"dataor"_s));
        f.ora = q.value(u"ora"_s).toDateTime();
        f.nrtitoli = q.integer(u"nrtitoli"_s);
        f.giacenza = q.integer(u"giacenza"_s);
        f.valpc = q.currency(u"valpc"_s);
        f.valcos = q.currency(u"valcos"_s);
        f.tipo = q.text(u"tipo"_s);
        out.append(f);
    }
    return out;
}

} // namespace Inventari
