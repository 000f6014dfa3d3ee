#include "purchasing/loadconfirm.h"

#include "common/stock.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/messages.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/orderreceipts.h"
#include "tables/tipodoc.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Purchasing::Carichi {

namespace {

QVariantMap loadKey(const Carico& c)
{
    return {{u"codutente"_s, c.codutente}, {u"anno"_s, c.anno}, {u"numero"_s, c.numero}};
}

const QString kLinesOfLoad =
    u"SELECT * FROM ordinif WHERE codutente = :codutente AND bnumer = :numero AND bannoc = :anno "
    "ORDER BY bannoc, bnumer, bns"_s;

struct RigaPosting {
    qint32 bns = 0;
    QString articoli, bflag1;
    double quanci = 0;
    Currency costob, costof;
    RigaTotale totale;
    std::optional<Purchasing::Ordini::RigaOrdine> propria;   // the note's line it was imported from
};

QList<RigaPosting> righePosting(Database& db, const Carico& c)
{
    Query q = run(db, kLinesOfLoad, loadKey(c));
    QList<RigaPosting> out;
    while (q.next()) {
        RigaPosting r;
        r.bns = qint32(q.integer(u"bns"_s));
        r.articoli = q.text(u"articoli"_s);
        r.bflag1 = q.text(u"bflag1"_s).trimmed();
        r.quanci = q.number(u"quanci"_s);
        r.costob = q.currency(u"costob"_s);
        r.costof = q.currency(u"costof"_s);
        r.totale = RigaTotale{q.currency(u"totrig"_s), r.quanci, q.text(u"iva"_s), q.text(u"bflag2"_s), r.bns};
        if (q.integer(u"numord"_s) != 0)
            r.propria = Purchasing::Ordini::RigaOrdine{qint16(q.integer(u"annord"_s)), qint32(q.integer(u"numord"_s)),
                                                       qint32(q.integer(u"bnsord"_s))};
        out.append(r);
    }
    return out;
}

QList<RigaTotale> soloTotali(const QList<RigaPosting>& righe)
{
    QList<RigaTotale> out;
    out.reserve(righe.size());
    for (const RigaPosting& r : righe) out.append(r.totale);
    return out;
}

bool testataEsiste(Database& db, const Carico& c)
{
    return scalar(db, u"SELECT 1 FROM testaof WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s,
                  loadKey(c))
        .isValid();
}

// A discount in cascade, held as an amount of four decimals.
Currency scontato(Currency imponibile, double sconto)
{
    if (sconto == 0) return imponibile;
    return imponibile - (imponibile * Currency::fromDouble(sconto)).mulDiv(1, 100);
}

} // namespace

QString codiceIvaCarico(const QString& iva)
{
    QString c = iva.left(2);
    while (c.size() < 2) c += u' ';
    if (c.front() == u'4') c = u"04"_s;
    return c;
}

int aliquotaDaCodice(const QString& codice)
{
    return int(leadingNumber(codice.trimmed().isEmpty() ? QString() : codice));
}

void civas(std::array<RigaIva, CastellettoIva::Slots>& slot, const QString& iva_trasporto, Currency spese)
{
    QString cod = iva_trasporto.left(2);
    while (cod.size() < 2) cod += u' ';
    for (RigaIva& s : slot)
        if (s.codice == cod) {
            s.imponibile += spese;
            return;
        }
    for (RigaIva& s : slot)
        if (s.codice == u"  ") {
            s.codice = cod;
            s.imponibile = spese;
            return;
        }
}

