/*
 * Reads the archived sale lines that a selection describes, totals them and brings two of their
 * stored columns, margin and cost, up to date. The grid's query, the totals and the cost refresh
 * all take their condition from `filtro`, so one selection means the same lines to each. Both
 * updates read the lines, keep those whose stored value differs from the new one and hand them to
 * `scrivi`, which stores them in batches within one transaction. The margin depends on the cost,
 * so after `aggiornaCosti` the stored margins follow only when `caricaDettaglio` runs again.
 */
#include "reports/titlesales.h"

#include "common/castelletto.h"
#include "common/titlecode.h"
#include "common/venduto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QHash>
#include <QList>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

namespace {

// The lines of the selection: the condition and its values. The publisher's
// name is a bound value, compared without trailing blanks.
QueryDettaglio filtro(const SceltaDettaglio& s)
{
    // Company and year are conditions of every selection; each date bound is added only when valid
    // and includes its own day. SQL text and values grow together, because a placeholder needs its
    // value under the same name.
    QueryDettaglio f;
    f.sql = u" WHERE codute = :societa AND bannoc = :anno"_s;
    f.values = {{u"societa"_s, s.codutente}, {u"anno"_s, s.anno_sel}};
    if (s.data_dal.isValid()) {
        f.sql += u" AND bdator >= :dal"_s;
        f.values.insert(u"dal"_s, s.data_dal);
    }
    if (s.data_al.isValid()) {
        f.sql += u" AND bdator <= :al"_s;
        f.values.insert(u"al"_s, s.data_al);
    }
    const QString editore = rightTrimmed(s.des_editore_filtro);
    if (!editore.isEmpty()) {
        f.sql += u" AND RTRIM(editorev) = :editore"_s;
        f.values.insert(u"editore"_s, editore);
    }
    // The lines the run counted: a voucher is no title sold.
    f.sql += condizioneTesti(s.testi);
    if (s.testi != Testi::Abbuoni) f.sql += u" AND "_s + nonAbbuonoSql(u"articoli"_s);
    return f;
}

// A line to rewrite, with its key under the column names that `scrivi` looks up. A null `nuovo` is
// a value too: it empties the column.
struct Riga {
    QVariantMap chiave;
    QVariant vecchio;
    QVariant nuovo;
};

// Writes `colonna` of the lines given, in one transaction, a batch of lines to
// a statement: the new values joined to the lines by their key. The values
// are cast, so both engines read them as numbers.
void scrivi(Database& db, const QString& colonna, qint16 codutente, const QList<Riga>& righe)
{
    // Each line takes four placeholders and the company one more, so a full batch binds 401
    // values.
    constexpr int kLotto = 100;
    const auto statement = [&](int n) {
        QStringList tuple;
        for (int r = 0; r < n; ++r)
            tuple.append(u"(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS BIGINT))"_s);
        // `column1` to `column4` are the names the engine itself gives to the columns of a bare
        // VALUES list. `colonna` goes into the SQL as text, so it must be a column name fixed in
        // the code, as both callers pass.
        return std::make_unique<Query>(
            db, u"UPDATE venmo SET %1 = v.column4 FROM (VALUES %2) AS v WHERE venmo.codute = ? AND "
                "venmo.bannoc = v.column1 AND venmo.bnumer = v.column2 AND venmo.bns = v.column3"_s
                    .arg(colonna, tuple.join(u", "_s)));
    };
    Transaction tx(db);
    // Two statements are enough, each prepared when first needed: only the last batch can be
    // short. With 250 lines, `lotto` runs twice with 100 lines and `resto` once with 50.
    std::unique_ptr<Query> lotto;
    std::unique_ptr<Query> resto;
    for (qsizetype first = 0; first < righe.size(); first += kLotto) {
        const int n = int(std::min<qsizetype>(kLotto, righe.size() - first));
        std::unique_ptr<Query>& q = n == kLotto ? lotto : resto;
        if (!q) q = statement(n);
        for (int r = 0; r < n; ++r) {
            const Riga& riga = righe.at(first + r);
            q->raw().bindValue(r * 4, riga.chiave.value(u"bannoc"_s));
            q->raw().bindValue(r * 4 + 1, riga.chiave.value(u"bnumer"_s));
            q->raw().bindValue(r * 4 + 2, riga.chiave.value(u"bns"_s));
            // The amount travels as its whole number of currency units, matching the BIGINT cast;
            // a missing one is bound as a null of the same integer type.
            q->raw().bindValue(r * 4 + 3, riga.nuovo.isNull() ? QVariant(QMetaType(QMetaType::LongLong))
                                                                : QVariant(riga.nuovo.value<Currency>().units()));
        }
        // The company's placeholder stands in the WHERE, after all the tuples, so its position is
        // the first one past them: 400 in a full batch, counting from 0.
        q->raw().bindValue(n * 4, codutente);
        q->exec();
    }
    // Committed only after the last batch, so the changes of one call are stored together.
    tx.commit();
}

// Divides without a test of its own: the caller must rule out a zero `totale`.
double percento(Currency parte, Currency totale)
{
    return parte.toDouble() / totale.toDouble() * 100.0;
}

} // namespace

// Puts the SELECT in front of the condition from `filtro`, whose values stay as they are. Year,
// number and `bns` after the title keep lines of the same title in a steady order.
QueryDettaglio queryDettaglio(const SceltaDettaglio& scelta)
{
    QueryDettaglio q = filtro(scelta);
    q.sql = u"SELECT articoli AS codice, descrizione AS titolo, bdator AS data, prezzo AS prz_cop, sconto, przsco, "
            "costof AS costo, marg, quantita, totrig AS importo FROM venmo"_s +
            q.sql + u" ORDER BY descrizione, bannoc, bnumer, bns"_s;
    return q;
}

