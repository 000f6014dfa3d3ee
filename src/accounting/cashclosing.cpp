#include "accounting/cashclosing.h"

#include "accounting/journal.h"
#include "accounting/rowupdate.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "session/settings.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace Accounting::CashClosing {

namespace {

const QString kFigureColumns[] = {u"fondoi"_s,   u"fotocopie"_s, u"editoria"_s,   u"stampe"_s,    u"incassi"_s,
                                  u"fatture"_s,  u"bancomat"_s,  u"pagamenti"_s,  u"versamento"_s, u"fondof"_s};

QList<Currency*> figureFields(Figures& f)
{
    return {&f.fondoi,  &f.fotocopie, &f.editoria,  &f.stampe,     &f.incassi,
            &f.fatture, &f.bancomat,  &f.pagamenti, &f.versamento, &f.fondof};
}

const QString kDay = u"codutente = :u AND data = :d"_s;

// The day's publishing documents, as `editoria` counts them: the conditions
// on `scadenze` (alias `z`) beside company and date.
const QString kPublishingInstalments = u"z.tipmov = 'C' AND z.tipo = 'E'"_s;

// The day's row, added under its key when missing (blank mark), and held
// until the end of the transaction. Another workstation adding it at the same
// moment makes this one wait, then hold and update the row it added.
void addDay(Database& db, qint16 company, QDate data)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap day{{u"u"_s, company}, {u"d"_s, data}};
    run(db, u"INSERT INTO cassab (codutente, data, registra) VALUES (:u, :d, ' ') "
            "ON CONFLICT (codutente, data) DO NOTHING"_s,
        day);
    lockRows(db, u"cassab"_s, kDay, day);
}

void store(Database& db, qint16 company, const Figures& f, const std::optional<QString>& mark)
{
    Figures copy = f;
    const Totals t = totals(f);
    const QVariantMap v{{u"u"_s, company}, {u"d"_s, f.data}};
    addDay(db, company, f.data);
    QVariantMap campi;
    const QList<Currency*> fields = figureFields(copy);
    for (int k = 0; k < fields.size(); ++k) campi.insert(kFigureColumns[k], fields[k]->units());
    campi.insert(u"gtg"_s, t.gtg.units());
    campi.insert(u"saldocassa"_s, t.saldocassa.units());
    campi.insert(u"differenza"_s, t.differenza.units());
    campi.insert(u"note"_s, f.note);
    if (mark) campi.insert(u"registra"_s, *mark);
    Accounting::updateWhere(db, u"cassab"_s, campi, kDay, v);
}

struct Row {
    Account account;
    Currency dare, avere;
    QString da;
    qint16 causale = 0;
    bool cassa = false;   // a cash row: no document link of the entry's
};

void writeRow(Database& db, qint16 company, const Figures& f, qint32 numero, qint16 nriga, const Row& r)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap campi{{u"codutente"_s, company},
                      {u"tipoiva"_s, u" "_s},
                      {u"registro"_s, u"  "_s},
                      {u"datare"_s, f.data},
                      {u"codpnota"_s, numero},
                      {u"nriga"_s, nriga},
                      {u"gruppo"_s, r.account.gruppo},
                      {u"conto"_s, r.account.conto},
                      {u"sottoco"_s, r.account.sottoco},
                      {u"descrizione"_s, r.account.descrizione.left(45).leftJustified(45)},
                      {u"numdocumento"_s, r.cassa ? u" "_s : QString::number(f.data.day())},
                      {u"datadocumento"_s, f.data},
                      {u"importod"_s, r.dare.units()},
                      {u"importoa"_s, r.avere.units()},
                      {u"da"_s, r.da},
                      {u"datascadenza"_s, f.data},
                      {u"tipodoc"_s, u"INCASSO"_s},
                      {u"note"_s, f.note.left(45).leftJustified(45)},
                      {u"tipmov"_s, u"C"_s},
                      {u"causale"_s, r.causale == 0 ? QVariant() : QVariant(r.causale)},
                      {u"iva"_s, 0},
                      {u"codcategoria"_s, r.cassa ? 0 : 1},
                      // No instalment is settled by a closing: a link here would
                      // be taken back when the row is deleted in the journal.
                      {u"codscadenza"_s, 0}};
    if (!r.cassa) {
        campi.insert(u"codpagamento"_s, 12);
        campi.insert(u"nrata"_s, 1);
        campi.insert(u"numpa"_s, u"1"_s);
        campi.insert(u"annopa"_s, f.data.year());
        campi.insert(u"grucp"_s, 0);
        campi.insert(u"concp"_s, 0);
        campi.insert(u"sotcp"_s, 0);
    }
    insertRow(db, u"pnota"_s, campi);
}

} // namespace