TotaliConferma caltot(const AliquoteIva& aliquote, const QList<RigaTotale>& righe, bool testata,
                      const ParametriTotali& p)
{
    TotaliConferma t;
    t.righe = !righe.isEmpty();
    CastellettoIva castelletto(aliquote);
    for (const RigaTotale& r : righe) {
        t.quantita += r.quanci;
        if (r.totrig.isZero()) continue;
        QChar tipo = u'V';
        const QString kind = r.bflag2.trimmed();
        if (kind == u"SM") tipo = u'S';
        if (kind == u"OM") tipo = u'O';
        // A code the VAT table lacks stays out of the figures, and the first
        // such line is kept so the posting can refuse it; an eighth code stays
        // out silently.
        if (castelletto.aggiungi(codiceIvaCarico(r.iva), r.totrig, tipo) == CastellettoIva::CodiceSconosciuto &&
            !t.ivaSconosciuta)
            t.ivaSconosciuta = r;
    }
    if (!t.righe) return t;
    t.testata = testata;
    if (!testata) return t;

    for (int i = 0; i < CastellettoIva::Slots; ++i) {
        t.slot[i].codice = castelletto.vendite()[i].codice;
        t.slot[i].imponibile = castelletto.vendite()[i].imponibile;
        t.merce += t.slot[i].imponibile;
        t.omaggi += castelletto.omaggi()[i].imponibile;
    }
    civas(t.slot, p.iva_trasporto, p.spese);
    t.merceSpese = t.merce + p.spese;
    for (RigaIva& s : t.slot) {
        s.imponibile = scontato(scontato(s.imponibile, p.sco1), p.sco2);
        // The code's own digits give the rate; 50 and over are codes without VAT.
        const int rate = aliquotaDaCodice(s.codice);
        s.imposta = rate < 50 ? CastellettoIva::impostaAlCentesimo(s.imponibile, rate) : Currency();
        t.imponibile += s.imponibile;
        t.iva += s.imposta;
    }
    t.sconto = CastellettoIva::alCentesimo(t.omaggi) + CastellettoIva::alCentesimo(t.merceSpese - t.imponibile);
    t.imponibile = CastellettoIva::alCentesimo(t.imponibile);
    t.iva = CastellettoIva::alCentesimo(t.iva);
    t.totale = t.imponibile + t.iva + p.arro;
    return t;
}

TotaliConferma caltot(Database& db, const Carico& carico, const ParametriTotali& p)
{
    const QList<RigaTotale> righe = soloTotali(righePosting(db, carico));
    return caltot(AliquoteIva::carica(db), righe, !righe.isEmpty() && testataEsiste(db, carico), p);
}

std::optional<Refusal> leggiValori(const BoxConferma& box, const QString& iva_trasporto, ValoriConferma& out)
{
    // The distributor's number is stored as a whole number: one that is not
    // (a series, letters, a sign) would lose its text without a word.
    const QString numero = box.numbow.trimmed();
    if (!numero.isEmpty()) {
        const std::optional<qint64> n = typedCode(numero);
        if (!n) return Refusal{u"numbow"_s, kNumeroNonIntero, Msg::Critical, -1};
        out.numfa = qint32(*n);
    }
    struct Campo {
        const QString* testo;
        QString colonna, nome;
    };
    const Campo campi[] = {
        {&box.colliw, u"colliw"_s, u"Nr.Colli"_s},  {&box.pesow, u"pesow"_s, u"Peso"_s},
        {&box.spesew, u"spesew"_s, u"Spese Trasporto"_s}, {&box.sco1w, u"sco1w"_s, u"sconto 1"_s},
        {&box.sco2w, u"sco2w"_s, u"sconto 2"_s},    {&box.arrow, u"arrow"_s, u"Arrotondamento"_s},
    };
    Currency valori[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<Currency> v = typedAmountOrZero(campi[i].testo->trimmed());
        if (!v)
            return Refusal{campi[i].colonna, u"Il campo %1 non contiene dati validi !!!"_s.arg(campi[i].nome),
                           Msg::Information, -1};
        valori[i] = *v;
    }
    out.colli = qint32(std::llround(valori[0].toDouble()));
    out.peso = valori[1].toDouble();
    out.totali.spese = valori[2];
    out.totali.sco1 = valori[3].toDouble();
    out.totali.sco2 = valori[4].toDouble();
    out.totali.arro = valori[5];
    out.totali.iva_trasporto = iva_trasporto;
    return std::nullopt;
}

std::optional<Currency> speseDaPercentuale(const QString& scotw, Currency merce)
{
    const std::optional<Currency> pct = typedAmountOrZero(scotw.trimmed());
    if (!pct || pct->isZero()) return std::nullopt;
    return quotaAlCentesimo(merce, *pct);
}

std::optional<Refusal> controllaDocumento(const BoxConferma& box, QDate today, QDate* data)
{
    if (!box.datbolw.trimmed().isEmpty()) {
        const std::optional<QDate> d = typedDate(box.datbolw.trimmed(), today);
        if (!d) return Refusal{u"datbolw"_s, kDataBollaErrata, Msg::Information, -1};
        if (data) *data = *d;
    }
    if (box.numbow.trimmed().isEmpty()) return Refusal{u"numbow"_s, kNumeroDocumento, Msg::Critical, -1};
    if (box.datbolw.trimmed().isEmpty()) return Refusal{u"datbolw"_s, kDataDocumento, Msg::Critical, -1};
    return std::nullopt;
}

