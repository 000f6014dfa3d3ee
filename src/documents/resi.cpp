#include "documents/resi.h"

#include "documents/righe.h"

#include "common/counters.h"
#include "core/fixedtext.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Resi {

namespace {

const QString& kKey = Documenti::kChiaveTestata;
const QString& kRowKey = Documenti::kChiaveRighe;
using Documenti::chiaveDocumento;

Refusal refusal(const QString& column, const QString& message)
{
    return Refusal{column, message, Msg::Critical, -1};
}

bool headerExists(Database& db, const RifReso& rif)
{
    return scalar(db, u"SELECT 1 FROM reste WHERE "_s + kKey, chiaveDocumento(rif)).isValid();
}

TipoReso tipoDa(Query& q)
{
    TipoReso t;
    t.trovato = true;
    t.coddoc = q.text(u"coddoc"_s).trimmed();
    t.dscdoc = q.text(u"dscdoc"_s);
    t.numeratore = q.text(u"numeratore"_s).trimmed();
    t.maga = q.text(u"maga"_s).trimmed();
    t.segno = q.text(u"segno"_s).trimmed();
    t.stafi = q.text(u"stafi"_s).trimmed();
    t.archi = q.text(u"archi"_s).trimmed();
    t.bolli = q.text(u"bolli"_s).trimmed();
    return t;
}

const QString kTipoSelect = u"SELECT coddoc, dscdoc, numeratore, maga, segno, stafi, archi, bolli FROM tipodoc"_s;

} // namespace

QString serieRighe(const RifReso& rif)
{
    return rif.anno == 2005 && rif.serie.trimmed() == u"F1" ? u"FA"_s : rif.serie;
}

// --- Document types -----------------------------------------------------------------

QList<TipoReso> tipiDocumento(Database& db)
{
    QList<TipoReso> out;
    Query q = run(db, kTipoSelect + u" ORDER BY dscdoc, coddoc"_s);
    while (q.next()) out.append(tipoDa(q));
    return out;
}

TipoReso leggiTipo(Database& db, const QString& coddoc)
{
    Query q = run(db, kTipoSelect + u" WHERE coddoc = :c"_s, {{u"c"_s, fixedText(coddoc.trimmed(), 13).trimmed()}});
    if (!q.next()) return TipoReso{};
    return tipoDa(q);
}

std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).last(CounterKey{codutente, serie, anno});
}

// --- The selection's bounds -----------------------------------------------------------

QVariantMap SelezioneResi::values() const
{
    return {{u"codutente"_s, codutente},         {u"anno_documento"_s, anno},
            {u"cod_tipo_reso"_s, cod_tipo_reso}, {u"serie_num_reso"_s, serie_num_reso},
            {u"data_dal"_s, data_dal},           {u"data_al"_s, data_al},
            {u"numero_dal"_s, numero_dal},       {u"numero_al"_s, numero_al},
            {u"cod_distributore"_s, cod_distributore}};
}

SelezioneResi SelezioneResi::from(const QVariantMap& v)
{
    SelezioneResi s;
    s.codutente = qint16(v.value(u"codutente"_s).toInt());
    s.anno = qint16(v.value(u"anno_documento"_s).toInt());
    s.cod_tipo_reso = v.value(u"cod_tipo_reso"_s).toString();
    s.serie_num_reso = v.value(u"serie_num_reso"_s).toString();
    s.data_dal = v.value(u"data_dal"_s).toDate();
    s.data_al = v.value(u"data_al"_s).toDate();
    s.numero_dal = v.value(u"numero_dal"_s).toInt();
    s.numero_al = v.value(u"numero_al"_s).toInt();
    s.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    return s;
}

// --- Reading a return ---------------------------------------------------------------

std::optional<QVariantMap> leggiTestata(Database& db, const RifReso& rif)
{
    return Documenti::leggiTestata(db, u"reste"_s, kKey, chiaveDocumento(rif));
}

const QStringList& colonneRighe()
{
    static const QStringList c{u"Ns"_s,       u"Codice"_s,   u"CodiceEan"_s, u"Descrizione"_s, u"Quantita"_s,
                               u"Prezzo"_s,   u"PrezzoP"_s,  u"Sconto"_s,    u"iva"_s,         u"UM"_s,
                               u"Totale"_s,   u"Stato"_s,    u"anno"_s,      u"numero"_s,      u"codute"_s,
                               u"colli"_s,    u"costof"_s,   u"cosmp"_s,     u"scopro"_s,      u"commesso"_s,
                               u"colore"_s,   u"Taglia"_s,   u"tipmov"_s,    u"numbo"_s,       u"annobo"_s,
                               u"codtipdoc"_s, u"codtipdocbo"_s, u"desfor"_s, u"bdator"_s};
    return c;
}

QList<QVariantMap> leggiRighe(Database& db, const RifReso& rif)
{
    static const QStringList fields{u"bns"_s,       u"articoli"_s, u"eanrig"_s,  u"descrizione"_s, u"quantita"_s,
                                    u"prezzo"_s,    u"przpro"_s,   u"sconto"_s,  u"iva"_s,         u"unitam"_s,
                                    u"totrig"_s,    u"bflag1"_s,   u"bannoc"_s,  u"bnumer"_s,      u"codute"_s,
                                    u"colli"_s,     u"costof"_s,   u"cosmp"_s,   u"scopro"_s,      u"commesso"_s,
                                    u"dsccolore"_s, u"taglia"_s,   u"tipmov"_s,  u"numbo"_s,       u"annobo"_s,
                                    u"codtipdoc"_s, u"codtipdocbo"_s, u"desfor"_s, u"bdator"_s};
    static const QString sql = u"SELECT "_s + fields.join(u", "_s) + u" FROM resmo WHERE "_s + kRowKey
                               + u" ORDER BY bannoc, bnumer, bns"_s;
    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"s"_s, fixedText(serieRighe(rif), 2));
    return Documenti::leggiVista(db, sql, v, fields, colonneRighe());
}

