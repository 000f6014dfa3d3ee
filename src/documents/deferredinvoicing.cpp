#include "documents/deferredinvoicing.h"

#include "common/bollo.h"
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
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace Documents::Differita {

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

// The fields of a note line the run copies into the invoice, unchanged (its
// kind is the run's: a title, or a text row kept as text).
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

QString fattureCreate(int fatture, qint32 num_da, qint32 num_a)
{
    if (fatture == 1) return u"Creata 1 fattura, n. %1"_s.arg(num_da);
    return u"Create %1 fatture, dal n. %2 al n. %3"_s.arg(fatture).arg(num_da).arg(num_a);
}

QString fattureCreate(const EsitoFatture& e)
{
    const QString fatte = fattureCreate(e.fatture, e.num_da, e.num_a);
    return e.senzaBollo.isEmpty() ? fatte : fatte + u"\n"_s + ImpostaBollo::nonDovutaFatture(e.senzaBollo);
}

QString rigaRiferimento(qint32 numero, const QDate& data)
{
    return Documents::InvoiceRun::testoRiferimentoBolla(numero, data);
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

// What the run reads of each note's open lines, in one row per note: how
// many, and sums of what another workstation changes when it invoices one
// (its state, its quantities, a remainder numbered after the note's lines),
// read again under the claim; and how many are invoiced in part.
enum Impronta { Aperte, SommaBns, SommaQuantita, SommaColli, SommaTotali, ConResto };

// The fields an invoice line takes from the run, after the copied ones.
const QStringList kDellaFattura{u"bnumer"_s, u"bannoc"_s, u"bns"_s,   u"codtipdoc"_s,   u"bdator"_s,
                                u"tipmov"_s, u"annobo"_s, u"numbo"_s, u"codtipdocbo"_s, u"databo"_s};

struct Bolla {
    qint16 anno = 0;
    qint32 numero = 0;
    QDate dataor;
    qint32 cliente = 0;
    QVariantMap testata;      // the fields the invoice header takes from the note
    qint32 ultimaRiga = 0;    // its highest line number, read under the claim
};

using Righe = QList<QVariantList>;   // per note: its Impronta row (empty: no open line)



// The values bound to one statement: the SQLite driver looks each parameter
// up by its place, at a cost that grows with their number.
constexpr int kValoriPerIstruzione = 1000;
// The notes a statement names by their keys: on SQLite a batch costs its
// parameters, looked up by their place; PostgreSQL plans each statement and
// joins a large batch to the notes at once (a small one would read every
// note for each batch).
int bollePerLotto(const Database& db)
{
    return db.engine() == Engine::Postgres ? 2500 : 200;
}

// A value as a statement binds it: amounts as their ten-thousandths.
QVariant legato(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) return QVariant(qlonglong(v.value<Currency>().units()));
    return v;
}

// A parameter of a type PostgreSQL cannot infer where it stands (a select
// list, a VALUES list); SQLite takes the value as bound.
QString parametro(const Database& db, const QString& tipo)
{
    return db.engine() == Engine::Postgres ? u"CAST(? AS %1)"_s.arg(tipo) : u"?"_s;
}

// Rows of one table written many to a statement (the statement of a full
// batch prepared once, a shorter one for the last rows).
class Scrittura {
public:
    Scrittura(Database& db, const QString& tabella, const QStringList& colonne)
        : db_(db), tabella_(tabella), colonne_(colonne), perLotto_(qMax(1, kValoriPerIstruzione / int(colonne.size())))
    {
    }
    void add(QVariantList riga)
    {
        Q_ASSERT(riga.size() == colonne_.size());
        righe_.append(std::move(riga));
        if (righe_.size() == perLotto_) flush();
    }
    void flush()
    {
        Q_ASSERT(db_.transactionDepth() > 0);
        if (righe_.isEmpty()) return;
        std::unique_ptr<Query>& q = lotti_[int(righe_.size())];
        if (!q) {
            const QString riga = u'(' + QStringList(colonne_.size(), u"?"_s).join(u',') + u')';
            QStringList quoted;
            for (const QString& c : colonne_) quoted << u'"' + c + u'"';
            q = std::make_unique<Query>(db_, u"INSERT INTO \"%1\" (%2) VALUES %3"_s.arg(
                                                 tabella_, quoted.join(u','), QStringList(righe_.size(), riga).join(u',')));
        }
        int at = 0;
        for (const QVariantList& r : std::as_const(righe_))
            for (const QVariant& v : r) q->raw().bindValue(at++, legato(v));
        q->exec();
        righe_.clear();
    }

private:
    Database& db_;
    QString tabella_;
    QStringList colonne_;
    int perLotto_;
    QList<QVariantList> righe_;
    std::map<int, std::unique_ptr<Query>> lotti_;
};

// Runs `sql` once for each batch of notes: "%1" in it becomes the batch as a
// VALUES list to join (columns column1, column2, ...), one row per note: its
// year, its number and the values `perBolla` gives it (`tipi` names the SQL
// type of each). The notes lead the join, each found by its key. `prima` and
// `dopo` bind the values before and after the list. Returns the rows each
// batch changed (or, for a SELECT, read), in batch order.
enum class Conta { Cambiate, Lette };
QList<int> perBolle(Database& db, const QString& sql, const QVariantList& prima, const QList<Bolla>& bolle,
                    const QVariantList& dopo = {}, const QStringList& tipi = {},
                    const std::function<QVariantList(int)>& perBolla = {}, Conta conta = Conta::Cambiate)
{
    QList<int> out;
    QStringList colonne{parametro(db, u"INTEGER"_s), parametro(db, u"INTEGER"_s)};
    for (const QString& t : tipi) colonne << parametro(db, t);
    const QString riga = u'(' + colonne.join(u", "_s) + u')';
    std::map<int, std::unique_ptr<Query>> lotti;
    const int perLotto = bollePerLotto(db);
    for (int da = 0; da < bolle.size(); da += perLotto) {
        const int n = int(qMin<qsizetype>(perLotto, bolle.size() - da));
        std::unique_ptr<Query>& q = lotti[n];
        if (!q) q = std::make_unique<Query>(db, sql.arg(u"(VALUES "_s + QStringList(n, riga).join(u", "_s) + u')'));
        int at = 0;
        for (const QVariant& v : prima) q->raw().bindValue(at++, legato(v));
        for (int k = da; k < da + n; ++k) {
            q->raw().bindValue(at++, bolle[k].anno);
            q->raw().bindValue(at++, bolle[k].numero);
            if (perBolla)
                for (const QVariant& v : perBolla(k)) q->raw().bindValue(at++, legato(v));
        }
        for (const QVariant& v : dopo) q->raw().bindValue(at++, legato(v));
        q->exec();
        int lette = 0;
        if (conta == Conta::Lette)
            while (q->next()) ++lette;
        out.append(conta == Conta::Lette ? lette : q->rowsAffected());
    }
    return out;
}

// The notes of batch k.
qsizetype lotto(const Database& db, qsizetype k, qsizetype bolle)
{
    return qMin<qsizetype>(bollePerLotto(db), bolle - k * bollePerLotto(db));
}

// The notes' open lines in one row per note (see Impronta), in the order of `posizione`.
Righe impronte(Database& db, const Filtro& f, const QHash<qint64, int>& posizione, qsizetype bolle)
{
    Righe out(bolle);
    Query q = run(db, u"SELECT m.bannoc, m.bnumer, COUNT(*), SUM(m.bns), SUM(m.quantita), SUM(COALESCE(m.colli, 0)), "
                      "SUM(m.totrig), SUM(CASE WHEN COALESCE(m.colli, 0) <> 0 AND m.colli <> m.quantita THEN 1 ELSE 0 END)"_s
                          + kJoinRighe + f.where + kRigheAperte + u" GROUP BY m.bannoc, m.bnumer"_s,
                  f.values);
    while (q.next()) {
        const auto it = posizione.constFind(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()));
        if (it == posizione.cend()) continue;
        QVariantList& r = out[it.value()];
        for (int c = 2; c < 8; ++c) r.append(q.value(c).toLongLong());
    }
    return out;
}