QList<Causale> causali(Database& db)
{
    Query q = run(db, u"SELECT codcau, dsccausale, gestio FROM causave ORDER BY codcau"_s);
    QList<Causale> out;
    while (q.next())
        out.append({qint32(q.integer(u"codcau"_s)), q.text(u"dsccausale"_s).left(25), q.text(u"gestio"_s)});
    return out;
}

AperturaConferma apriConferma(Database& db, qint16 codutente, qint16 anno, qint32 numero, QDate oggi)
{
    AperturaConferma a;
    BoxConferma& b = a.box;
    b.pesow = b.colliw = b.spesew = b.sco1w = b.sco2w = b.arrow = u"0"_s;
    const QString giorno = oggi.toString(u"dd/MM/yyyy"_s);
    Query h = run(db, u"SELECT * FROM testaof WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s,
                  {{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}});
    const bool trovata = h.next();
    if (trovata) {
        a.tipodoc = h.text(u"tipodoc"_s).trimmed();
        a.codfor = qint32(h.integer(u"codfor"_s));
        a.dscfornitore = h.text(u"dscfornitore"_s);
    }
    if (const std::optional<Tables::TipoDoc> t = Tables::leggiTipoDoc(db, a.tipodoc)) {
        a.serie = t->numeratore.trimmed();
        a.magazzino = t->movimento().flag_magazzino;
    }
    // Today stands in for a load date only while the series has no counter for the year.
    const bool contatore = scalar(db, u"SELECT 1 FROM numeri WHERE codutente = :c AND tipo = :t AND anno = :a"_s,
                                  {{u"c"_s, codutente}, {u"t"_s, a.serie}, {u"a"_s, anno}})
                               .isValid();
    if (!contatore) b.datordw = giorno;
    if (!trovata) return a;
    a.testata = true;
    const auto mostra = [&](const QString& field, QString& box, bool due) {
        if (h.isNull(field)) return;
        box = due ? formatNumber(h.value(field).toDouble(), u"#0.00") : h.value(field).toString();
    };
    if (!h.isNull(u"spese"_s)) b.spesew = h.currency(u"spese"_s).format(u"0.00");
    mostra(u"colli"_s, b.colliw, false);
    if (!h.isNull(u"peso"_s)) b.pesow = QString::number(h.number(u"peso"_s)).replace(u'.', u',');
    mostra(u"note"_s, b.notew, false);
    mostra(u"sconto1"_s, b.sco1w, true);
    mostra(u"sconto2"_s, b.sco2w, true);
    if (!h.isNull(u"arro"_s)) b.arrow = h.currency(u"arro"_s).format(u"#0.00");
    if (h.date(u"dataor"_s).isValid()) b.datordw = h.date(u"dataor"_s).toString(u"dd/MM/yyyy"_s);
    if (h.date(u"datafa"_s).isValid()) {
        b.datbolw = h.date(u"datafa"_s).toString(u"dd/MM/yyyy"_s);
        b.numbow = h.isNull(u"numfa"_s) ? QString() : QString::number(h.integer(u"numfa"_s));
        b.annobow = QString::number(h.integer(u"annofa"_s));
    } else {
        b.datbolw = giorno;
        b.annobow = QString::number(oggi.year());
    }
    return a;
}

Currency speseUnitarie(Currency spese, double quantita)
{
    if (quantita == 0) return Currency();
    return Currency::fromDouble(roundHalfEven(spese.toDouble() / quantita, 3));
}

