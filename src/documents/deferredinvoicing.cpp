#include "documents/deferredinvoicing.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "documents/documentkey.h"
#include "documents/ddt.h"
#include "documents/invoicerun.h"
#include "documents/noteinvoice.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <limits>

using namespace Qt::StringLiterals;

namespace Differita {

namespace {

Refusal refusal(const QString& column, const QString& message, int style = Msg::Information)
{
    return Refusal{column, message, style};
}

// A VAT code reads 0 when it is missing, blank or the number 0 ("0", "00");
// any other code (a letter code among them) is a code.
bool ivaZero(const QVariant& iva)
{
    const QString t = iva.toString().trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n == 0;
}

// A title line that must not be invoiced: price or VAT code 0 or missing.
bool titoloSenzaPrezzo(const QVariant& prezzo, const QVariant& iva)
{
    return currencyFromVariant(prezzo).isZero() || ivaZero(iva);
}

// The period of the notes: the from-date must be a date; an empty to-date
// is no upper bound for the check, while the run wants one.
std::optional<Refusal> periodo(const Selezione& s, QDate today, bool alObbligatoria, QDate& dal, QDate& al)
{
    const std::optional<QDate> from = typedDate(s.data1, today);
    if (!from) return refusal(u"data1w"_s, kDataErrata);
    dal = *from;
    if (!alObbligatoria && s.data2.trimmed().isEmpty()) return std::nullopt;
    const std::optional<QDate> to = typedDate(s.data2, today);
    if (!to) return refusal(u"data2w"_s, kDataErrata);
    al = *to;
    return std::nullopt;
}

// The boxes both the check and the run read the same way: the customer and
// the site looked up from their code boxes (a code typed without Enter is
// taken too).
std::optional<Refusal> scegli(Database& db, const Selezione& s, Scelta& out)
{
    out.cliente = qint32(leadingWhole(s.codcli));
    out.sede = qint16(leadingWhole(s.codsed, 16));
    if (out.cliente != 0) {
        const std::optional<Cliente> c = cercaCliente(db, out.cliente);
        if (!c) return refusal(QString(), kCliente);
        out.dsccliente = c->dsccliente;
    }
    if (out.sede != 0) {
        const std::optional<QString> d = cercaSede(db, out.cliente, out.sede);
        if (!d) return refusal(QString(), kSede);
        out.dscsede = *d;
    }
    return std::nullopt;
}

// The open notes of the selection: company, state "B", the series of the
// chosen type, then each bound only when given.
struct Filtro {
    QString where;
    QVariantMap values;
};

Filtro filtro(const Selezione& s, const Scelta& scelta, const QDate& dal, const QDate& al)
{
    Filtro f;
    f.where = u" WHERE t.codutente = :ute AND t.flagfa = 'B' AND t.codtipdoc = :serie"_s;
    f.values = {{u"ute"_s, s.codutente}, {u"serie"_s, fixedText(s.serie_num_fatt, 2)}};
    if (dal.isValid()) {
        f.where += u" AND t.dataor >= :dal"_s;
        f.values.insert(u"dal"_s, dal);
    }
    if (al.isValid()) {
        f.where += u" AND t.dataor <= :al"_s;
        f.values.insert(u"al"_s, al);
    }
    if (scelta.cliente != 0) {
        f.where += u" AND t.cliente = :cli"_s;
        f.values.insert(u"cli"_s, scelta.cliente);
    }
    if (scelta.sede != 0) {
        f.where += u" AND t.codsede = :sede"_s;
        f.values.insert(u"sede"_s, scelta.sede);
    }
    return f;
}

const QString kJoinRighe = u" FROM bolmo m JOIN bolte t ON t.codutente = m.codute AND t.anno = m.bannoc "
                           "AND t.numero = m.bnumer AND t.codtipdoc = m.codtipdoc"_s;
// Lines already invoiced elsewhere (`bflag2` "F") are neither tested nor copied.
const QString kRigheAperte = u" AND (m.bflag2 IS NULL OR m.bflag2 <> 'F')"_s;

qint64 chiaveBolla(qint64 anno, qint64 numero)
{
    return anno * 100000000000LL + numero;
}

// The fields of a note line the run copies into the invoice, unchanged.
const QStringList kCopiati{u"articoli"_s, u"unitam"_s,  u"imballo"_s,  u"prezzo"_s,   u"codute"_s,  u"costof"_s,
                           u"cosmp"_s,    u"quantita"_s, u"bflag1"_s,  u"bflag2"_s,   u"descrizione"_s,
                           u"iva"_s,      u"totrig"_s,  u"eanrig"_s,   u"colli"_s,    u"codafo"_s,  u"scopro"_s,
                           u"przpro"_s,   u"sconto"_s,  u"commesso"_s, u"dsccolore"_s, u"taglia"_s, u"desfor"_s,
                           u"desgru"_s};

} // namespace

// --- Look-ups ----------------------------------------------------------------------

std::optional<Cliente> cercaCliente(Database& db, qint32 codice)
{
    Query q = run(db, u"SELECT dsccliente, unica, bolli, impbol FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, codice}});
    if (!q.next()) return std::nullopt;
    Cliente c;
    c.dsccliente = q.text(u"dsccliente"_s).trimmed();
    c.unicaNulla = q.isNull(u"unica"_s);
    c.unica = q.text(u"unica"_s);
    if (q.text(u"bolli"_s).trimmed() == u"S"_s) c.importo_bolli = q.currency(u"impbol"_s);
    return c;
}

std::optional<QString> cercaSede(Database& db, qint32 cliente, qint32 sede)
{
    Query q = run(db, u"SELECT desede FROM sedi WHERE codcliente = :c AND codsed = :s"_s,
                  {{u"c"_s, cliente}, {u"s"_s, sede}});
    if (!q.next()) return std::nullopt;
    return q.text(u"desede"_s).trimmed();
}

std::optional<QString> serieDi(Database& db, const QString& coddoc)
{
    Query q = run(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, fixedText(coddoc, 13)}});
    if (q.next()) return q.text(u"numeratore"_s);
    q = run(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, coddoc.trimmed()}});
    if (q.next()) return q.text(u"numeratore"_s);
    return std::nullopt;
}