Account cashAccount(const CompanySettings& settings)
{
    return {settings.gruppo_cassa, settings.conto_cassa, qint32(settings.sottoconto_cassa), {}};
}

Currency difference(Currency saldocassa, Currency fondof, Currency versamento)
{
    return (saldocassa - fondof - versamento).rounded(2);
}

Totals totals(const Figures& f)
{
    Totals t;
    t.gtg = f.fotocopie + f.editoria + f.stampe;
    t.saldocassa = f.fondoi + t.gtg - f.bancomat - f.pagamenti - f.fatture + f.incassi;
    t.differenza = difference(t.saldocassa, f.fondof, f.versamento);
    return t;
}

std::optional<Stored> stored(Database& db, qint16 company, QDate data)
{
    Query q = run(db, u"SELECT * FROM cassab WHERE "_s + kDay, {{u"u"_s, company}, {u"d"_s, data}});
    if (!q.next()) return std::nullopt;
    Stored s;
    s.figures.data = data;
    const QList<Currency*> fields = figureFields(s.figures);
    for (int k = 0; k < fields.size(); ++k) *fields[k] = q.currency(kFigureColumns[k]);
    s.figures.note = q.text(u"note"_s);
    s.totals = {q.currency(u"gtg"_s), q.currency(u"saldocassa"_s), q.currency(u"differenza"_s)};
    s.registra = q.text(u"registra"_s);
    return s;
}

Loaded load(Database& db, qint16 company, QDate oggi, const Account& cassa)
{
    Loaded l;
    l.figures.data = oggi;
    const QVariantMap day{{u"u"_s, company}, {u"d"_s, oggi}};
    Query last = run(db, u"SELECT * FROM cassab WHERE codutente = :u ORDER BY data DESC LIMIT 1"_s, {{u"u"_s, company}});
    if (!last.next()) {
        l.datasaldo = oggi;
    } else if (last.date(u"data"_s) == oggi) {
        Figures& f = l.figures;
        if (!last.isNull(u"fondoi"_s)) {
            f.fondoi = last.currency(u"fondoi"_s);
            l.datasaldo = oggi;
        }
        f.fotocopie = last.currency(u"fotocopie"_s);
        f.stampe = last.currency(u"stampe"_s);
        f.bancomat = last.currency(u"bancomat"_s);
        f.versamento = last.currency(u"versamento"_s);
        f.fondof = last.currency(u"fondof"_s);
        f.note = last.text(u"note"_s);
        l.registra = last.text(u"registra"_s);
    } else if (!last.isNull(u"fondoi"_s)) {
        l.figures.fondoi = last.currency(u"fondof"_s);
        l.datasaldo = last.date(u"data"_s);
    }
    // The day's publishing documents: every instalment repeats its
    // document's total, one per document.
    l.figures.editoria = currencyFromVariant(
        scalar(db,
               u"SELECT SUM(t) FROM (SELECT MAX(z.timporto) AS t FROM scadenze z WHERE z.codutente = :u "
               "AND z.datadocumento = :d AND "_s
                   + kPublishingInstalments + u" GROUP BY z.tipodoc, z.codtipdoc, z.annopa, z.numpa) d"_s,
               day));
    // The drawer's money in and out: each registration's rows on the cash
    // account (the closing's own entries left out). What a registration put
    // in and settled on the day's publishing documents is their cash
    // (`editoria` less `fatture`); the rest is a collection.
    Currency contanti;
    for (const Movement& m : movements(db, company, oggi, cassa)) {
        if (m.chiusura) continue;
        contanti += m.documenti;
        l.figures.incassi += m.entrate - m.documenti;
        l.figures.pagamenti += m.uscite;
    }
    // Not taken in cash: what the documents still owe and what was paid on
    // them other than into the cash account.
    l.figures.fatture = l.figures.editoria - contanti;
    return l;
}

