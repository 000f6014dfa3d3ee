#include "printing/invoicerun.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/fattura.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

QString slotName(const QString& prefix, int n)
{
    return prefix + u"%1"_s.arg(n, 2, 10, QChar(u'0'));
}

struct Tipo {
    QString testos, archi, stafi;
};

// The small tables every invoice looks up, read once per run.
struct Tabelle {
    QHash<QString, Tipo> tipi;
    QHash<QString, QString> aliquote;   // code -> short description
    QHash<qint64, QString> pagamenti;   // terms -> description

    explicit Tabelle(Database& db)
    {
        Query t(db, u"SELECT coddoc, testos, archi, stafi FROM tipodoc"_s);
        t.exec();
        while (t.next())
            tipi.insert(t.text(u"coddoc"_s).trimmed(),
                        {t.text(u"testos"_s), t.text(u"archi"_s).trimmed(), t.text(u"stafi"_s).trimmed()});
        Query a(db, u"SELECT codali, dscbreve FROM aliquote"_s);
        a.exec();
        while (a.next()) aliquote.insert(a.text(u"codali"_s).trimmed(), a.text(u"dscbreve"_s));
        Query p(db, u"SELECT tcod, tdsc FROM tabsca"_s);
        p.exec();
        while (p.next()) pagamenti.insert(p.integer(u"tcod"_s), p.text(u"tdsc"_s));
    }

    std::optional<QString> aliquota(const QString& code) const
    {
        const auto it = aliquote.constFind(code.trimmed());
        if (it == aliquote.constEnd()) return std::nullopt;
        return *it;
    }
};

struct Letture {
    Query cliente, distributore, sede, vettore, righe;
    explicit Letture(Database& db)
        : cliente(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s),
          distributore(db, u"SELECT * FROM distributori WHERE coddistrib = :c"_s),
          sede(db, u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s"_s),
          vettore(db, u"SELECT * FROM trasportatori WHERE codtra = :t"_s),
          righe(db, u"SELECT * FROM fatmo WHERE "_s + Documenti::kChiaveRighe + u" ORDER BY bnumer, bns"_s)
    {
    }
};

std::optional<SocietaA4> leggiSocieta(Database& db, qint16 codutente)
{
    Query q(db, u"SELECT * FROM utenti WHERE codutente = :u"_s);
    q.bind(u"u"_s, codutente).exec();
    if (!q.next()) return std::nullopt;
    return SocietaA4{q.text(u"dscutente"_s), q.text(u"dint"_s), q.text(u"dcap"_s), q.text(u"dloc"_s),
                     q.text(u"dpr"_s),       q.text(u"tel1"_s), q.text(u"fax"_s),  q.text(u"piva"_s),
                     q.text(u"codfis"_s),    q.text(u"banca"_s), q.text(u"iban"_s)};
}

void leggiIndirizzo(const Query& q, DestinatarioA4& d)
{
    d.indirizzo = q.text(u"indirizzo"_s);
    d.cap = q.text(u"cap"_s);
    d.citta = q.text(u"citta"_s);
    d.provincia = q.text(u"provincia"_s);
    d.piva = q.text(u"piva"_s).trimmed().isEmpty() ? QString() : q.text(u"piva"_s);
    d.codfis = q.text(u"codfis"_s).trimmed().isEmpty() ? QString() : q.text(u"codfis"_s);
}

FatturaA4 leggiFattura(const Query& h, const Tabelle& tab, Letture& l, const IntervalloFatture& r)
{
    FatturaA4 f;
    f.numero = qint32(h.integer(u"numero"_s));
    f.cliente = qint32(h.integer(u"cliente"_s));
    f.dataor = h.date(u"dataor"_s);
    f.causa = h.text(u"causa"_s);
    f.tipodoc = h.text(u"tipodoc"_s);
    // A type missing from the table: an empty heading, the customers' registry.
    const Tipo tipo = tab.tipi.value(f.tipodoc.trimmed());
    f.testos = tipo.testos;
    f.stafi = tipo.stafi;
    f.scontrino = h.text(u"scontrino"_s).trimmed().isEmpty() ? QString() : h.text(u"scontrino"_s);
    f.datasco = h.date(u"datasco"_s);
    f.numord = h.text(u"numord"_s).trimmed().isEmpty() ? QString() : h.text(u"numord"_s);
    f.cig = h.text(u"cig"_s);
    f.cup = h.text(u"cup"_s);

    // The customer gives the office codes also to a distributor's invoice.
    const qint16 codsede = qint16(h.integer(u"codsede"_s));
    l.cliente.bind(u"c"_s, f.cliente).exec();
    const bool cliente = l.cliente.next();
    qint64 pagamento = h.integer(u"codpagamento"_s);
    const bool pagamentoFattura = !h.isNull(u"codpagamento"_s);
    if (cliente) {
        f.ipa = l.cliente.text(u"ipa"_s);
        f.cuu = l.cliente.text(u"cuu"_s);
    }
    l.sede.bind(u"c"_s, f.cliente).bind(u"s"_s, codsede).exec();
    const bool sede = l.sede.next();
    if (sede && !l.sede.text(u"cuu"_s).trimmed().isEmpty()) f.cuu = l.sede.text(u"cuu"_s);

    if (tipo.archi == u"F"_s) {
        l.distributore.bind(u"c"_s, f.cliente).exec();
        if (l.distributore.next()) {
            f.destinatario.nome = l.distributore.text(u"dscdistrib"_s);
            leggiIndirizzo(l.distributore, f.destinatario);
            if (!pagamentoFattura) pagamento = l.distributore.integer(u"codpagamento"_s);
        }
    } else {
        if (cliente) {
            f.destinatario.nome = l.cliente.text(u"dsccliente"_s);
            f.destinatario.nome2 = l.cliente.text(u"descli2"_s).trimmed().isEmpty() ? QString() : l.cliente.text(u"descli2"_s);
            leggiIndirizzo(l.cliente, f.destinatario);
            if (!pagamentoFattura) pagamento = l.cliente.integer(u"codpagamento"_s);
        }
        if (sede)
            f.sede = SedeA4{l.sede.text(u"desede"_s), l.sede.text(u"indirizzo"_s), l.sede.text(u"cap"_s),
                            l.sede.text(u"citta"_s), l.sede.text(u"provincia"_s)};
    }
    f.pagamento = tab.pagamenti.value(pagamento);

    f.aspetto = h.text(u"aspetto"_s);
    f.porto = h.text(u"porto"_s);
    f.acura = h.text(u"acura"_s);
    f.oraus = h.text(u"oraus"_s);
    if (!h.isNull(u"colli"_s)) f.colli = qint32(h.integer(u"colli"_s));
    if (!h.isNull(u"peso"_s)) f.peso = h.number(u"peso"_s);
    f.dataus = h.date(u"dataus"_s);
    f.totimp = h.currency(u"totimp"_s);
    f.totiva = h.currency(u"totiva"_s);
    f.bolli = h.currency(u"bolli"_s);
    f.totale = h.currency(u"totale"_s);
    for (int n = 1; n <= 7; ++n) {
        const Currency imponibile = h.currency(slotName(u"imp"_s, n));
        if (imponibile == Currency()) {
            f.slot.append(std::nullopt);
            continue;
        }
        const QString code = h.text(slotName(u"iva"_s, n));
        f.slot.append(RiepilogoA4{code, tab.aliquota(code), imponibile, h.currency(slotName(u"ims"_s, n))});
    }
    const Currency spese = h.currency(u"spese"_s);
    if (spese != Currency()) {
        const QString code = h.text(u"ivaspe"_s);
        f.spese = RiepilogoA4{code, tab.aliquota(code), spese, h.currency(u"imspes"_s)};
    }
    f.note = h.text(u"note"_s);

    l.vettore.bind(u"t"_s, h.integer(u"codtra"_s)).exec();
    if (l.vettore.next())
        f.vettore = VettoreA4{l.vettore.text(u"dsctraspo"_s), l.vettore.text(u"indirizzo"_s), l.vettore.text(u"cap"_s),
                              l.vettore.text(u"citta"_s), l.vettore.text(u"provincia"_s)};

    l.righe.bind(Documenti::chiaveDocumento({r.codutente, r.anno, f.numero, r.serie})).exec();
    while (l.righe.next()) {
        RigaA4 riga;
        riga.articoli = l.righe.text(u"articoli"_s);
        riga.descrizione = l.righe.text(u"descrizione"_s);
        riga.quantita = l.righe.number(u"quantita"_s);
        riga.prezzo = l.righe.currency(u"prezzo"_s);
        riga.sconto = l.righe.number(u"sconto"_s);
        riga.bflag1 = l.righe.text(u"bflag1"_s).trimmed();
        riga.totrig = l.righe.currency(u"totrig"_s);
        riga.iva = l.righe.text(u"iva"_s);
        f.righe.append(riga);
    }
    return f;
}

} // namespace