TotaliDettaglio caricaDettaglio(Database& db, const SceltaDettaglio& scelta)
{
    const QueryDettaglio f = filtro(scelta);
    Query q = run(db,
                  u"SELECT bannoc, bnumer, bns, quantita, prezzo, przsco, costof, marg, articoli, bflag1, totrig "
                  "FROM venmo"_s + f.sql + u" ORDER BY descrizione, bannoc, bnumer, bns"_s,
                  f.values);
    // Read by position, as selected: bannoc 0, bnumer 1, bns 2, quantita 3,
    // prezzo 4, przsco 5, costof 6, marg 7, articoli 8, bflag1 9, totrig 10.
    TotaliDettaglio t;
    // These references write straight into the result, so the sums are in place when the loop
    // ends; indexes 3 and 5 are worked out from them afterwards.
    Currency& copertina = t.totali[0];
    Currency& vendite = t.totali[2];
    Currency& costi = t.totali[4];
    QList<Riga> cambiate;
    while (q.next()) {
        t.righe = true;
        // Each line's copies at the cover price and at cost, by the
        // documents' line rule, and what it sold, as every statistic counts it.
        const qint64 quantita = q.value(3).toLongLong();
        if (!q.value(4).isNull()) copertina += importoRiga(currencyFromVariant(q.value(4)), quantita, 0);
        vendite += valoreVenduto(q.value(8).toString(), q.value(9).toString(), currencyFromVariant(q.value(10)));
        if (!q.value(6).isNull()) costi += importoRiga(currencyFromVariant(q.value(6)), quantita, 0);
        const Currency przsco = currencyFromVariant(q.value(5));
        // Tested after the sums, so a free copy still counts in the totals; going on would divide
        // by zero.
        if (przsco.isZero()) continue;
        QVariant nuovo;   // no cost: no margin
        if (!q.value(6).isNull()) {
            // The scale in the factor keeps the percentage a currency amount with its decimals:
            // price 10.00 and cost 7.00 give 3.00 x 100 / 10.00 = 30.00.
            const Currency marg = (przsco - currencyFromVariant(q.value(6))).mulDiv(100 * Currency::Scale, przsco.units());
            nuovo = QVariant::fromValue(marg);
        }
        const QVariant vecchio = q.value(7);
        // Null equals only null here: a stored null against a computed 0.00 counts as a change and
        // is written.
        const bool uguale = nuovo.isNull() ? vecchio.isNull()
                                           : !vecchio.isNull() && currencyFromVariant(vecchio) == nuovo.value<Currency>();
        if (uguale) continue;
        cambiate.append(Riga{{{u"codute"_s, scelta.codutente},
                              {u"bannoc"_s, q.value(0)},
                              {u"bnumer"_s, q.value(1)},
                              {u"bns"_s, q.value(2)}},
                             vecchio, nuovo});
    }
    // Cover value 200.00 and sales 170.00 give a discount of 15.00; costs of 119.00 on those sales
    // give a margin of 30.00. With no costs the margin stays 0 instead of showing 100.
    if (!copertina.isZero()) t.totali[3] = Currency::fromDouble(percento(copertina - vendite, copertina));
    if (!costi.isZero() && !vendite.isZero()) t.totali[5] = Currency::fromDouble(percento(vendite - costi, vendite));
    if (cambiate.isEmpty()) return t;

    scrivi(db, u"marg"_s, scelta.codutente, cambiate);
    t.margini = int(cambiate.size());
    return t;
}

int aggiornaCosti(Database& db, const SceltaDettaglio& scelta)
{
    const QueryDettaglio f = filtro(scelta);
    Query righe = run(db, u"SELECT bannoc, bnumer, bns, articoli, costof FROM venmo"_s + f.sql, f.values);
    // Prepared once and bound again for each new code.
    Query titolo(db, u"SELECT costo FROM articoli WHERE "_s + codeCondition(u"codart"_s));
    // Each title's cost, looked up once: none when the title is missing.
    QHash<QString, std::optional<QVariant>> costi;
    QList<Riga> cambiate;
    while (righe.next()) {
        const TitleCode code = TitleCode::of(righe.text(u"articoli"_s));
        if (code.blank) continue;
        auto at = costi.find(code.trimmed);
        if (at == costi.end()) {
            titolo.bind(codeValues(code)).exec();
            // The cache tells two cases apart: no value at all means the title doesn't exist,
            // while a null value means it exists without a cost. The first leaves the line alone,
            // the second empties the line's cost.
            at = costi.insert(code.trimmed, titolo.next() ? std::optional(titolo.value(u"costo"_s)) : std::nullopt);
        }
        if (!*at) continue;
        const QVariant costo = **at;
        const QVariant vecchio = righe.value(u"costof"_s);
        const bool uguale = costo.isNull() ? vecchio.isNull()
                                           : !vecchio.isNull() && currencyFromVariant(vecchio) == currencyFromVariant(costo);
        if (uguale) continue;
        cambiate.append(Riga{{{u"codute"_s, scelta.codutente},
                              {u"bannoc"_s, righe.value(u"bannoc"_s)},
                              {u"bnumer"_s, righe.value(u"bnumer"_s)},
                              {u"bns"_s, righe.value(u"bns"_s)}},
                             vecchio, costo.isNull() ? QVariant() : QVariant::fromValue(currencyFromVariant(costo))});
    }
    if (cambiate.isEmpty()) return 0;
    scrivi(db, u"costof"_s, scelta.codutente, cambiate);
    return int(cambiate.size());
}

} // namespace Reports::Statistiche