QList<Movement> movements(Database& db, qint16 company, QDate day, const Account& cassa)
{
    // Debits and credits on the cash account, whatever the rows' movement
    // mark. Of a registration's debits, what it settled on the day's
    // publishing documents, up to its cash (same sign): what it settled on
    // them beyond its cash went to another account (a transfer, a card).
    Query q = run(
        db,
        u"SELECT t.codpnota, CAST(t.entrate AS BIGINT) AS entrate, CAST(t.uscite AS BIGINT) AS uscite, t.chiusura, "
        "CAST(CASE WHEN t.entrate > 0 AND t.saldato > 0 THEN CASE WHEN t.entrate < t.saldato THEN t.entrate "
        "ELSE t.saldato END WHEN t.entrate < 0 AND t.saldato < 0 THEN CASE WHEN t.entrate > t.saldato THEN t.entrate "
        "ELSE t.saldato END ELSE 0 END AS BIGINT) AS documenti FROM ("
        "SELECT p.codpnota, SUM(CASE WHEN p.gruppo = :g AND p.conto = :c AND p.sottoco = :s "
        "THEN COALESCE(p.importod, 0) ELSE 0 END) AS entrate, "
        "SUM(CASE WHEN p.gruppo = :g2 AND p.conto = :c2 AND p.sottoco = :s2 THEN COALESCE(p.importoa, 0) ELSE 0 END) "
        "AS uscite, SUM(CASE WHEN z.codscadenza IS NULL THEN 0 ELSE COALESCE(p.importoa, 0) END) AS saldato, "
        "MAX(CASE WHEN p.tipodoc = 'INCASSO' THEN 1 ELSE 0 END) AS chiusura "
        "FROM pnota p LEFT JOIN scadenze z ON z.codutente = p.codutente AND z.codscadenza = p.codscadenza "
        "AND z.nrata = p.nrata AND p.codscadenza <> 0 AND p.annopa <> 0 AND "_s
            + kPublishingInstalments
            + u" AND z.datadocumento = :d2 "
              "WHERE p.codutente = :u AND p.datare = :d AND p.tipoiva = ' ' "
              "GROUP BY p.codpnota) t ORDER BY t.codpnota"_s,
        {{u"u"_s, company}, {u"d"_s, day}, {u"d2"_s, day}, {u"g"_s, cassa.gruppo}, {u"c"_s, cassa.conto},
         {u"s"_s, cassa.sottoco}, {u"g2"_s, cassa.gruppo}, {u"c2"_s, cassa.conto}, {u"s2"_s, cassa.sottoco}});
    QList<Movement> out;
    while (q.next())
        out.append({qint32(q.integer(u"codpnota"_s)), q.currency(u"entrate"_s), q.currency(u"uscite"_s),
                    q.currency(u"documenti"_s), q.integer(u"chiusura"_s) != 0});
    return out;
}

bool registered(Database& db, qint16 company, QDate data)
{
    return scalar(db,
                  u"SELECT COUNT(*) FROM pnota WHERE codutente = :u AND datare = :d AND registro = '  ' "
                  "AND tipoiva = ' ' AND tipodoc = 'INCASSO'"_s,
                  {{u"u"_s, company}, {u"d"_s, data}})
               .toInt()
        > 0;
}

QString alreadyRegistered(QDate data)
{
    return u"ATTENZIONE !!! La chiusura del %1 è già registrata in prima nota: nessuna registrazione eseguita"_s.arg(
        data.toString(u"dd/MM/yyyy"_s));
}

QString invalidDate() { return u"La data di registrazione inserita non è corretta !!!"_s; }

QString noCashAccount()
{
    return u"ATTENZIONE !!! Il conto di Cassa della società non è impostato: nessuna registrazione eseguita"_s;
}