CorsaFatture preparaStampaFatture(Database& db, const IntervalloFatture& intervallo)
{
    CorsaFatture corsa;
    const std::optional<SocietaA4> societa = leggiSocieta(db, intervallo.codutente);
    if (!societa) {
        corsa.rifiuto = Refusal{QString(), kSocietaMancante, Msg::Critical};
        return corsa;
    }
    corsa.societa = *societa;

    Transaction tx(db);
    const Tabelle tabelle(db);
    Letture letture(db);
    Query h(db, u"SELECT * FROM fatte WHERE codutente = :u AND numero >= :da AND numero <= :a AND anno = :y "
                "AND codtipdoc = :s ORDER BY numero"_s,
            false);   // not streamed: the lines and parties are read while it is open
    h.bind(u"u"_s, intervallo.codutente)
        .bind(u"da"_s, intervallo.dal)
        .bind(u"a"_s, intervallo.al)
        .bind(u"y"_s, intervallo.anno)
        .bind(u"s"_s, fixedText(intervallo.serie, 2))
        .exec();
    QList<qint32> lette;
    while (h.next()) {
        const qint32 numero = qint32(h.integer(u"numero"_s));
        lette.append(numero);
        if (h.integer(u"cliente"_s) == 1) {
            corsa.clienteGenerico = true;
            break;
        }
        corsa.fatture.append(leggiFattura(h, tabelle, letture, intervallo));
    }
    h.raw().finish();
    for (qint32 numero : lette)
        Fatture::segnaStampata(db, {intervallo.codutente, intervallo.anno, numero, fixedText(intervallo.serie, 2)});
    tx.commit();
    return corsa;
}

} // namespace Printing