std::optional<QString> serieDifferita(Database& db)
{
    return serieDi(db, kTipoDifferita);
}

std::optional<qint32> primoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno)
{
    return NumberCounters::documents(db).proposal(CounterKey{codutente, serie, anno});
}

std::optional<DateControllo> leggiDate(Database& db)
{
    Query q = run(db, u"SELECT datafa, data1, data2 FROM parametri WHERE tipo = '01F'"_s);
    if (!q.next()) return std::nullopt;
    return DateControllo{q.text(u"datafa"_s), q.text(u"data1"_s), q.text(u"data2"_s)};
}

int passoAvanzamento(int contatore)
{
    contatore += 10;
    return contatore >= 1000 ? 1 : contatore;
}

QString rigaRiferimento(qint32 numero, const QDate& data)
{
    return u"Rif. DDT N° "_s + QString::number(numero) + u"  Del  "_s + data.toString(u"dd/MM/yyyy"_s);
}

// --- Check -------------------------------------------------------------------------

EsitoControllo controlla(Database& db, const Clock& clock, const Selezione& s, const QString& postazione,
                         const std::function<void(int)>& avanzamento)
{
    EsitoControllo out;
    const QDate today = clock.today();
    if (auto r = periodo(s, today, false, out.dal, out.al)) {
        out.refusal = r;
        return out;
    }
    if (auto r = scegli(db, s, out.scelta)) {
        out.refusal = r;
        return out;
    }
    if (s.tipo.trimmed().isEmpty()) {
        out.refusal = refusal(QString(), kTipo, Msg::Critical);
        return out;
    }

    Transaction tx(db);
    // The dates as typed, for the next opening of the window.
    const QVariantMap date{{u"f"_s, s.datafa.left(10)}, {u"d1"_s, s.data1.left(10)}, {u"d2"_s, s.data2.left(10)}};
    if (run(db, u"UPDATE parametri SET datafa = :f, data1 = :d1, data2 = :d2 WHERE tipo = '01F'"_s, date).rowsAffected() == 0)
        run(db, u"INSERT INTO parametri (tipo, datafa, data1, data2) VALUES ('01F', :f, :d1, :d2)"_s, date);
    run(db, u"DELETE FROM ctrbolle WHERE codutente = :u AND postazione = :p"_s,
        {{u"u"_s, s.codutente}, {u"p"_s, postazione}});

    const Filtro f = filtro(s, out.scelta, out.dal, out.al);
    // Which notes hold a wrong open line, and which hold any open line.
    QHash<qint64, bool> errata;
    {
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, m.tipmov, m.prezzo, m.iva, m.quantita"_s + kJoinRighe + f.where +
                              kRigheAperte,
                      f.values);
        while (q.next()) {
            // Columns by position: bannoc, bnumer, tipmov, prezzo, iva, quantita.
            const qint64 key = chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong());
            bool& wrong = errata[key];
            if (wrong) continue;
            const QVariant prezzo = q.value(3), iva = q.value(4);
            if (q.value(2).toString() == u"AR"_s) {
                wrong = titoloSenzaPrezzo(prezzo, iva);
            } else if (q.value(5).toLongLong() != 0) {
                // A missing price or code never makes another kind of line wrong.
                wrong = (!prezzo.isNull() && currencyFromVariant(prezzo).isZero()) || (!iva.isNull() && ivaZero(iva));
            }
        }
    }

    Query insert(db, u"INSERT INTO ctrbolle (postazione, numero, anno, dataor, dsccliente, dscsede, codutente, codlis, "
                     "agente, cliente, codsede, stato, tipodoc, codtipdoc) VALUES (:p, :numero, :anno, :dataor, "
                     ":dsccliente, :dscsede, :codutente, :codlis, :agente, :cliente, :codsede, :stato, :tipodoc, "
                     ":codtipdoc)"_s);
    static const QStringList copied{u"numero"_s, u"anno"_s,   u"dataor"_s,  u"dsccliente"_s, u"dscsede"_s,
                                    u"codutente"_s, u"codlis"_s, u"agente"_s, u"cliente"_s,   u"codsede"_s,
                                    u"tipodoc"_s, u"codtipdoc"_s};
    // The notes are read whole before any row is written: one connection
    // cannot walk a result while it runs other statements.
    QList<QVariantMap> notes;
    {
        Query q = run(db, u"SELECT t.numero, t.anno, t.dataor, t.dsccliente, t.dscsede, t.codutente, t.codlis, t.agente, "
                          "t.cliente, t.codsede, t.tipodoc, t.codtipdoc FROM bolte t"_s +
                              f.where + u" ORDER BY t.cliente, t.codsede, t.anno, t.numero"_s,
                      f.values);
        while (q.next()) notes.append(q.row());
    }
    int contatore = 0;
    for (const QVariantMap& note : notes) {
        const qint64 key = chiaveBolla(note.value(u"anno"_s).toLongLong(), note.value(u"numero"_s).toLongLong());
        const auto it = errata.constFind(key);
        const bool wrong = it == errata.cend() || it.value();   // no open line is wrong too
        insert.bind(u"p"_s, postazione);
        for (const QString& c : copied) insert.bind(c, note.value(c));
        insert.bind(u"stato"_s, wrong ? kStatoErrata : kStatoOk);
        insert.exec();
        ++out.bolle;
        if (wrong) ++out.errate;
        out.annoUltima = qint16(note.value(u"anno"_s).toInt());
        contatore = passoAvanzamento(contatore);
        if (avanzamento) avanzamento(contatore);
    }
    tx.commit();
    if (out.bolle == 0) out.refusal = refusal(QString(), kNessunaBolla);
    return out;
}