EsitoConferma elabora(Database& db, const Clock& clock, const RichiestaConferma& r)
{
    EsitoConferma e;
    ValoriConferma v;
    if (std::optional<Refusal> rf = leggiValori(r.box, r.iva_trasporto, v)) {
        e.refusal = rf;
        return e;
    }
    const Carico& c = r.carico;
    Transaction tx(db);
    // The lines as this workstation is about to post them, read before
    // anything is held: what the claim below must find still open.
    const QList<RigaPosting> viste = righePosting(db, c);
    const auto aperta = [](const RigaPosting& l) { return l.bflag1 != u"E"; };
    // The header first, then its lines: a second confirmation waits here
    // until the first is written, a line saved meanwhile is waited for by
    // the claim.
    if (lockRows(db, u"testaof"_s, u"codutente = :codutente AND anno = :anno AND numero = :numero"_s, loadKey(c)) == 0) {
        e.messaggio = kOrdineGiaCreato;
        e.stile = Msg::Critical;
        return e;
    }
    // The header under the number is the load the window shows, or another
    // that took its number once it was deleted: that one is not posted.
    if (c.id != 0
        && !scalar(db, u"SELECT 1 FROM testaof WHERE codutente = :codutente AND anno = :anno AND numero = :numero "
                       "AND id = :id"_s,
                   {{u"codutente"_s, c.codutente}, {u"anno"_s, c.anno}, {u"numero"_s, c.numero}, {u"id"_s, c.id}})
                .isValid()) {
        e.messaggio = kModificatoAltrove;
        e.stile = Msg::Critical;
        return e;
    }
    Query h = run(db, u"SELECT fl1ts, dataor FROM testaof WHERE codutente = :codutente AND anno = :anno "
                      "AND numero = :numero"_s,
                  loadKey(c));
    h.next();
    // The stored mark, not the editor's copy of it: another workstation may have locked it.
    if (h.text(u"fl1ts"_s).trimmed() == u"T") {
        e.messaggio = kGiaConfermato;
        e.stile = Msg::Critical;
        return e;
    }
    const QDate dataorPrima = h.date(u"dataor"_s);
    h.raw().finish();

    // The lines still open are claimed before anything moves: fewer change
    // when another workstation has just posted them, and this posting writes
    // nothing. A load whose lines are all received claims none and is
    // written again.
    const qint64 aperte = std::count_if(viste.cbegin(), viste.cend(), aperta);
    const bool presa = claim(db,
                             u"UPDATE ordinif SET bflag1 = 'E' WHERE codutente = :codutente AND bannoc = :anno "
                             "AND bnumer = :numero AND (bflag1 IS NULL OR bflag1 <> 'E')"_s,
                             loadKey(c), aperte);
    // What is stored now, the claimed lines as their last save left them:
    // that is what posts.
    const QList<RigaPosting> righe = righePosting(db, c);
    const auto numeri = [](const QList<RigaPosting>& l) {
        QList<qint32> n;
        for (const RigaPosting& x : l) n.append(x.bns);
        return n;
    };
    // A line added or deleted meanwhile: the load is not the one shown.
    const bool cambiata = numeri(viste) != numeri(righe);
    if (!presa || cambiata) {
        e.messaggio = cambiata ? kModificatoAltrove : kPresoAltrove;
        e.stile = Msg::Critical;
        return e;
    }
    e.totali = caltot(AliquoteIva::carica(db), soloTotali(righe), true, v.totali);
    // A line left out of the totals for want of its VAT code would post a
    // header whose totals are short of it.
    if (const std::optional<RigaTotale>& x = e.totali.ivaSconosciuta) {
        e.refusal = Refusal{QString(), kIvaSconosciuta.arg(x->bns).arg(x->iva.trimmed()), Msg::Critical, -1};
        return e;
    }
    const TotaliConferma& t = e.totali;

    const QDate today = clock.today();
    QVariantMap head = loadKey(c);
    const std::optional<QDate> dataor = typedDate(r.box.datordw.trimmed(), today);
    const std::optional<QDate> datafa = typedDate(r.box.datbolw.trimmed(), today);
    head.insert(u"dataor"_s, dataor ? *dataor : dataorPrima);
    head.insert(u"codfor"_s, c.cod_distributore);
    head.insert(u"dscfornitore"_s, c.des_distributore.left(45));
    head.insert(u"annofa"_s, qint16(leadingWhole(r.box.annobow, 16)));
    head.insert(u"datafa"_s, datafa ? QVariant(*datafa) : QVariant(QMetaType(QMetaType::QDate)));
    head.insert(u"numfa"_s, v.numfa);
    head.insert(u"peso"_s, v.peso);
    head.insert(u"colli"_s, v.colli);
    head.insert(u"causa"_s, r.des_causale_trasp.left(25));
    head.insert(u"spese"_s, QVariant::fromValue(v.totali.spese));
    head.insert(u"note"_s, r.box.notew);
    head.insert(u"tipodoc"_s, c.cod_tipo_doc.left(13));
    head.insert(u"sconto1"_s, v.totali.sco1);
    head.insert(u"sconto2"_s, v.totali.sco2);
    head.insert(u"arro"_s, QVariant::fromValue(v.totali.arro));
    head.insert(u"totale"_s, QVariant::fromValue(t.totale));
    head.insert(u"totimp"_s, QVariant::fromValue(t.imponibile));
    head.insert(u"totiva"_s, QVariant::fromValue(t.iva));
    QStringList sets{u"fl1ts = 'E'"_s, u"fl2ts = 'F'"_s};
    for (int i = 0; i < CastellettoIva::Slots; ++i) {
        const RigaIva& s = t.slot[i];
        const QString n = QString::number(i + 1).rightJustified(2, u'0');
        // A slot left without taxable amount clears what an earlier posting stored there.
        head.insert(u"imp"_s + n, QVariant::fromValue(s.vuota() ? Currency() : s.imponibile));
        head.insert(u"ims"_s + n, QVariant::fromValue(s.vuota() ? Currency() : s.imposta));
        head.insert(u"iva"_s + n, s.vuota() ? u" "_s : s.codice);
    }
    for (auto it = head.cbegin(); it != head.cend(); ++it)
        if (!loadKey(c).contains(it.key())) sets << it.key() + u" = :"_s + it.key();
    run(db,
        u"UPDATE testaof SET "_s + sets.join(u", "_s) +
            u" WHERE codutente = :codutente AND anno = :anno AND numero = :numero"_s,
        head);

    // The lines posted now: those this workstation saw open.
    QList<const RigaPosting*> postate;
    for (int i = 0; i < righe.size(); ++i)
        if (aperta(viste[i])) postate.append(&righe[i]);

    // The supplier-order lines receive what came, by the one receiving rule,
    // before the stock moves (every posting takes order lines, then titles).
    QList<Purchasing::Ordini::Arrivo> arrivi;
    for (const RigaPosting* l : postate) arrivi.append({l->bns, l->articoli, l->quanci, l->propria});
    const Purchasing::Ordini::Ricevute ricevute = Purchasing::Ordini::ricevi(
        db, c.codutente, c.cod_distributore,
        Purchasing::Ordini::Ricevente{Purchasing::Ordini::Fonte::Carico, c.anno, c.numero, c.flag_magazzino}, arrivi);

    AggiornaMagazzino stock(db, clock);
    TipoMovimento tipo;
    tipo.flag_magazzino = c.flag_magazzino;
    for (int i = 0; i < postate.size(); ++i) {
        const RigaPosting& l = *postate[i];
        const auto code = TitleCode::of(l.articoli.isEmpty() ? u" "_s : l.articoli);
        const qint32 q = qint32(std::llround(l.quanci));
        // The stock value rises here once, at the finished cost; the cost
        // change that follows leaves it where it is.
        stock.agg_carico(tipo, code.padded(), q, l.costof);
        stock.agg_costo(tipo, code.padded(), q, l.costob, l.costof, l.costof);
        ++e.righePostate;
        if (r.dopoRiga) r.dopoRiga(i);
    }

    // `aggcos`: the charge per copy replaces the one the title's cost still
    // holds (none when the lines above have just worked the cost out afresh);
    // a title without a cost, or whose cost would come to 0, is left alone.
    const Currency addebito = speseUnitarie(v.totali.spese, t.quantita);
    Query costo(db, u"UPDATE articoli SET costo = costo - COALESCE(addiziona, 0) + :a1, addiziona = :a2 "
                    "WHERE codart IN (:padded, :trimmed) AND costo IS NOT NULL "
                    "AND costo - COALESCE(addiziona, 0) + :a3 <> 0"_s);
    for (const RigaPosting& l : righe) {
        if (l.articoli.isEmpty() || l.articoli.front() == u' ') continue;
        const auto code = TitleCode::of(l.articoli);
        costo.bind(u"a1"_s, addebito).bind(u"a2"_s, addebito).bind(u"a3"_s, addebito).bind({{u"padded"_s, code.padded()}, {u"trimmed"_s, code.trimmed}}).exec();
    }
    tx.commit();
    e.registrato = true;
    e.messaggio = kRegistrato;
    if (const QString fuori = Purchasing::Ordini::avvisoFuoriOrdine(ricevute.fuoriOrdine); !fuori.isEmpty())
        e.messaggio += u"\n"_s + fuori;
    e.fuoriOrdine = ricevute.fuoriOrdine;
    e.stile = Msg::Information;
    return e;
}

} // namespace Purchasing::Carichi
