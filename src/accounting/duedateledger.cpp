/*
 * Turns a selection over the scadenze table into SQL and carries out what the ledger does with the
 * rows found. One WHERE, built by condition(), serves both the list and the totals. The marks live
 * in the sel column and not in memory: marca turns them, and kMarked picks them out for listing,
 * deleting and the check at closing. ledgerRows shows saldare as stored, so a list read before
 * calcola does not show what calcola rewrote. To collect an instalment, rataDaSaldare reads it as
 * it stands now and incasso turns such a row into the opening of a journal entry.
 */
#include "accounting/duedateledger.h"

#include "db/query.h"
#include "db/transaction.h"
#include "session/settings.h"

using namespace Qt::StringLiterals;

namespace Accounting::Receivables {

const QString kSelezionaMovimento = u"Selezionare prima un momivento !!!"_s;
const QString kEliminaDomanda =
    u"ATTENZIONE !!! Sei sicuro di voler cancellare tutte le scadenze selezionate ..."_s;
const QString kNonEliminabili =
    u"ATTENZIONE !!! Alcune Scadenze non possono essere eliminate perche parzialmente o totalmente saldate  ..."_s;
const QString kMarcateRimaste = u"ATTENZIONE !!! Sono rimasti delle scadenze selezionate. Sei sicuro di voler uscire ?  "_s;
const QString kSenzaLimite = u"31/12/2050"_s;
const QString kRataSaldata = u"ATTENZIONE !!! La rata selezionata è già saldata: nessun incasso da registrare"_s;

namespace {

// ledgerRows and markedRows both start from this text, so they give the same columns under the
// same aliases. The aliases are the grid's names and must change together with it.
const QString kColumns =
    u"SELECT sel AS Sel, numdocumento AS NrDoc, datadocumento AS DataDoc, ragsoc AS Cliente, importo AS Importo, "
    "datascadenza AS DataSca, pagato AS Pagato, impsal AS Saldato, datapagamento AS Datapag, saldare AS Saldare, "
    "note AS Note, codclifor, codcategoria, codscadenza AS Codice, nrata, annopa, numpa, codutente, codpagamento, "
    "agente, tipodoc, id FROM scadenze"_s;

// Unlike condition(), this does not ask for importo <> 0, so a marked row of zero amount counts
// here though the ledger does not list it.
const QString kMarked = u" WHERE codutente = :u AND sel = 'X' AND tipmov = 'C'"_s;

// The selection's condition and the values it binds.
Accounting::Journal::RowsQuery condition(qint16 company, const Selezione& s)
{
    Accounting::Journal::RowsQuery q;
    QString& w = q.sql;
    QVariantMap& v = q.values;
    // Company 0 lists nothing: no company's rows are mixed with another's.
    w = u" WHERE codutente = :u AND tipmov = 'C' AND importo <> 0"_s;
    v.insert(u"u"_s, company);
    // A zero code, an empty name or an invalid date adds no condition. Each value is bound only
    // together with the text that names it.
    if (s.cod_agente != 0) {
        w += u" AND agente = :agente"_s;
        v.insert(u"agente"_s, s.cod_agente);
    }
    const QString nome = s.des_cliente;
    // The name counts only without a customer code, and a name that begins with a blank is no
    // filter.
    if (s.cod_cliente == 0 && !nome.isEmpty() && nome.at(0) != u' ') {
        // A name as typed matches the name held, whatever blanks follow either.
        w += u" AND RTRIM(ragsoc) = :ragsoc"_s;
        QString trimmed = nome;
        while (trimmed.endsWith(u' ')) trimmed.chop(1);
        v.insert(u"ragsoc"_s, trimmed);
    }
    if (s.cod_cliente != 0) {
        // With raggruppamento the code is matched to codclifor2, so rows with different codclifor
        // can be listed together.
        w += s.raggruppamento ? u" AND codclifor2 = :cliente"_s : u" AND codclifor = :cliente"_s;
        v.insert(u"cliente"_s, s.cod_cliente);
    }
    if (s.filtro_pagato2() == u"Si") w += u" AND pagato = 'Si'"_s;
    // "No" goes by the stored saldare instead of pagato, so its result depends on what calcola
    // last wrote.
    if (s.filtro_pagato() == u"No") w += u" AND saldare <> 0"_s;
    if (s.filtro_pagato2() == u"Re") w += u" AND pagato = 'Re'"_s;
    if (s.cod_pagamento != 0) {
        w += u" AND codpagamento = :pagamento"_s;
        v.insert(u"pagamento"_s, s.cod_pagamento);
    }
    // Only order 'D' bounds the due date. The other orders bound the document date, even 'C' and
    // 'R', which sort by due date within the customer. Both bounds are inclusive.
    const QString data = s.ordinamento == u'D' ? u"datascadenza"_s : u"datadocumento"_s;
    if (s.dal.isValid()) {
        w += u" AND %1 >= :dal"_s.arg(data);
        v.insert(u"dal"_s, s.dal);
    }
    if (s.al.isValid()) {
        w += u" AND %1 <= :al"_s.arg(data);
        v.insert(u"al"_s, s.al);
    }
    return q;
}

QString ordine(const Selezione& s)
{
    // The instalment's code last, so that every row has one place.
    const QString tail = u", annopa, numpa, codscadenza, nrata"_s;
    switch (s.ordinamento.unicode()) {
    case u'F':
        // With a customer asked for, codclifor leads, so rows found through codclifor2 stay
        // together customer by customer.
        return (s.cod_cliente != 0 ? u" ORDER BY codclifor, datadocumento"_s : u" ORDER BY datadocumento"_s) + tail;
    case u'C':
        return u" ORDER BY codclifor, datascadenza"_s + tail;
    case u'R':
        return u" ORDER BY ragsoc, datascadenza"_s + tail;
    default:
        return (s.cod_cliente != 0 ? u" ORDER BY codclifor, datascadenza"_s : u" ORDER BY datascadenza"_s) + tail;
    }
}

// The amounts are whole units in the database and the sums are cast to BIGINT there, so a total is
// read without passing through a fraction.
Currency sum(const Query& q, int column)
{
    return Currency::fromUnits(q.value(column).toLongLong());
}

} // namespace

Accounting::Journal::RowsQuery ledgerRows(qint16 company, const Selezione& s)
{
    Accounting::Journal::RowsQuery q = condition(company, s);
    q.sql = kColumns + q.sql + ordine(s);
    return q;
}

Accounting::Journal::RowsQuery markedRows(qint16 company)
{
    return {kColumns + kMarked + u" ORDER BY datascadenza, numdocumento, codscadenza, nrata"_s, {{u"u"_s, company}}};
}

// The totals come before the rewrite because the condition may test saldare itself: rewriting
// first could change which rows are totalled. The rewrite compares NULLs apart, since <> against
// NULL is never true: a row with impsal NULL and saldare 50 is still written, and its saldare
// becomes NULL.
std::optional<Totali> calcola(Database& db, qint16 company, const Selezione& s, QDate oggi)
{
    Accounting::Journal::RowsQuery c = condition(company, s);
    QVariantMap values = c.values;
    values.insert(u"oggi1"_s, oggi);
    values.insert(u"oggi2"_s, oggi);
    // A NULL pagato counts as open. Without COALESCE the comparison would not be true for it and
    // the row would drop out of both open totals.
    const QString aperto = u"COALESCE(pagato, '') <> 'Si'"_s;
    const QString resto = u"importo - COALESCE(impsal, 0)"_s;
    Transaction t(db);
    // With importo 100 and impsal 30, a row due on `oggi` adds 30 to the settled total and 70 to
    // the overdue one. Due a day later, or with no due date, the 70 goes to what is still to fall
    // due. A row paid "Si" adds only its impsal.
    Query q = run(db,
                  u"SELECT COUNT(*), CAST(COALESCE(SUM(impsal), 0) AS BIGINT), "
                  "CAST(COALESCE(SUM(CASE WHEN %1 AND datascadenza <= :oggi1 THEN %2 ELSE 0 END), 0) AS BIGINT), "
                  "CAST(COALESCE(SUM(CASE WHEN %1 AND (datascadenza IS NULL OR datascadenza > :oggi2) THEN %2 ELSE 0 END), 0) "
                  "AS BIGINT) FROM scadenze"_s.arg(aperto, resto)
                      + c.sql,
                  values);
    // An aggregate gives a row even when nothing matches, so the count is what tells an empty
    // selection.
    if (!q.next() || q.value(0).toLongLong() == 0) return std::nullopt;
    const Totali totali{sum(q, 1), sum(q, 2), sum(q, 3)};
    // The rows listed are the ones the condition holds before the rewrite;
    // only those whose amount differs are written.
    run(db,
        u"UPDATE scadenze SET saldare = importo - impsal"_s + c.sql
            + u" AND ((saldare IS NULL) <> (impsal IS NULL) OR saldare <> importo - impsal)"_s,
        c.values);
    t.commit();
    return totali;
}

namespace {

// The company's instalment by its code and number, and by its identity when
// known: an instalment written since under a code given back is another.
std::pair<QString, QVariantMap> instalmentWhere(qint16 company, const Documents::Instalment& rata)
{
    QVariantMap key{{u"u"_s, company}, {u"k"_s, rata.codscadenza}, {u"r"_s, rata.nrata}};
    QString where = u" WHERE codutente = :u AND codscadenza = :k AND nrata = :r"_s;
    // Identity 0 means not known: the row is then found by code and number alone.
    if (rata.id != 0) {
        where += u" AND id = :id"_s;
        key.insert(u"id"_s, rata.id);
    }
    return {where, key};
}

} // namespace

// A mark that is NULL or blank falls to the ELSE branch and becomes "X".
std::optional<QString> marca(Database& db, qint16 company, const Documents::Instalment& rata)
{
    const auto [where, key] = instalmentWhere(company, rata);
    Transaction t(db);
    // The mark turns over as stored when written: two workstations clicking
    // the same row at once turn it twice.
    if (run(db, u"UPDATE scadenze SET sel = CASE WHEN sel = 'X' THEN ' ' ELSE 'X' END"_s + where, key).rowsAffected() == 0)
        return std::nullopt;
    // Read back in the same transaction, so the answer is the mark this click left.
    const QString now = scalar(db, u"SELECT sel FROM scadenze"_s + where, key).toString();
    t.commit();
    return now;
}

Eliminate elimina(Database& db, qint16 company)
{
    const QVariantMap u{{u"u"_s, company}};
    Transaction t(db);
    Eliminate e;
    // The two conditions split the marked rows between them: impsal 0 is deleted, NULL or another
    // amount stays. With impsal 0, 0 and 25, rimaste is 1 and eliminate 2. NULL is named because
    // <> 0 is not true for it.
    e.rimaste = int(scalar(db, u"SELECT COUNT(*) FROM scadenze"_s + kMarked + u" AND (impsal IS NULL OR impsal <> 0)"_s, u)
                        .toLongLong());
    e.eliminate = run(db, u"DELETE FROM scadenze"_s + kMarked + u" AND impsal = 0"_s, u).rowsAffected();
    t.commit();
    return e;
}

bool restanoMarcate(Database& db, qint16 company)
{
    return scalar(db, u"SELECT 1 FROM scadenze"_s + kMarked, {{u"u"_s, company}}).isValid();
}

// Goes by the agent each customer has in clienti now. Rows of customers who belong to another
// agent are not touched, whatever code they hold.
int agg_age(Database& db, qint32 agente)
{
    return run(db,
               u"UPDATE scadenze SET agente = :a WHERE tipmov = 'C' "
               "AND codclifor IN (SELECT codcliente FROM clienti WHERE agente = :b)"_s,
               {{u"a"_s, agente}, {u"b"_s, agente}})
        .rowsAffected();
}

// Reads nothing from the database: the amount is riga.saldare as handed in, so the row has to be
// current. rataDaSaldare supplies such a row.
Accounting::Journal::Opening incasso(const RigaLedger& riga, const CompanySettings& settings, QDate oggi)
{
    Accounting::Journal::Opening o;
    o.data_registrazione = oggi;
    o.cod_causale = settings.causale_incasso;
    o.dare = Accounting::Journal::Opening::Side{settings.gruppo_cassa, settings.conto_cassa, qint32(settings.sottoconto_cassa)};
    o.avere = Accounting::Journal::Opening::Side{settings.gruppo_clienti, settings.conto_clienti, riga.codclifor};
    o.numpa = riga.numpa;
    o.annopa = riga.annopa;
    o.importo = riga.saldare;
    // numpa and annopa must go along with the instalment: writeRows in journal.cpp uses a handed
    // instalment only while both match the entry line.
    o.instalment = Documents::Instalment{riga.codscadenza, riga.nrata, riga.id};
    return o;
}

std::optional<DaSaldare> rataDaSaldare(Database& db, qint16 company, const Documents::Instalment& rata)
{
    const auto [where, key] = instalmentWhere(company, rata);
    Query q = run(db, u"SELECT codclifor, annopa, numpa, importo, impsal, id FROM scadenze"_s + where + u" AND tipmov = 'C'"_s,
                  key);
    if (!q.next()) return std::nullopt;
    const Currency importo = q.currency(u"importo"_s), impsal = q.currency(u"impsal"_s);
    // What is owed is worked out from importo and impsal, not read from the saldare column, which
    // may be older: 100 less 30 gives 70. The identity comes from the stored row, so it is filled
    // in even when `rata` carried 0.
    return DaSaldare{RigaLedger{rata.codscadenza, rata.nrata, q.integer(u"id"_s), qint32(q.integer(u"codclifor"_s)),
                                qint16(q.integer(u"annopa"_s)), q.text(u"numpa"_s), importo - impsal},
                     Documents::covers(impsal, importo)};
}

QString captionLedger(qint16 company, const QString& name, qint16 year)
{
    return Accounting::Journal::caption(u"Gestione Saldaconto Clienti"_s, company, name, year);
}

} // namespace Accounting::Receivables