// --- Run ---------------------------------------------------------------------------

namespace {

struct Bolla {
    qint16 anno = 0;
    qint32 numero = 0;
    QDate dataor;
    qint32 cliente = 0;
    QVariantMap testata;      // the fields the invoice header takes from the note
    qint32 ultimaRiga = 0;    // its highest line number, read under the claim
};

struct Riga {
    QVariantMap campi;        // the copied fields
    QString tipmov;
    QVariant bns, bdator;
};

} // namespace

EsitoFatture creaFatture(Database& db, const Clock& clock, const Selezione& s,
                         const std::function<void(int, int)>& avanzamento)
{
    EsitoFatture out;
    const QDate today = clock.today();
    QDate dal, al;
    if (auto r = periodo(s, today, true, dal, al)) {
        out.refusal = r;
        return out;
    }
    if (s.tipo.trimmed().isEmpty()) {
        out.refusal = refusal(QString(), kTipo, Msg::Critical);
        return out;
    }
    const std::optional<QDate> datafa = typedDate(s.datafa, today);
    if (!datafa) {
        out.refusal = refusal(u"datafaw"_s, kDataFattura);
        return out;
    }
    if (auto r = scegli(db, s, out.scelta)) {
        out.refusal = r;
        return out;
    }
    const qint64 primo = leadingNumber(s.numfa);
    if (primo < 1 || primo > std::numeric_limits<qint32>::max()) {
        out.refusal = refusal(u"numfaw"_s, kNumeroZero, Msg::Critical);
        return out;
    }
    out.anno = qint16(leadingWhole(s.annofa, 16));
    const std::optional<QString> serie = serieDifferita(db);
    out.serie = serie.value_or(QString());
    const CounterKey key{s.codutente, out.serie, out.anno};

    Transaction tx(db);
    // No counter row for the series and year: refused before the notes are
    // read. The series itself is held only once the notes are claimed.
    const auto senzaContatore = [&] {
        out.refusal = refusal(u"annofaw"_s, NumberCounters::documents(db).missingMessage(key), Msg::Critical);
        return out;
    };
    if (!serie || !NumberCounters::documents(db).last(key)) return senzaContatore();

    const Filtro f = filtro(s, out.scelta, dal, al);
    QList<Bolla> bolle;
    QHash<qint64, int> posizione;
    {
        static const QStringList header{u"dsccliente"_s, u"cliente"_s,  u"codsede"_s, u"dscsede"_s,
                                        u"codutente"_s,  u"regis"_s,    u"commesso"_s, u"codlis"_s,
                                        u"agente"_s,     u"codpagamento"_s};
        Query q = run(db, u"SELECT t.anno, t.numero, t.dataor, t.dsccliente, t.cliente, t.codsede, t.dscsede, "
                          "t.codutente, t.regis, t.commesso, t.codlis, t.agente, t.codpagamento FROM bolte t"_s +
                              f.where + u" ORDER BY t.cliente, t.anno, t.numero"_s,
                      f.values);
        while (q.next()) {
            Bolla b;
            const QVariantMap row = q.row();
            b.anno = qint16(row.value(u"anno"_s).toInt());
            b.numero = qint32(row.value(u"numero"_s).toInt());
            b.dataor = dateFromVariant(row.value(u"dataor"_s));
            b.cliente = qint32(row.value(u"cliente"_s).toInt());
            for (const QString& c : header) b.testata.insert(c, row.value(c));
            posizione.insert(chiaveBolla(b.anno, b.numero), int(bolle.size()));
            bolle.append(b);
        }
    }
    // Every open line of the selection, in one query.
    QList<QList<Riga>> righe(bolle.size());
    bool prezziZero = false;
    {
        QString fields;
        for (const QString& c : kCopiati) fields += u", m."_s + c;
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, m.tipmov, m.bns, m.bdator"_s + fields + kJoinRighe + f.where
                              + kRigheAperte + u" ORDER BY m.bannoc, m.bnumer, m.bns"_s,
                      f.values);
        while (q.next()) {
            // Columns by position: bannoc, bnumer, tipmov, bns, bdator, then the copied fields.
            const auto it = posizione.constFind(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()));
            if (it == posizione.cend()) continue;
            Riga r;
            r.tipmov = q.value(2).toString();
            r.bns = q.value(3);
            r.bdator = q.value(4);
            for (int c = 0; c < kCopiati.size(); ++c) r.campi.insert(kCopiati[c], q.value(5 + c));
            if (r.tipmov == u"AR"_s && titoloSenzaPrezzo(r.campi.value(u"prezzo"_s), r.campi.value(u"iva"_s)))
                prezziZero = true;
            righe[it.value()].append(r);
        }
    }
    if (prezziZero) {
        out.refusal = refusal(QString(), kPrezziZero);
        return out;
    }
    if (bolle.isEmpty()) {
        out.refusal = refusal(QString(), kNienteDaFatturare);
        return out;
    }

    // The notes are claimed before anything is numbered or written, in the
    // order of the selection, and before the series is held: an invoice from
    // one note claims its note first too, so the two runs never wait on each
    // other crosswise. A note that another workstation invoiced meanwhile, or
    // of which it invoiced a line, refuses the run: nothing is written. The
    // claim holds the note; it turns "F" only once nothing is left on it.
    {
        Query prendi(db, u"UPDATE bolte SET flagfa = flagfa WHERE "_s + Documenti::kChiaveTestata + u" AND flagfa = 'B'"_s);
        QString fields;
        for (const QString& c : kCopiati) fields += u", m."_s + c;
        Query aperte(db, u"SELECT m.tipmov, m.bns, m.bdator"_s + fields + u" FROM bolmo m WHERE "_s
                             + Documenti::kChiaveRighe + kRigheAperte + u" ORDER BY m.bns"_s);
        Query ultima(db, u"SELECT COALESCE(MAX(bns), 0) FROM bolmo WHERE "_s + Documenti::kChiaveRighe);
        const QString serieBolle = fixedText(s.serie_num_fatt, 2);
        for (int k = 0; k < bolle.size(); ++k) {
            const QVariantMap nota{{u"u"_s, bolle[k].testata.value(u"codutente"_s)},
                                   {u"a"_s, bolle[k].anno},
                                   {u"n"_s, bolle[k].numero},
                                   {u"s"_s, serieBolle}};
            if (prendi.bind(nota).exec().rowsAffected() != 1) {
                out.refusal = refusal(QString(), kPresoAltrove, Msg::Critical);
                return out;
            }
            // The open lines read again under the claim must be those selected.
            aperte.bind(nota).exec();
            int i = 0;
            bool uguali = true;
            for (; uguali && aperte.next(); ++i) {
                uguali = i < righe[k].size() && aperte.value(0).toString() == righe[k][i].tipmov
                    && aperte.value(1) == righe[k][i].bns && aperte.value(2) == righe[k][i].bdator;
                for (int c = 0; uguali && c < kCopiati.size(); ++c)
                    uguali = aperte.value(3 + c) == righe[k][i].campi.value(kCopiati[c]);
            }
            aperte.raw().finish();
            if (!uguali || i != righe[k].size()) {
                out.refusal = refusal(QString(), kPresoAltrove, Msg::Critical);
                return out;
            }
            ultima.bind(nota).exec();
            if (ultima.next()) bolle[k].ultimaRiga = qint32(ultima.value(0).toLongLong());
            ultima.raw().finish();
        }
    }
    // Runs of one series and year wait for each other here: the second one
    // sees the numbers the first has taken.
    if (!InvoiceRun::nextNumber(db, key).ok()) return senzaContatore();

    // One number per customer, all of them free.
    int clienti = 0;
    for (int i = 0; i < bolle.size(); ++i)
        if (i == 0 || bolle[i].cliente != bolle[i - 1].cliente) ++clienti;
    const qint64 ultimo = primo + clienti - 1;
    if (ultimo > std::numeric_limits<qint32>::max()) {
        out.refusal = refusal(u"numfaw"_s, kNumeroUsato, Msg::Critical);
        return out;
    }
    out.num_da = qint32(primo);
    out.num_a = qint32(ultimo);
    if (auto r = InvoiceRun::checkFree(db, key, out.num_da, out.num_a)) {
        out.refusal = r;
        out.refusal->column = u"numfaw"_s;
        return out;
    }

    InvoiceRun::InvoiceWriter writer(db);
    // A note with a line still open, and its closing.
    Query aperta(db, u"SELECT 1 FROM bolmo WHERE "_s + Documenti::kChiaveRighe + FatturaBolla::kRigheAperte);
    Query chiudi(db, u"UPDATE bolte SET flagfa = 'F' WHERE "_s + Documenti::kChiaveTestata);
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    CastellettoIva castelletto(aliquote);
    const QString serieFattura = fixedText(out.serie, 2);
    const QString serieBolle = fixedText(s.serie_num_fatt, 2);
    qint32 numero = out.num_da - 1;
    int done = 0;
    for (int i = 0; i < bolle.size();) {
        // One invoice for the customer's notes, from i to j.
        const Bolla& prima = bolle[i];
        int j = i;
        while (j < bolle.size() && bolle[j].cliente == prima.cliente) ++j;
        ++numero;
        castelletto.azzera();
        qint32 num_riga = 0;
        const std::optional<Cliente> cliente = cercaCliente(db, prima.cliente);
        const auto writeLine = [&](const Bolla& b, QVariantMap campi, const QString& tipmov) {
            campi.insert({{u"bnumer"_s, numero},
                          {u"bannoc"_s, out.anno},
                          {u"bns"_s, ++num_riga},
                          {u"codtipdoc"_s, serieFattura},
                          {u"bdator"_s, *datafa},
                          {u"tipmov"_s, tipmov},
                          {u"annobo"_s, b.anno},
                          {u"numbo"_s, b.numero},
                          {u"codtipdocbo"_s, serieBolle},
                          {u"databo"_s, b.dataor}});
            writer.line(campi);
        };
        for (int k = i; k < j; ++k) {
            const Bolla& b = bolle[k];
            writeLine(b,
                      {{u"descrizione"_s, rigaRiferimento(b.numero, b.dataor)},
                       {u"codute"_s, b.testata.value(u"codutente"_s)},
                       {u"articoli"_s, u" "_s},
                       {u"iva"_s, u"0"_s},
                       {u"unitam"_s, u"  "_s}},
                      u"NO"_s);
            const QVariantMap nota{{u"u"_s, b.testata.value(u"codutente"_s)},
                                   {u"a"_s, b.anno},
                                   {u"n"_s, b.numero},
                                   {u"s"_s, serieBolle}};
            qint32 resto = b.ultimaRiga;
            for (const Riga& r : righe[k]) {
                // What is left of the line to invoice: its quantity to
                // invoice (what was delivered when none is typed) at its
                // total; the rest stays open on the note, numbered after its
                // last line.
                const qint64 quantita = r.campi.value(u"quantita"_s).toLongLong();
                const qint64 q = FatturaBolla::quantitaDaFatturare(r.campi.value(u"colli"_s), quantita);
                QVariantMap campi = r.campi;
                campi.insert(u"quantita"_s, q);
                writeLine(b, campi, u"AR"_s);
                if (quantita != q) {
                    QVariantMap linea = r.campi;
                    linea.insert({{u"codute"_s, nota.value(u"u"_s)}, {u"bannoc"_s, b.anno}, {u"bnumer"_s, b.numero},
                                  {u"codtipdoc"_s, serieBolle}, {u"bdator"_s, r.bdator}, {u"tipmov"_s, r.tipmov}});
                    writer.insert(u"bolmo"_s, FatturaBolla::rigaResto(linea, quantita - q, ++resto));
                }
                const Currency importo = currencyFromVariant(r.campi.value(u"totrig"_s));
                // A line of no amount (a text line) adds nothing to the summary.
                if (importo.isZero()) continue;
                const QString kind = r.campi.value(u"bflag1"_s).toString().trimmed();
                if (auto refused = InvoiceRun::addToSummary(castelletto, r.campi.value(u"iva"_s).toString(), importo,
                                                            kind.isEmpty() ? u'V' : kind.front())) {
                    out.refusal = refused;
                    return out;
                }
            }
            // The lines invoiced close (a remainder, above the note's last
            // line, stays open); the note closes once nothing is left on it.
            QVariantMap prese = nota;
            prese.insert(u"ultima"_s, b.ultimaRiga);
            if (auto taken = InvoiceRun::markOnce(db, u"bolmo"_s, u"bflag2"_s,
                                                  Documenti::kChiaveRighe + u" AND bns <= :ultima"_s, prese,
                                                  int(righe[k].size()))) {
                out.refusal = taken;
                return out;
            }
            if (resto != b.ultimaRiga) {
                const Documenti::RifDocumento rif{qint16(nota.value(u"u"_s).toInt()), b.anno, b.numero, serieBolle};
                Ddt::salvaTotale(db, rif, Ddt::caltot(Ddt::leggiRighe(db, rif)).netto);
            }
            aperta.bind(nota).exec();
            const bool resta = aperta.next();
            aperta.raw().finish();
            if (!resta) chiudi.bind(nota).exec();
            ++done;
            if (avanzamento) avanzamento(done, int(bolle.size()));
        }
        // The header, with the totals of all its notes; each invoice takes
        // its own customer's stamp duty and "one invoice without site".
        InvoiceRun::Charges charges;
        if (cliente) charges.bolli = cliente->importo_bolli;
        const InvoiceRun::TotalsResult t = InvoiceRun::totals(castelletto, charges, aliquote);
        if (!t.ok()) {
            out.refusal = t.refusal;
            return out;
        }
        QVariantMap header = prima.testata;
        if (cliente && cliente->unica.trimmed() == u"S"_s) {
            header.insert(u"codsede"_s, 0);
            header.insert(u"dscsede"_s, QString());
        }
        header.insert({{u"numero"_s, numero},
                       {u"anno"_s, out.anno},
                       {u"dataor"_s, *datafa},
                       {u"tipodoc"_s, fixedText(kTipoDifferita, 13)},
                       {u"causa"_s, u"Vendita"_s},
                       {u"codtipdoc"_s, serieFattura}});
        header.insert(InvoiceRun::totalFields(t.totals));
        writer.header(header);
        ++out.fatture;
        i = j;
    }
    out.bolle = done;
    InvoiceRun::raiseCounter(db, key, out.num_a);
    tx.commit();
    return out;
}

} // namespace Differita