QString ownAccountIsCash(const QString& riga, const Account& a)
{
    return u"ATTENZIONE !!! Il conto %1/%2/%3 della riga %4 è il conto di Cassa: nessuna registrazione eseguita"_s
        .arg(a.gruppo)
        .arg(a.conto)
        .arg(a.sottoco)
        .arg(riga);
}

void confirm(Database& db, qint16 company, const Figures& f)
{
    Transaction tx(db);
    store(db, company, f, std::nullopt);
    tx.commit();
}

Registered registerClosing(Database& db, qint16 company, const Figures& f, const Accounts& a)
{
    Registered out;
    if (!f.data.isValid()) {
        out.refusal = Refusal{u"datarew"_s, invalidDate(), Msg::Information};
        return out;
    }
    if (a.cassa.gruppo == 0 && a.cassa.conto == 0 && a.cassa.sottoco == 0) {
        out.refusal = Refusal{u"sagrw"_s, noCashAccount()};
        return out;
    }
    const auto same = [&](const Account& x) {
        return x.gruppo == a.cassa.gruppo && x.conto == a.cassa.conto && x.sottoco == a.cassa.sottoco;
    };
    struct Own {
        const Account& account;
        QString riga, box;
        bool written;
    };
    for (const Own& o : {Own{a.fondo, u"Fondo Cassa Iniziale"_s, u"grfiw"_s, true},
                         Own{a.fotocopie, u"Fotocopie"_s, u"grcw"_s, true}, Own{a.editoria, u"Editoria"_s, u"grcaw"_s, true},
                         Own{a.stampe, u"Stampe"_s, u"grstw"_s, true}, Own{a.bancomat, u"Bancomat"_s, u"grbcw"_s, true},
                         Own{a.versamento, u"Versamento"_s, u"vegrw"_s, !f.versamento.isZero()}})
        if (o.written && same(o.account)) {
            out.refusal = Refusal{o.box, ownAccountIsCash(o.riga, o.account)};
            return out;
        }
    Transaction tx(db);
    if (registered(db, company, f.data)) {
        out.refusal = Refusal{u"datarew"_s, alreadyRegistered(f.data)};
        return out;
    }
    // The day's row is the claim: another workstation registering the same
    // day waits here until this one commits, then finds the entries there.
    // A day never confirmed gets its row now (the figures follow below).
    addDay(db, company, f.data);
    if (registered(db, company, f.data)) {
        out.refusal = Refusal{QString(), kPresoAltrove, Msg::Critical};
        return out;
    }
    const Currency zero;
    struct Entry {
        Row account, second;
    };
    // The cash row takes in what came into the drawer and gives out what
    // left it; the entry's own row is its other side. The float is in the
    // cash account since the days before, and the publishing documents'
    // cash came in with their collections (what they hold beyond it, owed
    // or paid another way, is `fatture`): both entries move nothing.
    const auto in = [&](const Account& own, Currency amount, qint16 causale) {
        return Entry{{own, zero, amount, u"A"_s, causale}, {a.cassa, amount, zero, u"D"_s, a.causale_incasso, true}};
    };
    QList<Entry> entries{
        in(a.fondo, zero, kCausaleFondo),
        in(a.fotocopie, f.fotocopie, a.causale),
        in(a.editoria, zero, a.causale),
        in(a.stampe, f.stampe, a.causale),
        {{a.bancomat, f.bancomat, zero, u"D"_s, a.causale}, {a.cassa, zero, f.bancomat, u"A"_s, a.causale_incasso, true}},
    };
    if (!f.versamento.isZero())
        entries.append(Entry{{a.versamento, f.versamento, zero, u"D"_s, 10}, {a.cassa, zero, f.versamento, u"A"_s, 10, false}});
    // Each entry under the day's next number, as a registration of the
    // journal takes it: one saved meanwhile at another workstation pushes it on.
    for (const Entry& e : entries) {
        const qint32 numero = Accounting::Journal::insertRegistration(db, company, f.data, [&](qint32 n) {
            writeRow(db, company, f, n, 1, e.account);
            writeRow(db, company, f, n, 2, e.second);
        });
        if (out.first == 0) out.first = numero;
    }
    store(db, company, f, u"S"_s);
    tx.commit();
    return out;
}

} // namespace Accounting::CashClosing