bool totaliMemorizzati(const QVariantMap& testata)
{
    return testata.value(u"trxbloc"_s).toString() == u"S";
}

// --- The distributor of a return ----------------------------------------------------

Anagrafica anagr(Database& db, qint32 coddistrib, qint16 codsede, qint32 codtra)
{
    Anagrafica a;
    Query d = run(db, u"SELECT stato, dscdistrib, codpagamento FROM distributori WHERE coddistrib = :c"_s,
                  {{u"c"_s, coddistrib}});
    if (d.next()) {
        a.trovato = true;
        a.sospeso = d.text(u"stato"_s).trimmed() == u"S";
        if (a.sospeso) return a;
        a.dscdistrib = d.text(u"dscdistrib"_s);
        a.codpagamento = qint32(d.integer(u"codpagamento"_s));
    }
    if (codsede != 0) {
        Query s = run(db, u"SELECT desede, indirizzo FROM sedid WHERE coddis = :d AND codsed = :s"_s,
                      {{u"d"_s, coddistrib}, {u"s"_s, codsede}});
        if (s.next()) {
            a.sede = true;
            a.desede = s.text(u"desede"_s);
            a.indirizzo = s.text(u"indirizzo"_s);
        }
    }
    if (codtra != 0) {
        Query t = run(db, u"SELECT dsctraspo FROM trasportatori WHERE codtra = :c"_s, {{u"c"_s, codtra}});
        a.trasportatore = t.next();
        if (a.trasportatore) a.dsctraspo = t.text(u"dsctraspo"_s);
    }
    return a;
}

// --- Header save --------------------------------------------------------------------

std::optional<Refusal> creot(Database& db, Testata& t)
{
    if (t.rif.numero == 0) return refusal(u"numero"_s, kNumeroZero);
    if (t.rif.anno == 0) return refusal(QString(), kAnnoZero);
    if (t.cliente == 0) return std::nullopt;

    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{t.rif.codutente, t.rif.serie, t.rif.anno};
    Transaction tx(db);
    RifReso rif = t.rif;
    bool exists = false;
    if (t.nuovo && t.proposto) {
        // The counter gives the number now; one it gave before and that a
        // return holds (a counter set back by hand) is passed over.
        for (;;) {
            const std::optional<qint32> n = counters.take(key);
            if (!n) return refusal(u"numero"_s, counters.missingMessage(key));
            rif.numero = *n;
            if (!headerExists(db, rif)) break;
        }
    } else {
        exists = headerExists(db, rif);
        if (exists && t.nuovo) return refusal(u"numero"_s, kNumeroEsiste);
        if (!exists && counters.raiseTo(key, rif.numero) == NumberCounters::Outcome::NoCounter)
            return refusal(u"numero"_s, counters.missingMessage(key));
    }
    if (exists) {
        const QVariant fl1ts = scalar(db, u"SELECT fl1ts FROM reste WHERE "_s + kKey, chiaveDocumento(rif));
        if (fl1ts.toString() == u"T") return refusal(QString(), kNonModificabile);
    }

    QVariantMap v = chiaveDocumento(rif);
    v.insert(u"dataor"_s, t.dataor.isValid() ? QVariant(t.dataor) : QVariant(QMetaType::fromType<QDate>()));
    v.insert(u"dsccliente"_s, fixedText(t.dsccliente, 45));
    v.insert(u"cliente"_s, t.cliente);
    v.insert(u"codsede"_s, t.codsede);
    v.insert(u"dscsede"_s, t.dscsede.left(45));
    v.insert(u"commesso"_s, t.commesso);
    v.insert(u"codlis"_s, t.codlis.left(2));
    v.insert(u"tipodoc"_s, fixedText(t.cod_tipo_reso, 13));
    v.insert(u"agente"_s, t.agente);
    v.insert(u"codtra"_s, t.codtra);
    v.insert(u"bolli"_s, QVariant::fromValue(t.bolli));
    static const QString fields =
        u"dataor = :dataor, dsccliente = :dsccliente, cliente = :cliente, codsede = :codsede, dscsede = :dscsede, "
        "regis = '', commesso = :commesso, codlis = :codlis, tipodoc = :tipodoc, agente = :agente, causa = 'Reso', "
        "codtra = :codtra, bolli = :bolli, fl1ts = 'F'"_s;
    if (exists) {
        run(db, u"UPDATE reste SET "_s + fields + u" WHERE "_s + kKey, v);
    } else {
        try {
            run(db, u"INSERT INTO reste (codutente, anno, numero, codtipdoc) VALUES (:u, :a, :n, :s)"_s,
                chiaveDocumento(rif));
        } catch (const DbError& e) {
            // Another workstation stored the same typed number meanwhile.
            if (!e.isDuplicateKey()) throw;
            tx.rollback();
            return refusal(u"numero"_s, kNumeroEsiste);
        }
        run(db, u"UPDATE reste SET "_s + fields + u" WHERE "_s + kKey, v);
    }
    tx.commit();
    t.rif = rif;
    t.nuovo = false;
    t.proposto = false;
    return std::nullopt;
}

} // namespace Resi