qint64 campo(const QVariantList& impronta, Impronta c)
{
    return impronta.isEmpty() ? 0 : impronta[c].toLongLong();
}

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
            b.anno = qint16(q.value(0).toInt());
            b.numero = qint32(q.value(1).toInt());
            b.dataor = dateFromVariant(q.value(2));
            b.cliente = qint32(q.value(4).toInt());
            for (int c = 0; c < header.size(); ++c) b.testata.insert(header[c], q.value(3 + c));
            posizione.insert(chiaveBolla(b.anno, b.numero), int(bolle.size()));
            bolle.append(b);
        }
    }
    // The open lines of the selection, one row per note; a title line of the
    // selection without price or VAT code refuses the run (the engine picks
    // the lines that may be such, the rule decides).
    const Righe righe = impronte(db, f, posizione, bolle.size());
    bool prezziZero = false;
    {
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, m.prezzo, m.iva"_s + kJoinRighe + f.where + kRigheAperte
                              + u" AND m.tipmov = 'AR' AND (COALESCE(m.prezzo, 0) = 0 OR m.iva IS NULL "
                                "OR TRIM(m.iva) IN ('', '0', '00', '+0', '-0'))"_s,
                      f.values);
        while (q.next())
            if (posizione.contains(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()))
                && titoloSenzaPrezzo(q.value(2), q.value(3)))
                prezziZero = true;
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
    // The notes go by batches of keys; every later statement names the
    // notes by these keys.
    const QString serieBolle = fixedText(s.serie_num_fatt, 2);
    const QVariantList notaFissa{s.codutente, serieBolle};
    const QString perChiave = u" JOIN %1 v ON v.column1 = t.anno AND v.column2 = t.numero "
                              "WHERE t.codutente = ? AND t.codtipdoc = ?"_s;
    {
        // The state tested on the row as it stands when it is held or changed
        // (not on a join's copy of it), so a note taken meanwhile stays
        // taken. PostgreSQL holds each batch in the selection's order, so that
        // two runs never hold each other's notes, and counts those still to
        // invoice: a row held is read as the other workstation left it, and
        // a new version of every note is written only once, when it closes.
        // SQLite, whose transaction already holds the write lock, claims by
        // a conditional update; it finds each note by its key only through
        // the join (a list of keys would read every note for each batch).
        const QList<int> prese =
            db.engine() == Engine::Sqlite
                ? perBolle(db,
                           u"UPDATE bolte SET flagfa = flagfa WHERE rowid IN (SELECT t.rowid FROM %1 v JOIN bolte t "
                           "ON t.anno = v.column1 AND t.numero = v.column2 WHERE t.codutente = ? AND t.codtipdoc = ?) "
                           "AND flagfa = 'B'"_s,
                           {}, bolle, notaFissa)
                : perBolle(db,
                           u"SELECT 1 FROM bolte t"_s + perChiave
                               + u" AND t.flagfa = 'B' ORDER BY t.cliente, t.anno, t.numero"_s
                               + heldForUpdate(db, u"t"_s),
                           {}, bolle, notaFissa, {}, {}, Conta::Lette);
        for (int k = 0; k < prese.size(); ++k)
            if (prese[k] != lotto(db, k, bolle.size())) {
                out.refusal = refusal(QString(), kPresoAltrove, Msg::Critical);
                return out;
            }
    }
    // The open lines read again under the claim must be those selected.
    if (impronte(db, f, posizione, bolle.size()) != righe) {
        out.refusal = refusal(QString(), kPresoAltrove, Msg::Critical);
        return out;
    }
    // What is left of a line and not invoiced stays on its note, numbered
    // after the note's last line.
    QList<int> conResto;
    for (int k = 0; k < righe.size(); ++k)
        if (campo(righe[k], ConResto) > 0) conResto.append(k);
    if (!conResto.isEmpty()) {
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, MAX(m.bns)"_s + kJoinRighe + f.where + u" GROUP BY m.bannoc, m.bnumer"_s,
                      f.values);
        while (q.next()) {
            const auto it = posizione.constFind(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()));
            if (it != posizione.cend()) bolle[it.value()].ultimaRiga = qint32(q.value(2).toLongLong());
        }
    }
    // Runs of one series and year wait for each other here: the second one
    // sees the numbers the first has taken.
    if (!Documents::InvoiceRun::nextNumber(db, key).ok()) return senzaContatore();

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
    if (auto r = Documents::InvoiceRun::checkFree(db, key, out.num_da, out.num_a)) {
        out.refusal = r;
        out.refusal->column = u"numfaw"_s;
        return out;
    }

    // The customers' stamp duty and "one invoice without site", in one query.
    QHash<qint32, Cliente> anagrafiche;
    {
        Query q = run(db, u"SELECT codcliente, unica, bolli, impbol FROM clienti WHERE codcliente IN "
                          "(SELECT t.cliente FROM bolte t"_s + f.where + u")"_s,
                      f.values);
        while (q.next()) {
            Cliente c;
            c.unicaNulla = q.isNull(u"unica"_s);
            c.unica = q.text(u"unica"_s);
            if (q.text(u"bolli"_s).trimmed() == u"S"_s) c.importo_bolli = q.currency(u"impbol"_s);
            anagrafiche.insert(qint32(q.integer(u"codcliente"_s)), c);
        }
    }

    // The lines of an amount, under the claim, for the invoice's figures, in
    // the order of the notes and their lines, as the invoice's editor takes
    // them: each at its amount, price and the quantity it invoices.
    QList<QList<RigaImporto>> importi(bolle.size());
    {
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, m.iva, m.totrig, m.bflag1, m.prezzo, m.colli, m.quantita"_s
                              + kJoinRighe + f.where + kRigheAperte + u" AND m.totrig <> 0 ORDER BY m.bannoc, m.bnumer, m.bns"_s,
                      f.values);
        while (q.next()) {
            const auto it = posizione.constFind(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()));
            if (it != posizione.cend())
                importi[it.value()].append(RigaImporto::di(
                    q.value(2).toString(), q.value(4).toString(), currencyFromVariant(q.value(3)),
                    currencyFromVariant(q.value(5)),
                    Documents::FatturaBolla::quantitaDaFatturare(q.value(6), q.value(7).toLongLong())));
        }
    }

    // Each note's invoice and the number of its reference row; its lines
    // follow that row in their order.
    struct Posto {
        qint32 fattura = 0;
        qint32 riferimento = 0;
    };
    QList<Posto> posti(bolle.size());
    const QString serieFattura = fixedText(out.serie, 2);
    std::optional<Scrittura> testate;
    QStringList colonneTestata;
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    qint32 numero = out.num_da - 1;
    int done = 0;
    for (int i = 0; i < bolle.size();) {
        // One invoice for the customer's notes, from i to j.
        const Bolla& prima = bolle[i];
        int j = i;
        while (j < bolle.size() && bolle[j].cliente == prima.cliente) ++j;
        ++numero;
        QList<RigaImporto> righeFattura;
        qint32 num_riga = 0;
        const auto cliente = anagrafiche.constFind(prima.cliente);
        for (int k = i; k < j; ++k) {
            posti[k] = Posto{numero, ++num_riga};
            num_riga += qint32(campo(righe[k], Aperte));
            righeFattura += importi[k];
            ++done;
            if (avanzamento) avanzamento(done, int(bolle.size()));
        }
        // The header, with the totals of all its notes; each invoice takes
        // its own customer's stamp duty (charged where the invoice owes it)
        // and "one invoice without site".
        Documents::InvoiceRun::Charges charges;
        if (cliente != anagrafiche.cend()) charges.bolli = cliente->importo_bolli;
        charges.ivaBolli = s.iva_bolli;
        const Documents::InvoiceRun::TotalsResult t = Documents::InvoiceRun::totals(righeFattura, charges, aliquote);
        if (!t.ok()) {
            out.refusal = t.refusal;
            return out;
        }
        if (!t.bolloNonDovuto.isZero()) out.senzaBollo << numero;
        QVariantMap header = prima.testata;
        if (cliente != anagrafiche.cend() && cliente->unica.trimmed() == u"S"_s) {
            header.insert(u"codsede"_s, 0);
            header.insert(u"dscsede"_s, QString());
        }
        header.insert({{u"numero"_s, numero},
                       {u"anno"_s, out.anno},
                       {u"dataor"_s, *datafa},
                       {u"tipodoc"_s, fixedText(kTipoDifferita, 13)},
                       {u"causa"_s, u"Vendita"_s},
                       {u"codtipdoc"_s, serieFattura}});
        header.insert(Documents::InvoiceRun::totalFields(t.totals));
        header.remove(u"trxsta"_s);
        header.insert(Documents::InvoiceRun::bornMarks());
        if (!testate) {
            colonneTestata = header.keys();
            testate.emplace(db, u"fatte"_s, colonneTestata);
        }
        Q_ASSERT(header.keys() == colonneTestata);
        testate->add(header.values());
        ++out.fatture;
        i = j;
    }
    // The headers and the reference rows, many to a statement; the lines
    // copied by the engine, a batch of notes to a statement: what is left of
    // each line to invoice (its quantity to invoice, what was delivered when
    // none is typed) at its total, numbered after its note's reference row.
    testate->flush();
    {
        // Each note's reference row (Documents::InvoiceRun::rigaRiferimento),
        // its own values taken from the note by the engine.
        const QVariantMap rif =
            Documents::InvoiceRun::rigaRiferimento({s.codutente, out.anno, 0, serieFattura}, 0, *datafa, {}, {}, QString());
        QStringList colonne, valori;
        QVariantList fissi;
        const QHash<QString, QString> dallaBolla{
            {u"codute"_s, u"t.codutente"_s},      {u"bnumer"_s, u"v.column3"_s}, {u"bns"_s, u"v.column4"_s},
            {u"descrizione"_s, u"v.column5"_s},   {u"annobo"_s, u"t.anno"_s},    {u"numbo"_s, u"t.numero"_s},
            {u"codtipdocbo"_s, u"t.codtipdoc"_s}, {u"databo"_s, u"t.dataor"_s}};
        for (auto it = rif.cbegin(); it != rif.cend(); ++it) {
            colonne << u'"' + it.key() + u'"';
            if (const auto v = dallaBolla.constFind(it.key()); v != dallaBolla.cend()) {
                valori << *v;
                continue;
            }
            const int tipo = it.value().typeId();
            valori << parametro(db, tipo == QMetaType::QDate ? u"DATE"_s
                                    : tipo == QMetaType::QString ? u"TEXT"_s
                                                                  : u"INTEGER"_s);
            fissi << it.value();
        }
        Q_ASSERT(valori.size() == rif.size());
        perBolle(db,
                 u"INSERT INTO fatmo (%1) SELECT %2 FROM %3 v CROSS JOIN bolte t WHERE v.column1 = t.anno "
                 "AND v.column2 = t.numero AND t.codutente = ? AND t.codtipdoc = ?"_s.arg(colonne.join(u", "_s),
                                                                                       valori.join(u", "_s), u"%1"_s),
                 fissi, bolle, notaFissa, {u"INTEGER"_s, u"INTEGER"_s, u"TEXT"_s}, [&](int k) {
                     return QVariantList{posti[k].fattura, posti[k].riferimento,
                                         rigaRiferimento(bolle[k].numero, bolle[k].dataor)};
                 });
    }
    // What is left open of a line invoiced in part, read before the lines are copied and close.
    QList<std::pair<int, QVariantMap>> resti;
    if (!conResto.isEmpty()) {
        QString fields;
        for (const QString& c : kCopiati) fields += u", m."_s + c;
        Query q = run(db, u"SELECT m.bannoc, m.bnumer, m.bns, m.bdator, m.tipmov"_s + fields + kJoinRighe + f.where
                              + kRigheAperte + u" AND COALESCE(m.colli, 0) <> 0 AND m.colli <> m.quantita"
                                               " ORDER BY m.bannoc, m.bnumer, m.bns"_s,
                      f.values);
        QHash<int, qint32> ultime;
        while (q.next()) {
            const auto it = posizione.constFind(chiaveBolla(q.value(0).toLongLong(), q.value(1).toLongLong()));
            if (it == posizione.cend()) continue;
            const Bolla& b = bolle[it.value()];
            QVariantMap linea;
            for (int c = 0; c < kCopiati.size(); ++c) linea.insert(kCopiati[c], q.value(5 + c));
            linea.insert({{u"codute"_s, b.testata.value(u"codutente"_s)}, {u"bannoc"_s, b.anno}, {u"bnumer"_s, b.numero},
                          {u"codtipdoc"_s, serieBolle}, {u"bdator"_s, q.value(3)}, {u"tipmov"_s, q.value(4)}});
            const qint64 quantita = linea.value(u"quantita"_s).toLongLong();
            const qint64 daFatturare = Documents::FatturaBolla::quantitaDaFatturare(linea.value(u"colli"_s), quantita);
            if (!ultime.contains(it.value())) ultime.insert(it.value(), b.ultimaRiga);
            qint32& ultima = ultime[it.value()];
            resti.append({it.value(), Documents::FatturaBolla::rigaResto(linea, quantita - daFatturare, ++ultima)});
        }
    }
    // The lines copied and closed (a remainder, written after, stays open):
    // each batch must close every line it selected, or another workstation
    // took one. PostgreSQL closes each line in the pass that copies it (the
    // closing returns the line as it stood); SQLite copies, then closes.
    QList<int> chiusePerLotto;
    {
        // The invoice line's fields over the note line `m`: its invoice and
        // its reference row (`fattura`, `riferimento`), the note's date.
        const auto copiaDa = [&](const QString& fattura, const QString& riferimento, const QString& datanota) {
            QStringList copia;
            for (const QString& c : kCopiati)
                copia << (c == u"quantita"_s ? u"CASE WHEN COALESCE(m.colli, 0) <> 0 THEN m.colli ELSE m.quantita END"_s
                                             : u"m."_s + c);
            return u"%1, %2, %3, %4 + ROW_NUMBER() OVER (PARTITION BY m.bannoc, m.bnumer ORDER BY m.bns), %5, %6, "
                   "CASE WHEN m.tipmov = 'NO' THEN 'NO' ELSE 'AR' END, m.bannoc, m.bnumer, m.codtipdoc, %7, m.bns"_s
                .arg(copia.join(u", "_s), fattura, parametro(db, u"INTEGER"_s), riferimento, parametro(db, u"TEXT"_s),
                     parametro(db, u"DATE"_s), datanota);
        };
        // Each line keeps the key of the note line it took (`bnsbo`), so that
        // deleting the invoice gives that line back to its note.
        QStringList colonne;
        for (const QString& c : kCopiati + kDellaFattura + QStringList{u"bnsbo"_s}) colonne << u'"' + c + u'"';
        const QString inserisci = u"INSERT INTO fatmo (%1) "_s.arg(colonne.join(u", "_s));
        // The batch's notes lead the join: each one's lines are found by their key.
        const QString lineeAperte =
            u"%1 v CROSS JOIN bolte t CROSS JOIN bolmo m WHERE v.column1 = t.anno AND v.column2 = t.numero "
            "AND t.codutente = ? AND t.codtipdoc = ? AND m.codute = t.codutente AND m.bannoc = t.anno "
            "AND m.bnumer = t.numero AND m.codtipdoc = t.codtipdoc"_s
            + kRigheAperte;
        const QVariantList fattura{out.anno, serieFattura, *datafa};
        const auto posto = [&](int k) { return QVariantList{posti[k].fattura, posti[k].riferimento}; };
        if (db.engine() == Engine::Postgres) {
            // The line closed is the one read (`ctid`), tested again as it
            // stands when it is changed; it returns only what is copied.
            QStringList campi;
            for (const QString& c : kCopiati + QStringList{u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"tipmov"_s, u"codtipdoc"_s})
                campi << u"m."_s + c;
            const QString ritorna = campi.join(u", "_s);
            // A batch's lines numbered in memory, not sorted on disk.
            db.execute(u"SET LOCAL work_mem = '64MB'"_s);
            chiusePerLotto =
                perBolle(db,
                         u"WITH chiuse AS (UPDATE bolmo SET bflag2 = 'F' FROM "_s + lineeAperte
                             + u" AND bolmo.ctid = m.ctid AND COALESCE(bolmo.bflag2, '') <> 'F' RETURNING "_s + ritorna
                             + u", v.column3 AS fattura, v.column4 AS riferimento, t.dataor AS datanota) "_s
                             + inserisci + u"SELECT "_s + copiaDa(u"m.fattura"_s, u"m.riferimento"_s, u"m.datanota"_s)
                             + u" FROM chiuse m"_s,
                         {}, bolle, notaFissa + fattura, {u"INTEGER"_s, u"INTEGER"_s}, posto);
        } else {
            perBolle(db,
                     inserisci + u"SELECT "_s + copiaDa(u"v.column3"_s, u"v.column4"_s, u"t.dataor"_s) + u" FROM "_s
                         + lineeAperte,
                     fattura, bolle, notaFissa, {u"INTEGER"_s, u"INTEGER"_s}, posto);
            chiusePerLotto = perBolle(db,
                                      u"UPDATE bolmo SET bflag2 = 'F' FROM %1 v WHERE bolmo.bannoc = v.column1 "
                                      "AND bolmo.bnumer = v.column2 AND bolmo.codute = ? AND bolmo.codtipdoc = ? "
                                      "AND COALESCE(bolmo.bflag2, '') <> 'F'"_s,
                                      {}, bolle, notaFissa);
        }
    }
    for (int k = 0; k < chiusePerLotto.size(); ++k) {
        qint64 attese = 0;
        const qsizetype primaDelLotto = qsizetype(k) * bollePerLotto(db);
        for (qsizetype b = primaDelLotto; b < primaDelLotto + lotto(db, k, bolle.size()); ++b)
            attese += campo(righe[b], Aperte);
        if (chiusePerLotto[k] < attese) {
            out.refusal = refusal(QString(), Documents::InvoiceRun::kPresoDaAltraPostazione, Msg::Critical);
            return out;
        }
    }
    // What is left open on a note, and the note's total that takes it in.
    if (!resti.isEmpty()) {
        Documents::InvoiceRun::InvoiceWriter writer(db);
        for (const auto& r : std::as_const(resti)) writer.insert(u"bolmo"_s, r.second);
        for (int k : std::as_const(conResto)) {
            const Documents::RifDocumento rif{s.codutente, bolle[k].anno, bolle[k].numero, serieBolle};
            Documents::Ddt::salvaTotale(db, rif, Documents::Ddt::caltot(Documents::Ddt::leggiRighe(db, rif)).netto);
        }
    }
    // A note closes once nothing is left open on it: at once where nothing
    // was left of its lines (every line of it has just closed, and the note
    // is held), else once no line of it is open.
    QList<Bolla> chiuse, aperte;
    for (int k = 0; k < bolle.size(); ++k) (campo(righe[k], ConResto) > 0 ? aperte : chiuse).append(bolle[k]);
    const QString chiudi = u"UPDATE bolte SET flagfa = 'F' FROM %1 v WHERE bolte.anno = v.column1 AND bolte.numero = v.column2 "
                           "AND bolte.codutente = ? AND bolte.codtipdoc = ?"_s;
    perBolle(db, chiudi, {}, chiuse, notaFissa);
    perBolle(db, chiudi + u" AND NOT EXISTS (SELECT 1 FROM bolmo m WHERE m.codute = bolte.codutente AND m.bannoc = bolte.anno "
                          "AND m.bnumer = bolte.numero AND m.codtipdoc = bolte.codtipdoc"_s
                     + QString(Documents::FatturaBolla::kRigheAperte).replace(u"bflag2"_s, u"m.bflag2"_s) + u")"_s,
             {}, aperte, notaFissa);
    out.bolle = done;
    Documents::InvoiceRun::raiseCounter(db, key, out.num_a);
    tx.commit();
    return out;
}

} // namespace Documents::Differita
